/*
 * Feeds queued inputs to the waiting dispatcher in place of host events. ev_takescripted serves
 * ev_ldscript first and turns to the bare state numbers of ev_scripted when that queue is empty.
 * An input with a view becomes a locator event in ev_input; without one, its values go straight
 * into ev_state.
 */
#include "session/evseam.h"

#include <algorithm>
#include <cstring>

#include "session/evinput.h"
#include "session/evstate.h"
#include "session/fktab.h"
#include "ui/cstab.h"

std::deque<LDINPUT> ev_ldscript;
std::deque<int32_t> ev_scripted;

void ev_ldpush(const LDINPUT& in) {
  ev_ldscript.push_back(in);
}

void ev_ldclear() {
  ev_ldscript.clear();
  ev_scripted.clear();
}

namespace {

// A locator in a view: a class-1 event of locator device 1 at the point, which also becomes
// the last locator input.
void locator_event(const LDINPUT& in) {
  EV_INPUT& e = ev_input;
  e.clsmask = 18;
  e.cls = 1;
  e.device = 1;
  e.locflag = 1;
  e.viewidx = in.view;
  e.pt[0] = in.x;
  e.pt[1] = in.y;
  e.pt[2] = 0.0f;
  ev_locview = in.view;
  ev_locxyz[0] = in.x;
  ev_locxyz[1] = in.y;
  ev_locxyz[2] = 0.0f;
}

EV_SEAMTAKE take_input() {
  const LDINPUT in = ev_ldscript.front();
  ev_ldscript.pop_front();
  // The input was copied and popped before this call, so the function may push further inputs or
  // clear the queue.
  if (in.at_wait != nullptr) in.at_wait();
  if (in.view != 0) {
    locator_event(in);
    return EV_SEAMEVENT;
  }
  EV_STATE& s = ev_state;
  s.state = in.cls;
  s.pickmdl = s.pickoff = 0;
  if (in.pick) {
    s.pickmdl = in.pickw[0];
    s.pickoff = in.pickw[1];
  }
  s.chcode = in.menu;
  s.chvalue = in.item;
  // At most 514 bytes are taken, so that the two zero bytes still fit into the 516 of text.
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(in.keyin.size()), 514);
  std::memcpy(s.text, in.keyin.data(), static_cast<size_t>(n));
  s.text[n] = s.text[n + 1] = '\0';
  s.txtlen = n;
  s.txtcset = langwords.native;
  if (in.key != 0) {
    int32_t st = 0;
    fk_selkey(in.key, st);
    s.keycode = in.key;
  }
  return EV_SEAMSTATE;
}

}  // namespace

EV_SEAMTAKE ev_takescripted() {
  if (!ev_ldscript.empty()) return take_input();
  if (ev_scripted.empty()) return EV_SEAMNONE;
  ev_state.state = ev_scripted.front();
  ev_scripted.pop_front();
  return EV_SEAMSTATE;
}

// pending: stands in for the list display's input (see the header).
#include "session/pending_ldinput.h"

#include <algorithm>
#include <cstring>

#include "session/evstate.h"
#include "session/fktab.h"
#include "ui/cstab.h"
#include "ui/ldlist.h"

std::deque<LDINPUT> ev_ldscript;
float ev_locx = 0, ev_locy = 0;

void ev_ldpush(const LDINPUT& in) {
  ev_ldscript.push_back(in);
}

bool ev_ldtakescript() {
  if (ev_ldscript.empty()) return false;
  // The input is copied and removed before at_wait runs, so the callback may itself push inputs or
  // clear the queue.
  const LDINPUT in = ev_ldscript.front();
  ev_ldscript.pop_front();
  if (in.at_wait != nullptr) in.at_wait();
  EV_STATE& s = ev_state;
  s.state = in.cls;
  s.pickmdl = s.pickoff = 0;
  if (in.pick) {
    s.pickmdl = in.pickw[0];
    s.pickoff = in.pickw[1];
  }
  if (in.view != 0) {
    // ld_pickitem takes no position argument, so the locator words must be stored before the call.
    // A hit then replaces the explicit pick words set above.
    ev_locview = in.view;
    ev_locx = in.x;
    ev_locy = in.y;
    int32_t inlist = 0, hit = 0, id = 0, item = 0, col = 0, st = 0;
    ld_pickitem(inlist, hit, id, item, col, st);
    if (inlist != 0) {
      // The list display takes a locator on one of its lines as a pick.
      s.state = 1;
      s.source = 6;
      s.pickmdl = item;
      s.pickoff = col;
    }
  }
  s.chcode = in.menu;
  s.chvalue = in.item;
  // Key-in text is cut at 514 bytes. Two zero bytes follow it, so text must have room for 516.
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(in.keyin.size()), 514);
  std::memcpy(s.text, in.keyin.data(), static_cast<size_t>(n));
  s.text[n] = s.text[n + 1] = '\0';
  s.txtlen = n;
  s.txtcset = langwords.native;
  // Without a key the keycode of the previous input stays in EV_STATE.
  if (in.key != 0) {
    int32_t st = 0;
    fk_selkey(in.key, st);
    s.keycode = in.key;
  }
  return true;
}

void ev_ldtake() {}

void ev_ldclear() {
  ev_ldscript.clear();
  ev_locview = 0;
  ev_locx = ev_locy = 0;
}

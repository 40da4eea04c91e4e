// pending: stands in for the input code's state of the last input (see the header).
#include "session/pending_ldinput.h"

#include <charconv>
#include <map>

#include "session/pending_msgin.h"
#include "ui/ldlist.h"

std::deque<LDINPUT> ev_ldscript;
LDINPUT ev_ldlast;
float ev_locx = 0, ev_locy = 0;

namespace {
int32_t pickw[2] = {0, 0};
bool picked = false;
}  // namespace

void ev_ldpush(const LDINPUT& in) {
  ev_scripted.push_back(in.cls);
  ev_ldscript.push_back(in);
}

void ev_ldtake() {
  ev_ldlast = LDINPUT{};
  if (!ev_ldscript.empty()) {
    ev_ldlast = ev_ldscript.front();
    ev_ldscript.pop_front();
  }
  if (ev_ldlast.at_wait != nullptr) ev_ldlast.at_wait();
  picked = ev_ldlast.pick;
  pickw[0] = ev_ldlast.pickw[0];
  pickw[1] = ev_ldlast.pickw[1];
  if (ev_ldlast.view != 0) {
    ev_locview = ev_ldlast.view;
    ev_locx = ev_ldlast.x;
    ev_locy = ev_ldlast.y;
    int32_t inlist = 0, hit = 0, id = 0, item = 0, col = 0, st = 0;
    ld_pickitem(inlist, hit, id, item, col, st);
    if (inlist != 0) {
      picked = true;
      pickw[0] = item;
      pickw[1] = col;
    }
  }
}

void ev_ldclear() {
  ev_ldscript.clear();
  ev_ldlast = LDINPUT{};
  ev_locview = 0;
  ev_locx = ev_locy = 0;
  pickw[0] = pickw[1] = 0;
  picked = false;
}

void ev_pickwords(int32_t& first, int32_t& second, int32_t& status) {
  first = second = 0;
  status = 1;
  if (!picked) return;
  first = pickw[0];
  second = pickw[1];
  status = 0;
}

void ev_getstr(const int32_t& mode, int32_t& kind, int32_t& value) {
  kind = 0;
  value = 0;
  if (mode != 1) return;
  const std::string& s = ev_ldlast.keyin;
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return;
  size_t e = s.find_last_not_of(' ') + 1;
  int32_t v = 0;
  auto r = std::from_chars(s.data() + b, s.data() + e, v);
  if (r.ec == std::errc() && r.ptr == s.data() + e) {
    kind = 1;
    value = v;
  }
}

void ev_cvtstr(int32_t& length, char16_t* text, const int32_t& room) {
  length = 0;
  for (char c : ev_ldlast.keyin) {
    if (length >= room) break;
    text[length++] = static_cast<char16_t>(static_cast<unsigned char>(c));
  }
}

void ev_getchoice(int32_t& menu, int32_t& item) {
  menu = ev_ldlast.menu;
  item = ev_ldlast.item;
}

void fkey(int32_t& key) {
  key = ev_ldlast.key;
}

// The screen-area handler of the window-event chain and the function keys it makes.
#include "session/evdisp.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "session/fktab.h"
#include "winlib/winlib.h"

void ev_areaevt(int32_t&, int32_t&, int32_t& handled, int32_t& result, int32_t& status) {
  status = 0;
  if (handled != 0) return;
  // pending: the panel manager's own event entry is not built; panels are not offered the
  // event here.
  if (ev_input.cls == 1) ev_arealoc(handled, result, status);
  if (ev_input.cls == 5) ev_areapick(handled, result, status);
}

// pending: the screen areas (menu lines, key pad, list displays) are not laid out for the
// input path yet; a locator there is not taken.
void ev_arealoc(int32_t&, int32_t&, int32_t& status) {
  status = 0;
}

// pending: as ev_arealoc, for picks.
void ev_areapick(int32_t&, int32_t&, int32_t& status) {
  status = 0;
}

// pending: the key pad's structure and area are not built; mode 3 finds no key.
void ev_keypad(const int32_t& mode, const float&, const float&, float&, float&, float&, float&,
               int32_t& code) {
  if (mode == 3) code = 0;
}

void fk_findcode(const int32_t& code, int32_t& slot, int32_t& key, int32_t& status) {
  if (fk_tab.cur == nullptr) {
    status = 1;
    return;
  }
  for (int32_t s = 0; s < FK_NSLOTS; ++s) {
    if (fk_tab.btnmap[s] != code) continue;
    slot = s + 1;
    const FK_KEYREC* r = fk_slotrec(s);
    key = r != nullptr ? r->key : 0;
    status = 0;
    return;
  }
  status = 2;
}

void ev_keycode(const int32_t& device, const int32_t& code, int32_t& status) {
  int32_t slot = 0, k = 0, st = 0;
  fk_findcode(code, slot, k, st);
  if (st != 0 || k == 0) {
    status = 2;
    return;
  }
  if (k == 28) {
    ev_state.state = 2;
    status = 1;
    return;
  }
  if (k == 32) {
    ev_state.state = 4;
    status = 0;
    return;
  }
  ev_state.state = 6;
  if (k == 29 && device != 5) {
    int32_t cur = 0;
    fk_curkey(cur);
    if (cur == 29) fk_prevkey(k);
  }
  ev_state.keycode = k;
  fk_selkey(k, st);
  status = 0;
}

void ev_keynotify(const int32_t& mode, const char*) {
  if (mode != 0) return;
  int32_t k = 0;
  fk_curkey(k);
  if (k == 0) return;
  int32_t one = 1, six = 6, zero = 0;
  winlib_call(9, {&one, &one, &six, &k, &zero});
}

// pending: see pending_input.h.
#include "session/pending_input.h"

#include "session/evrec.h"
#include "session/evstate.h"
#include "session/fktab.h"
#include "winlib/winlib.h"

bool ev_waitinput() {
  ev_clear();
  if (ev_fiberblk == nullptr || ev_fiberblk->host == nullptr) return false;
  // A hand-over that brings back no record is repeated; inside the loop only an arriving event
  // ends the wait.
  for (;;) {
    int32_t one = 1, req = 21, timeout = EV_WAITTIMEOUT, zero = 0;
    winlib_call(21, {&one, &one, &req, &timeout, &zero});
    ev_tohost();
    if (ev_getrec() != nullptr) return true;
  }
}

namespace {

// Selects the slot of a key button when it holds a key; keys 28 and 32 are other input.
bool select_button(int32_t button) {
  if (button < 1 || button > FK_NSLOTS) return false;
  int32_t slot = -1;
  // The first slot mapped to the button wins; for an unmapped button slot stays -1.
  for (int32_t s = 0; s < FK_NSLOTS; ++s)
    if (fk_tab.btnmap[s] == button) {
      slot = s;
      break;
    }
  const FK_KEYREC* r = fk_slotrec(slot);
  // Selection and key code change only past this test, so a refused button leaves the earlier ones
  // in place.
  if (r == nullptr || r->key == 28 || r->key == 32) return false;
  fk_tab.sel = slot;
  ev_state.keycode = r->key;
  return true;
}

}  // namespace

void ev_reqinput(const char* /*mask*/, int32_t& state) {
  // State 0 stays in EV_STATE when there is no host to wait on.
  ev_state.state = 0;
  if (!ev_waitinput()) {
    state = 0;
    return;
  }
  const EV_REC& e = ev_rec;
  bool key = false;
  if (e.type == 16) key = select_button(e.data1);
  if (e.type == 18) {
    if (e.data1 == 102 || e.data1 == 121) {
      key = select_button(fk_tab.sel + 1);
    } else {
      key = select_button(23);
    }
  }
  ev_state.state = key ? 6 : 8;
  state = ev_state.state;
}

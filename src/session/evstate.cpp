#include "session/evstate.h"

#include <cstring>

EV_STATE ev_state;
EV_KEYDEFLT ev_keydeflt;

namespace {
int32_t last_wdo = 0;  // window of the last pick or position from a graphics window
}  // namespace

void ev_statestart() {
  last_wdo = 0;
  ev_state = EV_STATE{};
  std::memset(ev_state.text, ' ', sizeof ev_state.text);
  ev_state.popidle = 1;
  ev_keydefltstart();
}

void ev_keydefltstart() {
  ev_keydeflt = EV_KEYDEFLT{};
  ev_keydeflt.text[0] = TX_END;
}

void ev_notelast() {
  const int32_t s = ev_state.state;
  if ((s == 1 || s == 2) && ev_state.source == 1) last_wdo = ev_state.wdoid;
}

int32_t ev_lastwdo() {
  return last_wdo;
}

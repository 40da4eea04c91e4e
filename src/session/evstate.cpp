#include "session/evstate.h"

#include <cstring>

EV_STATE ev_state;

void ev_statestart() {
  ev_state = EV_STATE{};
  std::memset(ev_state.text, ' ', sizeof ev_state.text);
  ev_state.popidle = 1;
}

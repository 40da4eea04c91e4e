// pending: see pending_msgin.h.
#include "session/pending_msgin.h"

#include "session/evinput.h"
#include "session/evstate.h"
#include "session/pending_ldinput.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

std::deque<int32_t> ev_scripted;
int32_t ev_dragecho = 0;

bool ev_takescripted() {
  // The list display's full inputs go before the bare states. A bare state changes only the state
  // word; the other words of EV_STATE stay as they were.
  if (ev_ldtakescript()) return true;
  if (ev_scripted.empty()) return false;
  ev_state.state = ev_scripted.front();
  ev_scripted.pop_front();
  return true;
}

void ev_echooff() {
  ev_devrec.echorun = 0;
  ev_echostop();
}

// The queue of ev_ldpush is not emptied here; ev_ldclear does that.
void ev_msgstart() {
  MSGPARM = MSGPARM_AREA{};
  for (int k = 0; k < 3; ++k) {
    msgarea.fmt[k] = 0;
    msgarea.ifield[k] = 0;
    msgarea.modified[k] = 0;
  }
  ev_scripted.clear();
  ev_dragecho = 0;
}

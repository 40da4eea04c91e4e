// pending: see pending_evctx.h.
#include "session/pending_evctx.h"

EV_EXTCTX ev_ext;

void ev_extstart() {
  ev_ext = EV_EXTCTX{};
  ev_ext.nextarea = 20;
}

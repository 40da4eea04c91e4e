// pending: see pending_tasks.h.
#include "tasks/pending_tasks.h"

#include <cstdint>

#include "session/evreq.h"

namespace {
// The input state stays local, so wl_task returns without reporting what ended the wait.
void one_request() {
  int32_t state = 0;
  ev_reqinput("000001", state);
}
}  // namespace

void wl_task() {
  one_request();
}

WLRECALL_AREA WLRECALL;

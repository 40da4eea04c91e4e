// pending: see pending_dmtask.h.
#include "datamgmt/pending_dmtask.h"

#include <cstdint>

#include "session/evreq.h"

void dm_task() {
  int32_t state = 0;
  ev_reqinput("000001", state);
}

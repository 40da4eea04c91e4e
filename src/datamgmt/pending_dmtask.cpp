// pending: see pending_dmtask.h.
#include "datamgmt/pending_dmtask.h"

#include <cstdint>

#include "plot/plttask.h"
#include "session/evrec.h"
#include "session/evreq.h"
#include "session/fkmask.h"
#include "ui/menuline.h"

void dm_task() {
  // The plot commands go to the plot panel with function keys accepted.
  int32_t code = 0;
  ev_getcmd(code);
  if (code >= 106 && code <= 108) {
    FKMASKCH = '1';
    plt_task();
    mn_remove(0);
    return;
  }
  int32_t state = 0;
  ev_reqinput("000001", state);
}

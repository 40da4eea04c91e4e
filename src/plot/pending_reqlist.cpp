// pending: plotting, the plot request list (see pending_reqlist.h).
#include "plot/pending_reqlist.h"

void plt_reqlist(int32_t& status) {
  status = 0;
}

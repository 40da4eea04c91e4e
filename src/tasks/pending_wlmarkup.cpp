// pending: see pending_wlmarkup.h.
#include "tasks/pending_wlmarkup.h"

void wl_dispatch(const int32_t& /*k*/) {}

// pending: see pending_wmview.h.
#include "graphics/pending_wmview.h"

int32_t wm_rstviewcalls = 0;

void wm_rstview(const int32_t& /*mode*/) {
  ++wm_rstviewcalls;
}

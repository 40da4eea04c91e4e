// pending: see pending_dpwm.h.
#include "graphics/pending_dpwm.h"

#include <algorithm>

#include "graphics/wm.h"

void WMQVW3D(const int32_t& wdoid, const int32_t& max, float* view, int32_t& count, int32_t* parms,
             int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr || w->mode != 2) {
    status = 3;
    return;
  }
  view[0] = w->scale;
  status = 0;
  count = w->app_wdo_parm_p == nullptr ? 0 : w->app_wdo_parm_size;
  // count keeps the full number: with 5 values and max 3, three are copied, count is 5 and status
  // becomes 1. A negative max copies nothing.
  const int32_t n = std::min(count, std::max(max, 0));
  for (int32_t k = 0; k < n; ++k) parms[k] = w->app_wdo_parm_p[k];
  if (count > max) status = 1;
}

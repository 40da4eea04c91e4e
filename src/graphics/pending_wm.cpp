#include "graphics/pending_wm.h"

// pending: builds nothing yet.
void WMINIT(const int32_t& /*wkid*/, int32_t& status) {
  status = 0;
}

// pending: no window records exist yet.
int32_t wm_wdovpid(const void* /*wdo*/) {
  return 0;
}

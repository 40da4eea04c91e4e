// pending: see pending_redrawm.h.
#include "display/pending_redrawm.h"

void dp_redrawm(const int32_t& mode, const ELEM_REF& /*ref*/, int32_t& status) {
  status = mode == 2 ? 0 : 1;
}

// pending: see pending_dtowner.h.
#include "datatran/pending_dtowner.h"

void dt_inowner(const ELEM_REF& /*ref*/, const char* /*name*/, int32_t& status) {
  status = 0;
}

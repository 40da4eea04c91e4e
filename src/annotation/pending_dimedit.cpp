// pending: see pending_dimedit.h.
#include "annotation/pending_dimedit.h"

void dim_radfrac(const ELEM_REF& /*dim*/, const ELEM_REF& /*measured*/, double& frac,
                 int32_t& status) {
  frac = 0.5;
  status = 1;
}

// pending: see pending_dimfit.h.
#include "annotation/pending_dimfit.h"

void dim_fitsplext(DIM_FIT& /*f*/, int32_t& status) {
  status = 0;
}
void dim_fitsplgap(DIM_FIT& /*f*/, int32_t& status) {
  status = 0;
}

// pending: see pending_dimca.h.
#include "annotation/pending_dimca.h"

uint16_t drw_degsym = 0x00B0;
int32_t dim_calls[3];  // only [1] is counted: the fitting and the text loading are built

void dim_stubstart() {
  drw_degsym = 0x00B0;
  for (int32_t& c : dim_calls) c = 0;
}

void dim_build(const int32_t& /*mode*/, const ELEM_REF& /*d*/, const double* /*place*/,
               int32_t& status) {
  ++dim_calls[1];
  status = 0;
}

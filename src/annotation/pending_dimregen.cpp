// pending: see pending_dimregen.h.
#include "annotation/pending_dimregen.h"

std::vector<ELEM_REF> dim_regencalls;

void dim_regen(const ELEM_REF& e, int32_t& status) {
  // Repeated elements are kept, in call order.
  dim_regencalls.push_back(e);
  status = 0;
}

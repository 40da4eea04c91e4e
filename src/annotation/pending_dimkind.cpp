// pending: see pending_dimkind.h.
#include "annotation/pending_dimkind.h"

namespace {

// The shared answer of the four routines: comps and txrec stay untouched, so a caller has to look
// at the status or count before reading them.
void not_built(int32_t& count, int32_t& status) {
  count = 0;
  status = 9;
}

}  // namespace

void dim_kangle(const double*, int32_t& count, ELEM_REF*, DIM_TXREC&, int32_t& status) {
  not_built(count, status);
}
void dim_kcurve(const double*, int32_t& count, ELEM_REF*, DIM_TXREC&, int32_t& status) {
  not_built(count, status);
}
void dim_kspline(const double*, int32_t& count, ELEM_REF*, DIM_TXREC&, int32_t& status) {
  not_built(count, status);
}
void dim_kchamfer(const double*, int32_t& count, ELEM_REF*, DIM_TXREC&, int32_t& status) {
  not_built(count, status);
}

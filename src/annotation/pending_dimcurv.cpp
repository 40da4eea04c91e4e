// pending: the curve walk of the dimension subsystem; the chain always ends first.
#include "annotation/pending_dimcurv.h"

void dim_curvpar(const int32_t& /*dir*/, const ELEM_REF& /*curve*/, const double& /*length*/,
                 const int32_t& kstart, const double& tstart, const int32_t& /*wrap*/,
                 int32_t& kout, double& tout, int32_t& status) {
  kout = kstart;
  tout = tstart;
  status = 1;
}

// A parameter-plane trim curve turned to run like its space curve, the reversed copy of a
// spline curve, and the surface's first derivatives at a parameter pair.
#pragma once

#include <cstdint>

#include "curves/srfeval.h"

// A new record (creation mode as crv_newrec) that runs through a backwards: points in
// reverse order, knots negated in reverse order, range [-b, -a] for a's [a, b], so that the
// new curve at -t is a at t. It takes a's element type and sub-type (an element-held a)
// or a's descriptor words (an inline a); other element attributes are the store's
// defaults. Status 0; 1 a is no sound curve; otherwise the creation's status.
void bsp_reverse(const int32_t& mode, const int32_t* a, int32_t* out, int32_t& status);

// The surface point and its first derivatives in u and v at (u, v) through the kernel's
// surface step (arguments 1 to 5 and 9 to 14 as that step's; 6 to 8, 13 and 14 not read):
// status 0, or the step's (1: no point in space there).
void spl_srfpoint(const int32_t& mode, const int32_t* srf, SRFCACHE& cache, const double& u,
                  const double& v, const int32_t& unused6, double* unused7, double* unused8,
                  int32_t& status, double* pt, double* du, double* dv, double* unused13,
                  double* unused14);

// result 1 when the parameter-plane curve a runs on the surface like the space curve b at
// the middles of their ranges (or b's tangent there is below 1e-10), -1 when against it.
// Mode 1 with -1 reverses a in place: an element-held a keeps its element, whose data block
// is exchanged with that of the reversed copy (the copy, then holding the old curve, is
// deleted); an inline a is rewritten in its own area when the reversed record fits there.
void spl_pcrvorient(const int32_t& mode, int32_t* a, const int32_t* b, const int32_t* srf,
                    SRFCACHE& cache, int16_t& result);
// spl_pcrvorient as the kernel's trim step calls it; status 0 (what was done is not
// reported).
void spl_trimadjust(const int32_t& mode, int32_t* a, const int32_t* b, const int32_t* srf,
                    SRFCACHE& cache, int32_t& status);

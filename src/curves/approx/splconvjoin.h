// Approximation of a spline curve by joined cubic pieces: each piece the cubic Hermite arc
// through the source's end points and end derivatives of its interval, halved until it lies
// within the tolerance.
#pragma once

#include <cstdint>

#include "curves/spline.h"

// code 1 samples the source in the result's own parameter, any other code through the
// reparametrisation curve param; below 10 the end derivative of each source interval comes
// from inside its span. n points (3 doubles each) at knots t_4 .. t_(n+3). check 0 tests the
// middle of every piece, 1 also its quarter points. The result (holder result) is a new
// work element outside the model's lists: an order-4 polynomial cubic with doubled interior
// knots, tripled where the source's derivative jumps at a joint. The candidate pieces live
// in a holder of the routine's own, so no work element stays. Status 0; 1 order not 4 (or n
// below 2); 2 check flag not 0 or 1; 3 a piece still fails after 15 levels of halving; 4 the
// nearest-point search failed; 5 the single-piece result, 6 the result could not be created.
void spl_convjoin(const int32_t& code, const int32_t& check, const int32_t* src,
                  const int32_t* param, const int32_t& n, const double* knots, const double* pts,
                  const int32_t& order, const double& tol, const int32_t& unused,
                  BSPCACHE& pcache, int32_t* result, int32_t& status);

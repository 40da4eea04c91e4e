// Newton projection of a point onto a spline surface: moves (u, v) inside a parameter box
// towards the foot of the perpendicular from P, on the two conditions (P - S).Su = 0 and
// (P - S).Sv = 0 with the second derivatives, one-direction steps where the Newton
// determinant vanishes or a tangent is degenerate.
//
// Tolerance e: the on-surface distance; e^2 bounds the determinant and the one-direction
// divisors, e^3 the squared tangent lengths and the cosines of the perpendicularity test.
// Status 0 (foot point, or P on the surface with the flag set), -3 the budget is used up,
// -4 both tangents degenerate, -5 the v step has no divisor, -6 the u step has none, -7
// the surface gives no 3-D point at (u, v) (a record that is no surface, not 3-D, beyond
// the evaluator's limits, or a zero weight there; the derivative array is then left as it
// was). u, v, the distance and the derivative array (nine vectors of three doubles, order
// i in u and j in v at i + 3j) always describe the last evaluated point.
#pragma once

#include <cstdint>

#include "curves/srfeval.h"

void bsp_srfnorm(const int32_t& mode, const int32_t* hold, const double& e, const double* p,
                 const double& u0, const double& v0, const int32_t& maxit, const double& ulo,
                 const double& uhi, const double& vlo, const double& vhi, int32_t& status,
                 int32_t& onsrf, double& dist, double& u, double& v, double* deriv,
                 SRFCACHE& cache, const int32_t& unused);
// Second name of bsp_srfnorm.
void bsp_srfnewton(const int32_t& mode, const int32_t* hold, const double& e, const double* p,
                   const double& u0, const double& v0, const int32_t& maxit, const double& ulo,
                   const double& uhi, const double& vlo, const double& vhi, int32_t& status,
                   int32_t& onsrf, double& dist, double& u, double& v, double* deriv,
                   SRFCACHE& cache, const int32_t& unused);

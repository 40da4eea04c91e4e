// The point, derivatives and unit normal of a spline surface at a parameter pair, also at a
// pole or a collapsed edge (one tangent vanishing), where the normal is extrapolated from
// samples taken while stepping away along the other parameter and halving back; and the
// point and derivatives of the offset surface at a distance along the normal.
#pragma once

#include <cstdint>

#include "curves/srfeval.h"

// Order code K: 0-9 the surface's own parameters and order K; 10-19 normalised parameters
// ([0, 1] x [0, 1]) and order K - 10; 20 order 2 with the diagnostics below; any other the
// own parameters and order K. Outputs are written as far as the order asks: 0 S; 1 also Su,
// Sv, Suv; 2 also N; 3 also Suu, Svv, Suuv, Suvv, Suuvv; 4 the offset point S + d N; 5 the
// offset u and v derivatives; 6 the offset mixed derivative in place of Suuvv. Vectors are 3
// doubles. Status 0; 1 a negative order; 2 a step left the parameter range; 3 no regular
// point within 10 steps; 4 the normal could not be extrapolated; 222 the normal is
// degenerate where both tangents are regular; -4 both tangents vanish. With K = 20 a 222
// leaves (u, v, 0) of its point in N and the surface point there in Suv, and a 4 the latest
// sample's parameter in d.
void spl_srfnormal(const int32_t& k, const int32_t* hold, SRFCACHE& cache, const double& u,
                   const double& v, const int32_t& unused6, const int32_t& unused7, double& d,
                   int32_t& status, double* s, double* su, double* sv, double* n, double* suv,
                   double* off, double* offu, double* offv, double* suu, double* svv, double* suuv,
                   double* suvv, double* suuvv);

// The evaluation wrapper with an order code: spl_srfnormal without offsets (distance 0).
void spl_srfeval2(const int32_t& k, const int32_t* hold, SRFCACHE& cache, const double& u,
                  const double& v, int32_t& status, double* s, double* su, double* sv, double* n,
                  double* suv);

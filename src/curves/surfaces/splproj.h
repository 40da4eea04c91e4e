// Projection of a point onto a spline surface inside a parameter box: first-order steps in
// the tangent plane (the part of P - S along the normal taken out before the solve), clipped
// to the box and halved until the distance does not grow, alternating with the Newton
// foot-point iteration started from each accepted step. From a point on an edge of the box
// a step out through that edge runs along the edge (the step of that edge's tangent alone).
#pragma once

#include <cstdint>

#include "curves/srfeval.h"

constexpr int32_t SPL_PROJEVAL = 27;  // doubles of an evaluation: nine vectors of three
constexpr int32_t SPL_PROJHALVE = 5;  // halvings allowed; the sixth ends the search
constexpr int32_t SPL_PROJITER = 20;  // iterations allowed, and the Newton iteration's limit

// p: the point (n doubles); hold: the surface; t: the tolerance; n: in the point's and the
// record's coordinate count (3), out the surface's; start: u, v, point, u and v tangents (n
// doubles each); urange, vrange: minimum and maximum. Out: onsrf (P lies on the surface
// within t), the distance, u, v and the evaluation there (vectors of order i in u and j in
// v at i + 3j). pass goes to the Newton iteration. Status 0 converged or on the surface; 21
// the tangent-plane system cannot be solved; 22 more than 20 iterations; 23 the step shrank
// below t in both parameters; 24 the step cannot be clipped to the box; 25 six halvings
// without a distance that grows by less than t. With 22, 23 and 25 the nearer of the last
// result and the last evaluated trial is given.
void spl_srfproject(const double* p, const int32_t* hold, const double& t, int32_t& n,
                    const double* start, const double* urange, const double* vrange, int32_t& onsrf,
                    double& dist, double& u, double& v, double* eval, SRFCACHE& cache,
                    const int32_t& pass, int32_t& status);

// Crossings of one Bezier segment, polynomial or rational, with a plane: subdivision of the
// signed distances of the control points (the Bezier coefficients of the distance
// function) and Newton polish on the segment itself.
#pragma once

#include <cstdint>

// Most control points of a segment: the shared basis tables hold orders up to 24.
constexpr int32_t SPL_PLANEMAXN = 24;
// Levels of the subdivision stack: w3 holds 25 coefficients and w4 two parameters for each.
constexpr int32_t SPL_PLANELEVELS = 15;

// kind: below 11 the distances come from the control points q (n points of dim doubles;
// rational flag 1: homogeneous, the weight last); from 11 up they are given (n doubles).
// The distance of x is plane[0..2] . x - plane[3]; for a rational segment the distances of
// the points are divided by the largest weight when it exceeds 1.001. Crossings are sought
// in [t0, t1] (exchanged when t0 > t1, limited to 0 .. 1). Each one appends a record of 8
// doubles after count: the point (3 coordinates, missing ones 0), the derivative with respect
// to the segment parameter (3), one double not written, the parameter. At most limit records
// are written by one call; the records of this call are in ascending order.
// Status 0 the search is complete; 1 the limit is reached (the records stand); 2 the segment
// lies in the plane within tol and is longer than tol (no record); -1 it lies in the plane and
// is no longer than tol (one record at t0); 3 a segment the routine cannot take: n outside
// 1 .. 24, a point of no or more than 3 coordinates, a weight not above 0, a range or a
// distance not finite, a missing area (nothing written). tol 0 or less counts as 1e-9.
// Work: w1 n * dim doubles (power coefficients), w2 2n (the distance polynomial), w3 25 per
// level, w4 2 per level, 15 levels; when the stack is full the top level is searched in place,
// so nothing is written beyond it.
void spl_planecut(const int32_t& kind, const int32_t& dim, const int32_t& n, const int32_t& rational,
                  const double* q, const double* given, double& t0, double& t1, const double* plane,
                  const double& tol, const int32_t& limit, int32_t& count, double* records,
                  int32_t& status, double* w1, double* w2, double* w3, double* w4);

// Newton's method on the distance polynomial in power form (per power: A_k . normal, then for
// a rational segment the weight's coefficient; dpc 1 or 2 doubles per power) between lo and
// hi from the middle, at most 12 steps: the parameter where |distance| < tol, status 0. A zero
// derivative, a second step beyond either end, or 12 steps without success give the middle
// and status -1.
double spl_planenewton(const int32_t& unused, const double& lo, const double& hi,
                       const double* poly, const double* plane, const double& tol,
                       const int32_t& n, const int32_t& dpc, const int32_t& rational,
                       int32_t& status, double* work);

// The same routine under the name the curve evaluators call it by: the mode in the place of
// the kind (mode 1, the crossings of a segment with the plane, computing the distances).
void spl_fitcubic(const int32_t& mode, const int32_t& dim, const int32_t& n, const int32_t& kind,
                  const double* q, const double* given, double& t0, double& t1, const double* plane,
                  const double& tol, const int32_t& limit, int32_t& count, double* records,
                  int32_t& status, double* w1, double* w2, double* w3, double* w4);

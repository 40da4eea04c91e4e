// Approximation of a spline curve by a cubic B-spline that interpolates points of it and
// is refined by inserted points until it lies within a tolerance of it.
#pragma once

#include <cstdint>

#include "curves/spline.h"

// kind: odd, a its magnitude. Below 10 a spline curve source (1 sampled through the
// reparametrisation curve param, 3 in the result's own parameter: C2 interpolation; 5, 7, 9
// Hermite interpolation with one tangent a point, interior knots doubled). 11 to 19: src is
// a spline surface holder and param the (u, v) curve of the source on it, sampled at the
// result's own parameter (also for 11); the two entries (3 doubles each) after the points
// begin with the (u, v) of the first and the last point. 21 and up: src is a surface, the
// samples are the result's points projected onto it, and the end points' (u, v) come from
// projecting them. The form (C2 or Hermite) follows a with 10 taken off at most twice, as
// for the curve kinds. Surface kinds start from n = 2 points; a positive code then stores
// the (u, v) curve of the final points in param (11 to 19 rewritten, 21 up a new element):
// a C2 interpolation over the points' parameters, each taken once.
//
// check 0 tests the middle of every interval, 1 also its quarter points. n points (3
// doubles each) at the parameters of the knot vector (t_4 .. t_(n+3) for the C2 form, every
// inner one doubled for the Hermite form); the knot area must hold (M - 2) m + 8 knots, the
// point copy wpts 3M doubles and cps 3M + 48. t0, t1 the end derivatives (C2 form). The
// first fit creates the result (a work element outside the model's lists, in the holder
// result); every later one rewrites it. Status 0; 1 an even kind, or a source that gives no
// point in space where it is sampled; 2 a check flag not 0 or 1; 3, 4 the first, the last
// point not within tol of the surface; 5 the interpolation failed (also n not in 2 .. M, n
// not 2 for a surface kind, or an order other than 4); 6 the result could not be stored;
// 10, 11 the (u, v) curve could not be interpolated, stored; 12, 13, 14 a projection failed
// at the middle, three-quarter, quarter sample; -1 more than M points would be needed (the
// result holds the last fit). w1 .. w3 are not read: the solver's scratch is sized from M
// here.
void spl_approx(const int32_t& kind, const int32_t& check, const int32_t* src, int32_t* param,
                const int32_t& n, double* knots, const double* pts, const double* tangents,
                const double* t0, const double* t1, const int32_t& order, const double& tol,
                const int32_t& limit, const int32_t& limword, BSPCACHE& pcache, int32_t* result,
                int32_t& status, double* w1, double* w2, double* w3, double* wpts, double* cps);

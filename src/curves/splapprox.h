// Approximation of a spline curve by a cubic B-spline that interpolates points of it and
// is refined by inserted points until it lies within a tolerance of it.
#pragma once

#include <cstdint>

#include "curves/spline.h"

// kind: odd; below 10 a spline curve source (1 sampled through the reparametrisation curve
// param, 3 in the result's own parameter: C2 interpolation; 5, 7, 9 Hermite interpolation
// with one tangent a point, interior knots doubled). check 0 tests the middle of every
// interval, 1 also its quarter points. n points (3 doubles each) at the parameters of the
// knot vector (t_4 .. t_(n+3) for the C2 form, every inner one doubled for the Hermite
// form); the knot area must hold (M - 2) m + 8 knots, the point copy wpts 3M doubles and
// cps 3M + 48. t0, t1 the end derivatives (C2 form). The first fit creates the result (a
// work element outside the model's lists, in the holder result); every later one rewrites
// it. Status 0; 1 an even kind, or a surface kind (11 up), which this kernel does not take;
// 2 a check flag not 0 or 1; 5 the interpolation failed (also n not in 2 .. M or an order
// other than 4); 6 the result could not be stored; -1 more than M points would be needed
// (the result holds the last fit). w1 .. w3 are not read: the solver's scratch is sized
// from M here.
void spl_approx(const int32_t& kind, const int32_t& check, const int32_t* src, const int32_t* param,
                const int32_t& n, double* knots, const double* pts, const double* tangents,
                const double* t0, const double* t1, const int32_t& order, const double& tol,
                const int32_t& limit, const int32_t& limword, BSPCACHE& pcache, int32_t* result,
                int32_t& status, double* w1, double* w2, double* w3, double* wpts, double* cps);

// Spline interpolation: curves through given points computed on the caller's arrays
// (1-based, point after point: coordinate c of point i at (i - 1) dim + c); no spline
// record is read and nothing is allocated.
#pragma once

#include <cstdint>

// A cubic through n points with the tangent T_i at each: every interior knot double, the
// 2n control points from one 2 x 2 system per point. Knot mode 1: the 2n + 4 knots given
// (checked); 0: chord lengths; 3: uniform (the knots are written, knot count 2n + 4).
// Status 0; -1 degree not 3 or order not 4 (nothing else written); -2 knot count not
// 2n + 4; -3 a knot above the next; -4 an interior knot not doubled; -5 an interval below
// tol; -6 two consecutive points closer than tol; -7 another knot mode; -8 n or dim below
// 1 (nothing written); -100 - i a basis failure at point i; -200 - i the system of point i
// singular within tol. The control-point count is stored before the knots are tested.
// work1, work2: k doubles each for bsp_basisfn; work3 not used.
void bsp_hermite(const int32_t& n, const int32_t& dim, const int32_t& degree,
                 const int32_t& order, const int32_t& kmode, int32_t& nknots, double* knots,
                 const double* pts, const double* tangents, const double& tol, int32_t& ncp,
                 double* cps, int32_t& status, double* intervals, double* table, double* work1,
                 double* work2, double* work3);

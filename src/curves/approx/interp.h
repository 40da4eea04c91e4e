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

// A spline of degree p (order k = p + 1) through n points: the first and last h + 1
// control points (h = p div 2) from the end derivatives (end mode 3 both given, 1 the start
// given, 2 the end given, 0 neither: the missing ones estimated from at most three points
// by bsp_interpsys; -1 a closed curve, one estimate at the closing point), the other n - 2
// by a banded system (or bsp_interpdense for n <= p, or n <= k for an even degree). Knot
// mode 0: chord-length knots are written (interior knots halfway between the parameters
// for an even degree); 1: knots given, the data parameters taken from them; 2: knots
// given, the differences taken between knots. m must be n - 2 (the leading dimension of
// rhs and band). Statuses as in the header table of the routine's description: 0; -1 n
// below 2, dim below 1, p below 1 or above 22, or m not n - 2 (nothing written); -2 .. -7
// knots; -10 .. -15 end conditions; -16 .. -19 end control points; -20 .. -23 the banded
// system; -131 a closed curve whose first and last points differ; -500 + s the dense path.
// The control-point count N = n + 2h is stored before the knots are tested.
void bsp_interp(const int32_t& n, const int32_t& dim, const int32_t& p, const int32_t& k,
                const int32_t& emode, const int32_t& kmode, int32_t& nknots, double* knots,
                const double* pts, const double& tol, const double* dsin, const double* dein,
                const int32_t& normalise, const int32_t& m, int32_t& ncp, double* cps,
                int32_t& status, int32_t* iwork, double* intervals, double* bs, double* be,
                double* w1, double* w2, double* w3, double* ds, double* de, double* rhs,
                double* band);

// The free control points C_(h+2) .. C_(N-h-1) of bsp_interp by a dense system (m x m
// matrix, spl_linsys), the end ones C_1 .. C_(h+1) and C_(N-h) .. C_N being set. Status 0;
// m = 1: -1 basis failed, -2 pivot not above tol; m > 1: -3 basis failed, -4 the system
// failed. ds, de, w1 are not read; w2, w3 go to bsp_basisfn, work to spl_linsys.
void bsp_interpdense(const int32_t& n, const int32_t& dim, const int32_t& p, const int32_t& h,
                     const int32_t& k, const double* knots, const double* pts, const double& tol,
                     const int32_t& N, double* cps, int32_t& status, const int32_t& m,
                     double* matrix, double* rhs, double* table, double* work, const double* ds,
                     const double* de, double* w1, double* w2, double* w3, int32_t* iwork,
                     const int32_t& even);
// Second name of bsp_interpdense.
void bsp_interpbasis(const int32_t& n, const int32_t& dim, const int32_t& p, const int32_t& h,
                     const int32_t& k, const double* knots, const double* pts, const double& tol,
                     const int32_t& N, double* cps, int32_t& status, const int32_t& m,
                     double* matrix, double* rhs, double* table, double* work, const double* ds,
                     const double* de, double* w1, double* w2, double* w3, int32_t* iwork,
                     const int32_t& even);

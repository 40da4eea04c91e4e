// The cubic-piece conversion of the spline approximation kernel (a chain of Hermite pieces to
// a rational cubic B-spline) under the name the curve routines call it by, and its
// work-space wrapper.
#pragma once

#include <cstdint>

// spl_segtospl (splseg.h) under its second name: n cubic pieces (13n + 3 values) to a cubic
// B-spline: start and end parameter, knot and point counts, knots (3n + 5) and points (3n + 1
// of 4 doubles); work areas of 3n + 1, 3(3n + 1), 3n + 5 and n div 2 + 1 doubles.
void spl_cubapprx(const int32_t& n, const double* values, const int32_t& k1, const double& w2,
                  const int32_t& k3, const double& w4, double& u0, double& u1, int32_t& nknots,
                  int32_t& np, double* knots, double* points, int32_t& status, double* area1,
                  double* area2, double* area3, double* area4);
// spl_cubapprx with its four work areas taken from the word-array pool as one block of
// 2(3n + 1) + 6(3n + 1) + 2(3n + 5) + 2(n div 2 + 1) words, in that order, and given back
// afterwards. Status 1 when that total is not positive; the pool's status when it has no
// room; otherwise spl_cubapprx's.
void bsp_cubapprx(const int32_t& n, const double* values, const int32_t& k1, const double& w2,
                  const int32_t& k3, const double& w4, double& u0, double& u1, int32_t& nknots,
                  int32_t& np, double* knots, double* points, int32_t& status);

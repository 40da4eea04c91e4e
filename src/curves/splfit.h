// The cubic-piece approximation of the spline approximation kernel, as the curve routines
// call it, and its work-space wrapper.
//
// pending: the kernel's approximation (Hermite pieces to a rational cubic B-spline) is not
// built; spl_cubapprx only records its arguments and work areas and gives the status set
// in spl_cubrec.result.
#pragma once

#include <cstdint>

// What the last call of spl_cubapprx received.
struct SPLCUBREC {
  int32_t calls;  // calls since spl_cubrecstart
  int32_t n, k1, k3;
  const double* values;
  double w2, w4;
  double* knots;
  double* points;
  double* area[4];  // the four work areas, in the order given
  uint64_t block;   // bytes of the arena block that holds the first area (0: none)
  int32_t result;   // the status the next calls give
};
extern SPLCUBREC spl_cubrec;
// Start values: no calls, status 0.
void spl_cubrecstart();

// n cubic pieces (13n + 3 values) to a cubic B-spline: start and end parameter, knot and
// point counts, knots (3n + 5) and points (3n + 1 of 4 doubles); work areas of 3n + 1,
// 3(3n + 1), 3n + 5 and n div 2 + 1 doubles.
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

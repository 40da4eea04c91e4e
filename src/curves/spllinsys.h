// Least-squares solution of a dense linear system by Householder reflections, the spline
// approximation kernel's solver that the interpolation routines use.
//
// pending: built to what the interpolation relies on (mode 2 only); to be checked against
// the kernel's own solver when the kernel is built.
#pragma once

#include <cstdint>

// Solves A X = B (A m x n with leading dimension ldA, B m x nrhs with ldB) in the least-
// squares sense by Householder reflections without column exchanges; X (ldX, which may be
// the same array as B) receives the solution in its first n rows. A is reduced in place
// when ldA = m, else a copy in qr (m x n doubles); B is overwritten by the transformed
// right-hand sides. A tolerance above 1 or not above 0 becomes 1e-8.
// Status 0 solved; -1 m < n; -2 a column whose largest remaining entry in magnitude is
// below the tolerance: its component of the solution is 0 and its flag (flags, n
// integers) 0, the others are solved; -3 a mode other than 2, n or nrhs below 1, or a
// leading dimension below m (nothing written). count: the columns solved (the rank
// found). rdiag: n doubles of work; spare: not used.
void spl_linsys(const int32_t& mode, int32_t* flags, const int32_t& m, const int32_t& n,
                const int32_t& nrhs, const double& tol, const int32_t& ldA, double* A,
                const int32_t& ldB, double* B, const int32_t& ldX, double* X, int32_t& status,
                int32_t& count, double* qr, double* rdiag, double* spare);

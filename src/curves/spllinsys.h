// Least-squares solution of a dense linear system by Householder reflections without
// column exchanges: the one dense solver of the spline code.
#pragma once

#include <cstdint>

// Solves A X = B (A m x n with leading dimension ldA, B m x k with ldB, X n x k with ldX;
// column-major) in the least-squares sense. A tolerance t not above 0 or above 1 becomes
// 1e-8; a column whose largest remaining entry is below t gets no reflection, flag 0
// (flags: n integers, 1 for a usable pivot) and solution rows 0, the others are solved.
//   mode 1: factor, transform B, solve, and for m > n leave the residual b - A x in B;
//   mode 2: factor, transform B (B holds Q^T b) and solve;
//   mode 10: factor only, with rank and determinant;
//   other modes: as mode 1 plus rank and determinant.
// In modes 1 and 2 with ldA = m the factors overwrite A (W is not used and may be null);
// otherwise A is copied into W (m x n) and left unchanged. U is m doubles of work (its
// first element returns the determinant in modes other than 1 and 2), beta n doubles.
// X may be the same array as B (ldX = ldB) in mode 2, and in mode 1 when m = n.
// The determinant is the product of R's diagonal in order (0 when a column had no pivot),
// without the sign of the reflections. When the last usable row of the back substitution
// is row 1, the routine returns there: B keeps Q^T b and U(1) is not the determinant.
// Status 0 solved; -1 m < n (only the status written); -2 a column without a usable
// pivot; -3 n below 1, k below 0, or a leading dimension too small (only the status
// written). rank: the columns with flag 1, written in modes other than 1 and 2.
void spl_linsys(const int32_t& mode, int32_t* flags, const int32_t& m, const int32_t& n,
                const int32_t& k, const double& tol, const int32_t& ldA, double* A,
                const int32_t& ldB, double* B, const int32_t& ldX, double* X, int32_t& status,
                int32_t& rank, double* W, double* U, double* beta);

// The banded solver of the spline interpolation and the local polynomial fit that
// estimates end derivatives. Arrays are 1-based at the interfaces and stored by columns
// (element (i, j) with leading dimension L at (j - 1) L + i); nothing is allocated.
#pragma once

#include <cstdint>

// Solves M X = B for the m x m matrix M of half-bandwidth h held in the m x w array A
// (w = 2h + 1, A(i, c) = M(i, i + c - h - 1), the diagonal in column h + 1) and the m x nrhs
// right-hand sides B (overwritten with the solution), by elimination without row
// exchanges. Status 0 solved; 1 w even or below 3, or m below 1 or below h, or nrhs below
// 0 (A and B untouched); 2 a pivot below tol in the first m - h rows; 3 in the remaining
// rows; 4 a diagonal not above tol in the last h rows of the back substitution, or the
// single diagonal entry of an m = 1 system exactly 0 (any other one is divided without a
// test); 5 a diagonal not above tol in the other rows. On a failure A and B are left
// part-way through.
void bsp_bandsolve(double* A, double* B, const int32_t& m, const int32_t& w, const int32_t& nrhs,
                   const double& tol, int32_t& status);

// Fits a polynomial with nc coefficients (fewer when there are fewer points) to npts points
// (dim coordinates each, point i at (i - 1) dim + c) at strictly increasing parameters, about
// u0, and writes into the dim x nc result: mode 0 the coefficients, 1 the derivatives of
// order 0 .. nc - 1, 2 those of order 1 .. nc - 1 and the highest again in the last column
// (columns ncoef .. nc 0 when npts < nc). vm: npts x max(nc, 2) doubles, rhs: npts x dim,
// iwork and work nc each. Status 0; -66 nc below 1; -67 npts or dim below 1; -88 a
// parameter not above its predecessor; otherwise the status of spl_linsys. The result is
// written only on success (its first dim * min(nc, npts) doubles serve as work).
void bsp_interpsys(const int32_t& mode, const double* params, const int32_t& dim,
                   const double& u0, double* result, const int32_t& nc, const int32_t& npts,
                   const double* pts, double* vm, double* rhs, int32_t& status, int32_t* iwork,
                   const double& tol, double* work);

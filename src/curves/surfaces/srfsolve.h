// The points of a spline surface nearest to a point in space, and the two drivers the
// approximation kernel calls. The steps the kernel runs are those of the replaceable table
// of splsolvsteps.h; solutions are SRFSOL rows of 4n + 2 doubles.
//
// Modes: 0-9 sub-mode = mode; 10-19 mode - 10 (temporary elements kept in 10 and 11);
// 20-29 mode - 20 (the given direction first in 20 and 21, elements kept there); 30-39
// mode - 30 (only the given direction, elements kept, in 31); 100-199 mode - 100 with the
// three tolerances t1, t2, t3 (every other mode takes the first for all three); 200 and up
// mode - 200 on the trimmed domain of a surface element. Other modes: sub-mode = mode.
//
// A refined candidate never ends farther from P than its own point: a Newton projection
// that does is taken as failed and the fall-back refinement runs; when that too ends
// farther, the candidate's own data stand. When every solution so far fell outside the
// trimmed domain, the next candidate is taken as the loop's first.
//
// Errors: 0; 10 more solutions than max (max returned); 31 the surface element failed its
// kind test; 32 the trimming test failed; 33 the boundary-curve step failed; 34 mode 31
// found nothing; 35 n is not 3 (nothing done); or the iso-curve step's error. Temporary
// elements that the iso-curve step made are deleted on every path after it unless the mode
// keeps them.
#pragma once

#include <cstdint>

#include "curves/surfaces/splsolvsteps.h"

// The three fixed line directions, orthonormal, the first (1, 2, 3)/sqrt(14).
extern const double SOLV_D1[3], SOLV_D2[3], SOLV_D3[3];

void bsp_solvkern(const int32_t& mode, const double* p, const int32_t* srf, const double* tol,
                  const int32_t& max, const double* p2, const double* refdir, SRFCACHE& cache,
                  ELEM_REF* temp, const double* gdir, int32_t& count, double* sol, double& dmin,
                  const int32_t& n, int32_t& error);
// Second name of bsp_solvkern.
void bsp_srfsolve(const int32_t& mode, const double* p, const int32_t* srf, const double* tol,
                  const int32_t& max, const double* p2, const double* refdir, SRFCACHE& cache,
                  ELEM_REF* temp, const double* gdir, int32_t& count, double* sol, double& dmin,
                  const int32_t& n, int32_t& error);

// The kernel with slots of its own for the temporary elements and the direction; status
// 1 whenever no solution came back, else 0. Temporary elements a keeping mode leaves in
// its own slots are deleted (no caller could reach them).
void bsp_solvdrv(const int32_t& mode, const double* p, const int32_t* srf, const double* tol,
                 const int32_t& max, const double* p2, const double* refdir, SRFCACHE& cache,
                 int32_t& count, double* sol, double& dmin, const int32_t& n, int32_t& status);

// Kinds 2, 12 and 22 first project P from (u0, v0) inside the bounds (bsp_srfnorm, the first
// tolerance, 20 iterations); status 0 or on the surface gives one solution (error 0). Every
// other case, and max below 1, runs the kernel.
void bsp_solvdrv2(const int32_t& kind, const double& u0, const double& v0, const double* ub,
                  const double* vb, const int32_t& mode, const double* p, const int32_t* srf,
                  const double* tol, const int32_t& max, const double* p2, const double* refdir,
                  SRFCACHE& cache, ELEM_REF* temp, const double* gdir, int32_t& count,
                  double* sol, double& dmin, const int32_t& n, int32_t& error);

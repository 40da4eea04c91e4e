// pending: the spline approximation kernel's span-by-span nearest-point search is not
// built; this stand-in samples each span, polishes by Newton's method through the curve
// evaluator and collects the equally near points.
#pragma once

#include <cstdint>

// mode 1 whole curve, 3 the parameter range (range[0] .. range[1], clipped to the domain);
// wanted answers; tol1: points whose distances differ by at most tol1 are equally near and
// points closer than tol1 are one (0 or less: 1e-9); tol2 and the status words are not read;
// m the point dimension; out: list of entries of 2m + 1 doubles (point, derivative,
// parameter), least distance, count; per-span work (not read); out: status 0; 1 a bad mode or
// wanted below 1; 3 no span to search; 21 more equally near points than wanted (the list
// holds the first ones found).
using SPL_PTXSPANS = void (*)(const int32_t& mode, const int32_t* hold, const double* p,
                              const int32_t& wanted, const double* range, const double& tol1,
                              const double& tol2, int32_t* statw, const int32_t& m, double* list,
                              double& dist, int32_t& count, double* work, int32_t& status);
void spl_ptxspans(const int32_t& mode, const int32_t* hold, const double* p,
                  const int32_t& wanted, const double* range, const double& tol1,
                  const double& tol2, int32_t* statw, const int32_t& m, double* list,
                  double& dist, int32_t& count, double* work, int32_t& status);
// The search the nearest-point routine calls; nullptr restores spl_ptxspans.
SPL_PTXSPANS spl_ptxsearch();
void spl_ptxsetsearch(SPL_PTXSPANS fn);

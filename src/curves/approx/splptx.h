// The span-by-span search of a spline curve for the points nearest to (or farthest from) a
// point, and the pick among a list of points.
#pragma once

#include <cstdint>

// mode 1 nearest over the curve's range, 3 and 13 nearest within range[0] .. range[1], 2 the
// farthest over the range, 4 and 14 the farthest within the range (a range with hi below lo
// runs past the end of a closed curve: [u0, hi] and [lo, u1]). Every span is bounded by the
// box of its Bezier points and refined, clipped to the range, only when its bounds can reach
// the best distance within tol; tola is the second tolerance (the bounds, the flat segments
// and the root search). statw is not read. d: the point dimension (3). Out: list of count
// records of 2d + 1 doubles (point, tangent, parameter), the best distance; spans: one record
// of 2d + 4 doubles (box, lower and upper bound, parameter bounds) for each span visited,
// room for n - k + 2. Status 0; 11 unknown mode or limit below 1; 12 no work block from the
// pool; 13 a span bound failed (or d is not 3); 14 no span to search or a degenerate range
// given backwards; 21 more equally near points than the limit (the limit's worth returned).
using SPL_PTXSPANS = void (*)(const int32_t& mode, const int32_t* hold, const double* p,
                              const int32_t& limit, const double* range, const double& tol,
                              const double& tola, int32_t* statw, const int32_t& d, double* list,
                              double& dist, int32_t& count, double* spans, int32_t& status);
void spl_ptxspans(const int32_t& mode, const int32_t* hold, const double* p, const int32_t& limit,
                  const double* range, const double& tol, const double& tola, int32_t* statw,
                  const int32_t& d, double* list, double& dist, int32_t& count, double* spans,
                  int32_t& status);
// The search the nearest-point worker calls; nullptr restores spl_ptxspans (a test hook for
// failures the real search cannot be driven into).
SPL_PTXSPANS spl_ptxsearch();
void spl_ptxsetsearch(SPL_PTXSPANS fn);

// Mode -1: the entry whose value at the offset differs least from ref[0] (the first of
// equals). Other modes: the entry whose 3-D point at the offset, carried along dir into
// the plane through ref perpendicular to dir, lies nearest to ref (the last of equals).
// Status 1 (index unchanged) when no entry could be judged: count below 1, a zero
// direction, or no finite distance.
void spl_nearpts(const int32_t& mode, const double* list, const int32_t& off,
                 const int32_t& count, const int32_t& stride, const double* ref,
                 const double* dir, int32_t& index, int32_t& status);

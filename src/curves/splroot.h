// Crossings of planar boundary curves (in a surface's parameter plane) with axis-parallel
// lines: the root search on one coordinate of a Bezier span, and the span-by-span crossing
// finder of a whole curve.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The local parameter s in [sa, sb] where coordinate j (1 u, 2 v) of the span (k points
// of r values: r 2 plain (u, v), r 3 homogeneous (u w, v w, w)) takes the value c, by false
// position with the kept end's value divided by 10 after two steps to one side. When the
// coordinate keeps its sign over [sa, sb] but its derivative does not, the derivative's
// root (the extremum) is searched instead. h and scaling go to the basis routine; tol1 the
// bracket width and least weight, tol2 the function tolerance; maxit steps at most.
// Status 3 the step limit; 2 |f| (|f'| for the extremum) below tol2; 1 the bracket below
// tol1; -1 no sign change of f nor of f' (no outputs); -3 the basis routine failed; -4 a
// weight below tol1; -50 r not 2 or 3 (or an order outside 2 .. 24). Out: s, the point
// (u, v) and the derivative (du/ds, dv/ds) there. table: k x k doubles.
void spl_spanroot(const int32_t& j, const double& sa, const double& sb, const int32_t& r,
                  const int32_t& k, const double* poly, const int32_t& scaling, const double& h,
                  const double& tol1, const double& tol2, const int32_t& maxit, const double& c,
                  int32_t& status, double& s, double* point, double* deriv, double* table);

// Levels of the crossing finder's piece stacks.
constexpr int32_t SPL_CROSSLEVELS = 15;

// The crossings of the planar curve with the line u = c (lk 1) or v = c (lk 2), span by span
// on the clamped Bezier polygons: no sign change drops a piece, one is solved by
// spl_spanroot, more halve it (at the last of the 15 levels the piece is solved as one
// crossing, so the stacks are never overrun); a span on the line gives its two ends (the
// ray's start in place of an end off the ray; an end whose search fails is dropped) with
// the on-line flag. code keeps a part of the line: 0 all, 1 v <= hi, 2 v >= lo, 3 u <= hi,
// 4 u >= lo. k, kind, r must be the curve's own (orders up to 4 polynomial with r 2, or a
// rational order 3 with r 3), else status 2 before anything is read. stack and hstack: room
// for 15 k r doubles each. Up to cap crossings are added: records (u, v, du, dv), curve
// parameters, end types (0 inside, 1 at the range start, 2 at its end; endcount counts
// them) and on-line flags. Status 0; 1 a crossing beyond cap (those found are kept); 2 an
// unsupported curve.
void spl_linecross(const int32_t* curve, const int32_t& lk, const double& c, const double& lo,
                   const double& hi, const int32_t& k, const int32_t& kind, const int32_t& r,
                   double* stack, double* hstack, const int32_t& code, const int32_t& cap,
                   int32_t& count, double* records, double* params, int16_t* ends,
                   int32_t& endcount, int32_t* online, int32_t& status);

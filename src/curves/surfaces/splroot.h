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

// The crossings of the axis-parallel ray from (us, vs) to (ue, ve) with the boundary curves
// (elements hdl, |offs[i]|, i < n), keeping the part the code names (as for
// spl_linecross), sorted along the ray and merged at boundary vertices (a passing boundary
// counts once, a touching one not at all) and along boundary pieces on the ray, by the
// directions in which the curves leave the vertex, whichever way each curve is stored. Up to cap
// crossings (records u, v, du, dv); count the number left. Status 0; 1 more than cap; 2 an
// unsupported boundary curve; 3 the ray is not axis-parallel; 4 stepping asked for an entry
// at no curve end; 5 a curve's tangent stayed parallel to the ray over 5 steps from a vertex.
// Neighbour pairs whose first entry the pair before removed are skipped; an on-line entry
// without a partner stands for its own boundary piece's tangent.
void spl_raycross(const int32_t& hdl, const int32_t* offs, const int32_t& n, const double& us,
                  const double& vs, const double& ue, const double& ve, const int32_t& code,
                  const int32_t& cap, int32_t& count, double* records, int32_t& status);

// 1 when (u, v), near a side of the domain (su: 1 near the least u, 2 the largest, 0 none;
// sv likewise), lies on the boundary, else 0. At a corner of the domain: a curve end within
// 1e-6. Otherwise a crossing within 1e-6 of a ray cast along that side towards the box
// (ua, va, ub, vb). domain: umin, vmin, umax, vmax. fail 1 when the ray's search failed.
int32_t spl_nearbound(const double& u, const double& v, const int32_t& su, const int32_t& sv,
                      const int32_t& hdl, const int32_t* offs, const int32_t& n,
                      const double* domain, const double* box, int32_t& fail);
// spl_nearbound with the box before the domain, as the region test passes them.
int32_t spl_rayedge(const double& u, const double& v, const int32_t& su, const int32_t& sv,
                    const int32_t& hdl, const int32_t* offs, const int32_t& n, const double* box,
                    const double* domain, int32_t& fail);

// The points at the start and the end of the curve's range.
void spl_crvends(const int32_t* curve, double* start, double* end);

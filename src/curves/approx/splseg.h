// Chains of cubic Hermite segments with weight functions (the transfer file's free-form
// curve, segcurve.h) to rational cubic B-splines: the control points of one breakpoint, the
// clamped knot vector, and the whole chain.
#pragma once

#include <cstdint>

// Control points of one breakpoint of a chain. cur and next are 16-double windows of the
// piece records (1-3 P0, 4-6 the start tangent, 7 the weight w, 8 w'(0), 10 w'(1), 11-13
// the end tangent, 14-16 P1; tangents per unit of the piece's own parameter); t holds the
// breakpoint parameters (t_a, t_b; t_a, t_b, t_c in mode 2). Mode 1 the start (2 points),
// 2 a junction (2 points, or 3 with the junction itself when either weight lies outside
// [0.9999, 1.0001]; next read only in this mode), 3 the end (2 points). Each point goes to
// pts (3 Euclidean coordinates) and wts (its weight) at the next places; count rises by the
// points written. Status 0; 1 a weight within 1e-6 of 0 (count unchanged); 3 the start
// form's weight or piece length below 1e-6 (nothing written).
void spl_cubctlpts(const int32_t& mode, const double* t, const double* cur, const double* next,
                   double* pts, double* wts, int32_t& count, int32_t& status);
void spl_segemit(const int32_t& mode, const double* t, const double* cur, const double* next,
                 double* pts, double* wts, int32_t& count, int32_t& status);

// Turns the nbrk breakpoint parameters t into the knot vector of an order-4 spline with ncp
// control points, in place: t(1) four times, each inner t(j) twice or, when flags(j) (j = 2
// .. nbrk - 1, 1-based) is 1, three times, t(nbrk) four times; ncp + 4 knots. Status 1 (t
// untouched) when ncp is not 2 nbrk plus the number of flagged junctions; else unchanged.
void spl_cubknots(const int32_t& nbrk, double* t, const int32_t* flags, const int32_t& ncp,
                  int32_t& status);
void spl_knotvec(const int32_t& nbrk, double* t, const int32_t* flags, const int32_t& ncp,
                 int32_t& status);

// n segments (13n + 3 doubles: each segment's 13 doubles of the segment-chain layout, then
// the last end point) to a rational cubic B-spline of m <= 3n + 1 control points: knots (m +
// 2, from the second knot on), points (x, y, z, w each), the range marks (segment k1 at
// fraction w2, segment k3 at fraction w4) as parameters u0 and u1. A mark that names no
// segment or has a fraction outside [0, 1] gives the curve's start (u0) or end (u1); both
// are always written. Work: weights (3n + 1), points (3(3n + 1)), break parameters (3n + 5),
// junction flags (n + 1 words). Status 0; 4, 5, 7 a failure at the first segment, a junction
// or the end (a weight or length below 1e-6, or data not finite); 6 more than 3n + 1 points;
// 8 the knot count check; 1 n below 1 or too large for the work areas.
void spl_segtospl(const int32_t& n, const double* segs, const int32_t& k1, const double& w2,
                  const int32_t& k3, const double& w4, double& u0, double& u1, int32_t& nknots,
                  int32_t& np, double* knots, double* points, int32_t& status, double* area1,
                  double* area2, double* area3, double* area4);

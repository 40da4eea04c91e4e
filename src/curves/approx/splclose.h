// The closest approach of two spline curves: span boxes and the span pairs that can hold
// it, flat polylines of a span piece, the nearest chord pairs and their refinement on the
// curves (corner and edge searches, two-parameter Newton steps, alternating one-parameter
// searches).
//
// Curves are curve holders. A result (CLOSEREC) is 4d + 2 doubles: the parameter on A, the
// parameter on B, the point on A, the point on B, the first derivative of A, that of B
// (d doubles each). Results of equal distance are told apart by two tolerances: the span
// pair refinement counts a result as tied when it lies within tol2 (the caller passes tol²)
// of the best distance, the merge over span pairs when it lies within tol.
#pragma once

#include <cstdint>

#include "curves/spline.h"

// One result for three coordinates.
struct CLOSEREC {
  double s, t;        // parameters on A and on B
  double pa[3], pb[3];  // points
  double da[3], db[3];  // first derivatives
};
static_assert(sizeof(CLOSEREC) == 14 * sizeof(double));

// Pieces of one span piece flat within tol. mode 0; 1 at least k pieces; 11 the count
// only (into cap, nothing else written); 100 + m at least m pieces. s0 < s1 in 0 .. 1: the
// local interval of the span whose Bezier polygon poly is (k points of r doubles,
// homogeneous with the weight last for a rational kind) and whose power-basis table is
// table (bsp_cubeval). The count is the truncated square root of (k - 1)(k - 2) M / (8 tol),
// M the largest second difference of the polygon cut to [s0, s1]; at least 1, 2 for a
// rational span, 1 for k = 2, the cap for tol 0 (or a tolerance that is not positive, or a
// bound that is not finite). The count is held to cap (a cap below 1 counts as 1), and cap
// becomes the count. Samples: n + 1 records of 4 doubles (local parameter, up to three
// coordinates of the point), s0 + (i - 1) h by repeated addition, the last exactly s1; a
// point the span cannot give (order above 24, more than 4 doubles a point) is NaN. work:
// k r doubles. Polygons above 25 points or 4 doubles a point get the cap.
void spl_spansample(const int32_t& mode, const double& s0, const double& s1, const double* poly,
                    const int32_t& r, const int32_t& k, const int32_t& kind, const double* table,
                    const double& tol, double* samples, int32_t& cap, double* work);

// Closest points of the segments P1 P2 and Q1 Q2 (3-d) with their distance; par 1 when the
// segments are parallel (|u x v| below 1e-7). Overlapping extents and not parallel: the
// interior solution when both parameters lie in [0, 1]; otherwise (and for parallel or
// disjoint extents) the end points' projections onto the other segment, else the nearest
// pair of end points (P1Q1, P1Q2, P2Q1, P2Q2 first on ties). Parallel segments with disjoint
// extents take the end points only.
void spl_segclose(const double* p1, const double* p2, const double* q1, const double* q2,
                  double* cp, double* cq, double& dist, int32_t& par);

// Closest points of A on ai = [a0, a1] and B on bi = [b0, b1] (each inside one span), added
// to the result list shared with the caller (best in/out: the best distance so far; the
// list holds count results of that distance). capa, capb: the most pieces of each polyline
// (pla, plb: room for cap + 1 records of 2d + 3 doubles); area: max(4 p^2, 4 (p + 1))
// doubles, p the larger cap. Status 0; 1 a curve that is no sound record or whose points
// do not have d coordinates (d 1 .. 3); 7 the curves meet within tol (one result, at once);
// 11 a1 < a0 or b1 < b0 (nothing done); 21 a tied result did not fit (maxres). The caches
// are each curve's own evaluation state.
void spl_spanclose(const int32_t* a, const int32_t* b, const int32_t& d, const int32_t& maxres,
                   const double& tol, const double& tol2, const double* ai, const double* bi,
                   BSPCACHE& ca, BSPCACHE& cb, const int32_t& capa, const int32_t& capb,
                   const double& flat, double* pla, double* plb, double* area, int32_t& count,
                   double* results, double& best, int32_t& status);

// Doubles of a span box entry: interval (2), box (4 minima, 4 maxima, diagonal).
constexpr int32_t SPL_SPANBOX = 11;
// Doubles of a candidate pair: A interval, B interval, lower and upper distance bound.
constexpr int32_t SPL_SPANPAIR = 6;

// Span pairs of A and B that can hold the closest approach: boxes (room for 2 max(nA, nB)
// entries of SPL_SPANBOX doubles, A's i-th and B's i-th side by side), the first d
// coordinates compared (at most 4). mode 1 clips each span to its curve's range. Pairs
// whose boxes come within tol get the bounds -1 and then 0 and 1e16; the others the
// distance bounds of their boxes, kept while the lower bound stays below 1.5 times the best
// pair's upper bound (squared bounds while they are compared). best: 1-based index of the
// best pair (0 when none); list: room for nA nB pairs.
void spl_spanpairs(const int32_t& mode, const int32_t* a, const int32_t* b, const double& tol,
                   double* boxes, const int32_t& d, int32_t& best, double* list, int32_t& count);

// The most pieces any span of the curve needs to be flat within flat, plus one; each span's
// count is held to SPL_MAXPIECES.
constexpr int32_t SPL_MAXPIECES = 100;
void spl_crvpieces(const int32_t* hold, const double& flat, int32_t& pieces);

// Closest approach of A and B. mode 0, 1, 10, 11: tens digit 1 clips the spans to the
// curves' ranges, units digit 1 picks one of several results by the line through ref along
// dir (d = 3; the others take the first), which alone is written while count keeps the
// number found. maxres: room of results (CLOSEREC records of 4d + 2 doubles). dist: the
// distance of the first result. Status 0; 1 a curve unsound or not of d coordinates; 2 no
// work block in the pool (sized from both curves' span counts, maxres and the pieces); 7
// the curves meet (one result); 11 a bad interval; 21 more results of equal distance than
// maxres (maxres of them kept); 31 no span pair to refine, or no result could be evaluated
// (count 0).
void spl_crvclose(const int32_t& mode, const int32_t* a, const int32_t* b, const double& tol,
                  const int32_t& maxres, const double* ref, const double* dir, const int32_t& d,
                  int32_t& count, double* results, double& dist, int32_t& status);
// Second name of spl_crvclose.
void spl_crvcrv(const int32_t& mode, const int32_t* a, const int32_t* b, const double& tol,
                const int32_t& maxres, const double* ref, const double* dir, const int32_t& d,
                int32_t& count, double* results, double& dist, int32_t& status);

// The pieces of the kernel's nearest-point search on a spline curve: boxes of point sets,
// interval clipping, point-to-box distance bounds, flat chord segments of a curve interval
// and the extreme-distance points of one interval. The second names are those by which the
// span search reaches them.
#pragma once

#include <cstdint>

#include "curves/spline.h"

// Box of npts points (dim coordinates each, point after point): dim minima, dim maxima and,
// for kinds up to 10, the diagonal. Kinds 2 and 12 start from point 1; other kinds widen the
// box passed in.
void spl_ptbox(const int32_t& kind, const double* pts, const int32_t& dim, const int32_t& npts,
               double* box);
void spl_spanbox(const int32_t& kind, const double* pts, const int32_t& dim, const int32_t& npts,
                 double* box);

// Clips the interval a to the range b into r (which may be a): code 1 a inside b, 2 b starts
// inside a ([b0, a1]), 3 b ends inside a ([a0, b1]), 4 b inside a (b), 5 a before b or the
// clipped interval empty (a), 6 a after b (a).
void spl_clipint(const int32_t& unused, const double* a, const double* b, double* r,
                 int32_t& code);
void spl_rangeclip(const int32_t& unused, const double* a, const double* b, double* r,
                   int32_t& code);

// Least and greatest distance between p and the box (3 minima, 3 maxima) with the nearest box
// point and the farthest corner: result 1 least, 2 greatest, 3..5 nearest, 6..8 farthest.
// Per axis the point is below (p - lo < tol), above (p - hi > tol) or inside; status 0.
void spl_boxdist(const double* box, const double* p, const double& tol, double* result,
                 int32_t& status);
void spl_spanbounds(const double* box, const double* p, const double& tol, double* result,
                    int32_t& status);
// Farthest corner of the face at coordinate c of axis k (1..3) whose two other axes have the
// ranges (their lower ends in axis order, then their upper ends): result distance, corner.
// Status 1 for another axis code (result untouched).
void spl_facefar(const int32_t& k, const double* ranges, const double& c, const double* p,
                 const double& tol, double* result, int32_t& status);
// Farthest corner of the box from a point inside it along every axis.
void spl_boxfar(const double* box, const double* p, const double& tol, double* result,
                int32_t& status);

// Segments on which the curve is nearly straight over [t0, t1]: entries of 3 dim + 3 doubles
// (ta, tb, C(ta), C(tb), C(middle), chord), in order, covering [t0, t1]. Mode 2 starts from
// two pieces, others from four. A chord below the second tolerance of the vector tolerance
// block is one segment; a piece is flat when 0.95 (d1 + d2) <= chord through its middle.
// room: the segments the list holds; when the accepted segments and the pending pieces reach
// it (or 20 pieces are pending) pieces are accepted unsplit. dim 1 .. 6; status 0.
void spl_flatsegs(const int32_t& mode, const int32_t* hold, const double& t0, const double& t1,
                  const int32_t& dim, double* list, int32_t& count, EVALSTATE& cache,
                  int32_t& status, const int32_t& room);

// Doubles of the segment list of the extreme-distance search: 41 entries of a 3-d curve.
constexpr int32_t SPL_SEGLIST = 500;

// The points of [ta, tb] at the least (mode 1) or greatest (other modes) distance from q, or
// every stationary point (mode 100), that reach best within tolB: count, parameters, points
// and derivatives (dim doubles each), best updated, found 1 when any was recorded. Status 0,
// or 21 when candidates were dropped because capacity entries were taken. The segment list
// arguments are not used (the routine keeps its own).
void spl_spanext(const int32_t& mode, const int32_t* hold, const double& ta, const double& tb,
                 const double* q, const int32_t& capacity, const double& tola,
                 const double& tolb, EVALSTATE& cache, const double* seglist,
                 const int32_t& segcount, int32_t& count, double* params, double& best,
                 const int32_t& dim, double* points, double* derivs, int32_t& found,
                 int32_t& status);

// Illinois false position on the derivative of the distance over the segment's [ta, tb]
// (fa, fb its values there, rescaled during the search): t, point, derivative, distance.
// Status 0 converged (|f| < tolB), 1 the curve passes within tolA of q, 2 no convergence in
// 20 steps, 3 the bracket below 2 tolB (at the first step: the values at ta).
void spl_distroot(const double* seg, double& fa, double& fb, const double* q, const int32_t& dim,
                  const int32_t* hold, const double& tola, const double& tolb, EVALSTATE& cache,
                  double& t, double* pt, double* der, double& dist, int32_t& status);

// The span refinement of the span search: spl_spanext of a 3-d curve over bounds[0 .. 1]
// (tol the coincidence tolerance, work the second tolerance).
void spl_spanrefine(const int32_t& mode, const int32_t* hold, const double* bounds,
                    const double* q, const int32_t& limit, const double& tol, const double& work,
                    EVALSTATE& cache, double& best, int32_t& found, int32_t& count,
                    double* params, double* points, double* tangents, int32_t& status);

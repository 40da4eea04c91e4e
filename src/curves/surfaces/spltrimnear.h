// Nearest points of a trimmed surface's trim curves: to a point, or to a curve, each
// mapped to surface parameters, and the mapping of one trim-curve point to its (u, v).
//
// A record of spl_trimnearest is a kernel solution row of 4n + 2 doubles (u, v, S, Su, Sv,
// N). Trim curves are given as the kernel's lists: the model handle and, for curve j, the
// offsets of its parameter-plane curve (pcurves) and its space curve (scurves).
#pragma once

#include <cstdint>

#include "curves/srfeval.h"
#include "model/mdtab.h"

// Records of spl_trimnearcrv: s and t the parameters on the operand and on the trim curve,
// (u, v), the operand's point, the trim curve's point, the operand's first derivative, and
// the surface's evaluation at (u, v) with the derivative counts given (order i in u and j
// in v at i + nru j, three doubles each; the rest zero).
constexpr int32_t SPL_NEARCRVREC = 40;
enum : int32_t {
  NC_S = 0,
  NC_T = 1,
  NC_U = 2,
  NC_V = 3,
  NC_PA = 4,
  NC_PB = 7,
  NC_DA = 10,
  NC_SRF = 13
};

// The points of the trim curves nearest to P, all those within tau of the least distance,
// mapped to the surface (holder srf) and delivered as records. Curve j's nearest point
// comes from the search over its space curve's range (refp and refdir handed on); a point
// within tau of an earlier record's point is a duplicate and dropped; a point nearer by tau
// or more than the list replaces it. max bounds the records and the source list (src:
// per record the 1-based curve index j). overflow 1 when more equally near points were
// found than max (count then max before the mapping). Records whose point cannot be mapped
// to (u, v) are dropped and the later ones move up. dmin: the least distance (unchanged
// when no curve gives a point). Status 0, also when no curve gives a point (count 0).
void spl_trimnearest(const int32_t& ignored, const double& tau, const double* p, const int32_t* srf,
                     const int32_t& n, const int32_t& ncurves, const int32_t& hdl,
                     const int32_t* pcurves, const int32_t* scurves, const int32_t& max,
                     int32_t* src, SRFCACHE& cache, const double* refp, const double* refdir,
                     int32_t& overflow, int32_t& count, double* recs, double& dmin,
                     int32_t& status);

// The surface parameters of the point F at parameter t of a trim curve: a work instance of
// the parameter-plane curve, turned to run like the space curve, gives the start (u, v) at
// t when t lies in its range; Newton from there with the fourth length tolerance t0 inside
// the surface's range. Unless the Newton point lies within t0 of F, the lines through F
// along x, y and z are intersected with the surface; the first hit within t0 of F gives
// (u, v). work: 27 doubles, the last Newton evaluation. The instance is deleted on every
// path. Status 0 with uv; 1 neither Newton (converged or on the surface) nor an axis line
// gives (u, v); the instance builder's status when no instance could be made.
void spl_trimcrvuv(const int32_t& ignored1, const int32_t& ignored2, const int32_t& n,
                   const int32_t* srf, const double* f, const int32_t& ignored3,
                   const int32_t& ignored4, const double& t, const ELEM_REF& pcurve,
                   const ELEM_REF& scurve, SRFCACHE& cache, double* work, double* uv,
                   int32_t& status);

// The nearest approaches of the curve operand (holder crv) to the trim curves, as
// spl_trimnearest does for a point: tol[0] the equality of distances, tol[3] the sameness
// of points (a duplicate lies within it on both curves) and the approach's own tolerance.
// Curves that meet the operand give that single approach as the only record with overflow
// 11. Records of SPL_NEARCRVREC doubles; nru and nrv (1 to 3) the derivative counts of the
// surface evaluation. Status 0.
void spl_trimnearcrv(const int32_t& ignored, const double* tol, const int32_t* crv,
                     const int32_t* srf, const int32_t& n, const int32_t& ncurves,
                     const int32_t& hdl, const int32_t* pcurves, const int32_t* scurves,
                     const int32_t& max, int32_t* src, const int32_t& nru, const int32_t& nrv,
                     SRFCACHE& cache, const double* refp, const double* refdir, int32_t& overflow,
                     int32_t& count, double* recs, double& dmin, int32_t& status);

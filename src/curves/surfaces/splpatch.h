// Intersection of a straight line with one Bezier patch: the line as two perpendicular
// planes, the patch's distances to them as two scalar nets, corner and boundary checks, then
// a subdivision search over a stack of parameter boxes with Newton refinement.
#pragma once

#include <cstdint>

// A plane: unit normal and offset c = n . O.
struct SPLPLANE {
  double n[3];
  double c;
};

// One hit: u, v, the point, the tangents in u and v, the unit normal.
constexpr int32_t SPLHIT_LEN = 14;
struct SPLHIT {
  double u, v;
  double S[3];
  double Su[3];
  double Sv[3];
  double N[3];
};

// Limits of the routine's own storage: values of a net, and values of one boundary curve.
constexpr int32_t SPL_LPNETMAX = 400;
constexpr int32_t SPL_LPCRVMAX = 100;
// Levels of the box stack and overflows tolerated.
constexpr int32_t SPL_LPLEVELS = 10;
constexpr int32_t SPL_LPOVERFLOWS = 20;

// Hits of the line O + t D with the patch P (nu x nv points of dim doubles, homogeneous when
// either kind is non-zero) inside the box [ua, ub] x [va, vb] (pairs in decreasing order are
// swapped in place). mode 10: quick test only (count set to 1 when both distance nets reach
// both sides of their planes); 1 and 12 skip the corner and boundary checks; above 10 the
// routine stops at the first hit. coefflag 0: coef does not yet hold the patch's power-basis
// coefficients (made on first use, coefflag then 1). planesflag 0: the unit direction and
// both planes are computed (and kept); otherwise the given planes and the kept direction are
// used. Each hit goes to hits[count] and increments count, up to capacity; tlist receives
// each hit's t = (S - O) . d of this call.
// Status 0; 1 the capacity was reached; 2 the patch lies in one of the planes; 3 a boundary
// curve lies on the line; 4 the box stack overflowed 20 times; 5 a net beyond the storage
// (nu * nv above 400, nu * dim or nv * dim above 100, an order outside 1 .. 24, dim not 3 or
// 4 or not 4 for a rational net) or a line without direction (nothing done); 100 is added
// when a box had every line of both nets changing sign once.
void spl_linepatch(const int32_t& mode, const int32_t& dim, const int32_t& nu, const int32_t& nv,
                   const int32_t& kind_u, const int32_t& kind_v, const double* P,
                   int32_t& coefflag, double& ua, double& ub, double& va, double& vb,
                   const double* O, const double* D, const int32_t& planesflag, SPLPLANE& planeA,
                   SPLPLANE& planeB, const double& tol, const int32_t& capacity, int32_t& count,
                   SPLHIT* hits, double* coef, int32_t& status, double* tlist);

// Second name of spl_linepatch.
void spl_fitsurf(const int32_t& mode, const int32_t& dim, const int32_t& nu, const int32_t& nv,
                 const int32_t& kind_u, const int32_t& kind_v, const double* P,
                 int32_t& coefflag, double& ua, double& ub, double& va, double& vb,
                 const double* O, const double* D, const int32_t& planesflag, SPLPLANE& planeA,
                 SPLPLANE& planeB, const double& tol, const int32_t& capacity, int32_t& count,
                 SPLHIT* hits, double* coef, int32_t& status, double* tlist);

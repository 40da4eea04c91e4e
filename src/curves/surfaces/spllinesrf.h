// Intersection of a line P + s D with a spline surface, patch by patch, with an optional
// pass over the four boundary curves that adds the line's nearest approach to them.
#pragma once

#include <cstdint>
#include <vector>

#include "curves/srfeval.h"

// Line parameters of the hits of the last call, one per hit in the order of the records:
// the distance of the hit from P along the unit direction. One store for spl_linesrf,
// another for spl_linesrf0.
extern std::vector<double> spl_linesrfpar;
extern std::vector<double> spl_linesrf0par;

// Hits (14 doubles each: u, v, S, Su, Sv, N) of the line P + s D with the surface (holder).
// kind: the patch solver's mode for the intersection (11 stops at the first hit of each
// patch, 0 searches the whole patch). tol: a positive tol[0] is the tolerance and the
// boundary pass is off; tol[0] <= 0 switches it on with tolerance -tol[0] and tol[1] the
// distance within which a boundary approach counts as a hit. count: in the capacity, out
// the hits found. Hits whose line parameters lie within the tolerance of an earlier hit are
// dropped. Status 0; 1 more hits than the capacity (count is the capacity); -1, -4, -7,
// -10 a boundary curve (first to fourth) could not be made; -2, -5, -8, -11 the boundary
// step failed on it.
void spl_linesrf(const int32_t& kind, const double* p, const double* d, const int32_t* hold,
                 const double* tol, int32_t& count, double* hits, int32_t& status);
// The same with patch kind 0 and its own store of line parameters.
void spl_linesrf0(const double* p, const double* d, const int32_t* hold, const double* tol,
                  int32_t& count, double* hits, int32_t& status);

// Nearest approach of the line P + s D to one boundary curve (holder) of the surface: dir
// 1 the curve runs along u at v = fixed, 2 along v at u = fixed. When the approach lies
// within tol2 and is nearer than best (read from bestin, written to bestout; callers pass
// one variable), found is 1 and hit gets (u, v), S, Su, Sv and N there. work is not read.
// Status 0; 11 farther than tol2; 12 not nearer than the best; -5 the line could not be
// made (also a line without direction); -11 the approach could not be found.
void spl_lineedge(const double* p, const double* d, const int32_t* curve, const int32_t* hold,
                  const int32_t& dir, const double& fixed, const double& unused, const double& tol2,
                  const double& bestin, int32_t& status, int32_t& found, double* hit,
                  double& bestout, double* work);

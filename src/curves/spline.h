// Spline curve records and their evaluation, as the element store needs them: the
// evaluation cache, point-and-derivative evaluation, the record header and parameter
// range, and two small point helpers.
//
// pending: the curves subsystem's own record layout, surfaces, knot insertion and
// interpolation are not built; this file gives the least the geometry readers use.
// Record layout read here (element values, 0-based): 0 order k, 1 weight flag (positive:
// each control point carries its weight as its last coordinate, stored homogeneous),
// 2 dimension d (coordinates per control point, weight included), 3 kind, 4 control
// point count n, then n + k knots, then n control points of d values each.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

struct BSPCACHE {
  int32_t hdl;  // element reference of the last evaluated curve
  int32_t off;
  int32_t size;  // callers reset it to 500 before a series of evaluations
};
extern BSPCACHE bspcache;
void bsp_cachestart();

// Evaluates the curve at t: the point and m-1 derivatives, each of ncoord values, one
// after another in values. Components below 1e-16 in magnitude become 0. ncoord is 0
// when the record cannot be read.
void bsp_evalpt(const ELEM_REF& e, const int32_t& m, const double& t, int32_t& ncoord,
                double* values, BSPCACHE& cache);
void crv_copy4pt(const int32_t* source, int32_t* target);
// tol: length tolerance and cosine of an angle tolerance.
void crv_findpt(const double* tol, const double* q, const int32_t& n, const double* list,
                int32_t& index);
void crv_gethdr(const ELEM_REF& e, int32_t& order, int32_t& second, int32_t& dim, int32_t& kind);
void crv_setrange(const ELEM_REF& e, double& ts, double& te, double& k0, double& k1);

// Services of the element transformation for the kinds whose values cannot be rewritten in
// one block: curve segments with shared end points, sketch lines regenerated from their
// control points, integer words of raster elements; and the symbol-scaling switch.
//
// Sketch line: type 21, subtype 2; value slot 0 the current-segment word, the generated
// points as x, y pairs from slot 1; control record: property sub-record 6/0 of 2n + 1
// single-precision words (the jitter factor, then n control points, 2 to 4).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The 100 small offsets across the sketch line, in order (index 1 is 0).
extern const int8_t PL_JITTER[100];

// Writes the 12 values seg (start point, start tangent, four weights, end tangent, end point)
// as segment k (1-based) of a conic or curve container; other kinds are left unchanged.
// pa_symref: second name.
void crv_putseg(const ELEM_REF& e, const int32_t& k, const double* seg);
void pa_symref(const ELEM_REF& e, const int32_t& k, const double* seg);
// n integer words from value index i; status 0. pa_getvals: second name.
void el_putintst(const ELEM_REF& e, const int32_t& n, const int32_t& i, const int32_t* words,
                 int32_t& status);
void pa_getvals(const ELEM_REF& e, const int32_t& n, const int32_t& i, const int32_t* words,
                int32_t& status);
// n integer words from value index i; status 1 (nothing read) when i + n exceeds 6, or for
// a negative n or i, or an element with fewer values. Second names: el_getvals6, pa_addvals,
// pa_getints.
void el_getints6(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* words,
                 int32_t& status);
void el_getvals6(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* words,
                 int32_t& status);
void pa_addvals(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* words,
                int32_t& status);
void pa_getints(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* words,
                int32_t& status);
// The control record: s = word 0 x 500, n = (words - 1) / 2 (at most 4), points (room for 8
// doubles). Status that of the look-up (1 none). pa_getval: second name.
void pl_getsketch(const ELEM_REF& e, double& s, int32_t& n, double* points, int32_t& status);
void pa_getval(const ELEM_REF& e, double& s, int32_t& n, double* points, int32_t& status);
// Builds the sketch line of n control points (2 to 4) and s: mode 2 rewrites e, any other
// mode creates a new element in the current model and view (returned in e). Status 2 for
// another n, 3 for an s or a point that is no finite single-precision value (s / 500
// included) or points so far apart that the line would hold more than 2^20 values (nothing
// changed in either case); else that of the element and sub-record steps. pa_regcomp:
// second name.
void pl_mksketch(const int32_t& mode, ELEM_REF& e, const double& s, const int32_t& n,
                 const double* points, int32_t& status);
void pa_regcomp(const int32_t& mode, ELEM_REF& e, const double& s, const int32_t& n,
                const double* points, int32_t& status);
// Regenerates a sketch line from its control points moved by map(double* point), with its
// jitter factor times jitter_sign (-1 for a mirror); nothing without a control record.
template <typename Map>
void pl_mapsketch(const ELEM_REF& e, const double& jitter_sign, Map map) {
  double s = 0, pts[8];
  int32_t count = 0, st = 0;
  pl_getsketch(e, s, count, pts, st);
  if (st != 0) return;
  for (int32_t k = 0; k < count; ++k) map(&pts[2 * k]);
  ELEM_REF r = e;
  pl_mksketch(2, r, jitter_sign * s, count, pts, st);
}
// The symbol-scaling switch (1: scale the size value of 3018/2 references).
int32_t xf_scalesw();

// The point where two elements meet on both of them as drawn: within a line's end positions,
// an arc's angles and a conic's own range. The kinds, classes and pairs are those of
// ed_consgeom; the parameter-range test of lines and arcs is ed_inrange.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// mode must be 2 (else status 9). Status 0 found, 1 no point on both elements, 2 an element
// of a kind outside the table (type 2005 is not taken as a point here).
void ed_consbound(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* refa,
                  const double* refb, double* point, int32_t& status);
// Both meeting points of a line (a, b, c) and a circle (centre x, y, radius); points: two x, y
// pairs, the first the one on ref's side as vec_xlincir2 gives it. Status 0 one point (the
// foot, written twice: tangent within the point tolerance), 1 two points, 2 none.
void ed_xlincir2p(const double* line, const double* circle, const double* ref, double* points,
                  int32_t& status);
// mode must be 3 (else status 9). The meeting point of two conics nearest ref that lies
// within both conics' own ranges (a range that runs past the end of a closed chain counts in
// its two pieces). Status 0 found, 1 none.
void ed_xcrvcrvb(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* ref,
                 double* point, int32_t& status);
// kind: type and subtype; values: the element's five values. A line of subtype 0: result the
// point's position b x - a y, status 0 when it lies within t1 - tol and t2 + tol; a circle or
// arc of subtype 0: result the angle of the point about the centre in (-pi, pi], status 0
// when it lies within the angles, each widened by tol / radius; else 1. Status 3 (no result)
// for any other kind. tol is the session point tolerance.
void ed_inrange(const double* point, const int32_t* kind, const double* values, double& result,
                int32_t& status);

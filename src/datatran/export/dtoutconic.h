// Conic and curve geometry of the export: a conic piece (type 12 subtype 2) or a composite
// curve (type 3011 subtype 1) as a chain of node points, node tangents and tangent factors,
// the stored point sets of such an element as point-set groups, and the readers of the
// point sets and node weights that its carrier keeps in its property block.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Most nodes of an exported chain (nodes of 200 segments), and most points of a point set.
constexpr int32_t DT_CURVEPTS = 201;
constexpr int32_t DT_CURVESET = 200;

// Statuses of the readers: a sub-record missing, unreadable, an element of another kind.
constexpr int32_t DT_CRVMISSING = 12, DT_CRVBAD = 16, DT_CRVKIND = 15;

// mode 1 (the converter's): a chain of exactly four segments whose first segment is not
// plain (values 5 to 8 other than 1, 0, 1, 0 within 1e-4) is first turned into a curve made
// of plain pieces, and that curve is exported. p: the node count; a, b: p points and p
// node tangents (x, y pairs, room 2 * DT_CURVEPTS each); c: p tangent factors (room
// DT_CURVEPTS). used: elem, or the curve made for the export, on which the nodes lie; the
// caller removes a made curve with dt_dropcurve once it has located its points. Weights
// serve the first nodes only when there is one for each of the n + 1 nodes; more are not
// read, fewer give the tangents of dt_curvetanc. Status 0; 15 for another element, for
// weights that cannot be read, or for a chain of no segment or of more than 200 segments.
void dt_outtype12g(const int32_t& mode, const ELEM_REF& elem, int32_t& p, double* a, double* b,
                   double* c, ELEM_REF& used, int32_t& status);
// Deletes used with the curve container that holds it when it is not elem (a curve that
// dt_outtype12g made); nothing otherwise.
void dt_dropcurve(const ELEM_REF& elem, const ELEM_REF& used);

// The point sets of the element's carrier as point-set groups (kind 15, display flag 0,
// font 0 for the first set and 1 for the second, the current view) in short reals; code
// (mf_openel12's) 1200, 1201, 1204 one set, 1205 to 1207 two sets sharing the second set's
// count and final value, other codes nothing. recno: the first group's position (0 when none
// was written). Status 0; the reader's (12, 16, 15) after report lines 800287 or 800348 and
// 800286; 99 when a group does not fit.
void dt_outtype12(const ELEM_REF& elem, const int32_t& code, int32_t& recno, int32_t& status);

// Both point sets (sub-records 21 and 19; the first only when 19 is missing) of a composite
// curve, a conic piece or a conic of subtype 4: carrier, point-set code, point count m,
// the sets' x and y (room DT_CURVESET each) and the final value (the second set's when it
// has one). Status 0; 15 another element; 12 sub-record 21 missing; 16 a set that cannot be
// read or holds more than DT_CURVESET points (carrier and count then empty).
void dt_curvesets(const ELEM_REF& elem, ELEM_REF& carrier, int32_t& code, int32_t& m, double* x1,
                  double* y1, double* x2, double* y2, double& final, int32_t& status);
// The number of node weights (sub-record 22) of the carrier. Status 0; 15 another element;
// 12 no weights.
void dt_curvewcnt(const ELEM_REF& elem, ELEM_REF& carrier, int32_t& count, int32_t& status);
// The node weights (room DT_CURVEPTS). Status 0; 15 another element; 12 no weights; 16
// unreadable or more than DT_CURVEPTS of them.
void dt_curvewts(const ELEM_REF& elem, ELEM_REF& carrier, int32_t& count, double* weights,
                 int32_t& status);
// Node tangents from the weights: tangent 1 = start tangent 1 / weight 1, tangent k = end
// tangent k - 1 / weight k for k = 2 to count (x, y pairs; tangents of segments 1 to count
// - 1). A weight of 0 or one that is not finite counts as 1.
void dt_curvetanw(const int32_t& count, const double* st, const double* et, const double* w,
                  double* tangents);
// Node tangents and factors of n segments without weights, from the chords of the nodes.
void dt_curvetanc(const int32_t& n, const double* nodes, const double* st, const double* et,
                  double* tangents, double* factors);

// Cubic-segment geometry: the forms in which the drafting code computes with one segment of
// a conic or curve element, and the small operations on them. Every operation works on
// fixed-size arrays, allocates nothing and keeps no state.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// A stored segment as el_geom3011 delivers it: start point, start tangent, shape values a
// and b, two further values (not read here), end tangent, end point.
using CRVSEG = double[12];
// A rational cubic Bezier segment: control points B0..B3, each X, Y, W (homogeneous).
using BEZSEG = double[12];
// Power form: coefficient triples A, B, C, D (x, y, w each); a coordinate is
// ((A t + B) t + C) t + D. Polynomial when the w coefficients are exactly 0, 0, 0, 1.
using POWSEG = double[12];
// Extent box: minimum x, minimum y, maximum x, maximum y, length of the diagonal.
using CRVBOX = double[5];

// The rational Bezier form of a stored segment. The inner weight is 1 + (b/a)/3, and 1
// when b is 0 or b/a is not finite.
void crv_extcrv2(const CRVSEG& seg, BEZSEG& bez);
// Splits a segment at u into [0, u] (first) and [u, 1] (second); either output may be the
// input itself.
void crv_extcrv(const BEZSEG& bez, const double& u, BEZSEG& first, BEZSEG& second);
void crv_bezpow(const BEZSEG& bez, POWSEG& pow);
// The point at parameter t at offset d (left of the direction of increasing parameter);
// offsets up to 1e-6 and tangents up to 1e-6 long leave the curve point unmoved.
void crv_cubptoff(const double& t, const POWSEG& pow, const double& d, double* pt);
// The extent box of n control points read from pts[0], pts[1], ... (four per segment).
// Without an offset (|d| up to the unit length tolerance) the box of the points in the
// plane; otherwise the box of five samples of the offset curve of each whole segment.
void crv_extrat(const BEZSEG* pts, const int32_t& n, const double& d, CRVBOX& box);
// 1 when the boxes, each enlarged by 1e-6 on every side, overlap (touching counts).
int32_t crv_boxovl(const CRVBOX& a, const CRVBOX& b);
// 1 when the control polygon is flat within the cosine limit c, else 0.
int32_t crv_bezflat(const BEZSEG& bez, const double& c);

// Segments of curve elements, as the intersection searches take them.
// The number of segments the element holds (0 for an element without segments).
int32_t crv_segcount(const ELEM_REF& e);
// Segment k of a run: its Bezier form cut to [lo, hi] and the power form of the whole
// segment. lo is the start parameter when k is the run's first segment and start > 0, hi
// the end parameter when k is its last and end < 1, else 0 and 1. false, with nothing to
// search, when k is both and start is at or after end.
bool crv_segpiece(const ELEM_REF& e, int32_t k, bool isfirst, double start, bool islast, double end,
                  BEZSEG& piece, POWSEG& pow, double& lo, double& hi);

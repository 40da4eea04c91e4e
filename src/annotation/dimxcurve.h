// Spline dimension lines: where a straight line meets the curve of a conic piece, and a
// new conic piece between two curve positions.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// line: a, b, c, s1, s2 (a point's position along the line is b x - a y). Mode 0 the whole
// line with the whole segment chain; 1 the line's piece between s1 and s2 with the whole
// chain; 2 the piece with the conic's own range (a range whose end lies before its start
// runs from its start to the finish of segment 4 and on from (1, 0.0) to its end, the four
// segments of a closed curve). The meeting point nearest R (the first of equal ones),
// against which the two ends (of the range in mode 2, of the chain otherwise) compete when
// they lie on the line (and on the piece in modes 1 and 2). Out: the point, the conic's
// tangent there (derivative with respect to the segment parameter), the segment number and
// the parameter. Status 0 found, 1 nothing found, 9 another mode. The search pages through
// the crossings strictly forward and at most once per segment round, so a line lying along
// a straight run of the curve ends.
void dim_xcurve(const int32_t& mode, const double* line, const ELEM_REF& conic, const double* r,
                double* point, double* tangent, int32_t& segment, double& param,
                int32_t& status);

// An extension piece (subtype 7) of the curve piece's type and look from (fromseg,
// fromu) to (toseg, tou), both normalised first in the caller's variables (a from
// parameter of exactly 1.0 becomes the next segment's 0.0, a to parameter of exactly 0.0
// the previous segment's 1.0); its fifth value is the curve piece's. It goes in at
// position 1 of the owner's relations (the curve piece's first related element) and at
// position 0 of the dimension's members; mode 1 draws it. Status 0, or that of the
// creation or of an insertion (the new piece is then removed again).
void dim_mkcurvepc(const int32_t& mode, const ELEM_REF& dim, const ELEM_REF& piece,
                   int32_t& fromseg, double& fromu, int32_t& toseg, double& tou,
                   int32_t& status);

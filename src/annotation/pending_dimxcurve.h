// The meeting point of a line with a conic nearest a reference point.
// pending: the dimension subsystem's spline-leader services are not built; dim_xcurve is
// the line-with-conic search that they will provide, built here on crv_xlinecub.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// line: a, b, c, s1, s2 (a point's position along the line is b x - a y). Mode 0 the whole
// line with the whole segment chain; 1 the line's piece between s1 and s2 with the whole
// chain; 2 the piece with the conic's own range (a range that runs past the end of a closed
// chain is searched in two runs). The meeting point nearest R (the first of equal ones),
// against which the two ends (of the range in mode 2, of the chain otherwise) compete when
// they lie on the line (and on the piece in modes 1 and 2). Out: the point, the conic's
// tangent there (derivative with respect to the segment parameter), the segment number and
// the parameter. Status 0 found, 1 nothing found, 9 another mode.
void dim_xcurve(const int32_t& mode, const double* line, const ELEM_REF& conic, const double* r,
                double* point, double* tangent, int32_t& segment, double& param,
                int32_t& status);

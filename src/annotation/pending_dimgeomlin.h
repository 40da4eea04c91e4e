// The geometry of a normal dimension between two picked elements, as the geometry task
// compares two picks.
// pending: the measured points of a linear dimension (subsystem 11) are not built;
// dim_geomlin handles points, lines and a line with a circle or arc only.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Status 0: distance with the two feet (two parallel lines, a point and a line, two
// points); 1: the elements cross, f1 the crossing (two lines that are not parallel, a line
// meeting a circle or arc: the meeting point nearer p1); 2: no dimension (other kinds, a
// line that misses the circle). Outputs are written only with status 0 or 1 (f1 for 1).
void dim_geomlin(const ELEM_REF& e1, const ELEM_REF& e2, const double* p1, const double* p2,
                 double& distance, double* f1, double* f2, int32_t& status);

// The defining ellipse of an associative conic, as the format upgrade needs it.
// pending: only the construction of the centre and the two semi-diameters (mode 0) is
// built; the refinement of the angle range from the end points (mode 1) and the turn to
// the principal semi-axes wait for the associative regeneration's geometry helpers.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// record: centre x, y, first and second semi-diameter (x, y each), start and end angle
// (0 and 2 pi). Status 0; 1 for an element that is no associative conic (type 12,
// subtype 1) or when the construction lines cannot be formed or do not meet.
void rg_geomfix(const int32_t& mode, const ELEM_REF& conic, double* record, int32_t& status);

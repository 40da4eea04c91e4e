// The defining ellipse of an associative conic, as the format upgrade and the conic copy
// need it.
// pending: the associative regeneration's geometry helpers (subsystem 12) are not built:
// the conjugate semi-diameters are not turned into the principal semi-axes, and mode 1
// keeps the semi-diameters' orientation (the angles run in the direction of the conic's
// own segments).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// record: centre x, y, first and second semi-diameter (x, y each), start and end angle; a
// point at angle a is centre + cos a first + sin a second. Mode 0: angles 0 and 2 pi;
// mode 1: the angles of the element's own end points (end above start, a full turn when
// they coincide). Status 0; 1 for an element that is no associative conic (type 12,
// subtype 1) or when the construction lines cannot be formed or do not meet.
void rg_geomfix(const int32_t& mode, const ELEM_REF& conic, double* record, int32_t& status);

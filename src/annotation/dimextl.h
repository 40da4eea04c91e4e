// Re-laying the extension lines of a dimension from a placement record, and the reset of a
// horizontal or vertical datum dimension to its regenerated form.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The placement record: text x, text y, extension angle, oblique angle (radians).
constexpr int32_t DIM_PLACEWORDS = 4;

// mode 1: each extension line (parts 4 and 5) keeps its start point and is laid at the
// extension angle plus the oblique angle to the dimension line (counter-clockwise from the
// line's direction), ending on the line through the text point parallel to the dimension
// line. mode 2, a horizontal or vertical datum (types 3015 and 3020, kinds 4 and 5) with a
// datum line (part 7): the text goes to the record's third and fourth values, the members
// of parts 2, 3, 7 and 8 are removed and the dimension is regenerated (dim_update mode 0),
// which lays its text again. display 1 also redraws the dimension. Status 0; 9 no
// dimension line or extension line to lay, a line that cannot meet the text's line, or in
// mode 2 not such a datum or no datum line; 1 another mode; else the failing step's.
void dim_extlines(const int32_t& mode, const int32_t& display, const ELEM_REF& dim,
                  const double* place, int32_t& status);

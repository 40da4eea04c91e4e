// Placing the value text of a linear dimension at a new text angle: the measuring
// direction turned by the change of angle, the dimension line rebuilt between the turned
// witness lines, the text put inside, outside with a leader and an extension, or on its
// leader, and the new angle stored.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// redraw and after 0 or 1; angle the new text angle in degrees (-89..89); oldangle
// receives the stored angle (0 when none); point the text point. Status 0; 9 not a kind
// 1, 2, 3 or 7, an angle out of range, a witness line or dimension line missing, the
// witness lines cannot be turned or do not meet the dimension line, or the horizontal
// through the text point misses it (nothing changed in the first cases); else the status
// of creating or inserting a new piece.
void dim_placetext(const int32_t& redraw, const int32_t& after, const ELEM_REF& dim,
                   const double& angle, double& oldangle, const double* point, int32_t& status);

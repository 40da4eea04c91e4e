// Loading a dimension into the work area DIMCA: everything the dimension stores about
// itself (type and kind, colours, terminator and witness attributes, the value text's
// height, angle and position, its format words, tolerance values and the tolerance texts
// shown with them, the user's texts around the values, the leader and where the text
// stands), so that a rebuild keeps what the user changed.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Longest tolerance text taken from a value text (the room of a picture field).
constexpr int32_t DIM_TOLTEXTMAX = 16;

// Status 0 loaded; 1 not a dimension; 2 no value text, or a part or sub-record a step
// needs is missing or unreadable.
void dim_loadtext(const ELEM_REF& d, int32_t& status);
// Puts the sign of value into text (at most DIM_TOLTEXTMAX units and its end unit) in
// place.
void dim_tolsign(const double& value, TEXT16* text);

// The reading angle of a dimension's value text.
#pragma once

#include <cstdint>

// The angle (tenths of a degree, 0-3600) at which a dimension text along (dx, dy) reads
// from the left or from below in the current view, which turns with its model. (dx, dy)
// is the radial direction at the text for the angle and curve kinds (8, 11) of types 3015
// and 3020, else the normal of the text's line. Type 3021 of kinds 8, 11 and 12 turns its
// text half round where it would lean back. 3600 is a possible result; the text record
// stores it as 0.
void dim_txtangle(const int32_t& dtype, const int32_t& kind, const double& dx, const double& dy,
                  int32_t& angle);

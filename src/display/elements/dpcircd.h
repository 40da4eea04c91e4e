// Display of circle and arc elements (type 3): full circles and counter-clockwise arcs, thin
// through the arc primitive, wide and filled through chord points, with end symbols.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Draws the circle or arc elref (data: owner word, then cx, cy, r, a1, a2). drawn is set to 1
// on every way out, also when nothing was drawn.
void dp_drwcirc(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);

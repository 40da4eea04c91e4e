// Display of line elements (type 2): the line in normal form drawn end to end with its line
// font, width and end symbols.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Shared readers of the display routines: n values of the element's data block from value
// index first (0-based) as 32-bit reals (64-bit values converted); values past the block's
// end read as 0.
void dp_rdvals(const ELEM_REF& elem, const int32_t& first, const int32_t& n, float* values);

// Draws the line elem (data: owner word, then a, b, c, t1, t2). drawn 1 when the line was
// processed to the end; 0 when skipped (outside the hardcopy view, zero length, no window).
// action 0 draws into the element's own structure, 4 is a nested draw.
void dp_drwline(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);

// The colour prologue and the two-point polyline-set output that the hatch part and the
// pattern part of an area fill share.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The area fill that owns a part (the first entry of its relation list) when area-fill
// masking is on, none otherwise.
ELEM_REF dp_partmask(const ELEM_REF& part);
// Colour, pick id and the hardcopy line-width scale of the part whose owner word is offset.
// font and width out: the part's own line font and width code.
void dp_partprolog(const int32_t& offset, const int32_t& action, int32_t& font, int32_t& width);
// Draws the two-point polylines held in dp_ptbuf (polyline k ends at point 2k): one by one
// through the masking of mask when it is set, else as one polyline set; empties the buffer.
void dp_partflush(const ELEM_REF& mask);
// Appends the polyline (x0, y0)-(x1, y1) to dp_ptbuf.
void dp_partseg(const float& x0, const float& y0, const float& x1, const float& y1);

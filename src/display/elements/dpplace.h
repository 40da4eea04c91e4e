// Display of view placement records (type 2000): an axis cross of one screen size in every
// window, with axis labels as the label setting asks.
#pragma once

#include <cstdint>

// data: the element's offset (after the data block's length word), then the values (origin
// x, y, direction cosine and sine, scale; doubles when isdbl is 1, else reals). drawn := 1.
// action 1 erases, other actions draw; a block too short for the values draws nothing. The label
// setting is DSPSTAT's axis_label: 1 X and Y, 2 H and V, other values none.
void dp_drw2000(int32_t* data, int32_t& drawn, const int32_t& action, const int32_t& isdbl);

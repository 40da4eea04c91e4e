// Mode 1 of the geometry task: pick an element and see its kind and values in the
// coordinates of the view it was picked in, indicate two positions and see their distance
// with a measurement line, or compare the last two picks through menu 1001.
#pragma once

#include <cstdint>

// result: the input state that ended the mode (5 a menu choice that is not the mode's own,
// 6 a function key or host command). The markers and lines of the mode are gone afterwards,
// and only the contexts that its start could push are popped.
void ed_inqmode(int32_t& result);

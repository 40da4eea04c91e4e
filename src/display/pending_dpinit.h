// The screen-area stage of the graphic part of the start-up.
// pending: the screen areas are not built; dp_iniareas gives the key column and the pop-up
// bar a view each, so that they can be seen.
#pragma once

#include <cstdint>

void dp_iniareas(int32_t& status);
// The view index of the pop-up bar's screen area.
int32_t dp_popbarview();

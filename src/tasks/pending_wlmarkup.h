// What the markup task's input wait and modes call of its model and area-fill parts.
// pending: the markup model's open, show, hide and close and the area-fill conversion of
// markup shapes are not built; wl_show only records the shown state and the display
// choice, wl_dispatch does nothing.
#pragma once

#include <cstdint>

// Shows (1) or hides (2) the markup model.
void wl_show(const int32_t& k);
// Prepares the area-fill work area (1) for the current view.
void wl_dispatch(const int32_t& k);

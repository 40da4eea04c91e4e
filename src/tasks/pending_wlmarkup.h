// What the markup task's modes call of its area-fill part.
// pending: the area-fill conversion of markup shapes is not built; wl_dispatch does
// nothing.
#pragma once

#include <cstdint>

// Prepares the area-fill work area (1) for the current view.
void wl_dispatch(const int32_t& k);

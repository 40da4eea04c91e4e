// The model records of the windows that show a scope key.
// pending: display generation's map from an element's scope key to the display lists is
// not built; the key is taken as the model token of the element display routine.
#pragma once

#include <cstdint>

#include "graphics/wm.h"

// The two token words of the model records that show the key; status 3 when no window
// shows it, 4 when the window manager is not started.
void dp_wdoelst(const int32_t& key, int32_t& token1, WM_DPFN& token2, int32_t& status);

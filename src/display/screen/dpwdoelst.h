// The model records of the windows that show a scope key: the element display routine's
// model records carry the scope key as their model token.
#pragma once

#include <cstdint>

#include "graphics/wm.h"

// The two token words of the model records that show the key; status 3 when no window
// shows it, 4 when the window manager is not started.
void dp_wdoelst(const int32_t& key, int32_t& token1, WM_DPFN& token2, int32_t& status);

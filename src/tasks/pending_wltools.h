// The change tool of the markup task's edit panel.
// pending: the markup edit tool change is not built; it waits once for a menu choice or a
// function key and returns state 2 with that input, so the edit panel never runs a tool
// again without a wait.
#pragma once

#include <cstdint>

void wl_change(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);

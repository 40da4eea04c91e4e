// The markup task of function key 56: its start and refusals, the main panel's loop with
// save and save as, the close confirmation and the edit panel.
#pragma once

#include <cstdint>

void wl_task();
void wl_closepanel(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                   int32_t& state);
void wl_edit(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);

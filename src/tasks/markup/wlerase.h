// The erase tool of the markup edit panel: a pick, a box or the group is hidden at once as a
// preview; the second button brings it back, any other input deletes it.
#pragma once

#include <cstdint>

// The edit panel's tool call with its input words, which the tool overwrites with its last
// input. state: 1 for the exit choice 600005, 2 for another menu choice or a function key.
void wl_erase(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);

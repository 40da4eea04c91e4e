// The format upgrade below level 18 (and of level 20 as level 15): the free-list check,
// the types of the root directory entries, view and type-2000 values widened to 8 bytes,
// the line font of subtype-8 lines.
#pragma once

#include <cstdint>

void mf_upg_lt18(const int32_t& handle, const int32_t& level, int32_t& status);

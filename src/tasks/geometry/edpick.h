// The per-pick step of the chain modes: classifies the current pick, copies and joins it
// into the chain, cuts the chain back, and closes it.
#pragma once

#include <cstdint>

// step 1 first or chained element, 2 join, 3 cut back then join, 4 close. Status 0 done,
// 1 (or a called routine's status) failed, 2 refused.
void ed_pickclass(int32_t& step, int32_t& status);

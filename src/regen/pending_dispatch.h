// Regeneration of the changed elements of the current selection context.
// pending: the regeneration dispatch by element type is not built; rg_dispatch only counts
// its calls.
#pragma once

#include <cstdint>

void rg_dispatch(const int32_t& mode);
extern int32_t rg_dispatchcalls;

// The first free user model slot for a model read into the session.
#pragma once

#include <cstdint>

constexpr int32_t DM_USERSLOTS = 200;
constexpr int32_t DM_ST_NOSLOT = 9;  // every user slot is in use

// The first slot from 1 to 200 that holds no model and, in the overlay or view mode, is not
// named by the overlay model's list: 0, or 9 with slot 0.
void dm_freeslot(int32_t& slot, int32_t& status);

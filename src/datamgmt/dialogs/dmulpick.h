// The input routines of the user list from which a subgroup is chosen: picking a user
// makes the subgroup of that name current; typing "group,subgroup" validates both.
#pragma once

#include <cstdint>

// Pick routine of the list display: status 1 ends the list.
void dm_ulpick(int32_t& row, int32_t& posword, int32_t& currow, int32_t& secpos, int32_t& status);
// Key-in routine of the list display: status 1 ends the list.
void dm_ulkeyin(int32_t& currow, int32_t& secpos, int32_t& status);

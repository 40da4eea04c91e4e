// Stand-ins for data-management services not built yet.
#pragma once

#include <cstdint>

// pending: data-management start (user and group ids, file slots, root directory).
void dm_inienv(int32_t& status);
// pending: the data-management root text (the installation's "/Drawings" directory).
const char* dm_roottext();

// Stand-ins for the permission dialog of the model-management list.
// pending: data management's change of model permissions is not built; its start and its
// pick routine leave the list as it is.
#pragma once

#include <cstdint>

// Starts the permission dialog inside the model list.
void dm_cpstart();
// Pick routine of the model list while it is in the permission mode: status 0.
void dm_cplist(const int32_t& row, int32_t& status);

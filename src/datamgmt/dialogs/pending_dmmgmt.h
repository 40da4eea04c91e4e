// The model-management face of the remote panel, which runs while the plot request list's
// remote-list switch is clear.
// pending: data management's model-management menus of the panel (the fetch, put, file
// system, group and report choices); until they are built the face returns at once.
#pragma once

#include <cstdint>

// The panel's face: result 0, state 0.
void dm_remote_mgmt(const int32_t& mode, char* fkswitch, int32_t& state, int32_t& result);

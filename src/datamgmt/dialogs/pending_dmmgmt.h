// The model-management faces of the remote panel and of its model list, which run while
// the plot request list's remote-list switch is clear.
// pending: data management's model-management panel and list (the fetch, put, move, copy,
// rename, delete and permission dialogs); until they are built each face returns at once.
#pragma once

#include <cstdint>

// The panel's face: result 0, state 0.
void dm_remote_mgmt(const int32_t& mode, char* fkswitch, int32_t& state, int32_t& result);
// The list's face: state 0.
void dm_remdlg_mgmt(const char* fkswitch, int32_t& state);

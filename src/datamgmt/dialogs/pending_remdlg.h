// Stand-ins for the remote model list of the plot requests: the list dialog's face while the
// plot request list's remote-list switch is set, the update of the model-list environment
// for the current group and subgroup, and the environment record that the list keeps for
// the whole session.
// pending: data management's remote model list for plot requests is not built; with the
// remote-list switch set the dialog lists nothing and returns with state 0.
#pragma once

#include <cstdint>

// The list dialog of the remote request panel: with the remote-list switch of the plot
// request list clear it is the model-management dialog (dm_mgmtdlg).
void dm_remdlg(char* fkswitch, int32_t& state);
// Brings the current model-list environment up to date with the group and subgroup (empty:
// the current ones): a changed group or subgroup empties its entries and starts it at the
// top, a changed group also drops the saved search text. 0; 15 none open; 12 the file
// system, group or subgroup cannot be read.
void dm_mlsync(const char* group, const char* subgroup, int32_t& status);
// Address value of the dialog's model-list environment record (made at its first use, 0
// when memory is short).
int32_t& dm_rmlrecord();

// The remote model list of the plot requests and the remote request panel: the panel
// "remote" settles the file system, the group and subgroup and the plot output table, and
// the list shows the models of the current group and subgroup for the plotting
// subsystem's list routines.
#pragma once

#include <cstdint>

constexpr int32_t DM_RDLGPOPUP = 10009007;  // the sort-order pop-up of the model-management face

// fkswitch: one character ("1" lets a function key end the wait); state (out): the input
// state that ended the dialog, 0 after a list that ended normally.
void dm_remdlg(char* fkswitch, int32_t& state);
// Brings the current model-list environment up to the current file system's group and
// subgroup (empty names: the current ones): 0; 15 no environment open; 12 the file
// system, group or subgroup cannot be read.
void dm_mlsync(const char* group, const char* subgroup, int32_t& status);
// Address value of the dialog's model-list environment record, kept for the session (made
// at its first use, and again when its block went with a new start of the arena; 0 when
// memory is short).
int32_t& dm_rmlrecord();

// Result bits of dm_remote.
enum : int32_t {
  DM_RMT_FS = 1,      // the current file system suits remote plot requests
  DM_RMT_GROUP = 2,   // a current group and subgroup are set
  DM_RMT_LEFT = 4,    // left with item 5 of menu 9047 or item 6 of menu 9049
};
// The remote request panel. mode 0 to 4; fkswitch: dm_fkallow, set to "0" here and passed
// on; state (out): the input state of the last sub-dialog or wait (0 when the panel
// decided to leave); result (out): the bits above, 0 when the file system does not suit,
// -1 when the file-system table is missing, unreadable or empty.
void dm_remote(const int32_t& mode, char* fkswitch, int32_t& state, int32_t& result);
// The working directory of the start-up, cut after its last non-blank and zero-terminated,
// into a 256-byte field.
void dm_startdir(char field[256]);

// The model-management dialog of the remote request panel: a model fetched from the current
// file server by a typed name, or the list of the current group and subgroup, in which a
// pick fetches and whose menu switches between fetching, deleting, the user list, moving,
// copying and renaming, and permissions; a pop-up chooses the sort order.
#pragma once

#include <cstdint>

// Messages, menus and the pop-up of the dialog.
enum : int32_t {
  DM_MSG_MGMT = 9310,      // the dialog's prompt
  DM_MSG_MODEL = 9380,     // the model name
  DM_MSG_USERLIST = 9000,  // the prompt shown while the user list runs
  DM_MSG_TITLEFS = 9315,   // the title lines: file system, group, subgroup
  DM_MSG_TITLEGRP = 9316,
  DM_MSG_TITLESGP = 9317,
  DM_MENU_SHORT = 9023,  // list menu without delete
  DM_MENU_LONG = 9051,   // list menu with every choice
  DM_POP_SORT = 10009007,
};

// Read flags of a fetch: bits 0, 1, 3, 4, 5, 8, 9; bit 6 (size and header check) added when
// the model file mode is set.
constexpr int32_t DM_READFLAGS = 827;
constexpr int32_t DM_READCHECK = 891;

// Outcome word of the dialog record.
enum : int32_t {
  DM_OUT_FETCHED = 0,
  DM_OUT_MODEL = 1,    // a model in the session, or an ordinary failure
  DM_OUT_NOMODEL = 2,  // no model, or a serious failure
};

// The dialog: waits for a typed model name (fetched at once), function key 32 (the list of
// the current group and subgroup) or any other accepted input (the dialog ends with it).
// fkswitch: the model switch, "1" while a model is in the session; state (out): the input
// state with which the dialog ended, 0 after a fetch or a list.
void dm_mgmtdlg(char* fkswitch, int32_t& state);
// Pick routine of the model list: by the list mode a pick fetches, arms the deletion, or
// goes to the move or permission dialog. Status 1 ends the list.
void dm_mlpick(int32_t& row, int32_t& column, int32_t& page, int32_t& word, int32_t& status);
// Menu-choice routine of the model list: the sort-order pop-up and the list menu. Status 1
// ends the list.
void dm_mlchoice(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status);

// Blanks the lines of the dialog record's pending messages that are set and clears them.
void dm_pendclear();
// Shows the pending messages that are set, leaving them set.
void dm_pendshow();
// Highlights (-1) or unhighlights (0) one row of the current list; nothing for row 0.
void dm_rowstate(const int32_t& row, const int32_t& value);

// The move, copy and rename dialog of the model-management list: four list callbacks that
// drive one step word of the dialog record, each step with its own pair of list messages;
// renaming a model in place, and moving or copying one model to a target group and
// subgroup with a question before a model of the same name there is replaced.
#pragma once

#include <cstdint>

#include "datamgmt/dmlist.h"

// Steps (each is also the first message of the list's message pair).
enum : int32_t {
  DM_MV_RENPICK = 9213,    // rename: pick a model
  DM_MV_RENNAME = 9215,    // rename: type the new name
  DM_MV_TARGET = 9216,     // type the target group and subgroup, or key 4 for the user list
  DM_MV_PICK = 9217,       // single move or copy: pick a model
  DM_MV_NEWNAME = 9219,    // single: type a new name, or key 4 to keep the name
  DM_MV_REPLACE = 9220,    // single: the target has the name; replace it?
  DM_MV_MULTPICK = 9221,   // multiple selection: pick the models
  DM_MV_ACK = 9207,        // an error is shown; a key-in or key 4 acknowledges it
};

// Messages and prompt items of the dialog.
enum : int32_t {
  DM_MSG_EXISTS = 9020,
  DM_MSG_BADNAME = 9047,
  DM_MSG_PROTECTED = 9338,
  DM_MSG_RENAMED = 9426,
  DM_MSG_MOVED = 9427,
  DM_MSG_COPIED = 9428,
  DM_MSG_RENACK = 9431,
  DM_MSG_MOVEACK = 9432,
  DM_MSG_COPYACK = 9433,
  DM_ITEM_OPER = 9032,    // 1 rename, 2 move, 3 copy
  DM_ITEM_SINGLE = 9033,  // 1 multiple selection, 2 leave the list, 3 back to fetching
  DM_ITEM_MULTI = 9034,   // 1 single selection, 2 and 3 as above
  DM_ITEM_REPLACE = 9036,
  DM_ITEM_KEEP = 9037,
};

constexpr int32_t DM_MVMAX = 1000;

// The selection of the move, copy and permission dialogs.
struct MVSEL {
  int32_t count;                // selected models
  int32_t rows[DM_MVMAX];       // their rows
  MDL_ENT entries[DM_MVMAX];    // copies of their entries
  int32_t statuses[DM_MVMAX];   // one status word each
  int32_t retstep;              // the step after an acknowledged error
  int32_t inconfirm;            // the confirmation list is shown
};
extern MVSEL mvsel;
// Start values: nothing selected.
void dm_mvselstart();

// Starts the dialog inside the model list (the list menu's move-copy-rename choice).
void dm_mvstart();
// Pick routine while the list is in the move mode (called by the model list's).
void dm_mvlist(const int32_t& row, int32_t& status);
// Key-in routine of the list.
void dm_mvkeyin(int32_t& page, int32_t& word, int32_t& status);
// Choice routine of the list.
void dm_mvchoice(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status);
// Routine of the list's optional key 4.
void dm_mvexec(int32_t& page, int32_t& word, int32_t& status);

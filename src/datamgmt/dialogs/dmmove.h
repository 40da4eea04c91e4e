// The move, copy and rename dialog of the model-management list: four list callbacks that
// drive one step word of the dialog record, each step with its own pair of list messages;
// renaming a model in place, and moving or copying one model to a target group and
// subgroup with a question before a model of the same name there is replaced.
#pragma once

#include <cstdint>

#include "datamgmt/dmlist.h"
#include "ui/ldlist.h"

// Steps (each is also the first message of the list's message pair).
enum : int32_t {
  DM_MV_RENPICK = 9213,    // rename: pick a model
  DM_MV_RENNAME = 9215,    // rename: type the new name
  DM_MV_TARGET = 9216,     // type the target group and subgroup, or key 4 for the user list
  DM_MV_PICK = 9217,       // single move or copy: pick a model
  DM_MV_NEWNAME = 9219,    // single: type a new name, or key 4 to keep the name
  DM_MV_REPLACE = 9220,    // single: the target has the name; replace it?
  DM_MV_MULTPICK = 9221,   // multiple selection: pick the models; key 4 starts a range
  DM_MV_PICKED = 9223,     // models picked: pick more, or one again to drop it; key 4 confirms
  DM_MV_RANGE1 = 9225,     // range: pick the first model
  DM_MV_RANGE2 = 9227,     // range: pick the last model
  DM_MV_CONFIRM = 9229,    // the confirmation list: key 4 moves or copies them
  DM_MV_EXISTING = 9231,   // some targets exist: how to go on
  DM_MV_ONE = 9232,        // one existing target: replace or skip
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
  DM_ITEM_KEEP = 9037,     // also: cancel the remaining models
  DM_ITEM_CANCEL = 9035,   // confirmation list: 1 cancel and end the list, 2 back to fetching
  DM_ITEM_BACK = 9038,     // confirmation list: back to the selection
  DM_ITEM_HOW = 9039,      // existing targets: 1 ask for each, 2 replace all, 3 skip all
  DM_ITEM_ASK = 9040,      // one existing target: 2 skip, any other value replace
  DM_MSG_TOOMANY = 9024,
  DM_MSG_ALLMOVED = 9429,  // 9430 copied
  DM_MSG_SOMEMOVED = 9434, // 9435 copied
  DM_MSG_NONEMOVED = 9436, // 9437 copied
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
// The confirmation list of the selection (step 9229, else status 4); afterwards the model
// list is brought up to date: moved models leave it, the others are unmarked (redraw 1:
// their rows were left highlighted by single picks). Status 1 ends the model list too.
void dm_mvconfirm(const int32_t& step, const int32_t& redraw, int32_t& status);

// Back to the fetch mode of the model list: its choice routine, key 4 and the key-in routine
// off, its own message pair and prompt items, the list menu; the step 0.
void dm_mvback();

// The selection mechanics that the move and permission dialogs share.
// Step "pick models": the selection becomes the row, highlighted.
void dm_selfirst(const int32_t& row);
// Step "models picked": a selected row is dropped, another inserted in row order (9024
// pending at 1000). The count left.
int32_t dm_seltoggle(const int32_t& row);
// A range between the picked row and row: its ends and the inner rows that pass the list's
// name filter. False with 9024 pending and the selection as it was when it would hold more
// than 1000; the row is unhighlighted then.
bool dm_selrange(const int32_t& row);
// A pick in the confirmation list: the model leaves the list and the selection, its row
// number kept negated after the remaining ones. The count left.
int32_t dm_selconfirmpick(const int32_t& row);
// Marks the selected models from index from (0-based) on as not done (row number negated).
void dm_selnegate(int32_t from);
// Unhighlights the selected rows and the picked row and empties the selection.
void dm_selclear();
// Runs the confirmation list of the selection with the dialog's choice and key-4 routines
// and message pair; the status of its set-up or display.
int32_t dm_selrunlist(LD_CHOICEFN choice, LD_PAGEFN exec, int32_t first, int32_t second);

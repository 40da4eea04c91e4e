// The permission dialog of the model-management list: one of two protection levels set on
// models, or their protection removed, one model at a time or for a selection confirmed in
// a list, with the selection mechanics of the move dialog.
#pragma once

#include <cstdint>

// Messages and prompt items.
enum : int32_t {
  DM_ITEM_PERMOP = 9050,   // 1 read only (code 1), 2 code 5, 3 protection removed
  DM_MSG_CHANGED = 9420,   // 9420 to 9422: one model changed by operation 1 to 3
  DM_MSG_CHANGEDN = 9423,  // 9423 to 9425: the models of a confirmation list changed
};

// The steps of operation op (1 to 3): its single pick step plus an offset.
enum : int32_t {
  DM_CP_SINGLE = 0,    // single: pick a model
  DM_CP_MULTI = 2,     // multiple: pick models, key 4 starts a range
  DM_CP_PICKED = 4,    // multiple: models picked, key 4 confirms
  DM_CP_RANGE1 = 6,    // range: first model
  DM_CP_RANGE2 = 8,    // range: last model
  DM_CP_CONFIRM = 10,  // the confirmation list, key 4 changes them
  DM_CP_SPICKED = 12,  // single: model picked, key 4 changes it
};
// The step of a kind for an operation.
int32_t dm_cpstep(int32_t op, int32_t kind);

// Starts the dialog inside the model list (the list menu's permission choice).
void dm_cpstart();
// Pick routine while the list is in the permission mode (called by the model list's).
void dm_cplist(const int32_t& row, int32_t& status);
// Choice routine of the list.
void dm_cpchoice(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status);
// Routine of the list's optional key 4.
void dm_cpexec(int32_t& page, int32_t& word, int32_t& status);
// The confirmation list of the selection at the operation's confirmation step; afterwards
// the changed models' entries and rows are renewed and the rows unmarked. flag: not used.
void dm_cpconfirm(const int32_t& step, const int32_t& flag, int32_t& status);

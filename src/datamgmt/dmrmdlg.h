// The state shared by the file-server dialogs of function key 23: the remote dialog record
// and the two switch words.
#pragma once

#include <cstdint>

#include "session/fkmask.h"

struct RMDLG {
  int32_t first;         // not used by data management; the record's address is what counts
  int32_t pending[2];    // message pair the list dialogs show at their next pass (0 none)
  int32_t pickedrow;     // picked row of the model list (0 none)
  int32_t listmode;      // current action of the model list: one of the item values below
  int32_t menu;          // 9023 or 9051, the model list's menu line
  int32_t items[5];      // fetch, user list, delete, move-copy-rename, permissions
  int32_t panel;         // id of the panel "remote" while it is open, else 0
  int32_t listagain;     // set when the group or subgroup changed
  int32_t fsindex;       // position (from 1) of the chosen file-system table entry
  int32_t readflags;     // read flags of a fetch: 827, or 891
  int32_t outcome;       // 2 no model or a serious failure, 1 ordinary failure, 0 fetched
  int32_t panelmode;     // 0 to 4
  int32_t selmode;       // move and permission dialogs: 0 single, 1 multiple
  char operation[4];     // a blank, "move" or "copy"
  int32_t movestep;
  int32_t permop;        // 1 to 3
  int32_t permstep;
  char srcgroup[16];     // blank-padded
  char srcsubgroup[16];
  char tgtgroup[16];
  char tgtsubgroup[16];
  char model[24];
  char newname[24];      // the move dialog uses the first 20
};
extern RMDLG rmdlg;

// "1" or "0" (one character and a terminator): character 6 of the dialogs' prompt masks;
// the session's function-key mask character under the dialogs' name.
inline char (&dm_fkallow)[2] = FKMASKSTR;
// The model slot into which a fetch of panel mode 4 reads (0: the first free slot).
extern int32_t dm_fetchslot;

// The user-list environment record of the subgroup choice, kept for the session so that
// the list position lasts from one use to the next (address value, 0 until first used).
extern int32_t dm_ulrecord;

// Start values: the record all zero, dm_fkallow "0", dm_fetchslot 0, no user-list record.
void dm_rmdlgstart();

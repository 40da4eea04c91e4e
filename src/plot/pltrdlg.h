// Plot request choices of the remote model dialog: picked models recorded in the host
// request pick list (a new plot group or an overplot of the last one), the request menus of
// the comment modes, the list's prompts, and the host location of the sheet format table
// asked for by key-in.
#pragma once

#include <cstdint>

// Asks for the format location, group and subgroup, as key-ins "group,subgroup",
// "group" or ",subgroup", until the user chooses from a menu; the message area is kept as
// it was found.
void plt_fmtpick();

// The list's key-in routine and two prompt messages for the comment mode and pick mode;
// flag 0 looks at the pick list, any other value takes it as empty.
void plt_rdlgprompt(const int32_t& flag);
// A picked row: in pick mode 1 a model with the P flag starts a new plot group (9083 and
// nothing added without it); in pick mode 0 the model is added to the last group. Status 0,
// or the failing read of the row's entry.
void plt_rdlgpick(int32_t& row, int32_t& column, int32_t& page, int32_t& word, int32_t& status);
// A menu choice: menu 9067 (pick mode), 9062 to 9064 (items 1 comment mode, 2 and 3 the
// request disposition, 4 the request directory work, 5 the format location). Status 0.
void plt_rdlgmenu(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status);
// The same routines under the names the remote model dialog registers them by.
void plt_rmchoice(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status);
void plt_rmpick(int32_t& row, int32_t& column, int32_t& page, int32_t& word, int32_t& status);

// Three routines of the remote dialogs: deleting the picked model of the model list, the
// first free user model slot, and the key-in of the plot request text.
#pragma once

#include <cstdint>

constexpr int32_t DM_USERSLOTS = 200;
constexpr int32_t DM_ST_NOMODELSLOT = 9;  // every user model slot is in use

// The first slot from 1 to 200 that holds no model and, in the overlay or view mode, is not
// named by the overlay model's list: 0, or 9 with slot 0.
void dm_freeslot(int32_t& slot, int32_t& status);

// Message pairs of the model list's delete mode: before and after a row is picked.
constexpr int32_t DM_MSG_DELPICK = 9191;
constexpr int32_t DM_MSG_DELPICK2 = 9192;
constexpr int32_t DM_MSG_DELASK = 9193;  // the pair while a picked model waits for key 4
constexpr int32_t DM_MSG_DELASK2 = 9194;
constexpr int32_t DM_MSG_DELETED = 9205;
constexpr int32_t DM_MSG_PLOTTEXT = 9182;
constexpr int32_t DM_PLOTTEXTLEN = 80;  // characters of the plot request comment used

// Option key 4 of the delete mode: deletes the picked row's model in the current group and
// subgroup, removes its row, makes the outcome's message pending and returns the list to
// its picking state. An entry that cannot be read deletes nothing. Status always 0.
void dm_delexec(int32_t& page, int32_t& word, int32_t& status);

// Key-in routine of the plot request format list: a typed text (at most 80 characters)
// becomes the plot work area's comment while its comment is keyed in (mode 0); message
// 9182 shows the text.
void plt_fmtkeyin(int32_t& page, int32_t& word, int32_t& status);
// The same routine under the name the plot request list calls it by.
void dm_cmtkey(int32_t& page, int32_t& word, int32_t& status);

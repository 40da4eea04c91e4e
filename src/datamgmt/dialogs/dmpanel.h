// The model-management panel: the panel "remote" while the plot request list is not in its
// remote mode, whose menu line opens the model-management list, puts the session's models
// into the library, chooses the file system and the group and subgroup, and shows the
// session report, going back to the model-management list after every other choice.
#pragma once

#include <cstdint>

enum : int32_t {
  DM_MENU_MGMT = 9069,   // 1 model list, 2 put, 3 file system, 4 group, 5 report
  DM_MENU_MGMT2 = 9068,  // 1 model list, 2 file system, 3 group, 4 report (no put)
};

// The panel after the common start (table checked, mode recorded, file-server session
// started, message area cleared): mode 0 to 4, the model switch fkswitch ("1" while a
// model is in the session; mode 0 sets it), state (out) the input with which it ended (0
// when it left by itself), result (out) bit 4 when it was left with item 5 of menu 9047 or
// item 6 of menu 9049.
void dm_mgmtpanel(const int32_t& mode, char* fkswitch, int32_t& state, int32_t& result);

// Window-manager routine the command loop calls before each command.
// pending: the window manager's view restore is not built; wm_rstview only counts.
#pragma once

#include <cstdint>

void wm_rstview(const int32_t& mode);
extern int32_t wm_rstviewcalls;

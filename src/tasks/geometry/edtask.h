// The geometry task of function key 19: the loop that runs its five modes, and the start
// state that tells which of the two task menus applies.
#pragma once

#include <cstdint>

// Task menus: 1000 when the session started with bit 1 of the start-up context word set,
// 1002 otherwise.
constexpr int32_t ED_MENU1 = 1000;
constexpr int32_t ED_MENU14 = 1002;

// Input states that the mode routines return to the task.
constexpr int32_t ED_RCMENU = 5;  // a menu choice the mode does not handle
constexpr int32_t ED_RCEND = 6;   // a function key or host command ended the mode

// The task routine of function key 19.
void ed_task();
// Start state: 1 when bit 1 of the start-up context word is set, else 14.
void ed_startmd(int32_t& state);

// Our stand-in for the companion window library that the host program supplies. The engine
// calls it by ordinal, every argument by reference (a word, a text or an address). Each
// ordinal's behaviour is what the engine's callers rely on; every call is logged, and a
// test can script the result of the next calls of an ordinal.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Calls ordinal `ord` with the given argument references. Result as the ordinal defines.
intptr_t winlib_call(int ord, std::initializer_list<void*> args);

struct WinlibCall {
  int ordinal;
  std::string detail;  // what the call carried, as the ordinal's handler describes it
};

// The call log, oldest first.
const std::vector<WinlibCall>& winlib_log();
void winlib_clear_log();

// The next call of `ord` returns `result` (queued, first in first out) instead of its own
// answer; its other effects still happen unless `skip_effect` is set.
void winlib_script(int ord, intptr_t result, bool skip_effect = false);

// Forgets the log, scripted results and the kept state.
void winlib_reset();

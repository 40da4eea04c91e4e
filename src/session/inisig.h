// The start-up's routine for fatal signals (kind 3 of the signal record table).
#pragma once

#include <cstdint>

// Closes the graphics library in an emergency, writes the text of the signal class
// (1 interrupt, 3 arithmetic, 5 fatal) to the error output and sets result to 1, so that
// the generic handler cleans up and ends the process.
void ini_sigfatal(int32_t& cls, int32_t& result);

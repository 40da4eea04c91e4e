// The fatal data-block error: prints the routine name and the message, then raises SIGABRT.
#pragma once

#include <cstdint>

// Messages 1-5; a message number above 5 sets the flag to 1.
void blk_abort(const char* routine, const int32_t& m, int32_t& flag);

// The task of function key 23: one dispatch on the pending host command per run.
#pragma once

#include <cstdint>

void dm_task();
// No usable file-system table (status: that of its load, 0 when it is only empty): messages
// 9318 and 9004, the text of 9319 in a one-line box when the load failed, one wait with the
// prompt mask (10 characters), then the line of 9318 blanked.
void dm_nofstable(const int32_t& status, const char* mask);

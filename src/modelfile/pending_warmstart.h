// The warm-start interval of the model-file writer.
// pending: the warm-start service itself (autosave and its lower and upper limits); only
// the interval word is kept here.
#pragma once

#include <cstdint>

extern int32_t ws_interval;

// Mode 0 returns the interval; any other mode stores value and returns it. Warm start is
// on when the interval is 1 or more.
int32_t ws_wrmlimit(const int32_t& mode, const int32_t& value);

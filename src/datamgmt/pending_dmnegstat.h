// The message of a negative status of a file or model-store operation.
// pending: data management's start is not built; dm_negstat shows the same negative-status
// messages as its message table (3000 for -1, 3025 for -2 and -3, 3094 for -4) and nothing
// for any other status.
#pragma once

#include <cstdint>

void dm_negstat(const int32_t& status);

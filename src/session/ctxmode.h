// The session's component bit set (what the start-up code keeps of the components that
// take part in the session).
// pending: mode 0 does not start the model store and mode 1 does not stamp the models yet.
#pragma once

#include <cstdint>

// Mode 0 sets the bit, 1 clears it (the set becomes 1 when it would be empty), 2 returns
// the set in status.
void ini_ctxmode(const int32_t& mode, const int32_t& bit, int32_t& status);

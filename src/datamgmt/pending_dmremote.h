// Stand-in for the remote request panel that the host variant of the plot request list runs.
// pending: data management's remote request panel; until it is built the panel ends at
// once with nothing settled.
#pragma once

#include <cstdint>

// mode 0 settles the file system, group, subgroup and plot output table, mode 3 also runs
// the remote model list; fkswitch is the function-key switch character; state the input
// state the panel ended with; result the settings in place (3 asks for the second pass).
void dm_remote(int32_t& mode, char* fkswitch, int32_t& state, int32_t& result);

// Stand-in for the panel "remote": the common start of its two faces and the face of the
// remote request panel that the host variant of the plot request list runs.
// pending: data management's remote request panel is not built; with the remote-list
// switch set the panel ends at once with nothing settled (state 0, result 0), and the
// file-system table's failure box is not shown.
#pragma once

#include <cstdint>

// The panel "remote", mode 0 to 4: the file-system table checked (result -1 without a
// usable one), the mode recorded, the file-server session started, the message area
// cleared; then, while the plot request list is not in its remote mode, the
// model-management panel. In the remote mode, mode 0 settles the file system, group,
// subgroup and plot output table and mode 3 also runs the remote model list; fkswitch is
// the function-key switch character; state the input state the panel ended with; result
// the settings in place (3 asks for the second pass).
void dm_remote(int32_t& mode, char* fkswitch, int32_t& state, int32_t& result);

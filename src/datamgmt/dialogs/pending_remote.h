// Stand-in for the panel "remote": the common start of its two faces and the face of the
// remote request panel of plot requests.
// pending: data management's remote request panel is not built; with the remote-list
// switch set the panel returns with result 0 and state 0, and the file-system table's
// failure box is not shown.
#pragma once

#include <cstdint>

// The panel "remote" (mode 0 to 4): the file-system table checked (result -1 without a
// usable one), the mode recorded, the file-server session started, the message area
// cleared; then the model-management panel while the plot request list is not in its
// remote mode.
void dm_remote(const int32_t& mode, char* fkswitch, int32_t& state, int32_t& result);

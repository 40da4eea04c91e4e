// Opening a model file of the library by directory and name.
// pending: the file-server forms and the file-type word of the open (always 0 here) are not
// built; the directory is the library directory, the group and the subgroup.
#pragma once

#include <cstdint>

struct MF_HDR;

// Opens group/subgroup/name (".rvd" added when the name has no model-file extension)
// under the library directory through the checked join. Status 0 with the slot and
// header; 1 a refused name; else that of dmofl.
void dmomfl(const char* group, const char* subgroup, const char* name, int32_t& slot,
            MF_HDR& hdr, int32_t& filetype, int32_t& status);

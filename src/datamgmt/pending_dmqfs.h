// pending: the file-system table of data management is not built: no table is ever
// loaded, so every query by name reports 1002.
#pragma once

#include <cstdint>

constexpr int32_t DM_FSENTRYLEN = 256;  // bytes of one file-system table entry

// Queries one file-system entry by name (code 4444 the loaded table, 3333 after reading
// the table again); entry receives DM_FSENTRYLEN bytes. Status 531 for another code, 1001
// the name is not found, 1002 no table.
void rdmqfs(const int32_t& code, const char* name, uint8_t* entry, int32_t& status);

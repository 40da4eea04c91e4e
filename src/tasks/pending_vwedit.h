// What the pop-up bar handler calls of the geometry task.
// pending: the geometry task's command panel is not built; ed_companel records its calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opens the geometry task's command panel; status 0.
void ed_companel(int32_t& status);
// Entries "companel".
extern std::vector<std::string> vw_calllog;

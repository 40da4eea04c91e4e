// What the pop-up bar handler calls of the window and geometry tasks.
// pending: the view task's structure editing and the geometry task's command panel are not
// built; vw_editstruct and ed_companel record their calls (one log of both, in order).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Marks the title of a pop-up as selected (1) or normal (0).
void vw_editstruct(const int32_t& mode, const int32_t& number);
// Opens the geometry task's command panel; status 0.
void ed_companel(int32_t& status);
// Entries "edit <mode> <number>" and "companel".
extern std::vector<std::string> vw_calllog;

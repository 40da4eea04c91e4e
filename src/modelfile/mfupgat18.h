// The step for files of level 18: the view-set sub-records and text heights of note texts
// that level-18 programs wrote, and the mark on the dimensions of marked dimension texts.
#pragma once

#include <cstdint>

void mf_upg_at18(const int32_t& handle, const int32_t& level, int32_t& status);

// Step converters of the format upgrade below level 16 and of level 18.
// pending: the conversion of 8-bit texts to 16-bit text (below 16) and the level-18
// repair of view-set and dimension text sub-records are not built: each leaves the model
// as loaded and reports 0.
#pragma once

#include <cstdint>

#include "modelfile/mfhdr.h"

void mf_upg_txt16(const int32_t& handle, const int32_t& level, int32_t& status);
void mf_upg_at18(const int32_t& handle, const int32_t& level, int32_t& status);

// The 16-bit text conversion of the format upgrade below level 16.
// pending: the conversion of 8-bit texts to 16-bit text is not built (the code-set
// converters of the model's code sets are not opened here): texts stay as loaded.
#pragma once

#include <cstdint>

#include "modelfile/mfhdr.h"

void mf_upg_txt16(const int32_t& handle, const int32_t& level, int32_t& status);

// Step converters of the format upgrade for levels below 6, 11, 13, 18 and 24.
// pending: the conversion of composites, dimension parts and conics (below 6), 16-bit
// texts and curve ranges (below 18), dimension records (18 and below 24) are not
// built: each step leaves the model as loaded and reports 0.
#pragma once

#include <cstdint>

#include "modelfile/mfhdr.h"

void mf_upg_comp6(MF_HDR& hdr, int32_t& status);
void mf_upg_lt18(const int32_t& handle, const int32_t& level, int32_t& status);
void mf_upg_at18(const int32_t& handle, const int32_t& level, int32_t& status);
void mf_upg_dim24(const int32_t& handle, const int32_t& level, int32_t& status);

// Label comparison of the value texts: does a 16-bit text begin with a label, as typed or
// in lower or upper case.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// result 1 when text a (up to its 0 unit, within alen units) is no longer than b (within
// blen units) and b begins with it unit for unit, else 0. Nothing past either length is read.
void ed_prefix16(const TEXT16* a, const int32_t& alen, const TEXT16* b, const int32_t& blen,
                 int32_t& result);
// ed_prefix16 of the label and the text, then of the label in lower case and in upper case.
void ed_labelmatch(const TEXT16* label, const int32_t& llen, const TEXT16* text,
                   const int32_t& tlen, int32_t& result);

// Message texts with parameters given as native character fields.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// values: n fields of len characters each; the first ten become the message's text
// parameters (each cut at 100 units). result: room units, then the 0 unit (room + 1).
void mf_fmttxt(const int32_t& m, const int32_t& n, const char* values, TEXT16* result,
               const int32_t& room, const int32_t& unused, const int32_t& len);
// The same, converted to the current code set; result: room bytes with the NUL.
void mf_fmttxtv(const int32_t& m, const int32_t& n, const char* values, char* result,
                const int32_t& room, const int32_t& unused, const int32_t& len);

// Message texts with real values: the catalogue text of a message with up to ten doubles
// substituted through the message parameters, as 16-bit or native text.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// n above 10 becomes 10 (the caller's count is changed). text16: room MP_RESULT + 1 units;
// native: room 1026 bytes. An unknown message gives an empty text.
void dt_msgtext16(const int32_t& msg, int32_t& n, const double* values, TEXT16* text16);
void dt_msgtext(const int32_t& msg, int32_t& n, const double* values, char* native);
// dt_msgtext16 under the names the geometry task and plotting call it by; the count is
// the caller's value and is not written back.
void ms_textdbl(const int32_t& msg, const int32_t& n, const double* values, TEXT16* text16);
void dt_nlsconv(const int32_t& msg, const int32_t& n, const double* values, TEXT16* text16);

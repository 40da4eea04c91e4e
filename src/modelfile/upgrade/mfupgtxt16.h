// The 8-bit texts of models below level 16 become 16-bit text: text elements from value 9,
// and the texts of records of one type.
#pragma once

#include <cstdint>

// The 16-bit cut mark (U+F716 of the second table of special characters).
constexpr uint16_t TX_CUTMARK = 0xF716;

void mf_upg_txt16(const int32_t& handle, const int32_t& level, int32_t& status);
// opt: the profile's text option; 1 converts the texts of kind 1, any other makes them
// kind 7.
void mf_upg_rectxt16(const int32_t& opt, const int32_t& type, int32_t& status);

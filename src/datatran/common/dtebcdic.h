// EBCDIC of native bytes for the transfer file: code page 037 for 0x00-0x7F with five
// differences (0x04, 0x13 and "^" a blank, "[" 0xAD, "]" 0xBD); bytes from 0x80 on a blank.
#pragma once

#include <cstdint>

void dt_toebcdic(const uint8_t* text, const int32_t& n, uint8_t* out);

// Host texts of a transfer file to local texts: EBCDIC in the host's single-byte set, or
// behind the marker 0x39 0x00 in its double-byte set, to 16-bit text with the local special
// codes (direction 1) or to a native name (direction 2).
#pragma once

#include <cstdint>

// Bytes of input taken (a longer length is cut there), and the most units of a result.
constexpr int32_t DT_CNVINPUT = 1024;

// length: input bytes (the marker included); exactly length bytes are read. out: room for
// cap units (direction 1) or bytes (direction 2), the terminator included; the text is cut
// to fit. Status 0 single-byte text, 1 double-byte text, -1 characters were replaced (each
// code listed once in the unconvertible list). Another direction does nothing.
void dt_cnvtext(const int32_t& direction, const int32_t& length, const void* input, void* out,
                const int32_t& cap, int32_t& status);

// 16-bit text and native-text helpers of the national-language services, as far as the
// element store uses them.
// pending: code sets and converters are not built: native text is taken as Latin-1 and
// upper-cased in the ASCII range only.
#pragma once

#include <cstdint>

// Characters before the terminating NUL, at most cap.
int32_t tx_strlen(const char* text, int32_t cap = 0x7FFFFFFF);
// Units before the terminating 0 unit.
int32_t tx_strlen16(const uint16_t* text);
// 1-based position of the first c in the 0-ended text, 0 when absent.
void tx_index(const uint16_t& c, const uint16_t* text, int32_t& pos);
// Removes n units from the 1-based position, moving the rest (and the 0 unit) left.
void tx_shiftl(const int32_t& pos, const int32_t& n, uint16_t* text);
// Upper case of a native text of len bytes into out (outlen bytes).
void lc2uc(const char* text, const int32_t& len, char* out, const int32_t& outlen);
// 0 when the two 0-ended 16-bit texts are equal.
void tx_cmpr(const uint16_t* a, const uint16_t* b, int32_t& result);
// Mode 2: native text (0-ended, at most 20 characters) to 16-bit text with its 0 unit.
void cs_nat2ucs(const int32_t& mode, const int32_t& unused, const char* text, uint16_t* out,
                int32_t& status);
// Decimal digits of v as a 0-ended 16-bit text.
void tx_fmt2txt(const int32_t& v, uint16_t* out);
void tx_cat(const uint16_t* a, uint16_t* b);
void tx_catch(const uint16_t& c, uint16_t* text);

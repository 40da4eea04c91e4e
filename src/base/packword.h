// Packed words and fixed-width character fields: bit fields and bytes of 32-bit words,
// blank-padded texts, and arrays of fixed-width text items kept in one character buffer.
//
// Bit 0 is the least significant bit. A field is given by its position (0-31) and its
// width (0-32); shift counts are taken modulo 32 and never reach 32.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/words.h"

// Field of `width` bits at `pos`: the word shifted right arithmetically (bit 31 copied
// into the vacated bits) by pos modulo 32, then masked with mask(width).
inline int32_t ut_getfld(const int32_t& word, const int32_t& pos, const int32_t& width) {
  const int p = static_cast<int>(static_cast<uint32_t>(pos) & 31u);
  const auto shifted = static_cast<uint32_t>(word >> p);  // arithmetic shift
  return static_cast<int32_t>(word_bits(shifted, 0, width));
}

// Replaces the `width` bits of target at tpos by the `width` bits of source at spos;
// bits moved past bit 31 are lost, the other bits of target are kept.
inline void ut_packfld(const int32_t& source, const int32_t& spos, const int32_t& width,
                       int32_t& target, const int32_t& tpos) {
  // v holds only the low `width` bits, so v << p stays inside the field's mask; this is
  // word_setbits without its second masking, which the hot loops of the store notice.
  const auto v = static_cast<uint32_t>(ut_getfld(source, spos, width));
  const int p = static_cast<int>(static_cast<uint32_t>(tpos) & 31u);
  const uint32_t m = word_mask(width) << p;
  target = static_cast<int32_t>((static_cast<uint32_t>(target) & ~m) | (v << p));
}

// The four bytes of a word, zero-extended: b3 bits 24-31 ... b0 bits 0-7.
// upacki(word*, b3*, b2*, b1*, b0*) is exported; see tavrin.h.
// The inverse of upacki: the low bytes of b3..b0 into bits 24-31 ... 0-7 of word.
void ut_pack4(const int32_t& b3, const int32_t& b2, const int32_t& b1, const int32_t& b0,
              int32_t& word);

// Text fields.
// n-1 blanks and a NUL in an n-byte buffer (n by value; n below 1 does nothing).
void ut_blankfill(char* buffer, int32_t n);
// Position (from 1) of the last character that is not blank, NUL, line feed or carriage
// return; 0 when there is none.
int32_t ut_lentrim(std::string_view text);
inline int32_t ut_lentrim(const char* text, int32_t len) {
  return text == nullptr || len <= 0
             ? 0
             : ut_lentrim(std::string_view(text, static_cast<std::size_t>(len)));
}
// Upper-cases a-z of the first n characters of in into out (in and out may be one field).
void ut_case(const int32_t& n, const char* in, char* out);
// Case-blind comparison of NUL-terminated texts (A-Z folded to a-z, characters signed).
int32_t ut_strcasecmp(const char* a, const char* b);
// Low bytes of n words into n bytes (no terminator), and n bytes into n words.
void ut_wrd2byt(const int32_t* words, char* bytes, const int32_t& n);
void ut_byt2wrd(const char* bytes, int32_t* words, const int32_t& n);
// The text itself when its first byte is not NUL (and it is not null), else "".
const char* ut_ctext(const char* text);

// Item arrays: item k (from 1) occupies characters (k-1)*width to k*width-1 of buffer.
// putitem and catitem are exported; see tavrin.h.
// Item index (width characters, blanks included) and a NUL into output (width+1 bytes).
void getitem(const char* buffer, const int32_t& width, const int32_t& index, char* output);
// Items index+1..count move down one slot; the last slot keeps its content.
void delitem(char* buffer, const int32_t& width, const int32_t& count, const int32_t& index);
// Index of the first item equal to text after trailing blanks are removed; -1 none,
// -2 when width is 21 or more.
void fnditem(const char* buffer, const int32_t& width, const int32_t& count, const char* text,
             int32_t& result);

// The export's group writers: coordinate groups of short or long hexadecimal reals, word
// groups led by a type word, packed type words, and words appended to a group.
#pragma once

#include <cstdint>

#include "datatran/common/dtrec.h"

// Long hexadecimal floating point: high word the short form, low word the next 32 fraction
// bits; 0x7FFFFFFF 0xFFFFFFFF above, 0x00100000 0 below the range.
inline void dt_dbl2hfpl(const double& x, int32_t* w) {
  const uint64_t v = dt_hfplong(x);
  w[0] = static_cast<int32_t>(static_cast<uint32_t>(v >> 32));
  w[1] = static_cast<int32_t>(static_cast<uint32_t>(v));
}
void dt_dbl2hfp2(const double& x, int32_t* w);  // the same under its second name
// 0 the long form when the option asks for it, 1 short form only, 2 long form always.
void dt_realform(const int32_t& kind, const int32_t& font, const int32_t& length, int32_t& form);
// hdr: display flag, font (20 or more written as 0, stored back), group kind, view field.
void dt_putcoords(int32_t* hdr, const int32_t& n, const double* values, int32_t& hdrpos,
                  int32_t& status);
// desc: display flag (not read), form, kind, header byte, count. A count that would not fit
// the 8-bit length (count + 2 above 255) is refused as a full record.
void dt_putgroup(const int32_t* desc, const int32_t& type, const int32_t* data, int32_t& hdrpos,
                 int32_t& status);
void dt_packhalf(int32_t& half, const int32_t& b1, const int32_t& b0, int32_t& word);
inline void dt_pack4b(const int32_t& b3, const int32_t& b2, const int32_t& b1, const int32_t& b0,
                      int32_t& word) {
  word = static_cast<int32_t>(
      ((static_cast<uint32_t>(b3) & 0xFFu) << 24) | ((static_cast<uint32_t>(b2) & 0xFFu) << 16) |
      ((static_cast<uint32_t>(b1) & 0xFFu) << 8) | (static_cast<uint32_t>(b0) & 0xFFu));
}
void dt_outwords(const int32_t& hdrpos, const int32_t* words, const int32_t& n, int32_t& status);

// The model's list of six-value items (the table of mf_upg_13c/mf_upg_13b) as one group:
// header (display flag 1, font 2, kind 9, the current view, length 6n + 3), the word 210,
// n, then six reals per item: the two doubles of the item each as a long real (two words)
// and its two integers as short reals. A record code other than 0 writes nothing and names
// the list (msg) as left out; hdrpos is not set. Status 0; 99 (800014) when the group does
// not fit or its length passes 65,535; 1 when an item cannot be read or n is negative.
// Nothing is written unless the whole group is.
void dt_putitem6(const int32_t& code, const int32_t& msg, const int32_t& n, int32_t& hdrpos,
                 int32_t& status);
void dt_outreftab(const int32_t& code, const int32_t& msg, const int32_t& n, int32_t& hdrpos,
                  int32_t& status);  // the same under its second name

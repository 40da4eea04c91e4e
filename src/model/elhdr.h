// Element headers (ELEM_HDR, 11 words in the element array) and single-field access.
// The plain getters are single loads with shifts and masks; every setter keeps the
// model's modified mark in step with the change, subject to the change-suppress counter.
#pragma once

#include <cstdint>

#include "base/words.h"
#include "model/mdrec.h"
#include "model/mdtab.h"

constexpr int32_t EL_HDRWORDS = 11;

// Header word numbers.
enum : int32_t {
  EH_TYPE = 0,  // type, sub-type, display state, hold, hide, property flag, precision
  EH_ATTR = 1,  // width byte, pattern flag, flags 9-15, line font, font class
  EH_COLR = 2,  // byte 3, byte 2, colour, second colour
  EH_OWNER = 3,
  EH_KIND = 4,  // free half-word, list kind
  EH_ID = 5,    // element id or property block offset
  EH_DATA = 6,
  EH_BREF = 7,
  EH_REL = 8,
  EH_PREV = 9,
  EH_NEXT = 10
};

// Unpacked header (ELEM_INFO), signed words; words 10-14 in the extended form only.
struct ELEM_INFO {
  int32_t w[15];
};

// Whether a stored word names a whole header slot (1, 12, 23, ...) inside the element array
// in use. Compared in 64 bits, so that no word from a file can overflow the test.
inline bool el_slotok(const int32_t* rec, int64_t off) {
  return rec != nullptr && off >= 1 && (off - 1) % EL_HDRWORDS == 0 &&
         off + EL_HDRWORDS <= int64_t{rec[MR_ELEMEND]};
}

namespace elhdr_detail {
inline const int32_t kZeroHdr[EL_HDRWORDS] = {};
}

// Header word 0 of an element; a model that is not there reads as a cleared header.
inline int32_t* el_hdrp(const int32_t* rec, int32_t off) {
  return arena_as<int32_t>(static_cast<addr32>(static_cast<uint32_t>(rec[MR_ELEM]) +
                                               4u * static_cast<uint32_t>(off - 1)));
}
inline const int32_t* el_hdrc(const ELEM_REF& e) {
  const int32_t* r = md_recptr(e.hdl);
  return r == nullptr || e.off <= 0 ? elhdr_detail::kZeroHdr : el_hdrp(r, e.off);
}
// Writable header and the record of its model; nullptr when there is none.
inline int32_t* el_hdrw(const ELEM_REF& e, int32_t** rec = nullptr) {
  int32_t* r = md_recptr(e.hdl);
  if (rec != nullptr) *rec = r;
  return r == nullptr || e.off <= 0 ? nullptr : el_hdrp(r, e.off);
}
inline uint32_t el_hw(const ELEM_REF& e, int k) {
  return static_cast<uint32_t>(el_hdrc(e)[k]);
}
inline int32_t el_sext(uint32_t v, int width) {
  uint32_t m = 1u << (width - 1);
  return static_cast<int32_t>((v ^ m) - m);
}

// Plain getters.
inline int32_t el_gettype(const ELEM_REF& e) {
  return static_cast<int32_t>(el_hw(e, 0) & 0xFFFFu);
}
inline int32_t el_getsubtype(const ELEM_REF& e) {
  return static_cast<int32_t>((el_hw(e, 0) >> 16) & 0xFFu);
}
inline void el_gettypes(const ELEM_REF& e, int32_t& type, int32_t& sub) {
  uint32_t w = el_hw(e, 0);
  type = static_cast<int32_t>(w & 0xFFFFu);
  sub = static_cast<int32_t>((w >> 16) & 0xFFu);
}
inline int32_t el_getdisp(const ELEM_REF& e) {
  return static_cast<int32_t>(word_bits(el_hw(e, 0), 24, 3));
}
inline int32_t el_getbit27(const ELEM_REF& e) {
  return static_cast<int32_t>(word_bits(el_hw(e, 0), 27, 1));
}
inline int32_t el_getbits28(const ELEM_REF& e) {
  return static_cast<int32_t>(word_bits(el_hw(e, 0), 28, 2));
}
inline int32_t el_isdouble(const ELEM_REF& e) {
  return static_cast<int32_t>(word_bits(el_hw(e, 0), 31, 1));
}
inline int32_t el_hasprop(const ELEM_REF& e) {
  return static_cast<int32_t>(word_bits(el_hw(e, 0), 30, 1));
}
inline int32_t el_getwidthb(const ELEM_REF& e) {
  return static_cast<int32_t>(el_hw(e, 1) & 0xFFu);
}
inline int32_t el_getbit9(const ELEM_REF& e) {
  return static_cast<int32_t>(word_bits(el_hw(e, 1), 9, 1));
}
inline int32_t el_getbit12(const ELEM_REF& e) {
  return static_cast<int32_t>(word_bits(el_hw(e, 1), 12, 1));
}
inline int32_t el_getbit13(const ELEM_REF& e) {
  return static_cast<int32_t>(word_bits(el_hw(e, 1), 13, 1));
}
inline int32_t el_getbit14(const ELEM_REF& e) {
  return static_cast<int32_t>(word_bits(el_hw(e, 1), 14, 1));
}
inline int32_t el_getcolor(const ELEM_REF& e) {
  return el_sext(word_bits(el_hw(e, 2), 16, 8), 8);
}
inline int32_t el_gettop(const ELEM_REF& e) {
  return el_sext(word_bits(el_hw(e, 2), 24, 8), 8);
}
inline int32_t el_getlink(const ELEM_REF& e) {
  return static_cast<int32_t>(el_hw(e, 3));
}
inline int32_t el_getw4hi(const ELEM_REF& e) {
  return el_sext(word_bits(el_hw(e, 4), 16, 16), 16);
}
inline int32_t el_getw4lo(const ELEM_REF& e) {
  return static_cast<int32_t>(el_hw(e, 4) & 0xFFFFu);
}
// Line font of the element itself (word 1 bits 16-29, sign-extended from 14 bits).
inline int32_t el_fontof(const ELEM_REF& e) {
  return el_sext(word_bits(el_hw(e, 1), 16, 14), 14);
}

void el_getbit(const ELEM_REF& e, const int32_t& k, int32_t& value);
int32_t el_getlinkref(const ELEM_REF& e, ELEM_REF& owner, int32_t& key);
int32_t el_getwidth(const ELEM_REF& e);
int32_t el_fontclass(const ELEM_REF& e);
void el_gethdr(const ELEM_REF& e, int32_t& type, int32_t& sub, int32_t& disp, int32_t& count);
int32_t el_unpack(const ELEM_REF& e, ELEM_INFO& info, int32_t& count);
void el_unpackx(const ELEM_REF& e, ELEM_INFO& info, int32_t& count);
void el_typeinfo(const ELEM_REF& e, const int32_t& key, int32_t& kind, int32_t* words,
                 int32_t& status);

// Getters that follow references.
int32_t el_getfont(const ELEM_REF& e);
int32_t el_getwidthx(const ELEM_REF& e);
int32_t el_getfontpat(const ELEM_REF& e);
int32_t el_getbyte3(const ELEM_REF& e);
int32_t el_getbyte2(const ELEM_REF& e);
double el_getpatval(const ELEM_REF& e);
int32_t el_getnegfont(const ELEM_REF& e);

// Setters without type check (value, element).
void el_settype(const int32_t& v, const ELEM_REF& e);
void el_setsubtype(const int32_t& v, const ELEM_REF& e);
void el_setsubtyp(const int32_t& v, const ELEM_REF& e);
void el_setbit27(const int32_t& v, const ELEM_REF& e);
void el_setbits28(const int32_t& v, const ELEM_REF& e);
void el_setdouble(const int32_t& v, const ELEM_REF& e);
void el_setwidthb(const int32_t& v, const ELEM_REF& e);
void el_setbit9(const int32_t& v, const ELEM_REF& e);
void el_setbit12(const int32_t& v, const ELEM_REF& e);
void el_setbit13(const int32_t& v, const ELEM_REF& e);
void el_setbit14(const int32_t& v, const ELEM_REF& e);
void el_setw1top(const int32_t& v, const ELEM_REF& e);
void el_setfont(const int32_t& v, const ELEM_REF& e);
void el_setcolor(const int32_t& v, const ELEM_REF& e);
void el_setbyte2(const int32_t& v, const ELEM_REF& e);
void el_setbyte3(const int32_t& v, const ELEM_REF& e);
void el_setbyte3_v(const int32_t& v, const ELEM_REF& e);
void el_settop(const int32_t& v, const ELEM_REF& e);
void el_setlink(const int32_t& v, const ELEM_REF& e);
void el_setw4hi(const int32_t& v, const ELEM_REF& e);
void el_setw4lo(const int32_t& v, const ELEM_REF& e);

void el_setwidth(const int32_t& width, const ELEM_REF& e);
void el_setfontx(const int32_t& font, const ELEM_REF& e);
void el_setpatwidth(const int32_t& v, const ELEM_REF& e);
void el_setpatval(const double& v, const ELEM_REF& e, int32_t& status);
void el_setattrs(const int32_t& a, const ELEM_REF& e);
void el_puthdr(const ELEM_REF& e, const ELEM_INFO& info);
// el_puthdr of the element's own header with display state disp (bit 8: toggle bit 27),
// without unpacking it first.
void el_putdisp(const ELEM_REF& e, const int32_t& disp);

// Setters with a type test (status 12: the element does not carry the field).
void el_setfont_chk(const int32_t& v, const ELEM_REF& e, int32_t& status);
void el_setwidraw_chk(const int32_t& v, const ELEM_REF& e, int32_t& status);
void el_setflag_2002(const int32_t& v, const ELEM_REF& e, int32_t& status);
void el_setbit13_chk(const int32_t& v, const ELEM_REF& e, int32_t& status);
void el_setwbyte_grp(const int32_t& v, const ELEM_REF& e, int32_t& status);
void el_setbyte2_chk(const int32_t& v, const ELEM_REF& e);

// Setters over components.
void el_setattrs_tree(const int32_t& a, const ELEM_REF& e);
void el_setbit27_tree(const int32_t& v, const ELEM_REF& e);
void el_setcolor_tree(const int32_t& colour, const ELEM_REF& e, int32_t& status);
void el_settop_tree(const int32_t& v, const ELEM_REF& e);
void el_setbits28_tree(const int32_t& v, const ELEM_REF& e);
void el_setbits28_vset(const int32_t& v, const ELEM_REF& e);
void el_setbit9_pair(const int32_t& v, const ELEM_REF& e);

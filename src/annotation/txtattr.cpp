// Text elements read into the text attribute record.
#include "annotation/txtattr.h"

#include <cstring>
#include <vector>

#include "base/words.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/mfmkraw.h"

namespace {

constexpr int32_t kFixedWords = TXT_FIXEDWORDS;
// A weight below this clears the element's weight setting.
constexpr float kLeastWeight = 1e-7f;

// Keeps the low bits of v in two's complement, so a negative value survives: -10 in 16 bits is
// 0xFFF6. bits must stay below 32 for the shift to be defined.
uint32_t field(int32_t v, int bits) {
  return static_cast<uint32_t>(v) & ((1u << bits) - 1u);
}

// The element belongs to a frame group: its text keeps trailing blanks.
bool in_frame_group(const ELEM_REF& e) {
  ELEM_REF g{0, 0};
  // With no related group found, the text counts as free-standing and its trailing blanks are
  // stripped.
  if (el_relfind(e, g) == 0) return false;
  int32_t type = 0, sub = 0;
  el_gettypes(g, type, sub);
  return type == 3014 && (sub == 2 || sub == 3);
}

// Weight of the strokes: the real under the header's width number of kind 2, else 0.
float weight_of(const ELEM_REF& e) {
  // The lookups run with the element's own handle selected. Nothing returns early below, so the
  // caller's selection is always put back.
  const int32_t saved = md_curhdl();
  const bool other = saved != e.hdl;
  if (other) md_select(e.hdl);
  int32_t t = 0, entry = 0, code = 0, st = 0;
  el_widthcode(1, e, t, entry, code, st);
  float w = 0.0f;
  if (st == 0 && entry != 0 && t == 2) {
    int32_t flag = 0;
    double value = 0.0;
    at_entry(1, 2, entry, flag, value, st);
    if (st == 0) w = static_cast<float>(value);
  }
  if (other) md_select(saved);
  return w;
}

// The flags word of the record from the two flags, and back (other values: neither).
int32_t flags_of(int32_t f1, int32_t f2) {
  // Expects each flag as 0 or 1: f1 = 1 and f2 = 1 give 3, f2 alone gives 2.
  return f1 + 2 * f2;
}
void flags_from(int32_t flags, int32_t& f1, int32_t& f2) {
  f1 = flags == 1 || flags == 3 ? 1 : 0;
  f2 = flags == 2 || flags == 3 ? 1 : 0;
}

// Units of a text up to its zero unit, no further than cap.
int32_t units_upto_end(const TEXT16* t, int32_t cap) {
  // The count is checked before the unit is read, so a text without a zero unit is never read past
  // cap. A null text counts 0.
  int32_t n = 0;
  while (t != nullptr && n < cap && !t[n].is_end()) ++n;
  return n;
}

}  // namespace

float txt_real(const int32_t* attr, int32_t i) {
  return word_toflt(attr[i]);
}

void txt_setreal(int32_t* attr, int32_t i, float v) {
  attr[i] = word_fromflt(v);
}

void txt_packunits(const TEXT16* units, int32_t n, int32_t* words) {
  for (int32_t k = 0; k < n; k += 2) {
    const TEXT16 a = units[k];
    // An odd count has no partner for its last unit; the end unit fills that half instead of
    // reading past n.
    const TEXT16 b = k + 1 < n ? units[k + 1] : TX_END;
    // Units with low bytes 0x41 and 0x42 and zero high bytes give 0x42004100.
    const uint32_t w = static_cast<uint32_t>(a.hi) | static_cast<uint32_t>(a.lo) << 8 |
                       static_cast<uint32_t>(b.hi) << 16 | static_cast<uint32_t>(b.lo) << 24;
    words[k / 2] = static_cast<int32_t>(w);
  }
}

void txt_unpackunits(const int32_t* words, int32_t n, TEXT16* units) {
  for (int32_t k = 0; k < n; ++k) {
    // Even units sit in the low half, odd ones in the high half: unit 3 is words[1] shifted down
    // by 16.
    const uint32_t w = static_cast<uint32_t>(words[k / 2]) >> (k % 2 == 0 ? 0 : 16);
    units[k] = TEXT16{static_cast<uint8_t>(w & 0xFFu), static_cast<uint8_t>((w >> 8) & 0xFFu)};
  }
}

void txt_unpkattr(const int32_t& mode, int32_t& word, int32_t& angle, int32_t& viewdep,
                  int32_t& flag1, int32_t& flag2, int32_t& just, int32_t& halign, int32_t& valign) {
  if (mode == 1) {
    const uint32_t w = static_cast<uint32_t>(word);
    // The 16-bit cast restores the sign, so a high half of 0xFFF6 reads as -10.
    angle = static_cast<int16_t>(w >> 16);
    viewdep = static_cast<int32_t>((w >> 12) & 0xFu);
    flag1 = static_cast<int32_t>((w >> 11) & 1u);
    flag2 = static_cast<int32_t>((w >> 10) & 1u);
    just = static_cast<int32_t>((w >> 8) & 3u);
    halign = static_cast<int32_t>((w >> 4) & 0xFu);
    valign = static_cast<int32_t>(w & 0xFu);
  } else if (mode == 0) {
    // Each value is cut to its width so that none spills into a neighbour. Angle 900, view
    // dependence 3, flags 1 and 0, justification 1, alignments 2 and 4 give 0x03843924.
    const uint32_t w = field(angle, 16) << 16 | field(viewdep, 4) << 12 | field(flag1, 1) << 11 |
                       field(flag2, 1) << 10 | field(just, 2) << 8 | field(halign, 4) << 4 |
                       field(valign, 4);
    word = static_cast<int32_t>(w);
  }
}

void txt_unpkfont(const int32_t& mode, int32_t& word, int32_t& slant, int32_t& lastbyte,
                  int32_t& font) {
  if (mode == 1) {
    const uint32_t w = static_cast<uint32_t>(word);
    slant = static_cast<int16_t>(w >> 16);
    lastbyte = static_cast<int32_t>((w >> 8) & 0xFFu);
    font = static_cast<int32_t>(w & 0xFFu);
  } else if (mode == 0) {
    // Slant -150 with last byte 0 and font byte 1 gives 0xFF6A0001.
    word = static_cast<int32_t>(field(slant, 16) << 16 | field(lastbyte, 8) << 8 | field(font, 8));
  }
}

void txt_getattr(double* origin, std::span<int32_t, TXT_ATTRWORDS> attrs, int32_t& bytes,
                 std::span<TEXT16> text, const ELEM_REF& elref, int32_t& status) {
  // The text is emptied before any check, so an early return leaves it valid; an empty span is
  // allowed.
  if (!text.empty()) text[0] = TX_END;
  status = 1;
  if (el_hdrc(elref) == nullptr) return;
  const int32_t type = el_gettype(elref);
  if (type != 1002 && type != 13000) return;
  const int32_t n = el_datlen(elref);
  const int32_t* b = el_datablk(elref);
  // A block without its nine fixed words holds no text.
  if (b == nullptr || n < kFixedWords) return;
  const int32_t* v = b + 2;
  // The stored units, the end of the text stripped first, then cut to the caller's room.
  int32_t units = 2 * (n - kFixedWords);
  const bool keep_blanks = in_frame_group(elref);
  const int32_t* tw = v + kFixedWords;
  while (units > 0) {
    TEXT16 pair[2];
    // Decodes just the word holding the last unit: with units = 5 that is word 2, and the unit is
    // its first half.
    txt_unpackunits(tw + (units - 1) / 2, 2, pair);
    const TEXT16 last = pair[(units - 1) % 2];
    if (!(last.is_end() || (!keep_blanks && last == TX_BLANK))) break;
    --units;
  }
  // One unit of the caller's room is kept for the end unit.
  const int32_t room = text.empty() ? 0 : static_cast<int32_t>(text.size()) - 1;
  if (units > room) units = room;
  if (!text.empty()) {
    txt_unpackunits(tw, units, text.data());
    text[static_cast<std::size_t>(units)] = TX_END;
  }
  bytes = 2 * units;

  int32_t wa = v[1], wb = v[5];
  int32_t angle = 0, viewdep = 0, f1 = 0, f2 = 0, just = 0, ha = 0, va = 0;
  txt_unpkattr(1, wa, angle, viewdep, f1, f2, just, ha, va);
  int32_t slant = 0, lastbyte = 0, font = 0;
  txt_unpkfont(1, wb, slant, lastbyte, font);
  attrs[0] = v[0];
  attrs[1] = v[4];
  attrs[2] = v[6];
  attrs[3] = v[7];
  // The weight comes from the element's width setting, not from the ninth fixed word, which holds
  // it only as last written.
  attrs[4] = word_fromflt(weight_of(elref));
  attrs[5] = angle;
  attrs[6] = viewdep;
  attrs[7] = font;
  attrs[8] = flags_of(f1, f2);
  attrs[9] = just;
  attrs[10] = ha;
  attrs[11] = va;
  attrs[12] = slant;
  attrs[13] = lastbyte;
  origin[0] = static_cast<double>(word_toflt(v[2]));
  origin[1] = static_cast<double>(word_toflt(v[3]));
  status = 0;
}

void txt_mkrecord(const int32_t& kind, const double* origin,
                  std::span<const int32_t, TXT_ATTRWORDS> attrs, const int32_t& bytes,
                  const TEXT16* text, ELEM_REF& elref, int32_t& status) {
  const int32_t k = kind < 0 ? -kind : kind;
  // Refused before elref or the model is touched.
  if (k == 0 || (k >= 4 && k <= 9)) {
    status = 9;
    return;
  }
  const int32_t op = k >= 10 ? 1 : k;
  const int32_t subtype = k >= 10 ? k : 0;
  // A negative or zero byte count gives an empty text, and an odd one is rounded down to whole
  // units.
  const int32_t units = units_upto_end(text, bytes > 0 ? bytes / 2 : 0);
  // Text words are rounded up: 3 units take 2 words, so the block has 11.
  const int32_t nw = kFixedWords + (2 * units + 3) / 4;

  status = 0;
  if (op == 2) {
    el_setdouble(0, elref);
    // A rewrite keeps the element and sizes its block for the new text.
    el_datresize(0, elref, nw, status);
  } else {
    const int32_t types[2] = {op == 3 ? 13000 : 1002, subtype};
    // Only text elements of type 1002 go to the temporary element kind.
    const int32_t ekind = kind < 0 && op == 1 ? -1 : 0;
    el_mkraw(ekind, types, nw, nullptr, ELEM_REF{0, 0}, elref, status);
  }
  if (status != 0) return;

  // The block is built here in full and written in one go; words not set below stay 0.
  std::vector<int32_t> w(static_cast<std::size_t>(nw), 0);
  // The remainder keeps the sign of the angle, hence the correction: -900 becomes 2700 and 3600
  // becomes 0.
  int32_t angle = attrs[5] % 3600;
  if (angle < 0) angle += 3600;
  int32_t f1 = 0, f2 = 0;
  flags_from(attrs[8], f1, f2);
  // The packers take their values by non-const reference while attrs is read-only, so copies are
  // passed.
  int32_t viewdep = attrs[6], just = attrs[9], ha = attrs[10], va = attrs[11];
  int32_t slant = attrs[12], lastbyte = attrs[13], font = attrs[7];
  txt_unpkattr(0, w[1], angle, viewdep, f1, f2, just, ha, va);
  txt_unpkfont(0, w[5], slant, lastbyte, font);
  w[0] = attrs[0];
  w[2] = word_fromflt(static_cast<float>(origin[0]));
  w[3] = word_fromflt(static_cast<float>(origin[1]));
  w[4] = attrs[1];
  w[6] = attrs[2];
  w[7] = attrs[3];
  // Keeps the weight as given, even when it is too small to become a weight setting below.
  w[8] = attrs[4];
  txt_packunits(text, units, w.data() + kFixedWords);
  el_putwords(elref, nw, 0, w.data());

  const float weight = word_toflt(attrs[4]);
  int32_t entry = 0;
  if (weight >= kLeastWeight) {
    el_setwpair(1, elref, static_cast<double>(weight), 0, 0, entry, status);
    // Both of these results of setting the weight count as success here; other nonzero ones go to
    // the caller, with the element already written.
    if (status == 1 || status == 2) status = 0;
  } else {
    el_setwpair(2, elref, 0.0, 0, 0, entry, status);
  }
}

// Text elements read into the text attribute record.
#include "annotation/txtattr.h"

#include <cstring>

#include "base/words.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"

namespace {

constexpr int32_t kFixedWords = 9;

uint32_t field(int32_t v, int bits) {
  return static_cast<uint32_t>(v) & ((1u << bits) - 1u);
}

// The element belongs to a frame group: its text keeps trailing blanks.
bool in_frame_group(const ELEM_REF& e) {
  ELEM_REF g{0, 0};
  if (el_relfind(e, g) == 0) return false;
  int32_t type = 0, sub = 0;
  el_gettypes(g, type, sub);
  return type == 3014 && (sub == 2 || sub == 3);
}

// Weight of the strokes: the real under the header's width number of kind 2, else 0.
float weight_of(const ELEM_REF& e) {
  const int32_t saved = md_curhdl();
  md_select(e.hdl);
  int32_t t = 0, entry = 0, code = 0, st = 0;
  el_widthcode(1, e, t, entry, code, st);
  float w = 0.0f;
  if (st == 0 && entry != 0 && t == 2) {
    int32_t flag = 0;
    double value = 0.0;
    at_entry(1, 2, entry, flag, value, st);
    if (st == 0) w = static_cast<float>(value);
  }
  md_select(saved);
  return w;
}

}  // namespace

void txt_unpkattr(const int32_t& mode, int32_t& word, int32_t& angle, int32_t& viewdep,
                  int32_t& flag1, int32_t& flag2, int32_t& just, int32_t& halign, int32_t& valign) {
  if (mode == 1) {
    const uint32_t w = static_cast<uint32_t>(word);
    angle = static_cast<int16_t>(w >> 16);
    viewdep = static_cast<int32_t>((w >> 12) & 0xFu);
    flag1 = static_cast<int32_t>((w >> 11) & 1u);
    flag2 = static_cast<int32_t>((w >> 10) & 1u);
    just = static_cast<int32_t>((w >> 8) & 3u);
    halign = static_cast<int32_t>((w >> 4) & 0xFu);
    valign = static_cast<int32_t>(w & 0xFu);
  } else if (mode == 0) {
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
    word = static_cast<int32_t>(field(slant, 16) << 16 | field(lastbyte, 8) << 8 | field(font, 8));
  }
}

void txt_getattr(double* origin, TXT_ATTRW& attrs, int32_t& bytes, TEXT16* text,
                 const ELEM_REF& elref, int32_t& status) {
  text[0] = TX_END;
  status = 1;
  const int32_t type = el_gettype(elref);
  if (type != 1002 && type != 13000) return;
  const int32_t n = el_datlen(elref);
  const int32_t* b = el_datablk(elref);
  // A block without its nine fixed words holds no text.
  if (b == nullptr || n < kFixedWords) return;
  const int32_t* v = b + 2;
  int32_t nb = (n - kFixedWords) * 4;
  if (nb > 2 * TXT_TEXTMAX) nb = 2 * TXT_TEXTMAX;
  // The units as stored, two to a word, the first at the word's lower address.
  std::memcpy(text, v + kFixedWords, static_cast<std::size_t>(nb));
  const bool keep_blanks = in_frame_group(elref);
  while (nb > 0) {
    const TEXT16 last = text[nb / 2 - 1];
    if (!(last.is_end() || (!keep_blanks && last == TX_BLANK))) break;
    nb -= 2;
  }
  text[nb / 2] = TX_END;
  bytes = nb;

  int32_t wa = v[1], wb = v[5];
  int32_t angle = 0, viewdep = 0, f1 = 0, f2 = 0, just = 0, ha = 0, va = 0;
  txt_unpkattr(1, wa, angle, viewdep, f1, f2, just, ha, va);
  int32_t slant = 0, lastbyte = 0, font = 0;
  txt_unpkfont(1, wb, slant, lastbyte, font);
  attrs[0] = v[0];
  attrs[1] = v[4];
  attrs[2] = v[6];
  attrs[3] = v[7];
  attrs[4] = word_fromflt(weight_of(elref));
  attrs[5] = angle;
  attrs[6] = viewdep;
  attrs[7] = font;
  attrs[8] = f1 + 2 * f2;
  attrs[9] = just;
  attrs[10] = ha;
  attrs[11] = va;
  attrs[12] = slant;
  attrs[13] = lastbyte;
  origin[0] = static_cast<double>(word_toflt(v[2]));
  origin[1] = static_cast<double>(word_toflt(v[3]));
  status = 0;
}

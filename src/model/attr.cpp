// Current drawing attributes, the attribute control element and the attribute value table.
#include "model/attr.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "base/blkall.h"
#include "base/packword.h"
#include "base/units.h"
#include "display/screen/wrenum.h"
#include "model/colrtab.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/filter.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"

// Packed current attributes. Word 0 holds the second font in bits 2-15, the w byte in 16-23 and
// the width in 24-31; word 1 the font in bits 0-13 and the colour in 16-31; word 2 bytes 2 and 3
// in its low half and the active mark in its high half.
struct AT_CUR at_cur;

namespace {

inline uint32_t u(int32_t v) {
  return static_cast<uint32_t>(v);
}
inline int32_t field(int word, int pos, int width) {
  return static_cast<int32_t>(word_bits(u(at_cur.w[word]), pos, width));
}
inline void setfield(int word, int pos, int width, int32_t v) {
  at_cur.w[word] = static_cast<int32_t>(word_setbits(u(at_cur.w[word]), pos, width, u(v)));
}

// Page and model packed in one word, the form md_select takes to return to this model. Page 2,
// model 5 gives 517.
int32_t saved_model() {
  return (md_ctl.curpage << 8) | (md_ctl.curmdl & 255);
}

// A colour word: byte 3 the fourth value, then red, green, blue in hundredths.
int32_t colour_word(int32_t fourth, int32_t r, int32_t g, int32_t b) {
  int32_t w = 0;
  ut_pack4(fourth, r, g, b, w);
  return w;
}
int32_t pct(float c) {
  return static_cast<int32_t>(std::lround(static_cast<double>(c) * 100.0));
}
int32_t colour_word(const float* rgb) {
  return colour_word(50, pct(rgb[0]), pct(rgb[1]), pct(rgb[2]));
}
void unpack_colour(int32_t w, int32_t* words) {
  // Bytes come back as red, green, blue, then the fourth value: 0x32640019 gives 100, 0, 25, 50.
  // That is not the argument order of colour_word, which takes the fourth value first.
  words[0] = static_cast<int32_t>(word_bits(u(w), 16, 8));
  words[1] = static_cast<int32_t>(word_bits(u(w), 8, 8));
  words[2] = static_cast<int32_t>(word_bits(u(w), 0, 8));
  words[3] = static_cast<int32_t>(word_bits(u(w), 24, 8));
}

// Data word k of an AT_CTL (0 when outside its block).
int32_t ctlword(const ELEM_REF& ctl, int32_t k) {
  if (k < 0 || k >= el_datlen(ctl)) return 0;
  int32_t w = 0;
  el_getwords(ctl, 1, k, &w);
  return w;
}
void putctl(const ELEM_REF& ctl, int32_t k, int32_t n, const int32_t* w) {
  // A write that would run past the block is dropped whole, not cut short, and the caller is not
  // told.
  if (k < 0 || n < 1 || k + n > el_datlen(ctl)) return;
  el_putwords(ctl, n, k, w);
}

// Writes the five priority colours from the fixed colours of the priority roles.
void write_prio(const ELEM_REF& ctl) {
  int32_t w[10];
  for (int32_t k = 1; k <= 5; ++k) {
    int32_t f = colr_priofixed(k);
    const float* rgb = f >= 0 && f < COLR_FIXED ? colrtab.fixed[f] : colrtab.fixed[0];
    w[2 * (k - 1)] = colour_word(rgb);
    w[2 * (k - 1) + 1] = colr_fixstate(f);
  }
  putctl(ctl, AT_PRIOWORD, 10, w);
}

// Writes the model's colour table from the global one, as many colours as the record
// holds (a record made with a smaller table has fewer places than the global count).
void write_table(const ELEM_REF& ctl) {
  int32_t n = at_ctlcount(ctl);
  if (n > colr_count()) n = colr_count();
  for (int32_t i = 1; i <= n; ++i) {
    int32_t w[2] = {colour_word(colrtab.table[i - 1]), colrtab.tabstate[i - 1]};
    putctl(ctl, AT_COLRWORD + 2 * (i - 1), 2, w);
  }
}

// Word place of colour i of an AT_CTL: 0 is priority colour 1.
int32_t colour_place(int32_t i) {
  return i == 0 ? AT_PRIOWORD : AT_COLRWORD + 2 * (i - 1);
}

void palette(int32_t mode, int32_t op, int32_t colour, const int32_t* rgb) {
  // A negative mode changes only the record and leaves the palette as it is.
  if (mode <= 0) return;
  int32_t st = 0;
  at_colortab(op, colour, rgb, st);
}

// Makes AT_CTL in the current model (mode 1 steps 1-3).
void make_ctl(int32_t& status) {
  int32_t h = md_curhdl();
  ELEM_REF root{h, 1}, old{h, 0};
  int32_t st = 0;
  md_rootent(h, AT_CTLROOT, old, st);
  if (st == 0 && old.off != 0) {
    status = 2;
    return;
  }
  int32_t n = colr_count();
  int32_t desc[8] = {AT_CTLTYPE, 1, 0, 0, 0, 0, 0, 0};
  ELEM_REF ctl{0, 0};
  int32_t index = 0;
  el_create(desc, 2 * n + 16, ctl, index, status);
  if (status != 0) return;
  el_addmember(root, AT_CTLROOT + 1, ctl, status);
  if (status != 0) {
    int32_t ds = 0;
    el_delete(ctl, ds);
    return;
  }
  colrtab.current = n;
  int32_t w[6] = {};
  // Word 0 takes the colour count in bits 24-31, the current colour, here the last one, in 16-23
  // and six switches in bits 7 down to 2. at_ctlcount, at_curcolor and pccsws_impl read the same
  // places.
  uint32_t w0 = (u(n) & 255u) << 24 | (u(n) & 255u) << 16;
  for (int32_t k = 0; k < 6; ++k) w0 = word_setbits(w0, 7 - k, 1, dspattr.w[7 + k] != 0 ? 1u : 0u);
  w[0] = static_cast<int32_t>(w0);
  ut_pack4(dspattr.w[0], dspattr.w[1], dspattr.w[2], dspattr.w[3], w[1]);
  ut_pack4(dspattr.w[4], dspattr.w[5], dspattr.w[6], 0, w[2]);
  w[3] = 0;
  w[4] = dspattr.w[19] & 255;
  ut_pack4(dspattr.w[15], dspattr.w[16], dspattr.w[17], dspattr.w[18], w[5]);
  putctl(ctl, 0, 6, w);
}

bool in100(int32_t v) {
  return v >= 0 && v <= 100;
}

}  // namespace

// ---- current drawing attributes ---------------------------------------------------------

void AT_CUR() {
  at_cur = {};
  setfield(2, 16, 16, 0xFFFF);
}

int32_t at_getcolor() {
  return el_sext(u(field(1, 16, 16)), 16);
}
int32_t at_getcolor2() {
  return at_getcolor();
}
int32_t at_getfont() {
  // The field is a signed 14-bit number: a font of -3 is stored as 16381 and must be sign-extended
  // to come back as -3.
  return el_sext(u(field(1, 0, 14)), 14);
}
int32_t at_getfont2() {
  return el_sext(u(field(0, 2, 14)), 14);
}
int32_t at_getwbyte() {
  return field(0, 16, 8);
}
int32_t at_getwidth() {
  return field(0, 24, 8);
}
int32_t at_getbyte2() {
  return field(2, 0, 8);
}
int32_t at_getbyte3() {
  return field(2, 8, 8);
}
// A nonzero field reads as -1, and -1 written back by at_setactive fills all 16 bits, so a caller
// can save the state, set 0 and restore it, as md_mkalias does.
int32_t at_isactive() {
  return field(2, 16, 16) != 0 ? -1 : 0;
}
void at_setcolor(const int32_t& v) {
  setfield(1, 16, 16, v);
}
void at_setfont(const int32_t& v) {
  setfield(1, 0, 14, v);
}
void at_setfont2(const int32_t& v) {
  setfield(0, 2, 14, v);
}
void at_setwidth(const int32_t& v) {
  setfield(0, 24, 8, v);
}
void at_setwbyte(const int32_t& v) {
  setfield(0, 16, 8, v);
}
void at_setbyte2(const int32_t& v) {
  setfield(2, 0, 8, v);
}
void at_setbyte3(const int32_t& v) {
  setfield(2, 8, 8, v);
}
void at_setactive(const int32_t& v) {
  setfield(2, 16, 16, v);
}

// ---- attribute control element ---------------------------------------------------------

void at_ctlref(int32_t& index, ELEM_REF& ref) {
  int32_t h = md_curhdl();
  // In overlay modes 1 and 2, a model whose low handle byte is 200 or less uses the control
  // element of the overlay slot; a low byte of 229 keeps its own.
  if ((md_ctl.ovmode == 1 || md_ctl.ovmode == 2) && (u(h) & 255u) <= 200u) h = MD_SLOT_OVERLAY;
  ref = ELEM_REF{h, 0};
  index = 0;
  int32_t st = 0;
  md_rootent(h, AT_CTLROOT, ref, st);
  if (st != 0) ref.off = 0;
  ref.hdl = h;
  ELEM_REF root{h, 1};
  if (el_datablk(root) != nullptr) index = el_dataidx(root) + 2 + AT_CTLROOT;
  // A root entry of a damaged model may point past the element array.
  const int32_t* rec = md_recptr(h);
  // ref.off is tested against the element array before el_gettype reads through it. An entry that
  // fails either test becomes offset 0, which callers take as no control element.
  const bool outside = !el_slotok(rec, ref.off);
  if (ref.off != 0 && outside) ref.off = 0;
  if (ref.off != 0 && el_gettype(ref) != AT_CTLTYPE) ref.off = 0;
}

int32_t at_ctlcount(const ELEM_REF& ctl) {
  int32_t len = el_datlen(ctl);
  if (len < AT_COLRWORD) return 0;
  int32_t n = static_cast<int32_t>(word_bits(u(ctlword(ctl, 0)), 24, 8));
  // The smaller of the stored count and the room wins: a stored 64 in a block with 41 words from
  // AT_COLRWORD on gives 20 colours.
  int32_t room = (len - AT_COLRWORD) / 2;
  return n < room ? n : room;
}

// Modes 9 and 10 read the global colour tables and need no control element. Mode 1 makes the
// element and then fills it like mode 2; 3 writes only the priority colours, 4 only the table.
// Modes 5 and 6 read one colour of the record, 7 and 8 change one. The modes that handle one
// colour also return its state.
void at_ctlrec(const int32_t& mode, const int32_t& index, int32_t* words, int32_t& state,
               int32_t& status) {
  status = 0;
  int32_t m = mode < 0 ? -mode : mode;
  // The sign of modes 1-4, 7 and 8 says whether the palette follows; mode -5 is the read
  // of mode 5 under the name the export's colour check uses.
  bool signed_mode = m <= 4 || m == 5 || m == 7 || m == 8;
  if (m < 1 || m > 10 || (mode < 0 && !signed_mode)) {
    status = 1;
    return;
  }
  if (m == 9) {
    if (index < 1 || index > 5) {
      status = 3;
      return;
    }
    int32_t f = colr_priofixed(index);
    const float* rgb = f >= 0 && f < COLR_FIXED ? colrtab.fixed[f] : colrtab.fixed[0];
    for (int c = 0; c < 3; ++c) words[c] = pct(rgb[c]);
    words[3] = 50;
    state = colr_fixstate(f);
    return;
  }
  if (m == 10) {
    if (index < 0 || index > colr_count()) {
      status = 3;
      return;
    }
    if (index == 0) {
      int32_t f = colr_priofixed(1);
      const float* rgb = f >= 0 && f < COLR_FIXED ? colrtab.fixed[f] : colrtab.fixed[0];
      for (int c = 0; c < 3; ++c) words[c] = pct(rgb[c]);
      words[3] = 50;
      state = colr_fixstate(f);
    } else {
      for (int c = 0; c < 3; ++c) words[c] = pct(colrtab.table[index - 1][c]);
      state = colrtab.tabstate[index - 1];
    }
    return;
  }
  if (m == 1) {
    make_ctl(status);
    if (status != 0) return;
  }
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  if (ctl.off == 0 || el_datlen(ctl) < AT_COLRWORD) {
    status = 1;
    return;
  }
  switch (m) {
    case 1:
    case 2:
      write_prio(ctl);
      write_table(ctl);
      palette(mode, 1, 0, nullptr);
      return;
    case 3:
      write_prio(ctl);
      palette(mode, 2, 0, nullptr);
      return;
    case 4:
      write_table(ctl);
      palette(mode, 3, 0, nullptr);
      return;
    default:
      break;
  }
  // Modes 5-8 address one colour; the record's own count bounds the table colours.
  bool prio = m == 5 || m == 7;
  // A table index must lie within both the record and the global table. With 20 in the record and
  // 64 globally the highest is 20; index 0 stands for priority colour 1.
  int32_t hi = prio ? 5 : at_ctlcount(ctl) < colr_count() ? at_ctlcount(ctl) : colr_count();
  int32_t lo = prio ? 1 : 0;
  if (index < lo || index > hi) {
    status = 3;
    return;
  }
  int32_t place = prio ? AT_PRIOWORD + 2 * (index - 1) : colour_place(index);
  int32_t w[2] = {ctlword(ctl, place), ctlword(ctl, place + 1)};
  if (m == 5 || m == 6) {
    unpack_colour(w[0], words);
    state = w[1];
    return;
  }
  // This comes after the reading modes have returned, so a protected colour can be read but a
  // change ends with status 4.
  if (w[1] == COLR_PROTECTED) {
    status = 4;
    return;
  }
  for (int c = 0; c < 4; ++c)
    if (!in100(words[c])) {
      status = 3;
      return;
    }
  // Only the first word of the pair is written, so the state of the colour stays. All four values
  // were checked before, so a refused call writes nothing.
  w[0] = colour_word(words[3], words[0], words[1], words[2]);
  putctl(ctl, place, 1, w);
  state = w[1];
  palette(mode, m, index, words);
}

// Op 2 gives the global count without needing a control element, op 1 reads the current colour
// from bits 16-23 of word 0, and op 3 sets it there and in colrtab.current so that the two agree.
// Op 3 accepts 0 up to the global count.
void at_curcolor(const int32_t& op, int32_t& colour, int32_t& status) {
  status = 0;
  if (op == 2) {
    colour = colr_count();
    return;
  }
  if (op != 1 && op != 3) {
    status = 1;
    return;
  }
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  if (ctl.off == 0 || el_datlen(ctl) < 1) {
    status = 1;
    return;
  }
  int32_t w = ctlword(ctl, 0);
  if (op == 1) {
    colour = static_cast<int32_t>(word_bits(u(w), 16, 8));
    return;
  }
  if (colour < 0 || colour > colr_count()) {
    status = 2;
    return;
  }
  w = static_cast<int32_t>(word_setbits(u(w), 16, 8, u(colour)));
  putctl(ctl, 0, 1, &w);
  colrtab.current = colour;
}

namespace {

void pccpri_impl(int32_t op, int32_t* prio, int32_t& status) {
  status = 0;
  if (op != 1 && op != 2) {
    status = 1;
    return;
  }
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  if (ctl.off == 0 || el_datlen(ctl) < 6) {
    status = 1;
    return;
  }
  if (op == 1) {
    int32_t w5 = ctlword(ctl, 5);
    for (int k = 0; k < 4; ++k) prio[k] = static_cast<int32_t>(word_bits(u(w5), 24 - 8 * k, 8));
    prio[4] = static_cast<int32_t>(word_bits(u(ctlword(ctl, 4)), 0, 8));
    return;
  }
  bool seen[6] = {};
  // Five values, each from 1 to 5 and none twice, must be a permutation; 1, 2, 3, 4, 4 ends with
  // status 2. The test finishes before the write, so a refused order changes nothing.
  for (int k = 0; k < 5; ++k) {
    if (prio[k] < 1 || prio[k] > 5 || seen[prio[k]]) {
      status = 2;
      return;
    }
    seen[prio[k]] = true;
  }
  // The fifth priority goes in word 4 and the first four in word 5, first in the top byte: 3, 1,
  // 5, 2, 4 is stored as 4 and 0x03010502.
  int32_t w[2] = {prio[4], 0};
  ut_pack4(prio[0], prio[1], prio[2], prio[3], w[1]);
  putctl(ctl, 4, 2, w);
}

void pccsws_impl(int32_t op, int32_t* sws, int32_t& status) {
  status = 0;
  if (op != 1 && op != 2) {
    status = 1;
    return;
  }
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  if (ctl.off == 0 || el_datlen(ctl) < 1) {
    status = 1;
    return;
  }
  uint32_t w = u(ctlword(ctl, 0));
  if (op == 1) {
    for (int k = 0; k < 8; ++k) sws[k] = static_cast<int32_t>(word_bits(w, 7 - k, 1));
    return;
  }
  for (int k = 0; k < 7; ++k)
    if (sws[k] != 0 && sws[k] != 1) {
      status = 2;
      return;
    }
  // Bit 0 is returned as the eighth switch on reading but is not written here, and the counts in
  // the upper half of the word are kept because only single bits are replaced.
  for (int k = 0; k < 7; ++k) w = word_setbits(w, 7 - k, 1, u(sws[k]));
  int32_t v = static_cast<int32_t>(w);
  putctl(ctl, 0, 1, &v);
}

}  // namespace

extern "C" TAVRIN_API void pccpri(int32_t* op, int32_t prio[5], int32_t* status) {
  // No exception may leave a C entry point, so a throw becomes status 1. That is also the answer
  // when op or prio is null; a null status is tolerated.
  try {
    int32_t st = 1;
    if (op != nullptr && prio != nullptr) pccpri_impl(*op, prio, st);
    if (status != nullptr) *status = st;
  } catch (...) {
    if (status != nullptr) *status = 1;
  }
}

extern "C" TAVRIN_API void pccsws(int32_t* op, int32_t sws[8], int32_t* status) {
  try {
    int32_t st = 1;
    if (op != nullptr && sws != nullptr) pccsws_impl(*op, sws, st);
    if (status != nullptr) *status = st;
  } catch (...) {
    if (status != nullptr) *status = 1;
  }
}

// ---- attribute value table ---------------------------------------------------------------

void at_gettab(const int32_t& mode, ELEM_REF& ref, int32_t& status) {
  int32_t h = md_curhdl();
  status = 0;
  int32_t st = 0;
  ref = ELEM_REF{h, 0};
  md_rootent(h, AT_TABROOT, ref, st);
  ref.hdl = h;
  // An entry of another type or too short counts as absent. Mode 2 then ends with 9 and creates
  // nothing, which suits readers; another mode makes a fresh table.
  if (st == 0 && ref.off != 0 && el_gettype(ref) == AT_TABTYPE && el_datlen(ref) >= AT_TABWORDS)
    return;
  ref.off = 0;
  if (mode == 2) {
    status = 9;
    return;
  }
  at_mktab(status);
  if (status != 0) return;
  md_rootent(h, AT_TABROOT, ref, st);
  ref.hdl = h;
  if (st != 0 || ref.off == 0) {
    ref.off = 0;
    status = 9;
  }
}

void at_getctl(const int32_t& op, ELEM_REF& ref, int32_t& status) {
  at_gettab(op, ref, status);
}

void at_mktab(int32_t& status) {
  int32_t h = md_curhdl();
  int32_t kb = 0;
  mf_kindbit(1, kb);
  if (kb != 0) {
    // In a kind-1 file the size is charged first, so a refusal leaves the model without a new
    // element.
    int32_t info[10] = {3009, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    md_addsize(info, 3, nullptr, status);
    if (status != 0) return;
  }
  int32_t tmpl[EL_HDRWORDS] = {AT_TABTYPE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF tab{0, 0};
  el_createraw(tmpl, AT_TABWORDS, tab, status);
  if (status != 0) return;
  ELEM_REF root{h, 1};
  el_addmember(root, AT_TABROOT + 1, tab, status);
  if (status != 0) {
    int32_t ds = 0;
    el_delete(tab, ds);
    return;
  }
  static const int32_t zeros[AT_TABWORDS] = {};
  el_putwords(tab, AT_TABWORDS, 0, zeros);
}

namespace {

// Count of table t (1-3) from value 511.
int32_t tabcount(const ELEM_REF& tab, int32_t t) {
  int32_t w = 0;
  el_getwords(tab, 1, AT_TABCOUNTS, &w);
  return static_cast<int32_t>(word_bits(u(w), 32 - 8 * t, 8));
}
void settabcount(const ELEM_REF& tab, int32_t t, int32_t n) {
  int32_t w = 0;
  el_getwords(tab, 1, AT_TABCOUNTS, &w);
  w = static_cast<int32_t>(word_setbits(u(w), 32 - 8 * t, 8, u(n)));
  el_putwords(tab, 1, AT_TABCOUNTS, &w);
}
int32_t place(int32_t t, int32_t e) {
  // Each table starts 240 words after the one before: table 2 entry 1 is word 240, and table 3
  // entry 31, its last, is word 510.
  return 240 * (t - 1) + e - 1;
}
float entry_value(const ELEM_REF& tab, int32_t t, int32_t e) {
  int32_t w = 0;
  el_getwords(tab, 1, place(t, e), &w);
  return word_toflt(w);
}
void put_entry(const ELEM_REF& tab, int32_t t, int32_t e, float v) {
  int32_t w = word_fromflt(v);
  el_putwords(tab, 1, place(t, e), &w);
}
int32_t tabmax(int32_t t) {
  return t == 3 ? 31 : 240;
}

}  // namespace

// Op 1 reads, 2 sets an entry or the one after the last, 3 appends, 4 removes and closes the gap,
// and any other op drops the last entry. Only ops 2 and 3 may create the table.
void at_entry(const int32_t& op, const int32_t& t, const int32_t& e, int32_t& flag, double& value,
              int32_t& status) {
  status = 0;
  if (t < 1 || t > 3) {
    status = 1;
    return;
  }
  ELEM_REF tab{0, 0};
  if (op == 1) {
    at_gettab(2, tab, status);
    if (status != 0) return;
    if (e < 1 || e > tabcount(tab, t) || e > tabmax(t)) {
      status = 1;
      return;
    }
    float v = entry_value(tab, t, e);
    // The flag travels as the sign of the stored value: -0.25 gives flag 1 and value 0.25.
    flag = v < 0 ? 1 : 0;
    value = std::fabs(static_cast<double>(v));
    return;
  }
  if (op == 2 || op == 3) {
    at_gettab(1, tab, status);
    if (status != 0) return;
    int32_t count = tabcount(tab, t);
    int32_t n = e;
    if (op == 3) {
      n = count + 1;
      // Entry 16 of table 2 would get width code 256, which el_widthcode refuses, so appending
      // after 15 lands on 17.
      if (t == 2 && n == 16) n = 17;
    } else if (n > count + 1 || n < 1) {
      status = 1;
      return;
    }
    if (n > (t == 3 ? 31 : 239)) {
      status = 1;
      return;
    }
    // The size is charged once the call is known to write.
    int32_t kb = 0;
    mf_kindbit(1, kb);
    if (kb != 0) {
      int32_t info[10] = {3009, 4, 0, 0, 0, 0, 0, 0, 0, 0};
      md_addsize(info, 1, nullptr, status);
      if (status != 0) return;
      at_gettab(2, tab, status);
      if (status != 0) return;
    }
    float v = static_cast<float>(value);
    put_entry(tab, t, n, flag != 0 ? -std::fabs(v) : v);
    if (n > count) settabcount(tab, t, n);
    return;
  }
  at_gettab(2, tab, status);
  if (status != 0) return;
  int32_t count = tabcount(tab, t);
  if (op == 4) {
    if (e < 1 || e > count) {
      status = 1;
      return;
    }
    if (t == 2 && e == 16) return;
    // The entries after e move down one place; table 2 passes over entry 16.
    int32_t seq[240];
    // seq lists the entries in use without the skipped one. Removing entry 15 of table 2 with
    // count 18 moves 17 to 15 and 18 to 17, clears 18 and leaves a count of 17.
    int32_t len = 0;
    for (int32_t x = 1; x <= count && x <= tabmax(t); ++x)
      if (!(t == 2 && x == 16)) seq[len++] = x;
    int32_t at = 0;
    while (at < len && seq[at] != e) ++at;
    for (int32_t j = at; j + 1 < len; ++j)
      put_entry(tab, t, seq[j], entry_value(tab, t, seq[j + 1]));
    if (len > 0) put_entry(tab, t, seq[len - 1], 0.0f);
    // Only the width codes of the table the entry left are renumbered; table 3 has none.
    if (t != 3) {
      int32_t ws = 0;
      at_wrenum(t, e, ws);
    }
    int32_t nc = count - 1;
    // Falling from 17 would give 16, the skipped entry, so the count goes to 15.
    if (t == 2 && nc == 16) nc = 15;
    settabcount(tab, t, nc);
    return;
  }
  // Dropping the last entry fails on an empty table. No width codes are renumbered, unlike op 4;
  // el_setwpair uses this to take back its own append before it puts the code on an element.
  if (count == 0) {
    status = 1;
    return;
  }
  put_entry(tab, t, count, 0.0f);
  int32_t nc = count - 1;
  if (t == 2 && nc == 16) nc = 15;
  settabcount(tab, t, nc);
}

void at_getval(const int32_t& op, const int32_t& t, const double& value, int32_t& entry,
               int32_t& status) {
  status = 0;
  ELEM_REF tab{0, 0};
  at_gettab(2, tab, status);
  if (status != 0) {
    status = 9;
    return;
  }
  if (t < 1 || t > 3) {
    entry = 0;
    status = 1;
    return;
  }
  int32_t count = tabcount(tab, t);
  if (op == 2) {
    entry = count;
    return;
  }
  // Both sides are rounded to whole ten-thousandths, so 0.25 becomes 2500, and the drawing
  // tolerance is scaled to match. Signs are ignored and the lowest matching entry wins.
  double tol = drwunits.pttol * 10000.0;
  double key = std::floor(std::fabs(value) * 10000.0 + 0.5);
  for (int32_t x = 1; x <= count && x <= tabmax(t); ++x) {
    if (t == 2 && x == 16) continue;
    double v = std::floor(std::fabs(static_cast<double>(entry_value(tab, t, x))) * 10000.0 + 0.5);
    if (std::fabs(v - key) < tol) {
      entry = x;
      return;
    }
  }
  entry = 0;
  status = 1;
}

// Codes 1-240 name table 1 and 241-480 table 2, so 250 is entry 10 of table 2. Op 1 reads the code
// from the element and 4 splits the given one; 2 builds it and sets it on the element, 3 only
// builds it. Code 0 splits into zeros with status 1.
void el_widthcode(const int32_t& op, const ELEM_REF& e, int32_t& t, int32_t& entry, int32_t& code,
                  int32_t& status) {
  status = 0;
  if (op == 1 || op == 4) {
    if (op == 1) code = el_getwidthx(e);
    if (code >= 1 && code <= 240) {
      t = 1;
      entry = code;
    } else if (code >= 241 && code <= 480) {
      t = 2;
      entry = code - 240;
    } else {
      t = entry = 0;
      status = 1;
    }
    return;
  }
  if (op != 2 && op != 3) {
    status = 1;
    return;
  }
  if (entry < 0 || entry > 240) {
    status = 1;
    return;
  }
  int32_t c = 0;
  if (t == 1 || entry == 0) {
    c = entry;
  } else if (t == 2) {
    c = entry + 240;
    if (c == 256) {
      status = 1;
      return;
    }
  } else {
    status = 1;
    return;
  }
  if (op == 3) {
    code = c;
    return;
  }
  if (entry > 0) {
    // Entry numbers belong to the element's own model, so that model is selected for the check,
    // and the caller's is selected again before either return.
    int32_t saved = saved_model();
    md_select(e.hdl);
    ELEM_REF tab{0, 0};
    at_gettab(2, tab, status);
    int32_t count = status == 0 ? tabcount(tab, t) : 0;
    md_select(saved);
    if (status != 0) {
      status = 9;
      return;
    }
    if (entry > count) {
      status = 1;
      return;
    }
  }
  el_setwidth(c, e);
}

// ---- width values, line fonts and copied attributes ---------------------------------------

namespace {

// Handle of an element's model; handle 0 names the current model.
int32_t model_of(const ELEM_REF& e) {
  return (u(e.hdl) & 0xFFFFu) == 0 ? saved_model() : e.hdl;
}

// Reference i (0-based) of a referencing element's data block; offset 0 when absent.
ELEM_REF member_at(const ELEM_REF& e, int32_t i) {
  ELEM_REF r{e.hdl, 0};
  el_getrefs(e, 1, i, &r);
  r.hdl = e.hdl;
  return r;
}

bool is_linegroup(const ELEM_REF& e) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  return t == 3018 && s == 4;
}

// Width code (t, entry) and bytes 2 and 3 onto one element.
void put_wpair(const ELEM_REF& e, int32_t t, int32_t entry, int32_t b2, int32_t b3,
               int32_t& status) {
  int32_t tt = t, ee = entry, code = 0;
  el_widthcode(2, e, tt, ee, code, status);
  if (status != 0) return;
  el_setbyte2(b2, e);
  el_setbyte3(b3, e);
}

// Width code and bytes onto an element, or onto the lines of a line group.
void apply_wpair(const ELEM_REF& e, int32_t t, int32_t entry, int32_t b2, int32_t b3,
                 int32_t& status) {
  status = 0;
  if (!is_linegroup(e)) {
    put_wpair(e, t, entry, b2, b3, status);
    return;
  }
  int32_t n = el_datlen(e);
  // The walk stops at the first refusal; lines already handled keep their new code. Members of
  // other types are passed over.
  for (int32_t i = 0; i < n && status == 0; ++i) {
    ELEM_REF m = member_at(e, i);
    if (m.off != 0 && el_gettype(m) == 2) put_wpair(m, t, entry, b2, b3, status);
  }
}

// Size charge of the kind-1 model file in the current model: a record of type t, no values.
void charge(int32_t type, int32_t& status) {
  int32_t info[15] = {};
  info[0] = type;
  md_addsize(info, 0, nullptr, status);
}

// Puts a line font on one element: the refusal of the font test, 1 when it already has
// the font, -3 at the model size limit, else 0 with the font set.
int32_t font_one(const ELEM_REF& e, int32_t font, int32_t& old) {
  int32_t r = 0;
  at_fontapp(0, e, nullptr, font, r);
  if (r != 0) return r;
  old = el_fontof(e);
  // An old font below 9 can't equal one from 20 to 38, so the charge is made only when the font is
  // about to change. It goes to the element's model, and a refusal returns before the font is set.
  if (old < 9 && font >= 20 && font <= 38) {
    int32_t saved = saved_model();
    md_select(model_of(e));
    int32_t kb = 0, st = 0;
    mf_kindbit(1, kb);
    if (kb != 0) {
      charge(3701, st);
      if (st == 0) charge(3700, st);
    }
    md_select(saved);
    if (st != 0) return st;
  }
  if (old == font) return 1;
  el_setfontx(font, e);
  return 0;
}

}  // namespace

void el_setwpair(const int32_t& mode, const ELEM_REF& e, const double& value, const int32_t& b2,
                 const int32_t& b3, int32_t& entry, int32_t& status) {
  status = 0;
  int32_t t = 1, c2 = b2, c3 = b3;
  // Type 1002 takes its widths from table 2 and gets zero bytes, whatever b2 and b3 say; other
  // types use table 1 and accept only equal bytes of 0, 59 or 60.
  if (el_gettype(e) == 1002) {
    t = 2;
    c2 = c3 = 0;
  } else if (!((b2 == 0 && b3 == 0) || (b2 == 59 && b3 == 59) || (b2 == 60 && b3 == 60))) {
    status = 9;
    return;
  }
  if (mode == 1) {
    int32_t saved = saved_model();
    md_select(model_of(e));
    int32_t kb = 0;
    mf_kindbit(1, kb);
    const int32_t h = md_curhdl();
    // A model already one short of its limit takes nothing, not even the new entry.
    if (kb != 0 && md_getsize(h) == mf_ca.w[MF_CA_SIZELIM] - 1) status = -3;
    bool appended = false;
    if (status == 0) {
      int32_t st = 0;
      at_getval(1, t, value, entry, st);
      // A missing table also gives a nonzero status here, and at_entry then creates it. Flag 1
      // stores the new value as negative, a sign at_getval ignores when searching.
      if (st != 0) {
        int32_t flag = 1;
        double v = value;
        at_entry(3, t, 0, flag, v, status);
        if (status == 0) at_getval(2, t, value, entry, status);
        appended = status == 0;
      }
    }
    if (status == 0 && kb != 0) {
      if (md_getsize(h) == mf_ca.w[MF_CA_SIZELIM] - 1)
        status = -3;
      else
        charge(1002, status);
      if (status != 0 && appended) {
        // The refused call keeps no entry it appended.
        int32_t flag = 0, st = 0;
        double v = 0.0;
        at_entry(5, t, 0, flag, v, st);
      }
    }
    md_select(saved);
    if (status != 0) return;
  }
  apply_wpair(e, t, entry, c2, c3, status);
}

void el_setfont_grp(const ELEM_REF& e, const int32_t& font, int32_t& old, int32_t& status) {
  status = 0;
  int32_t type = 0, comps = 0, groups = 0;
  el_getmembers(e, type, comps, groups);
  if (type == 0) {
    status = font_one(e, font, old);
    return;
  }
  bool seen3 = false;
  int32_t last = 0;
  int32_t n = el_datlen(e);
  for (int32_t i = 0; i < n; ++i) {
    ELEM_REF m = member_at(e, i);
    if (m.off == 0 || el_gettype(m) == 1002) continue;
    // old ends up with the font of the last member that passed the font test. Member results 3
    // then 0 give status 3, 0 then 1 give 1, and a -3 ends the walk at once.
    last = font_one(m, font, old);
    if (last == 3) seen3 = true;
    if (last == -3) break;
  }
  // The size limit stops the walk and is what the caller hears; else a refusal of 3 is kept.
  status = last == -3 ? -3 : seen3 ? 3 : last;
}

// The copy of a plain element made from its raw header already holds the source's colour,
// display, font and width words; the full transfer then rewrites each with the value it
// holds and charges nothing when the types and the three words agree (but for the precision
// bit), the display state is not 3, the font is a plain one, and the width code is 0 or names
// a table entry whose value the copy's model finds first at the same entry, in a model that
// keeps no size count. Only the font class bits are then left to write.
bool el_attrsheld(const int32_t& flags, const ELEM_REF& src, const ELEM_REF& dst) {
  const int32_t* hs = el_hdrc(src);
  const int32_t* hd = el_hdrc(dst);
  constexpr uint32_t kNoPrec = 0x7FFFFFFFu;
  if (((u(hs[EH_TYPE]) ^ u(hd[EH_TYPE])) & kNoPrec) != 0 || hs[EH_ATTR] != hd[EH_ATTR] ||
      hs[EH_COLR] != hd[EH_COLR])
    return false;
  // The fields are read from the source's header words; both elements are of one type.
  const uint32_t w0 = u(hs[EH_TYPE]), w1 = u(hs[EH_ATTR]);
  const int32_t type = static_cast<int32_t>(w0 & 0xFFFFu);
  if (type == 0 || type >= 3000 || type == 1002 || type == 2001 || type == 2002) return false;
  if (word_bits(w0, 24, 3) == 3) return false;
  const int32_t font = el_sext(word_bits(w1, 16, 14), 14);
  if (font < 0 || font >= 20) return false;
  // Neither element may refer to members.
  if (el_refkindof(type) != 0) return false;
  // The width code: below type 3000 no group stands for another element.
  const int32_t code = word_bits(w1, 8, 1) != 0 ? 0 : static_cast<int32_t>(w1 & 0xFFu);
  if (code == 0) return true;
  const int32_t b2 = el_getbyte2(src), b3 = el_getbyte3(src);
  if (!((b2 == 0 && b3 == 0) || (b2 == 59 && b3 == 59) || (b2 == 60 && b3 == 60))) return false;
  // With flag 128 the full transfer may scale the width of a linked source, so the copied code
  // can't be taken as the result.
  if ((flags & 128) != 0 && el_getlink(src) != 0) return false;
  const int32_t saved = saved_model();
  int32_t t = 0, entry = 0, c = 0, flag = 0, st = 0;
  double value = 0.0;
  md_select(model_of(src));
  el_widthcode(1, src, t, entry, c, st);
  if (st == 0) at_entry(1, t, entry, flag, value, st);
  md_select(model_of(dst));
  bool same = false;
  if (st == 0) {
    int32_t kb = 0, found = 0;
    mf_kindbit(1, kb);
    at_getval(1, t, value, found, st);
    // If entries 3 and 7 both hold 0.25 and the source uses 7, the search finds 3; the full
    // transfer would write 3, so the copied code does not count as the same.
    same = kb == 0 && st == 0 && found == entry;
  }
  md_select(saved);
  return same;
}

void el_copyattr(const int32_t& flags, const ELEM_REF& src, const ELEM_REF& dst, int32_t& status) {
  status = 0;
  if (el_attrsheld(flags, src, dst))
    el_setw1top(el_fontclass(src) & 3, dst);
  else
    el_transattr(flags, src, dst, status);
}

// Copies colour, display, font and width in that order. A refused colour, or a font refusal other
// than 1 or 2, returns at once and leaves the earlier steps in place; a width failure is reported
// at the end.
void el_transattr(const int32_t& flags, const ELEM_REF& src, const ELEM_REF& dst, int32_t& status) {
  status = 0;
  const int32_t colour = el_getcolor(src);
  const int32_t font = el_getfont(src);
  int32_t type = 0, sub = 0;
  el_gettypes(src, type, sub);
  el_setcolor_tree(colour, dst, status);
  if (status != 0) return;

  int32_t disp = el_getdisp(src);
  if (disp == 3) disp = 1;
  el_setattrs_tree(disp, dst);
  if (disp == 0 && el_getbit27(src) != 0) el_setbit27(1, dst);
  el_setbits28(el_getbits28(src), dst);
  el_setw1top(el_fontclass(src) & 3, dst);

  int32_t final_status = 0;
  bool patwidth = false;
  if (font >= 0) {
    int32_t dt = 0, ds = 0;
    el_gettypes(dst, dt, ds);
    if (type < 3000 && dt == type && ds == sub) {
      el_setfontx(font, dst);
    } else {
      int32_t old = 0, r = 0;
      el_setfont_grp(dst, font, old, r);
      // Result 1 means the font was already there, so it is no failure. A 2 is remembered and the
      // transfer goes on, except for font 0, where it is dropped.
      if (r == 1 || (r == 2 && font == 0)) r = 0;
      if (r == 2) {
        final_status = 2;
      } else if (r != 0) {
        status = r;
        return;
      }
    }
    if (font >= 20 && font <= 38) {
      int32_t st = 0;
      el_setwbyte_grp(el_getfontpat(src), dst, st);
      patwidth = st == 0;
      if ((flags & 1) != 0) el_setnum_grp(el_getpatval(src), dst, st);
    }
  } else {
    int32_t st = 0;
    el_setfont_chk(font, dst, st);
  }

  int32_t saved = saved_model();
  if (type == 2001 || type == 2002) {
    el_setwidthb(el_getwidthb(src), dst);
  } else {
    const int32_t b2 = el_getbyte2(src), b3 = el_getbyte3(src);
    // An entry number means something only in its own model, so the value is read with the
    // source's model selected and then matched or added in the target's.
    md_select(model_of(src));
    int32_t t = 0, entry = 0, code = 0, flag = 0, st = 0;
    double value = 0.0;
    el_widthcode(1, src, t, entry, code, st);
    if (st == 0) at_entry(1, t, entry, flag, value, st);
    md_select(model_of(dst));
    if (st != 0) {
      int32_t ws = 0;
      // The source has no usable entry. The width code is set to 0 unless the font pattern step
      // has just written its byte.
      if (!patwidth) apply_wpair(dst, 1, 0, 0, 0, ws);
      el_setbyte2(b2, dst);
      el_setbyte3(b3, dst);
    } else {
      const int32_t link = el_getlink(src);
      if ((flags & 128) != 0 && link != 0) {
        double place[16] = {};
        el_viewplace(ELEM_REF{src.hdl, link}, place);
        // The width is multiplied by place[4] of the linked view: 0.25 with a factor of 2.0
        // becomes 0.5.
        if (place[4] != 1.0) value *= place[4];
      }
      int32_t got = 0;
      el_setwpair(1, dst, value, b2, b3, got, st);
      if (st != 0) final_status = st;
    }
  }
  // Types change last because the font and width steps above choose their path by the target's
  // present type.
  if ((flags & 2) != 0) {
    el_settype(type, dst);
    el_setsubtype(sub, dst);
  }
  md_select(saved);
  status = final_status;
}

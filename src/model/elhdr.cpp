/*
 * Reads and writes the bit fields packed into the 11-word element header, addressed by a model
 * handle and an offset. Getters shift and mask one header word, some after stepping from a type
 * 3018 group to one of its components. Simple setters go through store or plain, which rewrite one
 * field and can mark the model as changed; setters that touch several fields load the header word
 * once and write it back. The tree setters at the end repeat a single-element setter over nested
 * components down to a depth limit. A missing model or an offset below 1 reads as an all-zero
 * header, and header writes to it are dropped.
 */
#include "model/elhdr.h"

#include "model/complist.h"
#include "model/elarray.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"

namespace {

// Component walks follow stored lists: a damaged model must not recurse without end.
constexpr int kMaxDepth = 64;

inline void mark(int32_t* rec) {
  md_markrec(rec);
}

// Stores a field of header word w; marks the model when `differs` and the counter is 0.
void store(const ELEM_REF& e, int w, int pos, int width, uint32_t value, bool do_mark,
           bool differs) {
  // The caller works out `differs` before the call, because the old field value is gone once the
  // word is rewritten.
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) return;
  if (do_mark && differs) mark(rec);
  h[w] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[w]), pos, width, value));
}

uint32_t field(const ELEM_REF& e, int w, int pos, int width) {
  return word_bits(el_hw(e, w), pos, width);
}

// Plain setter comparing the stored field with the value as given.
void plain(const ELEM_REF& e, int w, int pos, int width, int32_t v, bool do_mark) {
  // The stored field is unsigned and is compared in 64 bits, so setters of narrow fields mask v
  // first. With v = 261, el_setwidthb passes 5 and no mark is made if the byte is already 5.
  store(e, w, pos, width, static_cast<uint32_t>(v), do_mark,
        static_cast<int64_t>(field(e, w, pos, width)) != v);
}

// Word 0 of the data block less 2 is the number of data words. With header bit 31 set, two words
// make one value: a block word of 12 means 10 values, or 5 with the bit set. No data block gives
// 0.
int32_t value_count(const ELEM_REF& e) {
  const int32_t* r = md_recptr(e.hdl);
  if (r == nullptr || e.off <= 0) return 0;
  const int32_t* h = el_hdrp(r, e.off);
  if (h[EH_DATA] == 0) return 0;
  const int32_t* b = md_datw(r, h[EH_DATA]);
  int32_t n = b[0] - 2;
  if (word_bits(static_cast<uint32_t>(h[EH_TYPE]), 31, 1) != 0) n /= 2;
  return n;
}

// The reference starts as {0, 0} and callers test `off` against 0 to detect an absent component.
// Index i counts from 0.
ELEM_REF comp(const ELEM_REF& e, int32_t i) {
  ELEM_REF r{0, 0};
  el_getrefs(e, 1, i, &r);
  return r;
}

// Group redirect: a group of type 3018 sub-type 4 stands for its component 0 when that is
// a line, else for its component 1; an absent component leaves the group itself.
ELEM_REF group_target(const ELEM_REF& e) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  // Elements that are not such a group pass through unchanged, so getters can call this without
  // testing the type first.
  if (t != 3018 || s != 4) return e;
  ELEM_REF c0 = comp(e, 0);
  if (c0.off != 0 && el_gettype(c0) == 2) return c0;
  ELEM_REF c1 = comp(e, 1);
  return c1.off != 0 ? c1 : e;
}

// Note-group rule (type 3018 sub-type 1): the first non-text component when its sub-type
// is 7, else the second; the group itself when that one is absent.
ELEM_REF note_target(const ELEM_REF& e) {
  int32_t pair[2] = {0, 0}, count = 0, tcount = 0, st = 0;
  ELEM_REF refs[EL_RESOLVEMAX] = {};
  ELEM_REF tref{0, 0};
  el_resolveref(e, pair, count, refs, tcount, tref, st);
  // The count test must come before refs[0] is used; refs[1] is likewise read only when count is
  // at least 2.
  if (st != 0 || count < 1) return e;
  if (el_getsubtype(refs[0]) == 7) return refs[0];
  return count >= 2 && refs[1].off != 0 ? refs[1] : e;
}

// Returns -1 when the member lookup leaves the type at 0, which lets callers tell an element
// without a member list from a group with no components. Loops of the form i < c simply do not run
// for -1.
int32_t components(const ELEM_REF& e) {
  int32_t type = 0, comps = 0, groups = 0;
  el_getmembers(e, type, comps, groups);
  return type != 0 ? comps : -1;
}

// Both ends belong to the range. For these fonts the class is kept in bits 30-31 of word 1 instead
// of following from the font number.
bool patterned(int32_t font) {
  return font >= 20 && font <= 38;
}

}  // namespace

// ---- Getters ------------------------------------------------------------------

void el_getbit(const ELEM_REF& e, const int32_t& k, int32_t& value) {
  // k = 0 gives the whole low half of word 2, and k from 1 to 16 gives bit k - 1. For a low half
  // of 5, k = 1 and k = 3 give 1 and k = 2 gives 0.
  uint32_t w = el_hw(e, 2);
  if (k == 0)
    value = static_cast<int32_t>(w & 0xFFFFu);
  else if (k >= 1 && k <= 16)
    value = static_cast<int32_t>(word_bits(w, k - 1, 1));
  else
    value = 0;
}

// Word 3 holds only an offset, so the owner takes the handle of e and lies in the same model. The
// key is the signed upper half of word 4: 0xFFFF reads as -1.
int32_t el_getlinkref(const ELEM_REF& e, ELEM_REF& owner, int32_t& key) {
  const int32_t* h = el_hdrc(e);
  owner = ELEM_REF{e.hdl, h[EH_OWNER]};
  key = el_sext(word_bits(static_cast<uint32_t>(h[EH_KIND]), 16, 16), 16);
  return owner.off;
}

// While bit 8 is set the byte holds a pattern width, which el_getfontpat returns, so the line
// width is 0 here. For type 1002, bytes 1 to 240 stand for 257 to 496: byte 44 gives 300. Byte 0
// and bytes 241 to 255 are returned as they are.
int32_t el_getwidth(const ELEM_REF& e) {
  uint32_t w1 = el_hw(e, 1);
  if (word_bits(w1, 8, 1) != 0) return 0;
  int32_t wb = static_cast<int32_t>(w1 & 0xFFu);
  if (el_gettype(e) == 1002 && wb >= 1 && wb <= 240) return wb + 256;
  return wb;
}

int32_t el_fontclass(const ELEM_REF& e) {
  int32_t f = el_fontof(e);
  switch (f) {
    case 1:
    case 4:
    case 5:
    case 6:
      return 0;
    case 0:
    case 3:
    case 7:
    case 8:
      return 1;
    case 2:
    case 9:
      return 2;
    default:
      break;
  }
  // A patterned font has no fixed class; the two bits were filled by el_setfontx from the font it
  // replaced. Negative fonts and other numbers outside the cases give -1.
  if (patterned(f)) return static_cast<int32_t>(field(e, 1, 30, 2));
  return -1;
}

void el_gethdr(const ELEM_REF& e, int32_t& type, int32_t& sub, int32_t& disp, int32_t& count) {
  // The header is found once for its fields and the value count.
  const int32_t* r = md_recptr(e.hdl);
  const int32_t* h = r == nullptr || e.off <= 0 ? elhdr_detail::kZeroHdr : el_hdrp(r, e.off);
  const uint32_t w = static_cast<uint32_t>(h[EH_TYPE]);
  type = static_cast<int32_t>(w & 0xFFFFu);
  sub = static_cast<int32_t>((w >> 16) & 0xFFu);
  disp = static_cast<int32_t>(word_bits(w, 24, 3));
  count = 0;
  // This return also covers a missing model: the zero header has no data offset, so r is not used
  // below when it is null.
  if (h[EH_DATA] == 0) return;
  const int32_t n = md_datw(r, h[EH_DATA])[0] - 2;
  count = (w >> 31) != 0 ? n / 2 : n;
}

// Words 0 to 7 are in the order in which el_puthdr reads them back, so the two must change
// together. Words 10 to 14 are left untouched; el_unpackx fills them.
int32_t el_unpack(const ELEM_REF& e, ELEM_INFO& info, int32_t& count) {
  // The header is found once; its words give the fields as the single getters do.
  const int32_t* h = el_hdrc(e);
  const uint32_t w0 = static_cast<uint32_t>(h[EH_TYPE]), w1 = static_cast<uint32_t>(h[EH_ATTR]),
                 w2 = static_cast<uint32_t>(h[EH_COLR]);
  info.w[0] = static_cast<int32_t>(w0 & 0xFFFFu);
  info.w[1] = static_cast<int32_t>((w0 >> 16) & 0xFFu);
  info.w[2] = static_cast<int32_t>(word_bits(w0, 24, 3));
  info.w[3] = el_sext(word_bits(w1, 16, 14), 14);
  const int32_t wb = static_cast<int32_t>(w1 & 0xFFu);
  // Same rule as el_getwidth, using the type already placed in info.w[0], so that word must be
  // filled first.
  info.w[4] = word_bits(w1, 8, 1) != 0                    ? 0
              : info.w[0] == 1002 && wb >= 1 && wb <= 240 ? wb + 256
                                                          : wb;
  info.w[5] = el_sext(word_bits(w2, 16, 8), 8);
  info.w[6] = static_cast<int32_t>(word_bits(w2, 8, 8));
  info.w[7] = static_cast<int32_t>(word_bits(w2, 0, 8));
  info.w[8] = h[EH_OWNER];
  info.w[9] = 0;
  count = value_count(e);
  return count;
}

void el_unpackx(const ELEM_REF& e, ELEM_INFO& info, int32_t& count) {
  el_unpack(e, info, count);
  // The display state is at most 7, so adding 8 cannot disturb it: state 2 with bit 27 set gives
  // 10. el_puthdr takes the same 8 as a request to toggle bit 27, not as its new value.
  if (el_getbit27(e) != 0) info.w[2] += 8;
  const int32_t* h = el_hdrc(e);
  // Header words 6 to 10, from EH_DATA to EH_NEXT, go to words 10 to 14.
  for (int k = 0; k < 5; ++k) info.w[10 + k] = h[EH_DATA + k];
}

void el_typeinfo(const ELEM_REF& e, const int32_t& key, int32_t& kind, int32_t* words,
                 int32_t& status) {
  // Status stays 1 until the entry has been found and read; on these early returns `kind` and
  // `words` keep the caller's values. On success `words` must have room for three entries.
  status = 1;
  int32_t t = el_gettype(e);
  if (t < 20000 || t > 24999) return;
  int32_t index = 0, count = 0;
  int32_t pos = el_tabfind(1, e, key, index, count);
  if (pos == 0) return;
  int32_t ent[ME_WORDS] = {};
  el_getwords(e, ME_WORDS, pos, ent);
  // The unsigned cast keeps the shift from copying the sign bit, so kind lies between 0 and 65535.
  kind = static_cast<int32_t>(static_cast<uint32_t>(ent[ME_KIND]) >> 16);
  words[0] = ent[ME_FIRST];
  words[1] = ent[ME_CUR];
  words[2] = ent[ME_LAST];
  status = 0;
}

int32_t el_getfont(const ELEM_REF& e) {
  return el_fontof(group_target(e));
}
int32_t el_getwidthx(const ELEM_REF& e) {
  return el_getwidth(group_target(e));
}

// Counterpart of el_getwidth: the same byte is reported here only while bit 8 is set, and
// otherwise the result is 0.
int32_t el_getfontpat(const ELEM_REF& e) {
  ELEM_REF t = group_target(e);
  return field(t, 1, 8, 1) != 0 ? static_cast<int32_t>(field(t, 1, 0, 8)) : 0;
}

int32_t el_getbyte3(const ELEM_REF& e) {
  return static_cast<int32_t>(field(group_target(e), 2, 0, 8));
}

int32_t el_getbyte2(const ELEM_REF& e) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  ELEM_REF r = t == 3018 && s == 1 ? note_target(e) : group_target(e);
  return static_cast<int32_t>(field(r, 2, 8, 8));
}

double el_getpatval(const ELEM_REF& e) {
  ELEM_REF t = group_target(e);
  // Bit 15 tells whether property 13 holds a value, so the property lookup is skipped when it is
  // clear. The value is a double and must arrive as exactly two words; anything else reads as 0.0.
  if (field(t, 1, 15, 1) == 0) return 0.0;
  int32_t w[2] = {0, 0};
  int32_t form = 0, nread = 0, st = 0;
  el_propget(t, 13, 0, 2, 0, form, w, nread, st);
  if (st != 0 || nread != 2) return 0.0;
  return word_getdbl(w);
}

int32_t el_getnegfont(const ELEM_REF& e) {
  ELEM_REF t = e;
  int32_t ty = 0, s = 0;
  el_gettypes(e, ty, s);
  if (ty == 3018 && s == 5) {
    ELEM_REF c = comp(e, 0);
    if (c.off != 0) t = c;
  }
  // Class 3 is what el_setfont and el_puthdr store beside a negative font. Any other class gives
  // 0.
  return field(t, 1, 30, 2) == 3 ? el_fontof(t) : 0;
}

// ---- Setters without type check ------------------------------------------------

void el_settype(const int32_t& v, const ELEM_REF& e) {
  plain(e, 0, 0, 16, v, true);
}
void el_setsubtype(const int32_t& v, const ELEM_REF& e) {
  plain(e, 0, 16, 8, v, true);
}
void el_setsubtyp(const int32_t& v, const ELEM_REF& e) {
  el_setsubtype(v, e);
}
void el_setbit27(const int32_t& v, const ELEM_REF& e) {
  plain(e, 0, 27, 1, v & 1, true);
}
// Stored without marking the model, as are bits 9 and 12, the top byte of word 2 and the low half
// of word 4.
void el_setbits28(const int32_t& v, const ELEM_REF& e) {
  plain(e, 0, 28, 2, v & 3, false);
}

void el_setdouble(const int32_t& v, const ELEM_REF& e) {
  store(e, 0, 31, 1, static_cast<uint32_t>(v) & 1u, true,
        static_cast<int32_t>(field(e, 0, 31, 1)) != v);
}

// Changes the byte alone. Bit 8 stays as it is, so the byte goes on being read as a line or a
// pattern width, whichever it was before; el_setwidth is the one that switches.
void el_setwidthb(const int32_t& v, const ELEM_REF& e) {
  plain(e, 1, 0, 8, v & 255, true);
}
void el_setbit9(const int32_t& v, const ELEM_REF& e) {
  plain(e, 1, 9, 1, v & 1, false);
}
void el_setbit12(const int32_t& v, const ELEM_REF& e) {
  plain(e, 1, 12, 1, v & 1, false);
}
void el_setbit13(const int32_t& v, const ELEM_REF& e) {
  plain(e, 1, 13, 1, v & 1, true);
}
void el_setbit14(const int32_t& v, const ELEM_REF& e) {
  plain(e, 1, 14, 1, v & 1, true);
}

void el_setw1top(const int32_t& v, const ELEM_REF& e) {
  // The header is found once for the comparison and the write.
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) return;
  const uint32_t w1 = static_cast<uint32_t>(h[EH_ATTR]);
  if (static_cast<int32_t>(word_bits(w1, 30, 2)) != v) mark(rec);
  h[EH_ATTR] = static_cast<int32_t>(word_setbits(w1, 30, 2, static_cast<uint32_t>(v)));
}

void el_setfont(const int32_t& v, const ELEM_REF& e) {
  // The comparison uses the signed font, while the store keeps 14 bits: -5 is stored as 16379 and
  // reads back as -5.
  bool differs = el_fontof(e) != v;
  store(e, 1, 16, 14, static_cast<uint32_t>(v) & 16383u, true, differs);
  // The class bits mark a negative font for el_getnegfont. A font of 0 or more leaves them as they
  // were.
  if (v < 0) store(e, 1, 30, 2, 3u, false, false);
}

// Compared as a signed value but stored as a byte: -1 is stored as 255 and el_getcolor returns -1
// again.
void el_setcolor(const int32_t& v, const ELEM_REF& e) {
  store(e, 2, 16, 8, static_cast<uint32_t>(v) & 255u, true, el_getcolor(e) != v);
}

void el_setbyte2(const int32_t& v, const ELEM_REF& e) {
  plain(e, 2, 8, 8, v & 255, true);
}
void el_setbyte3(const int32_t& v, const ELEM_REF& e) {
  plain(e, 2, 0, 8, v & 255, true);
}
void el_setbyte3_v(const int32_t& v, const ELEM_REF& e) {
  el_setbyte3(v, e);
}
void el_settop(const int32_t& v, const ELEM_REF& e) {
  store(e, 2, 24, 8, static_cast<uint32_t>(v), false, false);
}
void el_setlink(const int32_t& v, const ELEM_REF& e) {
  plain(e, 3, 0, 32, v, true);
}

void el_setw4hi(const int32_t& v, const ELEM_REF& e) {
  store(e, 4, 16, 16, static_cast<uint32_t>(v), true, el_getw4hi(e) != v);
}

void el_setw4lo(const int32_t& v, const ELEM_REF& e) {
  store(e, 4, 0, 16, static_cast<uint32_t>(v) & 0xFFFFu, false, false);
}

void el_setwidth(const int32_t& width, const ELEM_REF& e) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) return;
  uint32_t w1 = static_cast<uint32_t>(h[EH_ATTR]);
  bool bit8 = word_bits(w1, 8, 1) != 0;
  // A width above 255 can never equal the byte, so setting one marks the model even if nothing
  // changes. el_putdisp repeats this outcome in its own test.
  if (!(static_cast<int32_t>(w1 & 255u) == width && !bit8)) mark(rec);
  // While bit 8 is set the byte is a pattern width, and a line width of 0 must not erase it. A
  // nonzero width takes the byte over and clears the flag.
  if (width == 0 && bit8) return;
  w1 = word_setbits(w1, 0, 8, static_cast<uint32_t>(width));
  if (width != 0) w1 = word_setbits(w1, 8, 1, 0);
  h[EH_ATTR] = static_cast<int32_t>(w1);
}

// Changes the font together with the data that depends on it. Moves between fonts 0 to 8 and the
// patterned range convert the class bits; other changes, such as one patterned font to another,
// replace only the font number.
void el_setfontx(const int32_t& font, const ELEM_REF& e) {
  int32_t old = el_fontof(e);
  if (old >= 0 && old <= 8 && patterned(font)) {
    // The class must be taken while the old font is still stored. Going from font 3 to font 25
    // saves class 1, which el_fontclass then returns for font 25.
    store(e, 1, 30, 2, static_cast<uint32_t>(el_fontclass(e)), false, false);
  } else if (patterned(old) && font >= 0 && font <= 8) {
    store(e, 1, 30, 2, 0u, false, false);
    // A plain font carries no pattern, so its width byte, flag and property value are removed
    // along with the class.
    el_setpatwidth(0, e);
    int32_t st = 0;
    el_setpatval(0.0, e, st);
  }
  store(e, 1, 16, 14, static_cast<uint32_t>(font) & 16383u, true, old != font);
}

void el_setpatwidth(const int32_t& v, const ELEM_REF& e) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) return;
  uint32_t w1 = static_cast<uint32_t>(h[EH_ATTR]);
  // A nonzero value makes the byte a pattern width by setting bit 8, and also overwrites both low
  // bytes of word 2. Zero clears the byte only if bit 8 was set, so an ordinary line width
  // survives. The model is marked in either case.
  if (v != 0) {
    w1 = word_setbits(word_setbits(w1, 8, 1, 1), 0, 8, static_cast<uint32_t>(v));
    uint32_t w2 = static_cast<uint32_t>(h[EH_COLR]);
    h[EH_COLR] = static_cast<int32_t>(word_setbits(word_setbits(w2, 8, 8, 59), 0, 8, 59));
  } else if (word_bits(w1, 8, 1) != 0) {
    w1 = word_setbits(word_setbits(w1, 0, 8, 0), 8, 1, 0);
  }
  h[EH_ATTR] = static_cast<int32_t>(w1);
  mark(rec);
}

void el_setpatval(const double& v, const ELEM_REF& e, int32_t& status) {
  status = 0;
  // Zero means no stored value: the property is cut and the flag cleared, and el_getpatval returns
  // 0.0 for a clear flag.
  if (v != 0.0) {
    int32_t w[2];
    word_putdbl(w, v);
    el_subset(e, 13, 0, 6, 2, w, status);
    if (status == 1) el_putsub(e, 13, 0, 6, 2, w, status);
    // The flag is set only once the property has been stored, so a failed write does not leave bit
    // 15 announcing a value that is not there.
    if (status == 0) store(e, 1, 15, 1, 1u, false, false);
  } else if (field(e, 1, 15, 1) != 0) {
    int32_t st = 0;
    el_subcut(e, 13, 0, -1, -1, st);
    store(e, 1, 15, 1, 0u, false, false);
  }
}

// The low three bits of a are the display state and 8 toggles the hold bit 27. A held element
// ignores a request without the toggle: with state 2 held, a = 1 changes nothing, while a = 9
// releases the hold and sets state 1. On an element not held, a = 9 sets the hold and state 1.
void el_setattrs(const int32_t& a, const ELEM_REF& e) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) return;
  uint32_t w0 = static_cast<uint32_t>(h[EH_TYPE]);
  bool hold = word_bits(w0, 27, 1) != 0;
  bool toggle = (a & 8) != 0;
  if (hold) {
    if (!toggle) return;
    w0 = word_setbits(word_setbits(w0, 27, 1, 0), 24, 3, static_cast<uint32_t>(a & 7));
    h[EH_TYPE] = static_cast<int32_t>(w0);
    mark(rec);
    return;
  }
  if (toggle) {
    w0 = word_setbits(w0, 27, 1, 1);
    mark(rec);
  } else if (md_ctl.suppress == 0) {
    int32_t old = static_cast<int32_t>(word_bits(w0, 24, 3));
    // Only a change between zero and nonzero counts here: 0 to 3 marks the model, while 2 to 3 is
    // stored without a mark.
    if (old != (a & 7) && (old == 0 || (a & 7) == 0)) {
      mark(rec);
      if (word_bits(static_cast<uint32_t>(h[EH_ATTR]), 12, 1) != 0) {
        int32_t st = 0;
        el_vsnotice(7, e, st);
        // Header pointer and word are fetched again after the notice, so the final store does not
        // write through a pointer or a copy taken before that call.
        h = el_hdrw(e, &rec);
        if (h == nullptr) return;
        w0 = static_cast<uint32_t>(h[EH_TYPE]);
      }
    }
  }
  h[EH_TYPE] = static_cast<int32_t>(word_setbits(w0, 24, 3, static_cast<uint32_t>(a & 7)));
}

// Writes info words 0 to 7 and ignores the owner in word 8. Type, sub-type, display state and
// colour bytes are stored without a mark; marking comes only from the font and width setters
// called here.
void el_puthdr(const ELEM_REF& e, const ELEM_INFO& info) {
  int32_t* h = el_hdrw(e);
  if (h == nullptr) return;
  uint32_t w0 = static_cast<uint32_t>(h[EH_TYPE]);
  w0 = word_setbits(w0, 0, 16, static_cast<uint32_t>(info.w[0]));
  w0 = word_setbits(w0, 16, 8, static_cast<uint32_t>(info.w[1]));
  bool hold = word_bits(w0, 27, 1) != 0;
  bool toggle = (info.w[2] & 8) != 0;
  if (!hold && toggle)
    w0 = word_setbits(w0, 27, 1, 1);
  else if (hold && toggle)
    w0 = word_setbits(w0, 27, 1, 0);
  // `hold` is the bit as it was before this call. A held element keeps its display state unless
  // the same call releases it.
  if (!(hold && !toggle)) w0 = word_setbits(w0, 24, 3, static_cast<uint32_t>(info.w[2] & 7));
  h[EH_TYPE] = static_cast<int32_t>(w0);
  el_setfontx(info.w[3], e);
  // el_setfontx does not write class 3 for a negative font, so it is done here.
  if (info.w[3] < 0) store(e, 1, 30, 2, 3u, false, false);
  el_setwidth(info.w[4], e);
  store(e, 2, 16, 8, static_cast<uint32_t>(info.w[5]), false, false);
  store(e, 2, 8, 8, static_cast<uint32_t>(info.w[6]), false, false);
  store(e, 2, 0, 8, static_cast<uint32_t>(info.w[7]), false, false);
}

void el_putdisp(const ELEM_REF& e, const int32_t& disp) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) return;
  uint32_t w0 = static_cast<uint32_t>(h[EH_TYPE]);
  // Follows the hold rule of el_puthdr, so this must hold the old bit: both the toggle and the
  // display state test below depend on it.
  const bool hold = word_bits(w0, 27, 1) != 0;
  const bool toggle = (disp & 8) != 0;
  if (toggle) w0 = word_setbits(w0, 27, 1, hold ? 0u : 1u);
  if (!(hold && !toggle)) w0 = word_setbits(w0, 24, 3, static_cast<uint32_t>(disp & 7));
  h[EH_TYPE] = static_cast<int32_t>(w0);
  // The element's own font, width and colours written back change only these: a negative
  // font's class bits, and the model's mark where el_setwidth sets it (a width that is not
  // the width byte as it stands: the pattern flag set, or a text's byte of 1 to 240).
  uint32_t w1 = static_cast<uint32_t>(h[EH_ATTR]);
  if (el_sext(word_bits(w1, 16, 14), 14) < 0) {
    w1 = word_setbits(w1, 30, 2, 3u);
    h[EH_ATTR] = static_cast<int32_t>(w1);
  }
  const uint32_t wb = w1 & 255u;
  if (word_bits(w1, 8, 1) != 0 || ((w0 & 0xFFFFu) == 1002 && wb >= 1 && wb <= 240)) mark(rec);
}

// ---- Setters with a type test ------------------------------------------------

void el_setfont_chk(const int32_t& v, const ELEM_REF& e, int32_t& status) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  status = 0;
  if (t == 3018 && s == 5) {
    ELEM_REF c = comp(e, 0);
    int32_t ct = 0, cs = 0;
    el_gettypes(c, ct, cs);
    // If component 0 is not type 2002 sub-type 10, nothing is written and status remains 0, so
    // status 0 alone does not prove that a font was stored.
    if (c.off != 0 && ct == 2002 && cs == 10) el_setfont(v, c);
  } else if (t == 2001 || t == 2002 || (t == 21 && s == 1) || (t == 3 && s == 2)) {
    el_setfont(v, e);
  } else {
    status = 12;
  }
}

void el_setwidraw_chk(const int32_t& v, const ELEM_REF& e, int32_t& status) {
  int32_t t = el_gettype(e);
  status = t == 2001 || t == 2002 ? 0 : 12;
  if (status == 0) el_setwidthb(v, e);
}

void el_setflag_2002(const int32_t& v, const ELEM_REF& e, int32_t& status) {
  status = el_gettype(e) == 2002 && el_getsubtype(e) == 20 ? 0 : 12;
  // Goes to store directly and leaves the model unmarked, unlike el_setbit14 on the same bit.
  // el_setbit13_chk differs from el_setbit13 in the same way.
  if (status == 0) store(e, 1, 14, 1, static_cast<uint32_t>(v) & 1u, false, false);
}

void el_setbit13_chk(const int32_t& v, const ELEM_REF& e, int32_t& status) {
  int32_t t = el_gettype(e);
  status = t >= 30000 && t <= 39999 ? 0 : 12;
  if (status == 0) store(e, 1, 13, 1, static_cast<uint32_t>(v) & 1u, false, false);
}

void el_setwbyte_grp(const int32_t& v, const ELEM_REF& e, int32_t& status) {
  status = 0;
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  if (t == 3018 && s == 4) {
    int32_t type = 0, c = 0, g = 0;
    el_getmembers(e, type, c, g);
    if (type == 0) return;
    // Components with a patterned font get the width, and components that are neither patterned
    // nor lines are passed over. A line without a patterned font ends the loop with status 12, and
    // components set before it keep their new width.
    for (int32_t i = 0; i < c && status == 0; ++i) {
      ELEM_REF m = comp(e, i);
      if (m.off == 0) continue;
      if (patterned(el_fontof(m)))
        el_setpatwidth(v, m);
      else if (el_gettype(m) == 2)
        status = 12;
    }
    return;
  }
  if (patterned(el_fontof(e)))
    el_setpatwidth(v, e);
  else
    status = 12;
}

void el_setbyte2_chk(const int32_t& v, const ELEM_REF& e) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  // Takes the same redirect as el_getbyte2 for sub-type 1, so both work on the same component of a
  // note group.
  el_setbyte2(v, t == 3018 && s == 1 ? note_target(e) : e);
}

// ---- Setters over components ---------------------------------------------------

namespace {

// The element is set before its components. At the depth limit an element is still set itself, but
// its components are not visited.
void attrs_tree(int32_t a, const ELEM_REF& e, int depth) {
  el_setattrs(a, e);
  int32_t c = components(e);
  if (c >= 0 && depth < kMaxDepth) {
    for (int32_t i = 0; i < c; ++i) {
      ELEM_REF m = comp(e, i);
      if (m.off != 0) attrs_tree(a, m, depth + 1);
    }
  } else if (c < 0 && el_gettype(e) == 4510) {
    // With a = 0 the elements listed by the 4510 get 3 in bits 28-29; otherwise they get the value
    // stored on the 4510 itself.
    int32_t v = a == 0 ? 3 : el_getbits28(e);
    el_setbits28_vset(v, e);
  }
}

void bit27_tree(int32_t v, const ELEM_REF& e, int depth) {
  el_setbit27(v, e);
  int32_t c = components(e);
  for (int32_t i = 0; i < c && depth < kMaxDepth; ++i) {
    ELEM_REF m = comp(e, i);
    if (m.off != 0) bit27_tree(v, m, depth + 1);
  }
}

void top_tree(int32_t v, const ELEM_REF& e, int depth) {
  int32_t c = components(e);
  for (int32_t i = 0; i < c && depth < kMaxDepth; ++i) {
    ELEM_REF m = comp(e, i);
    if (m.off != 0) top_tree(v, m, depth + 1);
  }
  el_settop(v, e);
}

// bits28_tree and bits28_vset call each other and pass one depth count along, so the limit covers
// both kinds of nesting together.
void bits28_tree(int32_t v, const ELEM_REF& e, int depth);

void bits28_vset(int32_t v, const ELEM_REF& e, int depth) {
  if (depth >= kMaxDepth) return;
  // The list has no count here: the first index with a nonzero status ends it, and the fixed bound
  // stops the loop if that never comes.
  for (int32_t i = 0; i < 32767; ++i) {
    ELEM_REF r{0, 0};
    int32_t st = 0;
    el_getviewsub(-34000, 70, e, 1, i, &r, st);
    if (st != 0) break;
    bits28_tree(v, r, depth + 1);
  }
}

void bits28_tree(int32_t v, const ELEM_REF& e, int depth) {
  if (el_gettype(e) != 4510) {
    int32_t c = components(e);
    for (int32_t i = 0; i < c && depth < kMaxDepth; ++i) {
      ELEM_REF m = comp(e, i);
      if (m.off != 0) bits28_tree(v, m, depth + 1);
    }
  } else if (el_getdisp(e) != 0) {
    // The listed elements are reached only while the 4510 has a nonzero display state; its own
    // bits are set below either way.
    bits28_vset(v, e, depth);
  }
  el_setbits28(v, e);
}

// Status must be 0 on entry. A nonzero status from the size charge leaves that element's colour
// alone and stops the loops at every level, but colours already set remain.
void color_tree(int32_t colour, const ELEM_REF& e, int32_t& status, int depth) {
  int32_t c = components(e);
  if (c < 0) {
    // Only a first colour on a kept element is charged: the element's model is made current
    // for its entity-kind bit only then.
    if (el_gettype(e) < 4000 && el_getcolor(e) == 0 && colour != 0 && el_getw4hi(e) != 6) {
      // Packs page and model number into one handle so the current model can be restored: page 2
      // and model 5 give 517. The restore must follow before anything else relies on the current
      // model.
      int32_t saved = (md_ctl.curpage << 8) | (md_ctl.curmdl & 255);
      md_select(e.hdl);
      int32_t n = 0;
      mf_kindbit(1, n);
      md_select(saved);
      if (n != 0) {
        ELEM_INFO info{};
        info.w[0] = 1002;
        info.w[5] = colour;
        md_addsize(info.w, 0, nullptr, status);
      }
    }
    if (status == 0) el_setcolor(colour, e);
    return;
  }
  // An element with a member list takes the colour without a size charge; only elements without
  // one are charged.
  el_setcolor(colour, e);
  for (int32_t i = 0; i < c && status == 0 && depth < kMaxDepth; ++i) {
    ELEM_REF m = comp(e, i);
    if (m.off != 0) color_tree(colour, m, status, depth + 1);
  }
}

}  // namespace

void el_setattrs_tree(const int32_t& a, const ELEM_REF& e) {
  attrs_tree(a, e, 0);
}
void el_setbit27_tree(const int32_t& v, const ELEM_REF& e) {
  bit27_tree(v, e, 0);
}
void el_settop_tree(const int32_t& v, const ELEM_REF& e) {
  top_tree(v, e, 0);
}
void el_setbits28_tree(const int32_t& v, const ELEM_REF& e) {
  bits28_tree(v, e, 0);
}
void el_setbits28_vset(const int32_t& v, const ELEM_REF& e) {
  bits28_vset(v, e, 0);
}

void el_setcolor_tree(const int32_t& colour, const ELEM_REF& e, int32_t& status) {
  status = 0;
  color_tree(colour, e, status, 0);
}

void el_setbit9_pair(const int32_t& v, const ELEM_REF& e) {
  el_setbit9(v, e);
  int32_t owner = el_getlink(e);
  // Setting the bit also sets it on the owner in the same model, if there is one. Clearing it acts
  // on e alone.
  if (v != 0 && owner != 0) el_setbit9(v, ELEM_REF{e.hdl, owner});
}

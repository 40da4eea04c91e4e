/*
 * Walks the elements of the current model and brings composites and dimensions into the newer
 * form, then stamps the date into the model text. The walk takes its list of slots up front. Since
 * the handlers delete member elements on the way, each slot is tested again before use. Composites
 * of type 3012 and 3013 go to the naming step; dimensions and 3018 of subtype 1 go to the member
 * step. The dimension text clean-up is a separate entry that the walk does not call; it shares the
 * member listing with the other steps.
 */
#include "modelfile/mfupgcomp6.h"

#include <cstring>
#include <vector>

#include "base/numtext.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/mfupgnames.h"
#include "modelfile/mfupgval.h"
#include "tavrin.h"

namespace {

// 64 words are 256 characters, the size of the edit buffer in mf_upg_dimtext; the two must change
// together.
constexpr int32_t kMaxTextWords = 64;
constexpr unsigned char kField = 16;

bool is_dim(int32_t t) {
  return t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022;
}

std::vector<int32_t> words_of(const ELEM_REF& e) {
  const int32_t n = el_datlen(e);
  std::vector<int32_t> v(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) el_getwords(e, n, 0, v.data());
  return v;
}

// The members that a composite's data block lists, live ones only.
std::vector<ELEM_REF> members(const ELEM_REF& e) {
  // Each data word is taken as an offset in the composite's own model. Zero words, the composite
  // itself and dead or typeless slots are skipped; the order of the block is kept, and
  // dimension_members depends on it.
  std::vector<ELEM_REF> out;
  for (int32_t off : words_of(e)) {
    const ELEM_REF m{e.hdl, off};
    if (off != 0 && off != e.off && mf_liveref(m) && el_gettype(m) != 0) out.push_back(m);
  }
  return out;
}

// The name of a 3012 or 3013 from its member of subtype 1: its first 20 characters.
void name_composite(const ELEM_REF& e) {
  ELEM_REF m{e.hdl, 0};
  mf_membysub(1, e, m);
  if (m.off != 0) {
    // The words start as blanks (0x20 four times), so a short member is padded: 2 words give 8
    // characters and 12 blanks.
    int32_t w[5] = {0x20202020, 0x20202020, 0x20202020, 0x20202020, 0x20202020};
    const int32_t have = el_datlen(m) < 5 ? el_datlen(m) : 5;
    if (have > 0) el_getwords(m, have, 0, w);
    char c[20];
    std::memcpy(c, w, 20);
    int32_t len = 20;
    while (len > 0 && (c[len - 1] == ' ' || c[len - 1] == '\0')) --len;
    int32_t st = 0;
    // The length goes from characters to whole words, rounded up: 9 characters take 3 words. A
    // blank name writes no sub-record, but its member is deleted all the same.
    if (len > 0) el_putsub(e, 3, 0, 0, (len + 3) / 4, w, st);
    el_delete(m, st);
  }
  if (el_gettype(e) == 3012 && el_getsubtype(e) == 1) {
    int32_t st = 0;
    el_setw2bit(e, 1, 2, st);
  }
}

// Members of a dimension (or of a 3018 of subtype 1) in the current display form.
void dimension_members(const ELEM_REF& e) {
  int32_t st = 0;
  // Packing comes first because members() below reads the list from the data block.
  el_packmembers(e, st);
  const int32_t disp = el_getdisp(e);
  int32_t t = 0, k = 0;
  el_gettypes(e, t, k);
  const bool radius = k == 9 && (t == 3016 || t == 3021);
  int32_t noted = -1;
  std::vector<ELEM_REF> drop;
  for (const ELEM_REF& m : members(e)) {
    if (el_gettype(m) == 1002) continue;
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(m, info, count);
    // Only a word whose low three bits are all 0 is replaced: 16 becomes 8, while 3 stays 3.
    if (disp == 1 && (info.w[2] & 7) == 0) info.w[2] = 8;
    info.w[3] = 1;
    el_puthdr(m, info);
    if (!radius || el_gettype(m) != 2) continue;
    const int32_t s = el_getsubtype(m);
    if (s == 1) {
      const int32_t b3 = el_getbyte3(m), b2 = el_getbyte2(m);
      // A byte 2 above 37 is moved down by 38, so 40 becomes 2. With byte 3 at 38 or more the
      // member is dropped instead and byte 3 less 40 is kept for a subtype 4 line later in the
      // list: 45 gives 5. For 38 and 39 the result is negative, and no line receives it.
      if (b3 < 38 && b2 > 37) {
        el_setbyte2(b2 - 38, m);
      } else if (b3 >= 38) {
        noted = b3 - 40;
        drop.push_back(m);
      }
    } else if (s == 4 && noted >= 0) {
      el_setbyte2(noted, m);
    }
  }
  // Deletion waits until the loop is done, so no member goes away while the list is being worked
  // through.
  for (const ELEM_REF& m : drop) el_delete(m, st);
}

// Columns 68 and 69 the year, 70 to 72 the day of the year with leading zeros. Only a
// model text that is there is stamped: a model whose description was blank keeps none.
void date_stamp(const MF_HDR& hdr) {
  int32_t t[8] = {};
  int32_t st = 0;
  ELEM_REF tx{md_curhdl(), 0};
  md_rootent(tx.hdl, 4, tx, st);
  if (tx.off == 0) return;
  // The time word passes through an unsigned type, so a value with the top bit set stays positive
  // instead of turning negative.
  mf_datestamp(1, static_cast<int64_t>(static_cast<uint32_t>(hdr.w[MH_TIME])), t, st);
  if (st != 0) return;
  int32_t h = md_curhdl();
  char text[73];
  std::memset(text, ' ', sizeof text);
  gmdtxt(&h, text);
  ut_int2txt(t[0], text + 67, 2);
  const int32_t d = t[3];  // 1 to 366
  // The digits are set one by one to keep the leading zeros: day 7 gives 007. Index 69 is column
  // 70.
  text[69] = static_cast<char>('0' + d / 100 % 10);
  text[70] = static_cast<char>('0' + d / 10 % 10);
  text[71] = static_cast<char>('0' + d % 10);
  pmdtxt(&h, text);
}

}  // namespace

void mf_upg_dimtext(const ELEM_REF& dim, int32_t& status) {
  status = 0;
  ELEM_REF txt{dim.hdl, 0};
  for (const ELEM_REF& m : members(dim))
    if (el_gettype(m) == 1002) {
      txt = m;
      break;
    }
  if (txt.off == 0) return;
  const bool dbl = el_isdouble(txt) != 0;
  // The characters start after 9 leading words, or 18 in a double-precision text. A text without
  // characters or above the word limit is left alone.
  const int32_t words = el_datlen(txt) - (dbl ? 18 : 9);
  if (words < 1 || words > (dbl ? 2 : 1) * kMaxTextWords) return;
  std::vector<int32_t> w(static_cast<std::size_t>(words));
  el_getwords(txt, words, dbl ? 18 : 9, w.data());
  unsigned char buf[256];
  std::memset(buf, ' ', sizeof buf);
  // At most 256 bytes are edited. Words beyond them in a long double-precision text stay in w and
  // are written back as they were.
  const int32_t n = words * 4 < 256 ? words * 4 : 256;
  std::memcpy(buf, w.data(), static_cast<std::size_t>(n));
  if (n >= 2 && buf[0] == 11 && buf[1] == 0) return;
  bool changed = false;
  // Closes the gap at i and puts a blank at the end, so n stays the same throughout; this also
  // ends the loop that removes repeated separators.
  auto remove_at = [&](int32_t i) {
    std::memmove(buf + i, buf + i + 1, static_cast<std::size_t>(n - i - 1));
    buf[n - 1] = ' ';
    changed = true;
  };
  int32_t runs = 0, open = 0;
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char c = buf[i];
    if (c == kField) {
      ++runs;
      while (i + 1 < n && buf[i + 1] == kField) remove_at(i + 1);
    } else if (c == 7 || c == 18 || c == 20) {
      // Only one bracket may be open at a time. An opener met while another is open becomes a
      // plain character, and any of the three closers ends the open state, whichever code opened
      // it.
      if (open == 0) {
        open = c;
      } else {
        buf[i] = c == 7 ? 5 : c == 18 ? '{' : '[';
        changed = true;
      }
    } else if (c == 8 || c == 19 || c == 21) {
      open = 0;
    }
  }
  // With exactly three separators left, the second is removed: A|B|C|D becomes A|BC|D, where |
  // stands for code 16.
  if (runs == 3) {
    int32_t seen = 0;
    for (int32_t i = 0; i < n; ++i)
      if (buf[i] == kField && ++seen == 2) {
        remove_at(i);
        break;
      }
  }
  if (!changed) return;
  std::memcpy(w.data(), buf, static_cast<std::size_t>(n));
  el_putwords(txt, words, dbl ? 18 : 9, w.data());
  // Trailing blank words (pairs in a double-precision text) leave the block.
  const int32_t unit = dbl ? 2 : 1;
  int32_t keep = words;
  // Ten single-precision words with three blank ones at the end keep 7, and the block becomes 16
  // words long. In a double-precision text a pair goes only when both of its words are blank.
  auto blank = [&](int32_t k) { return w[static_cast<std::size_t>(k)] == 0x20202020; };
  while (keep >= unit && blank(keep - 1) && (unit == 1 || blank(keep - 2))) keep -= unit;
  if (keep < words) el_datresize(1, txt, (dbl ? 18 : 9) + keep, status);
}

void mf_upg_comp6(MF_HDR& hdr, int32_t& status) {
  const int32_t h = md_curhdl();
  // The active state is saved here and put back after the date stamp; an early return added in
  // between would leave it off.
  const int32_t was = at_isactive();
  at_setactive(0);
  // pending: the clean-up of levels 1 and 2 (mf_upg_old3), the texts of notes (3018,
  // subtype 4) and the associative conics (mf_upg_conic6) need the text and
  // regeneration routines; those elements are left as loaded.
  for (int32_t off : mf_liveslots(h, true)) {
    const ELEM_REF e{h, off};
    if (!mf_liveref(e) || el_gettype(e) == 0) continue;
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    if (t == 3012 || t == 3013)
      name_composite(e);
    else if (is_dim(t) || (t == 3018 && s == 1))
      dimension_members(e);
  }
  date_stamp(hdr);
  at_setactive(was);
  status = 0;
}

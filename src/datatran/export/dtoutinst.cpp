#include "datatran/export/dtoutinst.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtattr.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtouttext.h"
#include "datatran/export/dtputtext.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/usecount.h"
#include "regen/pasym.h"
#include "ui/cstab.h"

namespace {

constexpr int32_t kExt = 7;         // words of a placement's long-form extension
constexpr int32_t kFirstWords = 6;  // the placement's header and five first words
constexpr int32_t kMaxChars = 2000;
constexpr int32_t kMaxRelated = 256;

// The designated-symbol table over -30 to 169: 0 where a code has no host code.
constexpr std::array<int16_t, 200> make_symtab() {
  std::array<int16_t, 200> t{};
  auto set = [&t](int a, int b) { t[static_cast<size_t>(a + 30)] = static_cast<int16_t>(b); };
  constexpr int pairs[][2] = {{1, 1},   {2, 27},  {3, 64},   {4, 60},  {5, 28},  {6, 45},
                              {7, 17},  {8, 62},  {9, 14},   {10, 30}, {11, 29}, {12, 15},
                              {13, 44}, {14, 33}, {15, 12},  {16, 34}, {27, 59}, {28, 31},
                              {29, 13}, {30, 63}, {31, 47},  {32, 48}, {33, 61}, {64, 46},
                              {93, 16}, {95, 98}, {139, 32}, {158, 11}};
  for (const auto& p : pairs) set(p[0], p[1]);
  // Runs: first code, last code, host code of the first.
  constexpr int runs[][3] = {{17, 26, 177}, {34, 42, 130}, {43, 51, 146}, {52, 59, 163},
                             {66, 74, 66},  {75, 83, 82},  {84, 91, 99}};
  for (const auto& r : runs)
    for (int a = r[0]; a <= r[1]; ++a) set(a, r[2] + (a - r[0]));
  return t;
}
constexpr std::array<int16_t, 200> kSymtab = make_symtab();

bool longform(int32_t recno) {
  return DTREC.fill - recno >= kFirstWords + kExt;
}

// The placement record: flag, class 6, kind 1, the current view; five values, the fifth
// negated for a width of 1.
void placement(const ELEM_INFO& info, const double* place, int32_t& recno, int32_t& status) {
  double v[5];
  std::memcpy(v, place, sizeof v);
  if (info.w[4] == 1) v[4] = -v[4];
  int32_t desc[4] = {info.w[2], 6, 1, DTEXP.view};
  dt_putcoords(desc, 5, v, recno, status);
}

// A designation sub-record at the fill position: flag 0, the class, kind 15, the view field,
// then n words (dt_putblock). Status 0 or 99.
void designation(int32_t cls, int32_t view, const int32_t* words, int32_t n, int32_t& status) {
  int32_t desc[4] = {0, cls, 15, view}, pos = 0;
  dt_putcoords(desc, 0, nullptr, pos, status);
  if (status == 0 && n > 0) dt_putblock(pos, words, n, status);
}

// Long form: the words from the placement's extension on (kExt words, then the rest up to
// the fill position) are turned so that the rest stands in front of the extension.
void ext_behind(int32_t recno) {
  const int32_t from = recno + kFirstWords, n = DTREC.fill - from;
  if (n <= kExt) return;
  std::vector<int32_t> w(static_cast<size_t>(n));
  dt_getwords(from, n, -1, w.data());
  std::vector<int32_t> turned(w.begin() + kExt, w.end());
  turned.insert(turned.end(), w.begin(), w.begin() + kExt);
  dt_putwords(from, n, -1, turned.data());
}

// Clears bits 16-31 of the placement's header word: the record stays, but says nothing.
void void_placement(int32_t recno) {
  int32_t h = 0;
  dt_getwords(recno, 1, -1, &h);
  h &= 0xFFFF;
  dt_putwords(recno, 1, -1, &h);
}

bool read_place(const ELEM_REF& elem, double* v, int32_t& status) {
  if (!dt_hasvalues(elem, 5, status)) return false;
  el_getpts(elem, 5, 0, v);
  return true;
}

// The characters of a blank-padded field before its trailing blanks (a NUL ends it).
int32_t trimmed(const char* s, int32_t n) {
  int32_t len = 0;
  for (int32_t k = 0; k < n && s[k] != '\0'; ++k)
    if (s[k] != ' ') len = k + 1;
  return len;
}

// The start of the instance converters: the table test and the five placement values.
bool begin_inst(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, double* v,
                int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  return dt_tabletest(code, msg) && read_place(elem, v, status);
}

// A target whose texts are left out keeps the order of the other instances: in the long
// form its designation moves in front of the extension.
void target_done(int32_t recno) {
  if (longform(recno)) ext_behind(recno);
}

}  // namespace

void dt_symcode(const int32_t& a, int32_t& b, int32_t& status) {
  if (a < -30 || a > 169 || kSymtab[static_cast<size_t>(a + 30)] == 0) {
    status = -1;
    return;
  }
  b = kSymtab[static_cast<size_t>(a + 30)];
  status = a == 1 ? 1 : 0;
}

void dt_out2002a(const int32_t& a, int32_t& b, int32_t& status) {
  dt_symcode(a, b, status);
}

void dt_out2002s0(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  double v[5];
  if (!begin_inst(code, msg, elem, v, recno, status)) return;
  placement(info, v, recno, status);
  if (status == 0 && info.w[5] != 0) dt_rptmsg(800235, DTRPT, 0);
  if (status == DTREC.stop) return;
  const int32_t prev = status;
  int32_t b = 0, a = 0;
  el_reftgtvals(elem, b, a);
  if (a > 200) {
    dt_rptline2(800262, DTRPT, 0, 1, &a);
    dt_chkstat(msg, -8, status);
    return;
  }
  const int32_t font = info.w[3];
  const int32_t word = static_cast<int32_t>(((static_cast<uint32_t>(b) & 0xFFFFu) << 16) |
                                            (static_cast<uint32_t>(a) & 0xFFFFu));
  const bool lf = longform(recno);
  designation(-2 * font, 64, &word, 1, status);
  if (status == DTREC.stop || info.w[1] == 10) return;
  if (lf) ext_behind(recno);
  dt_putattr(prev, info.w[0], info.w[1], elem, status);
}

void dt_out2002s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  double v[5];
  if (!begin_inst(code, msg, elem, v, recno, status)) return;
  const int32_t saved = DTEXP.shortover;
  DTEXP.shortover = 1;
  placement(info, v, recno, status);
  if (status != DTREC.stop) {
    int32_t b = 0, a = 0, mapped = 0, mst = 0;
    el_reftgtvals(elem, b, a);
    dt_out2002a(a, mapped, mst);
    if (mst != 0) {
      if (mst == -1) {
        const int32_t ab[2] = {a, b};
        dt_rptline2(800102, DTRPT, 0, 2, ab);
      } else {
        status = 0;
      }
      void_placement(recno);
      recno = 0;
    } else {
      const int32_t word = static_cast<int32_t>(((static_cast<uint32_t>(b) & 0xFFFFu) << 16) |
                                                (static_cast<uint32_t>(mapped) & 0xFFFFu));
      designation(-2 * info.w[3], 64, &word, 1, status);
      if (status != DTREC.stop) {
        int32_t ast = 0;
        dt_putattr(status, info.w[0], info.w[1], elem, ast);
      }
    }
  }
  DTEXP.shortover = saved;
}

void dt_out2001(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  double v[5];
  if (!begin_inst(code, msg, elem, v, recno, status)) return;
  placement(info, v, recno, status);
  if (status == DTREC.stop) return;
  int32_t pos = 0;
  ELEM_REF target{0, 0};
  el_findrootmem(elem, pos, target);
  int32_t later = 0;
  if (status == 0 && DTCOM.version < 2100 && info.w[5] != 0) {
    dt_rptmsg(800234, DTRPT, 0);
    dt_chkstat(msg, -8, later);
  }
  int32_t number = 0, form = 0, nread = 0, st = 0;
  if (target.off != 0) el_propget(target, 5, 0, 1, 0, form, &number, nread, st);
  if (st != 0 || nread != 1) number = 0;
  const int32_t cls = std::abs(2 * info.w[3]);
  const bool lf = longform(recno);
  const int32_t prev = status;
  designation(cls, number & 0x7F, nullptr, 0, status);
  if (status == DTREC.stop) return;
  if (lf) ext_behind(recno);
  dt_putattr(prev, info.w[0], info.w[1], elem, status);
  if (status == 0) status = later;
}

void dt_out2002s20(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                   const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  if (!dt_tabletest(code, msg)) return;
  char group[21], sub[21], name[21];
  std::memset(group, ' ', sizeof group);
  std::memset(sub, ' ', sizeof sub);
  std::memset(name, ' ', sizeof name);
  double place[5] = {};
  int32_t key = 0;
  pa_get2002(elem, key, group, sub, name, place, status);
  if (status != 0) return;
  const int32_t glen = trimmed(group, 15), slen = trimmed(sub, 15);
  if (glen > 4 || slen > 6) {
    char texts[30];
    std::memset(texts, ' ', sizeof texts);
    std::memcpy(texts, group, static_cast<size_t>(glen));
    std::memcpy(texts + 15, sub, static_cast<size_t>(slen));
    dt_rptval(800370, DTRPT, 0, 2, texts, 15);
    if (glen > 4) dt_rptmsg(800371, DTRPT, 0);
    if (slen > 6) dt_rptmsg(800372, DTRPT, 0);
    // Left out: the model is not complete.
    dt_chkstat(msg, -8, status);
    return;
  }
  // The name field: group 4, subgroup 6 and model name 20 characters in host text.
  char field[30];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, group, static_cast<size_t>(glen));
  std::memcpy(field + 4, sub, static_cast<size_t>(slen));
  std::memcpy(field + 10, name, static_cast<size_t>(trimmed(name, 20)));
  int32_t raw[9], mode = 2, nw = 0, pst = 0;
  dt_puttext(mode, 1, 30, field, raw, 9, nw, pst);
  if (pst == -1 || pst == -3) {
    dt_chkstat(msg, -4, status);
    return;
  }
  // As the host reads them: words 1 and 2 with their characters reversed, words 3 to 7 in
  // text order, word 8 two blanks and two zero bytes.
  unsigned char bytes[32];
  std::memcpy(bytes, raw, 32);
  for (int w = 0; w < 2; ++w)
    for (int k = 0; k < 2; ++k) std::swap(bytes[4 * w + k], bytes[4 * w + 3 - k]);
  bytes[28] = bytes[29] = 0x40;
  bytes[30] = bytes[31] = 0;
  int32_t names[8];
  std::memcpy(names, bytes, 32);

  const int32_t start = DTREC.fill;
  placement(info, place, recno, status);
  if (status == 0) {
    int32_t saved[kExt] = {};
    const bool lf = longform(recno);
    if (lf) {
      dt_getwords(recno + kFirstWords, kExt, -1, saved);
      DTREC.fill = recno + kFirstWords;
    }
    const int32_t cls = info.w[3] < 0 ? -2 * info.w[3] : 0;
    // The named form: -1, or -2 for a header bit 14 of 1, where the numbered form keeps its
    // symbol-table number (bits 16-31), as the readers of the record take it.
    const int32_t kindword =
        static_cast<int32_t>(el_getbit14(elem) != 0 ? 0xFFFE0000u : 0xFFFF0000u);
    const int32_t desc[4] = {0, cls, 15, 64};
    int32_t dpos = 0;
    dt_newrec(desc, 1, &kindword, dpos, status);
    if (status == 0) dt_outwords(dpos, names, 8, status);
    if (status == 0 && lf) {
      if (int64_t{DTREC.fill} + kExt - 1 > DTREC.capacity) {
        dt_rptmsg(DT_FULLMSG, DTRPT, 0);
        status = DTREC.stop;
      } else {
        dt_putwords(DTREC.fill, kExt, -1, saved);
        DTREC.fill += kExt;
      }
    }
  }
  if (status != 0) {
    // Nothing of the instance stays in the buffer.
    std::vector<int32_t> zeros(static_cast<size_t>(DTREC.fill > start ? DTREC.fill - start : 0), 0);
    dt_putwords(start, static_cast<int32_t>(zeros.size()), -1, zeros.data());
    DTREC.fill = start;
    recno = 0;
  }
  const int32_t prev = status;
  dt_putattr(prev, info.w[0], info.w[1], elem, status);
}

void dt_out3018s5(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  if (!dt_tabletest(code, msg)) return;
  int32_t comps = 0;
  const std::vector<ELEM_REF> rel = dt_grpmembers(elem, comps);
  if (comps > kMaxRelated) {
    dt_rptmsg(800251, DTRPT, 0);
    dt_chkstat(msg, -8, status);
    return;
  }
  if (rel.empty() || el_gettype(rel[0]) != 2002) {
    dt_chkstat(msg, -5, status);
    return;
  }
  ELEM_INFO ti{};
  int32_t tcount = 0;
  el_unpack(rel[0], ti, tcount);
  dt_out2002s0(0, msg, rel[0], ti, tcount, recno, status);
  if (status != 0) return;
  const int32_t p = recno;
  // The further related elements' texts, each padded to whole words of four characters.
  std::vector<TEXT16> buf;
  static TEXT16 text[TXT_TEXTMAX + 1];
  const TEXT16 cut = TXTCODES.second[TXC_CUT];
  for (size_t k = 1; k < rel.size(); ++k) {
    int32_t type = 0, bytes = 0, st = 0;
    text[0] = TX_END;
    txt_settext(3, rel[k], type, nullptr, nullptr, bytes, text, st);
    if (st != 0) continue;
    int32_t n = bytes / 2;
    if (n > TXT_TEXTMAX) n = TXT_TEXTMAX;
    for (int32_t j = 0; j < n; ++j) {
      const TEXT16 u = text[j];
      buf.push_back(u.value() == 0 || u == cut ? TEXT16::of(' ') : u);
    }
    while (buf.size() % 4 != 0) buf.push_back(TEXT16::of(' '));
    if (buf.size() > static_cast<size_t>(kMaxChars)) {
      dt_rptmsg(800252, DTRPT, 0);
      dt_chkstat(msg, -8, status);
      target_done(p);
      return;
    }
  }
  // Pieces of 256 characters, their words joined.
  std::vector<int32_t> words(static_cast<size_t>(4 * kMaxChars / 4 + 200), 0);
  int32_t used = 0;
  for (size_t at = 0; at < buf.size(); at += 256) {
    const int32_t chars = static_cast<int32_t>(std::min<size_t>(256, buf.size() - at));
    int32_t mode = 1, nw = 0, st = 0;
    dt_puttext(mode, 0, 2 * chars, buf.data() + at, words.data() + used,
               static_cast<int32_t>(words.size()) - used, nw, st);
    if (st == -1 || st == -3) {
      dt_chkstat(msg, -4, status);
      target_done(p);
      return;
    }
    used += nw;
  }
  const bool lf = longform(p);
  const int32_t dpos = p + (lf ? kFirstWords + kExt : kFirstWords);
  int32_t st = 0;
  if (used > 0) dt_outwords(dpos, words.data(), used, st);
  dt_putattr(st, info.w[0], info.w[1], elem, status);
  if (lf && st == 0) {
    // The extension behind the designation and its text; the attribute words after them.
    const int32_t keep = DTREC.fill;
    DTREC.fill = dpos + 2 + used;
    ext_behind(p);
    DTREC.fill = keep;
  }
}

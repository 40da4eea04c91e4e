#include "datatran/import/dtintext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/txtmod.h"
#include "base/words.h"
#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtinend.h"
#include "datatran/common/dtread.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "ui/text16.h"

namespace {

constexpr int32_t kBlock = 14;
constexpr int32_t kUnits = DT_TEXTAREA + 1;
static_assert(TEXT16{} == TX_END);
enum : int32_t { kMsgNoteFailed = 800329 };

// The start of every converter: status 0, no element; a setting the member does not take
// only reports the record.
bool begin(bool accepted, const int32_t& msg, ELEM_REF& ref, int32_t& status) {
  status = 0;
  ref = ELEM_REF{0, 0};
  if (accepted) return true;
  dt_rptelem(msg);
  return false;
}

int32_t bits(uint32_t w, int32_t at, int32_t n) {
  return static_cast<int32_t>((w >> at) & ((1u << n) - 1u));
}
int32_t high16(uint32_t w) {
  return static_cast<int16_t>(static_cast<uint16_t>(w >> 16));
}

// What a record is read from: its header and words, bounded by its length and the area.
struct Rec {
  int32_t p = 0, len = 0, sub = 0, vis = 0;
  bool ok = false;
  explicit Rec(int32_t pos) : p(pos) {
    int32_t f[6];
    dt_hdrbits(p, f);
    len = f[DT_HLEN];
    sub = f[DT_HSUB];
    vis = f[DT_HVIS];
    ok = len >= 1 && dt_inarea(p, len);
  }
  // Data word j, 0 beyond the record.
  uint32_t word(int32_t j) const {
    int32_t w = 0;
    if (ok && j >= 1 && j < len) dt_getwords(p, 1, j - 1, &w);
    return static_cast<uint32_t>(w);
  }
  // Reals of data words j to j + n - 1 (0.0 beyond the record).
  void reals(int32_t j, int32_t n, double* v) const {
    for (int32_t i = 0; i < n; ++i) v[i] = 0.0;
    const int32_t have = ok ? std::min(n, len - j) : 0;
    if (have > 0) dt_readelem(p, have, j - 1, v);
  }
  double real(int32_t j) const {
    double v = 0.0;
    reals(j, 1, &v);
    return v;
  }
  // The text of data words j to L - 1, at most cap bytes: cut after its last non-blank
  // unit and ended with a 0 unit.
  std::vector<TEXT16> text(int32_t j, int32_t cap) const {
    // Every unit the end unit, copied as a block rather than set unit by unit.
    static constexpr std::array<TEXT16, kUnits> kEnds{};
    std::vector<TEXT16> out(kEnds.begin(), kEnds.end());
    const int32_t words = ok ? std::max(0, len - j) : 0;
    int32_t bytes = std::min(4 * words, std::min(cap, DT_TEXTAREA));
    if (bytes <= 0) return out;
    int32_t raw[(DT_TEXTAREA + 3) / 4];
    dt_getraw(p, (bytes + 3) / 4, j - 1, raw);
    int32_t st = 0;
    dt_cnvtext(1, bytes, raw, out.data(), kUnits, st);
    int32_t n = 0, last = 0;
    while (n < kUnits - 1 && !out[static_cast<size_t>(n)].is_end()) {
      if (!(out[static_cast<size_t>(n)] == TX_BLANK)) last = n + 1;
      ++n;
    }
    // The conversion leaves the units after its end as they were (0): only the trailing
    // blanks are cleared.
    for (int32_t k = last; k < n; ++k) out[static_cast<size_t>(k)] = TX_END;
    return out;
  }
};

// A host real in single precision; false when it is no finite number of that range.
bool narrow(double v, float& f) {
  f = 0.0f;
  if (!dt_fitsflt(v)) return false;
  f = static_cast<float>(v);
  return true;
}

// The default block with words 1 to 4: the height h and the sizes derived from it. False
// when a derived size is no finite single-precision number.
bool block_of(float h, int32_t* blk) {
  dt_parmblk(1, blk);
  blk[0] = word_fromflt(h);
  const float r = static_cast<float>(DTIMP.txtbase);
  bool ok = std::isfinite(h);
  for (int32_t k = 0; k < 3; ++k) {
    const float pk = DTCOM.txtprop[k];
    // A text size base of 0 would divide by 0: the proportion is taken as it is.
    const float size = r > 0.0f ? h * (pk / r) : h * pk;
    ok = ok && std::isfinite(size);
    blk[1 + k] = word_fromflt(size);
  }
  return ok;
}

// The drawing's text size in single precision; false when it does not fit.
bool text_size(float& h) {
  return narrow(DTIMP.dflttxth, h);
}

// The text height of data word j; dflt where the record gives 0. False when the height
// taken does not fit single precision.
bool height(const Rec& r, int32_t j, double dflt, float& h) {
  if (!narrow(r.real(j), h)) return false;
  return h != 0.0f || narrow(dflt, h);
}

// The defaults d and the block of height h: its sizes from h, words 5, 8 and 10 to 14 from
// the defaults; the caller sets the rest. False as block_of.
bool text_block(float h, int32_t* d, int32_t* blk) {
  dt_parmblk(1, d);
  const bool ok = block_of(h, blk);
  blk[4] = d[4];
  blk[7] = d[7];
  for (int32_t k = 9; k < kBlock; ++k) blk[k] = d[k];
  return ok;
}

// True when the n placement values fit single precision, as a text's origin is kept.
bool placeable(const double* v, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    if (!dt_fitsflt(v[k])) return false;
  return true;
}

// A record whose reals do not fit the element: reported as not converted, status 100.
void refuse(const Rec& r, int32_t& status) {
  const ELEM_REF none{0, 0};
  dt_inend(1, r.p, none, status);
}

// The angle and the justification fields from an attribute word.
void attr_fields(uint32_t a, int32_t* blk) {
  blk[5] = high16(a);
  blk[9] = bits(a, 8, 2);
  blk[10] = bits(a, 4, 4);
  blk[11] = bits(a, 0, 4);
}

// The font (the default's where the word names none) and the fields of a font word.
void font_fields(uint32_t f, const int32_t* d, int32_t* blk) {
  const int32_t font = bits(f, 0, 8);
  blk[7] = font >= 1 && font <= 255 ? font : d[7];
  blk[12] = high16(f);
  blk[13] = bits(f, 8, 8);
}

// The placement mode from u and w of an attribute word.
int32_t placement(int32_t u, int32_t w) {
  const bool even = u == 0 || u == 2;
  if (even) return w == 0 ? 2 : 0;
  return w == 0 ? 3 : 1;
}

// Generates the element; the attribute word cleared for an invisible record.
void generate(const Rec& r, int32_t type, int32_t sub, const double* pts, const int32_t* blk,
              const std::vector<TEXT16>& text, ELEM_REF& ref, int32_t& st) {
  static_cast<void>(r);
  const int32_t types[2] = {type, sub};
  ELEM_REF e{0, 0};
  mf_setstep(0, types, pts, blk, 0, text.data(), e, st);
  ref = st == 0 ? e : ELEM_REF{0, 0};
}

void hide(const Rec& r, const ELEM_REF& ref, int32_t st) {
  if (st == 0 && r.vis == 0 && ref.off != 0) el_setattrs_tree(0, ref);
}

// Generates the element, hides it for an invisible record and completes the record.
void complete(const Rec& r, int32_t type, int32_t sub, const double* pts, const int32_t* blk,
              const std::vector<TEXT16>& text, ELEM_REF& ref, int32_t& status) {
  int32_t st = 0;
  generate(r, type, sub, pts, blk, text, ref, st);
  hide(r, ref, st);
  dt_inend(st, r.p, ref, status);
}

void relayout(const ELEM_REF& ref, int32_t type, int32_t sub, const double* pts, const int32_t* blk,
              const std::vector<TEXT16>& text) {
  const int32_t types[2] = {type, sub};
  int32_t st = 0;
  txt_modtxent(2, ref, types, pts, blk, 0, text.data(), st);
}

}  // namespace

void dt_fontmap(const int32_t& value, const int32_t& code, int32_t& local, int32_t& status) {
  status = 0;
  if (value < 0 || value > 2) return;
  struct Row {
    int32_t code, v[3];
  };
  static constexpr int32_t kNo = -1000;
  static constexpr Row kRows[] = {
      {0, {0, 0, 0}},       {1, {1, 1, 1}},       {2, {3, 3, 3}},       {3, {11, 12, 12}},
      {4, {0, 0, 0}},       {5, {10, 10, 10}},    {6, {9, 9, 9}},       {9, {kNo, 5, 5}},
      {10, {kNo, 7, 7}},    {11, {kNo, 23, 23}},  {12, {kNo, 25, 25}},  {13, {kNo, 16, 16}},
      {14, {kNo, 14, 14}},  {15, {kNo, kNo, 15}}, {17, {kNo, kNo, 2}},  {18, {kNo, kNo, 4}},
      {130, {kNo, kNo, 41}}, {138, {kNo, kNo, 45}}, {140, {kNo, kNo, 63}}, {146, {kNo, kNo, 42}},
  };
  for (const Row& row : kRows)
    if (row.code == code && row.v[value] != kNo) {
      local = row.v[value];
      return;
    }
  status = 1;
}

void dt_intxtang(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                 const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(len);
  static_cast<void>(info);
  if (!begin(value == 0, msg, ref, status)) return;
  const Rec r(p);
  float h = 0.0f;
  double pts[2];
  r.reals(3, 2, pts);
  int32_t d[kBlock], blk[kBlock];
  if (!height(r, 1, DTIMP.dflttxth, h) || !placeable(pts, 2) || !text_block(h, d, blk))
    return refuse(r, status);
  const std::vector<TEXT16> text = r.text(5, DT_TEXTAREA);
  blk[5] = r.sub == 2 ? 900 : 0;
  blk[6] = 0;
  blk[8] = d[8] == 1 || d[8] == 3 ? 3 : 2;
  int32_t st = 0;
  generate(r, 1002, 0, pts, blk, text, ref, st);
  hide(r, ref, st);
  if (st == 0) {
    int32_t w = 0;
    el_getints(ref, 1, 1, &w);
    w = static_cast<int32_t>((static_cast<uint32_t>(w) & ~0xF000u) |
                             ((static_cast<uint32_t>(d[6]) & 0xFu) << 12));
    el_putints(ref, 1, 1, &w);
  }
  dt_inend(st, p, ref, status);
}

void dt_intxtfull(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(len);
  static_cast<void>(info);
  if (!begin(value == 0 || value == 2, msg, ref, status)) return;
  const Rec r(p);
  float h = 0.0f, sizes[3] = {}, w = 0.0f;
  const uint32_t a = r.word(2), f = r.word(6);
  double pts[2];
  r.reals(3, 2, pts);
  if (!height(r, 1, DTIMP.dflttxth, h) || !narrow(r.real(5), sizes[0]) ||
      !narrow(r.real(7), sizes[1]) || !narrow(r.real(8), sizes[2]) || !narrow(r.real(9), w) ||
      !placeable(pts, 2))
    return refuse(r, status);
  const std::vector<TEXT16> text = r.text(10, DT_TEXTAREA);
  int32_t d[kBlock], blk[kBlock];
  dt_parmblk(1, d);
  blk[0] = word_fromflt(h);
  for (int32_t k = 0; k < 3; ++k) blk[1 + k] = word_fromflt(sizes[k]);
  blk[4] = 0;
  blk[6] = 0;
  blk[8] = bits(a, 11, 1);
  attr_fields(a, blk);
  font_fields(f, d, blk);
  int32_t st = 0;
  generate(r, 1002, 0, pts, blk, text, ref, st);
  hide(r, ref, st);
  if (st != 0) {
    status = st;
    return;
  }
  blk[6] = placement(bits(a, 12, 4), bits(a, 10, 1));
  relayout(ref, 1002, 0, pts, blk, text);
  if (w != 0.0f) {
    // An attribute continuation after the record gives the width itself.
    bool attrcont = false;
    int32_t cur = p;
    for (;;) {
      int32_t next = 0, k = 0, s = 0;
      dt_nextelem(2, cur, next, k, s);
      if (k != DT_KCONT || next <= cur) break;
      if (s == 3) attrcont = true;
      cur = next;
    }
    if (!attrcont) {
      int32_t entry = 0, s2 = 0;
      at_getval(1, 2, w, entry, s2);
      if (s2 == 1 || s2 == 9) {  // no such entry, or no table yet (the append makes it)
        int32_t flag = 0;
        double v = w;
        at_entry(3, 2, 0, flag, v, s2);
        if (s2 == 0) at_getval(1, 2, w, entry, s2);
      }
      if (s2 == 0) {
        int32_t t = 2, code = 0;
        el_widthcode(2, ref, t, entry, code, s2);
      }
    }
  }
  dt_inend(st, p, ref, status);
}

void dt_intxtattr(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(len);
  static_cast<void>(info);
  if (!begin(value == 0, msg, ref, status)) return;
  const Rec r(p);
  float h = 0.0f;
  const uint32_t a = r.word(2);
  double pts[2];
  r.reals(3, 2, pts);
  int32_t d[kBlock], blk[kBlock];
  if (!height(r, 1, DTIMP.txtbase, h) || !placeable(pts, 2) || !text_block(h, d, blk))
    return refuse(r, status);
  const std::vector<TEXT16> text = r.text(5, DT_TEXTAREA);
  blk[6] = 0;
  blk[8] = bits(a, 11, 1);
  attr_fields(a, blk);
  int32_t st = 0;
  generate(r, 1002, 0, pts, blk, text, ref, st);
  hide(r, ref, st);
  if (st == 0) {
    blk[6] = placement(bits(a, 12, 4), bits(a, 10, 1));
    relayout(ref, 1002, 0, pts, blk, text);
  }
  dt_inend(st, p, ref, status);
}

void dt_intxtline(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t& sub, const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(len);
  static_cast<void>(info);
  if (!begin(value == 0, msg, ref, status)) return;
  const Rec r(p);
  double v[4];
  r.reals(1, 4, v);
  const double e1 = v[0], e2 = v[1], x = v[2], y = v[3];
  const bool vertical = sub == 6;
  // The two ends of the line, then the record's point, where the generation of a text on a
  // line places its text.
  const double pts[6] = {vertical ? x : x - e1,
                         vertical ? y - e1 : y,
                         vertical ? x : x + e2,
                         vertical ? y + e2 : y,
                         x,
                         y};
  int32_t d[kBlock], blk[kBlock];
  float h = 0.0f;
  if (!text_size(h) || !placeable(pts, 6) || !text_block(h, d, blk)) return refuse(r, status);
  const std::vector<TEXT16> text = r.text(5, DT_LINETEXT);
  blk[5] = vertical ? 900 : 0;
  blk[6] = d[6];
  blk[8] = 3;
  complete(r, 3018, 4, pts, blk, text, ref, status);
}

void dt_intxtpt(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(len);
  static_cast<void>(info);
  if (!begin(value == 0, msg, ref, status)) return;
  const Rec r(p);
  float h = 0.0f;
  double pts[2];
  r.reals(1, 2, pts);
  int32_t d[kBlock], blk[kBlock];
  if (!text_size(h)) return refuse(r, status);
  if (r.sub == 6) h *= 1.5f;
  if (!placeable(pts, 2) || !text_block(h, d, blk)) return refuse(r, status);
  const std::vector<TEXT16> text = r.text(3, DT_TEXTAREA);
  blk[5] = 0;
  blk[6] = 0;
  blk[8] = 3;
  int32_t st = 0;
  generate(r, 1002, 0, pts, blk, text, ref, st);
  if (st == 0 && DTIMP.notrans != 1) {
    blk[6] = d[6];
    relayout(ref, 1002, 0, pts, blk, text);
  }
  hide(r, ref, st);
  dt_inend(st, p, ref, status);
}

void dt_intxtlead(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(len);
  static_cast<void>(info);
  if (!begin(value == 0, msg, ref, status)) return;
  const Rec r(p);
  double v[6];
  r.reals(1, 5, v);
  const double a = v[0], b = v[1], x = v[2], y = v[3], dd = v[4];
  const double t = r.len > 6 ? r.real(6) : 0.0;
  const double p2x = x - b * dd, p2y = y + a * dd;
  const double pts[6] = {x, y, p2x, p2y, p2x + t, p2y};
  int32_t blk[kBlock];
  float h = 0.0f;
  if (!text_size(h) || !placeable(pts, 6) || !block_of(h, blk)) return refuse(r, status);
  const std::vector<TEXT16> text =
      r.len > 6 ? r.text(7, DT_TEXTAREA) : std::vector<TEXT16>(kUnits, TX_END);
  complete(r, 3018, 1, pts, blk, text, ref, status);
}

void dt_intxtlbl(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  if (!begin(value == 0, msg, ref, status)) return;
  const Rec r(p);
  double pts[2];
  r.reals(3, 2, pts);
  int32_t blk[kBlock];
  float h = 0.0f;
  if (!text_size(h) || !placeable(pts, 2) || !block_of(h, blk)) return refuse(r, status);
  // Converted whole; blanks among the first four units go from the fourth backwards.
  std::vector<TEXT16> text(kUnits, TX_END);
  {
    const int32_t words = r.ok ? std::max(0, r.len - 5) : 0;
    const int32_t bytes = std::min(4 * words, DT_TEXTAREA);
    if (bytes > 0) {
      std::vector<int32_t> raw(static_cast<size_t>((bytes + 3) / 4));
      dt_getraw(p, static_cast<int32_t>(raw.size()), 4, raw.data());
      int32_t st = 0;
      dt_cnvtext(1, bytes, raw.data(), text.data(), kUnits, st);
    }
    int32_t n = 0;
    while (n < kUnits - 1 && !text[static_cast<size_t>(n)].is_end()) ++n;
    int32_t k = std::min(n, 4);
    while (k > 0 && text[static_cast<size_t>(k - 1)] == TX_BLANK) {
      text.erase(text.begin() + (k - 1));
      text.push_back(TX_END);
      --k;
    }
  }
  complete(r, 3018, 3, pts, blk, text, ref, status);
}

void dt_intxtcirc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(len);
  static_cast<void>(info);
  if (!begin(value == 0, msg, ref, status)) return;
  const Rec r(p);
  double v[3];
  r.reals(1, 3, v);
  const double pts[3] = {v[0], v[1], std::fabs(v[2])};
  const int32_t f = v[2] < 0.0 ? 1 : 0;
  int32_t blk[kBlock];
  float h = 0.0f;
  if (!text_size(h) || !placeable(pts, 3) || !block_of(h, blk)) return refuse(r, status);
  const std::vector<TEXT16> text =
      r.len > 4 ? r.text(4, DT_TEXTAREA) : std::vector<TEXT16>(kUnits, TX_END);
  blk[9] = f;
  blk[10] = f + 1;
  blk[11] = 2;
  complete(r, 3018, 2, pts, blk, text, ref, status);
}

void dt_innote(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
               const int32_t& sub, const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(len);
  static_cast<void>(info);
  if (!begin(value == 2, msg, ref, status)) return;
  const Rec r(p);
  double v[5];
  r.reals(1, 5, v);
  const double a = v[0], b = v[1], c = v[2], s1 = v[3], s2 = v[4];
  const uint32_t style = r.word(6);
  int32_t f1 = 0, f2 = 0, st = 0;
  dt_fontmap(2, bits(style, 24, 8), f1, st);
  if (st == 0) dt_fontmap(2, bits(style, 16, 8), f2, st);
  if (st != 0) {
    status = 1;
    return;
  }
  float h = 0.0f;
  const uint32_t at = r.word(8), fw = r.word(10);
  int32_t d[kBlock], blk[kBlock];
  const double q = r.real(9);
  const double pts[6] = {a * c + b * s1, b * c - a * s1, a * c + b * s2,
                         b * c - a * s2, a * c + b * q,  b * c - a * q};
  if (!height(r, 7, DTIMP.dflttxth, h) || !placeable(pts, 6) || !text_block(h, d, blk))
    return refuse(r, status);
  blk[6] = 0;
  blk[8] = 2 * bits(at, 10, 1) + bits(at, 11, 1);
  attr_fields(at, blk);
  font_fields(fw, d, blk);
  const std::vector<TEXT16> text = r.text(11, DT_NOTETEXT);
  generate(r, 3018, 4, pts, blk, text, ref, st);
  if (st != 0) {
    dt_rptmsg(kMsgNoteFailed, DTRPT, 0);
    st = 100;
  }
  hide(r, ref, st);
  if (st == 0) {
    int32_t type = 0, comps = 0, brefs = 0, groups = 0;
    el_memrelcnt(ref, type, comps, brefs, groups);
    constexpr int32_t kMax = 64;
    const int32_t n = std::clamp(comps, 0, kMax);
    ELEM_REF refs[kMax];
    if (n > 0) el_getrefs(ref, n, 0, refs);
    for (int32_t i = 0; i < n; ++i) {
      if (refs[i].off == 0) continue;
      ELEM_INFO hi{};
      int32_t cnt = 0;
      el_unpack(refs[i], hi, cnt);
      if (hi.w[1] == 9 || hi.w[1] == 10) {
        hi.w[3] = sub;
        el_puthdr(refs[i], hi);
      }
    }
  }
  dt_inend(st, p, ref, status);
}

#include "modelfile/upgrade/mfupgdimrec.h"

#include <cmath>
#include <string>
#include <vector>

#include "annotation/dimelem.h"
#include "base/blkall.h"
#include "base/words.h"
#include "calc/calc.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mfhdr.h"
#include "modelfile/upgrade/mfring.h"
#include "ui/txfmt.h"

int32_t mf_witcode() {
  return dm_cur.i[DM_IWITEND - 1];
}

namespace {

constexpr uint16_t kTolSep = 0xF700, kTolSep2 = 0xF70A, kTol3End = 0xF703;

bool unit_char(uint16_t c) {
  return c == 0x27 || c == 0x22 || c == 0xB0 || c == 0x20;
}

// The number that follows position k (1-based): its decimal digits, read directly (they
// are the same in every code set), up to the unit characters or the mark after them; 0
// when there is none.
int32_t number_after(const std::vector<uint16_t>& t, int32_t k) {
  int64_t v = 0;
  for (std::size_t i = static_cast<std::size_t>(k); i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
    if (v < 100000000) v = 10 * v + (t[i] - '0');
  return static_cast<int32_t>(v);
}

}  // namespace

void mf_dimvalcls(const int32_t& mode, const TEXT16* text, int32_t& format, int32_t& status) {
  status = 0;
  std::vector<uint16_t> t;
  for (int32_t i = 0; i < 4096 && !text[i].is_end(); ++i) t.push_back(text[i].value());
  const int32_t n = static_cast<int32_t>(t.size());
  // t(i) for i from 1; characters before the text are no unit characters.
  auto at = [&](int32_t i) -> uint16_t {
    return i >= 1 && i <= n ? t[static_cast<std::size_t>(i - 1)] : 0;
  };
  const uint16_t L = at(n), P = at(n - 1), Q = at(n - 2);
  auto at_end = [&](uint16_t x) {
    return n >= 2 && (P == x || (P == 0x20 && Q == x) || (L == kTol3End && Q == x));
  };
  bool point = false;
  for (uint16_t c : t) point = point || c == '.';
  if (mode == 2) {
    if (at_end(0x22)) {
      format = point ? -4 : -3;
      return;
    }
    if (at_end(0x27)) {
      format = -2;
      return;
    }
    if (at_end(0xB0) && !point) {
      format = -1;
      return;
    }
  }
  int32_t k = 0;
  for (int32_t i = n; i >= 1 && k == 0; --i) {
    const uint16_t c = at(i);
    if (c == '.' || c == '/' || c == kTolSep || c == kTolSep2) k = i;
  }
  if (k == 0) {
    format = -1;
    return;
  }
  const uint16_t c = at(k);
  const bool end3 = L == kTol3End;
  if (c == '.') {
    int32_t f = n - k - 1 - (end3 ? 1 : 0);
    for (int32_t i = end3 ? n - 2 : n - 1; i > k && unit_char(at(i)); --i) --f;
    format = f;
  } else if (c == '/') {
    format = -number_after(t, k);
  } else {
    int32_t e = n - (end3 ? 1 : 0);
    if (unit_char(end3 ? Q : P)) --e;
    e -= c == kTolSep ? 1 : 2;
    format = k < e ? 100 + number_after(t, k) : 0;
  }
}

namespace {

bool is_dimension(int32_t t) {
  return t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022;
}

bool opener(uint16_t c) {
  return c == 0xF710 || c == 0xF712 || c == 0xF714;
}
bool closer(uint16_t c) {
  return c == 0xF711 || c == 0xF713 || c == 0xF715;
}

// The first text part (type 1002) that the dimension's data block lists.
ELEM_REF text_part(const ELEM_REF& d) {
  const int32_t n = el_datlen(d);
  std::vector<int32_t> w(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) el_getwords(d, n, 0, w.data());
  for (int32_t off : w) {
    const ELEM_REF m{d.hdl, off};
    if (off != 0 && mf_liveref(m) && el_gettype(m) == 1002) return m;
  }
  return ELEM_REF{d.hdl, 0};
}

// The old record: the dimension value, the real of value 1, the packed word and the
// extension pair (has_ext when the record carries it).
struct OldRec {
  double value = 0, real1 = 0, ext[2] = {0, 0};
  uint32_t packed = 0;
  bool has_ext = false;
};

OldRec read_old(const ELEM_REF& g) {
  OldRec r;
  const int32_t n = el_datlen(g);
  std::vector<int32_t> w(static_cast<std::size_t>(n > 10 ? n : 10), 0);
  if (n > 0) el_getwords(g, n, 0, w.data());
  if (el_isdouble(g) != 0) {
    r.value = word_getdbl(&w[0]);
    r.real1 = word_getdbl(&w[2]);
    r.packed = static_cast<uint32_t>(w[4]);
    r.has_ext = n + 2 > 9 && n >= 10;
    if (r.has_ext) {
      r.ext[0] = word_getdbl(&w[6]);
      r.ext[1] = word_getdbl(&w[8]);
    }
  } else {
    r.value = word_getflt(&w[0]);
    r.real1 = word_getflt(&w[1]);
    r.packed = static_cast<uint32_t>(w[2]);
    r.has_ext = n + 2 == 7;
    if (r.has_ext) {
      r.ext[0] = word_getflt(&w[3]);
      r.ext[1] = word_getflt(&w[4]);
    }
  }
  return r;
}

// The value of a tolerance text through the desk calculator; false unless it gives
// exactly one value. Digits, signs and points are the same in every code set, so a text
// of such characters is evaluated directly (the input code set's converter need not be
// open while a model loads).
bool tol_value(const std::vector<uint16_t>& t, double& v) {
  v = 0;
  std::string line;
  bool ascii = true;
  for (uint16_t c : t) {
    if (c >= 0x80 || c == 0) ascii = false;
    line.push_back(static_cast<char>(c & 0x7F));
  }
  int32_t count = 0, st = 0;
  if (ascii) {
    double values[1] = {0};
    const int32_t len = static_cast<int32_t>(line.size()), limit = 1, width = 0;
    calc_eval(len, line.data(), limit, width, count, values, nullptr, nullptr, st);
    v = values[0];
  } else {
    std::vector<TEXT16> u;
    for (uint16_t c : t) u.push_back(TEXT16::of(c));
    u.push_back(TX_END);
    tx_calcexpr(u.data(), nullptr, 0, nullptr, 0, v, count, st);
  }
  return count == 1;
}

// Form of a tolerance piece: 1 when it begins with an opener, 4 for the openers U+F714 and
// U+F712 with a plus-minus sign in the piece, else 0.
int32_t tol_form(const std::vector<uint16_t>& piece) {
  if (piece.empty() || !opener(piece[0])) return 0;
  if (piece[0] == 0xF714 || piece[0] == 0xF712)
    for (uint16_t c : piece)
      if (c == 0xB1) return 4;
  return 1;
}

std::vector<uint16_t> units(const TEXT16* p, int32_t n) {
  std::vector<uint16_t> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(p[i].value());
  return v;
}
void store(const std::vector<uint16_t>& v, TEXT16* p, int32_t& n) {
  n = 0;
  for (uint16_t c : v)
    if (n < MF_PIECEROOM - 1) p[n++] = TEXT16::of(c);
  p[n] = TX_END;
}

// Form 1: the pair from the tolerance part of tol (opener, upper, U+F700, lower, closer);
// the part moves to the end of value (its last character, the group delimiter, goes
// first; the part is followed by the delimiter again). Returns the form kept.
int32_t move_tolerance(std::vector<uint16_t>& value, std::vector<uint16_t>& tol, double* pair) {
  std::size_t sep = 0, end = 0;
  for (std::size_t i = 1; i < tol.size() && end == 0; ++i) {
    if (tol[i] == 0xF700 && sep == 0) sep = i;
    if (closer(tol[i])) end = i;
  }
  if (sep == 0 || end == 0 || end < sep) return 0;
  double up = 0, low = 0;
  const bool a = tol_value(std::vector<uint16_t>(tol.begin() + 1, tol.begin() + sep), up);
  const bool b = tol_value(std::vector<uint16_t>(tol.begin() + sep + 1, tol.begin() + end), low);
  if (dm_cur.i[DM_ITOLON - 1] == 0 || !a || !b || up == 0 || low == 0) return 0;
  pair[0] = up;
  pair[1] = low;
  std::vector<uint16_t> part(tol.begin(), tol.begin() + end + 1);
  tol.erase(tol.begin(), tol.begin() + end + 1);
  if (!value.empty()) value.pop_back();
  value.insert(value.end(), part.begin(), part.end());
  value.push_back(mf_groupdelim().value());
  return 1;
}

void put_dbls(const ELEM_REF& d, int32_t code, int32_t sub, const double* v, int32_t n,
              int32_t& status) {
  int32_t w[4];
  for (int32_t i = 0; i < n; ++i) word_putdbl(&w[2 * i], v[i]);
  el_putsub(d, code, sub, 6, 2 * n, w, status);
}

// A witness line of length 0 at P, perpendicular to the line (a, b, ...): owned by the
// dimension (as its parts are found), at the end of its relation list.
void zero_witness(const ELEM_REF& d, const ELEM_REF& line, int32_t sub, const double* P,
                  int32_t& status) {
  double ab[2] = {0, 0};
  int32_t have = 0;
  el_datcount(2, line, have);
  if (have >= 2) el_getpts(line, 2, 0, ab);
  const double a = ab[0], b = ab[1];
  const double v[5] = {-a, b, -a * P[0] + b * P[1], b * P[0] + a * P[1], b * P[0] + a * P[1]};
  const bool dbl = el_isdouble(line) != 0;
  int32_t tmpl[EL_HDRWORDS] = {};
  tmpl[EH_TYPE] = static_cast<int32_t>(2u | (static_cast<uint32_t>(sub) << 16) |
                                       (static_cast<uint32_t>(el_getdisp(d) & 7) << 24));
  tmpl[EH_ATTR] = static_cast<int32_t>(1u << 16);
  tmpl[EH_COLR] = static_cast<int32_t>((static_cast<uint32_t>(el_getcolor(d) & 0xFF) << 16) |
                                       ((static_cast<uint32_t>(mf_witcode()) & 0xFFu) << 8));
  ELEM_REF w{0, 0};
  el_createraw(tmpl, dbl ? 10 : 5, w, status);
  if (status != 0) return;
  if (dbl) el_setdouble(1, w);
  el_putpts(w, 5, 0, v);
  const int32_t link[5] = {d.hdl, d.off, 2, -1, 0};
  int32_t st = 0;
  el_ringadd(1, w, link, st);
  // A dimension without a current group 2 still owns the line.
  if (st != 0) el_setlink(d.off, w);
  el_insrels(d, 1, 10000, &w, status);
  if (status != 0) {
    el_delete(w, st);
  }
}

void geom_ends(const ELEM_REF& e, double* sp, double* ep) {
  double st[2] = {0, 0}, et[2] = {0, 0};
  sp[0] = sp[1] = ep[0] = ep[1] = 0;
  int32_t s = 0;
  el_geom(e, sp, ep, st, et, s);
}

}  // namespace

void mf_upg_dimset18(const ELEM_REF& dim, int32_t& count, int32_t& kind, int32_t& format1,
                     int32_t& tol1, double* pair1, int32_t& format2, int32_t& tol2, double* pair2,
                     int32_t& status) {
  count = 1;
  format1 = 2;
  format2 = 0;
  tol1 = tol2 = 0;
  pair1[0] = pair1[1] = pair2[0] = pair2[1] = 0.0;
  status = 0;
  ELEM_REF g{0, 0};
  el_owngroup(dim, g);
  const ELEM_REF text = text_part(dim);
  static TEXT16 pieces[5][MF_PIECEROOM];
  int32_t counts[5] = {0, 0, 0, 0, 0};
  if (text.off != 0) mf_upg_w10(1, text, counts, pieces, status);
  if (status != 0) return;
  if (counts[3] > 0) count = 2;
  const double v0 = g.off != 0 ? read_old(g).value : 0.0;
  kind = v0 < 0 ? 1 : v0 == 0 ? 2 : 0;
  if (kind != 0) return;
  std::vector<uint16_t> p[5];
  for (int i = 0; i < 5; ++i) p[i] = units(pieces[i], counts[i]);
  std::vector<uint16_t> all;
  for (const auto& x : p) all.insert(all.end(), x.begin(), x.end());
  if ((!all.empty() && all.front() == 0xF704) || (!all.empty() && all.back() == 0xF703)) {
    tol1 = 3;
  } else {
    tol1 = tol_form(p[2]);
  }
  if (count == 2) tol2 = tol1 == 3 ? 3 : tol1 == 1 ? tol_form(p[4]) : 0;
  bool cut = false;
  if (tol1 == 1) {
    tol1 = move_tolerance(p[1], p[2], pair1);
    cut = cut || tol1 == 1;
  }
  if (tol2 == 1) {
    tol2 = move_tolerance(p[3], p[4], pair2);
    cut = cut || tol2 == 1;
  }
  const int32_t mode = el_getsubtype(dim) == 8 ? 2 : 1;
  auto format_of = [&](const std::vector<uint16_t>& u) {
    std::vector<TEXT16> t;
    for (uint16_t c : u) t.push_back(TEXT16::of(c));
    t.push_back(TX_END);
    int32_t f = 0, st = 0;
    mf_dimvalcls(mode, t.data(), f, st);
    return f;
  };
  format1 = format_of(p[1]);
  format2 = count == 2 ? format_of(p[3]) : 0;
  if (cut) {
    for (int i = 0; i < 5; ++i) store(p[i], pieces[i], counts[i]);
    mf_upg_w10(2, text, counts, pieces, status);
  }
}

namespace {

// The dimension's owning record (an old record or the value group that the import builds:
// value, real, packed word, extension pair) moved into its sub-records; no_text is the
// status of a dimension without a text part.
void record_to_subrecords(const ELEM_REF& dim, int32_t no_text, int32_t& status) {
  int32_t T = 0, K = 0;
  el_gettypes(dim, T, K);
  if (!is_dimension(T)) {
    status = 103;
    return;
  }
  status = 0;
  ELEM_REF g{0, 0};
  el_owngroup(dim, g);
  if (g.off != 0) {
    const ELEM_REF text = text_part(dim);
    if (text.off == 0) {
      status = no_text;
    } else {
      el_setsubtype(10, text);
      const OldRec r = read_old(g);
      int32_t count = 1, tkind = 0, f1 = 0, t1 = 0, f2 = 0, t2 = 0;
      double p1[2], p2[2];
      mf_upg_dimset18(dim, count, tkind, f1, t1, p1, f2, t2, p2, status);
      if (status == -1) return;
      status = 0;
      auto pack = [&](uint32_t top, int32_t fmt, int32_t form, int32_t* w) {
        w[0] = static_cast<int32_t>((top << 16) | (static_cast<uint32_t>(fmt) & 0xFFFFu));
        w[1] = static_cast<int32_t>((static_cast<uint32_t>(form) << 16) |
                                    (static_cast<uint32_t>(tkind) & 0xFFu));
      };
      put_dbls(dim, 100, 0, &r.value, 1, status);
      int32_t w[2];
      if (status == 0) {
        pack(r.packed >> 24, f1, t1, w);
        el_putsub(dim, 102, 0, 2, 2, w, status);
      }
      const uint32_t second = (r.packed >> 16) & 0xFFu;
      if (status == 0 && second != 0) {
        pack(second, f2, t2, w);
        el_putsub(dim, 102, 1, 2, 2, w, status);
      }
      if (status == 0 && r.has_ext) put_dbls(dim, 103, 0, r.ext, 2, status);
      if (status == 0 && r.real1 != 0) {
        int32_t f = 0;
        word_putflt(&f, static_cast<float>(r.real1));
        el_putsub(dim, 104, 0, 5, 1, &f, status);
      }
      if (status == 0 && t1 != 0) put_dbls(dim, 101, 0, p1, 2, status);
      if (status == 0 && count == 2 && t2 != 0) put_dbls(dim, 101, 1, p2, 2, status);
      if (status == 0) {
        int32_t st = 0;
        el_delmember(dim, g, st);
        el_delete(g, st);
      }
    }
  }
  ELEM_REF parts[8];
  int32_t pst = 0;
  el_dimparts(dim, parts, pst);
  if (status == 0 && K == 7 && parts[3].off == 0 && parts[4].off == 0 && parts[0].off != 0) {
    double sp[2], ep[2];
    geom_ends(parts[0], sp, ep);
    if ((T == 3016 || T == 3022) && parts[1].off != 0) {
      double s2[2];
      geom_ends(parts[1], s2, ep);
    }
    zero_witness(dim, parts[0], 2, sp, status);
    if (status == 0) zero_witness(dim, parts[0], 3, ep, status);
  }
  if ((T == 3015 || T == 3020) && K >= 4 && K <= 6 && parts[0].off != 0) {
    double v[5] = {0, 0, 0, 0, 0};
    int32_t have = 0;
    el_datcount(2, parts[0], have);
    if (have >= 5) el_getpts(parts[0], 5, 0, v);
    if (have >= 5 && std::fabs(v[3] - v[4]) < 1e-06) {
      el_setbyte2_chk(0, parts[0]);
      el_setbyte3(0, parts[0]);
    }
  }
}

}  // namespace

void mf_upg_dimrec18(const ELEM_REF& dim, int32_t& status) {
  record_to_subrecords(dim, 10900, status);
}

void mf_upg_dimgrp(const ELEM_REF& dim, int32_t& status) {
  record_to_subrecords(dim, 9876, status);
}

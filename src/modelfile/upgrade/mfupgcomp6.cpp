/*
 * Converts composites, dimensions, in-line notes and associative conics of the current model in
 * one walk over its element slots, then stamps the date into the model text. Models below level 3
 * first go through a separate clean-up walk, which deletes or retypes old elements and corrects
 * dimension texts, so the main walk sees its results. The conic routine only computes a
 * replacement line; the main walk does the conversion. Attributes are switched off for the whole
 * run and put back at the end.
 */
#include "modelfile/upgrade/mfupgcomp6.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/numtext.h"
#include "base/vec2.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/mfconic.h"
#include "modelfile/upgrade/mfsavealias.h"
#include "modelfile/upgrade/mfupgnames.h"
#include "modelfile/upgrade/mfupgval.h"
#include "regen/rgconic.h"
#include "tavrin.h"

namespace {

// 64 words are 256 bytes, the size of the edit buffer in mf_upg_dimtext.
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
  std::vector<ELEM_REF> out;
  for (int32_t off : words_of(e)) {
    const ELEM_REF m{e.hdl, off};
    // A data word that is 0, names the element itself or does not lead to a live, typed element is
    // passed over, so callers can use each entry without checking it again.
    if (off != 0 && off != e.off && mf_liveref(m) && el_gettype(m) != 0) out.push_back(m);
  }
  return out;
}

// The name of a 3012 or 3013 from its member of subtype 1: its first 20 characters.
void name_composite(const ELEM_REF& e) {
  ELEM_REF m{e.hdl, 0};
  mf_membysub(1, e, m);
  if (m.off != 0) {
    // Blanks fill the words that a short member lacks: a member of three words leaves the last two
    // blank, and the trimming below then removes them.
    int32_t w[5] = {0x20202020, 0x20202020, 0x20202020, 0x20202020, 0x20202020};
    const int32_t have = el_datlen(m) < 5 ? el_datlen(m) : 5;
    if (have > 0) el_getwords(m, have, 0, w);
    char c[20];
    std::memcpy(c, w, 20);
    int32_t len = 20;
    while (len > 0 && (c[len - 1] == ' ' || c[len - 1] == '\0')) --len;
    int32_t st = 0;
    // The length is rounded up to whole words: 7 characters take (7 + 3) / 4 = 2 words. A blank
    // name writes nothing, but the member is deleted all the same.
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
  el_packmembers(e, st);
  const int32_t disp = el_getdisp(e);
  int32_t t = 0, k = 0;
  el_gettypes(e, t, k);
  const bool radius = k == 9 && (t == 3016 || t == 3021);
  // Carries a value from a dropped subtype-1 line to the subtype-4 members that follow it in the
  // list, so the list order matters. Below 0 means that nothing is carried.
  int32_t noted = -1;
  std::vector<ELEM_REF> drop;
  for (const ELEM_REF& m : members(e)) {
    if (el_gettype(m) == 1002) continue;
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(m, info, count);
    // Only a header whose low three bits are 0 is changed, and then the whole word becomes 8.
    if (disp == 1 && (info.w[2] & 7) == 0) info.w[2] = 8;
    info.w[3] = 1;
    el_puthdr(m, info);
    if (!radius || el_gettype(m) != 2) continue;
    const int32_t s = el_getsubtype(m);
    if (s == 1) {
      const int32_t b3 = el_getbyte3(m), b2 = el_getbyte2(m);
      // A line with byte 3 = 5 and byte 2 = 40 stays and gets byte 2 = 2. One with byte 3 = 42 is
      // dropped and leaves 2 for the subtype-4 members; 38 or 39 gives a negative value, which
      // those members ignore.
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
  // Deletion waits until the loop is over, so no member is removed while the others are still
  // being handled.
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
  // The time goes through an unsigned type, so a stored value of 2^31 or more stays positive when
  // widened.
  mf_datestamp(1, static_cast<int64_t>(static_cast<uint32_t>(hdr.w[MH_TIME])), t, st);
  if (st != 0) return;
  int32_t h = md_curhdl();
  char text[73];
  std::memset(text, ' ', sizeof text);
  gmdtxt(&h, text);
  // Offset 67 is column 68. The old text was read in full first, so the columns before it are
  // written back as they were; day 45 becomes 045.
  ut_int2txt(t[0], text + 67, 2);
  const int32_t d = t[3];  // 1 to 366
  text[69] = static_cast<char>('0' + d / 100 % 10);
  text[70] = static_cast<char>('0' + d / 10 % 10);
  text[71] = static_cast<char>('0' + d % 10);
  pmdtxt(&h, text);
}

// An in-line note whose members resolve has its text placed again from its own points.
void note_text(const ELEM_REF& e) {
  int32_t pair[2] = {0, 0}, count = 0, tcount = 0, st = 0;
  ELEM_REF refs[EL_RESOLVEMAX];
  ELEM_REF tref{0, 0};
  el_resolveref(e, pair, count, refs, tcount, tref, st);
  if (st != 0 || tcount == 0) return;
  int32_t type = 0, bytes = 0;
  double p[TXT_QPOINTS] = {};
  txt_settext(1, e, type, p, nullptr, bytes, nullptr, st);
  if (st != 0) return;
  const int32_t own[2] = {pair[0], pair[1]};
  txt_modtxent(1, e, own, p, nullptr, 0, nullptr, st);
}

}  // namespace

// Works on a blank-padded copy of the characters and writes it back only when something changed.
// Texts that are missing, empty or too long are left alone with status 0.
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
  // The characters follow nine numbers, which take 18 words in double precision and 9 otherwise: a
  // double-precision block of 24 words holds 6 words of text, or 24 characters.
  const int32_t words = el_datlen(txt) - (dbl ? 18 : 9);
  if (words < 1 || words > (dbl ? 2 : 1) * kMaxTextWords) return;
  std::vector<int32_t> w(static_cast<std::size_t>(words));
  el_getwords(txt, words, dbl ? 18 : 9, w.data());
  unsigned char buf[256];
  std::memset(buf, ' ', sizeof buf);
  const int32_t n = words * 4 < 256 ? words * 4 : 256;
  std::memcpy(buf, w.data(), static_cast<std::size_t>(n));
  // A text that starts with the bytes 11 and 0 is left as it is.
  if (n >= 2 && buf[0] == 11 && buf[1] == 0) return;
  bool changed = false;
  // Closes the gap and puts a blank at the end, so the length n stays fixed while the loops run.
  auto remove_at = [&](int32_t i) {
    std::memmove(buf + i, buf + i + 1, static_cast<std::size_t>(n - i - 1));
    buf[n - 1] = ' ';
    changed = true;
  };
  // runs counts groups of separators, not single ones; open holds the opener not yet closed, 0
  // when there is none.
  int32_t runs = 0, open = 0;
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char c = buf[i];
    if (c == kField) {
      ++runs;
      while (i + 1 < n && buf[i + 1] == kField) remove_at(i + 1);
    } else if (c == 7 || c == 18 || c == 20) {
      // The first opener stays, and one met while it is open turns into a plain character: in 18 a
      // 20 b 19 the 20 becomes '['. Any of the three closers ends the open state, whichever opener
      // began it.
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
  // Exactly three groups lose the middle separator, so 16 a 16 b 16 becomes 16 a b 16. Other
  // counts stay.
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
  // With six words of which the last three are blank, a single-precision text keeps 3 and a
  // double-precision one 4, since a pair goes only when both its words are blank.
  int32_t keep = words;
  auto blank = [&](int32_t k) { return w[static_cast<std::size_t>(k)] == 0x20202020; };
  while (keep >= unit && blank(keep - 1) && (unit == 1 || blank(keep - 2))) keep -= unit;
  if (keep < words) el_datresize(1, txt, (dbl ? 18 : 9) + keep, status);
}

void mf_upg_comp6(MF_HDR& hdr, int32_t& status) {
  const int32_t h = md_curhdl();
  const int32_t was = at_isactive();
  // The former state is kept in was and restored after the date stamp; a new early return in
  // between would have to restore it too.
  at_setactive(0);
  if (hdr.w[MH_LEVEL] < 3) {
    int32_t st = 0;
    mf_upg_old3(h, st);
  }
  // One walk: composites and dimensions, and the associative conics whose ellipse cannot
  // be recomputed, which become lines (the two sets of elements are disjoint).
  const int32_t end = mf_slotend(h);
  MfTypeScan scan(h);
  bool touched = false;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
    // The last element may have been changed or deleted, along with others, so the scan looks
    // again before it gives the next type.
    if (touched) scan.look();
    const int32_t pt = scan.type(off);
    // The scan's type is a first filter. mf_slottype then reads the slot itself, and type 0 is
    // skipped, since an earlier step of the walk may have deleted the element.
    touched = pt == 3012 || pt == 3013 || pt == 3018 || pt == 12 || is_dim(pt);
    if (!touched) continue;
    int32_t s = 0;
    const int32_t t = mf_slottype(h, off, s);
    if (t == 0) continue;
    const ELEM_REF e{h, off};
    if (t == 3012 || t == 3013) {
      name_composite(e);
    } else if (is_dim(t) || (t == 3018 && s == 1)) {
      dimension_members(e);
    } else if (t == 3018 && s == 4) {
      note_text(e);
    } else if (t == 12 && s == 1) {
      double v[5];
      int32_t st = 0;
      mf_upg_conic6(e, v, st);
      if (st != 1) continue;
      // The element keeps its slot and turns into type 2, subtype 0; this comes before the five
      // line values are stored.
      el_settype(2, e);
      el_setsubtype(0, e);
      el_setpoints(e, 5, v, st);
    }
  }
  date_stamp(hdr);
  at_setactive(was);
  status = 0;
}

namespace {

// Start and end of an element's curve range (segment plus fraction).
void range_of(const ELEM_REF& e, double& from, double& to) {
  int32_t count = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(e, count, k1, t1, k2, t2, d);
  from = k1 + t1;
  to = k2 + t2;
}

// A range whose end lies before its start runs through the wrap: from 4.5 to 1.5, both 5 and 1 are
// inside and 3 is outside. Equal ends take in every value.
bool in_range(double k, double from, double to) {
  return (from <= k && k <= to) || (to <= from && (k >= from || k <= to));
}

// Offset 0 stands both for no relation and for one that is not live, so callers need a single
// test.
ELEM_REF first_rel(const ELEM_REF& e) {
  ELEM_REF r{e.hdl, 0};
  el_getrels(e, 1, 0, &r);
  r.hdl = e.hdl;
  return r.off != 0 && mf_liveref(r) ? r : ELEM_REF{e.hdl, 0};
}

}  // namespace

void mf_upg_old3(const int32_t& handle, int32_t& status) {
  // The old list kinds are gone once the root directory is converted: every element is
  // looked at, and the rules pick the types they change. The walk ends at the slots in use
  // when it starts.
  int32_t dbl = 0;
  md_getflag88r(handle, dbl);
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  const int32_t end = mf_slotend(handle);
  MfTypeScan scan(handle);
  bool touched = false;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
    if (touched) scan.look();
    // This list must hold each type that the rules below test; a rule for a type not named here
    // would never run.
    switch (scan.type(off)) {
      case 12: case 3011: case 3012: case 1002: case 3998: case 3008: case 3009: case 1:
      case 4504: case 4503: case 3019: case 3017: case 2003:
        touched = true;
        break;
      default:
        touched = false;
        continue;  // a type that no rule changes
    }
    int32_t s = 0;
    const int32_t t = mf_slottype(handle, off, s);
    if (t == 0) continue;
    const ELEM_REF e{handle, off};
    int32_t st = 0;
    if (t == 12 && (s == 2 || s == 5 || s == 6)) {
      const ELEM_REF r = first_rel(e);
      bool keep = r.off != 0 && el_gettype(r) == 3011 && el_getsubtype(r) == 1;
      if (keep) {
        double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
        range_of(e, a0, a1);
        range_of(r, b0, b1);
        // The ranges overlap when the larger of the lower ends is not above the smaller of the
        // upper ends. 1 to 2.5 and 2.5 to 4 touch, so the part stays; 1 to 2 and 3 to 4 do not,
        // and it is deleted.
        keep = std::max(std::min(a0, a1), std::min(b0, b1)) <=
               std::min(std::max(a0, a1), std::max(b0, b1));
      }
      if (!keep) el_delete(e, st);
    } else if ((t == 3011 || t == 3012) && members(e).empty()) {
      el_delete(e, st);
    } else if (t == 1002 || t == 3998) {
      el_delete(e, st);
    } else if (t == 3008) {
      // Filled with end marks beforehand, so a text that yields no characters counts as empty and
      // its element is deleted.
      std::vector<TEXT16> txt(300, TX_END);
      int32_t kind = 0, form = 0, bytes = 0, count = 0;
      el_readtext(e, kind, form, txt.data(), bytes, count);
      if (txt[0].is_end()) el_delete(e, st);
    } else if (t == 3009) {
      const ELEM_REF r = first_rel(e);
      if (r.off == 0) {
        el_delete(e, st);
        continue;
      }
      int32_t rt = 0, rs = 0;
      el_gettypes(r, rt, rs);
      if (rt == 3012 || rt == 3013) {
        if (s == 4) {
          int32_t w[10] = {};
          const int32_t need = dbl == 1 ? 10 : 5;
          const int32_t have = el_datlen(r) < need ? el_datlen(r) : need;
          if (have > 0) el_getwords(r, have, 0, w);
          double v[5];
          // The words are taken as integers, the first of each pair in a double-precision model
          // (0, 2, 4, 6, 8), otherwise words 0 to 4. Words the related element lacks count as 0.
          for (int k = 0; k < 5; ++k) v[k] = dbl == 1 ? w[2 * k] : w[k];
          el_setpoints(e, 5, v, st);
        }
        el_setsubtype(1, e);
      } else if (rt == 3011 && rs == 1) {
        el_setsubtype(0, e);
      } else if (rt == 3016 || rt == 3021) {
        el_setsubtype(2, e);
        mf_upg_dimtext(r, st);
      } else if (rt == 3015 || rt == 3020 || rt == 3022) {
        el_setsubtype(2, e);
        // The block is cut to three values, which take six words in double precision.
        el_datresize(1, e, dbl == 1 ? 6 : 3, st);
        mf_upg_dimtext(r, st);
      }
    } else if (t == 1 && s == 1) {
      bool first = false;
      if (vk == 1 || vk == 2) {
        ELEM_REF f{handle, 0};
        el_firstvsref(ELEM_REF{view[0], view[1]}, f);
        first = f.off == e.off;
      }
      // Subtype 1 remains only on the element that el_firstvsref finds for the current view; when
      // vk is neither 1 nor 2, all lose it.
      if (!first) el_setsubtype(0, e);
    } else if (t == 4504 || t == 4503 || t == 3019 || t == 3017 || t == 2003) {
      int32_t former = 0;
      if (el_getlink(e) != 0) el_unlinkowner(e, former);
    }
  }
  status = 0;
}

// Projects the conic onto a line along the longer diagonal of its defining points and collects the
// parameters its visible part reaches; the smallest and largest become the line's ends.
void mf_upg_conic6(const ELEM_REF& conic, double* values, int32_t& status) {
  double rec[8];
  rg_geomfix(0, conic, rec, status);
  if (status == 0) return;
  status = 0;
  const double h = mf_upg_w15(conic, 1, 0.0, 4, 1.0) / 4.0;
  double P[6][2] = {};
  int32_t have = 0;
  el_datcount(2, conic, have);
  double big = 0;
  for (int k = 1; k <= 5; ++k) {
    // The five points are read at value positions 4, 14, 24, 34 and 44; one that the data does not
    // reach stays at 0, 0.
    const int32_t at = 10 * (k - 1) + 4;
    if (at + 2 <= have) el_getpts(conic, 2, at, P[k]);
    big = std::max({big, std::fabs(P[k][0]), std::fabs(P[k][1])});
  }
  // Relative to the largest coordinate: with coordinates up to 1000 it is 0.0005.
  const double tol = 5e-07 * big;
  const bool via24 = std::hypot(P[1][0] - P[3][0], P[1][1] - P[3][1]) <
                     std::hypot(P[2][0] - P[4][0], P[2][1] - P[4][1]);
  LINE2N line{};
  int32_t st = 0;
  vec_line2n(via24 ? P[2] : P[1], via24 ? P[4] : P[3], line, st);
  // Points that give no line: the conic is kept.
  if (st != 0) return;
  const double m = (line.t1 + line.t2) / 2, lo = m - h, hi = m + h;
  double T[6];
  // With the normal (a, b), the parameter along the line is b * x - a * y.
  for (int k = 1; k <= 5; ++k) T[k] = line.b * P[k][0] - line.a * P[k][1];
  // Lets point 1 have point 4 as its predecessor in the neighbour comparison below.
  T[0] = T[4];
  const double tmin = std::min({T[1], T[2], T[3], T[4]});
  const double tmax = std::max({T[1], T[2], T[3], T[4]});
  std::vector<double> cand;
  double sp[2] = {0, 0}, ep[2] = {0, 0}, stn[2] = {0, 0}, etn[2] = {0, 0};
  int32_t gs = 0;
  el_geom(conic, sp, ep, stn, etn, gs);
  cand.push_back(line.b * sp[0] - line.a * sp[1]);
  cand.push_back(line.b * ep[0] - line.a * ep[1]);
  double us = 0, ue = 0;
  range_of(conic, us, ue);
  for (int k = 1; k <= 5; ++k)
    if (in_range(k, us, ue)) cand.push_back(T[k]);
  // When a defining point already sits at either limit, the turning points need no search.
  if (!(std::fabs(tmax - hi) <= tol || std::fabs(tmin - lo) <= tol)) {
    int k = 0;
    bool lowside = true;
    for (int j = 1; j <= 2 && k == 0; ++j) {
      if (T[j] == tmin) {
        k = j;
        lowside = true;
      } else if (T[j] == tmax) {
        k = j;
        lowside = false;
      }
    }
    if (k != 0) {
      int a = k, b = k + 1;
      // The turning point is looked for between the extreme point and whichever neighbour lies
      // nearer to it along the line.
      if (!(std::fabs(T[k + 1] - T[k]) <= std::fabs(T[k] - T[k - 1]))) {
        a = k - 1;
        b = k;
      }
      for (int pass = 0; pass < 2 && b <= 5; ++pass) {
        const double X = lowside ? lo : hi;
        const double den = (T[a] - X) + (T[b] - X);
        if (den != 0) {
          // Splits the segment by the two distances from the limit: distances 1 and 2 give a +
          // 1/3. The limit counts only if that position lies in the visible range.
          const double u = a + (T[a] - X) / den;
          if (in_range(u, us, ue)) cand.push_back(X);
        }
        // The opposite turning point lies two segments further on, at the other limit. The pair
        // ends at index 5 at most, because k is 1 or 2.
        lowside = !lowside;
        a += 2;
        b += 2;
      }
    }
  }
  // The bounds start crossed, so the candidates pull them apart: with limits 0 and 10, candidates
  // 3 and 7 give 3 to 7.
  double from = hi, to = lo;
  for (double c : cand) {
    from = std::min(from, c);
    to = std::max(to, c);
  }
  values[0] = line.a;
  values[1] = line.b;
  values[2] = line.c;
  values[3] = from;
  values[4] = to;
  status = 1;
}

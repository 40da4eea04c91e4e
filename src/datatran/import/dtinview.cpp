/*
 * Converts records of the transfer area, addressed by their word position p, into model elements.
 * A converter clears its outputs, checks that the record holds the words it needs, reads them,
 * calls a model routine and in most cases hands the outcome to dt_inend. DTIMP supplies the set of
 * a layer and takes the view angle and the set-name position. A group record may run dt_indisp for
 * members not yet converted, and it knows finished ones by the mark that dt_markdone leaves in
 * them.
 */
#include "datatran/import/dtinview.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/units.h"
#include "datatran/common/dtfmtnam.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtmark.h"
#include "datatran/common/dtread.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/upgrade/mfupggeom.h"
#include "modelfile/views/mfvset.h"
#include "regen/elcopyhelp.h"
#include "regen/rgxfhelp.h"
#include "tavrin.h"
#include "ui/txpath.h"

// A zero offset means that no separate 3-D part is held for that group number.
ELEM_REF DTGROUPS[DT_GROUPS];

// Must run before the group records of a further import; otherwise entries of the last import
// would still be found.
void dt_groupstart() {
  for (ELEM_REF& e : DTGROUPS) e = ELEM_REF{0, 0};
}

namespace {

constexpr int32_t kMsgNoFormat = 800268, kMsgBlankFormat = 800199, kMsgEmptySet = 800395;
constexpr int32_t kMsgFailed = 800107;
constexpr int32_t kBatch = 10;  // members inserted at a time

int32_t length_of(const int32_t& p) {
  int32_t h[6];
  dt_hdrbits(p, h);
  return h[DT_HLEN];
}

// The reals of data words 1 to n, when the element holds them.
bool reals(const int32_t& p, int32_t n, double* v) {
  // The length counts the header word too, so five reals need a length of at least 6. On false, v
  // is left untouched.
  if (length_of(p) < n + 1 || !dt_inarea(p, n + 1)) return false;
  dt_readelem(p, n, 0, v);
  return true;
}

// On false the caller must return at once: the outputs are cleared and the element is already
// reported.
bool begin(const int32_t& value, const int32_t& msg, ELEM_REF& ref, int32_t& status) {
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value == 0) return true;
  dt_rptelem(msg);
  return false;
}

// A negative disp or width keeps the element's own value. A font can itself be negative, so there
// the value for "keep" is -99.
void set_header(const ELEM_REF& e, int32_t disp, int32_t font, int32_t width) {
  ELEM_INFO hi{};
  int32_t n = 0;
  el_unpack(e, hi, n);
  if (disp >= 0) hi.w[2] = disp;
  if (font != -99) hi.w[3] = font;
  if (width >= 0) hi.w[4] = width;
  el_puthdr(e, hi);
}

// A record that the walk or an earlier member list converted already: its element.
bool converted(const int32_t& p, ELEM_REF& e) {
  // A filler has a zero upper half in its header word, and its first data word is taken as the
  // offset. The offset may be 0, so callers test it before use.
  if ((static_cast<uint32_t>(dt_dataword(p, 0)) >> 16) != 0) return false;
  e = ELEM_REF{DTIMP.model, dt_dataword(p, 1)};
  return true;
}

}  // namespace

// The first row with the code wins. name needs room for 20 bytes, gets no ending NUL and stays
// unchanged when no row matches.
void dt_fmtname(const int32_t& code, char* name, int32_t& status) {
  status = 1;
  const int32_t n = std::min<int32_t>(DTNAMES.count, static_cast<int32_t>(DTNAMES.entries.size()));
  for (int32_t i = 0; i < n; ++i) {
    const DT_FMTNAME& r = DTNAMES.entries[static_cast<size_t>(i)];
    if (r.number != code) continue;
    for (int32_t k = 0; k < 20; ++k) name[k] = r.name[k] == '\0' ? ' ' : r.name[k];
    status = 0;
    return;
  }
}

void dt_inviewvals(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  if (!begin(value, msg, ref, status)) return;
  double v[5];
  if (!reals(p, 5, v)) return dt_inend(1, p, ref, status);
  int32_t st = 0;
  mf_setviewvals(0, v, ref, st);
  if (st != 0) ref = ELEM_REF{0, 0};
  dt_inend(st, p, ref, status);
}

void dt_indrawing(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                  int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  // Reset before the record is read, so that a record too short for its 15 reals leaves 0 and not
  // an earlier angle.
  DTIMP.viewangle = 0.0;
  double w[15];
  if (!reals(p, 15, w)) return dt_inend(1, p, ref, status);
  const int32_t h = md_curhdl();
  int32_t rt = 0, rs = 0;
  el_gettypes(ELEM_REF{h, 1}, rt, rs);
  int32_t saved = -1, st = 0;
  // The mode is set to 0 while the drawing values are stored. saved stays -1 when nothing was
  // switched, and the end of the function restores only a mode saved here.
  if (rs != 1) {
    gtovmd(&saved);
    md_setovmd(0, st);
  }
  const double values[6] = {w[0], w[1], w[7], w[4], w[12], w[13]};
  DTIMP.viewangle = w[7];
  // The sheet format: an integer code (with its flag), or a real.
  const uint32_t sw = static_cast<uint32_t>(dt_dataword(p, 15));
  int32_t code = 0, flag = 0;
  if ((sw >> 28) == 15) {
    code = static_cast<int32_t>(sw);
    flag = 1;
  } else if ((sw >> 28) == 0) {
    code = static_cast<int16_t>(sw & 0xFFFFu);
    flag = static_cast<int16_t>(sw >> 16);
  } else {
    const double r = std::round(w[14]);
    // The bound keeps the rounded real inside the int32 range before the cast; a larger one counts
    // as code 0.
    code = std::fabs(r) < 2.0e9 ? static_cast<int32_t>(r) : 0;
    flag = code < 1 || code == 99 ? 1 : 0;
  }
  char name[21];
  std::memset(name, ' ', 20);
  name[20] = '\0';
  // Code 99 passes a blank name on without a lookup or a report.
  if (code != 99) {
    char found[20];
    int32_t fs = 0;
    dt_fmtname(code, found, fs);
    if (fs == 0) {
      int32_t n = 20;
      char low[21] = {};
      tx_lowerpath(found, n, low);
      std::memcpy(name, low, static_cast<size_t>(std::min(n, 20)));
      // This loop also turns the ending NUL at name[20] into a blank, so the NUL is set again
      // below.
      for (char& c : name)
        if (c == '\0') c = ' ';
      name[20] = '\0';
    } else {
      dt_rptmsg(kMsgNoFormat, DTRPT, 0);
    }
    // A code without a row leaves the name blank too, so it gets this second message as well, with
    // the code as text.
    bool blank = true;
    for (int32_t k = 0; k < 20; ++k) blank = blank && name[k] == ' ';
    if (blank) {
      // The longest int32 text has 11 characters, so 12 bytes also take the NUL, which is then
      // blanked.
      char text[12];
      std::memset(text, ' ', sizeof text);
      const int n = std::snprintf(text, sizeof text, "%d", code);
      text[n] = ' ';
      dt_rptval(kMsgBlankFormat, DTRPT, 0, 1, text, sizeof text);
    }
  }
  mf_strview(1, values, name, flag, st);
  int32_t plt[2] = {0, 0};
  getplt(plt);
  // ps is not passed on: the record's status is that of mf_strview alone.
  if (st == 0 && plt[1] != 0) {
    int32_t ps = 0;
    el_putsub_v(ELEM_REF{plt[0], plt[1]}, 9, 0, 6, 2, &DTIMP.dflttxth, ps);
  }
  if (saved >= 0) {
    int32_t os = 0;
    md_setovmd(saved, os);
  }
  status = st;
}

void dt_insetinst(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  const int32_t* hdrq, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  if (!begin(value, msg, ref, status)) return;
  // The inner element starts behind the header and five reals. Continuation elements with an odd
  // subtype are stepped over; subtype 5 with length 1 counts as even and ends the search. A length
  // below 1 would keep q in place, so it is refused.
  int32_t q = p + 6, hq[6] = {};
  for (;;) {
    if (!dt_inarea(q, 1)) return dt_inend(1, p, ref, status);
    dt_hdrbits(q, hq);
    if (hq[DT_HKIND] != DT_KCONT) break;
    const int32_t sq = hq[DT_HSUB] == 5 && hq[DT_HLEN] == 1 ? 0 : hq[DT_HSUB];
    if (sq % 2 == 0) break;
    if (hq[DT_HLEN] < 1) return dt_inend(1, p, ref, status);
    q += hq[DT_HLEN];
  }
  const int32_t* hi = hdrq != nullptr ? hdrq : hq;
  double v[5];
  const bool sound = reals(p, 5, v);
  int32_t width = 0;
  // The sign of the fifth real is a flag: -2.5 is used as 2.5 and gives width 1.
  if (sound && v[4] < 0) {
    v[4] = -v[4];
    width = 1;
  }
  // Half the subtype, negated: 5 gives -2, while 0, 1 and negative subtypes give 0.
  const int32_t font = hi[DT_HSUB] > 0 ? -(hi[DT_HSUB] / 2) : 0;
  const int32_t y = std::abs(hi[DT_HLAYER]);
  const ELEM_REF set = y >= 1 && y < DT_LAYERS ? DTIMP.set[y] : ELEM_REF{0, 0};
  if (!sound) {
    dt_inend(1, p, ref, status);
  } else if (set.off == 0) {
    dt_rptmsg(kMsgEmptySet, DTRPT, 0);
  } else {
    TEXT16 blanks[81];
    for (int32_t k = 0; k < 80; ++k) blanks[k] = TEXT16::of(0x0020);
    blanks[80] = TEXT16::of(0);
    int32_t st = 0;
    pa_chkref(1, set, blanks, v, font, ref, st);
    if (st == 0) {
      int32_t h[6];
      dt_hdrbits(p, h);
      set_header(ref, h[DT_HVIS], -99, width);
    } else {
      ref = ELEM_REF{0, 0};
    }
    dt_inend(st, q, ref, status);
  }
  // The inner element becomes a filler that the walk passes over.
  int32_t w = dt_dataword(q, 0);
  // Only the upper half is cleared; the lower half keeps the length, by which a walk steps to the
  // next element.
  w = static_cast<int32_t>(static_cast<uint32_t>(w) & 0xFFFFu);
  dt_putwords(q, 1, -1, &w);
}

// Builds nothing and only notes the position; a later record of this kind replaces the one noted
// before.
void dt_inparmark(const int32_t& value, const int32_t& msg, const int32_t& p, int32_t& status,
                  const int32_t& z) {
  static_cast<void>(z);
  status = 0;
  if (value != 0) {
    dt_rptelem(msg);
    return;
  }
  DTIMP.setnamepos = p;
}

void dt_ingroup(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& b,
                const int32_t& x, ELEM_REF& ref, const int32_t& a, int32_t& status) {
  if (!begin(value, msg, ref, status)) return;
  const bool indexed = a >= 0 && a < DT_GROUPS;
  // Cleared before any return below, so a group that ends up empty or fails leaves no old 3-D part
  // under its number.
  if (indexed) DTGROUPS[a] = ELEM_REF{0, 0};
  const int32_t type = b == 32 ? 3013 : 3012, sub = b == 32 ? 2 : b;
  if (x <= 0) return;
  ELEM_REF done{0, 0};
  if (converted(p, done)) return;
  const int32_t len = length_of(p);
  // The members: x references of 16 bits from data word 3 on.
  if (len < 3 || x > 2 * (len - 3) || !dt_inarea(p, len)) return dt_inend(1, p, ref, status);
  ELEM_REF group{0, 0}, part3{0, 0};
  std::vector<ELEM_REF> flat, solid;
  bool stop = false;
  int32_t inserted = 0;
  // Makes the group element at its first batch, so a list without members creates none. With 23
  // flat members the batches are 10, 10 and 3.
  const auto flush = [&](std::vector<ELEM_REF>& list, ELEM_REF& cont, int32_t t, int32_t s) {
    if (list.empty()) return true;
    int32_t st = 0;
    if (cont.off == 0) {
      int32_t rec = 0;
      mf_upg_txt(t, s, 8, rec, cont, st);
      if (st != 0) return false;
    }
    el_insrels(cont, static_cast<int32_t>(list.size()), 10000, list.data(), st);
    if (st != 0) return false;
    inserted += static_cast<int32_t>(list.size());
    list.clear();
    return true;
  };
  int32_t st = 0;
  for (int32_t i = 0; i < x && st == 0; ++i) {
    const uint32_t w = static_cast<uint32_t>(dt_dataword(p, 3 + i / 2));
    const int32_t stored = static_cast<int32_t>(i % 2 == 0 ? w >> 16 : w & 0xFFFFu);
    int32_t pos = 0;
    dt_refpos(stored, pos);
    if (pos == 0) continue;
    ELEM_REF m{0, 0};
    // dt_indisp may come back here for a nested group. Its own m is replaced by the offset in the
    // member's mark; a member left unmarked is passed over.
    if (!converted(pos, m)) {
      int32_t ms = 0;
      dt_indisp(pos, m, ms);
      // These two statuses end the group at once, without dt_inend; 101 lets the remaining members
      // be added and is returned with the finished group.
      if (ms == -1 || ms == -3) {
        status = ms;
        return;
      }
      if (ms == 101) stop = true;
      if (!converted(pos, m)) m.off = 0;
    }
    if (m.off <= 0) continue;
    // Types 10000 to 19999 go to the 3-D part of type 17000, the others to the flat group.
    const int32_t mt = el_gettype(m);
    std::vector<ELEM_REF>& list = mt >= 10000 && mt <= 19999 ? solid : flat;
    list.push_back(m);
    if (static_cast<int32_t>(list.size()) == kBatch) {
      const bool ok = &list == &solid ? flush(solid, part3, 17000, sub) : flush(flat, group, type, sub);
      if (!ok) st = 1;
    }
  }
  if (st == 0 && !(flush(flat, group, type, sub) && flush(solid, part3, 17000, sub))) st = 1;
  if (st != 0) return dt_inend(st, p, ref, status);
  if (inserted == 0) return;
  // With 3-D members only, their part is the result itself and the table entry stays zero; the
  // table is used only when both parts exist.
  if (group.off == 0) {
    ref = part3;
  } else {
    ref = group;
    if (part3.off != 0 && indexed) DTGROUPS[a] = part3;
  }
  dt_inend(0, p, ref, status);
  if (stop) status = 101;
}

void dt_inconic4(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  if (!begin(value, msg, ref, status)) return;
  double r[9];
  if (!reals(p, 9, r)) return dt_inend(1, p, ref, status);
  // A range r[3] to r[4] that is reversed or shorter than an eighth of the point tolerance makes
  // no element, and status stays 0.
  if (r[4] - r[3] < 0.125 * drwunits.pttol) return;
  // The third real is not used, and the range moves to the end, where mf_openel9 takes it.
  const double v[8] = {r[0], r[1], r[5], r[6], r[7], r[8], r[3], r[4]};
  int32_t st = 0;
  mf_openel9(v, ref, st);
  if (st != 0) ref = ELEM_REF{0, 0};
  if (st == 0) {
    int32_t h[6];
    dt_hdrbits(p, h);
    if (h[DT_HVIS] == 0) el_setattrs_tree(0, ref);
    int32_t old = 0, fs = 0;
    el_setfont_grp(ref, h[DT_HSUB], old, fs);
  }
  dt_inend(st, p, ref, status);
}

void dt_inpatline(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                  const int32_t* info, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value < 0) {
    dt_rptelem(msg);
    return;
  }
  const int32_t len = hdr[DT_HLEN];
  // One data word is the pattern and the rest are coordinate pairs: length 8 gives 3 points, and
  // so does 9, whose last word is ignored.
  const int32_t m = (len - 2) / 2;
  if (len < 2 || !dt_inarea(p, len)) return dt_inend(1, p, ref, status);
  std::vector<int32_t> words(static_cast<size_t>(len - 1));
  dt_getwords(p, len - 1, 0, words.data());
  double pattern = 0.0;
  mf_upg_13a(words.data(), 1, &pattern);
  // The product is kept in single precision before it is widened: 0.5 gives 250.
  const double s = static_cast<float>(static_cast<float>(pattern) * 500.0f);
  // The extra entry keeps pts.data() pointing at storage when there are no points.
  std::vector<double> pts(2 * static_cast<size_t>(std::max(m, 0)) + 1);
  if (m > 0) mf_upg_13a(words.data() + 1, 2 * m, pts.data());
  int32_t st = 0;
  pa_regcomp(0, ref, s, m, pts.data(), st);
  // Failure is reported here and not through dt_inend; -1 is passed on, every other status becomes
  // 100.
  if (st != 0) {
    ref = ELEM_REF{0, 0};
    char text[DT_DESCLEN];
    dt_elemdesc(p, hdr[DT_HKIND], hdr[DT_HSUB], len, text, DT_DESCLEN);
    dt_rptval(kMsgFailed, DTRPT, 0, 1, text, DT_DESCLEN);
    status = st == -1 ? -1 : 100;
    return;
  }
  set_header(ref, hdr[DT_HVIS], hdr[DT_HSUB], -1);
  dt_inend(0, p, ref, status);
}

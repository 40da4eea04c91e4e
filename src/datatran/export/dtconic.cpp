#include "datatran/export/dtconic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtattr.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtprop.h"
#include "model/elarray.h"
#include "regen/rgconic.h"
#include "regen/rgxfhelp.h"

namespace {

int32_t reduced(int32_t font) {
  return font == 8 ? 0 : font;
}

// The header word of a record written here: flag, class, kind, current view, length.
int32_t header(int32_t flag, int32_t cls, int32_t kind, int32_t length) {
  const int32_t desc[4] = {flag, cls, kind, DTEXP.view};
  return dt_hdrword(desc, length);
}

}  // namespace

void dt_out12s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg)) return;
  double r[8] = {};
  int32_t st = 0;
  rg_geomfix(1, elem, r, st);
  if (st != 0) {
    char text[72];
    int32_t m = 0;
    dt_outmsgtxt(info.w[0], info.w[1], m, text, 72);
    dt_chkstat(msg, -8, status);
    dt_rptval(800026, DTRPT, 0, 1, text, 72);
    return;
  }
  const double a = std::hypot(r[2], r[3]), b = std::hypot(r[4], r[5]);
  const double v[9] = {r[0], r[1], std::max(a, b), r[6], r[7], r[2], r[3], r[4], r[5]};
  int32_t desc[4] = {info.w[2], reduced(info.w[3]), 4, DTEXP.view};
  if (dt_finitevals(v, 9, status)) dt_putcoords(desc, 9, v, recno, status);
  const int32_t prev = status;
  dt_putattr(prev, info.w[0], info.w[1], elem, status);
}

void dt_out12s3(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg)) return;
  const int32_t c = count;
  if (c < 4) {
    status = DT_SHORTELEM;
    return;
  }
  if (!dt_hasvalues(elem, c, status)) return;
  std::vector<double> v(static_cast<size_t>(c) + 2, 0.0);
  el_getpts(elem, 4, 0, v.data() + 1);
  if (c > 4) el_getpts(elem, c - 4, 4, v.data() + 6);
  int32_t desc[4] = {info.w[2], reduced(info.w[3]), 10, DTEXP.view};
  if (!dt_finitevals(v.data(), c + 2, status)) {
    recno = 0;
    dt_putattr(DT_NONFINITE, info.w[0], info.w[1], elem, status);
    return;
  }
  dt_putcoords(desc, c + 2, v.data(), recno, status);
  if (status == DTREC.stop) return;
  const int32_t form = 10;
  dt_putwords(recno, 1, 0, &form);
  if (status == 0) dt_putattr(status, info.w[0], info.w[1], elem, status);
}

void dt_out21s0(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  status = 0;
  recno = DTREC.fill;
  if (!dt_tabletest(code, msg)) return;
  const int32_t c = count;
  // The integer word and c - 1 coordinates; a record length must fit 16 bits.
  if (c < 1 || c > 0xFFFD) {
    status = DT_SHORTELEM;
    return;
  }
  if (!dt_hasvalues(elem, c, status)) return;
  const bool longform = DTEXP.longreal == 1;
  // The long form's precision extension holds the low word of each of the record's data
  // words at the extension's data word one further on: two zero words for the leading
  // integers, then the coordinates' low words. Its control word is the precision code -3
  // with mode 3 and the coordinate count, so that the reader takes it as the precision of
  // the record and not as a set membership.
  const int64_t size = longform ? 2 * int64_t{c} + 5 : int64_t{c} + 2;
  const int32_t p = DTREC.fill;
  if (p + size > DTREC.capacity) {
    status = DTREC.stop;
    return;
  }
  const int32_t m = c - 1;
  std::vector<double> xy(static_cast<size_t>(std::max(m, 1)));
  int32_t iw = 0;
  el_getints(elem, 1, 0, &iw);
  if (m > 0) el_getpts(elem, m, 1, xy.data());
  for (int32_t k = 0; k < m; ++k)
    if (!std::isfinite(xy[static_cast<size_t>(k)])) {
      // No host form for the value: nothing written, the element reported as left out.
      dt_putattr(DT_NONFINITE, 10, 0, elem, status);
      return;
    }
  const int32_t font = info.w[3] == DT_FILLED ? 0 : info.w[3];
  const int32_t h = header(info.w[2], font, 10, c + 2);
  const int32_t lead[3] = {h, 49, iw};
  dt_putwords(p, 3, -1, lead);
  const int32_t ext = p + c + 2;  // the extension's header word
  for (int32_t k = 0; k < m; ++k) {
    int32_t w[2] = {0, 0};
    if (longform) {
      dt_dbl2hfpl(xy[static_cast<size_t>(k)], w);
      dt_putwords(ext + 4 + k, 1, -1, &w[1]);
    } else {
      dt_dbl2hfp(xy[static_cast<size_t>(k)], w[0]);
    }
    dt_putwords(p + 3 + k, 1, -1, &w[0]);
  }
  if (longform) {
    const int32_t words[4] = {
        header(1, 5, 15, c + 3),
        static_cast<int32_t>(0xFFFD0300u | (static_cast<uint32_t>(m) & 0xFFu)), 0, 0};
    dt_putwords(ext, 4, -1, words);
  }
  DTREC.fill = p + static_cast<int32_t>(size);
  dt_putattr(status, 10, 0, elem, status);
  if (info.w[3] == DT_FILLED && status != DTREC.stop) dt_fillloss(info, status);
}

void dt_out21s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 9, status)) return;
  double d[9];
  el_getpts(elem, 9, 0, d);
  // The box of the four corners, seeded from the first.
  double lox = d[1], hix = d[1], loy = d[2], hiy = d[2];
  for (int k = 3; k < 9; k += 2) {
    lox = std::min(lox, d[k]);
    hix = std::max(hix, d[k]);
    loy = std::min(loy, d[k + 1]);
    hiy = std::max(hiy, d[k + 1]);
  }
  // The diagonals meet at the box's middle; the edges' lengths give the half sizes.
  double hw = (hix - lox) / 2.0;
  const double hh = (hiy - loy) / 2.0;
  // The sign of the half width says filled (positive) or outline (every other font).
  hw = info.w[3] == DT_FILLED ? std::fabs(hw) : -std::fabs(hw);
  const double v[4] = {(lox + hix) / 2.0, (loy + hiy) / 2.0, hw, hh};
  int32_t desc[4] = {info.w[2], 3, 1, DTEXP.view};
  if (dt_finitevals(v, 4, status)) dt_putcoords(desc, 4, v, recno, status);
  const int32_t prev = status;
  dt_putattr(prev, info.w[0], info.w[1], elem, status);
}

void dt_out21s2(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  const int32_t saved = DTEXP.shortover;
  DTEXP.shortover = 1;
  if (code < 0) {
    dt_rptelem(msg);
    DTEXP.shortover = saved;
    return;
  }
  double s = 0.0, pts[8] = {};
  int32_t p = 0, st = 0;
  pa_getval(elem, s, p, pts, st);
  if (st != 0) {
    status = st;
    DTEXP.shortover = saved;
    return;
  }
  p = std::clamp(p, 0, 4);
  count = 2 * p + 1;
  double v[9] = {};
  std::copy(pts, pts + 2 * p, v + 1);
  int32_t desc[4] = {info.w[2], info.w[3], 10, DTEXP.view};
  if (!dt_finitevals(v, count, status) || !std::isfinite(s)) {
    dt_putattr(DT_NONFINITE, 10, 0, elem, status);
    DTEXP.shortover = saved;
    return;
  }
  dt_putcoords(desc, count, v, recno, status);
  if (status != DTREC.stop) {
    int32_t w = 0;
    dt_dbl2hfp(static_cast<double>(static_cast<float>(s) / 500.0f), w);
    w = static_cast<int32_t>((static_cast<uint32_t>(w) & 0xFFFF0000u) | 100u);
    dt_putwords(recno, 1, 0, &w);
    if (status == 0) dt_putattr(status, 10, 0, elem, status);
  }
  DTEXP.shortover = saved;
}

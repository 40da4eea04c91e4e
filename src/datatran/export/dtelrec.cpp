#include "datatran/export/dtelrec.h"

#include <cmath>
#include <cstring>

#include "base/units.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtattr.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtprop.h"
#include "datatran/export/dtputtext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/names.h"
#include "model/propblk.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"

namespace {

// Entry v of a view-position table, or nullptr for a view outside views 1 to 63.
int32_t* viewslot(int32_t* table, int32_t v) {
  return v >= 1 && v <= DT_VIEWTAB - 1 ? &table[v] : nullptr;
}

// The element record: descriptor (display state, class, kind, current view) and values;
// nothing when a value is not finite (status DT_NONFINITE, record number 0).
void put(const ELEM_INFO& info, int32_t cls, int32_t kind, int32_t n, const double* v,
         int32_t& recno, int32_t& status) {
  if (!dt_finitevals(v, n, status)) {
    recno = 0;
    return;
  }
  int32_t desc[4] = {info.w[2], cls, kind, DTEXP.view};
  dt_putcoords(desc, n, v, recno, status);
}

// The attribute words: always, with the status of the value step.
void attrs(const ELEM_INFO& info, const ELEM_REF& elem, int32_t& status) {
  const int32_t prev = status;
  dt_putattr(prev, info.w[0], info.w[1], elem, status);
}

// The attribute words after a successful value step only; a value step that refused a value
// that is not finite is reported there too (the element left out).
void attrs_ok(const ELEM_INFO& info, const ELEM_REF& elem, int32_t& status) {
  if (status == 0 || status == DT_NONFINITE) attrs(info, elem, status);
}

}  // namespace

bool dt_finitevals(const double* values, const int32_t& n, int32_t& status) {
  for (int32_t k = 0; k < n; ++k)
    if (!std::isfinite(values[k])) {
      status = DT_NONFINITE;
      return false;
    }
  return true;
}

namespace {

// A part of the element that its host record cannot hold: the loss named with the element's
// description, counted as a loss of the element.
void part_lost(int32_t msg, const ELEM_INFO& info, int32_t& status) {
  char text[60];
  int32_t m = 0;
  dt_outmsgtxt(info.w[0], info.w[1], m, text, 60);
  dt_rptval(msg, DTRPT, 0, 1, text, 60);
  if (status == 0) status = 100;
}

}  // namespace

void dt_fillloss(const ELEM_INFO& info, int32_t& status) {
  part_lost(800342, info, status);
}

void dt_endloss(const ELEM_INFO& info, int32_t& status) {
  if (info.w[6] != 0 || info.w[7] != 0) part_lost(800343, info, status);
}

bool dt_tabletest(const int32_t& code, const int32_t& msg) {
  if (code == 0) return true;
  dt_rptelem(msg);
  return false;
}

bool dt_hasvalues(const ELEM_REF& elem, const int32_t& need, int32_t& status) {
  // The value count of el_unpack: the block's values, halved for double precision.
  int32_t count = 0;
  el_datcount(2, elem, count);
  if (count >= need) return true;
  status = DT_SHORTELEM;
  return false;
}

void dt_markdone(const ELEM_REF& elem, const int32_t& recno) {
  // The record number as property sub-record 5, then the handled display state written
  // into the header as it stands (no unpack and rewrite of its other fields).
  int32_t st = 0;
  el_putsub(elem, 5, 0, 0, 1, &recno, st);
  el_putdisp(elem, recno != 0 ? 15 : 14);
}

void dt_elemcount(const ELEM_REF& elem, const int32_t& recno) {
  dt_markdone(elem, recno);
}

void dt_handled(const ELEM_REF& elem, int32_t& recno, int32_t& status) {
  recno = 0;
  status = 0;
  const int32_t disp = el_getdisp(elem);
  if (disp == 6) return;
  if (disp == 7) {
    int32_t form = 0, value = 0, nread = 0, st = 0;
    el_propget(elem, 5, 0, 1, 0, form, &value, nread, st);
    if (st == 0 && nread == 1) recno = value;
    return;
  }
  status = 1;
}

void dt_outattr7(const ELEM_REF& elem, int32_t& recno, int32_t& status) {
  dt_handled(elem, recno, status);
}

int32_t dt_firstdiff(const char* text, const char& ch, const int32_t& n) {
  for (int32_t k = 0; k < n; ++k)
    if (text[k] != ch) return k + 1;
  return 0;
}

int32_t dt_countnz(const char* text, const char& ch, const int32_t& n) {
  return dt_firstdiff(text, ch, n);
}

void dt_out1s0(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 2, status)) return;
  int32_t cls = info.w[3] == 7 ? 7 : 0;
  double v[2];
  el_getpts(elem, 2, 0, v);
  char name[9];
  bool named = false;
  const int32_t view = DTEXP.view;
  int32_t* flag = viewslot(DTEXP.orgflag, -view);
  if (view < 0) {
    const double tol = drwunits.pttol;
    const bool origin = std::fabs(v[0]) <= tol && std::fabs(v[1]) <= tol;
    const int32_t done = flag != nullptr ? *flag : 0;
    if (done == 1 && origin) return;
    if (done == 0 && origin) {
      TEXT16 n16[EL_NAME16MAX];
      int32_t st = 0;
      n16[0] = TX_END;
      el_getname16(elem, n16, st);
      if (st == 0 && !n16[0].is_end()) {
        char native[1026];
        uc2nat_text(langwords.native, n16, native, st);
        const size_t len = strnlen(native, sizeof name);
        std::memset(name, ' ', sizeof name);
        std::memcpy(name, native, len);
        named = true;
        cls = 1;
      }
    }
  }
  put(info, cls, 1, 2, v, recno, status);
  const int32_t step = status;
  int32_t textst = 0;
  if (named && step == 0) {
    if (flag != nullptr) *flag = 1;
    if (int32_t* r = viewslot(DTEXP.orgrec, -view)) *r = recno;
    const int32_t desc[4] = {0, 5, 15, view};
    int32_t half = -43, ctl = 0, hdrpos = 0;
    dt_packhalf(half, 1, 2, ctl);
    dt_outtxtblk(desc, ctl, name, hdrpos, textst);
  }
  attrs(info, elem, status);
  if (textst == DTREC.stop) status = textst;
}

void dt_out1s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 2, status)) return;
  double v[2];
  el_getpts(elem, 2, 0, v);
  put(info, 2, 1, 2, v, recno, status);
  if (status == 0)
    if (int32_t* r = viewslot(DTEXP.p1s1rec, std::abs(DTEXP.auxview))) *r = recno;
  attrs(info, elem, status);
}

void dt_out1s5(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 3, status)) return;
  double v[3];
  el_getpts(elem, 3, 0, v);
  put(info, 0, 1, 3, v, recno, status);
  attrs(info, elem, status);
}

void dt_outtype2(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 5, status)) return;
  double d[5];
  el_getpts(elem, 5, 0, d);
  if (info.w[3] == 8) {
    // The start point in place of the stored offset and first parameter.
    const double v[5] = {d[0], d[1], d[0] * d[2] + d[1] * d[3], d[1] * d[2] - d[0] * d[3],
                         d[4] - d[3]};
    put(info, 0, 14, 5, v, recno, status);
  } else {
    put(info, info.w[3], 2, 5, d, recno, status);
  }
  attrs_ok(info, elem, status);
  if (status == 0) dt_endloss(info, status);
}

void dt_out2s8(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 5, status)) return;
  double d[2], sp[2] = {0, 0}, ep[2] = {0, 0}, st[2], et[2];
  el_getpts(elem, 2, 0, d);
  int32_t gs = 0;
  el_geom(elem, sp, ep, st, et, gs);
  const double v[4] = {-d[1], d[0], ep[0], ep[1]};
  put(info, 1, 14, 4, v, recno, status);
  attrs_ok(info, elem, status);
}

void dt_out3s0(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 5, status)) return;
  double d[5];
  el_getpts(elem, 5, 0, d);
  if (info.w[3] == DT_FILLED) {
    // A filled full circle goes out as the host's filled disc: centre and a positive
    // radius. A filled arc has no host form with its fill: its outline goes, reported.
    const double kTwoPi = 6.283185307179586;
    if (std::fabs((d[4] - d[3]) - kTwoPi) < static_cast<double>(0.001f)) {
      const double v[3] = {d[0], d[1], std::fabs(d[2])};
      put(info, 3, 1, 3, v, recno, status);
      attrs_ok(info, elem, status);
      return;
    }
    put(info, 0, 3, 5, d, recno, status);
    const bool written = status == 0;
    attrs_ok(info, elem, status);
    if (written && status != DTREC.stop) dt_fillloss(info, status);
    return;
  }
  put(info, info.w[3] == 8 ? 0 : info.w[3], 3, 5, d, recno, status);
  attrs_ok(info, elem, status);
  if (status == 0) dt_endloss(info, status);
}

void dt_out3s2(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 3, status)) return;
  double d[3];
  el_getpts(elem, 3, 0, d);
  // The sign of the size says filled (positive) or outline (every other font).
  d[2] = info.w[3] == DT_FILLED ? std::fabs(d[2]) : -std::fabs(d[2]);
  put(info, 3, 1, 3, d, recno, status);
  attrs_ok(info, elem, status);
}

void dt_out2000(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 5, status)) return;
  double d[5];
  el_getpts(elem, 5, 0, d);
  put(info, 0, 5, 5, d, recno, status);
  attrs(info, elem, status);
}

void dt_out2000v(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || DTEXP.view == 0 || !dt_hasvalues(elem, 5, status)) return;
  double d[5];
  el_getpts(elem, 5, 0, d);
  put(info, 1, 5, 5, d, recno, status);
  if (status == 0)
    if (int32_t* r = viewslot(DTEXP.vxrec, DTEXP.view)) *r = recno;
  attrs(info, elem, status);
}

void dt_out2002s3(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 5, status)) return;
  double d[5];
  el_getpts(elem, 5, 0, d);
  const double v[4] = {d[0], d[1], d[2] * d[4] * 0.5, d[3] * d[4] * 0.5};
  put(info, 5, 1, 4, v, recno, status);
  attrs(info, elem, status);
}

void dt_out2002s4(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 5, status)) return;
  double d[5];
  el_getpts(elem, 5, 0, d);
  // The sign of the size says filled (positive) or outline (every other font).
  d[4] = info.w[3] == DT_FILLED ? std::fabs(d[4]) : -std::fabs(d[4]);
  if (info.w[4] == 1) {
    const double a = std::fabs(d[4]);
    d[0] += a * d[2];
    d[1] += a * d[3];
    // A zero direction stays +0.0.
    if (d[2] != 0.0) d[2] = -d[2];
    if (d[3] != 0.0) d[3] = -d[3];
  }
  put(info, 4, 1, 5, d, recno, status);
  attrs(info, elem, status);
}

void dt_out3006(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  if (!dt_tabletest(code, msg) || !dt_hasvalues(elem, 12, status)) return;
  double v[13];
  v[0] = 0.0;
  el_getpts(elem, 12, 0, v + 1);
  static constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  bool identity = true;
  for (int k = 0; k < 12; ++k) identity = identity && v[k + 1] == kIdentity[k];
  if (DTEXP.view == 0 && identity) return;
  if (!dt_finitevals(v + 1, 12, status)) {
    recno = 0;
    attrs(info, elem, status);
    return;
  }
  int32_t desc[4] = {0, 1, 6, DTEXP.view};
  dt_putcoords(desc, 13, v, recno, status);
  if (status == DTREC.stop) return;
  if (int32_t* r = viewslot(DTEXP.xfrec, DTEXP.view)) *r = recno;
  attrs(info, elem, status);
  // The name word: two characters of the view name from its first non-blank one on. A
  // name of blanks only has none, and the placeholder stays.
  const char* name = DTEXP.viewname;
  const int32_t k = dt_countnz(name, ' ', 4);
  if (k == 0) return;
  const char two[2] = {name[k - 1], k < 4 ? name[k] : ' '};
  int32_t out[2] = {0, 0}, nw = 0, st = 0, mode = 2;
  dt_puttext(mode, 1, 2, two, out, 1, nw, st);
  if (st == -1 || st == -3) {
    int32_t cst = 0;
    dt_chkstat(msg, -4, cst);
    return;
  }
  unsigned char b[4];
  std::memcpy(b, out, 4);
  const int32_t word = static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16));
  dt_putwords(recno, 1, 0, &word);
  int32_t last = 4;
  while (last > k && name[last - 1] == ' ') --last;
  if (last - k + 1 > 2) {
    char texts[8];
    std::memset(texts, ' ', sizeof texts);
    std::memcpy(texts, name + k - 1, static_cast<size_t>(4 - (k - 1)));
    texts[4] = two[0];
    texts[5] = two[1];
    dt_rptval(800140, DTRPT, 0, 2, texts, 4);
  }
}

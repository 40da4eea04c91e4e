#include "datatran/export/dtoutcurve.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "base/units.h"
#include "curves/approx/splconvert.h"
#include "curves/splrec.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtattr.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "modelfile/copy/mfxform.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

using Reader = void (*)(const ELEM_REF&, double*, int32_t&);

// The group of a converter: header (display state, font, kind, current view), the placeholder
// value, the nread values read and zeros up to total values; the form code replaces the
// placeholder as an integer word, then the attribute words.
void write_group(const ELEM_INFO& info, const ELEM_REF& elem, int32_t font, int32_t kind,
                 int32_t form, const double* vals, int32_t nread, int32_t total, int32_t& recno,
                 int32_t& status) {
  std::vector<double> v(static_cast<size_t>(total), 0.0);
  for (int32_t k = 0; k < nread && k + 1 < total; ++k) v[static_cast<size_t>(k) + 1] = vals[k];
  int32_t desc[4] = {info.w[2], font, kind, DTEXP.view};
  dt_putcoords(desc, total, v.data(), recno, status);
  if (status == DTREC.stop) return;
  dt_putwords(recno, 1, 0, &form);
  const int32_t prev = status;
  dt_putattr(prev, info.w[0], info.w[1], elem, status);
}

// The converters that read a fixed number of values: the record code accepted, the block
// long enough, the geometry read, the group of count + extra values (at least the values
// read and the placeholder).
void convert(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
             const int32_t& count, int32_t& recno, int32_t& status, int32_t need, Reader read,
             int32_t font, int32_t kind, int32_t form, int32_t extra) {
  status = 0;
  recno = 0;
  if (code != 1) {
    dt_rptelem(msg);
    return;
  }
  if (!dt_hasvalues(elem, need, status)) return;
  double v[12] = {};
  int32_t st = 0;
  read(elem, v, st);
  if (st != 0) {
    status = st;
    return;
  }
  const int32_t n = count > need ? count : need;
  if (n > 0xFFFD - extra) {
    status = DT_SHORTELEM;
    return;
  }
  write_group(info, elem, font, kind, form, v, need, n + extra, recno, status);
}

// A range within 0.001 of a full turn runs from 0 to 2 pi (values 10 and 11).
void full_turn(double* v) {
  if (std::fabs(v[10] - v[9] - kTwoPi) < 0.001) {
    v[9] = 0.0;
    v[10] = kTwoPi;
  }
}

void read3(const ELEM_REF& e, double* v, int32_t& st) {
  dt_getvals3(1, e, v, st);
}
void read11(const ELEM_REF& e, double* v, int32_t& st) {
  dt_getvals11(1, e, v, st);
  if (st == 0) full_turn(v);
}
void read11005(const ELEM_REF& e, double* v, int32_t& st) {
  st = 0;
  mf_upg_w5(1, e, v, st);
  if (st == 0) full_turn(v);
}
void read11008(const ELEM_REF& e, double* v, int32_t& st) {
  st = 0;
  mf_upg_w4(1, e, v, st);
}
void read11008s1(const ELEM_REF& e, double* v, int32_t& st) {
  st = 0;
  el_geom3d(1, e, v, st);
}
void readplane(const ELEM_REF& e, double* v, int32_t& st) {
  st = 0;
  el_getplane(1, e, v, st);
}

bool blank(const char* s, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    if (s[k] != ' ' && s[k] != '\0') return false;
  return true;
}

}  // namespace

void dt_getvals11(const int32_t& mode, const ELEM_REF& elem, double* values, int32_t& status) {
  if (mode != 1) {
    status = 102;
    return;
  }
  status = 0;
  el_getpts(elem, 11, 0, values);
}

void dt_getvals3(const int32_t& mode, const ELEM_REF& elem, double* values, int32_t& status) {
  status = 0;
  if (mode == 1) el_getpts(elem, 3, 0, values);
}

void dt_out10000(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  convert(code, msg, elem, info, count, recno, status, 3, read3, 1, 10, 51, 2);
}

void dt_out11004(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  convert(code, msg, elem, info, count, recno, status, 11, read11, info.w[3], 10, 4, 1);
}

void dt_out11005(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  convert(code, msg, elem, info, count, recno, status, 11, read11005, info.w[3], 10, 5, 1);
}

void dt_out11008(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  convert(code, msg, elem, info, count, recno, status, 8, read11008, info.w[3], 10, 8, 1);
}

void dt_out11008s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                   const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  // The line's 8 stored values give 7: start point, unit direction, length.
  int32_t n = count > 8 ? count : 8;
  n = n - 1;
  status = 0;
  recno = 0;
  if (code != 1) {
    dt_rptelem(msg);
    return;
  }
  if (!dt_hasvalues(elem, 8, status)) return;
  double v[7] = {};
  int32_t st = 0;
  read11008s1(elem, v, st);
  if (st != 0) {
    status = st;
    return;
  }
  if (n > 0xFFFD) {
    status = DT_SHORTELEM;
    return;
  }
  write_group(info, elem, info.w[3], 10, 6, v, 7, n + 2, recno, status);
}

void dt_out16000(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  convert(code, msg, elem, info, count, recno, status, 12, readplane, 0, 11, 50, 1);
}

void dt_out16000s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                   const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  convert(code, msg, elem, info, count, recno, status, 12, readplane, 1, 11, 50, 1);
}

void dt_outspline(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  if (code != 0) {
    dt_rptelem(msg);
    return;
  }
  int32_t hold[SH_REC] = {elem.hdl, elem.off};
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(hold, k, kind, dim, n);
  if (k >= 5) {
    // Left out: an omission the run's status counts.
    dt_rptmsg(800358, DTRPT, 0);
    dt_chkstat(msg, -8, status);
    return;
  }
  // The point tolerance, ten times larger after each try that cannot meet it, below 1.0.
  double tol = drwunits.pttol;
  ELEM_REF chain{0, 0};
  int32_t st = 0;
  for (;;) {
    chain = ELEM_REF{0, 0};
    spl_convert(1, hold, tol, chain, st);
    if (st != 4 || tol >= 1.0) break;
    tol *= 10.0;
    if (tol >= 1.0 - 1e-9) break;
  }
  if (st != 0) {
    // A chain made by a failed conversion is not kept either.
    if (chain.off != 0) {
      int32_t dst = 0;
      el_delete(chain, dst);
    }
    dt_rptmsg(800391, DTRPT, 0);
    status = st;
    return;
  }
  // The chain is a temporary element: it is deleted whatever happens below.
  auto drop = [&chain]() {
    int32_t dst = 0;
    el_delete(chain, dst);
  };
  ELEM_INFO ci{};
  int32_t ccount = 0;
  el_unpack(chain, ci, ccount);
  const int32_t c = ccount - 4;
  if (c < 1 || c > 0xFFFD) {
    drop();
    dt_rptmsg(800391, DTRPT, 0);
    status = DT_SHORTELEM;
    return;
  }
  const auto* base = static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  int32_t index = 0, ast = 0;
  ut_getarr(0, 2 * c + 8, base, index, ast);
  if (ast != 0) {
    drop();
    dt_rptmsg(800299, DTRPT, 0);
    status = 100;
    return;
  }
  auto* v = static_cast<double*>(static_cast<void*>(ut_wordat(base, index)));
  v[0] = 0.0;
  el_getpts(chain, c, 4, v + 1);
  // The header keeps the spline's own display state and line font: the chain is only the
  // form its geometry is written in.
  int32_t desc[4] = {info.w[2], info.w[3], 10, DTEXP.view};
  dt_putcoords(desc, c + 1, v, recno, status);
  ut_freearr(0, base, index);
  drop();
  if (status == DTREC.stop) return;
  const int32_t form = 3;
  dt_putwords(recno, 1, 0, &form);
  const int32_t prev = status;
  dt_putattr(prev, info.w[0], info.w[1], elem, status);
}

void dt_out2050g(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  dt_out10000(code, msg, elem, info, count, recno, status);
}
void dt_out2050a(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  dt_out11004(code, msg, elem, info, count, recno, status);
}
void dt_out2050f(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  dt_out11005(code, msg, elem, info, count, recno, status);
}
void dt_out2050b(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  dt_out11008(code, msg, elem, info, count, recno, status);
}
void dt_out2050e(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  dt_out11008s1(code, msg, elem, info, count, recno, status);
}
void dt_out2050d(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  dt_out16000(code, msg, elem, info, count, recno, status);
}
void dt_out2050c(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  dt_out16000s1(code, msg, elem, info, count, recno, status);
}

void dt_outcurve(const ELEM_REF& elem, const int32_t& type, const int32_t& subtype, int32_t& recno,
                 int32_t& msg, int32_t& skip, int32_t& status) {
  using Conv = void (*)(const int32_t&, const int32_t&, const ELEM_REF&, const ELEM_INFO&, int32_t&,
                        int32_t&, int32_t&);
  recno = 0;
  skip = 0;
  status = 0;
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(elem, info, count);
  int32_t kind = 0;
  Conv conv = nullptr;
  const int32_t t = type, s = subtype;
  switch (t) {
    case 10000:
      if (s == 0) msg = 800313, kind = 122, conv = dt_out2050g;
      break;
    case 11000:
      msg = 800318, kind = 127, conv = dt_outspline;
      break;
    case 11004:
      if (s == 0) msg = 800315, kind = 124, conv = dt_out2050a;
      break;
    case 11005:
      if (s == 0) msg = 800316, kind = 125, conv = dt_out2050f;
      break;
    case 11008:
      if (s == 0) msg = 800314, kind = 123, conv = dt_out2050b;
      if (s == 1) msg = 800317, kind = 126, conv = dt_out2050e;
      break;
    case 16000:
      if (s == 0) msg = 800323, kind = 133, conv = dt_out2050d;
      if (s == 1) msg = 800324, kind = 134, conv = dt_out2050c;
      break;
    case 17000:
      if (s == 0 || s == 1) {
        dt_cntnames(elem, info);
        status = -1;
      }
      return;
    case 17040:
      msg = 800100;
      return;
    case 11003:
      return;
    case 11007:
      if (s == 0) msg = 800320, skip = 1;
      return;
    default: {
      struct Skip {
        int32_t type, msg;
      };
      static constexpr Skip kSkips[] = {{11010, 800325}, {12000, 800322}, {12005, 800326},
                                        {13000, 800351}, {14000, 800327}, {14010, 800352},
                                        {15000, 800353}, {19000, 800354}};
      msg = 800355;
      for (const Skip& k : kSkips)
        if (k.type == t) msg = k.msg;
      skip = 1;
      return;
    }
  }
  if (conv == nullptr) return;
  int32_t code = 0;
  dt_getrec(kind, msg, code, status);
  if (status != 0) return;
  conv(code, msg, elem, info, count, recno, status);
}

void dt_cntnames(const ELEM_REF& elem, const ELEM_INFO& info) {
  dt_layerstate[DT_LAYCOUNT] += 1;
  const int32_t t = info.w[0], s = info.w[1];
  const bool named = (t == 17000 && (s == 0 || s == 1)) || (t == 3013 && s == 2) ||
                     (t == 3012 && (s == 0 || s == 1));
  if (!named) return;
  char name[21];
  int32_t st = 0;
  el_getname40(elem, name, st, 20);
  if (st != 0 || blank(name, 20)) return;
  static constexpr char kApprox[] = "DTR compat approx";
  char approx[20];
  std::memset(approx, ' ', sizeof approx);
  std::memcpy(approx, kApprox, sizeof kApprox - 1);
  if (std::memcmp(name, approx, 20) == 0) {
    dt_layerstate[DT_LAYAPPROX] = elem.off;
    return;
  }
  int32_t len = 20;
  while (len > 0 && (name[len - 1] == ' ' || name[len - 1] == '\0')) --len;
  dt_layerstate[DT_LAYNAMEWORDS] += (len + 3) / 4 + 1;
}

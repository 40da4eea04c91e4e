#include "datatran/import/dtincurv.h"

#include <cmath>
#include <vector>

#include "curves/approx/splfit.h"
#include "curves/splrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtmkcurve.h"
#include "datatran/common/dtread.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/mkrec.h"
#include "modelfile/copy/mfxform.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kInfo = 8;
constexpr int32_t kSegVals = 13;  // values of one curve segment

using Converter = void (*)(const int32_t&, const int32_t&, const int32_t&, const int32_t*,
                           ELEM_REF&, int32_t&);

// The start of every converter: status 0, no element; a setting it does not take only
// reports the element.
bool begin(bool accepted, const int32_t& msg, ELEM_REF& ref, int32_t& status) {
  status = 0;
  ref = ELEM_REF{0, 0};
  if (accepted) return true;
  dt_rptelem(msg);
  return false;
}

// The n reals of data words 2 to n + 1, when the element holds them.
bool reals(const int32_t& p, int32_t n, double* v) {
  int32_t h[6];
  dt_hdrbits(p, h);
  if (h[DT_HLEN] < n + 2 || !dt_inarea(p, n + 2)) return false;
  dt_readelem(p, n, 1, v);
  return true;
}

// A record too short for its values counts as a failed creation.
void refuse(const int32_t& p, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{0, 0};
  dt_inend(1, p, ref, status);
}

// Display state and line font of the element from the record's header fields.
void set_state(const ELEM_REF& e, const int32_t* info, bool font) {
  ELEM_INFO hi{};
  int32_t count = 0;
  el_unpack(e, hi, count);
  hi.w[2] = info[2];
  if (font) hi.w[3] = info[3];
  el_puthdr(e, hi);
}

// The full-circle rule of the arcs: an arc within 0.001 of a whole turn runs from 0 to 2 pi.
void full_circle(double* v) {
  if (std::fabs((v[10] - v[9]) - kTwoPi) < static_cast<double>(0.001f)) {
    v[9] = 0.0;
    v[10] = kTwoPi;
  }
}

// Completion after a creation: on success the header fields, then dt_inend.
void finish(int32_t st, const int32_t& p, const int32_t* info, ELEM_REF& ref, int32_t& status) {
  if (st != 0)
    ref = ELEM_REF{0, 0};
  else
    set_state(ref, info, true);
  dt_inend(st, p, ref, status);
}

// Completion of the point and the 16000 record: display state 0 on the element and its
// members when the record's flag bit is 0.
void finish_hidden(int32_t st, const int32_t& p, const int32_t* info, ELEM_REF& ref,
                   int32_t& status) {
  if (st != 0) ref = ELEM_REF{0, 0};
  if (st == 0 && info[2] == 0) el_setattrs_tree(0, ref);
  dt_inend(st, p, ref, status);
}

using Maker = void (*)(const int32_t&, ELEM_REF&, const double*, int32_t&);
using Finisher = void (*)(int32_t, const int32_t&, const int32_t*, ELEM_REF&, int32_t&);

// The start of a converter of n reals: false when the setting is not taken or the record is
// too short for them (both already answered).
bool read_in(bool accepted, const int32_t& msg, const int32_t& p, int32_t n, double* v,
             ELEM_REF& ref, int32_t& status) {
  if (!begin(accepted, msg, ref, status)) return false;
  if (reals(p, n, v)) return true;
  refuse(p, ref, status);
  return false;
}

// A converter of n reals: the element made from them, then completed; an arc first takes the
// full-circle rule.
void convert(bool accepted, const int32_t& msg, const int32_t& p, const int32_t* info,
             ELEM_REF& ref, int32_t& status, int32_t n, bool arc, Maker make, Finisher done) {
  double v[12] = {};
  if (!read_in(accepted, msg, p, n, v, ref, status)) return;
  if (arc) full_circle(v);
  int32_t st = 0;
  make(2, ref, v, st);
  done(st, p, info, ref, status);
}

}  // namespace

void dt_segfix(double& a, double& b, double& c, double& d) {
  c = a;
  b = 4.0 * (1.0 - a);
  d = -b;
}

void dt_incurvrec(const int32_t& p, const int32_t& kind, const int32_t& code, ELEM_REF& ref,
                  int32_t& msg, int32_t& report, int32_t& status) {
  status = 0;
  int32_t h[6];
  dt_hdrbits(p, h);
  const int32_t len = h[DT_HLEN], sub = h[DT_HSUB];
  int32_t info[kInfo] = {0, 0, h[DT_HVIS], sub, 0, 0, 0, 0};
  int32_t slot = 0, m = 0;
  Converter conv = nullptr;
  if (kind == 10) {
    switch (code) {
      case 0:
      case 3:
      case 2: {
        const bool spline2 = code == 2;
        if (len < 18) {
          m = spline2 ? 800318 : 800321;
        } else {
          slot = spline2 ? 126 : 125;
          m = spline2 ? 800319 : 800318;
          conv = dt_inspline;
        }
        break;
      }
      case 1:
        m = 800356;
        break;
      case 4:
        slot = 122, m = 800315, conv = dt_in11004;
        break;
      case 5:
        slot = 123, m = 800316, conv = dt_in11005;
        break;
      case 6:
        slot = 124, m = 800317, conv = dt_in11008p;
        break;
      case 7:
        m = 800320;
        break;
      case 8:
        slot = 121, m = 800314, conv = dt_in11008;
        break;
      case 9:
        m = 800357;
        break;
      default:
        if (code == 51 && sub == 1) {
          slot = 120, m = 800313, conv = dt_in10000;
        } else {
          m = 800355;
        }
    }
  } else if (code == 50) {
    if (sub >= 2) return;  // message and report flag as the dispatcher set them
    slot = sub == 0 ? 131 : 132;
    m = sub == 0 ? 800323 : 800324;
    conv = sub == 0 ? dt_in16000 : dt_in16000u;
  } else {
    m = code >= 128 && code <= 255 ? 800363 : 800322;
  }
  msg = m;
  if (conv == nullptr) {
    report = 1;
    return;
  }
  report = 0;
  int32_t value = 0;
  dt_convstat(slot, m, value, status);
  if (status != 0) return;
  conv(value, m, p, info, ref, status);
}

void dt_inspline(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  if (!begin(value == 0 || value == 1, msg, ref, status)) return;
  int32_t h[6];
  dt_hdrbits(p, h);
  const int32_t len = h[DT_HLEN];
  if (len < 18 || !dt_inarea(p, len)) return refuse(p, ref, status);
  const int32_t n = (len - 5) / kSegVals;
  // The entity: the range marks (segment 1 at 0 to segment N at 1), then the record's reals.
  std::vector<double> v(static_cast<size_t>(len) + 2);
  v[0] = 1.0;
  v[1] = 0.0;
  v[2] = n;
  v[3] = 1.0;
  dt_readelem(p, len - 2, 1, v.data() + 4);
  if (value == 1) {
    for (int32_t i = 0; i < n; ++i) {
      double* w = v.data() + 4 + 3 + kSegVals * i + 3;  // values 4 to 7 of segment i + 1
      dt_segfix(w[0], w[1], w[2], w[3]);
    }
  }
  ELEM_REF entity{0, 0};
  int32_t st = 0;
  dt_mkcurve(-2, entity, len + 2, v.data(), st);
  if (st == 0) dt_splcnv(2, entity, ref, st);
  finish(st, p, info, ref, status);
}

void dt_splcnv(const int32_t& mode, const ELEM_REF& entity, ELEM_REF& ref, int32_t& status) {
  int32_t type = 0, sub = 0, disp = 0, n = 0;
  el_gethdr(entity, type, sub, disp, n);
  if (entity.off == 0 || type != 11003 || n < 1) {
    status = 1;
    return;
  }
  std::vector<double> v(static_cast<size_t>(n));
  el_getpts(entity, n, 0, v.data());
  dt_splcnv2(mode, n, v.data(), ref, status);
}

void dt_splcnv2(const int32_t& mode, const int32_t& n, const double* values, ELEM_REF& ref,
                int32_t& status) {
  const int32_t segs = (n - 7) / kSegVals;
  if (n < 7 + kSegVals || segs < 1) {
    status = 1;
    return;
  }
  const size_t np_cap = 3 * static_cast<size_t>(segs) + 1;
  std::vector<double> knots(np_cap + 4), pts(4 * np_cap);
  const double k1 = values[0], k3 = values[2];
  // Range marks that are no segment numbers name no segment.
  const auto seg_of = [](double x) {
    return std::isfinite(x) && std::fabs(x) < 2.0e9 ? static_cast<int32_t>(x) : 0;
  };
  double u0 = 0.0, u1 = 0.0;
  int32_t nknots = 0, np = 0, st = 0;
  bsp_cubapprx(segs, values + 4, seg_of(k1), values[1], seg_of(k3), values[3], u0, u1, nknots,
               np, knots.data(), pts.data(), st);
  if (st != 0) {
    status = 1;
    return;
  }
  int32_t kind = 2, dim = 4, make = 2;
  if (mode > 10) {
    for (int32_t i = 0; i < np; ++i)
      for (int32_t c = 0; c < 3; ++c) pts[3 * static_cast<size_t>(i) + c] = pts[4 * static_cast<size_t>(i) + c];
    kind = 0;
    dim = 3;
    make = mode == 11 ? 2 : -2;
  }
  const int32_t desc[8] = {11000, 0, 1, 0, 0, 0, 0, 0};
  int32_t hold[SH_REC] = {};
  crv_newrec(make, hold, desc, 4, kind, dim, np, knots.data(), pts.data(), status);
  if (status != 0) return;
  ref = ELEM_REF{hold[SH_HDL], hold[SH_OFF]};
  crv_getdomain(hold, u0, u1);
}

void dt_in11004(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status) {
  convert(value == 1, msg, p, info, ref, status, 11, true, dt_mk11004, finish);
}

void dt_in11005(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status) {
  convert(value == 1, msg, p, info, ref, status, 11, true, mf_upg_w3, finish);
}

void dt_in11008p(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  convert(value == 1, msg, p, info, ref, status, 7, false, dt_mk11008, finish);
}

void dt_in11008(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status) {
  convert(value == 1, msg, p, info, ref, status, 8, false, el_mk11008, finish);
}

void dt_in10000(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status) {
  convert(value == 0 || value == 1, msg, p, info, ref, status, 3, false, dt_mk10000,
          finish_hidden);
}

void dt_in16000(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status) {
  convert(value == 1, msg, p, info, ref, status, 12, false, el_mk16000, finish_hidden);
}

void dt_in16000u(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status) {
  double v[12];
  if (!read_in(value == 1, msg, p, 12, v, ref, status)) return;
  ELEM_REF found{0, 0};
  md_idlookup(found);
  int32_t st = 0;
  // Only a record of its own type is rewritten; otherwise a new one is made.
  if (found.off != 0 && el_gettype(found) == 16000) {
    ref = found;
    el_mk16000(1, ref, v, st);
  } else {
    el_mk16000(2, ref, v, st);
  }
  if (st != 0) {
    ref = ELEM_REF{0, 0};
    status = st;
    return;
  }
  if (info[2] == 0) set_state(ref, info, false);
  dt_inend(0, p, ref, status);
}

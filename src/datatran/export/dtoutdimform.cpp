/*
 * Turns one dimension element into a single export record. The members are checked first, then the
 * switch on the kind fills a word list with the fixed block, and only then is the record opened
 * and the text, trailer bytes and attributes appended. Words go in at the fill mark of the shared
 * record buffer, so a late refusal can zero them and move the mark back. Most refusals go through
 * one local function, which either asks the caller for the group form or reports the dimension.
 */
#include "datatran/export/dtoutdimform.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimload.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/vec2.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtattr.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtoutdimtxt.h"
#include "datatran/import/dtdimst.h"
#include "datatran/common/dtread.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kMsgGiveUp = 800156, kMsgFullTurn = 800267;

// The long-real switch is off while the record is written: every real goes in short form.
struct ShortReals {
  int32_t saved = DTEXP.longreal;
  // Saving in the object and restoring in the destructor covers the many early returns of the
  // export function.
  ShortReals() { DTEXP.longreal = 0; }
  ~ShortReals() { DTEXP.longreal = saved; }
};

// Copies the two property words bit for bit into a double. A failed or short read gives 0.0, so a
// caller cannot tell a missing property from a stored zero.
double prop_double(const ELEM_REF& e, int32_t code) {
  int32_t w[2] = {0, 0}, form = 0, nread = 0, st = 0;
  el_propget(e, code, 0, 2, 0, form, w, nread, st);
  if (st != 0 || nread < 2) return 0.0;
  double v = 0.0;
  std::memcpy(&v, w, sizeof v);
  return v;
}

bool in(int32_t v, std::initializer_list<int32_t> l) {
  for (int32_t x : l)
    if (v == x) return true;
  return false;
}

// The members the form reads, and whether the form can hold them.
struct Members {
  // Indexed by subtype less 2; the same index later picks the trailer bit.
  ELEM_REF ext[2] = {};  // extension lines of subtypes 2 and 3
  ELEM_REF text{0, 0};
  ELEM_REF line{0, 0};  // the dimension line or curve
};

bool piece_byte(int32_t b, int32_t kind) {
  return b == 0 || b == 1 || (b == 3 && kind >= 8 && kind <= 12) ||
         (b == 41 && in(kind, {1, 2, 3, 7, 8, 11}));
}

// The character height of the text serves as the export's text height (the sheet scale of
// the sheet group) when the sheet group has been written with none; it is then stored in
// that group's tenth word.
void sheet_height(const ELEM_REF& text) {
  int32_t type = 0, bytes = 0, st = 0;
  int32_t attr[TXT_ATTRWORDS] = {};
  txt_settext(2, text, type, nullptr, attr, bytes, nullptr, st);
  // A height already above the tolerance is kept, so the first usable text decides and later ones
  // change nothing.
  if (st != 0 || DTEXP.sheet != 1 || std::fabs(DTEXP.sheetscale) > drwunits.pttol) return;
  DTEXP.sheetscale = txt_real(attr, 0);
  // Without a group position the height is only kept in DTEXP and no word is patched.
  if (DTEXP.sheetpos <= 0) return;
  int32_t w = 0;
  dt_dbl2hfp(DTEXP.sheetscale, w);
  dt_putwords(DTEXP.sheetpos, 1, 9, &w);
}

bool check_members(const ELEM_REF& dim, int32_t kind, int32_t code, Members& mem) {
  int32_t type = 0, comps = 0, brefs = 0, groups = 0;
  el_memrelcnt(dim, type, comps, brefs, groups);
  if (comps < 0) return false;
  std::vector<ELEM_REF> refs(static_cast<size_t>(comps));
  el_getrefs(dim, comps, 0, refs.data());
  // Otherwise the first extension line of each subtype is taken as it is: no test of its end
  // bytes, no refusal of a second one, and no sheet height from the text.
  const bool checked = code == 0 || code == 1 || (code == 2 && kind == DIMK_SPLINE);
  for (const ELEM_REF& m : refs) {
    if (m.off == 0 || !el_reflive(m)) continue;
    ELEM_INFO mi{};
    int32_t n = 0;
    el_unpack(m, mi, n);
    const int32_t t = mi.w[0], s = mi.w[1], b2 = mi.w[6], b3 = mi.w[7];
    if ((t == 2 && in(s, {1, 6, 12})) || (t == 3 && in(s, {3, 4, 5})) ||
        (t == 12 && in(s, {5, 6}))) {
      if (!piece_byte(b2, kind) || !piece_byte(b3, kind)) return false;
      if ((t == 2 && s == 1) || (t == 12 && s == 5)) {
        if (mem.line.off == 0) mem.line = m;
      }
    } else if (t == 2 && s == 4) {
      return false;
    } else if (t == 2 && (s == 2 || s == 3)) {
      ELEM_REF& slot = mem.ext[s - 2];
      if (checked) {
        // Exactly one end must carry 10 and the other 0: the pairs 0, 10 and 10, 0 pass, while 10,
        // 10 and 0, 0 refuse the form.
        if (!((b2 == 0 && b3 == 10) || (b2 == 10 && b3 == 0))) return false;
        if (slot.off != 0) return false;
      }
      if (slot.off == 0) slot = m;
    } else if (t == 1002 && s == 10 && mem.text.off == 0) {
      mem.text = m;
      if (checked) sheet_height(m);
    }
  }
  return true;
}

// The radius flag of a radius dimension (description word 10): its dimension line runs
// from the centre's far side, as the dimension's own loading finds it.
double radius_flag(const ELEM_REF& dim) {
  // The loading works through the global dimca, so its content is put back once the flag has been
  // read.
  const DIMCA saved = dimca;
  int32_t st = 0;
  dim_loadtext(dim, st);
  const double flag = st == 0 && dimca.radrev == 1 ? 1.0 : 0.0;
  dimca = saved;
  return flag;
}

int32_t hfp(double v) {
  int32_t w = 0;
  dt_dbl2hfp(v, w);
  return w;
}

void clear_from(int32_t pos) {
  const int32_t zero = 0;
  // The old fill mark bounds the loop, so it may only be moved back after the words are zeroed.
  for (int32_t p = pos; p < DTREC.fill; ++p) dt_putwords(p, 1, -1, &zero);
  DTREC.fill = pos;
}

}  // namespace

void dt_outdimform(const int32_t& code, const int32_t& msg, const ELEM_REF& dim,
                   const ELEM_INFO& info, int32_t& /*count*/, const int32_t& curverec,
                   std::span<const double> scale, int32_t& recno, int32_t& status) {
  const bool own = code < 0;
  const int32_t tc = own ? -code : code;
  const ShortReals shortreals;
  status = 0;
  recno = 0;
  if (tc != 0 && tc != 1 && tc != 2) {
    dt_rptelem(msg);
    return;
  }
  // The record will start at the present fill mark; give_up returns to this position whether or
  // not anything has been written yet.
  recno = DTREC.fill;
  double value = prop_double(dim, DIMSR_VALUE);
  const int32_t kind = info.w[1];
  double D[DIM_DESCLEN + 1] = {};  // D[k] is the description's slot k
  int32_t dtype = 0, dkind = 0;
  mf_upg_dim(dim, dtype, dkind, D + 1);

  auto give_up = [&](bool fullturn) {
    clear_from(recno);
    recno = 0;
    // This path stays silent because the caller still writes the dimension as a group; a report
    // here would announce a loss that does not happen.
    if (own && tc == 2) {
      status = DT_DIMFALLBACK;
      return;
    }
    dt_rptmsg(fullturn ? kMsgFullTurn : kMsgGiveUp, DTRPT, 0);
    double at[2] = {D[1], D[2]};
    dt_dimname(dim.off, kind, at, ELEM_REF{0, 0});
    dt_chkstat(msg, -8, status);
  };

  Members mem;
  if (!check_members(dim, kind, tc, mem)) return give_up(false);
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, st = 0;
  dim_getrelw(dim, 0, f1, f2, f3, f4, f5, st);
  // An unreadable relation record counts as zeros and does not refuse the form.
  if (st != 0) f1 = f2 = 0;
  if (f1 == 6 || f1 == 8 || in(f2, {6, 7, 8})) return give_up(false);

  // The fixed block of the form.
  int32_t form = 0;
  std::vector<int32_t> w;
  const auto put = [&](std::initializer_list<double> v) {
    for (double x : v) w.push_back(hfp(x));
  };
  bool radius_word = false;
  double radius = 0.0;
  bool swapped = false;
  switch (kind) {
    case DIMK_HDATUM:
    case DIMK_VDATUM:
      // The pair D[9], -D[8] is the direction D[8], D[9] turned by a quarter turn clockwise: 1, 0
      // is written as 0, -1.
      put({D[6], D[7], D[6], D[7], D[9], -D[8], D[1], D[2]});
      break;
    case DIMK_NORMAL:
      form = 1;
      put({D[4], D[5], D[6], D[7], D[1], D[2]});
      break;
    case DIMK_ANGLE: {
      form = 2;
      if (D[3] == 360.0) return give_up(true);
      // Each side is held as a unit normal and an offset c, the normal's dot product with a point
      // of the side. For direction 0 the normal is 0, 1 and c is the point's y.
      const LINE2N l1{-std::sin(D[8]), std::cos(D[8]), 0, 0, 0};
      const LINE2N l2{-std::sin(D[9]), std::cos(D[9]), 0, 0, 0};
      LINE2N a = l1, b = l2;
      a.c = a.a * D[4] + a.b * D[5];
      b.c = b.a * D[6] + b.b * D[7];
      double P[2] = {0, 0};
      vec_xline2(a, b, P, st);
      // Parallel sides have no crossing, so the midpoint of their two points stands in for the
      // vertex.
      if (st != 0) {
        const double p1[2] = {D[4], D[5]}, p2[2] = {D[6], D[7]};
        vec_mid2(p1, p2, P);
      }
      const double T[2] = {D[1], D[2]};
      const double r = vec_dist2(P, T);
      double angle = D[3] * kPi / 180.0;
      // With no stored value the angle is measured between the side directions. Value is set too,
      // in degrees, because the text stripping and the sign flag below depend on it: directions a
      // quarter turn apart give 90.
      if (value == 0.0) {
        const double u1[2] = {std::cos(D[8]), std::sin(D[8])};
        const double u2[2] = {std::cos(D[9]), std::sin(D[9])};
        double between = 0.0;
        vec_angle2(u1, u2, between);
        if (std::fabs(between - angle) > drwunits.pttol) {
          angle = between;
          value = between * 180.0 / kPi;
        }
      }
      put({a.a, a.b, b.a, b.b, P[0], P[1], D[1], D[2], r, angle});
      break;
    }
    case DIMK_RADIUS:
      form = 3;
      D[10] = radius_flag(dim);
      put({D[6], D[7], D[8], D[1], D[2]});
      break;
    case DIMK_DIAMETER:
      form = 4;
      put({D[6], D[7], D[8], D[1], D[2]});
      break;
    case DIMK_CURVE: {
      form = 5;
      const double a1 = std::atan2(D[5] - D[9], D[4] - D[8]);
      double a2 = std::atan2(D[7] - D[9], D[6] - D[8]);
      // Keeps the sweep a2 - a1 from going negative across the atan2 jump: a1 = 3.0 and a2 = -3.0
      // become 3.0 and 3.283, a sweep of 0.283.
      if (a2 < a1) a2 += 2.0 * kPi;
      const double C[2] = {D[8], D[9]}, T[2] = {D[1], D[2]}, A[2] = {D[4], D[5]};
      put({-std::sin(a1), std::cos(a1), -std::sin(a2), std::cos(a2), D[8], D[9], D[1], D[2],
           vec_dist2(C, T), a2 - a1});
      radius_word = true;
      radius = vec_dist2(C, A);
      break;
    }
    case DIMK_SPLINE: {
      form = 6;
      // The curve member: the dimension's curve on the composite curve, else the element
      // the description names.
      ELEM_REF m = mem.line;
      // Slot 8 holds the bytes of an element reference here, not a real, so it is copied and never
      // converted.
      if (m.off == 0 || el_gettype(m) != 12) std::memcpy(&m, &D[8], sizeof m);
      if (curverec <= 0 || m.off == 0 || !el_reflive(m)) return give_up(false);
      int32_t n = 0, s1 = 0, s2 = 0;
      double t1 = 0, t2 = 0, x = 0;
      el_geomcurve(m, n, s1, t1, s2, t2, x);
      double Q[3] = {}, E[3] = {}, TS[3] = {}, TE[3] = {};
      el_geom(m, Q, E, TS, TE, st);
      // A parameter that is not finite must stop here, since the cast to an integer below would be
      // undefined.
      if (st != 0 || !std::isfinite(t1)) return give_up(false);
      // Node i of the curve record: two values after its first 5i - 1.
      const int64_t i = s1 + static_cast<int64_t>(std::floor(t1 + 0.5));
      int32_t h = 0;
      dt_getwords(curverec, 1, -1, &h);
      const int64_t values = (h & 0xFFFF) - 1;
      // For s1 = 3 and t1 = 0.7 the nearest node is i = 4; its pair is values 20 and 21, so the
      // record needs at least 21 values after its header word.
      if (i < 1 || 5 * i + 1 > values) return give_up(false);
      double A[2] = {0, 0};
      dt_readelem(curverec, 2, static_cast<int32_t>(5 * i - 1), A);
      double d = std::hypot(A[0] - Q[0], A[1] - Q[1]);
      const double dot = (A[0] - Q[0]) * (D[4] - Q[0]) + (A[1] - Q[1]) * (D[5] - Q[1]);
      // The distance from Q to the node is negated when the dot product and x have opposite signs.
      if (dot * x < 0.0) d = -d;
      const double T[2] = {D[1], D[2]};
      double pt[3] = {}, tan[3] = {}, t3 = 0.0;
      int32_t s3 = 0;
      ed_ptonelem0(T, m, T, pt, tan, s3, t3, st);
      if (st != 0) return give_up(false);
      // Span numbers count from 1; a span without a scale value refuses the form. Each parameter
      // is written multiplied by the scale of its own span.
      const auto c_at = [&](int32_t s, double& c) {
        if (s < 1 || static_cast<size_t>(s) > scale.size()) return false;
        c = scale[static_cast<size_t>(s) - 1];
        return true;
      };
      double c1 = 0, c2 = 0, c3 = 0;
      if (!c_at(s1, c1) || !c_at(s2, c2) || !c_at(s3, c3)) return give_up(false);
      put({static_cast<double>(s1), t1 * c1, static_cast<double>(s2), t2 * c2});
      // Pushed as a plain integer, unlike its neighbours, because it is a record position and not
      // a real.
      w.push_back(curverec);
      put({x, d, D[1], D[2], static_cast<double>(s3), t3 * c3});
      break;
    }
    case DIMK_CHAMFER:
      return give_up(false);
    default: {
      int32_t f = 0, form104 = 0, nread = 0;
      el_propget(dim, 104, 0, 1, 0, form104, &f, nread, st);
      float v104 = 0.0f;
      if (st == 0 && nread >= 1) std::memcpy(&v104, &f, sizeof v104);
      if (v104 != 0.0f) return give_up(false);
      put({D[8], D[9], D[4], D[5], D[6], D[7], D[1], D[2]});
      // The converted words are compared, not the doubles, so values that differ only beyond short
      // precision count as equal. The block is then rebuilt with the direction negated and the two
      // points exchanged.
      if (w[0] == w[2] && w[1] == w[3]) {
        w.clear();
        put({-D[8], -D[9], D[6], D[7], D[4], D[5], D[1], D[2]});
        swapped = true;
      }
      break;
    }
  }
  // The extension lines must follow the exchanged points, or their trailer bits would name the
  // wrong sides.
  if (swapped) std::swap(mem.ext[0], mem.ext[1]);

  const int32_t desc[4] = {info.w[2] & 1, form, 13, DTEXP.view};
  int32_t hdrpos = 0;
  dt_newrec(desc, static_cast<int32_t>(w.size()), w.data(), hdrpos, status);
  if (status != 0) {
    recno = 0;
    return;
  }

  std::vector<int32_t> area(DT_DIMTXTWORDS, 0);
  int32_t nbytes = 0, further = 0;
  dt_outdimtxt(tc, value > 0.0 ? 1 : 0, mem.text, kind == DIMK_ANGLE ? 2 : 0, area.data(), nbytes,
               further, st);
  // The two trailer bytes must fit behind the text. The record is already open here, so give_up
  // has words to clear.
  if (st == 1 || nbytes < 0 || nbytes + 2 > 4 * DT_DIMTXTWORDS) return give_up(false);
  if (st == 100 || st == 101) {
    clear_from(recno);
    recno = 0;
    status = st;
    return;
  }
  int32_t flag = 0;
  // Bit 4 says the value is not above 0: the import negates the value it measures by it, so
  // no other condition may set it, or a positive value would come back negative.
  if (value <= 0.0) flag += 16;
  // The bits add up: value 0, table code 2 and only the second extension line with display 0 give
  // 16 + 32 + 2 = 50. An absent extension line sets no bit.
  if (tc == 2) flag += 32;
  for (int32_t k = 0; k < 2; ++k)
    if (mem.ext[k].off != 0 && el_getdisp(mem.ext[k]) == 0) flag += k + 1;
  if (kind == DIMK_RADIUS && D[10] == 1.0) flag += 1;
  const unsigned char trailer[2] = {static_cast<unsigned char>(flag),
                                    static_cast<unsigned char>(further & 0xFF)};
  std::memcpy(reinterpret_cast<unsigned char*>(area.data()) + nbytes, trailer, 2);
  // The trailer follows the last text byte without alignment, and the length is rounded up to
  // whole words: 5 text bytes make 7 bytes, hence 2 words.
  dt_outwords(recno, area.data(), (nbytes + 2 + 3) / 4, status);
  if (status != 0) return;
  // The curve radius goes behind the text and trailer, not in the fixed block.
  if (radius_word) {
    const int32_t rw = hfp(radius);
    dt_putblock(recno, &rw, 1, status);
    if (status != 0) return;
  }
  dt_putattr(status, info.w[0], info.w[1], dim, status);
}

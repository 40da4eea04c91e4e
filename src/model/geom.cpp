// Element geometry access. Values are read through one bounded reader: a value position
// outside the element's data reads as 0.0, so a damaged element gives wrong numbers or a
// status, never a read outside its block.
#include "model/geom.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/units.h"
#include "base/vec2.h"
#include "base/vec3.h"
#include "curves/spline.h"
#include "display/text/dptextdrw.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/usecount.h"
#include "modelfile/copy/mfcopy.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/copy/mfxform.h"
#include "modelfile/vectol.h"

namespace {

// Turns stored element values into geometry: ends and tangents of curves, segment coefficients,
// view and plane matrices, fill records and text boxes. Positions are checked against value_count
// in rdvals and rdint. el_geom picks a path by element type: type 12 passes through el_geomcurve,
// el_geom3011, el_geom3011c and el_geom3011b in that order, polylines through el_geomconv, and
// types 10001 to 19999 through el_geomspl to spl_end. Results go into arrays the caller owns. The
// spline path shares bspcache, which el_splevaln resets at each call.
int32_t value_count(const ELEM_REF& e) {
  int32_t type = 0, sub = 0, disp = 0, count = 0;
  el_gethdr(e, type, sub, disp, count);
  return count;
}

// n values from position i; positions outside the element's values read as 0.0.
void rdvals(const ELEM_REF& e, int32_t i, int32_t n, double* out) {
  int32_t cnt = value_count(e);
  // Zeros first, then the stored overlap on top: with 2 values held, i = -1 and n = 4, lo is 0 and
  // hi is 2, so out becomes 0, v0, v1, 0.
  for (int32_t k = 0; k < n; ++k) out[k] = 0.0;
  if (n <= 0 || i >= cnt || i + n <= 0) return;
  int32_t lo = i < 0 ? 0 : i;
  int32_t hi = i + n > cnt ? cnt : i + n;
  if (hi > lo) el_getpts(e, hi - lo, lo, out + (lo - i));
}

int32_t rdint(const ELEM_REF& e, int32_t i) {
  if (i < 0 || i >= value_count(e)) return 0;
  int32_t v = 0;
  el_getints(e, 1, i, &v);
  return v;
}

// Nearest integer, halves away from zero; values that are not finite or out of range give 0.
int32_t nearest(double x) {
  // The bound keeps lround's result within int32_t. The 0 matters to el_geom: segments count from
  // 1, so a damaged number fails its range test.
  if (!std::isfinite(x) || std::fabs(x) > 1e9) return 0;
  return static_cast<int32_t>(std::lround(x));
}

// Point and tangent of a line in normal form (nx, ny, d, s1, s2) at parameter s.
void line_at(const double* l, double s, double* p, double* t) {
  // d times the normal is the foot of the perpendicular from the origin; the tangent is the normal
  // turned clockwise. Normal (0, 1), d = 2 and s = 3 give point (3, 2) and tangent (1, 0).
  p[0] = l[2] * l[0] + s * l[1];
  p[1] = l[2] * l[1] - s * l[0];
  t[0] = l[1];
  t[1] = -l[0];
}

void identity12(double* v) {
  mf_identxf(3, v);
}

// The view of an element: the element itself for a view, else its owner.
ELEM_REF view_of(const ELEM_REF& e) {
  int32_t t = el_gettype(e);
  if (t == 20600 || t == 20601) return e;
  return ELEM_REF{e.hdl, el_getlink(e)};
}

// Start and end point, then start and end tangent. For planar curves the third components keep the
// 0 that spl_end sets.
struct EndGeo {
  double sp[3], ep[3], st[3], et[3];
};

void put3(const double* src, double* dst, int n) {
  for (int k = 0; k < n; ++k) dst[k] = src[k];
}

// End geometry of the spline and 3-D kinds; member: met as a member of a composite.
void spl_end(const ELEM_REF& e, bool member, EndGeo& g, int32_t& status);

}  // namespace

// ---- Conics and composite curves -------------------------------------------------------

void el_grouppts(const ELEM_REF& e, const int32_t& n, const int32_t& i, double* values) {
  ELEM_REF g{0, 0};
  if (el_gettype(e) != 3012) el_owngroup(e, g);
  // A null g gives n zeros, so callers such as el_geom3011 get defined values even without a
  // group.
  if (g.off == 0) {
    for (int32_t k = 0; k < n; ++k) values[k] = 0.0;
    return;
  }
  rdvals(g, i, n, values);
}
void el_pts3012(const ELEM_REF& e, const int32_t& n, const int32_t& i, double* values) {
  el_grouppts(e, n, i, values);
}

namespace {
// The first element of an element's back-reference list.
ELEM_REF first_bref(const ELEM_REF& e) {
  ELEM_REF r{0, 0};
  el_getrels(e, 1, 0, &r);
  return r;
}
}  // namespace

// Gives the segment count, the range from segment k1 at t1 to segment k2 at t2, and the offset d.
// For types and subtypes outside the branches the outputs keep what they held, so callers set them
// beforehand, as el_geom does.
void el_geomcurve(const ELEM_REF& e, int32_t& count, int32_t& k1, double& t1, int32_t& k2,
                  double& t2, double& d) {
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  double v[5];
  if (type == 12 && (sub == 2 || sub == 5 || sub == 6 || sub == 7)) {
    rdvals(e, 0, 5, v);
    ELEM_REF b = first_bref(e);
    ELEM_REF g{0, 0};
    if (b.off != 0) el_owngroup(b, g);
    // Consecutive segments overlap by 2 values, so n segments take 10 n + 2: a group of 32 values
    // holds 3.
    count = g.off == 0 ? 0 : (value_count(g) - 2) / 10;
  } else if (type == 12 && (sub == 1 || sub == 4)) {
    rdvals(e, 0, 4, v);
    v[4] = 0.0;
    // Four range values come before the segments, so 26 values hold 2 of them.
    count = (value_count(e) - 6) / 10;
  } else if (type == 12 && sub == 3) {
    rdvals(e, 0, 4, v);
    v[4] = 0.0;
    // Here bare points follow the four range values, one more than there are segments: 12 values
    // give 4 points and 3 segments.
    count = (value_count(e) - 6) / 2;
  } else if (type == 3011 && sub == 1) {
    ELEM_REF g{0, 0};
    el_owngroup(e, g);
    count = g.off == 0 ? 0 : (value_count(g) - 2) / 10;
    // No range is stored for this kind, so it runs from the start of the first segment to the end
    // of the last.
    k1 = 1;
    t1 = 0.0;
    k2 = count;
    t2 = 1.0;
    d = 0.0;
    return;
  } else {
    return;
  }
  k1 = nearest(v[0]);
  t1 = v[1];
  k2 = nearest(v[2]);
  t2 = v[3];
  d = v[4];
}

// Copies out segment k, counted from 1: start point, start tangent, four values of which
// el_geom3011c reads the first two, end tangent, end point. Other kinds leave values untouched.
void el_geom3011(const ELEM_REF& e, const int32_t& k, double* values) {
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  int32_t base = 10 * (k - 1);
  if (type == 12 && (sub == 1 || sub == 4)) {
    rdvals(e, base + 4, 12, values);
  } else if (type == 12 && (sub == 2 || sub == 5 || sub == 6 || sub == 7)) {
    ELEM_REF b = first_bref(e);
    el_grouppts(b, 12, base, values);
  } else if (type == 12 && sub == 3) {
    double p[4];
    rdvals(e, 2 * k + 2, 4, p);
    double dx = p[2] - p[0], dy = p[3] - p[1];
    // A straight piece in the common form: both tangents equal the chord and the shape ratio is 0
    // / 1, so el_geom3011c yields zero cubic and quadratic terms.
    const double v[12] = {p[0], p[1], dx, dy, 1.0, 0.0, 1.0, 0.0, dx, dy, p[2], p[3]};
    std::memcpy(values, v, sizeof v);
  } else if (type == 3011 && sub == 1) {
    el_grouppts(e, 12, base, values);
  }
}

void el_geom3011all(const ELEM_REF& e, const int32_t& n, double* values) {
  if (n < 1) return;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type != 12 || (sub != 1 && sub != 4)) {
    for (int32_t k = 1; k <= n; ++k) el_geom3011(e, k, values + 12 * static_cast<std::size_t>(k - 1));
    return;
  }
  // Segment k's 12 values start at value 10 (k - 1) + 4: neighbours share a point and its
  // tangent, so the 10 n + 2 values from 4 on hold them all.
  std::vector<double> all(10 * static_cast<std::size_t>(n) + 2);
  // One bounded read; if the curve holds fewer than n segments the tail is zeros. Segments start
  // 10 apart but are 12 long, so each end point is copied again as the next start point.
  rdvals(e, 4, static_cast<int32_t>(all.size()), all.data());
  for (int32_t k = 0; k < n; ++k)
    std::memcpy(values + 12 * static_cast<std::size_t>(k), all.data() + 10 * static_cast<std::size_t>(k),
                12 * sizeof(double));
}

// Gives the coefficients of t cubed, t squared, t and 1, each as x, y and weight. The weight is 1
// + r t - r t t, which is 1 at both ends, so the curve meets P0 and P1 with tangents T0 and T1
// whatever r is. With r = 2 the weight at t = 0.5 is 1.5.
void el_geom3011c(const double* values, double* coef) {
  const double* v = values;
  // Built apart from the input because el_geom passes the same array for values and coef.
  double c[12];
  // r = b/a; a shape value a of 0 (or any ratio that is not finite) is taken as r = 0,
  // the polynomial segment, so that no infinite weight reaches the callers.
  double r = v[5] == 0.0 ? 0.0 : v[5] / v[4];
  if (!std::isfinite(r)) r = 0.0;
  for (int a = 0; a < 2; ++a) {
    double P0 = v[a], T0 = v[2 + a], T1 = v[8 + a], P1 = v[10 + a];
    c[a] = (P0 - P1) * (r + 2.0) + T0 + T1;
    c[3 + a] = r * P1 + 3.0 * (P1 - P0) - 2.0 * r * P0 - 2.0 * T0 - T1;
    c[6 + a] = r * P0 + T0;
    c[9 + a] = P0;
  }
  c[2] = 0.0;
  c[5] = r == 0.0 ? 0.0 : -r;
  c[8] = r;
  c[11] = 1.0;
  std::memcpy(coef, c, sizeof c);
}

// Evaluates the point and first derivative at t, then moves the point by d to the left of the
// tangent.
void el_geom3011b(const double& t, const double* coef, const double& d, double* pt, double* tan) {
  const double* C3 = coef;
  const double* C2 = coef + 3;
  const double* C1 = coef + 6;
  const double* C0 = coef + 9;
  bool poly = C0[2] == 1.0 && C1[2] == 0.0 && C2[2] == 0.0 && C3[2] == 0.0;
  double p[2], T[2];
  if (poly) {
    for (int a = 0; a < 2; ++a) {
      p[a] = ((C3[a] * t + C2[a]) * t + C1[a]) * t + C0[a];
      T[a] = (3.0 * C3[a] * t + 2.0 * C2[a]) * t + C1[a];
    }
  } else {
    double w = ((C3[2] * t + C2[2]) * t + C1[2]) * t + C0[2];
    double wd = (3.0 * C3[2] * t + 2.0 * C2[2]) * t + C1[2];
    for (int a = 0; a < 2; ++a) {
      p[a] = (((C3[a] * t + C2[a]) * t + C1[a]) * t + C0[a]) / w;
      // Quotient rule; it needs p[a] already divided by w, hence the order of these two lines.
      T[a] = (((3.0 * C3[a] * t + 2.0 * C2[a]) * t + C1[a]) - p[a] * wd) / w;
    }
  }
  double len = std::sqrt(T[0] * T[0] + T[1] * T[1]);
  // A tangent this short has no usable normal, so the point then stays on the base curve.
  if (std::fabs(d) > 1e-6 && len > 1e-6) {
    double nx = -T[1] / len, ny = T[0] / len;
    p[0] += d * nx;
    p[1] += d * ny;
    if (poly) {
      // Adds d times the derivative of the unit normal. With T = (2, 0), second derivative (0, 1)
      // and d = 0.5 the tangent becomes (1.75, 0). A rational segment keeps the base tangent,
      // which lies along the same line but may differ in length.
      double Td[2] = {6.0 * C3[0] * t + 2.0 * C2[0], 6.0 * C3[1] * t + 2.0 * C2[1]};
      double dot = T[0] * Td[0] + T[1] * Td[1];
      double l3 = len * len * len;
      // o0 and o1 both read the old T, so T is replaced only after both are known.
      double o0 = T[0] + d * (-Td[1] / len - (-T[1]) * dot / l3);
      double o1 = T[1] + d * (Td[0] / len - T[0] * dot / l3);
      T[0] = o0;
      T[1] = o1;
    }
  }
  pt[0] = p[0];
  pt[1] = p[1];
  tan[0] = T[0];
  tan[1] = T[1];
}

// ---- Polylines ---------------------------------------------------------------------------

void el_geomconv(const int32_t& mode, const ELEM_REF& e, const double* q, int32_t& seg,
                 double* line, int32_t& status) {
  // Mode 1 finds the segment nearest q and stores its number in the element, 5 finds it without
  // storing, 2 returns the segment count, 3 takes the number in seg and 4 the stored one. Another
  // type or mode leaves seg and line as they were, with status 0.
  status = 0;
  if (el_gettype(e) != 21 || mode < 1 || mode > 5) return;
  // Value 0 holds the current segment number and the points follow as pairs, so segment s begins
  // at value 2 s - 1. With 9 values there are 4 points and 3 segments.
  int32_t pts = (value_count(e) - 1) / 2;
  int32_t count = pts >= 1 ? pts - 1 : 0;
  if (mode == 2) {
    seg = count;
    return;
  }
  int32_t k = seg;
  if (mode == 4) k = rdint(e, 0);
  if (mode == 1 || mode == 5) {
    double best = 1000000.0;
    k = 0;
    for (int32_t s = 1; s <= count; ++s) {
      double ab[4];
      rdvals(e, 2 * s - 1, 4, ab);
      // The detour through q compared with the straight way: 0 on the segment, larger away from
      // it. For (0, 0) to (4, 0) and q = (0, 3) it is 3 + 5 - 4 = 4. The strict comparison keeps
      // the first of equal segments.
      double ex = std::hypot(q[0] - ab[0], q[1] - ab[1]) + std::hypot(q[0] - ab[2], q[1] - ab[3]) -
                  std::hypot(ab[2] - ab[0], ab[3] - ab[1]);
      if (ex < best) {
        best = ex;
        k = s;
      }
    }
    if (k == 0 && count >= 1) k = 1;  // every excess at the bound: the first segment
    if (k == 0) {
      status = 1;
      return;
    }
    seg = k;
    if (mode == 1) el_putints(e, 1, 0, &k);
  }
  // Rejects a bad number from the caller in mode 3 or from the element in mode 4.
  if (k < 1 || k > count) {
    status = 1;
    return;
  }
  if (mode == 4) seg = k;
  double ab[4];
  rdvals(e, 2 * k - 1, 4, ab);
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(ab, ab + 2, l, st);
  if (st != 0) {
    status = 1;
    return;
  }
  line[0] = l.a;
  line[1] = l.b;
  line[2] = l.c;
  line[3] = l.t1;
  line[4] = l.t2;
}

// ---- 3-D lines and splines ---------------------------------------------------------------

void el_geom3d(const int32_t& kind, const ELEM_REF& e, double* pts, int32_t& status) {
  // Kind 1 gives the start, unit direction and length in 7 values; 11 gives both ends, and 21 the
  // start and the vector to the end, 6 values each.
  if (kind != 1 && kind != 11 && kind != 21) {
    status = 102;
    return;
  }
  status = 0;
  double v[8];
  rdvals(e, 0, 8, v);
  double a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    // The direction need not have length 1: from the origin along (0, 0, 2) with parameters 1 and
    // 3 the ends lie at z = 2 and z = 6, and kind 1 reports length 4.
    a[k] = v[k] + v[6] * v[3 + k];
    b[k] = v[k] + v[7] * v[3 + k];
  }
  put3(a, pts, 3);
  if (kind == 11) {
    put3(b, pts + 3, 3);
  } else {
    double d[3];
    vec_sub3(b, a, d);
    if (kind == 21) {
      put3(d, pts + 3, 3);
    } else {
      double len = 0.0;
      vec_unit3(d, pts + 3, len);
      pts[6] = len;
    }
  }
}

// Each parameter gets a block of 3 m results: the point, then derivatives, three places each.
// Places without a component are not written, so callers clear results first, as spl_end does.
// Status stays 0 even when an evaluation yields nothing.
void el_splevaln(const int32_t& m, const ELEM_REF& e, const int32_t& n, const double* params,
                 double* results, int32_t& status) {
  status = 0;
  // bspcache is shared, so its id words are cleared before the first evaluation, even when m is
  // then refused.
  bspcache.w[BC_ID0] = 0;
  bspcache.w[BC_ID1] = 0;
  bspcache.w[BC_USER] = 500;
  if (m < 1 || m > 3) return;
  const int32_t hold[SH_REC] = {e.hdl, e.off};
  for (int32_t k = 0; k < n; ++k) {
    double out[3 * BSP_MAXSPAN];
    int32_t c = 0;
    bsp_evalpt(hold, m, params[k], c, out, bspcache);
    if (c <= 0) continue;
    int32_t cc = c > 3 ? 3 : c;
    double* r = results + 3 * m * k;
    // out is packed c to a row while results has 3 to a row: for a planar curve the derivative
    // moves from out[2] to r[3]. A fourth component is dropped.
    for (int32_t j = 0; j < m; ++j)
      for (int32_t q = 0; q < cc; ++q) r[3 * j + q] = out[j * c + q];
  }
}

// Matches within the shared point tolerance. spl_end reads index 0 as no match, and 1 or 2 as a
// place in the list.
void el_ptmatch(const double* pt, const int32_t& n, const double* list, int32_t& index) {
  const double tol[2] = {mf_pttol.length, mf_pttol.angcos};
  crv_findpt(tol, pt, n, list, index);
}

namespace {

// Fills g for one spline or 3-D kind. A composite calls this again for its members with member
// set, which refuses a composite inside a composite with 101 and so limits the recursion to one
// level. Unknown types give 103.
void spl_end(const ELEM_REF& e, bool member, EndGeo& g, int32_t& status) {
  status = 0;
  std::memset(&g, 0, sizeof g);
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type == 11008 && sub == 0) {
    double v[8];
    int32_t st = 0;
    mf_upg_w4(1, e, v, st);
    for (int k = 0; k < 3; ++k) {
      g.sp[k] = v[k] + v[6] * v[3 + k];
      g.ep[k] = v[k] + v[7] * v[3 + k];
      g.st[k] = g.et[k] = v[3 + k];
    }
  } else if (type == 11008 && sub == 1) {
    double p[9];
    int32_t st = 0;
    el_geom3d(1, e, p, st);
    for (int k = 0; k < 3; ++k) {
      g.sp[k] = p[k];
      g.st[k] = g.et[k] = p[3 + k];
      g.ep[k] = p[k] + p[6] * p[3 + k];
    }
  } else if (type == 11004 || type == 11005) {
    double v[11];
    int32_t st = 0;
    mf_upg_w5(1, e, v, st);
    double c1 = std::cos(v[9]), s1 = std::sin(v[9]), c2 = std::cos(v[10]), s2 = std::sin(v[10]);
    for (int k = 0; k < 3; ++k) {
      // v holds a centre, two axis vectors and two angles, and the tangent is the derivative by
      // angle. Axes (2, 0, 0) and (0, 1, 0) at angle 0 give centre + (2, 0, 0) and tangent (0, 1,
      // 0).
      g.sp[k] = v[k] + v[3 + k] * c1 + v[6 + k] * s1;
      g.st[k] = v[6 + k] * c1 - v[3 + k] * s1;
      g.ep[k] = v[k] + v[3 + k] * c2 + v[6 + k] * s2;
      g.et[k] = v[6 + k] * c2 - v[3 + k] * s2;
    }
  } else if (type == 11003) {
    int32_t m = value_count(e);
    // The start tangent takes values 7 to 9, so 10 is the least count; the end pair is read from
    // the back.
    if (m < 10) {
      status = 1;
      return;
    }
    rdvals(e, 4, 3, g.sp);
    rdvals(e, 7, 3, g.st);
    rdvals(e, m - 3, 3, g.ep);
    rdvals(e, m - 6, 3, g.et);
  } else if (type == 11000 || type == 15100) {
    double ts = 0, te = 0, k0 = 0, k1 = 0;
    int32_t order = 0, kind = 0, dim = 0, n = 0;
    const int32_t hold[SH_REC] = {e.hdl, e.off};
    crv_setrange(hold, ts, te, k0, k1);
    crv_gethdr(hold, order, kind, dim, n);
    // A nonzero kind has one component in dim that is not a coordinate, so it is taken off here.
    int32_t c = kind != 0 ? dim - 1 : dim;
    if (order < 1 || c < 1 || n < order) {
      status = 1;
      return;
    }
    if (c > 3) c = 3;
    const double par[2] = {ts, te};
    double r[12] = {};
    int32_t st = 0;
    el_splevaln(2, e, 2, par, r, st);
    put3(r, g.sp, c);
    put3(r + 3, g.st, c);
    put3(r + 6, g.ep, c);
    put3(r + 9, g.et, c);
  } else if (type == 15000) {
    if (member) {
      status = 101;
      return;
    }
    int32_t t = 0, comps = 0, brefs = 0, groups = 0;
    el_memrelcnt(e, t, comps, brefs, groups);
    if (comps < 1) {
      status = 1;
      return;
    }
    auto member_geo = [&](int32_t i, EndGeo& mg) {
      ELEM_REF r{0, 0};
      el_getrefs(e, 1, i - 1, &r);
      int32_t st = 0;
      spl_end(r, true, mg, st);
      return st;
    };
    EndGeo m1, m2;
    int32_t st = member_geo(1, m1);
    if (st != 0) {
      status = st;
      return;
    }
    if (comps == 1) {
      g = m1;
      return;
    }
    if ((st = member_geo(2, m2)) != 0) {
      status = st;
      return;
    }
    auto ends_of = [](const EndGeo& x, double* list) {
      put3(x.sp, list, 3);
      put3(x.ep, list + 3, 3);
    };
    double l2[6];
    ends_of(m2, l2);
    int32_t idx = 0;
    // The first member runs forward if its end meets either end of the second. Members (0, 0, 0)
    // to (1, 0, 0) and (2, 0, 0) to (1, 0, 0) match with idx 2, and join is (1, 0, 0).
    el_ptmatch(m1.ep, 2, l2, idx);
    const double* join = nullptr;
    if (idx != 0) {
      put3(m1.sp, g.sp, 3);
      put3(m1.st, g.st, 3);
      join = m1.ep;
    } else {
      // The first member runs end to start: the composite starts at its end point and
      // keeps that member's own end tangent, as the stored geometry defines it.
      put3(m1.ep, g.sp, 3);
      put3(m1.et, g.st, 3);
      join = m1.sp;
    }
    if (comps == 2) {
      int32_t j = 0;
      el_ptmatch(join, 2, l2, j);
      // The composite ends at the end of the second member away from join. In the example above j
      // is 2, so that is the member's start, (2, 0, 0). Without a match the member counts as
      // forward.
      if (j == 1 || j == 0) {
        put3(m2.ep, g.ep, 3);
        put3(m2.et, g.et, 3);
      } else {
        put3(m2.sp, g.ep, 3);
        put3(m2.st, g.et, 3);
      }
      return;
    }
    // With three members the second is also the one before the last and is already read; with
    // five, members 4 and 5 are read. Those between are not examined.
    EndGeo a = m2, b;
    if (comps > 3 && (st = member_geo(comps - 1, a)) != 0) {
      status = st;
      return;
    }
    if ((st = member_geo(comps, b)) != 0) {
      status = st;
      return;
    }
    double la[6];
    ends_of(a, la);
    int32_t j = 0;
    el_ptmatch(b.sp, 2, la, j);
    // The last member runs forward if its start touches either end of its predecessor. Otherwise,
    // a missing match included, the composite ends at its start.
    if (j != 0) {
      put3(b.ep, g.ep, 3);
      put3(b.et, g.et, 3);
    } else {
      put3(b.sp, g.ep, 3);
      put3(b.st, g.et, 3);
    }
  } else {
    status = 103;
  }
}

}  // namespace

// Works on a local copy, so a failure leaves the four arrays unchanged; each needs room for three
// values.
void el_geomspl(const ELEM_REF& e, double* sp, double* ep, double* st, double* et,
                int32_t& status) {
  EndGeo g;
  spl_end(e, false, g, status);
  if (status != 0) return;
  put3(g.sp, sp, 3);
  put3(g.ep, ep, 3);
  put3(g.st, st, 3);
  put3(g.et, et, 3);
}

// ---- End geometry --------------------------------------------------------------------------

void el_geom(const ELEM_REF& e, double* sp, double* ep, double* st, double* et, int32_t& status) {
  // Failure is set first, so early returns and types without a branch need no status of their own.
  status = 1;
  if (e.off == 0) return;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type == 2) {
    double l[5];
    rdvals(e, 0, 5, l);
    line_at(l, l[3], sp, st);
    line_at(l, l[4], ep, et);
    status = 0;
  } else if (type == 3) {
    double v[5];
    rdvals(e, 0, 5, v);
    // Centre, radius and two angles in radians; the tangents have length 1 and point towards
    // growing angle.
    sp[0] = v[0] + v[2] * std::cos(v[3]);
    sp[1] = v[1] + v[2] * std::sin(v[3]);
    st[0] = -std::sin(v[3]);
    st[1] = std::cos(v[3]);
    ep[0] = v[0] + v[2] * std::cos(v[4]);
    ep[1] = v[1] + v[2] * std::sin(v[4]);
    et[0] = -std::sin(v[4]);
    et[1] = std::cos(v[4]);
    status = 0;
  } else if (type == 12) {
    if (sub < 1 || sub > 7) return;
    int32_t count = 0, k1 = 0, k2 = 0;
    double t1 = 0, t2 = 0, d = 0;
    el_geomcurve(e, count, k1, t1, k2, t2, d);
    // Must come before any segment is read; a curve without segments also stops here.
    if (k1 < 1 || k1 > count || k2 < 1 || k2 > count) return;
    double c[12];
    el_geom3011(e, k1, c);
    el_geom3011c(c, c);
    el_geom3011b(t1, c, d, sp, st);
    // c now holds coefficients, no longer segment values, so a different end segment is read and
    // converted afresh.
    if (k2 != k1) {
      el_geom3011(e, k2, c);
      el_geom3011c(c, c);
    }
    el_geom3011b(t2, c, d, ep, et);
    status = 0;
  } else if (type == 21) {
    int32_t k = 0, s = 0;
    double a[5], b[5];
    el_geomconv(2, e, nullptr, k, a, s);
    int32_t one = 1;
    el_geomconv(3, e, nullptr, one, a, s);
    if (s == 1) return;
    // Mode 2 left the segment count in k, which is also the number of the last segment.
    el_geomconv(3, e, nullptr, k, b, s);
    if (s == 1) return;
    line_at(a, a[3], sp, st);
    line_at(b, b[4], ep, et);
    status = 0;
  } else if (type >= 10001 && type <= 19999) {
    el_geomspl(e, sp, ep, st, et, status);
  }
}

// ---- Views and planes ----------------------------------------------------------------------

void el_viewmatrix(const ELEM_REF& e, double* values) {
  // The identity is the answer for whatever is not a 20600 view with a first element, views of
  // type 20601 included.
  ELEM_REF v = view_of(e);
  if (el_gettype(v) == 20600) {
    ELEM_REF x{0, 0};
    el_firstof(v, x);
    if (x.off != 0) {
      rdvals(x, 0, 12, values);
      return;
    }
  }
  identity12(values);
}
void el_xfget(const ELEM_REF& e, double* values) {
  el_viewmatrix(e, values);
}

void el_viewplace(const ELEM_REF& e, double* values) {
  ELEM_REF v = view_of(e);
  if (el_gettype(v) == 20600) {
    ELEM_REF f{0, 0};
    mf_find2000(v, f);
    if (f.off != 0) {
      rdvals(f, 0, 5, values);
      return;
    }
  }
  mf_identxf(2, values);
}

// Prefers the element mf_ctxinit gives for the handle if it has type 2000 and is linked to this
// view. Otherwise it searches as el_viewplace does.
void el_viewplace2(const ELEM_REF& e, double* values) {
  ELEM_REF v = view_of(e);
  if (el_gettype(v) == 20600) {
    ELEM_REF p{e.hdl, mf_ctxinit(e.hdl)};
    if (p.off != 0 && el_getlink(p) == v.off && el_gettype(p) == 2000) {
      rdvals(p, 0, 5, values);
      return;
    }
    ELEM_REF f{0, 0};
    mf_find2000(v, f);
    if (f.off != 0) {
      rdvals(f, 0, 5, values);
      return;
    }
  }
  mf_identxf(2, values);
}

void el_getplane(const int32_t& mode, const ELEM_REF& e, double* result, int32_t& status) {
  double v[12];
  if (mode == 1) {
    rdvals(e, 0, 12, result);
  } else if (mode == 2) {
    rdvals(e, 0, 12, v);
    result[0] = v[6];
    result[1] = v[7];
    result[2] = v[8];
    // Normal times origin: normal (0, 0, 1) with origin (5, 6, 7) gives 0, 0, 1, 7. This is the
    // distance from zero when the normal has length 1.
    result[3] = v[6] * v[9] + v[7] * v[10] + v[8] * v[11];
  } else {
    status = 102;
    return;
  }
  status = 0;
}

void el_curplane(double* values) {
  ELEM_REF p{0, 0};
  md_idlookup(p);
  if (p.off == 0) {
    mf_identxf(3, values);
    return;
  }
  rdvals(p, 0, 12, values);
}
void el_ptsget(double* values) {
  el_curplane(values);
}

// ---- Parts of groups and fills ---------------------------------------------------------------

void el_parts3014(const ELEM_REF& e, ELEM_REF& first, ELEM_REF& line13, ELEM_REF& line14,
                  int32_t& status) {
  first = line13 = line14 = ELEM_REF{0, 0};
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type != 3014 || sub != 1) {
    status = 12;
    return;
  }
  status = 0;
  int32_t t = 0, comps = 0, groups = 0;
  el_getmembers(e, t, comps, groups);
  // An element without members is accepted, with status 0 and three null references.
  if (comps < 1) return;
  ELEM_REF r[3] = {};
  int32_t n = comps < 3 ? comps : 3;
  el_getrefs(e, n, 0, r);
  first = r[0];
  if (comps >= 2) {
    int32_t s = el_getsubtype(r[1]);
    if (s == 13) line13 = r[1];
    if (s == 14) line14 = r[1];
  }
  // A third member counts only when it is the last, and then replaces a subtype 14 found in second
  // place.
  if (comps == 3 && el_getsubtype(r[2]) == 14) line14 = r[2];
}

void el_fillparts(const ELEM_REF& e, ELEM_REF& fill, ELEM_REF& second, int32_t& status) {
  fill = second = ELEM_REF{0, 0};
  if (el_gettype(e) != 3025) {
    status = 1;
    return;
  }
  status = 0;
  int32_t n = el_datlen(e);  // bound: the references cannot outnumber the block's words
  for (int32_t i = 0; i < n; ++i) {
    ELEM_REF r{0, 0};
    el_getrefs(e, 1, i, &r);
    // The list ends at the first null reference; a later match replaces an earlier one.
    if (r.off == 0) break;
    int32_t t = el_gettype(r);
    if (t == 2010) fill = r;
    if (t == 2011 || t == 2012) second = r;
  }
}

void el_fillgeom(const ELEM_REF& e, int32_t* rec, double* values, int32_t& status) {
  ELEM_REF f{0, 0};
  int32_t t = el_gettype(e);
  if (t == 3025) {
    ELEM_REF s{0, 0};
    el_fillparts(e, f, s, status);
  } else if (t == 2010) {
    f = e;
  }
  int32_t n = value_count(f);
  if (f.off == 0 || n < 10) {
    status = 1;
    return;
  }
  int32_t I[4] = {rdint(f, 0), rdint(f, 1), rdint(f, 2), rdint(f, 3)};
  // Unsigned copies make the shifts fill with zeros, and el_sext restores the sign of the 16-bit
  // halves. If I[2] is 0xFFFE0302, rec[2] is -2, rec[3] is 3 and rec[6] is 2.
  uint32_t i2 = static_cast<uint32_t>(I[2]), i3 = static_cast<uint32_t>(I[3]);
  rec[0] = I[0];
  rec[1] = I[1];
  rec[2] = el_sext(i2 >> 16, 16);
  rec[3] = static_cast<int32_t>((i2 >> 8) & 0xFFu);
  rec[4] = el_sext(i3 >> 16, 16);
  rec[5] = el_sext(i3 & 0xFFFFu, 16);
  rec[6] = static_cast<int32_t>(i2 & 0xFFu);
  rec[7] = n - 10;
  rdvals(f, 4, 6, values);
  status = 0;
}

// ---- Symbol designations and texts -----------------------------------------------------------

namespace {
// Words 1 and 2 of the designation entry of a symbol element; status from el_reftarget.
void designation(const ELEM_REF& e, int32_t& index, int32_t& word, int32_t& status) {
  index = word = 0;
  int32_t entry = 0;
  el_reftarget(e, entry, status);
  if (status != 0 || entry < 1) return;
  ELEM_REF dt{0, 0};
  int32_t st = 0;
  md_rootent(e.hdl, 2, dt, st);
  if (st != 0 || dt.off == 0) return;
  // Entries count from 1 and take 4 words: entry 3 starts at word 8, so words 9 and 10 are read.
  int32_t p = 4 * (entry - 1);
  index = static_cast<int32_t>(static_cast<uint32_t>(rdint(dt, p + 1)) & 0xFFFFFFu);
  word = rdint(dt, p + 2);
}
}  // namespace

void el_reftgtvals(const ELEM_REF& e, int32_t& index, int32_t& word) {
  int32_t st = 0;
  designation(e, index, word, st);
  if (st != 0) index = word = 0;
}

void el_reftgt2002(const ELEM_REF& e, int32_t& sub, int32_t& index, int32_t& word, double* values,
                   int32_t& status) {
  // Set before the type test, so sub is filled even with status 12.
  sub = el_getsubtype(e);
  if (el_gettype(e) != 2002) {
    status = 12;
    return;
  }
  rdvals(e, 0, 5, values);
  designation(e, index, word, status);
}

void el_txtbox(const int32_t* /*unused*/, const double* origin, const int32_t* sizerec,
               const int32_t& bytes, const TEXT16* text, double* box) {
  // Starts at zero because st is not passed on: corners that are not written come out as 0.
  float out[8] = {};
  int32_t st = 0;
  float x = static_cast<float>(origin[0]), y = static_cast<float>(origin[1]);
  float tol = static_cast<float>(drwunits.pttol);
  dp_textdraw(4, x, y, text, bytes, sizerec, sizerec + 5, tol, out, st);
  for (int k = 0; k < 8; ++k) box[k] = static_cast<double>(out[k]);
}

void md_rootkind(const int32_t& handle, int32_t& word) {
  word = 0;
  ELEM_REF r{handle, 1};
  const int32_t* b = el_datablk(r);
  // Word 0 must be at least 6 before word 5 is read. Values outside the four listed report 0.
  if (b == nullptr || b[0] < 6) return;
  int32_t w = b[5];
  if (w == 128 || w == 129 || w == 130 || w == 305) word = w;
}
void el_rd3words(const int32_t& handle, int32_t& word) {
  md_rootkind(handle, word);
}

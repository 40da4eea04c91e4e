// Conic arcs, curve parameter tables, the straight-line test of a conic and curve length.
#include "modelfile/mfconic.h"

#include <cmath>
#include <vector>

#include "base/units.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"
#include "modelfile/copy/mfxform.h"
#include "regen/elcopy.h"
#include "regen/rgconic.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kAngTol = 0.0001745329;

// The element that carries the table and its sub-code; false for other elements.
bool table_holder(const ELEM_REF& e, ELEM_REF& holder, int32_t& sub) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  // The offset stays 0 until a case below sets it. The callers take offset 0 to mean that there is
  // no table to look in.
  holder = ELEM_REF{e.hdl, 0};
  if (t == 12 && s == 4) {
    holder = e, sub = 1;
  } else if (t == 12 && s == 2) {
    // For a conic of subtype 2 the table is looked up on the element its first relation names, so
    // a later read or replacement works on that element and not on e.
    el_getrels(e, 1, 0, &holder);
    sub = 2;
  } else if (t == 3011 && s == 1) {
    holder = e, sub = 2;
  } else {
    return false;
  }
  return true;
}

// Picks the kind from the base the tables give, plus 1 for a type 12 element whose value 4 is not
// zero. A subtype 2 conic with sub-record 21 alone gives 1200 or 1201, with 19 beside it 1205 or
// 1206, and without 21 it gives 1210 or 1211. With with19 false, sub-record 19 is not looked for,
// so 1205, 1206 and 1207 cannot come out.
void classify(const ELEM_REF& e, const ELEM_REF& holder, int32_t sub, bool with19, ELEM_REF& curve,
              int32_t& kind, int32_t& count, int32_t& status) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  int32_t f = 0, n21 = 0, fs = 0, st = 0, n19 = 0;
  const bool has21 = holder.off != 0 && el_findsub(holder, 21, sub, f, n21, fs, st) != 0;
  const bool has19 = with19 && holder.off != 0 && el_findsub(holder, 19, sub, f, n19, fs, st) != 0;
  double v4 = 0;
  if (t == 12 && s == 2) el_getpts(e, 1, 4, &v4);
  int32_t base = 0;  // 1200, 1205 or 1210 with +1 for a non-zero value 4; conic 4 apart
  if (t == 12 && s == 4) {
    kind = !has21 ? 1214 : has19 ? 1207 : 1204;
  } else {
    base = !has21 ? 1210 : has19 ? 1205 : 1200;
    kind = base + ((t == 12 && v4 != 0.0) ? 1 : 0);
  }
  curve = has21 ? holder : ELEM_REF{e.hdl, 0};
  const int32_t len = has19 ? n19 : n21;
  // Lengths are in words, two to a double. A table of n pairs and a closing value takes 2(2n + 1)
  // = 4n + 2 words, so 10 words give 2 entries.
  count = has21 ? (len - 2) / 4 : 0;
  status = has21 ? 0 : 12;
}

}  // namespace

void mf_openel12(const ELEM_REF& e, ELEM_REF& curve, int32_t& kind, int32_t& count,
                 int32_t& status) {
  ELEM_REF holder{0, 0};
  int32_t sub = 0;
  // The outputs are set before the first test, so a caller that gets status 15 still has the model
  // handle with offset 0 and zero counts.
  curve = ELEM_REF{e.hdl, 0};
  kind = count = 0;
  if (!table_holder(e, holder, sub)) {
    status = 15;
    return;
  }
  classify(e, holder, sub, true, curve, kind, count, status);
}

void mf_openel13(const ELEM_REF& e, ELEM_REF& curve, int32_t& kind, int32_t& n, double* a,
                 double* b, double& last, int32_t& status) {
  ELEM_REF holder{0, 0};
  int32_t sub = 0, count = 0;
  curve = ELEM_REF{e.hdl, 0};
  kind = n = 0;
  if (!table_holder(e, holder, sub)) {
    status = 15;
    return;
  }
  classify(e, holder, sub, false, curve, kind, count, status);
  if (status != 0) return;
  int32_t f = 0, words = 0, fs = 0, st = 0;
  // classify hands back only the entry count, so the word count is looked up again for the checks
  // below.
  el_findsub(holder, 21, sub, f, words, fs, st);
  const int32_t pairs = (words - 2) / 4;
  // Ten words are the smallest table, two pairs and the closing value. The remainder test turns
  // away a length that does not fit whole pairs, and the limit of 200 protects the caller's arrays
  // a and b, which carry no size of their own.
  if (words < 10 || (words - 2) % 4 != 0 || pairs > 200) {
    curve = ELEM_REF{e.hdl, 0};
    status = 16;
    return;
  }
  std::vector<double> v(static_cast<std::size_t>(words / 2));
  int32_t nread = 0;
  el_propget_v(holder, 21, sub, words, 0, f, v.data(), nread, st);
  // A short read counts as unreadable too. On this path kind keeps its value while curve goes back
  // to offset 0 and n stays 0.
  if (st != 0 || nread < words) {
    curve = ELEM_REF{e.hdl, 0};
    status = 16;
    return;
  }
  for (int32_t i = 0; i < pairs; ++i) {
    a[i] = v[static_cast<std::size_t>(2 * i)];
    b[i] = v[static_cast<std::size_t>(2 * i + 1)];
  }
  // The closing value stands after the last pair: with 3 pairs it is v[6].
  last = v[static_cast<std::size_t>(2 * pairs)];
  n = pairs;
  status = 0;
}

void mf_crvtabput(const ELEM_REF& e, const int32_t& n, const double* a, const double* b,
                  const double& last, int32_t& status) {
  // The range is the one mf_openel13 accepts, so a table written here can be read back there.
  if (n < 2 || n > 200) {
    status = 14;
    return;
  }
  ELEM_REF holder{0, 0};
  int32_t sub = 0;
  if (!table_holder(e, holder, sub)) {
    status = 15;
    return;
  }
  int32_t f = 0, words = 0, fs = 0, st = 0;
  // A table is only replaced, never created: without an existing sub-record 21 the element is left
  // alone.
  if (holder.off == 0 || el_findsub(holder, 21, sub, f, words, fs, st) == 0) {
    status = 12;
    return;
  }
  std::vector<double> v(static_cast<std::size_t>(2 * n + 1));
  for (int32_t i = 0; i < n; ++i) {
    v[static_cast<std::size_t>(2 * i)] = a[i];
    v[static_cast<std::size_t>(2 * i + 1)] = b[i];
  }
  v[static_cast<std::size_t>(2 * n)] = last;
  // Kind 6 marks doubles, and the length is again in words: n = 2 gives 5 doubles, hence 10 words.
  el_subset_v(holder, 21, sub, 6, (2 * n + 1) * 2, v.data(), st);
  status = st == 0 ? 0 : 16;
}

// Gathers points of the conic, draws a line through the two that lie farthest apart and tests the
// others against it. flag stays 0 on every early return, and values is written only after all
// tests have passed.
void mf_conicline(const ELEM_REF& conic, double* values, int32_t& flag) {
  flag = 0;
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(conic, n, k1, t1, k2, t2, d);
  // The pair search below grows with the square of the number of points, three for each piece, so
  // the piece count is held to 64.
  if (n < 1 || n > 64) return;
  // The points that span the conic: the pieces' ends and the apexes their tangents give.
  std::vector<double> pts;
  for (int32_t k = 1; k <= n; ++k) {
    double s[12];
    el_geom3011(conic, k, s);
    pts.insert(pts.end(), {s[0], s[1], s[0] + s[2], s[1] + s[3], s[10], s[11]});
  }
  // The two points farthest apart define the line; all others must lie on it.
  const std::size_t m = pts.size() / 2;
  double far = -1;
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = i + 1; j < m; ++j) {
      const double dd = vec_dist2(&pts[2 * i], &pts[2 * j]);
      if (dd > far) far = dd, ia = i, ib = j;
    }
  const double tol = drwunits.pttol;
  // A conic shrunk to a point has no direction to make a normal from, so it does not count as a
  // line.
  if (far <= tol) return;
  double dir[2] = {pts[2 * ib] - pts[2 * ia], pts[2 * ib + 1] - pts[2 * ia + 1]}, u[2], len = 0;
  vec_unit2(dir, u, len);
  // The normal is the direction turned a quarter turn to the left. For direction (1, 0) through
  // (3, 2) it is (0, 1), and the distance is 2.
  const double nrm[2] = {-u[1], u[0]};
  const double dist = nrm[0] * pts[2 * ia] + nrm[1] * pts[2 * ia + 1];
  for (std::size_t i = 0; i < m; ++i)
    if (std::fabs(nrm[0] * pts[2 * i] + nrm[1] * pts[2 * i + 1] - dist) > tol) return;
  double sp[3], ep[3], st[3], et[3];
  int32_t s = 0;
  el_geom(conic, sp, ep, st, et, s);
  if (s != 0) return;
  values[0] = nrm[0];
  values[1] = nrm[1];
  values[2] = dist;
  // With this normal, (nrm[1], -nrm[0]) is the unit direction again, so the parameter is the
  // position along the line measured from the foot of the origin. In the example above, point (3,
  // 2) gets parameter 3.
  values[3] = nrm[1] * sp[0] - nrm[0] * sp[1];
  values[4] = nrm[1] * ep[0] - nrm[0] * ep[1];
  if (vec_dist2(sp, ep) <= tol) {
    // A closed degenerate conic runs over the whole segment.
    values[3] = nrm[1] * pts[2 * ia] - nrm[0] * pts[2 * ia + 1];
    values[4] = nrm[1] * pts[2 * ib] - nrm[0] * pts[2 * ib + 1];
  }
  flag = 1;
}

// ---- Conic arcs --------------------------------------------------------------------------

namespace {

// Shifts an angle by at most one turn towards 0 to 2 pi, so -pi/2 becomes 3 pi/2. A full turn
// stays 2 pi and does not become 0, which lets an arc end at the end of the fourth piece.
double norm_angle(double a) {
  if (a < 0.0) a += kTwoPi;
  if (a > kTwoPi + kAngTol) a -= kTwoPi;
  if (std::fabs(a - kTwoPi) <= kAngTol) a = kTwoPi;
  return a;
}

// The last piece whose range, ends included, contains a (fallback when none).
int32_t piece_of(double a, int32_t fallback) {
  // On a joint both neighbours match and the later one wins: pi/2 gives piece 2, while 2 pi gives
  // piece 4.
  int32_t p = 0;
  for (int32_t k = 1; k <= 4; ++k)
    if (a >= (k - 1) * kPi / 2.0 && a <= k * kPi / 2.0) p = k;
  return p == 0 ? fallback : p;
}

// Writes a provisional range that reaches a little past both ends of piece p, so a point on a
// joint still lies inside it. Piece 2 gives 1, 0.999 to 3, 0.001; pieces 1 and 4 stop at the ends
// of the ellipse.
void header_for(int32_t p, double* h) {
  h[0] = p > 1 ? p - 1 : 1;
  h[1] = p > 1 ? 0.999 : 0.0;
  h[2] = p < 4 ? p + 1 : 4;
  h[3] = p < 4 ? 0.001 : 1.0;
}

}  // namespace

namespace {

// The point C + cos t U + sin t V.
void ellipse_pt(const double* C, const double* U, const double* V, double t, double* p) {
  p[0] = C[0] + std::cos(t) * U[0] + std::sin(t) * V[0];
  p[1] = C[1] + std::cos(t) * U[1] + std::sin(t) * V[1];
}

}  // namespace

// A quarter of an ellipse is the affine image of a quarter circle, so the circle's weights hold
// for any U and V and only the points change.
void mf_conicquarter(const double* C, const double* U, const double* V, const int32_t& k,
                     double* q) {
  const double c = std::cos(kPi / 4.0);
  // These belong to a rational quadratic with weights w, c w, w, scaled so that the weight is 1 in
  // the middle of the quarter. That gives w of about 1.1716 and a start slope h of about -0.6863.
  const double w = 2.0 / (c + 1.0), h = 4.0 * (1.0 - w);
  double P0[2], P1[2];
  ellipse_pt(C, U, V, (k - 1) * kPi / 2.0, P0);
  ellipse_pt(C, U, V, k * kPi / 2.0, P1);
  const double M[2] = {(P0[0] + P1[0]) * 0.5, (P0[1] + P1[1]) * 0.5};
  // The apex where the end tangents meet lies on the ray from the centre through the chord's
  // midpoint. On the unit circle, M = (0.5, 0.5) divided by c * c = 0.5 gives A = (1, 1).
  const double A[2] = {C[0] + (M[0] - C[0]) / (c * c), C[1] + (M[1] - C[1]) / (c * c)};
  // The derivative of the rational quadratic at its start is 2c times the leg to the apex. For the
  // first unit quarter this is (0, 1.414).
  const double T0[2] = {2 * c * (A[0] - P0[0]), 2 * c * (A[1] - P0[1])};
  const double T1[2] = {2 * c * (P1[0] - A[0]), 2 * c * (P1[1] - A[1])};
  // Piece layout as the segment reader takes it: P0, T0, the weight and its slope at both
  // ends (w, h at the start; w, -h at the end of the symmetric quarter), T1, and P1 as the
  // next piece's start point (the last one after the fourth piece).
  q[0] = P0[0], q[1] = P0[1], q[2] = T0[0], q[3] = T0[1], q[4] = w, q[5] = h;
  q[6] = w, q[7] = -h, q[8] = T1[0], q[9] = T1[1];
  q[10] = P1[0], q[11] = P1[1];
}

// Builds the whole ellipse first and then narrows its header to the arc, because the start and end
// parameters are found by projecting the end points onto the stored element.
void mf_openel9(const double* arc, ELEM_REF& conic, int32_t& status) {
  conic = ELEM_REF{0, 0};
  double C[2] = {arc[0], arc[1]}, U[2] = {arc[2], arc[3]}, V[2] = {arc[4], arc[5]};
  double a0 = arc[6], a1 = arc[7];
  {
    double u2[2], v2[2], s2 = 0, e2 = 0;
    int32_t st = 0;
    // The returned axes and angles replace the given ones together and only on status 0, since the
    // angles are measured from the axes.
    rg_conicpts(1, U, V, a0, a1, u2, v2, s2, e2, st);
    if (st == 0) {
      U[0] = u2[0], U[1] = u2[1], V[0] = v2[0], V[1] = v2[1];
      a0 = s2, a1 = e2;
    }
  }
  a0 = norm_angle(a0);
  a1 = norm_angle(a1);
  auto P = [&](double t, double* p) { ellipse_pt(C, U, V, t, p); };
  double S[2], E[2];
  P(a0, S);
  P(a1, E);
  // The 46 values are 4 for the header, 4 times 10 for the pieces and 2 for the last end point.
  // Each piece writes 12 values at a stride of 10, so its end point is written over by the same
  // point as the start of the next.
  std::vector<double> v(46, 0.0);
  for (int32_t k = 1; k <= 4; ++k)
    mf_conicquarter(C, U, V, k, &v[static_cast<std::size_t>(4 + 10 * (k - 1))]);
  const int32_t ps = piece_of(a0, 1), pe = piece_of(a1, 4);
  header_for(ps, v.data());
  const int32_t desc[8] = {12, 1, 1, 0, 0, 0, 0, 0};
  int32_t id = 0;
  el_newrec(desc, 46, v.data(), id, conic, status);
  if (status != 0) {
    conic = ELEM_REF{0, 0};
    return;
  }
  // The full range from piece 1 to piece 4 is the answer for a closed arc, and each half of it
  // also remains when the search for that end fails.
  double hdr[4] = {1.0, 0.0, 4.0, 1.0};
  const double tol = 0.0001 * drwunits.upi;
  if (vec_dist2(S, E) > tol) {
    double foot[2], tan[2], t = 0;
    int32_t k = 0, st = 0;
    ed_ptonelem(ED_PT_RANGE, S, conic, S, foot, tan, k, t, st);
    if (st == 0) {
      // A start at the very end of a piece moves to the beginning of the next one, so (1, 1.0)
      // becomes (2, 0.0). The end point below is moved the other way, and the range then has no
      // empty piece at either end.
      if (std::fabs(t - 1.0) <= 0.0001 && k < 4) ++k, t = 0.0;
      hdr[0] = k, hdr[1] = t;
    }
    double prov[4];
    header_for(pe, prov);
    // The stored header has to bracket the end point before the second search, as it still
    // brackets the start.
    el_putpts(conic, 4, 0, prov);
    ed_ptonelem(ED_PT_RANGE, E, conic, E, foot, tan, k, t, st);
    if (st == 0) {
      if (t < 0.0001 && k > 1) --k, t = 1.0;
      hdr[2] = k, hdr[3] = t;
    }
  }
  // The final range must be stored before the straight-line test, which reads its start and end
  // from the element.
  el_putpts(conic, 4, 0, hdr);
  double line[5];
  int32_t flag = 0;
  mf_conicline(conic, line, flag);
  if (flag != 0) {
    int32_t st = 0;
    // A flat ellipse is turned into a line in place. The type changes only once the five line
    // values are in, so a failed resize leaves a valid conic.
    mf_upg_txtel(conic, 5, line, st);
    if (st == 0) {
      el_settype(2, conic);
      el_setsubtype(0, conic);
    }
  }
}

// ---- Curve length ------------------------------------------------------------------------

double mf_upg_w15(const ELEM_REF& e, const int32_t& seg1, const double& t1, const int32_t& seg2,
                  const double& t2) {
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type != 12 && type != 3011) return 0.0;
  int32_t n = 0, k1 = 0, k2 = 0;
  double c1 = 0, c2 = 0, d = 0;
  el_geomcurve(e, n, k1, c1, k2, c2, d);
  // On a conic of subtype 1 a start behind the end means that the arc crosses the joint between
  // pieces 4 and 1. From (4, 0.5) to (1, 0.25) the length is piece 4 from 0.5 to 1 plus piece 1
  // from 0 to 0.25.
  const bool wrap = sub == 1 && (seg1 > seg2 || (seg1 == seg2 && t1 > t2));
  double total = 0.0;
  auto run = [&](int32_t from_seg, int32_t to_seg, bool first_from, bool last_to) {
    for (int32_t k = from_seg; k <= to_seg && k - from_seg < 4096; ++k) {
      const double a = (first_from && k == from_seg) ? t1 : 0.0;
      const double b = (last_to && k == to_seg) ? t2 : 1.0;
      total += mf_upg_w17(e, k, a, b);
    }
  };
  if (!wrap) {
    run(seg1, seg2, true, true);
  } else {
    run(seg1, 4, true, false);
    run(1, seg2, false, true);
  }
  return total;
}

namespace {

// A stretch of the segment still to be measured: its parameters a and b, the curve points A and B
// there, and the number of halvings that led to it.
struct Interval {
  double a, b;
  double A[2], B[2];
  int32_t depth;
};

constexpr int kStack = 19;
// Splits beyond this depth are integrated as they are, so the stack stays in its room
// (each split adds one pending interval; the depth of one branch is bounded by the room).
constexpr int32_t kMaxDepth = kStack - 2;

// Nodes and weights of the five-point Gauss-Legendre rule for the range 0 to 1. The weights add up
// to about 1, so a constant speed of 3 over a stretch of 0.5 gives 1.5.
const double kNodes[5] = {0.046910081058740616, 0.23076534271240234, 0.5, 0.7692346572875977,
                          0.9530898928642273};
const double kWeights[5] = {0.11846344918012619, 0.23931433260440826, 0.2844444513320923,
                            0.23931433260440826, 0.11846344918012619};

}  // namespace

// Integrates the length of the tangent vector, halving the parameter range until each stretch is
// flat enough for one five-point rule.
double mf_upg_w17(const ELEM_REF& e, const int32_t& seg, const double& from, const double& to) {
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(e, n, k1, t1, k2, t2, d);
  if (seg < 1 || seg > n) return 0.0;
  double coef[12];
  el_geom3011(e, seg, coef);
  el_geom3011c(coef, coef);
  auto P = [&](double t, double* p) {
    double tan[2];
    el_geom3011b(t, coef, d, p, tan);
  };
  auto dP = [&](double t) {
    double p[2], tan[2];
    el_geom3011b(t, coef, d, p, tan);
    return vec_len2(tan);
  };
  Interval st[kStack];
  int top = 0;
  const double m = (from + to) * 0.5;
  double Pf[2], Pm[2], Pt[2];
  P(from, Pf);
  P(m, Pm);
  P(to, Pt);
  // The right half is pushed first, so the left one is worked on first and only one right half
  // waits for each level of splitting.
  st[top++] = Interval{m, to, {Pm[0], Pm[1]}, {Pt[0], Pt[1]}, 1};
  st[top++] = Interval{from, m, {Pf[0], Pf[1]}, {Pm[0], Pm[1]}, 1};
  double total = 0.0;
  while (top > 0) {
    const Interval iv = st[--top];
    const double c = (iv.a + iv.b) * 0.5;
    double C[2];
    P(c, C);
    auto sq = [](const double* x, const double* y) {
      const double dx = x[0] - y[0], dy = x[1] - y[1];
      return dx * dx + dy * dy;
    };
    // These are squared lengths: the chord, and the two half chords to the point at the middle
    // parameter.
    const double dd = sq(iv.A, iv.B), p = sq(iv.A, C), q = sq(iv.B, C);
    enum { kFlat, kStraight, kSplit } action = kSplit;
    if (p < 1e-6 && q < 1e-6) {
      action = kFlat;
    } else {
      // Dividing by the larger value when q is tiny keeps the ratio finite.
      const double r = q < 1e-6 ? q / p : p / q;
      // The middle point lies some 39 times nearer to one end than to the other, and the two half
      // chords are then taken as the length. Ratios from 0.04 to 25, up to five times in length,
      // go on to the flatness test; those between are split.
      if (r > 1500 || r < 0.00067) {
        action = kStraight;
      } else if (r >= 0.04 && r <= 25) {
        action = kFlat;
      }
    }
    if (action == kFlat) {
      // Tests without square roots whether the chord is at least 0.995 of the two half chords
      // together. Half chords 3 and 4 with chord 7 give g = 24.49, and g * g = 600 exceeds 4pq =
      // 576, so the stretch is flat. With chord 5 g is 0.25 and the stretch is split.
      const double g = dd / 0.990025 - p - q;
      if (4 * p * q <= g * g) {
        double s = 0.0;
        for (int i = 0; i < 5; ++i)
          s += (iv.b - iv.a) * kWeights[i] * dP(iv.a + (iv.b - iv.a) * kNodes[i]);
        total += s;
        continue;
      }
      action = kSplit;
    }
    if (action == kStraight) {
      total += std::sqrt(q) + std::sqrt(p);
      continue;
    }
    if (iv.depth >= kMaxDepth || top + 2 > kStack) {
      double s = 0.0;
      for (int i = 0; i < 5; ++i)
        s += (iv.b - iv.a) * kWeights[i] * dP(iv.a + (iv.b - iv.a) * kNodes[i]);
      total += s;
      continue;
    }
    st[top++] = Interval{c, iv.b, {C[0], C[1]}, {iv.B[0], iv.B[1]}, iv.depth + 1};
    st[top++] = Interval{iv.a, c, {iv.A[0], iv.A[1]}, {C[0], C[1]}, iv.depth + 1};
  }
  return total;
}

void mf_upg_txtel(const ELEM_REF& e, const int32_t& n, const double* values, int32_t& status) {
  status = 0;
  if (n < 0 || el_hdrw(e) == nullptr) {
    status = 1;
    return;
  }
  // An element in double precision takes two words for each value, any other takes one.
  const int32_t words = el_isdouble(e) != 0 ? 2 * n : n;
  int32_t kb = 0, st = 0;
  mf_kindbit(1, kb);
  const bool counted = kb != 0 && el_gettype(e) < 4000;
  // The element's size leaves the model's count before the resize and returns after it, on failure
  // as well; otherwise the count would drift from the data.
  if (counted) md_subsize(e, st);
  el_datresize(0, e, words, status);
  if (status != 0) {
    if (counted) md_addelsize(e, st);
    return;
  }
  el_putpts(e, n, 0, values);
  if (counted) {
    md_addelsize(e, st);
    // Only -3 is passed on from the recount, and by then the new values are already stored.
    if (st == -3) status = -3;
  }
}

double el_curvelen(const ELEM_REF& e, const int32_t& seg1, const double& t1, const int32_t& seg2,
                   const double& t2) {
  return mf_upg_w15(e, seg1, t1, seg2, t2);
}

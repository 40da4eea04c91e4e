/*
 * Works out ellipse frames and tangent lines in the plane. rg_geomfix turns an element into a
 * conic record: it finds the centre from the first curve segment, can take the angle range from
 * rg_conicrange, and lets rg_conicpts make the axes perpendicular. Tangents from a circle rest on
 * the signed radii of rg_tan2circ; rg_tanconic searches a curve segment by segment through
 * rg_tanpt, whose probes each ask for a circle-to-point line. Two ellipses are solved apart from
 * this, by Newton steps in rg_tan2conic. Results go to the caller's arrays, and no state is kept
 * between calls.
 */
#include "regen/rgconic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/units.h"
#include "base/vec2.h"
#include "model/elhdr.h"
#include "model/geom.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

double dot(const double* a, const double* b, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

// Screens values before they reach tolerance tests: a NaN makes every ordered comparison false, so
// it could slip through a test written the other way round.
bool finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The line through p along direction d.
bool along(const double* p, const double* d, LINE2N& l) {
  const double len = std::hypot(d[0], d[1]);
  if (!(len > 1e-12)) return false;
  // The second point lies one unit from p whatever the length of d, so long and short tangents
  // give equally well defined lines.
  const double q[2] = {p[0] + d[0] / len, p[1] + d[1] / len};
  int32_t st = 0;
  vec_line2n(p, q, l, st);
  return st == 0;
}

}  // namespace

void rg_conicpts(const int32_t& dim, const double* a, const double* b, const double& s0,
                 const double& s1, double* a2, double* b2, double& s02, double& s12,
                 int32_t& status) {
  status = 1;
  const int n = dim == 1 ? 2 : 3;
  // The outputs are written only on the two successful paths, so each early return leaves them as
  // they were.
  if (!finite(a, n) || !finite(b, n) || !std::isfinite(s0) || !std::isfinite(s1)) return;
  const double la = std::sqrt(dot(a, a, n)), lb = std::sqrt(dot(b, b, n));
  const double tol = drwunits.pttol;
  if (la < tol || lb < tol) return;
  const double ab = dot(a, b, n);
  // The quotient is the cosine of the angle between a and b; near 1 they are parallel and span no
  // ellipse. The negated comparison also turns away a NaN.
  if (!(std::fabs(ab) / (la * lb) < 0.99999988)) return;
  // Perpendicular vectors are copied in their given order, so here the first axis may be the
  // shorter one. The path below puts the longer axis first.
  if (std::fabs(ab) <= 1e-9) {
    for (int i = 0; i < n; ++i) a2[i] = a[i], b2[i] = b[i];
    s02 = s0, s12 = s1;
    status = 0;
    return;
  }
  // th is the angle at which cos(th) a + sin(th) b is longest; a quarter turn further it is
  // shortest, and those two vectors are the axes. For a = (1, 0), b = (1, 1): th = 0.5 atan2(2,
  // -1) = 1.017, A = (1.376, 0.851), B = (-0.325, 0.526), and their dot product is 0.
  const double th = 0.5 * std::atan2(2.0 * ab, la * la - lb * lb);
  const double c = std::cos(th), s = std::sin(th);
  const double c2 = std::cos(th + kPi / 2), sn2 = std::sin(th + kPi / 2);
  double A[3], B[3], P[3];
  for (int i = 0; i < n; ++i) {
    A[i] = a[i] * c + b[i] * s;
    B[i] = a[i] * c2 + b[i] * sn2;
    P[i] = a[i] * std::cos(s0) + b[i] * std::sin(s0);
  }
  // P is the start point, and its share along A is the cosine of its new angle. Rounding can push
  // that just past 1, where acos would give NaN, hence the clamp.
  const double r = std::clamp(dot(P, A, n) / dot(A, A, n), -1.0, 1.0);
  double start = std::acos(r);
  // acos yields 0 to pi only; a start point on the negative side of B has the negative angle.
  if (dot(P, B, n) < 0.0) start = -start;
  for (int i = 0; i < n; ++i) a2[i] = A[i], b2[i] = B[i];
  s02 = start;
  // Changing the frame lowers every angle by the same th, so the sweep s1 - s0 carries over
  // unchanged.
  s12 = start + (s1 - s0);
  status = 0;
}

void rg_conicpt2(const int32_t& mode, const double* in, double* out, int32_t& status) {
  double r[9];
  // Working on a copy lets out be the same array as in, and leaves out unwritten when the conic
  // turns out degenerate.
  std::copy(in, in + 9, r);
  // Mode 2 skips the axes altogether: only the two angles are brought into range, and status is
  // not written.
  if (mode != 2) {
    status = 0;
    double u[2] = {r[5], r[6]}, v[2] = {r[7], r[8]};
    if (std::hypot(u[0], u[1]) < 0.000001 || std::hypot(v[0], v[1]) < 0.000001) return;
    if (std::fabs(u[0] * v[0] + u[1] * v[1]) > 0.000001) {
      double u2[2], v2[2], s = 0, e = 0;
      int32_t st = 0;
      rg_conicpts(1, u, v, r[3], r[4], u2, v2, s, e, st);
      if (st != 0) return;
      u[0] = u2[0], u[1] = u2[1], v[0] = v2[0], v[1] = v2[1];
      r[3] = s, r[4] = e;
      // The stored radius belonged to the old first vector, so it is taken again from the new axis
      // before the circle test below.
      r[2] = std::hypot(u[0], u[1]);
    }
    // A clockwise pair is made counter-clockwise by negating u. Since cos a u + sin a v = cos(pi -
    // a)(-u) + sin(pi - a) v, angle a becomes pi - a, and start and end change places: 0 to pi/2
    // becomes pi/2 to pi.
    if (u[0] * v[1] - u[1] * v[0] <= 0.0) {
      const double s = r[3], e = r[4];
      r[3] = kPi - e, r[4] = kPi - s;
      u[0] = -u[0], u[1] = -u[1];
    }
    if (std::fabs(std::hypot(v[0], v[1]) - r[2]) >= 0.000001) {
      status = 2;
    } else {
      status = 1;
      // For a circle the axes can be laid along x and y. Adding the direction alpha of the old u
      // to both angles keeps the end points where they were.
      const double alpha = std::atan2(u[1], u[0]);
      r[3] += alpha, r[4] += alpha;
      u[0] = r[2], u[1] = 0.0, v[0] = 0.0, v[1] = r[2];
    }
    r[5] = u[0], r[6] = u[1], r[7] = v[0], r[8] = v[1];
  }
  // After whole turns are removed, equal angles stand for a full turn, not an empty arc. Otherwise
  // the start is moved into (-pi, pi], the end moves with it, and an end below the start gains a
  // turn. Example: 3pi/2 to 2pi gives 3pi/2 and 0, then -pi/2 and -2pi, and at last -pi/2 to 0.
  double s = std::fmod(r[3], kTwoPi), e = std::fmod(r[4], kTwoPi);
  if (std::fabs(e - s) < 0.000001) {
    s = 0.0, e = kTwoPi;
  } else {
    if (s > kPi) {
      s -= kTwoPi, e -= kTwoPi;
    } else if (s <= -kPi) {
      s += kTwoPi, e += kTwoPi;
    }
    if (e < s) e += kTwoPi;
    // A sweep that reaches a full turn within the tolerance loses its own start point and becomes
    // 0 to 2pi.
    if (std::fabs(e - s) >= kTwoPi - 0.000001) s = 0.0, e = kTwoPi;
  }
  r[3] = s, r[4] = e;
  std::copy(r, r + 9, out);
}

void rg_conicrange(const ELEM_REF& conic, const double* in, double* out, int32_t& status) {
  status = 1;
  double r[8];
  std::copy(in, in + 8, r);
  double sp[3], ep[3], ts[3], te[3];
  int32_t st = 1;
  el_geom(conic, sp, ep, ts, te, st);
  if (st != 0 || !finite(sp, 2) || !finite(ep, 2)) return;
  const double* c = r;
  double* u = r + 2;
  double* v = r + 4;
  const double* ends[2] = {sp, ep};
  // The range must run counter-clockwise. For a clockwise pair the end points change places and
  // one semi-diameter is negated, chosen so that u ends up with no negative x. The changed vectors
  // go out with the angles, since the angles hold only in that frame.
  if (u[0] * v[1] - u[1] * v[0] < 0.0) {
    std::swap(ends[0], ends[1]);
    if (u[0] >= 0.0) {
      v[0] = -v[0], v[1] = -v[1];
    } else {
      u[0] = -u[0], u[1] = -u[1];
    }
  }
  double ang[2];
  for (int k = 0; k < 2; ++k) {
    const double d[2] = {ends[k][0] - c[0], ends[k][1] - c[1]};
    double a = 0, b = 0;
    // Each end solves d = a u + b v, and its angle is atan2(b, a). With v nearly vertical the x
    // equation alone gives a = dx / ux; otherwise the pair is solved by determinants. The vectors
    // need not be perpendicular for this.
    if (std::fabs(v[0]) < 0.0001) {
      // Parallel semi-diameters (or a first one without x) leave no solution.
      if (std::fabs(u[0]) < 1e-300 || std::fabs(v[1]) < 1e-300) return;
      a = d[0] / u[0];
      b = (d[1] - a * u[1]) / v[1];
    } else {
      const double det = u[0] * v[1] - u[1] * v[0];
      if (std::fabs(det) < 1e-300) return;
      a = (d[0] * v[1] - d[1] * v[0]) / det;
      b = (u[0] * d[1] - u[1] * d[0]) / det;
    }
    ang[k] = std::atan2(b, a);
    if (!std::isfinite(ang[k])) return;
  }
  // The nine-value form is built only to have the angles normalised; mode 2 does not look at the
  // radius or the axes.
  double rec9[9] = {c[0], c[1], std::hypot(u[0], u[1]), ang[0], ang[1], u[0], u[1], v[0], v[1]};
  int32_t st2 = 0;
  rg_conicpt2(2, rec9, rec9, st2);
  r[6] = rec9[3];
  r[7] = rec9[4];
  std::copy(r, r + 8, out);
  status = 0;
}

void rg_geomfix(const int32_t& mode, const ELEM_REF& conic, double* record, int32_t& status) {
  status = 1;
  int32_t t = 0, s = 0;
  el_gettypes(conic, t, s);
  if (t != 12 || s != 1) return;
  // Of the twelve values the start point, start tangent, end tangent and end point are used, at
  // offsets 0, 2, 8 and 10.
  double seg[12] = {};
  el_geom3011(conic, 1, seg);
  if (!finite(seg, 12)) return;
  const double* p0 = &seg[0];
  const double* d0 = &seg[2];
  const double* d1 = &seg[8];
  const double* p1 = &seg[10];
  // The first segment is the quarter from the first semi-diameter's end to the second's:
  // the line through its start along its end tangent and the line through its end along
  // its start tangent meet at the centre.
  LINE2N l0{}, l1{};
  // Example: start (2, 0) with tangent (0, 1), end (0, 1) with tangent (-1, 0). The lines are the
  // x and y axes, so the centre is (0, 0) and the semi-diameters are (2, 0) and (0, 1).
  if (!along(p0, d1, l0) || !along(p1, d0, l1)) return;
  double r[8] = {};
  int32_t st = 0;
  vec_xline2(l0, l1, r, st);
  if (st != 0) return;
  r[2] = p0[0] - r[0], r[3] = p0[1] - r[1];
  r[4] = p1[0] - r[0], r[5] = p1[1] - r[1];
  r[6] = 0.0, r[7] = kTwoPi;
  // The range is taken before the axes are made perpendicular, because rg_conicpts carries the
  // angles along into its new frame. In mode 0 the range stays a full turn.
  if (mode == 1) {
    rg_conicrange(conic, r, r, st);
    if (st != 0) return;
  }
  if (std::fabs(r[2] * r[4] + r[3] * r[5]) > 1e-9) {
    double a2[2], b2[2], s0 = 0, s1 = 0;
    rg_conicpts(1, r + 2, r + 4, r[6], r[7], a2, b2, s0, s1, st);
    if (st != 0) return;
    r[2] = a2[0], r[3] = a2[1], r[4] = b2[0], r[5] = b2[1], r[6] = s0, r[7] = s1;
  }
  std::copy(r, r + 8, record);
  status = 0;
}

void rg_tan2circ(const double* a, const double* b, const double* hinta, const double* hintb,
                 double* line, int32_t& status) {
  status = 1;
  const double tol = drwunits.pttol;
  double rb = b[2], ra = a[2];
  // A radius gets a sign for the side of the centre line on which its hint lies. Hints on the same
  // side give equal signs and an outer tangent, hints on opposite sides a crossing one. A radius
  // within the tolerance is a point, and its hint is ignored.
  if (std::fabs(rb) > tol &&
      (a[0] - b[0]) * (hintb[1] - b[1]) <= (a[1] - b[1]) * (hintb[0] - b[0]))
    rb = -rb;
  if (std::fabs(ra) > tol &&
      (b[1] - a[1]) * (hinta[0] - a[0]) <= (b[0] - a[0]) * (hinta[1] - a[1]))
    ra = -ra;
  const double d[2] = {b[0] - a[0], b[1] - a[1]};
  // The unit normal n must satisfy n . d = rb - ra, which has a solution only while that
  // difference is smaller than the centre distance. Circles one inside the other, or with the same
  // centre, therefore end here with status 1.
  const double D = d[0] * d[0] + d[1] * d[1], k = rb - ra, q = D - k * k;
  if (!(q > 0.0) || D == 0.0 || !std::isfinite(q)) return;
  const double s = std::sqrt(q);
  const double nx = (d[0] * k - s * d[1]) / D, ny = (d[1] * k + d[0] * s) / D;
  line[0] = nx;
  line[1] = ny;
  // Example: circles (0, 0, 1) and (4, 0, 1) with both hints above. Both radii become -1, k = 0, s
  // = 4, n = (0, 1) and c = 0 + 1, which is the line y = 1 with parameters 0 and 4 at the touch
  // points.
  line[2] = nx * a[0] + ny * a[1] - ra;
  line[3] = ny * a[0] - nx * a[1];
  line[4] = ny * b[0] - nx * b[1];
  status = 0;
}

void rg_cirtan2(const double* a, const double* b, const double* hinta, const double* hintb,
                double* line, int32_t& status) {
  rg_tan2circ(a, b, hinta, hintb, line, status);
}

namespace {

// f(t) of the tangent search: the unit tangent of the curve dotted with the normal of the
// line from the circle through P(t). False when no such line exists or a value is not
// finite.
bool tanprobe(const double* circle, const double* hint, const double* coef, double t,
              double offset, double& f, double* pt, double* tan) {
  el_geom3011b(t, coef, offset, pt, tan);
  double len = 0;
  vec_unit2(tan, tan, len);
  // The curve point is passed as a circle of radius 0, so the origin given as its hint has no
  // influence.
  const double pc[3] = {pt[0], pt[1], 0.0}, origin[2] = {0.0, 0.0};
  double line[5];
  int32_t st = 1;
  rg_cirtan2(circle, pc, hint, origin, line, st);
  if (st != 0) return false;
  f = tan[0] * line[0] + tan[1] * line[1];
  return std::isfinite(f) && std::isfinite(pt[0]) && std::isfinite(pt[1]);
}

}  // namespace

void rg_tancurve(const double* circle, const double* hint, const double* seg, const double& ta_in,
                 const double& tb_in, const double& offset, double* point, double* tangent,
                 double& t, int32_t& status) {
  status = 1;
  double coef[12];
  el_geom3011c(seg, coef);
  double ta = ta_in, tb = tb_in, fa = 0, fb = 0, pt[2], tan[2];
  // Takes pt and tan from the latest tanprobe call, so it must directly follow the probe at tt.
  // The point, tangent and t are written nowhere else, and a failed search leaves them alone.
  auto found = [&](double tt) {
    point[0] = pt[0], point[1] = pt[1];
    tangent[0] = tan[0], tangent[1] = tan[1];
    t = tt;
    status = 0;
  };
  if (!std::isfinite(ta) || !std::isfinite(tb)) return;
  if (!tanprobe(circle, hint, coef, ta, offset, fa, pt, tan)) return;
  if (std::fabs(fa) < 0.0001) return found(ta);
  if (!tanprobe(circle, hint, coef, tb, offset, fb, pt, tan)) return;
  if (std::fabs(fb) < 0.0001) return found(tb);
  // The search needs a change of sign between the ends; without one it reports no touch point.
  if (fa * fb > 0.0) return;
  double fp = fa;
  for (int step = 0; step < 100; ++step) {
    // The secant through both ends gives the next parameter: f = 1 at 0 and -0.5 at 0.25 lead to
    // 0.25 / 1.5 = 0.167. The sign of f there decides which end it replaces, so the root stays
    // enclosed.
    const double tn = (fa * tb - fb * ta) / (fa - fb);
    double ft = 0;
    if (!std::isfinite(tn) || !tanprobe(circle, hint, coef, tn, offset, ft, pt, tan)) return;
    if (std::fabs(ft) < 0.0001) return found(tn);
    if (std::fabs(ft - fa) < 1e-14 || std::fabs(ft - fb) < 1e-14) return;
    if (fa * ft > 0.0) {
      if (ft * fb > 0.0) return;
      ta = tn, fa = ft;
      // When f keeps its sign from one step to the next, the value stored for the other end is
      // halved. Without that, one end could stay fixed and the steps would shrink to a crawl.
      if (ft * fp > 0.0) fb *= 0.5;
    } else {
      tb = tn, fb = ft;
      if (ft * fp > 0.0) fa *= 0.5;
    }
    fp = ft;
  }
}

void rg_tanpt(const double* circle, const double* hint, const double* seg, const double& ta,
              const double& tb, const double& offset, double* point, double* tangent, double& t,
              int32_t& status) {
  rg_tancurve(circle, hint, seg, ta, tb, offset, point, tangent, t, status);
}

void rg_tanconic(const double* a, const ELEM_REF& conic, const double* hinta,
                 const double* hintb, double* line, int32_t& status) {
  status = 1;
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(conic, n, k1, t1, k2, t2, d);
  double best = std::numeric_limits<double>::infinity(), X[2] = {0, 0};
  bool have = false;
  for (int32_t k = 1; k <= n; ++k) {
    double seg[12];
    el_geom3011(conic, k, seg);
    // rg_tanpt yields at most one point per interval and needs opposite signs at its ends, so each
    // segment is searched in quarters to separate several touch points.
    for (int q = 0; q < 4; ++q) {
      const double ta = 0.25 * q, tb = 0.25 * (q + 1);
      double pt[2], tan[2], t = 0;
      int32_t st = 1;
      rg_tanpt(a, hinta, seg, ta, tb, d, pt, tan, t, st);
      if (st != 0) continue;
      const double dd = (pt[0] - hintb[0]) * (pt[0] - hintb[0]) +
                        (pt[1] - hintb[1]) * (pt[1] - hintb[1]);
      if (dd < best) best = dd, X[0] = pt[0], X[1] = pt[1], have = true;
    }
  }
  if (!have) return;
  const double B[3] = {X[0], X[1], 0.0};
  // The chosen touch point goes in as a circle of radius 0; only hinta still decides the side.
  rg_tan2circ(a, B, hinta, hintb, line, status);
}

double rg_tan2gen(uint32_t& state) {
  // Unsigned arithmetic wraps without undefined behaviour. From state 0 the values are 5.571 and
  // then -1.344; negative ones occur because the remainder keeps the sign.
  state = state * 2049u + 3886693u;
  const auto s = static_cast<int32_t>(state);
  return static_cast<double>(s % 1000000) * 1e-6 * kTwoPi;
}

void rg_tan2conic(const double* a1, const double* b1, const double* c1, double* p1, double& t,
                  const double* a2, const double* b2, const double* c2, double* p2, double& u,
                  const int32_t& start, const int32_t& cond, int32_t& result) {
  result = 0;
  // The generator starts from 0 on each call, so equal input gives equal results.
  uint32_t state = 0;
  int32_t mode = start;
  // The parameter of a given point in the frame of the semi-axes.
  auto param = [](const double* a, const double* b, const double* c, const double* p,
                  double& out) {
    // Solves p - c = x a + y b and takes atan2(y, x). A point off the ellipse thus gets the angle
    // of its direction in this frame; the centre itself has none and is refused.
    const double det = a[0] * b[1] - a[1] * b[0];
    const double d[2] = {p[0] - c[0], p[1] - c[1]};
    if (!(std::fabs(det) > 0.0) || (d[0] == 0.0 && d[1] == 0.0)) return false;
    const double x = (d[0] * b[1] - d[1] * b[0]) / det, y = (a[0] * d[1] - a[1] * d[0]) / det;
    out = std::atan2(y, x);
    return std::isfinite(out);
  };
  if (mode >= 2) {
    double tt = 0, uu = 0;
    if (param(a1, b1, c1, p1, tt) && param(a2, b2, c2, p2, uu)) {
      t = tt, u = uu;
    } else {
      mode = 0;
    }
  }
  if (mode <= 0) {
    t = rg_tan2gen(state);
    u = rg_tan2gen(state);
  }
  if (!std::isfinite(t) || !std::isfinite(u)) t = u = 0.0;
  double P1[2], P2[2];
  auto points = [&](double* T1, double* T2, double* R1, double* R2) {
    const double ct = std::cos(t), st = std::sin(t), cu = std::cos(u), su = std::sin(u);
    for (int i = 0; i < 2; ++i) {
      R1[i] = ct * a1[i] + st * b1[i];
      R2[i] = cu * a2[i] + su * b2[i];
      T1[i] = -st * a1[i] + ct * b1[i];
      T2[i] = -su * a2[i] + cu * b2[i];
      P1[i] = c1[i] + R1[i];
      P2[i] = c2[i] + R2[i];
    }
  };
  auto cross = [](const double* x, const double* y) { return x[0] * y[1] - x[1] * y[0]; };
  const bool normal1 = (cond & 2) != 0, normal2 = (cond & 1) != 0;
  for (int32_t step = 1; step <= 100; ++step) {
    double T1[2], T2[2], R1[2], R2[2];
    points(T1, T2, R1, R2);
    const double D[2] = {P2[0] - P1[0], P2[1] - P1[1]};
    const double mT1[2] = {-T1[0], -T1[1]};
    double F1, F2, j11, j12, j21, j22;
    // D runs from P1 to P2. Tangency asks that D be parallel to the curve's tangent (cross product
    // 0), the normal condition that it be perpendicular (dot product 0). The j values are the
    // derivatives by t and u, using that the derivative of T is -R.
    if (normal1) {
      F1 = dot(D, T1, 2);
      j11 = -dot(T1, T1, 2) - dot(D, R1, 2);
      j12 = dot(T2, T1, 2);
    } else {
      F1 = cross(D, T1);
      j11 = -cross(D, R1);
      j12 = cross(T2, T1);
    }
    if (normal2) {
      F2 = dot(D, T2, 2);
      j21 = dot(mT1, T2, 2);
      j22 = dot(T2, T2, 2) - dot(D, R2, 2);
    } else {
      F2 = cross(D, T2);
      j21 = cross(mT1, T2);
      j22 = -cross(D, R2);
    }
    const double det = j11 * j22 - j12 * j21;
    double dt = 0, du = 0;
    bool fresh = false;
    if (!(std::fabs(det) > 1e-10)) {
      fresh = true;
    } else {
      dt = (-F1 * j22 + F2 * j12) / det;
      du = (-F2 * j11 + F1 * j21) / det;
      if (!std::isfinite(dt) || !std::isfinite(du)) fresh = true;
    }
    if (!fresh) {
      // Convergence on the first step is not accepted, so result is at least 1 on success and 0
      // stays free to mean failure.
      if (std::fabs(dt) + std::fabs(du) < 5e-6 && step > 1) {
        // Converged. The last correction is below 5e-6; it is taken as well, which only
        // sharpens the touch points (the residuals drop from about 1e-7 to rounding).
        result = step - 1;
        t = std::fmod(t + dt, kTwoPi);
        u = std::fmod(u + du, kTwoPi);
        break;
      }
      if (std::fabs(dt) >= kTwoPi || std::fabs(du) >= kTwoPi) fresh = true;
    }
    // A singular system or a jump of a full turn or more is replaced by a pseudo-random move,
    // which starts the iteration again elsewhere.
    if (fresh) {
      dt = rg_tan2gen(state);
      du = rg_tan2gen(state);
    }
    t = std::fmod(t + dt, kTwoPi);
    u = std::fmod(u + du, kTwoPi);
  }
  double T1[2], T2[2], R1[2], R2[2];
  // The points are computed again for the final t and u. They are written without convergence too,
  // so a caller must test result first.
  points(T1, T2, R1, R2);
  p1[0] = P1[0], p1[1] = P1[1], p2[0] = P2[0], p2[1] = P2[1];
}

void rg_swapn(double* x, double* y, const int32_t& n) {
  for (int32_t i = 0; i < n; ++i) std::swap(x[i], y[i]);
}

void rg_pairmap(double* x, double* y, const int32_t& n) { rg_swapn(x, y, n); }

void rg_swappair(ELEM_REF& x, ELEM_REF& y) { std::swap(x, y); }

void rg_swappair(double& x, double& y) { std::swap(x, y); }

#include "annotation/dimgeomlin.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "annotation/dimca.h"
#include "base/vec2.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "regen/rgconic.h"
#include "tasks/geometry/edinqconic.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kParallel = 0.0001745329;  // normals closer than this cross product
constexpr double kOnCircle = 1e-6;
constexpr int kRounds = 151;

// One element as its class uses it.
struct Item {
  ELEM_REF e{0, 0};
  int32_t type = 0, sub = 0;
  int32_t cls = -1;
  double pick[2] = {0.0, 0.0};
  double pt[2] = {0.0, 0.0};  // point, piece B's midpoint
  LINE2N line{};              // line, piece A's derived line, the note group's line
  CIRCLE2 circle{};
  int32_t seg = 0;  // piece A's segment code
};

// The squared distance of two points.
inline double dist2(const double* a, const double* b) {
  return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
}

LINE2N line_of(const ELEM_REF& e) {
  double v[5];
  el_getpts(e, 5, 0, v);
  return LINE2N{v[0], v[1], v[2], v[3], v[4]};
}

// Puts the element of the type and subtype read into its class; false for a type the
// table does not hold.
bool classify(Item& it) {
  const int32_t T = it.type, S = it.sub;
  if (T == 1 || T == 2001 || T == 2002 || T == 2005 || (T == 3018 && S == 5)) {
    ELEM_REF src = it.e;
    if (T == 3018) {
      el_getrefs(it.e, 1, 0, &src);
      if (src.off == 0 || !el_reflive(src)) return false;
    }
    el_getpts(src, 2, 0, it.pt);
    it.cls = DIMG_POINT;
  } else if (T == 2) {
    it.line = line_of(it.e);
    it.cls = DIMG_LINE;
  } else if (T == 3) {
    double v[3];
    el_getpts(it.e, 3, 0, v);
    it.circle = CIRCLE2{v[0], v[1], v[2]};
    it.cls = DIMG_ARC;
  } else if (T == 12) {
    it.cls = DIMG_CONIC;
  } else if (T == 21 && S == 0) {
    double v[5] = {};
    int32_t st = 0;
    el_geomconv(1, it.e, it.pick, it.seg, v, st);
    it.line = LINE2N{v[0], v[1], v[2], v[3], v[4]};
    it.cls = DIMG_PIECEA;
  } else if (T == 21 && S == 1) {
    double v[7];
    el_getpts(it.e, 7, 0, v);
    it.pt[0] = 0.5 * (v[1] + v[5]);
    it.pt[1] = 0.5 * (v[2] + v[6]);
    it.cls = DIMG_PIECEB;
  } else if (T == 3018 && S == 4) {
    ELEM_REF r[2] = {{0, 0}, {0, 0}};
    el_getrefs(it.e, 2, 0, r);
    const int32_t s0 = el_getsubtype(r[0]);
    const ELEM_REF m = s0 == 9 || s0 == 10 ? r[0] : r[1];
    if (m.off == 0 || !el_reflive(m)) return false;
    it.line = line_of(m);
    it.cls = DIMG_NOTE;
  } else {
    return false;
  }
  return true;
}

void foot(const double* p, const LINE2N& l, double* r) {
  vec_ptonln2(p, l, r);
}

// The point of the circle towards p, or the opposite one when nearer q.
bool cirpt(const double* p, const CIRCLE2& c, const double* q, double* r) {
  double pp[2] = {p[0], p[1]};
  int32_t st = 0;
  vec_cirpt2(pp, c, q, r, st);
  return st == 0;
}

bool onto(const double* p, const ELEM_REF& conic, const double* q, double* r) {
  double tan[3] = {};
  int32_t seg = 0, st = 0;
  double par = 0.0;
  ed_ptonelem0(p, conic, q, r, tan, seg, par, st);
  return st == 0;
}

// Point C and derivative D of the piece at t (power form, x y w each), and the second
// derivative when dd is given.
inline void piece_at(const double* co, double t, double* p, double* d, double* dd) {
  const double* C3 = co;
  const double* C2 = co + 3;
  const double* C1 = co + 6;
  const double* C0 = co + 9;
  const double w = ((C3[2] * t + C2[2]) * t + C1[2]) * t + C0[2];
  const double w1 = (3.0 * C3[2] * t + 2.0 * C2[2]) * t + C1[2];
  const double iw = 1.0 / w;
  for (int a = 0; a < 2; ++a) {
    const double x = ((C3[a] * t + C2[a]) * t + C1[a]) * t + C0[a];
    const double x1 = (3.0 * C3[a] * t + 2.0 * C2[a]) * t + C1[a];
    p[a] = x * iw;
    d[a] = (x1 - p[a] * w1) * iw;
  }
  if (dd == nullptr) return;
  const double w2 = 6.0 * C3[2] * t + 2.0 * C2[2];
  for (int a = 0; a < 2; ++a) {
    const double x2 = 6.0 * C3[a] * t + 2.0 * C2[a];
    dd[a] = (x2 - 2.0 * d[a] * w1 - p[a] * w2) * iw;
  }
}

// The sample parameter i of the nine equal sub-intervals of a piece.
inline double sample_t(int i) {
  return i == 9 ? 1.0 : i / 9.0;
}

// The frame shared by every ellipse: the first quarter piece of the unit circle as a conic
// of subtype 1 holds it (power coefficients x y w), its samples turned onto the four
// quarters, and the products of each sample from which an ellipse's parts of the foot test
// are made. Sample n (piece n / 10, parameter n % 10 of nine) is the point a U + b V from
// the centre, its derivative da U + db V; quarter k turns (U, V) to (V, -U), (-U, -V),
// (-V, U).
constexpr int kSamples = 40;
struct UnitFrame {
  double tm[12];
  double a[kSamples], b[kSamples], da[kSamples], db[kSamples];
  // k = D . (aU + bV), m = |aU + bV|^2 and l = |D|^2, each as its share of uu, uv and vv.
  double k[3][kSamples], m[3][kSamples], l[3][kSamples];
  // The largest a^2 + b^2, and the least and largest da^2 + db^2, over the samples.
  double ab2 = 0.0, dab2lo = INFINITY, dab2hi = 0.0;
};

const UnitFrame& unit_frame() {
  static const UnitFrame f = [] {
    UnitFrame u{};
    const double O[2] = {0.0, 0.0}, X[2] = {1.0, 0.0}, Y[2] = {0.0, 1.0};
    double q[12];
    mf_conicquarter(O, X, Y, 1, q);
    el_geom3011c(q, u.tm);
    for (int i = 0; i <= 9; ++i) {
      double ab[2], dab[2];
      piece_at(u.tm, sample_t(i), ab, dab, nullptr);
      const double a = ab[0], b = ab[1], da = dab[0], db = dab[1];
      const double xs[4] = {a, -b, -a, b}, ys[4] = {b, a, -b, -a};
      const double dxs[4] = {da, -db, -da, db}, dys[4] = {db, da, -db, -da};
      for (int k = 0; k < 4; ++k) {
        const int n = 10 * k + i;
        const double x = xs[k], y = ys[k], dx = dxs[k], dy = dys[k];
        u.a[n] = x, u.b[n] = y, u.da[n] = dx, u.db[n] = dy;
        u.k[0][n] = dx * x, u.k[1][n] = dx * y + dy * x, u.k[2][n] = dy * y;
        u.m[0][n] = x * x, u.m[1][n] = 2.0 * x * y, u.m[2][n] = y * y;
        u.l[0][n] = dx * dx, u.l[1][n] = 2.0 * dx * dy, u.l[2][n] = dy * dy;
      }
      u.ab2 = std::max(u.ab2, a * a + b * b);
      u.dab2lo = std::min(u.dab2lo, da * da + db * db);
      u.dab2hi = std::max(u.dab2hi, da * da + db * db);
    }
    return u;
  }();
  return f;
}

// The four quarter pieces of an associative conic, their coefficients read once: the
// repeated projections of the two-conic measurement evaluate them in place. When every
// piece is the unit frame's piece in the ellipse's frame (centre C, semi-diameters U and V,
// turned by its quarter), the samples of the search are kept in that frame, with the parts
// of the foot test that do not depend on the projected point: k, m and lim = 4e-12 (|D|^2 +
// errd^2), no derivative being short. There the test of a sample costs a few products, and only the sub-intervals it
// cannot clear are searched on the pieces.
struct Quarters {
  double c[4][12];
  bool framed = false;
  double C[2] = {0, 0}, U[2] = {0, 0}, V[2] = {0, 0};
  double size = 0.0;              // |C| + |U| + |V|
  double errp = 0.0, errd = 0.0;  // bounds of the frame's error in a point and a derivative
  double rmax = 0.0, lmax = 0.0;  // bounds of |aU + bV| and |D| at the samples
  double reach = 0.0;  // every point of a sub-interval lies this near one of its ends
  double k[kSamples], m[kSamples], lim[kSamples];
};

// The frame of the pieces and their samples; false (no frame) unless every piece is the
// unit frame's in the ellipse's frame to 1e-5 of the scale (the stored values may be single
// precision): the largest departures of a coefficient and of a weight bound the error.
bool frame_of(Quarters& qs) {
  const UnitFrame& f = unit_frame();
  for (const double* co : qs.c)
    if (co[11] != 1.0) return false;
  const double* s1 = qs.c[0] + 9;
  const double* s2 = qs.c[1] + 9;
  const double* s3 = qs.c[2] + 9;
  double* C = qs.C;
  double* U = qs.U;
  double* V = qs.V;
  C[0] = 0.5 * (s1[0] + s3[0]), C[1] = 0.5 * (s1[1] + s3[1]);
  U[0] = s1[0] - C[0], U[1] = s1[1] - C[1];
  V[0] = s2[0] - C[0], V[1] = s2[1] - C[1];
  const double uu = U[0] * U[0] + U[1] * U[1], vv = V[0] * V[0] + V[1] * V[1];
  const double uv = U[0] * V[0] + U[1] * V[1], det = U[0] * V[1] - U[1] * V[0];
  const double lu = std::sqrt(uu), lv = std::sqrt(vv);
  qs.size = std::fabs(C[0]) + std::fabs(C[1]) + lu + lv;
  const double S = qs.size;
  if (!std::isfinite(S) || !(S < 1e100) || !(std::fabs(det) > 1e-6 * (uu + vv))) return false;
  // The weight 1 + r t (1 - t), the same on every piece, stays positive.
  const double* q1 = qs.c[0];
  const double r = q1[8];
  if (!(q1[11] + 0.25 * r > 0.0) || q1[2] != 0.0 || q1[5] != -r) return false;
  double err = 0.0, ew = 0.0;
  for (int j = 0; j < 4; ++j) {
    const double a = f.tm[3 * j], b = f.tm[3 * j + 1], w = q1[3 * j + 2];
    const double xs[4] = {a, -b, -a, b}, ys[4] = {b, a, -b, -a};
    ew += std::fabs(w - f.tm[3 * j + 2]);
    for (int k = 0; k < 4; ++k) {
      const double* co = qs.c[k] + 3 * j;
      if (co[2] != w) return false;
      for (int x = 0; x < 2; ++x)
        err = std::max(err, std::fabs(co[x] - w * C[x] - (xs[k] * U[x] + ys[k] * V[x])));
    }
  }
  if (!(err <= 1e-5 * S) || !(ew <= 1e-5)) return false;
  // Bounds on the frame's piece: |aU + bV| <= rb and |D| <= dmax from its power
  // coefficients, its weight at least wu.
  const double ru = f.tm[8], wu = std::min(1.0, 1.0 + 0.25 * ru);
  const double wc = std::min(1.0, 1.0 + 0.25 * r), wmin = std::min(wu, wc);
  double rb = 0.0, db = 0.0;
  for (int j = 0; j < 4; ++j) {
    const double n = std::fabs(f.tm[3 * j]) * lu + std::fabs(f.tm[3 * j + 1]) * lv;
    rb += n, db += (3 - j) * n;
  }
  rb /= wmin;
  const double dmax = (db + rb * std::fabs(ru)) / wmin;
  // Numerators off by at most err and weights by at most ew (3 ew in the slope) move the
  // point by (4 err + rb ew) / w and the derivative by (6 err + |r| errp + 3 rb ew + dmax ew)
  // / w; doubled, with a margin for the rounding of the frame's own products.
  qs.errp = 2.0 * (4.0 * err + rb * ew) / wc + 1e-13 * S;
  qs.errd = 2.0 * (6.0 * err + std::fabs(r) * qs.errp + 3.0 * rb * ew + dmax * ew) / wc +
            1e-13 * S;
  // A point of a sub-interval lies within half its length times dmax of one of its ends.
  qs.reach = dmax / 18.0 + qs.errp;
  if (!std::isfinite(qs.errd) || !std::isfinite(qs.reach)) return false;
  // The samples' parts, finite with the frame.
  const double minlen2 = 4.0 * (5e-06 + qs.errd) * (5e-06 + qs.errd), ed2 = qs.errd * qs.errd;
  // |aU + bV|^2 lies between (a^2 + b^2) times the least and the largest eigenvalue of the
  // frame's Gram matrix, and so does |D|^2 with da, db. A derivative too short for the foot
  // test's length rule: no frame.
  const double half = 0.5 * (uu + vv), root = std::hypot(0.5 * (uu - vv), uv);
  const double gmax = half + root, gmin = det * det / gmax;
  if (!(gmin * f.dab2lo > minlen2)) return false;
  qs.rmax = std::sqrt(gmax * f.ab2), qs.lmax = std::sqrt(gmax * f.dab2hi);
  for (int n = 0; n < kSamples; ++n) {
    qs.k[n] = f.k[0][n] * uu + f.k[1][n] * uv + f.k[2][n] * vv;
    qs.m[n] = f.m[0][n] * uu + f.m[1][n] * uv + f.m[2][n] * vv;
    const double l = f.l[0][n] * uu + f.l[1][n] * uv + f.l[2][n] * vv;
    qs.lim[n] = 4e-12 * (l + ed2);
  }
  return true;
}

// The pieces of a conic of subtype 1, read in one step: its four pieces follow the four
// range values, ten values each, the last piece's end point after them.
bool quarters_of(const ELEM_REF& e, Quarters& qs) {
  int32_t type = 0, sub = 0, disp = 0, count = 0;
  el_gethdr(e, type, sub, disp, count);
  constexpr int32_t kValues = 4 + 4 * 10 + 2;
  if (count < kValues || (count - 6) / 10 != 4) return false;
  double v[kValues];
  el_getpts(e, kValues, 0, v);
  // Any value not finite makes the sum of the coefficients times 0 not a number.
  double nan = 0.0;
  for (int32_t k = 0; k < 4; ++k) {
    double* c = qs.c[k];
    el_geom3011c(v + 4 + 10 * k, c);
    for (int i = 0; i < 12; ++i) nan += 0.0 * c[i];
  }
  if (nan != 0.0) return false;
  qs.framed = frame_of(qs);
  return true;
}

// The search for a foot of x on one piece: h = D . (C - x) and its slope, the zero of h in a
// bracket, and the test of a sample point that is a foot.
struct PieceFoot {
  const double* co;
  const double* x;

  double h(double t, double& dh, double* p) const {
    double d[2], dd[2];
    piece_at(co, t, p, d, dd);
    const double ex = p[0] - x[0], ey = p[1] - x[1];
    dh = dd[0] * ex + dd[1] * ey + d[0] * d[0] + d[1] * d[1];
    return d[0] * ex + d[1] * ey;
  }
  // h at t without its slope: point p and derivative d.
  double probe(double t, double* p, double* d) const {
    piece_at(co, t, p, d, nullptr);
    return d[0] * (p[0] - x[0]) + d[1] * (p[1] - x[1]);
  }
  // The zero of h in [lo, hi] when h changes sign there (Newton's method kept inside the
  // bracket), else t; p is the point there when known (else p[0] is left not finite). A
  // Newton step below 1e-11 leaves the zero at rounding: the search ends before it.
  double bracket(double lo, double hi, double hlo, double hhi, double t, double* p) const {
    double dh = 0.0;
    p[0] = NAN;
    if (!std::isfinite(hlo) || !std::isfinite(hhi) || hlo * hhi > 0.0) return t;
    if (hlo == 0.0) return lo;
    if (hhi == 0.0) return hi;
    double s = (hlo * hi - hhi * lo) / (hlo - hhi);
    if (!(s > lo && s < hi)) s = 0.5 * (lo + hi);
    for (int it = 0; it < 100; ++it) {
      const double hs = h(s, dh, p);
      if (hs == 0.0 || !std::isfinite(hs)) break;
      if ((hs < 0.0) == (hlo < 0.0)) {
        lo = s, hlo = hs;
      } else {
        hi = s;
      }
      double sn = s - hs / dh;
      if (std::fabs(sn - s) <= 1e-11) break;
      if (!(sn > lo && sn < hi)) sn = 0.5 * (lo + hi);
      if (sn == s || !(hi - lo > 0.0)) break;
      s = sn;
      p[0] = NAN;
    }
    return s;
  }
  double refine(double lo, double hi, double t, double* p) const {
    double dh = 0.0;
    const double hlo = h(lo, dh, p), hhi = h(hi, dh, p);
    return bracket(lo, hi, hlo, hhi, t, p);
  }
  // A sample point is a foot when the tangent is perpendicular to within 1e-6 (as a
  // cosine) or x lies on the curve there.
  bool near_root(double hv, const double* p, const double* d) const {
    constexpr double kTol = 0.000001;
    const double dist2 = (p[0] - x[0]) * (p[0] - x[0]) + (p[1] - x[1]) * (p[1] - x[1]);
    double len2 = d[0] * d[0] + d[1] * d[1];
    if (!(len2 >= 5e-06 * 5e-06)) len2 = 1.0;
    return dist2 < kTol * kTol || hv * hv < kTol * kTol * dist2 * len2;
  }
  // The foot in the sub-interval [ta, tb], given h, the point and the derivative at both
  // ends: the zero of h next to an end that is a foot, else the zero of a sign change; p
  // the point there when known.
  bool foot(double ta, double ha, const double* pa, const double* da, double tb, double hb,
            const double* pb, const double* db, double& t, double* p) const {
    constexpr double kReach = 4e-6;
    if (near_root(ha, pa, da)) {
      t = refine(std::max(ta, ta - kReach), std::min(tb, ta + kReach), ta, p);
    } else if (near_root(hb, pb, db)) {
      t = refine(std::max(ta, tb - kReach), std::min(tb, tb + kReach), tb, p);
    } else if (ha * hb < 0.0) {
      t = bracket(ta, tb, ha, hb, 0.5 * (ta + tb), p);
    } else {
      return false;
    }
    return true;
  }
};

// The foot of x on the quarters nearest q, as the search of the pieces finds it: the zeros
// of h = D . (C - x) bracketed on nine equal sub-intervals of every piece in order, each
// refined by Newton's method kept inside its bracket; a foot within 0.001 of the one before
// is the same foot, and ties in distance go to the first. False when there is none.
//
// With the ellipse's frame, a sub-interval whose two ends are clearly no foot and show the
// same sign of h there, whatever the frame's error, holds no foot and is passed without
// evaluating the piece. A sub-interval whose ends clearly differ in sign holds a foot; when
// all of it lies farther from q than such a foot elsewhere by more than the repeat and tie
// tolerances, its foot cannot be the answer and is not refined, unless the next foot found
// may be a repeat of it (then it is refined after all, for the repeat test).
// The sub-intervals that the frame's samples left to search for one projected point x0, kept
// for the next rounds: for a point within stay of x0 every sample clear for x0 is clear with
// the same sign, so the same sub-intervals are searched.
struct Scan {
  bool valid = false;
  double x0[2] = {0, 0};
  double stay = 0.0;
  int todo[36];
  bool sure[36];
  int ntodo = 0;
};

bool quarters_foot(const Quarters& qs, Scan& scan, const double* x, const double* q,
                   double* r) {
  constexpr double kTie = 1e-12, kRepeat = 1e-6, kMargin = 0.01;
  const UnitFrame& f = unit_frame();
  bool have = false, haslast = false;
  double best = 0.0, bp[2] = {0, 0}, last[2] = {0, 0};
  // The sub-intervals to search, in chain order, and which of them surely hold a foot.
  int* todo = scan.todo;
  bool* sure = scan.sure;
  int& ntodo = scan.ntodo;
  double pt[kSamples][2];  // frame points of the sub-intervals to search
  double bound = INFINITY;  // the distance of some foot that is kept, or of its repeat
  double hv[kSamples];      // the frame's h at a sample clearly no foot, else 0
  if (qs.framed) {
    const double e[2] = {qs.C[0] - x[0], qs.C[1] - x[1]};
    const double eu = e[0] * qs.U[0] + e[1] * qs.U[1], ev = e[0] * qs.V[0] + e[1] * qs.V[1];
    const double ee = e[0] * e[0] + e[1] * e[1];
    const double mx = x[0] - scan.x0[0], my = x[1] - scan.x0[1];
    if (scan.valid && mx * mx + my * my < scan.stay * scan.stay) {
      for (int j = 0; j < ntodo; ++j)
        for (int n = todo[j] - 1; sure[j] && n <= todo[j]; ++n)
          hv[n] = f.da[n] * eu + f.db[n] * ev + qs.k[n];
    } else {
      ntodo = 0;
      // The frame's h at a sample is off from the piece's by at most dh, the point by errp.
      const double ep = qs.errp, el = std::sqrt(ee);
      const double dh =
          qs.errd * (el + qs.rmax + ep) + qs.lmax * ep + 1e-13 * qs.lmax * (el + qs.size);
      const double far2 = (1e-6 + ep) * (1e-6 + ep), ep2 = ep * ep;
      // A sample clearly no foot: the point off x, the derivative not short, and the cosine
      // of h above the foot tolerance and of known sign whatever the frame's error. When x
      // lies off every sample by more than the foot tolerance, the largest distance to a
      // sample stands for each one's.
      const double off = el - qs.rmax;
      const bool away = off > 0.0 && off * off > far2;
      const double dmax = (el + qs.rmax) * (el + qs.rmax) + ep2;
      double habs[kSamples];  // |h| at a clear sample, else infinite
      if (away) {
        for (int n = 0; n < kSamples; ++n) {
          const double h = f.da[n] * eu + f.db[n] * ev + qs.k[n];
          const double ha = std::fabs(h) - dh;
          const bool clear = (ha > 0.0) & (ha * ha > qs.lim[n] * dmax);
          hv[n] = clear ? h : 0.0;
          habs[n] = clear ? std::fabs(h) : INFINITY;
        }
      } else {
        for (int n = 0; n < kSamples; ++n) {
          const double h = f.da[n] * eu + f.db[n] * ev + qs.k[n];
          const double d2 = ee + 2.0 * (f.a[n] * eu + f.b[n] * ev) + qs.m[n];
          const double ha = std::fabs(h) - dh;
          const bool clear = (d2 > far2) & (ha > 0.0) & (ha * ha > qs.lim[n] * (d2 + ep2));
          hv[n] = clear ? h : 0.0;
        }
      }
      // A piece whose samples are all clear and of one sign holds no foot.
      for (int k = 0; k < 4; ++k) {
        const double* hk = hv + 10 * k;
        double lo = hk[0], hi = hk[0];
        for (int i = 1; i < 10; ++i) lo = hk[i] < lo ? hk[i] : lo, hi = hk[i] > hi ? hk[i] : hi;
        if (lo > 0.0 || hi < 0.0) continue;
        for (int i = 1; i < 10; ++i) {
          const double s = hk[i - 1] * hk[i];
          if (s > 0.0) continue;
          sure[ntodo] = s < 0.0;
          todo[ntodo++] = 10 * k + i;
        }
      }
      // How far x may move with every clear sample staying clear: h moves by at most
      // |D| |dx|, dh by (errd + 1e-13 |D|) |dx|, the distance to a sample by |dx|, and the
      // foot tolerance's share of h is below sl = 2e-6 (|D| + errd) times that distance.
      scan.valid = false;
      if (away) {
        double la = INFINITY, lb = INFINITY;
        for (int n = 0; n < kSamples; n += 2)
          la = habs[n] < la ? habs[n] : la, lb = habs[n + 1] < lb ? habs[n + 1] : lb;
        const double least = la < lb ? la : lb;
        const double sl = 2e-6 * (qs.lmax + qs.errd);
        const double slack = least - dh - sl * std::sqrt(dmax);
        const double rate = qs.lmax + qs.errd + 1e-13 * qs.lmax + sl;
        const double stay = std::min(slack / rate, off - (1e-6 + ep));
        if (stay > 0.0 && std::isfinite(stay)) {
          scan.valid = true;
          scan.x0[0] = x[0], scan.x0[1] = x[1];
          scan.stay = stay;
        }
      }
    }
    // The frame points of the sure sub-intervals, and the farthest a sure foot can be.
    for (int j = 0; j < ntodo; ++j) {
      if (!sure[j]) continue;
      for (int n = todo[j] - 1; n <= todo[j]; ++n) {
        pt[n][0] = qs.C[0] + f.a[n] * qs.U[0] + f.b[n] * qs.V[0];
        pt[n][1] = qs.C[1] + f.a[n] * qs.U[1] + f.b[n] * qs.V[1];
      }
      const int n = todo[j];
      bound = std::min(bound, std::sqrt(std::max(dist2(pt[n - 1], q), dist2(pt[n], q))) +
                                  qs.reach + 0.001);
    }
  } else {
    ntodo = 0;
    for (int n = 0; n < kSamples; ++n)
      if (n % 10 != 0) sure[ntodo] = false, todo[ntodo++] = n;
  }
  // Least distance from y to the points of sub-interval n.
  auto gap = [&](int n, const double* y) {
    return std::sqrt(std::min(dist2(pt[n - 1], y), dist2(pt[n], y))) - qs.reach;
  };
  // The search of sub-interval n on its piece: 1 with the foot in p, 0 for none, -1 when the
  // piece is not finite there. The probe at an end shared with the sub-interval before is
  // carried over.
  int carried = -1;
  double ta = 0.0, pa[2] = {0, 0}, da[2] = {0, 0}, ha = 0.0;
  // A sure sub-interval needs no probe at its ends: neither is a foot, and the frame's h
  // there, of the piece's sign, gives the first secant point.
  auto search = [&](int n, bool sure_n, double* p) {
    const PieceFoot pf{qs.c[n / 10], x};
    const double tb = sample_t(n % 10);
    double t = 0.0;
    bool found = true;
    if (sure_n) {
      const double t0 = sample_t(n % 10 - 1);
      t = pf.bracket(t0, tb, hv[n - 1], hv[n], 0.5 * (t0 + tb), p);
      carried = -1;
    } else {
      if (carried != n - 1) ta = sample_t(n % 10 - 1), ha = pf.probe(ta, pa, da);
      double pb[2], db[2];
      const double hb = pf.probe(tb, pb, db);
      if (!std::isfinite(ha) || !std::isfinite(hb)) return -1;
      found = pf.foot(ta, ha, pa, da, tb, hb, pb, db, t, p);
      carried = n, ta = tb, ha = hb;
      pa[0] = pb[0], pa[1] = pb[1], da[0] = db[0], da[1] = db[1];
    }
    if (!found) return 0;
    if (!std::isfinite(p[0])) {
      double d[2];
      pf.probe(t, p, d);
    }
    return 1;
  };
  auto take = [&](const double* p) {
    const double rx = p[0] - last[0], ry = p[1] - last[1];
    if (haslast && rx * rx + ry * ry < kRepeat) return;
    const double d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]);
    if (!have || (std::fabs(d2 - best) > kTie && d2 < best)) {
      best = d2, bp[0] = p[0], bp[1] = p[1], have = true;
    }
    last[0] = p[0], last[1] = p[1], haslast = true;
  };
  // A passed sure foot, not yet refined: it would have been kept (it is no repeat of the
  // foot before it) and so stands for the last foot in the repeat test.
  int pending = -1;
  auto settle = [&]() {
    if (pending < 0) return true;
    double p[2];
    const int n = pending;
    pending = -1;
    if (search(n, true, p) < 0) return false;
    take(p);
    return true;
  };
  constexpr double kNotRepeat = 0.001 + 1e-9;
  for (int j = 0; j < ntodo; ++j) {
    const int n = todo[j];
    if (sure[j] && gap(n, q) > bound + kMargin) {
      if (!settle()) return false;
      if (!haslast || gap(n, last) > kNotRepeat) {
        pending = n;
        continue;
      }
    }
    double p[2];
    const int got = search(n, sure[j], p);
    if (got < 0) return false;
    if (got == 0) continue;
    if (pending >= 0 && gap(pending, p) > kNotRepeat) {
      // No repeat of the passed foot, which was the last one: kept as a new foot.
      pending = -1, haslast = false;
    }
    if (!settle()) return false;
    take(p);
  }
  if (!have) return false;
  r[0] = bp[0], r[1] = bp[1];
  return true;
}

// The angle between two lines folded into 0 .. pi/2, whole half turns taken off at once.
double fold(double a) {
  a = std::fmod(std::fabs(a), M_PI);
  return a > M_PI / 2 ? M_PI - a : a;
}

// Status 1 (result the angle) when the lines meet, else 0 with the two feet.
int32_t lines(const LINE2N& l1, const LINE2N& l2, const double* pick1, double& result, double* p1,
              double* p2) {
  const double cross = l1.a * l2.b - l1.b * l2.a;
  if (std::fabs(cross) >= kParallel) {
    double x[2];
    int32_t st = 0;
    vec_xline2(l1, l2, x, st);
    if (st == 0) {
      p1[0] = p2[0] = x[0];
      p1[1] = p2[1] = x[1];
      const double n1[2] = {l1.a, l1.b}, n2[2] = {l2.a, l2.b};
      double a = 0.0;
      vec_angle2(n1, n2, a);
      result = fold(a);
      return 1;
    }
  }
  foot(pick1, l2, p2);
  foot(p2, l1, p1);
  return 0;
}

// The measurement of the ordered pair (A of the lower class). Status as dim_geomlin's.
int32_t measure(const Item& A, const Item& B, double& result, double* p1, double* p2) {
  const double* pk1 = A.pick;
  const double* pk2 = B.pick;
  const double c1[2] = {A.circle.cx, A.circle.cy};
  switch (A.cls + B.cls) {
    case 0:
    case 62:
      std::copy(A.pt, A.pt + 2, p1);
      std::copy(B.pt, B.pt + 2, p2);
      return 0;
    case 1:
    case 15:
    case 63:
    case 94:
      std::copy(A.pt, A.pt + 2, p1);
      foot(p1, B.line, p2);
      return 0;
    case 2:
    case 16:
    case 64:
    case 78:
    case 126:
      return lines(A.line, B.line, pk1, result, p1, p2);
    case 30:
      if (A.e.hdl == B.e.hdl && A.e.off == B.e.off && A.seg == B.seg) return 3;
      return lines(A.line, B.line, pk1, result, p1, p2);
    case 3:
      std::copy(A.pt, A.pt + 2, p1);
      return cirpt(p1, B.circle, pk2, p2) ? 0 : 3;
    case 4: {
      const double c[2] = {B.circle.cx, B.circle.cy};
      foot(c, A.line, p1);
      if (dist2(c, p1) < kOnCircle * kOnCircle) {
        const double nx = -A.line.b, ny = A.line.a;
        const LINE2N across{nx, ny, nx * c[0] + ny * c[1], -20000.0, 20000.0};
        int32_t st = 0;
        vec_xlincir2(across, B.circle, pk2, p2, st);
        return 0;
      }
      return cirpt(p1, B.circle, pk2, p2) ? 0 : 3;
    }
    case 6: {
      const double c2[2] = {B.circle.cx, B.circle.cy};
      const double d = std::hypot(c1[0] - c2[0], c1[1] - c2[1]);
      if (std::fabs(d - A.circle.rad) > kOnCircle && std::fabs(d - B.circle.rad) > kOnCircle) {
        if (!cirpt(c1, B.circle, pk2, p2)) return 3;
        return cirpt(p2, A.circle, pk1, p1) ? 0 : 3;
      }
      LINE2N l{};
      int32_t st = 0;
      vec_line2n(c1, c2, l, st);
      vec_xlincir2(l, A.circle, pk1, p1, st);
      if (st != 0) return 3;
      vec_xlincir2(l, B.circle, pk2, p2, st);
      return st == 0 ? 0 : 3;
    }
    case 7:
      std::copy(A.pt, A.pt + 2, p1);
      return onto(p1, B.e, pk2, p2) ? 0 : 3;
    case 8: {
      const double n[2] = {A.line.a, A.line.b};
      if (B.sub == 1) {
        double r[8] = {};
        int32_t st = 0;
        rg_geomfix(0, B.e, r, st);
        const double t = std::atan2(n[0] * r[4] + n[1] * r[5], n[0] * r[2] + n[1] * r[3]);
        const double x[2] = {r[0] + std::cos(t) * r[2] + std::sin(t) * r[4],
                             r[1] + std::cos(t) * r[3] + std::sin(t) * r[5]};
        const double y[2] = {2 * r[0] - x[0], 2 * r[1] - x[1]};
        int32_t which = 1;
        vec_nearer2(x, y, pk2, which);
        std::copy(which == 1 ? x : y, (which == 1 ? x : y) + 2, p2);
      } else {
        const double dir[2] = {-A.line.b, A.line.a};
        int32_t seg = 0, st = 0;
        double par = 0.0;
        ed_concpts(dir, B.e, pk2, p2, seg, par, st);
        if (st != 0) return 2;
      }
      const double k = A.line.c - (n[0] * p2[0] + n[1] * p2[1]);
      p1[0] = p2[0] + k * n[0];
      p1[1] = p2[1] + k * n[1];
      return 0;
    }
    case 10:
      if (!onto(c1, B.e, pk2, p2)) return 3;
      return cirpt(p2, A.circle, pk1, p1) ? 0 : 3;
    case 14: {
      if (A.sub != 1 || B.sub != 1) return 2;
      // Alternating projection. Two conics that touch reach the distance 0, which no
      // relative test can confirm: the rounds also end within the length tolerance.
      double q1[2] = {pk1[0], pk1[1]}, q2[2] = {pk2[0], pk2[1]};
      double prev = 1e20;
      const double tol = DIMSET::lentol();
      // Each conic's pieces are read once and evaluated in place in every round.
      Quarters qa, qb;
      Scan sa, sb;
      const bool direct = quarters_of(A.e, qa) && quarters_of(B.e, qb);
      for (int round = 1; round <= kRounds; ++round) {
        if (direct) {
          quarters_foot(qa, sa, q2, pk1, p1);
          quarters_foot(qb, sb, q1, pk2, p2);
        } else {
          onto(q2, A.e, pk1, p1);
          onto(q1, B.e, pk2, p2);
        }
        const double d = std::hypot(p1[0] - p2[0], p1[1] - p2[1]);
        if (std::fabs(d - prev) <= std::max(d * 1e-6, tol)) return 0;
        prev = d;
        std::copy(p1, p1 + 2, q1);
        std::copy(p2, p2 + 2, q2);
      }
      return 3;
    }
    case 18:
    case 66: {
      foot(c1, B.line, p2);
      return cirpt(p2, A.circle, pk1, p1) ? 0 : 3;
    }
    case 32:
    case 46:
      std::copy(B.pt, B.pt + 2, p2);
      foot(p2, A.line, p1);
      return 0;
    case 34:
      std::copy(B.pt, B.pt + 2, p2);
      return cirpt(p2, A.circle, pk1, p1) ? 0 : 3;
    case 38:
      std::copy(B.pt, B.pt + 2, p2);
      return onto(p2, A.e, pk1, p1) ? 0 : 3;
    default:  // 22 and 70: a conic with a type-21 piece or a note group
      return 2;
  }
}

}  // namespace

void dim_geomlin(const ELEM_REF& element1, const ELEM_REF& element2, const double* pick1,
                 const double* pick2, double& result, double* point1, double* point2,
                 int32_t& status) {
  Item a, b;
  a.e = element1, b.e = element2;
  a.pick[0] = pick1[0], a.pick[1] = pick1[1];
  b.pick[0] = pick2[0], b.pick[1] = pick2[1];
  el_gettypes(element1, a.type, a.sub);
  const int32_t t = a.type, s = a.sub;
  if (element1.hdl == element2.hdl && element1.off == element2.off && !(t == 21 && s == 0)) {
    status = 3;
    return;
  }
  el_gettypes(element2, b.type, b.sub);
  if (!classify(a) || !classify(b)) {
    status = 2;
    return;
  }
  const bool swapped = b.cls < a.cls;
  if (swapped) std::swap(a, b);
  double p1[2] = {point1[0], point1[1]}, p2[2] = {point2[0], point2[1]};
  double r = result;
  status = measure(a, b, r, p1, p2);
  // Values of a damaged element give points that are not finite: no measurement.
  if ((status == 0 || status == 1) &&
      !(std::isfinite(p1[0]) && std::isfinite(p1[1]) && std::isfinite(p2[0]) &&
        std::isfinite(p2[1]) && (status == 0 || std::isfinite(r)))) {
    status = 3;
    return;
  }
  if (status == 1) {
    result = r;
    point1[0] = point2[0] = p1[0];
    point1[1] = point2[1] = p1[1];
    return;
  }
  if (status != 0) return;
  if (swapped) std::swap(p1, p2);
  point1[0] = p1[0], point1[1] = p1[1];
  point2[0] = p2[0], point2[1] = p2[1];
  result = std::hypot(p1[0] - p2[0], p1[1] - p2[1]);
  status = 0;
}

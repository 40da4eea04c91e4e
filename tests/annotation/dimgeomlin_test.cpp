// The measured points of a linear dimension between two elements of any class, as the
// regeneration and the two-point measurement of the geometry task take them.
#include "annotation/dimgeomlin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "annotation/dimca.h"
#include "model/geom.h"
#include "modelfile/mfconic.h"
#include "tasks/ed_fixture.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> line(double px, double py, double qx, double qy) {
  const double dx = qx - px, dy = qy - py, l = std::hypot(dx, dy);
  const double a = -dy / l, b = dx / l;
  return {a, b, a * px + b * py, b * px - a * py, b * qx - a * qy};
}

using DimGeomlin = EdModel;

// A conic of subtype 1 through the store: centre, semi-diameters U and V, a full turn.
ELEM_REF ellipse(double cx, double cy, double ux, double uy, double vx, double vy) {
  const double in[8] = {cx, cy, ux, uy, vx, vy, 0.0, 2 * kPi};
  ELEM_REF c{0, 0};
  int32_t st = -1;
  mf_openel9(in, c, st);
  EXPECT_EQ(st, 0);
  return c;
}

// The two-conic measurement as it was first built, kept to compare with: each projection
// reads the four pieces through the element's segment services and searches nine equal
// sub-intervals of every piece, evaluating the piece at every sample.
namespace first {

void piece_at(const double* co, double t, double* p, double* d, double* dd) {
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

bool pieces(const ELEM_REF& e, double (*c)[12]) {
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(e, n, k1, t1, k2, t2, d);
  if (n != 4 || d != 0.0) return false;
  for (int32_t k = 1; k <= 4; ++k) {
    el_geom3011(e, k, c[k - 1]);
    el_geom3011c(c[k - 1], c[k - 1]);
    for (int i = 0; i < 12; ++i)
      if (!std::isfinite(c[k - 1][i])) return false;
  }
  return true;
}

bool foot(const double (*c)[12], const double* x, const double* q, double* r) {
  bool have = false, haslast = false;
  double best = 0.0, bp[2] = {0, 0}, last[2] = {0, 0};
  for (int k = 0; k < 4; ++k) {
    const double* co = c[k];
    auto h = [&](double t, double& dh, double* p) {
      double d[2], dd[2];
      piece_at(co, t, p, d, dd);
      const double ex = p[0] - x[0], ey = p[1] - x[1];
      dh = dd[0] * ex + dd[1] * ey + d[0] * d[0] + d[1] * d[1];
      return d[0] * ex + d[1] * ey;
    };
    auto bracket = [&](double lo, double hi, double hlo, double hhi, double t) {
      double dh = 0.0, p[2];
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
        if (!(sn > lo && sn < hi)) sn = 0.5 * (lo + hi);
        if (sn == s || !(hi - lo > 0.0)) break;
        s = sn;
      }
      return s;
    };
    auto refine = [&](double lo, double hi, double t) {
      double dh = 0.0, p[2];
      return bracket(lo, hi, h(lo, dh, p), h(hi, dh, p), t);
    };
    auto near_root = [&](double hv, const double* p, const double* d) {
      const double dist2 = (p[0] - x[0]) * (p[0] - x[0]) + (p[1] - x[1]) * (p[1] - x[1]);
      double len2 = d[0] * d[0] + d[1] * d[1];
      if (!(len2 >= 5e-06 * 5e-06)) len2 = 1.0;
      return dist2 < 1e-12 || hv * hv < 1e-12 * dist2 * len2;
    };
    double pa[2], da[2];
    piece_at(co, 0.0, pa, da, nullptr);
    double ta = 0.0, ha = da[0] * (pa[0] - x[0]) + da[1] * (pa[1] - x[1]);
    for (int i = 1; i <= 9; ++i) {
      const double tb = i == 9 ? 1.0 : i / 9.0;
      double pb[2], db[2];
      piece_at(co, tb, pb, db, nullptr);
      const double hb = db[0] * (pb[0] - x[0]) + db[1] * (pb[1] - x[1]);
      if (!std::isfinite(ha) || !std::isfinite(hb)) return false;
      double t = 0.0;
      bool found = true;
      if (near_root(ha, pa, da)) {
        t = refine(ta, std::min(tb, ta + 4e-6), ta);
      } else if (near_root(hb, pb, db)) {
        t = refine(std::max(ta, tb - 4e-6), tb, tb);
      } else if (ha * hb < 0.0) {
        t = bracket(ta, tb, ha, hb, 0.5 * (ta + tb));
      } else {
        found = false;
      }
      if (found) {
        double p[2], dh = 0.0;
        h(t, dh, p);
        const double rx = p[0] - last[0], ry = p[1] - last[1];
        if (!haslast || rx * rx + ry * ry >= 1e-6) {
          const double d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]);
          if (!have || (std::fabs(d2 - best) > 1e-12 && d2 < best)) {
            best = d2, bp[0] = p[0], bp[1] = p[1], have = true;
          }
          last[0] = p[0], last[1] = p[1], haslast = true;
        }
      }
      ta = tb, ha = hb;
      pa[0] = pb[0], pa[1] = pb[1], da[0] = db[0], da[1] = db[1];
    }
  }
  if (!have) return false;
  r[0] = bp[0], r[1] = bp[1];
  return true;
}

// The alternating projection of two conics of subtype 1: status 0 with the two points, or 3.
int32_t measure(const ELEM_REF& a, const ELEM_REF& b, const double* pk1, const double* pk2,
                double* p1, double* p2) {
  double ca[4][12], cb[4][12];
  if (!pieces(a, ca) || !pieces(b, cb)) return -1;
  double q1[2] = {pk1[0], pk1[1]}, q2[2] = {pk2[0], pk2[1]}, prev = 1e20;
  for (int round = 1; round <= 151; ++round) {
    foot(ca, q2, pk1, p1);
    foot(cb, q1, pk2, p2);
    const double d = std::hypot(p1[0] - p2[0], p1[1] - p2[1]);
    if (std::fabs(d - prev) <= std::max(d * 1e-6, DIMSET::lentol())) return 0;
    prev = d;
    q1[0] = p1[0], q1[1] = p1[1], q2[0] = p2[0], q2[1] = p2[1];
  }
  return 3;
}

}  // namespace first

}  // namespace

TEST_F(DimGeomlin, ByCodeSum) {
  const ELEM_REF l1 = make(2, 0, line(0, 0, 10, 0)), l2 = make(2, 0, line(0, 4, 10, 4));
  const ELEM_REF cross = make(2, 0, line(0, -5, 0, 5));
  const ELEM_REF slant = make(2, 0, line(0, 0, -1, 1));  // 135 degrees to l1
  const ELEM_REF p = make(1, 0, {3, 7}), q = make(1, 0, {6, 11});
  const ELEM_REF c = make(3, 0, {5, 0, 2, 0, 6.3}), far = make(3, 0, {5, 9, 1, 0, 6.3});
  const ELEM_REF big = make(3, 0, {0, 0, 5, 0, 6.3}), small = make(3, 0, {5, 0, 1, 0, 6.3});
  const ELEM_REF origin = make(1, 0, {0, 0}), unit = make(3, 0, {0, 0, 2, 0, 6.3});
  const ELEM_REF text = make(1002, 0, {0, 0});
  const ELEM_REF e1 = ellipse(0, 0, 1, 0, 0, 1), e2 = ellipse(5, 0, 1, 0, 0, 1);
  const ELEM_REF touch = ellipse(2, 0, 1, 0, 0, 1);
  const ELEM_REF poly = make(12, 3, {1, 0, 1, 1, 0, 3, 1, 3});
  struct Row {
    ELEM_REF a, b;
    double pa[2], pb[2];
    int32_t status;
    double d, f1[2], f2[2];
    const char* what;
  };
  const Row rows[] = {
      {l1, l2, {2, 1}, {2, 1}, 0, 4, {2, 0}, {2, 4}, "parallel lines: feet from the first pick"},
      {l1, l2, {0, 0}, {0, 0}, 0, 4, {0, 0}, {0, 4}, "parallel lines without picks"},
      {l1, cross, {2, 1}, {0, 0}, 1, kPi / 2, {0, 0}, {0, 0}, "lines at 90 degrees"},
      {l1, slant, {2, 1}, {0, 0}, 1, kPi / 4, {0, 0}, {0, 0}, "lines at 135 degrees"},
      {p, l1, {0, 0}, {0, 0}, 0, 7, {3, 7}, {3, 0}, "a point and a line"},
      {l2, p, {0, 0}, {0, 0}, 0, 3, {3, 4}, {3, 7}, "a line and a point"},
      {p, q, {0, 0}, {0, 0}, 0, 5, {3, 7}, {6, 11}, "two points"},
      {l1, c, {0, 0}, {5, 3}, 0, 2, {5, 0}, {5, 2}, "a circle centred on the line: pick2's side"},
      {l1, c, {0, 0}, {5, -3}, 0, 2, {5, 0}, {5, -2}, "the other side"},
      {l1, far, {0, 0}, {0, 0}, 0, 8, {5, 0}, {5, 8}, "a line and a circle off it"},
      {big, small, {10, 0}, {10, 0}, 0, 1, {5, 0}, {6, 0}, "a centre on the other circle"},
      {far, c, {0, 0}, {0, 0}, 0, 6, {5, 8}, {5, 2}, "two separate circles"},
      {p, c, {0, 0}, {0, 0}, 0, std::hypot(2, 7) - 2, {3, 7}, {0, 0}, "a point and a circle"},
      {origin, unit, {0, 0}, {0, 0}, 3, 0, {0, 0}, {0, 0}, "a point at the centre"},
      {l1, l1, {0, 0}, {0, 0}, 3, 0, {0, 0}, {0, 0}, "the same line twice"},
      {text, l1, {0, 0}, {0, 0}, 2, 0, {0, 0}, {0, 0}, "a text is no class"},
      {e1, e2, {1, 0}, {4, 0}, 0, 3, {1, 0}, {4, 0}, "two separated ellipses"},
      // Picked at the contact: the distance is 0 from the first round, which only the
      // absolute end of the rounds accepts.
      {e1, touch, {1, 0}, {1, 0}, 0, 0, {1, 0}, {1, 0}, "two touching ellipses"},
      {e1, poly, {0, 0}, {0, 0}, 2, 0, {0, 0}, {0, 0}, "a conic not of subtype 1"},
      {p, e1, {0, 0}, {0, 0}, 0, std::hypot(3, 7) - 1, {3, 7}, {0, 0}, "a point and an ellipse"},
      {l2, e1, {0, 0}, {0, 2}, 0, 3, {0, 4}, {0, 1}, "a line and an ellipse"},
  };
  for (const Row& r : rows) {
    for (bool swap : {false, true}) {
      double d = -1, f1[2] = {-1, -1}, f2[2] = {-1, -1};
      int32_t st = -9;
      if (!swap)
        dim_geomlin(r.a, r.b, r.pa, r.pb, d, f1, f2, st);
      else
        dim_geomlin(r.b, r.a, r.pb, r.pa, d, f2, f1, st);
      const std::string what = std::string(r.what) + (swap ? " (exchanged)" : "");
      EXPECT_EQ(st, r.status) << what;
      if (st == 0 || st == 1) {
        EXPECT_NEAR(d, r.d, 1e-5) << what;
      }
      if (st == 1) {
        EXPECT_NEAR(f1[0], r.f1[0], 1e-9) << what;
        EXPECT_NEAR(f2[1], r.f1[1], 1e-9) << what;
      }
      if (st != 0) continue;
      if (r.f2[0] != 0.0 || r.f2[1] != 0.0 || r.d == 0) {
        EXPECT_NEAR(f1[0], r.f1[0], 1e-5) << what;
        EXPECT_NEAR(f1[1], r.f1[1], 1e-5) << what;
        EXPECT_NEAR(f2[0], r.f2[0], 1e-5) << what;
        EXPECT_NEAR(f2[1], r.f2[1], 1e-5) << what;
      }
    }
  }
}

// Random well-separated ellipse pairs against a brute-force minimum over 10^4 points each.
TEST_F(DimGeomlin, SeparatedEllipsesAgainstBruteForce) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0.5, 2.0), ang(0.0, 2 * kPi);
  for (int k = 0; k < 5; ++k) {
    const double a1 = u(rng), b1 = u(rng), r1 = ang(rng);
    const double a2 = u(rng), b2 = u(rng), r2 = ang(rng);
    const double cx = 8.0 + u(rng), cy = u(rng);
    const ELEM_REF e1 =
        ellipse(0, 0, a1 * std::cos(r1), a1 * std::sin(r1), -b1 * std::sin(r1), b1 * std::cos(r1));
    const ELEM_REF e2 = ellipse(cx, cy, a2 * std::cos(r2), a2 * std::sin(r2), -b2 * std::sin(r2),
                                b2 * std::cos(r2));
    constexpr int kN = 10000;
    std::vector<double> x1(kN), y1(kN), x2(kN), y2(kN);
    for (int i = 0; i < kN; ++i) {
      const double t = 2 * kPi * i / kN;
      x1[i] = a1 * std::cos(r1) * std::cos(t) - b1 * std::sin(r1) * std::sin(t);
      y1[i] = a1 * std::sin(r1) * std::cos(t) + b1 * std::cos(r1) * std::sin(t);
      x2[i] = cx + a2 * std::cos(r2) * std::cos(t) - b2 * std::sin(r2) * std::sin(t);
      y2[i] = cy + a2 * std::sin(r2) * std::cos(t) + b2 * std::cos(r2) * std::sin(t);
    }
    // The nearest pair by alternating over the sampled points (each a minimum in turn).
    double best = 1e30;
    int bi = 0, bj = 0;
    for (int i = 0; i < kN; i += 20)
      for (int j = 0; j < kN; j += 20) {
        const double d = std::hypot(x1[i] - x2[j], y1[i] - y2[j]);
        if (d < best) best = d, bi = i, bj = j;
      }
    for (int round = 0; round < 4; ++round) {
      for (int i = 0; i < kN; ++i) {
        const double d = std::hypot(x1[i] - x2[bj], y1[i] - y2[bj]);
        if (d < best) best = d, bi = i;
      }
      for (int j = 0; j < kN; ++j) {
        const double d = std::hypot(x1[bi] - x2[j], y1[bi] - y2[j]);
        if (d < best) best = d, bj = j;
      }
    }
    const double p1[2] = {x1[bi], y1[bi]}, p2[2] = {x2[bj], y2[bj]};
    double d = 0, f1[2], f2[2];
    int32_t st = -1;
    dim_geomlin(e1, e2, p1, p2, d, f1, f2, st);
    ASSERT_EQ(st, 0) << k;
    EXPECT_NEAR(d, best, 1e-4) << k;
  }
}

// The two-conic measurement evaluates the conics' pieces in place: its points are those of
// the alternating projection through the element foot search (ed_ptonelem0, nearest the
// picks) on a dense table of ellipse pairs: apart, crossing, one inside the other, nearly
// touching, circles, and picks on either side.
TEST_F(DimGeomlin, EllipsePairsMatchTheAlternatingFootSearch) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> u(0.3, 2.5), ang(0.0, 2 * kPi), off(-3.0, 3.0);
  int compared = 0, same = 0;
  for (int k = 0; k < 240; ++k) {
    // Every sixth pair is axis-aligned on the x axis, its feet at the pieces' ends.
    const bool aligned = k % 6 == 1;
    const double a1 = u(rng), b1 = k % 8 == 0 ? a1 : u(rng), r1 = aligned ? 0.0 : ang(rng);
    const double a2 = u(rng), b2 = u(rng), r2 = aligned ? 0.0 : ang(rng);
    // Centre distances from well apart (k < 120) to overlapping and nested.
    const double sep = k < 120 ? 5.0 + 0.05 * k : 0.02 * (k - 120);
    const double th = aligned ? 0.0 : ang(rng), cx = sep * std::cos(th), cy = sep * std::sin(th);
    const ELEM_REF e1 =
        ellipse(0, 0, a1 * std::cos(r1), a1 * std::sin(r1), -b1 * std::sin(r1), b1 * std::cos(r1));
    const ELEM_REF e2 = ellipse(cx, cy, a2 * std::cos(r2), a2 * std::sin(r2), -b2 * std::sin(r2),
                                b2 * std::cos(r2));
    double pk1[2] = {off(rng), off(rng)}, pk2[2] = {cx + off(rng), cy + off(rng)};
    if (aligned) pk1[0] = a1, pk1[1] = 0, pk2[0] = cx - a2, pk2[1] = 0;
    // The alternating projection on the element search.
    double q1[2] = {pk1[0], pk1[1]}, q2[2] = {pk2[0], pk2[1]}, w1[2] = {0, 0}, w2[2] = {0, 0};
    double prev = 1e20;
    int32_t want = 3;
    for (int round = 1; round <= 151; ++round) {
      double tan[3];
      int32_t seg = 0, st = 0;
      double par = 0;
      ed_ptonelem0(q2, e1, pk1, w1, tan, seg, par, st);
      ed_ptonelem0(q1, e2, pk2, w2, tan, seg, par, st);
      const double d = std::hypot(w1[0] - w2[0], w1[1] - w2[1]);
      if (std::fabs(d - prev) <= std::max(d * 1e-6, DIMSET::lentol())) {
        want = 0;
        break;
      }
      prev = d;
      q1[0] = w1[0], q1[1] = w1[1], q2[0] = w2[0], q2[1] = w2[1];
    }
    double d = 0, f1[2] = {0, 0}, f2[2] = {0, 0};
    int32_t st = -1;
    dim_geomlin(e1, e2, pk1, pk2, d, f1, f2, st);
    ASSERT_EQ(st, want) << k;
    if (want != 0) continue;
    ++compared;
    // The element search leaves a foot at its false-position accuracy (1e-6 in the cosine)
    // when the zero lies beyond its final refinement window; the pieces' own search takes
    // the zero itself. Both give the same pair within that, and nearly always to rounding.
    const double dev = std::max(std::max(std::fabs(f1[0] - w1[0]), std::fabs(f1[1] - w1[1])),
                                std::max(std::fabs(f2[0] - w2[0]), std::fabs(f2[1] - w2[1])));
    EXPECT_LT(dev, 1e-4) << k;
    EXPECT_NEAR(d, std::hypot(w1[0] - w2[0], w1[1] - w2[1]), 1e-5) << k;
    if (dev <= 1e-9) ++same;
  }
  EXPECT_GT(compared, 200);
  EXPECT_GE(same, compared - compared / 20);
}

// The measurement of two ellipses passes the sub-intervals that its ellipse frame shows to
// hold no foot and ends each refinement once Newton's step is below rounding: on a dense
// table of pairs (apart, crossing, nested, nearly touching, circles, thin ellipses, arcs of
// ellipses, feet at the pieces' ends, far from the origin, picks anywhere, pieces that are
// not one piece turned) its status and points are those of the search that evaluates every
// sample, to rounding.
TEST_F(DimGeomlin, EllipsePairsMatchTheFullSampleSearch) {
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> u(0.3, 2.5), ang(0.0, 2 * kPi), off(-3.0, 3.0);
  int compared = 0;
  for (int k = 0; k < 600; ++k) {
    const int kind = k % 10;
    const bool aligned = kind == 1, thin = kind == 2, far = kind == 3, circle = kind == 4;
    const double a1 = u(rng), b1 = circle ? a1 : thin ? 0.02 * u(rng) : u(rng);
    const double a2 = u(rng), b2 = thin ? 0.05 * u(rng) : u(rng);
    const double r1 = aligned ? 0.0 : ang(rng), r2 = aligned ? kPi / 2 : ang(rng);
    // Centre distances from well apart to overlapping and nested; every fifth pair nearly
    // touching along the x axis.
    double sep = k < 300 ? 4.0 + 0.02 * k : 0.01 * (k - 300);
    if (kind == 5) sep = a1 + a2 + 1e-4 * (k % 7);
    const double th = aligned || kind == 5 ? 0.0 : ang(rng);
    const double ox = far ? 5000.0 : 0.0, oy = far ? -3000.0 : 0.0;
    const double cx = ox + sep * std::cos(th), cy = oy + sep * std::sin(th);
    // Every seventh first conic is an arc of a quarter turn and a half: its pieces are those
    // of the whole ellipse.
    const double s1 = k % 7 == 0 ? ang(rng) : 0.0, e1a = k % 7 == 0 ? s1 + 1.5 * kPi : 2 * kPi;
    const double in1[8] = {ox,  oy,  a1 * std::cos(r1), a1 * std::sin(r1), -b1 * std::sin(r1),
                           b1 * std::cos(r1), s1, e1a};
    const double in2[8] = {cx, cy, a2 * std::cos(r2), a2 * std::sin(r2), -b2 * std::sin(r2),
                           b2 * std::cos(r2), 0.0, 2 * kPi};
    ELEM_REF e1{0, 0}, e2{0, 0};
    int32_t st1 = -1, st2 = -1;
    mf_openel9(in1, e1, st1);
    mf_openel9(in2, e2, st2);
    ASSERT_EQ(st1, 0) << k;
    ASSERT_EQ(st2, 0) << k;
    if (k % 13 == 0) {
      // A third piece's end tangent bent: the pieces are no longer one piece turned.
      double v[46];
      el_getpts(e2, 46, 0, v);
      v[4 + 20 + 8] += 0.05, v[4 + 20 + 9] -= 0.03;
      el_putpts(e2, 46, 0, v);
    }
    double pk1[2] = {ox + off(rng), oy + off(rng)}, pk2[2] = {cx + off(rng), cy + off(rng)};
    if (k % 11 == 0) pk1[0] = pk1[1] = pk2[0] = pk2[1] = 0.0;
    if (aligned) pk1[0] = ox + a1, pk1[1] = oy, pk2[0] = cx - b2, pk2[1] = cy;
    double w1[2] = {0, 0}, w2[2] = {0, 0};
    const int32_t want = first::measure(e1, e2, pk1, pk2, w1, w2);
    ASSERT_GE(want, 0) << k;
    double d = 0, f1[2] = {0, 0}, f2[2] = {0, 0};
    int32_t st = -1;
    dim_geomlin(e1, e2, pk1, pk2, d, f1, f2, st);
    ASSERT_EQ(st, want) << k;
    if (want != 0) continue;
    ++compared;
    // Feet to rounding; where the conics cross, the rounds creep towards a crossing point
    // and end on the length tolerance, so that rounding moves the last points further.
    const double tol = d < 1e-3 ? 1e-6 : 1e-9 * (1.0 + std::fabs(ox) + std::fabs(oy));
    EXPECT_NEAR(f1[0], w1[0], tol) << k << " " << d;
    EXPECT_NEAR(f1[1], w1[1], tol) << k << " " << d;
    EXPECT_NEAR(f2[0], w2[0], tol) << k << " " << d;
    EXPECT_NEAR(f2[1], w2[1], tol) << k << " " << d;
  }
  EXPECT_GT(compared, 500);
}

// A line whose stored values are not finite (a damaged element) gives no measurement with
// another line, whichever way they meet: status 3, not a distance or an angle that is not
// a number.
TEST_F(DimGeomlin, LinesThatAreNotFiniteGiveNoMeasurement) {
  const double inf = INFINITY, nan = NAN;
  const ELEM_REF l = make(2, 0, line(0, 0, 10, 10));
  const std::vector<std::vector<double>> bad = {
      {inf, -inf, 0, 0, 1}, {nan, 1, 0, 0, 1}, {0, 1, inf, 0, 1}, {1, 0, nan, 0, 1}};
  const double pick[2] = {0, 0};
  for (const auto& v : bad) {
    const ELEM_REF e = make(2, 0, v);
    for (bool swap : {false, true}) {
      double d = -1, f1[2], f2[2];
      int32_t st = -9;
      dim_geomlin(swap ? l : e, swap ? e : l, pick, pick, d, f1, f2, st);
      EXPECT_EQ(st, 3) << v[0] << " " << v[1] << " " << v[2] << " " << v[3]
                       << (swap ? " exchanged" : "");
    }
  }
}

// The area calculation of a construction chain against closed forms: chains are built into
// the pick history directly from construction copies, then summed in both calculation
// modes; the flattening of conic segments is checked against the curve itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/place.h"
#include "base/units.h"
#include "edchain_fixture.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/upgrade/mfupg.h"
#include "tavrin.h"
#include "tasks/geometry/edarea.h"
#include "tasks/edgrid.h"
#include "tasks/geometry/edhist.h"

namespace {

struct Out {
  double c[2] = {0, 0};
  double area = 0, ix = 0, iy = 0, per = 0;
  double third[4] = {0, 0, 0, 0};
  int32_t st = -1;
};

// Integral of x^i y^j over the triangle (0,0), (a,0), (0,b).
double tri(int i, int j, double a, double b) {
  auto fact = [](int n) {
    double f = 1;
    for (int k = 2; k <= n; ++k) f *= k;
    return f;
  };
  return std::pow(a, i + 1) * std::pow(b, j + 1) * fact(i) * fact(j) / fact(i + j + 2);
}
// Integral of (x - p)^i (y - q)^j over that triangle.
double trishift(int i, int j, double a, double b, double p, double q) {
  auto binom = [](int n, int k) {
    double r = 1;
    for (int m = 1; m <= k; ++m) r = r * (n - k + m) / m;
    return r;
  };
  double s = 0;
  for (int u = 0; u <= i; ++u)
    for (int v = 0; v <= j; ++v)
      s += binom(i, u) * binom(j, v) * std::pow(-p, i - u) * std::pow(-q, j - v) * tri(u, v, a, b);
  return s;
}

}  // namespace

class EdArea : public EdChain {
 protected:
  void SetUp() override {
    EdChain::SetUp();
    int32_t st = -1;
    ed_histinit(st);
    ASSERT_EQ(st, 0);
  }
  void TearDown() override {
    int32_t st = 0;
    ed_histfree(st);
    EdChain::TearDown();
  }
  void member(const ELEM_REF& cons, double ex, double ey, int32_t fwd = 1) {
    EDPICK p{};
    p.cons = cons;
    p.type = el_gettype(cons);
    el_gettypes(cons, p.type, p.sub);
    p.entry[0] = ex;
    p.entry[1] = ey;
    p.forward = fwd;
    int32_t st = -1;
    ed_pushpick(p, st);
    ASSERT_EQ(st, 0);
  }
  // A closed polygon of lines through the vertices, in order.
  void polygon(const std::vector<std::pair<double, double>>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      const auto& a = v[i];
      const auto& b = v[(i + 1) % v.size()];
      member(line(a.first, a.second, b.first, b.second), a.first, a.second);
    }
  }
  Out run(int32_t mode, int32_t closing = 1, int32_t sign = 1, double factor = 1.0,
          double thick = 0.0) {
    Out o;
    ed_chainarea(mode, closing, sign, factor, thick, o.c, o.area, o.ix, o.iy, o.per, o.third, o.st);
    return o;
  }
  void next() {
    int32_t st = -1;
    ed_histnewc(st);
  }
  static std::vector<double> sums() {
    std::vector<double> s(9);
    int32_t st = -1;
    ed_loadsums(s.data(), st);
    return s;
  }
  // A segment's stored values and its power form.
  static void curve(const double* seg, double t, double d, double* p) {
    double coef[12], tan[2];
    el_geom3011c(seg, coef);
    el_geom3011b(t, coef, d, p, tan);
  }
  // The largest distance between a chord's middle parameter on the curve and the chord.
  static double worst(const double* seg, const double* pts, int32_t n, int32_t segno, double d) {
    double w = 0;
    for (int32_t j = 0; j + 1 < n; ++j) {
      const double* a = pts + 3 * j;
      const double* b = pts + 3 * (j + 1);
      double p[2];
      curve(seg, (a[2] + b[2]) / 2.0 - segno, d, p);
      const double cx = b[0] - a[0], cy = b[1] - a[1], cl = std::hypot(cx, cy);
      const double dist = cl > 0 ? std::fabs((p[0] - a[0]) * cy - (p[1] - a[1]) * cx) / cl
                                 : std::hypot(p[0] - a[0], p[1] - a[1]);
      w = std::max(w, dist);
    }
    return w;
  }
};

TEST_F(EdArea, ClosedChainsAgainstClosedForms) {
  const double ir = 1e4 / 12.0;
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> poly;
    double area, cx, cy, per, ix, iy, factor;
  };
  const std::vector<Case> cases = {
      {"square ccw", {{2, 3}, {12, 3}, {12, 13}, {2, 13}}, 100, 7, 8, 40, ir, ir, 1},
      {"square cw", {{2, 3}, {2, 13}, {12, 13}, {12, 3}}, 100, 7, 8, 40, ir, ir, 1},
      {"factor 3", {{2, 3}, {12, 3}, {12, 13}, {2, 13}}, 300, 7, 8, 40, 3 * ir, 3 * ir, 3},
      {"rectangle 4 by 2", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 8, 2, 1, 12, 4 * 8 / 12.0,
       2 * 64 / 12.0, 1},
      {"right triangle", {{0, 0}, {6, 0}, {0, 3}}, 9, 2, 1, 9 + std::hypot(6, 3),
       6 * 27 / 36.0, 3 * 216 / 36.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t st = -1;
    ed_histfree(st);
    ed_histinit(st);
    polygon(c.poly);
    const Out o = run(1, 1, 1, c.factor);
    EXPECT_EQ(o.st, 0);
    EXPECT_NEAR(o.area, c.area, 1e-9);
    EXPECT_NEAR(o.c[0], c.cx, 1e-9);
    EXPECT_NEAR(o.c[1], c.cy, 1e-9);
    EXPECT_NEAR(o.per, c.per, 1e-9);
    EXPECT_NEAR(o.ix, c.ix, 1e-7);
    EXPECT_NEAR(o.iy, c.iy, 1e-7);
  }
}

TEST_F(EdArea, FirstMemberRecordedAtItsFarEndIsTurnedAndWrittenBack) {
  // The first line is recorded at (10, 0) while the second begins there too.
  member(line(0, 0, 10, 0), 10, 0, 0);
  member(line(10, 0, 10, 10), 10, 0);
  member(line(10, 10, 0, 10), 10, 10);
  member(line(0, 10, 0, 0), 0, 10);
  const Out o = run(1);
  EXPECT_EQ(o.st, 0);
  EXPECT_NEAR(o.area, 100, 1e-9);
  EXPECT_NEAR(o.per, 40, 1e-9);
  int32_t st = -1, one = 1;
  ed_histseek(one, st);
  EDPICK p{};
  ed_histget(one, p, st);
  EXPECT_EQ(p.forward, 1);
  EXPECT_DOUBLE_EQ(p.entry[0], 0.0);
  EXPECT_DOUBLE_EQ(p.entry[1], 0.0);
}

TEST_F(EdArea, RotatedRectangleInAScaledRotatedView) {
  const double kPi6 = kPi / 6;
  int32_t st = -1, kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  ELEM_REF frame{0, 0};
  mf_find2000(ELEM_REF{ref[0], ref[1]}, frame);
  if (frame.off == 0) {
    mf_curview("PV  ", st);
    getvdt(&kind, ref);
    mf_find2000(ELEM_REF{ref[0], ref[1]}, frame);
  }
  ASSERT_NE(frame.off, 0);
  const double set[5] = {0.5, -0.25, std::cos(kPi6), std::sin(kPi6), 2.0};
  el_putpts(frame, 5, 0, set);
  double place[5];
  ed_viewframe(place);
  const double c = place[2], s = place[3], k = place[4];
  ASSERT_GT(std::fabs(s), 0.1) << "the view is rotated";
  ASSERT_GT(std::fabs(k - 1.0), 0.1) << "the view is scaled";
  // A rectangle of 6 by 2 along the view's axes, corner at (1, 1).
  const double wl = 6, hl = 2;
  std::vector<std::pair<double, double>> v = {
      {1, 1}, {1 + wl * c, 1 + wl * s}, {1 + wl * c - hl * s, 1 + wl * s + hl * c}, {1 - hl * s, 1 + hl * c}};
  polygon(v);
  const Out o = run(1);
  EXPECT_EQ(o.st, 0);
  EXPECT_NEAR(o.area, wl * hl / (k * k), 1e-9);
  EXPECT_NEAR(o.ix, wl * hl * hl * hl / 12 / (k * k * k * k), 1e-9);
  EXPECT_NEAR(o.iy, hl * wl * wl * wl / 12 / (k * k * k * k), 1e-9);
  EXPECT_NEAR(o.per, 2 * (wl + hl) / k, 1e-9);
  const double cm[2] = {1 + wl / 2 * c - hl / 2 * s, 1 + wl / 2 * s + hl / 2 * c};
  double cv[2];
  xf_pt2(2, place, cm, cv);
  EXPECT_NEAR(o.c[0], cv[0], 1e-9);
  EXPECT_NEAR(o.c[1], cv[1], 1e-9);
}

TEST_F(EdArea, FullCircleAndAnnulus) {
  member(arc(3, 4, 2), 5, 4);
  Out o = run(1);
  EXPECT_EQ(o.st, 0);
  EXPECT_NEAR(o.area, kPi * 4, 1e-3);
  EXPECT_NEAR(o.c[0], 3, 1e-4);
  EXPECT_NEAR(o.c[1], 4, 1e-4);
  EXPECT_NEAR(o.per, 2 * kPi * 2, 1e-3);
  EXPECT_NEAR(o.ix, kPi * 16 / 4, 1e-2);
  // A hole: its area is subtracted, its perimeter added; the reference point stays.
  const std::vector<double> before = sums();
  next();
  member(arc(3, 4, 1), 4, 4);
  o = run(1, 1, 2);
  EXPECT_EQ(o.st, 0);
  EXPECT_NEAR(o.area, kPi * 3, 2e-3);
  EXPECT_NEAR(o.per, 2 * kPi * 3, 2e-3);
  EXPECT_NEAR(o.ix, kPi * (16 - 1) / 4, 2e-2);
  const std::vector<double> after = sums();
  EXPECT_EQ(after[7], before[7]);
  EXPECT_EQ(after[8], before[8]);
}

TEST_F(EdArea, QuarterEllipseAsAssociativeConic) {
  const double a = 3, b = 2;
  const double in[8] = {0, 0, a, 0, 0, b, 0, kPi / 2};
  ELEM_REF c{0, 0};
  int32_t st = -1;
  mf_openel9(in, c, st);
  ASSERT_EQ(st, 0);
  member(c, a, 0);
  member(line(0, b, 0, 0), 0, b);
  member(line(0, 0, a, 0), 0, 0);
  const Out o = run(1);
  EXPECT_EQ(o.st, 0);
  EXPECT_NEAR(o.area, kPi * a * b / 4, 1e-3);
  EXPECT_NEAR(o.c[0], 4 * a / (3 * kPi), 1e-3);
  EXPECT_NEAR(o.c[1], 4 * b / (3 * kPi), 1e-3);
}

TEST_F(EdArea, ConicOfPlainSegmentsWhoseRangeWraps) {
  // A closed square of four straight cubic segments, range from segment 3 to segment 2:
  // segments 3, 4, 1, 2, the whole square.
  const double pts[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  std::vector<double> v = {3.0, 0.0, 2.0, 1.0};
  for (int i = 0; i < 4; ++i) {
    const double dx = pts[i + 1][0] - pts[i][0], dy = pts[i + 1][1] - pts[i][1];
    for (double x : {pts[i][0], pts[i][1], dx, dy, 1.0, 0.0, 1.0, 0.0, dx, dy}) v.push_back(x);
  }
  v.push_back(0.0);
  v.push_back(0.0);
  const ELEM_REF c = add(12, 4, v);
  const Range r = range(c);
  ASSERT_EQ(r.k1, 3);
  ASSERT_EQ(r.k2, 2);
  member(c, 10, 10);
  const Out o = run(1);
  EXPECT_EQ(o.st, 0);
  EXPECT_NEAR(o.area, 100, 1e-6);
  EXPECT_NEAR(o.per, 40, 1e-6);
  EXPECT_NEAR(o.c[0], 5, 1e-6);
  EXPECT_NEAR(o.c[1], 5, 1e-6);
}

TEST_F(EdArea, OpenLineAsThinWall) {
  member(line(1, 1, 6, 1), 1, 1);
  const Out o = run(1, 2, 1, 1.0, 2.0);
  EXPECT_EQ(o.st, 0);
  EXPECT_NEAR(o.area, 10, 1e-9);
  EXPECT_NEAR(o.per, 10, 1e-9);
  EXPECT_NEAR(o.c[0], 3.5, 1e-9);
  EXPECT_NEAR(o.c[1], 1, 1e-9);
  // A factor scales the area but not the perimeter.
  int32_t st = -1;
  ed_histfree(st);
  ed_histinit(st);
  member(line(1, 1, 6, 1), 1, 1);
  const Out f = run(1, 2, 1, 3.0, 2.0);
  EXPECT_NEAR(f.area, 30, 1e-9);
  EXPECT_NEAR(f.per, 10, 1e-9);
}

TEST_F(EdArea, ThirdMomentsInMode2BothOrientations) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> poly;
    bool triangle;
  };
  const double a = 6, b = 3;
  const std::vector<Case> cases = {
      {"rectangle ccw", {{0, 0}, {a, 0}, {a, b}, {0, b}}, false},
      {"rectangle cw", {{0, 0}, {0, b}, {a, b}, {a, 0}}, false},
      {"triangle ccw", {{0, 0}, {a, 0}, {0, b}}, true},
      {"triangle cw", {{0, 0}, {0, b}, {a, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t st = -1;
    ed_histfree(st);
    ed_histinit(st);
    polygon(c.poly);
    Out o;
    o.third[0] = o.third[1] = o.third[2] = o.third[3] = 99.0;  // cleared by the call
    ed_chainarea(2, 1, 1, 1.0, 0.0, o.c, o.area, o.ix, o.iy, o.per, o.third, o.st);
    EXPECT_EQ(o.st, 0);
    const std::vector<double> sm = sums();
    EXPECT_NEAR(sm[7], a / 2, 1e-5);  // the reference point: centre of the extent
    EXPECT_NEAR(sm[8], b / 2, 1e-5);
    const double p = sm[7], q = sm[8];
    double want[4], area = 0;
    if (c.triangle) {
      area = a * b / 2;
      want[0] = trishift(0, 3, a, b, p, q);
      want[1] = trishift(3, 0, a, b, p, q);
      want[2] = trishift(1, 2, a, b, p, q);
      want[3] = trishift(2, 1, a, b, p, q);
    } else {
      area = a * b;
      // Integrals over the rectangle of (x - p)^i (y - q)^j.
      auto r = [&](int i, int j) {
        auto f = [](double lo, double hi, int n) {
          return (std::pow(hi, n + 1) - std::pow(lo, n + 1)) / (n + 1);
        };
        return f(-p, a - p, i) * f(-q, b - q, j);
      };
      want[0] = r(0, 3);
      want[1] = r(3, 0);
      want[2] = r(1, 2);
      want[3] = r(2, 1);
    }
    EXPECT_NEAR(o.area, area, 1e-9);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(o.third[i], want[i], 1e-9) << i;
  }
  // A member of another kind ends the calculation with status 2.
  int32_t st = -1;
  ed_histfree(st);
  ed_histinit(st);
  polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
  member(pt(10, 10), 10, 10);  // a point: another kind, status 2
  Out o;
  ed_chainarea(2, 1, 1, 1.0, 0.0, o.c, o.area, o.ix, o.iy, o.per, o.third, o.st);
  EXPECT_EQ(o.st, 2);
}

TEST_F(EdArea, Statuses) {
  // Empty history.
  Out o = run(1);
  EXPECT_EQ(o.st, 3);
  // An arc of radius not above the point tolerance: nothing saved.
  member(arc(0, 0, drwunits.pttol / 2), drwunits.pttol / 2, 0);
  o = run(1);
  EXPECT_EQ(o.st, 3);
  for (double s : sums()) EXPECT_EQ(s, 0.0);
  // A polyline in the chain.
  next();
  member(line(0, 0, 1, 0), 0, 0);
  member(poly(1, {1, 0, 1, 1, 0, 0}), 1, 0);
  o.area = -7;
  ed_chainarea(1, 1, 1, 1.0, 0.0, o.c, o.area, o.ix, o.iy, o.per, o.third, o.st);
  EXPECT_EQ(o.st, 2);
  EXPECT_EQ(o.area, -7) << "no output written";
  for (double s : sums()) EXPECT_EQ(s, 0.0);
  // A sliver of area below the tolerance squared: status 1, the centroid at the reference
  // point (the centre of the extent, x 0.5) and not at the sliver's own centroid (x 0.63).
  next();
  polygon({{0, 0}, {1, 0}, {0.9, 1e-8}});
  o = run(1);
  EXPECT_EQ(o.st, 1);
  EXPECT_NEAR(o.area, 5e-9, 1e-12);
  EXPECT_NEAR(o.c[0], 0.5, 1e-6);
  EXPECT_NEAR(o.c[1], 0.0, 1e-6);
}

TEST_F(EdArea, OverflowingConicThenASmallArcEndsFinite) {
  // A quarter of a circle of radius 1e4 as a conic needs several thousand chords at the
  // first chord tolerance, so its segments are flattened again with a larger tolerance;
  // the small arc after it has a radius at or below the enlarged tolerance.
  const double R = 1e4, r = 0.001;
  const double in[8] = {0, 0, R, 0, 0, R, 0, kPi / 2};
  ELEM_REF c{0, 0};
  int32_t st = -1;
  mf_openel9(in, c, st);
  ASSERT_EQ(st, 0);
  member(c, R, 0);
  member(line(0, R, 0, 0), 0, R);
  member(arc(r, 0, r, kPi, 2 * kPi), 0, 0);
  member(line(2 * r, 0, R, 0), 2 * r, 0);
  const Out o = run(1);
  EXPECT_EQ(o.st, 0);
  EXPECT_TRUE(std::isfinite(o.area));
  EXPECT_NEAR(o.area, kPi * R * R / 4, kPi * R * R / 4 * 1e-4);
  // A conic that still overflows after twenty enlargements is used as produced.
  int32_t s2 = -1;
  ed_histfree(s2);
  ed_histinit(s2);
  const double big[8] = {0, 0, 1e10, 0, 0, 1e10, 0, kPi / 2};
  mf_openel9(big, c, st);
  ASSERT_EQ(st, 0);
  member(c, 1e10, 0);
  member(line(0, 1e10, 0, 0), 0, 1e10);
  member(line(0, 0, 1e10, 0), 0, 0);
  const Out g = run(1);
  EXPECT_EQ(g.st, 0);
  EXPECT_TRUE(std::isfinite(g.area));
  EXPECT_GT(g.area, 0.0);
}

TEST_F(EdArea, FlatSegWithinTheChordToleranceOverARange) {
  const double in[8] = {0, 0, 5, 0, 0, 2, 0, 2 * kPi};
  ELEM_REF c{0, 0};
  int32_t st = -1;
  mf_openel9(in, c, st);
  ASSERT_EQ(st, 0);
  double seg[12];
  el_geom3011(c, 2, seg);
  for (double t : {0.1, 0.01, 0.0001}) {
    for (auto [ta, tb] : {std::pair{0.0, 1.0}, std::pair{0.2, 0.7}, std::pair{0.5, 0.5}}) {
      SCOPED_TRACE(t);
      std::vector<double> pts(3 * ED_FLATMAX);
      int32_t n = 1, fs = -1;
      ed_flatseg(seg, ta, tb, t, pts.data(), 2, n, ED_FLATMAX, fs);
      EXPECT_EQ(fs, 0);
      ASSERT_GE(n, 2);
      EXPECT_LE(worst(seg, pts.data(), n, 2, 0.0), t * 1.0001);
      double p[2];
      curve(seg, ta, 0.0, p);
      EXPECT_NEAR(pts[0], p[0], 1e-9);
      EXPECT_NEAR(pts[1], p[1], 1e-9);
      EXPECT_DOUBLE_EQ(pts[2], 2 + ta);
      curve(seg, tb, 0.0, p);
      EXPECT_NEAR(pts[3 * (n - 1)], p[0], 1e-9);
      EXPECT_NEAR(pts[3 * (n - 1) + 1], p[1], 1e-9);
      EXPECT_NEAR(pts[3 * (n - 1) + 2], 2 + tb, 1e-12);
    }
  }
  // A maximum that is reached: status 1, the count at the maximum.
  std::vector<double> pts(3 * 10);
  int32_t n = 1, fs = -1;
  ed_flatseg(seg, 0.0, 1.0, 1e-9, pts.data(), 2, n, 10, fs);
  EXPECT_EQ(fs, 1);
  EXPECT_EQ(n, 10);
  // Non-finite stored values: the piece count is held to the maximum.
  double bad[12];
  for (int i = 0; i < 12; ++i) bad[i] = seg[i];
  bad[2] = 1e300;
  bad[3] = std::nan("");
  n = 1;
  ed_flatseg(bad, 0.0, 1.0, 1e-3, pts.data(), 2, n, 10, fs);
  EXPECT_EQ(fs, 1);
  EXPECT_EQ(n, 10);
}

TEST_F(EdArea, FlatConicJoinsSegmentsAndFlatOffsStaysWithinTolerance) {
  const double in[8] = {0, 0, 5, 0, 0, 2, 0, 2 * kPi};
  ELEM_REF c{0, 0};
  int32_t st = -1;
  mf_openel9(in, c, st);
  ASSERT_EQ(st, 0);
  const double zero = static_cast<double>(1e-7f);
  for (double off : {0.0, 0.3, -0.3}) {
    SCOPED_TRACE(off);
    std::vector<double> pts(3 * ED_FLATMAX);
    int32_t n = ED_FLATMAX, fs = -1;
    ed_flatconic(c, 1, 4, 0.0, 1.0, off, 0.001, zero, pts.data(), n, fs);
    EXPECT_EQ(fs, 0);
    for (int32_t j = 0; j + 1 < n; ++j) EXPECT_LT(pts[3 * j + 2], pts[3 * (j + 1) + 2]) << j;
    int32_t joints = 0;
    for (int32_t j = 0; j < n; ++j)
      if (pts[3 * j + 2] == 2.0 || pts[3 * j + 2] == 3.0 || pts[3 * j + 2] == 4.0) ++joints;
    EXPECT_EQ(joints, 3) << "one point at each joint";
    for (int32_t k = 1; k <= 4; ++k) {
      double seg[12];
      el_geom3011(c, k, seg);
      std::vector<double> part;
      for (int32_t j = 0; j < n; ++j)
        if (pts[3 * j + 2] >= k && pts[3 * j + 2] <= k + 1)
          part.insert(part.end(), pts.begin() + 3 * j, pts.begin() + 3 * j + 3);
      // The probes a quarter of the way along the end tangents measure the sagitta exactly
      // on a circle and to a few percent where the curvature of the offset curve varies.
      const double slack = off == 0.0 ? 1.0001 : 1.05;
      EXPECT_LE(worst(seg, part.data(), static_cast<int32_t>(part.size() / 3), k, off), 0.001 * slack);
    }
  }
  // A segment number outside the conic's own segments.
  std::vector<double> pts(3 * ED_FLATMAX);
  int32_t n = ED_FLATMAX, fs = -1;
  ed_flatconic(c, 1, 9, 0.0, 1.0, 0.0, 0.001, zero, pts.data(), n, fs);
  EXPECT_EQ(fs, 2);
}

TEST_F(EdArea, FlatOffsSplitsASegmentWhoseChordHasZeroLength) {
  // A loop: start and end at the origin, leaving up-right and returning from down-right.
  const double seg[12] = {0, 0, 30, 30, 1, 0, 1, 0, -30, 30, 0, 0};
  std::vector<double> pts(3 * ED_FLATMAX);
  int32_t n = 1, fs = -1;
  ed_flatoffs(seg, 0.5, 0.0, 1.0, 0.01, 1e-7, pts.data(), 1, n, ED_FLATMAX, fs);
  EXPECT_EQ(fs, 0);
  EXPECT_GT(n, 4);
  EXPECT_LE(worst(seg, pts.data(), n, 1, 0.5), 0.01 * 1.05);
}

TEST_F(EdArea, FwdDiffStepsAlongThePowerForm) {
  const double coef[12] = {1, -2, 0.5, 3, 4, -1, -5, 2, 0.25, 7, -3, 1};
  for (int32_t n : {1, 3, 17}) {
    double t[12];
    ed_fwddiff(coef, n, t);
    for (int32_t i = 0; i <= n; ++i) {
      const double u = static_cast<double>(i) / n;
      for (int c = 0; c < 3; ++c) {
        const double want = ((coef[c] * u + coef[3 + c]) * u + coef[6 + c]) * u + coef[9 + c];
        EXPECT_NEAR(t[4 * c], want, 1e-9) << n << " " << i << " " << c;
      }
      for (int c = 0; c < 3; ++c) {
        t[4 * c] += t[4 * c + 1];
        t[4 * c + 1] += t[4 * c + 2];
        t[4 * c + 2] += t[4 * c + 3];
      }
    }
  }
}

TEST_F(EdArea, SetPickAndSums) {
  EDPICK p{};
  int32_t st = -1;
  ed_setpick(p, st);
  EXPECT_EQ(st, 1) << "no current entry";
  member(line(0, 0, 1, 0), 0, 0);
  p.entry[0] = 42;
  ed_setpick(p, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(EDHIST.current->pick.entry[0], 42);
  const double s[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  double r[9] = {};
  ed_savesums(s, st);
  EXPECT_EQ(st, 0);
  ed_loadsums(r, st);
  EXPECT_EQ(st, 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], s[i]);
  EDHSUMS* keep = EDHIST.results;
  EDHIST.results = nullptr;
  ed_savesums(s, st);
  EXPECT_EQ(st, 1);
  ed_loadsums(r, st);
  EXPECT_EQ(st, 1);
  EDHIST.results = keep;
}

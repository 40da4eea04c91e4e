// The beam solution against textbook beams: support forces, moments, deflections and slopes
// at the section ends, continuity between sections, too many sections; the in-place matrix
// inversion on random and singular matrices; the beam points.
#include "tasks/geometry/edbeam.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Holds one load case and its solution: a test sets the fields, calls solve(), then reads moment,
// deflection and slope back at chosen points. The tests use cs 1 for a cantilever fixed at 0, 2
// for fixed at 0 and propped at B, 3 for two simple supports at A and B, and 4 for both ends
// fixed.
struct Beam {
  double L = 10, A = 0, B = 10;
  int32_t cs = 3;
  std::vector<std::array<double, 2>> pts;  // point loads
  // Start, end and load per unit length, so {2, 6, 1.5} carries 1.5 * 4 = 6 in total.
  std::vector<std::array<double, 3>> dist;
  double I = 1, E = 1;
  // Results.
  int32_t n = 0, st = -1;
  // Each section k has its end position, three moment coefficients in coef[k], and two integration
  // constants, slope then offset, in defl[2k] and defl[2k + 1].
  double ends[ED_BEAMSECTS] = {}, coef[ED_COEFROWS][3] = {}, defl[2 * ED_BEAMSECTS] = {};
  // Support forces are kept per load, not summed: row 0 is indexed like pts, row 1 like dist.
  double r1[2][ED_BEAMDIST] = {}, r2[2][ED_BEAMDIST] = {};

  void solve() {
    // The two supports take the first rows as points without load, hence the shift by 2 and the
    // count of pts.size() + 2. There is no bounds check here, so pts may hold at most
    // ED_BEAMPOINTS - 2 loads.
    double p[ED_BEAMPOINTS][2] = {{A, 0}, {B, 0}};
    for (std::size_t k = 0; k < pts.size(); ++k) p[k + 2][0] = pts[k][0], p[k + 2][1] = pts[k][1];
    double d[ED_BEAMDIST][3] = {};
    for (std::size_t k = 0; k < dist.size(); ++k)
      for (int j = 0; j < 3; ++j) d[k][j] = dist[k][static_cast<std::size_t>(j)];
    ed_beamsolve(L, A, B, cs, static_cast<int32_t>(dist.size()),
                 static_cast<int32_t>(pts.size()) + 2, d, p, I, E, n, ends, coef, defl, r1, r2, st);
  }
  // An x exactly on a section end belongs to the section on its left; an x past the last end falls
  // into the last section.
  int32_t section(double x) const {
    int32_t k = 0;
    while (k < n - 1 && ends[k] < x) ++k;
    return k;
  }
  // x runs from the beam's origin in every section, not from the section's start. Passing k
  // evaluates that section's polynomial even outside its own range.
  double moment(double x, int32_t k = -1) const {
    if (k < 0) k = section(x);
    const double* c = coef[k];
    return c[0] + c[1] * x + c[2] * x * x;
  }
  // The moment integrated twice and divided by EI, plus the section's two constants. For the
  // cantilever below, M = x - 10 gives -500 + 1000 / 6 = -1000 / 3 at x = 10.
  double y(double x, int32_t k = -1) const {
    if (k < 0) k = section(x);
    const double* c = coef[k];
    return (c[0] * x * x / 2 + c[1] * x * x * x / 6 + c[2] * x * x * x * x / 12) / (E * I) +
           defl[2 * k] * x + defl[2 * k + 1];
  }
  double slope(double x, int32_t k = -1) const {
    if (k < 0) k = section(x);
    const double* c = coef[k];
    return (c[0] * x + c[1] * x * x / 2 + c[2] * x * x * x / 3) / (E * I) + defl[2 * k];
  }
  // y and y' agree on both sides of every inner section end.
  void continuous() const {
    // The section number is passed explicitly because section(X) would pick the left side both
    // times. Tolerances are relative for values above 1 and absolute below.
    for (int32_t k = 0; k + 1 < n; ++k) {
      const double X = ends[k];
      const double s = std::max(1.0, std::fabs(y(X, k)));
      EXPECT_NEAR(y(X, k), y(X, k + 1), 1e-9 * s) << "y at " << X;
      const double t = std::max(1.0, std::fabs(slope(X, k)));
      EXPECT_NEAR(slope(X, k), slope(X, k + 1), 1e-9 * t) << "y' at " << X;
      EXPECT_NEAR(moment(X, k), moment(X, k + 1), 1e-9 * std::max(1.0, std::fabs(moment(X, k))))
          << "M at " << X;
    }
  }
};

}  // namespace

TEST(EdBeam, CantileverWithAnEndLoad) {
  // The stiff case deflects only about 1.1e-5, so the tolerance on y(10) scales with the expected
  // value.
  for (double ei : {1.0, 29000000.0}) {
    Beam b;
    b.cs = 1;
    b.E = ei;
    b.pts = {{10, 1}};
    b.solve();
    ASSERT_EQ(b.st, 0);
    EXPECT_EQ(b.n, 1);
    EXPECT_DOUBLE_EQ(b.r1[0][0], 1.0);
    EXPECT_NEAR(b.moment(3), 3 - 10, 1e-12);
    EXPECT_NEAR(b.y(10), -1000 / (3 * ei), 1e-9 * 1000 / (3 * ei));
    EXPECT_NEAR(b.defl[0], 0.0, 1e-15);
    EXPECT_NEAR(b.defl[1], 0.0, 1e-15);
  }
}

TEST(EdBeam, SimplySupportedWithAMidSpanLoad) {
  Beam b;
  b.pts = {{5, 1}};
  b.solve();
  ASSERT_EQ(b.st, 0);
  EXPECT_EQ(b.n, 2);
  EXPECT_DOUBLE_EQ(b.r1[0][0], 0.5);
  EXPECT_DOUBLE_EQ(b.r2[0][0], 0.5);
  EXPECT_NEAR(b.moment(2), 1.0, 1e-12);
  EXPECT_NEAR(b.moment(8), 1.0, 1e-12);
  EXPECT_NEAR(b.y(5), -1000.0 / 48, 1e-9);
  EXPECT_NEAR(b.y(0), 0.0, 1e-9);
  EXPECT_NEAR(b.y(10), 0.0, 1e-9);
  EXPECT_NEAR(b.slope(5), 0.0, 1e-9);
  b.continuous();
}

TEST(EdBeam, ProppedCantileverLoadsInsideAndBeyondTheSupport) {
  // Fixed at 0, supported at B = 8: a load at 4 (inside) and one at 10 (beyond).
  Beam b;
  b.cs = 2;
  b.B = 8;
  b.pts = {{4, 1}, {10, 2}};
  b.solve();
  ASSERT_EQ(b.st, 0);
  const double B = 8;
  // The inner load gives 320 / 1024 = 0.3125 at B, the outer one 2 * 22 / 16 = 2.75. That exceeds
  // the load of 2, so the fixed end must pull down with 0.75.
  EXPECT_NEAR(b.r2[0][0], 16 * (24 - 4) / (2 * B * B * B), 1e-12);
  EXPECT_NEAR(b.r2[0][1], 2 * (30 - B) / (2 * B), 1e-12);
  EXPECT_LT(b.r1[0][1], 0.0) << "the overhanging load lifts the fixed end";
  // Deflection zero at both supports and slope zero at the fixed end.
  EXPECT_NEAR(b.y(0), 0.0, 1e-9);
  EXPECT_NEAR(b.y(8), 0.0, 1e-9);
  EXPECT_NEAR(b.slope(0), 0.0, 1e-9);
  EXPECT_NEAR(b.moment(10), 0.0, 1e-9) << "the free end carries no moment";
  b.continuous();
}

TEST(EdBeam, BothEndsFixed) {
  Beam b;
  b.cs = 4;
  b.pts = {{5, 2}};
  b.solve();
  ASSERT_EQ(b.st, 0);
  EXPECT_NEAR(b.r1[0][0], 1.0, 1e-12);
  EXPECT_NEAR(b.r2[0][0], 1.0, 1e-12);
  EXPECT_NEAR(b.moment(0), -2.0 * 10 / 8, 1e-12) << "the fixed-end moment F L / 8";
  EXPECT_NEAR(b.moment(5), 2.0 * 10 / 8, 1e-12);
  for (double x : {0.0, 10.0}) {
    EXPECT_NEAR(b.y(x), 0.0, 1e-9);
    EXPECT_NEAR(b.slope(x), 0.0, 1e-9) << x;
  }
  EXPECT_NEAR(b.y(5), -2.0 * 1000 / 192, 1e-9);
  b.continuous();
  // A partial distributed load: both end slopes vanish as well.
  Beam d;
  d.cs = 4;
  d.dist = {{2, 6, 1.5}};
  d.solve();
  ASSERT_EQ(d.st, 0);
  EXPECT_NEAR(d.r1[1][0] + d.r2[1][0], 6.0, 1e-12);
  for (double x : {0.0, 10.0}) {
    EXPECT_NEAR(d.y(x), 0.0, 1e-9);
    EXPECT_NEAR(d.slope(x), 0.0, 1e-9) << x;
  }
  d.continuous();
}

TEST(EdBeam, OverhangsOfTwoSupports) {
  Beam b;
  b.A = 2, b.B = 8;
  // The loads are deliberately out of order along the beam. With the distributed 0.5 * 10 the
  // total is 9, or 4.5 for each support.
  b.pts = {{0, 1}, {10, 1}, {5, 2}};
  b.dist = {{0, 10, 0.5}};
  b.solve();
  ASSERT_EQ(b.st, 0);
  EXPECT_NEAR(b.y(2), 0.0, 1e-9);
  EXPECT_NEAR(b.y(8), 0.0, 1e-9);
  EXPECT_NEAR(b.moment(0), 0.0, 1e-9);
  EXPECT_NEAR(b.moment(10), 0.0, 1e-9);
  // The symmetric beam: equal support forces, a level middle.
  double s1 = 0, s2 = 0;
  for (int k = 0; k < 3; ++k) s1 += b.r1[0][k], s2 += b.r2[0][k];
  s1 += b.r1[1][0], s2 += b.r2[1][0];
  EXPECT_NEAR(s1, s2, 1e-12);
  EXPECT_NEAR(s1 + s2, 4 + 5, 1e-12);
  EXPECT_NEAR(b.slope(5), 0.0, 1e-9);
  b.continuous();
}

TEST(EdBeam, TwentyOneBreakPointsAreTooMany) {
  // Loads at 1 to 20 of a beam of 100: 21 sections.
  Beam b;
  b.L = 100, b.B = 100;
  // Twenty inner load positions plus the beam's end at 100 make 21 section ends; dropping the last
  // load leaves the 20 that are accepted.
  for (int k = 1; k <= 20; ++k) b.pts.push_back({static_cast<double>(k), 1.0});
  b.solve();
  EXPECT_EQ(b.st, 1);
  Beam c = b;
  c.pts.pop_back();
  c.solve();
  EXPECT_EQ(c.st, 0);
  EXPECT_EQ(c.n, 20);
  c.continuous();
}

TEST(EdBeam, MatrixInversionRandomAndSingular) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int32_t order : {1, 2, 7, 20, 40}) {
    SCOPED_TRACE(order);
    static double m[ED_MATMAX][ED_MATMAX], a[ED_MATMAX][ED_MATMAX];
    // Adding the order to the diagonal makes it at least as large as the rest of its row together,
    // which keeps the random matrix well away from singular.
    for (int32_t r = 0; r < order; ++r)
      for (int32_t c = 0; c < order; ++c) a[r][c] = u(gen) + (r == c ? order : 0.0);
    // The inversion overwrites m, so a keeps the original for the product check.
    std::copy(&a[0][0], &a[0][0] + ED_MATMAX * ED_MATMAX, &m[0][0]);
    int32_t st = -1;
    ed_matinv(m, order, st);
    ASSERT_EQ(st, 0);
    double worst = 0;
    for (int32_t r = 0; r < order; ++r)
      for (int32_t c = 0; c < order; ++c) {
        double s = 0;
        for (int32_t k = 0; k < order; ++k) s += a[r][k] * m[k][c];
        worst = std::max(worst, std::fabs(s - (r == c ? 1.0 : 0.0)));
      }
    EXPECT_LT(worst, 1e-10);
  }
  // A singular matrix: status 1, nothing that is not a number.
  static double s[ED_MATMAX][ED_MATMAX] = {};
  // The second row is twice the first, so eliminating it leaves 4 - 2 * 2 = 0 as a pivot.
  s[0][0] = 1, s[0][1] = 2, s[1][0] = 2, s[1][1] = 4, s[2][2] = 3;
  int32_t st = -1;
  ed_matinv(s, 3, st);
  EXPECT_EQ(st, 1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(s[r][c]));
  // Order 40 is inverted above; 41 must be refused.
  ed_matinv(s, 41, st);
  EXPECT_EQ(st, 1);
}

TEST(EdBeam, BeamPoints) {
  struct Row {
    int32_t t, s;
    bool ok;
  };
  // Both numbers decide together: 5 is accepted with 1 but not with 2002.
  for (const Row& r :
       {Row{1, 0, true}, Row{1, 1, true}, Row{1, 5, true}, Row{1, 2, false}, Row{2001, 7, true},
        Row{2002, 4, true}, Row{2002, 5, false}, Row{2, 0, false}}) {
    const int32_t ts[2] = {r.t, r.s};
    EXPECT_EQ(ed_ispoint(ts), r.ok) << r.t << "/" << r.s;
  }
}

/*
 * Exercises bsp_hermite, which turns points and tangents into a cubic B-spline with 2n control
 * points and 2n + 4 knots. The tests call it through one helper that presets the outputs with
 * sentinels and returns the results by value. One test stores the result as a curve record and
 * evaluates it back, one compares knots and control points with values worked out by hand, and one
 * feeds bad input and compares status codes.
 */
#include "curves/interp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "curves/spline.h"
#include "curves/splrec_support.h"

namespace {

using Vec = std::vector<double>;

// A field still at -99 after the call was not written by the routine; the status test relies on
// this for ncp.
struct Hermite {
  int32_t status = -99, ncp = -99, nknots = -99;
  Vec knots, cps;
};

// Empty knots stand for 2n + 4 slots of -777 that the routine is to fill; knots given by the
// caller go in at their own length.
Hermite hermite(int32_t n, int32_t dim, int32_t kmode, const Vec& pts, const Vec& tans,
                Vec knots = {}, int32_t degree = 3, double tol = 1e-6) {
  Hermite h;
  h.knots = knots.empty() ? Vec(static_cast<std::size_t>(2 * n + 4), -777.0) : knots;
  // In mode 1 the count is input, which lets a test pass 9 knots where n = 3 needs 10. In modes 0
  // and 3 the routine must replace the -5.
  h.nknots = kmode == 1 ? static_cast<int32_t>(h.knots.size()) : -5;
  // One value more than the control points need, so that a write past their end destroys the last
  // -777.
  h.cps.assign(static_cast<std::size_t>(2 * n * dim + 1), -777.0);
  Vec iv(static_cast<std::size_t>(std::max(n, 1))), tb(16), w1(4), w2(4), w3(4);
  bsp_hermite(n, dim, degree, degree + 1, kmode, h.nknots, h.knots.data(), pts.data(),
              tans.data(), tol, h.ncp, h.cps.data(), h.status, iv.data(), tb.data(), w1.data(),
              w2.data(), w3.data());
  return h;
}

class Interp : public testing::Test {
 protected:
  void SetUp() override { blkall(); }
  std::mt19937 rng{140};
};

// The curve of the result passes through every point with its tangent at the data
// parameters (the doubled knots and the ends).
TEST_F(Interp, HermiteCurvePassesThroughPointsWithTangents) {
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (int32_t kmode : {0, 1, 3})
    for (int32_t dim : {2, 3})
      for (int32_t n : {2, 3, 6}) {
        SCOPED_TRACE(testing::Message() << "knot mode " << kmode << " dim " << dim << " n " << n);
        Vec pts(static_cast<std::size_t>(n * dim)), tans(pts.size());
        for (double& x : pts) x = 3 * co(rng);
        for (double& x : tans) x = co(rng);
        Vec knots;
        if (kmode == 1) {  // doubled interior knots, clamped ends, not starting at 0
          knots = {2, 2, 2, 2};
          // For n = 3 the vector becomes 2, 2, 2, 2, 2.9, 2.9, 3.8, 3.8, 3.8, 3.8.
          for (int32_t i = 2; i < n; ++i) knots.insert(knots.end(), 2, 2.0 + 0.7 * (i - 1) + 0.1 * i);
          const double last = knots.back() + 0.9;
          knots.insert(knots.end(), 4, last);
        }
        Hermite h = hermite(n, dim, kmode, pts, tans, knots);
        ASSERT_EQ(h.status, 0);
        EXPECT_EQ(h.ncp, 2 * n);
        EXPECT_EQ(h.nknots, 2 * n + 4);
        EXPECT_EQ(h.cps.back(), -777.0);
        h.cps.pop_back();
        std::vector<int32_t> hold = inline_holder(rec_len(4, 2 * n, dim));
        int32_t st = -9;
        crv_newcurve(13, hold.data(), 4, 0, dim, 2 * n, h.knots.data(), h.cps.data(), st);
        ASSERT_EQ(st, 0);
        BSPCACHE cache{};
        for (int32_t i = 1; i <= n; ++i) {
          // With n = 3 the points sit at knot indices 3, 5 and 6: the last start knot, the second
          // of the interior pair and the first end knot.
          const double u = h.knots[static_cast<std::size_t>(i == n ? 2 * n : 2 * i + 1)];
          Vec r(static_cast<std::size_t>(2 * dim));
          int32_t od = 0;
          bsp_evalpt(hold.data(), 2, u, od, r.data(), cache);
          ASSERT_EQ(od, dim);
          for (int32_t c = 0; c < dim; ++c) {
            EXPECT_NEAR(r[static_cast<std::size_t>(c)], pts[static_cast<std::size_t>((i - 1) * dim + c)], 1e-12);
            // The first derivative follows the point in r, so its components begin at index dim.
            EXPECT_NEAR(r[static_cast<std::size_t>(dim + c)], tans[static_cast<std::size_t>((i - 1) * dim + c)], 1e-11);
          }
        }
      }
}

TEST_F(Interp, HermiteTwoPointExamplesAndUniformKnots) {
  const Vec pts = {0, 0, 3, 4}, tans = {1, 2, -3, 1};
  for (int32_t kmode : {3, 0}) {
    Hermite h = hermite(2, 2, kmode, pts, tans);
    ASSERT_EQ(h.status, 0);
    // Mode 0 spaces the knots by chord length, here hypot(3, 4) = 5, and mode 3 by 1.
    const double L = kmode == 0 ? 5.0 : 1.0;
    const Vec knots = {0, 0, 0, 0, L, L, L, L};
    EXPECT_EQ(h.knots, knots);
    // Each inner control point lies a third of the interval along the tangent from its end: for L
    // = 5 they are (5/3, 10/3) and (8, 7/3).
    const Vec want = {0, 0, L * 1 / 3.0, L * 2 / 3.0, 3 + L * 3 / 3.0, 4 - L * 1 / 3.0, 3, 4};
    for (int q = 0; q < 8; ++q) EXPECT_NEAR(h.cps[static_cast<std::size_t>(q)], want[static_cast<std::size_t>(q)], 1e-14);
  }
  Vec p5(5, 0.0), t5(5, 1.0);
  for (int i = 0; i < 5; ++i) p5[static_cast<std::size_t>(i)] = i;
  Hermite u = hermite(5, 1, 3, p5, t5);
  ASSERT_EQ(u.status, 0);
  const Vec knots = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4};
  EXPECT_EQ(u.knots, knots);
}

TEST_F(Interp, HermiteStatuses) {
  const Vec pts = {0, 0, 1, 0, 2, 1}, tans = {1, 0, 1, 0, 1, 1};
  const Vec good = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
  struct Case {
    const char* name;
    int32_t kmode;
    Vec knots;
    Vec points;
    int32_t status;
  };
  // Apart from the first row, the knot vectors given have the right count of ten, so the check
  // gets past -2 to the rule meant. The helper's tol of 1e-6 is what makes a gap of 1e-9 too
  // short.
  const Case cases[] = {
      {"count", 1, {0, 0, 0, 0, 1, 1, 2, 2, 2}, pts, -2},
      {"decreasing", 1, {0, 0, 0, 0, 1, 1, 2, 2, 2, 1.5}, pts, -3},
      {"not doubled", 1, {0, 0, 0, 0, 1, 1.2, 2, 2, 2, 2}, pts, -4},
      {"short interval", 1, {0, 0, 0, 0, 1, 1, 1 + 1e-9, 1 + 1e-9, 1 + 1e-9, 1 + 1e-9}, pts, -5},
      // The first pair unequal: t_3 = t_4 checked through the interval rule of point 1.
      {"interval at point 1", 1, {0, 0, 0, 0, 0, 0, 2, 2, 2, 2}, pts, -5},
      {"coincident points", 0, {}, {0, 0, 0, 0, 2, 1}, -6},
      {"knot mode", 2, {}, pts, -7},
      // Knot rules hold, but over intervals of 1e8 the derivatives of the basis, and so
      // the determinant of point 1's system, fall below tol.
      {"singular", 1, {0, 0, 0, 0, 1e8, 1e8, 2e8, 2e8, 2e8, 2e8}, pts, -201},
      {"sound", 1, good, pts, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hermite h = hermite(3, 2, c.kmode, c.points, tans, c.knots);
    EXPECT_EQ(h.status, c.status);
  }
  // Degree 2: -1 and nothing else written.
  Hermite d = hermite(3, 2, 1, pts, tans, good, 2);
  EXPECT_EQ(d.status, -1);
  EXPECT_EQ(d.ncp, -99);
  for (double x : d.cps) EXPECT_EQ(x, -777.0);
  EXPECT_EQ(d.knots, good);
  // No points: a status of its own before anything is written.
  Hermite z = hermite(0, 2, 3, {}, {});
  EXPECT_EQ(z.status, -8);
  EXPECT_EQ(z.ncp, -99);
}

}  // namespace

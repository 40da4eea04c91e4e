// The cubic span from end points and tangents, and the closest approach of two lines.
#include "curves/approx/splconv.h"

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "curves/spline.h"
#include "curves/splrec_support.h"
#include "modelfile/vectol.h"
#include "support/elstore_fixture.h"

namespace {

// The base set-up runs first and bsp_cachestart after it, ahead of each test body. The derivative
// test then evaluates curves through a BSPCACHE.
class SplConv : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    bsp_cachestart();
  }
};

// The header has to be read first because it gives the length of the result: n + k knots. The
// fitted cubic has 4 points and 8 knots, so k is 4 there.
std::vector<double> knots_of(const int32_t* hold) {
  int32_t k, kind, dim, n;
  crv_gethdr(hold, k, kind, dim, n);
  std::vector<double> t(static_cast<std::size_t>(n + k));
  crv_getknots(hold, 0, 1, n + k, t.data());
  return t;
}
// Returns the n points as one flat run, dim coordinates each, so a two-coordinate curve gives 8
// numbers for 4 points and a three-coordinate one gives 12.
std::vector<double> points_of(const int32_t* hold) {
  int32_t k, kind, dim, n;
  crv_gethdr(hold, k, kind, dim, n);
  std::vector<double> p(static_cast<std::size_t>(n * dim));
  crv_getpts(hold, 1, n, p.data());
  return p;
}

TEST_F(SplConv, NewFitExamples) {
  // The inner points lie a third of the interval along each end tangent: 0 + 3 * 1/3 = 1 and 3 - 3
  // * 1/3 = 2, which gives evenly spaced points.
  const double p0[3] = {0, 0, 0}, p3[3] = {3, 0, 0}, tg[3] = {3, 0, 0};
  std::vector<int32_t> hold = inline_holder(200);
  // Starts at a value that no check expects, so a call that left the status unset would fail.
  int32_t st = -7;
  bsp_newfit(3, p0, p3, tg, tg, 0.0, 1.0, hold.data(), st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(points_of(hold.data()), (std::vector<double>{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}));
  EXPECT_EQ(knots_of(hold.data()), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  // Kind 103: two coordinates, inline.
  std::vector<int32_t> h2 = inline_holder(200);
  bsp_newfit(103, p0, p3, tg, tg, 0.0, 1.0, h2.data(), st);
  ASSERT_EQ(st, 0);
  int32_t k, kind, dim, n;
  crv_gethdr(h2.data(), k, kind, dim, n);
  EXPECT_EQ(dim, 2);
  EXPECT_EQ(points_of(h2.data()), (std::vector<double>{0, 0, 1, 0, 2, 0, 3, 0}));
  // A parameter interval below 1e-7: nothing made.
  std::vector<int32_t> h3 = inline_holder(200);
  const std::vector<int32_t> before = h3;
  bsp_newfit(3, p0, p3, tg, tg, 2.0, 2.0 + 1e-8, h3.data(), st);
  EXPECT_EQ(st, 1);
  // Comparing the whole holder also catches a partial write, such as a header stored before the
  // interval was refused. The reversed case below reuses h3 and relies on this.
  EXPECT_EQ(h3, before);
  // A reversed interval would give decreasing knots: nothing made either.
  bsp_newfit(3, p0, p3, tg, tg, 1.0, 0.0, h3.data(), st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(h3, before);
  // crv_newcurve's status is passed back: no room, a bad storage digit.
  std::vector<int32_t> h4 = inline_holder(20);
  bsp_newfit(3, p0, p3, tg, tg, 0.0, 1.0, h4.data(), st);
  EXPECT_EQ(st, -1);
  // The holder is still the small one, yet the status is 10 and not -1: the bad kind is reported
  // ahead of the lack of room.
  bsp_newfit(7, p0, p3, tg, tg, 0.0, 1.0, h4.data(), st);
  EXPECT_EQ(st, 10);
}

TEST_F(SplConv, NewFitDerivativesAreTheTangents) {
  std::mt19937 rng(58);
  std::uniform_real_distribution<double> c(-5.0, 5.0);
  for (int rep = 0; rep < 40; ++rep) {
    const int32_t kind = rep % 2 == 0 ? 3 : 103, dim = kind == 3 ? 3 : 2;
    double p0[3], p3[3], t0[3], t3[3];
    // Three coordinates are drawn for both kinds; with kind 103 the third is neither stored nor
    // checked.
    for (int q = 0; q < 3; ++q) {
      p0[q] = c(rng);
      p3[q] = c(rng);
      t0[q] = c(rng);
      t3[q] = c(rng);
    }
    double u0 = c(rng), u1 = c(rng);
    if (u1 < u0) std::swap(u0, u1);
    // Keeps the interval well above the refused width. A derivative at an end is a point
    // difference times 3 / (u1 - u0), so a very short interval would also magnify rounding beyond
    // the tolerance below.
    if (u1 - u0 < 0.1) u1 = u0 + 1.0;
    std::vector<int32_t> hold = inline_holder(200);
    int32_t st = -7;
    bsp_newfit(kind, p0, p3, t0, t3, u0, u1, hold.data(), st);
    ASSERT_EQ(st, 0);
    for (int end = 0; end < 2; ++end) {
      // Each evaluation gets a freshly zeroed cache, so nothing is carried over from the other end
      // or from the previous curve.
      BSPCACHE cache{};
      cache.w[BC_USER] = 500;
      double r[8];
      int32_t outdim = 0;
      bsp_evalpt(hold.data(), 2, end == 0 ? u0 : u1, outdim, r, cache);
      ASSERT_EQ(outdim, dim);
      for (int32_t q = 0; q < dim; ++q) {
        EXPECT_NEAR(r[q], end == 0 ? p0[q] : p3[q], 1e-10);
        // The first derivative follows the position in r, starting at index dim. Its tolerance is
        // looser because the division by the interval enlarges rounding errors.
        EXPECT_NEAR(r[dim + q], end == 0 ? t0[q] : t3[q], 1e-9);
      }
    }
  }
}

// Q1 on the first line, Q2 on the second, Q1 - Q2 perpendicular to both directions.
void expect_feet(const double* p1, const double* d1, const double* p2, const double* d2,
                 const double* q1, const double* q2) {
  // Each foot is projected back onto its line to recover its parameter. A foot off the line loses
  // its sideways part in the projection and then fails the comparison with p + s * d. Both
  // directions must be nonzero, since s and t are divided by their squared lengths.
  double s = 0, t = 0, a = 0, c = 0;
  for (int q = 0; q < 3; ++q) {
    s += (q1[q] - p1[q]) * d1[q];
    a += d1[q] * d1[q];
    t += (q2[q] - p2[q]) * d2[q];
    c += d2[q] * d2[q];
  }
  s /= a;
  t /= c;
  double dd1 = 0, dd2 = 0;
  for (int q = 0; q < 3; ++q) {
    EXPECT_NEAR(q1[q], p1[q] + s * d1[q], 1e-9);
    EXPECT_NEAR(q2[q], p2[q] + t * d2[q], 1e-9);
    dd1 += (q1[q] - q2[q]) * d1[q];
    dd2 += (q1[q] - q2[q]) * d2[q];
  }
  EXPECT_NEAR(dd1, 0.0, 1e-9);
  EXPECT_NEAR(dd2, 0.0, 1e-9);
}

TEST_F(SplConv, LineCloseSkewAndParallel) {
  vectol.coincide = 1e-6;
  {
    // The first line is the x axis; the second runs along y at x = 5, z = 1. The feet are at
    // parameters 2.5 and 3, and the gap of 1 exceeds the tolerance, so apart is 1.
    const double p1[3] = {0, 0, 0}, d1[3] = {2, 0, 0}, p2[3] = {5, -3, 1}, d2[3] = {0, 1, 0};
    double q1[3], q2[3], dist = -1;
    int32_t apart = -1, par = -1;
    bsp_lineclose(p1, d1, p2, d2, q1, q2, dist, apart, par);
    EXPECT_EQ(par, 0);
    EXPECT_EQ(apart, 1);
    EXPECT_NEAR(dist, 1.0, 1e-15);
    for (int q = 0; q < 3; ++q) {
      EXPECT_NEAR(q1[q], (std::vector<double>{5, 0, 0})[static_cast<std::size_t>(q)], 1e-15);
      EXPECT_NEAR(q2[q], (std::vector<double>{5, 0, 1})[static_cast<std::size_t>(q)], 1e-15);
    }
  }
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> c(-4.0, 4.0);
  for (int rep = 0; rep < 50; ++rep) {
    double p1[3], d1[3], p2[3], d2[3], q1[3], q2[3], dist;
    for (int q = 0; q < 3; ++q) {
      p1[q] = c(rng);
      d1[q] = c(rng);
      p2[q] = c(rng);
      d2[q] = c(rng);
    }
    int32_t apart, par;
    bsp_lineclose(p1, d1, p2, d2, q1, q2, dist, apart, par);
    ASSERT_EQ(par, 0);
    expect_feet(p1, d1, p2, d2, q1, q2);
    // expect_feet does not look at dist, so it is compared here with the separation of the
    // returned feet.
    EXPECT_NEAR(dist,
                std::sqrt(std::pow(q1[0] - q2[0], 2) + std::pow(q1[1] - q2[1], 2) +
                          std::pow(q1[2] - q2[2], 2)),
                1e-12);
  }
  // Parallel lines: P2 projected onto the first line.
  const double p1[3] = {1, 1, 0}, d1[3] = {0, 0, 2}, p2[3] = {4, 5, 3}, d2[3] = {0, 0, -1};
  double q1[3], q2[3], dist;
  int32_t apart, par;
  // The directions are opposite and of unequal length, yet count as parallel. P2 - P1 is (3, 4,
  // 3); its part along z moves Q1 to (1, 1, 3), and the rest, (3, 4, 0), has length 5.
  bsp_lineclose(p1, d1, p2, d2, q1, q2, dist, apart, par);
  EXPECT_EQ(par, 1);
  EXPECT_EQ(std::vector<double>(q1, q1 + 3), (std::vector<double>{1, 1, 3}));
  EXPECT_EQ(std::vector<double>(q2, q2 + 3), (std::vector<double>{4, 5, 3}));
  EXPECT_DOUBLE_EQ(dist, 5.0);
}

TEST_F(SplConv, LineCloseZeroFirstDirection) {
  vectol.coincide = 1e-6;
  // A zero direction offers nothing to project on, so Q1 stays at P1, Q2 is P2, and the case is
  // reported as parallel. The distance is 5 - 3 = 2.
  const double p1[3] = {1, 2, 3}, zero[3] = {0, 0, 0}, p2[3] = {1, 2, 5}, d2[3] = {1, 0, 0};
  double q1[3], q2[3], dist = -1;
  int32_t apart = -1, par = -1;
  bsp_lineclose(p1, zero, p2, d2, q1, q2, dist, apart, par);
  EXPECT_EQ(par, 1);
  EXPECT_EQ(std::vector<double>(q1, q1 + 3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(std::vector<double>(q2, q2 + 3), (std::vector<double>{1, 2, 5}));
  EXPECT_EQ(dist, 2.0);
  EXPECT_EQ(apart, 1);
}

TEST_F(SplConv, LineCloseApartFlagAtTheTolerance) {
  // The gap is 0.5, which binary floating point holds exactly, so the case with an equal tolerance
  // tests the boundary itself: apart is set only when the distance is strictly greater.
  const double p1[3] = {0, 0, 0}, d1[3] = {1, 0, 0}, p2[3] = {0, 0, 0.5}, d2[3] = {0, 1, 0};
  struct Case {
    double tol;
    int32_t apart;
  };
  for (const Case& cs : {Case{0.0, 1}, Case{0.4999, 1}, Case{0.5, 0}, Case{0.5001, 0}}) {
    vectol.coincide = cs.tol;
    double q1[3], q2[3], dist;
    int32_t apart = -1, par = -1;
    bsp_lineclose(p1, d1, p2, d2, q1, q2, dist, apart, par);
    EXPECT_EQ(dist, 0.5);
    EXPECT_EQ(apart, cs.apart) << cs.tol;
  }
  // The tolerance is shared state outside the fixture, so the last loop value of 0.5001 is not
  // left behind.
  vectol.coincide = 0.0;
}

}  // namespace

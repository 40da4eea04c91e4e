// The span search for the nearest (farthest) points of a curve against brute-force
// sampling of the whole curve or its range.
#include "curves/approx/splptx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/arena.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splrec_support.h"
#include "modelfile/vectol.h"
#include "support/elstore_fixture.h"

namespace {

// Runs the span search on small inline curves and checks the reported distance, parameters and
// status, mostly against a slow independent search. A shared helper sizes the buffers and makes
// each call, and a second one samples the same curve through the evaluator and refines the best
// sample. The fixture sets the global tolerances that the helper reads at call time, so a test may
// change them before searching. Teardown puts back both these and the arena's failure switch.
class SplPtx : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    vectol.coincide = 1e-10;
    vectol.coincide2 = 1e-9;
  }
  void TearDown() override {
    arena_fail_after(-1);
    mf_vectolstart();
    ElStore::TearDown();
  }
};

// Each entry takes 7 doubles: the point comes first and the parameter is at index 6, so entry 1
// has its parameter at list[13]. The one distance applies to all entries. The -9 defaults show up
// if the search leaves an output unwritten.
struct Found {
  std::vector<double> list;
  double dist = -9;
  int32_t count = -9, status = -9;
  double t(int32_t j) const { return list[static_cast<std::size_t>(7 * j + 6)]; }
};

// The default range 0, 0 is for modes 1 and 2, whose callers give no range.
Found search(int32_t mode, const std::vector<int32_t>& h, const double* p, int32_t limit,
             double lo = 0, double hi = 0) {
  Found f;
  f.list.assign(static_cast<std::size_t>(7 * limit), -99.0);
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(h.data(), k, kind, dim, n);
  // Ten doubles per span, with room for at least one: the random cubic has n = 10 and k = 4, hence
  // 8 spans and 80 doubles.
  std::vector<double> spans(static_cast<std::size_t>(10 * std::max(n - k + 2, 1)));
  const double range[2] = {lo, hi};
  int32_t statw[2] = {0, 0};
  // Taken after the setup and compared after the call, so the balance is also checked when the
  // search returns an error status.
  const std::size_t used = arena_stats().in_use;
  spl_ptxspans(mode, h.data(), p, limit, range, vectol.coincide, vectol.coincide2, statw, 3,
               f.list.data(), f.dist, f.count, spans.data(), f.status);
  EXPECT_EQ(arena_stats().in_use, used) << "work block given back";
  return f;
}

// Least (sign 1) or greatest (sign -1) distance over [a, b] by sampling and golden section.
double brute(const std::vector<int32_t>& h, const double* p, double a, double b, int32_t sign,
             double* at = nullptr) {
  BSPCACHE cache{};
  auto d = [&](long double t) {
    double v[3];
    int32_t od = 0;
    bsp_evalpt(h.data(), 1, static_cast<double>(t), od, v, cache);
    long double s = 0;
    for (int32_t c = 0; c < 3; ++c) s += (static_cast<long double>(v[c]) - p[c]) * (v[c] - p[c]);
    // The sign turns a search for the greatest distance into one for the least, so the sampling
    // and the refinement need one comparison only. The return statement multiplies by it again to
    // give a positive distance.
    return sign * std::sqrt(s);
  };
  const int32_t n = 4000;
  int32_t bi = 0;
  long double bv = 1e300L;
  for (int32_t i = 0; i <= n; ++i) {
    const long double v = d(a + (static_cast<long double>(b) - a) * i / n);
    if (v < bv) bv = v, bi = i;
  }
  // The bracket spans one sample step to each side of the best sample, clamped to the range: if
  // the best is i = 0, it is [a, a + (b - a) / 4000]. An extremum at an end of the range therefore
  // stays reachable.
  long double lo = a + (static_cast<long double>(b) - a) * std::max(bi - 1, 0) / n;
  long double hi = a + (static_cast<long double>(b) - a) * std::min(bi + 1, n) / n;
  const long double g = (std::sqrt(5.0L) - 1) / 2;
  for (int32_t it = 0; it < 200; ++it) {
    const long double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    if (d(x1) < d(x2))
      hi = x2;
    else
      lo = x1;
  }
  if (at != nullptr) *at = static_cast<double>((lo + hi) / 2);
  return static_cast<double>(sign * d((lo + hi) / 2));
}

// A random cubic of 8 spans with a double inner knot.
std::vector<int32_t> random_cubic(std::mt19937& rng) {
  std::uniform_real_distribution<double> co(-2.0, 2.0);
  std::vector<double> pts;
  for (int32_t i = 0; i < 10 * 3; ++i) pts.push_back(co(rng));
  return inline_curve(4, 0, 3, {0, 0, 0, 0, 0.1, 0.25, 0.4, 0.4, 0.6, 0.8, 1, 1, 1, 1}, pts);
}

TEST_F(SplPtx, WholeCurveAndRangesAgainstBruteForce) {
  std::mt19937 rng(1370);
  std::uniform_real_distribution<double> co(-2.5, 2.5);
  for (int32_t trial = 0; trial < 25; ++trial) {
    const std::vector<int32_t> h = random_cubic(rng);
    const double p[3] = {co(rng), co(rng), co(rng)};
    struct Case {
      int32_t mode;
      double lo, hi;
      int32_t sign;
    } cases[] = {{1, 0, 1, 1}, {2, 0, 1, -1}, {3, 0.2, 0.55, 1}, {13, 0.35, 0.9, 1}, {14, 0.1, 0.45, -1}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << " mode " << c.mode);
      const Found f = search(c.mode, h, p, 30, c.lo, c.hi);
      // Status 21 means that the list was full; the distance must be right even then.
      ASSERT_TRUE(f.status == 0 || f.status == 21) << f.status;
      ASSERT_GE(f.count, 1);
      const double want = brute(h, p, c.mode == 1 || c.mode == 2 ? 0 : c.lo,
                                c.mode == 1 || c.mode == 2 ? 1 : c.hi, c.sign);
      EXPECT_NEAR(f.dist, want, 1e-8);
      for (int32_t j = 0; j < f.count; ++j) {
        const double* x = f.list.data() + 7 * j;
        // Every listed point must lie at the common distance, not just the first.
        EXPECT_NEAR(std::hypot(std::hypot(x[0] - p[0], x[1] - p[1]), x[2] - p[2]), f.dist, 1e-8);
        if (c.mode != 1 && c.mode != 2) {
          EXPECT_GE(f.t(j), c.lo - 1e-12);
          EXPECT_LE(f.t(j), c.hi + 1e-12);
        }
      }
    }
  }
}

TEST_F(SplPtx, PointOnTheCurve) {
  std::mt19937 rng(3);
  const std::vector<int32_t> h = random_cubic(rng);
  BSPCACHE cache{};
  double p[3];
  int32_t od = 0;
  bsp_evalpt(h.data(), 1, 0.37, od, p, cache);
  vectol.coincide2 = 1e-5;  // the distance at which the curve passes through the point
  const Found f = search(1, h, p, 30);
  ASSERT_GE(f.count, 1);
  EXPECT_LT(f.dist, 1e-5);
  // The list may hold several entries in no promised order, so one close to 0.37 is enough.
  bool among = false;
  for (int32_t j = 0; j < f.count; ++j) among = among || std::fabs(f.t(j) - 0.37) < 1e-5;
  EXPECT_TRUE(among);
}

TEST_F(SplPtx, TwoEquallyNearPartsAndTheLimit) {
  // A U of three edges around the origin: (-1, 0) and (1, 0) are both at distance 1, the
  // bottom edge at 1.5.
  const std::vector<int32_t> h =
      inline_curve(2, 0, 3, {0, 0, 1, 2, 3, 3}, {-1, 1.5, 0, -1, -1.3, 0, 1, -1.3, 0, 1, 1.5, 0});
  const double p[3] = {0, 0, 0};
  Found f = search(1, h, p, 2);
  EXPECT_EQ(f.status, 0);
  ASSERT_EQ(f.count, 2);
  EXPECT_NEAR(f.dist, 1.0, 1e-12);
  // Sorted because the order of the two sides is not part of the check.
  std::vector<double> xs = {f.list[0], f.list[7]};
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[0], -1.0, 1e-12);
  EXPECT_NEAR(xs[1], 1.0, 1e-12);
  // With room for one of the two equal candidates, the search keeps one, still reports the right
  // distance and signals the overflow by 21.
  f = search(1, h, p, 1);
  EXPECT_EQ(f.status, 21);
  EXPECT_EQ(f.count, 1);
  EXPECT_NEAR(f.dist, 1.0, 1e-12);
}

TEST_F(SplPtx, DegenerateRangesModesAndThePool) {
  std::mt19937 rng(8);
  const std::vector<int32_t> h = random_cubic(rng);
  const double p[3] = {0.5, 0.5, 0.5};
  // lo = hi: one candidate there.
  Found f = search(3, h, p, 30, 0.6, 0.6);
  EXPECT_EQ(f.status, 0);
  ASSERT_EQ(f.count, 1);
  EXPECT_EQ(f.t(0), 0.6);
  BSPCACHE cache{};
  double v[3];
  int32_t od = 0;
  bsp_evalpt(h.data(), 1, 0.6, od, v, cache);
  EXPECT_NEAR(f.dist, std::hypot(std::hypot(v[0] - 0.5, v[1] - 0.5), v[2] - 0.5), 1e-14);
  // A degenerate range given backwards: 14.
  EXPECT_EQ(search(3, h, p, 30, 0.6, 0.6 - 1e-11).status, 14);
  // Unknown modes and a limit below 1: 11.
  EXPECT_EQ(search(5, h, p, 30).status, 11);
  // The result list has no elements here, so the limit must be refused before anything is stored.
  EXPECT_EQ(search(1, h, p, 0).status, 11);
  // No work block: 12.
  arena_fail_after(0);
  f = search(1, h, p, 30);
  // Allocation is restored at once, before the checks. The count must be 0 rather than the initial
  // -9, so the search has to set it on this path too.
  arena_fail_after(-1);
  EXPECT_EQ(f.status, 12);
  EXPECT_EQ(f.count, 0);
}

TEST_F(SplPtx, TrimmedCurveStaysInsideItsRange) {
  std::mt19937 rng(11);
  std::vector<int32_t> h = random_cubic(rng);
  // A point next to the curve at 0.1, outside the range [0.3, 0.7] that the trim leaves.
  BSPCACHE cache{};
  double c[3];
  int32_t od = 0;
  bsp_evalpt(h.data(), 1, 0.1, od, c, cache);
  // At most 1e-3 from the untrimmed curve, so a search that ignored the trim would be drawn to a
  // parameter near 0.1.
  const double p[3] = {c[0] + 1e-3, c[1], c[2]};
  crv_cliprange(h.data(), 0.3, 0.7);
  double lo = 0, hi = 0, tk = 0, tn1 = 0;
  crv_getrange(h.data(), lo, hi, tk, tn1);
  ASSERT_EQ(lo, 0.3);
  ASSERT_EQ(hi, 0.7);
  // Mode 1 gets no range from the caller, so the limits 0.3 and 0.7 can come only from the curve
  // record.
  const Found f = search(1, h, p, 30);
  ASSERT_GE(f.count, 1);
  for (int32_t j = 0; j < f.count; ++j) {
    EXPECT_GE(f.t(j), 0.3);
    EXPECT_LE(f.t(j), 0.7);
  }
  EXPECT_NEAR(f.dist, brute(h, p, 0.3, 0.7, 1), 1e-8);
}

}  // namespace

// The nearest point of a spline curve through the span search, and the conversion step
// over it: kinds, the choice among equally near points, work space on every path.
#include "curves/approx/ptxwork.h"

#include <cmath>
#include <vector>

#include "base/arena.h"
#include "curves/approx/splconv.h"
#include "curves/approx/splptx.h"
#include "curves/splrec.h"
#include "curves/splrec_support.h"
#include "modelfile/vectol.h"
#include "support/elstore_fixture.h"

namespace {

class PtxWork : public ElStore {
 protected:
  // The search's tolerances come from the vector tolerance block, which a loaded model sets.
  void SetUp() override {
    ElStore::SetUp();
    vectol.coincide = 1e-10;
    vectol.coincide2 = 1e-10;
  }
  void TearDown() override {
    mf_vectolstart();
    arena_fail_after(-1);
    spl_ptxsetsearch(nullptr);
    ElStore::TearDown();
  }
};

// An order-2 polyline through the points (dim values each, weight last when rational),
// parameters 0, 1, 2, ... at the points.
std::vector<int32_t> polyline(const std::vector<double>& pts, int32_t dim, int32_t kind = 0) {
  const int32_t n = static_cast<int32_t>(pts.size()) / dim;
  std::vector<double> knots;
  for (int32_t i = 0; i < n; ++i) knots.push_back(i);
  std::vector<int32_t> h = inline_holder(400);
  int32_t st = -7;
  crv_newcurve(3, h.data(), 2, kind, dim, n, knots.data(), pts.data(), st);
  EXPECT_EQ(st, 0);
  return h;
}
// The square of side 2 around the origin, from (1, -1) anticlockwise: its edge midpoints
// (1, 0), (0, 1), (-1, 0), (0, -1) at parameters 0.5 .. 3.5 are equally near the origin.
std::vector<int32_t> square(bool rational = false) {
  const double c[5][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  std::vector<double> pts;
  for (const auto& q : c) {
    pts.insert(pts.end(), {q[0], q[1], 0.0});
    if (rational) pts.push_back(1.0);
  }
  return polyline(pts, rational ? 4 : 3, rational ? 1 : 0);
}

struct Out {
  int32_t m = -1, status = -1;
  double pt[3] = {-9, -9, -9}, der[3] = {-9, -9, -9}, t = -9, dist = -9;
};
Out run(int32_t kind, const std::vector<int32_t>& h, const double* p, double a = 0, double b = 0,
        std::vector<double> refp = {0, 0, 0}, std::vector<double> refdir = {0, 0, 1}) {
  Out o;
  int32_t statw[2] = {0, 0};
  const std::size_t used = arena_stats().in_use;
  bsp_ptxwork(kind, p, h.data(), a, b, refp.data(), refdir.data(), statw, o.m, o.pt, o.der, o.t,
              o.dist, o.status);
  EXPECT_EQ(arena_stats().in_use, used) << "work space given back";
  return o;
}

TEST_F(PtxWork, KindsAndTheChoiceAmongEquallyNearPoints) {
  const std::vector<int32_t> h = square();
  const double p[3] = {0, 0, 0};
  struct Case {
    int32_t kind;
    double a, b;
    std::vector<double> refp;
    double t, x, y;
  } cases[] = {
      // One answer: the first point found. All four spans' boxes bound the distance by 1; the
      // last of equal bounds is the best span and is refined first.
      {11, 0, 0, {0, 0, 0}, 3.5, 0, -1},
      {1, 0, 0, {0, 5, 7}, 1.5, 0, 1},         // nearest to the vertical line through (0, 5)
      {-1, 0, 0, {-3, 0.2, 0}, 2.5, -1, 0},    // the parameter nearest to 2.4
      {12, 1.2, 3.0, {0, 0, 0}, 1.5, 0, 1},    // the range holds two: the first
      {2, 1.2, 3.0, {-2, 0.1, 4}, 2.5, -1, 0}, // the line through (-2, 0.1)
      {-2, 1.2, 3.0, {-1.5, 3, 0}, 1.5, 0, 1}, // nearest curve point (-1, 1) at 2: 1.5 first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Out o = run(c.kind, h, p, c.a, c.b, c.refp);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.m, 3);
    EXPECT_NEAR(o.t, c.t, 1e-12);
    EXPECT_NEAR(o.pt[0], c.x, 1e-12);
    EXPECT_NEAR(o.pt[1], c.y, 1e-12);
    EXPECT_NEAR(o.dist, 1.0, 1e-12);
    EXPECT_NEAR(std::hypot(o.der[0], o.der[1]), 2.0, 1e-12);
  }
  // The last of equals: the reference line through the origin is equally far from all four.
  // The best span's points come first (3.5), then those of spans 1 to 3 in order.
  Out o = run(1, h, p, 0, 0, {0, 0, 0});
  EXPECT_EQ(o.status, 0);
  EXPECT_NEAR(o.t, 2.5, 1e-12);
}

TEST_F(PtxWork, MoreEquallyNearPointsThanTheListHolds) {
  // 40 vertices on the unit circle: the 40 edge midpoints are equally near the centre.
  std::vector<double> pts;
  for (int i = 0; i <= 40; ++i) {
    const double a = 2 * M_PI * (i % 40) / 40;
    pts.insert(pts.end(), {std::cos(a), std::sin(a), 0.0});
  }
  const std::vector<int32_t> h = polyline(pts, 3);
  const double p[3] = {0, 0, 0};
  Out o = run(1, h, p);
  EXPECT_EQ(o.status, 21);
  EXPECT_EQ(o.pt[0], -9.0);
  EXPECT_EQ(o.t, -9.0);
  o = run(11, h, p);
  EXPECT_EQ(o.status, 0);
  EXPECT_NEAR(o.t - std::floor(o.t), 0.5, 1e-9) << "an edge midpoint";
  EXPECT_NEAR(o.dist, std::cos(M_PI / 40), 1e-12);
}

void search7(const int32_t&, const int32_t*, const double*, const int32_t&, const double*,
             const double&, const double&, int32_t*, const int32_t&, double*, double&,
             int32_t& count, double*, int32_t& status) {
  count = 0;
  status = 7;
}

TEST_F(PtxWork, FailuresWriteNoPoint) {
  const std::vector<int32_t> h = square();
  const double p[3] = {0, 0, 0};
  Out o = run(5, h, p);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.t, -9.0);
  arena_fail_after(0);
  o = run(11, h, p);
  arena_fail_after(-1);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.pt[0], -9.0);
  spl_ptxsetsearch(search7);
  o = run(1, h, p);
  EXPECT_EQ(o.status, 7);
  EXPECT_EQ(o.pt[0], -9.0);
  EXPECT_EQ(o.dist, 0.0);
  spl_ptxsetsearch(nullptr);
  // An empty holder: no record, no spans; status 2 before the pool is asked.
  std::vector<int32_t> empty = inline_holder(40);
  arena_fail_after(0);
  o = run(1, empty, p);
  arena_fail_after(-1);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.dist, 0.0);
  EXPECT_EQ(o.pt[0], -9.0);
}

TEST_F(PtxWork, FewerPointsThanTheOrderGiveNoWorkSpace) {
  // A cubic record holding two points in use (room for more): n < k.
  std::vector<int32_t> h = inline_holder(400);
  const double knots[4] = {0, 0, 1, 1}, pts[6] = {0, 0, 0, 1, 0, 0};
  int32_t st = -7;
  crv_newcurve(3, h.data(), 4, 0, 3, 2, knots, pts, st);
  if (st != 0) GTEST_SKIP() << "the store refuses n < k here";
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(h.data(), k, kind, dim, n);
  ASSERT_LT(n, k);
  const double p[3] = {0, 0, 1};
  Out o = run(1, h, p);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.dist, 0.0);
  EXPECT_EQ(o.pt[0], -9.0);
}

TEST_F(PtxWork, RationalCurveOfDimensionFour) {
  const std::vector<int32_t> h = square(true);
  const double p[3] = {0, 0, 0.5};
  Out o = run(11, h, p);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.m, 3);
  EXPECT_NEAR(o.t, 3.5, 1e-12);  // the best span, the last of four equal bounds
  EXPECT_NEAR(o.dist, std::sqrt(1.25), 1e-12);
}

TEST_F(PtxWork, ConversionStepAsksForOneAnswer) {
  const std::vector<int32_t> h = square();
  const double p[3] = {0, 0, 0};
  double pt[3] = {-9, -9, -9}, der[3] = {-9, -9, -9}, t = -9;
  int32_t st = -1;
  const std::size_t used = arena_stats().in_use;
  ptxbs3(1, p, h.data(), 0, 0, pt, der, 0, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(t, 3.5, 1e-12);
  ptxbs3(2, p, h.data(), 1.2, 3.0, pt, der, 0, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(t, 1.5, 1e-12);
  EXPECT_NEAR(pt[1], 1.0, 1e-12);
  ptxbs3(3, p, h.data(), 0, 0, pt, der, 0, t, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(arena_stats().in_use, used);
}

}  // namespace

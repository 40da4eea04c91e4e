// Lines against bicubic height fields z = F(x, y) (x = u, y = v by Greville abscissae):
// hits against roots found in the test, repeats on patch edges, the capacity, and the
// boundary pass with its temporary curves.
#include "curves/surfaces/spllinesrf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/curvemodel_fixture.h"
#include "curves/srfeval_support.h"
#include "curves/surfaces/srfiso.h"
#include "heightfield_support.h"
#include "modelfile/vectol.h"

namespace {

using srftest::Surf;

using srftest::height_field;

double z_at(Surf& s, double x, double y) {
  const int32_t su = srftest::span_of(s.uk, s.ku, s.nu, x),
                sv = srftest::span_of(s.vk, s.kv, s.nv, y);
  return srftest::reference(s, x, y, 1, su, sv)[2];
}

Surf wave() {
  return height_field(
      [](double x, double y) { return 0.3 * std::sin(2.0 * x) + 0.2 * std::cos(3.0 * y); });
}
// A ridge along y: z rises from 0 at x = 0 and x = 2 to 1 in the middle.
Surf ridge() {
  return height_field([](double x, double) { return x * (2.0 - x); });
}

class SplLineSrf : public CurveModel {
 protected:
  void SetUp() override {
    CurveModel::SetUp();
    vectol.coincide2 = 1e-6;
  }
};

TEST_F(SplLineSrf, VerticalAndSlantedLinesMeetTheSurfaceAtTheRoots) {
  Surf s = wave();
  const double tol[2] = {1e-7, 0.0};
  struct Case {
    double x, y;
  };
  // Points inside patches, on the common edge of two patches and on the common corner of four.
  for (const Case c :
       {Case{0.3, 0.4}, Case{1.7, 1.2}, Case{1.0, 0.5}, Case{0.6, 1.0}, Case{1.0, 1.0}}) {
    SCOPED_TRACE(c.x * 10 + c.y);
    const double p[3] = {c.x, c.y, 5.0}, d[3] = {0.0, 0.0, -1.0};
    std::vector<double> hits(14 * 8);
    int32_t count = 8, st = -1;
    spl_linesrf(0, p, d, s.h.data(), tol, count, hits.data(), st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(hits[0], c.x, 1e-6);
    EXPECT_NEAR(hits[1], c.y, 1e-6);
    EXPECT_NEAR(hits[4], z_at(s, c.x, c.y), 1e-6);
    ASSERT_EQ(spl_linesrfpar.size(), 1u);
    EXPECT_NEAR(spl_linesrfpar[0], 5.0 - hits[4], 1e-6);
    // The derivatives are those of the surface parameters (x = u): Su = (1, 0, z_u).
    EXPECT_NEAR(hits[5], 1.0, 1e-6);
    EXPECT_NEAR(hits[9], 1.0, 1e-6);
  }
  // A slanted line: its root found by bisection on z(P + tD) - F(x, y).
  const double p[3] = {0.2, 0.3, 1.0}, d[3] = {0.6, 0.5, -1.0};
  auto g = [&](double t) { return p[2] + t * d[2] - z_at(s, p[0] + t * d[0], p[1] + t * d[1]); };
  double lo = 0.0, hi = 2.0;
  ASSERT_GT(g(lo), 0.0);
  ASSERT_LT(g(hi), 0.0);
  for (int k = 0; k < 80; ++k) (g((lo + hi) / 2) > 0 ? lo : hi) = (lo + hi) / 2;
  std::vector<double> hits(14 * 8);
  int32_t count = 8, st = -1;
  spl_linesrf0(p, d, s.h.data(), tol, count, hits.data(), st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(hits[0], p[0] + lo * d[0], 1e-6);
  EXPECT_NEAR(hits[1], p[1] + lo * d[1], 1e-6);
  ASSERT_EQ(spl_linesrf0par.size(), 1u);
  const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  EXPECT_NEAR(spl_linesrf0par[0], lo * dl, 1e-6);
}

TEST_F(SplLineSrf, TwoHitsAndTheCapacity) {
  Surf s = ridge();
  const double tol[2] = {1e-7, 0.0};
  // The line at height 0.6 along x crosses the ridge on either side of its top at x = 1.
  const double p[3] = {-0.5, 0.7, 0.6}, d[3] = {1.0, 0.0, 0.0};
  auto root = [&](double lo, double hi) {
    const double sg = z_at(s, lo, 0.7) - 0.6;
    for (int k = 0; k < 80; ++k) {
      const double m = (lo + hi) / 2;
      ((z_at(s, m, 0.7) - 0.6) * sg > 0 ? lo : hi) = m;
    }
    return lo;
  };
  std::vector<double> hits(14 * 4, -7.0);
  int32_t count = 4, st = -1;
  spl_linesrf(0, p, d, s.h.data(), tol, count, hits.data(), st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(count, 2);
  EXPECT_NEAR(std::min(hits[0], hits[14]), root(0.0, 1.0), 1e-6);
  EXPECT_NEAR(std::max(hits[0], hits[14]), root(1.0, 2.0), 1e-6);
  EXPECT_NEAR(hits[1], 0.7, 1e-6);
  std::vector<double> one(14 * 2, -7.0);
  count = 1;
  spl_linesrf(0, p, d, s.h.data(), tol, count, one.data(), st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 1);
  for (int k = 14; k < 28; ++k)
    EXPECT_EQ(one[static_cast<std::size_t>(k)], -7.0);  // nothing past the room
  // A line without direction finds nothing.
  const double zero[3] = {0, 0, 0};
  count = 4;
  spl_linesrf(0, p, zero, s.h.data(), tol, count, hits.data(), st);
  EXPECT_EQ(count, 0);
}

TEST_F(SplLineSrf, BoundaryPassAddsTheNearApproachToAnEdge) {
  Surf s = wave();
  // A vertical line just outside the edge u = 2: no patch hit; within 0.01 of the edge.
  const double p[3] = {2.001, 0.5, 5.0}, d[3] = {0.0, 0.0, -1.0};
  const double off[2] = {1e-7, 0.0}, on[2] = {-1e-7, 0.01};
  std::vector<double> hits(14 * 4);
  int32_t count = 4, st = -1;
  spl_linesrf(0, p, d, s.h.data(), off, count, hits.data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 0);
  count = 4;
  spl_linesrf(0, p, d, s.h.data(), on, count, hits.data(), st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(hits[0], 2.0, 1e-6);
  EXPECT_NEAR(hits[1], 0.5, 1e-4);
  EXPECT_NEAR(hits[4], z_at(s, 2.0, hits[1]), 1e-6);
  ASSERT_EQ(spl_linesrfpar.size(), 1u);
  EXPECT_NEAR(spl_linesrfpar[0], 5.0 - hits[4], 1e-6);
  // Too far for the pass.
  const double far[3] = {2.1, 0.5, 5.0};
  count = 4;
  spl_linesrf(0, far, d, s.h.data(), on, count, hits.data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 0);
  // The temporary boundary curves and lines are gone.
  EXPECT_EQ(checked(), "");
}

TEST_F(SplLineSrf, LineEdgeWidensALineAcrossAFlatCurveAndRefusesNoDirection) {
  Surf s = wave();
  std::vector<int32_t> crv(SH_REC, 0);
  int32_t st = -1;
  spl_srfiso(-12, s.h.data(), 1, 0.0, 2.0, 0.0, crv.data(), st);  // v = 0: the curve lies in y = 0
  ASSERT_EQ(st, 0);
  // The line runs along y, across the plane of the curve: its box slab has no thickness.
  const double p[3] = {0.5, -0.5, z_at(s, 0.5, 0.0)}, d[3] = {0.0, 1.0, 0.0};
  double hit[14] = {}, best = 1e40;
  int32_t found = -1;
  spl_lineedge(p, d, crv.data(), s.h.data(), 1, 0.0, 0.0, 0.01, best, st, found, hit, best,
               nullptr);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(hit[0], 0.5, 1e-5);
  EXPECT_EQ(hit[1], 0.0);
  EXPECT_LT(best, 1e-6);
  // Not nearer than the best so far: 12.
  spl_lineedge(p, d, crv.data(), s.h.data(), 1, 0.0, 0.0, 0.01, best, st, found, hit, best,
               nullptr);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(found, 0);
  // A line without direction: -5 before any division.
  const double zero[3] = {0, 0, 0};
  double b2 = 1e40;
  spl_lineedge(p, zero, crv.data(), s.h.data(), 1, 0.0, 0.0, 0.01, b2, st, found, hit, b2, nullptr);
  EXPECT_EQ(st, -5);
  EXPECT_EQ(b2, 1e40);
  drop(crv.data());
  EXPECT_EQ(checked(), "");
}

}  // namespace

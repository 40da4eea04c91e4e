// Conic display: vertex polylines with fractional ends and batches, Hermite chains with
// wrap-around, chains of another element at an offset, and ranges past the stored data.
#include "display/elements/dpconic.h"

#include <cmath>
#include <vector>

#include "display/draw_fixture.h"
#include "display/lines/dpcurve.h"

namespace {

class DpConic : public DrawTest {
 protected:
  // A straight chain of n segments along x, 10 units each, records then the end point.
  static std::vector<double> chain(int32_t n) {
    std::vector<double> v;
    for (int32_t s = 0; s < n; ++s) {
      const double x = 10.0 * s;
      for (double w : {x, 0.0, 10.0, 0.0, 1.0, 0.0, 1.0, 0.0, 10.0, 0.0}) v.push_back(w);
    }
    v.push_back(10.0 * n);
    v.push_back(0.0);
    return v;
  }
  static std::vector<double> pos(double i1, double f1, double i2, double f2) {
    return {i1, f1, i2, f2};
  }
};

TEST_F(DpConic, VertexPolylineWithFractionalEnds) {
  std::vector<double> v = pos(2, 0.5, 2, 1.0);
  for (double w : {0.0, 0.0, 10.0, 0.0, 20.0, 0.0}) v.push_back(w);
  ELEM_REF e = make(12, 3, v);
  int32_t drawn = 0;
  dp_drwcon3(e, data(e), drawn, 0, 0);
  EXPECT_EQ(drawn, 1);
  auto s = segs(of(PHIGS_EL_POLYLINE));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FLOAT_EQ(s[0].x0, 15.0f);
  EXPECT_FLOAT_EQ(s[0].x1, 20.0f);
  // One edge: the second fraction is re-based on the moved start.
  clear();
  ELEM_REF g = make(12, 3, {1, 0.25, 1, 0.75, 0, 0, 8, 0});
  dp_drwcon3(g, data(g), drawn, 0, 0);
  s = segs(of(PHIGS_EL_POLYLINE));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FLOAT_EQ(s[0].x0, 2.0f);
  EXPECT_FLOAT_EQ(s[0].x1, 6.0f);
}

TEST_F(DpConic, VertexPolylineBatchesShareVertices) {
  std::vector<double> v = pos(1, 0, 5999, 1.0);
  for (int32_t k = 0; k < 6000; ++k) {
    v.push_back(k);
    v.push_back(k % 3);
  }
  ELEM_REF e = make(12, 3, v);
  int32_t drawn = 0;
  dp_drwcon3(e, data(e), drawn, 0, 0);
  const auto pl = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 3u);
  EXPECT_EQ(pl[0].npts(), 2500);
  EXPECT_EQ(pl[1].npts(), 2500);
  EXPECT_EQ(pl[2].npts(), 1002);
  EXPECT_EQ(pl[1].x(0), pl[0].x(2499));
  EXPECT_EQ(pl[2].x(0), pl[1].x(2499));
  EXPECT_EQ(pl[2].x(1001), 5999.0f);
}

TEST_F(DpConic, RangesPastTheDataDrawNothing) {
  struct Row {
    int32_t sub;
    std::vector<double> p;
  };
  const Row rows[] = {
      {3, pos(1, 0, 3, 1)},      // vertex 4 is not stored
      {3, pos(0, 0, 1, 1)},      // i1 below 1
      {3, pos(2, 0, 1, 1)},      // i2 below i1
      {3, pos(1, 1, 1, 1)},      // an empty single edge (start fraction 1)
      {1, pos(1, 0, 3, 1)},      // segment 3 not stored
      {1, pos(2, 0.5, 1, 0.5)},  // wraps over a chain of fewer than four segments
  };
  for (const Row& r : rows) {
    std::vector<double> v = r.p;
    if (r.sub == 3)
      for (double w : {0.0, 0.0, 10.0, 0.0, 20.0, 0.0}) v.push_back(w);
    else
      for (double w : chain(2)) v.push_back(w);
    ELEM_REF e = make(12, r.sub, v);
    int32_t drawn = 7;
    if (r.sub == 3)
      dp_drwcon3(e, data(e), drawn, 0, 0);
    else
      dp_drwcon1(e, data(e), drawn, 0, 0);
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(of(PHIGS_EL_POLYLINE).empty());
  }
}

TEST_F(DpConic, ChainWrapsAroundInTwoPasses) {
  std::vector<double> v = pos(3, 0.5, 1, 0.5);
  for (double w : chain(4)) v.push_back(w);
  ELEM_REF e = make(12, 1, v);
  int32_t drawn = 0;
  dp_drwcon1(e, data(e), drawn, 0, 0);
  EXPECT_EQ(drawn, 1);
  const auto s = segs(of(PHIGS_EL_POLYLINE));
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[0].x0, 25.0f, 1e-4f);
  EXPECT_NEAR(s[0].x1, 40.0f, 1e-4f);
  EXPECT_NEAR(s[1].x0, 0.0f, 1e-4f);
  EXPECT_NEAR(s[1].x1, 5.0f, 1e-4f);
  // Straight segments: one chord each, the joint at 30 not repeated.
  EXPECT_EQ(of(PHIGS_EL_POLYLINE)[0].npts(), 3);
  // Equal positions: nothing, drawn 0.
  clear();
  std::vector<double> u = pos(2, 0.5, 2, 0.5);
  for (double w : chain(4)) u.push_back(w);
  ELEM_REF g = make(12, 1, u);
  dp_drwcon1(g, data(g), drawn, 0, 0);
  EXPECT_EQ(drawn, 0);
  EXPECT_TRUE(of(PHIGS_EL_POLYLINE).empty());
}

TEST_F(DpConic, ReferencedChainAtAnOffsetOnEitherSide) {
  // The second block holds the records from its first value.
  ELEM_REF chainel = make(12, 4, chain(2));
  for (double d : {0.5, -0.5, 0.0}) {
    clear();
    ELEM_REF e = make(12, 5, {1, 0.5, 2, 0.5, d});
    int32_t drawn = 0;
    dp_drwcon2(e, data(chainel), data(e), drawn, 0, 0);
    EXPECT_EQ(drawn, 1);
    const auto pl = of(PHIGS_EL_POLYLINE);
    ASSERT_EQ(pl.size(), 1u) << d;
    for (int32_t k = 0; k < pl[0].npts(); ++k) EXPECT_NEAR(pl[0].y(k), d, 1e-4) << d;
    EXPECT_NEAR(pl[0].x(0), 5.0f, 1e-4f);
    EXPECT_NEAR(pl[0].x(pl[0].npts() - 1), 15.0f, 1e-4f);
  }
  // Equal positions: nothing drawn, drawn 1; a range past the chain: nothing.
  clear();
  for (const auto& p : {pos(1, 0.5, 1, 0.5), pos(1, 0, 3, 1)}) {
    std::vector<double> v = p;
    v.push_back(0.0);
    ELEM_REF e = make(12, 2, v);
    int32_t drawn = 0;
    dp_drwcon2(e, data(chainel), data(e), drawn, 0, 0);
    EXPECT_EQ(drawn, 1);
  }
  EXPECT_TRUE(of(PHIGS_EL_POLYLINE).empty());
}

// End symbols with the curve walk not available: the conic is drawn untrimmed.
TEST_F(DpConic, EndSymbolsLeaveTheCurveUntrimmed) {
  ELEM_REF chainel = make(12, 4, chain(2));
  Attr a;
  a.start = 1;
  a.end = 1;
  ELEM_REF e = make(12, 2, {1, 0, 2, 1, 0}, a);
  int32_t drawn = 0;
  dp_drwcon2(e, data(chainel), data(e), drawn, 0, 0);
  bool found = false;
  for (const auto& s : segs(of(PHIGS_EL_POLYLINE)))
    if (std::fabs(s.x0) < 1e-4f && std::fabs(s.x1 - 20.0f) < 1e-4f) found = true;
  EXPECT_TRUE(found);
}

}  // namespace

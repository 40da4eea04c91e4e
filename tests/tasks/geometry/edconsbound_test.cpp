// Meeting points on both elements as drawn: the bounded differences case by case, the
// parameter-range test at its slack, conic ranges that run past the end of a closed chain,
// long chains crossing more often than one search returns, and the temporary conic.
#include "tasks/geometry/edconsbound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/units.h"
#include "base/vec2.h"
#include "tasks/geometry/edcons_fixture.h"
#include "tasks/geometry/edconsgeom.h"

namespace {

constexpr double kNone = 7e7;

struct Row {
  std::string what;
  ELEM_REF a, b;
  double ra[2], rb[2];
  int32_t status;
  double x, y;
};

class EdConsBound : public EdCons {
 protected:
  void check_row(const Row& r, int32_t mode = 2) {
    SCOPED_TRACE(r.what);
    double p[2] = {kNone, kNone};
    int32_t st = -5;
    ed_consbound(mode, r.a, r.b, r.ra, r.rb, p, st);
    ASSERT_EQ(st, r.status);
    if (st == 0) {
      EXPECT_NEAR(p[0], r.x, 1e-6);
      EXPECT_NEAR(p[1], r.y, 1e-6);
    } else {
      EXPECT_EQ(p[0], kNone);
    }
  }
};

TEST_F(EdConsBound, BoundedDifferences) {
  const double pi = kPi;
  const std::vector<Row> rows = {
      {"two points", pt(1, 2), pt(3, 6), {0, 0}, {0, 0}, 0, 2, 4},
      {"a name point (2005) is not a point here", pt(1, 2, 2005), pt(3, 6), {0, 0}, {0, 0}, 2, 0,
       0},
      {"foot on the segment", pt(3, 5), line(0, 0, 10, 0), {0, 0}, {0, 0}, 0, 3, 0},
      {"foot past the segment's end", pt(12, 5), line(0, 0, 10, 0), {0, 0}, {0, 0}, 1, 0, 0},
      {"crossing segments", line(0, 0, 4, 4), line(0, 4, 4, 0), {0, 0}, {0, 0}, 0, 2, 2},
      {"carriers crossing outside a segment", line(0, 0, 1, 1), line(0, 4, 4, 0), {0, 0},
       {0, 0}, 1, 0, 0},
      {"collinear segments sharing an end", line(0, 0, 4, 0), line(4, 0, 9, 0), {0, 0}, {0, 0},
       0, 4, 0},
      {"collinear, run against each other", line(0, 0, 4, 0), line(9, 0, 4, 0), {0, 0}, {0, 0},
       0, 4, 0},
      {"collinear segments that only overlap", line(0, 0, 4, 0), line(2, 0, 9, 0), {0, 0},
       {0, 0}, 1, 0, 0},
      {"point toward the arc", pt(5, 1), arc(0, 0, 2, 0, pi / 2), {0, 0}, {5, 5}, 0,
       2 / std::sqrt(26.0) * 5, 2 / std::sqrt(26.0)},
      {"point toward outside the arc", pt(5, -1), arc(0, 0, 2, 0, pi / 2), {0, 0}, {5, -5}, 1, 0,
       0},
      {"a tangent point outside the arc's angles", line(-5, -2, 5, -2), arc(0, 0, 2, 0, pi),
       {0, 0}, {0, 0}, 1, 0, 0},
      {"a tangent point on the arc", line(-5, 2, 5, 2), arc(0, 0, 2, 0, pi), {0, 0}, {0, 0}, 0, 0,
       2},
      {"line through an arc: the second point when the first is off", line(-5, 0, 5, 0),
       arc(0, 0, 2, -pi / 2, pi / 2), {0, 0}, {-5, 1}, 0, 2, 0},
      {"line through a circle outside the line's piece", line(3, 0, 5, 0), arc(0, 0, 2), {0, 0},
       {0, 0}, 1, 0, 0},
      {"two arcs crossing", arc(0, 0, 5, 0, pi), arc(8, 0, 5, 0, pi), {4, -10}, {0, 0}, 0, 4,
       3},
      {"two arcs whose circles cross off one arc", arc(0, 0, 5, pi, 2 * pi), arc(8, 0, 5, 0, pi),
       {0, 0}, {0, 0}, 1, 0, 0},
      {"two arcs of one circle sharing an end", arc(0, 0, 2, 0, pi / 2), arc(0, 0, 2, pi / 2, pi),
       {0, 0}, {0, 0}, 0, 0, 2},
      {"two arcs of one circle apart", arc(0, 0, 2, 0, pi / 2), arc(0, 0, 2, pi, 1.5 * pi),
       {-3, 0}, {0, 0}, 1, 0, 0},
      {"point and conic: the foot in the range", pt(6, 1), ell(0, 0, 4, 0, 0, 2, 0, pi / 2),
       {0, 0}, {4, 0.1}, 0, -1, -1},
      {"point at the conic's centre within the tolerance", pt(0.00005, 0),
       ell(0, 0, 4, 0, 0, 2), {0, 0}, {0, 0}, 1, 0, 0},
      {"line meeting the conic in its range", line(1, -9, 1, 9),
       ell(0, 0, 4, 0, 0, 4, 0, pi / 2), {0, 0}, {0, -9}, 0, 1, std::sqrt(15.0)},
      {"line meeting the conic's chain outside its range", line(-1, -9, -1, 9),
       ell(0, 0, 4, 0, 0, 4, 0, pi / 2), {0, 0}, {0, 0}, 1, 0, 0},
      {"arc and conic in both ranges", arc(4, 0, 3, pi / 2, pi), ell(0, 0, 4, 0, 0, 4, 0, pi / 2),
       {0, 0}, {0, 0}, 0, 23.0 / 8, std::sqrt(16 - 23.0 * 23 / 64)},
      {"arc and conic meeting outside the arc", arc(4, 0, 3, pi, 1.5 * pi),
       ell(0, 0, 4, 0, 0, 4, 0, pi / 2), {0, 0}, {0, 0}, 1, 0, 0},
      {"two conics in their ranges", ell(0, 0, 4, 0, 0, 4, 0, pi / 2),
       ell(4, 0, 3, 0, 0, 3, pi / 2, pi), {0, 0}, {0, 0}, 0, 23.0 / 8,
       std::sqrt(16 - 23.0 * 23 / 64)},
      {"two conics met outside one's range", ell(0, 0, 4, 0, 0, 4, pi, 1.5 * pi),
       ell(4, 0, 3, 0, 0, 3), {0, 0}, {0, 0}, 1, 0, 0},
  };
  // The point-to-conic row: the foot of (6, 1) on the quarter 0..pi/2 of the ellipse.
  for (const Row& r : rows) {
    if (r.what.rfind("point and conic", 0) == 0) {
      SCOPED_TRACE(r.what);
      double p[2] = {kNone, kNone};
      int32_t st = -5;
      ed_consbound(2, r.a, r.b, r.ra, r.rb, p, st);
      ASSERT_EQ(st, 0);
      // On the ellipse, inside the quarter, and the foot condition holds.
      EXPECT_NEAR(p[0] * p[0] / 16 + p[1] * p[1] / 4, 1.0, 1e-6);
      EXPECT_GE(p[0], -1e-9);
      EXPECT_GE(p[1], -1e-9);
      const double tan[2] = {-p[1] * 4 / 2, p[0] / 4 * 2};
      EXPECT_NEAR((6 - p[0]) * tan[0] + (1 - p[1]) * tan[1], 0.0, 1e-5);
      continue;
    }
    check_row(r);
  }
  EXPECT_EQ(checked(), "");
}

TEST_F(EdConsBound, AnotherModeGivesStatusNine) {
  const ELEM_REF a = line(0, 0, 4, 4), b = line(0, 4, 4, 0);
  const double r[2] = {0, 0};
  for (int32_t mode : {1, 3, 0}) {
    double p[2] = {kNone, kNone};
    int32_t st = -5;
    ed_consbound(mode, a, b, r, r, p, st);
    EXPECT_EQ(st, 9);
    EXPECT_EQ(p[0], kNone);
    ed_xcrvcrvb(mode == 3 ? 2 : mode, a, b, r, p, st);
    EXPECT_EQ(st, 9);
  }
}

TEST_F(EdConsBound, UnboundedCasesAgreeWithTheUnboundedRoutine) {
  // Pairs with polygons behave as without bounds.
  const ELEM_REF sq = poly(2, 1, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0});
  const ELEM_REF bx = poly(1, 1, {0, -1, 4, -1, 4, 1, 0, 1});
  const ELEM_REF pairs[][2] = {{line(-9, 2, 9, 2), sq}, {arc(4, 2, 1), sq},
                               {line(-9, 5, 9, 5), bx}, {pt(0, 4), bx}, {pt(1, 1), sq}};
  const double ra[2] = {1, 1}, rb[2] = {5, 3};
  for (const auto& pr : pairs) {
    double p[2] = {kNone, kNone}, q[2] = {kNone, kNone};
    int32_t s1 = -5, s2 = -5;
    ed_consgeom(pr[0], pr[1], ra, rb, p, s1);
    ed_consbound(2, pr[0], pr[1], ra, rb, q, s2);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(p[0], q[0]);
    EXPECT_EQ(p[1], q[1]);
  }
}

TEST_F(EdConsBound, InRangeAtItsSlack) {
  const double tol = drwunits.pttol;
  // A line from position 1 to 5 along (b, -a) = (1, 0): the carrier y = 0.
  const double lv[5] = {0, 1, 0, 1, 5};
  const int32_t lk[2] = {2, 0};
  struct {
    double x;
    int32_t status;
  } lrows[] = {{1 - tol, 0}, {1 - 1.01 * tol, 1}, {5 + tol, 0}, {5 + 1.01 * tol, 1}, {3, 0}};
  for (const auto& r : lrows) {
    const double p[2] = {r.x, 0.7};
    double res = 0;
    int32_t st = -5;
    ed_inrange(p, lk, lv, res, st);
    EXPECT_EQ(st, r.status) << r.x;
    EXPECT_DOUBLE_EQ(res, r.x);
  }
  // An arc of radius 2 from 0.5 to 2.0 rad: the slack is tol / 2 on each side.
  const double rad = 2.0, av[5] = {1, 1, rad, 0.5, 2.0};
  const int32_t ak[2] = {3, 0};
  const double d = tol / rad;
  struct {
    double ang;
    int32_t status;
  } arows[] = {{0.5 - 0.99 * d, 0}, {0.5 - 1.01 * d, 1}, {2.0 + 0.99 * d, 0},
               {2.0 + 1.01 * d, 1}, {1.0, 0},          {-2.0, 1},
               {3.1, 1}};
  for (const auto& r : arows) {
    const double p[2] = {1 + 5 * std::cos(r.ang), 1 + 5 * std::sin(r.ang)};
    double res = 0;
    int32_t st = -5;
    ed_inrange(p, ak, av, res, st);
    EXPECT_EQ(st, r.status) << r.ang;
    EXPECT_NEAR(res, r.ang, 1e-12);
  }
  // An arc over the angle pi: angles near -pi come into range by a whole turn.
  const double wv[5] = {0, 0, 1, 3.0, 3.5};
  const double p[2] = {std::cos(-2.9), std::sin(-2.9)};
  double res = 0;
  int32_t st = -5;
  ed_inrange(p, ak, wv, res, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(res, -2.9, 1e-12);
  // An arc stored a million turns on: its angles reduced at once, in range as before.
  const double turns = 2e6 * kPi;
  const double far[5] = {1, 1, rad, 0.5 + turns, 2.0 + turns};
  for (const auto& r : arows) {
    const double q[2] = {1 + 5 * std::cos(r.ang), 1 + 5 * std::sin(r.ang)};
    int32_t fs = -5;
    ed_inrange(q, ak, far, res, fs);
    EXPECT_EQ(fs, r.status) << r.ang << " a million turns on";
  }
  // Angles stored many turns away still end, and other kinds give status 3.
  const double big[5] = {0, 0, 1, 1e12, 1e12 + 1};
  ed_inrange(p, ak, big, res, st);
  EXPECT_TRUE(st == 0 || st == 1);
  const double zero[5] = {0, 0, 0, 0, 1};
  ed_inrange(p, ak, zero, res, st);
  EXPECT_EQ(st, 1);
  const int32_t others[3][2] = {{2, 1}, {3, 2}, {12, 0}};
  for (const auto& k : others) {
    st = -5;
    res = 77;
    ed_inrange(p, k, lv, res, st);
    EXPECT_EQ(st, 3);
    EXPECT_EQ(res, 77);
  }
}

TEST_F(EdConsBound, LineAndCircleBothPoints) {
  const double line[3] = {0, 1, 1}, circ[3] = {0, 0, 2};  // y = 1
  const double h = std::sqrt(3.0);
  double pts[4];
  int32_t st = -5;
  const double right[2] = {5, 1}, left[2] = {-5, 1};
  ed_xlincir2p(line, circ, right, pts, st);
  ASSERT_EQ(st, 1);
  EXPECT_NEAR(pts[0], h, 1e-12);
  EXPECT_NEAR(pts[1], 1, 1e-12);
  EXPECT_NEAR(pts[2], -h, 1e-12);
  ed_xlincir2p(line, circ, left, pts, st);
  ASSERT_EQ(st, 1);
  EXPECT_NEAR(pts[0], -h, 1e-12);
  EXPECT_NEAR(pts[2], h, 1e-12);
  // The first point is the one vec_xlincir2 gives.
  double q[2];
  int32_t s2 = -5;
  vec_xlincir2(LINE2N{0, 1, 1, 0, 0}, CIRCLE2{0, 0, 2}, left, q, s2);
  EXPECT_EQ(q[0], pts[0]);
  EXPECT_EQ(q[1], pts[1]);
  const double tangent[3] = {0, 1, 2.00005}, outside[3] = {0, 1, 2.5};
  ed_xlincir2p(tangent, circ, left, pts, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(pts[0], 0, 1e-12);
  EXPECT_NEAR(pts[1], 2.00005, 1e-12);
  ed_xlincir2p(outside, circ, left, pts, st);
  EXPECT_EQ(st, 2);
}

// A conic arc of a circle of radius 4 over 300 .. 60 degrees runs past the chain's end (its
// range starts in the fourth quarter and ends in the first); a circle round (4, 0) meets it
// at 44 degrees above and below the joint at angle 0.
TEST_F(EdConsBound, WrappedRangeOnEitherSideOfTheJoint) {
  const double y = std::sqrt(16 - 23.0 * 23 / 64);
  const ELEM_REF wrapped = ell(0, 0, 4, 0, 0, 4, 5 * kPi / 3, kPi / 3);
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, off = 0;
  el_geomcurve(wrapped, n, k1, t1, k2, t2, off);
  ASSERT_EQ(n, 4);
  ASSERT_LT(k2, k1);
  const ELEM_REF other = ell(4, 0, 3, 0, 0, 3);
  const ELEM_REF circle = arc(4, 0, 3);
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    const double ref[2] = {3, 3 * side};
    double p[2] = {kNone, kNone};
    int32_t st = -5;
    ed_xcrvcrvb(3, wrapped, other, ref, p, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[0], 23.0 / 8, 1e-6);
    EXPECT_NEAR(p[1], y * side, 1e-6);
    ed_consbound(2, other, wrapped, ref, ref, p, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[1], y * side, 1e-6);
    ed_consbound(2, circle, wrapped, ref, ref, p, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[1], y * side, 1e-6);
    // A line meeting the wrapped range on either side of the joint.
    const ELEM_REF l = line(3, -9, 3, 9);
    ed_consbound(2, l, wrapped, ref, ref, p, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[1], std::sqrt(7.0) * side, 1e-6);
  }
  // The half that the range leaves out meets nothing.
  const ELEM_REF left = ell(0, 0, 4, 0, 0, 4, kPi / 2, 1.5 * kPi);
  const double ref[2] = {3, 3};
  double p[2];
  int32_t st = -5;
  ed_xcrvcrvb(3, left, other, ref, p, st);
  EXPECT_EQ(st, 1);
}

TEST_F(EdConsBound, MoreCrossingsThanOneSearchReturns) {
  std::vector<Knot> k;
  for (int i = 0; i <= 50; ++i) {
    const double x = 0.25 + 0.5 * i;
    k.push_back({x, 0.5 * std::sin(kPi * x), 0.5, 0.25 * kPi * std::cos(kPi * x)});
  }
  const ELEM_REF w = chain(k), s = straight(25.6, 0, 0.4, 0, 25);
  for (int x : {25, 1, 13}) {
    const double ref[2] = {x + 0.1, 0.3};
    double p[2] = {kNone, kNone};
    int32_t st = -5;
    ed_consbound(2, w, s, ref, ref, p, st);
    ASSERT_EQ(st, 0) << x;
    EXPECT_NEAR(p[0], x, 1e-6);
    ed_xcrvcrvb(3, s, w, ref, p, st);
    ASSERT_EQ(st, 0) << x;
    EXPECT_NEAR(p[0], x, 1e-6);
  }
  // On top of each other: an answer or none, and the search ends.
  const ELEM_REF w2 = chain(k);
  const double ref[2] = {3, 0};
  double p[2];
  int32_t st = -5;
  ed_consbound(2, w, w2, ref, ref, p, st);
  EXPECT_TRUE(st == 0 || st == 1);
}

TEST_F(EdConsBound, TemporaryConicIsGone) {
  const ELEM_REF e = ell(0, 0, 4, 0, 0, 4, 0, kPi / 2);
  const ELEM_REF hit = arc(4, 0, 3, kPi / 2, kPi), miss = arc(4, 0, 3, kPi, 1.5 * kPi);
  const ELEM_REF same = arc(0, 0, 4);
  const int32_t before = tm_livecount(h);
  const double r[2] = {0, 0};
  double p[2];
  int32_t st = -5;
  ed_consbound(2, hit, e, r, r, p, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(tm_livecount(h), before);
  ed_consbound(2, e, miss, r, r, p, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(tm_livecount(h), before);
  // The same circle as the conic: no temporary conic at all.
  ed_consbound(2, same, e, r, r, p, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(tm_livecount(h), before);
  EXPECT_EQ(checked(), "");
}

}  // namespace

// The meeting point of a line with a conic nearest a reference point: the three modes, a
// range that runs past the end of a closed chain, the chain ends competing, and more
// crossings than one search call returns.
#include "annotation/dimxcurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/segments/chain_fixture.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/xf_fixture.h"

namespace {

constexpr double kNone = 7e7;

class DimXCurve : public XfModel {
 protected:
  ELEM_REF ell(double cx, double cy, double ux, double uy, double vx, double vy, double a0,
               double a1) {
    const double in[8] = {cx, cy, ux, uy, vx, vy, a0, a1};
    return conic(in);
  }
  // Line record (a, b, c, s1, s2) from p to q.
  static std::vector<double> rec(double px, double py, double qx, double qy) {
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double a = -dy / len, b = dx / len;
    return {a, b, a * px + b * py, b * px - a * py, b * qx - a * qy};
  }
  struct Out {
    double p[2] = {kNone, kNone}, t[2] = {kNone, kNone}, u = kNone;
    int32_t seg = -7, status = -7;
  };
  static Out run(int32_t mode, const std::vector<double>& l, const ELEM_REF& c, double rx,
                 double ry) {
    Out o;
    const double r[2] = {rx, ry};
    dim_xcurve(mode, l.data(), c, r, o.p, o.t, o.seg, o.u, o.status);
    return o;
  }
  // The returned segment and parameter name the returned point.
  static void names_point(const ELEM_REF& c, const Out& o) {
    double v[12], pt[2], tan[2];
    el_geom3011(c, o.seg, v);
    el_geom3011c(v, v);
    const double d = 0.0;
    el_geom3011b(o.u, v, d, pt, tan);
    EXPECT_NEAR(pt[0], o.p[0], 1e-9);
    EXPECT_NEAR(pt[1], o.p[1], 1e-9);
    EXPECT_NEAR(tan[0] * o.t[1] - tan[1] * o.t[0], 0.0, 1e-6 * (1 + std::hypot(tan[0], tan[1])));
  }
};

TEST_F(DimXCurve, Modes) {
  const double q = std::sqrt(15.0);
  const ELEM_REF quarter = ell(0, 0, 4, 0, 0, 4, 0, kPi / 2);
  const ELEM_REF wrapped = ell(0, 0, 4, 0, 0, 4, 5 * kPi / 3, kPi / 3);
  const std::vector<double> x1 = rec(1, -9, 1, 9), piece = rec(1, 0, 1, 9);
  const std::vector<double> x3 = rec(3, -9, 3, 9);
  struct Row {
    const char* what;
    int32_t mode;
    std::vector<double> line;
    ELEM_REF c;
    double r[2];
    int32_t status;
    double x, y;
  } rows[] = {
      {"whole line, whole chain: nearest R below", 0, x1, quarter, {1, -9}, 0, 1, -q},
      {"whole line, whole chain: nearest R above", 0, x1, quarter, {1, 9}, 0, 1, q},
      {"the piece: only above", 1, piece, quarter, {1, -9}, 0, 1, q},
      {"the range: only above", 2, x1, quarter, {1, -9}, 0, 1, q},
      {"the piece misses the range", 2, rec(1, -9, 1, 0), quarter, {1, -9}, 1, 0, 0},
      {"a wrapped range below the joint", 2, x3, wrapped, {3, -9}, 0, 3, -std::sqrt(7.0)},
      {"a wrapped range above the joint", 2, x3, wrapped, {3, 9}, 0, 3, std::sqrt(7.0)},
      {"a line past the wrapped range", 2, rec(-3, -9, -3, 9), wrapped, {0, 0}, 1, 0, 0},
      {"a line missing the chain", 0, rec(5, -9, 5, 9), quarter, {0, 0}, 1, 0, 0},
      {"another mode", 3, x1, quarter, {0, 0}, 9, 0, 0},
      {"another mode", -1, x1, quarter, {0, 0}, 9, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Out o = run(r.mode, r.line, r.c, r.r[0], r.r[1]);
    ASSERT_EQ(o.status, r.status);
    if (o.status != 0) {
      EXPECT_EQ(o.p[0], kNone);
      continue;
    }
    EXPECT_NEAR(o.p[0], r.x, 1e-7);
    EXPECT_NEAR(o.p[1], r.y, 1e-7);
    names_point(r.c, o);
  }
}

TEST_F(DimXCurve, EndsCompete) {
  // The chord from (4, 0) to (0, 4) meets the quarter only at its two ends.
  const ELEM_REF quarter = ell(0, 0, 4, 0, 0, 4, 0, kPi / 2);
  const std::vector<double> chord = rec(5, -1, -1, 5);
  for (int32_t mode : {0, 1, 2}) {
    Out o = run(mode, chord, quarter, 0.1, 5);
    ASSERT_EQ(o.status, 0) << mode;
    EXPECT_NEAR(o.p[0], 0, 1e-7);
    EXPECT_NEAR(o.p[1], 4, 1e-7);
    o = run(mode, chord, quarter, 5, 0.1);
    ASSERT_EQ(o.status, 0) << mode;
    EXPECT_NEAR(o.p[0], 4, 1e-7);
    EXPECT_NEAR(o.p[1], 0, 1e-7);
  }
  // The piece from (2, 2) on leaves the end (4, 0) out in modes 1 and 2.
  const std::vector<double> half = rec(2, 2, -1, 5);
  const Out o = run(1, half, quarter, 5, 0.1);
  ASSERT_EQ(o.status, 0);
  EXPECT_NEAR(o.p[0], 0, 1e-7);
}

TEST_F(DimXCurve, MoreCrossingsThanOneCallReturns) {
  // A wave of 50 segments crossing y = 0 at x = 1 .. 25.
  std::vector<double> v = {1.0, 0.0, 50.0, 1.0};
  for (int i = 0; i < 50; ++i) {
    const double x0 = 0.25 + 0.5 * i, x1 = x0 + 0.5;
    for (double w : {x0, 0.5 * std::sin(kPi * x0), 0.5, 0.25 * kPi * std::cos(kPi * x0), 1.0,
                     0.0, 1.0, 0.0, 0.5, 0.25 * kPi * std::cos(kPi * x1)})
      v.push_back(w);
  }
  v.push_back(25.25);
  v.push_back(0.5 * std::sin(kPi * 25.25));
  const ELEM_REF w = mk(12, 4, v);
  const std::vector<double> axis = rec(-1, 0, 30, 0);
  for (int x : {25, 17, 1}) {
    const Out o = run(0, axis, w, x + 0.1, 1);
    ASSERT_EQ(o.status, 0) << x;
    EXPECT_NEAR(o.p[0], x, 1e-7);
    EXPECT_NEAR(o.p[1], 0, 1e-7);
    EXPECT_EQ(o.seg, 2 * x);
    EXPECT_NEAR(o.u, 0.5, 1e-7);
  }
}

// A chain element of straight segments whose range is (k1, t1) to (k2, t2).
ELEM_REF ranged(int32_t h, const std::vector<std::pair<double, double>>& pts, int32_t k1,
                double t1, int32_t k2, double t2) {
  ELEM_REF e = chain_element(h, straight(pts));
  const double r[4] = {static_cast<double>(k1), t1, static_cast<double>(k2), t2};
  el_putpts(e, 4, 0, r);
  return e;
}

// A closed square of four segments searched over its range (3, 0.5) .. (1, 0.5), which
// runs on through segment 4 into segment 1 and leaves segment 2 out.
TEST_F(DimXCurve, WrappedRangeSkipsTheSegmentOutsideIt) {
  const ELEM_REF sq = ranged(h, {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, 3, 0.5, 1, 0.5);
  struct Case {
    int32_t mode;
    std::vector<double> line;
    double rx, ry;
    int32_t status, seg;
    double x, y;
  };
  const std::vector<Case> cases = {
      {2, rec(-9, 2, 9, 2), 4, 2, 0, 4, 0, 2},   // segment 2 is outside the range
      {0, rec(-9, 2, 9, 2), 4, 2, 0, 2, 4, 2},   // mode 0 searches it
      {2, rec(1, -9, 1, 9), 1, 5, 0, 3, 1, 4},   // segment 3 after the start
      {2, rec(1, -9, 1, 9), 1, -1, 0, 1, 1, 0},  // segment 1 before the end
      {2, rec(3, -9, 3, 9), 3, 5, 1, 0, 0, 0},   // both crossings outside the range
  };
  for (const Case& c : cases) {
    const Out o = run(c.mode, c.line, sq, c.rx, c.ry);
    ASSERT_EQ(o.status, c.status) << c.mode << " at " << c.rx << ", " << c.ry;
    if (c.status != 0) continue;
    EXPECT_EQ(o.seg, c.seg) << c.mode << " at " << c.rx << ", " << c.ry;
    EXPECT_NEAR(o.p[0], c.x, 1e-9);
    EXPECT_NEAR(o.p[1], c.y, 1e-9);
  }
}

// A zig-zag crossed 40 times pages through several tables; the answer is the crossing
// nearest the reference point among all of them.
TEST_F(DimXCurve, ZigZagAgainstEveryCrossing) {
  std::vector<std::pair<double, double>> pts;
  for (int k = 0; k <= 40; ++k) pts.emplace_back(k, k % 2 == 0 ? -1.0 : 1.0);
  const ELEM_REF z = chain_element(h, straight(pts));
  const std::vector<double> axis = rec(-5, 0, 50, 0);
  for (double rx : {-3.0, 0.7, 14.2, 29.9, 37.4, 45.0}) {
    int best = 0;
    for (int k = 0; k < 40; ++k)
      if (std::fabs(k + 0.5 - rx) < std::fabs(best + 0.5 - rx)) best = k;
    const Out o = run(0, axis, z, rx, 0.3);
    ASSERT_EQ(o.status, 0) << rx;
    EXPECT_EQ(o.seg, best + 1) << rx;
    EXPECT_NEAR(o.u, 0.5, 1e-9) << rx;
    EXPECT_NEAR(o.p[0], best + 0.5, 1e-9) << rx;
  }
}

// A line that lies along a straight run of the curve: the search ends, and what it
// returns lies on the line.
TEST_F(DimXCurve, LineAlongAStraightRunEnds) {
  std::vector<std::pair<double, double>> pts = {{-1, 1}};
  for (int k = 0; k <= 30; ++k) pts.emplace_back(k, 0.0);
  pts.emplace_back(31, 1);
  const ELEM_REF c = chain_element(h, straight(pts));
  for (int32_t mode : {0, 1}) {
    const Out o = run(mode, rec(-5, 0, 40, 0), c, 12.3, 0.0);
    ASSERT_LE(o.status, 1) << mode;
    if (o.status == 0) {
      EXPECT_NEAR(o.p[1], 0.0, 1e-9) << mode;
    }
  }
}

// A new extension piece between two curve positions: the positions normalised in the
// caller's variables, first in the dimension's members, second in the owner's relations.
TEST_F(DimXCurve, NewPieceBetweenCurvePositions) {
  const ELEM_REF owner = mk(3018, 1, {0.0});
  const ELEM_REF other = mk(2, 1, {0.0, 1.0, 0.0, 0.0, 1.0});
  const ELEM_REF part1 = mk(12, 5, {1.0, 0.25, 2.0, 0.75, 0.5});
  int32_t st = 0;
  const ELEM_REF both[2] = {part1, other};
  el_insrels(owner, 2, 0, both, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF d = mk(3016, 12, {0.0});
  el_insrels(d, 1, 0, &part1, st);
  ASSERT_EQ(st, 0);
  int32_t k1 = 2, k2 = 4;
  double u1 = 1.0, u2 = 0.0;
  dim_mkcurvepc(0, d, part1, k1, u1, k2, u2, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(k1, 3);
  EXPECT_EQ(u1, 0.0);
  EXPECT_EQ(k2, 3);
  EXPECT_EQ(u2, 1.0);
  const int32_t* m = el_datablk(d);
  ASSERT_EQ(el_datlen(d), 2);
  const ELEM_REF made{h, m[2]};
  EXPECT_EQ(m[3], part1.off);
  const int32_t* r = el_datablk(owner);
  ASSERT_EQ(el_datlen(owner), 3);
  EXPECT_EQ(r[2], part1.off);
  EXPECT_EQ(r[3], made.off);
  EXPECT_EQ(r[4], other.off);
  int32_t t = 0, sub = 0;
  el_gettypes(made, t, sub);
  EXPECT_EQ(t, 12);
  EXPECT_EQ(sub, 7);
  double v[5];
  el_getpts(made, 5, 0, v);
  EXPECT_EQ(v[0], 3.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(v[2], 3.0);
  EXPECT_EQ(v[3], 1.0);
  EXPECT_EQ(v[4], 0.5);
}

}  // namespace

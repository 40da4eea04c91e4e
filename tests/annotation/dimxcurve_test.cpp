// The meeting point of a line with a conic nearest a reference point: the three modes, a
// range that runs past the end of a closed chain, the chain ends competing, and more
// crossings than one search call returns.
#include "annotation/dimxcurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

}  // namespace

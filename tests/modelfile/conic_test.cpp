// Conic arcs of four quarter pieces, their ranges, the parameter tables of conics and
// curves, and curve length against closed forms and elliptic-integral golden values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "regen/aftess.h"
#include "regen/elcopy.h"
#include "regen/rgconic.h"
#include "xf_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Golden {
  double a, b, t0, t1, length;
};
const Golden kGolden[] = {
#include "crvlen_golden.inc"
};

class Conic : public XfModel {
 protected:
  ELEM_REF arc(double cx, double cy, double ux, double uy, double vx, double vy, double a0,
               double a1) {
    const double in[8] = {cx, cy, ux, uy, vx, vy, a0, a1};
    ELEM_REF c{0, 0};
    int32_t st = -1;
    mf_openel9(in, c, st);
    EXPECT_EQ(st, 0);
    return c;
  }
  // Point of piece k at t.
  void at(const ELEM_REF& e, int32_t k, double t, double* p) {
    double c[12], tan[2];
    el_geom3011(e, k, c);
    el_geom3011c(c, c);
    const double d = 0.0;
    el_geom3011b(t, c, d, p, tan);
  }
};

}  // namespace

TEST_F(Conic, PiecesLieOnTheEllipseOfTheSemiDiameters) {
  struct Row {
    double U[2], V[2];
  };
  const Row rows[] = {{{3, 0}, {0, 1}}, {{2, 0}, {1, 1}}, {{1, 2}, {-3, 0.5}}, {{2, 0}, {0, 2}}};
  for (const Row& r : rows) {
    ELEM_REF c = arc(1.0, -2.0, r.U[0], r.U[1], r.V[0], r.V[1], 0.0, 2 * kPi);
    ASSERT_EQ(el_gettype(c), 12);
    const double det = r.U[0] * r.V[1] - r.U[1] * r.V[0];
    for (int32_t k = 1; k <= 4; ++k)
      for (int i = 0; i <= 8; ++i) {
        double p[2];
        at(c, k, i / 8.0, p);
        const double x = p[0] - 1.0, y = p[1] + 2.0;
        // (x, y) = a U + b V with a^2 + b^2 = 1 on the ellipse.
        const double a = (x * r.V[1] - y * r.V[0]) / det, b = (r.U[0] * y - r.U[1] * x) / det;
        EXPECT_NEAR(a * a + b * b, 1.0, 1e-9) << k << " " << i;
      }
    EXPECT_EQ(vals(c)[0], 1.0);
    EXPECT_EQ(vals(c)[1], 0.0);
    EXPECT_EQ(vals(c)[2], 4.0);
    EXPECT_EQ(vals(c)[3], 1.0);
  }
}

// Each quarter carries the weight and its slope at both of its ends (w, h and w, -h): the
// tessellation and the display read all four. With the end tangent in their place a full
// ellipse came out as a lopsided polygon (two quarters as single chords).
TEST_F(Conic, EachQuarterCarriesItsWeightAtBothEnds) {
  const double c = std::cos(kPi / 4.0), w = 2.0 / (c + 1.0), h = 4.0 * (1.0 - w);
  ELEM_REF e = arc(0.0, 0.0, 15.0 * std::cos(0.6), 15.0 * std::sin(0.6), -10.0 * std::sin(0.6),
                   10.0 * std::cos(0.6), 0.0, 2 * kPi);
  ASSERT_EQ(el_gettype(e), 12);
  const std::vector<double> v = vals(e);
  for (int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(v[static_cast<std::size_t>(8 + 10 * k)], w);
    EXPECT_DOUBLE_EQ(v[static_cast<std::size_t>(9 + 10 * k)], h);
    EXPECT_DOUBLE_EQ(v[static_cast<std::size_t>(10 + 10 * k)], w);
    EXPECT_DOUBLE_EQ(v[static_cast<std::size_t>(11 + 10 * k)], -h);
  }
  std::vector<float> xs(400), ys(400);
  int32_t n = 0, st = -1;
  af_conicpts(e, 400, 0.05f, n, xs.data(), ys.data(), st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(n, 16);
  // Every point on the ellipse, and the polygon as far on one side of the centre as on the
  // other: the four quarters are cut alike.
  double sx = 0, sy = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = xs[static_cast<std::size_t>(i)], y = ys[static_cast<std::size_t>(i)];
    const double a = x * std::cos(0.6) + y * std::sin(0.6),
                 b = -x * std::sin(0.6) + y * std::cos(0.6);
    EXPECT_NEAR(a * a / 225.0 + b * b / 100.0, 1.0, 1e-3) << i;
    if (i + 1 < n) sx += x, sy += y;  // the closing point repeats the first
  }
  EXPECT_NEAR(sx / (n - 1), 0.0, 0.05);
  EXPECT_NEAR(sy / (n - 1), 0.0, 0.05);
}

TEST_F(Conic, RangesFollowTheAngles) {
  struct Row {
    double a0, a1;
    double hdr[4];
  };
  const Row rows[] = {
      {0.0, kPi / 2, {1, 0, 1, 1}},               // ends at the end of piece 1
      {-kPi / 2, 2 * kPi, {4, 0, 4, 1}},          // -pi/2 is 3 pi/2
      {kPi / 2, 2 * kPi + 0.0001, {2, 0, 4, 1}},  // 2 pi + 0.0001 is 2 pi
      {kPi / 2, kPi, {2, 0, 2, 1}},
  };
  for (const Row& r : rows) {
    ELEM_REF c = arc(0, 0, 2, 0, 0, 1, r.a0, r.a1);
    const std::vector<double> v = vals(c);
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(v[static_cast<std::size_t>(k)], r.hdr[k], 1e-6)
          << r.a0 << " " << r.a1 << " " << k;
  }
  // An arc inside a piece: its ends are the points of the angles.
  ELEM_REF c = arc(0, 0, 2, 0, 0, 1, 0.3, 2.0);
  double sp[3], ep[3], t0[3], t1[3];
  int32_t st = 0;
  el_geom(c, sp, ep, t0, t1, st);
  EXPECT_NEAR(sp[0], 2 * std::cos(0.3), 1e-7);
  EXPECT_NEAR(sp[1], std::sin(0.3), 1e-7);
  EXPECT_NEAR(ep[0], 2 * std::cos(2.0), 1e-7);
  EXPECT_NEAR(ep[1], std::sin(2.0), 1e-7);
}

TEST_F(Conic, AStraightConicIsStoredAsALine) {
  ELEM_REF c = arc(0, 0, 1, 0, 2, 0, 0.0, kPi / 2);
  EXPECT_EQ(el_gettype(c), 2);
  const std::vector<double> v = vals(c);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_NEAR(std::fabs(v[1]), 1.0, 1e-12);
  EXPECT_NEAR(v[2], 0.0, 1e-12);
}

TEST_F(Conic, ParameterTables) {
  ELEM_REF c4 = mk(12, 4, std::vector<double>(46, 0.0));
  ELEM_REF plain = mk(12, 1, std::vector<double>(46, 0.0));
  ELEM_REF other = mk(1, 0, {0.0, 0.0});
  ELEM_REF curve{0, 0};
  int32_t kind = 0, count = 0, st = 0;
  mf_openel12(c4, curve, kind, count, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(kind, 1214);
  mf_openel12(other, curve, kind, count, st);
  EXPECT_EQ(st, 15);
  mf_openel12(plain, curve, kind, count, st);
  EXPECT_EQ(st, 15);
  std::vector<double> a(201), b(201);
  for (int i = 0; i < 201; ++i)
    a[static_cast<std::size_t>(i)] = i * 0.5, b[static_cast<std::size_t>(i)] = -i;
  mf_crvtabput(c4, 3, a.data(), b.data(), 9.0, st);
  EXPECT_EQ(st, 12) << "the table is not created here";
  // A table of two pairs, then replaced by three.
  const double init[5] = {1, 2, 3, 4, 5};
  el_putsub_v(c4, 21, 1, 6, 10, init, st);
  ASSERT_EQ(st, 0);
  mf_openel12(c4, curve, kind, count, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(kind, 1204);
  EXPECT_EQ(count, 2);
  mf_crvtabput(c4, 201, a.data(), b.data(), 9.0, st);
  EXPECT_EQ(st, 14);
  mf_crvtabput(c4, 1, a.data(), b.data(), 9.0, st);
  EXPECT_EQ(st, 14);
  double ra[200], rb[200], last = 0;
  int32_t n = 0;
  mf_openel13(c4, curve, kind, n, ra, rb, last, st);
  EXPECT_EQ(n, 2) << "the refused writes left the table as it was";
  mf_crvtabput(c4, 3, a.data(), b.data(), 9.0, st);
  EXPECT_EQ(st, 0);
  mf_openel13(c4, curve, kind, n, ra, rb, last, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(curve.off, c4.off);
  ASSERT_EQ(n, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ra[i], a[static_cast<std::size_t>(i)]);
    EXPECT_EQ(rb[i], b[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(last, 9.0);
  const double beside[1] = {0};
  el_putsub_v(c4, 19, 1, 6, 2, beside, st);
  mf_openel12(c4, curve, kind, count, st);
  EXPECT_EQ(kind, 1207);
}

TEST_F(Conic, CircleLengthsAreRadiusTimesAngle) {
  const double r = 2.0;
  ELEM_REF c = arc(1, 1, r, 0, 0, r, 0.0, 2 * kPi);
  // The Gauss weights sum to 1.0000000149: lengths are that much long.
  auto rel = [](double x) { return 2e-8 * x; };
  for (int32_t k = 1; k <= 4; ++k)
    EXPECT_NEAR(mf_upg_w17(c, k, 0.0, 1.0), r * kPi / 2, rel(r * kPi / 2));
  EXPECT_NEAR(mf_upg_w15(c, 1, 0.0, 4, 1.0), 2 * kPi * r, rel(2 * kPi * r));
  // Partial pieces: the angle between the two points.
  const double ts[3] = {0.2, 0.5, 0.9};
  for (double t : ts) {
    double p[2], q[2];
    at(c, 2, 0.0, p);
    at(c, 2, t, q);
    const double ang = std::atan2(q[1] - 1, q[0] - 1) - std::atan2(p[1] - 1, p[0] - 1);
    EXPECT_NEAR(mf_upg_w17(c, 2, 0.0, t), r * ang, rel(r * ang) + 1e-12) << t;
  }
  EXPECT_EQ(mf_upg_w17(c, 2, 0.4, 0.4), 0.0);
  // Wrapping on the closed conic: halves of 3 and 1 and the whole of 4.
  const double wrap = mf_upg_w15(c, 3, 0.5, 1, 0.5);
  EXPECT_NEAR(wrap,
              mf_upg_w17(c, 3, 0.5, 1.0) + mf_upg_w17(c, 4, 0.0, 1.0) + mf_upg_w17(c, 1, 0.0, 0.5),
              1e-12);
  EXPECT_NEAR(wrap, r * kPi, rel(r * kPi));
  ELEM_REF p = mk(1, 0, {0, 0});
  EXPECT_EQ(mf_upg_w15(p, 1, 0.0, 1, 1.0), 0.0);
}

TEST_F(Conic, EllipseLengthsAgainstEllipticIntegrals) {
  for (const Golden& g : kGolden) {
    ELEM_REF c = arc(0, 0, g.a, 0, 0, g.b, g.t0, g.t1);
    const std::vector<double> v = vals(c);
    const double len =
        mf_upg_w15(c, static_cast<int32_t>(v[0]), v[1], static_cast<int32_t>(v[2]), v[3]);
    EXPECT_NEAR(len, g.length, 2e-6 * g.length) << g.a << " " << g.b << " " << g.t0 << " " << g.t1;
  }
}

TEST_F(Conic, StraightSegmentsAndOpenCurves) {
  // A straight piece of a polyline conic (12/3) between (1, 1) and (1.6, 1.8).
  ELEM_REF s = mk(12, 3, {1, 0, 1, 1, 1.0, 1.0, 1.6, 1.8});
  EXPECT_NEAR(mf_upg_w17(s, 1, 0.0, 1.0), 1.0, 2e-8);
  // Not closed: an end before the start gives nothing.
  EXPECT_EQ(mf_upg_w15(s, 1, 0.8, 1, 0.2) > 0.0, false);
  ELEM_REF open = mk(12, 2, {3, 0, 1, 0, 0});
  EXPECT_EQ(mf_upg_w15(open, 3, 0.0, 1, 0.0), 0.0);
}

TEST_F(Conic, ANearCuspSegmentStaysWithinTheStack) {
  // A polynomial piece whose derivative vanishes at t = 0.5 (control points (0,0), (1,1),
  // (0,1), (1,0)); shape values a = 1, b = 0.
  std::vector<double> v(46, 0.0);
  v[0] = 1, v[1] = 0, v[2] = 1, v[3] = 1;
  const double seg[12] = {0, 0, 3, 3, 1, 0, 3, -3, 3, -3, 1, 0};
  for (int i = 0; i < 12; ++i) v[static_cast<std::size_t>(4 + i)] = seg[i];
  ELEM_REF c = mk(12, 1, v);
  const double len = mf_upg_w17(c, 1, 0.0, 1.0);
  // Reference: a fine polyline of the same cubic.
  double ref = 0, px = 0, py = 0;
  for (int i = 1; i <= 200000; ++i) {
    const double t = i / 200000.0, u = 1 - t;
    const double x = 3 * u * u * t * 1 + 3 * u * t * t * 0 + t * t * t * 1;
    const double y = 3 * u * u * t * 1 + 3 * u * t * t * 1;
    ref += std::hypot(x - px, y - py);
    px = x, py = y;
  }
  EXPECT_TRUE(std::isfinite(len));
  EXPECT_NEAR(len, ref, 1e-3 * ref);
}

TEST(ConicPts, PrincipalAxesOfConjugateSemiDiameters) {
  const double U[2] = {2, 0}, V[2] = {1, 1};
  double u2[2], v2[2], s2 = 0, e2 = 0;
  int32_t st = -1;
  rg_conicpts(1, U, V, 0.3, 1.4, u2, v2, s2, e2, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(u2[0] * v2[0] + u2[1] * v2[1], 0.0, 1e-12);
  // The same points at the matching angles.
  for (double t : {0.3, 1.4}) {
    const double t2 = t == 0.3 ? s2 : e2;
    EXPECT_NEAR(std::cos(t) * U[0] + std::sin(t) * V[0],
                std::cos(t2) * u2[0] + std::sin(t2) * v2[0], 1e-12);
    EXPECT_NEAR(std::cos(t) * U[1] + std::sin(t) * V[1],
                std::cos(t2) * u2[1] + std::sin(t2) * v2[1], 1e-12);
  }
  const double P[2] = {1, 1}, Q[2] = {2, 2};
  u2[0] = 7;
  rg_conicpts(1, P, Q, 0.0, 1.0, u2, v2, s2, e2, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(u2[0], 7.0) << "outputs unchanged";
}

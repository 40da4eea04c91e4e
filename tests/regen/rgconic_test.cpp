// Conic and tangent helpers against closed forms computed here: the ellipse of an
// associative conic, principal axes, tangents to two circles, to a curve and to two
// ellipses, the normal form of circle and ellipse records, and the start-value generator.
#include "regen/rgconic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/geom.h"
#include "modelfile/mfconic.h"
#include "modelfile/xf_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;

using RgConic = XfModel;

TEST_F(RgConic, GeomfixGivesCentreSemiAxesAndTheOwnRange) {
  struct Row {
    double in[8];
    double a, b;  // principal semi-axis lengths
  };
  // A circle, an ellipse from conjugate semi-diameters (2, 0) and (1, 1), and an arc.
  const double l1 = std::sqrt(3 + std::sqrt(5.0)), l2 = std::sqrt(3 - std::sqrt(5.0));
  const Row rows[] = {{{1, 2, 3, 0, 0, 3, 0, kTwoPi}, 3, 3},
                      {{-1, 0.5, 2, 0, 1, 1, 0, kTwoPi}, l1, l2},
                      {{0, 0, 4, 0, 0, 2, 0.4, 2.2}, 4, 2}};
  for (const Row& r : rows) {
    const ELEM_REF e = conic(r.in);
    for (int32_t mode : {0, 1}) {
      double rec[8];
      int32_t st = 9;
      rg_geomfix(mode, e, rec, st);
      ASSERT_EQ(st, 0);
      EXPECT_NEAR(rec[0], r.in[0], 1e-9);
      EXPECT_NEAR(rec[1], r.in[1], 1e-9);
      EXPECT_NEAR(rec[2] * rec[4] + rec[3] * rec[5], 0.0, 1e-9);  // orthogonal
      const double la = std::hypot(rec[2], rec[3]), lb = std::hypot(rec[4], rec[5]);
      EXPECT_NEAR(std::max(la, lb), r.a, 1e-9);
      EXPECT_NEAR(std::min(la, lb), r.b, 1e-9);
      if (mode == 0) {
        EXPECT_EQ(rec[6], 0.0);
        EXPECT_EQ(rec[7], kTwoPi);
        continue;
      }
      // The angles name the element's own end points.
      double sp[3], ep[3], t[3];
      el_geom(e, sp, ep, t, t, st);
      const double ps[2] = {rec[0] + std::cos(rec[6]) * rec[2] + std::sin(rec[6]) * rec[4],
                            rec[1] + std::cos(rec[6]) * rec[3] + std::sin(rec[6]) * rec[5]};
      const double pe[2] = {rec[0] + std::cos(rec[7]) * rec[2] + std::sin(rec[7]) * rec[4],
                            rec[1] + std::cos(rec[7]) * rec[3] + std::sin(rec[7]) * rec[5]};
      EXPECT_NEAR(ps[0], sp[0], 1e-7);
      EXPECT_NEAR(ps[1], sp[1], 1e-7);
      EXPECT_NEAR(pe[0], ep[0], 1e-7);
      EXPECT_NEAR(pe[1], ep[1], 1e-7);
    }
  }
  // A circle element is no associative conic.
  double rec[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  int32_t st = 0;
  rg_geomfix(0, mk(3, 0, {0, 0, 1, 0, kTwoPi}), rec, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(rec[0], 7);
}

TEST_F(RgConic, ConicRangeRefusesParallelSemiDiameters) {
  const double in[8] = {0, 0, 4, 0, 0, 2, 0.4, 2.2};
  const ELEM_REF e = conic(in);
  const double bad[8] = {0, 0, 2, 0, 4, 0, 0, kTwoPi};
  double out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  int32_t st = 0;
  rg_conicrange(e, bad, out, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(out[0], 9);
  const double none[8] = {0, 0, 0, 2, 0, 3, 0, kTwoPi};  // no x in either
  rg_conicrange(e, none, out, st);
  EXPECT_EQ(st, 1);
}

TEST_F(RgConic, ConicptsNamesTheSamePoints) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> U(-5, 5), A(-3, 3);
  for (int dim : {1, 3}) {
    const int n = dim == 1 ? 2 : 3;
    for (int k = 0; k < 200; ++k) {
      double a[3], b[3], a2[3], b2[3], s2 = 0, e2 = 0;
      for (int i = 0; i < n; ++i) a[i] = U(rng), b[i] = U(rng);
      const double s0 = A(rng), s1 = s0 + 1.3;
      int32_t st = 9;
      rg_conicpts(dim, a, b, s0, s1, a2, b2, s2, e2, st);
      if (st != 0) continue;
      double dab = 0;
      for (int i = 0; i < n; ++i) dab += a2[i] * b2[i];
      EXPECT_NEAR(dab, 0.0, 1e-9);
      for (double f : {0.0, 0.4, 1.0}) {
        const double s = s0 + f * (s1 - s0), t = s2 + f * (e2 - s2);
        for (int i = 0; i < n; ++i)
          EXPECT_NEAR(a[i] * std::cos(s) + b[i] * std::sin(s),
                      a2[i] * std::cos(t) + b2[i] * std::sin(t), 1e-9);
      }
    }
  }
  // Parallel or too short: status 1, outputs untouched.
  const double p[2] = {1, 2}, q[2] = {2, 4}, z[2] = {0.00001, 0};
  double a2[2] = {9, 9}, b2[2] = {9, 9}, s2 = 9, e2 = 9;
  int32_t st = 0;
  rg_conicpts(1, p, q, 0.0, 1.0, a2, b2, s2, e2, st);
  EXPECT_EQ(st, 1);
  rg_conicpts(1, p, z, 0.0, 1.0, a2, b2, s2, e2, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(a2[0], 9);
  EXPECT_EQ(s2, 9);
  // Perpendicular ones come back unchanged.
  const double u[2] = {3, 0}, v[2] = {0, -1};
  rg_conicpts(1, u, v, 0.5, 2.0, a2, b2, s2, e2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(a2[0], 3);
  EXPECT_EQ(b2[1], -1);
  EXPECT_EQ(s2, 0.5);
  EXPECT_EQ(e2, 2.0);
}

TEST_F(RgConic, TangentOfTwoCircles) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> U(-10, 10), R(0.5, 3);
  int found = 0;
  for (int k = 0; k < 300; ++k) {
    const double A[3] = {U(rng), U(rng), R(rng)}, B[3] = {U(rng), U(rng), R(rng)};
    const double ha[2] = {U(rng), U(rng)}, hb[2] = {U(rng), U(rng)};
    double l[5];
    int32_t st = 9;
    rg_tan2circ(A, B, ha, hb, l, st);
    if (st != 0) {
      // No tangent only for nested circles, or overlapping ones when the hints ask for an
      // inner tangent.
      EXPECT_LE(std::hypot(B[0] - A[0], B[1] - A[1]), A[2] + B[2] + 1e-9);
      continue;
    }
    ++found;
    EXPECT_NEAR(std::hypot(l[0], l[1]), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(l[0] * A[0] + l[1] * A[1] - l[2]), A[2], 1e-9);
    EXPECT_NEAR(std::fabs(l[0] * B[0] + l[1] * B[1] - l[2]), B[2], 1e-9);
    // The positions are those of the centres along the line.
    EXPECT_NEAR(l[3], l[1] * A[0] - l[0] * A[1], 1e-12);
    EXPECT_NEAR(l[4], l[1] * B[0] - l[0] * B[1], 1e-12);
  }
  EXPECT_GT(found, 200);
  // Equal circles, hints on the same side: the outer tangent, parallel to the centre line;
  // on opposite sides the inner tangent through the midpoint.
  const double A[3] = {0, 0, 1}, B[3] = {6, 0, 1}, up[2] = {0, 5}, up2[2] = {6, 5},
               down2[2] = {6, -5};
  double l[5];
  int32_t st = 9;
  rg_tan2circ(A, B, up, up2, l, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(std::fabs(l[1]), 1.0, 1e-12);
  rg_tan2circ(A, B, up, down2, l, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(l[0] * 3 + l[1] * 0 - l[2], 0.0, 1e-12);
  const double inner[3] = {0.5, 0, 0.2};
  rg_cirtan2(A, inner, up, up, l, st);
  EXPECT_EQ(st, 1);
}

TEST_F(RgConic, GeneratorAndTwoEllipseTangent) {
  uint32_t state = 0;
  const int32_t want[4] = {3886693, -622213942, 692806447, -2069878380};
  for (int32_t w : want) {
    const double v = rg_tan2gen(state);
    EXPECT_EQ(static_cast<int32_t>(state), w);
    EXPECT_NEAR(v, (w % 1000000) * 1e-6 * kTwoPi, 1e-15);
  }
  // Two separated ellipses: the Newton iteration converges to a common tangent, the same
  // way on every run.
  const double a1[2] = {3, 0}, b1[2] = {0, 1}, c1[2] = {0, 0};
  const double a2[2] = {1, 1}, b2[2] = {-0.5, 0.5}, c2[2] = {10, 2};
  double first[4] = {};
  for (int run = 0; run < 2; ++run) {
    double p1[2] = {0, 0}, p2[2] = {0, 0}, t = 0, u = 0;
    int32_t result = -1;
    rg_tan2conic(a1, b1, c1, p1, t, a2, b2, c2, p2, u, 0, 0, result);
    ASSERT_GT(result, 0);
    const double D[2] = {p2[0] - p1[0], p2[1] - p1[1]};
    const double T1[2] = {-std::sin(t) * a1[0] + std::cos(t) * b1[0],
                          -std::sin(t) * a1[1] + std::cos(t) * b1[1]};
    const double T2[2] = {-std::sin(u) * a2[0] + std::cos(u) * b2[0],
                          -std::sin(u) * a2[1] + std::cos(u) * b2[1]};
    EXPECT_LT(std::fabs(D[0] * T1[1] - D[1] * T1[0]), 1e-9);
    EXPECT_LT(std::fabs(D[0] * T2[1] - D[1] * T2[0]), 1e-9);
    if (run == 0) {
      first[0] = p1[0], first[1] = p1[1], first[2] = p2[0], first[3] = p2[1];
    } else {
      EXPECT_EQ(p1[0], first[0]);
      EXPECT_EQ(p2[1], first[3]);
    }
  }
}

TEST_F(RgConic, TangentFromACircleToACurveSegment) {
  // A straight segment from (0, 5) to (10, 5) and a circle of radius 1 at the origin.
  const double seg[12] = {0, 5, 10, 0, 1, 0, 1, 0, 10, 0, 10, 5};
  const double circle[3] = {0, 0, 1}, hint[2] = {-2, 0};
  double pt[2], tan[2], t = 0;
  int32_t st = 9;
  // On a straight segment the tangent from the circle touches nowhere: no sign change.
  const double zero = 0.0;
  rg_tancurve(circle, hint, seg, 0.0, 1.0, zero, pt, tan, t, st);
  EXPECT_EQ(st, 1);
  // A parabola-like arc y = 5 - (x - 5)^2 / 5 over x in 0..10: some touch point exists.
  const double arc[12] = {0, 0, 10, 20, 1, 0, 1, 0, 10, -20, 10, 0};
  int hits = 0;
  for (int q = 0; q < 4; ++q) {
    rg_tancurve(circle, hint, arc, 0.25 * q, 0.25 * (q + 1), zero, pt, tan, t, st);
    if (st != 0) continue;
    ++hits;
    // The line from the circle through the point is along the curve's tangent there.
    const double pc[3] = {pt[0], pt[1], 0}, o[2] = {0, 0};
    double l[5];
    int32_t s2 = 9;
    rg_cirtan2(circle, pc, hint, o, l, s2);
    ASSERT_EQ(s2, 0);
    EXPECT_LT(std::fabs(tan[0] * l[0] + tan[1] * l[1]), 0.0001);
  }
  EXPECT_GT(hits, 0);
  // An end point inside the circle is no tangent point: status 1 (not 0).
  const double big[3] = {0, 0, 20};
  rg_tancurve(big, hint, arc, 0.0, 1.0, zero, pt, tan, t, st);
  EXPECT_EQ(st, 1);
  // All control points coincide: the search ends.
  const double dot[12] = {3, 3, 0, 0, 1, 0, 1, 0, 0, 0, 3, 3};
  rg_tancurve(circle, hint, dot, 0.0, 1.0, zero, pt, tan, t, st);
  EXPECT_TRUE(st == 0 || st == 1);
}

TEST_F(RgConic, TangentToAConicWithAFarHint) {
  // An ellipse about (20, 0); a hint 10^4 units away still gets a tangent.
  const double in[8] = {20, 0, 4, 0, 0, 2, 0, kTwoPi};
  const ELEM_REF e = conic(in);
  const double circle[3] = {0, 0, 1}, ha[2] = {0, 5}, hb[2] = {20, 10000};
  double l[5];
  int32_t st = 9;
  rg_tanconic(circle, e, ha, hb, l, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(std::fabs(l[2]), 1.0, 1e-6);  // touches the unit circle at the origin
}

TEST_F(RgConic, NormalFormOfCircleAndEllipseRecords) {
  struct Row {
    int32_t mode;
    double in[9];
    int32_t status;
    double s, e;
  };
  const Row rows[] = {
      {2, {0, 0, 1, 3.5, 4.0}, -1, 3.5 - kTwoPi, 4.0 - kTwoPi},
      {2, {0, 0, 1, 0.0, 6.2831849}, -1, 0.0, kTwoPi},
      {2, {0, 0, 1, 1.0, 1.0}, -1, 0.0, kTwoPi},
      {2, {0, 0, 1, 2.0, 1.0}, -1, 2.0, 1.0 + kTwoPi},
      {0, {0, 0, 2, 0.5, 1.0, 2, 0, 0, 3}, 2, 0.5, 1.0},
      // Equal axes: a circle, turned so that u lies along x.
      {0, {0, 0, 2, 0.1, 0.9, 0, 2, -2, 0}, 1, 0.1 + kPi / 2, 0.9 + kPi / 2},
  };
  for (const Row& r : rows) {
    double in[9] = {};
    std::copy(r.in, r.in + 9, in);
    double out[9];
    int32_t st = -1;
    rg_conicpt2(r.mode, in, out, st);
    if (r.status >= 0) {
      EXPECT_EQ(st, r.status);
    }
    EXPECT_NEAR(out[3], r.s, 1e-12) << r.in[3];
    EXPECT_NEAR(out[4], r.e, 1e-12) << r.in[4];
  }
  // The circle case sets u = (r, 0), v = (0, r).
  double c[9] = {0, 0, 2, 0.1, 0.9, 0, 2, -2, 0}, out[9];
  int32_t st = 0;
  rg_conicpt2(0, c, out, st);
  EXPECT_EQ(out[5], 2);
  EXPECT_EQ(out[6], 0);
  EXPECT_EQ(out[8], 2);
  // A clockwise ellipse becomes counter-clockwise: angles pi - end, pi - start, u negated.
  double cw[9] = {0, 0, 3, 0.2, 0.7, 3, 0, 0, -1};
  rg_conicpt2(0, cw, out, st);
  EXPECT_EQ(st, 2);
  EXPECT_NEAR(out[3], kPi - 0.7, 1e-12);
  EXPECT_NEAR(out[4], kPi - 0.2, 1e-12);
  EXPECT_EQ(out[5], -3);
  EXPECT_GT(out[5] * out[8] - out[6] * out[7], 0.0);
  // A degenerate axis: nothing written.
  double deg[9] = {0, 0, 3, 0.2, 0.7, 0, 0, 0, 1};
  out[3] = 42;
  rg_conicpt2(0, deg, out, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(out[3], 42);
}

TEST_F(RgConic, Exchanges) {
  double x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
  rg_swapn(x, y, 0);
  EXPECT_EQ(x[0], 1);
  rg_pairmap(x, y, 2);
  EXPECT_EQ(x[0], 4);
  EXPECT_EQ(x[2], 3);
  EXPECT_EQ(y[1], 2);
  ELEM_REF a{1, 2}, b{3, 4};
  rg_swappair(a, b);
  EXPECT_EQ(a.off, 4);
  EXPECT_EQ(b.hdl, 1);
}

}  // namespace

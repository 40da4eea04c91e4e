/*
 * Checks the routines for a cubic segment in its three forms: twelve stored values, homogeneous
 * Bezier points and power coefficients. Segments are built in stored form, crv_extcrv2 turns them
 * into Bezier points, and crv_bezpow turns those into power coefficients. The test's own
 * evaluators, bernstein and powval, work straight from the definitions and serve as the reference
 * for conversion, splitting and offset points. Boxes, box overlap and flatness are tested on
 * Bezier points and hand-made boxes. Exact comparisons mark results that must agree without
 * rounding differences.
 */
#include "curves/segments/crvseg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "base/blkall.h"
#include "base/units.h"
#include "model/geom.h"

namespace {

class CrvSeg : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

// A stored segment from its end points, end tangents and shape values.
void mkseg(CRVSEG& s, double x0, double y0, double dx0, double dy0, double a, double b, double dx1,
           double dy1, double x1, double y1) {
  // Slots 6 and 7 get a non-zero filler that no expected value takes into account, so a conversion
  // that used them would fail.
  const double v[12] = {x0, y0, dx0, dy0, a, b, 7.0, 7.0, dx1, dy1, x1, y1};
  std::memcpy(s, v, sizeof v);
}

// The point in the plane of a rational Bezier segment at t, by the Bernstein form.
void bernstein(const BEZSEG& b, double t, double* p) {
  // X and Y of a control point are already multiplied by its weight, so they are summed as they
  // stand and divided once by W at the end.
  const double s = 1.0 - t;
  const double f[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
  double X = 0, Y = 0, W = 0;
  for (int i = 0; i < 4; ++i) {
    X += f[i] * b[3 * i];
    Y += f[i] * b[3 * i + 1];
    W += f[i] * b[3 * i + 2];
  }
  p[0] = X / W;
  p[1] = Y / W;
}

// Power form evaluated by its definition (three homogeneous coordinates).
void powval(const POWSEG& c, double t, double* h) {
  // Horner's scheme, with the cubic coefficients in c[0..2] and the constants in c[9..11], each
  // triple in the order X, Y, W. The caller divides by h[2].
  for (int k = 0; k < 3; ++k) h[k] = ((c[k] * t + c[3 + k]) * t + c[6 + k]) * t + c[9 + k];
}

// A random segment with positive weights (a = 1, b in [-1.5, 3]: inner weight 0.5 to 2).
void randseg(std::mt19937& rng, CRVSEG& s, bool rational) {
  std::uniform_real_distribution<double> u(-5, 5), ub(-1.5, 3.0);
  // The order in which these arguments are evaluated is left to the compiler, so one seed can give
  // different segments on different builds. Tests must hold for any segment in these ranges.
  mkseg(s, u(rng), u(rng), u(rng), u(rng), 1.0, rational ? ub(rng) : 0.0, u(rng), u(rng), u(rng),
        u(rng));
}

// Random control points in [-10, 10]; weights 1 when poly, else in [0.2, 4].
void randbez(std::mt19937& rng, BEZSEG& b, bool poly) {
  std::uniform_real_distribution<double> u(-10, 10), uw(0.2, 4);
  for (int i = 0; i < 4; ++i) {
    b[3 * i] = u(rng);
    b[3 * i + 1] = u(rng);
    b[3 * i + 2] = poly ? 1.0 : uw(rng);
  }
}

// The Bezier and power forms of a stored segment.
void forms(const CRVSEG& s, BEZSEG& b, POWSEG& c) {
  crv_extcrv2(s, b);
  crv_bezpow(b, c);
}

TEST_F(CrvSeg, StraightSegmentIsAPolynomialThirdsPolygon) {
  struct Case {
    double x0, y0, x1, y1;
  };
  const Case cases[] = {{0, 0, 3, 0}, {1, 2, -2, 8}, {-5, 4, -5, -2}, {1e3, -7, 1e3 + 0.3, -7.6}};
  for (const Case& c : cases) {
    const double dx = c.x1 - c.x0, dy = c.y1 - c.y0;
    CRVSEG s;
    mkseg(s, c.x0, c.y0, dx, dy, 1, 0, dx, dy, c.x1, c.y1);
    BEZSEG b;
    crv_extcrv2(s, b);
    // With both tangents equal to the chord, the inner points fall at its thirds: (1, 0) and (2,
    // 0) for the first case.
    const double want[12] = {c.x0,          c.y0,          1, c.x0 + dx / 3, c.y0 + dy / 3, 1,
                             c.x1 - dx / 3, c.y1 - dy / 3, 1, c.x1,          c.y1,          1};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(b[i], want[i], 1e-12) << "value " << i;
    POWSEG p;
    crv_bezpow(b, p);
    // Indices 2, 5, 8 and 11 are the coefficients of the denominator, which must be exactly the
    // constant 1 for a polynomial segment.
    EXPECT_EQ(p[2], 0.0);
    EXPECT_EQ(p[5], 0.0);
    EXPECT_EQ(p[8], 0.0);
    EXPECT_EQ(p[11], 1.0);
  }
}

TEST_F(CrvSeg, InnerWeightFromTheShapeValues) {
  const double inf = std::numeric_limits<double>::infinity();
  // The expected weight is 1 + (b/a)/3 when b/a is finite and 1 otherwise. In the overflow row
  // 1e10 / 1e-310 would be 1e320, beyond the range of a double.
  struct Case {
    double a, b, w;
    const char* what;
  } cases[] = {
      {1, 3, 2, "1 + (3/1)/3"},
      {2, -3, 0.5, "1 + (-3/2)/3"},
      {1, 0, 1, "b = 0"},
      {0, 0, 1, "b = 0 with a = 0"},
      {-4, 0, 1, "b = 0 with a negative a"},
      {1e300, 0, 1, "b = 0 with a huge a"},
      {0, 1, 1, "a = 0: b/a is not finite, neutral weight"},
      {0, -2, 1, "a = 0 with a negative b"},
      {1e-310, 1e10, 1, "b/a overflows"},
      {inf, 1, 1, "b/a is 0 for an infinite a"},
  };
  for (const auto& c : cases) {
    CRVSEG s;
    mkseg(s, 0, 0, 1, 2, c.a, c.b, 3, -1, 4, 1);
    BEZSEG b;
    crv_extcrv2(s, b);
    EXPECT_EQ(b[2], 1.0) << c.what;
    EXPECT_EQ(b[5], c.w) << c.what;
    EXPECT_EQ(b[8], c.w) << c.what;
    EXPECT_EQ(b[11], 1.0) << c.what;
    POWSEG p;
    crv_bezpow(b, p);
    for (double v : p) EXPECT_TRUE(std::isfinite(v)) << c.what;
    // Equal inner weights cancel in the cubic term, so p[2] is 0 for any w and p[5] and p[8] make
    // the difference. With w = 2 the denominator is 1 + 3t - 3t^2, giving p[8] = 3 and p[5] = -3.
    const bool poly = p[2] == 0.0 && p[5] == 0.0 && p[8] == 0.0 && p[11] == 1.0;
    EXPECT_EQ(poly, c.w == 1.0) << c.what;
  }
}

TEST_F(CrvSeg, BezierKeepsEndPointsAndTangentsOfTheStoredSegment) {
  std::mt19937 rng(3);
  for (int rep = 0; rep < 50; ++rep) {
    CRVSEG s;
    randseg(rng, s, rep % 2 == 1);
    BEZSEG b;
    POWSEG c;
    forms(s, b, c);
    double p[2], t[2];
    // At t = 0 only the constant terms remain, hence the tighter bound on the point than at t = 1,
    // where all four coefficients add up with their rounding.
    el_geom3011b(0.0, c, 0.0, p, t);
    EXPECT_NEAR(p[0], s[0], 1e-12);
    EXPECT_NEAR(p[1], s[1], 1e-12);
    EXPECT_NEAR(t[0], s[2], 1e-9);
    EXPECT_NEAR(t[1], s[3], 1e-9);
    el_geom3011b(1.0, c, 0.0, p, t);
    EXPECT_NEAR(p[0], s[10], 1e-9);
    EXPECT_NEAR(p[1], s[11], 1e-9);
    EXPECT_NEAR(t[0], s[8], 1e-9);
    EXPECT_NEAR(t[1], s[9], 1e-9);
  }
}

TEST_F(CrvSeg, PowerFormEqualsTheBernsteinForm) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> ut(0, 1);
  for (int rep = 0; rep < 200; ++rep) {
    BEZSEG b;
    randbez(rng, b, rep % 3 == 0);
    POWSEG c;
    crv_bezpow(b, c);
    for (int k = 0; k < 5; ++k) {
      const double t = ut(rng);
      double h[3], p[2];
      powval(c, t, h);
      bernstein(b, t, p);
      EXPECT_NEAR(h[0] / h[2], p[0], 1e-9);
      EXPECT_NEAR(h[1] / h[2], p[1], 1e-9);
    }
  }
}

TEST_F(CrvSeg, SplitPartsKeepTheParametrisation) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> ut(0, 1);
  for (int rep = 0; rep < 100; ++rep) {
    BEZSEG b;
    randbez(rng, b, false);
    const double s = ut(rng);
    BEZSEG l, r;
    crv_extcrv(b, s, l, r);
    for (int k = 0; k < 5; ++k) {
      const double v = ut(rng);
      double pw[2], pp[2];
      bernstein(l, v, pp);
      // For a split at s = 0.25, v = 0.5 in the first part is the whole at 0.125, and in the
      // second part the whole at 0.625.
      bernstein(b, s * v, pw);
      EXPECT_NEAR(pp[0], pw[0], 1e-9) << "first part at v is the whole at u v";
      EXPECT_NEAR(pp[1], pw[1], 1e-9);
      bernstein(r, v, pp);
      bernstein(b, s + (1 - s) * v, pw);
      EXPECT_NEAR(pp[0], pw[0], 1e-9) << "second part at v is the whole at u + (1 - u) v";
      EXPECT_NEAR(pp[1], pw[1], 1e-9);
    }
    // In place: the first part over the input, then the second part over the input.
    BEZSEG a, other;
    // Either output may be the input array itself. The result must match that of separate arrays
    // bit for bit, which fails if an output is written before the input it overlaps has been used.
    std::memcpy(a, b, sizeof a);
    crv_extcrv(a, s, a, other);
    EXPECT_EQ(std::memcmp(a, l, sizeof a), 0);
    EXPECT_EQ(std::memcmp(other, r, sizeof a), 0);
    std::memcpy(a, b, sizeof a);
    crv_extcrv(a, s, other, a);
    EXPECT_EQ(std::memcmp(other, l, sizeof a), 0);
    EXPECT_EQ(std::memcmp(a, r, sizeof a), 0);
  }
}

TEST_F(CrvSeg, SplitAtZero) {
  const BEZSEG b = {1, 2, 1, 3, 5, 0.5, -1, 4, 2, 6, 0, 1};
  BEZSEG l, r;
  // At 0 the first part shrinks to four copies of the start point, weight included, and the second
  // is the whole segment unchanged.
  crv_extcrv(b, 0.0, l, r);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(l[3 * i + k], b[k]) << "point " << i;
  EXPECT_EQ(std::memcmp(r, b, sizeof r), 0);
}

TEST_F(CrvSeg, OffsetPointLiesAtTheDistanceOnTheLeft) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> ut(0, 1), ud(0.01, 3);
  for (int rep = 0; rep < 100; ++rep) {
    CRVSEG s;
    randseg(rng, s, rep % 2 == 1);
    BEZSEG b;
    POWSEG c;
    forms(s, b, c);
    const double t = ut(rng);
    // Together with rep % 2 this covers polynomial and rational segments on both sides: of every
    // four, the first two have a positive offset and the last two a negative one.
    const double d = rep % 4 < 2 ? ud(rng) : -ud(rng);
    double q[2], p[2], tan[2], p0[2];
    crv_cubptoff(t, c, d, q);
    el_geom3011b(t, c, d, p, tan);
    EXPECT_EQ(q[0], p[0]) << "one body with the element store's evaluator";
    EXPECT_EQ(q[1], p[1]);
    crv_cubptoff(t, c, 0.0, p0);
    double h[3];
    powval(c, t, h);
    EXPECT_NEAR(p0[0], h[0] / h[2], 1e-9);
    EXPECT_NEAR(p0[1], h[1] / h[2], 1e-9);
    // Tangent of the curve itself, by a central difference.
    double hp[3], hm[3];
    // t - e or t + e may fall slightly outside [0, 1], where the power form can still be
    // evaluated. The difference quotient is approximate, so the check along the normal gets the
    // wider bound 1e-5.
    const double e = 1e-6;
    powval(c, t + e, hp);
    powval(c, t - e, hm);
    const double tx = (hp[0] / hp[2] - hm[0] / hm[2]) / (2 * e);
    const double ty = (hp[1] / hp[2] - hm[1] / hm[2]) / (2 * e);
    const double mx = q[0] - p0[0], my = q[1] - p0[1];
    EXPECT_NEAR(std::hypot(mx, my), std::fabs(d), 1e-9);
    EXPECT_NEAR((mx * tx + my * ty) / std::hypot(tx, ty), 0.0, 1e-5) << "along the normal";
    // The cross product of tangent and move is positive on the left. For tangent (1, 0) and d = -1
    // the move is (0, -1) and the cross product -1, so the product with d is again positive.
    EXPECT_GT((tx * my - ty * mx) * d, 0.0) << "left for positive d, right for negative";
  }
}

TEST_F(CrvSeg, OffsetPointUnmoved) {
  CRVSEG s;
  mkseg(s, 0, 0, 3, 0, 1, 0, 3, 0, 3, 0);
  BEZSEG b;
  POWSEG c;
  crv_extcrv2(s, b);
  crv_bezpow(b, c);
  for (double d : {0.0, 1e-6, -1e-6, 5e-7}) {
    double q[2];
    crv_cubptoff(0.5, c, d, q);
    EXPECT_EQ(q[0], 1.5) << d;
    EXPECT_EQ(q[1], 0.0) << d;
  }
  double q[2];
  crv_cubptoff(0.5, c, 2e-6, q);
  EXPECT_NEAR(q[1], 2e-6, 1e-15) << "just above the limit the point moves";
  // A cusp: both tangents 0 and equal end points give a zero tangent at t = 0.
  mkseg(s, 1, 1, 0, 0, 1, 0, 0, 0, 4, 1);
  crv_extcrv2(s, b);
  crv_bezpow(b, c);
  // The start tangent is (0, 0), so there is no normal to move along, and the point (1, 1) stays
  // despite the offset of 2.
  crv_cubptoff(0.0, c, 2.0, q);
  EXPECT_EQ(q[0], 1.0);
  EXPECT_EQ(q[1], 1.0);
}

TEST_F(CrvSeg, StoreCoefficientsEqualThePowerFormOfTheBezier) {
  std::mt19937 rng(13);
  for (int rep = 0; rep < 60; ++rep) {
    CRVSEG s;
    randseg(rng, s, rep % 3 != 0);
    if (rep % 10 == 5) {
      s[4] = 0.0;  // a = 0 with b != 0: the neutral weight in both
      s[5] = 1.0;
    }
    BEZSEG b;
    POWSEG c, g;
    forms(s, b, c);
    el_geom3011c(s, g);
    for (int i = 0; i < 12; ++i) {
      ASSERT_TRUE(std::isfinite(g[i]));
      EXPECT_NEAR(g[i], c[i], 1e-9 * (1 + std::fabs(c[i]))) << "rep " << rep << " value " << i;
    }
    // Polynomial in one exactly when polynomial in the other.
    EXPECT_EQ(g[2] == 0 && g[5] == 0 && g[8] == 0 && g[11] == 1,
              c[2] == 0 && c[5] == 0 && c[8] == 0 && c[11] == 1);
  }
}

TEST_F(CrvSeg, ZeroShapeValueAGivesFiniteValues) {
  CRVSEG s;
  mkseg(s, 0, 0, 1, 2, 0.0, 1.0, 3, -1, 4, 1);
  BEZSEG b;
  POWSEG c, g;
  forms(s, b, c);
  el_geom3011c(s, g);
  // b/a is infinite here, and an infinity in one form would spread to those made from it. Each
  // form is therefore checked, then the offset point and the offset box.
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(std::isfinite(b[i]));
    EXPECT_TRUE(std::isfinite(c[i]));
    EXPECT_TRUE(std::isfinite(g[i]));
  }
  for (double t : {0.0, 0.3, 1.0}) {
    double p[2], tan[2];
    el_geom3011b(t, g, 0.5, p, tan);
    EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
    EXPECT_TRUE(std::isfinite(tan[0]) && std::isfinite(tan[1]));
  }
  CRVBOX box;
  crv_extrat(&b, 4, 0.5, box);
  for (double v : box) EXPECT_TRUE(std::isfinite(v));
}

// ---- Boxes -------------------------------------------------------------------------------

TEST_F(CrvSeg, BoxHoldsTheSegment) {
  std::mt19937 rng(17);
  for (int rep = 0; rep < 40; ++rep) {
    CRVSEG s;
    randseg(rng, s, rep % 2 == 1);
    BEZSEG b;
    crv_extcrv2(s, b);
    CRVBOX box;
    crv_extrat(&b, 4, 0.0, box);
    // With positive weights the curve stays within the hull of its control points, which the box
    // encloses at offset 0. The 1e-12 only allows for rounding.
    for (int i = 0; i <= 1000; ++i) {
      double p[2];
      bernstein(b, i / 1000.0, p);
      ASSERT_GE(p[0], box[0] - 1e-12);
      ASSERT_GE(p[1], box[1] - 1e-12);
      ASSERT_LE(p[0], box[2] + 1e-12);
      ASSERT_LE(p[1], box[3] + 1e-12);
    }
    EXPECT_DOUBLE_EQ(box[4], std::hypot(box[2] - box[0], box[3] - box[1]));
  }
}

TEST_F(CrvSeg, BoxOfControlPointsOverSeveralSegments) {
  // Two segments in a row; the second point of the second lies at (-3, 9) with weight 0.5.
  const BEZSEG b[2] = {{0, 0, 1, 1, 1, 1, 2, 0, 1, 3, 1, 1},
                       {3, 1, 1, -1.5, 4.5, 0.5, 4, 2, 1, 5, -1, 1}};
  CRVBOX box;
  // The count is in control points and runs on from one segment into the next. Without the
  // division by the weight, the point stored as (-1.5, 4.5, 0.5) would give the limits -1.5 and
  // 4.5.
  crv_extrat(b, 8, 0.0, box);
  EXPECT_EQ(box[0], -3.0);
  EXPECT_EQ(box[1], -1.0);
  EXPECT_EQ(box[2], 5.0);
  EXPECT_EQ(box[3], 9.0);
  crv_extrat(b, 3, 0.0, box);
  EXPECT_EQ(box[2], 2.0) << "only the first three points";
}

TEST_F(CrvSeg, EmptyBoxKeepsStartValues) {
  const BEZSEG b = {1, 1, 1, 2, 2, 1, 3, 3, 1, 4, 4, 1};
  // Offset 0 and offset 5 reach the two ways of making a box. With no points the minimum stays
  // above the maximum, which tells an empty box from a real one.
  for (double d : {0.0, 5.0}) {
    CRVBOX box;
    crv_extrat(&b, 0, d, box);
    EXPECT_EQ(box[0], 1e20);
    EXPECT_EQ(box[1], 1e20);
    EXPECT_EQ(box[2], -1e20);
    EXPECT_EQ(box[3], -1e20);
    EXPECT_DOUBLE_EQ(box[4], std::hypot(2e20, 2e20));
  }
}

TEST_F(CrvSeg, OffsetBoxSamplesWholeSegmentsOnly) {
  // Two segments; with six points only the first (four points) is sampled.
  CRVSEG s;
  BEZSEG b[2];
  mkseg(s, 0, 0, 3, 3, 1, 0, 3, -3, 4, 0);
  crv_extcrv2(s, b[0]);
  // This segment lies far from the first, so sampling it would push the upper limits to about 100.
  mkseg(s, 100, 100, 1, 0, 1, 0, 1, 0, 101, 100);
  crv_extcrv2(s, b[1]);
  POWSEG c;
  crv_bezpow(b[0], c);
  for (double d : {0.5, -0.5}) {
    double lo[2] = {1e20, 1e20}, hi[2] = {-1e20, -1e20};
    // The limits are compared exactly, so these must be the parameters that crv_extrat samples.
    // The box bounds the five samples, and the offset curve may reach beyond it between them.
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      double p[2], tan[2];
      el_geom3011b(t, c, d, p, tan);
      for (int k = 0; k < 2; ++k) {
        lo[k] = std::fmin(lo[k], p[k]);
        hi[k] = std::fmax(hi[k], p[k]);
      }
    }
    CRVBOX box;
    crv_extrat(b, 6, d, box);
    EXPECT_EQ(box[0], lo[0]) << d;
    EXPECT_EQ(box[1], lo[1]) << d;
    EXPECT_EQ(box[2], hi[0]) << d;
    EXPECT_EQ(box[3], hi[1]) << d;
  }
}

TEST_F(CrvSeg, OffsetWithinTheUnitToleranceIsNotApplied) {
  // The tolerance follows the drawing units: an offset below it takes the control points.
  const BEZSEG b = {0, 0, 1, 1, 2, 1, 3, 2, 1, 4, 0, 1};
  CRVBOX box;
  // The control points reach y = 2 but the curve only 1.5, so box[3] shows which way the box was
  // made.
  crv_extrat(&b, 4, 0.0001, box);
  EXPECT_EQ(box[3], 2.0) << "at the start tolerance 0.0001";
  crv_extrat(&b, 4, 0.00011, box);
  EXPECT_LT(box[3], 2.0) << "above it: samples of the offset curve";
  double upi = 100.0;
  chunit(&upi);
  // The two offsets below are chosen around 0.01, and the negative one is judged by its magnitude.
  ASSERT_DOUBLE_EQ(drwunits.pttol, 0.01);
  crv_extrat(&b, 4, 0.005, box);
  EXPECT_EQ(box[3], 2.0) << "within the tolerance of the new units";
  crv_extrat(&b, 4, -0.02, box);
  EXPECT_LT(box[3], 2.0);
}

TEST_F(CrvSeg, BoxOverlap) {
  struct Case {
    // Boxes that share an edge overlap, and a gap of 1.5e-6 still counts as touching while 3e-6
    // does not. The fifth value, the diagonal, is left at 0 in all rows.
    CRVBOX a, b;
    int32_t want;
    const char* what;
  } cases[] = {
      {{0, 0, 1, 1, 0}, {1, 0, 2, 1, 0}, 1, "sharing an edge in x"},
      {{0, 0, 1, 1, 0}, {0, 1, 1, 2, 0}, 1, "sharing an edge in y"},
      {{0, 0, 1, 1, 0}, {1 + 1.5e-6, 0, 2, 1, 0}, 1, "1.5e-6 apart in x"},
      {{0, 0, 1, 1, 0}, {0, 1 + 1.5e-6, 1, 2, 0}, 1, "1.5e-6 apart in y"},
      {{0, 0, 1, 1, 0}, {1 + 3e-6, 0, 2, 1, 0}, 0, "3e-6 apart in x"},
      {{0, 0, 1, 1, 0}, {0, 1 + 3e-6, 1, 2, 0}, 0, "3e-6 apart in y"},
      {{0, 0, 1, 1, 0}, {-2, -2, -3e-6, -3e-6, 0}, 0, "3e-6 apart at a corner"},
      {{0, 0, 10, 10, 0}, {2, 2, 3, 3, 0}, 1, "one inside the other"},
      {{0, 0, 10, 1, 0}, {4, -5, 5, 5, 0}, 1, "crossing bands"},
      {{0, 0, 1, 1, 0}, {5, 5, 6, 6, 0}, 0, "apart"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crv_boxovl(c.a, c.b), c.want) << c.what;
    EXPECT_EQ(crv_boxovl(c.b, c.a), c.want) << c.what << " (other order)";
  }
}

// A polygon (0,0), p1, p2, (10,0) in the plane with weights 1.
void poly(BEZSEG& b, double x1, double y1, double x2, double y2) {
  // The chord lies along the x axis, so the cosine between a leg and the chord is the leg's x
  // component over its length.
  const double v[12] = {0, 0, 1, x1, y1, 1, x2, y2, 1, 10, 0, 1};
  std::memcpy(b, v, sizeof v);
}

TEST_F(CrvSeg, Flatness) {
  // Legs at an angle whose cosine lies just above or below the limit.
  auto leg = [](double cosine, double len) {
    return std::pair<double, double>{len * cosine, len * std::sqrt(1 - cosine * cosine)};
  };
  struct Case {
    // cos1 belongs to the first leg and cos3 to the last. Both must exceed the limit c: at 0.95, a
    // single 0.949 on either side makes the segment not flat.
    double c, cos1, cos3;
    int32_t want;
  } cases[] = {
      {0.95, 0.951, 0.951, 1},    {0.95, 0.949, 0.999, 0}, {0.95, 0.999, 0.949, 0},
      {0.996, 0.9965, 0.9965, 1}, {0.996, 0.9955, 1.0, 0}, {0.996, 1.0, 0.9955, 0},
      {0.95, 0.9965, 0.9955, 1},  // flat for the subdivision of line crossings only
      {0.996, 0.9965, 0.9555, 0},
  };
  for (const auto& c : cases) {
    auto [x1, y1] = leg(c.cos1, 3.0);
    auto [x3, y3] = leg(c.cos3, 2.0);
    BEZSEG b;
    // The last leg is laid out backwards from the chord's end: cosine 0.999 and length 2 put its
    // start at about (8.002, 0.089).
    poly(b, x1, y1, 10 - x3, y3);
    EXPECT_EQ(crv_bezflat(b, c.c), c.want) << c.c << " " << c.cos1 << " " << c.cos3;
  }
  BEZSEG b;
  // The last leg, from (-5, 30) to (10, 0), is steep, so the zero-length first leg alone decides
  // the answer.
  poly(b, 0, 0, -5, 30);
  EXPECT_EQ(crv_bezflat(b, 0.95), 1) << "coinciding first points are flat";
  EXPECT_EQ(crv_bezflat(b, 0.996), 1);
  poly(b, 3e-7, -2e-7, 5, 20);
  EXPECT_EQ(crv_bezflat(b, 0.996), 1) << "a first leg shorter than 1e-6";
  const BEZSEG closed = {0, 0, 1, 5, 5, 1, -5, 5, 1, 5e-7, 0, 1};
  EXPECT_EQ(crv_bezflat(closed, 0.996), 1) << "a chord shorter than 1e-6";
  // A last leg shorter than the unit-vector tolerance stays unscaled: not flat.
  poly(b, 3, 0, 10 - 3e-6, 0);
  EXPECT_EQ(crv_bezflat(b, 0.95), 0);
  // Both short last legs run along the chord. Left unscaled, the one of 3e-6 gives a product of
  // about 3e-6, far below 0.95; the one of 6e-6 is scaled to length 1 and gives 1.
  poly(b, 3, 0, 10 - 6e-6, 0);
  EXPECT_EQ(crv_bezflat(b, 0.95), 1);
  // Rational control points are taken in the plane.
  const BEZSEG r = {0, 0, 1, 6, 0, 2, 14, 0, 2, 10, 0, 1};
  // In the plane the points are x = 0, 3, 7 and 10 in a straight row. Taken undivided, the third
  // would lie at 14 and the last leg would run backwards.
  EXPECT_EQ(crv_bezflat(r, 0.996), 1);
}

}  // namespace

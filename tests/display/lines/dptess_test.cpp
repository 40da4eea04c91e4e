// Conic segment tessellation: the control polyline, point sides, chord counts and the chord
// output of rational and offset Hermite segments.
#include "display/lines/dptess.h"

#include <cmath>
#include <random>
#include <vector>

#include "display/curve_fixture.h"
#include "display/lines/dpcurve.h"
#include "display/lines/dpfont.h"

namespace {

// Fixture for the tests that send segments to the display and read back the polylines written. It
// adds font and symbol scale settings to the CurveTest setup; the tests then change chord_tol or
// view_scale as they need.
class Tess : public CurveTest {
 protected:
  void SetUp() override {
    CurveTest::SetUp();
    int32_t st = 0;
    dp_fontctl(1, 0, ELEM_REF{0, 0}, 0, 0, st);
    dspstat.sym_scale = 1.0;
  }
  // All points of the polylines written, in order, and the polylines' sizes.
  static std::vector<int32_t> sizes() {
    std::vector<int32_t> s;
    for (const El& e : of(PHIGS_EL_POLYLINE)) s.push_back(e.npts());
    return s;
  }
};

// One row of the control polyline table: end points, end tangents, then w as start weight, its
// derivative, end weight, its derivative, in the order dp_tessest takes them. q holds the four
// expected points as x, y pairs.
struct TessCase {
  float P0[2], P1[2], T0[2], T1[2], w[4];
  float q[8];
  float ratio;
};

TEST(TessEst, CaseTable) {
  // With unit weights and no ratio the inner points lie 0.334 of a tangent from their ends: a
  // tangent of 3 gives 0 + 1.002 and 3 - 1.002 = 1.998. In the second row both inner points lie
  // halfway to the corner (1, 0), at (0.5, 0) and (1, 0.5). The last row expects W after P1, so
  // that the polyline does not cross itself.
  const TessCase cases[] = {
      // Straight polynomial segment: chord and Q1W parallel, the default.
      {{0, 0}, {3, 0}, {3, 0}, {3, 0}, {1, 0, 1, 0}, {0, 0, 1.002f, 0, 1.998f, 0, 3, 0}, 0},
      // Rational, perpendicular tangents meeting at (1, 0): ratio 0.5, halfway there.
      {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {1, 0, 1, 0.5f}, {0, 0, 0.5f, 0, 1, 0.5f, 1, 1}, 0.5f},
      // Zero tangents with rational weights: the plain control polygon.
      {{0, 0}, {4, 2}, {0, 0}, {0, 0}, {2, 0, 1, 0}, {0, 0, 0, 0, 4, 2, 4, 2}, 0},
      // Control polygon crossing the chord (an S-curve): P0, Q1, P1, W.
      {{0, 0},
       {3, 0},
       {3, 3},
       {3, 3},
       {1, 0, 1, 0},
       {0, 0, 1.002f, 1.002f, 3, 0, 1.998f, -1.002f},
       0},
  };
  for (const TessCase& c : cases) {
    // The ratio starts at -1, which no row expects, so a call that left it unset would fail even
    // where 0 is wanted.
    float poly[10], ratio = -1.0f;
    dp_tessest(poly, ratio, c.P0, c.P1, c.T0, c.T1, c.w[0], c.w[1], c.w[2], c.w[3]);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(poly[k], c.q[k], 1e-5f) << k;
    EXPECT_NEAR(ratio, c.ratio, 1e-6f);
  }
}

TEST(TessEst, ApproximateLength) {
  // The larger magnitude takes the first factor and the smaller the second, whatever the order or
  // sign of the arguments. Here 3.7902 + 1.1775 = 4.9676, against a true length of 5.
  EXPECT_FLOAT_EQ(dp_aplen(3.0f, -4.0f), 0.9475436f * 4.0f + 0.3924854f * 3.0f);
  EXPECT_FLOAT_EQ(dp_aplen(0.0f, 0.0f), 0.0f);
}

TEST(PtSide, Examples) {
  // The codes follow the projection of the third point on the direction from X to A, as a fraction
  // of that distance: -1 gives 0, 0 gives 2, 0.5 gives 4 and 2 gives 3. When X equals A there is
  // no direction to project on, hence a code of its own.
  const float A[2] = {1, 0}, X[2] = {0, 0};
  const float c0[2] = {-1, 0}, c3[2] = {2, 0}, c2[2] = {0, 5}, c4[2] = {0.5f, 7};
  EXPECT_EQ(dp_ptside(A, X, c0), 0);
  EXPECT_EQ(dp_ptside(A, X, c3), 3);
  EXPECT_EQ(dp_ptside(A, X, c2), 2);
  EXPECT_EQ(dp_ptside(A, X, c4), 4);
  EXPECT_EQ(dp_ptside(X, X, c3), 1);  // X coincides with A
}

// The rule nodes and weights against the Gauss-Legendre rules mapped to [0, 1].
TEST(TessRules, NodesAndWeights) {
  // A node x on [-1, 1] maps to (1 + x) / 2 and its weight is halved, so the weights add up to 1
  // and opposite nodes add up to 1. The middle weight 0.5688... becomes 0.2844...
  const double x5[5] = {0.04691007703066800, 0.23076534494715845, 0.5, 0.76923465505284155,
                        0.95308992296933200};
  const double w5[5] = {0.11846344252809454, 0.23931433524968324, 0.28444444444444444,
                        0.23931433524968324, 0.11846344252809454};
  const double x7[7] = {0.02544604382862074, 0.12923440720030278, 0.29707742431130142, 0.5,
                        0.70292257568869858, 0.87076559279969722, 0.97455395617137926};
  const double w7[7] = {0.06474248308443485, 0.13985269574463833, 0.19091502525255947,
                        0.20897959183673469, 0.19091502525255947, 0.13985269574463833,
                        0.06474248308443485};
  for (int k = 0; k < 5; ++k) {
    // The tolerance leaves room for table values rounded to single precision.
    EXPECT_NEAR(dp_gl5x[k], x5[k], 1e-7) << k;
    EXPECT_NEAR(dp_gl5w[k], w5[k], 1e-7) << k;
  }
  for (int k = 0; k < 7; ++k) {
    EXPECT_NEAR(dp_gl7x[k], x7[k], 1e-7) << k;
    EXPECT_NEAR(dp_gl7w[k], w7[k], 1e-7) << k;
  }
}

TEST(TessRules, ChordCountsAndCaps) {
  // This test does not use the fixture, so it sets up the global state itself and gives chord_tol
  // a value before each group of counts.
  blkall();
  dspstat.chord_tol = 0.001f;
  EXPECT_EQ(dp_hermchords(10.0f, 10.0f), 1);  // straight: f(1) = 0
  EXPECT_EQ(dp_offchords(10.0f, 10.0f), 2);
  // So small a tolerance drives both counts to their upper limit of 200. The length and buffer
  // tests below use the same value to get a known number of chords.
  dspstat.chord_tol = 1e-6f;
  EXPECT_EQ(dp_hermchords(100.0f, 10.0f), 200);
  EXPECT_EQ(dp_offchords(100.0f, 10.0f), 200);
  // A degenerate piece (L = 0) or no tolerance: the fewest chords, never a wild count.
  EXPECT_EQ(dp_offchords(0.0f, 0.0f), 2);
  // A zero tolerance must not reach a division or a conversion to an integer count, even for a
  // clearly curved piece of length 10 over a chord of 5.
  dspstat.chord_tol = 0.0f;
  EXPECT_EQ(dp_hermchords(10.0f, 5.0f), 1);
}

// Reference length of a polynomial Hermite segment between parameters a and b, summed from the
// speed at the middle of 20000 equal steps.
double exact_len(const float* P0, const float* P1, const float* T0, const float* T1, double a,
                 double b) {
  // Coefficients of A t^3 + B t^2 + C t + P0. The derivative 3 A t^2 + 2 B t + C gives T0 at t = 0
  // and T1 at t = 1, which is a quick check after any change here.
  double A[2], B[2], C[2];
  for (int k = 0; k < 2; ++k) {
    A[k] = 2.0 * (P0[k] - P1[k]) + T0[k] + T1[k];
    B[k] = 3.0 * (P1[k] - P0[k]) - 2.0 * T0[k] - T1[k];
    C[k] = T0[k];
  }
  const int n = 20000;
  double s = 0.0;
  for (int i = 0; i < n; ++i) {  // midpoint rule, fine enough for smooth cubics
    const double t = a + (b - a) * (i + 0.5) / n;
    s += std::hypot((3 * A[0] * t + 2 * B[0]) * t + C[0], (3 * A[1] * t + 2 * B[1]) * t + C[1]);
  }
  return s * (b - a) / n;
}

// Adaptive Simpson quadrature of the speed of the polynomial Hermite segment in doubles.
double adaptive_len(const float* P0, const float* P1, const float* T0, const float* T1, double a,
                    double b) {
  double A[2], B[2], C[2];
  for (int k = 0; k < 2; ++k) {
    A[k] = 2.0 * (P0[k] - P1[k]) + T0[k] + T1[k];
    B[k] = 3.0 * (P1[k] - P0[k]) - 2.0 * T0[k] - T1[k];
    C[k] = T0[k];
  }
  auto f = [&](double t) {
    return std::hypot((3 * A[0] * t + 2 * B[0]) * t + C[0], (3 * A[1] * t + 2 * B[1]) * t + C[1]);
  };
  auto simpson = [&](double l, double r) {
    return (r - l) / 6 * (f(l) + 4 * f((l + r) / 2) + f(r));
  };
  // Halving an interval cuts Simpson's error about 16 times, so the change between whole and left
  // + right is about 15 times the error that remains. That is why the test uses 15 * eps and the
  // result adds a fifteenth of the change. The depth limit ends the recursion where rounding keeps
  // the change above eps.
  auto rec = [&](auto& self, double l, double r, double whole, double eps, int depth) -> double {
    const double m = (l + r) / 2, left = simpson(l, m), right = simpson(m, r);
    if (depth > 40 || std::fabs(left + right - whole) <= 15 * eps)
      return left + right + (left + right - whole) / 15;
    // Each half gets half the allowed error, so the parts together stay within the caller's eps.
    // The lambda is handed to itself because it cannot refer to its own name while auto is being
    // deduced.
    return self(self, l, m, left, eps / 2, depth + 1) + self(self, m, r, right, eps / 2, depth + 1);
  };
  return rec(rec, a, b, simpson(a, b), 1e-12, 0);
}

// The length estimate itself: on smooth random segments (tangents near the chord's direction,
// so the speed keeps away from 0) and random sub-ranges, within 1e-4 of the quadrature.
TEST(TessRules, PolynomialLengthEstimateAgainstAdaptiveQuadrature) {
  // The fixed seed repeats the same segments on every run, so a failing trial number can be
  // reproduced.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-5.0f, 5.0f), v(0.0f, 1.0f), dev(-0.3f, 0.3f);
  for (int trial = 0; trial < 200; ++trial) {
    const float P0[2] = {u(rng), u(rng)}, P1[2] = {u(rng), u(rng)};
    const float cx = P1[0] - P0[0], cy = P1[1] - P0[1];
    // Each end tangent is the chord turned by at most 0.3 radians and scaled by 0.8 to 1.2.
    const float a = dev(rng), b = dev(rng), s0 = 0.8f + v(rng) * 0.4f, s1 = 0.8f + v(rng) * 0.4f;
    const float T0[2] = {s0 * (cx * std::cos(a) - cy * std::sin(a)),
                         s0 * (cx * std::sin(a) + cy * std::cos(a))};
    const float T1[2] = {s1 * (cx * std::cos(b) - cy * std::sin(b)),
                         s1 * (cx * std::sin(b) + cy * std::cos(b))};
    float t0 = v(rng), t1 = v(rng);
    if (t0 > t1) std::swap(t0, t1);
    // Every fourth trial covers the full segment, which two random parameters would practically
    // never give.
    if (trial % 4 == 0) t0 = 0.0f, t1 = 1.0f;
    const double ex = adaptive_len(P0, P1, T0, T1, t0, t1);
    const double L = dp_hermlen(P0, P1, T0, T1, t0, t1);
    // The bound is relative for lengths above 1 and absolute below, so very short sub-ranges do
    // not demand more than float arithmetic can give.
    EXPECT_NEAR(L, ex, 1e-4 * std::max(1.0, ex)) << trial;
  }
  // A sub-range of length 0 has length 0.
  const float Z0[2] = {0, 0}, Z1[2] = {3, 1}, U0[2] = {3, 0}, U1[2] = {3, 2};
  EXPECT_EQ(dp_hermlen(Z0, Z1, U0, U1, 0.4f, 0.4f), 0.0f);
}

TEST_F(Tess, StraightSegmentIsOneChordOffsetTwo) {
  // The last argument of the segment calls places the segment in a chain: 0 starts a polyline, 1
  // continues it, 2 ends it and sends it, and 3 does all of this for a single segment.
  float P0[2] = {0, 0}, P1[2] = {10, 0}, T0[2] = {10, 0}, T1[2] = {10, 0};
  dp_hermseg(ELEM_REF{0, 0}, 0, P0, P1, T0, T1, 1, 0, 1, 0, 0.0f, 1.0f, 3);
  EXPECT_EQ(sizes(), std::vector<int32_t>{2});
  clear();
  // Fresh end points, because dp_hermseg writes its trimmed ends back into the arrays it is given.
  const float Q0[2] = {0, 0}, Q1[2] = {10, 0};
  dp_offseg(ELEM_REF{0, 0}, 0, 0.5f, Q0, Q1, T0, T1, 0.0f, 1.0f, 3);
  const auto pl = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 1u);
  ASSERT_EQ(pl[0].npts(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(pl[0].y(k), 0.5f, 1e-5f);  // left of travel
}

TEST_F(Tess, TinyOnTheScreenIsOneChordAndEmptyRangeNothing) {
  // The tangents are twice the chord, so the shape alone would ask for more chords; the small size
  // is what brings the count down to one.
  float P0[2] = {0, 0}, P1[2] = {0.01f, 0}, T0[2] = {0, 0.02f}, T1[2] = {0, -0.02f};
  dp_hermseg(ELEM_REF{0, 0}, 0, P0, P1, T0, T1, 1, 0, 1, 0, 0.0f, 1.0f, 3);
  EXPECT_EQ(sizes(), std::vector<int32_t>{2});
  clear();
  // A marker count: an empty range in the middle of a chain must neither add a point nor restart
  // the buffer.
  dp_ptbuf.n = 7;
  float Q0[2] = {0, 0}, Q1[2] = {5, 0}, U0[2] = {0, 5}, U1[2] = {0, -5};
  dp_hermseg(ELEM_REF{0, 0}, 0, Q0, Q1, U0, U1, 1, 0, 1, 0, 0.5f, 0.5f, 1);
  dp_offseg(ELEM_REF{0, 0}, 0, 1.0f, Q0, Q1, U0, U1, 0.5f, 0.5f, 1);
  EXPECT_EQ(dp_ptbuf.n, 7);
  EXPECT_TRUE(sizes().empty());
}

TEST_F(Tess, NoViewScaleGivesOneChord) {
  dspstat.view_scale = 0.0f;
  // This segment rises to 5 * 0.25 = 1.25 over a chord of 5, so the single chord comes from the
  // missing scale and not from a flat shape.
  float P0[2] = {0, 0}, P1[2] = {5, 0}, T0[2] = {0, 5}, T1[2] = {0, -5};
  dp_hermseg(ELEM_REF{0, 0}, 0, P0, P1, T0, T1, 1, 0, 1, 0, 0.0f, 1.0f, 3);
  EXPECT_EQ(sizes(), std::vector<int32_t>{2});
}

TEST_F(Tess, PolynomialLengthsMatchQuadrature) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-5.0f, 5.0f);
  dspstat.chord_tol = 1e-6f;
  for (int trial = 0; trial < 20; ++trial) {
    float P0[2] = {u(rng), u(rng)}, P1[2] = {u(rng), u(rng)};
    float T0[2] = {u(rng), u(rng)}, T1[2] = {u(rng), u(rng)};
    // Copies for exact_len, taken before the call because dp_hermseg may change its end points and
    // tangents.
    const float s0[2] = {P0[0], P0[1]}, s1[2] = {P1[0], P1[1]};
    const float r0[2] = {T0[0], T0[1]}, r1[2] = {T1[0], T1[1]};
    clear();
    dp_hermseg(ELEM_REF{0, 0}, 0, P0, P1, T0, T1, 1, 0, 1, 0, 0.0f, 1.0f, 3);
    // 200 chords of a smooth cubic: the polyline length is the curve length closely.
    const auto pl = of(PHIGS_EL_POLYLINE);
    ASSERT_EQ(pl.size(), 1u);
    ASSERT_EQ(pl[0].npts(), 201);
    double s = 0.0;
    for (int k = 1; k < pl[0].npts(); ++k)
      s += std::hypot(pl[0].x(k) - pl[0].x(k - 1), pl[0].y(k) - pl[0].y(k - 1));
    const double ex = exact_len(s0, s1, r0, r1, 0.0, 1.0);
    EXPECT_NEAR(s, ex, 2e-3 * ex + 1e-3);
  }
}

// A rational segment: chord midpoints stay within a few tolerances of the exact curve.
TEST_F(Tess, RationalChordsStayNearTheCurve) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-5.0f, 5.0f), w(0.5f, 2.0f);
  dspstat.chord_tol = 0.01f;
  for (int trial = 0; trial < 20; ++trial) {
    float P0[2] = {u(rng), u(rng)}, P1[2] = {u(rng), u(rng)};
    float T0[2] = {u(rng), u(rng)}, T1[2] = {u(rng), u(rng)};
    // Weights whose quadratic W reaches w1 at t = 1, so that the curve ends at P1.
    const float w0 = w(rng), w1 = w(rng), w0d = 0.25f * u(rng) / 5.0f;
    // W is quadratic, so only three of the four weight values are free. With w0 = 1, w1 = 2 and
    // w0d = 0 this gives w1d = 2, then wa = 3 - 2 = 1 below and W(1) = 1 + 1 = 2 = w1.
    const float w1d = 2.0f * (w1 - w0) - w0d;
    const float p0[2] = {P0[0], P0[1]}, p1[2] = {P1[0], P1[1]}, q0[2] = {T0[0], T0[1]},
                q1[2] = {T1[0], T1[1]};
    clear();
    dp_hermseg(ELEM_REF{0, 0}, 0, P0, P1, T0, T1, w0, w0d, w1, w1d, 0.0f, 1.0f, 3);
    // The exact curve in double.
    std::vector<double> cx, cy;
    double A[2], B[2], C[2], D[2];
    for (int k = 0; k < 2; ++k) {
      // The numerator is a Hermite cubic through w P whose end derivatives are w' P + w T by the
      // product rule. Dividing by W gives the point on the curve.
      A[k] =
          2.0 * w0 * p0[k] - 2.0 * w1 * p1[k] + w0 * q0[k] + w1 * q1[k] + w0d * p0[k] + w1d * p1[k];
      B[k] = 3.0 * (w1 * p1[k] - w0 * p0[k]) - 2.0 * (w0d * p0[k] + w0 * q0[k]) - w1 * q1[k] -
             w1d * p1[k];
      C[k] = w0d * p0[k] + w0 * q0[k];
      D[k] = w0 * p0[k];
    }
    const double wa = 3.0 * (w1 - w0) - 2.0 * w0d - w1d;
    for (int i = 0; i <= 20000; ++i) {
      const double t = i / 20000.0, W = (wa * t + w0d) * t + w0;
      cx.push_back((((A[0] * t + B[0]) * t + C[0]) * t + D[0]) / W);
      cy.push_back((((A[1] * t + B[1]) * t + C[1]) * t + D[1]) / W);
    }
    const auto pl = of(PHIGS_EL_POLYLINE);
    ASSERT_EQ(pl.size(), 1u);
    double worst = 0.0;
    for (int k = 1; k < pl[0].npts(); ++k) {
      // The distance is taken to the nearest of the 20001 samples, since the parameter belonging
      // to a chord's midpoint is not known.
      const double mx = (pl[0].x(k) + pl[0].x(k - 1)) / 2.0,
                   my = (pl[0].y(k) + pl[0].y(k - 1)) / 2.0;
      double best = 1e30;
      for (size_t i = 0; i < cx.size(); ++i)
        best = std::min(best, std::hypot(cx[i] - mx, cy[i] - my));
      worst = std::max(worst, best);
    }
    EXPECT_LT(worst, 8.0 * dspstat.chord_tol) << trial;
  }
}

TEST_F(Tess, OffsetPointsLieAtTheDistanceOnTheirSide) {
  // With these tangents the segment is an arch, y = 10 t (1 - t), with its crest at (5, 2.5).
  const float P0[2] = {0, 0}, P1[2] = {10, 0}, T0[2] = {0, 10}, T1[2] = {0, -10};
  for (float d : {0.5f, -0.5f}) {
    clear();
    dp_offseg(ELEM_REF{0, 0}, 0, d, P0, P1, T0, T1, 0.0f, 1.0f, 3);
    const auto pl = of(PHIGS_EL_POLYLINE);
    ASSERT_EQ(pl.size(), 1u);
    // Each point lies at |d| from the exact segment.
    for (int k = 0; k < pl[0].npts(); ++k) {
      double best = 1e30;
      for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0;
        const double Hx = 10 * (3 * t * t - 2 * t * t * t), Hy = 10 * t * (1 - t);
        best = std::min(best, std::hypot(Hx - pl[0].x(k), Hy - pl[0].y(k)));
      }
      EXPECT_NEAR(best, std::fabs(d), 0.01) << k;
    }
    // Over the top the left side is up.
    const El& e = pl[0];
    // The middle point lies near the crest, where an offset of 0.5 gives a y of about 3 on the
    // left side and about 2 on the right.
    const int mid = e.npts() / 2;
    EXPECT_EQ(e.y(mid) > 2.5f, d > 0.0f);
  }
}

TEST_F(Tess, ChainIsOnePolylineAndFullBuffersShareTheirLastPoint) {
  dspstat.chord_tol = 0.001f;
  float a0[2] = {0, 0}, a1[2] = {10, 0}, s0[2] = {0, 10}, s1[2] = {0, -10};
  float b0[2] = {10, 0}, b1[2] = {20, 0}, u0[2] = {0, 10}, u1[2] = {0, -10};
  float c0[2] = {20, 0}, c1[2] = {30, 0}, v0[2] = {0, 10}, v1[2] = {0, -10};
  dp_hermseg(ELEM_REF{0, 0}, 0, a0, a1, s0, s1, 1, 0, 1, 0, 0.0f, 1.0f, 0);
  // The three segments have the same shape, so each yields n1 points, and a joint is stored once:
  // for n1 = 5 the buffer would hold 5, 9 and then 13 points.
  const int32_t n1 = dp_ptbuf.n;
  dp_hermseg(ELEM_REF{0, 0}, 0, b0, b1, u0, u1, 1, 0, 1, 0, 0.0f, 1.0f, 1);
  EXPECT_EQ(dp_ptbuf.n, 2 * n1 - 1);
  dp_hermseg(ELEM_REF{0, 0}, 0, c0, c1, v0, v1, 1, 0, 1, 0, 0.0f, 1.0f, 2);
  auto pl = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 1u);
  EXPECT_EQ(pl[0].npts(), 3 * n1 - 2);
  for (int k = 1; k < pl[0].npts(); ++k)
    EXPECT_FALSE(pl[0].x(k) == pl[0].x(k - 1) && pl[0].y(k) == pl[0].y(k - 1)) << k;
  // Segments of 200 chords fill the 2500-point buffer: it is sent and restarted.
  clear();
  dspstat.chord_tol = 1e-6f;
  for (int s = 0; s < 15; ++s) {
    float p0[2] = {10.0f * s, 0}, p1[2] = {10.0f * s + 10, 0}, t0[2] = {0, 10}, t1[2] = {0, -10};
    dp_hermseg(ELEM_REF{0, 0}, 0, p0, p1, t0, t1, 1, 0, 1, 0, 0.0f, 1.0f,
               s == 0    ? 0
               : s == 14 ? 2
                         : 1);
  }
  pl = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 2u);
  EXPECT_EQ(pl[0].npts(), 2500);
  // 15 segments of 200 chords make 3001 points. The first polyline takes 2500 and its last point
  // is repeated, so the second has 3001 - 2499 = 502.
  EXPECT_EQ(pl[1].npts(), 15 * 200 + 1 - 2499);
  EXPECT_EQ(pl[1].x(0), pl[0].x(2499));
  EXPECT_EQ(pl[1].y(0), pl[0].y(2499));
}

TEST_F(Tess, TrimmingOverwritesTheEnds) {
  // Both tangents equal the chord, so x = 10 t and the range 0.25 to 0.75 ends at 2.5 and 7.5. The
  // tangents shrink to 10 * 0.5 = 5 because the piece is again run from 0 to 1.
  float P0[2] = {0, 0}, P1[2] = {10, 0}, T0[2] = {10, 0}, T1[2] = {10, 0};
  dp_hermseg(ELEM_REF{0, 0}, 0, P0, P1, T0, T1, 1, 0, 1, 0, 0.25f, 0.75f, 3);
  EXPECT_NEAR(P0[0], 2.5f, 1e-5f);
  EXPECT_NEAR(P1[0], 7.5f, 1e-5f);
  EXPECT_NEAR(T0[0], 5.0f, 1e-5f);  // scaled by the sub-range
  EXPECT_NEAR(T1[0], 5.0f, 1e-5f);
}

}  // namespace

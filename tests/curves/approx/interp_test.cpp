/*
 * Runs the two curve interpolation routines, bsp_hermite for points with a tangent each and
 * bsp_interp for points with end conditions at any degree, and checks their results by evaluation.
 * The wrappers hermite and interp size the buffers, fill the outputs with marker values and make
 * the call. The tests then build a curve record from the returned knots and control points and
 * evaluate it at the data parameters. Two tables pair inputs with the status each must give. Every
 * test runs on the fixture, which calls blkall first.
 */
#include "curves/approx/interp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "curves/spline.h"
#include "curves/splrec_support.h"

namespace {

using Vec = std::vector<double>;

// What one bsp_hermite call left behind. A count or status still at -99 was not written by the
// call.
struct Hermite {
  int32_t status = -99, ncp = -99, nknots = -99;
  Vec knots, cps;
};

// Calls bsp_hermite with room for 2n control points and, when no knots are passed, 2n + 4 knots
// (16 for n = 6). The -777 fill shows afterwards which values were written.
Hermite hermite(int32_t n, int32_t dim, int32_t kmode, const Vec& pts, const Vec& tans,
                Vec knots = {}, int32_t degree = 3, double tol = 1e-6) {
  Hermite h;
  h.knots = knots.empty() ? Vec(static_cast<std::size_t>(2 * n + 4), -777.0) : knots;
  // In knot mode 1 the count is an input, taken from the knots passed. In the other modes it
  // starts at -5, so a correct count afterwards must come from the call.
  h.nknots = kmode == 1 ? static_cast<int32_t>(h.knots.size()) : -5;
  // One value more than 2n points need: a write past the end would change it.
  h.cps.assign(static_cast<std::size_t>(2 * n * dim + 1), -777.0);
  Vec iv(static_cast<std::size_t>(std::max(n, 1))), tb(16), w1(4), w2(4), w3(4);
  bsp_hermite(n, dim, degree, degree + 1, kmode, h.nknots, h.knots.data(), pts.data(),
              tans.data(), tol, h.ncp, h.cps.data(), h.status, iv.data(), tb.data(), w1.data(),
              w2.data(), w3.data());
  return h;
}

// GoogleTest builds a new fixture for each test, so each one starts from the same seed and its
// data do not depend on which tests ran before.
class Interp : public testing::Test {
 protected:
  void SetUp() override { blkall(); }
  std::mt19937 rng{140};
};

// The curve of the result passes through every point with its tangent at the data
// parameters (the doubled knots and the ends).
TEST_F(Interp, HermiteCurvePassesThroughPointsWithTangents) {
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (int32_t kmode : {0, 1, 3})
    for (int32_t dim : {2, 3})
      for (int32_t n : {2, 3, 6}) {
        SCOPED_TRACE(testing::Message() << "knot mode " << kmode << " dim " << dim << " n " << n);
        Vec pts(static_cast<std::size_t>(n * dim)), tans(pts.size());
        for (double& x : pts) x = 3 * co(rng);
        for (double& x : tans) x = co(rng);
        Vec knots;
        if (kmode == 1) {  // doubled interior knots, clamped ends, not starting at 0
          knots = {2, 2, 2, 2};
          // For n = 3 this gives 2 four times, 2.9 twice and 3.8 four times: 10 knots, the 2n + 4
          // the routine asks for.
          for (int32_t i = 2; i < n; ++i) knots.insert(knots.end(), 2, 2.0 + 0.7 * (i - 1) + 0.1 * i);
          const double last = knots.back() + 0.9;
          knots.insert(knots.end(), 4, last);
        }
        Hermite h = hermite(n, dim, kmode, pts, tans, knots);
        ASSERT_EQ(h.status, 0);
        EXPECT_EQ(h.ncp, 2 * n);
        EXPECT_EQ(h.nknots, 2 * n + 4);
        // The guard value past the last control point is untouched; it is then removed, leaving
        // just the 2n points.
        EXPECT_EQ(h.cps.back(), -777.0);
        h.cps.pop_back();
        std::vector<int32_t> hold = inline_holder(rec_len(4, 2 * n, dim));
        int32_t st = -9;
        crv_newcurve(13, hold.data(), 4, 0, dim, 2 * n, h.knots.data(), h.cps.data(), st);
        ASSERT_EQ(st, 0);
        BSPCACHE cache{};
        for (int32_t i = 1; i <= n; ++i) {
          // Data parameter of point i, by 0-based position: the last of the four start knots (3),
          // the second of each inner pair (5, 7, ...), the first of the four end knots (2n). For n
          // = 3 these are 3, 5 and 6.
          const double u = h.knots[static_cast<std::size_t>(i == n ? 2 * n : 2 * i + 1)];
          // Two rows of dim values: the point, then the first derivative.
          Vec r(static_cast<std::size_t>(2 * dim));
          int32_t od = 0;
          bsp_evalpt(hold.data(), 2, u, od, r.data(), cache);
          ASSERT_EQ(od, dim);
          for (int32_t c = 0; c < dim; ++c) {
            EXPECT_NEAR(r[static_cast<std::size_t>(c)], pts[static_cast<std::size_t>((i - 1) * dim + c)], 1e-12);
            EXPECT_NEAR(r[static_cast<std::size_t>(dim + c)], tans[static_cast<std::size_t>((i - 1) * dim + c)], 1e-11);
          }
        }
      }
}

TEST_F(Interp, HermiteTwoPointExamplesAndUniformKnots) {
  const Vec pts = {0, 0, 3, 4}, tans = {1, 2, -3, 1};
  for (int32_t kmode : {3, 0}) {
    Hermite h = hermite(2, 2, kmode, pts, tans);
    ASSERT_EQ(h.status, 0);
    // Knot mode 0 takes the chord length as the interval, sqrt(9 + 16) = 5; mode 3 takes 1
    // whatever the distance.
    const double L = kmode == 0 ? 5.0 : 1.0;
    const Vec knots = {0, 0, 0, 0, L, L, L, L};
    EXPECT_EQ(h.knots, knots);
    // One Bezier span: the inner control points lie a third of the interval along the tangents, P0
    // + L T0 / 3 and P1 - L T1 / 3. For L = 5 they are (5/3, 10/3) and (8, 7/3).
    const Vec want = {0, 0, L * 1 / 3.0, L * 2 / 3.0, 3 + L * 3 / 3.0, 4 - L * 1 / 3.0, 3, 4};
    for (int q = 0; q < 8; ++q) EXPECT_NEAR(h.cps[static_cast<std::size_t>(q)], want[static_cast<std::size_t>(q)], 1e-14);
  }
  Vec p5(5, 0.0), t5(5, 1.0);
  for (int i = 0; i < 5; ++i) p5[static_cast<std::size_t>(i)] = i;
  Hermite u = hermite(5, 1, 3, p5, t5);
  ASSERT_EQ(u.status, 0);
  const Vec knots = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4};
  EXPECT_EQ(u.knots, knots);
}

TEST_F(Interp, HermiteStatuses) {
  const Vec pts = {0, 0, 1, 0, 2, 1}, tans = {1, 0, 1, 0, 1, 1};
  const Vec good = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
  struct Case {
    const char* name;
    int32_t kmode;
    Vec knots;
    Vec points;
    int32_t status;
  };
  // The count row has 9 knots where three points need 10. The short interval is 1e-9 against the
  // default tol of 1e-6. The coincident points use knot mode 0, where their chord length, and so
  // the interval, would be 0.
  const Case cases[] = {
      {"count", 1, {0, 0, 0, 0, 1, 1, 2, 2, 2}, pts, -2},
      {"decreasing", 1, {0, 0, 0, 0, 1, 1, 2, 2, 2, 1.5}, pts, -3},
      {"not doubled", 1, {0, 0, 0, 0, 1, 1.2, 2, 2, 2, 2}, pts, -4},
      {"short interval", 1, {0, 0, 0, 0, 1, 1, 1 + 1e-9, 1 + 1e-9, 1 + 1e-9, 1 + 1e-9}, pts, -5},
      // The first pair unequal: t_3 = t_4 checked through the interval rule of point 1.
      {"interval at point 1", 1, {0, 0, 0, 0, 0, 0, 2, 2, 2, 2}, pts, -5},
      {"coincident points", 0, {}, {0, 0, 0, 0, 2, 1}, -6},
      {"knot mode", 2, {}, pts, -7},
      // Knot rules hold, but over intervals of 1e8 the derivatives of the basis, and so
      // the determinant of point 1's system, fall below tol.
      {"singular", 1, {0, 0, 0, 0, 1e8, 1e8, 2e8, 2e8, 2e8, 2e8}, pts, -201},
      {"sound", 1, good, pts, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hermite h = hermite(3, 2, c.kmode, c.points, tans, c.knots);
    EXPECT_EQ(h.status, c.status);
  }
  // Degree 2: -1 and nothing else written.
  Hermite d = hermite(3, 2, 1, pts, tans, good, 2);
  EXPECT_EQ(d.status, -1);
  EXPECT_EQ(d.ncp, -99);
  // The loop covers the guard value as well as the control points.
  for (double x : d.cps) EXPECT_EQ(x, -777.0);
  EXPECT_EQ(d.knots, good);
  // No points: a status of its own before anything is written.
  Hermite z = hermite(0, 2, 3, {}, {});
  EXPECT_EQ(z.status, -8);
  EXPECT_EQ(z.ncp, -99);
}


// ---- interpolation of any degree ------------------------------------------------------

struct Interpolated {
  int32_t status = -99, ncp = -99, nknots = -99;
  Vec knots, cps;
};

// Arguments of one bsp_interp call. ds and de hold p / 2 rows of dim values, first derivative
// first; left empty, they are passed as zeros. Knots left empty become an output buffer, which
// suits knot mode 0.
struct Input {
  int32_t n = 0, dim = 2, p = 3, emode = 0, kmode = 0;
  Vec pts, knots, ds, de;
  double tol = 1e-6;
  int32_t normalise = 0;
};

Interpolated interp(const Input& in) {
  // h derivatives at each end add 2h control points to the n from the points. For n = 5 and p = 3:
  // h = 1, N = 7 and N + k = 11 knots.
  const int32_t n = in.n, dim = in.dim, p = in.p, k = p + 1, h = p / 2, N = n + 2 * h;
  // m counts the inner points. It is 0 for two points and -1 for the one-point case, so the work
  // space is sized from at least 3.
  const int32_t m = n - 2, big = std::max({m, 3, 1});
  Interpolated r;
  r.knots = in.knots.empty() ? Vec(static_cast<std::size_t>(std::max(N + k, 1)), -777.0) : in.knots;
  r.nknots = in.kmode == 0 ? -5 : static_cast<int32_t>(r.knots.size());
  r.cps.assign(static_cast<std::size_t>(std::max(N, 1) * dim + 1), -777.0);
  std::vector<int32_t> iw(static_cast<std::size_t>(big + k));
  Vec iv(static_cast<std::size_t>(std::max(n, 1))), bs(static_cast<std::size_t>(k * k)), be(bs.size()),
      w1(static_cast<std::size_t>(k + 2 * h + 3)), w2(w1.size()), w3(w1.size()),
      ds(static_cast<std::size_t>(dim * k)), de(ds.size()),
      rhs(static_cast<std::size_t>(big * dim + 3 * dim)),
      band(static_cast<std::size_t>(big * std::max(2 * h + 1, big) + 3 * k + 6));
  // Stands in for end derivatives not given. It has at least one row even for degree 1, where h =
  // 0.
  const Vec none(static_cast<std::size_t>(dim * std::max(h, 1)), 0.0);
  bsp_interp(n, dim, p, k, in.emode, in.kmode, r.nknots, r.knots.data(), in.pts.data(), in.tol,
             in.ds.empty() ? none.data() : in.ds.data(), in.de.empty() ? none.data() : in.de.data(),
             in.normalise, m, r.ncp, r.cps.data(), r.status, iw.data(), iv.data(), bs.data(),
             be.data(), w1.data(), w2.data(), w3.data(), ds.data(), de.data(), rhs.data(),
             band.data());
  return r;
}

// Point and derivatives (rows) of the curve of a result at u.
Vec curve_at(const Interpolated& r, int32_t p, int32_t dim, double u, int32_t rows) {
  std::vector<int32_t> hold = inline_holder(rec_len(p + 1, r.ncp, dim));
  int32_t st = -9;
  crv_newcurve(13, hold.data(), p + 1, 0, dim, r.ncp, r.knots.data(), r.cps.data(), st);
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
  // Vec does not allow.
  EXPECT_EQ(st, 0);
  BSPCACHE cache{};
  Vec out(static_cast<std::size_t>(rows * dim));
  int32_t od = 0;
  bsp_evalpt(hold.data(), rows, u, od, out.data(), cache);
  EXPECT_EQ(od, dim);
  return out;
}

// The first coordinate advances by 1.5 a point on top of noise in [-1, 1). Neighbours are thus
// unlikely to coincide, which would give status -6, though x can still step back by up to 0.5.
Vec random_points(int32_t n, int32_t dim, std::mt19937& rng) {
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  Vec pts;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t c = 0; c < dim; ++c) pts.push_back(co(rng) + (c == 0 ? 1.5 * i : 0.0));
  return pts;
}

// j-th derivative (j = 1, 2) at parameter x of the parabola through three points at the
// parameters s[0 .. 2].
double parabola_deriv(const double* s, const double* y, double x, int32_t j) {
  double r = 0;
  for (int a = 0; a < 3; ++a) {
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    // Sums derivatives of the Lagrange basis, so the three parameters must differ. For s = 0, 1, 2
    // and y = 0, 1, 4 (the square of x), the first derivative at 0 is 2 - 2 = 0 and the second is
    // -2 + 4 = 2.
    const double den = (s[a] - s[b]) * (s[a] - s[c]);
    r += y[a] * (j == 1 ? (2 * x - s[b] - s[c]) : 2.0) / den;
  }
  return r;
}

// Covers degrees 1 to 5, with two points as the smallest input. The loops draw from one generator,
// so changing a range changes the data of the later combinations.
TEST_F(Interp, CurvePassesThroughEveryPoint) {
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (int32_t p = 1; p <= 5; ++p)
    for (int32_t dim : {2, 3})
      for (int32_t n : {2, 3, 4, 5, 7, 12})
        for (int32_t kmode : {0, 1, 2})
          for (int32_t emode : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "p " << p << " dim " << dim << " n " << n
                                            << " knot mode " << kmode << " end mode " << emode);
            const int32_t k = p + 1, h = p / 2, N = n + 2 * h;
            Input in;
            in.n = n, in.dim = dim, in.p = p, in.emode = emode, in.kmode = 0;
            in.pts = random_points(n, dim, rng);
            for (int32_t q = 0; q < dim * h; ++q) {
              in.ds.push_back(co(rng));
              in.de.push_back(co(rng));
            }
            Interpolated base = interp(in);
            ASSERT_EQ(base.status, 0);
            Interpolated r = base;
            // Modes 1 and 2 read their knots, so they are given the ones mode 0 made for the same
            // points.
            if (kmode != 0) {
              in.kmode = kmode;
              in.knots = base.knots;
              r = interp(in);
              ASSERT_EQ(r.status, 0);
            }
            ASSERT_EQ(r.ncp, N);
            EXPECT_EQ(r.cps.back(), -777.0);
            r.cps.pop_back();
            const double* t = r.knots.data();
            for (int32_t i = 1; i <= n; ++i) {
              // An odd degree has its inner points at the inner knots, an even degree at the
              // middles of the inner spans. For n = 5, point 2 lies at t[4] with p = 3, and
              // halfway between t[3] and t[4] with p = 2.
              const double u = i == 1 ? t[k - 1] : i == n ? t[N] :
                               p % 2 ? t[k + i - 2] : 0.5 * (t[k + i - 2] + t[k + i - 1]);
              const Vec got = curve_at(r, p, dim, u, 1);
              for (int32_t c = 0; c < dim; ++c)
                EXPECT_NEAR(got[static_cast<std::size_t>(c)], in.pts[static_cast<std::size_t>((i - 1) * dim + c)], 1e-10) << "point " << i;
            }
            if (p == 1 || h == 0) continue;
            // End derivatives: the given ones, or those of the parabola through the three
            // points nearest each end (knot mode 0's parameters).
            const Vec s0 = curve_at(r, p, dim, t[k - 1], h + 1), s1 = curve_at(r, p, dim, t[N], h + 1);
            for (int32_t j = 1; j <= h; ++j)
              for (int32_t c = 0; c < dim; ++c) {
                double want0 = 0, want1 = 0;
                if (emode == 3) {
                  want0 = in.ds[static_cast<std::size_t>((j - 1) * dim + c)];
                  want1 = in.de[static_cast<std::size_t>((j - 1) * dim + c)];
                } else if (n >= 3 && kmode != 2) {
                  // Data parameters of knot mode 0: cumulative chord lengths.
                  Vec u(static_cast<std::size_t>(n), 0.0);
                  for (int32_t i = 1; i < n; ++i) {
                    double l = 0;
                    for (int32_t cc = 0; cc < dim; ++cc) {
                      const double dd = in.pts[static_cast<std::size_t>(i * dim + cc)] - in.pts[static_cast<std::size_t>((i - 1) * dim + cc)];
                      l += dd * dd;
                    }
                    u[static_cast<std::size_t>(i)] = u[static_cast<std::size_t>(i - 1)] + std::sqrt(l);
                  }
                  const double shift = t[k - 1];
                  double y0[3], y1[3], a0[3], a1[3];
                  // The first three points serve the start and the last three the end; for n = 3
                  // both are the same parabola.
                  for (int q = 0; q < 3; ++q) {
                    y0[q] = in.pts[static_cast<std::size_t>(q * dim + c)];
                    y1[q] = in.pts[static_cast<std::size_t>((n - 3 + q) * dim + c)];
                    a0[q] = u[static_cast<std::size_t>(q)] + shift;
                    a1[q] = u[static_cast<std::size_t>(n - 3 + q)] + shift;
                  }
                  want0 = j <= 2 ? parabola_deriv(a0, y0, a0[0], j) : 0.0;
                  want1 = j <= 2 ? parabola_deriv(a1, y1, a1[2], j) : 0.0;
                } else {
                  // Two points define no parabola, and knot mode 2 has no expected value here, so
                  // without given derivatives these cases check the points alone.
                  continue;
                }
                EXPECT_NEAR(s0[static_cast<std::size_t>(j * dim + c)], want0, 1e-9) << "start " << j;
                EXPECT_NEAR(s1[static_cast<std::size_t>(j * dim + c)], want1, 1e-9) << "end " << j;
              }
          }
}

TEST_F(Interp, ClosedCurve) {
  for (int32_t p : {2, 3, 5}) {
    Input in;
    in.n = 8, in.dim = 2, in.p = p, in.emode = -1;
    for (int32_t i = 0; i < 8; ++i) {
      const double a = 2 * M_PI * i / 7;
      in.pts.push_back(std::cos(a));
      in.pts.push_back(std::sin(a));
    }
    // Copied, because the computed sine of 2 pi is not exactly 0 and the closed end mode wants the
    // last point equal to the first.
    in.pts[14] = in.pts[0];
    in.pts[15] = in.pts[1];
    Interpolated r = interp(in);
    ASSERT_EQ(r.status, 0) << p;
    r.cps.pop_back();
    const int32_t k = p + 1, N = r.ncp;
    // The two ends share their derivatives.
    const int32_t h = p / 2;
    const Vec s0 = curve_at(r, p, 2, r.knots[static_cast<std::size_t>(k - 1)], h + 1);
    const Vec s1 = curve_at(r, p, 2, r.knots[static_cast<std::size_t>(N)], h + 1);
    for (std::size_t q = 0; q < s0.size(); ++q) EXPECT_NEAR(s0[q], s1[q], 1e-10);
    // The last point differing in the last bit of one coordinate.
    in.pts[15] = std::nextafter(in.pts[15], 1.0);
    // The coordinate was 0 and is now the smallest double above it, so this holds the comparison
    // to be exact, without regard to tol.
    EXPECT_EQ(interp(in).status, -131);
  }
}

TEST_F(Interp, TwoPointCubicAndDegreeOne) {
  Input in;
  in.n = 2, in.dim = 2, in.p = 3, in.emode = 3;
  in.pts = {0, 0, 3, 4};
  in.ds = {1, 2};
  in.de = {-3, 1};
  Interpolated r = interp(in);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.knots, (Vec{0, 0, 0, 0, 5, 5, 5, 5}));
  // The same points and tangents as in the Hermite example over the chord length 5, so the same
  // control points are due.
  const Vec want = {0, 0, 5.0 / 3, 10.0 / 3, 3 + 5.0, 4 - 5.0 / 3, 3, 4};
  for (int q = 0; q < 8; ++q) EXPECT_NEAR(r.cps[static_cast<std::size_t>(q)], want[static_cast<std::size_t>(q)], 1e-14);
  Input one;
  one.n = 4, one.dim = 1, one.p = 1;
  one.pts = {0, 3, 7, 8};
  Interpolated l = interp(one);
  ASSERT_EQ(l.status, 0);
  // Degree 1 has no end derivatives: the knots are the cumulative chord lengths 0, 3, 7, 8 with
  // the ends doubled, and the control points are the points themselves.
  EXPECT_EQ(l.knots, (Vec{0, 0, 3, 7, 8, 8}));
  EXPECT_EQ(Vec(l.cps.begin(), l.cps.begin() + 4), one.pts);
}

// Knot mode 1 on knot mode 0's knots of an even degree recovers the same parameter
// differences with the first knot at 0 and with every knot shifted by 5.
TEST_F(Interp, EvenDegreeKnotsGivenAtAnyOrigin) {
  for (int32_t p : {2, 4}) {
    Input in;
    in.n = 9, in.dim = 2, in.p = p, in.emode = 0;
    in.pts = random_points(9, 2, rng);
    Interpolated base = interp(in);
    ASSERT_EQ(base.status, 0);
    for (double shift : {0.0, 5.0}) {
      SCOPED_TRACE(testing::Message() << "p " << p << " shift " << shift);
      in.kmode = 1;
      in.knots = base.knots;
      for (double& t : in.knots) t += shift;
      Interpolated r = interp(in);
      ASSERT_EQ(r.status, 0);
      // Moving the origin of the knots must leave the control points alone. The loop stops before
      // the guard value.
      for (std::size_t q = 0; q + 1 < r.cps.size(); ++q) EXPECT_NEAR(r.cps[q], base.cps[q], 1e-9);
    }
  }
}

TEST_F(Interp, InterpStatuses) {
  const Vec pts = random_points(5, 2, rng);
  Input ok;
  ok.n = 5, ok.dim = 2, ok.p = 3, ok.pts = pts;
  // Sound knots for the rows to spoil: 11 of them, four at each end and the inner ones at
  // positions 4 to 6.
  const Vec knots = interp(ok).knots;
  struct Case {
    const char* name;
    Input in;
    int32_t status;
  };
  // Applies one change to a fresh copy of the sound input, so no row affects another.
  auto with = [&](auto f) {
    Input in = ok;
    f(in);
    return in;
  };
  const Case cases[] = {
      {"one point", with([](Input& i) { i.n = 1; i.pts.resize(2); }), -1},
      {"no dim", with([](Input& i) { i.dim = 0; }), -1},
      {"count", with([&](Input& i) { i.kmode = 1; i.knots = knots; i.knots.pop_back(); }), -2},
      {"decreasing", with([&](Input& i) { i.kmode = 2; i.knots = knots; i.knots[5] = i.knots[6] + 1; }), -3},
      {"not clamped", with([&](Input& i) { i.kmode = 1; i.knots = knots; i.knots[0] = -1; }), -4},
      {"short difference", with([&](Input& i) { i.kmode = 1; i.knots = knots; i.knots[5] = i.knots[4]; }), -5},
      {"coincident points", with([](Input& i) { i.pts[2] = i.pts[0]; i.pts[3] = i.pts[1]; }), -6},
      {"knot mode", with([](Input& i) { i.kmode = 3; }), -7},
      {"end mode", with([](Input& i) { i.emode = 4; }), -15},
      {"open closed curve", with([](Input& i) { i.emode = -1; }), -131},
      // Over intervals of 1e8 the first derivative of the basis at the start falls below
      // tol: the end control point has no pivot.
      {"end pivot", with([&](Input& i) { i.kmode = 1; i.knots = knots; for (double& t : i.knots) t *= 1e8; }), -19},
      // The basis at the ends of a clamped knot vector is sound and bsp_basisfn reports no
      // failure, so -16 .. -18, -20 .. -22 and -501, -503 cannot be reached from knots
      // that pass the knot checks.
      {"sound", with([](Input& i) { i.emode = 3; i.ds = {1, 0}; i.de = {0, 1}; }), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interpolated r = interp(c.in);
    EXPECT_EQ(r.status, c.status);
    // Status -1 comes before the control point count is written; every other row, failing or not,
    // must report n + 2h, here 7.
    if (c.status == -1) {
      EXPECT_EQ(r.ncp, -99);
    } else {
      EXPECT_EQ(r.ncp, c.in.n + 2 * (c.in.p / 2));
    }
  }
}

}  // namespace

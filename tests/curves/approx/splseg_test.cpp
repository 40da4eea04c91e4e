// Chains of Hermite segments to rational cubic B-splines: breakpoint control points, knot
// vectors and the whole chain, evaluated against the segments' own cubic Hermite form.
#include "curves/approx/splseg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "curves/spline.h"
#include "curves/splrec_support.h"

namespace {

// A chain of segments in the segment-chain layout without its four range marks.
struct Chain {
  std::vector<double> v;
  int32_t n = 0;
  // Appends a segment from p0 with scaled tangents t0, t1 and weight data, ending at p1.
  void add(const std::vector<double>& p0, const std::vector<double>& t0,
           const std::vector<double>& w, const std::vector<double>& t1,
           const std::vector<double>& p1) {
    if (n > 0) v.resize(v.size() - 3);
    v.insert(v.end(), p0.begin(), p0.end());
    v.insert(v.end(), t0.begin(), t0.end());
    v.insert(v.end(), w.begin(), w.end());
    v.insert(v.end(), t1.begin(), t1.end());
    v.insert(v.end(), p1.begin(), p1.end());
    ++n;
  }
};

struct Spline {
  double u0 = -9, u1 = -9;
  int32_t nk = -9, np = -9, status = -9;
  std::vector<double> knots, pts;
};

Spline convert(const Chain& c, int32_t k1 = 1, double w2 = 0.0, int32_t k3 = 0, double w4 = 1.0) {
  const int32_t n = c.n;
  Spline s;
  if (k3 == 0) k3 = n;
  s.knots.assign(static_cast<std::size_t>(3 * n + 5), -99.0);
  s.pts.assign(static_cast<std::size_t>(4 * (3 * n + 1)), -99.0);
  std::vector<double> a1(static_cast<std::size_t>(3 * n + 1)), a2(static_cast<std::size_t>(9 * n + 3)),
      a3(static_cast<std::size_t>(3 * n + 5)), a4(static_cast<std::size_t>(n / 2 + 1));
  spl_segtospl(n, c.v.data(), k1, w2, k3, w4, s.u0, s.u1, s.nk, s.np, s.knots.data(), s.pts.data(),
               s.status, a1.data(), a2.data(), a3.data(), a4.data());
  return s;
}

// The spline as a curve record (Euclidean points with weights), its full knot vector.
std::vector<int32_t> record(const Spline& s) {
  std::vector<double> t;
  t.push_back(s.knots[0]);
  t.insert(t.end(), s.knots.begin(), s.knots.begin() + s.nk);
  t.push_back(s.knots[static_cast<std::size_t>(s.nk - 1)]);
  std::vector<double> p(s.pts.begin(), s.pts.begin() + 4 * s.np);
  return inline_curve(4, 2, 4, t, p);
}

// Cubic Hermite form of segment j (0-based) at s, with its weight function.
void hermite(const Chain& c, int32_t j, double s, double* out) {
  const double* g = c.v.data() + 13 * j;
  const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s,
               h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
  for (int32_t i = 0; i < 3; ++i) out[i] = h00 * g[i] + h10 * g[3 + i] + h01 * g[13 + i] + h11 * g[10 + i];
}

TEST(SplSeg, OnePieceGivesFourPointsAndItsKnots) {
  Chain c;
  c.add({0, 0, 0}, {3, 0, 0}, {1, 0, 1, 0}, {3, 0, 0}, {3, 0, 0});
  const Spline s = convert(c, 1, 0.25, 1, 0.75);
  EXPECT_EQ(s.status, 0);
  ASSERT_EQ(s.np, 4);
  ASSERT_EQ(s.nk, 6);
  const double L = 3.0;
  const double want[6] = {0, 0, 0, L, L, L};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(s.knots[static_cast<std::size_t>(i)], want[i]);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(s.pts[static_cast<std::size_t>(4 * i)], i, 1e-15);  // start, thirds, end
    EXPECT_EQ(s.pts[static_cast<std::size_t>(4 * i + 3)], 1.0);
  }
  EXPECT_DOUBLE_EQ(s.u0, 0.25 * L);
  EXPECT_DOUBLE_EQ(s.u1, 0.75 * L);
}

TEST(SplSeg, PolynomialChainsAreReproduced) {
  std::mt19937 rng(138);
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (int32_t trial = 0; trial < 10; ++trial) {
    // One cubic P over [0, 4], cut into four unit segments: a C1 chain.
    double a[4][3];
    for (auto& r : a)
      for (double& x : r) x = co(rng);
    a[1][0] += 3;  // keep the tangent away from 0
    auto P = [&](double t, int32_t c) { return ((a[3][c] * t + a[2][c]) * t + a[1][c]) * t + a[0][c]; };
    auto D = [&](double t, int32_t c) { return (3 * a[3][c] * t + 2 * a[2][c]) * t + a[1][c]; };
    Chain ch;
    for (int32_t j = 0; j < 4; ++j)
      ch.add({P(j, 0), P(j, 1), P(j, 2)}, {D(j, 0), D(j, 1), D(j, 2)}, {1, 0, 1, 0},
             {D(j + 1, 0), D(j + 1, 1), D(j + 1, 2)}, {P(j + 1, 0), P(j + 1, 1), P(j + 1, 2)});
    const Spline s = convert(ch);
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(s.np, 2 * 5) << "double knots only";
    const std::vector<int32_t> h = record(s);
    BSPCACHE cache{};
    // Break parameters: the distinct knots.
    std::vector<double> K = {s.knots[0]};
    for (int32_t i = 1; i < s.nk; ++i)
      if (s.knots[static_cast<std::size_t>(i)] != K.back()) K.push_back(s.knots[static_cast<std::size_t>(i)]);
    ASSERT_EQ(K.size(), 5u);
    for (int32_t j = 0; j < 4; ++j)
      for (int32_t q = 0; q <= 20; ++q) {
        const double f = q / 20.0, t = K[static_cast<std::size_t>(j)] + f * (K[static_cast<std::size_t>(j + 1)] - K[static_cast<std::size_t>(j)]);
        double v[3], w[3];
        int32_t od = 0;
        bsp_evalpt(h.data(), 1, t, od, v, cache);
        ASSERT_EQ(od, 3);
        hermite(ch, j, f, w);
        for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(v[c], w[c], 1e-12) << trial << " " << j;
      }
  }
}

TEST(SplSeg, JunctionsDoubleTripleAndTheirParameters) {
  // Two straight segments, the second twice as fast: L2 = |t0 of 2| / |u| keeps the speed.
  Chain c;
  c.add({0, 0, 0}, {1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0}, {1, 0, 0});
  c.add({1, 0, 0}, {2, 0, 0}, {1.0001, 0, 1, 0}, {2, 0, 0}, {3, 0, 0});
  Spline s = convert(c);
  ASSERT_EQ(s.status, 0);
  ASSERT_EQ(s.np, 4 + 0 + 2) << "1.0001 counts as 1: a double knot";
  const double L1 = 1.0, L2 = 2.0;
  // Knots from the second on: 0, 0, 0, L1, L1, L1 + L2 ...
  EXPECT_EQ(s.knots[3], L1);
  EXPECT_EQ(s.knots[4], L1);
  EXPECT_EQ(s.knots[5], L1 + L2);
  // The junction point (1, 0, 0) lies between its two neighbours at h1 / (h1 + h2).
  const double* q1 = s.pts.data() + 4 * 2;
  const double* q2 = s.pts.data() + 4 * 3;
  const double f = L1 / (L1 + L2);
  EXPECT_NEAR(q1[0] + f * (q2[0] - q1[0]), 1.0, 1e-15);
  // A rational segment: the junction itself and a triple knot.
  c = Chain{};
  c.add({0, 0, 0}, {1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0}, {1, 0, 0});
  c.add({1, 0, 0}, {1, 1, 0}, {1.5, 0.2, 1.5, -0.2}, {1, -1, 0}, {2, 0, 0});
  s = convert(c);
  ASSERT_EQ(s.status, 0);
  ASSERT_EQ(s.np, 7);
  EXPECT_EQ(s.knots[3], 1.0);
  EXPECT_EQ(s.knots[4], 1.0);
  EXPECT_EQ(s.knots[5], 1.0);
  EXPECT_EQ(s.pts[12], 1.0) << "the junction point";
  EXPECT_EQ(s.pts[15], 1.0) << "its weight";
  // A scaled tangent below 1e-6 gives the length 1.0.
  c = Chain{};
  c.add({0, 0, 0}, {1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0}, {1, 0, 0});
  c.add({1, 0, 0}, {0, 0, 0}, {1, 0, 1, 0}, {1, 0, 0}, {2, 0, 0});
  s = convert(c);
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(s.knots[static_cast<std::size_t>(s.nk - 1)], 2.0);
}

TEST(SplSeg, RangeMarksAlwaysGiveParameters) {
  Chain c;
  c.add({0, 0, 0}, {1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0}, {1, 0, 0});
  c.add({1, 0, 0}, {2, 0, 0}, {1, 0, 1, 0}, {2, 0, 0}, {3, 0, 0});
  Spline s = convert(c, 2, 0.5, 2, 1.0);
  EXPECT_DOUBLE_EQ(s.u0, 1.0 + 0.5 * 2.0);
  EXPECT_DOUBLE_EQ(s.u1, 3.0);
  // Marks that name no segment, fractions outside [0, 1] or not finite: the curve's ends.
  struct Bad {
    int32_t k1;
    double w2;
    int32_t k3;
    double w4;
  } bad[] = {{0, 0.5, 3, 0.5}, {-7, 0.5, 99, 0.5}, {1, NAN, 2, INFINITY}, {1, 1.5, 2, -0.5}};
  for (const Bad& b : bad) {
    s = convert(c, b.k1, b.w2, b.k3, b.w4);
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.u0, 0.0);
    EXPECT_EQ(s.u1, 3.0);
  }
}

TEST(SplSeg, Statuses) {
  // A first weight of 0: the start form refuses (3), the chain gives 4.
  Chain c;
  c.add({0, 0, 0}, {1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0}, {1, 0, 0});
  EXPECT_EQ(convert(c).status, 4);
  // A rational junction whose next weight is 0: 5.
  c = Chain{};
  c.add({0, 0, 0}, {1, 0, 0}, {1.5, 0, 1.5, 0}, {1, 0, 0}, {1, 0, 0});
  c.add({1, 0, 0}, {1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  EXPECT_EQ(convert(c).status, 5);
  // A weight derivative that drives an emitted weight to 0 (status 1 of the point routine).
  c = Chain{};
  c.add({0, 0, 0}, {1, 0, 0}, {1, -3, 1, 0}, {1, 0, 0}, {1, 0, 0});
  EXPECT_EQ(convert(c).status, 4);
  // Data that is not finite.
  c = Chain{};
  c.add({0, 0, 0}, {NAN, 0, 0}, {1, 0, 1, 0}, {1, 0, 0}, {1, 0, 0});
  EXPECT_EQ(convert(c).status, 4);
  Spline s = convert(Chain{});
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.u0, 0.0);
  // The point routine directly: statuses 3 and 1, count unchanged.
  const double t[3] = {0, 1, 2};
  double win[16] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0};
  double pts[9], wts[3];
  int32_t count = 5, st = -9;
  const double short_t[2] = {0, 1e-7};
  spl_cubctlpts(1, short_t, win, nullptr, pts, wts, count, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(count, 5);
  win[7] = -3;  // w'(0): the second start point's weight 1 + (1/3)(-3) = 0
  spl_cubctlpts(1, t, win, nullptr, pts, wts, count, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 5);
  // The knot routine: a count that does not match leaves the array alone.
  double k[13] = {0, 1, 2, 3, -9, -9, -9, -9, -9, -9, -9, -9, -9};
  const int32_t flags[4] = {0, 1, 0, 0};
  st = 0;
  spl_cubknots(4, k, flags, 8, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(k[1], 1.0);
  spl_knotvec(4, k, flags, 9, st);
  const double want[13] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 3};
  for (int32_t i = 0; i < 13; ++i) EXPECT_EQ(k[i], want[i]) << i;
}

}  // namespace

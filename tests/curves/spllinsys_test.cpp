#include "curves/spllinsys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace {

using Vec = std::vector<double>;

// Determinant by elimination with partial pivoting in long double.
long double det_of(const Vec& a, int n) {
  std::vector<long double> m(a.begin(), a.end());
  long double d = 1;
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(m[c * n + r]) > std::fabs(m[c * n + piv])) piv = r;
    if (m[c * n + piv] == 0) return 0;
    if (piv != c) {
      for (int j = 0; j < n; ++j) std::swap(m[j * n + c], m[j * n + piv]);
      d = -d;
    }
    d *= m[c * n + c];
    for (int r = c + 1; r < n; ++r) {
      const long double f = m[c * n + r] / m[c * n + c];
      for (int j = c; j < n; ++j) m[j * n + r] -= f * m[j * n + c];
    }
  }
  return d;
}

struct Solved {
  std::vector<int32_t> flags;
  Vec a, b, x, w, u, beta;
  int32_t status = 99, rank = -99;
};

Solved solve(int32_t mode, int m, int n, int k, double tol, const Vec& a, const Vec& b) {
  Solved r;
  r.flags.assign(static_cast<std::size_t>(n), -1);
  r.a = a;
  r.b = b;
  r.x.assign(static_cast<std::size_t>(n * k), 77.0);
  r.w.assign(static_cast<std::size_t>(m * n), 0.0);
  r.u.assign(static_cast<std::size_t>(m), 0.0);
  r.beta.assign(static_cast<std::size_t>(n), 0.0);
  spl_linsys(mode, r.flags.data(), m, n, k, tol, m, r.a.data(), m, r.b.data(), n, r.x.data(),
             r.status, r.rank, r.w.data(), r.u.data(), r.beta.data());
  return r;
}

Vec random_vec(std::mt19937& g, std::size_t len) {
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  Vec v(len);
  for (double& e : v) e = d(g);
  return v;
}

TEST(SplLinsys, SquareFullRankInEveryMode) {
  std::mt19937 g(7);
  for (int n : {1, 2, 3, 5}) {
    const Vec a = random_vec(g, static_cast<std::size_t>(n * n));
    const Vec xs = random_vec(g, static_cast<std::size_t>(n));
    Vec b(static_cast<std::size_t>(n), 0.0);
    for (int c = 0; c < n; ++c)
      for (int r = 0; r < n; ++r) b[r] += a[c * n + r] * xs[c];
    for (int32_t mode : {1, 2, 3, 11}) {
      const Solved r = solve(mode, n, n, 1, 0.0, a, b);
      EXPECT_EQ(r.status, 0) << n << " " << mode;
      for (int i = 0; i < n; ++i) EXPECT_NEAR(r.x[i], xs[i], 1e-11) << n << " " << mode;
      if (mode >= 3 && n > 1) {
        EXPECT_EQ(r.rank, n);
        EXPECT_NEAR(std::fabs(r.u[0]), std::fabs(static_cast<double>(det_of(a, n))), 1e-12);
        EXPECT_EQ(r.a, a);  // copied into W, A untouched
      }
      if (mode == 2) {
        EXPECT_EQ(r.rank, -99);
      }
    }
    if (n > 1) {
      // Mode 10 factors only: X untouched, rank and determinant delivered.
      const Solved f = solve(10, n, n, 1, 0.0, a, b);
      EXPECT_EQ(f.status, 0);
      EXPECT_EQ(f.rank, n);
      EXPECT_EQ(f.b, b);
      EXPECT_EQ(f.x, Vec(static_cast<std::size_t>(n), 77.0));
      EXPECT_NEAR(std::fabs(f.u[0]), std::fabs(static_cast<double>(det_of(a, n))), 1e-12);
    }
  }
}

TEST(SplLinsys, OverdeterminedModeOneLeavesTheResidual) {
  std::mt19937 g(11);
  for (auto [m, n, k] : {std::tuple{6, 3, 2}, {10, 4, 1}, {5, 2, 3}}) {
    const Vec a = random_vec(g, static_cast<std::size_t>(m * n));
    const Vec b = random_vec(g, static_cast<std::size_t>(m * k));
    const Solved r = solve(1, m, n, k, 0.0, a, b);
    EXPECT_EQ(r.status, 0);
    for (int l = 0; l < k; ++l) {
      std::vector<long double> res(static_cast<std::size_t>(m));
      for (int i = 0; i < m; ++i) {
        long double s = b[l * m + i];
        for (int c = 0; c < n; ++c) s -= static_cast<long double>(a[c * m + i]) * r.x[l * n + c];
        res[i] = s;
        EXPECT_NEAR(r.b[l * m + i], static_cast<double>(s), 1e-12) << m << " " << i;
      }
      for (int c = 0; c < n; ++c) {
        long double s = 0;
        for (int i = 0; i < m; ++i) s += a[c * m + i] * res[i];
        EXPECT_NEAR(static_cast<double>(s), 0.0, 1e-12);
      }
    }
  }
}

TEST(SplLinsys, OneUnknownReturnsAfterTheBackSubstitution) {
  // The last usable row is row 1: the routine returns there, B keeps Q^T b (its length
  // unchanged) and no residual is formed.
  const Vec a = {3, 4, 0};
  const Vec b = {1, 2, 2};
  const Solved r = solve(1, 3, 1, 1, 0.0, a, b);
  EXPECT_EQ(r.status, 0);
  EXPECT_NEAR(r.x[0], 11.0 / 25.0, 1e-14);
  EXPECT_NEAR(r.b[0] * r.b[0] + r.b[1] * r.b[1] + r.b[2] * r.b[2], 9.0, 1e-12);
  EXPECT_NEAR(std::fabs(r.b[0]), 11.0 / 5.0, 1e-12);
}

TEST(SplLinsys, ZeroColumnShortSystemAndTolerances) {
  // Third column zero: status -2, its flag 0, its unknown 0, the others solved.
  const Vec a = {2, 1, 0, 1, 3, 1, 0, 0, 0};
  const Vec b = {3, 4, 1};
  for (double tol : {0.0, -1.0, 2.0, 1e-8}) {
    const Solved r = solve(2, 3, 3, 1, tol, a, b);
    EXPECT_EQ(r.status, -2);
    EXPECT_EQ(r.flags, (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(r.x[2], 0.0);
    EXPECT_NEAR(r.x[0], 1.0, 1e-12);
    EXPECT_NEAR(r.x[1], 1.0, 1e-12);
  }
  // Tolerances 0, -1 and 2 act as 1e-8: a pivot of 5e-9 is refused, 2e-8 used.
  for (double tol : {0.0, -1.0, 2.0}) {
    EXPECT_EQ(solve(2, 2, 2, 1, tol, {1, 0, 0, 5e-9}, {1, 1}).status, -2);
    const Solved ok = solve(2, 2, 2, 1, tol, {1, 0, 0, 2e-8}, {1, 2e-8});
    EXPECT_EQ(ok.status, 0);
    EXPECT_NEAR(ok.x[1], 1.0, 1e-9);
  }
  EXPECT_EQ(solve(2, 2, 2, 1, 1e-6, {1, 0, 0, 5e-7}, {1, 1}).status, -2);
  // Mode 3 with the zero column: rank 2, determinant 0.
  const Solved d = solve(3, 3, 3, 1, 0.0, a, b);
  EXPECT_EQ(d.rank, 2);
  EXPECT_EQ(d.u[0], 0.0);
  // More unknowns than equations: only the status.
  const Solved s = solve(1, 2, 3, 1, 0.0, {1, 2, 3, 4, 5, 6}, {1, 1});
  EXPECT_EQ(s.status, -1);
  EXPECT_EQ(s.x, Vec(3, 77.0));
  EXPECT_EQ(s.flags, std::vector<int32_t>(3, -1));
}

TEST(SplLinsys, SolutionOverTheRightHandSides) {
  // X the same array as B in mode 2, with A reduced in place (W not used).
  Vec a = {4, 2, 1, 1, 5, 2, 0, 1, 3};
  const Vec a0 = a;
  Vec b = {5, 8, 6, 4, 7, 3};
  const Vec b0 = b;
  std::vector<int32_t> flags(3);
  Vec u(3), beta(3);
  int32_t st = 9, rank = 0;
  spl_linsys(2, flags.data(), 3, 3, 2, 0.0, 3, a.data(), 3, b.data(), 3, b.data(), st, rank,
             nullptr, u.data(), beta.data());
  EXPECT_EQ(st, 0);
  EXPECT_NE(a, a0);  // the factors overwrote A
  for (int l = 0; l < 2; ++l)
    for (int i = 0; i < 3; ++i) {
      double s = 0;
      for (int c = 0; c < 3; ++c) s += a0[c * 3 + i] * b[l * 3 + c];
      EXPECT_NEAR(s, b0[l * 3 + i], 1e-12);
    }
}

}  // namespace

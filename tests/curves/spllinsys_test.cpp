/*
 * Tests spl_linsys, a solver for square and overdetermined systems, through its status, rank,
 * flags and output arrays. The earlier tests call it mostly through a wrapper that fills outputs
 * with marker values, then check the results against known solutions, a long double determinant or
 * the residual conditions. The last test runs it beside linsys_before, a Householder solver
 * written out here, and demands identical bits. Matrices are column-major throughout, so entry (r,
 * c) sits at c * rows + r.
 */
#include "curves/spllinsys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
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
    // A zero here means the whole rest of the column is zero, so the determinant is 0; returning
    // also keeps the division below from dividing by zero.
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

// Inputs and outputs of one call. The odd starting values of status and rank make it visible when
// the solver leaves them unwritten.
struct Solved {
  std::vector<int32_t> flags;
  Vec a, b, x, w, u, beta;
  int32_t status = 99, rank = -99;
};

// Works on copies of a and b, because the solver may overwrite both; callers keep the originals to
// check against. Leading dimensions are tight: m for A and B, n for X.
Solved solve(int32_t mode, int m, int n, int k, double tol, const Vec& a, const Vec& b) {
  Solved r;
  r.flags.assign(static_cast<std::size_t>(n), -1);
  r.a = a;
  r.b = b;
  // 77 marks an X the solver never wrote; the factor-only and too-few-equations checks rely on it.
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
      // Order 1 is left out: its back substitution ends at row 1, where linsys_before returns
      // before storing the determinant in U[0].
      if (mode >= 3 && n > 1) {
        EXPECT_EQ(r.rank, n);
        // Only magnitudes are compared, since every reflection flips the sign of the product of
        // the diagonal. Order 2 takes one reflection and flips it, order 3 takes two and keeps it.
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
        // Uses the caller's a and b, as r.a now holds factors and r.b should hold this very
        // residual, b - A x.
        long double s = b[l * m + i];
        for (int c = 0; c < n; ++c) s -= static_cast<long double>(a[c * m + i]) * r.x[l * n + c];
        res[i] = s;
        EXPECT_NEAR(r.b[l * m + i], static_cast<double>(s), 1e-12) << m << " " << i;
      }
      // The residual of a least-squares solution is orthogonal to every column of A, which proves
      // x optimal without a second solver.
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
  // By the normal equations x = (3*1 + 4*2) / (9 + 16) = 11/25. Reflections keep lengths, so B
  // still has squared length 1 + 4 + 4 = 9, and its first entry is 11/5 in size.
  EXPECT_NEAR(r.x[0], 11.0 / 25.0, 1e-14);
  EXPECT_NEAR(r.b[0] * r.b[0] + r.b[1] * r.b[1] + r.b[2] * r.b[2], 9.0, 1e-12);
  EXPECT_NEAR(std::fabs(r.b[0]), 11.0 / 5.0, 1e-12);
}

TEST(SplLinsys, ZeroColumnShortSystemAndTolerances) {
  // Third column zero: status -2, its flag 0, its unknown 0, the others solved.
  const Vec a = {2, 1, 0, 1, 3, 1, 0, 0, 0};
  // The rows read 2x + y = 3, x + 3y = 4 and y = 1, so x = y = 1 fits all three although the third
  // unknown has no influence.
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
  // A tolerance within (0, 1] is taken as given: 5e-7 would pass 1e-8 but fails 1e-6.
  EXPECT_EQ(solve(2, 2, 2, 1, 1e-6, {1, 0, 0, 5e-7}, {1, 1}).status, -2);
  // Mode 3 with the zero column: rank 2, determinant 0.
  const Solved d = solve(3, 3, 3, 1, 0.0, a, b);
  EXPECT_EQ(d.rank, 2);
  EXPECT_EQ(d.u[0], 0.0);
  // More unknowns than equations: only the status.
  const Solved s = solve(1, 2, 3, 1, 0.0, {1, 2, 3, 4, 5, 6}, {1, 1});
  EXPECT_EQ(s.status, -1);
  EXPECT_EQ(s.x, Vec(3, 77.0));
  // The flags still hold their marker, so the refusal must come before they are set to 1.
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

// The solver as it was before the fixed-size square path, step for step, to compare the
// square systems of orders 2 to 4 against bit for bit.
void linsys_before(const int32_t& mode, int32_t* flags, const int32_t& m, const int32_t& n,
                const int32_t& k, const double& tol, const int32_t& ldA, double* A,
                const int32_t& ldB, double* B, const int32_t& ldX, double* X, int32_t& status,
                int32_t& rank, double* W, double* U, double* beta) {
  if (m < n) {
    status = -1;
    return;
  }
  // ldB and ldX are checked only when there are right-hand sides. This comes after the m < n test,
  // so a short system reports -1 even if other arguments are bad as well.
  if (n < 1 || k < 0 || ldA < m || (k > 0 && (ldB < m || ldX < n))) {
    status = -3;
    return;
  }
  status = 0;
  // Number of reflections. A square system needs one fewer than its columns, as the last has
  // nothing below its diagonal: 3 by 3 gives 2, 6 by 3 gives 3.
  const int32_t p = n < m - 1 ? n : m - 1;
  const double t = tol <= 0.0 || tol > 1.0 ? 1e-8 : tol;
  const bool above2 = mode != 1 && mode != 2;
  // 1-based column-major access; W is A itself when A may be reduced in place.
  int64_t ldw = m;
  if (!above2 && ldA == m) {
    W = A;
  } else {
    for (int32_t j = 0; j < n; ++j)
      std::memcpy(W + static_cast<int64_t>(j) * m, A + static_cast<int64_t>(j) * ldA,
                  sizeof(double) * static_cast<std::size_t>(m));
  }
  // Captures W by value, so it must be created after W may have been redirected to A.
  auto w = [W, ldw](int32_t i, int32_t j) -> double& { return W[(j - 1) * ldw + (i - 1)]; };
  auto b = [B, ldB](int32_t i, int32_t j) -> double& {
    return B[(j - 1) * static_cast<int64_t>(ldB) + (i - 1)];
  };
  auto x = [X, ldX](int32_t i, int32_t j) -> double& {
    return X[(j - 1) * static_cast<int64_t>(ldX) + (i - 1)];
  };
  auto u = [U](int32_t i) -> double& { return U[i - 1]; };
  for (int32_t i = 0; i < n; ++i) flags[i] = 1;
  for (int32_t i = 1; i <= p; ++i) {
    double s = std::fabs(w(i, i));
    for (int32_t j = i + 1; j <= m; ++j)
      if (std::fabs(w(j, i)) > s) s = std::fabs(w(j, i));
    // Written as a negated >= so that a NaN in s is refused too. A refused column gets no
    // reflection, and the next step still moves on to the next row.
    if (!(s >= t)) {
      status = -2;
      flags[i - 1] = 0;
      continue;
    }
    double sum = 0.0;
    const double inv = 1.0 / s;
    for (int32_t j = i; j <= m; ++j) {
      u(j) = w(j, i) * inv;
      sum += u(j) * u(j);
    }
    // Giving g the sign of u(i) makes the addition below grow the entry instead of cancelling it.
    // For the column (3, 4): s = 4, u = (0.75, 1), g = 1.25, u(1) becomes 2 and bi = 2.5.
    const double g = std::copysign(std::sqrt(sum), u(i));
    u(i) += g;
    const double bi = g * u(i);
    beta[i - 1] = bi;
    const double binv = 1.0 / bi;
    // Subtracts (u . col) / bi times u from a column. Continuing with (3, 4): d = 2*3 + 1*4 = 10,
    // times 1/2.5 is 4, leaving (3 - 8, 4 - 4) = (-5, 0). A dot product below t leaves the column
    // unchanged.
    auto reflect = [&](auto&& col) {
      double d = 0.0;
      for (int32_t j = i; j <= m; ++j) d += u(j) * col(j);
      if (std::fabs(d) < t) d = 0.0;
      d *= binv;
      for (int32_t j = i; j <= m; ++j) col(j) -= d * u(j);
    };
    for (int32_t c = i; c <= n; ++c) reflect([&](int32_t j) -> double& { return w(j, c); });
    if (mode != 10)
      for (int32_t l = 1; l <= k; ++l) reflect([&](int32_t j) -> double& { return b(j, l); });
    // The eliminated entries give room to the reflection vector. Its leading component stays in
    // u(i), because the diagonal holds the reduced pivot and later steps write only u(i + 1)
    // onwards.
    for (int32_t j = i + 1; j <= m; ++j) w(j, i) = u(j);
  }
  // The reflection loop never tests the last pivot of a square system, so it is tested here, again
  // refusing NaN.
  if (m == n && !(std::fabs(w(n, n)) >= t)) {
    flags[n - 1] = 0;
    status = -2;
    w(n, n) = 0.0;
  }
  double det = 0.0;
  if (above2) {
    rank = 0;
    det = 1.0;
    for (int32_t i = 1; i <= n; ++i) {
      if (flags[i - 1] == 1) {
        ++rank;
        det *= w(i, i);
      } else {
        det = 0.0;
        status = -2;
      }
    }
  }
  if (mode != 10) {
    // Skips refused unknowns from the bottom up, setting them to 0; ii ends at the last usable
    // pivot.
    int32_t ii = n;
    for (; ii >= 1 && flags[ii - 1] == 0; --ii)
      for (int32_t l = 1; l <= k; ++l) x(ii, l) = 0.0;
    if (ii < 1) {
      // No usable pivot at all: every unknown is 0.
    } else {
      for (int32_t l = 1; l <= k; ++l) x(ii, l) = b(ii, l) / w(ii, ii);
      // Leaves before the residual and before the determinant reaches U[0]; rank and status are
      // already set.
      if (ii == 1) return;
      for (int32_t l = 1; l <= k; ++l)
        for (int32_t r = ii - 1; r >= 1; --r) {
          if (flags[r - 1] == 0) {
            x(r, l) = 0.0;
            continue;
          }
          double s = 0.0;
          for (int32_t c = r + 1; c <= ii; ++c) s += w(r, c) * x(c, l);
          if (std::fabs(s) < t) s = 0.0;
          // Reads only row r of B and the unknowns below it, so X may share B's storage: B(r, l)
          // is used before it is overwritten.
          x(r, l) = (b(r, l) - s) / w(r, r);
        }
    }
    if (mode != 2 && m > n) {
      // Restores the leading components of the reflection vectors over the pivots, which is
      // possible only once back substitution no longer needs them.
      for (int32_t j = 1; j <= n; ++j) w(j, j) = u(j);
      for (int32_t l = 1; l <= k; ++l)
        for (int32_t j = 1; j <= n; ++j) b(j, l) = 0.0;
      // B now holds zeros in its first n rows and the transformed remainder below. Each reflection
      // is its own inverse, so applying them in reverse order turns this into the residual b - A
      // x.
      for (int32_t i = p; i >= 1; --i) {
        if (flags[i - 1] != 1) continue;
        for (int32_t l = 1; l <= k; ++l) {
          double d = 0.0;
          for (int32_t j = i; j <= m; ++j) d += w(j, i) * b(j, l);
          d /= beta[i - 1];
          for (int32_t j = i; j <= m; ++j) b(j, l) -= d * w(j, i);
        }
      }
    }
  }
  // Stored last because u(1) holds a reflection component that the residual step reads.
  if (above2) u(1) = det;
}

// Bit patterns let equal NaNs match and tell 0 from -0, neither of which comparing doubles with ==
// would do.
std::vector<uint64_t> bits(const Vec& v) {
  std::vector<uint64_t> r(v.size());
  std::memcpy(r.data(), v.data(), sizeof(double) * v.size());
  return r;
}

TEST(SplLinsys, SmallSquareSystemsMatchTheGeneralSteps) {
  std::mt19937 g(29);
  struct Case {
    int n, k;
    int32_t mode;
    double tol;
    int zero_col;     // a column made 0 (-1 none)
    double scale;     // the matrix scaled by this (tiny pivots against the tolerance)
    bool alias;       // X the same array as B
    bool nan;         // one entry not a number
  };
  std::vector<Case> cases;
  for (int n : {2, 3, 4})
    for (int32_t mode : {1, 2})
      for (int k : {0, 1, 3}) {
        cases.push_back({n, k, mode, 0.0, -1, 1.0, false, false});
        cases.push_back({n, k, mode, 1e-7, -1, 1.0, k > 0, false});
        cases.push_back({n, k, mode, 1e-12, 0, 1.0, false, false});
        cases.push_back({n, k, mode, 1e-8, n - 1, 1.0, k > 0, false});
        // With tolerance 0.5 many ordinary pivots are refused, and the next case shrinks the
        // entries to about the tolerance itself, so both reach the refusal branches.
        cases.push_back({n, k, mode, 0.5, -1, 1.0, false, false});
        cases.push_back({n, k, mode, 1e-8, -1, 1e-8, false, false});
        cases.push_back({n, k, mode, 1e-8, -1, 1e6, false, true});
      }
  for (const Case& c : cases)
    for (int rep = 0; rep < 4; ++rep) {
      const int n = c.n, k = c.k;
      Vec a = random_vec(g, static_cast<std::size_t>(n * n));
      if (rep == 3) a[1] = a[0] * 1e-17;  // a dot product near 0 in the first column
      if (c.zero_col >= 0)
        for (int j = 0; j < n; ++j) a[c.zero_col * n + j] = 0.0;
      for (double& e : a) e *= c.scale;
      // Set after scaling; for order 2 the four repetitions put the NaN in each entry once.
      if (c.nan) a[static_cast<std::size_t>(rep % (n * n))] = std::nan("");
      // At least one column is allocated, so k = 0 still passes real arrays whose contents must
      // stay unchanged.
      const Vec b = random_vec(g, static_cast<std::size_t>(n * std::max(k, 1)));
      Solved r[2];
      for (int which = 0; which < 2; ++which) {
        Solved& s = r[which];
        s.flags.assign(static_cast<std::size_t>(n), -1);
        s.a = a;
        s.b = b;
        s.x.assign(static_cast<std::size_t>(n * std::max(k, 1)), 77.0);
        s.u = random_vec(g, static_cast<std::size_t>(n));
        if (which == 1) s.u = r[0].u;
        // 5 marks entries without a reflection; linsys_before never writes the last one for a
        // square system.
        s.beta.assign(static_cast<std::size_t>(n), 5.0);
        double* x = c.alias ? s.b.data() : s.x.data();
        (which == 0 ? spl_linsys : linsys_before)(c.mode, s.flags.data(), n, n, k, c.tol, n,
                                                  s.a.data(), n, s.b.data(), n, x, s.status,
                                                  s.rank, nullptr, s.u.data(), s.beta.data());
      }
      const std::string at = std::to_string(n) + " k" + std::to_string(k) + " mode " +
                             std::to_string(c.mode) + " tol " + std::to_string(c.tol) +
                             " rep " + std::to_string(rep);
      EXPECT_EQ(r[0].status, r[1].status) << at;
      EXPECT_EQ(r[0].flags, r[1].flags) << at;
      EXPECT_EQ(bits(r[0].a), bits(r[1].a)) << at;
      EXPECT_EQ(bits(r[0].b), bits(r[1].b)) << at;
      EXPECT_EQ(bits(r[0].x), bits(r[1].x)) << at;
      EXPECT_EQ(bits(r[0].u), bits(r[1].u)) << at;
      EXPECT_EQ(bits(r[0].beta), bits(r[1].beta)) << at;
    }
}

}  // namespace

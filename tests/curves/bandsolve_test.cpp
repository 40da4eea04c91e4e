/*
 * Tests three solvers by comparing them with answers known by hand or found by a slower route.
 * bsp_bandsolve and spl_linsys run on random systems, and bsp_interpsys fits polynomials to
 * sampled points. The reference is a small dense elimination, which normal_solution also uses
 * after forming the normal equations. The solvers work on caller-supplied arrays, so tests copy
 * their input or compute the reference first. Status variables and result buffers start at values
 * no case expects (-9, -99, -777), which shows whether a call wrote them. Matrices are stored
 * column by column throughout.
 */
#include "curves/bandsolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "curves/spllinsys.h"

namespace {

using Vec = std::vector<double>;

// Dense Gaussian elimination with partial pivoting: solves the n x n column-major a for the
// columns of b in place.
void dense_solve(Vec a, Vec& b, int n, int nrhs) {
  // Both accessors count from 0 and step by n from one column to the next, unlike Band::set, which
  // counts from 1. The matrix comes in by value, so the elimination never disturbs the caller's
  // copy.
  auto A = [&](int i, int j) -> double& { return a[static_cast<std::size_t>(j * n + i)]; };
  auto B = [&](int i, int j) -> double& { return b[static_cast<std::size_t>(j * n + i)]; };
  for (int k = 0; k < n; ++k) {
    // The row with the largest entry in column k becomes the pivot row. There is no test for a
    // zero pivot, so the matrix must be regular.
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(A(i, k)) > std::fabs(A(p, k))) p = i;
    for (int j = 0; j < n; ++j) std::swap(A(k, j), A(p, j));
    for (int j = 0; j < nrhs; ++j) std::swap(B(k, j), B(p, j));
    for (int i = k + 1; i < n; ++i) {
      // The factor is taken before the inner loop starts, because that loop begins at column k and
      // overwrites A(i, k), from which the factor is formed.
      const double f = A(i, k) / A(k, k);
      for (int j = k; j < n; ++j) A(i, j) -= f * A(k, j);
      for (int j = 0; j < nrhs; ++j) B(i, j) -= f * B(k, j);
    }
  }
  // Back substitution runs from the last row up, so each B(t, j) with t > i already holds a
  // finished unknown when row i uses it.
  for (int j = 0; j < nrhs; ++j)
    for (int i = n - 1; i >= 0; --i) {
      double x = B(i, j);
      for (int t = i + 1; t < n; ++t) x -= A(i, t) * B(t, j);
      B(i, j) = x / A(i, i);
    }
}

// A band system: the band array (m x w) and the same matrix dense.
struct Band {
  // m is the number of equations, w the number of stored diagonals and h the number on each side
  // of the main one, for example w = 5 gives h = 2.
  int m, w, h;
  Vec band, dense;
  Band(int m_, int w_) : m(m_), w(w_), h(w_ / 2), band(static_cast<std::size_t>(m_ * w_), 0.0),
                         dense(static_cast<std::size_t>(m_ * m_), 0.0) {}
  void set(int i, int j, double x) {  // 1-based, |i - j| <= h
    // Each diagonal is one column of the band array, with the main diagonal in column h, and an
    // entry keeps its row. For m = 5 and w = 3, entry (2, 1) goes to index 1, (2, 2) to 6 and (2,
    // 3) to 11. Slots outside the matrix, such as column 0 of row 1, stay 0.
    band[static_cast<std::size_t>((j - i + h) * m + (i - 1))] = x;
    dense[static_cast<std::size_t>((j - 1) * m + (i - 1))] = x;
  }
};

class BandSolve : public testing::Test {
 protected:
  void SetUp() override { blkall(); }
  // The fixed seed and a new fixture for each test give a test the same numbers whatever ran
  // before it.
  std::mt19937 rng{57};
};

TEST_F(BandSolve, AgainstDenseEliminationOnDiagonallyDominantSystems) {
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (int w : {3, 5, 7})
    for (int m = 1; m <= 50; m += (m < 10 ? 1 : 7))
      for (int nrhs = 1; nrhs <= 3; ++nrhs) {
        Band s(m, w);
        // Fewer equations than h is an argument error, covered in Statuses; m equal to h is still
        // solved here, for example m = 3 with w = 7.
        if (m < s.h) continue;
        SCOPED_TRACE(testing::Message() << "w " << w << " m " << m << " nrhs " << nrhs);
        // A diagonal entry is at least 2w - 1, while the at most w - 1 others in its row are below
        // or equal to 1 in size. For w = 3 that is 5 against a sum of 2, so elimination without
        // row exchanges stays stable and the tight 1e-13 comparison can hold.
        for (int i = 1; i <= m; ++i)
          for (int j = std::max(1, i - s.h); j <= std::min(m, i + s.h); ++j)
            s.set(i, j, i == j ? 2.0 * w + co(rng) : co(rng));
        Vec b(static_cast<std::size_t>(m * nrhs));
        for (double& x : b) x = co(rng);
        // The right-hand side is replaced by the solution, so the reference works on its own copy
        // taken before the call.
        Vec want = b;
        dense_solve(s.dense, want, m, nrhs);
        int32_t st = -9;
        bsp_bandsolve(s.band.data(), b.data(), m, w, nrhs, 1e-12, st);
        ASSERT_EQ(st, 0);
        for (std::size_t q = 0; q < b.size(); ++q) EXPECT_NEAR(b[q], want[q], 1e-13);
      }
}

// Inner rows read 1 4 1 and the end rows lose one neighbour: row 1 gives 4 * 1 + 2 = 6, row 2
// gives 1 + 4 * 2 + 3 = 12, and row 5 gives 4 + 4 * 5 = 24.
TEST_F(BandSolve, TridiagonalExample) {
  Band s(5, 3);
  for (int i = 1; i <= 5; ++i) {
    s.set(i, i, 4.0);
    if (i > 1) s.set(i, i - 1, 1.0);
    if (i < 5) s.set(i, i + 1, 1.0);
  }
  // Right-hand side of the solution (1, 2, 3, 4, 5).
  Vec b = {6, 12, 18, 24, 24};
  int32_t st = -9;
  bsp_bandsolve(s.band.data(), b.data(), 5, 3, 1, 1e-12, st);
  EXPECT_EQ(st, 0);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(b[static_cast<std::size_t>(i)], i + 1.0, 1e-14);
}

TEST_F(BandSolve, Statuses) {
  struct Case {
    const char* name;
    int m, w;
    // Each entry is ((row, column), value), counted from 1, and replaces a value of the identity
    // matrix.
    std::vector<std::pair<std::pair<int, int>, double>> entries;  // over an identity
    double tol;
    int32_t status;
    // Set for the cases refused because of their sizes: the matrix and right-hand side must then
    // come back exactly as passed.
    bool untouched;
  };
  const Case cases[] = {
      {"width 2", 3, 2, {}, 1e-12, 1, true},
      {"width 4", 3, 4, {}, 1e-12, 1, true},
      {"width 1", 3, 1, {}, 1e-12, 1, true},
      {"m below h", 2, 7, {}, 1e-12, 1, true},
      {"m of 0", 0, 3, {}, 1e-12, 1, true},
      // A row exchange would solve it: rows (0 1 0), (1 1 0), (0 0 1).
      {"zero first pivot", 3, 3, {{{1, 1}, 0.0}, {{1, 2}, 1.0}, {{2, 1}, 1.0}}, 1e-12, 2, false},
      // Pivot 3 of 4 (w = 5, h = 2: rows beyond m - h) becomes small.
      {"late small pivot", 4, 5, {{{3, 3}, 1e-14}}, 1e-12, 3, false},
      // Diagonals between tol and nothing: last rows, then the others. The eliminated
      // diagonal of the last row is 1 - 1 = 0.
      {"last rows back", 3, 3, {{{3, 2}, 1.0}, {{2, 3}, 1.0}}, 1e-12, 4, false},
      {"first rows back", 4, 3, {{{1, 1}, 1e-11}}, 1e-11, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int h = c.w / 2, w = std::max(c.w, 1);
    // With m = 0 the arrays still get one row, so the call receives real storage and the
    // comparison has values to check.
    Vec a(static_cast<std::size_t>(std::max(c.m, 1) * w), 0.0);
    // Ones in column h of the band layout make the identity; the listed entries then go in by the
    // same index rule as Band::set.
    for (int i = 1; i <= c.m; ++i) a[static_cast<std::size_t>(h * c.m + (i - 1))] = 1.0;
    for (const auto& [ij, x] : c.entries)
      a[static_cast<std::size_t>((ij.second - ij.first + h) * c.m + (ij.first - 1))] = x;
    Vec b(static_cast<std::size_t>(std::max(c.m, 1)), 1.0);
    const Vec a0 = a, b0 = b;
    int32_t st = -9;
    bsp_bandsolve(a.data(), b.data(), c.m, c.w, 1, c.tol, st);
    EXPECT_EQ(st, c.status);
    if (c.untouched) {
      EXPECT_EQ(a, a0);
      EXPECT_EQ(b, b0);
    }
  }
}

TEST_F(BandSolve, SingleEquation) {
  // A tiny entry is divided without a test; an entry of exactly 0 gives status 4 and
  // leaves B as it was.
  double a[3] = {0, 1e-300, 0}, b[2] = {2e-300, -1e-300};
  int32_t st = -9;
  bsp_bandsolve(a, b, 1, 3, 2, 1e-6, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(b[0], 2.0);
  EXPECT_DOUBLE_EQ(b[1], -1.0);
  double z[3] = {0, 0, 0}, bz[1] = {5};
  bsp_bandsolve(z, bz, 1, 3, 1, 1e-6, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(bz[0], 5.0);
}

// ---- least squares --------------------------------------------------------------------

// Normal equations V^T V x = V^T r solved densely.
Vec normal_solution(const Vec& v, const Vec& r, int m, int n, int nrhs) {
  // The columns of V must be independent, otherwise the n x n product is singular and dense_solve
  // divides by zero. With m = n the result is the plain solution of the square system.
  Vec ata(static_cast<std::size_t>(n * n)), atb(static_cast<std::size_t>(n * nrhs));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int q = 0; q < m; ++q) s += v[static_cast<std::size_t>(i * m + q)] * v[static_cast<std::size_t>(j * m + q)];
      ata[static_cast<std::size_t>(j * n + i)] = s;
    }
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < nrhs; ++c) {
      double s = 0;
      for (int q = 0; q < m; ++q) s += v[static_cast<std::size_t>(i * m + q)] * r[static_cast<std::size_t>(c * m + q)];
      atb[static_cast<std::size_t>(c * n + i)] = s;
    }
  dense_solve(ata, atb, n, nrhs);
  return atb;
}

TEST_F(BandSolve, LinsysAgainstTheNormalEquations) {
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (auto [m, n] : {std::pair{3, 3}, {6, 3}, {10, 4}, {5, 1}}) {
    const int nrhs = 2;
    Vec a(static_cast<std::size_t>(m * n)), b(static_cast<std::size_t>(m * nrhs));
    for (double& x : a) x = co(rng);
    for (double& x : b) x = co(rng);
    const Vec want = normal_solution(a, b, m, n, nrhs);
    // The call gets copies of A and B because the same originals feed the second call below. With
    // no QR array passed, the reduction has only a1 to work in.
    Vec a1 = a, b1 = b, x(static_cast<std::size_t>(n * nrhs)), rd(static_cast<std::size_t>(n));
    std::vector<int32_t> flags(static_cast<std::size_t>(n), -1);
    int32_t st = -9, count = -9;
    Vec lead(static_cast<std::size_t>(m));
    spl_linsys(2, flags.data(), m, n, nrhs, 0.0, m, a1.data(), m, b1.data(), n, x.data(), st,
               count, nullptr, lead.data(), rd.data());
    EXPECT_EQ(st, 0);
    EXPECT_EQ(count, -9);  // the rank is written only in the modes that report it
    for (int c = 0; c < nrhs; ++c)
      for (int i = 0; i < n; ++i)
        EXPECT_NEAR(x[static_cast<std::size_t>(c * n + i)], want[static_cast<std::size_t>(c * n + i)], 1e-10);
    // X the same array as B, and A in a larger leading dimension (reduced in the QR copy).
    const int lda = m + 2;
    // The two extra rows of each column hold 99, so reading with the wrong leading dimension
    // spoils the answer and writing there breaks the comparison with a2copy.
    Vec a2(static_cast<std::size_t>(lda * n), 99.0), b2 = b, qr(static_cast<std::size_t>(m * n));
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < m; ++i) a2[static_cast<std::size_t>(j * lda + i)] = a[static_cast<std::size_t>(j * m + i)];
    const Vec a2copy = a2;
    // The tolerance of 5 exceeds every column norm here (at most the square root of 10), yet mode
    // 2 must give the same solution. As X shares B's array and leading dimension, solution c
    // starts at c * m and fills n values.
    spl_linsys(2, flags.data(), m, n, nrhs, 5.0, lda, a2.data(), m, b2.data(), m, b2.data(), st,
               count, qr.data(), lead.data(), rd.data());
    EXPECT_EQ(st, 0);
    EXPECT_EQ(a2, a2copy);
    for (int c = 0; c < nrhs; ++c)
      for (int i = 0; i < n; ++i)
        EXPECT_NEAR(b2[static_cast<std::size_t>(c * m + i)], want[static_cast<std::size_t>(c * n + i)], 1e-10);
  }
}

TEST_F(BandSolve, LinsysStatuses) {
  std::vector<int32_t> flags(3, -1);
  Vec rd(3), x(3);
  int32_t st = -9, count = 0;
  Vec a = {1, 2, 3, 4}, b = {1, 1};
  // Two equations for three unknowns are refused with -1.
  spl_linsys(2, flags.data(), 2, 3, 1, 0.0, 2, a.data(), 2, b.data(), 3, x.data(), st, count,
             nullptr, rd.data(), rd.data());
  EXPECT_EQ(st, -1);
  // The second column is zero: component 0, flag 0, the others solved.
  Vec r = {1, 0, 0, 0, 0, 0, 0, 0, 2}, rb = {3, 0, 4};
  Vec sc(3), wk(9);
  spl_linsys(3, flags.data(), 3, 3, 1, 1e-8, 3, r.data(), 3, rb.data(), 3, x.data(), st, count,
             wk.data(), rd.data(), sc.data());
  EXPECT_EQ(st, -2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_NEAR(x[0], 3.0, 1e-14);
  EXPECT_NEAR(x[2], 2.0, 1e-14);
}

// ---- the local polynomial fit -----------------------------------------------------------

struct Fit {
  int32_t status = -99;
  Vec result;
};

Fit fit(int32_t mode, const Vec& params, int32_t dim, double u0, int32_t nc, const Vec& pts,
        double tol = 1e-10) {
  const int32_t n = static_cast<int32_t>(params.size());
  Fit f;
  // The result holds nc columns of dim values each. The filler lets a test see that a failed fit
  // left it alone.
  f.result.assign(static_cast<std::size_t>(dim * nc), -777.0);
  Vec vm(static_cast<std::size_t>(std::max(n, 1) * std::max(nc, 2))),
      rhs(static_cast<std::size_t>(std::max(n, 1) * dim)), work(static_cast<std::size_t>(std::max(nc, 1)));
  std::vector<int32_t> iw(static_cast<std::size_t>(std::max(nc, 1)));
  bsp_interpsys(mode, params.data(), dim, u0, f.result.data(), nc, n, pts.data(), vm.data(),
                rhs.data(), f.status, iw.data(), tol, work.data());
  return f;
}

TEST_F(BandSolve, InterpsysParabolaDerivatives) {
  // The points are (t, t * t) at t = 0, 1, 2. At u0 = 0 the first derivative is (1, 0) and the
  // second (0, 2), which mode 2 repeats in its last column.
  Fit f = fit(2, {0, 1, 2}, 2, 0.0, 3, {0, 0, 1, 1, 2, 4});
  ASSERT_EQ(f.status, 0);
  const Vec want = {1, 0, 0, 2, 0, 2};
  for (int q = 0; q < 6; ++q) EXPECT_NEAR(f.result[static_cast<std::size_t>(q)], want[static_cast<std::size_t>(q)], 1e-12);
}

TEST_F(BandSolve, InterpsysRecoversPolynomials) {
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (int32_t nc = 1; nc <= 5; ++nc)
    for (int32_t mode : {0, 1, 2}) {
      // A polynomial of degree nc - 1 in 2 coordinates about u0 = 0.5, sampled at nc points.
      Vec coef(static_cast<std::size_t>(2 * nc));
      for (double& x : coef) x = co(rng);
      Vec params, pts;
      for (int32_t i = 0; i < nc; ++i) {
        // The shift is at most 0.01 against a step of 0.3, so the parameters stay distinct and
        // increasing, as the fit requires.
        const double t = 0.3 * i + 0.1 * co(rng) * 0.1;
        params.push_back(t);
        for (int c = 0; c < 2; ++c) {
          double y = 0;
          // Horner's rule in t - 0.5, from the highest coefficient down; coefficient j of
          // coordinate c sits at j * 2 + c.
          for (int32_t j = nc - 1; j >= 0; --j) y = y * (t - 0.5) + coef[static_cast<std::size_t>(j * 2 + c)];
          pts.push_back(y);
        }
      }
      Fit f = fit(mode, params, 2, 0.5, nc, pts, 1e-14);
      ASSERT_EQ(f.status, 0);

      for (int32_t j = 0; j < nc; ++j) {
        // Column j: coefficient j (mode 0), derivative j (mode 1), derivative j + 1 (mode 2;
        // the last column the highest derivative again).
        const int32_t order = mode == 2 ? std::min(j + 1, nc - 1) : j;
        // Derivative number order at u0 is the coefficient times order factorial, for example 6
        // times the cubic one; mode 0 returns the bare coefficient.
        double f2 = 1;
        for (int32_t q = 2; q <= order; ++q) f2 *= q;
        if (mode == 0) f2 = 1;
        for (int c = 0; c < 2; ++c) {
          const double want = coef[static_cast<std::size_t>(order * 2 + c)] * f2;
          EXPECT_NEAR(f.result[static_cast<std::size_t>(j * 2 + c)], std::fabs(want) > 1e-14 ? want : 0.0, 1e-9)
              << "nc " << nc << " mode " << mode << " column " << j;
        }
      }
    }
}

TEST_F(BandSolve, InterpsysLeastSquaresAgainstTheNormalEquations) {
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  const Vec params = {0.0, 0.4, 0.9, 1.3, 2.0, 2.2};
  Vec pts;
  for (std::size_t i = 0; i < params.size(); ++i) pts.push_back(co(rng));
  Fit f = fit(0, params, 1, 1.0, 3, pts, 1e-14);
  ASSERT_EQ(f.status, 0);
  // Six samples for three coefficients leave a true least-squares problem. The columns 1, t - 1
  // and (t - 1) squared use the same centre as the fit, so mode 0's coefficients compare directly.
  Vec v;
  for (int j = 0; j < 3; ++j)
    for (double t : params) v.push_back(std::pow(t - 1.0, j));
  const Vec want = normal_solution(v, pts, 6, 3, 1);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(f.result[static_cast<std::size_t>(j)], want[static_cast<std::size_t>(j)], 1e-12);
}

TEST_F(BandSolve, InterpsysStatusesAndTheLine) {
  // A repeated parameter gives -88, as does the decreasing one at the end of this test.
  EXPECT_EQ(fit(0, {0, 1, 1}, 1, 0.0, 3, {0, 1, 2}).status, -88);
  Fit none = fit(0, {0, 1}, 1, 0.0, 0, {0, 1});
  EXPECT_EQ(none.status, -66);
  EXPECT_EQ(fit(0, {}, 1, 0.0, 2, {}).status, -67);
  EXPECT_EQ(fit(0, {0, 1}, 0, 0.0, 2, {}).status, -67);
  // Two points, three columns: a line, the difference quotient then zeros.
  Fit line = fit(2, {1, 3}, 2, 0.0, 3, {0, 1, 4, 2});
  ASSERT_EQ(line.status, 0);
  const Vec want = {2, 0.5, 0, 0, 0, 0};
  for (int q = 0; q < 6; ++q) EXPECT_NEAR(line.result[static_cast<std::size_t>(q)], want[static_cast<std::size_t>(q)], 1e-14);
  // A failure writes no result.
  Fit bad = fit(1, {0, 0.5, 0.2}, 1, 0.0, 3, {0, 1, 2});
  EXPECT_EQ(bad.status, -88);
  for (double x : bad.result) EXPECT_EQ(x, -777.0);
}

}  // namespace

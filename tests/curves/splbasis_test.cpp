// Bernstein tables, patch evaluation, power-form segments and splits against values
// computed here from binomial coefficients in long double.
#include "curves/splbasis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "curves/spline.h"
#include "curves/srfeval.h"

namespace {

long double binom(int32_t n, int32_t k) {
  if (k < 0 || k > n) return 0;
  long double v = 1;
  for (int32_t i = 0; i < k; ++i) v = v * (n - i) / (i + 1);
  return v;
}

// B_i of degree m at t.
long double bern(int32_t m, int32_t i, long double t) {
  if (i < 0 || i > m) return 0;
  return binom(m, i) * std::pow(t, i) * std::pow(1 - t, m - i);
}

// d-th derivative of B_i of degree m at t.
long double bern_deriv(int32_t m, int32_t i, int32_t d, long double t) {
  if (d > m) return 0;
  long double s = 0;
  for (int32_t j = 0; j <= d; ++j) s += ((d - j) % 2 ? -1 : 1) * binom(d, j) * bern(m - d, i - j, t);
  long double f = 1;
  for (int32_t q = 0; q < d; ++q) f *= m - q;
  return f * s;
}

long double factorial(int32_t d) {
  long double f = 1;
  for (int32_t q = 2; q <= d; ++q) f *= q;
  return f;
}

TEST(SplBasis, CubbasisAgainstBernsteinDerivatives) {
  for (int32_t n = 2; n <= 8; ++n)
    for (double t : {0.0, 0.3, 0.5, 1.0})
      for (int32_t mode : {0, 1, 11, 12, 13}) {
        SCOPED_TRACE(testing::Message() << "order " << n << " t " << t << " mode " << mode);
        std::vector<double> tab(static_cast<std::size_t>(n * n), -99.0);
        int32_t st = -9;
        spl_cubbasis(1.0, n - 1, n, t, 0, nullptr, mode, st, tab.data(), nullptr, nullptr, nullptr);
        EXPECT_EQ(st, 0);
        // Rows checked: all in modes 0 and 1 and for the closed forms (orders up to 4, which
        // fill every row with full derivatives in the modes other than 0); the values and
        // mode - 11 derivatives above.
        const int32_t rows = mode <= 1 || n <= 4 ? n : std::min(n, mode - 10);
        for (int32_t d = 0; d < rows; ++d) {
          long double sum = 0;
          for (int32_t i = 0; i < n; ++i) {
            long double want = bern_deriv(n - 1, i, d, t);
            if (mode == 0) want /= factorial(d);
            const double got = tab[static_cast<std::size_t>((n - 1 - d) * n + i)];
            EXPECT_NEAR(got, static_cast<double>(want), 1e-9 * (1 + std::fabs(static_cast<double>(want))))
                << "d " << d << " i " << i;
            sum += got;
          }
          EXPECT_NEAR(static_cast<double>(sum), d == 0 ? 1.0 : 0.0, 1e-9) << "row of d " << d;
        }
      }
  // The closed forms of orders 3 and 4 against the general scheme (flag 1 with h = 1).
  for (int32_t n : {3, 4})
    for (int32_t mode : {0, 1})
      for (double t : {0.0, 0.3, 0.8}) {
        double closed[16], general[16];
        int32_t st = 0;
        spl_cubbasis(1.0, n - 1, n, t, 0, nullptr, mode, st, closed, nullptr, nullptr, nullptr);
        spl_cubbasis(1.0, n - 1, n, t, 1, nullptr, mode, st, general, nullptr, nullptr, nullptr);
        for (int32_t e = 0; e < n * n; ++e) EXPECT_NEAR(closed[e], general[e], 1e-14);
      }
  // Order 4 at 0 in mode 0: the Bezier-to-power matrix.
  double m4[16];
  int32_t st = 0;
  spl_cubbasis(1.0, 3, 4, 0.0, 0, nullptr, 0, st, m4, nullptr, nullptr, nullptr);
  const double want4[16] = {-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0};
  for (int32_t e = 0; e < 16; ++e) EXPECT_EQ(m4[e], want4[e]);
  // Order 5 at 0.5 in mode 1 ends (1, 4, 6, 4, 1) / 16.
  double m5[25];
  spl_cubbasis(1.0, 4, 5, 0.5, 0, nullptr, 1, st, m5, nullptr, nullptr, nullptr);
  const double ends[5] = {1, 4, 6, 4, 1};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(m5[20 + i], ends[i] / 16);
  // Orders outside 1 .. 24: status 1, nothing written.
  for (int32_t n : {0, 25}) {
    double none = -99.0;
    st = 0;
    spl_cubbasis(1.0, n - 1, n, 0.0, 0, nullptr, 0, st, &none, nullptr, nullptr, nullptr);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(none, -99.0);
  }
}

// Bezier value of n coefficients (component c of dim) at s, in long double.
long double bez(const double* p, int32_t dim, int32_t n, int32_t c, long double s) {
  long double v = 0;
  for (int32_t i = 0; i < n; ++i) v += p[i * dim + c] * bern(n - 1, i, s);
  return v;
}

TEST(SplBasis, BezsplitHalvesFollowTheSegment) {
  std::mt19937 rng(106);
  std::uniform_real_distribution<double> co(-2.0, 2.0);
  const int32_t n = 6, dim = 2;
  std::vector<double> p(static_cast<std::size_t>(n * dim));
  for (double& x : p) x = co(rng);
  const std::vector<double> keep = p;
  for (double t : {0.3, 0.5, 0.9}) {
    std::vector<double> l(p.size()), r(p.size());
    spl_bezsplit(t, p.data(), dim, n, l.data(), r.data());
    EXPECT_EQ(p, keep) << "input unchanged";
    for (double s : {0.0, 0.25, 0.6, 1.0})
      for (int32_t c = 0; c < dim; ++c) {
        EXPECT_NEAR(static_cast<double>(bez(l.data(), dim, n, c, s)),
                    static_cast<double>(bez(p.data(), dim, n, c, s * t)), 1e-13);
        EXPECT_NEAR(static_cast<double>(bez(r.data(), dim, n, c, s)),
                    static_cast<double>(bez(p.data(), dim, n, c, t + s * (1 - t))), 1e-13);
      }
  }
  // (0, 0, 0, 1) at 0.5, the left part written over the input.
  double c[4] = {0, 0, 0, 1}, right[4];
  spl_bezsplit(0.5, c, 1, 4, c, right);
  const double wl[4] = {0, 0, 0, 0.125}, wr[4] = {0.125, 0.25, 0.5, 1};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c[i], wl[i]);
    EXPECT_EQ(right[i], wr[i]);
  }
}

TEST(SplBasis, PowerevalPolynomialAndRational) {
  // Polynomial: A_k of 3 doubles, nd = 4 rows against the power form's derivatives.
  const int32_t n = 6;
  std::vector<double> a(static_cast<std::size_t>(3 * n));
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (double& x : a) x = co(rng);
  const double t = 0.37;
  double v[4 * 3];
  int32_t od = 0;
  spl_powereval(4, n, 0, 3, t, a.data(), od, v);
  EXPECT_EQ(od, 3);
  for (int32_t d = 0; d < 4; ++d)
    for (int32_t c = 0; c < 3; ++c) {
      long double want = 0;
      for (int32_t k = d; k < n; ++k) {
        long double f = 1;
        for (int32_t q = 0; q < d; ++q) f *= k - q;
        want += a[static_cast<std::size_t>(3 * k + c)] * f * std::pow(static_cast<long double>(t), k - d);
      }
      EXPECT_NEAR(v[3 * d + c], static_cast<double>(want), 1e-12);
    }
  // Rational with D = 4: 3 doubles a value; derivatives against central differences of the
  // quotient in long double.
  std::vector<double> h(static_cast<std::size_t>(4 * 4));
  for (double& x : h) x = co(rng);
  h[3] = 1.5;  // the weight stays away from 0 on [0, 1]
  h[7] = 0.2;
  h[11] = -0.1;
  h[15] = 0.05;
  auto quot = [&h](long double s, int32_t c) {
    long double num = 0, den = 0;
    for (int32_t k = 3; k >= 0; --k) {
      num = num * s + h[static_cast<std::size_t>(4 * k + c)];
      den = den * s + h[static_cast<std::size_t>(4 * k + 3)];
    }
    return num / den;
  };
  double r[3 * 3];
  spl_powereval(3, 4, 1, 4, t, h.data(), od, r);
  EXPECT_EQ(od, 3);
  const long double e = 1e-4L;
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_NEAR(r[c], static_cast<double>(quot(t, c)), 1e-14);
    EXPECT_NEAR(r[3 + c], static_cast<double>((quot(t + e, c) - quot(t - e, c)) / (2 * e)), 1e-7);
    EXPECT_NEAR(r[6 + c],
                static_cast<double>((quot(t + e, c) - 2 * quot(t, c) + quot(t - e, c)) / (e * e)),
                1e-5);
  }
  // A span at its local parameter: bsp_cubeval's table of homogeneous Bezier points.
  // A rational quadratic span: homogeneous points, the weight last.
  const double pts[3 * 4] = {1, 0, 0, 1, 1, 1, 0, 1, 0, 2, 0, 2};
  double tab[3 * 4], pt[3];
  bsp_cubeval(3, 4, pts, nullptr, tab);
  int32_t st = -9;
  spl_spanevalpt(1, 3, 1, 4, 0.5, tab, st, pt);
  EXPECT_EQ(st, 0);
  for (int32_t c = 0; c < 3; ++c) {
    long double num = 0, den = 0;
    for (int32_t i = 0; i < 3; ++i) {
      num += pts[4 * i + c] * bern(2, i, 0.5L);
      den += pts[4 * i + 3] * bern(2, i, 0.5L);
    }
    EXPECT_NEAR(pt[c], static_cast<double>(num / den), 1e-14);
  }
  spl_spanevalpt(1, 25, 0, 3, 0.5, tab, st, pt);
  EXPECT_EQ(st, 1);
}

TEST(SplBasis, BasistabModesAgreeOnOnePatch) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (auto [ku, kv] : {std::pair{3, 4}, {4, 4}, {2, 3}, {5, 6}, {6, 3}}) {
    SCOPED_TRACE(testing::Message() << ku << " x " << kv);
    const int32_t dim = 3;
    std::vector<double> p(static_cast<std::size_t>(dim * ku * kv)), a(p.size());
    for (double& x : p) x = co(rng);
    bsp_cubeval2(ku, kv, dim, p.data(), nullptr, a.data());
    const double u = 0.35, v = 0.8;
    const int32_t nu = ku + 1, nv = kv;  // one more u order than the patch has
    // Mode 2 on Bernstein tables of full derivatives at (u, v).
    std::vector<double> tu(static_cast<std::size_t>(ku * ku)), tv(static_cast<std::size_t>(kv * kv)),
        work(static_cast<std::size_t>(dim * ku));
    int32_t st = -9;
    spl_cubbasis(1.0, ku - 1, ku, u, 0, nullptr, 1, st, tu.data(), nullptr, nullptr, nullptr);
    spl_cubbasis(1.0, kv - 1, kv, v, 0, nullptr, 1, st, tv.data(), nullptr, nullptr, nullptr);
    std::vector<double> r2(static_cast<std::size_t>(dim * nu * nv), -99.0), r3 = r2;
    spl_basistab(2, ku, kv, dim, p.data(), u, v, nu, nv, nullptr, nullptr, st, r2.data(), tu.data(),
                 tv.data(), work.data());
    EXPECT_EQ(st, 0);
    // Mode 3 on the power coefficients of the same patch, with tables of this test's own.
    std::vector<double> mu(576), mv(576);
    spl_basistab(3, ku, kv, dim, a.data(), u, v, nu, nv, nullptr, nullptr, st, r3.data(), mu.data(),
                 mv.data(), nullptr);
    for (std::size_t q = 0; q < r2.size(); ++q)
      EXPECT_NEAR(r2[q], r3[q], 1e-12 * (1 + std::fabs(r3[q]))) << q;
    // The highest u order is beyond the patch: zeros at every v order.
    for (int32_t b = 0; b < nv; ++b)
      for (int32_t c = 0; c < dim; ++c) EXPECT_EQ(r2[static_cast<std::size_t>(c + ku * dim + b * dim * nu)], 0.0);
    // Above order 4 mode 3 leaves the monomial table: row 1 entry k = k u^(k - 1).
    if (ku > 4) {
      for (int32_t k = 1; k < ku; ++k)
        EXPECT_NEAR(mu[static_cast<std::size_t>(ku + k)], k * std::pow(u, k - 1), 1e-15);
    }
    // Modes 0 and 1 from the Bernstein polynomials in power form (polynomial r, column c:
    // the coefficient of x^(k - c)), for orders up to 4.
    if (ku <= 4 && kv <= 4) {
      auto basis = [](int32_t k) {
        std::vector<double> m(static_cast<std::size_t>(k * k));
        for (int32_t r = 0; r < k; ++r)
          for (int32_t e = 0; e < k; ++e)
            m[static_cast<std::size_t>((k - 1 - e) * k + r)] = static_cast<double>(
                binom(k - 1, r) * binom(k - 1 - r, e - r) * ((e - r) % 2 ? -1 : 1));
        return m;
      };
      const std::vector<double> bu = basis(ku), bv = basis(kv);
      for (int32_t mode : {0, 1}) {
        std::vector<double> r01(r2.size(), -99.0), t0(tu.size()), t1(tv.size());
        spl_basistab(mode, ku, kv, dim, p.data(), u, v, ku, nv, bu.data(), bv.data(), st, r01.data(),
                     t0.data(), t1.data(), work.data());
        for (int32_t b = 0; b < nv; ++b)
          for (int32_t a2 = 0; a2 < ku; ++a2)
            for (int32_t c = 0; c < dim; ++c)
              EXPECT_NEAR(r01[static_cast<std::size_t>(c + a2 * dim + b * dim * ku)],
                          r2[static_cast<std::size_t>(c + a2 * dim + b * dim * nu)], 1e-12)
                  << "mode " << mode;
      }
    }
  }
  // Bicubic in mode 3 at (0, 0): a! b! coef(a, b).
  std::vector<double> c(16), r(16);
  for (int32_t q = 0; q < 16; ++q) c[static_cast<std::size_t>(q)] = q + 1;
  int32_t st = 0;
  spl_basistab(3, 4, 4, 1, c.data(), 0.0, 0.0, 4, 4, nullptr, nullptr, st, r.data(), nullptr,
               nullptr, nullptr);
  for (int32_t a = 0; a < 4; ++a)
    for (int32_t b = 0; b < 4; ++b)
      EXPECT_EQ(r[static_cast<std::size_t>(a + 4 * b)],
                static_cast<double>(factorial(a) * factorial(b)) * c[static_cast<std::size_t>(a + 4 * b)]);
}

// Mode 2 as the contraction was first written: for each v order b the sums over q, then for
// each u order a the sums over j, each summed from zero in index order.
void contract_reference(const double* pts, int32_t ku, int32_t kv, int32_t dim, int32_t nu,
                        int32_t nv, const double* tu, const double* tv, double* result) {
  const int32_t mu = std::min(ku, nu), mv = std::min(kv, nv);
  std::vector<double> work(static_cast<std::size_t>(dim * ku));
  for (int32_t b = 0; b < nv; ++b)
    for (int32_t a = 0; a < nu; ++a)
      for (int32_t c = 0; c < dim; ++c) result[c + a * dim + b * dim * nu] = 0.0;
  for (int32_t b = 0; b < mv; ++b) {
    const double* colv = tv + (kv - 1 - b) * kv;
    for (int32_t j = 0; j < ku; ++j)
      for (int32_t c = 0; c < dim; ++c) {
        double acc = 0.0;
        for (int32_t q = 0; q < kv; ++q) acc += pts[c + j * dim + q * dim * ku] * colv[q];
        work[static_cast<std::size_t>(j * dim + c)] = acc;
      }
    for (int32_t a = 0; a < mu; ++a) {
      const double* colu = tu + (ku - 1 - a) * ku;
      for (int32_t c = 0; c < dim; ++c) {
        double acc = 0.0;
        for (int32_t j = 0; j < ku; ++j) acc += work[static_cast<std::size_t>(j * dim + c)] * colu[j];
        result[c + a * dim + b * dim * nu] = acc;
      }
    }
  }
}

TEST(SplBasis, BasistabContractionBitsAsSummedInOrder) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  struct Case {
    int32_t ku, kv, dim, nu, nv;
  };
  // Every order wanted, fewer, more, and orders above 4 in one direction.
  const Case cases[] = {{4, 4, 3, 4, 4}, {4, 4, 4, 4, 4}, {4, 4, 1, 4, 4}, {3, 4, 3, 3, 4},
                        {4, 2, 2, 4, 2}, {1, 1, 3, 1, 1}, {2, 3, 3, 2, 3}, {4, 4, 3, 1, 1},
                        {4, 4, 3, 2, 4}, {4, 4, 3, 5, 6}, {3, 3, 4, 4, 2}, {5, 4, 3, 5, 4},
                        {4, 6, 2, 4, 6}, {6, 6, 3, 3, 7}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.ku << " x " << k.kv << " dim " << k.dim << " orders "
                                    << k.nu << " x " << k.nv);
    std::vector<double> p(static_cast<std::size_t>(k.dim * k.ku * k.kv));
    std::vector<double> tu(static_cast<std::size_t>(k.ku * k.ku)), tv(static_cast<std::size_t>(k.kv * k.kv));
    for (double& x : p) x = co(rng);
    for (double& x : tu) x = co(rng);
    for (double& x : tv) x = co(rng);
    // Signed zeros and magnitudes far apart, where the order of the sums shows in the bits.
    p[0] = -0.0;
    tu[0] = 1e17;
    tv[tv.size() - 1] = -1e-9;
    const std::size_t n = static_cast<std::size_t>(k.dim * k.nu * k.nv);
    std::vector<double> got(n, -99.0), want(n, -77.0), work(static_cast<std::size_t>(k.dim * k.ku));
    int32_t st = -9;
    spl_basistab(2, k.ku, k.kv, k.dim, p.data(), 0.0, 0.0, k.nu, k.nv, nullptr, nullptr, st,
                 got.data(), tu.data(), tv.data(), work.data());
    EXPECT_EQ(st, 0);
    contract_reference(p.data(), k.ku, k.kv, k.dim, k.nu, k.nv, tu.data(), tv.data(), want.data());
    for (std::size_t q = 0; q < n; ++q)
      EXPECT_EQ(std::signbit(got[q]), std::signbit(want[q])) << q;
    EXPECT_EQ(std::memcmp(got.data(), want.data(), n * sizeof(double)), 0);
  }
}

}  // namespace

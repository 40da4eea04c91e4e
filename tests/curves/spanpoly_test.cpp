// The cached evaluator's span polynomials: the direct path of orders 2 to 4 against the
// basis-table path it stands in for, and the span search against a plain scan.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/words.h"
#include "curves/spline.h"
#include "curves/splrec_support.h"
#include "support/elstore_fixture.h"

namespace {

class SpanPoly : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    bsp_cachestart();
  }
};

// The span polynomial as the basis table gives it: the span's knots and points read back
// from the record, weighted for a rational curve, the basis at tlo with its derivatives.
std::vector<double> table_poly(const std::vector<int32_t>& h, int32_t k, int32_t kind, int32_t dim,
                               int32_t s, double tlo) {
  std::vector<double> knots(static_cast<std::size_t>(2 * k), 0.0);
  std::vector<double> span(static_cast<std::size_t>(k * dim), 0.0);
  bsp_spanknots(h.data(), s, k, knots.data());
  crv_getpts(h.data(), s, k, span.data());
  if (kind == 2) bsp_tohomog(dim, k, span.data());
  std::vector<double> basis(static_cast<std::size_t>(BSP_MAXORDER * (BSP_MAXORDER + 2)), 0.0);
  double left[BSP_MAXORDER], right[BSP_MAXORDER];
  int32_t st = 0;
  bsp_basisfn(knots.data(), k - 1, k, tlo, k - 1, 0, 0, st, basis.data(), left, right);
  std::vector<double> poly(static_cast<std::size_t>(k * dim), 0.0);
  bsp_ptderiv(2, k, dim, span.data(), 0.0, k, basis.data(), st, poly.data(), nullptr);
  return poly;
}

// Rows 0 .. nrows - 1 of that polynomial at u, divided out and zeroed as bsp_evalpt does.
std::vector<double> table_rows(const std::vector<double>& poly, int32_t k, int32_t kind,
                               int32_t dim, double x, int32_t nrows) {
  std::vector<double> h(static_cast<std::size_t>(nrows * dim), 0.0);
  int32_t st = 0;
  bsp_ptderiv(3, k, dim, poly.data(), x, nrows, nullptr, st, h.data(), nullptr);
  std::vector<double> r = h;
  if (kind != 0) {
    r.assign(static_cast<std::size_t>(nrows * (dim - 1)), 0.0);
    bsp_ratderiv(dim, dim - 1, nrows, 0, h.data(), 0, r.data(), nrows, 1);
  }
  for (double& v : r)
    if (std::fabs(v) < 1e-16) v = 0.0;
  return r;
}

struct KnotCase {
  const char* name;
  int32_t k;
  std::vector<double> t;  // n + k knots
};

// Clamped, unclamped, with inner knots repeated up to k - 1 and k times, and with a knot
// closer to its neighbour than the basis table resolves.
std::vector<KnotCase> knot_cases() {
  std::vector<KnotCase> v;
  for (int32_t k : {1, 2, 3, 4, 5, 6}) {
    std::vector<double> clamped(static_cast<std::size_t>(k), 0.0), open, rep, full;
    for (double x : {0.5, 1.25, 2.0, 3.5}) clamped.push_back(x);
    clamped.insert(clamped.end(), static_cast<std::size_t>(k), 5.0);
    for (int32_t q = 0; q < 2 * k + 3; ++q) open.push_back(0.75 * q + 0.125 * (q % 3));
    rep.assign(static_cast<std::size_t>(k), -1.0);
    for (int32_t q = 0; q < std::max(1, k - 1); ++q) rep.push_back(0.5);
    rep.push_back(1.5);
    rep.insert(rep.end(), static_cast<std::size_t>(k), 4.0);
    full.assign(static_cast<std::size_t>(k), 0.0);
    full.insert(full.end(), static_cast<std::size_t>(k), 1.0);  // a knot of full multiplicity
    full.insert(full.end(), static_cast<std::size_t>(k), 2.0);
    v.push_back({"clamped", k, clamped});
    v.push_back({"unclamped", k, open});
    v.push_back({"repeated", k, rep});
    v.push_back({"full multiplicity", k, full});
    if (k >= 2) {
      std::vector<double> near = clamped;
      near[static_cast<std::size_t>(k + 1)] = near[static_cast<std::size_t>(k)] + 4e-13;
      v.push_back({"knot within 1e-12", k, near});
    }
  }
  return v;
}

TEST_F(SpanPoly, DirectPathEqualsBasisTable) {
  std::mt19937 rng(67);
  std::uniform_real_distribution<double> coord(-3.0, 3.0), weight(0.4, 2.5);
  int cases = 0;
  for (const KnotCase& kc : knot_cases())
    for (int32_t kind : {0, 2})
      for (int32_t dim : {1, 2, 3, 4, 7}) {
        if (kind != 0 && dim < 2) continue;
        const int32_t k = kc.k, n = static_cast<int32_t>(kc.t.size()) - k;
        std::vector<double> p;
        for (int32_t i = 0; i < n; ++i)
          for (int32_t d = 0; d < dim; ++d)
            p.push_back(kind != 0 && d == dim - 1 ? weight(rng) : coord(rng));
        std::vector<int32_t> h = inline_curve(k, kind, dim, kc.t, p);
        // Every knot, the two ends, points between knots and outside the range.
        std::vector<double> us = kc.t;
        for (std::size_t q = 0; q + 1 < kc.t.size(); ++q) us.push_back((kc.t[q] + kc.t[q + 1]) / 2);
        us.push_back(kc.t.front() - 0.7);
        us.push_back(kc.t.back() + 0.7);
        const int32_t nrows = std::min(k + 1, kind != 0 ? 4 : 6);
        const int32_t od = kind != 0 ? dim - 1 : dim;
        for (double u : us) {
          SCOPED_TRACE(::testing::Message() << kc.name << " k " << k << " kind " << kind << " dim "
                                            << dim << " u " << u);
          int32_t s = 0, code = 0;
          double tlo = 0, thi = 0;
          crv_findspan(h.data(), u, s, tlo, thi, code);
          ASSERT_GE(s, 1);
          BSPCACHE c{};
          c.w[BC_USER] = 500;
          std::vector<double> got(static_cast<std::size_t>(nrows * dim), 0.0);
          int32_t outdim = -1;
          bsp_evalpt(h.data(), nrows, u, outdim, got.data(), c);
          EXPECT_EQ(c.w[BC_CODE], code);
          EXPECT_EQ(word_getdbl(c.w + BC_TLO), tlo);
          // The direct path serves orders 2 to 4 unless the basis table would take a knot
          // distance of the span for 0 (a span no longer than 1e-12, a knot within 1e-12
          // of tlo); then the table itself gives the polynomial.
          std::vector<double> sk(static_cast<std::size_t>(2 * k), 0.0);
          bsp_spanknots(h.data(), s, k, sk.data());
          bool direct = k >= 2 && k <= 4;
          for (int32_t j = 1; direct && j < k; ++j) {
            const double r = sk[static_cast<std::size_t>(k - 2 + j)] - tlo,
                         l = tlo - sk[static_cast<std::size_t>(k - 1 - j)];
            direct = r > 1e-12 && (l == 0.0 || l > 1e-12);
          }
          if (std::string(kc.name) == "knot within 1e-12" && tlo == 0.5) {
            EXPECT_FALSE(direct) << "the case reaches the table";
          }
          const std::vector<double> want = table_poly(h, k, kind, dim, s, tlo);
          if (kind != 0 && !direct && want[static_cast<std::size_t>(dim - 1)] == 0.0) {
            // The table takes the span for empty: weight 0, no result.
            EXPECT_EQ(outdim, 0);
            continue;
          }
          ASSERT_EQ(outdim, od);
          const std::vector<double> rows = table_rows(want, k, kind, dim, u - tlo, nrows);
          for (int32_t q = 0; q < k * dim; ++q) {
            const double cached = word_getdbl(c.w + BC_POLY + 2 * q), w = want[q];
            if (direct)
              EXPECT_NEAR(cached, w, 1e-12 * std::max(1.0, std::fabs(w))) << "coefficient " << q;
            else
              EXPECT_EQ(cached, w) << "coefficient " << q << " (the basis table itself)";
          }
          for (int32_t q = 0; q < nrows * od; ++q) {
            const double w = rows[static_cast<std::size_t>(q)];
            if (direct)
              EXPECT_NEAR(got[q], w, 1e-12 * std::max(1.0, std::fabs(w))) << "row value " << q;
            else
              EXPECT_EQ(got[q], w) << "row value " << q;
          }
          ++cases;
        }
      }
  EXPECT_GT(cases, 1500);
}

// Evaluations in a row through one cache (the span changes with some calls, not others)
// give what a fresh cache gives at each parameter.
TEST_F(SpanPoly, CachedRunEqualsFreshEvaluations) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> coord(-3.0, 3.0);
  for (int32_t k : {2, 3, 4}) {
    std::vector<double> t(static_cast<std::size_t>(k), 0.0);
    for (int32_t q = 1; q <= 9; ++q) t.push_back(q * 0.5 + (q % 2) * 0.25);
    t.insert(t.end(), static_cast<std::size_t>(k), 6.0);
    const int32_t n = static_cast<int32_t>(t.size()) - k, dim = 3;
    std::vector<double> p;
    for (int32_t q = 0; q < n * dim; ++q) p.push_back(coord(rng));
    std::vector<int32_t> h = inline_curve(k, 0, dim, t, p);
    BSPCACHE run{};
    for (int q = 0; q <= 600; ++q) {
      const double u = q % 3 == 0 ? 6.0 * (rng() % 1000) / 1000.0 : 0.01 * q;
      for (int32_t nrows : {1, 2, k}) {
        double a[12] = {}, b[12] = {};
        int32_t oa = -1, ob = -1;
        BSPCACHE fresh{};
        bsp_evalpt(h.data(), nrows, u, oa, a, run);
        bsp_evalpt(h.data(), nrows, u, ob, b, fresh);
        ASSERT_EQ(oa, dim);
        ASSERT_EQ(ob, dim);
        for (int32_t r = 0; r < nrows * dim; ++r)
          EXPECT_EQ(a[r], b[r]) << "k " << k << " u " << u << " rows " << nrows << " at " << r;
      }
    }
  }
}

// The span search: the first knot above the parameter found by a plain scan, on knots far
// from evenly spaced (where the first guess lands many knots away) and on repeated knots.
TEST_F(SpanPoly, SpanSearchMatchesScan) {
  auto scan = [](const std::vector<double>& t, int32_t k, double u) {
    const int32_t n = static_cast<int32_t>(t.size()) - k;
    auto T = [&t](int32_t q) { return t[static_cast<std::size_t>(q - 1)]; };
    const double x = u >= T(k + 1) ? u : T(k);
    int32_t q = k + 1;
    while (q <= n && T(q) <= x) ++q;
    return q;  // the span is q - k, or the last when q is n + 1
  };
  std::vector<std::vector<double>> inner = {
      {},
      {1e-6, 2e-6, 3e-6, 1.0},
      {0.001, 0.004, 0.009, 0.016, 0.025, 0.5, 0.9, 0.99, 0.999},
      {0.5, 0.5, 0.5, 0.7, 0.7, 0.9},
  };
  std::vector<double> geo;
  for (int32_t q = 1; q < 200; ++q) geo.push_back(std::pow(1.05, q) / std::pow(1.05, 200));
  inner.push_back(geo);
  for (int32_t k : {1, 2, 4, 6})
    for (const std::vector<double>& in : inner) {
      std::vector<double> t(static_cast<std::size_t>(k), 0.0);
      t.insert(t.end(), in.begin(), in.end());
      t.insert(t.end(), static_cast<std::size_t>(k), 1.0);
      const int32_t n = static_cast<int32_t>(t.size()) - k;
      if (n < k) continue;
      std::vector<double> p(static_cast<std::size_t>(n), 0.0);
      std::vector<int32_t> h = inline_curve(k, 0, 1, t, p);
      std::vector<double> us = t;
      for (int q = -10; q <= 1010; ++q) us.push_back(q / 1000.0);
      for (double u : us) {
        if (u >= t[static_cast<std::size_t>(n - 1)]) continue;  // the top end's own search
        int32_t s = 0, code = 0;
        double tlo = 0, thi = 0;
        crv_findspan(h.data(), u, s, tlo, thi, code);
        const int32_t q = scan(t, k, u);
        const int32_t want = q <= n ? q - k : n - k + 1;
        EXPECT_EQ(s, want) << "k " << k << " n " << n << " u " << u;
      }
    }
}

// Knots out of order (a damaged record) give some span of the curve, never one outside it.
TEST_F(SpanPoly, SpanSearchStaysInsideOnUnorderedKnots) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> any(-5.0, 5.0);
  for (int trial = 0; trial < 200; ++trial) {
    const int32_t k = 1 + static_cast<int32_t>(rng() % 4), n = k + static_cast<int32_t>(rng() % 30);
    std::vector<double> t;
    for (int32_t q = 0; q < n + k; ++q) t.push_back(any(rng));
    if (trial % 4 == 0) t[static_cast<std::size_t>(k + rng() % static_cast<uint32_t>(n))] = NAN;
    std::vector<double> p(static_cast<std::size_t>(n), 0.0);
    std::vector<int32_t> h = inline_curve(k, 0, 1, t, p);
    for (int q = 0; q < 40; ++q) {
      int32_t s = 0, code = 0;
      double tlo = 0, thi = 0;
      crv_findspan(h.data(), any(rng), s, tlo, thi, code);
      EXPECT_GE(s, 1);
      EXPECT_LE(s, n - k + 1);
    }
  }
}

}  // namespace

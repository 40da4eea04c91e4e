// pending: the evaluator's own span polynomials, basis tables and derivative curves are not
// built; this evaluates points and up to two derivatives by the basis functions.
#include "curves/spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

BSPCACHE bspcache{0, 0, 500};

void bsp_cachestart() {
  bspcache = BSPCACHE{0, 0, 500};
}

namespace {

constexpr int32_t kMaxOrder = 16;
constexpr int32_t kMaxDim = 4;

struct Curve {
  int32_t k = 0, rational = 0, d = 0, n = 0;
  std::vector<double> knots, pts;
};

// Reads the record; false when it is not a usable curve. Rational points (kind not 0)
// carry their weight last and are returned homogeneous.
bool read_curve(const int32_t* hold, Curve& c) {
  crv_gethdr(hold, c.k, c.rational, c.d, c.n);
  if (c.k < 1 || c.k > kMaxOrder || c.d < 1 || c.d > kMaxDim || c.n < c.k) return false;
  if (c.rational != 0 && c.d < 2) return false;
  c.knots.resize(static_cast<size_t>(c.n + c.k));
  c.pts.resize(static_cast<size_t>(c.n) * static_cast<size_t>(c.d));
  crv_getknots(hold, 0, 1, c.n + c.k, c.knots.data());
  crv_getpts(hold, 1, c.n, c.pts.data());
  for (size_t i = 1; i < c.knots.size(); ++i)
    if (!(c.knots[i] >= c.knots[i - 1])) return false;
  if (c.rational == 2)
    for (size_t i = 0; i < c.pts.size(); i += static_cast<size_t>(c.d))
      for (int32_t q = 0; q + 1 < c.d; ++q)
        c.pts[i + static_cast<size_t>(q)] *= c.pts[i + static_cast<size_t>(c.d - 1)];
  return true;
}

// Span index s (k-1 <= s <= n-1) with knot[s] <= t < knot[s+1], clamped to the domain.
int32_t find_span(const Curve& c, double t) {
  int32_t p = c.k - 1;
  if (t >= c.knots[static_cast<size_t>(c.n)]) {
    int32_t s = c.n - 1;
    while (s > p && c.knots[static_cast<size_t>(s)] >= c.knots[static_cast<size_t>(s + 1)]) --s;
    return s;
  }
  if (t <= c.knots[static_cast<size_t>(p)]) {
    int32_t s = p;
    while (s < c.n - 1 && c.knots[static_cast<size_t>(s + 1)] <= t) ++s;
    return s;
  }
  int32_t lo = p, hi = c.n;
  while (hi - lo > 1) {
    int32_t mid = (lo + hi) / 2;
    if (t < c.knots[static_cast<size_t>(mid)])
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

// Basis functions of degree p at t and their derivatives up to nd: ders[j][r].
void basis_ders(const Curve& c, int32_t s, double t, int32_t nd, double ders[3][kMaxOrder]) {
  const int32_t p = c.k - 1;
  const std::vector<double>& U = c.knots;
  double ndu[kMaxOrder][kMaxOrder], left[kMaxOrder], right[kMaxOrder], a[2][kMaxOrder];
  ndu[0][0] = 1.0;
  for (int32_t j = 1; j <= p; ++j) {
    left[j] = t - U[static_cast<size_t>(s + 1 - j)];
    right[j] = U[static_cast<size_t>(s + j)] - t;
    double saved = 0.0;
    for (int32_t r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      double tmp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
      ndu[r][j] = saved + right[r + 1] * tmp;
      saved = left[j - r] * tmp;
    }
    ndu[j][j] = saved;
  }
  for (int32_t j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];
  for (int32_t r = 0; r <= p; ++r) {
    int32_t s1 = 0, s2 = 1;
    a[0][0] = 1.0;
    for (int32_t kk = 1; kk <= nd; ++kk) {
      double dv = 0.0;
      int32_t rk = r - kk, pk = p - kk;
      if (r >= kk) {
        a[s2][0] = ndu[pk + 1][rk] != 0.0 ? a[s1][0] / ndu[pk + 1][rk] : 0.0;
        dv = a[s2][0] * ndu[rk][pk];
      }
      int32_t j1 = rk >= -1 ? 1 : -rk;
      int32_t j2 = (r - 1 <= pk) ? kk - 1 : p - r;
      for (int32_t j = j1; j <= j2; ++j) {
        double den = ndu[pk + 1][rk + j];
        a[s2][j] = den != 0.0 ? (a[s1][j] - a[s1][j - 1]) / den : 0.0;
        dv += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        double den = ndu[pk + 1][r];
        a[s2][kk] = den != 0.0 ? -a[s1][kk - 1] / den : 0.0;
        dv += a[s2][kk] * ndu[r][pk];
      }
      ders[kk][r] = dv;
      std::swap(s1, s2);
    }
  }
  for (int32_t kk = 1, f = p; kk <= nd; ++kk) {
    for (int32_t j = 0; j <= p; ++j) ders[kk][j] *= f;
    f *= (p - kk);
  }
}

}  // namespace

void bsp_evalpt(const int32_t* hold, const int32_t& m, const double& t, int32_t& ncoord,
                double* values, BSPCACHE& cache) {
  ncoord = 0;
  Curve c;
  if (m < 1 || m > 3 || !std::isfinite(t) || !read_curve(hold, c)) return;
  cache.hdl = hold[SH_HDL];
  cache.off = hold[SH_OFF];
  const int32_t nd = std::min<int32_t>(m - 1, c.k - 1);
  double ders[3][kMaxOrder] = {};
  int32_t s = find_span(c, t);
  basis_ders(c, s, t, nd, ders);
  double h[3][kMaxDim] = {};  // homogeneous point and derivatives
  for (int32_t kk = 0; kk <= nd; ++kk)
    for (int32_t j = 0; j < c.k; ++j) {
      const double* P = &c.pts[static_cast<size_t>(s - c.k + 1 + j) * static_cast<size_t>(c.d)];
      for (int32_t q = 0; q < c.d; ++q) h[kk][q] += ders[kk][j] * P[q];
    }
  int32_t nc = c.rational != 0 ? c.d - 1 : c.d;
  double out[3][kMaxDim] = {};
  if (c.rational == 0) {
    std::memcpy(out, h, sizeof out);
  } else {
    double w0 = h[0][nc], w1 = h[1][nc], w2 = h[2][nc];
    if (w0 == 0.0 || !std::isfinite(w0)) return;
    for (int32_t q = 0; q < nc; ++q) {
      out[0][q] = h[0][q] / w0;
      out[1][q] = (h[1][q] - w1 * out[0][q]) / w0;
      out[2][q] = (h[2][q] - 2.0 * w1 * out[1][q] - w2 * out[0][q]) / w0;
    }
  }
  for (int32_t kk = 0; kk < m; ++kk)
    for (int32_t q = 0; q < nc; ++q) {
      double v = kk <= nd ? out[kk][q] : 0.0;
      values[kk * nc + q] = std::fabs(v) < 1e-16 ? 0.0 : v;
    }
  ncoord = nc;
}

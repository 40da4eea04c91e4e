// pending: spline evaluation over the record layout of spline.h (see there).
#include "curves/spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"

BSPCACHE bspcache{0, 0, 500};

void bsp_cachestart() {
  bspcache = BSPCACHE{0, 0, 500};
}

namespace {

constexpr int32_t kMaxOrder = 16;
constexpr int32_t kMaxDim = 4;

struct Curve {
  int32_t k = 0, rational = 0, d = 0, kind = 0, n = 0;
  std::vector<double> knots, pts;
};

// Reads and checks the record; false when it is not a usable curve.
bool read_curve(const ELEM_REF& e, Curve& c) {
  int32_t type = 0, sub = 0, disp = 0, count = 0;
  el_gethdr(e, type, sub, disp, count);
  if (count < 5) return false;
  double h[5];
  el_getpts(e, 5, 0, h);
  for (double v : h)
    if (!std::isfinite(v) || std::fabs(v) > 1e7) return false;
  c.k = static_cast<int32_t>(h[0]);
  c.rational = h[1] > 0.0 ? 1 : 0;
  c.d = static_cast<int32_t>(h[2]);
  c.kind = static_cast<int32_t>(h[3]);
  c.n = static_cast<int32_t>(h[4]);
  if (c.k < 1 || c.k > kMaxOrder || c.d < 1 || c.d > kMaxDim || c.n < c.k) return false;
  if (c.rational != 0 && c.d < 2) return false;
  int64_t need = 5 + static_cast<int64_t>(c.n) + c.k + static_cast<int64_t>(c.n) * c.d;
  if (need > count) return false;
  c.knots.resize(static_cast<size_t>(c.n + c.k));
  c.pts.resize(static_cast<size_t>(c.n) * static_cast<size_t>(c.d));
  el_getpts(e, c.n + c.k, 5, c.knots.data());
  el_getpts(e, c.n * c.d, 5 + c.n + c.k, c.pts.data());
  for (size_t i = 1; i < c.knots.size(); ++i)
    if (!(c.knots[i] >= c.knots[i - 1])) return false;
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

void bsp_evalpt(const ELEM_REF& e, const int32_t& m, const double& t, int32_t& ncoord,
                double* values, BSPCACHE& cache) {
  ncoord = 0;
  Curve c;
  if (m < 1 || m > 3 || !std::isfinite(t) || !read_curve(e, c)) return;
  cache.hdl = e.hdl;
  cache.off = e.off;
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

void crv_copy4pt(const int32_t* source, int32_t* target) {
  std::memmove(target, source, 8 * sizeof(int32_t));
}

void crv_findpt(const double* tol, const double* q, const int32_t& n, const double* list,
                int32_t& index) {
  if (n > 0) {
    double t2 = tol[0] * tol[0];
    for (int32_t i = 0; i < n; ++i) {
      const double* p = list + 3 * i;
      double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
      if (dx * dx + dy * dy + dz * dz <= t2) {
        index = i + 1;
        return;
      }
    }
    index = 0;
    return;
  }
  int32_t cnt = -n;
  double c2 = tol[1] * tol[1];
  double qq = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
  for (int32_t i = index < 0 ? 0 : index; i < cnt; ++i) {
    const double* p = list + 3 * i;
    double dot = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    double pp = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
    double den = pp * qq;
    if (den > 0.0 && dot * dot / den >= c2) {
      index = i + 1;
      return;
    }
  }
  index = 0;
}

void crv_gethdr(const ELEM_REF& e, int32_t& order, int32_t& second, int32_t& dim, int32_t& kind) {
  Curve c;
  if (!read_curve(e, c)) {
    order = second = dim = kind = 0;
    return;
  }
  order = c.k;
  second = c.rational;
  dim = c.d;
  kind = c.kind;
}

void crv_setrange(const ELEM_REF& e, double& ts, double& te, double& k0, double& k1) {
  Curve c;
  if (!read_curve(e, c)) {
    ts = te = k0 = k1 = 0.0;
    return;
  }
  k0 = c.knots[static_cast<size_t>(c.k - 1)];
  k1 = c.knots[static_cast<size_t>(c.n)];
  ts = k0;
  te = k1;
}

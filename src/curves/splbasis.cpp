// pending: stand-ins for the spline kernel's Bernstein tables, patch contraction and
// evaluation, and its cubic fitting entry.
#include "curves/splbasis.h"

#include <algorithm>

SPLKWORK splkwork;
SPLFITCALL splfitcall;

namespace {

// d-th derivative at x of sum_l a[l * stride] x^l, l = 0 .. n - 1 (0 when d >= n).
inline double poly_deriv(const double* a, int32_t stride, int32_t n, double x, int32_t d) {
  if (d >= n) return 0.0;
  if (d == 0) {
    double acc = a[(n - 1) * stride];
    for (int32_t l = n - 2; l >= 0; --l) acc = acc * x + a[l * stride];
    return acc;
  }
  // f = l! / (l - d)!, exact in doubles for the orders of a table.
  double f = 1.0;
  for (int32_t q = 0; q < d; ++q) f *= n - 1 - q;
  double acc = 0.0;
  for (int32_t l = n - 1; l >= d; --l) {
    acc = acc * x + a[l * stride] * f;
    if (l > d) f = f * (l - d) / l;
  }
  return acc;
}

}  // namespace

void spl_cubbasis(const double& h, const int32_t& /*degree*/, const int32_t& k, const double& s,
                  const int32_t& scaling, const double* /*unused*/, const int32_t& mode,
                  int32_t& status, double* table, double* /*w1*/, double* /*w2*/,
                  double* /*w3*/) {
  status = 0;
  if (k < 1 || k > SPL_MAXORDER) {
    status = 1;
    return;
  }
  const int32_t n = k;
  // Row R (R = n - 1 - d: the d-th derivatives), entry i (basis function i).
  auto T = [table, n](int32_t row, int32_t i) -> double& { return table[row * n + i]; };
  const double t = s, u = 1.0 - s;
  if (n == 2) {
    const double g = scaling == 1 ? h : 1.0;
    T(1, 0) = u;
    T(1, 1) = t;
    T(0, 0) = -1.0 / g;
    T(0, 1) = 1.0 / g;
    return;
  }
  if (n == 3 && scaling != 1) {
    const double f = mode == 0 ? 1.0 : 2.0;
    T(2, 0) = u * u, T(2, 1) = 2 * t * u, T(2, 2) = t * t;
    T(1, 0) = -2 * u, T(1, 1) = 2 * (1 - 2 * t), T(1, 2) = 2 * t;
    T(0, 0) = f, T(0, 1) = -2 * f, T(0, 2) = f;
    return;
  }
  if (n == 4 && scaling != 1) {
    const double f = mode == 0 ? 1.0 : 2.0, g = mode == 0 ? 1.0 : 6.0;
    T(3, 0) = u * u * u, T(3, 1) = 3 * t * u * u, T(3, 2) = 3 * t * t * u, T(3, 3) = t * t * t;
    T(2, 0) = -3 * u * u, T(2, 1) = 3 * u * (1 - 3 * t), T(2, 2) = 3 * t * (2 - 3 * t),
    T(2, 3) = 3 * t * t;
    T(1, 0) = 3 * f * u, T(1, 1) = -3 * f * (2 - 3 * t), T(1, 2) = 3 * f * (1 - 3 * t),
    T(1, 3) = 3 * f * t;
    T(0, 0) = -g, T(0, 1) = 3 * g, T(0, 2) = -3 * g, T(0, 3) = g;
    return;
  }
  std::fill(table, table + n * n, 0.0);
  T(0, 0) = 1.0;
  for (int32_t m = 1; m < n; ++m) {
    double run = 0.0;
    for (int32_t i = 0; i < m; ++i) {
      const double prev = T(m - 1, i);
      T(m, i) = u * prev + run;
      run = t * prev;
    }
    T(m, m) = run;
  }
  if (mode == 11) return;
  const int32_t L = mode == 0 || mode == 1 ? n - 1 : mode >= 12 ? std::min(mode - 11, n - 1) : 0;
  for (int32_t lev = 1; lev <= L; ++lev)
    for (int32_t r = n - 1 - lev; r >= n - 1 - L; --r) {
      const double c = r + lev;
      for (int32_t i = n - 1; i >= 1; --i) {
        T(r, i) = c * (T(r, i - 1) - T(r, i));
        if (mode == 0) T(r, i) /= lev;
      }
      T(r, 0) = -c * T(r, 0);
      if (mode == 0) T(r, 0) /= lev;
    }
  if (scaling == 1) {
    double p = 1.0;
    for (int32_t d = 1; d < n; ++d) {
      p *= h;
      for (int32_t i = 0; i < n; ++i) T(n - 1 - d, i) /= p;
    }
  }
}

void spl_basistab(const int32_t& mode, const int32_t& ku, const int32_t& kv, const int32_t& dim,
                  const double* pts, const double& u, const double& v, const int32_t& nu,
                  const int32_t& nv, const double* /*bu*/, const double* /*bv*/, int32_t& status,
                  double* result, const double* tu, const double* tv, double* work) {
  status = 0;
  if ((mode != 2 && mode != 3) || ku < 1 || kv < 1 || ku > SPL_MAXORDER || kv > SPL_MAXORDER ||
      dim < 1 || nu < 1 || nv < 1)
    return;
  const int32_t mu = std::min(ku, nu), mv = std::min(kv, nv);
  const int32_t rowv = dim * ku;  // stride of the v index in pts
  auto R = [result, dim, nu](int32_t c, int32_t a, int32_t b) -> double& {
    return result[c + a * dim + b * dim * nu];
  };
  if (mode == 2) {
    // Column kv - b of tv holds the b-th Taylor coefficients: tv(q, kv - b).
    for (int32_t b = 0; b < mv; ++b) {
      const double* colv = tv + (kv - 1 - b) * kv;
      for (int32_t j = 0; j < ku; ++j)
        for (int32_t c = 0; c < dim; ++c) {
          double acc = 0.0;
          const double* p = pts + c + j * dim;
          for (int32_t q = 0; q < kv; ++q) acc += p[q * rowv] * colv[q];
          work[j * dim + c] = acc;
        }
      for (int32_t a = 0; a < mu; ++a) {
        const double* colu = tu + (ku - 1 - a) * ku;
        for (int32_t c = 0; c < dim; ++c) {
          double acc = 0.0;
          for (int32_t j = 0; j < ku; ++j) acc += work[j * dim + c] * colu[j];
          R(c, a, b) = acc;
        }
      }
    }
  } else {
    double w[SPL_MAXORDER];
    for (int32_t b = 0; b < mv; ++b)
      for (int32_t c = 0; c < dim; ++c) {
        for (int32_t j = 0; j < ku; ++j) w[j] = poly_deriv(pts + c + j * dim, rowv, kv, v, b);
        for (int32_t a = 0; a < mu; ++a) R(c, a, b) = poly_deriv(w, 1, ku, u, a);
      }
  }
  for (int32_t b = 0; b < nv; ++b)
    for (int32_t a = 0; a < nu; ++a)
      if (a >= ku || b >= kv)
        for (int32_t c = 0; c < dim; ++c) R(c, a, b) = 0.0;
}

void spl_fitcubic(const int32_t& mode, const int32_t& dim, const int32_t& n, const int32_t& kind,
                  const double* q, double& /*values*/, const double& tlo, const double& thi,
                  const double* plane, const double& tol, const int32_t& max, int32_t& /*count*/,
                  double* /*records*/, int32_t& status, double* w1, double* w2, double* w3,
                  double* w4) {
  SPLFITCALL& f = splfitcall;
  ++f.calls;
  f.mode = mode;
  f.dim = dim;
  f.n = n;
  f.kind = kind;
  f.q = q;
  f.tlo = tlo;
  f.thi = thi;
  f.plane = plane;
  f.tol = tol;
  f.max = max;
  f.w1 = w1;
  f.w2 = w2;
  f.w3 = w3;
  f.w4 = w4;
  status = 0;
}

// Bernstein tables, tensor-product patch evaluation, power-form segments and de Casteljau
// splits of the spline approximation kernel.
#include "curves/splbasis.h"

#include <algorithm>
#include <cstring>

#include "curves/spline.h"

SPLKWORK splkwork;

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

// Horner's rule for orders up to 4, with the order known at compile time so that the
// chains of a patch run side by side: d-th derivative at x of sum_l a[l * stride] x^l.
template <int N>
inline double horner(const double* a, int32_t stride, double x, int32_t d) {
  if constexpr (N == 1) {
    return d == 0 ? a[0] : 0.0;
  } else if constexpr (N == 2) {
    return d == 0 ? x * a[stride] + a[0] : d == 1 ? a[stride] : 0.0;
  } else if constexpr (N == 3) {
    const double a1 = a[stride], a2 = a[2 * stride];
    return d == 0 ? x * (x * a2 + a1) + a[0] : d == 1 ? 2 * x * a2 + a1 : d == 2 ? 2 * a2 : 0.0;
  } else {
    const double a1 = a[stride], a2 = a[2 * stride], a3 = a[3 * stride];
    switch (d) {
      case 0:
        return x * ((x * a3 + a2) * x + a1) + a[0];
      case 1:
        return (2 * a2 + 3 * x * a3) * x + a1;
      case 2:
        return 2 * a2 + 6 * x * a3;
      case 3:
        return 6 * a3;
      default:
        return 0.0;
    }
  }
}

// The point of a patch of orders KU x KV (D coordinates, or dim when D is 0).
template <int KU, int KV, int D>
inline void point_eval(const double* a, int32_t dimr, double u, double v, double* result) {
  const int32_t dim = D != 0 ? D : dimr, rowv = dim * KU;
  for (int32_t c = 0; c < dim; ++c) {
    double w[KU];
    for (int32_t j = 0; j < KU; ++j) w[j] = horner<KV>(a + c + j * dim, rowv, v, 0);
    result[c] = horner<KU>(w, 1, u, 0);
  }
}

template <int KU, int KV>
void power_eval(const double* a, int32_t dim, double u, double v, int32_t mu, int32_t mv,
                int32_t nu, double* result) {
  const int32_t rowv = dim * KU;
  if (mu == 1 && mv == 1) {  // the point only
    if (dim == 3)
      point_eval<KU, KV, 3>(a, dim, u, v, result);
    else
      point_eval<KU, KV, 0>(a, dim, u, v, result);
    return;
  }
  for (int32_t b = 0; b < mv; ++b)
    for (int32_t c = 0; c < dim; ++c) {
      double w[KU];
      for (int32_t j = 0; j < KU; ++j) w[j] = horner<KV>(a + c + j * dim, rowv, v, b);
      for (int32_t i = 0; i < mu; ++i) result[c + i * dim + b * dim * nu] = horner<KU>(w, 1, u, i);
    }
}

// Mode 2 for orders up to 4: result (c, a, b) = sum_j tu(j, KU - a) sum_q P(c, j, q) tv(q, KV - b).
// With every order wanted (mu = KU, mv = KV) the tables are first transposed, so that the
// sums of all orders b (and then a) run side by side; each sum keeps its terms in order.
template <int KU, int KV>
void contract(const double* p, int32_t dim, const double* tu, const double* tv, int32_t mu,
              int32_t mv, int32_t nu, double* result) {
  if (mu == KU && mv == KV) {
    double TV[KV][KV], TU[KU][KU];  // TV[q][b] = tv(q, KV - b), TU[j][a] = tu(j, KU - a)
    for (int32_t b = 0; b < KV; ++b)
      for (int32_t q = 0; q < KV; ++q) TV[q][b] = tv[(KV - 1 - b) * KV + q];
    for (int32_t a = 0; a < KU; ++a)
      for (int32_t j = 0; j < KU; ++j) TU[j][a] = tu[(KU - 1 - a) * KU + j];
    for (int32_t c = 0; c < dim; ++c) {
      double W[KU][KV];
      for (int32_t j = 0; j < KU; ++j) {
        for (int32_t b = 0; b < KV; ++b) W[j][b] = 0.0;
        for (int32_t q = 0; q < KV; ++q) {
          const double x = p[c + j * dim + q * dim * KU];
          for (int32_t b = 0; b < KV; ++b) W[j][b] += x * TV[q][b];
        }
      }
      for (int32_t a = 0; a < KU; ++a) {
        double acc[KV];
        for (int32_t b = 0; b < KV; ++b) acc[b] = 0.0;
        for (int32_t j = 0; j < KU; ++j)
          for (int32_t b = 0; b < KV; ++b) acc[b] += W[j][b] * TU[j][a];
        for (int32_t b = 0; b < KV; ++b) result[c + a * dim + b * dim * nu] = acc[b];
      }
    }
    return;
  }
  for (int32_t c = 0; c < dim; ++c) {
    double P[KU][KV];
    for (int32_t j = 0; j < KU; ++j)
      for (int32_t q = 0; q < KV; ++q) P[j][q] = p[c + j * dim + q * dim * KU];
    for (int32_t b = 0; b < mv; ++b) {
      const double* colv = tv + (KV - 1 - b) * KV;
      double W[KU];
      for (int32_t j = 0; j < KU; ++j) {
        double acc = 0.0;
        for (int32_t q = 0; q < KV; ++q) acc += P[j][q] * colv[q];
        W[j] = acc;
      }
      for (int32_t a = 0; a < mu; ++a) {
        const double* colu = tu + (KU - 1 - a) * KU;
        double acc = 0.0;
        for (int32_t j = 0; j < KU; ++j) acc += W[j] * colu[j];
        result[c + a * dim + b * dim * nu] = acc;
      }
    }
  }
}

using Contract = void (*)(const double*, int32_t, const double*, const double*, int32_t, int32_t,
                          int32_t, double*);
// The contraction of orders ku x kv up to 4, at [ku - 1][kv - 1].
constexpr Contract kContract[4][4] = {
    {contract<1, 1>, contract<1, 2>, contract<1, 3>, contract<1, 4>},
    {contract<2, 1>, contract<2, 2>, contract<2, 3>, contract<2, 4>},
    {contract<3, 1>, contract<3, 2>, contract<3, 3>, contract<3, 4>},
    {contract<4, 1>, contract<4, 2>, contract<4, 3>, contract<4, 4>}};

using PowerEval = void (*)(const double*, int32_t, double, double, int32_t, int32_t, int32_t,
                           double*);
// The power-form evaluation of orders ku x kv up to 4, at [ku - 1][kv - 1].
constexpr PowerEval kPowerEval[4][4] = {
    {power_eval<1, 1>, power_eval<1, 2>, power_eval<1, 3>, power_eval<1, 4>},
    {power_eval<2, 1>, power_eval<2, 2>, power_eval<2, 3>, power_eval<2, 4>},
    {power_eval<3, 1>, power_eval<3, 2>, power_eval<3, 3>, power_eval<3, 4>},
    {power_eval<4, 1>, power_eval<4, 2>, power_eval<4, 3>, power_eval<4, 4>}};

// Every order but the cubic of the closed forms.
[[gnu::noinline]] void cubbasis_other(double h, int32_t k, double s, int32_t scaling,
                                      int32_t mode, double* table) {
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

}  // namespace

void spl_cubbasis_table(double h, int32_t k, double s, int32_t scaling, int32_t mode,
                        int32_t& status, double* table) {
  if (k < 1 || k > SPL_MAXORDER) {
    status = 1;
    return;
  }
  cubbasis_other(h, k, s, scaling, mode, table);
}

namespace {

// d-th derivative at x of sum_l a[l * stride] x^l over one direction of order n: Horner's
// rule for orders up to 4, else the monomial table m (row d, entry l: l! / (l - d)! x^(l - d)).
inline double dir_deriv(const double* a, int32_t stride, int32_t n, double x, int32_t d,
                        const double* m) {
  if (d >= n) return 0.0;
  if (n > 4) {
    double acc = 0.0;
    for (int32_t l = d; l < n; ++l) acc += a[l * stride] * m[d * n + l];
    return acc;
  }
  switch (n) {
    case 1:
      return horner<1>(a, stride, x, d);
    case 2:
      return horner<2>(a, stride, x, d);
    case 3:
      return horner<3>(a, stride, x, d);
    default:
      return horner<4>(a, stride, x, d);
  }
}

// Monomial table of order n at x, rows 0 .. rows - 1.
void monomial_table(int32_t n, double x, int32_t rows, double* m) {
  m[0] = 1.0;
  for (int32_t k = 1; k < n; ++k) m[k] = x * m[k - 1];
  for (int32_t d = 1; d < rows; ++d)
    for (int32_t k = d; k < n; ++k) m[d * n + k] = k * m[(d - 1) * n + k - 1];
}

}  // namespace

namespace {

// Modes 0 to 2 above order 4 in either direction. Row kv - 1 - b of tv holds the b-th
// derivatives: tv(q, kv - b).
[[gnu::noinline]] void contract_any(const double* pts, int32_t ku, int32_t kv, int32_t dim,
                                    int32_t mu, int32_t mv, int32_t nu, const double* tu,
                                    const double* tv, double* work, double* result) {
  const int32_t rowv = dim * ku;  // stride of the v index in pts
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
        result[c + a * dim + b * dim * nu] = acc;
      }
    }
  }
}

// Power form above order 4 in either direction: monomial tables in the places of the u and
// v tables (a table of the caller's when given, else one of this call). Apart from the
// common orders, so that their calls keep a small frame.
[[gnu::noinline]] void power_any(const double* pts, int32_t ku, int32_t kv, int32_t dim,
                                 int32_t mu, int32_t mv, int32_t nu, double u, double v,
                                 double* tu, double* tv, double* result) {
  const int32_t rowv = dim * ku;
  double localu[SPL_TABLE], localv[SPL_TABLE];
  double* mtu = tu != nullptr ? tu : localu;
  double* mtv = tv != nullptr ? tv : localv;
  if (ku > 4) monomial_table(ku, u, mu, mtu);
  if (kv > 4) monomial_table(kv, v, mv, mtv);
  double w[SPL_MAXORDER];
  for (int32_t b = 0; b < mv; ++b)
    for (int32_t c = 0; c < dim; ++c) {
      for (int32_t j = 0; j < ku; ++j) w[j] = dir_deriv(pts + c + j * dim, rowv, kv, v, b, mtv);
      for (int32_t a = 0; a < mu; ++a) result[c + a * dim + b * dim * nu] = dir_deriv(w, 1, ku, u, a, mtu);
    }
}

}  // namespace

void spl_basistab(const int32_t& mode_, const int32_t& ku_, const int32_t& kv_,
                  const int32_t& dim_, const double* pts, const double& u_, const double& v_,
                  const int32_t& nu_, const int32_t& nv_, const double* bu, const double* bv,
                  int32_t& status, double* result, double* tu, double* tv, double* work) {
  // The arguments by value before any store, which could otherwise alias them.
  const int32_t mode = mode_, ku = ku_, kv = kv_, dim = dim_, nu = nu_, nv = nv_;
  const double u = u_, v = v_;
  status = 0;
  if (mode < 0 || mode > 3 || ku < 1 || kv < 1 || ku > SPL_MAXORDER || kv > SPL_MAXORDER ||
      dim < 1 || nu < 1 || nv < 1)
    return;
  const int32_t mu = std::min(ku, nu), mv = std::min(kv, nv);
  if (mode <= 2) {
    if (tu == nullptr || tv == nullptr || work == nullptr) return;
    if (mode < 2 && (bu == nullptr || bv == nullptr)) return;
    // Modes 0 and 1 evaluate the basis polynomials into the tables first.
    if (mode == 0) {
      bsp_polyderv(ku, mu, bu, u, tu);
      bsp_polyderv(kv, mv, bv, v, tv);
    } else if (mode == 1) {
      bsp_polyeval(ku, mu, bu, u, tu);
      bsp_polyeval(kv, mv, bv, v, tv);
    }
  }
  if (mode <= 2 && ku <= 4 && kv <= 4) {
    kContract[ku - 1][kv - 1](pts, dim, tu, tv, mu, mv, nu, result);
  } else if (mode <= 2) {
    contract_any(pts, ku, kv, dim, mu, mv, nu, tu, tv, work, result);
  } else if (ku <= 4 && kv <= 4) {
    kPowerEval[ku - 1][kv - 1](pts, dim, u, v, mu, mv, nu, result);
  } else {
    power_any(pts, ku, kv, dim, mu, mv, nu, u, v, tu, tv, result);
  }
  if (nu > ku || nv > kv)
    for (int32_t b = 0; b < nv; ++b)
      for (int32_t a = 0; a < nu; ++a)
        if (a >= ku || b >= kv)
          for (int32_t c = 0; c < dim; ++c) result[c + a * dim + b * dim * nu] = 0.0;
}

void spl_powereval(const int32_t& nd, const int32_t& n, const int32_t& rational, const int32_t& dim,
                   const double& t, const double* coef, int32_t& outdim, double* values) {
  if (nd < 1 || n < 1 || n > SPL_MAXORDER || dim < 1 || dim > SPL_MAXDIM ||
      (rational != 0 && dim < 2) || nd > SPL_MAXORDER)
    return;
  int32_t st = 0;
  if (rational == 0) {
    outdim = dim;
    bsp_ptderiv(3, n, dim, coef, t, nd, nullptr, st, values, nullptr);
    return;
  }
  // The homogeneous point and derivatives, then the quotient rule.
  double h[SPL_MAXORDER * SPL_MAXDIM];
  bsp_ptderiv(3, n, dim, coef, t, nd, nullptr, st, h, nullptr);
  outdim = dim - 1;
  bsp_ratderiv(dim, dim - 1, nd, 0, h, 0, values, nd, 1);
}

void spl_bezsplit(const double& t, const double* coef, const int32_t& dim, const int32_t& n,
                  double* left, double* right) {
  if (dim < 1 || n < 1 || n > SPL_MAXORDER + 1) return;
  const double s = 1.0 - t;
  // Through a copy, so that either part may be the input itself.
  if (dim > SPL_MAXDIM) return;
  double r[(SPL_MAXORDER + 1) * SPL_MAXDIM];
  std::memcpy(r, coef, sizeof(double) * static_cast<std::size_t>(n * dim));
  for (int32_t c = 0; c < dim; ++c) {
    left[c] = r[c];
    for (int32_t k = 1; k < n; ++k) {
      for (int32_t i = 0; i < n - k; ++i) r[i * dim + c] = s * r[i * dim + c] + t * r[(i + 1) * dim + c];
      left[k * dim + c] = r[c];
    }
  }
  std::memcpy(right, r, sizeof(double) * static_cast<std::size_t>(n * dim));
}

void spl_spanevalpt(const int32_t& nvec, const int32_t& k, const int32_t& kind, const int32_t& dim,
                    const double& s, const double* table, int32_t& status, double* point) {
  status = 0;
  int32_t od = 0;
  spl_powereval(nvec, k, kind != 0 ? 1 : 0, dim, s, table, od, point);
  if (od == 0) status = 1;
}

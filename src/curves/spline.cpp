#include "curves/spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/words.h"

BSPCACHE bspcache;

void bsp_cachestart() {
  std::memset(&bspcache, 0, sizeof bspcache);
  bspcache.w[BC_USER] = 500;
}

namespace {

// The evaluator's shared work areas.
struct BSPWORK {
  double span[BSP_MAXSPAN];                         // the k points of the current span
  double basis[BSP_MAXORDER * (BSP_MAXORDER + 2)];  // 575: the basis table
  double left[BSP_MAXORDER], right[BSP_MAXORDER];
  double knots[2 * BSP_MAXORDER];
  double rat[BSP_MAXRAT];  // homogeneous rows of a rational evaluation
};
BSPWORK bspwork;

double& tab(double* t, int32_t k, int32_t r, int32_t c) {
  return t[(c - 1) * k + (r - 1)];
}
double tabc(const double* t, int32_t k, int32_t r, int32_t c) {
  return t[(c - 1) * k + (r - 1)];
}

bool weight_ok(double w) {
  return w != 0.0 && std::isfinite(w);
}

// Falling factorial j (j - 1) .. (j - r + 1).
double falling(int32_t j, int32_t r) {
  double f = 1.0;
  for (int32_t q = 0; q < r; ++q) f *= j - q;
  return f;
}

double binom(int32_t n, int32_t r) {
  double b = 1.0;
  for (int32_t q = 1; q <= r; ++q) b = b * (n - r + q) / q;
  return b;
}

// Value and derivatives (rows of them, at most k) of the polynomial with coefficient rows
// c_0 .. c_(k-1) at x, by Horner's rule: written out for orders up to 4, with the factors
// j (j - 1) .. (j - d + 1) above.
inline void horner_rows(int32_t k, int32_t dim, const double* in, double x, int32_t rows,
                        double* out) {
  if (k <= 4) {
    auto cf = [in, dim, k](int32_t j, int32_t col) { return j < k ? in[j * dim + col] : 0.0; };
    for (int32_t col = 0; col < dim; ++col) {
      const double c0 = cf(0, col), c1 = cf(1, col), c2 = cf(2, col), c3 = cf(3, col);
      out[col] = ((c3 * x + c2) * x + c1) * x + c0;
      if (rows > 1) out[dim + col] = (3 * c3 * x + 2 * c2) * x + c1;
      if (rows > 2) out[2 * dim + col] = 6 * c3 * x + 2 * c2;
      if (rows > 3) out[3 * dim + col] = 6 * c3;
    }
    return;
  }
  for (int32_t d = 0; d < rows; ++d) {
    const double top = falling(k - 1, d);
    for (int32_t col = 0; col < dim; ++col) {
      double acc = 0.0, f = top;  // f = falling(j, d), exact: j! / (j - d)!
      for (int32_t j = k - 1; j >= d; --j) {
        acc = acc * x + in[j * dim + col] * f;
        if (j > d) f = f * (j - d) / j;
      }
      out[d * dim + col] = acc;
    }
  }
}

// The span polynomial of orders 2 to 4 without the basis table: de Boor's recurrence run
// on polynomials in x = u - tlo, each weight (u - t_j) / (t_(j+k-r) - t_j) being linear in
// x. tw holds the span's 2k - 2 knots as record words (the knot at k - 2 is tlo), pw its k
// points of dim doubles, made homogeneous on the way in when homog; the k coefficient rows
// go to the cache words at BC_POLY. Gives false, writing nothing, where the basis table
// would treat a knot distance as zero (within 1e-12 of tlo but not equal, or a span no
// longer than 1e-12) or the knots are out of order or not finite, so that the general
// path serves those spans.
template <int K>
bool span_poly_low(int32_t dim, const int32_t* tw, const int32_t* pw, bool homog, double tlo,
                   int32_t* cw) {
  double T[2 * K - 2];
  for (int32_t j = 0; j < 2 * K - 2; ++j) T[j] = word_getdbl(tw + 2 * j);
  for (int32_t j = 1; j < K; ++j) {
    const double r = T[K - 2 + j] - tlo, l = tlo - T[K - 1 - j];
    if (!(r > 1e-12) || !(l == 0.0 || l > 1e-12) || !std::isfinite(r)) return false;
  }
  // Weights a0 + a1 x of level r (1 .. K - 1) for points i = r .. K - 1.
  double a0[K][K], a1[K][K];
  for (int32_t r = 1; r < K; ++r)
    for (int32_t i = r; i < K; ++i) {
      const double d = 1.0 / (T[i + K - 1 - r] - T[i - 1]);
      a1[r][i] = d;
      a0[r][i] = (tlo - T[i - 1]) * d;
    }
  for (int32_t c = 0; c < dim; ++c) {
    double q[K][K];  // q[i][e]: coefficient of x^e of point i at the current level
    for (int32_t i = 0; i < K; ++i) {
      q[i][0] = word_getdbl(pw + 2 * (i * dim + c));
      if (homog && c + 1 < dim) q[i][0] *= word_getdbl(pw + 2 * (i * dim + dim - 1));
      for (int32_t e = 1; e < K; ++e) q[i][e] = 0.0;
    }
#pragma GCC unroll 4
    for (int32_t r = 1; r < K; ++r)
#pragma GCC unroll 4
      for (int32_t i = K - 1; i >= r; --i) {
        // q_i = q_(i-1) + (a0 + a1 x) (q_i - q_(i-1)), of degree r.
#pragma GCC unroll 4
        for (int32_t e = r; e >= 1; --e)
          q[i][e] = q[i - 1][e] + a0[r][i] * (q[i][e] - q[i - 1][e]) +
                    a1[r][i] * (q[i][e - 1] - q[i - 1][e - 1]);
        q[i][0] = q[i - 1][0] + a0[r][i] * (q[i][0] - q[i - 1][0]);
      }
    for (int32_t e = 0; e < K; ++e) word_putdbl(cw + 2 * (e * dim + c), q[K - 1][e]);
  }
  return true;
}

bool span_poly_fast(int32_t k, int32_t dim, const int32_t* tw, const int32_t* pw, bool homog,
                    double tlo, int32_t* cw) {
  switch (k) {
    case 2:
      return span_poly_low<2>(dim, tw, pw, homog, tlo, cw);
    case 3:
      return span_poly_low<3>(dim, tw, pw, homog, tlo, cw);
    case 4:
      return span_poly_low<4>(dim, tw, pw, homog, tlo, cw);
    default:
      return false;
  }
}

// Rows 0 .. rows - 1 (rows <= K) of the cached span polynomial of order K at x, read
// straight from the cache words; D is the dimension where it is known here (0: dim).
template <int K, int D = 0>
void horner_low(const int32_t* cw, int32_t dim, double x, int32_t rows, double* out) {
  if (D == 0 && rows == 1 && dim >= 2 && dim <= 4) {
    if (dim == 2) return horner_low<K, 2>(cw, dim, x, rows, out);
    if (dim == 3) return horner_low<K, 3>(cw, dim, x, rows, out);
    return horner_low<K, 4>(cw, dim, x, rows, out);
  }
  if (D != 0) dim = D;
  auto cf = [cw, dim](int32_t j, int32_t col) { return word_getdbl(cw + 2 * (j * dim + col)); };
  if (rows == 1) {
    for (int32_t col = 0; col < dim; ++col) {
      double acc = cf(K - 1, col);
      for (int32_t j = K - 2; j >= 0; --j) acc = acc * x + cf(j, col);
      out[col] = acc;
    }
    return;
  }
  double c[4] = {0, 0, 0, 0};
  for (int32_t col = 0; col < dim; ++col) {
    for (int32_t j = 0; j < K; ++j) c[j] = cf(j, col);
    out[col] = ((c[3] * x + c[2]) * x + c[1]) * x + c[0];
    out[dim + col] = (3 * c[3] * x + 2 * c[2]) * x + c[1];
    if (rows > 2) out[2 * dim + col] = 6 * c[3] * x + 2 * c[2];
    if (rows > 3) out[3 * dim + col] = 6 * c[3];
  }
}

}  // namespace

// ---- the cached evaluator ------------------------------------------------------------

void bsp_spanknots(const int32_t* hold, const int32_t& s, const int32_t& m, double* knots) {
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(hold, k, kind, dim, n);
  crv_getknots(hold, s, 1, m + k - 2, knots);
}

void bsp_knotnext(const int32_t* hold, const int32_t& s0, int32_t& s, double& ta, double& tb) {
  int32_t d = 0;
  crv_knotnext(hold, s0, s, d, ta, tb);
}

void bsp_eval(const int32_t* hold, const int32_t& nrows, const double& u, int32_t& outdim,
              double* result, int32_t* c) {
  outdim = 0;
  if (nrows < 1 || !std::isfinite(u)) return;
  bool fresh = hold[SH_HDL] != c[BC_ID0] || hold[SH_OFF] != c[BC_ID1];
  if (fresh) {
    c[BC_ID0] = hold[SH_HDL];
    c[BC_ID1] = hold[SH_OFF];
  }
  if (fresh ||
      bsp_cachetest(u, word_getdbl(c + BC_TLO), word_getdbl(c + BC_THI), c[BC_CODE]) == 0) {
    // The header is read again with every new span, so that a changed record is never
    // read past its own lengths. One resolution serves the whole set-up.
    SPLREC rec;
    crv_resolve(hold, rec);
    const int32_t k = rec.k, kind = rec.kind, dim = rec.dim, n = rec.n;
    c[BC_K] = k;
    c[BC_KIND] = kind;
    c[BC_DIM] = dim;
    c[BC_N] = n;
    c[BC_CODE] = 0;
    if (k < 1 || k > BSP_MAXORDER || n < k || static_cast<int64_t>(k) * dim > BSP_MAXSPAN) return;
    int32_t s = 0, code = 0;
    double tlo = 0, thi = 0;
    crv_spanof(rec, u, s, tlo, thi, code);
    if (s < 1) return;
    // The span's 2k - 2 knots t_(s+1) .. and its k points.
    const int32_t* tw = rec.rec + rec.oknot + 2 * s;
    const int32_t* pw = rec.rec + rec.ocoord + 2 * (s - 1) * dim;
    if (!span_poly_fast(k, dim, tw, pw, kind == 2, tlo, c + BC_POLY)) {
      BSPWORK& w = bspwork;
      if (k > 1) std::memcpy(w.knots, tw, sizeof(double) * static_cast<std::size_t>(2 * k - 2));
      std::memcpy(w.span, pw, sizeof(double) * static_cast<std::size_t>(k * dim));
      if (kind == 2) bsp_tohomog(dim, k, w.span);
      int32_t st = 0;
      bsp_basisfn(w.knots, k - 1, k, tlo, k - 1, 0, 0, st, w.basis, w.left, w.right);
      double poly[BSP_MAXSPAN];
      bsp_ptderiv(2, k, dim, w.span, 0.0, k, w.basis, st, poly, nullptr);
      std::memcpy(c + BC_POLY, poly, sizeof(double) * static_cast<std::size_t>(k * dim));
    }
    word_putdbl(c + BC_TLO, tlo);
    word_putdbl(c + BC_THI, thi);
    c[BC_CODE] = code;
  }
  const int32_t k = c[BC_K], kind = c[BC_KIND], dim = c[BC_DIM];
  if (c[BC_CODE] == 0) return;
  if (kind != 0 && (dim < 2 || static_cast<int64_t>(nrows) * dim > BSP_MAXRAT)) return;
  const double x = u - word_getdbl(c + BC_TLO);
  double* out = kind == 0 ? result : bspwork.rat;
  const int32_t rows = std::min(k, nrows);
  switch (k) {
    case 2:
      horner_low<2>(c + BC_POLY, dim, x, rows, out);
      break;
    case 3:
      horner_low<3>(c + BC_POLY, dim, x, rows, out);
      break;
    case 4:
      horner_low<4>(c + BC_POLY, dim, x, rows, out);
      break;
    default: {
      double poly[BSP_MAXSPAN];
      for (int32_t q = 0; q < k * dim; ++q) poly[q] = word_getdbl(c + BC_POLY + 2 * q);
      horner_rows(k, dim, poly, x, rows, out);
    }
  }
  for (int32_t q = rows * dim; q < nrows * dim; ++q) out[q] = 0.0;  // beyond the degree
  if (kind == 0) {
    outdim = dim;
    return;
  }
  double* h = bspwork.rat;
  if (!weight_ok(h[dim - 1])) return;
  bsp_ratderiv(dim, dim - 1, nrows, 0, h, 0, result, nrows, 1);
  outdim = dim - 1;
}

void bsp_evalpt_full(const int32_t* hold, const int32_t& nrows, const double& u, int32_t& outdim,
                     double* result, BSPCACHE& cache) {
  // A point of a polynomial cubic of another dimension on the cached span: the evaluator's
  // own steps for that case without its set-up.
  const int32_t* c = cache.w;
  if (nrows == 1 && bsp_cubichit(hold, u, c)) {
    const int32_t dim = c[BC_DIM];
    bsp_cubicpoint<0>(c + BC_POLY, u - word_getdbl(c + BC_TLO), result, dim);
    outdim = dim;
    return;
  }
  bsp_eval(hold, nrows, u, outdim, result, cache.w);
  const int32_t m = outdim * nrows;
  for (int32_t q = 0; q < m; ++q) {
    const double v = result[q];
    result[q] = std::fabs(v) < 1e-16 ? 0.0 : v;
  }
}

// ---- basis functions and span polynomials --------------------------------------------

void bsp_basisfn(const double* T, const int32_t& p, const int32_t& k, const double& u,
                 const int32_t& i, const int32_t& /*unused*/, const int32_t& mode, int32_t& status,
                 double* table, double* left, double* right) {
  status = 0;
  if (k < 1 || k > BSP_MAXORDER || p < 0 || p + 1 > k) return;
  // T, left and right are 1-based in the recurrences: T_j is T[j - 1], left_j left[j - 1].
  auto Tk = [T](int32_t j) { return T[j - 1]; };
  for (int32_t j = 1; j <= p; ++j) {
    const double r = Tk(i + j) - u, l = u - Tk(i + 1 - j);
    right[j - 1] = r <= 1e-12 ? 0.0 : r;
    left[j - 1] = l <= 1e-12 ? 0.0 : l;
  }
  auto R = [right](int32_t j) { return right[j - 1]; };
  auto L = [left](int32_t j) { return left[j - 1]; };
  // ndu[r][j], r <= j: value of function r (0-based) of degree j; ndu[j][r], j > r: the
  // knot sum that divides it (0 for an empty knot span).
  double ndu[BSP_MAXORDER][BSP_MAXORDER];
  ndu[0][0] = 1.0;
  for (int32_t j = 1; j <= p; ++j) {
    double saved = 0.0;
    for (int32_t r = 0; r < j; ++r) {
      ndu[j][r] = R(r + 1) + L(j - r);
      const double temp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
      ndu[r][j] = saved + R(r + 1) * temp;
      saved = L(j - r) * temp;
    }
    ndu[j][j] = saved;
  }
  // Column j + 1: the values of degree j in rows 1 .. j + 1, the rows below cleared.
  for (int32_t j = 0; j <= p; ++j)
    for (int32_t r = 0; r < k; ++r) tab(table, k, r + 1, j + 1) = r <= j ? ndu[r][j] : 0.0;
  if (mode == 11) return;
  const int32_t nd = mode < 2 ? p : mode >= 12 ? std::min(mode - 11, p) : 0;
  if (nd <= 0) return;
  auto q = [&ndu](int32_t a, int32_t b) { return ndu[a][b]; };
  auto div = [](double x, double d) { return d != 0.0 ? x / d : 0.0; };
  double ders[BSP_MAXORDER][BSP_MAXORDER];  // ders[kk][r]
  for (int32_t r = 0; r <= p; ++r) {
    double a[2][BSP_MAXORDER];
    int32_t s1 = 0, s2 = 1;
    a[0][0] = 1.0;
    for (int32_t kk = 1; kk <= nd; ++kk) {
      double d = 0.0;
      const int32_t rk = r - kk, pk = p - kk;
      if (r >= kk) {
        a[s2][0] = div(a[s1][0], q(pk + 1, rk));
        d = a[s2][0] * q(rk, pk);
      }
      const int32_t j1 = rk >= -1 ? 1 : -rk;
      const int32_t j2 = r - 1 <= pk ? kk - 1 : p - r;
      for (int32_t j = j1; j <= j2; ++j) {
        a[s2][j] = div(a[s1][j] - a[s1][j - 1], q(pk + 1, rk + j));
        d += a[s2][j] * q(rk + j, pk);
      }
      if (r <= pk) {
        a[s2][kk] = div(-a[s1][kk - 1], q(pk + 1, r));
        d += a[s2][kk] * q(r, pk);
      }
      ders[kk][r] = d;
      std::swap(s1, s2);
    }
  }
  // Factors p! / (p - j)!, and 1 / j! in mode 0.
  double f = 1.0;
  for (int32_t kk = 1; kk <= nd; ++kk) {
    f *= p - kk + 1;
    const double g = mode == 0 ? f / falling(kk, kk) : f;
    for (int32_t r = 0; r <= p; ++r) tab(table, k, r + 1, k - kk) = ders[kk][r] * g;
  }
}

void bsp_ptderiv(const int32_t& mode, const int32_t& k, const int32_t& dim, const double* in,
                 const double& x, const int32_t& nrows, const double* basis, int32_t& status,
                 double* out, double* table) {
  status = 0;
  if (k < 1 || dim < 1 || nrows < 1) return;
  const int32_t rows = std::min(k, nrows);
  if (mode == 3) {
    horner_rows(k, dim, in, x, rows, out);
  } else {
    const double* t = basis;
    if (mode == 0 || mode == 1) {
      if (mode == 0)
        bsp_polyderv(k, rows, basis, x, table);
      else
        bsp_polyeval(k, rows, basis, x, table);
      t = table;
    }
    for (int32_t d = 1; d <= rows; ++d)
      for (int32_t c = 0; c < dim; ++c) {
        double acc = 0.0;
        for (int32_t r = 1; r <= k; ++r) acc += in[(r - 1) * dim + c] * tabc(t, k, r, k - d + 1);
        out[(d - 1) * dim + c] = acc;
      }
  }
  for (int32_t d = k; d < nrows; ++d)
    for (int32_t c = 0; c < dim; ++c) out[d * dim + c] = 0.0;
}

namespace {

// Values and up to nd derivatives (at most m - 1) of k polynomials (row r: the coefficient
// of x^(k - c) in column c) into the basis layout; bernstein: polynomial r has no terms
// below x^(r - 1), whose coefficients are not read.
void poly_table(int32_t k, int32_t m, const double* polys, double x, double* table, int32_t nd,
                bool bernstein) {
  for (int32_t r = 1; r <= k; ++r) {
    const int32_t from = bernstein ? r - 1 : 0;
    for (int32_t d = 0; d <= nd && d < m; ++d) {
      double acc = 0.0;
      for (int32_t e = k - 1; e >= d; --e)
        acc = acc * x + (e >= from ? tabc(polys, k, r, k - e) * falling(e, d) : 0.0);
      tab(table, k, r, k - d) = acc;
    }
  }
}

}  // namespace

void bsp_polyderv(const int32_t& k, const int32_t& m, const double* polys, const double& x,
                  double* table) {
  if (k < 2) return;
  poly_table(k, m, polys, x, table, k <= 4 ? k - 1 : 0, false);
}

void bsp_polyeval(const int32_t& k, const int32_t& m, const double* polys, const double& x,
                  double* table) {
  if (k < 2) return;
  poly_table(k, m, polys, x, table, k - 1, k == 3 || k == 4);
}

void bsp_tohomog(const int32_t& dim, const int32_t& count, double* pts) {
  for (int32_t q = 0; q < count; ++q) {
    double* p = pts + q * dim;
    for (int32_t c = 0; c + 1 < dim; ++c) p[c] *= p[dim - 1];
  }
}

void bsp_fromhomog(const int32_t& dim, const int32_t& count, double* pts) {
  for (int32_t q = 0; q < count; ++q) {
    double* p = pts + q * dim;
    if (!weight_ok(p[dim - 1])) continue;
    for (int32_t c = 0; c + 1 < dim; ++c) p[c] /= p[dim - 1];
  }
}

void bsp_ratderiv(const int32_t& dim, const int32_t& outdim, const int32_t& k, const int32_t& two,
                  const double* h, const int32_t& /*unused*/, double* r, const int32_t& nu,
                  const int32_t& nv) {
  const int32_t od = outdim, wd = dim - 1;
  if (dim < 2 || od < 1 || od > wd + 1) return;
  if (two == 0) {
    const double w0 = h[wd];
    if (!weight_ok(w0)) return;
    for (int32_t i = 0; i < k; ++i)
      for (int32_t c = 0; c < od; ++c) {
        double v = 0.0;
        if (i <= 3) {
          v = h[i * dim + c];
          for (int32_t s = 1; s <= i; ++s) v -= binom(i, s) * h[s * dim + wd] * r[(i - s) * od + c];
          v /= w0;
        }
        r[i * od + c] = v;
      }
    return;
  }
  // Row (i, j) at (i + j * nu): every partial up to order 3 in each direction.
  const double w0 = h[wd];
  if (!weight_ok(w0) || nu < 1 || nv < 1) return;
  auto H = [&](int32_t i, int32_t j, int32_t c) { return h[(i + j * nu) * dim + c]; };
  auto S = [&](int32_t i, int32_t j, int32_t c) -> double& { return r[(i + j * nu) * od + c]; };
  for (int32_t i = 0; i < nu; ++i)
    for (int32_t j = 0; j < nv; ++j)
      for (int32_t c = 0; c < od; ++c) {
        if (i > 3 || j > 3) {
          S(i, j, c) = 0.0;
          continue;
        }
        double v = H(i, j, c);
        for (int32_t b = 1; b <= j; ++b) v -= binom(j, b) * H(0, b, wd) * S(i, j - b, c);
        for (int32_t a = 1; a <= i; ++a) {
          v -= binom(i, a) * H(a, 0, wd) * S(i - a, j, c);
          for (int32_t b = 1; b <= j; ++b)
            v -= binom(i, a) * binom(j, b) * H(a, b, wd) * S(i - a, j - b, c);
        }
        S(i, j, c) = v / w0;
      }
}

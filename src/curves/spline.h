// Spline curve evaluation (see splrec.h for the record and its holder): points and
// derivatives through a one-span cache that each caller owns, basis functions with
// derivatives, span polynomials, weighting, the quotient rule in one and two directions,
// and the second evaluator through derivative curves with one-sided values at knots.
//
// The shared work areas are static and not re-entrant. A curve beyond them (order above
// 23, k * dim above 522, a rational curve with nrows * dim above 100), a record with fewer
// points than its order, nrows below 1, a non-finite parameter, or a rational curve whose
// weight at the parameter is 0 or not finite gives outdim 0 and leaves the result alone.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/words.h"
#include "curves/splrec.h"

constexpr int32_t BSP_MAXORDER = 23;
constexpr int32_t BSP_MAXSPAN = 522;  // doubles of the span points: k * dim
constexpr int32_t BSP_MAXRAT = 100;   // doubles of the homogeneous rows: nrows * dim
constexpr int32_t BSPCACHE_WORDS = 16 + 2 * BSP_MAXSPAN;

// The evaluation cache: words 0, 1 the identity (holder words 0, 1 of the cached curve;
// 0, 0 for none), 2, 3 the caller's, 4 k, 5 rational kind, 6 dim, 7 n, 8 position code,
// 12-13 tlo, 14-15 thi (doubles), 16 on the span polynomial: k rows c_0 .. c_(k-1) of dim
// doubles with the curve on the span the sum of c_j (u - tlo)^j.
// Aligned to 8 bytes so that its doubles (words 12 on) sit on their natural boundary.
struct alignas(8) BSPCACHE {
  int32_t w[BSPCACHE_WORDS];
};
using EVALSTATE = BSPCACHE;
enum : int32_t {
  BC_ID0 = 0,
  BC_ID1 = 1,
  BC_USER = 2,
  BC_K = 4,
  BC_KIND = 5,
  BC_DIM = 6,
  BC_N = 7,
  BC_CODE = 8,
  BC_TLO = 12,
  BC_THI = 14,
  BC_POLY = 16
};
extern BSPCACHE bspcache;
// Start values: identity 0, 0 and 500 in word 2.
void bsp_cachestart();

// Whether u lies in the cached span by its position code: 1 below thi, 2 from tlo on, 3
// from tlo up to thi, 4 everywhere, other codes never.
inline int32_t bsp_cachetest(const double& u, const double& tlo, const double& thi,
                             const int32_t& code) {
  switch (code) {
    case 1:
      return u < thi ? 1 : 0;
    case 2:
      return u >= tlo ? 1 : 0;
    case 3:
      return tlo <= u && u < thi ? 1 : 0;
    case 4:
      return 1;
    default:
      return 0;
  }
}

// The point at x of a cached cubic span polynomial (BC_POLY words: rows c_0 .. c_3 of dim
// doubles) by Horner's rule, components below 1e-16 in magnitude made 0; D the dimension
// where it is known at compile time, 0 for dim.
template <int D>
inline void bsp_cubicpoint(const int32_t* cw, double x, double* out, int32_t dim = D) {
  if (D != 0) dim = D;
  for (int32_t col = 0; col < dim; ++col) {
    auto cf = [cw, dim, col](int32_t j) { return word_getdbl(cw + 2 * (j * dim + col)); };
    const double v = ((cf(3) * x + cf(2)) * x + cf(1)) * x + cf(0);
    out[col] = std::fabs(v) < 1e-16 ? 0.0 : v;
  }
}

// Whether the cache words c hold a polynomial cubic span of the holder's curve that
// serves u.
inline bool bsp_cubichit(const int32_t* hold, const double& u, const int32_t* c) {
  return c[BC_K] == 4 && c[BC_KIND] == 0 && c[BC_CODE] != 0 && hold[SH_HDL] == c[BC_ID0] &&
         hold[SH_OFF] == c[BC_ID1] && std::isfinite(u) &&
         bsp_cachetest(u, word_getdbl(c + BC_TLO), word_getdbl(c + BC_THI), c[BC_CODE]) != 0;
}

// Point and nrows - 1 derivatives at u: nrows rows of outdim doubles (dim, or dim - 1 for
// a rational curve); components below 1e-16 in magnitude become 0. The point of a
// polynomial cubic in space on the cached span is taken here, inline (the evaluator's own
// steps for that case); everything else goes to bsp_evalpt_full.
void bsp_evalpt_full(const int32_t* hold, const int32_t& nrows, const double& u, int32_t& outdim,
                     double* result, BSPCACHE& cache);
inline void bsp_evalpt(const int32_t* hold, const int32_t& nrows, const double& u,
                       int32_t& outdim, double* result, BSPCACHE& cache) {
  const int32_t* c = cache.w;
  if (nrows == 1 && c[BC_DIM] == 3 && bsp_cubichit(hold, u, c)) {
    bsp_cubicpoint<3>(c + BC_POLY, u - word_getdbl(c + BC_TLO), result);
    outdim = 3;
    return;
  }
  bsp_evalpt_full(hold, nrows, u, outdim, result, cache);
}
// The evaluator proper, on the cache's words; no zeroing.
void bsp_eval(const int32_t* hold, const int32_t& nrows, const double& u, int32_t& outdim,
              double* result, int32_t* cache);
// Knots t_(s+1) onward, m + k - 2 of them.
void bsp_spanknots(const int32_t* hold, const int32_t& s, const int32_t& m, double* knots);
void bsp_knotnext(const int32_t* hold, const int32_t& s0, int32_t& s, double& ta, double& tb);

// Basis table (k x k, column-major, row r column c at (c - 1) * k + r - 1) of the interval
// T_i .. T_(i+1) of the 1-based knots T at u: column k the values, column k - j the j-th
// derivatives (divided by j! in mode 0). Modes 0, 1 and below 2: all p derivatives; 2 to
// 10 none; 11 values only; 12 and up: mode - 11 of them, at most p.
void bsp_basisfn(const double* T, const int32_t& p, const int32_t& k, const double& u,
                 const int32_t& i, const int32_t& unused, const int32_t& mode, int32_t& status,
                 double* table, double* left, double* right);
// Mode 2: rows d = sum_r P_r table(r, k - d + 1); modes 0, 1: the basis given as k
// polynomials is first evaluated at x into table (bsp_polyderv, bsp_polyeval); mode 3:
// value and derivatives of the polynomial with coefficient rows c_0 .. c_(k-1) at x.
// Rows k + 1 .. nrows are 0.
void bsp_ptderiv(const int32_t& mode, const int32_t& k, const int32_t& dim, const double* in,
                 const double& x, const int32_t& nrows, const double* basis, int32_t& status,
                 double* out, double* table);
void bsp_polyeval(const int32_t& k, const int32_t& m, const double* polys, const double& x,
                  double* table);
void bsp_polyderv(const int32_t& k, const int32_t& m, const double* polys, const double& x,
                  double* table);
void bsp_tohomog(const int32_t& dim, const int32_t& count, double* pts);
void bsp_fromhomog(const int32_t& dim, const int32_t& count, double* pts);
// Quotient rule: one direction over k rows, or (two != 0) an nu x nv array of rows
// (row (i, j) at (i + j * nu) * dim) up to order 3 in each direction; higher rows are 0.
// Writes nothing when the weight of the point is 0 or not finite.
void bsp_ratderiv(const int32_t& dim, const int32_t& outdim, const int32_t& k, const int32_t& two,
                  const double* h, const int32_t& unused, double* r, const int32_t& nu,
                  const int32_t& nv);

// Evaluation through derivative curves. Output mode 0: outdim dim; 1: rational curves
// divided out (outdim dim - 1); 2: homogeneous rows (dim + 1 for a polynomial curve,
// whose last column is its weight 1). dim 5 or more, k 25 or more or nrows 25 or more is
// fatal ("evbcjn", code 4).
void bsp_evalderv(const int32_t& skip, const int32_t* hold, const int32_t& mode,
                  const int32_t& nrows, const double& u, int32_t& outdim, double* result);
// One-sided values at the knot where span s begins (sides 1, 2) or ends (3, 4).
void evbcjn(const int32_t& unused, const int32_t* hold, const int32_t& side, const int32_t& mode,
            const int32_t& nrows, const int32_t& s, int32_t& outdim, double* result);
void bsp_dervout(const int32_t& mode, const int32_t& kind, const int32_t& dim, const int32_t& nrows,
                 double* rows, int32_t& outdim, double* result);
void bsp_copyrows(const int32_t& nrows, const int32_t& dim, const int32_t& outdim,
                  const double* rows, double* result);

// Derivative curves of a span: rows 1 .. nd of m values (point, derivatives).
void bspevc(const int32_t& nd, const int32_t& k, const int32_t& m, const double& t,
            const double* knots, double* pts, double* work, double* table);
// Rows 0 .. nd of homogeneous derivatives: the first m - 1 values become the rational ones.
void bsp_ratdervs(const int32_t& nd, const int32_t& m, double* rows);
void bsp_copyd(const int32_t& n, const double* src, double* dst);
void bsp_transp(const int32_t& m, const int32_t& n, const double* a, double* b);

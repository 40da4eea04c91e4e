/*
 * Solves banded linear systems in place and fits local polynomials through a power matrix. The
 * band solver reduces matrix and right-hand sides together in one forward sweep, then recovers the
 * unknowns from the last row upwards. The fit does not call it: it tabulates powers of the shifted
 * parameters, hands them to spl_linsys, reads the coefficients back from rhs and then scales or
 * shifts them for the mode.
 */
#include "curves/bandsolve.h"

#include <cmath>
#include <vector>

#include "curves/spllinsys.h"

void bsp_bandsolve(double* A, double* B, const int32_t& m, const int32_t& w, const int32_t& nrhs,
                   const double& tol, int32_t& status) {
  status = 0;
  const int32_t h = w / 2;
  // m >= h keeps m - h + 1 at 1 or above, so the back substitution never addresses a row below 1.
  if (w % 2 == 0 || w < 3 || m < 1 || m < h || nrhs < 0) {
    status = 1;
    return;
  }
  const int64_t ld = m;
  // M(r, c) of the band, 1-based.
  auto M = [A, ld, h](int32_t r, int32_t c) -> double& {
    return A[(static_cast<int64_t>(c - r + h)) * ld + (r - 1)];
  };
  auto Bv = [B, ld](int32_t r, int32_t j) -> double& {
    return B[static_cast<int64_t>(j - 1) * ld + (r - 1)];
  };
  if (m == 1) {
    const double d = M(1, 1);
    if (d == 0.0) {
      status = 4;
      return;
    }
    for (int32_t j = 1; j <= nrhs; ++j) Bv(1, j) /= d;
    return;
  }
  // Elimination: rows q + 1 .. q + h (those that exist) below pivot q.
  for (int32_t q = 1; q <= m - 1; ++q) {
    const double piv = M(q, q);
    // The negated comparison also rejects a NaN pivot. Row m has nothing below it, so its diagonal
    // is first tested in the back substitution.
    if (!(std::fabs(piv) >= tol)) {
      status = q <= m - h ? 2 : 3;
      return;
    }
    // Both limits are cut at the matrix edge: for m = 5, h = 2, q = 4, last is 5 and reach is 1.
    const int32_t last = q + h < m ? q + h : m, reach = q + h < m ? h : m - q;
    for (int32_t r = q + 1; r <= last; ++r) {
      const double f = -M(r, q) / piv;
      // Starts right of the pivot column: the eliminated entries keep their old values, which
      // nothing reads again.
      for (int32_t t = 1; t <= reach; ++t) M(r, q + t) += f * M(q, q + t);
      for (int32_t j = 1; j <= nrhs; ++j) Bv(r, j) += f * Bv(q, j);
    }
  }
  // Back substitution: the last h rows of every column, then the others.
  auto back = [&](int32_t r, int32_t j) {
    const int32_t reach = h < m - r ? h : m - r;
    double x = Bv(r, j);
    for (int32_t t = 1; t <= reach; ++t) x -= M(r, r + t) * Bv(r + t, j);
    Bv(r, j) = x / M(r, r);
  };
  for (int32_t j = 1; j <= nrhs; ++j)
    for (int32_t r = m; r >= m - h + 1; --r) {
      if (!(std::fabs(M(r, r)) > tol)) {
        status = 4;
        return;
      }
      back(r, j);
    }
  for (int32_t j = 1; j <= nrhs; ++j)
    for (int32_t r = m - h; r >= 1; --r) {
      if (!(std::fabs(M(r, r)) > tol)) {
        status = 5;
        return;
      }
      back(r, j);
    }
}

void bsp_interpsys(const int32_t& mode, const double* params, const int32_t& dim,
                   const double& u0, double* result, const int32_t& nc, const int32_t& npts,
                   const double* pts, double* vm, double* rhs, int32_t& status, int32_t* iwork,
                   const double& tol, double* work) {
  status = 0;
  if (nc < 1) {
    status = -66;
    return;
  }
  if (npts < 1 || dim < 1) {
    status = -67;
    return;
  }
  for (int32_t i = 1; i < npts; ++i)
    if (!(params[i] > params[i - 1])) {
      status = -88;
      return;
    }
  const double e = std::fabs(tol) > 0.001 ? 1e-8 : tol;
  const int32_t ncoef = nc < npts ? nc : npts;
  const int64_t n = npts;
  // Power matrix: at least two columns are formed.
  const int32_t cols = ncoef > 2 ? ncoef : 2;
  for (int32_t i = 0; i < npts; ++i) {
    vm[i] = 1.0;
    // Written even for one coefficient, which is why vm needs two columns at least.
    vm[n + i] = params[i] - u0;
    for (int32_t j = 2; j < cols; ++j) vm[j * n + i] = vm[(j - 1) * n + i] * vm[n + i];
  }
  for (int32_t i = 0; i < npts; ++i)
    for (int32_t c = 0; c < dim; ++c) rhs[c * n + i] = pts[static_cast<int64_t>(i) * dim + c];
  int32_t st = 0, rank = 0;
  // The reflection vectors take npts doubles; the scale factors go to work.
  std::vector<double> lead(static_cast<std::size_t>(npts));
  spl_linsys(2, iwork, npts, ncoef, dim, e, npts, vm, npts, rhs, npts, rhs, st, rank, result,
             lead.data(), work);
  if (st != 0) {
    status = st;
    return;
  }
  auto R = [result, dim](int32_t j, int32_t c) -> double& {
    return result[static_cast<int64_t>(j - 1) * dim + c];
  };
  for (int32_t j = 1; j <= ncoef; ++j)
    for (int32_t c = 0; c < dim; ++c) {
      const double x = rhs[c * n + (j - 1)];
      // Coefficients no larger than e in magnitude count as noise and become exactly 0.
      R(j, c) = std::fabs(x) > e ? x : 0.0;
    }
  if (mode != 0) {
    // The derivative of order j - 1 at u0 is (j - 1)! times coefficient j: f runs 2, 6, 24 for j =
    // 3, 4, 5, and the first two columns need no factor.
    double f = 1.0;
    for (int32_t j = 3; j <= ncoef; ++j) {
      f *= j - 1;
      for (int32_t c = 0; c < dim; ++c) R(j, c) *= f;
    }
  }
  if (mode == 2) {
    // Ascending j reads each column before it is overwritten; four coefficients end as orders 1,
    // 2, 3, 3.
    for (int32_t j = 1; j < ncoef; ++j)
      for (int32_t c = 0; c < dim; ++c) R(j, c) = R(j + 1, c);
    if (npts < nc)
      for (int32_t j = ncoef; j <= nc; ++j)
        for (int32_t c = 0; c < dim; ++c) R(j, c) = 0.0;
  }
}

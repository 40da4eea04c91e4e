// pending: stand-in for the spline kernel's least-squares solver (mode 2).
#include "curves/spllinsys.h"

#include <cmath>
#include <cstring>

void spl_linsys(const int32_t& mode, int32_t* flags, const int32_t& m, const int32_t& n,
                const int32_t& nrhs, const double& tol, const int32_t& ldA, double* A,
                const int32_t& ldB, double* B, const int32_t& ldX, double* X, int32_t& status,
                int32_t& count, double* qr, double* rdiag, double* /*spare*/) {
  count = 0;
  if (mode != 2 || n < 1 || nrhs < 1 || ldA < m || ldB < m || ldX < n) {
    status = -3;
    return;
  }
  if (m < n) {
    status = -1;
    return;
  }
  status = 0;
  const double e = tol > 1.0 || tol <= 0.0 ? 1e-8 : tol;
  // Column-major, 0-based inside: Q(i, j) of the matrix being reduced.
  double* Q = A;
  int64_t ld = ldA;
  if (ldA != m) {
    for (int32_t j = 0; j < n; ++j)
      std::memcpy(qr + static_cast<int64_t>(j) * m, A + j * static_cast<int64_t>(ldA),
                  sizeof(double) * static_cast<std::size_t>(m));
    Q = qr;
    ld = m;
  }
  auto q = [Q, ld](int32_t i, int32_t j) -> double& { return Q[j * ld + i]; };
  auto b = [B, ldB](int32_t i, int32_t j) -> double& {
    return B[j * static_cast<int64_t>(ldB) + i];
  };
  for (int32_t j = 0; j < n; ++j) {
    double big = 0.0;
    for (int32_t i = j; i < m; ++i) big = std::fmax(big, std::fabs(q(i, j)));
    if (!(big >= e)) {
      flags[j] = 0;
      rdiag[j] = 0.0;
      status = -2;
      continue;
    }
    flags[j] = 1;
    ++count;
    // Reflection of rows j .. m - 1 taking column j onto alpha e_j; v kept in the column.
    double norm = 0.0;
    for (int32_t i = j; i < m; ++i) norm += (q(i, j) / big) * (q(i, j) / big);
    norm = big * std::sqrt(norm);
    const double alpha = q(j, j) > 0 ? -norm : norm;
    q(j, j) -= alpha;
    double vtv = 0.0;
    for (int32_t i = j; i < m; ++i) vtv += q(i, j) * q(i, j);
    rdiag[j] = alpha;
    auto reflect = [&](auto&& col) {
      double s = 0.0;
      for (int32_t i = j; i < m; ++i) s += q(i, j) * col(i);
      s = 2.0 * s / vtv;
      for (int32_t i = j; i < m; ++i) col(i) -= s * q(i, j);
    };
    for (int32_t t = j + 1; t < n; ++t) reflect([&](int32_t i) -> double& { return q(i, t); });
    for (int32_t c = 0; c < nrhs; ++c) reflect([&](int32_t i) -> double& { return b(i, c); });
  }
  // Back substitution on R (diagonal in rdiag, above it in Q), column by column; X may be
  // B: row r of B is read before row r of X is written, and only rows below r of X after.
  for (int32_t c = 0; c < nrhs; ++c)
    for (int32_t r = n - 1; r >= 0; --r) {
      double x = 0.0;
      if (flags[r] != 0) {
        x = b(r, c);
        for (int32_t t = r + 1; t < n; ++t) x -= q(r, t) * X[c * static_cast<int64_t>(ldX) + t];
        x /= rdiag[r];
      }
      X[c * static_cast<int64_t>(ldX) + r] = x;
    }
}

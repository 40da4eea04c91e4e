#include "curves/spllinsys.h"

#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The correctly rounded square root as one instruction where the target has it (std::sqrt
// may go through the library for errno's sake); the same value either way.
inline double root(double x) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
  return std::sqrt(x);
#endif
}

// The square system of order N in place (modes 1 and 2, ldA = m = N): the same steps in
// the same order as the general path, on fixed sizes so that the matrix stays in registers.
// The B columns take the reflections after the factorisation, each in turn: a reflection's
// vector and scale do not depend on B.
template <int N>
void linsys_square(int32_t* flags, int32_t k, double t, double* A, int32_t ldB, double* B,
                   int32_t ldX, double* X, int32_t& status, double* U, double* beta) {
  double w[N][N];  // w[c][j]: column c, row j (0-based)
  for (int c = 0; c < N; ++c)
    for (int j = 0; j < N; ++j) w[c][j] = A[c * N + j];
  double u[N], binv[N];
  bool used[N];
  for (int i = 0; i < N; ++i) {
    flags[i] = 1;
    used[i] = false;
    binv[i] = 0.0;
    u[i] = U[i];
  }
  // Sums start at their first term: 0 + x is x here, a square never being -0 and a dot
  // product that is a zero of either sign being flushed to 0.
#pragma GCC unroll 4
  for (int i = 0; i < N - 1; ++i) {
    double s = std::fabs(w[i][i]);
    for (int j = i + 1; j < N; ++j)
      if (std::fabs(w[i][j]) > s) s = std::fabs(w[i][j]);
    if (!(s >= t)) {
      status = -2;
      flags[i] = 0;
      continue;
    }
    const double inv = 1.0 / s;
    u[i] = w[i][i] * inv;
    double sum = u[i] * u[i];
    for (int j = i + 1; j < N; ++j) {
      u[j] = w[i][j] * inv;
      sum += u[j] * u[j];
    }
    const double g = std::copysign(root(sum), u[i]);
    u[i] += g;
    const double bi = g * u[i];
    beta[i] = bi;
    binv[i] = 1.0 / bi;
    used[i] = true;
    for (int c = i; c < N; ++c) {
      double d = u[i] * w[c][i];
      for (int j = i + 1; j < N; ++j) d += u[j] * w[c][j];
      if (std::fabs(d) < t) d = 0.0;
      d *= binv[i];
      for (int j = i; j < N; ++j) w[c][j] -= d * u[j];
    }
    for (int j = i + 1; j < N; ++j) w[i][j] = u[j];
  }
  if (!(std::fabs(w[N - 1][N - 1]) >= t)) {
    flags[N - 1] = 0;
    status = -2;
    w[N - 1][N - 1] = 0.0;
  }
  for (int j = 0; j < N; ++j) U[j] = u[j];
  for (int c = 0; c < N; ++c)
    for (int j = 0; j < N; ++j) A[c * N + j] = w[c][j];
  int ii = N - 1;
  while (ii >= 0 && flags[ii] == 0) --ii;
  for (int32_t l = 0; l < k; ++l) {
    double* bl = B + static_cast<int64_t>(l) * ldB;
    double* xl = X + static_cast<int64_t>(l) * ldX;
    double b[N];
    for (int j = 0; j < N; ++j) b[j] = bl[j];
#pragma GCC unroll 4
    for (int i = 0; i < N - 1; ++i) {
      if (!used[i]) continue;
      // The reflection vector: u[i], then the entries stored below the diagonal.
      double d = u[i] * b[i];
      for (int j = i + 1; j < N; ++j) d += w[i][j] * b[j];
      if (std::fabs(d) < t) d = 0.0;
      d *= binv[i];
      b[i] -= d * u[i];
      for (int j = i + 1; j < N; ++j) b[j] -= d * w[i][j];
    }
    for (int j = 0; j < N; ++j) bl[j] = b[j];
    for (int r = N - 1; r > ii; --r) xl[r] = 0.0;
    if (ii < 0) continue;
    double x[N];
    x[ii] = b[ii] / w[ii][ii];
    xl[ii] = x[ii];
#pragma GCC unroll 4
    for (int r = ii - 1; r >= 0; --r) {
      if (flags[r] == 0) {
        x[r] = 0.0;
        xl[r] = 0.0;
        continue;
      }
      double s = w[r + 1][r] * x[r + 1];
      for (int c = r + 2; c <= ii; ++c) s += w[c][r] * x[c];
      if (std::fabs(s) < t) s = 0.0;
      x[r] = (b[r] - s) / w[r][r];
      xl[r] = x[r];
    }
  }
}

}  // namespace

void spl_linsys(const int32_t& mode, int32_t* flags, const int32_t& m, const int32_t& n,
                const int32_t& k, const double& tol, const int32_t& ldA, double* A,
                const int32_t& ldB, double* B, const int32_t& ldX, double* X, int32_t& status,
                int32_t& rank, double* W, double* U, double* beta) {
  if (m < n) {
    status = -1;
    return;
  }
  if (n < 1 || k < 0 || ldA < m || (k > 0 && (ldB < m || ldX < n))) {
    status = -3;
    return;
  }
  status = 0;
  const int32_t p = n < m - 1 ? n : m - 1;
  const double t = tol <= 0.0 || tol > 1.0 ? 1e-8 : tol;
  const bool above2 = mode != 1 && mode != 2;
  if (!above2 && m == n && ldA == m && m >= 2 && m <= 4) {
    switch (m) {
      case 2:
        return linsys_square<2>(flags, k, t, A, ldB, B, ldX, X, status, U, beta);
      case 3:
        return linsys_square<3>(flags, k, t, A, ldB, B, ldX, X, status, U, beta);
      default:
        return linsys_square<4>(flags, k, t, A, ldB, B, ldX, X, status, U, beta);
    }
  }
  // 1-based column-major access; W is A itself when A may be reduced in place.
  int64_t ldw = m;
  if (!above2 && ldA == m) {
    W = A;
  } else {
    for (int32_t j = 0; j < n; ++j)
      std::memcpy(W + static_cast<int64_t>(j) * m, A + static_cast<int64_t>(j) * ldA,
                  sizeof(double) * static_cast<std::size_t>(m));
  }
  auto w = [W, ldw](int32_t i, int32_t j) -> double& { return W[(j - 1) * ldw + (i - 1)]; };
  auto b = [B, ldB](int32_t i, int32_t j) -> double& {
    return B[(j - 1) * static_cast<int64_t>(ldB) + (i - 1)];
  };
  auto x = [X, ldX](int32_t i, int32_t j) -> double& {
    return X[(j - 1) * static_cast<int64_t>(ldX) + (i - 1)];
  };
  auto u = [U](int32_t i) -> double& { return U[i - 1]; };
  for (int32_t i = 0; i < n; ++i) flags[i] = 1;
  for (int32_t i = 1; i <= p; ++i) {
    double s = std::fabs(w(i, i));
    for (int32_t j = i + 1; j <= m; ++j)
      if (std::fabs(w(j, i)) > s) s = std::fabs(w(j, i));
    if (!(s >= t)) {
      status = -2;
      flags[i - 1] = 0;
      continue;
    }
    double sum = 0.0;
    const double inv = 1.0 / s;
    for (int32_t j = i; j <= m; ++j) {
      u(j) = w(j, i) * inv;
      sum += u(j) * u(j);
    }
    const double g = std::copysign(std::sqrt(sum), u(i));
    u(i) += g;
    const double bi = g * u(i);
    beta[i - 1] = bi;
    const double binv = 1.0 / bi;
    auto reflect = [&](auto&& col) {
      double d = 0.0;
      for (int32_t j = i; j <= m; ++j) d += u(j) * col(j);
      if (std::fabs(d) < t) d = 0.0;
      d *= binv;
      for (int32_t j = i; j <= m; ++j) col(j) -= d * u(j);
    };
    for (int32_t c = i; c <= n; ++c) reflect([&](int32_t j) -> double& { return w(j, c); });
    if (mode != 10)
      for (int32_t l = 1; l <= k; ++l) reflect([&](int32_t j) -> double& { return b(j, l); });
    for (int32_t j = i + 1; j <= m; ++j) w(j, i) = u(j);
  }
  if (m == n && !(std::fabs(w(n, n)) >= t)) {
    flags[n - 1] = 0;
    status = -2;
    w(n, n) = 0.0;
  }
  double det = 0.0;
  if (above2) {
    rank = 0;
    det = 1.0;
    for (int32_t i = 1; i <= n; ++i) {
      if (flags[i - 1] == 1) {
        ++rank;
        det *= w(i, i);
      } else {
        det = 0.0;
        status = -2;
      }
    }
  }
  if (mode != 10) {
    int32_t ii = n;
    for (; ii >= 1 && flags[ii - 1] == 0; --ii)
      for (int32_t l = 1; l <= k; ++l) x(ii, l) = 0.0;
    if (ii < 1) {
      // No usable pivot at all: every unknown is 0.
    } else {
      for (int32_t l = 1; l <= k; ++l) x(ii, l) = b(ii, l) / w(ii, ii);
      if (ii == 1) return;
      for (int32_t l = 1; l <= k; ++l)
        for (int32_t r = ii - 1; r >= 1; --r) {
          if (flags[r - 1] == 0) {
            x(r, l) = 0.0;
            continue;
          }
          double s = 0.0;
          for (int32_t c = r + 1; c <= ii; ++c) s += w(r, c) * x(c, l);
          if (std::fabs(s) < t) s = 0.0;
          x(r, l) = (b(r, l) - s) / w(r, r);
        }
    }
    if (mode != 2 && m > n) {
      for (int32_t j = 1; j <= n; ++j) w(j, j) = u(j);
      for (int32_t l = 1; l <= k; ++l)
        for (int32_t j = 1; j <= n; ++j) b(j, l) = 0.0;
      for (int32_t i = p; i >= 1; --i) {
        if (flags[i - 1] != 1) continue;
        for (int32_t l = 1; l <= k; ++l) {
          double d = 0.0;
          for (int32_t j = i; j <= m; ++j) d += w(j, i) * b(j, l);
          d /= beta[i - 1];
          for (int32_t j = i; j <= m; ++j) b(j, l) -= d * w(j, i);
        }
      }
    }
  }
  if (above2) u(1) = det;
}

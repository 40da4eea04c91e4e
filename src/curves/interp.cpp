/*
 * Builds a cubic spline from points and tangents without a global system. The knots are checked or
 * generated first, because the basis values at each point depend on them. With double interior
 * knots just two basis functions matter at a point, so its two control points follow from its own
 * position and tangent.
 */
#include "curves/interp.h"

#include <cmath>

#include "curves/spline.h"

void bsp_hermite(const int32_t& n, const int32_t& dim, const int32_t& degree,
                 const int32_t& order, const int32_t& kmode, int32_t& nknots, double* knots,
                 const double* pts, const double* tangents, const double& tol, int32_t& ncp,
                 double* cps, int32_t& status, double* intervals, double* table, double* work1,
                 double* work2, double* /*work3*/) {
  status = 0;
  if (degree != 3 || order != 4) {
    status = -1;
    return;
  }
  if (n < 1 || dim < 1) {
    status = -8;
    return;
  }
  ncp = 2 * n;
  // Knot q (1-based) is t(q); point i coordinate c (0-based) P(i, c).
  auto t = [knots](int32_t q) -> double& { return knots[q - 1]; };
  auto P = [pts, dim](int32_t i, int32_t c) { return pts[static_cast<int64_t>(i - 1) * dim + c]; };
  auto T = [tangents, dim](int32_t i, int32_t c) {
    return tangents[static_cast<int64_t>(i - 1) * dim + c];
  };
  const int32_t count = 2 * n + 4;
  if (kmode == 1) {
    if (nknots != count) {
      status = -2;
      return;
    }
    for (int32_t j = 2; j <= count; ++j)
      if (t(j - 1) > t(j)) {
        status = -3;
        return;
      }
    // For i = 1 this tests the pair t(3), t(4) at the start; the last pass measures the interval
    // up to t(2n + 1).
    for (int32_t i = 1; i <= n - 1; ++i) {
      const int32_t j = 2 * i + 2;
      if (t(j - 1) != t(j)) {
        status = -4;
        return;
      }
      const double d = t(j + 1) - t(j);
      if (!(d >= tol)) {
        status = -5;
        return;
      }
      intervals[i - 1] = d;
    }
  } else if (kmode == 0 || kmode == 3) {
    for (int32_t i = 1; i <= n - 1; ++i) {
      // Uniform knots keep this 1, and neither the point distance nor tol is consulted.
      double d = 1.0;
      if (kmode == 0) {
        double s = 0.0;
        for (int32_t c = 0; c < dim; ++c) s += (P(i + 1, c) - P(i, c)) * (P(i + 1, c) - P(i, c));
        d = std::sqrt(s);
        if (!(d >= tol)) {
          status = -6;
          return;
        }
      }
      intervals[i - 1] = d;
    }
    nknots = count;
    t(1) = t(2) = t(3) = t(4) = 0.0;
    // Three points with chords 2 and 3 give the knots 0 0 0 0 2 2 5 5 5 5.
    for (int32_t i = 1; i <= n - 1; ++i) {
      t(2 * i + 3) = t(2 * i + 2) + intervals[i - 1];
      t(2 * i + 4) = t(2 * i + 3);
    }
    t(2 * n + 2) = t(2 * n + 3) = t(2 * n + 4) = t(2 * n + 1);
  } else {
    status = -7;
    return;
  }
  for (int32_t i = 1; i <= n; ++i) {
    const bool last = i == n;
    // At the start of a span the first two of its four functions carry value and slope. The last
    // point is the end of span 2n, where the last two do, hence rows 3 and 4.
    const int32_t s = last ? 2 * n : 2 * i + 2, r1 = last ? 3 : 1;
    const double u = last ? t(2 * n + 1) : t(2 * i + 2);
    int32_t st = 0;
    bsp_basisfn(knots, 3, 4, u, s, 0, 1, st, table, work1, work2);
    if (st != 0) {
      status = -100 - i;
      return;
    }
    // Column 4 the values, column 3 the first derivatives (row r at (c - 1) 4 + r - 1).
    const double a1 = table[12 + r1 - 1], a2 = table[12 + r1], b1 = table[8 + r1 - 1],
                 b2 = table[8 + r1];
    const double det = a1 * b2 - b1 * a2;
    if (!(std::fabs(det) >= tol)) {
      status = -200 - i;
      return;
    }
    for (int32_t c = 0; c < dim; ++c) {
      // Cramer's rule. At the first point with unit spacing a1 = 1, a2 = 0, b1 = -3, b2 = 3, so
      // the control points are P and P + T / 3.
      cps[static_cast<int64_t>(2 * i - 2) * dim + c] = (P(i, c) * b2 - T(i, c) * a2) / det;
      cps[static_cast<int64_t>(2 * i - 1) * dim + c] = (T(i, c) * a1 - P(i, c) * b1) / det;
    }
  }
}

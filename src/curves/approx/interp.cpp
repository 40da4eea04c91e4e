/*
 * Finds the knots and control points of B-spline curves through given points. One route needs a
 * tangent at each point and solves a pair of equations per point. The other settles parameter
 * steps and knots, then end derivatives, then the control points next to both ends, and last the
 * inner ones from a dense or banded linear system. Its stages hand results on in the caller's
 * arrays, several of which serve as scratch in between, so their order is fixed. A negative status
 * stops the work and can leave outputs partly written.
 */
#include "curves/approx/interp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/bandsolve.h"
#include "curves/spline.h"
#include "curves/spllinsys.h"

// Cubic curve with 2 n control points on double interior knots. At a double knot just two basis
// functions have a nonzero value or first derivative, so each point with its tangent fixes its own
// two control points and no global system is needed. kmode 1 takes the caller's knots, 0 spaces
// them by chord length, 3 by steps of 1. nknots is input for kmode 1 and output for the others.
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
    for (int32_t i = 1; i <= n - 1; ++i) {
      const int32_t j = 2 * i + 2;
      // The two knots of a pair (3 and 4, 5 and 6, ...) must be exactly equal; no tolerance
      // applies.
      if (t(j - 1) != t(j)) {
        status = -4;
        return;
      }
      const double d = t(j + 1) - t(j);
      // The negated form also refuses a NaN step.
      if (!(d >= tol)) {
        status = -5;
        return;
      }
      intervals[i - 1] = d;
    }
  } else if (kmode == 0 || kmode == 3) {
    for (int32_t i = 1; i <= n - 1; ++i) {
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
    for (int32_t i = 1; i <= n - 1; ++i) {
      t(2 * i + 3) = t(2 * i + 2) + intervals[i - 1];
      t(2 * i + 4) = t(2 * i + 3);
    }
    // Makes the end knot fourfold. With n = 3 and intervals 2 and 5 the knots are 0 0 0 0 2 2 7 7
    // 7 7.
    t(2 * n + 2) = t(2 * n + 3) = t(2 * n + 4) = t(2 * n + 1);
  } else {
    status = -7;
    return;
  }
  for (int32_t i = 1; i <= n; ++i) {
    const bool last = i == n;
    // A point is taken at the left end of its span, where basis rows 1 and 2 count. The last point
    // has no span to its right, so it uses the right end of span 2 n, where rows 3 and 4 count.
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
    // Cramer's rule for a1 X + a2 Y = P and b1 X + b2 Y = T. At the first point with a first
    // interval of 3, a is (1, 0) and b is (-1, 1), so det is 1 and the control points are P and P
    // + T.
    const double det = a1 * b2 - b1 * a2;
    if (!(std::fabs(det) >= tol)) {
      // The status carries the point number: -203 means a determinant below tol at point 3.
      status = -200 - i;
      return;
    }
    for (int32_t c = 0; c < dim; ++c) {
      cps[static_cast<int64_t>(2 * i - 2) * dim + c] = (P(i, c) * b2 - T(i, c) * a2) / det;
      cps[static_cast<int64_t>(2 * i - 1) * dim + c] = (T(i, c) * a1 - P(i, c) * b1) / det;
    }
  }
}

namespace {

// Basis values of span s at u (derivative mode 11) into table; B(j) is row j of column k.
int32_t values(const double* knots, int32_t p, int32_t k, int32_t s, double u, double* table,
               double* left, double* right) {
  int32_t st = 0;
  bsp_basisfn(knots, p, k, u, s, 0, 11, st, table, left, right);
  return st;
}

// Parameter of system row r: the knot t_(k+r) for an odd degree, the midpoint of t_(k+r)
// and t_(k+r+1) for an even one.
double row_param(const double* knots, int32_t k, int32_t r, bool even) {
  // Row 1 is taken at t_5 for degree 3 (k = 4), and halfway between t_4 and t_5 for degree 2 (k =
  // 3).
  return even ? 0.5 * (knots[k + r - 1] + knots[k + r]) : knots[k + r - 1];
}

}  // namespace

// Solves for the m = n - 2 inner control points h + 2 to N - h - 1 with a full matrix. The h + 1
// control points at each end must already stand in cps, because their share is subtracted from the
// right sides. matrix and rhs are stored column by column.
void bsp_interpdense(const int32_t& n, const int32_t& dim, const int32_t& p, const int32_t& h,
                     const int32_t& k, const double* knots, const double* pts, const double& tol,
                     const int32_t& /*N*/, double* cps, int32_t& status, const int32_t& m,
                     double* matrix, double* rhs, double* table, double* work,
                     const double* /*ds*/, const double* /*de*/, double* /*w1*/, double* w2,
                     double* w3, int32_t* iwork, const int32_t& even) {
  status = 0;
  auto C = [cps, dim](int32_t q, int32_t c) -> double& {
    return cps[static_cast<int64_t>(q - 1) * dim + c];
  };
  auto P = [pts, dim](int32_t i, int32_t c) { return pts[static_cast<int64_t>(i - 1) * dim + c]; };
  auto B = [table, k](int32_t j) { return table[static_cast<int64_t>(k - 1) * k + j - 1]; };
  if (m == 1) {
    // With three points only C(h + 2) is unknown, so a single division replaces the system. In
    // span k + 1 basis row j belongs to control point j + 1, which puts the pivot in row h + 1.
    if (values(knots, p, k, k + 1, row_param(knots, k, 1, even != 0), table, w2, w3) != 0) {
      status = -1;
      return;
    }
    const double piv = B(h + 1);
    if (!(piv > tol)) {
      status = -2;
      return;
    }
    for (int32_t c = 0; c < dim; ++c) {
      double x = P(2, c);
      for (int32_t q = 2; q <= 2 * h + 2; ++q)
        if (q != h + 2) x -= C(q, c) * B(q - 1);
      C(h + 2, c) = x / piv;
    }
    return;
  }
  const int32_t N = n + 2 * h;
  for (int32_t r = 1; r <= m; ++r) {
    if (values(knots, p, k, k + r, row_param(knots, k, r, even != 0), table, w2, w3) != 0) {
      status = -3;
      return;
    }
    for (int32_t i = 1; i <= m; ++i) {
      // In span k + r basis row j belongs to control point r + j, and unknown i is control point h
      // + 1 + i. For degree 3 (h = 1), row 2 therefore has j = 1 under unknown 1 and j = 3 under
      // unknown 3.
      const int32_t j = h + 1 - r + i;
      matrix[static_cast<int64_t>(i - 1) * m + (r - 1)] = j >= 1 && j <= k ? B(j) : 0.0;
    }
    for (int32_t c = 0; c < dim; ++c) {
      double x = P(r + 1, c);
      for (int32_t q = r + 1; q <= N; ++q) {
        if (q > h + 1 && q < N - h) continue;  // free
        if (q - r >= 1 && q - r <= k) x -= C(q, c) * B(q - r);
      }
      rhs[static_cast<int64_t>(c) * m + (r - 1)] = x;
    }
  }
  int32_t st = 0, rank = 0;
  std::vector<double> scale(static_cast<std::size_t>(m));
  // rhs is passed as right side and as result, one column of m values per coordinate.
  spl_linsys(2, iwork, m, m, dim, tol, m, matrix, m, rhs, m, rhs, st, rank, nullptr, work,
             scale.data());
  if (st != 0) {
    status = -4;
    return;
  }
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t c = 0; c < dim; ++c) C(h + 1 + i, c) = rhs[static_cast<int64_t>(c) * m + (i - 1)];
}

// Hands its arguments on unchanged, so the preconditions and status values of bsp_interpdense hold
// here too.
void bsp_interpbasis(const int32_t& n, const int32_t& dim, const int32_t& p, const int32_t& h,
                     const int32_t& k, const double* knots, const double* pts, const double& tol,
                     const int32_t& N, double* cps, int32_t& status, const int32_t& m,
                     double* matrix, double* rhs, double* table, double* work, const double* ds,
                     const double* de, double* w1, double* w2, double* w3, int32_t* iwork,
                     const int32_t& even) {
  bsp_interpdense(n, dim, p, h, k, knots, pts, tol, N, cps, status, m, matrix, rhs, table, work,
                  ds, de, w1, w2, w3, iwork, even);
}

// Fixes h = p / 2 derivatives at each end besides the n points. emode gives their source: 3 both
// from the caller, 1 only the start, 2 only the end, 0 both estimated, -1 a closed curve. Given
// derivatives lie one after the other, dim doubles each, the first derivative first. For kmode 1
// and 2 the knots are input, for 0 they are made from chord lengths.
void bsp_interp(const int32_t& n, const int32_t& dim, const int32_t& p, const int32_t& /*k*/,
                const int32_t& emode, const int32_t& kmode, int32_t& nknots, double* knots,
                const double* pts, const double& tol, const double* dsin, const double* dein,
                const int32_t& normalise, const int32_t& m, int32_t& ncp, double* cps,
                int32_t& status, int32_t* iwork, double* d, double* bs, double* be, double* w1,
                double* w2, double* w3, double* ds, double* de, double* rhs, double* band) {
  status = 0;
  if (n < 2 || dim < 1 || p < 1 || p > BSP_MAXORDER - 1 || m != n - 2) {
    status = -1;
    return;
  }
  // Six points give N = 8 for degree 2 and for degree 3 (h = 1 in both), with 11 and 12 knots.
  const int32_t k = p + 1, h = p / 2, N = n + 2 * h;
  const bool even = p % 2 == 0;
  ncp = N;
  auto t = [knots](int32_t q) -> double& { return knots[q - 1]; };
  auto P = [pts, dim](int32_t i, int32_t c) { return pts[static_cast<int64_t>(i - 1) * dim + c]; };
  auto C = [cps, dim](int32_t q, int32_t c) -> double& {
    return cps[static_cast<int64_t>(q - 1) * dim + c];
  };
  // 2. Knots and parameter differences d_j (d[j - 1]).
  if (kmode == 1 || kmode == 2) {
    if (nknots != N + k) {
      status = -2;
      return;
    }
    for (int32_t q = 2; q <= N + k; ++q)
      if (t(q - 1) > t(q)) {
        status = -3;
        return;
      }
    // Both end knots must be repeated k times, since step 7 puts the first and last control points
    // on the end points themselves.
    for (int32_t q = 1; q <= p; ++q)
      if (t(q) != t(k) || t(N + q) != t(N + k)) {
        status = -4;
        return;
      }
    int32_t count = 0;
    if (kmode == 1 && even) {
      // The data parameters start at t_k: d_1 = 2 (t_(k+1) - t_k), and each further interior
      // knot lies halfway between its two data parameters.
      count = n - 1;
      d[0] = 2.0 * (t(k + 1) - t(k));
      double S = d[0];
      for (int32_t j = 2; j <= n - 1; ++j) {
        // Undoes the even placement of kmode 0: interior knots 1 and 4 after a start at 0 give d_1
        // = 2 and d_2 = 2 (4 - 0 - 2) = 4.
        d[j - 1] = 2.0 * (t(k + j) - t(k) - S);
        S += d[j - 1];
      }
    } else {
      count = N - k + 1;
      for (int32_t j = 1; j <= count; ++j) d[j - 1] = t(k + j) - t(k + j - 1);
    }
    for (int32_t j = 0; j < count; ++j)
      if (!(d[j] >= tol)) {
        status = -5;
        return;
      }
  } else if (kmode == 0) {
    for (int32_t j = 1; j <= n - 1; ++j) {
      double s = 0.0;
      for (int32_t c = 0; c < dim; ++c) s += (P(j + 1, c) - P(j, c)) * (P(j + 1, c) - P(j, c));
      d[j - 1] = std::sqrt(s);
      if (!(d[j - 1] >= tol)) {
        status = -6;
        return;
      }
    }
    nknots = N + k;
    for (int32_t q = 1; q <= k; ++q) t(q) = 0.0;
    // An odd degree has its interior knots at the data parameters, an even one halfway between
    // them. Distances 2 and 4 give the interior knot 2 or the interior knots 1 and 4, and the end
    // knot 6 either way.
    if (!even) {
      for (int32_t j = 1; j <= n - 1; ++j) t(k + j) = t(k + j - 1) + d[j - 1];
    } else {
      double S = 0.0;
      for (int32_t j = 1; j <= n - 1; ++j) {
        t(k + j) = S + 0.5 * d[j - 1];
        S += d[j - 1];
      }
      t(N + 1) = S;
    }
    for (int32_t q = N + 2; q <= N + k; ++q) t(q) = t(N + 1);
  } else {
    status = -7;
    return;
  }
  // 3. Degree 1: the points themselves.
  if (p == 1) {
    // With h = 0 there are no end derivatives and no system, so emode is not looked at.
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t c = 0; c < dim; ++c) C(i, c) = P(i, c);
    return;
  }
  // 4. End derivatives: column j of ds / de (dim doubles) the j-th derivative.
  const int32_t nc = even ? k : p;
  // Derivatives at u0 from q points with parameters v. band, rhs, iwork and w3 are scratch here,
  // so estimates must be finished before the system is built in them.
  auto estimate = [&](const double* q0, int32_t q, double* v, double u0, double* out) {
    int32_t st = 0;
    bsp_interpsys(2, v, dim, u0, out, nc, q, q0, band, rhs, st, iwork, tol, w3);
    return st;
  };
  auto start_estimate = [&]() {
    // nc is at least 3 from degree 2 on, so three points are used, or two when n is 2.
    const int32_t q = std::min({nc, n, 3});
    w2[0] = 0.0;
    for (int32_t j = 1; j < q; ++j) w2[j] = w2[j - 1] + d[j - 1];
    return estimate(pts, q, w2, w2[0], ds);
  };
  auto end_estimate = [&]() {
    const int32_t q = std::min({nc, n, 3});
    w2[0] = 0.0;
    // For n = 5 and q = 3 these are points 3 to 5 at 0, d_3 and d_3 + d_4, with the derivatives
    // taken at the last.
    for (int32_t j = 1; j < q; ++j) w2[j] = w2[j - 1] + d[n - q + j - 1];
    return estimate(pts + static_cast<int64_t>(n - q) * dim, q, w2, w2[q - 1], de);
  };
  auto copy_given = [&](const double* in, double* out) {
    // Column j of the caller's array is column j of out (h columns of dim doubles).
    for (int32_t q = 0; q < h * dim; ++q) out[q] = in[q];
  };
  switch (emode) {
    case 3:
      copy_given(dsin, ds);
      copy_given(dein, de);
      break;
    case 1:
      copy_given(dsin, ds);
      if (end_estimate() != 0) {
        status = -12;
        return;
      }
      break;
    case 2:
      if (start_estimate() != 0) {
        status = -13;
        return;
      }
      copy_given(dein, de);
      break;
    case 0:
      if (start_estimate() != 0) {
        status = -10;
        return;
      }
      if (end_estimate() != 0) {
        status = -11;
        return;
      }
      break;
    case -1: {
      for (int32_t c = 0; c < dim; ++c)
        if (P(1, c) != P(n, c)) {
          status = -131;
          return;
        }
      // The window reaches across the closing point and leaves out P_n, which repeats P_1. For
      // degree 3 and n = 5 it is P_4, P_1, P_2 at parameters -d_4, 0, d_1. cps can hold it because
      // no control point is written before step 7.
      const int32_t hp = std::min(h, (n - 1) / 2);
      // W_(hp+1) = P_1, W_(hp+1+j) = P_(1+j), W_(hp+1-j) = P_(n-j), gathered in cps.
      auto W = [cps, dim](int32_t q, int32_t c) -> double& {
        return cps[static_cast<int64_t>(q - 1) * dim + c];
      };
      for (int32_t c = 0; c < dim; ++c) W(hp + 1, c) = P(1, c);
      w2[hp] = 0.0;
      for (int32_t j = 1; j <= hp; ++j) {
        for (int32_t c = 0; c < dim; ++c) {
          W(hp + 1 + j, c) = P(1 + j, c);
          W(hp + 1 - j, c) = P(n - j, c);
        }
        w2[hp + j] = w2[hp + j - 1] + d[j - 1];
        w2[hp - j] = w2[hp - j + 1] - d[n - j - 1];
      }
      int32_t q = (n - 1) / 2 < h ? 2 * hp + 1 : nc;
      q = std::min(q, 3);
      int32_t st = 0;
      bsp_interpsys(2, w2, dim, w2[hp], ds, p, q, cps, band, rhs, st, iwork, tol, w3);
      if (st != 0) {
        status = -14;
        return;
      }
      // Both ends share one set of derivatives, so the curve closes without a break in them.
      for (int32_t x = 0; x < dim * p; ++x) de[x] = ds[x];
      break;
    }
    default:
      status = -15;
      return;
  }
  // 5. Unit first derivatives on request.
  if (normalise != 0)
    for (double* D : {ds, de}) {
      double s = 0.0;
      for (int32_t c = 0; c < dim; ++c) s += D[c] * D[c];
      // tol is compared with the squared length. A shorter vector stays as it is, which also
      // avoids dividing by zero, and the higher derivatives are not rescaled.
      if (s > tol) {
        const double len = std::sqrt(s);
        for (int32_t c = 0; c < dim; ++c) D[c] /= len;
      }
    }
  // 6. Basis with derivatives at the two ends; B(r, col) at (col - 1) k + r - 1.
  int32_t st = 0;
  bsp_basisfn(knots, p, k, t(k), k, 0, 1, st, bs, w1, w3);
  if (st != 0) {
    status = -16;
    return;
  }
  // The end parameter is evaluated in span N, the last one that is not empty.
  bsp_basisfn(knots, p, k, t(N + 1), N, 0, 1, st, be, w1, w3);
  if (st != 0) {
    status = -17;
    return;
  }
  auto Bs = [bs, k](int32_t r, int32_t col) { return bs[static_cast<int64_t>(col - 1) * k + r - 1]; };
  auto Be = [be, k](int32_t r, int32_t col) { return be[static_cast<int64_t>(col - 1) * k + r - 1]; };
  if (!(Bs(1, k) >= tol) || !(Be(k, k) >= tol)) {
    status = -18;
    return;
  }
  // 7. The end control points from the end derivatives.
  for (int32_t c = 0; c < dim; ++c) {
    C(1, c) = P(1, c);
    C(N, c) = P(n, c);
  }
  // At a k-fold end knot the j-th derivative involves only the j + 1 outermost control points.
  // Going up in j thus leaves one unknown each time, and C(j + 1) needs the ones found before it.
  // For degree 3 with end spans of length 3 this gives C(2) = P_1 + D at the start and C(N - 1) =
  // P_n - D at the end.
  for (int32_t j = 1; j <= h; ++j) {
    const double ps = Bs(j + 1, k - j), pe = Be(k - j, k - j);
    if (!(std::fabs(ps) >= tol) || !(std::fabs(pe) >= tol)) {
      status = -19;
      return;
    }
    for (int32_t c = 0; c < dim; ++c) {
      double xs = ds[static_cast<int64_t>(j - 1) * dim + c];
      double xe = de[static_cast<int64_t>(j - 1) * dim + c];
      for (int32_t i = 1; i <= j; ++i) {
        xs -= C(i, c) * Bs(i, k - j);
        xe -= C(N + 1 - i, c) * Be(k + 1 - i, k - j);
      }
      C(j + 1, c) = xs / ps;
      C(N - j, c) = xe / pe;
    }
  }
  // 8. Two points: complete.
  if (n == 2) return;
  // 10. Few points: the dense system.
  if (n <= p || (even && n <= k)) {
    // Past this test m is at least 2 h, so the first h and last h rows of the banded system cannot
    // overlap. Degree 3 goes banded from four points on, degree 2 likewise.
    int32_t sd = 0;
    bsp_interpdense(n, dim, p, h, k, knots, pts, tol, N, cps, sd, m, band, rhs, bs, w3, ds, de,
                    w1, w1, w2, iwork, even ? 1 : 0);
    // Keeps the dense solver's own code readable: -502 is its pivot failure with three points.
    if (sd != 0) status = -500 + sd;
    return;
  }
  // The banded system, rows 1, m, 2, m - 1, ..., h, m + 1 - h, then h + 1 .. m - h.
  const int32_t w = 2 * h + 1;
  auto build_row = [&](int32_t r) {
    if (values(knots, p, k, k + r, row_param(knots, k, r, even), bs, w1, w3) != 0) return false;
    auto B = [bs, k](int32_t j) { return bs[static_cast<int64_t>(k - 1) * k + j - 1]; };
    for (int32_t c = 0; c < dim; ++c) rhs[static_cast<int64_t>(c) * m + (r - 1)] = P(r + 1, c);
    for (int32_t j = 1; j <= w; ++j) {
      const int32_t q = r + j;  // control point of basis row j
      // Only free control points enter the band; the known ones move to the right side. With
      // degree 3 and six points 3 to 6 are free, so row 1 (control points 2, 3, 4) moves C(2)
      // across and row 4 moves C(7).
      if (q > h + 1 && q < N - h) {
        band[static_cast<int64_t>(j - 1) * m + (r - 1)] = B(j);
      } else {
        for (int32_t c = 0; c < dim; ++c)
          rhs[static_cast<int64_t>(c) * m + (r - 1)] -= C(q, c) * B(j);
      }
    }
    return true;
  };
  for (int32_t r = 1; r <= h; ++r) {
    if (!build_row(r)) {
      status = -20;
      return;
    }
    if (!build_row(m + 1 - r)) {
      status = -21;
      return;
    }
  }
  for (int32_t r = h + 1; r <= m - h; ++r)
    if (!build_row(r)) {
      status = -22;
      return;
    }
  // The solution replaces rhs, where unknown i is control point h + 1 + i.
  bsp_bandsolve(band, rhs, m, w, dim, tol, st);
  if (st != 0) {
    status = -23;
    return;
  }
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t c = 0; c < dim; ++c) C(h + 1 + i, c) = rhs[static_cast<int64_t>(c) * m + (i - 1)];
}

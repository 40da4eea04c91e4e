// The beam calculator's solution: support forces, section moments and the deflection line.
#include "tasks/geometry/edbeam.h"

#include <algorithm>
#include <cmath>

// Type 2001 passes with any subtype, while types 1 and 2002 pass with the listed subtypes alone,
// so a negative subtype fails for both.
bool ed_ispoint(const int32_t* typesub) {
  const int32_t t = typesub[0], s = typesub[1];
  if (t == 1) return s == 0 || s == 1 || s == 5;
  if (t == 2001) return true;
  if (t == 2002) return s >= 0 && s <= 4;
  return false;
}

// Gauss-Jordan elimination that builds the inverse in the place of the matrix. An entry of used
// stands for a row and its column together, because the pivot row is moved onto the diagonal
// before the elimination.
void ed_matinv(double (*m)[ED_MATMAX], const int32_t& order, int32_t& status) {
  status = 1;
  const int32_t n = order;
  if (m == nullptr || n < 1 || n > ED_MATMAX) return;
  int32_t rowof[ED_MATMAX], colof[ED_MATMAX], used[ED_MATMAX] = {};
  for (int32_t step = 0; step < n; ++step) {
    // The largest element of the rows and columns not yet pivoted.
    double big = -1.0;
    int32_t pr = 0, pc = 0;
    for (int32_t r = 0; r < n; ++r) {
      if (used[r] != 0) continue;
      for (int32_t c = 0; c < n; ++c) {
        if (used[c] != 0) continue;
        if (std::fabs(m[r][c]) > big) big = std::fabs(m[r][c]), pr = r, pc = c;
      }
    }
    // The limit is absolute, not relative to the size of the elements. big starts at -1 and a NaN
    // never compares greater, so a remainder made of NaNs also ends here with status 1.
    if (!(big >= 1e-6)) return;
    used[pc] = 1;
    if (pr != pc)
      for (int32_t c = 0; c < n; ++c) std::swap(m[pr][c], m[pc][c]);
    rowof[step] = pr;
    colof[step] = pc;
    const double inv = 1.0 / m[pc][pc];
    // The pivot becomes 1 before its row is scaled, so its place ends up holding the element of
    // the inverse: a 1 x 1 matrix of 4 turns to 1, then to 0.25.
    m[pc][pc] = 1.0;
    for (int32_t c = 0; c < n; ++c) m[pc][c] *= inv;
    for (int32_t r = 0; r < n; ++r) {
      if (r == pc) continue;
      const double f = m[r][pc];
      m[r][pc] = 0.0;
      for (int32_t c = 0; c < n; ++c) m[r][c] -= m[pc][c] * f;
    }
  }
  // The exchanges undone in reverse order, as column exchanges of the inverse.
  for (int32_t step = n - 1; step >= 0; --step) {
    if (rowof[step] == colof[step]) continue;
    for (int32_t r = 0; r < n; ++r) std::swap(m[r][rowof[step]], m[r][colof[step]]);
  }
  status = 0;
}

namespace {

// Forces of the first and second support; fem stays 0 except when both ends are fixed.
struct Load {
  double r1, r2, fem;
};

// The force f acts at a. The two branches of case 2 agree at a == b0, where both give f. Example
// for case 2 with b0 = 10, a = 5, f = 100: r2 = 100 * 25 * 25 / 2000 = 31.25 and r1 = 68.75.
Load point_load(int32_t cs, double len, double a0, double b0, double a, double f) {
  Load l{0, 0, 0};
  switch (cs) {
    case 2:
      l.r2 = a <= b0 ? f * a * a * (3 * b0 - a) / (2 * b0 * b0 * b0) : f * (3 * a - b0) / (2 * b0);
      l.r1 = f - l.r2;
      break;
    case 3:
      l.r2 = f * (a - a0) / (b0 - a0);
      l.r1 = f - l.r2;
      break;
    case 4: {
      const double L = len;
      l.r1 = f * (L - a) * (L - a) * (2 * a + L) / (L * L * L);
      l.r2 = f * a * a * (3 * L - 2 * a) / (L * L * L);
      l.fem = f * a * (L - a) * (L - a) / (L * L);
      break;
    }
    default:
      l.r1 = f;
      break;
  }
  return l;
}

Load dist_load(int32_t cs, double len, double a0, double b0, const double* d) {
  const double x1 = d[0], x2 = d[1], w = d[2];
  const double s = x2 - x1, W = s * w, c = (x1 + x2) / 2;
  Load l{0, 0, 0};
  switch (cs) {
    case 2: {
      // The cubic form needs the whole load within B; past B the load acts as its resultant at the
      // centre c. Neither fits a load lying across B, so such a load has to arrive split there.
      const double B = b0;
      if (x2 <= B)
        l.r2 = W *
               (4 * B * (x1 * x1 + x1 * x2 + x2 * x2) -
                (x1 * x1 * x1 + x1 * x1 * x2 + x1 * x2 * x2 + x2 * x2 * x2)) /
               (8 * B * B * B);
      else
        l.r2 = W * (3 * c - B) / (2 * B);
      l.r1 = W - l.r2;
      break;
    }
    case 3:
      l.r2 = W * (c - a0) / (b0 - a0);
      l.r1 = W - l.r2;
      break;
    case 4: {
      // dd is the distance of the load's centre from the right end. With L = 10 and w = 1 over the
      // whole length, r1 is 5 and fem is 8.33.
      const double L = len, dd = L - c;
      l.r1 = W / (4 * L * L) *
             (12 * dd * dd - 8 * dd * dd * dd / L + 2 * x2 * s * s / L - s * s * s / L - s * s);
      l.r2 = W - l.r1;
      l.fem = -W / (24 * L) *
              (3 * s * s * s / L + 24 * dd * dd * dd / L - 6 * x2 * s * s / L + 4 * s * s -
               24 * dd * dd);
      break;
    }
    default:
      l.r1 = W;
      break;
  }
  return l;
}

}  // namespace

void ed_beamsolve(const double& length, const double& a, const double& b, const int32_t& supcase,
                  const int32_t& nd, const int32_t& np, const double (*dist)[3],
                  const double (*points)[2], const double& inertia, const double& modulus,
                  int32_t& n, double* ends, double (*coef)[3], double* defl,
                  double (*r1)[ED_BEAMDIST], double (*r2)[ED_BEAMDIST], int32_t& status) {
  status = 0;
  n = 0;
  const double L = length, A = a, B = b, ei = inertia * modulus;
  const int32_t cs = supcase;
  const int32_t npts = std::clamp(np, 0, ED_BEAMPOINTS), ndist = std::clamp(nd, 0, ED_BEAMDIST);
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t k = 0; k < ED_BEAMPOINTS; ++k) r1[row][k] = r2[row][k] = 0.0;
  // 1. Support forces and fixed-end moments per load.
  double R1 = 0.0, R2 = 0.0, M0 = 0.0;
  for (int32_t k = 2; k < npts; ++k) {
    const Load l = point_load(cs, L, A, B, points[k][0], points[k][1]);
    r1[0][k - 2] = l.r1, r2[0][k - 2] = l.r2;
    R1 += l.r1, R2 += l.r2, M0 += l.fem;
  }
  for (int32_t k = 0; k < ndist; ++k) {
    const Load l = dist_load(cs, L, A, B, dist[k]);
    r1[1][k] = l.r1, r2[1][k] = l.r2;
    R1 += l.r1, R2 += l.r2, M0 += l.fem;
  }
  const double p1 = cs == 3 ? A : 0.0;  // where R1 acts
  const double p2 = cs == 4 ? L : B;    // where R2 acts
  // 2. and 3. Sections and their moments.
  double x0 = 0.0;
  while (x0 < L) {
    if (++n > ED_BEAMSECTS) {
      status = 1;
      return;
    }
    // 2 L stands for nothing found. A section runs to the nearest load, load edge or support right
    // of x0, so no load begins or stops inside it and one quadratic describes its moment.
    double p = 2 * L, q = 2 * L;
    if (npts > 2)
      for (int32_t k = 0; k < npts; ++k)
        if (points[k][0] > x0) p = std::min(p, points[k][0]);
    for (int32_t k = 0; k < ndist; ++k)
      for (int32_t e = 0; e < 2; ++e)
        if (dist[k][e] > x0) q = std::min(q, dist[k][e]);
    double x1 = std::min(p, q);
    if (x0 < A && A < x1 && A != 0.0) x1 = A;
    if (x0 < B && B < x1 && B != L) x1 = B;
    if (x1 == x0 || x1 == 2 * L || x1 > L) x1 = L;
    ends[n - 1] = x1;
    double* c = coef[n - 1];
    c[0] = c[1] = c[2] = 0.0;
    // With both ends fixed the moment at the left end is known as M0, so the sum runs from there.
    // The other cases sum from the right, where the end is free or simply supported and no end
    // moment enters.
    if (cs == 4) {
      // From the left end: the fixed-end moment, R1 and the loads left of x.
      c[0] -= M0;
      c[1] += R1;
      for (int32_t k = 2; k < npts; ++k)
        if (points[k][0] <= x0) c[0] += points[k][1] * points[k][0], c[1] -= points[k][1];
      for (int32_t k = 0; k < ndist; ++k) {
        const double l1 = dist[k][0], l2 = dist[k][1], w = dist[k][2];
        if (l2 <= x0) {
          const double W = (l2 - l1) * w, cc = (l1 + l2) / 2;
          c[1] -= W, c[0] += W * cc;
        } else if (l1 <= x0 && l2 >= x1) {
          c[2] -= w / 2, c[1] += w * l1, c[0] -= w * l1 * l1 / 2;
        }
      }
    } else {
      // From the right: the loads and support forces right of x.
      for (int32_t k = 2; k < npts; ++k)
        if (points[k][0] >= x1) c[1] += points[k][1], c[0] -= points[k][1] * points[k][0];
      for (int32_t k = 0; k < ndist; ++k) {
        const double l1 = dist[k][0], l2 = dist[k][1], w = dist[k][2];
        if (l1 >= x1) {
          const double W = (l2 - l1) * w, cc = (l1 + l2) / 2;
          c[1] += W, c[0] -= W * cc;
        } else if (l1 <= x0 && l2 >= x1) {
          c[2] -= w / 2, c[1] += w * l2, c[0] -= w * l2 * l2 / 2;
        }
      }
      if (cs != 1 && p1 >= x1 && p1 > 0.0) c[1] -= R1, c[0] += R1 * p1;
      // Example: a simple beam with A = 0, B = L = 10 and a force of 100 at 5. Left of the force,
      // c1 = 100 and c0 = -500 so far; R2 = 50 makes them 50 and 0, so M = 50 x.
      if (cs != 1 && p2 >= x1) c[1] -= R2, c[0] += R2 * p2;
    }
    x0 = x1;
  }
  // 4. The deflection system: two boundary rows, a deflection and a slope row per inner end.
  const int32_t m = 2 * n;
  double mat[ED_MATMAX][ED_MATMAX] = {};
  double rhs[ED_MATMAX] = {};
  auto section_of = [&](double x) {
    int32_t j = 0;
    while (j < n - 1 && ends[j] < x) ++j;
    return j;
  };
  // The moment over EI integrated twice, without the section's constants K1 x + K2, which are the
  // unknowns of the system.
  auto pz = [&](const double* c, double x) {
    return x * x * (c[0] / 2 + c[1] * x / 6 + c[2] * x * x / 12) / ei;
  };
  auto boundary = [&](int32_t row, double x) {
    const int32_t j = section_of(x);
    mat[row][2 * j] = x;
    mat[row][2 * j + 1] = 1.0;
    rhs[row] = -pz(coef[j], x);
  };
  if (cs == 3)
    boundary(0, A);
  else
    mat[0][1] = 1.0;
  // The cantilever needs a zero slope at its wall; the other cases have a second point without
  // deflection. In cases 2 and 4 the zero slope at the wall follows by itself, since the support
  // forces were derived from it.
  if (cs == 1)
    mat[m - 1][0] = 1.0;
  else
    boundary(m - 1, cs == 4 ? L : B);
  // Rows 1 to n - 1 make neighbouring deflections meet at X, rows n to 2 n - 2 the slopes, which
  // leaves rows 0 and m - 1 to the boundaries. The difference d can stand for both sections
  // because pz is linear in the coefficients.
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double X = ends[i];
    double d[3];
    for (int32_t k = 0; k < 3; ++k) d[k] = coef[i + 1][k] - coef[i][k];
    mat[i + 1][2 * i] = X, mat[i + 1][2 * i + 1] = 1.0;
    mat[i + 1][2 * i + 2] = -X, mat[i + 1][2 * i + 3] = -1.0;
    rhs[i + 1] = pz(d, X);
    mat[i + n][2 * i] = 1.0, mat[i + n][2 * i + 2] = -1.0;
    rhs[i + n] = X * (d[0] + d[1] * X / 2 + d[2] * X * X / 3) / ei;
  }
  int32_t st = 0;
  ed_matinv(mat, m, st);
  if (st != 0) {
    status = 1;
    return;
  }
  for (int32_t r = 0; r < m; ++r) {
    double s = 0.0;
    for (int32_t c = 0; c < m; ++c) s += mat[r][c] * rhs[c];
    defl[r] = s;
  }
}

/*
 * Computes with single-precision vectors, derives view angles from an orientation and inverts
 * small matrices. The angle and inversion functions work in double precision and round when they
 * store their results. An up vector and a normal turned by v3f_mattr can lead on to ev_vwangles,
 * which takes the angles from them.
 */
#include "session/evvec.h"

#include <cmath>
#include <cstring>

void v3f_add(const float a[3], const float b[3], float c[3]) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] + b[i];
}

void v3f_sub(const float a[3], const float b[3], float c[3]) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] - b[i];
}

void v3f_scale(const float& s, const float a[3], float c[3]) {
  // Copied first, since s may refer to an element of c.
  const float k = s;
  for (int i = 0; i < 3; ++i) c[i] = k * a[i];
}

void v3f_copy(const float a[3], float c[3]) {
  std::memmove(c, a, 3 * sizeof(float));
}

float v3f_dot(const float a[3], const float b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float v3f_len(const float a[3]) {
  return std::sqrt(v3f_dot(a, a));
}

void v3f_mattr(const float v[3], const float m[16], float c[3]) {
  const float x = v[0], y = v[1], z = v[2];
  for (int i = 0; i < 3; ++i) c[i] = m[0 * 4 + i] * x + m[1 * 4 + i] * y + m[2 * 4 + i] * z;
}

void ev_vwangles(const float up[3], const float normal[3], int32_t& status, float angles[3]) {
  const double ux = up[0], uy = up[1], uz = up[2];
  const double nx = normal[0], ny = normal[1], nz = normal[2];
  double ax = 0.0, ay = 0.0, az = 0.0;
  // With the normal along x, ny and nz are too small to give an angle about x. The angle about z
  // is fixed at 0 and the up vector supplies the one about x.
  if (std::fabs(nx) > 0.9999) {
    ax = std::atan2(-uz, uy);
    ay = -std::copysign(M_PI / 2.0, nx);
    az = 0.0;
  } else {
    ax = std::atan2(ny, nz);
    // |ny| / |sin(ax)| is the length of the normal's y-z part; for a tiny ny that quotient is
    // unusable and |nz| takes its place. The normal (0.6, 0, 0.8) gives ay = -atan2(0.6, 0.8),
    // about -0.64.
    if (std::fabs(ny) <= 0.0001)
      ay = -std::atan2(nx, std::fabs(nz));
    else
      ay = -std::atan2(std::fabs(std::sin(ax)) * nx, std::fabs(ny));
    az = std::atan2(ux, uy * nz - uz * ny);
  }
  angles[0] = static_cast<float>(ax);
  angles[1] = static_cast<float>(ay);
  angles[2] = static_cast<float>(az);
  status = 0;
}

// Crout's LU decomposition with implicit (row-scaled) partial pivoting, then forward and
// back substitution for each column of the identity.
void ev_matinv(const float* a, float* b, const int32_t& n, int32_t& status) {
  // Each early return leaves this 1. b is written only at the end, so it may be the same array as
  // a.
  status = 1;
  if (n < 1 || n > EV_MATMAX) return;
  double lu[EV_MATMAX][EV_MATMAX];
  double scale[EV_MATMAX];
  int idx[EV_MATMAX];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) lu[i][j] = a[j * n + i];  // column by column
  for (int i = 0; i < n; ++i) {
    double big = 0.0;
    for (int j = 0; j < n; ++j) big = std::fmax(big, std::fabs(lu[i][j]));
    if (big == 0.0) return;  // a row of zeros: singular
    scale[i] = 1.0 / big;
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < j; ++i) {
      double sum = lu[i][j];
      for (int k = 0; k < i; ++k) sum -= lu[i][k] * lu[k][j];
      lu[i][j] = sum;
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i < n; ++i) {
      double sum = lu[i][j];
      for (int k = 0; k < j; ++k) sum -= lu[i][k] * lu[k][j];
      lu[i][j] = sum;
      // Weighed against the row's largest element, so that a row with large numbers throughout
      // does not win the pivot for that alone.
      const double d = scale[i] * std::fabs(sum);
      if (d >= big) {
        big = d;
        imax = i;
      }
    }
    if (j != imax) {
      for (int k = 0; k < n; ++k) std::swap(lu[imax][k], lu[j][k]);
      scale[imax] = scale[j];
    }
    idx[j] = imax;
    // Keeps the divisions defined: the 2 x 2 matrix of four ones reaches this line with a zero
    // pivot and ends with very large values and status 0.
    if (lu[j][j] == 0.0) lu[j][j] = 1.0e-20;
    if (j != n - 1) {
      const double inv = 1.0 / lu[j][j];
      for (int i = j + 1; i < n; ++i) lu[i][j] *= inv;
    }
  }
  // The right-hand sides (the columns of the identity) as the rows of x, solved together:
  // x holds the transpose of the inverse until it is written out.
  double x[EV_MATMAX][EV_MATMAX];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) x[i][j] = i == j ? 1.0 : 0.0;
  // Repeats the row exchanges of the decomposition in the same order, so that x matches the rows
  // of lu.
  for (int i = 0; i < n; ++i)
    if (idx[i] != i)
      for (int j = 0; j < n; ++j) std::swap(x[i][j], x[idx[i]][j]);
  for (int i = 1; i < n; ++i)
    for (int k = 0; k < i; ++k) {
      const double f = lu[i][k];
      if (f == 0.0) continue;
      for (int j = 0; j < n; ++j) x[i][j] -= f * x[k][j];
    }
  for (int i = n - 1; i >= 0; --i) {
    for (int k = i + 1; k < n; ++k) {
      const double f = lu[i][k];
      if (f == 0.0) continue;
      for (int j = 0; j < n; ++j) x[i][j] -= f * x[k][j];
    }
    const double inv = 1.0 / lu[i][i];
    for (int j = 0; j < n; ++j) x[i][j] *= inv;
  }
  // Row i of x is row i of the inverse applied to e_j for each column j.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) b[j * n + i] = static_cast<float>(x[i][j]);
  status = 0;
}

/*
 * Evaluates one span of a spline by de Boor's recurrence and turns control points into those of
 * derivative curves, in arrays the caller owns. Evaluation goes through bsp_deboor, which hands
 * orders 2 to 4 in dimensions 2 to 4 to fixed-size templates and runs the same steps in a general
 * loop otherwise. No state is kept between calls.
 */
#include "curves/splkern.h"

#include <cstring>

namespace {

// de Boor's triangle on fixed order and dimension, the steps of the general loop.
template <int K, int D>
void deboor_fixed(double u, const double* t, double* p) {
  for (int r = 2; r <= K; ++r)
    for (int j = 1; j <= K - r + 1; ++j) {
      // For K = 4, level r = 2 pairs knots 1-4, 2-5 and 3-6, counted from 1; the last level uses
      // 3-4, the span itself.
      const double left = t[r + j - 3], right = t[K + j - 2], den = right - left;
      if (den == 0.0) continue;
      double* pj = p + (j - 1) * D;
      const double* pn = p + j * D;
      for (int c = 0; c < D; ++c) pj[c] = ((u - left) * pn[c] + (right - u) * pj[c]) / den;
    }
}

template <int K>
bool deboor_low(int32_t dim, double u, const double* t, double* p) {
  switch (dim) {
    case 2:
      deboor_fixed<K, 2>(u, t, p);
      return true;
    case 3:
      deboor_fixed<K, 3>(u, t, p);
      return true;
    case 4:
      deboor_fixed<K, 4>(u, t, p);
      return true;
    default:
      // False means p is still untouched, so the general loop can start from the original points.
      return false;
  }
}

}  // namespace

void bsp_deboor(const int32_t& k, const int32_t& dim, const double& u, const double* t, double* p) {
  if (k < 1 || dim < 1) return;
  if ((k == 2 && deboor_low<2>(dim, u, t, p)) || (k == 3 && deboor_low<3>(dim, u, t, p)) ||
      (k == 4 && deboor_low<4>(dim, u, t, p)))
    return;
  auto T = [t](int32_t j) { return t[j - 1]; };
  for (int32_t r = 2; r <= k; ++r)
    for (int32_t j = 1; j <= k - r + 1; ++j) {
      const double left = T(r + j - 2), right = T(k + j - 1), den = right - left;
      if (den == 0.0) continue;
      double* pj = p + (j - 1) * dim;
      const double* pn = p + j * dim;
      // Ascending j matters: point j + 1 must still hold the previous level's value when it is
      // read here.
      for (int32_t c = 0; c < dim; ++c) pj[c] = ((u - left) * pn[c] + (right - u) * pj[c]) / den;
    }
}

void spl_deboor(const int32_t& k, const int32_t& dim, const double& u, const double* t, double* p) {
  bsp_deboor(k, dim, u, t, p);
}

void spl_evdcrv(const int32_t& o, const int32_t& m, const double& t, const double* knots,
                const double* pts, double* work) {
  if (o <= 0 || m <= 0) return;
  std::memmove(work, pts,
               sizeof(double) * static_cast<std::size_t>(o) * static_cast<std::size_t>(m));
  bsp_deboor(o, m, t, knots, work);
}

void spl_dcrvpts(const int32_t& levels, const int32_t& o, const int32_t& m, const double* knots,
                 double* pts) {
  auto K = [knots](int32_t j) { return knots[j - 1]; };
  // After level l only the first o - l points are current, and their knot window starts l knots
  // later.
  for (int32_t l = 1; l <= levels && l < o; ++l)
    for (int32_t j = 1; j <= o - l; ++j) {
      const double den = K(o - 1 + j) - K(l - 1 + j);
      double* pj = pts + (j - 1) * m;
      const double* pn = pts + j * m;
      for (int32_t c = 0; c < m; ++c) pj[c] = den != 0.0 ? (o - l) * (pn[c] - pj[c]) / den : 0.0;
    }
}

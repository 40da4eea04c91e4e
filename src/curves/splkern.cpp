// pending: stand-ins for the spline kernel's span evaluation and derivative control points.
#include "curves/splkern.h"

#include <cmath>
#include <cstring>

void spl_evdcrv(const int32_t& o, const int32_t& m, const double& t, const double* knots,
                const double* pts, double* work) {
  if (o <= 0 || m <= 0) return;
  std::memmove(work, pts,
               sizeof(double) * static_cast<std::size_t>(o) * static_cast<std::size_t>(m));
  auto K = [knots](int32_t j) { return knots[j - 1]; };
  for (int32_t r = 1; r <= o - 1; ++r)
    for (int32_t i = 1; i <= o - r; ++i) {
      const double hi = K(o + i - 1), lo = K(r + i - 1), den = hi - lo;
      if (den == 0.0) continue;  // an empty knot span keeps the point
      double* wi = work + (i - 1) * m;
      const double* wn = work + i * m;
      for (int32_t c = 0; c < m; ++c) wi[c] = ((hi - t) * wi[c] + (t - lo) * wn[c]) / den;
    }
}

void spl_dcrvpts(const int32_t& levels, const int32_t& o, const int32_t& m, const double* knots,
                 double* pts) {
  auto K = [knots](int32_t j) { return knots[j - 1]; };
  for (int32_t s = 1; s <= levels && s < o; ++s)
    for (int32_t i = 1; i <= o - s; ++i) {
      const double den = K(o + i - 1) - K(i + s - 1);
      double* pi = pts + (i - 1) * m;
      const double* pn = pts + i * m;
      for (int32_t c = 0; c < m; ++c) pi[c] = den != 0.0 ? (o - s) * (pn[c] - pi[c]) / den : 0.0;
    }
}

// Point projection onto the pieces of a curve: a coarse scan of each piece, then a bounded
// golden-section refinement of the best bracket.
#include "tasks/edptonel.h"

#include <cmath>

#include "model/geom.h"

namespace {

double dist2_at(const double* coef, double t, const double* p, double* at) {
  double tan[2];
  const double d = 0.0;
  el_geom3011b(t, coef, d, at, tan);
  const double dx = at[0] - p[0], dy = at[1] - p[1];
  return dx * dx + dy * dy;
}

}  // namespace

void ed_ptonelem(const int32_t& mode, const double* point, const ELEM_REF& e, double* foot,
                 int32_t& piece, double& param, int32_t& status) {
  status = 1;
  if (mode != 2) return;
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(e, n, k1, t1, k2, t2, d);
  if (n < 1) return;
  if (k1 < 1 || k1 > n) k1 = 1;
  if (k2 < k1 || k2 > n) k2 = n;
  double best = INFINITY;
  for (int32_t k = k1; k <= k2; ++k) {
    double c[12];
    el_geom3011(e, k, c);
    el_geom3011c(c, c);
    constexpr int kSteps = 64;
    int ib = 0;
    double db = INFINITY, at[2];
    for (int i = 0; i <= kSteps; ++i) {
      const double di = dist2_at(c, static_cast<double>(i) / kSteps, point, at);
      if (di < db) db = di, ib = i;
    }
    double lo = ib > 0 ? (ib - 1.0) / kSteps : 0.0, hi = ib < kSteps ? (ib + 1.0) / kSteps : 1.0;
    const double g = 0.6180339887498949;
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    double f1 = dist2_at(c, x1, point, at), f2 = dist2_at(c, x2, point, at);
    for (int it = 0; it < 80; ++it) {
      if (f1 < f2) {
        hi = x2, x2 = x1, f2 = f1;
        x1 = hi - g * (hi - lo);
        f1 = dist2_at(c, x1, point, at);
      } else {
        lo = x1, x1 = x2, f1 = f2;
        x2 = lo + g * (hi - lo);
        f2 = dist2_at(c, x2, point, at);
      }
    }
    double t = 0.5 * (lo + hi);
    // The ends of the piece are taken when they are as near as the refined point.
    const double ends[2] = {0.0, 1.0};
    double dt = dist2_at(c, t, point, at);
    for (double te : ends) {
      const double de = dist2_at(c, te, point, at);
      if (de <= dt + 1e-18) t = te, dt = de;
    }
    if (dt < best - 1e-18) {
      best = dt;
      piece = k;
      param = t;
      dist2_at(c, t, point, foot);
    }
  }
  status = 0;
}

#include "regen/pending_rggeom.h"

#include <cmath>

#include "base/vec2.h"
#include "model/elhdr.h"
#include "model/geom.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The line through p along direction d.
bool along(const double* p, const double* d, LINE2N& l) {
  const double len = std::hypot(d[0], d[1]);
  if (!(len > 1e-12)) return false;
  const double q[2] = {p[0] + d[0] / len, p[1] + d[1] / len};
  int32_t st = 0;
  vec_line2n(p, q, l, st);
  return st == 0;
}

// The angle a with p - c = cos a u + sin a v; false for parallel semi-diameters.
bool angle_of(const double* p, const double* c, const double* u, const double* v, double& a) {
  const double det = u[0] * v[1] - u[1] * v[0];
  if (!(std::fabs(det) > 1e-12)) return false;
  const double dx = p[0] - c[0], dy = p[1] - c[1];
  const double cu = (dx * v[1] - dy * v[0]) / det, sv = (u[0] * dy - u[1] * dx) / det;
  a = std::atan2(sv, cu);
  return std::isfinite(a);
}

}  // namespace

void rg_geomfix(const int32_t& mode, const ELEM_REF& conic, double* record, int32_t& status) {
  status = 1;
  int32_t t = 0, s = 0;
  el_gettypes(conic, t, s);
  if (t != 12 || s != 1) return;
  double seg[12] = {};
  el_geom3011(conic, 1, seg);
  const double* p0 = &seg[0];
  const double* d0 = &seg[2];
  const double* d1 = &seg[8];
  const double* p1 = &seg[10];
  // The first segment is the quarter from the first semi-diameter's end to the second's:
  // the line through its start along the end tangent and the line through its end along
  // the start tangent meet at the centre.
  LINE2N l0{}, l1{};
  if (!along(p0, d1, l0) || !along(p1, d0, l1)) return;
  double c[2] = {0, 0};
  int32_t st = 0;
  vec_xline2(l0, l1, c, st);
  if (st != 0) return;
  const double u[2] = {p0[0] - c[0], p0[1] - c[1]}, v[2] = {p1[0] - c[0], p1[1] - c[1]};
  double a0 = 0.0, a1 = kTwoPi;
  if (mode == 1) {
    double sp[3], ep[3], ts[3], te[3];
    el_geom(conic, sp, ep, ts, te, st);
    if (st != 0) return;
    if (!angle_of(sp, c, u, v, a0) || !angle_of(ep, c, u, v, a1)) return;
    // The range (segment and parameter at each end) tells a full turn from a short arc
    // whose end points lie close together.
    int32_t n = 0, k1 = 0, k2 = 0;
    double t1 = 0, t2 = 0, off = 0;
    el_geomcurve(conic, n, k1, t1, k2, t2, off);
    double span = (k2 - 1 + t2) - (k1 - 1 + t1);
    if (span <= 0.0) span += n;
    if (span >= n - 1e-9) {
      a1 = a0 + kTwoPi;
    } else {
      if (a1 <= a0 + 1e-9) a1 += kTwoPi;
    }
  }
  record[0] = c[0];
  record[1] = c[1];
  record[2] = u[0];
  record[3] = u[1];
  record[4] = v[0];
  record[5] = v[1];
  record[6] = a0;
  record[7] = a1;
  status = 0;
}

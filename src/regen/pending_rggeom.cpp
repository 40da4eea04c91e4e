#include "regen/pending_rggeom.h"

#include <cmath>

#include "base/vec2.h"
#include "model/elhdr.h"
#include "model/geom.h"

void rg_geomfix(const int32_t& /*mode*/, const ELEM_REF& conic, double* record, int32_t& status) {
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
  // The line through each end point along its tangent.
  LINE2N l0{}, l1{};
  auto along = [](const double* p, const double* d, LINE2N& l) {
    const double len = std::hypot(d[0], d[1]);
    if (!(len > 1e-12)) return false;
    const double q[2] = {p[0] + d[0] / len, p[1] + d[1] / len};
    int32_t st = 0;
    vec_line2n(p, q, l, st);
    return st == 0;
  };
  if (!along(p0, d0, l0) || !along(p1, d1, l1)) return;
  double c[2] = {0, 0};
  int32_t st = 0;
  vec_xline2(l0, l1, c, st);
  if (st != 0) return;
  record[0] = c[0];
  record[1] = c[1];
  record[2] = p0[0] - c[0];
  record[3] = p0[1] - c[1];
  record[4] = p1[0] - c[0];
  record[5] = p1[1] - c[1];
  record[6] = 0.0;
  record[7] = 6.283185307179586;
  status = 0;
}

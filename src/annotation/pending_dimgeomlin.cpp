// pending: see pending_dimgeomlin.h.
#include "annotation/pending_dimgeomlin.h"

#include <cmath>
#include <utility>

#include "base/vec2.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"

namespace {

// Sorts an element into 1 point, 2 line or 3 circle or arc. The value count is checked too, so the
// later reads of 2, 5 or 3 values find that many; anything else is 0, which ends as status 2.
int32_t kind_of(const ELEM_REF& e) {
  if (e.off == 0 || !el_reflive(e)) return 0;
  const int32_t t = el_gettype(e);
  int32_t n = 0;
  el_datcount(2, e, n);
  if (t == 1 && n >= 2) return 1;
  if (t == 2 && n >= 5) return 2;
  if (t == 3 && n >= 3) return 3;
  return 0;
}

LINE2N line_of(const ELEM_REF& e) {
  double v[5];
  el_getpts(e, 5, 0, v);
  return LINE2N{v[0], v[1], v[2], v[3], v[4]};
}

void point_of(const ELEM_REF& e, double* p) {
  el_getpts(e, 2, 0, p);
}

}  // namespace

void dim_geomlin(const ELEM_REF& e1, const ELEM_REF& e2, const double* p1, const double* /*p2*/,
                 double& distance, double* f1, double* f2, int32_t& status) {
  status = 2;
  const int32_t k1 = kind_of(e1), k2 = kind_of(e2);
  if (k1 == 2 && k2 == 2) {
    const LINE2N a = line_of(e1), b = line_of(e2);
    double x[2];
    int32_t st = 0;
    vec_xline2(a, b, x, st);
    // Crossing lines return here, before distance and f2 are written.
    if (st == 0) {
      f1[0] = x[0];
      f1[1] = x[1];
      status = 1;
      return;
    }
    // The foot on a is projected on to b, so distance is the perpendicular gap: for the lines y =
    // 0 and y = 5 with p1 at (3, 2) the feet are (3, 0) and (3, 5), distance 5.
    vec_ptonln2(p1, a, f1);
    vec_ptonln2(f1, b, f2);
    distance = std::hypot(f2[0] - f1[0], f2[1] - f1[1]);
    status = 0;
    return;
  }
  if ((k1 == 1 && (k2 == 1 || k2 == 2)) || (k1 == 2 && k2 == 1)) {
    double q1[2], q2[2];
    // Points are read first because a line's foot is projected from the other element's point; at
    // most one of the two is a line here.
    if (k1 == 1) point_of(e1, q1);
    if (k2 == 1) point_of(e2, q2);
    if (k1 == 2) vec_ptonln2(q2, line_of(e1), q1);
    if (k2 == 2) vec_ptonln2(q1, line_of(e2), q2);
    f1[0] = q1[0];
    f1[1] = q1[1];
    f2[0] = q2[0];
    f2[1] = q2[1];
    distance = std::hypot(q2[0] - q1[0], q2[1] - q1[1]);
    status = 0;
    return;
  }
  if ((k1 == 2 && k2 == 3) || (k1 == 3 && k2 == 2)) {
    const ELEM_REF& l = k1 == 2 ? e1 : e2;
    const ELEM_REF& c = k1 == 2 ? e2 : e1;
    double v[3];
    el_getpts(c, 3, 0, v);
    double x[2];
    int32_t st = 0;
    vec_xlincir2(line_of(l), CIRCLE2{v[0], v[1], v[2]}, p1, x, st);
    if (st != 0) return;
    f1[0] = x[0];
    f1[1] = x[1];
    status = 1;
  }
}

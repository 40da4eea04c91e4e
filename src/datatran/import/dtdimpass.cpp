#include "datatran/import/dtdimpass.h"

#include <cmath>

#include "base/units.h"
#include "base/vec2.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/walkrels.h"

namespace {

LINE2N line_of(const ELEM_REF& e) {
  double v[5] = {};
  if (e.off != 0) el_getpts(e, 5, 0, v);
  return LINE2N{v[0], v[1], v[2], v[3], v[4]};
}

bool same(const double* p, const double* q) {
  const double e = drwunits.pttol;
  return std::fabs(p[0] - q[0]) <= e && std::fabs(p[1] - q[1]) <= e;
}

}  // namespace

void dt_nexttype(const int32_t& type, const ELEM_REF& after, ELEM_REF& next) {
  el_nexttype(type, -1, after, next);
}

void dt_dimextchk(const ELEM_REF& dim, const ELEM_REF& ext1, const ELEM_REF& ext2,
                  const ELEM_REF& piece1, const ELEM_REF& piece2, int32_t& result,
                  int32_t& status) {
  static_cast<void>(dim);
  result = 0;
  status = 0;
  const ELEM_REF p1 = piece1.off != 0 ? piece1 : piece2;
  const ELEM_REF p2 = piece2.off != 0 ? piece2 : piece1;
  if (p1.off == 0) {
    status = 1;
    return;
  }
  const LINE2N e1 = line_of(ext1), e2 = line_of(ext2);
  double x1[2] = {}, x2[2] = {};
  vec_xline2(e1, line_of(p1), x1, status);
  if (status != 0) return;
  vec_xline2(e2, line_of(p2), x2, status);
  if (status != 0) return;
  // The ends A, B of piece 1 and C, D of piece 2; an absent piece's ends are (0, 0).
  double a[2] = {}, b[2] = {}, c[2] = {}, d[2] = {}, t[2][2];
  int32_t st = 0;
  if (piece1.off != 0) el_geom(piece1, a, b, t[0], t[1], st);
  st = 0;
  if (piece2.off != 0) el_geom(piece2, c, d, t[0], t[1], st);
  const double* ends[4] = {d, c, b, a};
  auto at_end = [&](const double* x) {
    for (const double* q : ends)
      if (same(x, q)) return true;
    return false;
  };
  if (!at_end(x1))
    result = 1;
  else if (!at_end(x2))
    result = 2;
}

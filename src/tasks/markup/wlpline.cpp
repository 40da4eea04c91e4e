/*
 * Builds polylines as arrays of doubles and adds or removes points at their tail. Point k, counted
 * from 1, has its x in value 2k - 1 and its y in value 2k, and the index arithmetic of the
 * routines rests on that layout. The new points are checked for coinciding neighbours before an
 * element is made or changed.
 */
#include "tasks/markup/wlpline.h"

#include <cmath>
#include <vector>

#include "base/units.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/mkrec.h"

// Tests a square and not a distance: with a tolerance of 0.01, a point off by 0.009 in both x and
// y still coincides.
bool wl_coincide(const double* a, const double* b) {
  const double t = drwunits.pttol;
  return std::fabs(a[0] - b[0]) < t && std::fabs(a[1] - b[1]) < t;
}

namespace {

// True when two consecutive points of the n coincide.
bool chain_coincides(int32_t n, const double* points) {
  // Only neighbours are compared, so a closed outline whose last point repeats its first is
  // accepted.
  for (int32_t k = 1; k < n; ++k)
    if (wl_coincide(points + 2 * (k - 1), points + 2 * k)) return true;
  return false;
}

}  // namespace

int32_t wl_plcount(const ELEM_REF& line) {
  int32_t v = 0;
  el_datcount(2, line, v);
  return v < 1 ? 0 : (v - 1) / 2;
}

void wl_mkpline(const int32_t& n, const double* points, ELEM_REF& elem, int32_t& status) {
  elem = ELEM_REF{0, 0};
  if (n < 2 || n > 10 || points == nullptr) {
    status = 1;
    return;
  }
  if (chain_coincides(n, points)) {
    status = 1;
    return;
  }
  std::vector<double> v(static_cast<std::size_t>(2 * n + 1), 0.0);
  for (int32_t k = 0; k < 2 * n; ++k) v[static_cast<std::size_t>(k) + 1] = points[k];
  const int32_t desc[8] = {21, 0, 1, 0, 0, 0, 0, 0};
  int32_t id = 0;
  el_newrec(desc, 2 * n + 1, v.data(), id, elem, status);
  if (status != 0) return;
  // Value 0: the segment count as an integer word (the rest of the value stays 0).
  const int32_t segments = n - 1;
  el_putwords(elem, 1, 0, &segments);
}

void wl_inspts(const ELEM_REF& line, const int32_t& n, const double* points, int32_t& status) {
  status = 0;
  if (n <= 0) return;
  const int32_t p = wl_plcount(line);
  if (p < 1 || points == nullptr) {
    status = 2;
    return;
  }
  double last[2] = {0.0, 0.0};
  // With p 3 the values run from 0 to 6: the last point is read from 5, and new points go in at 7.
  el_getpts(line, 2, 2 * p - 1, last);
  if (wl_coincide(points, last) || chain_coincides(n, points)) {
    status = 1;
    return;
  }
  el_insvals(line, 2 * n, 2 * p + 1, points, status);
}

void wl_addpt(const ELEM_REF& line, const int32_t& n, const double* points, int32_t& status) {
  wl_inspts(line, n, points, status);
}

void wl_delpts(const ELEM_REF& line, const int32_t& n, double* last, int32_t& status) {
  const int32_t p = wl_plcount(line);
  if (n < 1 || p < 1) {
    status = 2;
    return;
  }
  const int32_t r = p - n;
  if (r < 2) {
    // The first point is read before the deletion, while the line still exists.
    el_getpts(line, 2, 1, last);
    int32_t st = 0;
    el_delete(line, st);
    status = 1;
    return;
  }
  el_getpts(line, 2, 2 * r - 1, last);
  el_delvals(line, 2 * n, 2 * r + 1);
  status = 0;
}

// Cubic-segment geometry: conversions between the segment forms, splitting, the offset
// point, extent boxes, box overlap and control-polygon flatness.
#include "curves/segments/crvseg.h"

#include <cmath>
#include <cstring>

#include "base/units.h"
#include "base/vec2.h"
#include "model/geom.h"

void crv_extcrv2(const CRVSEG& seg, BEZSEG& bez) {
  const double a = seg[4], b = seg[5];
  double w = 1.0;
  if (b != 0.0) {
    // A stored a of 0 would give an infinite weight and NaN everywhere after it: such a
    // segment is taken with the neutral weight.
    const double r = b / a;
    if (std::isfinite(r)) w = 1.0 + r / 3.0;
  }
  double o[12];
  for (int c = 0; c < 2; ++c) {
    const double p0 = seg[c], d0 = seg[2 + c], d1 = seg[8 + c], p1 = seg[10 + c];
    o[c] = p0;
    o[3 + c] = w * p0 + d0 / 3.0;
    o[6 + c] = w * p1 - d1 / 3.0;
    o[9 + c] = p1;
  }
  o[2] = 1.0;
  o[5] = w;
  o[8] = w;
  o[11] = 1.0;
  std::memcpy(bez, o, sizeof o);
}

void crv_extcrv(const BEZSEG& bez, const double& u, BEZSEG& first, BEZSEG& second) {
  double b[12];
  std::memcpy(b, bez, sizeof b);
  const double s = 1.0 - u;
  double l[12], r[12];
  for (int c = 0; c < 3; ++c) {
    const double b0 = b[c], b1 = b[3 + c], b2 = b[6 + c], b3 = b[9 + c];
    const double b01 = s * b0 + u * b1, b12 = s * b1 + u * b2, b23 = s * b2 + u * b3;
    const double b012 = s * b01 + u * b12, b123 = s * b12 + u * b23;
    const double b0123 = s * b012 + u * b123;
    l[c] = b0;
    l[3 + c] = b01;
    l[6 + c] = b012;
    l[9 + c] = b0123;
    r[c] = b0123;
    r[3 + c] = b123;
    r[6 + c] = b23;
    r[9 + c] = b3;
  }
  std::memcpy(first, l, sizeof l);
  std::memcpy(second, r, sizeof r);
}

void crv_bezpow(const BEZSEG& bez, POWSEG& pow) {
  double o[12];
  for (int c = 0; c < 3; ++c) {
    const double b0 = bez[c], b1 = bez[3 + c], b2 = bez[6 + c], b3 = bez[9 + c];
    o[c] = b3 - b0 - 3.0 * (b2 - b1);
    o[3 + c] = 3.0 * (b2 - b1) - 3.0 * (b1 - b0);
    o[6 + c] = 3.0 * (b1 - b0);
    o[9 + c] = b0;
  }
  std::memcpy(pow, o, sizeof o);
}

// The element store's segment evaluator is the one body of the offset point.
void crv_cubptoff(const double& t, const POWSEG& pow, const double& d, double* pt) {
  double tan[2];
  el_geom3011b(t, pow, d, pt, tan);
}

void crv_extrat(const BEZSEG* pts, const int32_t& n, const double& d, CRVBOX& box) {
  double x0 = 1e20, y0 = 1e20, x1 = -1e20, y1 = -1e20;
  if (std::fabs(d) <= drwunits.pttol) {
    for (int32_t i = 0; i < n; ++i) {
      const double* q = pts[i / 4] + 3 * (i % 4);
      const double x = q[0] / q[2], y = q[1] / q[2];
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
    }
  } else {
    static constexpr double kSamples[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    for (int32_t s = 0; s < n / 4; ++s) {
      POWSEG pw;
      crv_bezpow(pts[s], pw);
      for (double t : kSamples) {
        double p[2], tan[2];
        el_geom3011b(t, pw, d, p, tan);
        if (p[0] < x0) x0 = p[0];
        if (p[0] > x1) x1 = p[0];
        if (p[1] < y0) y0 = p[1];
        if (p[1] > y1) y1 = p[1];
      }
    }
  }
  box[0] = x0;
  box[1] = y0;
  box[2] = x1;
  box[3] = y1;
  box[4] = std::sqrt((x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1));
}

int32_t crv_boxovl(const CRVBOX& a, const CRVBOX& b) {
  constexpr double g = 1e-6;
  const bool ovl =
      a[1] - g <= b[3] + g && a[0] - g <= b[2] + g && b[1] - g <= a[3] + g && b[0] - g <= a[2] + g;
  return ovl ? 1 : 0;
}

int32_t crv_bezflat(const BEZSEG& bez, const double& c) {
  double p[4][2];
  for (int i = 0; i < 4; ++i) {
    p[i][0] = bez[3 * i] / bez[3 * i + 2];
    p[i][1] = bez[3 * i + 1] / bez[3 * i + 2];
  }
  double chord[2] = {p[3][0] - p[0][0], p[3][1] - p[0][1]};
  double leg1[2] = {p[1][0] - p[0][0], p[1][1] - p[0][1]};
  double leg3[2] = {p[3][0] - p[2][0], p[3][1] - p[2][1]};
  const double lc = vec_len2(chord), l1 = vec_len2(leg1);
  if (lc < 1e-6 || l1 < 1e-6) return 1;
  chord[0] /= lc;
  chord[1] /= lc;
  if (chord[0] * leg1[0] / l1 + chord[1] * leg1[1] / l1 < c) return 0;
  // The last leg is scaled only when it is at least the unit-vector tolerance long.
  double len = 0.0;
  vec_unit2(leg3, leg3, len);
  return chord[0] * leg3[0] + chord[1] * leg3[1] >= c ? 1 : 0;
}

int32_t crv_segcount(const ELEM_REF& e) {
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, d = 0.0;
  el_geomcurve(e, n, k1, t1, k2, t2, d);
  return n > 0 ? n : 0;
}

bool crv_segpiece(const ELEM_REF& e, int32_t k, bool isfirst, double start, bool islast, double end,
                  BEZSEG& piece, POWSEG& pow, double& lo, double& hi) {
  lo = 0.0;
  hi = 1.0;
  // On one segment, a start at or after the end leaves nothing to search (a second cut at
  // start/end would divide by 0 or reach beyond the piece).
  if (isfirst && islast && start >= end) return false;
  CRVSEG seg = {};
  el_geom3011(e, k, seg);
  crv_extcrv2(seg, piece);
  crv_bezpow(piece, pow);
  bool cut = false;
  if (islast && end < 1.0) {
    hi = end;
    BEZSEG right;
    crv_extcrv(piece, end, piece, right);
    cut = true;
  }
  if (isfirst && start > 0.0) {
    lo = start;
    BEZSEG left;
    crv_extcrv(piece, cut ? start / end : start, left, piece);
  }
  return true;
}

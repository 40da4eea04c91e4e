// Point placements. Every routine reads the point before it writes the result, so the
// result may be the point's own array.
#include "base/place.h"

void xf_pt3(const int32_t& mode, const PLACE3& t, const double* p, double* r) {
  const double px = p[0], py = p[1], pz = p[2];
  double x = px, y = py, z = pz;
  if (mode == 2) {
    const double d[3] = {px - t.o[0], py - t.o[1], pz - t.o[2]};
    x = d[0] * t.x[0] + d[1] * t.x[1] + d[2] * t.x[2];
    y = d[0] * t.y[0] + d[1] * t.y[1] + d[2] * t.y[2];
    z = d[0] * t.z[0] + d[1] * t.z[1] + d[2] * t.z[2];
  } else if (mode == 3) {
    x = t.o[0] + px * t.x[0] + py * t.y[0] + pz * t.z[0];
    y = t.o[1] + px * t.x[1] + py * t.y[1] + pz * t.z[1];
    z = t.o[2] + px * t.x[2] + py * t.y[2] + pz * t.z[2];
  }
  r[0] = x;
  r[1] = y;
  r[2] = z;
}

void xf_pt2(const int32_t& mode, const PLACE2& t, const double* p, double* r) {
  double x = p[0], y = p[1];
  if (mode == 1) {
    const double u = t.k * p[0], v = t.k * p[1];
    x = t.x0 + u * t.c - v * t.s;
    y = t.y0 + u * t.s + v * t.c;
  } else if (mode == 2) {
    double u = p[0] - t.x0, v = p[1] - t.y0;
    if (t.k != 0.0) {
      u = u / t.k;
      v = v / t.k;
    }
    x = u * t.c + v * t.s;
    y = v * t.c - u * t.s;
  }
  r[0] = x;
  r[1] = y;
}

void xf_pt2to2(const PLACE2& a, const PLACE2& b, double* p) {
  // A's scale is a divisor without a check: a placement of scale 0 is not a frame.
  const double u = p[0] - a.x0, v = p[1] - a.y0;
  const double l1 = (u * a.c + v * a.s) * b.k / a.k;
  const double l2 = (v * a.c - u * a.s) * b.k / a.k;
  p[0] = b.x0 + l1 * b.c - l2 * b.s;
  p[1] = b.y0 + l1 * b.s + l2 * b.c;
}

void xf_vec2(const int32_t& mode, const PLACE2& t, const double* d, double* r) {
  const double dx = d[0], dy = d[1];
  if (mode == 1) {
    r[0] = dx * t.c - dy * t.s;
    r[1] = dy * t.c + dx * t.s;
  } else {
    r[0] = dx * t.c + dy * t.s;
    r[1] = dy * t.c - dx * t.s;
  }
}

// 2-D vectors and lines. Every routine reads all its inputs before it writes, so a
// result may be one of the inputs.
#include "base/vec2.h"

#include <cmath>
#include <cstring>

#include "base/units.h"

namespace {
constexpr double kUnitTol = 5e-06;        // shorter vectors have no direction
constexpr double kLineTol = 0.0001;       // closer points define no line
constexpr double kAngTol = 0.0001745329;  // one hundredth of a degree in radians
constexpr double kCentreTol = 1e-06;      // points this near the centre give no direction
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
}  // namespace

void vec_add2(const double* p, const double* q, double* r) {
  const double x = p[0] + q[0], y = p[1] + q[1];
  r[0] = x;
  r[1] = y;
}

void vec_sub2(const double* p, const double* q, double* r) {
  const double x = p[0] - q[0], y = p[1] - q[1];
  r[0] = x;
  r[1] = y;
}

void vec_scale2(const double& s, const double* v, double* r) {
  const double x = s * v[0], y = s * v[1];
  r[0] = x;
  r[1] = y;
}

double vec_cross2(const double* u, const double* v) {
  return u[0] * v[1] - u[1] * v[0];
}
double vec_dot2(const double* u, const double* v) {
  return u[0] * v[0] + u[1] * v[1];
}
double vec_len2(const double* v) {
  return std::sqrt(vec_dot2(v, v));
}

double vec_dist2(const double* p, const double* q) {
  const double d[2] = {p[0] - q[0], p[1] - q[1]};
  return vec_len2(d);
}

void vec_copy2(const double* p, double* r) {
  // memmove rather than memcpy, since the two points may overlap.
  std::memmove(r, p, 2 * sizeof(double));
}

// A vector shorter than kUnitTol leaves u unwritten while length is still set, so callers must
// look at length before using u. (3, 4) gives (0.6, 0.8) and 5.
void vec_unit2(const double* v, double* u, double& length) {
  const double len = vec_len2(v);
  if (len >= kUnitTol) {
    const double x = v[0] / len, y = v[1] / len;
    u[0] = x;
    u[1] = y;
  }
  length = len;
}

void vec_ptdir2(const double* p, const double& t, const double* d, double* r) {
  const double x = p[0] + t * d[0], y = p[1] + t * d[1];
  r[0] = x;
  r[1] = y;
}

void vec_ptuv2(const double* p, const double& s, const double* u, const double& t, const double* v,
               double* r) {
  const double x = p[0] + s * u[0] + t * v[0], y = p[1] + s * u[1] + t * v[1];
  r[0] = x;
  r[1] = y;
}

void vec_mid2(const double* p, const double* q, double* r) {
  const double x = (p[0] + q[0]) * 0.5, y = (p[1] + q[1]) * 0.5;
  r[0] = x;
  r[1] = y;
}

void vec_line2n(const double* p1, const double* p2, LINE2N& line, int32_t& status) {
  const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
  const double d = std::sqrt(dx * dx + dy * dy);
  // Written as a negation so that a NaN distance is refused as well.
  if (!(d > kLineTol)) {
    status = 1;
    return;
  }
  // (a, b) is the unit normal, the direction from p1 to p2 turned left by a right angle, and the
  // line is a*x + b*y = c. t1 and t2 are the positions of the points along the direction (b, -a).
  // From (0, 2) to (4, 2): a = 0, b = 1, c = 2, t1 = 0, t2 = 4.
  const double a = -dy / d, b = dx / d;
  LINE2N l;
  l.a = a;
  l.b = b;
  l.c = a * p1[0] + b * p1[1];
  l.t1 = b * p1[0] - a * p1[1];
  l.t2 = b * p2[0] - a * p2[1];
  line = l;
  status = 0;
}

void vec_ptonln2(const double* p, const LINE2N& line, double* r) {
  // Signed distance from the line, true to scale only because the normal has length 1. For the
  // line y = 2 and the point (1, 5) it is 3, and the foot is (1, 2).
  const double e = line.a * p[0] + line.b * p[1] - line.c;
  const double x = p[0] - e * line.a, y = p[1] - e * line.b;
  r[0] = x;
  r[1] = y;
}

void vec_xline2(const LINE2N& l1, const LINE2N& l2, double* r, int32_t& status) {
  // With unit normals this is the sine of the angle between the lines, so it can be compared with
  // an angle tolerance; lines closer to parallel give status 1 and leave r alone.
  const double det = l1.a * l2.b - l2.a * l1.b;
  if (std::fabs(det) < kAngTol) {
    status = 1;
    return;
  }
  const double x = (l2.b * l1.c - l1.b * l2.c) / det;
  const double y = (l1.a * l2.c - l2.a * l1.c) / det;
  r[0] = x;
  r[1] = y;
  status = 0;
}

void vec_xlincir2(const LINE2N& line, const CIRCLE2& circle, const double* q, double* r,
                  int32_t& status) {
  const double a = line.a, b = line.b, c = line.c;
  const double cx = circle.cx, cy = circle.cy, rad = circle.rad;
  const double e = a * cx + b * cy - c;
  const double fx = cx - e * a, fy = cy - e * b;
  const double g = std::fabs(e) - rad;
  // Tested before the miss below, so a line passing just outside the circle still counts as
  // touching. Once both tests are passed, the distance is less than the radius and the square root
  // is real.
  if (std::fabs(g) <= drwunits.pttol) {
    r[0] = fx;
    r[1] = fy;
    status = 0;
    return;
  }
  if (g > 0) {
    status = 1;
    return;
  }
  const double h = std::sqrt(rad * rad - e * e);
  // Picks the crossing on q's side of the centre, measured along the line. For the line y = 0, a
  // circle of radius 5 about the origin and q = (3, 1), s is -1 and the result is (5, 0).
  const double s = (q[1] - cy) * a > (q[0] - cx) * b ? 1.0 : -1.0;
  const double x = fx - s * h * b, y = fy + s * h * a;
  r[0] = x;
  r[1] = y;
  status = 0;
}

void vec_cirpt2(double* p, const CIRCLE2& circle, const double* q, double* r, int32_t& status) {
  const double c[2] = {circle.cx, circle.cy};
  double d = vec_dist2(p, c);
  if (d <= kCentreTol) {
    // p is changed for the caller too: a point on the centre is replaced by q, even when q then
    // fails the same test.
    vec_copy2(q, p);
    d = vec_dist2(p, c);
    if (d <= kCentreTol) {
      status = 1;
      return;
    }
  }
  const double k = circle.rad / d;
  const double r1[2] = {c[0] + k * (p[0] - c[0]), c[1] + k * (p[1] - c[1])};
  // The opposite end of the diameter through r1. With radius 2 about the origin, p = (4, 0) and q
  // = (-3, 0), the candidates are (2, 0) and (-2, 0), and the second wins; a tie keeps r1.
  const double r2[2] = {2 * c[0] - r1[0], 2 * c[1] - r1[1]};
  if (vec_dist2(r1, q) > vec_dist2(r2, q)) {
    vec_copy2(r2, r);
  } else {
    vec_copy2(r1, r);
  }
  status = 0;
}

void vec_nearer2(const double* a, const double* b, const double* p, int32_t& result) {
  const double da[2] = {a[0] - p[0], a[1] - p[1]};
  const double db[2] = {b[0] - p[0], b[1] - p[1]};
  // Squared distances order the points just as well and need no root; a tie gives 1.
  result = vec_dot2(db, db) < vec_dot2(da, da) ? 2 : 1;
}

void vec_angle2(const double* u, const double* v, double& angle) {
  const double x = vec_dot2(u, v), y = vec_cross2(u, v);
  if (std::fabs(x) <= kAngTol) {
    angle = kHalfPi;
    return;
  }
  const double alpha = std::fabs(std::atan2(y, x));
  // Folds the angle into 0 to a right angle, as between undirected lines: (1, 0) and (-1, 1) are
  // 135 degrees apart and give 45, in radians.
  angle = alpha < kPi - alpha ? alpha : kPi - alpha;
}

// 3-D and n-vectors.
#include "base/vec3.h"

#include <cmath>

#include "base/memory.h"
#include "modelfile/vectol.h"

namespace {
// A length that counts as zero: 0, not above the zero-length tolerance, or not a number.
// While no model is loaded the tolerance is 0, and a length of 0 must still count.
bool zero_length(double len) {
  // The first test is negated because a comparison with a NaN is false: written as len <=
  // vectol.zerolen it would let a NaN through to the divisions in vec_unit3 and vec_unitn.
  return !(len > vectol.zerolen) || len == 0.0;
}
}  // namespace

void vec_add3(const double* a, const double* b, double* c) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] + b[i];
}
void vec_sub3(const double* a, const double* b, double* c) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] - b[i];
}
void vec_scale3(const double& s, const double* a, double* c) {
  // s is a reference and may name a component of c, so the factor is read once. Scaling v = (2, 3,
  // 4) in place by v[0] gives (4, 6, 8); rereading s would give (4, 12, 16).
  const double k = s;
  for (int i = 0; i < 3; ++i) c[i] = k * a[i];
}
void vec_cross3(const double* a, const double* b, double* c) {
  // Each component needs two components of both inputs, so nothing is stored until all three are
  // known; this lets c be a or b.
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}
void vec_copy3(const double* a, double* b) {
  for (int i = 0; i < 3; ++i) b[i] = a[i];
}
double vec_dot3(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double vec_len3(const double* a) {
  // The squares overflow for components beyond about 1.3e154, which makes the length infinite.
  return std::sqrt(vec_dot3(a, a));
}

void vec_add3b(const double* a, const double* b, double* c) {
  vec_add3(a, b, c);
}
void vec_sub3b(const double* a, const double* b, double* c) {
  vec_sub3(a, b, c);
}
void vec_scale3b(const double& s, const double* a, double* c) {
  vec_scale3(s, a, c);
}
void vec_cross3b(const double* a, const double* b, double* c) {
  vec_cross3(a, b, c);
}
void vec_copy3b(const double* a, double* b) {
  vec_copy3(a, b);
}
double vec_dot3b(const double* a, const double* b) {
  return vec_dot3(a, b);
}
double vec_len3b(const double* a) {
  return vec_len3(a);
}

void vec_unit3(const double* a, double* u, double& length) {
  const double len = vec_len3(a);
  if (zero_length(len)) {
    // A tiny nonzero length is reported as exactly 0, so callers can tell from length alone that u
    // holds no direction.
    length = 0.0;
    u[0] = u[1] = u[2] = 0.0;
    return;
  }
  length = len;
  for (int i = 0; i < 3; ++i) u[i] = a[i] / len;
}

double vec_dist3(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void vec_ptdir3(const double* p, const double& t, const double* d, double* r) {
  const double k = t;
  for (int i = 0; i < 3; ++i) r[i] = k * d[i] + p[i];
}

void vec_ptuv3(const double* p, const double& s, const double* u, const double& t, const double* v,
               double* r) {
  // Both factors are copied first, since s or t may be stored inside r.
  const double ks = s, kt = t;
  for (int i = 0; i < 3; ++i) r[i] = (ks * u[i] + p[i]) + kt * v[i];
}

void vec_mid3(const double* a, const double* b, double* m) {
  for (int i = 0; i < 3; ++i) m[i] = (a[i] + b[i]) * 0.5;
}

void vec_line3(const double* p1, const double* p2, double* line, int32_t& status) {
  double d[3];
  vec_sub3(p2, p1, d);
  double len = 0.0;
  // The start point is saved before vec_unit3 writes line[3..5], because p1 may lie inside line.
  const double q[3] = {p1[0], p1[1], p1[2]};
  vec_unit3(d, line + 3, len);
  // A zero length from vec_unit3 ends here too. By now line[3..5] has been overwritten, while the
  // other five entries are untouched. For p1 = (1, 2, 3), p2 = (1, 2, 8) the full record is 1, 2,
  // 3, 0, 0, 1, 0, 5.
  if (!(len > vectol.coincide)) {
    status = 101;
    return;
  }
  vec_copy3(q, line);
  line[6] = 0.0;
  line[7] = len;
  status = 0;
}

void vec_lnpln3(const double* q, const double* e, const double* o, const double* w, double* x,
                int32_t& status) {
  double u[3], n[3], len = 0.0;
  vec_unit3(e, u, len);
  vec_unit3(w, n, len);
  // With both directions normalised, c is the cosine between line and plane normal, and h the
  // signed distance from q to the plane along n.
  const double c = vec_dot3(u, n);
  const double h = vec_dot3(o, n) - vec_dot3(q, n);
  // This must come before the division by c. A zero e or w becomes a zero vector, so c is 0 and
  // the case ends here; a zero w also makes h 0, giving status 2.
  if (std::fabs(c) <= vectol.parallel) {
    if (std::fabs(h) <= vectol.coincide) {
      const double p[3] = {q[0], q[1], q[2]};
      vec_copy3(p, x);
      status = 2;
    } else {
      // x is left as it was.
      status = 1;
    }
    return;
  }
  // For q = (0, 0, 5), e = (0, 0, -2) and the plane z = 0 with w = (0, 0, 1), c = -1 and h = -5,
  // so t = 5 and x = (0, 0, 0).
  const double t = h / c;
  const double p[3] = {q[0] + t * u[0], q[1] + t * u[1], q[2] + t * u[2]};
  vec_copy3(p, x);
  status = 0;
}

void vec_addn(const int32_t& n, const double* a, const double* b, double* c) {
  for (int32_t i = 0; i < n; ++i) c[i] = a[i] + b[i];
}
void vec_subn(const int32_t& n, const double* a, const double* b, double* c) {
  for (int32_t i = 0; i < n; ++i) c[i] = a[i] - b[i];
}
void vec_scalen(const int32_t& n, const double& s, const double* a, double* c) {
  const double k = s;
  for (int32_t i = 0; i < n; ++i) c[i] = k * a[i];
}

void vec_unitn(const int32_t& n, const double* a, double* u, double& length) {
  if (n < 1) return;
  const double len = vec_normn(n, a);
  if (zero_length(len)) {
    length = 0.0;
    // Here u keeps the short input, so it is a unit vector only when length comes back above 0.
    for (int32_t i = 0; i < n; ++i) u[i] = a[i];
    return;
  }
  length = len;
  for (int32_t i = 0; i < n; ++i) u[i] = a[i] / len;
}

double vec_dotn(const int32_t& n, const double* a, const double* b) {
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

void vec_copyn(const int32_t& n, const double* a, double* b) {
  ut_cpydbl(n, a, b);
}

double vec_normn(const int32_t& n, const double* a) {
  return std::sqrt(vec_dotn(n, a, a));
}

void vec_axpyn(const int32_t& n, const double* p, const double& t, const double* d, double* r) {
  const double k = t;
  for (int32_t i = 0; i < n; ++i) r[i] = k * d[i] + p[i];
}

void vec_lincombn(const int32_t& n, const double& s, const double* a, const double& t,
                  const double* b, double* r) {
  // Local copies keep s and t fixed even when r overwrites them.
  const double ks = s, kt = t;
  for (int32_t i = 0; i < n; ++i) r[i] = ks * a[i] + kt * b[i];
}

void vec_ptuvn(const int32_t& n, const double* p, const double& s, const double* u, const double& t,
               const double* v, double* r) {
  const double ks = s, kt = t;
  for (int32_t i = 0; i < n; ++i) r[i] = (ks * u[i] + p[i]) + kt * v[i];
}

void vec_midn(const int32_t& n, const double* a, const double* b, double* m) {
  for (int32_t i = 0; i < n; ++i) m[i] = (a[i] + b[i]) * 0.5;
}

/*
 * Two independent pieces of arithmetic, neither of which calls the other or keeps state between
 * calls. The solver takes two unknowns from two of three equations and uses the spare equation as
 * a check, with one correction at most. The clipper first tries the full step, then looks for
 * crossings only on box edges that the stepped point has passed. The remaining public functions
 * forward their arguments unchanged.
 */
#include "curves/surfaces/splstep.h"

#include <cmath>

#include "base/vec3.h"

namespace {

// The two rows of minor m (3: rows 1, 2; 2: rows 1, 3; 1: rows 2, 3) solved by Cramer's
// rule with determinant c.
void cramer(int32_t m, const double* r, const double* a, const double* b, double c, double& x,
            double& y) {
  const int32_t i = m == 1 ? 1 : 0, j = m == 3 ? 1 : 2;
  x = (r[i] * b[j] - r[j] * b[i]) / c;
  y = (r[j] * a[i] - r[i] * a[j]) / c;
}

bool residual_ok(const double* r, const double* a, const double* b, double x, double y,
                 double tol, double* e) {
  bool ok = true;
  for (int32_t q = 0; q < 3; ++q) {
    e[q] = r[q] - a[q] * x - b[q] * y;
    // The negated comparison makes a NaN residual fail, and the loop runs on after a failure
    // because the correction needs all three components of e.
    if (!(std::fabs(e[q]) <= tol)) ok = false;
  }
  return ok;
}

}  // namespace

void spl_solve3x2(const int32_t& mode, const double* r, const double* a, const double* b,
                  const double& tol, int32_t& status, double& x, double& y) {
  status = 0;
  double ua[3], ub[3];
  // From here x and y hold the lengths of a and b, and they still do on return with status -1 or
  // -2, so they are no solution then.
  vec_unitn(3, a, ua, x);
  vec_unitn(3, b, ub, y);
  if (x < 1e-6 && y < 1e-6) {
    status = -1;
    return;
  }
  int32_t chosen = 0;
  double c[4] = {0, 0, 0, 0};  // c[m] for minor m
  if (x < 1e-6) {
    // The divisor cannot vanish: the test above has returned if b was short as well.
    y = vec_dot3(r, b) / vec_dot3(b, b);
    x = 0.0;
  } else if (y < 1e-6) {
    x = vec_dot3(r, a) / vec_dot3(a, a);
    y = 0.0;
  } else {
    c[3] = a[0] * b[1] - a[1] * b[0];
    c[2] = a[0] * b[2] - a[2] * b[0];
    c[1] = a[1] * b[2] - a[2] * b[1];
    if (std::fabs(c[3]) < 1e-8 && std::fabs(c[2]) < 1e-8 && std::fabs(c[1]) < 1e-8) {
      status = -2;
      return;
    }
    chosen = 3;
    if (std::fabs(c[2]) > std::fabs(c[chosen])) chosen = 2;
    if (std::fabs(c[1]) > std::fabs(c[chosen])) chosen = 1;
    cramer(chosen, r, a, b, c[chosen], x, y);
  }
  if (mode == 0) return;
  double e[3];
  if (residual_ok(r, a, b, x, y, tol, e)) return;
  if (mode == 1 || chosen == 0) {
    status = -3;
    return;
  }
  // One damped correction through the larger of the other two minors.
  const int32_t o1 = chosen == 3 ? 2 : 3, o2 = chosen == 1 ? 2 : 1;
  const int32_t other = std::fabs(c[o2]) > std::fabs(c[o1]) ? o2 : o1;
  if (std::fabs(c[other]) < 1e-8) {
    status = -3;
    return;
  }
  double dx = 0, dy = 0;
  // Solving for the residual e gives a change to add to x and y. With a = (1,0,0), b = (0,1,1), r
  // = (1,2,5), minor 3 gives (1,2) and e = (0,0,3); minor 2 then gives dy = 3, so y becomes 3 and
  // e (0,-1,2), which passes for tol = 2.
  cramer(other, e, a, b, c[other], dx, dy);
  x += dx / 3.0;
  y += dy / 3.0;
  if (!residual_ok(r, a, b, x, y, tol, e)) status = -3;
}

void spl_nrmsolve(const int32_t& mode, const double* r, const double* a, const double* b,
                  const double& tol, int32_t& status, double& x, double& y) {
  spl_solve3x2(mode, r, a, b, tol, status, x, y);
}

void spl_clipstep(const int32_t& /*unused*/, const double& u, const double& v, const double& du,
                  const double& dv, const double& ulo, const double& uhi, const double& vlo,
                  const double& vhi, int32_t& status, int32_t& inside, double& uo, double& vo) {
  status = 0;
  inside = 0;
  const double u1 = u + du, v1 = v + dv;
  // The outputs are written before u and v are last read, so they must not share storage with the
  // inputs.
  uo = u1;
  vo = v1;
  if (ulo <= u1 && u1 <= uhi && vlo <= v1 && v1 <= vhi) {
    inside = 1;
    return;
  }
  // Edge 1: u = c over v in [vlo, vhi]; edge 2: v = c over u in [ulo, uhi].
  auto cross = [&](bool uedge, double c) {
    const double den = uedge ? du : dv;
    if (den == 0.0) return false;
    // Fraction of the step at which the edge's line is reached; the hit counts only within the
    // step and between the edge's ends.
    const double sigma = ((uedge ? c - u : c - v)) / den;
    const double other = uedge ? v + sigma * dv : u + sigma * du;
    const double lo = uedge ? vlo : ulo, hi = uedge ? vhi : uhi;
    if (!(hi > lo)) return false;
    const double along = (other - lo) / (hi - lo);
    if (!(sigma >= 0.0 && sigma <= 1.0 && along >= 0.0 && along <= 1.0)) return false;
    // Held to the box: the crossing is computed with rounding.
    uo = std::fmin(std::fmax(sigma * u1 + (1.0 - sigma) * u, ulo), uhi);
    vo = std::fmin(std::fmax(sigma * v1 + (1.0 - sigma) * v, vlo), vhi);
    return true;
  };
  bool found = false;
  // Past a corner two edges are candidates and the second is tried if the first misses. In the
  // unit box, (0.5,0.5) stepped by (0.8,1) meets u = 1 at v = 1.125, a miss, then v = 1 at u =
  // 0.9.
  if (u1 < ulo) {
    if (v1 < vlo) found = cross(false, vlo) || cross(true, ulo);
    else if (v1 > vhi) found = cross(true, ulo) || cross(false, vhi);
    else found = cross(true, ulo);
  } else if (u1 <= uhi) {
    if (v1 < vlo) found = cross(false, vlo);
    else if (v1 > vhi) found = cross(false, vhi);
  } else {
    if (v1 < vlo) found = cross(false, vlo) || cross(true, uhi);
    else if (v1 > vhi) found = cross(true, uhi) || cross(false, vhi);
    else found = cross(true, uhi);
  }
  if (!found) {
    status = -1;
    uo = u1;
    vo = v1;
  }
}

void spl_boxclip(const int32_t& unused, const double& u, const double& v, const double& du,
                 const double& dv, const double& ulo, const double& uhi, const double& vlo,
                 const double& vhi, int32_t& status, int32_t& inside, double& uo, double& vo) {
  spl_clipstep(unused, u, v, du, dv, ulo, uhi, vlo, vhi, status, inside, uo, vo);
}

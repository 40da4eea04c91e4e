/*
 * Moves (u, v) by Newton steps until the vector from the surface to P is perpendicular to both
 * tangents, or P lies within e of the surface. Each pass evaluates the surface, hands that pair
 * and its derivatives to the caller, tests for an end, and only then computes the next pair.
 * Evaluator output goes through a file-wide buffer that the next evaluation overwrites, so results
 * are copied out at once.
 */
#include "curves/surfaces/srfnorm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

double dot(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Nine orders of the largest result the evaluator gives.
double evalout[9 * SRF_MAXCOEF];

double clamp(double x, double lo, double hi) {
  return x < lo ? lo : x > hi ? hi : x;
}

}  // namespace

void bsp_srfnorm(const int32_t& /*mode*/, const int32_t* hold, const double& e, const double* p,
                 const double& u0, const double& v0, const int32_t& maxit, const double& ulo,
                 const double& uhi, const double& vlo, const double& vhi, int32_t& status,
                 int32_t& onsrf, double& dist, double& u, double& v, double* deriv,
                 SRFCACHE& cache, const int32_t& /*unused*/) {
  status = 0;
  onsrf = 0;
  u = u0;
  v = v0;
  // With e = 0.01, e2 is 1e-4 and e3 is 1e-6. Since su2 and sv2 are squared lengths, a tangent
  // shorter than 0.001 then counts as degenerate.
  const double e2 = e * e, e3 = e2 * e;
  double uu = u0, vv = v0;
  if (maxit <= 0) {
    status = -3;
    return;
  }
  for (int32_t it = 0;; ++it) {
    if (it >= maxit) {
      status = -3;
      return;
    }
    // Evaluated into an area that any surface within the evaluator's limits fits; only a
    // 3-D result goes on into the nine vectors of the derivative array.
    int32_t od = 0;
    bsp_srfeval(hold, 0, 3, 3, uu, vv, od, evalout, cache);
    // The pair is handed out only once evaluated, so a step computed in the last allowed pass is
    // not reported when the budget runs out.
    u = uu;
    v = vv;
    if (od != 3) {
      status = -7;
      return;
    }
    std::memcpy(deriv, evalout, sizeof(double) * 27);
    const double* S = deriv;
    // Index i + 3j starts at three times that many doubles: Suv is index 4 at offset 12, Svv index
    // 6 at offset 18. Index 5, at offset 15, is not used.
    const double *Su = deriv + 3, *Suu = deriv + 6, *Sv = deriv + 9, *Suv = deriv + 12,
                 *Svv = deriv + 18;
    const double d[3] = {p[0] - S[0], p[1] - S[1], p[2] - S[2]};
    dist = std::sqrt(dot(d, d));
    if (dist < e) {
      onsrf = 1;
      return;
    }
    const double n[3] = {d[0] / dist, d[1] / dist, d[2] / dist};
    const double su2 = dot(Su, Su), sv2 = dot(Sv, Sv);
    const bool degu = su2 < e3, degv = sv2 < e3;
    if (degu && degv) {
      status = -4;
      return;
    }
    // With one usable tangent the step follows it: a degenerate Sv moves u, a degenerate Su moves
    // v.
    bool stepu = degv;
    if (!degu && !degv) {
      if (std::fabs(dot(n, Su) / std::sqrt(su2)) < e3 &&
          std::fabs(dot(n, Sv) / std::sqrt(sv2)) < e3)
        return;
      const double f = dot(d, Su), g = dot(d, Sv);
      const double a = dot(d, Suu) - su2, b = dot(d, Suv) - dot(Su, Sv), c = dot(d, Svv) - sv2;
      const double det = a * c - b * b;
      if (std::fabs(det) >= e2) {
        // Cramer's rule on the symmetric matrix (a b; b c) of derivatives of f and g. Clamping
        // keeps the next evaluation inside the box.
        uu = clamp(uu - (f * c - g * b) / det, ulo, uhi);
        vv = clamp(vv - (g * a - f * b) / det, vlo, vhi);
        continue;
      }
      // Both tangents are usable but the determinant is too small, so only the parameter with the
      // longer tangent moves.
      stepu = su2 > sv2;
    }
    if (stepu) {
      const double a = dot(d, Suu) - su2;
      if (std::fabs(a) < e2) {
        status = -6;
        return;
      }
      uu = clamp(uu - dot(d, Su) / a, ulo, uhi);
    } else {
      const double c = dot(d, Svv) - sv2;
      if (std::fabs(c) < e2) {
        status = -5;
        return;
      }
      vv = clamp(vv - dot(d, Sv) / c, vlo, vhi);
    }
  }
}

void bsp_srfnewton(const int32_t& mode, const int32_t* hold, const double& e, const double* p,
                   const double& u0, const double& v0, const int32_t& maxit, const double& ulo,
                   const double& uhi, const double& vlo, const double& vhi, int32_t& status,
                   int32_t& onsrf, double& dist, double& u, double& v, double* deriv,
                   SRFCACHE& cache, const int32_t& unused) {
  bsp_srfnorm(mode, hold, e, p, u0, v0, maxit, ulo, uhi, vlo, vhi, status, onsrf, dist, u, v,
              deriv, cache, unused);
}

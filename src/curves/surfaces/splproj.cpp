#include "curves/surfaces/splproj.h"

#include <cmath>
#include <cstring>

#include "base/vec3.h"
#include "curves/surfaces/splstep.h"
#include "curves/surfaces/srfnorm.h"

namespace {

constexpr double kCut = 1e-11;  // a step component below it is no step

// E at (u, v) with derivative counts 3 and 3; false when the surface gives no 3-D point.
bool evaluate(const int32_t* hold, double u, double v, double* e, SRFCACHE& cache) {
  int32_t od = 0;
  bsp_srfeval(hold, 0, 3, 3, u, v, od, e, cache);
  return od == 3;
}

// The part of d in the plane of a and b: d itself when its part along the normal is shorter
// than t (or a and b give no normal).
void tangent_part(const double* d, const double* a, const double* b, double t, double* out) {
  double n[3];
  vec_cross3(a, b, n);
  const double nn = vec_dot3(n, n);
  const double dn = vec_dot3(d, n);
  const double k = nn > 0.0 && std::fabs(dn) >= t * std::sqrt(nn) ? dn / nn : 0.0;
  for (int q = 0; q < 3; ++q) out[q] = d[q] - k * n[q];
}

}  // namespace

void spl_srfproject(const double* p, const int32_t* hold, const double& t, int32_t& n,
                    const double* start, const double* urange, const double* vrange, int32_t& onsrf,
                    double& dist, double& u, double& v, double* eval, SRFCACHE& cache,
                    const int32_t& pass, int32_t& status) {
  onsrf = 0;
  status = 0;
  double cu = start[0], cv = start[1];
  u = cu;
  v = cv;
  double su[3], sv[3], d3[3];
  std::memcpy(su, start + 5, sizeof su);
  std::memcpy(sv, start + 8, sizeof sv);
  for (int k = 0; k < 3; ++k) d3[k] = p[k] - start[2 + k];
  double d = std::sqrt(d3[0] * d3[0] + d3[1] * d3[1] + d3[2] * d3[2]);
  dist = d;
  if (!evaluate(hold, u, v, eval, cache)) {
    status = 21;
    return;
  }
  n = 3;
  double trial[SPL_PROJEVAL];
  bool tried = false;
  double tu = cu, tv = cv, td = d;
  // The nearer of the result and the last trial for the ends that deliver it.
  auto better = [&](int32_t code) {
    status = code;
    if (tried && td < dist) {
      dist = td;
      u = tu;
      v = tv;
      std::memcpy(eval, trial, sizeof trial);
    }
  };
  for (int32_t c = 0;; ++c) {
    int32_t st = 0;
    double du = 0.0, dv = 0.0;
    // The step of the tangent plane: the part of P - S along the normal is taken out first,
    // so that the system the solver reads on two coordinates is consistent. Solved on P - S
    // itself, a far point's step would be its shadow along the dropped coordinate, which
    // for a point straight off the surface in that coordinate is no step at all.
    double dt[3];
    tangent_part(d3, su, sv, t, dt);
    spl_nrmsolve(0, dt, su, sv, t, st, du, dv);
    if (st != 0) {
      status = 21;
      return;
    }
    if (std::fabs(du) < kCut) du = 0.0;
    if (std::fabs(dv) < kCut) dv = 0.0;
    // From a point on an edge of the box, a step out through that edge goes along the edge
    // instead, by the step of that edge's tangent alone: clipped where it leaves, it would be
    // no step at all, and the search would end on the edge short of the nearest point there.
    auto out_u = [&](double x) {
      return (cu <= urange[0] && x < 0.0) || (cu >= urange[1] && x > 0.0);
    };
    auto out_v = [&](double x) {
      return (cv <= vrange[0] && x < 0.0) || (cv >= vrange[1] && x > 0.0);
    };
    auto along = [&](const double* tg) {
      const double ss = tg[0] * tg[0] + tg[1] * tg[1] + tg[2] * tg[2];
      return ss > 0.0 ? (d3[0] * tg[0] + d3[1] * tg[1] + d3[2] * tg[2]) / ss : 0.0;
    };
    const bool outu = out_u(du), outv = out_v(dv);
    const bool turned = outu || outv;
    if (turned) {
      // Along the u edge (v moves) first, else along the v edge; at a corner both may be out.
      const double sv1 = outu ? along(sv) : 0.0, su1 = outv ? along(su) : 0.0;
      if (outu && !out_v(sv1)) {
        du = 0.0, dv = sv1;
      } else if (outv && !out_u(su1)) {
        du = su1, dv = 0.0;
      } else {
        du = dv = 0.0;
      }
    }
    if (turned && std::fabs(du) < t && std::fabs(dv) < t) {
      better(23);
      return;
    }
    int32_t inside = 0, cst = 0;
    double uT = cu, vT = cv;
    spl_boxclip(0, cu, cv, du, dv, urange[0], urange[1], vrange[0], vrange[1], cst, inside, uT, vT);
    if (inside == 0) {
      if (cst != 0) {
        status = 24;
        return;
      }
      if (std::fabs(uT - cu) < t && std::fabs(vT - cv) < t) {
        better(23);
        return;
      }
    }
    // Halving until the distance does not grow by t or more.
    double dT = 0.0;
    for (int32_t h = 0;; ++h) {
      if (!evaluate(hold, uT, vT, trial, cache)) {
        status = 21;
        return;
      }
      tried = true;
      tu = uT;
      tv = vT;
      dT = vec_dist3(p, trial);
      td = dT;
      if (dT - d < t) break;
      if (std::fabs(uT - cu) < t && std::fabs(vT - cv) < t) {
        better(23);
        return;
      }
      if (h > SPL_PROJHALVE) {
        better(25);
        return;
      }
      uT = (cu + uT) * 0.5;
      vT = (cv + vT) * 0.5;
    }
    dist = dT;
    int32_t nst = 0;
    bsp_srfnewton(0, hold, t, p, uT, vT, SPL_PROJITER, urange[0], urange[1], vrange[0], vrange[1],
                  nst, onsrf, dist, u, v, eval, cache, pass);
    if (nst == 0 || onsrf != 0) {
      status = 0;
      return;
    }
    if (c >= SPL_PROJITER) {
      better(22);
      return;
    }
    // On from the nearer of the trial and the iteration's result.
    const double* from = dT <= dist ? trial : eval;
    if (dT <= dist) {
      cu = uT;
      cv = vT;
      d = dT;
    } else {
      cu = u;
      cv = v;
      d = dist;
    }
    std::memcpy(su, from + 3, sizeof su);
    std::memcpy(sv, from + 9, sizeof sv);
    for (int k = 0; k < 3; ++k) d3[k] = p[k] - from[k];
  }
}

/*
 * Moves a surface point towards p: a step solved from the tangents is clipped to the parameter
 * box, halved until the distance no longer grows noticeably, and then refined by bsp_srfnewton. If
 * that iteration ends with a nonzero status and onsrf still 0, the loop goes on from the nearer of
 * the trial and the refined point. Parameters, distance, tangents and difference vector describe
 * one current point and must be replaced together, since the next step uses them all.
 */
#include "curves/splproj.h"

#include <cmath>
#include <cstring>

#include "curves/splstep.h"
#include "curves/srfnorm.h"

namespace {

constexpr double kCut = 1e-11;  // a step component below it is no step

double dist3(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// E at (u, v) with derivative counts 3 and 3; false when the surface gives no 3-D point.
bool evaluate(const int32_t* hold, double u, double v, double* e, SRFCACHE& cache) {
  int32_t od = 0;
  bsp_srfeval(hold, 0, 3, 3, u, v, od, e, cache);
  return od == 3;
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
  // start holds u and v, the point in 2 .. 4, the u derivative in 5 .. 7 and the v derivative in 8
  // .. 10, so the first step needs no evaluation.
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
    // tried guards td, which equals the starting distance until a trial has been evaluated.
    // Copying the evaluation as well keeps eval in step with u, v and dist.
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
    spl_nrmsolve(0, d3, su, sv, t, st, du, dv);
    if (st != 0) {
      status = 21;
      return;
    }
    if (std::fabs(du) < kCut) du = 0.0;
    if (std::fabs(dv) < kCut) dv = 0.0;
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
      dT = dist3(p, trial);
      td = dT;
      // Growth below t is accepted: with d = 2 and t = 0.001 a trial at 2.0005 passes, while one
      // at 2.5 moves halfway back to (cu, cv).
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
    // In an evaluation the u derivative starts at double 3 and the v derivative at double 9,
    // unlike in start.
    std::memcpy(su, from + 3, sizeof su);
    std::memcpy(sv, from + 9, sizeof sv);
    for (int k = 0; k < 3; ++k) d3[k] = p[k] - from[k];
  }
}

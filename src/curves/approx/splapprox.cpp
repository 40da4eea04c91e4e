#include "curves/approx/splapprox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/vec3.h"
#include "curves/approx/interp.h"
#include "curves/splrec.h"
#include "curves/srfeval.h"
#include "curves/srfrec.h"
#include "curves/surfaces/srfsolve.h"

namespace {

constexpr int32_t kK = 4;
constexpr double kFitTol = 1e-6;

// The solver's scratch for up to M points.
struct Scratch {
  std::vector<int32_t> iw;
  std::vector<double> iv, bs, be, w1, w2, w3, ds, de, rhs, band;
  explicit Scratch(int32_t M) {
    const auto big = static_cast<std::size_t>(std::max(M, 4));
    iw.assign(big + kK + 4, 0);
    iv.assign(2 * big + 8, 0.0);
    bs.assign(kK * kK + 8, 0.0);
    be = bs;
    w1.assign(3 * kK + 8, 0.0);
    w2 = w1;
    w3 = w1;
    ds.assign(3 * kK + 8, 0.0);
    de = ds;
    rhs.assign(3 * big + 16, 0.0);
    band.assign(5 * big + 3 * kK + 16, 0.0);
  }
};

}  // namespace

void spl_approx(const int32_t& kind, const int32_t& check, const int32_t* src, int32_t* param,
                const int32_t& n_in, double* knots, const double* pts, const double* tangents,
                const double* t0, const double* t1, const int32_t& order, const double& tol,
                const int32_t& limit, const int32_t& limword, BSPCACHE& pcache, int32_t* result,
                int32_t& status, double* /*w1*/, double* /*w2*/, double* /*w3*/, double* wpts,
                double* cps) {
  if (kind % 2 == 0) {
    status = 1;
    return;
  }
  const int32_t a = kind < 0 ? -kind : kind;
  const bool surface = a > 10, project = a > 20;
  int32_t sk = 0, skind = 0, sdim = 0, sn = 0;
  if (!surface) crv_gethdr(src, sk, skind, sdim, sn);
  const bool polynomial = skind == 0;
  if (check != 0 && check != 1) {
    status = 2;
    return;
  }
  int32_t form = a;
  for (int32_t r = 0; r < 2 && form > 10; ++r) form -= 10;
  bool same = false;
  if (form > 2) {
    form -= 2;
    same = true;
  }
  // A curve on a surface is sampled through its (u, v) curve at the result's own parameter:
  // the one parameter-curve argument cannot also be a reparametrisation curve.
  if (surface) same = true;
  const int32_t m = form == 1 ? 1 : 2;
  const int32_t M = limit;
  int32_t n = n_in;
  if (order != kK || n < 2 || n > M || !(tol >= 0.0) || (surface && n != 2)) {
    status = 5;
    return;
  }
  const double tol2 = tol * tol, far2 = 10000.0 * tol2;
  const double tolv[3] = {tol, tol, tol};
  status = 0;
  pcache.w[BC_ID0] = pcache.w[BC_ID1] = 0;
  pcache.w[BC_USER] = limword;
  BSPCACHE scache{}, rcache{};
  SRFCACHE fcache{};
  fcache.spare = 800;  // the projection driver's limit
  std::memcpy(wpts, pts, sizeof(double) * 3u * static_cast<std::size_t>(n));
  std::vector<double> tan;
  if (m == 2) tan.assign(tangents, tangents + 3 * n);
  // The (u, v) of every point of a surface kind, grown with the point list.
  std::vector<double> uv;
  int32_t nk = (n - 2) * m + 2 * kK;
  auto kn = [knots](int32_t q) -> double& { return knots[q - 1]; };
  Scratch w(M);
  bool created = false;
  double ub[2] = {0, 0}, vb[2] = {0, 0};
  const double zero[3] = {0.0, 0.0, 0.0};

  // Set-up of the surface kinds: the (u, v) of the two end points.
  if (project) {
    double tk[4];
    bsp_srfgetrng(src, ub[0], ub[1], vb[0], vb[1], tk[0], tk[1], tk[2], tk[3]);
    for (int32_t e = 0; e < 2; ++e) {
      double sol[SRFSOL_LEN], p2[3] = {0, 0, 0}, rd[3] = {0, 0, 0}, dmin = 0.0;
      int32_t count = 0, st = 0;
      bsp_solvdrv(0, wpts + 3 * e, src, tolv, 1, p2, rd, fcache, count, sol, dmin, 3, st);
      if (st != 0 || count < 1 || !(dmin < tol)) {
        status = 3 + e;
        return;
      }
      uv.insert(uv.end(), {sol[0], sol[1]});
    }
  } else if (surface) {
    uv = {pts[3 * n], pts[3 * n + 1], pts[3 * n + 3], pts[3 * n + 4]};
  }

  // The source's parameter of result parameter t, and the source's point (and derivative).
  auto source = [&](double t, int32_t rows, double* out) {
    double s = t;
    if (!same) {
      double r[2];
      int32_t od = 0;
      bsp_evalpt(param, 1, t, od, r, pcache);
      s = r[0];
    }
    int32_t od = 0;
    bsp_evalpt(src, rows, s, od, out, scache);
    return od == 3;
  };
  // A curve on a surface: the surface at the (u, v) curve's point at t, with the chain
  // rule's derivative; (u, v) goes to uvo.
  auto onsurface = [&](double t, double* out, double* uvo) {
    double r[6];
    int32_t od = 0;
    bsp_evalpt(param, 2, t, od, r, pcache);
    if (od < 2) return false;
    double sv[3 * 4];
    int32_t sd = 0;
    bsp_srfeval(src, 0, 2, 2, r[0], r[1], sd, sv, fcache);
    if (sd != 3) return false;
    for (int32_t q = 0; q < 3; ++q) {
      out[q] = sv[q];
      out[3 + q] = sv[3 + q] * r[od] + sv[6 + q] * r[od + 1];
    }
    uvo[0] = r[0];
    uvo[1] = r[1];
    return true;
  };
  auto fit = [&]() {
    int32_t ncp = 0, st = 0, nknots = nk;
    if (m == 1) {
      bsp_interp(n, 3, 3, kK, 3, 1, nknots, knots, wpts, kFitTol, t0, t1, 0, n - 2, ncp, cps, st,
                 w.iw.data(), w.iv.data(), w.bs.data(), w.be.data(), w.w1.data(), w.w2.data(),
                 w.w3.data(), w.ds.data(), w.de.data(), w.rhs.data(), w.band.data());
    } else {
      bsp_hermite(n, 3, 3, kK, 1, nknots, knots, wpts, tan.data(), kFitTol, ncp, cps, st,
                  w.iv.data(), w.bs.data(), w.w1.data(), w.w2.data(), w.w3.data());
    }
    if (st != 0) return 5;
    crv_newcurve(created ? 1 : -2, result, kK, 0, 3, ncp, knots + 1, cps, st);
    if (st != 0) return 6;
    created = true;
    rcache = BSPCACHE{};
    return 0;
  };
  // The foot-point test of source point P against the result from t inside [lo, hi].
  auto near = [&](double t, const double* P, double lo, double hi, bool middle) {
    for (int32_t step = 0; step < 15; ++step) {
      double c[9], d[3];
      int32_t od = 0;
      bsp_evalpt(result, 3, t, od, c, rcache);
      if (od != 3) return false;
      for (int32_t q = 0; q < 3; ++q) d[q] = c[q] - P[q];
      const double dd = vec_dot3(d, d);
      if (dd < tol2) return true;
      const double cc = vec_dot3(c + 3, c + 3);
      const double cosine = cc > 0.0 && dd > 0.0 ? vec_dot3(c + 3, d) / std::sqrt(cc * dd) : 0.0;
      if (std::fabs(cosine) < 1e-4) return false;
      if (step == 0 && middle && !surface && polynomial && dd >= far2) return false;
      const double f1 = cc + vec_dot3(d, c + 6);
      if (!(std::fabs(f1) >= kFitTol)) return false;
      t -= vec_dot3(d, c + 3) / f1;
      if (!(t >= lo && t <= hi)) return false;
    }
    return false;
  };
  // One sample (0 the middle, 1 the three-quarter, 2 the quarter point) of interval i at
  // parameter t: true when it passes. P gets the source point and its derivative, puv its
  // (u, v); a status when the source cannot be sampled.
  auto sample = [&](int32_t which, int32_t i, double t, double lo, double hi, double* P,
                    double* puv) {
    if (!project) {
      const bool got = surface ? onsurface(t, P, puv) : source(t, 2, P);
      if (!got) {
        status = 1;  // the source gives no point in space here
        return false;
      }
      return near(t, P, lo, hi, which == 0);
    }
    double c[6];
    int32_t od = 0;
    bsp_evalpt(result, 2, t, od, c, rcache);
    const double* e1 = uv.data() + 2 * (i - 1);
    const double f = which == 0 ? 0.5 : which == 1 ? 0.25 : 0.75;
    const double u0 = f * e1[0] + (1.0 - f) * e1[2], v0 = f * e1[1] + (1.0 - f) * e1[3];
    double sol[SRFSOL_LEN], p2[3] = {0, 0, 0}, rd[3] = {0, 0, 0}, dmin = 0.0;
    ELEM_REF temp[SPL_NTEMP] = {};
    int32_t count = 0, err = 0;
    if (od == 3)
      bsp_solvdrv2(2, u0, v0, ub, vb, 0, c, src, tolv, 1, p2, rd, fcache, temp, zero, count, sol,
                   dmin, 3, err);
    if (od != 3 || err != 0 || count < 1) {
      status = 12 + which;
      return false;
    }
    std::memcpy(P, sol + 2, sizeof(double) * 3);
    // The tangent a Hermite point takes: the result's, without its part along the normal.
    const double* nv = sol + 11;
    const double nn = vec_dot3(nv, nv), cn = nn > 0.0 ? vec_dot3(c + 3, nv) / nn : 0.0;
    for (int32_t q = 0; q < 3; ++q) P[3 + q] = c[3 + q] - cn * nv[q];
    puv[0] = sol[0];
    puv[1] = sol[1];
    return dmin < tol;
  };

  status = fit();
  if (status != 0) return;
  for (int32_t pass = 1; pass <= 2 && status == 0; ++pass) {
    int32_t i = 1, j = kK;
    // Every insertion adds a point and the point count is bounded by M, so the walk ends.
    while (status == 0 && i <= n - 1) {
      const double lo = kn(j), hi = kn(j + 1), tm = 0.5 * (lo + hi), q = 0.25 * (hi - lo);
      double P[6], puv[2] = {0, 0};
      double ts = tm;
      bool ok = sample(0, i, tm, lo, hi, P, puv);
      if (ok && check == 1)
        for (const int32_t which : {1, 2}) {
          ts = which == 1 ? tm + q : tm - q;
          ok = sample(which, i, ts, lo, hi, P, puv);
          if (!ok) break;
        }
      if (status != 0) break;
      if (ok) {
        ++i;
        j += m;
        continue;
      }
      // Insert the failing sample's source point at its parameter.
      if (n + 1 > M) {
        status = -1;
        break;
      }
      for (int32_t x = nk; x >= j + 1; --x) kn(x + m) = kn(x);
      for (int32_t x = 1; x <= m; ++x) kn(j + x) = ts;
      std::memmove(wpts + 3 * (i + 1), wpts + 3 * i,
                   sizeof(double) * 3u * static_cast<std::size_t>(n - i));
      std::memcpy(wpts + 3 * i, P, sizeof(double) * 3u);
      if (surface) uv.insert(uv.begin() + 2 * i, puv, puv + 2);
      if (m == 2) {
        // The Hermite form's new point takes the source's tangent there, in the result's
        // parameter.
        double v[3] = {P[3], P[4], P[5]};
        if (!same) {
          double r[4];
          int32_t od = 0;
          bsp_evalpt(param, 2, ts, od, r, pcache);
          for (double& x : v) x *= r[od];
        }
        tan.insert(tan.begin() + 3 * i, v, v + 3);
      }
      ++n;
      nk += m;
      if (pass == 1) {
        i = std::max(i - (kK - 1), 1);
        j = std::max(j - (kK - 1) * m, kK);
      } else {
        i = 1;
        j = kK;
      }
      status = fit();
    }
  }

  // The (u, v) curve of the points, interpolated over their parameters (each parameter once,
  // also in the Hermite form), without end conditions.
  if (status != 0 || kind < 11) return;
  std::vector<double> uk;
  if (m == 1) {
    uk.assign(knots, knots + nk);
  } else {
    uk.assign(kK, kn(1));
    for (int32_t x = 1; x <= n - 2; ++x) uk.push_back(kn(kK + 2 * x - 1));
    uk.insert(uk.end(), kK, kn(nk));
  }
  std::vector<double> uvcps(2 * static_cast<std::size_t>(n) + 8, 0.0);
  int32_t ncp = 0, st = 0, nknots = static_cast<int32_t>(uk.size());
  bsp_interp(n, 2, 3, kK, 0, 1, nknots, uk.data(), uv.data(), kFitTol, zero, zero, 0, n - 2, ncp,
             uvcps.data(), st, w.iw.data(), w.iv.data(), w.bs.data(), w.be.data(), w.w1.data(),
             w.w2.data(), w.w3.data(), w.ds.data(), w.de.data(), w.rhs.data(), w.band.data());
  if (st != 0) {
    status = 10;
    return;
  }
  crv_newcurve(project ? 2 : 1, param, kK, 0, 2, ncp, uk.data() + 1, uvcps.data(), st);
  if (st != 0) status = 11;
}

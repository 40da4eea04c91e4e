/*
 * Fits a cubic through the given points, then compares the fit with the source curve interval by
 * interval. Where a sample of the source lies too far off, that sample becomes a new interpolation
 * point with its own knot or knot pair, and the whole curve is fitted again. The walk, the knot
 * vector, the point copy and the tangents therefore have to grow in step. Each refit replaces the
 * curve that the next distance test reads.
 */
#include "curves/splapprox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "curves/interp.h"
#include "curves/splrec.h"

namespace {

constexpr int32_t kK = 4;
// Serves both as the tolerance handed to the interpolators and as the smallest Newton denominator
// accepted in the foot-point test.
constexpr double kFitTol = 1e-6;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The solver's scratch for up to M points.
struct Scratch {
  std::vector<int32_t> iw;
  std::vector<double> iv, bs, be, w1, w2, w3, ds, de, rhs, band;
  explicit Scratch(int32_t M) {
    // A limit of 2 or 3 is legal, so the sizes have a floor of 4. Sizing from the limit lets every
    // refit reuse the same arrays.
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

void spl_approx(const int32_t& kind, const int32_t& check, const int32_t* src, const int32_t* param,
                const int32_t& n_in, double* knots, const double* pts, const double* tangents,
                const double* t0, const double* t1, const int32_t& order, const double& tol,
                const int32_t& limit, const int32_t& limword, BSPCACHE& pcache, int32_t* result,
                int32_t& status, double* /*w1*/, double* /*w2*/, double* /*w3*/, double* wpts,
                double* cps) {
  // Negative odd kinds pass, since -3 % 2 is -1; below they act like their absolute value.
  if (kind % 2 == 0) {
    status = 1;
    return;
  }
  const int32_t a = kind < 0 ? -kind : kind;
  int32_t sk = 0, skind = 0, sdim = 0, sn = 0;
  if (a < 10) crv_gethdr(src, sk, skind, sdim, sn);
  const bool polynomial = skind == 0;
  if (check != 0 && check != 1) {
    status = 2;
    return;
  }
  // Surface sources (a curve on a surface) are not taken by this kernel.
  if (a > 10) {
    status = 1;
    return;
  }
  int32_t form = a;
  bool same = false;
  if (form > 2) {
    form -= 2;
    same = true;
  }
  const int32_t m = form == 1 ? 1 : 2;
  const int32_t M = limit;
  int32_t n = n_in;
  // Written as a negation so that a NaN tolerance is refused along with negative ones.
  if (order != kK || n < 2 || n > M || !(tol >= 0.0)) {
    status = 5;
    return;
  }
  const double tol2 = tol * tol, far2 = 10000.0 * tol2;
  status = 0;
  pcache.w[BC_ID0] = pcache.w[BC_ID1] = 0;
  pcache.w[BC_USER] = limword;
  BSPCACHE scache{}, rcache{};
  // Insertions edit this copy and leave pts as given; the knots, in contrast, grow in the caller's
  // own array.
  std::memcpy(wpts, pts, sizeof(double) * 3u * static_cast<std::size_t>(n));
  std::vector<double> tan;
  if (m == 2) tan.assign(tangents, tangents + 3 * n);
  // Four knots at each end and m for each inner point: 5 points need 11 knots with m = 1 and 14
  // with m = 2.
  int32_t nk = (n - 2) * m + 2 * kK;
  auto kn = [knots](int32_t q) -> double& { return knots[q - 1]; };
  Scratch w(M);
  bool created = false;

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
    // The stored curve has just changed, so nothing cached from the previous fit may be used to
    // evaluate it.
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
      const double dd = dot3(d, d);
      if (dd < tol2) return true;
      const double cc = dot3(c + 3, c + 3);
      const double cosine = cc > 0.0 && dd > 0.0 ? dot3(c + 3, d) / std::sqrt(cc * dd) : 0.0;
      // The difference is already perpendicular to the tangent, so further steps would hardly
      // reduce a distance that is still too large.
      if (std::fabs(cosine) < 1e-4) return false;
      // Skips the iteration when the first distance is at least 100 tol, as far2 is 10000 tol
      // squared.
      if (step == 0 && middle && polynomial && dd >= far2) return false;
      const double f1 = cc + dot3(d, c + 6);
      if (!(std::fabs(f1) >= kFitTol)) return false;
      t -= dot3(d, c + 3) / f1;
      if (!(t >= lo && t <= hi)) return false;
    }
    return false;
  };

  status = fit();
  if (status != 0) return;
  // The first pass steps back only a little after an insertion; the second starts over each time,
  // so success means one full walk over the final fit without a failure.
  for (int32_t pass = 1; pass <= 2 && status == 0; ++pass) {
    // i numbers the interval and j is the knot at its left end, with j = 4 + (i - 1) m throughout.
    int32_t i = 1, j = kK;
    // Every insertion adds a point and the point count is bounded by M, so the walk ends.
    while (status == 0 && i <= n - 1) {
      const double lo = kn(j), hi = kn(j + 1), tm = 0.5 * (lo + hi), q = 0.25 * (hi - lo);
      double P[6];
      double ts = tm;
      bool ok = source(tm, 2, P) && near(tm, P, lo, hi, true);
      if (ok && check == 1)
        for (const double tq : {tm + q, tm - q}) {
          // Keeps the failing parameter in step with P, since both are inserted below. On [0, 1]
          // the order is 0.5, 0.75, 0.25.
          ts = tq;
          ok = source(tq, 2, P) && near(tq, P, lo, hi, false);
          if (!ok) break;
        }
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
      // Runs from the top down so that no knot is overwritten before it moves. With m = 2, j = 4
      // and nk = 8, knots 5 to 8 go to 7 to 10, and 5 and 6 take the new parameter.
      for (int32_t x = nk; x >= j + 1; --x) kn(x + m) = kn(x);
      for (int32_t x = 1; x <= m; ++x) kn(j + x) = ts;
      std::memmove(wpts + 3 * (i + 1), wpts + 3 * i, sizeof(double) * 3u * static_cast<std::size_t>(n - i));
      std::memcpy(wpts + 3 * i, P, sizeof(double) * 3u);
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
        // Goes back up to three intervals, because the refit also moves the curve before the new
        // point. With m = 2, i = 6 and j = 14 become 3 and 8; both limits are reached together.
        i = std::max(i - (kK - 1), 1);
        j = std::max(j - (kK - 1) * m, kK);
      } else {
        i = 1;
        j = kK;
      }
      status = fit();
    }
  }
}

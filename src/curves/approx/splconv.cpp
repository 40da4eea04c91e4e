// A cubic span from end points and tangents, the nearest point for a conversion step, the
// plane crossings of a curve and the closest approach of two lines.
#include "curves/approx/splconv.h"

#include <cmath>
#include <cstring>

#include "base/vec3.h"
#include "curves/approx/ptxwork.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splspan.h"
#include "curves/srfeval.h"
#include "model/geom.h"
#include "modelfile/vectol.h"

void bsp_newfit(const int32_t& kind, const double* p0, const double* p3, const double* t0,
                const double* t3, const double& u0, const double& u1, int32_t* hold,
                int32_t& status) {
  const int32_t dim = kind < 51 ? 3 : 2;
  const int32_t mode = kind < 51 ? kind : kind - 100;
  // A reversed interval would store decreasing knots, which no curve has.
  if (!(u1 - u0 >= 1e-7)) {
    status = 1;
    return;
  }
  const double h = (u1 - u0) / 3.0;
  double pts[12];
  for (int32_t c = 0; c < dim; ++c) {
    pts[c] = p0[c];
    pts[dim + c] = p0[c] + h * t0[c];
    pts[2 * dim + c] = p3[c] - h * t3[c];
    pts[3 * dim + c] = p3[c];
  }
  // Without the end knots: the record gets u0 and u1 four times each.
  const double knots[6] = {u0, u0, u0, u1, u1, u1};
  crv_newcurve(mode, hold, 4, 0, dim, 4, knots, pts, status);
}

void bsp_lineclose(const double* p1, const double* d1, const double* p2, const double* d2,
                   double* q1, double* q2, double& dist, int32_t& apart, int32_t& parallel) {
  double w[3];
  vec_sub3(p2, p1, w);
  const double a = vec_dot3(d1, d1), b = vec_dot3(d1, d2), c = vec_dot3(d2, d2);
  const double e1 = vec_dot3(d1, w), det = a * c - b * b;
  if (std::fabs(det) < 1e-7) {
    parallel = 1;
    // A zero first direction is no line to project onto: its point stands for it.
    vec_ptdir3(p1, a > 0.0 ? e1 / a : 0.0, d1, q1);
    vec_copy3(p2, q2);
  } else {
    parallel = 0;
    const double e2 = vec_dot3(d2, w);
    const double s = (e1 * c - e2 * b) / det, t = (e1 * b - e2 * a) / det;
    vec_ptdir3(p1, s, d1, q1);
    vec_ptdir3(p2, t, d2, q2);
  }
  dist = vec_dist3(q1, q2);
  apart = dist <= vectol.coincide ? 0 : 1;
}

namespace {
int32_t ptxstatw[2] = {0, 0};  // the conversion status words handed to the search
}  // namespace

void ptxbs3(const int32_t& kind, const double* p, const int32_t* hold, const double& a,
            const double& b, double* pt, double* der, const int32_t& /*unused*/, double& t,
            int32_t& status) {
  ptxstatw[0] = ptxstatw[1] = 0;
  const double ref[3] = {0.0, 0.0, 0.0};
  int32_t m = 0;
  double dist = 0.0;
  bsp_ptxwork(kind + 10, p, hold, a, b, ref, ref, ptxstatw, m, pt, der, t, dist, status);
}

namespace {
// One span in Bezier form, as spl_getdata gives it.
struct XplaneWork {
  double knots[3 * BSP_MAXORDER];
  double pts[2 * BSP_MAXSPAN];
};
XplaneWork xpw;
}  // namespace

void bsp_xplane(const int32_t& mode, const int32_t* hold, const ELEM_REF& plane,
                const int32_t& max, double* records, int32_t& count, int32_t& status) {
  count = 0;
  status = 1;
  const int32_t base = mode >= 11 ? mode - 10 : mode;
  const double ctol = vectol.coincide, mtol = vectol.merge;
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(hold, k, kind, dim, n);
  const int32_t nc = kind != 0 ? dim - 1 : dim;
  if (k < 1 || n < k || k > BSP_MAXORDER || k * dim > BSP_MAXSPAN || nc < 1 || nc > 3) return;
  double pl[4];
  if (mode < 10) {
    int32_t st = 0;
    el_getplane(2, plane, pl, st);
    if (st != 0) return;
  } else {
    std::memcpy(pl, records, sizeof pl);
  }
  // A zero normal is no plane: every point would seem to lie in it.
  const double nn = pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2];
  if (!(nn > 0.0) || !std::isfinite(nn) || !std::isfinite(pl[3])) return;
  double lo = 0, hi = 0, tk = 0, tn1 = 0;
  crv_getrange(hold, lo, hi, tk, tn1);
  double a = tk, b = tn1;
  if (base != 1) {
    a = std::fmax(lo, tk);
    b = std::fmin(hi, tn1);
  }
  status = 0;
  if (!(a <= b)) return;
  int32_t s = 0, code = 0, prev = 0;
  double tlo = 0, thi = 0;
  crv_findspan(hold, a, s, tlo, thi, code);
  if (s < 1) {
    status = 1;
    return;
  }
  double a0 = base != 1 && thi > tlo ? (a - tlo) / (thi - tlo) : 0.0;
  const int32_t rkind = kind != 0 ? 1 : 0;  // homogeneous points for both rational kinds
  const int32_t limit = max < k - 1 ? max : k - 1;
  bool inplane = false;
  for (int32_t guard = 0; guard <= n; ++guard) {
    const bool last = thi >= b;
    const double a1 = last && base != 1 && thi > tlo ? (b - tlo) / (thi - tlo) : 1.0;
    int32_t got = 0;
    spl_getdata(hold, s, prev, got, xpw.knots, xpw.pts);
    if (got < k) {
      status = 1;
      return;
    }
    // Signed distances of the Bezier points.
    double d[BSP_MAXORDER];
    bool all = true, cross = false;
    for (int32_t i = 0; i < k; ++i) {
      const double* x = xpw.pts + i * dim;
      const double w = kind != 0 ? x[dim - 1] : 1.0;
      if (!(w > 0.0)) {
        status = 1;
        return;
      }
      double e = 0.0;
      for (int32_t c = 0; c < nc; ++c) e += pl[c] * x[c];
      d[i] = e / w - pl[3];
      // Within the coincidence tolerance a distance counts as 0: a crossing at a span
      // joint is not lost to the rounding of the two spans' end points.
      if (std::fabs(d[i]) <= ctol) d[i] = 0.0;
      all = all && d[i] == 0.0;
      if (i > 0 && d[i - 1] * d[i] <= 0.0) cross = true;
    }
    if (all) inplane = true;
    if (cross) {
      double* out = records + static_cast<std::ptrdiff_t>(8) * count;
      int32_t added = 0, st = 0;
      bsp_cubfit(1, dim, k, rkind, xpw.pts, a0, a1, pl, mtol, limit, added, out, st);
      if (st == 2 || st == -1) {
        inplane = true;
      } else if (st != 0) {
        status = 1;
        return;
      }
      // A crossing at the joint with the span before is kept once.
      if (added > 0 && count > 0 && vec_dist3(out - 8, out) <= mtol) {
        std::memmove(out, out + 8, sizeof(double) * static_cast<std::size_t>(8 * (added - 1)));
        --added;
      }
      const double len = thi - tlo;
      for (int32_t j = 0; j < added; ++j) {
        double* r = out + 8 * j;
        for (int32_t c = 3; c < 6; ++c) r[c] /= len;
        r[6] = s;
        r[7] = tlo + r[7] * len;
      }
      count += added;
    }
    a0 = 0.0;
    if (last) break;
    int32_t next = 0;
    bsp_knotnext(hold, s, next, tlo, thi);
    if (next < 1) break;
    s = next;
  }
  if (count == 0 && inplane) status = -1;
}

void bsp_tocubics(const int32_t& kind, const int32_t* hold, const double* /*work*/,
                  const int32_t& max, double* records, int32_t& count, int32_t& status) {
  if (kind != 11) {
    count = 0;
    status = 1;
    return;
  }
  bsp_xplane(11, hold, ELEM_REF{0, 0}, max, records, count, status);
}

#include "curves/approx/splconvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "curves/approx/splapprox.h"
#include "curves/approx/splconvjoin.h"
#include "curves/approx/splconvseg.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splspan.h"
#include "curves/splutil.h"
#include "datatran/import/dtmkcurve.h"
#include "model/delete.h"

namespace {

constexpr int32_t kMaxK = 10;

// The weight test: every span's Bezier weights within 1e-5 of 1. The span window holds orders
// up to 10.
bool weights_are_one(const int32_t* hold, int32_t k, int32_t dim, int32_t n) {
  double knots[3 * kMaxK], pts[(2 * kMaxK) * 4];
  int32_t s = 0;
  double ta = 0, tb = 0;
  bsp_knotnext(hold, 0, s, ta, tb);
  for (int32_t guard = 0; s > 0 && guard <= n; ++guard) {
    int32_t prev = 0, got = 0;
    spl_getdata(hold, s, prev, got, knots, pts);
    if (got < k) return false;
    for (int32_t i = 0; i < k; ++i)
      if (!(std::fabs(pts[i * dim + dim - 1] - 1.0) < 1e-5)) return false;
    const int32_t s0 = s;
    bsp_knotnext(hold, s0, s, ta, tb);
  }
  return true;
}

}  // namespace

namespace {

constexpr int32_t kSamples = 32;   // samples of every span of the fitted cubic
constexpr double kMargin = 0.99;   // of the tolerance, for what lies between the samples
constexpr int32_t kRounds = 12;    // approximations of one spline, each with more points
constexpr int32_t kFootSteps = 8;  // Newton steps of a foot point

// The distance from p to the curve hold near parameter t (clamped to [lo, hi]): the
// nearest of the points met on the way to the foot point, so never less than the true
// distance. A negative value when the curve gives no point in space.
double foot_distance(const int32_t* hold, const double* p, double t, double lo, double hi,
                     BSPCACHE& cache) {
  double best = -1.0;
  for (int32_t step = 0; step <= kFootSteps; ++step) {
    double c[9];
    int32_t od = 0;
    bsp_evalpt(hold, 3, t, od, c, cache);
    if (od != 3) return best;
    const double d[3] = {c[0] - p[0], c[1] - p[1], c[2] - p[2]};
    const double dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (best < 0.0 || dist < best) best = dist;
    const double g = d[0] * c[3] + d[1] * c[4] + d[2] * c[5];
    const double h =
        c[3] * c[3] + c[4] * c[4] + c[5] * c[5] + d[0] * c[6] + d[1] * c[7] + d[2] * c[8];
    if (!(h > 0.0) || !std::isfinite(g / h)) break;
    const double next = std::fmin(std::fmax(t - g / h, lo), hi);
    if (next == t) break;
    t = next;
  }
  return best;
}

// The fitted cubic fit against the source src (same parameter), span by span: the
// distance both ways (source point to the fit and fit point to the source) at kSamples + 1
// parameters of each span. A span whose largest distance is not below kMargin times the
// tolerance gives the parameter of its worst sample in extra. knots gets the fit's span
// bounds. False when either curve gives no point in space.
bool dense_check(const int32_t* src, const int32_t* fit, double tol, std::vector<double>& knots,
                 std::vector<double>& extra) {
  knots.clear();
  extra.clear();
  double slo = 0, shi = 0, flo = 0, fhi = 0, tk = 0, tn = 0;
  crv_getrange(src, slo, shi, tk, tn);
  crv_getrange(fit, flo, fhi, tk, tn);
  BSPCACHE cs{}, cf{};
  int32_t s = 0, guard = 0;
  double a = 0, b = 0;
  bsp_knotnext(fit, 0, s, a, b);
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(fit, k, kind, dim, n);
  for (; s > 0 && guard <= n; ++guard) {
    knots.push_back(a);
    double worst = 0.0, where = a;
    for (int32_t q = 0; q <= kSamples; ++q) {
      // The span's end from inside it.
      const double t = q == kSamples ? std::nextafter(b, a) : a + (b - a) * q / kSamples;
      double ps[3], pf[3];
      int32_t od = 0;
      bsp_evalpt(src, 1, t, od, ps, cs);
      if (od != 3) return false;
      bsp_evalpt(fit, 1, t, od, pf, cf);
      if (od != 3) return false;
      const double to_fit = foot_distance(fit, ps, t, flo, fhi, cf);
      const double to_src = foot_distance(src, pf, t, slo, shi, cs);
      if (to_fit < 0.0 || to_src < 0.0) return false;
      const double d = std::fmax(to_fit, to_src);
      if (d > worst) worst = d, where = t;
    }
    if (!(worst < kMargin * tol)) extra.push_back(where);
    const int32_t s0 = s;
    bsp_knotnext(fit, s0, s, a, b);
    if (s == 0) knots.push_back(fhi);
  }
  return true;
}

// The approximation path: the boundary points of the spans F .. L and their parameters, an
// approximating polynomial cubic through them, and that cubic converted exactly. Each step
// checks its samples against the tolerance; the finished cubic is then checked densely
// both ways, and where it is too far the approximation runs again with the source's point
// of its worst sample added. The intermediate cubic is deleted on every path.
void approximate(int32_t mode, const int32_t* hold, double tol, int64_t m, double* work, double u0,
                 double u1, int32_t sf, int32_t sl, int32_t ncp, ELEM_REF& result, BSPCACHE& cache,
                 int32_t& status) {
  double* bpts = work + 13 * m + 20;
  double* knots = bpts + 3 * m;
  double* w1 = knots + m + 20;
  double* w2 = w1 + m;
  double* w3 = w2 + 3 * m;
  double* wpts = w3 + 9 * m;
  double* cps = wpts + 3 * m;
  double e0[6], e1[6];
  int32_t od = 0;
  bsp_evalpt(hold, 2, u0, od, e0, cache);
  bsp_evalpt(hold, 2, u1, od, e1, cache);
  if (od != 3) {
    status = 1;
    return;
  }
  // The parameters of the points: the span boundaries, then u1.
  std::vector<double> params;
  int32_t s = sf;
  double tlo = u0;
  for (int32_t guard = 0; s > 0 && guard <= ncp && static_cast<int64_t>(params.size()) + 1 < m;
       ++guard) {
    params.push_back(tlo);
    if (s == sl) break;
    int32_t next = 0;
    double ta = 0, tb = 0;
    bsp_knotnext(hold, s, next, ta, tb);
    s = next;
    tlo = ta;
  }
  params.push_back(u1);
  std::vector<double> spans, extra;
  for (int32_t round = 0;; ++round) {
    const auto np = static_cast<int32_t>(params.size());
    if (np > m || round >= kRounds) {
      status = 4;
      return;
    }
    for (int32_t j = 0; j < np; ++j) {
      knots[j + 3] = params[static_cast<std::size_t>(j)];
      if (j + 1 == np) {
        std::memcpy(bpts + 3 * j, e1, 3 * sizeof(double));
        continue;
      }
      bsp_evalpt(hold, 1, knots[j + 3], od, bpts + 3 * j, cache);
      if (od != 3) {
        status = 4;
        return;
      }
    }
    for (int32_t q = 0; q < 3; ++q) {
      knots[q] = knots[3];
      knots[np + 3 + q] = knots[np + 2];
    }
    int32_t inter[SH_REC] = {0};
    int32_t st = 0;
    const auto limit = static_cast<int32_t>(m);
    if (mode == 1) {
      // Kind 3 samples the source in the result's own parameter: no parameter curve.
      spl_approx(3, 1, hold, nullptr, np, knots, bpts, nullptr, e0 + 3, e1 + 3, 4, tol, limit, 500,
                 cache, inter, st, w1, w2, w3, wpts, cps);
    } else if (mode == 2) {
      spl_convjoin(1, 1, hold, hold, np, knots, bpts, 4, tol, 0, cache, inter, st);
    } else {
      st = 1;  // no approximation step of that mode
    }
    const ELEM_REF ie{inter[SH_HDL], inter[SH_OFF]};
    bool done = false;
    if (st == 0 && !dense_check(hold, inter, tol, spans, extra)) st = 4;
    if (st != 0) {
      st = 4;
      done = true;
    } else if (extra.empty()) {
      spl_convert(1, inter, tol, result, st);
      done = true;
    }
    if (ie.hdl != 0) {
      int32_t ds = 0;
      el_delete(ie, ds);
    }
    if (done) {
      status = st;
      return;
    }
    // Again from every point the fit went through, with the worst samples added.
    params = spans;
    params.insert(params.end(), extra.begin(), extra.end());
    std::sort(params.begin(), params.end());
    params.erase(std::unique(params.begin(), params.end()), params.end());
  }
}

}  // namespace

void spl_convert(const int32_t& mode, const int32_t* hold, const double& tol,
                 ELEM_REF& result, int32_t& status) {
  status = 0;
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(hold, k, kind, dim, n);
  if (k > kMaxK || k < 1 || n < k) {
    status = 1;
    return;
  }
  if (k == 3 && kind >= 1) {
    if (dim == 4) {
      spl_convseg(hold, result, status);
      return;
    }
    status = 2;
    return;
  }
  int32_t r = kind;
  if (dim == 4 && r != 0 && weights_are_one(hold, k, dim, n)) r = 0;
  const bool exact = k == 2 || (k == 4 && r == 0);
  if ((kind != 0 ? dim - 1 : dim) != 3) {  // the segment chain holds 3-d points
    status = 1;
    return;
  }
  // The work block (SPLWORK): the segment list, then the approximation's parts.
  const int64_t m = exact ? n : 10 * static_cast<int64_t>(n);
  const int64_t words = 72 * m + 176;
  const auto* base = static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  int32_t index = 0, st = 0;
  if (words > INT32_MAX) {
    status = 4;
    return;
  }
  ut_getarr(0, static_cast<int32_t>(words), base, index, st);
  if (st != 0) {
    status = 4;
    return;
  }
  auto* seg = static_cast<double*>(static_cast<void*>(ut_wordat(base, index)));
  auto finish = [&](int32_t s) {
    ut_freearr(0, base, index);
    status = s;
  };
  // The source is only read from here on: one resolution serves the range, the spans and
  // the walk over them (the approximation path makes records and finds it again itself).
  SPLREC src;
  crv_resolve(hold, src);
  double u0 = 0, u1 = 0, tk = 0, tn1 = 0;
  crv_rangeof(src, u0, u1, tk, tn1);
  int32_t sl = 0, sf = 0, code = 0, d = 0;
  double al = 0, bl = 0, af = 0, bf = 0;
  crv_spanof(src, u1, sl, al, bl, code);
  if (sl > 0 && spl_releq(u1, al) == 1) {
    const int32_t s0 = sl;
    crv_prevof(src, s0, sl, d, al, bl);
  }
  crv_spanof(src, u0, sf, af, bf, code);
  if (sl < 1 || sf < 1) {
    finish(1);
    return;
  }
  BSPCACHE cache{};
  if (!exact) {
    approximate(mode, hold, tol, m, seg, u0, u1, sf, sl, n, result, cache, status);
    ut_freearr(0, base, index);
    return;
  }
  int32_t s = sf, j = 0;
  double tlo = u0, shi = bf, pend[3] = {0, 0, 0};
  for (int32_t guard = 0; s > 0 && guard <= n && j < m; ++guard) {
    const bool last = s == sl;
    const double thi = last ? u1 : shi;
    double a[6], b[6];
    int32_t od = 0;
    bsp_evalpt(hold, 2, tlo, od, a, cache);
    if (od != 3) {
      finish(1);
      return;
    }
    // The end from inside the span: at an inner knot the ordinary evaluation would give the
    // next span's tangent.
    if (thi >= shi)
      evbcjn(0, hold, 3, 1, 2, s, od, b);
    else
      bsp_evalpt(hold, 2, thi, od, b, cache);
    if (od != 3) {
      finish(1);
      return;
    }
    double* g = seg + 4 + 13 * j;
    const double h = thi - tlo;
    for (int32_t c = 0; c < 3; ++c) {
      g[c] = a[c];
      g[3 + c] = h * a[3 + c];
      g[10 + c] = h * b[3 + c];
    }
    g[6] = 1.0;
    g[7] = 0.0;
    g[8] = 1.0;
    g[9] = 0.0;
    std::memcpy(pend, b, sizeof pend);
    ++j;
    if (last) break;
    int32_t next = 0, dn = 0;
    double ta = 0, tb = 0;
    crv_nextof(src, s, next, dn, ta, tb);
    s = next;
    tlo = ta;
    shi = tb;
  }
  seg[0] = 1.0;
  seg[1] = 0.0;
  seg[2] = j;
  seg[3] = 1.0;
  std::memcpy(seg + 4 + 13 * j, pend, sizeof pend);
  int32_t mk = 0;
  dt_mkcurve(2, result, 13 * j + 7, seg, mk);
  finish(mk);
}

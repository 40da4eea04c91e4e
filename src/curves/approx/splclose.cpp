#include "curves/approx/splclose.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "base/vec3.h"
#include "curves/approx/splnear.h"
#include "curves/approx/splptx.h"
#include "curves/splbasis.h"
#include "curves/splrec.h"
#include "curves/splspan.h"
#include "curves/srfeval.h"

namespace {

constexpr double kFar = 1e60;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double dot(const double* a, const double* b, int32_t d) {
  double s = 0.0;
  for (int32_t c = 0; c < d; ++c) s += a[c] * b[c];
  return s;
}
double sq3(const double* a, const double* b) {
  return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
         (a[2] - b[2]) * (a[2] - b[2]);
}
double dist3(const double* a, const double* b) { return std::sqrt(sq3(a, b)); }

// The coordinates a point of the curve has (0 for no sound record).
int32_t coords(const int32_t* hold) {
  SPLREC r;
  if (!crv_resolve(hold, r) || r.n < r.k || r.k < 1) return 0;
  return r.kind != 0 ? r.dim - 1 : r.dim;
}

// One span's Bezier polygon, gathered from the resolved record (its first k points; room
// for the 2k - 1 points and 3k - 3 knots the gathering may write).
struct SpanData {
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  double knots[3 * SPL_MAXORDER];
  double pts[2 * BSP_MAXSPAN];
  bool get(const SPLREC& rr, int32_t s) {
    k = rr.k, kind = rr.kind, dim = rr.dim, n = rr.n;
    if (k < 1 || dim < 1 || k > SPL_MAXORDER || k * dim > BSP_MAXSPAN) return false;
    int32_t prev = 0, count = 0;
    spl_getdataof(rr, s, prev, count, knots, pts);
    return count >= k;
  }
};

// True when a result of the list (n records of 4d + 2 doubles) has both its points within
// tol of those of rec: the same place found again.
bool known(const double* rec, const double* list, int32_t n, int32_t d, double tol) {
  const int32_t L = 4 * d + 2;
  for (int32_t i = 0; i < n; ++i) {
    const double* r = list + static_cast<std::ptrdiff_t>(L) * i;
    double ea = 0.0, eb = 0.0;
    for (int32_t c = 0; c < d; ++c) {
      ea += (r[2 + c] - rec[2 + c]) * (r[2 + c] - rec[2 + c]);
      eb += (r[2 + d + c] - rec[2 + d + c]) * (r[2 + d + c] - rec[2 + d + c]);
    }
    if (ea < tol * tol && eb < tol * tol) return true;
  }
  return false;
}

}  // namespace

namespace {

// The piece count of spl_spansample (work: the polygon cut to [s0, s1] when it fits).
int32_t piece_count(int32_t mode, double s0, double s1, const double* poly, int32_t r, int32_t k,
                    int32_t kind, double tol, int32_t cap, double* work) {
  const int32_t limit = std::max(cap, 1);
  const bool fits = k >= 1 && k <= 25 && r >= 1 && r <= 4;
  // The polygon over [s0, s1].
  const double* P = poly;
  if (fits) {
    double scratch[25 * 4];
    if (s1 < 1.0) {
      spl_bezsplit(s1, poly, r, k, work, scratch);
      P = work;
    }
    if (s0 > 0.0) {
      if (P == poly) {
        spl_bezsplit(s0, poly, r, k, scratch, work);
      } else {
        const double f = s0 / s1;
        spl_bezsplit(f, work, r, k, scratch, work);
      }
      P = work;
    }
  }
  // The piece count, held to the cap before it is turned into an integer.
  int32_t n = limit;
  if (k == 2) {
    n = 1;
  } else if (fits && tol > 0.0) {
    double M = 0.0;
    for (int32_t i = 1; i + 1 < k; ++i)
      for (int32_t c = 0; c < r; ++c) {
        const double v = std::fabs(P[(i + 1) * r + c] - 2.0 * P[i * r + c] + P[(i - 1) * r + c]);
        M = std::isnan(v) ? v : std::max(M, v);
        if (std::isnan(M)) break;
      }
    const double bound = std::sqrt((k - 1) * (k - 2) * M * 0.125 / tol);
    if (std::isfinite(bound)) {
      // Rounded up: with fewer pieces than the bound a chord could leave the tolerance.
      const double t = std::ceil(bound);
      n = t >= limit ? limit : std::max(static_cast<int32_t>(t), 1);
      if (kind != 0 && n == 1) n = 2;
    }
  }
  if (mode == 1) n = std::max(n, k);
  if (mode > 100) n = std::max(n, mode - 100);
  n = std::min(n, limit);
  return n;
}

}  // namespace

void spl_spansample(const int32_t& mode, const double& s0, const double& s1, const double* poly,
                    const int32_t& r, const int32_t& k, const int32_t& kind, const double* table,
                    const double& tol, double* samples, int32_t& cap, double* work) {
  const int32_t n = piece_count(mode, s0, s1, poly, r, k, kind, tol, cap, work);
  cap = n;
  if (mode == 11) return;
  const bool fits = k >= 1 && k <= 25 && r >= 1 && r <= 4;
  // The samples.
  const double h = (s1 - s0) / n;
  double x = s0;
  for (int32_t i = 1; i <= n + 1; ++i) {
    double* rec = samples + 4 * (i - 1);
    const double u = i == n + 1 ? s1 : x;
    rec[0] = u;
    double pt[4] = {kNaN, kNaN, kNaN, kNaN};
    int32_t st = 1;
    if (fits) spl_spanevalpt(1, k, kind, r, u, table, st, pt);
    const int32_t od = kind != 0 ? r - 1 : r;
    for (int32_t c = 0; c < 3; ++c) rec[1 + c] = st == 0 && c < od ? pt[c] : (st == 0 ? 0.0 : kNaN);
    x += h;
  }
}

namespace {

// The chord pair's closest points when they do not lie inside both segments (or the
// segments are parallel): the end points' projections and the end-point pairs. Kept out of
// line so that the interior case stays short.
[[gnu::noinline]] void segends(const double* p1, const double* p2, const double* q1,
                               const double* q2, const double* u, const double* v,
                               bool parallel, double* cp, double* cq, double& dist) {
  auto set = [&](const double* a, const double* b, double e) {
    std::memcpy(cp, a, sizeof(double) * 3);
    std::memcpy(cq, b, sizeof(double) * 3);
    dist = e;
  };
  set(p1, q1, dist3(p1, q1));  // written also when no distance is finite
  // The foot points of the end points on the other segment, then the end points. A
  // candidate is given by its squared distance: one above the best's square has a root no
  // smaller than the best and is passed over without its root.
  double best = 1.7e38, best2 = std::numeric_limits<double>::infinity();
  auto keep = [&](const double* a, const double* b, double e2) {
    if (e2 > best2) return;
    const double e = std::sqrt(e2);
    if (!(e < best)) return;
    best = e;
    best2 = e2;
    set(a, b, e);
  };
  auto foot = [&](const double* x, const double* start, const double* r, bool onfirst) {
    const double rr = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    if (!(rr >= 1e-7)) return;
    const double l = ((x[0] - start[0]) * r[0] + (x[1] - start[1]) * r[1] +
                      (x[2] - start[2]) * r[2]) / rr;
    if (!(l >= 0.0 && l <= 1.0)) return;
    const double f[3] = {start[0] + l * r[0], start[1] + l * r[1], start[2] + l * r[2]};
    if (onfirst) keep(f, x, sq3(f, x));
    else keep(x, f, sq3(f, x));
  };
  // Parallel segments whose extents are disjoint in every coordinate take the end points
  // only; the others the nearest of the end points' projections and the end-point pairs (a
  // projection that applies is not always nearer than a pair of end points).
  bool overlap = !parallel;
  for (int32_t c = 0; c < 3 && !overlap; ++c) {
    const double plo = std::min(p1[c], p2[c]), phi = std::max(p1[c], p2[c]);
    const double qlo = std::min(q1[c], q2[c]), qhi = std::max(q1[c], q2[c]);
    auto in = [](double x, double lo, double hi) { return x >= lo && x <= hi; };
    if (in(qlo, plo, phi) || in(qhi, plo, phi) || in(plo, qlo, qhi) || in(phi, qlo, qhi))
      overlap = true;
  }
  if (overlap) {
    foot(q1, p1, u, true);
    foot(q2, p1, u, true);
    foot(p1, q1, v, false);
    foot(p2, q1, v, false);
  }
  const double* pairs[4][2] = {{p1, q1}, {p1, q2}, {p2, q1}, {p2, q2}};
  for (auto& pr : pairs) keep(pr[0], pr[1], sq3(pr[0], pr[1]));
}

}  // namespace

void spl_segclose(const double* p1, const double* p2, const double* q1, const double* q2,
                  double* cp, double* cq, double& dist, int32_t& par) {
  const double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const double v[3] = {q2[0] - q1[0], q2[1] - q1[1], q2[2] - q1[2]};
  // Parallel when |u x v| < 1e-7: its square is compared with the least square whose root
  // reaches 1e-7, which decides alike without the root.
  constexpr double kParallel2 = 0x1.6849b86a12b9ap-47;
  const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const bool parallel = w[0] * w[0] + w[1] * w[1] + w[2] * w[2] < kParallel2;
  par = parallel ? 1 : 0;
  // Not parallel: the closest points inside both segments when they lie there, whatever
  // the extents (segments apart in every coordinate can still come closest inside both).
  if (!parallel) {
    const double a = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    const double b = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double e = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double det = e * a - b * b;
    if (std::fabs(det) >= 1e-7) {
      const double wv[3] = {q1[0] - p1[0], q1[1] - p1[1], q1[2] - p1[2]};
      const double p = u[0] * wv[0] + u[1] * wv[1] + u[2] * wv[2];
      const double q = v[0] * wv[0] + v[1] * wv[1] + v[2] * wv[2];
      const double s = (p * e - q * b) / det, t = (p * b - q * a) / det;
      if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) {
        const double x[3] = {p1[0] + s * u[0], p1[1] + s * u[1], p1[2] + s * u[2]};
        const double y[3] = {q1[0] + t * v[0], q1[1] + t * v[1], q1[2] + t * v[2]};
        cp[0] = x[0], cp[1] = x[1], cp[2] = x[2];
        cq[0] = y[0], cq[1] = y[1], cq[2] = y[2];
        dist = dist3(x, y);
        return;
      }
    }
  }
  segends(p1, p2, q1, q2, u, v, parallel, cp, cq, dist);
}

namespace {

// The refinement of one span pair: the evaluations, the saved best of an entry and the
// searches.
struct Refine {
  const int32_t *ha, *hb;
  int32_t d;
  double tol, tol2, a0, a1, b0, b1;
  BSPCACHE &ca, &cb;
  bool met = false, converged = false;
  // The current evaluation.
  double s = 0, t = 0, A[9] = {}, B[9] = {}, dist = kFar;
  // The entry's saved best.
  double ks = 0, kt = 0, bA[9] = {}, bB[9] = {}, local = kFar;

  // Point, first and second derivative of a curve at x (NaN when it gives no point of d
  // coordinates).
  void ev(const int32_t* h, BSPCACHE& c, double x, double* out) {
    int32_t od = 0;
    double v[9];
    bsp_evalpt(h, 3, x, od, v, c);
    if (od != d) std::fill(v, v + 9, kNaN);
    for (int32_t q = 0; q < 3; ++q) std::memcpy(out + 3 * q, v + q * d, sizeof(double) * d);
  }
  void eva(double x) {
    s = x;
    ev(ha, ca, x, A);
  }
  void evb(double y) {
    t = y;
    ev(hb, cb, y, B);
  }
  // The checks after an evaluation in step k of an iteration: -1 on to the next start, 1
  // the curves meet, 0 go on.
  int32_t step(int32_t k, double& prev) {
    measure();
    if (k >= 8 && dist > prev) return -1;
    prev = dist;
    if (dist < tol) {
      met = true;
      return 1;
    }
    return 0;
  }
  void D(double* o) const {
    for (int32_t c = 0; c < d; ++c) o[c] = B[c] - A[c];
  }
  void measure() {
    double e[3];
    D(e);
    dist = std::sqrt(dot(e, e, d));
  }
  void save() {
    ks = s, kt = t, local = dist;
    std::memcpy(bA, A, sizeof A);
    std::memcpy(bB, B, sizeof B);
  }
  void restore() {
    s = ks, t = kt, dist = local;
    std::memcpy(A, bA, sizeof A);
    std::memcpy(B, bB, sizeof B);
  }
  // Saves the current point when it improves the entry; true then.
  bool improve() {
    if (!(dist < local)) return false;
    save();
    return true;
  }
  void compare(double x, double y) {
    eva(x);
    evb(y);
    measure();
    if (dist < tol) met = true;
    improve();
  }
  // Search in s (moving A) or in t (moving B) with the other parameter fixed, from the
  // given starts; the result is the last point evaluated.
  void search(bool moves, const double* starts, int32_t nstarts) {
    converged = false;
    const double lo = moves ? a0 : b0, hi = moves ? a1 : b1;
    if (moves) evb(t);
    else eva(s);
    for (int32_t i = 0; i < nstarts; ++i) {
      double x = starts[i], prev = kFar;
      for (int32_t k = 1; k <= 20; ++k) {
        if (moves) eva(x);
        else evb(x);
        const int32_t go = step(k, prev);
        if (go < 0) break;
        if (go > 0) return;
        double e[3];
        D(e);
        const double* dv = moves ? A + 3 : B + 3;
        const double* dd = moves ? A + 6 : B + 6;
        const double f = dot(e, dv, d);
        if (std::fabs(f) < tol2) {
          converged = true;
          return;
        }
        const double g = moves ? dot(e, dd, d) - dot(dv, dv, d) : dot(e, dd, d) + dot(dv, dv, d);
        if (!(std::fabs(g) >= tol2)) break;
        const double xn = x - f / g;
        if (!(xn >= lo && xn <= hi)) break;
        x = xn;
      }
    }
  }
  void search_piece(bool moves, double ps, double pe, bool fixed) {
    if (fixed) {
      const double x = moves ? s : t;
      search(moves, &x, 1);
    } else {
      const double st[3] = {ps, pe, 0.5 * (ps + pe)};
      search(moves, st, 3);
    }
  }
  // Two-parameter Newton steps from the starts (s, t pairs).
  void newton(const double* starts, int32_t nstarts) {
    converged = false;
    for (int32_t i = 0; i < nstarts; ++i) {
      double x = starts[2 * i], y = starts[2 * i + 1], prev = kFar;
      for (int32_t k = 1; k <= 20; ++k) {
        eva(x);
        evb(y);
        const int32_t go = step(k, prev);
        if (go < 0) break;
        if (go > 0) return;
        double e[3];
        D(e);
        const double f1 = dot(e, A + 3, d), f2 = dot(e, B + 3, d);
        if (std::fabs(f1) < tol2 && std::fabs(f2) < tol2) {
          converged = true;
          return;
        }
        const double j11 = dot(e, A + 6, d) - dot(A + 3, A + 3, d), j12 = dot(A + 3, B + 3, d);
        const double j22 = dot(e, B + 6, d) + dot(B + 3, B + 3, d);
        const double det = j11 * j22 + j12 * j12;
        if (!(std::fabs(det) >= tol2)) break;
        const double xn = x - (f1 * j22 - f2 * j12) / det, yn = y - (f1 * j12 + f2 * j11) / det;
        if (!(xn >= a0 && xn <= a1 && yn >= b0 && yn <= b1)) break;
        x = xn, y = yn;
      }
    }
  }
  // The saved best as a result record.
  void store(double* rec) const {
    rec[0] = ks;
    rec[1] = kt;
    std::memcpy(rec + 2, bA, sizeof(double) * d);
    std::memcpy(rec + 2 + d, bB, sizeof(double) * d);
    std::memcpy(rec + 2 + 2 * d, bA + 3, sizeof(double) * d);
    std::memcpy(rec + 2 + 3 * d, bB + 3, sizeof(double) * d);
  }
};

// Piece records: start and end parameter, start point, end point (d each), chord length.
// Returns the piece count. The pieces' parameters are the samples' (s0 + i h by repeated
// addition, mapped back to the curve); their points are the curve's own.
int32_t polyline(const int32_t* hold, int32_t d, double lo, double hi, double tol, double flat,
                 int32_t cap, BSPCACHE& cache, double* pl) {
  double tau0 = 0, tau1 = 0;
  int32_t s = 0, code = 0;
  SPLREC rr;
  crv_resolve(hold, rr);
  crv_spanof(rr, 0.5 * (lo + hi), s, tau0, tau1, code);
  SpanData sd;
  if (s < 1 || !sd.get(rr, s)) return 0;
  const double L = std::fabs(tau1 - tau0);
  double s0 = 0.0, s1 = 1.0;
  if (L > tol) {
    if (tau0 < lo) s0 = (lo - tau0) / L;
    if (hi < tau1) s1 = (hi - tau0) / L;
  }
  if (!(s0 < s1)) s1 = s0 < 1.0 ? 1.0 : s0;
  double work[2 * BSP_MAXSPAN];
  const int32_t m = piece_count(0, s0, s1, sd.pts, sd.dim, sd.k, sd.kind, flat, cap, work);
  const double h = (s1 - s0) / m;
  double x = s0;
  const int32_t rl = 2 * d + 3;
  double prevpt[3] = {};
  for (int32_t i = 0; i <= m; ++i) {
    // The polyline's ends are the interval's own ends.
    if (i > 0) x += h;
    const double u = i == 0 ? lo : i == m ? hi : x * L + tau0;
    double v[3];
    int32_t od = 0;
    bsp_evalpt(hold, 1, u, od, v, cache);
    if (od != d) std::fill(v, v + 3, kNaN);
    if (i > 0) {
      double* rec = pl + rl * (i - 1);
      rec[1] = u;
      std::memcpy(rec + 2, prevpt, sizeof(double) * d);
      std::memcpy(rec + 2 + d, v, sizeof(double) * d);
      double e = 0.0;
      for (int32_t c = 0; c < d; ++c) e += (v[c] - prevpt[c]) * (v[c] - prevpt[c]);
      rec[2 + 2 * d] = std::sqrt(e);
    }
    if (i < m) pl[rl * i] = u;
    std::memcpy(prevpt, v, sizeof(double) * d);
  }
  return m;
}

// The A polyline last built into the caller's A records, kept while the A interval
// stays the same from one span pair to the next (the pairs come A span by A span).
struct PolyMemo {
  bool valid = false;
  double lo = 0, hi = 0;
  int32_t m = 0;
};

void spanclose_run(const int32_t* a, const int32_t* b, int32_t d, int32_t maxres, double tol,
                   double tol2, const double* ai, const double* bi, BSPCACHE& ca, BSPCACHE& cb,
                   int32_t capa, int32_t capb, double flat, double* pla, double* plb,
                   double* area, int32_t& count, double* results, double& best, int32_t& status,
                   PolyMemo* memo) {
  count = 0;
  status = 0;
  if (!(ai[1] >= ai[0]) || !(bi[1] >= bi[0])) {
    status = 11;
    return;
  }
  if (d < 1 || d > 3 || coords(a) != d || coords(b) != d) {
    status = 1;
    return;
  }
  const int32_t L = 4 * d + 2, rl = 2 * d + 3;
  int32_t ma = 0;
  if (memo != nullptr && memo->valid && memo->lo == ai[0] && memo->hi == ai[1]) {
    ma = memo->m;
  } else {
    ma = polyline(a, d, ai[0], ai[1], tol, flat, capa, ca, pla);
    if (memo != nullptr) *memo = PolyMemo{true, ai[0], ai[1], ma};
  }
  const int32_t mb = polyline(b, d, bi[0], bi[1], tol, flat, capb, cb, plb);
  // The nearest chord pairs.
  double segmin = kFar;
  int32_t ne = 0;
  for (int32_t i = 0; i < ma; ++i)
    for (int32_t j = 0; j < mb; ++j) {
      const double* pa = pla + rl * i;
      const double* pb = plb + rl * j;
      // A pair whose chords' boxes lie farther apart than segmin + tol would be ignored
      // below: it is passed over without working out its distance.
      double gap = 0.0;
      for (int32_t c = 0; c < d; ++c) {
        const double alo = std::min(pa[2 + c], pa[2 + d + c]), ahi = std::max(pa[2 + c], pa[2 + d + c]);
        const double blo = std::min(pb[2 + c], pb[2 + d + c]), bhi = std::max(pb[2 + c], pb[2 + d + c]);
        const double g = std::max(blo - ahi, alo - bhi);
        if (g > 0.0) gap += g * g;
      }
      if (segmin < kFar && std::sqrt(gap) > segmin + tol) continue;
      double x[3] = {}, y[3] = {}, p1[3] = {}, p2[3] = {}, q1[3] = {}, q2[3] = {};
      for (int32_t c = 0; c < d; ++c) {
        p1[c] = pa[2 + c], p2[c] = pa[2 + d + c];
        q1[c] = pb[2 + c], q2[c] = pb[2 + d + c];
      }
      double delta = 0.0;
      int32_t par = 0;
      spl_segclose(p1, p2, q1, q2, x, y, delta, par);
      if (std::fabs(delta - segmin) < tol) {
        // appended below
      } else if (delta < segmin) {
        ne = 0;
        segmin = delta;
      } else {
        continue;
      }
      double* e = area + 4 * ne++;
      e[0] = pa[0], e[1] = pa[1], e[2] = pb[0], e[3] = pb[1];
    }
  Refine R{a, b, d, tol, tol2, ai[0], ai[1], bi[0], bi[1], ca, cb};
  for (int32_t q = 0; q < ne; ++q) {
    if (!(segmin * 0.5 < best)) continue;
    const double as = area[4 * q], ae = area[4 * q + 1], bs = area[4 * q + 2], be = area[4 * q + 3];
    R.local = kFar;
    R.met = false;
    bool chain = false, chain2 = false, fixed = false;
    // Edges of A's interval: a search in t, then in s from the point found.
    for (const double sa : {R.a0, R.a1}) {
      if (R.met) break;
      if ((sa == R.a0 && as != R.a0) || (sa == R.a1 && ae != R.a1)) continue;
      R.compare(sa, R.b0);
      R.compare(sa, R.b1);
      if (R.met) break;
      R.s = sa;
      R.search_piece(false, bs, be, false);
      if (R.improve() && !R.met) {
        chain = true;
        R.search_piece(true, as, ae, false);
        if (R.improve()) chain2 = true;
      }
    }
    // Edges of B's interval.
    for (const double tb : {R.b0, R.b1}) {
      if (R.met) break;
      if ((tb == R.b0 && bs != R.b0) || (tb == R.b1 && be != R.b1)) continue;
      R.compare(R.a0, tb);
      R.compare(R.a1, tb);
      if (R.met) break;
      R.t = tb;
      R.search_piece(true, as, ae, false);
      if (R.improve() && !R.met) {
        chain = true;
        R.search_piece(false, bs, be, false);
        if (R.improve()) chain2 = true;
      }
    }
    bool done = R.met;
    if (!done) {
      if (chain) fixed = true;
      const double starts[10] = {R.ks, R.kt, as, bs, as, be, ae, be, ae, bs};
      R.newton(fixed ? starts : starts + 2, fixed ? 5 : 4);
      R.improve();
      done = R.met || R.converged;
    }
    if (!done && chain2) {
      R.restore();
      for (int32_t round = 0; round < 10 && !R.met; ++round) {
        R.search_piece(false, bs, be, fixed);
        if (!R.improve()) break;
        if (R.met) break;
        R.search_piece(true, as, ae, fixed);
        if (!R.improve()) break;
      }
    }
    // The entry's best into the shared list.
    if (!R.met && std::fabs(R.local - best) < tol2) {
      // Neighbouring chord pairs often lead to the same place: it is kept once.
      double rec[14];
      R.store(rec);
      if (known(rec, results, count, d, tol)) continue;
      if (count < maxres) {
        std::memcpy(results + static_cast<std::ptrdiff_t>(L) * count, rec, sizeof(double) * L);
        ++count;
        best = R.local;
      } else {
        status = 21;
      }
    } else if (!R.met && R.local < best) {
      count = 1;
      status = 0;
      R.store(results);
      best = R.local;
    } else if (R.met) {
      count = 1;
      status = 7;
      R.store(results);
      best = R.local;
      return;
    }
  }
}

}  // namespace

void spl_spanclose(const int32_t* a, const int32_t* b, const int32_t& d, const int32_t& maxres,
                   const double& tol, const double& tol2, const double* ai, const double* bi,
                   BSPCACHE& ca, BSPCACHE& cb, const int32_t& capa, const int32_t& capb,
                   const double& flat, double* pla, double* plb, double* area, int32_t& count,
                   double* results, double& best, int32_t& status) {
  spanclose_run(a, b, d, maxres, tol, tol2, ai, bi, ca, cb, capa, capb, flat, pla, plb, area,
                count, results, best, status, nullptr);
}

void spl_spanpairs(const int32_t& mode, const int32_t* a, const int32_t* b, const double& tol,
                   double* boxes, const int32_t& d, int32_t& best, double* list, int32_t& count) {
  best = 0;
  count = 0;
  const int32_t* curves[2] = {a, b};
  int32_t nspans[2] = {0, 0}, nc[2] = {0, 0};
  for (int32_t w = 0; w < 2; ++w) {
    const int32_t* h = curves[w];
    double range[2] = {0, 0}, tk = 0, tn = 0;
    if (mode == 1) crv_setrange(h, range[0], range[1], tk, tn);
    // One resolution serves the header, the walk and the gathering: nothing here changes
    // the record.
    SPLREC rr;
    crv_resolve(h, rr);
    SpanData sd;
    const int32_t k = rr.k, kind = rr.kind, dim = rr.dim, n = rr.n;
    const int32_t c = kind != 0 ? dim - 1 : dim;
    nc[w] = std::min({c, d, 4});
    // The span's control points cut to nc[w] coordinates; each span writes the same words.
    std::vector<double> p(static_cast<std::size_t>(k * 4), 0.0);
    int32_t s0 = 0, s = 0, sdir = 0;
    double ta = 0, tb = 0;
    crv_nextof(rr, s0, s, sdir, ta, tb);
    // Each step moves to a later span, so the walk ends within the record's span count.
    for (int32_t guard = 0; s != 0 && guard <= n; ++guard) {
      double iv[2] = {ta, tb};
      bool keep = true;
      if (mode == 1) {
        int32_t code = 0;
        const double in[2] = {ta, tb};
        spl_clipint(0, in, range, iv, code);
        if (code == 6) break;
        keep = code != 5;
      }
      if (keep && sd.get(rr, s)) {
        double* e = boxes + SPL_SPANBOX * (2 * nspans[w] + w);
        e[0] = iv[0], e[1] = iv[1];
        for (int32_t i = 0; i < k; ++i) {
          const double* src = sd.pts + i * dim;
          const double wgt = kind != 0 ? src[dim - 1] : 1.0;
          for (int32_t q = 0; q < nc[w]; ++q) p[static_cast<std::size_t>(i * nc[w] + q)] = src[q] / wgt;
        }
        double box[9] = {};
        spl_ptbox(2, p.data(), nc[w], k, box);
        std::fill(e + 2, e + SPL_SPANBOX, 0.0);
        std::memcpy(e + 2, box, sizeof(double) * nc[w]);
        std::memcpy(e + 6, box + nc[w], sizeof(double) * nc[w]);
        ++nspans[w];
      }
      s0 = s;
      crv_nextof(rr, s0, s, sdir, ta, tb);
    }
  }
  const int32_t dc = std::min(nc[0], nc[1]);
  for (int32_t i = 0; i < nspans[0]; ++i) {
    const double* ea = boxes + SPL_SPANBOX * (2 * i);
    for (int32_t j = 0; j < nspans[1]; ++j) {
      const double* eb = boxes + SPL_SPANBOX * (2 * j + 1);
      const double *amin = ea + 2, *amax = ea + 6, *bmin = eb + 2, *bmax = eb + 6;
      bool overlap = true;
      for (int32_t c = 0; c < dc && overlap; ++c)
        if (amin[c] - bmax[c] > tol || bmin[c] - amax[c] > tol) overlap = false;
      double lo2 = -1.0, hi2 = -1.0;
      bool keep = true, makebest = false;
      if (!overlap) {
        lo2 = hi2 = 0.0;
        for (int32_t c = 0; c < dc; ++c) {
          const bool disjoint = (bmax[c] < amax[c] && bmax[c] < amin[c]) ||
                                (bmin[c] > amin[c] && bmin[c] > amax[c]);
          if (!disjoint) continue;
          double v[4] = {std::fabs(amin[c] - bmax[c]), std::fabs(bmin[c] - amax[c]),
                         std::fabs(amin[c] - bmin[c]), std::fabs(amax[c] - bmax[c])};
          double least = v[0], most = v[0];
          if (!std::isnan(v[0] + v[1] + v[2] + v[3])) {
            // The ends of the sorted four: their least and their largest.
            least = std::min({v[0], v[1], v[2], v[3]});
            most = std::max({v[0], v[1], v[2], v[3]});
          } else {
            for (int32_t pass = 0; pass < 3; ++pass)
              for (int32_t q = 0; q + 1 < 4; ++q)
                if (v[q] > v[q + 1]) std::swap(v[q], v[q + 1]);
            least = v[0], most = v[3];
          }
          lo2 += least * least;
          hi2 += most * most;
        }
        if (best == 0) {
          makebest = true;
        } else {
          const double* bb = list + SPL_SPANPAIR * (best - 1);
          if (!(bb[4] > 0.0) || !(bb[5] > 0.0)) {
            makebest = true;
          } else if (hi2 < bb[4]) {
            makebest = true;
          } else if (lo2 < 1.5 * bb[5]) {
            makebest = hi2 < bb[5] || lo2 < bb[4];
          } else {
            keep = false;
          }
        }
      }
      if (!keep) continue;
      double* e = list + SPL_SPANPAIR * count;
      e[0] = ea[0], e[1] = ea[1], e[2] = eb[0], e[3] = eb[1], e[4] = lo2, e[5] = hi2;
      ++count;
      if (makebest) best = count;
    }
  }
  for (int32_t q = 0; q < count; ++q) {
    double* e = list + SPL_SPANPAIR * q;
    if (!(e[4] > 0.0) || !(e[5] > 0.0)) {
      e[4] = 0.0;
      e[5] = 1e16;
      best = q + 1;
    } else {
      e[4] = std::sqrt(e[4]);
      e[5] = std::sqrt(e[5]);
    }
  }
}

void spl_crvpieces(const int32_t* hold, const double& flat, int32_t& pieces) {
  pieces = 1;
  SPLREC rr;
  crv_resolve(hold, rr);
  const int32_t n = rr.n;
  SpanData sd;
  int32_t most = 0, s0 = 0, s = 0, sdir = 0;
  double ta = 0, tb = 0;
  double work[2 * BSP_MAXSPAN];
  crv_nextof(rr, s0, s, sdir, ta, tb);
  for (int32_t guard = 0; s != 0 && guard <= n; ++guard) {
    if (sd.get(rr, s))
      most = std::max(most, piece_count(11, 0.0, 1.0, sd.pts, sd.dim, sd.k, sd.kind, flat,
                                        SPL_MAXPIECES, work));
    s0 = s;
    crv_nextof(rr, s0, s, sdir, ta, tb);
  }
  pieces = most + 1;
}

void spl_crvclose(const int32_t& mode, const int32_t* a, const int32_t* b, const double& tol,
                  const int32_t& maxres, const double* ref, const double* dir, const int32_t& d,
                  int32_t& count, double* results, double& dist, int32_t& status) {
  status = 0;
  count = 0;
  dist = 0.0;
  BSPCACHE ca{}, cb{};
  ca.w[BC_USER] = cb.w[BC_USER] = 500;
  if (d < 1 || d > 3 || coords(a) != d || coords(b) != d || maxres < 1) {
    status = 1;
    return;
  }
  int32_t ka = 0, kinda = 0, dima = 0, na = 0, kb = 0, kindb = 0, dimb = 0, nb = 0;
  crv_gethdr(a, ka, kinda, dima, na);
  crv_gethdr(b, kb, kindb, dimb, nb);
  const int64_t sa = na - ka + 1, sb = nb - kb + 1, pairs = sa * sb;
  const double flat = 100.0 * tol;
  int32_t pa = 0, pb = 0;
  spl_crvpieces(a, flat, pa);
  spl_crvpieces(b, flat, pb);
  const int64_t p = std::max(pa, pb), L = 4 * d + 2, rl = 2 * d + 3;
  // The work block: candidates, span boxes, final and temporary results, both polylines
  // and the sample and chord-pair area.
  const int64_t ocand = 0, oboxes = ocand + SPL_SPANPAIR * pairs;
  const int64_t ofinal = oboxes + 2 * SPL_SPANBOX * std::max(sa, sb);
  const int64_t otemp = ofinal + L * maxres, opla = otemp + L * maxres;
  const int64_t oplb = opla + rl * (pa + 1), oarea = oplb + rl * (pb + 1);
  const int64_t doubles = oarea + std::max(4 * p * p, 4 * (p + 1));
  const int64_t words = 2 * doubles;
  const auto* base = static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  int32_t index = 0, st = 0;
  if (words > INT32_MAX) {
    status = 2;
    return;
  }
  ut_getarr(0, static_cast<int32_t>(words), base, index, st);
  if (st != 0) {
    status = 2;
    return;
  }
  auto* blk = static_cast<double*>(static_cast<void*>(ut_wordat(base, index)));
  double* cand = blk + ocand;
  double* fin = blk + ofinal;
  double* tmp = blk + otemp;
  auto finish = [&](int32_t s) {
    status = s;
    // The distance of the first result.
    if (count > 0) {
      double diff[3], unit[3];
      for (int32_t c = 0; c < d; ++c) diff[c] = results[2 + d + c] - results[2 + c];
      vec_unitn(d, diff, unit, dist);
    }
    ut_freearr(0, base, index);
  };
  int32_t best = 0, ncand = 0;
  spl_spanpairs(mode / 10 == 1 ? 1 : 0, a, b, tol, blk + oboxes, d, best, cand, ncand);
  const bool all = ncand == pairs;
  if (ncand == 0 || best < 1) {
    finish(31);
    return;
  }
  double bestd = kFar;
  bool overflow = false;
  auto copyout = [&](int32_t n) {
    std::memcpy(results, fin, sizeof(double) * static_cast<std::size_t>(L * n));
  };
  // Refines candidate q into list (n results); true when the run ends there: a failure,
  // or the curves meet (that one result is the output).
  PolyMemo memo;
  auto refine = [&](int32_t q, double* list, int32_t& n, int32_t& s) {
    const double* e = cand + SPL_SPANPAIR * (q - 1);
    spanclose_run(a, b, d, maxres, tol, tol * tol, e, e + 2, ca, cb, pa, pb, flat, blk + opla,
                  blk + oplb, blk + oarea, n, list, bestd, s, &memo);
    if (s != 0 && s != 7 && s != 21) {
      copyout(count);
      finish(s);
      return true;
    }
    if (s == 7) {
      count = 1;
      std::memcpy(results, list, sizeof(double) * static_cast<std::size_t>(L));
      finish(7);
      return true;
    }
    return false;
  };
  int32_t s0 = 0;
  if (refine(best, fin, count, s0)) return;
  if (s0 == 21) {
    count = maxres;
    overflow = true;
  }
  double ref0 = bestd;
  for (int32_t q = 1; q <= ncand; ++q) {
    if (q == best) continue;
    const double x = 2.0 * ref0 - cand[SPL_SPANPAIR * (q - 1) + 4];
    if (!all && !(std::fabs(x) < tol || x > tol)) continue;
    int32_t c = 0, s = 0;
    if (refine(q, tmp, c, s)) return;
    if (c <= 0) continue;
    const double y = bestd - ref0;
    if (std::fabs(y) >= tol && y < tol) {
      if (s == 21) c = maxres;
      overflow = s == 21;
      std::memcpy(fin, tmp, sizeof(double) * static_cast<std::size_t>(L * c));
      count = c;
      ref0 = bestd;
    } else if (std::fabs(y) < tol) {
      if (s == 21) {
        overflow = true;
        c = maxres;
      }
      // A place that two neighbouring span pairs share (a knot) is kept once.
      int32_t fresh = 0;
      for (int32_t i = 0; i < c; ++i) {
        const double* rec = tmp + L * i;
        if (known(rec, fin, count, d, tol) || known(rec, tmp, i, d, tol)) continue;
        if (fresh != i) std::memmove(tmp + L * fresh, rec, sizeof(double) * static_cast<std::size_t>(L));
        ++fresh;
      }
      c = fresh;
      if (count + c > maxres) {
        overflow = true;
      } else {
        std::memcpy(fin + L * count, tmp, sizeof(double) * static_cast<std::size_t>(L * c));
        count += c;
      }
    }
  }
  // No result evaluated (data that gives no finite point): none is reported.
  if (count == 0) {
    finish(31);
    return;
  }
  const int32_t fs = overflow ? 21 : 0;
  if (count < 2 || mode % 10 == 0) {
    copyout(count);
  } else {
    int32_t idx = 0, ns = 1;
    if (d == 3) spl_nearpts(0, fin, 2, count, static_cast<int32_t>(L), ref, dir, idx, ns);
    if (ns != 0 || idx < 1 || idx > count) idx = 1;
    std::memcpy(results, fin + L * (idx - 1), sizeof(double) * static_cast<std::size_t>(L));
  }
  finish(fs);
}

void spl_crvcrv(const int32_t& mode, const int32_t* a, const int32_t* b, const double& tol,
                const int32_t& maxres, const double* ref, const double* dir, const int32_t& d,
                int32_t& count, double* results, double& dist, int32_t& status) {
  spl_crvclose(mode, a, b, tol, maxres, ref, dir, d, count, results, dist, status);
}

/*
 * Finds the points of a spline curve nearest to or farthest from a point, bounding first and
 * refining second. The search walks the knot spans, boxes the control points of each and records
 * how near and how far the box can be from p. The span with the most promising bound is refined
 * first, so that its distance rules out spans that cannot reach it. Results gather in two
 * candidate sets inside one pool block, and are packed into the caller's list at the end. The pick
 * from a list of points shares no state with the search.
 */
#include "curves/approx/splptx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "base/arena.h"
#include "base/memory.h"
#include "base/vec3.h"
#include "curves/approx/splnear.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splspan.h"

namespace {

// Shared by all callers and never null, because the setter puts spl_ptxspans in place of nullptr.
SPL_PTXSPANS cursearch = spl_ptxspans;

constexpr int32_t kDim = 3;

// One candidate set in the work block: parameters, points, tangents.
struct Set {
  // The three pointers look into the work block; a Set owns nothing and is dead once the block is
  // freed.
  double* t;
  double* pt;
  double* der;
  void copy(int32_t to, const Set& from, int32_t at) const {
    t[to] = from.t[at];
    std::memcpy(pt + kDim * to, from.pt + kDim * at, sizeof(double) * kDim);
    std::memcpy(der + kDim * to, from.der + kDim * at, sizeof(double) * kDim);
  }
};

}  // namespace

SPL_PTXSPANS spl_ptxsearch() {
  return cursearch;
}
void spl_ptxsetsearch(SPL_PTXSPANS fn) {
  cursearch = fn != nullptr ? fn : spl_ptxspans;
}

void spl_ptxspans(const int32_t& mode, const int32_t* hold, const double* p, const int32_t& limit,
                  const double* range, const double& tol, const double& tola, int32_t* /*statw*/,
                  const int32_t& d, double* list, double& dist, int32_t& count, double* spans,
                  int32_t& status) {
  count = 0;
  const bool nearest = mode == 1 || mode == 3 || mode == 13;
  const bool farthest = mode == 2 || mode == 4 || mode == 14;
  if ((!nearest && !farthest) || limit < 1) {
    status = 11;
    return;
  }
  const bool ranged = mode == 3 || mode == 4 || mode == 13 || mode == 14;
  // Stands for the early returns below, so a header that does not fit d also reports 14.
  status = 14;
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(hold, k, kind, dim, n);
  // A rational curve stores the weight as an extra coordinate: dim 4 with kind not 0 matches d =
  // 3.
  if (n < k || k < 1 || k > BSP_MAXORDER || (kind != 0 ? dim - 1 : dim) != d) return;
  if (d != kDim) {
    status = 13;
    return;
  }
  double u0 = 0, u1 = 0, tk = 0, tn1 = 0;
  crv_getrange(hold, u0, u1, tk, tn1);
  const bool trimmed = u0 > tk || u1 < tn1;
  double best = nearest ? 1e16 : 1e-16;
  BSPCACHE cache{};
  const int32_t stride = 2 * d + 1;
  const double lo = range[0], hi = range[1];
  // A range or curve shorter than tol in parameter has nothing to search: the middle of the range
  // is evaluated once and becomes the only record.
  if (ranged && (std::fabs(u0 - u1) < tol || std::fabs(lo - hi) < tol)) {
    if (hi < lo) return;
    double v[2 * kDim];
    int32_t od = 0;
    const double t = 0.5 * (lo + hi);
    bsp_evalpt(hold, 2, t, od, v, cache);
    if (od != d) return;
    std::memcpy(list, v, sizeof v);
    list[2 * d] = t;
    dist = vec_dist3(p, v);
    count = 1;
    status = 0;
    return;
  }
  // The walks, each clipped to the curve's range.
  double walks[2][2];
  int32_t nwalks = 1;
  walks[0][0] = u0;
  walks[0][1] = u1;
  if (ranged) {
    if (lo <= hi) {
      walks[0][0] = std::fmax(lo, u0);
      walks[0][1] = std::fmin(hi, u1);
    } else {
      // A backward range wraps past the curve's end: with the curve on [0, 10], lo = 8 and hi = 2,
      // the walks are [0, 2] and [8, 10].
      walks[0][1] = std::fmin(hi, u1);
      walks[1][0] = std::fmax(lo, u0);
      walks[1][1] = u1;
      nwalks = 2;
    }
  }
  // The work block: two candidate sets.
  const int64_t setd = static_cast<int64_t>(limit) * stride;
  // Two sets of setd doubles, counted in 32-bit words: limit 10 and d = 3 give stride 7, setd 70
  // and 280 words.
  const int64_t words = 4 * setd;
  const auto* base = static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  int32_t index = 0, st = 0;
  ut_getarr(0, words > INT32_MAX ? -1 : static_cast<int32_t>(words), base, index, st);
  if (st != 0) {
    status = 12;
    return;
  }
  auto* blk = static_cast<double*>(static_cast<void*>(ut_wordat(base, index)));
  const Set kept{blk, blk + limit, blk + limit + limit * kDim};
  const Set span{blk + setd, blk + setd + limit, blk + setd + limit + limit * kDim};
  // Once the block is held, every return must go through here, or the block stays taken.
  auto finish = [&](int32_t s) {
    ut_freearr(0, base, index);
    status = s;
  };
  // Span records and the best span.
  const int32_t recw = 2 * d + 4, maxrec = n - k + 2;
  int32_t nrec = 0, bestrec = -1;
  double bestbound = 0.0;
  double knots[3 * BSP_MAXORDER], pts[(2 * BSP_MAXORDER) * (kDim + 1)], e[BSP_MAXORDER * kDim];
  for (int32_t w = 0; w < nwalks; ++w) {
    // Skips a walk left empty by the clipping, such as lo above u1; the negated test also skips
    // NaN.
    if (!(walks[w][0] <= walks[w][1])) continue;
    int32_t s = 0;
    double ta = 0, tb = 0;
    bsp_knotnext(hold, 0, s, ta, tb);
    for (int32_t guard = 0; s > 0 && guard <= n && nrec < maxrec; ++guard) {
      const double a[2] = {ta, tb};
      double r[2];
      int32_t code = 0;
      spl_rangeclip(0, a, walks[w], r, code);
      // Spans come in rising order, so one past the walk ends it, while one before the walk (code
      // 5) is only passed over.
      if (code == 6) break;
      if (code != 5) {
        int32_t prev = 0, got = 0;
        spl_getdata(hold, s, prev, got, knots, pts);
        if (got < k) {
          finish(13);
          return;
        }
        // Dividing by the weights gives Euclidean points. The box encloses the span only when all
        // weights are positive, so a zero, negative or NaN weight fails the search.
        for (int32_t i = 0; i < k; ++i) {
          const double* x = pts + i * dim;
          const double wt = kind != 0 ? x[dim - 1] : 1.0;
          if (!(wt > 0.0)) {
            finish(13);
            return;
          }
          for (int32_t c = 0; c < d; ++c) e[i * d + c] = x[c] / wt;
        }
        double* rec = spans + static_cast<std::ptrdiff_t>(recw) * nrec;
        double bounds[8];
        spl_spanbox(12, e, d, k, rec);
        spl_spanbounds(rec, p, tola, bounds, st);
        if (st != 0) {
          finish(13);
          return;
        }
        rec[2 * d] = bounds[0];
        rec[2 * d + 1] = bounds[1];
        // The clipped interval is stored, not the whole span, so refinement cannot return a point
        // outside the range.
        rec[2 * d + 2] = r[0];
        rec[2 * d + 3] = r[1];
        const double bound = nearest ? bounds[0] : bounds[1];
        // Within tol the later span wins: with tol 0.01 and bestbound 2.000, a nearest bound of
        // 2.005 takes over. This only chooses which span is refined first.
        if (bestrec < 0 || (nearest ? bound - bestbound < tol : bound - bestbound > -tol)) {
          bestrec = nrec;
          bestbound = bound;
        }
        ++nrec;
      }
      const int32_t s0 = s;
      bsp_knotnext(hold, s0, s, ta, tb);
    }
  }
  if (bestrec < 0) {
    finish(14);
    return;
  }
  // The best span, then every span that can reach its distance within tol.
  const int32_t rmode = nearest ? 1 : 2;
  int32_t kept_n = 0, found = 0, got = 0;
  bool overflow = false;
  {
    // Refined straight into the kept set; the best distance found here is what the remaining spans
    // are measured against.
    const double* rec = spans + static_cast<std::ptrdiff_t>(recw) * bestrec;
    spl_spanrefine(rmode, hold, rec + 2 * d + 2, p, limit, tol, tola, cache, best, found, got,
                   kept.t, kept.pt, kept.der, st);
    kept_n = found != 0 ? got : 0;
    overflow = found != 0 && st == 21;
  }
  for (int32_t i = 0; i < nrec; ++i) {
    if (i == bestrec) continue;
    const double* rec = spans + static_cast<std::ptrdiff_t>(recw) * i;
    // With best 5 and tol 0.01, a nearest search skips a span whose lower bound is 5.2 and refines
    // one at 4.9. As best improves, later spans are skipped more often.
    if (nearest ? !(rec[2 * d] < best + tol) : !(rec[2 * d + 1] > best - tol)) continue;
    // A copy goes in, so that best still holds the old distance for the comparison below.
    double b = best;
    spl_spanrefine(rmode, hold, rec + 2 * d + 2, p, limit, tol, tola, cache, b, found, got, span.t,
                   span.pt, span.der, st);
    if (found == 0 || got < 1) continue;
    // A distance that differs by tol or more replaces the kept set along with its overflow mark; a
    // closer one counts as a tie and is appended.
    if (kept_n == 0 || std::fabs(b - best) >= tol) {
      for (int32_t j = 0; j < got; ++j) kept.copy(j, span, j);
      kept_n = got;
      best = b;
      overflow = st == 21;
    } else {
      // With limit 5, 4 kept and 3 found, one is copied and the overflow mark turns the final
      // status into 21.
      const int32_t fit = std::min(got, limit - kept_n);
      for (int32_t j = 0; j < fit; ++j) kept.copy(kept_n + j, span, j);
      kept_n += fit;
      if (fit < got || st == 21) overflow = true;
    }
  }
  // A trimmed curve's ends in the whole-curve nearest mode.
  if (trimmed && mode == 1)
    for (const double t : {u0, u1}) {
      // An end wins only when strictly nearer, and then it replaces the whole set, so earlier ties
      // and the overflow mark no longer apply.
      double v[2 * kDim];
      int32_t od = 0;
      bsp_evalpt(hold, 2, t, od, v, cache);
      if (od != d) continue;
      const double dd = vec_dist3(p, v);
      if (kept_n == 0 || dd < best) {
        kept.t[0] = t;
        std::memcpy(kept.pt, v, sizeof(double) * kDim);
        std::memcpy(kept.der, v + kDim, sizeof(double) * kDim);
        kept_n = 1;
        best = dd;
        overflow = false;
      }
    }
  if (kept_n == 0) {
    finish(14);
    return;
  }
  // Packs the separate arrays into records of point, tangent and parameter; this must come before
  // finish, which frees the arrays.
  for (int32_t j = 0; j < kept_n; ++j) {
    double* out = list + static_cast<std::ptrdiff_t>(stride) * j;
    std::memcpy(out, kept.pt + kDim * j, sizeof(double) * kDim);
    std::memcpy(out + d, kept.der + kDim * j, sizeof(double) * kDim);
    out[2 * d] = kept.t[j];
  }
  count = kept_n;
  dist = best;
  finish(overflow ? 21 : 0);
}

void spl_nearpts(const int32_t& mode, const double* list, const int32_t& off, const int32_t& count,
                 const int32_t& stride, const double* ref, const double* dir, int32_t& index,
                 int32_t& status) {
  status = 1;
  if (count < 1) return;
  // The index is 1-based, which leaves 0 to mean that no entry has been judged yet.
  int32_t best = 0;
  double bestd = 0.0;
  if (mode == -1) {
    for (int32_t i = 0; i < count; ++i) {
      const double d = std::fabs(list[static_cast<std::ptrdiff_t>(i) * stride + off] - ref[0]);
      if (std::isfinite(d) && (best == 0 || d < bestd)) best = i + 1, bestd = d;
    }
  } else {
    const double dd = dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2];
    if (!(dd > 0.0) || !std::isfinite(dd)) return;
    for (int32_t i = 0; i < count; ++i) {
      const double* x = list + static_cast<std::ptrdiff_t>(i) * stride + off;
      const double r[3] = {ref[0] - x[0], ref[1] - x[1], ref[2] - x[2]};
      // Solves (x + t dir - ref) . dir = 0; dividing by dd means dir need not be a unit vector.
      // With ref at the origin, dir (0, 0, 2) and x (3, 4, 5), t is -2.5, the carried point (3, 4,
      // 0) and the distance 5.
      const double t = (r[0] * dir[0] + r[1] * dir[1] + r[2] * dir[2]) / dd;
      // The carried point x + t dir, measured from ref.
      const double c[3] = {t * dir[0] - r[0], t * dir[1] - r[1], t * dir[2] - r[2]};
      const double d = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      if (std::isfinite(d) && (best == 0 || d <= bestd)) best = i + 1, bestd = d;
    }
  }
  if (best == 0) return;
  index = best;
  status = 0;
}

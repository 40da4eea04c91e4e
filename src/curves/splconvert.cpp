/*
 * Turns a spline curve of up to order 10 into a new curve element that dt_mkcurve builds from a
 * list of cubic segments. spl_convert chooses the path: rational order 3 goes to spl_convseg,
 * order 2 and cubics with unit weights are written span by span, and the rest go through
 * approximate. That one fits an intermediate cubic and calls spl_convert again on it, so both
 * paths end in the same segment writer. The approximation's arrays and the segment list lie in one
 * pool block, which spl_convert takes and gives back.
 */
#include "curves/splconvert.h"

#include <cmath>
#include <cstring>

#include "base/arena.h"
#include "base/memory.h"
#include "curves/splapprox.h"
#include "curves/splconvjoin.h"
#include "curves/splconvseg.h"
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
  // The arrays are sized for order kMaxK, so the caller must refuse higher orders before this
  // call.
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

// The approximation path: the boundary points of the spans F .. L and their parameters, an
// approximating polynomial cubic through them, and that cubic converted exactly. The
// intermediate cubic is deleted on every path.
void approximate(int32_t mode, const int32_t* hold, double tol, int64_t m, double* work, double u0,
                 double u1, int32_t sf, int32_t sl, int32_t ncp, ELEM_REF& result, BSPCACHE& cache,
                 int32_t& status) {
  // The parts take 36m + 40 doubles in all, within the 36m + 88 that spl_convert reserves. A
  // change to one size here must be matched there.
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
  int32_t s = sf, j = 0;
  double tlo = u0;
  for (int32_t guard = 0; s > 0 && guard <= ncp && j + 1 < m; ++guard) {
    double p[3];
    bsp_evalpt(hold, 1, tlo, od, p, cache);
    ++j;
    knots[j + 2] = tlo;
    std::memcpy(bpts + 3 * (j - 1), p, sizeof p);
    if (s == sl) break;
    int32_t next = 0;
    double ta = 0, tb = 0;
    bsp_knotnext(hold, s, next, ta, tb);
    s = next;
    tlo = ta;
  }
  const int32_t np = j + 1;
  std::memcpy(bpts + 3 * (np - 1), e1, 3 * sizeof(double));
  // End knots become fourfold, as a cubic needs. Two spans 0 .. 1 .. 2 give np = 3 and the nine
  // knots 0 0 0 0 1 2 2 2 2.
  knots[np + 2] = u1;
  for (int32_t q = 0; q < 3; ++q) {
    knots[q] = knots[3];
    knots[np + 3 + q] = knots[np + 2];
  }
  int32_t inter[SH_REC] = {0};
  int32_t st = 0;
  const auto limit = static_cast<int32_t>(m);
  if (mode == 1) {
    // Kind 3 samples the source in the result's own parameter: no parameter curve.
    spl_approx(3, 0, hold, nullptr, np, knots, bpts, nullptr, e0 + 3, e1 + 3, 4, tol, limit, 500,
               cache, inter, st, w1, w2, w3, wpts, cps);
  } else if (mode == 2) {
    spl_convjoin(1, 0, hold, hold, np, knots, bpts, 4, tol, 0, cache, inter, st);
  } else {
    st = 1;  // no approximation step of that mode
  }
  // Taken before the conversion so that the element can be deleted whatever status follows; the
  // deletion's own status is dropped in favour of the conversion's.
  const ELEM_REF ie{inter[SH_HDL], inter[SH_OFF]};
  if (st == 0) spl_convert(1, inter, tol, result, st);
  else st = 4;
  if (ie.hdl != 0) {
    int32_t ds = 0;
    el_delete(ie, ds);
  }
  status = st;
}

}  // namespace

// Status 1 refuses the curve's form or range, 2 a rational order 3 without four doubles per point,
// and 4 means no work space or a failed approximation. mode matters only when the curve has to be
// approximated.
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
  // Tests kind and not r: a curve with unit weights still stores the weight as its fourth double.
  if ((kind != 0 ? dim - 1 : dim) != 3) {  // the segment chain holds 3-d points
    status = 1;
    return;
  }
  // The work block (SPLWORK): the segment list, then the approximation's parts.
  const int64_t m = exact ? n : 10 * static_cast<int64_t>(n);
  // Counted in 64 bits, since 720 words per point pass the int32 range at about three million
  // points.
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
  double u0 = 0, u1 = 0, tk = 0, tn1 = 0;
  crv_getrange(hold, u0, u1, tk, tn1);
  int32_t sl = 0, sf = 0, code = 0, d = 0;
  double al = 0, bl = 0, af = 0, bf = 0;
  crv_findspan(hold, u1, sl, al, bl, code);
  // When u1 falls on the start of the span found, that span would add a piece of zero length, so
  // the one before it becomes the last.
  if (sl > 0 && spl_releq(u1, al) == 1) {
    const int32_t s0 = sl;
    crv_knotprev(hold, s0, sl, d, al, bl);
  }
  crv_findspan(hold, u0, sf, af, bf, code);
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
    // The last piece stops at u1, which may lie inside its span.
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
    // Tangents are scaled to a local parameter 0 .. 1: over 0.5 .. 1 a derivative of (2, 0, 0) is
    // stored as (1, 0, 0).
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
    int32_t next = 0;
    double ta = 0, tb = 0;
    bsp_knotnext(hold, s, next, ta, tb);
    s = next;
    tlo = ta;
    shi = tb;
  }
  seg[0] = 1.0;
  seg[1] = 0.0;
  seg[2] = j;
  seg[3] = 1.0;
  // A segment holds only its start point, its end being the next one's start, so the last end
  // point closes the list. Two segments take 4 + 26 + 3 = 33 doubles, the 13j + 7 passed below.
  std::memcpy(seg + 4 + 13 * j, pend, sizeof pend);
  int32_t mk = 0;
  dt_mkcurve(2, result, 13 * j + 7, seg, mk);
  finish(mk);
}

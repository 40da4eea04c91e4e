/*
 * Finds where a set of trim curves comes nearest to a point or to another curve, and gives those
 * places surface parameters. Both searches run in two passes. The first walks the trim curves and
 * collects provisional records of nearly equal distance, with src naming the curve of each. The
 * second maps the records to (u, v) through spl_trimcrvuv and moves the successful ones down over
 * those that failed. Both share the list rules: keep_distance counts a new point before it is
 * stored, and room_for, called after it, may take that count back or refuse the point.
 */
#include "curves/surfaces/spltrimnear.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/vec3.h"
#include "curves/approx/ptxwork.h"
#include "curves/approx/splclose.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/srfrec.h"
#include "curves/surfaces/spllinesrf.h"
#include "curves/surfaces/splorient.h"
#include "curves/surfaces/srfnorm.h"
#include "model/delete.h"
#include "modelfile/vectol.h"
#include "regen/pamkinst.h"

namespace {

constexpr int32_t kNewtonIts = 20;
constexpr int32_t kAxisHits = 5;
// 2 + 4 * 3 doubles, the layout of a solution row with n = 3, so a hit's surface point starts at
// index 2.
constexpr int32_t kHitLen = 14;    // a line hit: u, v, S, Su, Sv, N
constexpr int32_t kCloseMax = 30;  // approaches of two curves the search may keep

double dist2(const double* a, const double* b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

void holder(int32_t* h, int32_t hdl, int32_t off) {
  std::memset(h, 0, sizeof(int32_t) * SH_REC);
  h[SH_HDL] = hdl;
  h[SH_OFF] = off;
}

// A solution row at (u, v): the surface point, its tangents and their cross product, n
// coordinates each (the first three written, the rest zero). False when the surface gives
// no 3-D point there.
bool surface_row(const int32_t* srf, const int32_t n, double u, double v, SRFCACHE& cache,
                 double* row) {
  // Counts of 2 in u and v give four vectors of three doubles, with S at 0, Su at 3 and Sv at 6.
  double ev[12] = {};
  int32_t od = 0;
  bsp_srfeval(srf, 0, 2, 2, u, v, od, ev, cache);
  // Nothing has been written to row yet, so a failure leaves the caller's slot as it was.
  if (od != 3) return false;
  std::memset(row, 0, sizeof(double) * static_cast<std::size_t>(4 * n + 2));
  row[0] = u;
  row[1] = v;
  const double* su = ev + 3;
  const double* sv = ev + 6;
  double nn[3];
  vec_cross3(su, sv, nn);
  const int32_t nc = std::min(n, 3);
  for (int32_t c = 0; c < nc; ++c) {
    row[2 + c] = ev[c];
    row[2 + n + c] = su[c];
    row[2 + 2 * n + c] = sv[c];
    row[2 + 3 * n + c] = nn[c];
  }
  return true;
}

// Step 3 of the collection shared by both searches: how the found distance d changes the
// list. Returns false when the point is not kept.
bool keep_distance(double d, double tau, bool& have, double& delta, int32_t& count,
                   int32_t& overflow) {
  if (!have) {
    have = true;
    delta = d;
    count = 1;
    return true;
  }
  // With tau 0.01 and delta 5.0, a distance of 5.005 joins the list, 5.02 is refused and 4.98
  // restarts it. A distance of 4.995 also joins but leaves delta at 5.0, so the reference does not
  // creep as points are added.
  if (std::fabs(d - delta) < tau) {
    ++count;
    return true;
  }
  if (d - delta >= tau) return false;
  // Nearer by tau or more: the list starts again, even after an overflow.
  overflow = 0;
  count = 1;
  delta = d;
  return true;
}

// Step 4: a duplicate of an earlier record is dropped; a point past the room sets the
// overflow. True when the point goes into record count.
bool room_for(bool dup, int32_t& count, int32_t room, int32_t& overflow) {
  // Tested before the room, so a duplicate that arrives when the list is full does not raise the
  // overflow.
  if (dup) {
    --count;
    return false;
  }
  if (count > room) {
    overflow = 1;
    return false;
  }
  return true;
}

}  // namespace

void spl_trimcrvuv(const int32_t& /*ignored1*/, const int32_t& /*ignored2*/, const int32_t& /*n*/,
                   const int32_t* srf, const double* f, const int32_t& /*ignored3*/,
                   const int32_t& /*ignored4*/, const double& t, const ELEM_REF& pcurve,
                   const ELEM_REF& scurve, SRFCACHE& cache, double* work, double* uv,
                   int32_t& status) {
  status = 0;
  ELEM_REF inst{0, 0};
  int32_t st = 0;
  pa_mkinst(-1, pcurve, nullptr, inst, st);
  if (st != 0) {
    status = st;
    return;
  }
  const double t0 = vectol.trimuv;
  double ulo = 0, uhi = 0, vlo = 0, vhi = 0, r[4];
  bsp_srfgetrng(srf, ulo, uhi, vlo, vhi, r[0], r[1], r[2], r[3]);
  int32_t ih[SH_REC], sh[SH_REC];
  holder(ih, inst.hdl, inst.off);
  holder(sh, scurve.hdl, scurve.off);
  // Must come before the range is read and t is used: t belongs to the space curve, and it fits
  // the instance only once both run the same way.
  spl_trimadjust(1, ih, sh, srf, cache, st);
  double ta = 0, tb = 0, k0 = 0, k1 = 0;
  crv_getrange(ih, ta, tb, k0, k1);

  bool found = false;  // (u, v) from the foot-point iteration
  bool onf = false;    // its point lies within t0 of F
  if (ta <= t && t <= tb) {
    BSPCACHE bc{};
    bc.w[BC_USER] = 500;
    double s0[3] = {};
    int32_t od = 0;
    bsp_evalpt(ih, 1, t, od, s0, bc);
    if (od == 2) {
      int32_t ns = 0, on = 0;
      double d = 0, u = 0, v = 0;
      bsp_srfnewton(0, srf, t0, f, s0[0], s0[1], kNewtonIts, ulo, uhi, vlo, vhi, ns, on, d, u, v,
                    work, cache, 0);
      // The result is kept even when it lies t0 or more from F. With t0 = 0.001 and d = 0.02, uv
      // is set but onf stays false, so the axis lines are tried; a hit there replaces uv,
      // otherwise the Newton result stands with status 0.
      if (ns == 0 || on == 1) {
        uv[0] = u;
        uv[1] = v;
        found = true;
        onf = on == 1 || d < t0;
      }
    }
  }
  if (!onf) {
    // The lines through F along the axes; the first hit on F itself gives (u, v).
    static const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double tl[2] = {t0, 0.0};
    bool hit = false;
    for (int32_t a = 0; a < 3 && !hit; ++a) {
      double hits[kAxisHits * kHitLen];
      int32_t nh = kAxisHits, hs = 0;
      spl_linesrf0(f, axes[a], srf, tl, nh, hits, hs);
      // Only a negative status rules the axis out; otherwise the hits returned are still checked
      // against F.
      if (hs < 0) continue;
      // nh went in as the room and comes back as the number of hits; the clamp keeps the loop
      // inside the array.
      nh = std::clamp(nh, 0, kAxisHits);
      for (int32_t h = 0; h < nh; ++h) {
        const double* row = hits + static_cast<std::ptrdiff_t>(h) * kHitLen;
        if (dist2(row + 2, f) < t0 * t0) {
          uv[0] = row[0];
          uv[1] = row[1];
          hit = true;
          break;
        }
      }
    }
    if (!hit && !found) status = 1;
  }
  // The instance goes on every path.
  el_delete(inst, st);
}

void spl_trimnearest(const int32_t& /*ignored*/, const double& tau, const double* p,
                     const int32_t* srf, const int32_t& n, const int32_t& ncurves,
                     const int32_t& hdl, const int32_t* pcurves, const int32_t* scurves,
                     const int32_t& max, int32_t* src, SRFCACHE& cache, const double* refp,
                     const double* refdir, int32_t& overflow, int32_t& count, double* recs,
                     double& dmin, int32_t& status) {
  status = 0;
  overflow = 0;
  count = 0;
  if (n < 1) return;
  const int32_t stride = 4 * n + 2;
  const int32_t room = std::max(max, 0);
  const int32_t nc = std::min(n, 3);
  bool have = false;
  double delta = 0.0;
  for (int32_t j = 1; j <= ncurves; ++j) {
    int32_t ch[SH_REC];
    holder(ch, hdl, scurves[j - 1]);
    double lo = 0, hi = 0, k0 = 0, k1 = 0;
    crv_getrange(ch, lo, hi, k0, k1);
    int32_t statw[3] = {0, 0, 500};
    int32_t m = 0, st = 0;
    double f[4] = {}, der[4] = {}, t = 0.0, d = 0.0;
    bsp_ptxwork(2, p, ch, lo, hi, refp, refdir, statw, m, f, der, t, d, st);
    if ((st != 0 && st != 10) || m != 3) continue;
    if (!keep_distance(d, tau, have, delta, count, overflow)) continue;
    // After an overflow nothing more is stored, yet the remaining curves are still measured,
    // because a clearly nearer one restarts the list and clears the overflow.
    if (overflow != 0) continue;
    bool dup = false;
    // count already includes the new point, so the stored records are 0 to count - 2.
    for (int32_t r = 0; r + 1 < count && r < room && !dup; ++r)
      dup = dist2(recs + static_cast<std::ptrdiff_t>(r) * stride + 2, f) < tau * tau;
    if (!room_for(dup, count, room, overflow)) continue;
    double* rec = recs + static_cast<std::ptrdiff_t>(count - 1) * stride;
    std::memset(rec, 0, sizeof(double) * static_cast<std::size_t>(stride));
    rec[0] = t;  // provisional: the curve parameter until the mapping
    for (int32_t c = 0; c < nc; ++c) rec[2 + c] = f[c];
    src[count - 1] = j;
  }
  // An overflow leaves count above the room; only the records really stored go on to the mapping.
  count = std::min(count, room);

  // The mapping to surface parameters; records that fail drop out.
  int32_t kept = 0;
  for (int32_t r = 0; r < count; ++r) {
    const double* rec = recs + static_cast<std::ptrdiff_t>(r) * stride;
    const int32_t j = src[r];
    // A copy is needed because the row written below may be this same record. As kept never
    // exceeds r, records not yet mapped are not overwritten.
    const double f[3] = {rec[2], nc > 1 ? rec[3] : 0.0, nc > 2 ? rec[4] : 0.0};
    double work[27], uv[2] = {};
    int32_t st = 0;
    spl_trimcrvuv(0, 0, n, srf, f, 0, 0, rec[0], ELEM_REF{hdl, pcurves[j - 1]},
                  ELEM_REF{hdl, scurves[j - 1]}, cache, work, uv, st);
    if (st != 0) continue;
    if (!surface_row(srf, n, uv[0], uv[1], cache,
                     recs + static_cast<std::ptrdiff_t>(kept) * stride))
      continue;
    src[kept] = j;
    ++kept;
  }
  count = kept;
  // The distance comes from the first pass, so dmin is set even if the mapping then drops all
  // records.
  if (have) dmin = delta;
}

void spl_trimnearcrv(const int32_t& /*ignored*/, const double* tol, const int32_t* crv,
                     const int32_t* srf, const int32_t& n, const int32_t& ncurves,
                     const int32_t& hdl, const int32_t* pcurves, const int32_t* scurves,
                     const int32_t& max, int32_t* src, const int32_t& nru, const int32_t& nrv,
                     SRFCACHE& cache, const double* refp, const double* refdir, int32_t& overflow,
                     int32_t& count, double* recs, double& dmin, int32_t& status) {
  status = 0;
  overflow = 0;
  count = 0;
  const double tau = tol[0], same = tol[3];
  const int32_t room = std::max(max, 0);
  bool have = false;
  double delta = 0.0;
  std::vector<double> res(static_cast<std::size_t>(kCloseMax) * 14);
  for (int32_t j = 1; j <= ncurves; ++j) {
    int32_t ch[SH_REC];
    holder(ch, hdl, scurves[j - 1]);
    int32_t nres = 0, st = 0;
    double d = 0.0;
    spl_crvcrv(11, crv, ch, same, kCloseMax, refp, refdir, 3, nres, res.data(), d, st);
    if (st != 0 && st != 21 && st != 7) continue;
    if (nres < 1) continue;
    // Only the first approach returned is used, so a trim curve adds at most one record.
    const double* a = res.data();  // the approach picked (s, t, point on A, on B, tangents)
    const auto put = [&](int32_t at) {
      double* rec = recs + static_cast<std::ptrdiff_t>(at) * SPL_NEARCRVREC;
      std::memset(rec, 0, sizeof(double) * SPL_NEARCRVREC);
      rec[NC_S] = a[0];
      rec[NC_T] = a[1];
      std::memcpy(rec + NC_PA, a + 2, sizeof(double) * 3);
      std::memcpy(rec + NC_PB, a + 5, sizeof(double) * 3);
      src[at] = j;
    };
    if (st == 7) {
      // The curves meet: that approach is the only record.
      if (room >= 1) put(0);
      // Record 0 is overwritten, and with count at 1 earlier records no longer matter. Later trim
      // curves are not searched.
      count = std::min(room, 1);
      overflow = 11;
      have = true;
      delta = d;
      break;
    }
    if (!keep_distance(d, tau, have, delta, count, overflow)) continue;
    if (overflow != 0) continue;
    bool dup = false;
    for (int32_t r = 0; r + 1 < count && r < room && !dup; ++r) {
      const double* q = recs + static_cast<std::ptrdiff_t>(r) * SPL_NEARCRVREC;
      // Both points must agree: two approaches that share a point on the operand but touch the
      // trim curves at different places both stay.
      dup = dist2(q + NC_PA, a + 2) < same * same && dist2(q + NC_PB, a + 5) < same * same;
    }
    if (!room_for(dup, count, room, overflow)) continue;
    put(count - 1);
  }
  count = std::min(count, room);

  // The limit of 3 bounds the evaluation to 3 * 3 * 3 = 27 doubles, which fills ev exactly and
  // ends the record at 13 + 27 = 40.
  const int32_t du = std::clamp(nru, 1, 3), dv = std::clamp(nrv, 1, 3);
  int32_t kept = 0;
  for (int32_t r = 0; r < count; ++r) {
    const double* rec = recs + static_cast<std::ptrdiff_t>(r) * SPL_NEARCRVREC;
    const int32_t j = src[r];
    double work[27], uv[2] = {};
    int32_t st = 0;
    spl_trimcrvuv(0, 0, n, srf, rec + NC_PB, 0, 0, rec[NC_T], ELEM_REF{hdl, pcurves[j - 1]},
                  ELEM_REF{hdl, scurves[j - 1]}, cache, work, uv, st);
    if (st != 0) continue;
    double ev[27] = {};
    int32_t od = 0;
    bsp_srfeval(srf, 0, du, dv, uv[0], uv[1], od, ev, cache);
    if (od != 3) continue;
    double ca[6] = {};
    BSPCACHE bc{};
    bc.w[BC_USER] = 500;
    bsp_evalpt(crv, 2, rec[NC_S], od, ca, bc);
    double* out = recs + static_cast<std::ptrdiff_t>(kept) * SPL_NEARCRVREC;
    if (out != rec) std::memmove(out, rec, sizeof(double) * SPL_NEARCRVREC);
    out[NC_U] = uv[0];
    out[NC_V] = uv[1];
    // od now belongs to the operand's evaluation. If that gives no 3-D point, the record keeps the
    // point from the search and a zero derivative.
    if (od == 3) {
      std::memcpy(out + NC_PA, ca, sizeof(double) * 3);
      std::memcpy(out + NC_DA, ca + 3, sizeof(double) * 3);
    }
    // With du = 2 and dv = 1 this writes six doubles, S and then Su; the rest stay zero from put.
    std::memcpy(out + NC_SRF, ev, sizeof(double) * static_cast<std::size_t>(3 * du * dv));
    src[kept] = j;
    ++kept;
  }
  count = kept;
  if (have) dmin = delta;
}

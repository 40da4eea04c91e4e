/*
 * Projects one point onto six iso-parameter curves, turns each curve parameter found back into a
 * (u, v) pair and evaluates the surface there. The index e ties fixed, fl, isos, recs and dist
 * together, while order alone carries the ranking, so records stay in place. Curve making comes
 * first, and one failure there ends the call before any search.
 */
#include "curves/splseed.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "curves/ptxwork.h"
#include "curves/splrec.h"
#include "curves/srfiso.h"
#include "curves/srfrec.h"

void spl_seedsrf(const int32_t& k, const int32_t& make, const double* p, const int32_t* hold,
                 const int32_t& n, const double& tol, const double* refp, const double* refdir,
                 SRFCACHE& cache, double* recs, double* dist, int32_t* order, int32_t* flags,
                 ELEM_REF* isos, int32_t& status) {
  status = 0;
  double ua = 0, ub = 0, va = 0, vb = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0;
  bsp_srfgetrng(hold, ua, ub, va, vb, t1, t2, t3, t4);
  if (ub - ua < tol || vb - va < tol) {
    status = 11;
    return;
  }
  const double um = (ua + ub) * 0.5, vm = (va + vb) * 0.5;
  const double fixed[6] = {va, vm, vb, ua, um, ub};
  if (k != 11 && k != 31) {
    // Cleared up front, so that after status 12 the entries past the failing curve read 0, 0.
    for (int32_t e = 0; e < 6; ++e) isos[e] = ELEM_REF{0, 0};
    for (int32_t e = 0; e < 6; ++e) {
      int32_t crv[SH_REC] = {};
      int32_t st = 0;
      if (e < 3)
        spl_srfiso(make, hold, 1, ua, ub, fixed[e], crv, st);
      else
        spl_srfiso(make, hold, 2, va, vb, fixed[e], crv, st);
      // Stored before st is tested, so a reference left by a failing call still reaches the
      // caller.
      isos[e] = ELEM_REF{crv[SH_HDL], crv[SH_OFF]};
      if (st != 0) {
        status = 12;
        return;
      }
    }
  }
  const int32_t fl[6] = {1, 0, 1, 1, 0, 1};
  const int32_t kind = (k == 21 || k == 31) ? 11 : 1;
  const int32_t stride = 3 * n + 2;
  const int32_t nc = n < 3 ? n : 3;
  bool failed[6] = {};
  for (int32_t e = 0; e < 6; ++e) {
    flags[e] = fl[e];
    order[e] = e + 1;
    int32_t crv[SH_REC] = {};
    crv[SH_HDL] = isos[e].hdl;
    crv[SH_OFF] = isos[e].off;
    int32_t statw[3] = {0, 0, 500};
    int32_t m = 0, st = 0;
    double pt[4] = {}, der[4] = {}, t = 0.0, dd = 0.0;
    bsp_ptxwork(kind, p, crv, 0.0, 0.0, refp, refdir, statw, m, pt, der, t, dd, st);
    double* r = recs + static_cast<std::ptrdiff_t>(e) * stride;
    if (st != 0) {
      // No point found: the candidate sorts last and is never delivered.
      failed[e] = true;
      dist[e] = std::numeric_limits<double>::infinity();
      std::memset(r, 0, sizeof(double) * static_cast<std::size_t>(stride));
      continue;
    }
    const double u = e < 3 ? t : fixed[e], v = e < 3 ? fixed[e] : t;
    double ev[12] = {};
    int32_t od = 0;
    // With three result coordinates, Su starts at ev[3] and Sv at ev[6]; S is taken from the curve
    // search instead.
    bsp_srfeval(hold, 0, 2, 2, u, v, od, ev, cache);
    r[0] = u, r[1] = v;
    for (int32_t c = 0; c < nc; ++c) {
      r[2 + c] = pt[c];
      r[2 + n + c] = ev[3 + c];
      r[2 + 2 * n + c] = ev[6 + c];
    }
    dist[e] = dd;
  }
  // Five passes of neighbour exchanges, only when the later one is strictly nearer.
  for (int32_t pass = 0; pass < 5; ++pass)
    for (int32_t i = 0; i + 1 < 6; ++i)
      if (dist[order[i + 1] - 1] < dist[order[i] - 1]) std::swap(order[i], order[i + 1]);
  // Zeros go in only after sorting, since the exchanges index dist through order. Distances 5, 3,
  // infinite (failed), 4, 6, 7 give 2, 4, 1, 5, 6, 3, then the 3 becomes 0.
  for (int32_t i = 0; i < 6; ++i)
    if (failed[order[i] - 1]) order[i] = 0;
}

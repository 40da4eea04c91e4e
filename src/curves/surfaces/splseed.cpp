/*
 * Reduces the search for starting points on a surface to nearest-point searches on curves lying in
 * it. Each curve's result becomes a (u, v) pair, at which the surface is evaluated into one
 * record. On an iso curve the found parameter is one coordinate and the fixed value the other, so
 * the list of fixed values must stay in step with the list of curves. spl_seedsrf leaves its
 * records in curve order and sorts only the index array, while spl_seedtrim writes its records
 * already sorted. Curves made here are left to the caller to delete, also after most failures.
 */
#include "curves/surfaces/splseed.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "curves/approx/ptxwork.h"
#include "curves/splrec.h"
#include "curves/srfrec.h"
#include "curves/surfaces/spltrimnear.h"
#include "curves/surfaces/srfiso.h"
#include "model/delete.h"

namespace {

// A candidate record at (u, v): S (the point found, or the surface's own point when pt is
// nullptr), Su and Sv from the evaluation with derivative counts 2 and 2; the first three
// coordinates of each vector written.
void seed_record(const int32_t* hold, int32_t n, double u, double v, const double* pt,
                 SRFCACHE& cache, double* r) {
  // Room for the 2 x 2 derivative orders of a three-dimensional point: S at 0, Su at 3, Sv at 6,
  // and the mixed derivative at 9, which is not used.
  double ev[12] = {};
  int32_t od = 0;
  bsp_srfeval(hold, 0, 2, 2, u, v, od, ev, cache);
  r[0] = u, r[1] = v;
  // The vectors lie n apart in the record but at most three values go into each. With n = 4 the
  // fourth coordinate keeps what the caller put there, so the record should be zeroed beforehand.
  const int32_t nc = n < 3 ? n : 3;
  for (int32_t c = 0; c < nc; ++c) {
    r[2 + c] = pt != nullptr ? pt[c] : ev[c];
    r[2 + n + c] = ev[3 + c];
    r[2 + 2 * n + c] = ev[6 + c];
  }
}

}  // namespace

void spl_seedsrf(const int32_t& k, const int32_t& make, const double* p, const int32_t* hold,
                 const int32_t& n, const double& tol, const double* refp, const double* refdir,
                 SRFCACHE& cache, double* recs, double* dist, int32_t* order, int32_t* flags,
                 ELEM_REF* isos, int32_t& status) {
  status = 0;
  double ua = 0, ub = 0, va = 0, vb = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0;
  bsp_srfgetrng(hold, ua, ub, va, vb, t1, t2, t3, t4);
  // Tested before isos is touched, so after status 11 it still holds what the caller passed in.
  if (ub - ua < tol || vb - va < tol) {
    status = 11;
    return;
  }
  const double um = (ua + ub) * 0.5, vm = (va + vb) * 0.5;
  // Entries 0 to 2 fix v and 3 to 5 fix u. Curves handed in through isos must follow this order,
  // because (u, v) is rebuilt from fixed[e] and not from the curve.
  const double fixed[6] = {va, vm, vb, ua, um, ub};
  if (k != 11 && k != 31) {
    // All six are cleared first, so that after a failure part way the entries not reached are null
    // references and not leftovers.
    for (int32_t e = 0; e < 6; ++e) isos[e] = ELEM_REF{0, 0};
    for (int32_t e = 0; e < 6; ++e) {
      int32_t crv[SH_REC] = {};
      int32_t st = 0;
      if (e < 3)
        spl_srfiso(make, hold, 1, ua, ub, fixed[e], crv, st);
      else
        spl_srfiso(make, hold, 2, va, vb, fixed[e], crv, st);
      // Stored before the status is tested, so the caller also gets the reference of the curve
      // whose making failed.
      isos[e] = ELEM_REF{crv[SH_HDL], crv[SH_OFF]};
      if (st != 0) {
        status = 12;
        return;
      }
    }
  }
  // Matches the order of fixed: the middle entry of each group of three is the middle line.
  const int32_t fl[6] = {1, 0, 1, 1, 0, 1};
  const int32_t kind = (k == 21 || k == 31) ? 11 : 1;
  const int32_t stride = 3 * n + 2;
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
    // For e = 1 the record lies at (t, vm), for e = 4 at (um, t). S is the point found on the
    // curve, the derivatives come from the surface.
    seed_record(hold, n, e < 3 ? t : fixed[e], e < 3 ? fixed[e] : t, pt, cache, r);
    dist[e] = dd;
  }
  // Five passes of neighbour exchanges, only when the later one is strictly nearer.
  for (int32_t pass = 0; pass < 5; ++pass)
    for (int32_t i = 0; i + 1 < 6; ++i)
      if (dist[order[i + 1] - 1] < dist[order[i] - 1]) std::swap(order[i], order[i + 1]);
  // Must follow the sort, which indexes dist by order[i] - 1: a 0 entry there would read before
  // the array.
  for (int32_t i = 0; i < 6; ++i)
    if (failed[order[i] - 1]) order[i] = 0;
}

void spl_seedtrim(const int32_t& k, const int32_t& make, const double* p, const int32_t* hold,
                  const int32_t& n, const double& tol, const double* refp, const double* refdir,
                  const int32_t& nb, const int32_t* scurves, const int32_t* pcurves,
                  const double* ur, const double* vr, SRFCACHE& cache, double* cdist,
                  int32_t* corder, double* cuv, double* recs, double* dist, int32_t* order,
                  int32_t* flags, int32_t& niso, ELEM_REF* isos, int32_t& status) {
  // Set ahead of the checks, so the flags have values whichever way the routine returns.
  for (int32_t e = 0; e < 6; ++e) flags[e] = 1;
  status = 0;
  niso = 0;
  const double ua = ur[0], ub = ur[1], va = vr[0], vb = vr[1];
  if (ub - ua < tol || vb - va < tol) {
    status = 11;
    return;
  }
  // The work arrays need nb + 6 entries, so nb may be 500 at most.
  if (nb < 0 || nb > SPL_SEEDWORK - 6 || n < 1) {
    status = 12;
    return;
  }
  const double um = (ua + ub) * 0.5, vm = (va + vb) * 0.5;
  const int32_t hdl = hold[SH_HDL];

  // The trim curves.
  for (int32_t i = 0; i < nb; ++i) {
    int32_t crv[SH_REC] = {};
    crv[SH_HDL] = hdl;
    crv[SH_OFF] = scurves[i];
    int32_t statw[3] = {0, 0, 500};
    int32_t m = 0, st = 0;
    double f[4] = {}, der[4] = {}, t = 0.0, d = 0.0;
    bsp_ptxwork(k == 21 ? 11 : 1, p, crv, 0.0, 0.0, refp, refdir, statw, m, f, der, t, d, st);
    // Status 10 is accepted like 0. Unlike an iso curve, a trim curve without a usable
    // three-dimensional point ends the whole search; niso is still 0 then, so nothing needs
    // deleting.
    if ((st != 0 && st != 10) || m != 3) {
      status = 12;
      return;
    }
    cdist[i] = d;
    double work[27], uv[2] = {};
    spl_trimcrvuv(0, 0, n, hold, f, 0, 0, t, ELEM_REF{hdl, pcurves[i]}, ELEM_REF{hdl, scurves[i]},
                  cache, work, uv, st);
    if (st != 0) {
      status = 12;
      return;
    }
    cuv[2 * i] = uv[0];
    cuv[2 * i + 1] = uv[1];
  }

  // The iso curves: va, vb, vm along u, then ua, ub, um along v.
  const double fixed[6] = {va, vb, vm, ua, ub, um};
  // Counts the candidates with a point found. Every trim curve has one by now, so it starts at nb.
  int32_t real = nb;
  for (int32_t e = 0; e < 6; ++e) isos[e] = ELEM_REF{0, 0};
  for (int32_t e = 0; e < 6; ++e) {
    const bool alongu = e < 3;
    const double a = alongu ? ua : va, b = alongu ? ub : vb;
    int32_t crv[SH_REC] = {};
    int32_t st = 0;
    spl_srfiso(make, hold, alongu ? 1 : 2, a, b, fixed[e], crv, st);
    if (st != 0 || crv[SH_OFF] == 0) {
      // A curve that could not be made is no candidate; a half-made one goes at once.
      if (crv[SH_OFF] != 0) {
        int32_t ds = 0;
        el_delete(ELEM_REF{crv[SH_HDL], crv[SH_OFF]}, ds);
      }
      continue;
    }
    // Made curves are packed without gaps, while fixed is still indexed by e. With nb = 2 and the
    // curve for e = 1 not made, e = 2 goes to isos[1] and is candidate 3.
    isos[niso] = ELEM_REF{crv[SH_HDL], crv[SH_OFF]};
    const int32_t c = nb + niso;
    ++niso;
    int32_t statw[3] = {0, 0, 500};
    int32_t m = 0;
    double f[4] = {}, der[4] = {}, t = 0.0, d = 0.0;
    bsp_ptxwork(k == 21 ? 12 : 2, p, crv, a, b, refp, refdir, statw, m, f, der, t, d, st);
    if (st != 0 && st != 10) {
      // No point found: the candidate sorts after every real one and is never delivered
      // while six real ones exist.
      cdist[c] = std::numeric_limits<double>::infinity();
      cuv[2 * c] = alongu ? a : fixed[e];
      cuv[2 * c + 1] = alongu ? fixed[e] : a;
      continue;
    }
    ++real;
    cdist[c] = d;
    cuv[2 * c] = alongu ? t : fixed[e];
    cuv[2 * c + 1] = alongu ? fixed[e] : t;
  }
  const int32_t total = nb + niso;
  // With nb = 0 all six iso searches must succeed, with nb of 6 or more none need to. On this
  // return the records, dist and order are not written, but niso and isos name curves the caller
  // still has to delete.
  if (real < 6) {
    status = 6;
    return;
  }
  for (int32_t i = 0; i < total; ++i) corder[i] = i + 1;
  for (int32_t pass = 0; pass + 1 < total; ++pass)
    for (int32_t i = 0; i + 1 < total; ++i)
      if (cdist[corder[i + 1] - 1] < cdist[corder[i] - 1]) std::swap(corder[i], corder[i + 1]);

  const int32_t stride = 3 * n + 2;
  for (int32_t e = 0; e < 6; ++e) {
    // corder is 1-based. With nb = 2, corder[0] = 5 means candidate 4, an iso curve, whose record
    // comes first with flag 0.
    const int32_t c = corder[e] - 1;
    double* r = recs + static_cast<std::ptrdiff_t>(e) * stride;
    std::memset(r, 0, sizeof(double) * static_cast<std::size_t>(stride));
    // The curve points were not kept, so S is evaluated from the surface at (u, v).
    seed_record(hold, n, cuv[2 * c], cuv[2 * c + 1], nullptr, cache, r);
    dist[e] = cdist[c];
    order[e] = e + 1;
    flags[e] = c >= nb ? 0 : 1;
  }
}

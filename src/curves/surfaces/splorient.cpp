/*
 * Reverses spline curves, and uses that to make a trim curve in the parameter plane run the way of
 * its space curve. The trim curve's tangent at mid-range is carried onto the surface by the first
 * derivatives there and compared with the space curve's tangent at its own mid-range. A reversed
 * copy is built first and only then takes the original's place, so a copy that fails leaves the
 * original as it was.
 */
#include "curves/surfaces/splorient.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/surfaces/splsolvsteps.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/filter.h"

void bsp_reverse(const int32_t& mode, const int32_t* a, int32_t* out, int32_t& status) {
  SPLREC r;
  if (!crv_resolve(a, r) || r.n < r.k || r.k < 1) {
    status = 1;
    return;
  }
  const int32_t k = r.k, kind = r.kind, dim = r.dim, n = r.n;
  std::vector<double> knots(static_cast<std::size_t>(n + k)), pts(static_cast<std::size_t>(n * dim));
  std::vector<double> rk(knots.size()), rp(pts.size());
  crv_getknots(a, 0, 1, n + k, knots.data());  // knots 1 .. n + k
  crv_getpts(a, 1, n, pts.data());
  // Reversing alone would make the knots fall, so they are negated too: 0, 0, 1, 3 becomes -3, -1,
  // 0, 0.
  for (int32_t q = 0; q < n + k; ++q) rk[static_cast<std::size_t>(q)] = -knots[static_cast<std::size_t>(n + k - 1 - q)];
  for (int32_t i = 0; i < n; ++i)
    std::memcpy(rp.data() + static_cast<std::ptrdiff_t>(i) * dim,
                pts.data() + static_cast<std::ptrdiff_t>(n - 1 - i) * dim, sizeof(double) * dim);
  int32_t desc[8] = {11000, 0, 1, 0, 0, 0, 0, 0};
  if (a[SH_HDL] != 0 && a[SH_OFF] != 0) {
    int32_t type = 0, sub = 0, disp = 0, cnt = 0;
    el_gethdr(ELEM_REF{a[SH_HDL], a[SH_OFF]}, type, sub, disp, cnt);
    if (type != 0) desc[0] = type, desc[1] = sub;
  } else {
    std::memcpy(desc, a + SH_DESC, sizeof desc);
  }
  // A tens digit of 1 in the mode, as in 12 or -12, passes all n + k knots; otherwise the array
  // passed starts at the second one.
  const bool all = ((mode < 0 ? -mode : mode) / 10) % 10 == 1;
  crv_newrec(mode, out, desc, k, kind, dim, n, all ? rk.data() : rk.data() + 1, rp.data(), status);
  if (status != 0) return;
  double lo = 0, hi = 0, tk = 0, tn = 0;
  crv_getrange(a, lo, hi, tk, tn);
  crv_getdomain(out, -hi, -lo);
}

void spl_srfpoint(const int32_t& mode, const int32_t* srf, SRFCACHE& cache, const double& u,
                  const double& v, const int32_t& /*unused6*/, double* /*unused7*/,
                  double* /*unused8*/, int32_t& status, double* pt, double* du, double* dv,
                  double* /*unused13*/, double* /*unused14*/) {
  spl_solvsteps().solvstep5(mode, srf, cache, u, v, pt, du, dv, status);
}

void spl_pcrvorient(const int32_t& mode, int32_t* a, const int32_t* b, const int32_t* srf,
                    SRFCACHE& cache, int16_t& result) {
  // The early returns below leave this 1, so curves that cannot be compared are never reversed.
  result = 1;
  BSPCACHE cc{};
  cc.w[BC_USER] = 500;
  double lo = 0, hi = 0, tk = 0, tn = 0, va[4] = {}, vb[6] = {};
  int32_t od = 0;
  crv_getrange(a, lo, hi, tk, tn);
  bsp_evalpt(a, 2, 0.5 * (lo + hi), od, va, cc);
  if (od != 2) return;
  double pt[3], su[3], sv[3];
  int32_t st = 0;
  spl_srfpoint(1, srf, cache, va[0], va[1], 0, nullptr, nullptr, st, pt, su, sv, nullptr, nullptr);
  if (st != 0) return;
  // Chain rule: va holds u, v and their derivatives along a, so T is the tangent of a's image on
  // the surface.
  const double T[3] = {va[2] * su[0] + va[3] * sv[0], va[2] * su[1] + va[3] * sv[1],
                       va[2] * su[2] + va[3] * sv[2]};
  // The cache was filled for a and must be cleared before b is evaluated.
  cc = BSPCACHE{};
  cc.w[BC_USER] = 500;
  crv_getrange(b, lo, hi, tk, tn);
  bsp_evalpt(b, 2, 0.5 * (lo + hi), od, vb, cc);
  if (od != 3) return;
  const double* q = vb + 3;
  if (std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]) < 1e-10) return;
  // Perpendicular tangents, with a product of 0, count as running against each other. The result
  // stays -1 after a has been reversed.
  if (!(q[0] * T[0] + q[1] * T[1] + q[2] * T[2] > 0.0)) result = -1;
  if (mode != 1 || result != -1) return;
  if (a[SH_HDL] != 0 && a[SH_OFF] != 0) {
    // The reversed copy as a work element; the two data blocks change places.
    std::vector<int32_t> c(SH_REC, 0);
    bsp_reverse(-2, a, c.data(), st);
    const ELEM_REF ce{c[SH_HDL], c[SH_OFF]};
    // Exchanging the data keeps a's element reference valid; ce then holds the old curve.
    if (st == 0) el_swap(ELEM_REF{a[SH_HDL], a[SH_OFF]}, ce, st);
    if (ce.off != 0) el_delete(ce, st);
  } else {
    std::vector<int32_t> c(static_cast<std::size_t>(SH_REC + a[SH_ROOM]), 0);
    c[SH_ROOM] = a[SH_ROOM];
    bsp_reverse(3, a, c.data(), st);
    // The words of a before SH_DESC stay as they are.
    if (st == 0) std::memcpy(a + SH_DESC, c.data() + SH_DESC, sizeof(int32_t) * static_cast<std::size_t>(SH_REC - SH_DESC + a[SH_ROOM]));
  }
}

void spl_trimadjust(const int32_t& mode, int32_t* a, const int32_t* b, const int32_t* srf,
                    SRFCACHE& cache, int32_t& status) {
  int16_t result = 0;
  spl_pcrvorient(mode, a, b, srf, cache, result);
  status = 0;
}

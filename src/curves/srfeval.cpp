#include "curves/srfeval.h"

#include <cmath>
#include <cstring>

#include "curves/splutil.h"
#include "curves/spline.h"
#include "curves/splplane.h"

namespace {

// The evaluator's shared work areas.
struct SRFWORK {
  double patch[SRF_MAXCOEF];  // the ku x kv points of the current patch
  double tabu[SPL_TABLE], tabv[SPL_TABLE];
  double knu[2 * SRF_MAXORDER], knv[2 * SRF_MAXORDER];
  double work[SRF_MAXCOEF];  // contraction scratch
  double rat[SRF_MAXRES];    // homogeneous derivatives of a rational surface
};
SRFWORK srfwork;

bool weight_ok(double w) {
  return w != 0.0 && std::isfinite(w);
}

bool shape_ok(int32_t ku, int32_t kv, int32_t kindu, int32_t kindv, int32_t dim) {
  if (ku < 1 || kv < 1 || ku > SRF_MAXORDER || kv > SRF_MAXORDER || dim < 1) return false;
  if (static_cast<int64_t>(dim) * ku * kv > SRF_MAXCOEF) return false;
  return (kindu == 0 && kindv == 0) || dim >= 2;
}

// Taylor table of the k basis functions that bear on a span, at the span's lower bound
// tlo, in the layout of bsp_basisfn in derivative mode 0: element (k - 1 - j) * k + r is
// the coefficient of s^j (s = x - tlo) of function r + 1. T holds the 2k - 2 local knots
// with the span between T[k - 2] and T[k - 1]. The basis recurrence runs on polynomials
// in s: its knot sums do not depend on x, so each step is a product with a linear factor.
template <int KC>
void span_taylor_k(const double* T, int32_t kr, double tlo, double* table) {
  const int32_t k = KC != 0 ? KC : kr;
  // Arrays of the order's own size when it is known, so that they stay in registers.
  constexpr int32_t M = KC != 0 ? KC : SRF_MAXORDER;
  // N[r][e]: coefficient of s^e of function r (0-based) of the current degree.
  double N[M][M];
  N[0][0] = 1.0;
  const int32_t i = k - 1;  // the span is T_i .. T_(i+1), 1-based
  auto K = [T](int32_t q) { return T[q - 1]; };
#pragma GCC unroll 4
  for (int32_t j = 1; j < k; ++j) {
    // left_m(s) = (tlo - T_(i+1-m)) + s, right_m(s) = (T_(i+m) - tlo) - s.
    double saved[M];
#pragma GCC unroll 4
    for (int32_t e = 0; e <= j; ++e) saved[e] = 0.0;
#pragma GCC unroll 4
    for (int32_t r = 0; r < j; ++r) {
      const double den = K(i + r + 1) - K(i + 1 - j + r);
      const double inv = den != 0.0 ? 1.0 / den : 0.0;
      const double rc = K(i + r + 1) - tlo, lc = tlo - K(i + 1 - j + r);
      // N[r] := saved + right_(r+1) N[r] / den; saved := left_(j-r) N[r] / den; from the
      // top coefficient down, so that N[r][e - 1] is still the old one.
#pragma GCC unroll 4
      for (int32_t e = j; e >= 0; --e) {
        const double lo = e < j ? N[r][e] * inv : 0.0, hi = e > 0 ? N[r][e - 1] * inv : 0.0;
        N[r][e] = saved[e] + rc * lo - hi;
        saved[e] = lc * lo + hi;
      }
    }
#pragma GCC unroll 4
    for (int32_t e = 0; e <= j; ++e) N[j][e] = saved[e];
  }
  for (int32_t e = 0; e < k; ++e)
    for (int32_t r = 0; r < k; ++r) table[(k - 1 - e) * k + r] = N[r][e];
}

void span_taylor(const double* T, int32_t k, double tlo, double* table) {
  switch (k) {
    case 2:
      span_taylor_k<2>(T, k, tlo, table);
      break;
    case 3:
      span_taylor_k<3>(T, k, tlo, table);
      break;
    case 4:
      span_taylor_k<4>(T, k, tlo, table);
      break;
    default:
      span_taylor_k<0>(T, k, tlo, table);
  }
}

// The knots, order and count in use of one direction of a resolved record, as the span
// searches of the curve records read them.
SPLREC dir_view(const SRFREC& r, int32_t dir) {
  SPLREC v;
  v.rec = r.rec;
  v.oknot = dir == 1 ? r.ouknot : r.ovknot;
  v.k = dir == 1 ? r.ku : r.kv;
  v.n = dir == 1 ? r.nu : r.nv;
  return v;
}

// Span of one direction at t; with the left flag, the previous non-empty span when t is
// the span's lower knot. Returns the span number, 0 when there is none.
int32_t patch_span(const SPLREC& view, double t, bool left, double& lo, double& hi,
                   int32_t& code) {
  int32_t s = 0;
  crv_spanof(view, t, s, lo, hi, code);
  if (s < 1) return 0;
  if (left && spl_releq(t, lo) == 1) {
    int32_t p = 0, d = 0;
    crv_prevof(view, s, p, d, lo, hi);
    if (p > 0) s = p;
  }
  return s;
}

}  // namespace

namespace {

// The cache's fields as the evaluator reads them: the cache itself, or CacheRefs for the
// entry that is handed the fields one by one.
struct CacheRefs {
  int32_t* ids;
  int32_t &ku, &kv, &kindu, &kindv, &dim, &nu, &nv;
  double &ulo, &uhi, &vlo, &vhi;
  int32_t& reload;
  double &uslo, &ushi;
  int32_t& ucode;
  double &vslo, &vshi;
  int32_t& vcode;
  double* coef;
};

// Header words and ranges of the surface, when the cache holds another one; kept apart
// from the evaluation inside a cached patch, so that the latter stays short.
template <class C>
[[gnu::noinline]] void load_header(const int32_t* hold, C& c) {
  bsp_srfhdr(hold, c.ku, c.kv, c.kindu, c.kindv, c.dim, c.nu, c.nv);
  bsp_srfgetrng(hold, c.ulo, c.uhi, c.vlo, c.vhi, c.uslo, c.ushi, c.vslo, c.vshi);
  c.ucode = c.vcode = 0;
  c.reload = 1;
}

// The patch holding (up, vp) into the cache: its spans and their bounds and codes, and its
// power-basis coefficients. False when there is none (the shape or the spans fail).
template <class C>
[[gnu::noinline]] bool load_patch(const int32_t* hold, double up, double vp, bool leftu,
                                  bool leftv, C& c) {
  // The record is resolved again with every new patch, so that a record changed under
  // the same holder words is never read past its own lengths; that one resolution serves
  // the span searches, the local knots and the patch points.
  SRFREC r;
  srf_resolve(hold, r);
  c.ku = r.ku, c.kv = r.kv, c.kindu = r.kindu, c.kindv = r.kindv, c.dim = r.dim, c.nu = r.nu,
  c.nv = r.nv;
  c.ucode = c.vcode = 0;
  const int32_t ku = r.ku, kv = r.kv, dim = r.dim;
  if (!shape_ok(ku, kv, r.kindu, r.kindv, dim) || r.nu < ku || r.nv < kv) return false;
  int32_t cu = 0, cv = 0;
  const int32_t su = patch_span(dir_view(r, 1), up, leftu, c.uslo, c.ushi, cu);
  const int32_t sv = patch_span(dir_view(r, 2), vp, leftv, c.vslo, c.vshi, cv);
  if (su < 1 || sv < 1) return false;
  SRFWORK& w = srfwork;
  // The 2k - 2 knots from knot s + 1 on, and the ku x kv points from (su, sv) on.
  srf_kblk(r, 1, su, 1, 2 * ku - 2, w.knu);
  srf_kblk(r, 2, sv, 1, 2 * kv - 2, w.knv);
  srf_getpts(r, su, sv, ku, kv, w.patch);
  if (r.kindu == 2 || r.kindv == 2) bsp_tohomog(dim, ku * kv, w.patch);
  int32_t st = 0;
  span_taylor(w.knu, ku, c.uslo, w.tabu);
  span_taylor(w.knv, kv, c.vslo, w.tabv);
  spl_basistab(2, ku, kv, dim, w.patch, 0.0, 0.0, ku, kv, nullptr, nullptr, st, c.coef, w.tabu,
               w.tabv, w.work);
  c.ucode = cu;
  c.vcode = cv;
  return true;
}

// The evaluator's body, on the cache's fields through c.
template <class C>
void srfevalc(const int32_t* hold, const int32_t& mode, const double& u, const double& v,
              const int32_t& nru, const int32_t& nrv, C& c, int32_t& outdim, double* result) {
  outdim = 0;
  const int32_t tens = mode / 10, units = mode % 10;
  const bool leftu = tens == 1 || tens == 3, leftv = tens == 2 || tens == 3;
  // Cache check.
  const bool same =
      c.ids[0] == hold[SH_HDL] && c.ids[1] == hold[SH_OFF] && (c.ids[0] | c.ids[1]) != 0;
  if (!leftu && !leftv && same) {
    c.reload = 0;
  } else {
    if (leftu || leftv) {
      c.ids[0] = c.ids[1] = 0;
    } else {
      c.ids[0] = hold[SH_HDL];
      c.ids[1] = hold[SH_OFF];
    }
    load_header(hold, c);
  }
  double up = u, vp = v;
  if (units == 1) {
    up = c.ulo + u * (c.uhi - c.ulo);
    vp = c.vlo + v * (c.vhi - c.vlo);
  } else if (units != 0) {
    return;
  }
  if (nru < 1 || nrv < 1 || !std::isfinite(up) || !std::isfinite(vp)) return;
  if (c.reload == 0 && (bsp_cachetest(up, c.uslo, c.ushi, c.ucode) == 0 ||
                        bsp_cachetest(vp, c.vslo, c.vshi, c.vcode) == 0))
    c.reload = 1;
  if (c.reload != 0 && !load_patch(hold, up, vp, leftu, leftv, c)) return;
  // Evaluation in the cached patch.
  const int32_t ku = c.ku, kv = c.kv, dim = c.dim;
  if (!shape_ok(ku, kv, c.kindu, c.kindv, dim)) return;
  const double s = up - c.uslo, t = vp - c.vslo;
  const bool rational = c.kindu != 0 || c.kindv != 0;
  int32_t st = 0;
  const int32_t od = rational ? dim - 1 : dim;
  if (!rational) {
    spl_basistab(3, ku, kv, dim, c.coef, s, t, nru, nrv, nullptr, nullptr, st, result, nullptr,
                 nullptr, nullptr);
  } else {
    if (static_cast<int64_t>(nru) * nrv * dim > SRF_MAXRES) return;
    double* h = srfwork.rat;
    spl_basistab(3, ku, kv, dim, c.coef, s, t, nru, nrv, nullptr, nullptr, st, h, nullptr,
                 nullptr, nullptr);
    if (!weight_ok(h[dim - 1])) return;
    bsp_ratderiv(dim, od, 0, 1, h, 0, result, nru, nrv);
  }
  outdim = od;
  if (units == 1) {
    // Derivatives with respect to the fractions.
    const double du = c.uhi - c.ulo, dv = c.vhi - c.vlo;
    double fv = 1.0;
    for (int32_t j = 0; j < nrv; ++j, fv *= dv) {
      double f = fv;
      for (int32_t i = 0; i < nru; ++i, f *= du) {
        if (i == 0 && j == 0) continue;
        double* r = result + i * od + j * od * nru;
        for (int32_t q = 0; q < od; ++q) r[q] *= f;
      }
    }
  }
}

}  // namespace

void bsp_srfevalc(const int32_t* hold, const int32_t& mode, const double& u, const double& v,
                  const int32_t& nru, const int32_t& nrv, int32_t* ids, int32_t& /*unused*/,
                  int32_t& ku, int32_t& kv, int32_t& kindu, int32_t& kindv, int32_t& dim,
                  int32_t& nu, int32_t& nv, double& ulo, double& uhi, double& vlo, double& vhi,
                  int32_t& reload, double& uslo, double& ushi, int32_t& ucode, double& vslo,
                  double& vshi, int32_t& vcode, double* coef, int32_t& outdim, double* result) {
  CacheRefs c{ids,  ku,   kv,   kindu,  kindv, dim,  nu,    nv,   ulo,   uhi,
              vlo,  vhi,  reload, uslo, ushi,  ucode, vslo, vshi,  vcode, coef};
  srfevalc(hold, mode, u, v, nru, nrv, c, outdim, result);
}

// The entry that every surface evaluation goes through, on the cache itself.
void bsp_srfeval(const int32_t* hold, const int32_t& mode, const int32_t& nru, const int32_t& nrv,
                 const double& u, const double& v, int32_t& outdim, double* result,
                 SRFCACHE& c) {
  srfevalc(hold, mode, u, v, nru, nrv, c, outdim, result);
}

void bsp_cubeval(const int32_t& k, const int32_t& dim, const double* pts, const double* /*unused*/,
                 double* coef) {
  if (k < 1 || k > SRF_MAXORDER || dim < 1) return;
  int32_t st = 0;
  spl_cubbasis(1.0, k - 1, k, 0.0, 0, nullptr, 0, st, srfwork.tabu, nullptr, nullptr, nullptr);
  bsp_ptderiv(2, k, dim, pts, 0.0, k, srfwork.tabu, st, coef, nullptr);
}

void bsp_cubeval2(const int32_t& ku, const int32_t& kv, const int32_t& dim, const double* pts,
                  const double* /*unused*/, double* coef) {
  if (!shape_ok(ku, kv, 0, 0, dim)) return;
  int32_t st = 0;
  spl_cubbasis(1.0, ku - 1, ku, 0.0, 0, nullptr, 0, st, srfwork.tabu, nullptr, nullptr, nullptr);
  spl_cubbasis(1.0, kv - 1, kv, 0.0, 0, nullptr, 0, st, srfwork.tabv, nullptr, nullptr, nullptr);
  spl_basistab(2, ku, kv, dim, pts, 0.0, 0.0, ku, kv, nullptr, nullptr, st, coef, srfwork.tabu,
               srfwork.tabv, srfwork.work);
}

void bsp_cubfit(const int32_t& mode, const int32_t& dim, const int32_t& n, const int32_t& kind,
                const double* q, const double& tlo, const double& thi, const double* plane,
                const double& tol, const int32_t& max, int32_t& count, double* records,
                int32_t& status) {
  // The interval stack of the plane search, two doubles a level.
  double stack[2 * SPL_PLANELEVELS];
  double t0 = tlo, t1 = thi;
  spl_fitcubic(mode, dim, n, kind, q, nullptr, t0, t1, plane, tol, max, count, records, status,
               splkwork.w1, splkwork.w2, splkwork.w3, stack);
}

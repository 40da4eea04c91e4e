/*
 * Works on single polynomial patches stored with the u index running fastest: splitting a net,
 * taking an isocurve, evaluating derivatives, finding a common root of two scalar patches, and
 * building a point frame with normal and offset. spl_patchpoly is the evaluator beneath both the
 * Newton search and the frame code; it reduces rational patches to plain coordinates.
 * spl_patchframe returns early for plain evaluation. Where a tangent vanishes it samples normals
 * at nearby parameters and extrapolates back to the point. spl_patchpoint is the same path with
 * the offset work cut off.
 */
#include "curves/surfaces/splnet.h"

#include <algorithm>
#include <cmath>

#include "base/vec3.h"
#include "curves/bandsolve.h"
#include "curves/splbasis.h"
#include "curves/spline.h"

void spl_netsplit(const int32_t& dir, const double& t, const double* src, const int32_t& nu,
                  const int32_t& nv, int32_t& status, double* left, double* right) {
  status = 0;
  // A split at an end would leave one half without extent, so it is refused and neither output is
  // written.
  if (t == 0.0 || t == 1.0) {
    status = 1;
    return;
  }
  const bool udir = dir == 1;
  const int32_t n = udir ? nu : nv;      // values on a line
  const int32_t lines = udir ? nv : nu;  // lines of the net
  if (n < 1 || lines < 1 || n > SPL_NETLINE) {
    status = 2;
    return;
  }
  const int32_t step = udir ? 1 : nu;
  const double s = 1.0 - t;
  double r[SPL_NETLINE], l[SPL_NETLINE];
  for (int32_t line = 0; line < lines; ++line) {
    const int32_t base = udir ? line * nu : line;
    // The line is copied out before its results are stored, so src may be the same array as left
    // or right, but those two must differ.
    for (int32_t k = 0; k < n; ++k) r[k] = src[base + k * step];
    l[0] = r[0];
    // De Casteljau's scheme: the first value of each level goes to the left half, and what remains
    // in r is the right half. Values 0, 2, 0 at t = 0.5 give level 1, 1 and then 1, so left is 0,
    // 1, 1 and right is 1, 1, 0.
    for (int32_t lev = 1; lev < n; ++lev) {
      for (int32_t k = 0; k < n - lev; ++k) {
        double x = s * r[k] + t * r[k + 1];
        // Snaps rounding remainders to an exact zero so that they carry no stray sign on; the
        // limit is absolute, whatever the scale of the net.
        if (std::fabs(x) <= 1e-12) x = 0.0;
        r[k] = x;
      }
      l[lev] = r[0];
    }
    for (int32_t k = 0; k < n; ++k) {
      left[base + k * step] = l[k];
      right[base + k * step] = r[k];
    }
  }
}

void spl_bezisocurve(const double* P, const int32_t& dim, const int32_t& nu, const int32_t& nv,
                     const int32_t& kind_u, const int32_t& kind_v, const double& u_low,
                     const double& v_low, const double& /*u_high*/, const double& /*v_high*/,
                     const int32_t& dir, double* Q, int32_t& dim_out, int32_t& n,
                     int32_t& kind_out) {
  // dim_out and kind_out are set even when the input is refused; n = 0 is what tells the caller
  // that Q was not written.
  dim_out = dim;
  kind_out = std::max(kind_u, kind_v);
  n = 0;
  if (nu < 1 || nu > SPL_MAXORDER || nv < 1 || nv > SPL_MAXORDER || dim < 1) return;
  const bool along_v = dir == 2;
  const int32_t k = along_v ? nu : nv;  // order of the fixed direction
  const double s = along_v ? u_low : v_low;
  double table[SPL_TABLE];
  int32_t st = 0;
  spl_cubbasis(1.0, k - 1, k, s, 0, nullptr, 11, st, table, nullptr, nullptr, nullptr);
  if (st != 0) return;
  const double* b = table + (k - 1) * k;  // the values column
  n = along_v ? nv : nu;
  for (int32_t m = 0; m < n; ++m)
    for (int32_t c = 0; c < dim; ++c) {
      double x = 0.0;
      // Sums the net over the fixed direction with its basis values. The weight of a rational
      // patch is treated like any other coordinate and not divided out, so Q is still in
      // homogeneous form and kind_out says so.
      for (int32_t r = 0; r < k; ++r) {
        const int32_t i = along_v ? r : m, j = along_v ? m : r;
        x += P[(i + nu * j) * dim + c] * b[r];
      }
      Q[m * dim + c] = x;
    }
}

void spl_patchpoly(const int32_t& nder_u, const int32_t& nder_v, const int32_t& nu,
                   const int32_t& nv, const int32_t& kind_u, const int32_t& kind_v,
                   const int32_t& dim, const double& u, const double& v, const double* C,
                   int32_t& dim_out, double* T) {
  const bool rational = kind_u != 0 || kind_v != 0;
  dim_out = rational ? dim - 1 : dim;
  // A refused call leaves T untouched although dim_out is already set, so a caller that cannot
  // rule this out should clear T beforehand, as spl_patchframe does.
  if (nder_u < 1 || nder_u > SPL_MAXORDER || nder_v < 1 || nder_v > SPL_MAXORDER || dim < 1 ||
      dim > SPL_MAXDIM || (rational && dim < 2))
    return;
  int32_t st = 0;
  if (!rational) {
    spl_basistab(3, nu, nv, dim, C, u, v, nder_u, nder_v, nullptr, nullptr, st, T, nullptr, nullptr,
                 nullptr);
    return;
  }
  // A rational patch is first differentiated in homogeneous form; bsp_ratderiv then turns that
  // table into derivatives of the quotient, so dim 4 yields 3 coordinates per entry.
  double h[SPL_TABLE * SPL_MAXDIM];
  spl_basistab(3, nu, nv, dim, C, u, v, nder_u, nder_v, nullptr, nullptr, st, h, nullptr, nullptr,
               nullptr);
  std::fill(T, T + nder_u * nder_v * dim_out, 0.0);
  bsp_ratderiv(dim, dim_out, 0, 1, h, 0, T, nder_u, nder_v);
}

namespace {

// Values and first derivatives of a scalar power-basis patch.
void eval1(const int32_t& nu, const int32_t& nv, const double* C, double u, double v, double* f) {
  int32_t od = 0;
  // f receives the value, the u derivative, the v derivative and the mixed one, in that order.
  spl_patchpoly(2, 2, nu, nv, 0, 0, 1, u, v, C, od, f);
}

// One Newton attempt from (u, v); true when it converged (u, v the root).
bool newton_attempt(double eps, double ua, double ub, double va, double vb, const int32_t& nu,
                    const int32_t& nv, const double* Ca, const double* Cb, double& u, double& v) {
  for (int32_t step = 1; step <= 15; ++step) {
    double fa[4], fb[4];
    eval1(nu, nv, Ca, u, v, fa);
    eval1(nu, nv, Cb, u, v, fb);
    const double a = fa[0], au = fa[1], av = fa[2];
    const double b = fb[0], bu = fb[1], bv = fb[2];
    if (std::fabs(a) < eps && std::fabs(b) < eps) return true;
    // Cramer's rule for the step that brings both linearised functions to zero. A determinant of 0
    // means parallel gradients and no unique step.
    const double det = au * bv - bu * av;
    if (det == 0.0) return false;
    double un = u + (b * av - a * bv) / det;
    double vn = v + (a * bu - b * au) / det;
    // Clamping keeps the search inside the rectangle; a point that is pushed against a corner
    // stops moving and fails the next test.
    un = std::min(std::max(un, ua), ub);
    vn = std::min(std::max(vn, va), vb);
    // NaN residuals never move the point: the step fails here.
    if (!(std::fabs(u - un) > 1e-9) && !(std::fabs(v - vn) > 1e-9)) return false;
    u = un;
    v = vn;
    if (step == 15) {
      // After the last round a looser limit applies to the residuals already at hand, growing with
      // the determinant: det = 4 accepts up to 1.2e-5.
      const double acc = std::fabs(det) > 1.0 ? 3e-6 * std::fabs(det) : 3e-6;
      return std::fabs(a) < acc && std::fabs(b) < acc;
    }
  }
  return false;
}

}  // namespace

void spl_patchnewton(const int32_t& F, int32_t& R, const double& ua, const double& ub,
                     const double& va, const double& vb, const int32_t& nu, const int32_t& nv,
                     const double* Ca, const double* Cb, const double& tol, int32_t& status,
                     double& u, double& v) {
  status = -1;
  const double eps = F == 0 ? tol : tol / 50.0;
  // Copied because u and v are also the outputs; they are written only on success, so a failed
  // search leaves the earlier root in place.
  const double ur = u, vr = v;  // the earlier root (read when R is set)
  double us = 0.5 * (ua + ub), vs = 0.5 * (va + vb);
  int32_t split = 0;  // 1 the earlier root lies on a u side, 2 on a v side
  double far = 0.0;
  if (R != 0) {
    // The comparison is exact, so the earlier root must carry the very value of the side it lies
    // on. An interior root clears R, which the caller sees, and the search starts from the centre.
    if (ur == ua || ur == ub) {
      split = 1;
      far = std::fabs(vr - va) <= std::fabs(vb - vr) ? vb : va;
      // Starts three quarters of the way towards the farther end: with v from 0 to 1 and vr = 0.2,
      // far is 1 and vs is 0.8.
      vs = (3.0 * far + vr) / 4.0;
    } else if (vr == va || vr == vb) {
      split = 2;
      far = std::fabs(ur - ua) <= std::fabs(ub - ur) ? ub : ua;
      us = (3.0 * far + ur) / 4.0;
    } else {
      R = 0;
    }
  }
  double x = us, y = vs;
  if (!newton_attempt(eps, ua, ub, va, vb, nu, nv, Ca, Cb, x, y)) return;
  if (R != 0 && std::fabs(x - ur) <= tol && std::fabs(y - vr) <= tol) {
    // Back at the earlier root: start once more from the far end itself.
    x = split == 1 ? 0.5 * (ua + ub) : far;
    y = split == 1 ? far : 0.5 * (va + vb);
    // The result of this second attempt is taken without another comparison with the earlier root.
    if (!newton_attempt(eps, ua, ub, va, vb, nu, nv, Ca, Cb, x, y)) return;
  }
  u = x;
  v = y;
  status = 0;
}

namespace {

constexpr double kUsable = 1e-12;    // squared length of a usable tangent or cross product
constexpr double kUnitCross = 2e-4;  // squared length of a usable cross of unit tangents

// One evaluation of the patch with its normal.
struct Frame {
  double t[9 * 3] = {};  // table, nder up to 3, 3 doubles per entry
  int32_t nder = 2;
  const double* at(int32_t p, int32_t q) const { return t + (p + q * nder) * 3; }
  const double* S() const { return at(0, 0); }
  const double* Su() const { return at(1, 0); }
  const double* Sv() const { return at(0, 1); }
  const double* Suv() const { return at(1, 1); }
  const double* Suu() const { return nder > 2 ? at(2, 0) : nullptr; }
  const double* Svv() const { return nder > 2 ? at(0, 2) : nullptr; }
  bool uok = false, vok = false, parallel = false;
  double N[3] = {0, 0, 0};
  double L = 0.0;
};

void cross3(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// Tangent usability and the normal (step 3 of the frame).
void classify(Frame& f) {
  f.uok = vec_dot3(f.Su(), f.Su()) >= kUsable;
  f.vok = vec_dot3(f.Sv(), f.Sv()) >= kUsable;
  f.parallel = false;
  if (!f.uok || !f.vok) return;
  double n[3];
  cross3(f.Su(), f.Sv(), n);
  double l2 = vec_dot3(n, n);
  if (l2 >= kUsable) {
    f.L = std::sqrt(l2);
    for (int32_t c = 0; c < 3; ++c) f.N[c] = n[c] / f.L;
    return;
  }
  // Short tangents can have a tiny cross product and still meet at a wide angle: lengths of 1e-4
  // at a right angle give a squared length of 1e-16, yet 1 once both are scaled to unit length.
  double eu[3], ev[3];
  const double lu = std::sqrt(vec_dot3(f.Su(), f.Su())), lv = std::sqrt(vec_dot3(f.Sv(), f.Sv()));
  for (int32_t c = 0; c < 3; ++c) eu[c] = f.Su()[c] / lu, ev[c] = f.Sv()[c] / lv;
  cross3(eu, ev, n);
  l2 = vec_dot3(n, n);
  // The limit of 2e-4 is a sine of about 0.0141, or an angle of roughly 0.8 degrees.
  if (l2 >= kUnitCross) {
    f.L = std::sqrt(l2);
    for (int32_t c = 0; c < 3; ++c) f.N[c] = n[c] / f.L;
    return;
  }
  f.parallel = true;
  f.L = std::sqrt(vec_dot3(f.Su(), f.Su()) * vec_dot3(f.Sv(), f.Sv())) * std::sqrt(l2);
  // For parallel tangents N stays the unscaled cross product of the unit tangents, so it is not a
  // unit vector.
  for (int32_t c = 0; c < 3; ++c) f.N[c] = n[c];
}

// Offset tangent of one direction (0 u, 1 v) from the frame's derivatives and normal.
void offset_tangent(const Frame& f, int32_t which, double dist, double* out) {
  double n1[3], n2[3], nn[3];
  if (which == 0) {
    cross3(f.Suu(), f.Sv(), n1);
    cross3(f.Su(), f.Suv(), n2);
  } else {
    cross3(f.Suv(), f.Sv(), n1);
    cross3(f.Su(), f.Svv(), n2);
  }
  for (int32_t c = 0; c < 3; ++c) nn[c] = n1[c] + n2[c];
  const double p = vec_dot3(nn, f.N);
  const double k = f.L != 0.0 ? dist / f.L : 0.0;
  const double* T = which == 0 ? f.Su() : f.Sv();
  for (int32_t c = 0; c < 3; ++c) out[c] = T[c] + k * (nn[c] - p * f.N[c]);
}

// Value at x0 of the polynomial through the samples (x strictly increasing), false on failure.
bool extrapolate(int32_t ns, const double* x, const double* y, double x0, double* out) {
  double result[9], vm[9], rhs[9], work[9];
  int32_t iwork[3], st = 0;
  bsp_interpsys(0, x, 3, x0, result, ns, ns, y, vm, rhs, st, iwork, 1e-12, work);
  if (st != 0) return false;
  for (int32_t c = 0; c < 3; ++c) {
    if (!std::isfinite(result[c])) return false;
    out[c] = result[c];
  }
  return true;
}

}  // namespace

void spl_patchframe(const int32_t& mode, const int32_t& nder_u, const int32_t& /*nder_v*/,
                    const int32_t& nu, const int32_t& nv, const int32_t& kind_u,
                    const int32_t& kind_v, const int32_t& dim, const double& u, const double& v,
                    const double* C, const double* /*a12*/, const double* /*a13*/,
                    const double& dist, int32_t& status, double* S, double* Su, double* Sv,
                    double* N, double* Suv, double* OP, double* OPu, double* OPv, double* Suu,
                    double* Svv, double* Suuv, double* Suvv, double* Suuvv) {
  status = 0;
  // nder_u sets the derivative count for both directions, held between 1 and 3.
  const int32_t nd = std::min(std::max(nder_u, 1), 3);
  double tab[9 * SPL_MAXDIM] = {};
  int32_t dout = 0;
  spl_patchpoly(nd, nd, nu, nv, kind_u, kind_v, dim, u, v, C, dout, tab);
  if (dout < 1 || dout > SPL_MAXDIM) return;
  auto put = [&](double* out, int32_t p, int32_t q) {
    if (out != nullptr && p < nd && q < nd)
      std::copy(tab + (p + q * nd) * dout, tab + (p + q * nd + 1) * dout, out);
  };
  put(S, 0, 0);
  if (nd >= 2) put(Su, 1, 0), put(Sv, 0, 1), put(Suv, 1, 1);
  if (nd >= 3) put(Suu, 2, 0), put(Suuv, 2, 1), put(Svv, 0, 2), put(Suvv, 1, 2), put(Suuvv, 2, 2);
  // The normal needs three coordinates and first derivatives; without them the call ends here with
  // status 0 and N unwritten.
  if (mode < 2 || dout != 3 || nd < 2) return;

  auto evaluate = [&](double x, double y, Frame& f) {
    int32_t od = 0;
    f.nder = nd;
    spl_patchpoly(nd, nd, nu, nv, kind_u, kind_v, dim, x, y, C, od, f.t);
    classify(f);
  };
  Frame f0;
  f0.nder = nd;
  std::copy(tab, tab + nd * nd * 3, f0.t);
  classify(f0);

  double n[3] = {0, 0, 0}, L = 0.0;
  bool from_fallback = false;
  int32_t vanished = -1;     // 0: Su vanished (stepping in v); 1: Sv vanished (stepping in u)
  double ot[3] = {0, 0, 0};  // extrapolated offset tangent of the vanishing direction
  bool ot_ok = false;
  if (f0.uok && f0.vok) {
    if (f0.parallel) status = 222;
    std::copy(f0.N, f0.N + 3, n);
    L = f0.L;
  } else {
    double h = 1e-3;
    bool done = false;
    // The step grows from 1e-3 through 1e-2 to 1e-1, for points where the nearer surroundings give
    // no usable sample.
    for (int32_t attempt = 1; attempt <= 3 && !done; ++attempt, h *= 10.0) {
      Frame f;
      if (attempt == 1) {
        f = f0;
      } else {
        evaluate(u, v, f);
      }
      if (f.uok && f.vok) {
        // A later evaluation differs: the point is regular after all.
        if (f.parallel) status = 222;
        std::copy(f.N, f.N + 3, n);
        L = f.L;
        done = true;
        break;
      }
      // Samples: parameter, normal, offset tangent, length.
      double sp[3] = {}, sn[9] = {}, so[9] = {}, sl[3] = {};
      int32_t ns = 0;
      bool up = false;
      double pg = 0.0;
      if (!f.uok && !f.vok) {
        status = 111;
      } else {
        // The step goes across the vanishing direction: if Su is zero along a collapsed edge,
        // moving in u would stay on that edge, while moving in v leaves it. It heads for the
        // farther end of 0 to 1, where there is more room.
        vanished = f.uok ? 1 : 0;
        const bool in_u = vanished == 1;
        pg = in_u ? u : v;
        up = pg - 0.0 <= 1.0 - pg;
        auto record = [&](double p, const Frame& g) {
          // Keeps a window of the three latest samples, which are the ones nearest to the point.
          if (ns == 3) {
            for (int32_t k = 0; k < 2; ++k) {
              sp[k] = sp[k + 1];
              sl[k] = sl[k + 1];
              for (int32_t c = 0; c < 3; ++c)
                sn[3 * k + c] = sn[3 * k + 3 + c], so[3 * k + c] = so[3 * k + 3 + c];
            }
            ns = 2;
          }
          sp[ns] = p;
          sl[ns] = g.L;
          std::copy(g.N, g.N + 3, sn + 3 * ns);
          if (mode == 5 && nd >= 3) offset_tangent(g, vanished, dist, so + 3 * ns);
          ++ns;
        };
        double p = pg;
        Frame g;
        bool found = false;
        for (int32_t step = 1; step <= 10; ++step) {
          p += up ? h : -h;
          if (p < 0.0 || p > 1.0) {
            status = 2;
            return;
          }
          evaluate(in_u ? p : u, in_u ? v : p, g);
          if (g.uok && g.vok && !g.parallel) {
            found = true;
            break;
          }
        }
        if (!found) {
          status = 3;
          // Stepping downward in u goes on to the retries; every other direction ends here.
          if (!(in_u && !up)) return;
        } else {
          record(p, g);
          // Halves the distance to the point up to nine times: from 1e-3 the samples go 5e-4,
          // 2.5e-4 and so on down to about 2e-6. It stops once a tangent vanishes again and passes
          // over parallel ones.
          for (int32_t k = 0; k < 9; ++k) {
            p = 0.5 * (p + pg);
            evaluate(in_u ? p : u, in_u ? v : p, g);
            if (!g.uok || !g.vok) break;
            if (g.parallel) continue;
            record(p, g);
          }
        }
      }
      if (ns == 0) {
        if (attempt == 3) {
          status = -4;
          if (N != nullptr) N[0] = 0.0, N[1] = 0.0, N[2] = 1.0;
          return;
        }
        continue;
      }
      // Extrapolation to the given parameter, parameters increasing towards it.
      double x[3];
      // Samples taken from above shrink towards the point, so their signs are turned: 0.004,
      // 0.002, 0.001 for pg = 0 become -0.004, -0.002, -0.001 with x0 = 0.
      for (int32_t k = 0; k < ns; ++k) x[k] = up ? -sp[k] : sp[k];
      const double x0 = up ? -pg : pg;
      const double* newest = sn + 3 * (ns - 1);
      // With a single sample or a failed fit, the normal nearest to the point stands in.
      if (ns == 1 || !extrapolate(ns, x, sn, x0, n)) std::copy(newest, newest + 3, n);
      L = sl[ns - 1];
      from_fallback = true;
      if (mode == 5 && nd >= 3) {
        ot_ok = ns == 1 ? true : extrapolate(ns, x, so, x0, ot);
        if (ns == 1) std::copy(so, so + 3, ot);
        if (!ot_ok) ot[0] = ot[1] = ot[2] = 0.0;
      }
      done = true;
    }
  }
  if (N != nullptr) std::copy(n, n + 3, N);
  if (mode >= 4 && OP != nullptr) vec_ptdir3(tab, dist, n, OP);
  if (mode == 5 && nd >= 3) {
    Frame g = f0;
    std::copy(n, n + 3, g.N);
    g.L = L;
    double tu[3], tv[3];
    offset_tangent(g, 0, dist, tu);
    offset_tangent(g, 1, dist, tv);
    // In the vanishing direction the formula has no usable tangent to build on, so the
    // extrapolated offset tangent replaces its result.
    if (from_fallback && vanished == 0) std::copy(ot, ot + 3, tu);
    if (from_fallback && vanished == 1) std::copy(ot, ot + 3, tv);
    if (OPu != nullptr) std::copy(tu, tu + 3, OPu);
    if (OPv != nullptr) std::copy(tv, tv + 3, OPv);
  }
}

void spl_patchpoint(const int32_t& mode, const int32_t& nder_u, const int32_t& nder_v,
                    const int32_t& nu, const int32_t& nv, const int32_t& kind_u,
                    const int32_t& kind_v, const int32_t& dim, const double& u, const double& v,
                    const double* C, const double* /*a12*/, const double* /*a13*/,
                    const double* /*a14*/, int32_t& status, double* S, double* Su, double* Sv,
                    double* N, double* Suv) {
  // Capping the mode at 3 keeps spl_patchframe out of its offset branches, which begin at mode 4,
  // so the distance of 0 and the null offset outputs are never used.
  const int32_t m = std::min(mode, 3);
  spl_patchframe(m, nder_u, nder_v, nu, nv, kind_u, kind_v, dim, u, v, C, nullptr, nullptr, 0.0,
                 status, S, Su, Sv, N, Suv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr);
}

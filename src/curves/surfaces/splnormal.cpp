/*
 * Evaluates a surface once at (u, v), hands out the point and derivatives, and builds the unit
 * normal from Su x Sv. Where exactly one tangent vanishes, the code walks along the other
 * parameter to a regular point, halves its way back, and extends a polynomial through the last
 * three samples to the given parameter. The offset outputs reuse that normal together with the
 * length of the cross product. Outputs are filled in stages, so when the normal fails the point
 * and derivatives have already been written.
 */
#include "curves/surfaces/splnormal.h"

#include <cmath>
#include <cstring>

#include "curves/bandsolve.h"
#include "curves/srfrec.h"

namespace {

constexpr double kZero = 1e-12;        // squared length of a vanishing tangent or cross product
constexpr double kDegenerate = 0.001;  // squared length of the unit tangents' cross product
constexpr int32_t kSteps = 100;        // steps per parameter range
constexpr int32_t kLimit = 10;         // steps out, and samples halving back
constexpr int32_t kSamples = 3;

using V = double[3];

double dot(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
void cross(const double* a, const double* b, double* c) {
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2],
               z = a[0] * b[1] - a[1] * b[0];
  c[0] = x, c[1] = y, c[2] = z;
}
void copy3(double* to, const double* from) {
  if (to != nullptr) std::memcpy(to, from, sizeof(double) * 3);
}

// One evaluation: the derivatives of order up to 2 in each direction (zero past the count).
struct Eval {
  int32_t dim = 0;
  V s{}, su{}, sv{}, suv{}, suu{}, svv{}, suuv{}, suvv{}, suuvv{};
};

// c is the derivative count in each direction, 1 to 3, so out holds at most 9 vectors of up to 4
// doubles. Vector (i, j) starts at (i + c * j) * od: with c = 3 and od = 3, Suv starts at 12.
// False means the evaluation gave no dimension.
bool evaluate(const int32_t* hold, int32_t mode, int32_t c, double u, double v, SRFCACHE& cache,
              Eval& e) {
  double out[9 * 4] = {};
  int32_t od = 0;
  bsp_srfeval(hold, mode, c, c, u, v, od, out, cache);
  e = Eval{};
  e.dim = od;
  if (od < 1) return false;
  const int32_t n = od;
  auto vec = [&](int32_t i, int32_t j, double* to) {
    if (i >= c || j >= c) return;
    for (int32_t q = 0; q < 3 && q < n; ++q) to[q] = out[(i + c * j) * n + q];
  };
  vec(0, 0, e.s);
  vec(1, 0, e.su);
  vec(0, 1, e.sv);
  vec(1, 1, e.suv);
  vec(2, 0, e.suu);
  vec(0, 2, e.svv);
  vec(2, 1, e.suuv);
  vec(1, 2, e.suvv);
  vec(2, 2, e.suuvv);
  return true;
}

// The normal of an evaluation: false when degenerate. len is |Su x Sv| for the offsets.
bool normal(const Eval& e, double* nn, double& len) {
  V c;
  cross(e.su, e.sv, c);
  const double q = dot(c, c);
  // Both tangents must be non-zero here, since they are divided by their lengths. A short cross
  // product may only mean short tangents: two perpendicular ones of length 1e-4 give q = 1e-16,
  // yet their unit vectors give qw = 1 and a usable normal. A qw below 0.001, an angle under about
  // 1.8 degrees, counts as parallel.
  if (q < kZero) {
    const double lu = std::sqrt(dot(e.su, e.su)), lv = std::sqrt(dot(e.sv, e.sv));
    V a{e.su[0] / lu, e.su[1] / lu, e.su[2] / lu}, b{e.sv[0] / lv, e.sv[1] / lv, e.sv[2] / lv};
    V w;
    cross(a, b, w);
    const double qw = dot(w, w);
    if (qw < kDegenerate) return false;
    const double l = std::sqrt(qw);
    for (int k = 0; k < 3; ++k) nn[k] = w[k] / l;
    // The true length of the cross product, not that of the unit tangents.
    len = std::sqrt(q);
    return true;
  }
  len = std::sqrt(q);
  for (int k = 0; k < 3; ++k) nn[k] = c[k] / len;
  return true;
}

// The offset derivatives of an evaluation with its normal.
void offset_u(const Eval& e, const double* nn, double len, double d, double* out) {
  // By the product rule nu is the u derivative of Su x Sv. Removing its part along the normal and
  // dividing by len gives the derivative of the unit normal.
  V a, b, nu;
  cross(e.suu, e.sv, a);
  cross(e.su, e.suv, b);
  for (int k = 0; k < 3; ++k) nu[k] = a[k] + b[k];
  const double p = dot(nn, nu);
  for (int k = 0; k < 3; ++k) out[k] = e.su[k] + d * (nu[k] - p * nn[k]) / len;
}
// Mirrors offset_u with the parameters exchanged. It reads Suv and Svv, so the evaluation must
// have been made with three derivatives per direction.
void offset_v(const Eval& e, const double* nn, double len, double d, double* out) {
  V a, b, nv;
  cross(e.suv, e.sv, a);
  cross(e.su, e.svv, b);
  for (int k = 0; k < 3; ++k) nv[k] = a[k] + b[k];
  const double p = dot(nn, nv);
  for (int k = 0; k < 3; ++k) out[k] = e.sv[k] + d * (nv[k] - p * nn[k]) / len;
}
void offset_uv(const Eval& e, const double* nn, double len, double d, double* out) {
  V t1, t2, t3, nu, nv, nuv;
  cross(e.suu, e.sv, t1);
  cross(e.su, e.suv, t2);
  for (int k = 0; k < 3; ++k) nu[k] = t1[k] + t2[k];
  cross(e.suv, e.sv, t1);
  cross(e.su, e.svv, t2);
  for (int k = 0; k < 3; ++k) nv[k] = t1[k] + t2[k];
  // The mixed derivative of Su x Sv. The product rule also yields Suv x Suv, which is zero and
  // left out.
  cross(e.suuv, e.sv, t1);
  cross(e.suu, e.svv, t2);
  cross(e.su, e.suvv, t3);
  for (int k = 0; k < 3; ++k) nuv[k] = t1[k] + t2[k] + t3[k];
  const double a = dot(nn, nu), b = dot(nn, nv), ee = dot(nn, nuv);
  V nvv, q, r;
  // nvv is the v derivative of the unit normal.
  for (int k = 0; k < 3; ++k) nvv[k] = (nv[k] - b * nn[k]) / len;
  const double nunv = dot(nu, nvv);
  for (int k = 0; k < 3; ++k) {
    // q is the v derivative of nu - a * nn; r accounts for len itself changing in v, at the rate
    // b.
    q[k] = nuv[k] - a * nvv[k] - ee * nn[k] - nunv * nn[k];
    r[k] = nu[k] - a * nn[k];
    out[k] = e.suv[k] + (d / len) * q[k] - (d * b / (len * len)) * r[k];
  }
}

// The three latest samples of a vector against the stepping parameter.
struct Samples {
  int32_t n = 0;
  double t[kSamples]{};
  double x[kSamples][3]{};
  void add(double w, const double* v) {
    // The oldest sample is shifted out, so entry n - 1 is the latest one and the closest to the
    // given parameter.
    if (n == kSamples) {
      for (int32_t i = 1; i < kSamples; ++i) {
        t[i - 1] = t[i];
        std::memcpy(x[i - 1], x[i], sizeof x[i]);
      }
      --n;
    }
    t[n] = w;
    std::memcpy(x[n], v, sizeof x[n]);
    ++n;
  }
  // The polynomial through the samples at w (parameters negated when reversed).
  bool at(double w, bool reversed, double* out) const {
    if (n == 0) return false;
    if (n == 1) {
      std::memcpy(out, x[0], sizeof(double) * 3);
      return true;
    }
    double par[kSamples], pts[kSamples * 3], vm[kSamples * kSamples], rhs[kSamples * 3],
        res[3 * kSamples], work[kSamples];
    int32_t iwork[kSamples];
    for (int32_t i = 0; i < n; ++i) {
      // Negating makes the parameters rise in either stepping direction, with t0 beyond the last
      // of them: samples at 0.01, 0.005, 0.0025 for w = 0 become -0.01, -0.005, -0.0025.
      par[i] = reversed ? -t[i] : t[i];
      for (int k = 0; k < 3; ++k) pts[i * 3 + k] = x[i][k];
    }
    const double t0 = reversed ? -w : w;
    int32_t st = 0;
    bsp_interpsys(1, par, 3, t0, res, n, n, pts, vm, rhs, st, iwork, kZero, work);
    if (st != 0) return false;
    std::memcpy(out, res, sizeof(double) * 3);
    return true;
  }
};

}  // namespace

void spl_srfnormal(const int32_t& k, const int32_t* hold, SRFCACHE& cache, const double& u,
                   const double& v, const int32_t& /*unused6*/, const int32_t& /*unused7*/,
                   double& d, int32_t& status, double* s, double* su, double* sv, double* n,
                   double* suv, double* off, double* offu, double* offv, double* suu, double* svv,
                   double* suuv, double* suvv, double* suuvv) {
  status = 0;
  const int32_t mode = k >= 10 && k <= 19 ? 1 : 0;
  const int32_t o = k >= 10 && k <= 19 ? k - 10 : k == 20 ? 2 : k;
  const bool diag = k == 20;
  if (o < 0) {
    status = 1;
    return;
  }
  // The normal needs first derivatives only; from order 3 on the second ones are evaluated as
  // well.
  const int32_t c = o == 0 ? 1 : o <= 2 ? 2 : 3;
  double ua = 0, ub = 1, va = 0, vb = 1;
  if (mode == 0) {
    double t[4];
    bsp_srfgetrng(hold, ua, ub, va, vb, t[0], t[1], t[2], t[3]);
  }
  Eval e;
  if (!evaluate(hold, mode, c, u, v, cache, e)) {
    status = 1;
    return;
  }
  // A tangent shorter than 1e-6 counts as vanished. Order 0 evaluates none, but it returns before
  // these flags are read.
  const bool ureg = c > 1 && dot(e.su, e.su) >= kZero;
  const bool vreg = c > 1 && dot(e.sv, e.sv) >= kZero;
  copy3(s, e.s);
  if (o >= 1) {
    copy3(su, e.su);
    copy3(sv, e.sv);
    copy3(suv, e.suv);
  }
  if (o >= 3) {
    copy3(suu, e.suu);
    copy3(svv, e.svv);
    copy3(suuv, e.suuv);
    copy3(suvv, e.suvv);
    copy3(suuvv, e.suuvv);
  }
  // A surface that is not three-dimensional ends here with status 0 and n unwritten.
  if (o < 2 || e.dim != 3) return;
  V nn{};
  double len = 1.0;
  // Samples of the extrapolation: normal, offset derivative of the vanishing direction,
  // offset mixed derivative.
  Samples sn, sd, sm;
  bool reversed = false;
  // With K = 20 this overwrites n and the Suv stored above, so a caller must look at the status
  // before reading either.
  const auto degenerate_at = [&](double uc, double vc, const Eval& at) {
    status = 222;
    if (!diag) return;
    const double here[3] = {uc, vc, 0.0};
    copy3(n, here);
    copy3(suv, at.s);
  };
  if (ureg && vreg) {
    if (!normal(e, nn, len)) {
      degenerate_at(u, v, e);
      return;
    }
  } else if (!ureg && !vreg) {
    status = -4;
    return;
  } else {
    // The stepping parameter: u when the v tangent vanishes, v when the u tangent does.
    const bool along_u = !vreg;
    const double w = along_u ? u : v;
    const double wa = along_u ? ua : va, wb = along_u ? ub : vb;
    const double h = (wb - wa) / kSteps;
    double dir = 0.0;
    bool check = false, outside = false;
    // Steps run from the nearer end towards the far one, upwards from the exact middle; a range of
    // 0 to 1 gives steps of 0.01. A parameter outside the range is stepped further out instead,
    // without the range test, and its sampled normals are negated.
    if (std::fabs(w - wa) <= std::fabs(wb - w)) {
      if (wa <= w) {
        dir = h, check = true, reversed = true;
      } else {
        dir = -h, outside = true;
      }
    } else if (w > wb) {
      dir = h, outside = true, reversed = true;
    } else {
      dir = -h, check = true;
    }
    // Adds the normal at wc, and for orders 5 and 6 the offset derivatives, to the sample sets. It
    // also leaves the cross product's length in len for the formulas after the loop. False ends
    // the whole routine with status 222.
    const auto sample = [&](double wc, const Eval& at) {
      V ns;
      double l = 1.0;
      const double uc = along_u ? wc : u, vc = along_u ? v : wc;
      if (!normal(at, ns, l)) {
        degenerate_at(uc, vc, at);
        return false;
      }
      len = l;
      if (outside)
        for (double& q : ns) q = -q;
      sn.add(wc, ns);
      if (o >= 5) {
        V dv;
        // The offset derivative along the vanishing tangent's direction.
        if (along_u)
          offset_v(at, ns, l, d, dv);
        else
          offset_u(at, ns, l, d, dv);
        sd.add(wc, dv);
      }
      if (o == 6) {
        V m;
        offset_uv(at, ns, l, d, m);
        sm.add(wc, m);
      }
      return true;
    };
    double wc = w;
    Eval at;
    for (int32_t count = 1;; ++count) {
      wc += dir;
      if (check && ((dir > 0 && wc > wb) || (dir < 0 && wc < wa))) {
        status = 2;
        return;
      }
      const bool ok = evaluate(hold, mode, c, along_u ? wc : u, along_u ? v : wc, cache, at);
      if (ok && dot(at.su, at.su) >= kZero && dot(at.sv, at.sv) >= kZero) break;
      if (count + 1 > kLimit) {
        status = 3;
        return;
      }
    }
    if (!sample(wc, at)) return;
    // Each pass halves the distance to w: from 0.01 with w = 0 the next samples lie at 0.005,
    // 0.0025 and so on, nine at most. A tangent that becomes too short ends the approach, and the
    // samples taken so far serve.
    for (int32_t count = 1; count < kLimit; ++count) {
      wc = (wc + w) * 0.5;
      if (!evaluate(hold, mode, c, along_u ? wc : u, along_u ? v : wc, cache, at)) break;
      if (dot(at.su, at.su) < kZero || dot(at.sv, at.sv) < kZero) break;
      if (!sample(wc, at)) return;
    }
    if (!sn.at(w, reversed, nn)) {
      status = 4;
      if (diag && sn.n > 0) d = sn.t[sn.n - 1];
      return;
    }
    // The direct offset derivative of the regular direction uses the given point's
    // derivatives; the other comes from its samples (zero when they give nothing).
    if (o >= 5) {
      V x{};
      if (along_u) {
        // Su x Sv vanishes at the given point and cannot be divided by, so len is still that of
        // the latest sample.
        if (offu != nullptr) offset_u(e, nn, len, d, offu);
        if (offv != nullptr) {
          if (!sd.at(w, reversed, x)) x[0] = x[1] = x[2] = 0.0;
          copy3(offv, x);
        }
      } else {
        if (offv != nullptr) offset_v(e, nn, len, d, offv);
        if (offu != nullptr) {
          if (!sd.at(w, reversed, x)) x[0] = x[1] = x[2] = 0.0;
          copy3(offu, x);
        }
      }
    }
    if (o == 6) {
      // Replaces the surface's own Suuvv, which was stored above for every order from 3 on.
      V x{};
      if (!sm.at(w, reversed, x)) x[0] = x[1] = x[2] = 0.0;
      copy3(suuvv, x);
    }
  }
  copy3(n, nn);
  if (o >= 4 && off != nullptr)
    for (int q = 0; q < 3; ++q) off[q] = e.s[q] + d * nn[q];
  if (ureg && vreg) {
    if (o >= 5) {
      if (offu != nullptr) offset_u(e, nn, len, d, offu);
      if (offv != nullptr) offset_v(e, nn, len, d, offv);
    }
    if (o == 6 && suuvv != nullptr) offset_uv(e, nn, len, d, suuvv);
  }
}

void spl_srfeval2(const int32_t& k, const int32_t* hold, SRFCACHE& cache, const double& u,
                  const double& v, int32_t& status, double* s, double* su, double* sv, double* n,
                  double* suv) {
  // d and the eight vectors catch the outputs this form does not return; the parameter that K = 20
  // stores on status 4 stays in this local d.
  double d = 0.0;
  const int32_t none = 0;
  V a, b, c, e, f, g, h, i;
  spl_srfnormal(k, hold, cache, u, v, none, none, d, status, s, su, sv, n, suv, a, b, c, e, f, g, h,
                i);
}

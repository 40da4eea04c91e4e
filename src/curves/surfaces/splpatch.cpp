/*
 * Finds where a line meets a Bezier patch. Two planes through the line turn the patch into two
 * scalar nets of signed distances, and the line is hit where both are zero. Corners and edges
 * lying in a plane are tested first; then a stack of parameter boxes is halved, dropping boxes
 * whose nets cannot be zero and running Newton in small ones. All stages report through one call
 * record, which drops repeated hits by their distance along the line. The work area is a single
 * static object, so calls must not overlap.
 */
#include "curves/surfaces/splpatch.h"

#include <algorithm>
#include <cmath>

#include "base/vec3.h"
#include "curves/splbasis.h"
#include "curves/spllinsys.h"
#include "curves/splplane.h"
#include "curves/srfeval.h"
#include "curves/surfaces/splnet.h"

namespace {

constexpr int32_t kMaxXs = 8;          // curve/plane intersections of one boundary curve
constexpr double kNewtonBox = 0.3;     // box extent for Newton
constexpr double kTinyBox = 1e-8;      // box extent that is given up
constexpr double kCornerLocal = 1e-8;  // a root this close to a box side lies on it
constexpr double kGrazing = 0.0174;    // |d . N| of a grazing hit
constexpr int32_t kRefineSteps = 9;
constexpr int64_t kMaxLoops = 200000;  // bound of the search loop

// The routine's own storage: the kept unit direction and the work areas of one call.
struct LPWORK {
  // Survives from call to call: a call with planesflag non-zero takes its direction from here, so
  // it must follow a call that made the planes for the same line.
  double d[3] = {0, 0, 0};
  // Entry L - 1 is the box being searched. Its nets run over 0 .. 1 within the box, while box
  // holds the limits ua, ub, va, vb in the patch's own parameters.
  double a[SPL_LPLEVELS][SPL_LPNETMAX];
  double b[SPL_LPLEVELS][SPL_LPNETMAX];
  double box[SPL_LPLEVELS][4];
  double la[SPL_LPNETMAX], ra[SPL_LPNETMAX], lb[SPL_LPNETMAX], rb[SPL_LPNETMAX];
  double fa[SPL_LPNETMAX], fb[SPL_LPNETMAX];  // full nets, then their power coefficients
  double curve[SPL_LPCRVMAX];
  double xs[kMaxXs * 8];
  double w1[SPL_LPCRVMAX], w2[2 * SPL_MAXORDER + 2];
  double w3[25 * SPL_PLANELEVELS], w4[2 * SPL_PLANELEVELS];
};
LPWORK lpwork;

// A Bezier function stays between its smallest and largest control value, so a net with one strict
// sign has no zero and its box can be dropped. A single zero value is enough to keep the box.
bool straddles(const double* x, int32_t n) {
  bool pos = false, neg = false;
  for (int32_t k = 0; k < n; ++k) {
    if (x[k] == 0.0) return true;
    pos = pos || x[k] > 0.0;
    neg = neg || x[k] < 0.0;
  }
  return pos && neg;
}

// Sign changes along one line of a net (zeros ignored).
int32_t changes(const double* x, int32_t n, int32_t step) {
  int32_t last = 0, c = 0;
  for (int32_t k = 0; k < n; ++k) {
    const double y = x[k * step];
    const int32_t s = y > 0.0 ? 1 : (y < 0.0 ? -1 : 0);
    // The values 1, 0, -2, 3 give two changes. A Bezier curve has no more zeros inside its range
    // than its control values have sign changes, so a count of 0 or 1 limits the line to one zero.
    if (s == 0) continue;
    if (last != 0 && s != last) ++c;
    last = s;
  }
  return c;
}

// The arguments of one search plus the number of entries in tlist. Count, status and coefflag are
// references, so changes reach the caller at once.
struct Call {
  const int32_t mode, dim, nu, nv, ku, kv;
  const double* P;
  int32_t& coefflag;
  double* coef;
  const double* O;
  const double* d;
  const double tol;
  const int32_t capacity;
  int32_t& count;
  SPLHIT* hits;
  int32_t& status;
  double* tlist;
  int32_t nt = 0;

  // Converts the patch to power coefficients at the first evaluation only. The flag goes back to
  // the caller, who can pass coef in again as long as P is unchanged.
  void ready() {
    if (coefflag == 0) {
      bsp_cubeval2(nu, nv, dim, P, nullptr, coef);
      coefflag = 1;
    }
  }
  void point(double u, double v, double* S, double* Su, double* Sv, double* N) {
    ready();
    int32_t st = 0;
    double suv[4];
    spl_patchpoint(2, 2, 2, nu, nv, ku, kv, dim, u, v, coef, nullptr, nullptr, nullptr, st, S, Su,
                   Sv, N, suv);
  }
  // As d is a unit vector, this is the signed distance of S from O along the line.
  double tof(const double* S) const {
    const double q[3] = {S[0] - O[0], S[1] - O[1], S[2] - O[2]};
    return vec_dot3(q, d);
  }
  // Two hits on one line at the same distance are the same point in space. A closed patch hit on
  // its seam is therefore recorded once, although its parameters differ. Only hits of this call
  // are compared.
  bool known(double t) const {
    for (int32_t k = 0; k < nt; ++k)
      if (std::fabs(tlist[k] - t) <= tol) return true;
    return false;
  }
  // false when the capacity is reached (status 1).
  bool record(double u, double v, double t, const double* S, const double* Su, const double* Sv,
              const double* N) {
    // count is not reset by this code, so new hits go behind those the caller already counts,
    // while tlist is filled from its start.
    if (count >= capacity) {
      status = 1;
      return false;
    }
    SPLHIT& h = hits[count];
    ++count;
    tlist[nt++] = t;
    h.u = u;
    h.v = v;
    std::copy(S, S + 3, h.S);
    std::copy(Su, Su + 3, h.Su);
    std::copy(Sv, Sv + 3, h.Sv);
    std::copy(N, N + 3, h.N);
    return true;
  }
};

// Planes through the line by the smallest component of d.
void make_planes(const double* d, const double* O, SPLPLANE& A, SPLPLANE& B) {
  const double dx = d[0], dy = d[1], dz = d[2];
  double a[3], b[3], len = 0.0;
  const double ax = std::fabs(dx), ay = std::fabs(dy), az = std::fabs(dz);
  // a is perpendicular to d, and b to both. Leaving the smallest component out of a keeps its
  // length well away from zero: d = (0, 0, 1) takes the second branch and gives a = (-1, 0, 0), b
  // = (0, 1, 0).
  if (az <= ay && az <= ax) {
    b[0] = -dx * dz, b[1] = -dy * dz, b[2] = dx * dx + dy * dy;
    a[0] = -dy, a[1] = dx, a[2] = 0.0;
  } else if (ay <= az && ay <= ax) {
    b[0] = -dx * dy, b[1] = dx * dx + dz * dz, b[2] = -dy * dz;
    a[0] = -dz, a[1] = 0.0, a[2] = dx;
  } else {
    b[0] = dy * dy + dz * dz, b[1] = -dx * dy, b[2] = -dx * dz;
    a[0] = 0.0, a[1] = -dz, a[2] = dy;
  }
  vec_unit3(a, A.n, len);
  vec_unit3(b, B.n, len);
  A.c = vec_dot3(A.n, O);
  B.c = vec_dot3(B.n, O);
}

// Corner and boundary checks; false when the routine is to end.
bool boundary(Call& cl, const double* a, const double* b, double ua, double ub, double va,
              double vb, const SPLPLANE& A, const SPLPLANE& B) {
  const int32_t nu = cl.nu, nv = cl.nv, dim = cl.dim;
  const double tolC = cl.tol / 10.0;
  const bool rational = cl.ku != 0 || cl.kv != 0;
  const int32_t ci[4] = {0, nu - 1, 0, nu - 1}, cj[4] = {0, 0, nv - 1, nv - 1};
  const double cu[4] = {ua, ub, ua, ub}, cv[4] = {va, va, vb, vb};
  double S[3], Su[3], Sv[3], N[3];
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t idx = ci[k] + nu * cj[k];
    // Corner control values are values of the patch itself, so they can be tested without
    // evaluating it.
    if (!(std::fabs(a[idx]) <= tolC && std::fabs(b[idx]) <= tolC)) continue;
    cl.point(cu[k], cv[k], S, Su, Sv, N);
    const double t = cl.tof(S);
    if (cl.known(t)) continue;
    // Values of a rational net carry the weight as a factor, so the true distances of the
    // evaluated point are tested once more.
    if (rational &&
        !(std::fabs(vec_dot3(A.n, S) - A.c) <= tolC && std::fabs(vec_dot3(B.n, S) - B.c) <= tolC))
      continue;
    if (!cl.record(cu[k], cv[k], t, S, Su, Sv, N)) return false;
    if (cl.mode > 10) return false;
  }
  for (int32_t e = 1; e <= 4; ++e) {
    const bool row = e <= 2;  // rows run in u (nu values), columns in v
    const int32_t n = row ? nu : nv;
    // The sides are v = va, v = vb, u = ub and u = ua, in that order.
    const int32_t start = e == 1 ? 0 : (e == 2 ? nu * (nv - 1) : (e == 3 ? nu - 1 : 0));
    const int32_t step = row ? 1 : nu;
    int32_t na = 0, nb = 0;
    for (int32_t k = 0; k < n; ++k) {
      na += std::fabs(a[start + k * step]) <= cl.tol ? 1 : 0;
      nb += std::fabs(b[start + k * step]) <= cl.tol ? 1 : 0;
    }
    // Only a side lying entirely in one of the planes is handled here, where one net is zero all
    // along it.
    if (na != n && nb != n) continue;
    // The boundary curve over the whole running range, from the full net.
    double* q = lpwork.curve;
    const double fixed = e == 1 ? va : (e == 2 ? vb : (e == 3 ? ub : ua));
    // A box side on the patch's own border has its control points in P already; one inside the
    // patch needs the curve computed at the fixed parameter.
    const bool inside = (e == 1 || e == 4) ? fixed > 0.0 : fixed < 1.0;
    int32_t kind = std::max(cl.ku, cl.kv), dout = dim, nq = n;
    if (inside) {
      spl_bezisocurve(cl.P, dim, nu, nv, cl.ku, cl.kv, fixed, fixed, fixed, fixed, row ? 3 : 2, q,
                      dout, nq, kind);
      if (nq != n) continue;
    } else {
      for (int32_t k = 0; k < n; ++k)
        std::copy(cl.P + (start + k * step) * dim, cl.P + (start + k * step + 1) * dim,
                  q + k * dim);
    }
    // The side lies in both planes and so on the line itself. If its first two control points are
    // apart, the line runs along it and there is no single hit: status 3. If they coincide, the
    // side is passed over, its ends having been tested as corners.
    if (na == n && nb == n) {
      double gap = 0.0;
      if (n >= 2)
        for (int32_t c = 0; c < 3; ++c) gap += (q[dim + c] - q[c]) * (q[dim + c] - q[c]);
      if (std::sqrt(gap) >= tolC) {
        cl.status = 3;
        return false;
      }
      continue;
    }
    // The side lies within one plane, so its hits are where it crosses the other one.
    const SPLPLANE& pl = (na == n && nb < n) ? B : A;
    const double plane[4] = {pl.n[0], pl.n[1], pl.n[2], pl.c};
    double t0 = 0.0, t1 = 1.0;
    int32_t cnt = 0, st = 0;
    const int32_t rat = kind != 0 ? 1 : 0;
    spl_fitcubic(1, dim, n, rat, q, nullptr, t0, t1, plane, cl.tol, kMaxXs, cnt, lpwork.xs, st,
                 lpwork.w1, lpwork.w2, lpwork.w3, lpwork.w4);
    if (st == 2 || st == -1 || st == 3 || cnt <= 0) continue;
    for (int32_t x = 0; x < std::min(cnt, kMaxXs); ++x) {
      const double* r = lpwork.xs + 8 * x;
      const double s = r[7];
      // The ends of the curve are corners of the patch and are not taken from here.
      if (s == 0.0 || s == 1.0) continue;
      const double t = cl.tof(r);
      if (cl.known(t)) continue;
      const double u = e == 1 || e == 2 ? s : fixed;
      const double v = e == 1 || e == 2 ? fixed : s;
      cl.point(u, v, S, Su, Sv, N);
      if (!cl.record(u, v, t, S, Su, Sv, N)) return false;
      if (cl.mode > 10) return false;
    }
  }
  return true;
}

// The interior search over the box stack; sets Z when a box had every line changing once.
void interior(Call& cl, double ua, double ub, double va, double vb, bool& Z) {
  const int32_t nu = cl.nu, nv = cl.nv, nn = nu * nv;
  const double tolN = std::min(cl.tol / 10.0, 1e-4);
  const double* O = cl.O;
  const double* d = cl.d;
  LPWORK& w = lpwork;
  // The full nets become power coefficients for Newton (in the patch's own parameters).
  double ca[SPL_LPNETMAX], cb[SPL_LPNETMAX];
  bsp_cubeval2(nu, nv, 1, w.fa, nullptr, ca);
  bsp_cubeval2(nu, nv, 1, w.fb, nullptr, cb);
  int32_t L = 1;
  w.box[0][0] = ua, w.box[0][1] = ub, w.box[0][2] = va, w.box[0][3] = vb;
  // R tells Newton that (us, vs) is a root already recorded. After a split through that root both
  // halves touch it, and r counts how many of them may still come back to it.
  int32_t R = 0, r = 0, overflows = 0;
  double us = 0.5 * (ua + ub), vs = 0.5 * (va + vb);
  auto pop = [&] {
    --L;
    R = 0;
    r = 0;
  };
  for (int64_t loops = 0; L >= 1; ++loops) {
    if (loops >= kMaxLoops) {
      cl.status = 4;
      return;
    }
    double* bx = w.box[L - 1];
    double* la = w.a[L - 1];
    double* lb = w.b[L - 1];
    const double du = bx[1] - bx[0], dv = bx[3] - bx[2];
    int32_t sdir = 0;  // 1 split in u, 2 in v
    double sloc = 0.5, sval = 0.0;
    // Boxes wider than 0.3 are halved before Newton is tried: [0, 1] x [0, 1] is halved twice in
    // each direction, down to 1/4 x 1/4.
    bool middle = du > kNewtonBox || dv > kNewtonBox;
    if (!middle) {
      // With no room for another hit the search stops while boxes are still open.
      if (cl.count >= cl.capacity) {
        cl.status = 1;
        return;
      }
      if (du <= kTinyBox && dv <= kTinyBox) {
        // Shrunk to nothing without a hit: this box is given up, the others stay.
        pop();
        continue;
      }
      // F = 0 takes the box to hold at most one root, so a hit finishes it. A line with two or
      // more sign changes sets F = 1, and the box is then split at its root and searched further.
      int32_t F = 0;
      int32_t sa = 0, sb = 0;
      for (int32_t i = 0; i < nu && F == 0; ++i) {
        const int32_t x = changes(la + i, nv, nu), y = changes(lb + i, nv, nu);
        if (x > 1 || y > 1) F = 1;
        sa += x, sb += y;
      }
      // Every line of both nets changes sign exactly once, so both zero curves cross the whole box
      // and may meet more than once. Z passes this on to the status.
      if (F == 0 && nu > 2 && sa >= nu && sb >= nu) F = 1, Z = true;
      if (F == 0) {
        sa = sb = 0;
        for (int32_t j = 0; j < nv && F == 0; ++j) {
          const int32_t x = changes(la + j * nu, nu, 1), y = changes(lb + j * nu, nu, 1);
          if (x > 1 || y > 1) F = 1;
          sa += x, sb += y;
        }
        if (F == 0 && nv > 2 && sa >= nv && sb >= nv) F = 1, Z = true;
      }
      int32_t nst = 0;
      // Newton uses the coefficients of the full patch and only takes its limits from the box, so
      // repeated splitting does not blur the root.
      spl_patchnewton(F, R, bx[0], bx[1], bx[2], bx[3], nu, nv, ca, cb, tolN, nst, us, vs);
      if (R == 0) r = 0;
      // For nets of four values or fewer a failed Newton drops the box; larger ones are halved and
      // tried again.
      if (nst != 0 && nn <= 4) {
        pop();
        continue;
      }
      if (nst != 0) {
        middle = true;
      } else {
        double S[3], Su[3], Sv[3], N[3];
        cl.point(us, vs, S, Su, Sv, N);
        double g = std::fabs(vec_dot3(d, N));
        // d and N being unit vectors, 0.0174 means the line is within about one degree of the
        // tangent plane, where a root of the two nets is poorly fixed.
        if (g <= kGrazing) {
          for (int32_t k = 0; k < kRefineSteps; ++k) {
            // Solves S + X0 Su + X1 Sv = O + X2 d, the meeting of the tangent plane with the line;
            // the columns of A are Su, Sv and -d.
            double A[9] = {Su[0], Su[1], Su[2], Sv[0], Sv[1], Sv[2], -d[0], -d[1], -d[2]};
            double B[3] = {O[0] - S[0], O[1] - S[1], O[2] - S[2]}, X[3], U[3], beta[3];
            int32_t flags[3], st = 0, rank = 0;
            spl_linsys(1, flags, 3, 3, 1, 1e-7, 3, A, 3, B, 3, X, st, rank, nullptr, U, beta);
            if (st != 0) break;
            const double un = us + X[0], vn = vs + X[1];
            double S2[3], Su2[3], Sv2[3], N2[3];
            cl.point(un, vn, S2, Su2, Sv2, N2);
            const double g2 = std::fabs(vec_dot3(d, N2));
            // A step is kept only while it brings the normal closer to perpendicular to the line,
            // so the point moves towards the touching point and stops at the first step without
            // gain.
            if (!(g2 < g)) break;
            us = un, vs = vn, g = g2;
            std::copy(S2, S2 + 3, S), std::copy(Su2, Su2 + 3, Su), std::copy(Sv2, Sv2 + 3, Sv);
            std::copy(N2, N2 + 3, N);
          }
        }
        const double t = cl.tof(S);
        if (cl.known(t)) {
          // The box only leads back to a recorded root. R is kept for the other half until both
          // have been accounted for, which is why pop, which clears it, is not used.
          --L;
          if (r > 0 && --r == 0) R = 0;
          continue;
        }
        if (!cl.record(us, vs, t, S, Su, Sv, N)) return;
        if (cl.mode > 10) return;
        if (g <= kGrazing || F == 0) {
          pop();
          continue;
        }
        // su and sv are the root's place within the box, 0 to 1, as the box's own nets need it.
        const double su = du > 0.0 ? (us - bx[0]) / du : 0.0;
        const double sv = dv > 0.0 ? (vs - bx[2]) / dv : 0.0;
        const bool uside = su < kCornerLocal || 1.0 - su < kCornerLocal;
        const bool vside = sv < kCornerLocal || 1.0 - sv < kCornerLocal;
        // At a corner of the box no split through the root would separate anything.
        if (uside && vside) {
          pop();
          continue;
        }
        auto ratio = [](double x0, double x, double x1) {
          const double lo = std::min(x1 - x, x - x0), hi = std::max(x1 - x, x - x0);
          return hi > 0.0 ? lo / hi : 0.0;
        };
        // Splits in the direction where the root divides the box more evenly. In u from 0 to 0.25
        // a root at 0.1 has the ratio 0.1 / 0.15 = 0.67; one on a side has 0, and splitting there
        // would give no second part.
        const double pu = ratio(bx[0], us, bx[1]), pv = ratio(bx[2], vs, bx[3]);
        if (pu >= pv)
          sdir = uside ? 2 : 1;
        else
          sdir = vside ? 1 : 2;
        sloc = sdir == 1 ? su : sv;
        sval = sdir == 1 ? us : vs;
        R = 1;
        r = 2;
      }
    }
    if (middle) {
      R = 0;
      r = 0;
      sloc = 0.5;
      // The longer side is halved, v when both are equal.
      if (du <= dv) {
        sdir = 2;
        sval = vs = 0.5 * (bx[2] + bx[3]);
      } else {
        sdir = 1;
        sval = us = 0.5 * (bx[0] + bx[1]);
      }
    }
    int32_t s1 = 0, s2 = 0;
    // Both halves go to scratch areas first, because the nets of the box may be overwritten only
    // after both halves have been judged.
    spl_netsplit(sdir, sloc, la, nu, nv, s1, w.la, w.ra);
    spl_netsplit(sdir, sloc, lb, nu, nv, s2, w.lb, w.rb);
    if (s1 != 0 || s2 != 0) {
      pop();
      continue;
    }
    const int32_t lo = sdir == 1 ? 0 : 2;  // the box's low end in the split direction
    // Kept because the upper half may take over this entry and replace its low end, which the
    // lower half still needs.
    const double low = bx[lo];
    bool right = false;
    if (straddles(w.ra, nn) && straddles(w.rb, nn)) {
      std::copy(w.ra, w.ra + nn, la);
      std::copy(w.rb, w.rb + nn, lb);
      bx[lo] = sval;
      right = true;
    }
    const bool left = straddles(w.la, nn) && straddles(w.lb, nn);
    if (!left) {
      if (!right) {
        --L;
        if (R == 1) R = 0, r = 0;
      }
      continue;
    }
    // Only the lower half is left; it replaces the box, and one fewer half can return to the known
    // root.
    if (!right) {
      if (R == 1) --r;
      std::copy(w.la, w.la + nn, la);
      std::copy(w.lb, w.lb + nn, lb);
      bx[lo + 1] = sval;
      continue;
    }
    // Both halves may hold hits: the lower one is searched first.
    if (L < SPL_LPLEVELS) {
      double* nb = w.box[L];
      std::copy(bx, bx + 4, nb);
      nb[lo] = low;
      nb[lo + 1] = sval;
      std::copy(w.la, w.la + nn, w.a[L]);
      std::copy(w.lb, w.lb + nn, w.b[L]);
      ++L;
      continue;
    }
    // With the stack full both halves are given up and the search goes on with the box below. This
    // is allowed only SPL_LPOVERFLOWS - 1 times.
    L = SPL_LPLEVELS - 1;
    if (++overflows >= SPL_LPOVERFLOWS) {
      cl.status = 4;
      return;
    }
  }
}

}  // namespace

void spl_linepatch(const int32_t& mode, const int32_t& dim, const int32_t& nu, const int32_t& nv,
                   const int32_t& kind_u, const int32_t& kind_v, const double* P, int32_t& coefflag,
                   double& ua, double& ub, double& va, double& vb, const double* O, const double* D,
                   const int32_t& planesflag, SPLPLANE& planeA, SPLPLANE& planeB, const double& tol,
                   const int32_t& capacity, int32_t& count, SPLHIT* hits, double* coef,
                   int32_t& status, double* tlist) {
  status = 0;
  const bool rational = kind_u != 0 || kind_v != 0;
  // The nets must fit the routine's fixed storage.
  if (nu < 1 || nu > SPL_MAXORDER || nv < 1 || nv > SPL_MAXORDER || nu * nv > SPL_LPNETMAX ||
      nu * dim > SPL_LPCRVMAX || nv * dim > SPL_LPCRVMAX || (dim != 3 && dim != 4) ||
      (rational && dim != 4)) {
    status = 5;
    return;
  }
  LPWORK& w = lpwork;
  if (planesflag == 0) {
    double len = 0.0;
    if (!(std::isfinite(D[0]) && std::isfinite(D[1]) && std::isfinite(D[2])) ||
        D[0] * D[0] + D[1] * D[1] + D[2] * D[2] == 0.0) {
      status = 5;
      return;
    }
    vec_unit3(D, w.d, len);
    for (double& c : w.d)
      if (std::fabs(c) <= 1e-7) c = 0.0;
    make_planes(w.d, O, planeA, planeB);
  }
  const int32_t nn = nu * nv;
  // Distance nets; the offsets are weighted for every homogeneous net.
  double* a = w.a[0];
  double* b = w.b[0];
  double wmax = 0.0;
  for (int32_t k = 0; k < nn; ++k) {
    const double* x = P + k * dim;
    // A homogeneous point is already multiplied by its weight, so the plane's offset must be too:
    // x = 1 with weight 2 against the plane x = 3 gives 2 - 3 * 2 = -4, twice the true distance of
    // -2.
    const double wt = rational ? x[dim - 1] : 1.0;
    wmax = std::max(wmax, wt);
    a[k] = vec_dot3(planeA.n, x) - planeA.c * wt;
    b[k] = vec_dot3(planeB.n, x) - planeB.c * wt;
  }
  for (int32_t k = 0; k < nn; ++k) {
    // Dividing by the largest weight keeps positive-weight values from exceeding the true
    // distances, so they can be compared with tol. Clearing small values comes afterwards, on the
    // scaled net.
    if (rational && wmax > 1.001) a[k] /= wmax, b[k] /= wmax;
    if (std::fabs(a[k]) < 1e-7) a[k] = 0.0;
    if (std::fabs(b[k]) < 1e-7) b[k] = 0.0;
  }
  // The caller's limits are exchanged too, as they are references.
  if (ub < ua) std::swap(ua, ub);
  if (vb < va) std::swap(va, vb);
  // Newton needs the nets of the full patch, so they are saved before the nets are cut to the box.
  std::copy(a, a + nn, w.fa);
  std::copy(b, b + nn, w.fb);
  int32_t st = 0;
  const double one = 1.0;
  auto keep = [&](int32_t dir, double t, bool lower) {
    if (lower) {
      spl_netsplit(dir, t, a, nu, nv, st, a, w.ra);
      spl_netsplit(dir, t, b, nu, nv, st, b, w.rb);
    } else {
      spl_netsplit(dir, t, a, nu, nv, st, w.la, a);
      spl_netsplit(dir, t, b, nu, nv, st, w.lb, b);
    }
  };
  if (ub < one) keep(1, ub, true);
  // After the cut at ub the net covers 0 .. ub only, so ua has to be rescaled: for 0.2 .. 0.8 the
  // second cut is at 0.2 / 0.8 = 0.25.
  if (ua > 0.0) keep(1, ub < one ? ua / ub : ua, false);
  if (vb < one) keep(2, vb, true);
  if (va > 0.0) keep(2, vb < one ? va / vb : va, false);

  // Mode 10 asks only whether a hit is possible. It sets count to 1 when neither net has one
  // strict sign, otherwise leaves it alone, and records no hit.
  if (mode == 10) {
    bool ap = false, an = false, bp = false, bn = false;
    for (int32_t k = 0; k < nn; ++k) {
      ap = ap || a[k] >= 0.0, an = an || a[k] <= 0.0;
      bp = bp || b[k] >= 0.0, bn = bn || b[k] <= 0.0;
    }
    if (ap && an && bp && bn) count = 1;
    return;
  }
  Call cl{mode, dim, nu,  nv,       kind_u, kind_v, P,      coefflag, coef,
          O,    w.d, tol, capacity, count,  hits,   status, tlist};
  bool Z = false;
  bool go_on = true;
  if (mode != 1 && mode != 12) go_on = boundary(cl, a, b, ua, ub, va, vb, planeA, planeB);
  if (go_on) {
    bool alla = true, allb = true;
    for (int32_t k = 0; k < nn; ++k) {
      alla = alla && std::fabs(a[k]) <= tol;
      allb = allb && std::fabs(b[k]) <= tol;
    }
    // The whole patch part lies in one of the planes within tol, so the nets cannot single out
    // hits.
    if (alla || allb) {
      status = 2;
    } else {
      bool ap = false, an = false, bp = false, bn = false;
      for (int32_t k = 0; k < nn; ++k) {
        ap = ap || a[k] > 0.0, an = an || a[k] < 0.0;
        bp = bp || b[k] > 0.0, bn = bn || b[k] < 0.0;
      }
      // Strict signs are asked for here: a net that is zero in places but otherwise of one sign
      // can vanish only on the border of the box, which belongs to the boundary stage.
      if (ap && an && bp && bn) interior(cl, ua, ub, va, vb, Z);
    }
  }
  // Added to whatever status was set, so 4 becomes 104.
  if (Z) status += 100;
}

void spl_fitsurf(const int32_t& mode, const int32_t& dim, const int32_t& nu, const int32_t& nv,
                 const int32_t& kind_u, const int32_t& kind_v, const double* P, int32_t& coefflag,
                 double& ua, double& ub, double& va, double& vb, const double* O, const double* D,
                 const int32_t& planesflag, SPLPLANE& planeA, SPLPLANE& planeB, const double& tol,
                 const int32_t& capacity, int32_t& count, SPLHIT* hits, double* coef,
                 int32_t& status, double* tlist) {
  // Forwards its arguments unchanged, so the modes, statuses and kept direction are those of
  // spl_linepatch.
  spl_linepatch(mode, dim, nu, nv, kind_u, kind_v, P, coefflag, ua, ub, va, vb, O, D, planesflag,
                planeA, planeB, tol, capacity, count, hits, coef, status, tlist);
}

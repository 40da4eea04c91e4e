/*
 * Finds where a planar spline curve meets an axis-parallel line, or one side of it. The crossing
 * finder walks the knot spans and keeps each span's Bezier pieces on a stack, halving a piece
 * while its control points change sides of the line more than once. A piece with one change goes
 * to the root search, which evaluates the coordinate through SpanFn. Two polygons are kept per
 * stack level and must stay in step: the homogeneous one is split and evaluated, the divided one
 * serves the tests against the line and the ray. End types are assigned after the walk, when the
 * crossings are known.
 */
#include "curves/splroot.h"

#include <cmath>
#include <vector>

#include "curves/splbasis.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splspan.h"

namespace {

// The span's coordinate j, weight and their derivatives at s.
struct SpanFn {
  int32_t j, r, k, scaling;
  double h, tol1, c;
  const double* poly;
  double* table;
  // Tells the caller why an evaluation gave false: -3 for the basis routine, -4 for the weight.
  int32_t status = 0;
  // Values at s: x, W, x', W'; false (status set) when the basis or the weight fails.
  bool at(double s, double* v) {
    double w1[SPL_MAXORDER + 2], w2[SPL_MAXORDER + 2], w3[SPL_MAXORDER + 2];
    int32_t st = 0;
    spl_cubbasis(h, k - 1, k, s, scaling, nullptr, 12, st, table, w1, w2, w3);
    if (st != 0) {
      status = -3;
      return false;
    }
    for (int32_t q = 0; q < 6; ++q) v[q] = 0.0;
    for (int32_t i = 0; i < k; ++i) {
      // Row k-1 of the table gives the function values and row k-2 the derivatives; for k = 4
      // these start at entries 12 and 8.
      const double n = table[(k - 1) * k + i], d = table[(k - 2) * k + i];
      const double* p = poly + i * r;
      v[0] += n * p[0], v[1] += n * p[1], v[3] += d * p[0], v[4] += d * p[1];
      if (r == 3) v[2] += n * p[2], v[5] += d * p[2];
    }
    // A plain polygon gets weight 1 and weight derivative 0, so the quotient formulas below serve
    // both cases. The negated comparison also rejects a NaN weight.
    if (r == 2) {
      v[2] = 1.0;
      v[5] = 0.0;
    } else if (!(std::fabs(v[2]) >= tol1)) {
      status = -4;
      return false;
    }
    return true;
  }
  // f(s) = X(s) - c and f'(s).
  bool f(double s, double& fv, double& dv) {
    double v[6];
    if (!at(s, v)) return false;
    const double x = v[j - 1], dx = v[3 + j - 1], W = v[2], dW = v[5];
    const double X = x / W;
    fv = X - c;
    // Quotient rule with X = x / W already substituted: (x' - W' X) / W.
    dv = (dx - dW * X) / W;
    return true;
  }
};

// Zero counts as positive, so the result is never 0 and products of signs stay decisive.
double sign(double x) { return x < 0.0 ? -1.0 : 1.0; }

}  // namespace

void spl_spanroot(const int32_t& j, const double& sa, const double& sb, const int32_t& r,
                  const int32_t& k, const double* poly, const int32_t& scaling, const double& h,
                  const double& tol1, const double& tol2, const int32_t& maxit, const double& c,
                  int32_t& status, double& s, double* point, double* deriv, double* table) {
  if ((r != 2 && r != 3) || k < 2 || k > SPL_MAXORDER || (j != 1 && j != 2)) {
    status = -50;
    return;
  }
  status = 3;
  SpanFn fn{j, r, k, scaling, h, tol1, c, poly, table};
  // Evaluates once more at the chosen parameter to fill the point and derivative. A failure here
  // replaces the status set before the call; s is already stored by then, but point and deriv are
  // not.
  auto finish = [&](double at) {
    s = at;
    double v[6];
    if (!fn.at(at, v)) {
      status = fn.status == -4 ? -4 : -3;
      return;
    }
    const double W = v[2], dW = v[5];
    for (int32_t q = 0; q < 2; ++q) {
      point[q] = v[q] / W;
      deriv[q] = (v[3 + q] - dW * point[q]) / W;
    }
  };
  double a = sa, b = sb, Fa = 0, Da = 0, Fb = 0, Db = 0;
  if (!fn.f(a, Fa, Da)) {
    status = fn.status;
    return;
  }
  // The ends are tested before any iteration, the start first, so a root at both ends reports sa.
  if (std::fabs(Fa) < tol2) {
    status = 2;
    finish(a);
    return;
  }
  double sg = sign(Fa);
  if (!fn.f(b, Fb, Db)) {
    status = fn.status;
    return;
  }
  if (std::fabs(Fb) < tol2) {
    status = 2;
    finish(b);
    return;
  }
  bool extremum = false;
  // Equal signs at both ends leave no bracket for f. The search then needs f' to change sign;
  // otherwise it stops without outputs.
  if (sg * Fb > 0.0) {
    sg = sign(Da);
    if (sg * Db >= 0.0) {
      status = -1;
      return;
    }
    // The derivative's root: the bracket follows f' from the start.
    extremum = true;
    Fa = Da;
    Fb = Db;
  }
  // From here a holds the end whose value has sign sg and b the opposite one. p starts as sg, so a
  // first step that replaces a already counts as a repeat.
  double p = sg, x = a;
  for (int32_t i = 1; i <= maxit; ++i) {
    if (std::fabs(b - a) < tol1) {
      status = 1;
      finish(x);
      return;
    }
    // Secant through both ends: a = 0, b = 1, Fa = -1, Fb = 3 gives x = 0.25. The opposite signs
    // keep the divisor away from zero.
    x = (Fa * b - Fb * a) / (Fa - Fb);
    double F = 0, D = 0;
    if (!fn.f(x, F, D)) {
      status = fn.status;
      return;
    }
    if (extremum) F = D;
    if (std::fabs(F) < tol2) {
      status = 2;
      finish(x);
      return;
    }
    const double g = sign(F);
    if (sg * g < 0.0) {
      b = x;
      Fb = F;
      // Two steps in a row replaced b, so the value kept at a is shrunk. This pulls the next x
      // towards a and stops that end from staying fixed while the bracket barely narrows.
      if (g * p > 0.0) Fa /= 10.0;
    } else {
      a = x;
      Fa = F;
      if (g * p > 0.0) Fb /= 10.0;
    }
    p = g;
  }
  status = 3;
  finish(x);
}

namespace {

// Whether the point (u, v) lies on the kept part of the line.
bool on_ray(int32_t code, double u, double v, double lo, double hi) {
  // The bounds are inclusive, so a point exactly at the ray's start is kept.
  switch (code) {
    case 1: return v <= hi;
    case 2: return v >= lo;
    case 3: return u <= hi;
    case 4: return u >= lo;
    default: return true;
  }
}

}  // namespace

void spl_linecross(const int32_t* curve, const int32_t& lk, const double& c, const double& lo,
                   const double& hi, const int32_t& k, const int32_t& kind, const int32_t& r,
                   double* stack, double* hstack, const int32_t& code, const int32_t& cap,
                   int32_t& count, double* records, double* params, int16_t* ends,
                   int32_t& endcount, int32_t* online, int32_t& status) {
  count = 0;
  endcount = 0;
  status = 0;
  int32_t hk = 0, hkind = 0, hdim = 0, hn = 0;
  crv_gethdr(curve, hk, hkind, hdim, hn);
  const bool rational = kind != 0;
  const bool supported = hk == k && (hkind != 0) == rational && hdim == r && hn >= k &&
                         (rational ? k == 3 && r == 3 : k >= 2 && k <= 4 && r == 2);
  if (!supported || (lk != 1 && lk != 2)) {
    status = 2;
    return;
  }
  // For lk 1, ci is 0 (u) and oi is 1 (v); for lk 2 they swap. The root search counts coordinates
  // from 1, hence the + 1 at its calls.
  const int32_t ci = lk - 1, oi = 2 - lk;  // compared and other coordinate (0-based)
  double t0 = 0, t1 = 0, tk = 0, tn = 0;
  crv_setrange(curve, t0, t1, tk, tn);
  BSPCACHE cache{};
  cache.w[BC_USER] = 500;
  const int32_t pr = k * r;  // doubles of one polygon
  double table[SPL_MAXORDER * SPL_MAXORDER];
  double knots[16], pts[16 * 3];
  double ivl[SPL_CROSSLEVELS][2];
  // Appends a crossing unless one of this call lies there; false when beyond cap.
  auto same = [&](const double* rec, double t) {
    for (int32_t q = 0; q < count; ++q) {
      const double* x = records + 4 * q;
      // Point and parameter must both agree, so a curve passing the same point at two parameters
      // keeps both crossings.
      if (std::fabs(x[0] - rec[0]) <= 1e-7 && std::fabs(x[1] - rec[1]) <= 1e-7 &&
          std::fabs(params[q] - t) <= 1e-7)
        return q;
    }
    return -1;
  };
  auto append = [&](const double* rec, double t, int32_t flag) {
    if (count >= cap) {
      status = 1;
      return false;
    }
    std::copy(rec, rec + 4, records + 4 * count);
    params[count] = t;
    online[count] = flag;
    ++count;
    return true;
  };
  // The root search on coordinate j of a polygon for value x: status, t, record.
  auto root = [&](int32_t j, const double* hpoly, double x, double ts, double te, double& t,
                  double* rec) {
    int32_t st = 0;
    double sl = 0.0;
    spl_spanroot(j, 0.0, 1.0, r, k, hpoly, 0, 1.0, 1e-7, 1e-8, 20, x, st, sl, rec, rec + 2, table);
    // Maps the local result to the curve parameter: 0.25 on a piece from 2 to 3 gives 2.25. A
    // search that ran into the step limit is not accepted.
    t = ts + sl * (te - ts);
    return st == 1 || st == 2;
  };
  auto divide = [&](const double* h, double* p) {
    std::copy(h, h + pr, p);
    if (rational) bsp_fromhomog(r, k, p);
  };
  int32_t s0 = 0, s = 0;
  double ta = 0, tb = 0;
  bsp_knotnext(curve, s0, s, ta, tb);
  // Each step moves to a later span: the walk ends within the record's span count.
  for (int32_t guard = 0; s != 0 && guard <= hn; ++guard) {
    int32_t prev = 0, got = 0;
    spl_getdata(curve, s, prev, got, knots, pts);
    if (got >= k) {
      std::copy(pts, pts + pr, hstack);
      divide(hstack, stack);
      // A Bezier piece lies within the hull of its control points, so all of them within 1e-7 of
      // the line put the whole span on it.
      bool online_span = true;
      for (int32_t i = 0; i < k; ++i)
        if (!(std::fabs(stack[i * r + ci] - c) <= 1e-7)) online_span = false;
      if (online_span) {
        // Both ends of the span; an end off the ray gives way to the ray's start.
        double e[2][4], et[2] = {ta, tb};
        bool keep[2];
        for (int32_t q = 0; q < 2; ++q) {
          double v[6];
          int32_t od = 0;
          bsp_evalpt(curve, 2, et[q], od, v, cache);
          e[q][0] = v[0], e[q][1] = v[1], e[q][2] = v[od], e[q][3] = v[od + 1];
          keep[q] = on_ray(code, e[q][0], e[q][1], lo, hi);
        }
        if (keep[0] != keep[1]) {
          // Exactly one end is off the ray. With code 4, lo = 0.5 and a span running from u = 0 to
          // u = 1, the first end moves to u = 0.5.
          const int32_t q = keep[0] ? 1 : 0;
          const double start = code == 1 || code == 3 ? hi : lo;
          keep[q] = root(oi + 1, hstack, start, ta, tb, et[q], e[q]);
        }
        for (int32_t q = 0; q < 2; ++q) {
          if (!keep[q]) continue;
          // Neighbouring on-line spans share an end; the second one only sets the flag on the
          // existing record.
          const int32_t m = same(e[q], et[q]);
          if (m >= 0) {
            online[m] = 1;
          } else if (!append(e[q], et[q], 1)) {
            return;
          }
        }
      } else {
        int32_t top = 0;
        ivl[0][0] = ta, ivl[0][1] = tb;
        while (top >= 0) {
          double* P = stack + top * pr;
          double* H = hstack + top * pr;
          double d[4];
          for (int32_t i = 0; i < k; ++i) d[i] = c - P[i * r + ci];
          // If every control point is off the ray, so is the whole piece, and it is dropped
          // through changes staying 0.
          bool reach = code == 0;
          for (int32_t i = 0; i < k && !reach; ++i) reach = on_ray(code, P[i * r], P[i * r + 1], lo, hi);
          int32_t changes = 0;
          if (reach)
            for (int32_t i = 1; i < k; ++i)
              if (d[i] * d[i - 1] <= 0.0 || (i == 1 && std::fabs(d[0]) <= 1e-7) ||
                  (i == k - 1 && std::fabs(d[k - 1]) <= 1e-7))
                ++changes;
          // A control point exactly on the line counts in both its pairs: distances -0.2, 0, 0.1,
          // 0.3 give 2 changes. Setting the count to 1 sends such a piece to the root search
          // instead of halving it.
          if (k == 4 && (changes == 2 || changes == 3)) {
            const auto z = [&](int32_t i) { return std::fabs(d[i]) <= 1e-7; };
            if ((d[3] == 0.0 && z(2)) || (d[0] == 0.0 && z(1)) || d[1] == 0.0 || d[2] == 0.0 ||
                (z(1) && z(2) && (z(0) || z(3))))
              changes = 1;
          }
          const double ts = ivl[top][0], te = ivl[top][1];
          if (changes == 0) {
            --top;
            continue;
          }
          if (changes >= 2 && top + 1 < SPL_CROSSLEVELS) {
            const double* pf = P;
            const double* pl = P + (k - 1) * r;
            if (std::fabs(pf[0] - pl[0]) <= 2e-7 && std::fabs(pf[1] - pl[1]) <= 2e-7) break;
            double* H2 = H + pr;
            // The homogeneous polygon is split and both halves are divided afterwards, since
            // halving divided points would lose the weights.
            spl_bezsplit(0.5, H, r, k, H, H2);
            divide(H, P);
            divide(H2, P + pr);
            const double mid = 0.5 * (ts + te);
            // The left half stays on this level and the right half goes one above, so the right is
            // solved first: [0, 1] becomes [0, 0.5] below [0.5, 1]. Crossings within a span
            // therefore need not come in parameter order.
            ivl[top][1] = mid;
            ++top;
            ivl[top][0] = mid, ivl[top][1] = te;
            continue;
          }
          // One crossing (or the last level: the piece is solved as one).
          double rec[4], t = 0;
          if (root(ci + 1, H, c, ts, te, t, rec) && on_ray(code, rec[0], rec[1], lo, hi) &&
              same(rec, t) < 0) {
            // A touch running along the line is dropped inside the curve but kept at the range
            // ends. For lk 1, du = 1e-7 and dv = 0.5 give a ratio of 2e-7, below the 1e-5 limit.
            const double du = rec[2], dv = rec[3];
            const bool along = lk == 1 ? std::fabs(dv) > 1e-8 && std::fabs(du / dv) < 1e-5
                                       : std::fabs(du) > 1e-8 && std::fabs(dv / du) < 1e-5;
            if (!along || std::fabs(t - t0) <= 1e-7 || std::fabs(t - t1) <= 1e-7)
              if (!append(rec, t, 0)) return;
          }
          --top;
        }
      }
    }
    s0 = s;
    bsp_knotnext(curve, s0, s, ta, tb);
  }
  for (int32_t q = 0; q < count; ++q) {
    // The start is tested first, so a parameter within 1e-7 of both range ends gets type 1.
    ends[q] = static_cast<int16_t>(std::fabs(params[q] - t0) <= 1e-7 ? 1 : std::fabs(params[q] - t1) <= 1e-7 ? 2 : 0);
    if (ends[q] != 0) ++endcount;
  }
}

// Meeting points on both elements as drawn. The pair is classed and put in order as for
// the unbounded meeting point; the cases that differ test each candidate against the
// elements' parameter ranges, the others are answered alike.
#include "tasks/geometry/edconsbound.h"

#include <algorithm>
#include <cmath>

#include "annotation/dimxcurve.h"
#include "base/units.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/geom.h"
#include "regen/afjoin.h"
#include "tasks/geometry/edconsgeom.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool finite_n(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The five values of a line or arc record in order; for a line these are the normal a, b, the
// distance c and the two end positions t1, t2.
LINE2N as_line(const double* v) { return LINE2N{v[0], v[1], v[2], v[3], v[4]}; }

// True when x lies on element e (a line or arc of its kind) by ed_inrange.
bool lies_on(const EDXEL& e, const double* x) {
  // Any status other than 0 counts as off the element, including 3, which ed_inrange gives for a
  // subtype other than 0.
  const int32_t kind[2] = {e.type, e.sub};
  double r = 0.0;
  int32_t st = 1;
  ed_inrange(x, kind, e.v, r, st);
  return st == 0;
}

// The two end points of a line or arc.
void ends_of(const EDXEL& e, double* e1, double* e2) {
  const double* v = e.v;
  if (e.cls == 1) {
    // The foot c·(a, b) plus t steps along (b, -a). With a = 0, b = 1, c = 2 and t1 = 3 this gives
    // (3, 2), whose position b x - a y is 3 again.
    e1[0] = v[0] * v[2] + v[3] * v[1], e1[1] = v[1] * v[2] - v[3] * v[0];
    e2[0] = v[0] * v[2] + v[4] * v[1], e2[1] = v[1] * v[2] - v[4] * v[0];
  } else {
    e1[0] = v[0] + v[2] * std::cos(v[3]), e1[1] = v[1] + v[2] * std::sin(v[3]);
    e2[0] = v[0] + v[2] * std::cos(v[4]), e2[1] = v[1] + v[2] * std::sin(v[4]);
  }
}

// The first pair of ends (A's first with B's first, A's first with B's second, A's second
// with B's first, A's second with B's second) that agree within tol: their midpoint.
bool shared_end(const EDXEL& a, const EDXEL& b, double* point) {
  // The tolerance is applied to x and y separately, so two ends may be up to tol·√2 apart and
  // still match.
  const double tol = drwunits.pttol;
  double ea[2][2], eb[2][2];
  ends_of(a, ea[0], ea[1]);
  ends_of(b, eb[0], eb[1]);
  for (const auto& p : ea)
    for (const auto& q : eb)
      if (std::fabs(p[0] - q[0]) <= tol && std::fabs(p[1] - q[1]) <= tol) {
        vec_mid2(p, q, point);
        return true;
      }
  return false;
}

// Segments count from 1 to n. The drawn range starts at parameter t1 of segment k1 and ends at t2
// of segment k2; off is handed on to the cubic search.
struct Chain {
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, off = 0.0;
  bool wrapped = false;

  // Whether a chain position (segment number plus parameter) lies in the chain's range.
  bool holds(double seg, double u) const {
    // With n = 8, start 7 + 0.5 and end 2 + 0.25 the range is wrapped: 8.3 and 1.9 are inside, 5.0
    // is not. An unwrapped range needs both limits at once.
    const double pos = seg + u, lo = k1 + t1, hi = k2 + t2;
    return wrapped ? (pos >= lo || pos <= hi) : (pos >= lo && pos <= hi);
  }
  // The runs of whole segments that cover the range: one, or two for a wrapped range.
  int runs(EDRUN* out) const {
    // Runs take whole segments, so a search can return crossings before t1 or after t2; holds must
    // filter them. When a wrapped range starts and ends in the same segment, both runs contain it
    // and a crossing there may come twice, which the nearest-point choice tolerates.
    if (!wrapped) {
      out[0] = EDRUN{k1, 0.0, k2, 1.0};
      return 1;
    }
    out[0] = EDRUN{k1, 0.0, n, 1.0};
    out[1] = EDRUN{1, 0.0, k2, 1.0};
    return 2;
  }
};

// A chain with a usable range; false when there is nothing to search.
bool chain_of(const ELEM_REF& e, Chain& c) {
  el_geomcurve(e, c.n, c.k1, c.t1, c.k2, c.t2, c.off);
  if (c.n < 1 || !std::isfinite(c.off) || !std::isfinite(c.t1) || !std::isfinite(c.t2))
    return false;
  // Keeps every run built from k1 and k2 inside the segments 1 to n.
  if (c.k1 < 1 || c.k1 > c.n || c.k2 < 1 || c.k2 > c.n) return false;
  c.wrapped = c.k2 < c.k1 || (c.k2 == c.k1 && c.t2 < c.t1);
  return true;
}

}  // namespace

void ed_inrange(const double* point, const int32_t* kind, const double* values, double& result,
                int32_t& status) {
  const double tol = drwunits.pttol;
  if (kind[0] == 2 && kind[1] == 0) {
    // Expects t1 not greater than t2; a record with the two reversed by more than twice the
    // tolerance matches no point.
    result = values[1] * point[0] - values[0] * point[1];
    status = result >= values[3] - tol && result <= values[4] + tol ? 0 : 1;
    return;
  }
  if (kind[0] == 3 && kind[1] == 0) {
    result = std::atan2(point[1] - values[1], point[0] - values[0]);
    status = 1;
    // Turns the length tolerance into an angle: 0.01 on a radius of 5 widens each end by 0.002
    // radians. A zero radius makes d infinite or not a number, and the test below then leaves
    // status at 1.
    const double d = tol / values[2];
    const double start = values[3] - d, end = values[4] + d;
    if (!std::isfinite(result) || !std::isfinite(d) || !std::isfinite(start) ||
        !std::isfinite(end))
      return;
    // The angle in the turn that begins at the range's start, reduced at once.
    double turn = std::fmod(result - start, kTwoPi);
    // fmod keeps the sign of its first operand. For a range from 3 to 4 and an angle of -2.5, the
    // difference -5.5 becomes 0.783, so the angle is compared as 3.783 and lies inside.
    if (turn < 0.0) turn += kTwoPi;
    status = start + turn <= end ? 0 : 1;
    return;
  }
  status = 3;
}

void ed_xlincir2p(const double* line, const double* circle, const double* ref, double* points,
                  int32_t& status) {
  status = 2;
  const double a = line[0], b = line[1], c = line[2];
  const double cx = circle[0], cy = circle[1], r = circle[2];
  // Signed distance of the centre from the line, which relies on (a, b) having unit length; the
  // foot is the centre minus dist·(a, b).
  const double dist = a * cx + b * cy - c;
  const double e = std::fabs(dist) - r;
  if (!std::isfinite(e) || !finite_n(ref, 2)) return;
  // Tested before the miss below, so a line that passes outside the circle by no more than the
  // tolerance still touches it.
  if (std::fabs(e) <= drwunits.pttol) {
    points[0] = points[2] = cx - dist * a;
    points[1] = points[3] = cy - dist * b;
    status = 0;
    return;
  }
  if (e > 0.0) return;
  double h = std::sqrt(r * r - dist * dist);
  // Picks the sign of the half chord so that the first point is on ref's side. For the line y = 3,
  // a circle of radius 5 about the origin and ref (2, 0), h turns from 4 to -4 and the points are
  // (4, 3), then (-4, 3).
  if ((ref[1] - cy) * a <= (ref[0] - cx) * b) h = -h;
  points[0] = cx - dist * a - h * b;
  points[1] = cy - dist * b + h * a;
  points[2] = cx - dist * a + h * b;
  points[3] = cy - dist * b - h * a;
  status = 1;
}

void ed_xcrvcrvb(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* ref,
                 double* point, int32_t& status) {
  if (mode != 3) {
    status = 9;
    return;
  }
  status = 1;
  if (!finite_n(ref, 2)) return;
  Chain ca, cb;
  if (!chain_of(a, ca) || !chain_of(b, cb)) return;
  // The chain with more segments is searched as the first.
  const bool swap = ca.n < cb.n;
  const ELEM_REF& e1 = swap ? b : a;
  const ELEM_REF& e2 = swap ? a : b;
  const Chain& c1 = swap ? cb : ca;
  const Chain& c2 = swap ? ca : cb;
  EDRUN r1[2], r2[2];
  // A wrapped range gives two runs, so up to four run pairs are searched; ans and have carry the
  // best crossing across all of them.
  const int n1 = c1.runs(r1), n2 = c2.runs(r2);
  bool have = false;
  double ans[2] = {0.0, 0.0};
  for (int i = 0; i < n1; ++i)
    for (int j = 0; j < n2; ++j)
      ed_xchains(e1, r1[i], c1.off, e2, r2[j], c2.off, [&](const CXREC& x) {
        const double p[2] = {x.x, x.y};
        // The seg1 and s of a record belong to the first searched chain, so they are tested
        // against c1, which already follows the swap.
        if (!finite_n(p, 2) || !c1.holds(x.seg1, x.s) || !c2.holds(x.seg2, x.t)) return;
        int32_t w = 1;
        if (have) vec_nearer2(ans, p, ref, w);
        if (!have || w == 2) ans[0] = p[0], ans[1] = p[1], have = true;
      });
  if (!have) return;
  point[0] = ans[0], point[1] = ans[1];
  status = 0;
}

void ed_consbound(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* refa,
                  const double* refb, double* point, int32_t& status) {
  if (mode != 2) {
    status = 9;
    return;
  }
  EDXEL A, B;
  // Puts the lower class in A and moves each reference point along with its element, so the cases
  // below rely on A and B, not on the caller's order.
  ed_xprep(true, a, b, refa, refb, A, B, status);
  if (status != 0) return;
  const double tol = drwunits.pttol;
  const int32_t sum = A.cls + B.cls;
  status = 1;
  switch (sum) {
    case 1: {
      double f[2];
      vec_ptonln2(A.v, as_line(B.v), f);
      // The foot is tested before point is written; the caller's point stays as it was when the
      // foot falls beyond an end.
      if (!lies_on(B, f)) return;
      point[0] = f[0], point[1] = f[1];
      status = 0;
      return;
    }
    case 2: {
      double x[2];
      int32_t st = 1;
      vec_xline2(as_line(A.v), as_line(B.v), x, st);
      if (st == 0) {
        if (!lies_on(A, x) || !lies_on(B, x)) return;
        point[0] = x[0], point[1] = x[1];
        status = 0;
        return;
      }
      // Without a crossing, lines can still join end to end: pieces of y = 0 from 0 to 5 and from
      // 5 to 9 meet at (5, 0).
      if (shared_end(A, B, point)) status = 0;
      return;
    }
    case 3: {
      double p[2] = {A.v[0], A.v[1]}, x[2];
      int32_t st = 1;
      vec_cirpt2(p, CIRCLE2{B.v[0], B.v[1], B.v[2]}, B.ref, x, st);
      if (st != 0 || !lies_on(B, x)) return;
      point[0] = x[0], point[1] = x[1];
      status = 0;
      return;
    }
    case 4: {
      double pts[4];
      int32_t st = 2;
      ed_xlincir2p(A.v, B.v, B.ref, pts, st);
      if (st == 2) return;
      // The candidate on ref's side comes first and wins if it lies on both elements; the other is
      // only a fallback.
      for (int k = 0; k < (st == 1 ? 2 : 1); ++k) {
        const double* x = pts + 2 * k;
        if (!lies_on(A, x) || !lies_on(B, x)) continue;
        point[0] = x[0], point[1] = x[1];
        status = 0;
        return;
      }
      return;
    }
    case 6: {
      double pts[4];
      int32_t st = 2;
      af_xcirccirc(A.v, B.v, A.ref, pts, st);
      if (st == 0 || st == 1) {
        for (int k = 0; k < (st == 1 ? 2 : 1); ++k) {
          const double* x = pts + 2 * k;
          if (!lies_on(A, x) || !lies_on(B, x)) continue;
          point[0] = x[0], point[1] = x[1];
          status = 0;
          return;
        }
        return;
      }
      // Arcs of one and the same circle have no separate crossing, so a common end is accepted
      // instead.
      if (std::fabs(A.v[0] - B.v[0]) <= tol && std::fabs(A.v[1] - B.v[1]) <= tol &&
          std::fabs(A.v[2] - B.v[2]) <= tol && shared_end(A, B, point))
        status = 0;
      return;
    }
    case 7: {
      if (B.sub == 1) {
        double c[2], ul = 0.0, vl = 0.0;
        // A point at the centre of such a conic gets no answer.
        if (!ed_xcentre(B.e, c, ul, vl) || std::hypot(c[0] - A.v[0], c[1] - A.v[1]) < tol)
          return;
      }
      double tan[2], t = 0.0;
      int32_t seg = 0;
      ed_ptonelem(ED_PT_RANGE, A.v, B.e, B.ref, point, tan, seg, t, status);
      if (status != 0) status = 1;
      return;
    }
    case 8: {
      double tan[2], t = 0.0;
      int32_t seg = 0;
      dim_xcurve(2, A.v, B.e, B.ref, point, tan, seg, t, status);
      if (status != 0) status = 1;
      return;
    }
    case 10: {
      if (B.sub == 1) {
        const double same = curupi() * 0.0001;
        double c[2], ul = 0.0, vl = 0.0;
        if (!ed_xcentre(B.e, c, ul, vl)) return;
        // A conic with equal axis lengths that match the circle's radius and centre is the same
        // circle, so no single meeting point exists.
        if (std::fabs(c[0] - A.v[0]) < same && std::fabs(c[1] - A.v[1]) < same &&
            std::fabs(ul - vl) < same && std::fabs(ul - A.v[2]) < same)
          return;
      }
      ELEM_REF tmp{0, 0};
      int32_t st = 1;
      // The circle is turned into a temporary element so that the chain search can take it. It
      // must be deleted on every path once its offset is set, even when st reports failure.
      af_geomrec(A.v, tmp, st);
      if (st == 0 && tmp.off != 0) ed_xcrvcrvb(3, tmp, B.e, A.ref, point, status);
      if (status != 0) status = 1;
      if (tmp.off != 0) el_delete(tmp, st);
      return;
    }
    case 14: {
      if (A.sub == 2 && B.sub == 2) {
        ELEM_REF ra{0, 0}, rb{0, 0};
        el_getrels(A.e, 1, 0, &ra);
        el_getrels(B.e, 1, 0, &rb);
        // Two elements of subtype 2 with the same related element get no meeting point.
        if (ra.off == rb.off) return;
      }
      ed_xcrvcrvb(3, A.e, B.e, A.ref, point, status);
      return;
    }
    case 22:
      ed_xshared(sum, A, B, tol, point, status);
      return;
    default:
      // The tolerance is read only for a conic with a box, sum 22, so its value has no effect on
      // the sums that arrive here.
      ed_xshared(sum, A, B, 0.000001, point, status);
      return;
  }
}

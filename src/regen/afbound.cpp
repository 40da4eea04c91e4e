/*
 * Answers geometric questions about boundary elements by reading each element's type and subtype
 * and branching to a routine for its kind. Point tests, the choice of the next candidate and pair
 * intersections share small helpers that work on line records (unit normal, distance, two end
 * parameters) and circle records (centre, radius, two angles). The chain start search calls the
 * bounded intersection for neighbouring members and looks for a junction that is not ambiguous.
 * Distance tolerances follow the current drawing units, while angle and position tolerances are
 * fixed numbers. The state written here outside the callers' arguments is the closed-polyline flag
 * in afca, plus one temporary element that the circle and conic case creates and deletes again.
 */
#include "regen/afbound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/units.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "regen/afca.h"
#include "regen/afjoin.h"
#include "regen/rgconic.h"
#include "regen/rggeom.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kArcSlack = 0.0001745329;  // 0.01 degree
// Starting value of the search for the smallest difference in af_nextpt; a candidate must lie
// nearer than this to be taken.
constexpr double kBig = 1e14;

double eps() {
  return 0.001 * drwunits.upi;
}

int32_t values_of(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n;
}

// Segments of a polyline (a leading value, then x, y pairs).
int32_t poly_segments(const ELEM_REF& e) {
  // Seven values are one leading value and three points, so two segments. A single point gives 0,
  // which makes the loops over segments do nothing.
  const int32_t pts = (values_of(e) - 1) / 2;
  return pts >= 2 ? pts - 1 : 0;
}

// A conic that the boundary routines take: 12/1, 12/4, and 12/2 of offset at most 1e-6.
bool usable_conic(const ELEM_REF& e, int32_t sub) {
  if (sub == 1 || sub == 4) return true;
  // The offset is the value at index 4, so at least five values must exist before it is read.
  if (sub != 2 || values_of(e) < 5) return false;
  double off = 0.0;
  el_getpts(e, 1, 4, &off);
  return std::fabs(off) <= AF_CONOFFMAX;
}

double len(const double* a, const double* b) {
  return std::hypot(b[0] - a[0], b[1] - a[1]);
}

// | |AB| - (|AP| + |PB|) | below eps.
bool on_segment(const double* a, const double* b, const double* p) {
  // The tolerance is on the detour through P, not on its distance from the line. With eps 0.001, A
  // (0,0) and B (10,0), the point (5, 0.05) has a detour of about 0.0005 and passes, while past an
  // end an overshoot d counts twice.
  return std::fabs(len(a, b) - (len(a, p) + len(p, b))) < eps();
}

// l[0], l[1] is the unit normal, l[2] the distance from the origin along it, and t runs along
// (l[1], -l[0]) from the foot point. For the record 0, 1, 5 and t = 3 the result is (3, 5).
void line_point(const double* l, double t, double* out) {
  out[0] = l[1] * t + l[0] * l[2];
  out[1] = l[1] * l[2] - l[0] * t;
}

void line_ends(const double* l, double* a, double* b) {
  line_point(l, l[3], a);
  line_point(l, l[4], b);
}

// The nearest segment of a polyline (ties to the first) and its end points; 0 when none.
int32_t nearest_segment(const ELEM_REF& e, const double* p, double* ab) {
  int32_t seg = 0, st = 0;
  double l[5];
  el_geomconv(5, e, p, seg, l, st);
  if (st != 0 || seg < 1 || seg > poly_segments(e)) return 0;
  // Index 0 is the leading value, so segment 1 starts at index 1 and segment 3 at index 5; four
  // values give both ends. The range check before this keeps the read inside the element.
  el_getpts(e, 4, 2 * seg - 1, ab);
  return seg;
}

// Position of p between A and B by the x difference, or y when x barely changes; false
// when both barely change.
bool fraction(const double* a, const double* b, const double* p, double& t) {
  // The result is not limited to 0..1, so points beyond the ends keep their order. A (2,0), B
  // (6,8) and P (3,2) give 0.25. On false t is left as it was.
  const double tol = drwunits.pttol;
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  if (std::fabs(dx) > tol) {
    t = (p[0] - a[0]) / dx;
  } else if (std::fabs(dy) > tol) {
    t = (p[1] - a[1]) / dy;
  } else {
    return false;
  }
  return true;
}

// An angle moved into the arc's range; on the arc when not below its start.
bool on_arc(const double* c, const double* p) {
  if (c[3] == 0.0 && std::fabs(c[4] - kTwoPi) <= kArcSlack) return true;
  double a = std::atan2(p[1] - c[1], p[0] - c[0]);
  // atan2 gives -pi to pi, but the arc's end may exceed pi. For an arc from 5.5 to 7.0, a point at
  // 0.5 becomes 6.783 and is on it. The slack in the second test also brings back an angle just
  // past the end: with end 1.0, 1.0001 first drops by a full turn and is then restored.
  if (a > c[4]) a -= kTwoPi;
  if (a + kTwoPi - kArcSlack < c[4]) a += kTwoPi;
  return a + kArcSlack >= c[3];
}

// Kind codes of the intersection: 1 line, 3 circle, 7 conic, 15 polyline; 0 none.
int32_t subtype_of(const ELEM_REF& e) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  return s;
}

int32_t kind_code(const ELEM_REF& e) {
  if (e.off == 0) return 0;
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  if (t == 2 && s == 0) return 1;
  if (t == 3 && s == 0) return 3;
  if (t == 12 && usable_conic(e, s)) return 7;
  if (t == 21 && (s == 0 || s == 2)) return 15;
  return 0;
}

// Conic position for af_nextpt: segment plus parameter, laid out along a wrapped range.
struct ConicPos {
  // n is the segment count, s0 and t0 the start of the drawn range, s1 and t1 its end. wraps must
  // be set before place is called, since it selects the formula.
  int32_t n, s0, s1;
  double t0, t1;
  bool wraps;
  bool place(const ELEM_REF& e, const double* p, double& pos) const {
    double f[2], tan[2], t = 0.0;
    int32_t s = 0, st = 1;
    const int32_t mask = ED_PT_RANGE | ED_PT_ENDS;
    ed_ptonelem(mask, p, e, p, f, tan, s, t, st);
    if (st != 0 && st != -1) return false;
    if (!wraps) {
      pos = (s - 1) + t;
    } else {
      // span is the length from the start to the end of segment n, where numbering begins again.
      // With n 4, s0 3 and t0 0.5 it is 1.5; segment 4 at 0.25 lies at 0.75 and segment 1 at 0.5
      // lies at 2.0.
      const double span = (n - s0) + (1 - t0);
      // The 0.001 keeps a point that falls a hair before the start at the start; without it the
      // point would be placed a whole turn further on.
      if (s > s0 || (s == s0 && t + 0.001 >= t0)) {
        pos = span - ((n - s) + (1 - t));
      } else {
        pos = span + (s - 1) + t;
      }
    }
    return true;
  }
};

// Adds p unless it lies within eps of the point added last; false once the list is full.
bool add_point(int32_t& count, double* points, const double* p) {
  if (count >= AF_MAXXPTS) return false;
  // A line through a polyline's vertex is found on both adjoining segments, one after the other,
  // and this drops the second. Comparison is with the last point alone, so equal points further
  // apart in the list both stay.
  if (count > 0 && len(points + 2 * (count - 1), p) <= eps()) return true;
  points[2 * count] = p[0];
  points[2 * count + 1] = p[1];
  ++count;
  // False also comes with the call that stores the hundredth point, so a caller can stop at once
  // without losing it.
  return count < AF_MAXXPTS;
}

// Lines l1 and l2 (records): the crossing, or the touching point when parallel. bounded:
// on both pieces. Status 0 a point.
bool line_line(const double* l1, const double* l2, bool bounded, double* p) {
  const LINE2N a{l1[0], l1[1], l1[2], l1[3], l1[4]}, b{l2[0], l2[1], l2[2], l2[3], l2[4]};
  int32_t st = 1;
  vec_xline2(a, b, p, st);
  if (st == 0) {
    if (!bounded) return true;
    double a1[2], b1[2], a2[2], b2[2];
    line_ends(l1, a1, b1);
    line_ends(l2, a2, b2);
    // A crossing outside either piece ends the search here; the touching test below is for lines
    // without a crossing.
    return on_segment(a1, b1, p) && on_segment(a2, b2, p);
  }
  double r1[5], r2[5];
  // af_linetouch gets copies, because callers go on using the same record for the next segments.
  std::memcpy(r1, l1, sizeof r1);
  std::memcpy(r2, l2, sizeof r2);
  const ELEM_REF none{0, 0};
  af_linetouch(0, none, none, r1, r2, p, st);
  return st == 0;
}

// Line (record) with circle (record): one or two points; bounded: on the arc and on the
// piece, a rejected first point giving way to an accepted second.
int32_t line_circle(const double* l, const double* c, bool bounded, double* out) {
  double p1[2], p2[2];
  int32_t st = 1;
  const int32_t m = bounded ? 3 : 0;
  af_xlincir(m, l, c, p1, p2, st);
  if (st != 0) return 0;
  int32_t got = 0;
  // Exactly equal points stand for a single touching point, which must not be reported twice.
  const bool one = p1[0] == p2[0] && p1[1] == p2[1];
  double a[2], b[2];
  line_ends(l, a, b);
  for (int k = 0; k < (one ? 1 : 2); ++k) {
    const double* q = k == 0 ? p1 : p2;
    // Just the extent of the line piece is tested here; the extent of the arc is left to
    // af_xlincir through m.
    if (bounded && !on_segment(a, b, q)) continue;
    out[2 * got] = q[0];
    out[2 * got + 1] = q[1];
    ++got;
  }
  return got;
}

// Curve crossings (records of six doubles): kept when the filter takes them.
template <class Keep>
void take_records(int32_t got, const double* recs, int32_t& count, double* points, Keep keep) {
  // The callers' buffer holds AF_MAXX records, so a larger or negative count must not steer the
  // loop. Unlike add_point, this routine keeps equal neighbours.
  got = std::clamp<int32_t>(got, 0, AF_MAXX);
  for (int32_t i = 0; i < got && count < AF_MAXXPTS; ++i) {
    const double* p = recs + 6 * i;
    if (!keep(p)) continue;
    points[2 * count] = p[0];
    points[2 * count + 1] = p[1];
    ++count;
  }
}

}  // namespace

void af_chkbound(const ELEM_REF& elem, const int32_t* kind, const double* /*point*/,
                 int32_t& status) {
  // Cleared before any return, so that a refused element does not leave the flag of an earlier
  // polyline standing.
  afca.plclosed = 0;
  const int32_t t = kind[0], s = kind[1];
  status = 1;
  // Types 1 and 1002 pass here although kind_code gives 0 for them, so af_intersect answers status
  // 2 for such members.
  const bool ok = t == 1 || (t == 2 && s == 0) || (t == 3 && s == 0) || (t == 21 && s == 0) ||
                  (t == 21 && s == 2) || (t == 12 && (s == 1 || s == 2 || s == 4)) || t == 1002;
  if (!ok) return;
  // A 12/2 whose offset exceeds the tolerance of the tracing would be refused there.
  if (t == 12 && s == 2 && !usable_conic(elem, s)) return;
  status = 0;
  if (t == 21 && s == 0) {
    const int32_t n = poly_segments(elem);
    if (n < 1) return;
    double a[2], b[2];
    el_getpts(elem, 2, 1, a);
    // With two segments the points start at indexes 1, 3 and 5, and 2 * 2 + 1 is the last of them.
    el_getpts(elem, 2, 2 * n + 1, b);
    if (len(a, b) < drwunits.pttol) afca.plclosed = 1;
  }
}

// Status tells whether the kind is handled and the return value whether the point is on it, so a
// miss on a handled kind is 0 with status 0.
int32_t af_ptonel(const ELEM_REF& elem, const double* point, int32_t& status) {
  status = 1;
  if (elem.off == 0) return 0;
  int32_t t = 0, s = 0;
  el_gettypes(elem, t, s);
  const double u = drwunits.upi;
  if (t == 2 && s == 0) {
    status = 0;
    double l[5], a[2], b[2];
    el_getpts(elem, 5, 0, l);
    line_ends(l, a, b);
    return on_segment(a, b, point) ? 1 : 0;
  }
  if (t == 21 && (s == 0 || s == 2)) {
    status = 0;
    double ab[4];
    if (nearest_segment(elem, point, ab) == 0) return 0;
    return on_segment(ab, ab + 2, point) ? 1 : 0;
  }
  if (t == 3 && s == 0) {
    status = 0;
    double c[5];
    el_getpts(elem, 5, 0, c);
    // The radius is tested with ten times the tolerance of eps; the angle range is looked at after
    // that.
    if (std::fabs(std::hypot(point[0] - c[0], point[1] - c[1]) - c[2]) > 0.01 * u) return 0;
    return on_arc(c, point) ? 1 : 0;
  }
  if (t == 12 && usable_conic(elem, s)) {
    status = 0;
    double f[2], tan[2], par = 0.0;
    int32_t seg = 0, st = 1;
    const int32_t mask = ED_PT_RANGE;
    ed_ptonelem(mask, point, elem, point, f, tan, seg, par, st);
    if (st != 0) return 0;
    return len(point, f) < 0.01 * u ? 1 : 0;
  }
  return 0;
}

int32_t af_nextpt(const ELEM_REF& elem, const int32_t& dir, const double* point, const int32_t& n,
                  const double* cands, int32_t& status) {
  status = 2;
  if (elem.off == 0) return -1;
  int32_t t = 0, s = 0;
  el_gettypes(elem, t, s);
  const int32_t m = std::clamp<int32_t>(n, 0, AF_MAXXPTS);
  const bool fwd = dir == 2;
  double threshold = 0.0;
  // The difference d of candidate i from the point, false when it cannot be placed.
  double pos0 = 0.0;
  // Threshold and pos0 are captured by reference and must be set before pick runs. From x = 4 on a
  // line from 0 to 10, candidates at 2, 9 and 6 differ forward by -0.2, 0.5 and 0.2, so the result
  // is 3; backward it is 1. Equal differences go to the earlier candidate.
  auto pick = [&](auto diff) {
    double best = kBig;
    int32_t found = -1;
    for (int32_t i = 0; i < m; ++i) {
      double d = 0.0;
      if (!diff(cands + 2 * i, d)) continue;
      if (d > threshold && d < best) {
        best = d;
        found = i + 1;
      }
    }
    status = found > 0 ? 0 : 1;
    return found;
  };
  auto signed_diff = [&](double pos, double& d) {
    d = fwd ? pos - pos0 : pos0 - pos;
    return true;
  };

  if (t == 2 && s == 0) {
    double l[5], a[2], b[2];
    el_getpts(elem, 5, 0, l);
    line_ends(l, a, b);
    threshold = 0.001;
    status = 1;
    if (!fraction(a, b, point, pos0)) return -1;  // no extent: nothing lies ahead
    return pick([&](const double* q, double& d) {
      double tq = 0.0;
      // The result needs no check, since the same end points already gave a position for the
      // starting point.
      fraction(a, b, q, tq);
      return signed_diff(tq, d);
    });
  }
  if (t == 21 && (s == 0 || s == 2)) {
    auto place = [&](const double* q, double& pos) {
      double ab[4], f = 0.0;
      const int32_t k = nearest_segment(elem, q, ab);
      if (k == 0) return false;
      if (!fraction(ab, ab + 2, q, f)) f = 0.0;  // a segment without extent
      // Each segment counts as 1 whatever its length, so 2.25 is a quarter of the way along the
      // third segment.
      pos = (k - 1) + f;
      return true;
    };
    threshold = 0.001;
    status = 1;
    if (!place(point, pos0)) return -1;
    return pick([&](const double* q, double& d) {
      double pq = 0.0;
      return place(q, pq) && signed_diff(pq, d);
    });
  }
  if ((t == 3 && s == 0) || (t == 12 && s == 1)) {
    double c[8];
    int32_t st = 0;
    if (t == 3) {
      el_getpts(elem, 5, 0, c);
    } else {
      rg_geomfix(0, elem, c, st);
      if (st != 0) {
        status = 1;
        return -1;
      }
    }
    threshold = kArcSlack;
    const double u[2] = {point[0] - c[0], point[1] - c[1]};
    const double lu = std::hypot(u[0], u[1]);
    return pick([&](const double* q, double& d) {
      const double v[2] = {q[0] - c[0], q[1] - c[1]};
      const double lv = std::hypot(v[0], v[1]);
      const double cr = u[0] * v[1] - u[1] * v[0], dt = u[0] * v[0] + u[1] * v[1];
      // The quotient is the sine of the angle between the two radii. Near 0 the points coincide or
      // lie opposite, and their distance decides: pi when apart, 0 when together, which the
      // threshold then rejects. A zero radius is caught before the division.
      if (!(lu > 0.0 && lv > 0.0) || std::fabs(cr / (lu * lv)) < 1e-6) {
        d = len(point, q) > 0.001 * drwunits.upi ? kPi : 0.0;
        return true;
      }
      const double a = std::atan2(cr, dt);  // counter-clockwise from CP to CQ
      d = fwd ? a : -a;
      // A candidate a quarter turn clockwise has a = -pi/2: walking forward it is 3/2 pi away,
      // backward pi/2.
      if (d < 0.0) d += kTwoPi;
      return true;
    });
  }
  if (t == 12 && (s == 4 || s == 2)) {
    if (!usable_conic(elem, s)) return -1;
    ConicPos cp{};
    double dd = 0.0;
    el_geomcurve(elem, cp.n, cp.s0, cp.t0, cp.s1, cp.t1, dd);
    status = 1;
    if (cp.n < 1) return -1;
    // The drawn range runs past the last segment and on into the first when its start comes after
    // its end.
    cp.wraps = cp.s0 > cp.s1 || (cp.s0 == cp.s1 && cp.t0 > cp.t1);
    threshold = 0.01;
    if (!cp.place(elem, point, pos0)) return -1;
    return pick([&](const double* q, double& d) {
      double pq = 0.0;
      return cp.place(elem, q, pq) && signed_diff(pq, d);
    });
  }
  return -1;
}

void af_intersect(const int32_t& mode, const ELEM_REF& elem1, const ELEM_REF& elem2, int32_t& count,
                  double* points, int32_t& status) {
  count = 0;
  status = 2;
  if (elem1.hdl == elem2.hdl && elem1.off == elem2.off) return;
  int32_t k1 = kind_code(elem1), k2 = kind_code(elem2);
  if (k1 == 0 || k2 == 0) return;
  ELEM_REF e1 = elem1, e2 = elem2;
  // The lower code goes first, so each pair needs a single case and a line or circle paired with a
  // higher kind is always e1.
  if (k2 < k1) std::swap(e1, e2), std::swap(k1, k2);
  const bool bounded = mode == 1;
  double recs[6 * AF_MAXX];
  int32_t got = 0, st = 1;
  // The statuses can be ignored because kind_code has already accepted both elements.
  auto on_both = [&](const double* p) {
    int32_t s1 = 0, s2 = 0;
    return af_ptonel(e1, p, s1) == 1 && af_ptonel(e2, p, s2) == 1;
  };
  auto segment_line = [](const ELEM_REF& e, int32_t k, double* l) {
    int32_t seg = k, s = 1;
    el_geomconv(3, e, nullptr, seg, l, s);
    return s == 0;
  };
  double r1[5], r2[5];
  // The codes 1, 3, 7 and 15 are chosen so that every pair has its own sum, for instance 1 + 15 =
  // 16 and 3 + 15 = 18.
  switch (k1 + k2) {
    case 2: {  // line and line
      el_getpts(e1, 5, 0, r1);
      el_getpts(e2, 5, 0, r2);
      double p[2];
      if (line_line(r1, r2, bounded, p)) add_point(count, points, p);
      break;
    }
    case 4: {  // line and circle
      el_getpts(e1, 5, 0, r1);
      el_getpts(e2, 5, 0, r2);
      count = line_circle(r1, r2, bounded, points);
      break;
    }
    case 6: {  // circle and circle
      el_getpts(e1, 5, 0, r1);
      el_getpts(e2, 5, 0, r2);
      double pts[4];
      const double ref[2] = {r1[0], r1[1] + 1.0};
      af_xcircir(r1, r2, ref, pts, st);
      if (st != 0 && st != 1) break;
      // Status 1 brings two points and status 0 one. They belong to the full circles, so bounded
      // mode tests them against both arcs.
      for (int k = 0; k < (st == 1 ? 2 : 1); ++k) {
        const double* q = pts + 2 * k;
        if (bounded && !(on_arc(r1, q) && on_arc(r2, q))) continue;
        points[2 * count] = q[0];
        points[2 * count + 1] = q[1];
        ++count;
      }
      break;
    }
    case 8: {  // line and conic
      el_getpts(e1, 5, 0, r1);
      af_xlinecurve(bounded ? 2 : 0, r1, e2, got, recs, st);
      if (st == 0) take_records(got, recs, count, points, [](const double*) { return true; });
      break;
    }
    case 10: {  // circle and conic
      el_getpts(e1, 5, 0, r1);
      if (el_gettype(e2) == 12 && subtype_of(e2) == 1) {
        double c[8];
        rg_geomfix(0, e2, c, st);
        // A 12/1 conic with the same centre and both axis lengths equal to the radius is the same
        // circle. It has no separate crossings, so the count stays 0 and the status becomes 1.
        if (st == 0 && std::fabs(c[0] - r1[0]) <= 1e-6 && std::fabs(c[1] - r1[1]) <= 1e-6) {
          const double la = std::hypot(c[2], c[3]), lb = std::hypot(c[4], c[5]);
          if (std::fabs(la - lb) <= 1e-6 && std::fabs(la - r1[2]) <= 1e-6) break;
        }
      }
      // af_xconcon takes elements, so the circle record is turned into a temporary one. It is
      // deleted whether or not the crossing succeeded, and its deletion status goes to ds so that
      // st still tells the outcome of the crossing.
      ELEM_REF tmp{0, 0};
      af_geomrec(r1, tmp, st);
      if (st != 0 || tmp.off == 0) break;
      af_xconcon(tmp, e2, got, recs, st);
      int32_t ds = 0;
      el_delete(tmp, ds);
      if (st == 0)
        take_records(got, recs, count, points,
                     [&](const double* p) { return !bounded || on_both(p); });
      break;
    }
    case 14: {  // conic and conic
      if (subtype_of(e1) == 2 && subtype_of(e2) == 2) {
        ELEM_REF a{0, 0}, b{0, 0};
        el_getrels(e1, 1, 0, &a);
        el_getrels(e2, 1, 0, &b);
        // Two 12/2 conics with the same first related element, both already limited to a tiny
        // offset, are taken as one curve and give no points.
        if (a.off != 0 && a.off == b.off && a.hdl == b.hdl) break;
      }
      af_xconcon(e1, e2, got, recs, st);
      if (st == 0)
        take_records(got, recs, count, points,
                     [&](const double* p) { return !bounded || on_both(p); });
      break;
    }
    case 16: {  // line and polyline
      el_getpts(e1, 5, 0, r1);
      const int32_t n = poly_segments(e2);
      for (int32_t k = 1; k <= n && count < AF_MAXXPTS; ++k) {
        double p[2];
        if (segment_line(e2, k, r2) && line_line(r1, r2, bounded, p) &&
            !add_point(count, points, p))
          break;
      }
      break;
    }
    case 18: {  // circle and polyline
      el_getpts(e1, 5, 0, r1);
      const int32_t n = poly_segments(e2);
      // A segment can bring two points, so the loop goes on only while two places are free; that
      // is why the result of add_point is not looked at.
      for (int32_t k = 1; k <= n && count <= AF_MAXXPTS - 2; ++k) {
        double p[4];
        if (!segment_line(e2, k, r2)) continue;
        const int32_t m = line_circle(r2, r1, bounded, p);
        for (int32_t j = 0; j < m; ++j) add_point(count, points, p + 2 * j);
      }
      break;
    }
    case 22: {  // conic and polyline
      const int32_t n = poly_segments(e2);
      for (int32_t k = 1; k <= n && count < AF_MAXXPTS; ++k) {
        if (!segment_line(e2, k, r2)) continue;
        af_xlinecurve(bounded ? 2 : 0, r2, e1, got, recs, st);
        if (st != 0) continue;
        got = std::clamp<int32_t>(got, 0, AF_MAXX);
        // The break leaves just this inner loop; the count in the outer condition then ends the
        // walk over the segments.
        for (int32_t j = 0; j < got; ++j)
          if (!add_point(count, points, recs + 6 * j)) break;
      }
      break;
    }
    case 30: {  // polyline and polyline
      const int32_t n1 = poly_segments(e1), n2 = poly_segments(e2);
      bool full = false;
      for (int32_t i = 1; i <= n1 && !full; ++i) {
        if (!segment_line(e1, i, r1)) continue;
        for (int32_t j = 1; j <= n2 && !full; ++j) {
          double p[2];
          if (segment_line(e2, j, r2) && line_line(r1, r2, bounded, p))
            full = !add_point(count, points, p);
        }
      }
      break;
    }
    default:
      return;
  }
  status = count > 0 ? 0 : 1;
}

int32_t af_chainstart(std::span<const int32_t> bndlist, std::span<const int32_t> chain,
                      const int32_t& mdl, int32_t& start) {
  if (chain.empty()) return 1;
  // A high half of 4 means three members. The signed cast turns values from 0x8000 up negative,
  // and the next test refuses them together with chains shorter than n + 1 words.
  const int32_t n = static_cast<int16_t>(static_cast<uint32_t>(chain[0]) >> 16) - 1;
  if (n < 1 || static_cast<std::size_t>(n) >= chain.size()) return 1;
  const auto nlist = static_cast<int32_t>(bndlist.size());
  auto position = [&](int32_t i) {
    return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint32_t>(chain[i]) & 0xFFFFu));
  };
  // Every position is checked before the search, because the loop below indexes bndlist with
  // position - 1.
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t p = position(i);
    if (p < 0 || p > nlist) return 1;
  }
  if (n == 1) {
    start = 1;
    return 0;
  }
  for (int32_t i = 1; i <= n; ++i) {
    // The last member is paired with the first, as the chain is closed.
    const int32_t j = i == n ? 1 : i + 1;
    const int32_t pi = position(i), pj = position(j);
    if (pi == 0 || pj == 0) {
      start = i;
      return 0;
    }
    const ELEM_REF a{mdl, bndlist[static_cast<std::size_t>(pi - 1)]};
    const ELEM_REF b{mdl, bndlist[static_cast<std::size_t>(pj - 1)]};
    if (!rg_live(a) || !rg_live(b)) return 1;
    // Type 1 has no kind code and would make af_intersect answer 2, which fails the whole chain,
    // so it is taken as the start first.
    if (el_gettype(a) == 1 || el_gettype(b) == 1) {
      start = i;
      return 0;
    }
    int32_t count = 0, st = 0;
    double pts[2 * AF_MAXXPTS];
    af_intersect(1, a, b, count, pts, st);
    if (st == 2) return 1;
    // With at most one common point the junction to the next member leaves no choice. Two arcs
    // that cross twice give 2 here, and the search moves on to the next pair.
    if (count <= 1) {
      start = i;
      return 0;
    }
  }
  // Reached when each neighbouring pair meets in two or more points, as with two arcs that form a
  // lens.
  return 1;
}

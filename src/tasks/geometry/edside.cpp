// Side decisions along lines, polylines, arcs and conics, and clipping of an element to
// the view box of a window.
#include "tasks/geometry/edside.h"

#include <cmath>

#include "base/place.h"
#include "base/units.h"
#include "curves/segments/xline.h"
#include "graphics/wm.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "modelfile/mfconic.h"
#include "regen/afjoin.h"
#include "session/evreq.h"
#include "tasks/geometry/edconsgeom.h"
#include "tasks/geometry/edhist.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// Squared distance without the root, so callers compare it with a squared tolerance.
double d2(const double* a, const double* b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1];
  return dx * dx + dy * dy;
}

// X at or after Y along a conic: a later segment, or the same one at a parameter not below.
bool at_or_after(int32_t sx, double px, int32_t sy, double py) {
  return sx > sy || (sx == sy && px >= py);
}

}  // namespace

// Yields 0 when the event names no window and the query for the current one fails as well.
int32_t ed_eventwindow() {
  int32_t w = 0;
  ev_getaux(w);
  if (w == 0) {
    int32_t st = 0;
    WMQCURWD(w, st);
    if (st != 0) w = 0;
  }
  return w;
}

void endsav(const ELEM_REF& e, const double* p1, const double* p2, int32_t& flag,
            int32_t& status) {
  endsav(1, e, p1, p2, flag, status);
}

// Both points are first brought onto the element by ed_consgeom, P1 giving q and P2 giving r;
// endqud then compares q and r against the element's ends. A mode other than 1 or 2 is refused
// before flag is touched.
void endsav(const int32_t& mode, const ELEM_REF& e, const double* p1, const double* p2,
            int32_t& flag, int32_t& status) {
  if (mode != 1 && mode != 2) {
    status = 1;
    return;
  }
  status = 0;
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(e, info, count);
  double q[2] = {0.0, 0.0}, r[2] = {0.0, 0.0};
  int32_t s = 0;
  {
    // One point serves both searches: it moves from P1 to P2 in between.
    EdScratchPt a(0, p1);
    if (a.status != 0) {
      status = a.status;
      return;
    }
    ed_consgeom(e, a.e, p1, p1, q, status);
    if (status != 0) return;
    a.move(p2);
    ed_consgeom(e, a.e, p2, p2, r, s);
  }
  if (s == 1) {
    // P2 has no construction point: decide by the part of the element the user can see.
    int32_t found = 0;
    double v[4];
    // Flag 1 means the first visible end is at least as near to P2 as the last one; an element
    // with nothing visible gives status 1.
    ed_viewclip(ed_eventwindow(), e, found, v);
    if (found == 0) {
      status = 1;
      return;
    }
    flag = d2(v, p2) <= d2(v + 2, p2) ? 1 : 0;
    return;
  }
  if (s != 0) {
    status = s == 2 ? 1 : s;
    return;
  }
  double e1[2], e2[2];
  int32_t last = 0, cur = 0;
  const bool poly = info.w[0] == 21;
  if (poly) {
    double l[5];
    int32_t st = 0;
    el_geomconv(2, e, q, last, l, st);
    el_geomconv(4, e, q, cur, l, st);
    // The current-segment word comes from the model: one outside 1..n is refused.
    if (st != 0 || last < 1 || cur < 1 || cur > last) {
      status = 1;
      return;
    }
    // l holds a normal (l0, l1), the distance l2 along it, and the offsets l3 and l4 of the two
    // ends along the direction (l1, -l0). With l = 0, 1, 5, 2, 8 the ends are (2, 5) and (8, 5).
    e1[0] = l[2] * l[0] + l[3] * l[1];
    e1[1] = l[2] * l[1] - l[3] * l[0];
    e2[0] = l[2] * l[0] + l[4] * l[1];
    e2[1] = l[2] * l[1] - l[4] * l[0];
  } else {
    double t1[2], t2[2];
    int32_t st = 0;
    el_geom(e, e1, e2, t1, t2, st);
    if (st != 0) {
      status = 1;
      return;
    }
  }
  endqud(mode, e, info, q, e1, e2, r, flag, status);
  // The test covered the current segment alone, so its answer holds for the polyline only when
  // that segment is the last with flag 1 or the first with flag 0. With three segments and the
  // second current, the status is 1 whatever the flag.
  if (poly) status = ((flag == 1 && cur == last) || (flag == 0 && cur == 1)) ? 0 : 1;
}

void endqud(const ELEM_REF& e, const ELEM_INFO& header, const double* q, const double* e1,
            const double* e2, const double* r, int32_t& flag, int32_t& status) {
  endqud(1, e, header, q, e1, e2, r, flag, status);
}

void endqud(const int32_t& mode, const ELEM_REF& e, const ELEM_INFO& header, const double* q,
            const double* e1, const double* e2, const double* r, int32_t& flag,
            int32_t& status) {
  // Indexed by mode - 1: mode 2 has ed_ptonelem search with ED_PT_RANGE, mode 1 with no mask.
  static const int32_t masks[2] = {0, ED_PT_RANGE};
  if (mode != 1 && mode != 2) {
    status = 1;
    return;
  }
  flag = 0;
  status = 0;
  const int32_t type = header.w[0];
  if (type == 2 || type == 21) {
    const double d12 = std::sqrt(d2(e1, e2)), dq1 = std::sqrt(d2(e1, q)),
                 dq2 = std::sqrt(d2(e2, q));
    // Q counts as between the ends when it is nearer to both than they are to each other, with a
    // margin of 1e-6; then R decides by its direction from Q.
    if (dq1 < d12 - 1e-6 && dq2 < d12 - 1e-6) {
      double a1 = std::atan2(e1[1] - q[1], e1[0] - q[0]);
      // Angles under 0.1 are raised by a full turn, so directions on either side of pi stay
      // comparable: -3.14 becomes 3.143 and differs from 3.14 by 0.003, not by 6.28.
      if (a1 < 0.1) a1 += kTwoPi;
      if (r[0] - q[0] == 0.0 && r[1] - q[1] == 0.0) {
        // R coincides with Q and gives no direction, so the nearer end is taken: flag 1 when that
        // is E1.
        flag = dq1 < dq2 ? 1 : 0;
      } else {
        double a2 = std::atan2(r[1] - q[1], r[0] - q[0]);
        if (a2 < 0.1) a2 += kTwoPi;
        flag = std::fabs(a1 - a2) < 0.1 ? 1 : 0;
      }
    } else {
      // With Q at or beyond an end the line lies on one side of it and R is not consulted: for
      // ends at 0 and 10 and Q at 10, dq1 is 10 and dq2 is 0, so flag is 1.
      flag = dq1 > dq2 ? 1 : 0;
    }
    return;
  }
  const double tol = drwunits.pttol, tol2 = tol * tol;
  if (type != 3 && type != 12) {
    status = 1;
    return;
  }
  if (mode == 2) {
    const double ds = d2(e1, q), de = d2(e2, q);
    // An end decides only when Q lies at just one of them; where both are within tolerance of Q,
    // as on a closed element, the general test below is needed.
    if (!(ds < tol2 && de < tol2)) {
      if (ds < tol2) {
        flag = 0;
        return;
      }
      if (de < tol2) {
        flag = 1;
        return;
      }
    }
  }
  if (type == 3) {
    double c[5];
    el_getpts(e, 5, 0, c);
    double aq = std::atan2(q[1] - c[1], q[0] - c[0]);
    double ar = std::atan2(r[1] - c[1], r[0] - c[0]);
    // The two angles are brought within half a turn of each other before they are compared. With Q
    // at 3.0 and R at -3.0, R becomes 3.283 and so lies after Q, giving flag 0.
    if (ar - aq >= kPi)
      aq += kTwoPi;
    else if (ar - aq <= -kPi)
      ar += kTwoPi;
    if (aq == ar)
      flag = 0.5 * (c[3] + c[4]) > aq ? 1 : 0;
    else
      flag = aq > ar ? 1 : 0;
    return;
  }
  double s[2], en[2];
  ed_conicends(e, s, en);
  // At the join of a closed conic Q is both the first and the last point, so its parameter would
  // say nothing; Q is then not located and R alone decides.
  const bool joint = d2(s, en) < tol2 && d2(s, q) < tol2;
  const int32_t mask = masks[mode - 1];
  double pt[2], tan[2];
  int32_t sr = 0, sq = 0, st = 0;
  double pr = 0.0, pq = 0.0;
  ed_ptonelem(mask, r, e, r, pt, tan, sr, pr, st);
  if (st == 1) {
    status = 1;
    return;
  }
  if (!joint) {
    ed_ptonelem(mask, q, e, q, pt, tan, sq, pq, st);
    if (st == 1) {
      status = 1;
      return;
    }
  }
  int32_t n = 0, s1 = 0, s2 = 0;
  double t1 = 0.0, t2 = 0.0, off = 0.0;
  el_geomcurve(e, n, s1, t1, s2, t2, off);
  // Such a range passes over the conic's own end and goes on from its start. rr and qq tell which
  // points lie in the leading part: for a range from segment 5 to 2 with R on 6 and Q on 1, rr is
  // 1 and qq is 0, so flag is 1.
  if (s1 > s2 || (s1 == s2 && t1 > t2)) {
    const int32_t rr = at_or_after(sr, pr, s1, t1) ? 1 : 0;
    if (joint) {
      flag = rr;
      return;
    }
    const int32_t qq = at_or_after(sq, pq, s1, t1) ? 1 : 0;
    flag = qq != rr ? rr : (at_or_after(sq, pq, sr, pr) ? 1 : 0);
    return;
  }
  if (joint) {
    // Q is at the join, so R is placed by curve length: 70 units from the start and 30 from the
    // end give flag 1.
    const double l1 = el_curvelen(e, 1, 0.0, sr, pr);
    const double l2 = el_curvelen(e, sr, pr, n, 1.0);
    flag = l2 < l1 ? 1 : 0;
    return;
  }
  flag = at_or_after(sq, pq, sr, pr) ? 1 : 0;
}

void ed_conicends(const ELEM_REF& e, double* s, double* end) {
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, off = 0.0;
  el_geomcurve(e, n, k1, t1, k2, t2, off);
  double c[12], tan[2];
  s[0] = s[1] = end[0] = end[1] = 0.0;
  if (n < 1) return;
  el_geom3011(e, 1, c);
  el_geom3011c(c, c);
  el_geom3011b(0.0, c, off, s, tan);
  el_geom3011(e, n, c);
  el_geom3011c(c, c);
  el_geom3011b(1.0, c, off, end, tan);
}

// Works by side codes: an end outside is moved along the piece onto an edge it violates until both
// codes are 0 or share a bit. With status 2 the ends may already have been moved, so a caller that
// still needs them must keep copies.
void ed_clipseg(const double* box, double* p1, double* p2, int32_t& status) {
  // Bits 1 and 2 are left and right, 4 and 8 below and above; a point exactly on an edge counts as
  // inside.
  auto code = [box](const double* p) {
    int32_t c = 0;
    if (p[0] < box[0])
      c |= 1;
    else if (p[0] > box[1])
      c |= 2;
    if (p[1] < box[2])
      c |= 4;
    else if (p[1] > box[3])
      c |= 8;
    return c;
  };
  status = 0;
  int32_t c1 = code(p1), c2 = code(p2);
  // Each pass moves one end onto an edge of its code and clears that bit for good: at
  // most four passes per end.
  for (int pass = 0; pass < 16; ++pass) {
    if (c1 == 0 && c2 == 0) return;
    if ((c1 & c2) != 0) {
      status = 2;
      return;
    }
    status = 1;
    double* p = c1 != 0 ? p1 : p2;
    const double* o = c1 != 0 ? p2 : p1;
    const int32_t c = c1 != 0 ? c1 : c2;
    double x = p[0], y = p[1];
    if (c & 1) {
      // The other end lacks this bit, so the divisor is not 0. For x min 0, the piece from (-5, 0)
      // to (5, 10) is cut at y = 0 + 10 * 5 / 10 = 5.
      x = box[0];
      y = p[1] + (o[1] - p[1]) * (x - p[0]) / (o[0] - p[0]);
    } else if (c & 2) {
      x = box[1];
      y = p[1] + (o[1] - p[1]) * (x - p[0]) / (o[0] - p[0]);
    } else if (c & 4) {
      y = box[2];
      x = p[0] + (o[0] - p[0]) * (y - p[1]) / (o[1] - p[1]);
    } else {
      y = box[3];
      x = p[0] + (o[0] - p[0]) * (y - p[1]) / (o[1] - p[1]);
    }
    p[0] = x;
    p[1] = y;
    if (p == p1)
      c1 = code(p1);
    else
      c2 = code(p2);
  }
  status = 2;
}

namespace {

// The view box of a window in its own coordinates, and the two ways between them.
struct ViewBox {
  double cx, cy, ca, sa, hw, hh;
  PLACE2 place() const { return PLACE2{cx, cy, ca, sa, 1.0}; }
  void to_view(const double* p, double* u) const { xf_pt2(2, place(), p, u); }
  void to_model(const double* u, double* p) const { xf_pt2(1, place(), u, p); }
  bool inside(const double* p) const {
    double u[2];
    to_view(p, u);
    return u[0] >= -hw && u[0] <= hw && u[1] >= -hh && u[1] <= hh;
  }
  // Edge k (0 u = W/2, 1 u = -W/2, 2 v = H/2, 3 v = -H/2) as a line about the view centre.
  void edge(int k, double* l) const {
    if (k < 2) {
      l[0] = ca, l[1] = sa, l[2] = k == 0 ? hw : -hw;
    } else {
      l[0] = -sa, l[1] = ca, l[2] = k == 2 ? hh : -hh;
    }
  }
  // Whether a point about the view centre lies within the span of edge k.
  bool in_span(int k, const double* p) const {
    if (k < 2) return std::fabs(-sa * p[0] + ca * p[1]) <= hh;
    return std::fabs(ca * p[0] + sa * p[1]) <= hw;
  }
};

struct CrvPos {
  int32_t seg;
  double t;
};
bool before(const CrvPos& a, const CrvPos& b) {
  return a.seg < b.seg || (a.seg == b.seg && a.t < b.t);
}

void conic_point(const ELEM_REF& e, const CrvPos& p, double off, double* pt) {
  double c[12], tan[2];
  el_geom3011(e, p.seg, c);
  el_geom3011c(c, c);
  el_geom3011b(p.t, c, off, pt, tan);
}

// Visits the meeting points of edge k of the box with the conic from `from` up to `to`, in
// order along the curve, while visit returns true. Every search resumes strictly after
// the point it last took.
template <typename Visit>
void conic_edge(const ELEM_REF& e, const ViewBox& b, int k, CrvPos from, const CrvPos& to,
                double off, int32_t n, Visit visit) {
  double l[3];
  b.edge(k, l);
  // The edge is given about the view centre but the conic in model coordinates, so the distance is
  // shifted by the centre: normal (1, 0), distance 5 and centre x 100 give 105.
  const double line[3] = {l[0], l[1], l[2] + l[0] * b.cx + l[1] * b.cy};
  const double tol = drwunits.pttol;
  // Each pass advances by at least tol along one of at most n segments.
  const int64_t bound = static_cast<int64_t>(n + 1) * static_cast<int64_t>(1.0 / tol + 2.0);
  for (int64_t pass = 0; pass < bound; ++pass) {
    if (from.seg > to.seg || from.seg < 1 || from.seg > n) return;
    if (!before(from, to)) return;
    LXREC rec[1];
    int32_t count = 0, full = 0;
    crv_xlinecub(line, e, from.seg, from.t, to.seg, to.t, off, 1, count, rec, full);
    if (count < 1) return;
    CrvPos at{static_cast<int32_t>(std::floor(rec[0].seg)), rec[0].u};
    // A result before the starting place is pulled up to it, so the walk cannot go back.
    if (before(at, from)) at = from;
    const double about[2] = {rec[0].x - b.cx, rec[0].y - b.cy};
    const bool span = b.in_span(k, about);
    if (span && !visit(at, rec[0].x, rec[0].y)) return;
    CrvPos next{at.seg, at.t + tol};
    if (next.t >= 1.0) next = CrvPos{at.seg + 1, 0.0};
    from = next;
  }
}

}  // namespace

void ed_viewclip(const int32_t& window, const ELEM_REF& e, int32_t& found, double* ends) {
  for (int k = 0; k < 4; ++k) ends[k] = 0.0;
  found = 0;
  float view[6] = {0, 0, 0, 0, 0, 0};
  int32_t parms[2] = {0, 0}, count = 0, st = 0;
  WMQVW2D(window, 2, view, count, parms, st);
  // Status 1 only says the window's list did not fit; any other failure leaves no view.
  if (st != 0 && st != 1) return;
  const float half = 0.5f;
  ViewBox b{view[2], view[3], std::cos(static_cast<double>(view[1])),
            std::sin(static_cast<double>(view[1])), static_cast<double>(view[4] * half),
            static_cast<double>(view[5] * half)};
  const double box[4] = {-b.hw, b.hw, -b.hh, b.hh};
  const int32_t type = el_gettype(e);
  if (type == 2) {
    double s[2], en[2], t1[2], t2[2];
    el_geom(e, s, en, t1, t2, st);
    if (st != 0) return;
    double u1[2], u2[2];
    b.to_view(s, u1);
    b.to_view(en, u2);
    int32_t cs = 0;
    ed_clipseg(box, u1, u2, cs);
    if (cs == 1) {
      b.to_model(u1, ends);
      b.to_model(u2, ends + 2);
    } else {
      // Inside or outside, the exact ends are returned rather than values sent through the view
      // and back.
      ends[0] = s[0], ends[1] = s[1], ends[2] = en[0], ends[3] = en[1];
    }
    found = cs == 2 ? 0 : 1;
    return;
  }
  if (type == 21) {
    int32_t last = 0;
    double l[5];
    const double q[2] = {0.0, 0.0};
    el_geomconv(2, e, q, last, l, st);
    if (last < 1) return;
    auto clip = [&](int32_t k, double* a, double* z) {
      double v[4];
      // Segment k starts at real 2k - 1: k = 3 reads reals 5 to 8, vertices 3 and 4. A null a or z
      // leaves that end unset.
      el_getpts(e, 4, 2 * k - 1, v);
      double u1[2], u2[2];
      b.to_view(v, u1);
      b.to_view(v + 2, u2);
      int32_t cs = 0;
      ed_clipseg(box, u1, u2, cs);
      if (cs == 2) return false;
      if (a != nullptr) b.to_model(u1, a);
      if (z != nullptr) b.to_model(u2, z);
      return true;
    };
    double v[4] = {};
    el_getpts(e, 2, 1, v);
    ends[0] = v[0], ends[1] = v[1];
    for (int32_t k = 1; k <= last; ++k) {
      if (!clip(k, ends, k == last ? ends + 2 : nullptr)) continue;
      found = 1;
      // The last visible segment is looked for from the far end, so invisible segments in between
      // are passed over; if none follows k, segment k supplies both points.
      for (int32_t j = last; j > k; --j)
        if (clip(j, nullptr, ends + 2)) return;
      if (k < last) clip(k, nullptr, ends + 2);
      return;
    }
    el_getpts(e, 2, 2 * last + 1, v);
    ends[2] = v[0], ends[3] = v[1];
    return;
  }
  if (type == 3) {
    double c[5];
    el_getpts(e, 5, 0, c);
    const double s[2] = {c[0] + c[2] * std::cos(c[3]), c[1] + c[2] * std::sin(c[3])};
    const double en[2] = {c[0] + c[2] * std::cos(c[4]), c[1] + c[2] * std::sin(c[4])};
    ends[0] = s[0], ends[1] = s[1], ends[2] = en[0], ends[3] = en[1];
    bool hs = b.inside(s), he = b.inside(en);
    double as = c[3], ae = c[4];
    if (hs && he) {
      found = 1;
      return;
    }
    const double circ[5] = {c[0] - b.cx, c[1] - b.cy, c[2], c[3], c[4]};
    for (int k = 0; k < 4; ++k) {
      double l[3], p[2][3];
      b.edge(k, l);
      int32_t xs = 1;
      af_xlinearc(2, l, circ, p[0], p[1], xs);
      if (xs != 0) continue;
      for (auto& pk : p) {
        if (!b.in_span(k, pk)) continue;
        const double m[2] = {pk[0] + b.cx, pk[1] + b.cy};
        // The smallest angle wins the start and the largest the end, whatever the order of the
        // edges; an end not yet set takes its first hit. With neither end inside, hits at 0.4, 1.2
        // and 0.3 give 0.3 and 1.2.
        if (!hs || pk[2] < as) {
          hs = true, as = pk[2];
          ends[0] = m[0], ends[1] = m[1];
        }
        if (!he || pk[2] > ae) {
          he = true, ae = pk[2];
          ends[2] = m[0], ends[3] = m[1];
        }
      }
    }
    found = (hs || he) ? 1 : 0;
    return;
  }
  if (type == 12) {
    int32_t n = 0, s1 = 0, s2 = 0;
    double t1 = 0.0, t2 = 0.0, off = 0.0;
    el_geomcurve(e, n, s1, t1, s2, t2, off);
    // The range comes from the model: it is used only within segments 1..n.
    if (n < 1 || s1 < 1 || s1 > n || s2 < 1 || s2 > n) return;
    const CrvPos p1{s1, t1}, p2{s2, t2};
    conic_point(e, p1, off, ends);
    conic_point(e, p2, off, ends + 2);
    const bool hs = b.inside(ends), he = b.inside(ends + 2);
    if (hs && he) {
      found = 1;
      return;
    }
    CrvPos start = p1;
    bool started = hs;
    if (!hs) {
      // Each edge's search stops at its first hit, which then becomes the limit for the next edge,
      // so a later edge can replace the start only with an earlier point.
      CrvPos bound = p2;
      for (int k = 0; k < 4; ++k) {
        conic_edge(e, b, k, p1, bound, off, n, [&](const CrvPos& at, double x, double y) {
          ends[0] = x, ends[1] = y;
          start = at;
          bound = at;
          started = true;
          return false;
        });
      }
    }
    if (!started) return;
    found = 1;
    if (he) return;
    // The last visible point begins as the first, so a conic that only touches the box returns the
    // same point twice.
    ends[2] = ends[0], ends[3] = ends[1];
    CrvPos last = start;
    for (int k = 0; k < 4; ++k) {
      conic_edge(e, b, k, start, p2, off, n, [&](const CrvPos& at, double x, double y) {
        if (!before(at, last)) {
          last = at;
          ends[2] = x, ends[3] = y;
        }
        return true;
      });
    }
  }
}

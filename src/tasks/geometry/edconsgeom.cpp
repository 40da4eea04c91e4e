// Meeting points of two elements taken unbounded. Both elements are classed so that the sum
// of the two classes names the pair; the pair is put in class order and one case answers
// it. The conic cases search the cubic segment chains; the point-set cases walk the edges.
#include "tasks/geometry/edconsgeom.h"

#include <algorithm>
#include <cmath>

#include "annotation/dimxcurve.h"
#include "base/units.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "regen/afjoin.h"
#include "regen/rgconic.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kParallel = 0.0001745329;  // sine of 0.01 degree
constexpr double kSame = 0.0005;            // same line or circle stored twice
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFine = 0.000001;          // centre and same-circle tests; search tolerance
// A search that reports its table full is split into smaller ones, so this bounds one table, not
// the crossings of a chain pair.
constexpr int32_t kRoom = 10;               // crossings per cubic search
constexpr int32_t kMaxDepth = 60;           // splits of one search
// Counted over the whole recursion of one ed_xchains call, not per level.
constexpr int32_t kMaxSearches = 4096;      // cubic searches of one visit
// Compared with squared distances, so a candidate 1e7 or more away from the reference point is
// never kept.
constexpr double kFar = 1e14;               // start of the nearest-edge-point search

bool finite_n(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The squared distance is enough for comparing; callers that test against a length take the root
// themselves.
double d2(const double* p, const double* q) {
  const double dx = p[0] - q[0], dy = p[1] - q[1];
  return dx * dx + dy * dy;
}

LINE2N as_line(const double* v) { return LINE2N{v[0], v[1], v[2], v[3], v[4]}; }

// The point at position t of a line record.
void line_at(const double* v, double t, double* p) {
  // Starts at the foot c·(a, b) and moves t along (b, -a). For a unit normal this is the inverse
  // of the position b x - a y.
  p[0] = v[0] * v[2] + t * v[1];
  p[1] = v[1] * v[2] - t * v[0];
}

// Of two candidate ends, the one nearer r; a tie goes to the second.
void nearer_end(const double* e1, const double* e2, const double* r, double* point) {
  const double* e = d2(e1, r) < d2(e2, r) ? e1 : e2;
  point[0] = e[0], point[1] = e[1];
}

// Class of a kind: bounded leaves type 2005 out of the points.
int32_t class_of(int32_t type, int32_t sub, bool bounded) {
  // The classes 0, 1, 3, 7, 15 and 31 are chosen so that each pair has its own sum: 4 can only be
  // 1 + 3, and 22 only 7 + 15. A new class must keep all sums distinct, or the switches on the sum
  // would mix up pairs.
  if (type == 1 || type == 2001 || type == 2002 || (type == 2005 && !bounded)) return 0;
  if (type == 2) return 1;
  if (type == 3) return 3;
  if (type == 12) return 7;
  if (type == 21 && (sub == 0 || sub == 1)) return 15;
  if (type == 21 && sub == 2) return 31;
  // Makes ed_xprep answer status 2.
  return -1;
}

// Values each class needs.
int32_t needed(int32_t cls) {
  // Points need x and y, lines and circles all five values. The higher classes load nothing here,
  // because their cases read the element through its reference.
  if (cls == 0) return 2;
  if (cls == 1 || cls == 3) return 5;
  return 0;
}

// A polyline or box of class 15: the box centre, or the current edge's carrier line.
bool poly_part(const EDXEL& p, bool& box, double* centre, double* line) {
  box = p.sub == 1;
  // Only one of the outputs is filled: centre for a box, line otherwise. The caller must look at
  // box before using either.
  if (box) {
    double hw = 0.0, hh = 0.0;
    int32_t st = 1;
    ed_boxcentre(p.e, centre, hw, hh, st);
    return st == 0 && finite_n(centre, 2);
  }
  int32_t k = 0, st = 1;
  // Mode 4 works from the reference point kept in the record, so the pick decides which edge
  // stands for the polyline.
  el_geomconv(4, p.e, p.ref, k, line, st);
  return st == 0 && finite_n(line, 5);
}

// Number of edges of a polygon (el_geomconv mode 2); 0 for another element.
int32_t edge_count(const ELEM_REF& e) {
  int32_t n = 0, st = 0;
  double none[5];
  // The point and the line record are only placeholders that the call's signature asks for; the
  // count is the one result used.
  const double q[2] = {0.0, 0.0};
  el_geomconv(2, e, q, n, none, st);
  return n > 0 ? n : 0;
}

// Edge k of a polygon: its carrier line and its end vertices. False when it has none.
bool edge_of(const ELEM_REF& e, int32_t k, double* line, double* v1, double* v2) {
  int32_t kk = k, st = 1;
  const double q[2] = {0.0, 0.0};
  el_geomconv(3, e, q, kk, line, st);
  if (st != 0 || !finite_n(line, 5)) return false;
  double v[4];
  // Vertices follow one leading value, two numbers each: edge 1 reads from index 1, edge 2 from
  // index 3, so neighbouring edges share a vertex.
  el_getpts(e, 4, 2 * k - 1, v);
  if (!finite_n(v, 4)) return false;
  v1[0] = v[0], v1[1] = v[1], v2[0] = v[2], v2[1] = v[3];
  return true;
}

// X lies on the piece V1 V2: |V1V2|^2 - |XV1|^2 and |V1V2|^2 - |XV2|^2 both at least -margin.
bool on_piece(const double* v1, const double* v2, const double* x, double margin) {
  // Only meaningful for an X already on the carrier line. For a piece from (0, 0) to (4, 0), x = 3
  // gives 7 and 15 and passes, x = 5 gives -9 and fails; but (2, 1), off the line, would pass too.
  // The margin is in squared length, so its reach beyond an end shrinks as the piece grows.
  const double l = d2(v1, v2);
  return l - d2(x, v1) >= -margin && l - d2(x, v2) >= -margin;
}

// Makes the edge of polygon e nearest x its current edge.
void store_edge(const ELEM_REF& e, const double* x) {
  int32_t k = 0, st = 0;
  double line[5];
  // Called for its effect on the polygon; the edge number and line it returns are dropped.
  el_geomconv(1, e, x, k, line, st);
}

// The nearest kept point of the edge walks.
struct Nearest {
  double best = kFar;
  double pt[2] = {0.0, 0.0};
  bool have = false;
  void offer(const double* x, const double* ref) {
    if (!finite_n(x, 2)) return;
    const double d = d2(x, ref);
    // Strictly nearer is required, so of two equally near points the one offered first stays.
    if (d < best) best = d, pt[0] = x[0], pt[1] = x[1], have = true;
  }
};

// Halves of the longer run (of the wider parameter interval when both are one segment);
// false when nothing is left to split.
bool split_runs(const EDRUN& ra, const EDRUN& rb, bool& on_a, EDRUN& lo, EDRUN& hi) {
  const int32_t na = ra.last - ra.first + 1, nb = rb.last - rb.first + 1;
  if (na > 1 || nb > 1) {
    on_a = na >= nb;
    const EDRUN& r = on_a ? ra : rb;
    // The run 1 to 5 becomes 1 to 3 and 4 to 5. The outer parameters stay with the outer ends, and
    // the cut lies between two segments, at 1.0 of one and 0.0 of the next.
    const int32_t m = r.first + (r.last - r.first) / 2;
    lo = EDRUN{r.first, r.start, m, 1.0};
    hi = EDRUN{m + 1, 0.0, r.last, r.end};
    return true;
  }
  on_a = (ra.end - ra.start) >= (rb.end - rb.start);
  const EDRUN& r = on_a ? ra : rb;
  const double mid = 0.5 * (r.start + r.end);
  // Fails once the interval is too narrow for a double to lie strictly between its ends, and also
  // for values that are not numbers; this ends the splitting.
  if (!(mid > r.start && mid < r.end)) return false;
  lo = r, hi = r;
  lo.end = mid;
  hi.start = mid;
  return true;
}

// Every crossing of two runs, split while a search comes back full.
struct ChainSearch {
  // Elements and visitor are held by reference, so the search may only live as long as the call
  // that created it.
  const ELEM_REF& a;
  double da;
  const ELEM_REF& b;
  double db;
  const std::function<void(const CXREC&)>& visit;
  int32_t searches = 0;

  void run(const EDRUN& ra, const EDRUN& rb, int32_t depth) {
    // Once the limit is reached the remaining pieces return without visiting anything.
    if (searches >= kMaxSearches) return;
    ++searches;
    const int32_t na = ra.last - ra.first + 1, nb = rb.last - rb.first + 1;
    if (na < 1 || nb < 1) return;
    CXREC table[kRoom];
    int32_t count = 0, full = 0;
    crv_xcubcub(a, ra.first, na, ra.start, ra.end, da, b, rb.first, nb, rb.start, rb.end, db,
                kRoom, kFine, count, table, full);
    // Keeps the loop over the table within its bounds whatever count comes back.
    count = std::clamp<int32_t>(count, 0, kRoom);
    EDRUN lo{}, hi{};
    bool on_a = true;
    // A full table that can no longer be split, by depth or by interval, falls through and its
    // stored records are still visited.
    if (full != 0 && depth < kMaxDepth && split_runs(ra, rb, on_a, lo, hi)) {
      // The halves together search what this search did; its own records are found again.
      if (on_a) {
        run(lo, rb, depth + 1);
        run(hi, rb, depth + 1);
      } else {
        run(ra, lo, depth + 1);
        run(ra, hi, depth + 1);
      }
      return;
    }
    // Only searches that are not split report, so a parent's crossings are not handed over in
    // addition to those of its halves.
    for (int32_t i = 0; i < count; ++i) visit(table[i]);
  }
};

// Segment count, range and offset of a chain.
struct Chain {
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, off = 0.0;
};
Chain chain_of(const ELEM_REF& e) {
  Chain c;
  el_geomcurve(e, c.n, c.k1, c.t1, c.k2, c.t2, c.off);
  // A count of 0 tells ed_xcrvcrv that there is nothing to search.
  if (!std::isfinite(c.off)) c.n = 0;
  return c;
}

}  // namespace

// ---- shared cases -------------------------------------------------------------------------

void ed_xprep(const bool bounded, const ELEM_REF& a, const ELEM_REF& b, const double* refa,
              const double* refb, EDXEL& ea, EDXEL& eb, int32_t& status) {
  // Comes before the test for empty references, so two references that are both (0, 0) give status
  // 1, not 2.
  if (a.hdl == b.hdl && a.off == b.off) {
    status = 1;
    return;
  }
  if (a.off == 0 || b.off == 0) {
    status = 2;
    return;
  }
  const ELEM_REF* in[2] = {&a, &b};
  const double* refs[2] = {refa, refb};
  EDXEL* out[2] = {&ea, &eb};
  // Both kinds are checked before any values are read, so an unsupported second element gives
  // status 2 even if the first has bad values.
  for (int k = 0; k < 2; ++k) {
    EDXEL& x = *out[k];
    x = EDXEL{};
    x.e = *in[k];
    int32_t disp = 0;
    el_gethdr(x.e, x.type, x.sub, disp, x.count);
    x.cls = class_of(x.type, x.sub, bounded);
    if (x.cls < 0) {
      status = 2;
      return;
    }
    x.ref[0] = refs[k][0], x.ref[1] = refs[k][1];
  }
  // Swaps whole records, reference points included. Equal classes keep the caller's order, which
  // the same-line and same-circle cases of ed_consgeom rely on when they use refa.
  if (eb.cls < ea.cls) std::swap(ea, eb);
  for (EDXEL* x : out) {
    const int32_t n = needed(x->cls);
    // The stored count is checked before the read, so a short record is never read past its
    // values.
    if (x->count < n || !finite_n(x->ref, 2)) {
      status = 1;
      return;
    }
    if (n > 0) el_getpts(x->e, n, 0, x->v);
    if (!finite_n(x->v, n)) {
      status = 1;
      return;
    }
  }
  status = 0;
}

bool ed_xcentre(const ELEM_REF& conic, double* centre, double& ulen, double& vlen) {
  double rec[8];
  int32_t st = 1;
  rg_geomfix(0, conic, rec, st);
  if (st != 0 || !finite_n(rec, 6)) return false;
  centre[0] = rec[0], centre[1] = rec[1];
  // The record holds the centre followed by two axis vectors; their lengths are independent of how
  // the conic is turned.
  ulen = std::hypot(rec[2], rec[3]);
  vlen = std::hypot(rec[4], rec[5]);
  return true;
}

void ed_xshared(const int32_t sum, const EDXEL& a, const EDXEL& b, const double centretol,
                double* point, int32_t& status) {
  // Every case that returns early therefore reports no point; cases that succeed must set 0
  // themselves or pass status to a routine that does.
  status = 1;
  switch (sum) {
    case 0:
      vec_mid2(a.v, b.v, point);
      status = 0;
      return;
    case 15: {
      bool box = false;
      double c[2], line[5];
      if (!poly_part(b, box, c, line)) return;
      if (box) {
        vec_mid2(a.v, c, point);
      } else {
        // The foot is taken on the current edge's carrier line; the edge's ends are not tested
        // here, whichever routine calls.
        vec_ptonln2(a.v, as_line(line), point);
      }
      status = 0;
      return;
    }
    case 16: {
      bool box = false;
      double c[2], line[5];
      if (!poly_part(b, box, c, line)) return;
      if (box) {
        // The box counts as its centre point, so this is the point-to-line case with the roles
        // turned round.
        vec_ptonln2(c, as_line(a.v), point);
        status = 0;
      } else {
        vec_xline2(as_line(a.v), as_line(line), point, status);
      }
      return;
    }
    case 18: {
      bool box = false;
      double c[2], line[5];
      if (!poly_part(b, box, c, line)) return;
      const CIRCLE2 circ{a.v[0], a.v[1], a.v[2]};
      if (box) {
        // The box centre is handled like a point with a circle, and the circle's own reference
        // chooses the side.
        vec_cirpt2(c, circ, a.ref, point, status);
      } else {
        vec_xlincir2(as_line(line), circ, a.ref, point, status);
      }
      return;
    }
    case 22: {
      bool box = false;
      double c[2], line[5];
      if (!poly_part(b, box, c, line)) return;
      double tan[2], t = 0.0;
      int32_t seg = 0;
      if (box) {
        if (a.sub == 1) {
          double cc[2], ul = 0.0, vl = 0.0;
          // A box centred on the conic's centre, within the caller's tolerance, gets no answer, as
          // a point there would not.
          if (!ed_xcentre(a.e, cc, ul, vl) || std::sqrt(d2(cc, c)) < centretol) return;
        }
        ed_ptonelem0(c, a.e, a.ref, point, tan, seg, t, status);
      } else {
        // The choice among crossings follows the polyline's reference point, while the box branch
        // uses the conic's.
        dim_xcurve(0, line, a.e, b.ref, point, tan, seg, t, status);
      }
      if (status != 0) status = 1;
      return;
    }
    case 30: {
      bool boxa = false, boxb = false;
      double ca[2], cb[2], la[5], lb[5];
      // Both parts must be available before the four combinations of box and edge are told apart.
      if (!poly_part(a, boxa, ca, la) || !poly_part(b, boxb, cb, lb)) return;
      if (boxa && boxb) {
        vec_mid2(ca, cb, point);
        status = 0;
      } else if (boxa) {
        vec_ptonln2(ca, as_line(lb), point);
        status = 0;
      } else if (boxb) {
        vec_ptonln2(cb, as_line(la), point);
        status = 0;
      } else {
        vec_xline2(as_line(la), as_line(lb), point, status);
      }
      return;
    }
    // A point with a class 31 polygon has no meeting point, so status stays 1.
    case 31:
      return;
    case 32:
      ed_xlinpoly(1, a.e, b.e, b.ref, point, status);
      return;
    case 34:
      ed_xcirpoly(1, a.e, b.e, b.ref, point, status);
      return;
    case 38:
      ed_xcrvpoly(1, a.e, b.e, b.ref, point, status);
      return;
    case 46: {
      if (a.sub == 1) return;
      int32_t k = 0, st = 0;
      double line[5];
      // Makes the edge nearest a's reference current first. If the walk finds a crossing it stores
      // the edges at that point instead; otherwise this choice remains.
      el_geomconv(1, a.e, a.ref, k, line, st);
      ed_xpolypoly(1, a.e, b.e, b.ref, point, status);
      return;
    }
    case 62:
      // Both elements are polygons here, and the first one's reference decides which crossing is
      // nearest.
      ed_xpolypoly(1, a.e, b.e, a.ref, point, status);
      return;
    default:
      status = 2;
      return;
  }
}

void ed_xchains(const ELEM_REF& a, const EDRUN& ra, const double da, const ELEM_REF& b,
                const EDRUN& rb, const double db, const std::function<void(const CXREC&)>& visit) {
  // The visitor runs during this call, once per record found. A crossing may be reported more than
  // once, so callers should not count visits.
  ChainSearch s{a, da, b, db, visit};
  s.run(ra, rb, 0);
}

// ---- the unbounded routine ------------------------------------------------------------------

void ed_consgeom(const ELEM_REF& a, const ELEM_REF& b, const double* refa, const double* refb,
                 double* point, int32_t& status) {
  EDXEL A, B;
  ed_xprep(false, a, b, refa, refb, A, B, status);
  if (status != 0) return;
  const int32_t sum = A.cls + B.cls;
  // Cases that leave without an answer rely on this value, since ed_xprep has just set status to
  // 0.
  status = 1;
  switch (sum) {
    case 1:
      vec_ptonln2(A.v, as_line(B.v), point);
      status = 0;
      return;
    case 2: {
      vec_xline2(as_line(A.v), as_line(B.v), point, status);
      if (status == 0) return;
      // Resets whatever vec_xline2 reported, so that parallel lines end in status 1 unless they
      // turn out to be the same line.
      status = 1;
      if (std::fabs(A.v[0] - B.v[0]) <= kSame && std::fabs(A.v[1] - B.v[1]) <= kSame &&
          std::fabs(A.v[2] - B.v[2]) <= kSame) {
        double e1[2], e2[2];
        // The ends come from the second line only; the first line's own ends play no part in the
        // answer.
        line_at(B.v, B.v[3], e1);
        line_at(B.v, B.v[4], e2);
        nearer_end(e1, e2, refa, point);
        status = 0;
      }
      return;
    }
    case 3: {
      double p[2] = {A.v[0], A.v[1]};
      const CIRCLE2 c{B.v[0], B.v[1], B.v[2]};
      vec_cirpt2(p, c, B.ref, point, status);
      return;
    }
    case 4:
      vec_xlincir2(as_line(A.v), CIRCLE2{B.v[0], B.v[1], B.v[2]}, B.ref, point, status);
      return;
    case 6: {
      ed_xcircir(A.v, B.v, A.ref, point, status);
      if (status == 0) return;
      status = 1;
      if (std::fabs(A.v[0] - B.v[0]) <= kSame && std::fabs(A.v[1] - B.v[1]) <= kSame &&
          std::fabs(A.v[2] - B.v[2]) <= kSame) {
        auto full = [](const double* v) {
          // A full circle starts at exactly 0 and ends at 2 pi within 0.0005. It has no real end
          // to offer, so if either element is one the answer stays at no point.
          return v[3] == 0.0 && std::fabs(v[4] - kTwoPi) <= kSame;
        };
        if (full(A.v) || full(B.v)) return;
        const double e1[2] = {B.v[0] + B.v[2] * std::cos(B.v[3]),
                              B.v[1] + B.v[2] * std::sin(B.v[3])};
        const double e2[2] = {B.v[0] + B.v[2] * std::cos(B.v[4]),
                              B.v[1] + B.v[2] * std::sin(B.v[4])};
        // The end of the second arc nearer to the first pick, as for identical lines.
        nearer_end(e1, e2, refa, point);
        status = 0;
      }
      return;
    }
    case 7: {
      if (B.sub == 1) {
        double c[2], ul = 0.0, vl = 0.0;
        // From the centre no direction on the conic is preferred, so the search is not started; an
        // unreadable centre ends the same way.
        if (!ed_xcentre(B.e, c, ul, vl) || std::sqrt(d2(c, A.v)) < kFine) return;
      }
      double tan[2], t = 0.0;
      int32_t seg = 0;
      ed_ptonelem0(A.v, B.e, B.ref, point, tan, seg, t, status);
      if (status != 0) status = 1;
      return;
    }
    case 8: {
      double tan[2], t = 0.0;
      int32_t seg = 0;
      dim_xcurve(0, A.v, B.e, B.ref, point, tan, seg, t, status);
      if (status != 0) status = 1;
      return;
    }
    case 10: {
      if (B.sub == 1) {
        double c[2], ul = 0.0, vl = 0.0;
        if (!ed_xcentre(B.e, c, ul, vl)) return;
        // Equal axis lengths, the same radius and the same centre mean that the conic retraces the
        // circle and every point would be a crossing.
        if (std::fabs(c[0] - A.v[0]) < kFine && std::fabs(c[1] - A.v[1]) < kFine &&
            std::fabs(ul - vl) < kFine && std::fabs(ul - A.v[2]) < kFine)
          return;
      }
      ELEM_REF tmp{0, 0};
      int32_t st = 1;
      // Builds a temporary element from the circle so that both sides are chains. It has to be
      // deleted below whether or not a crossing was found; st takes the delete's result, so status
      // keeps the answer.
      af_geomrec(A.v, tmp, st);
      if (st == 0 && tmp.off != 0) ed_xcrvcrv(tmp, B.e, A.ref, point, status);
      if (tmp.off != 0) el_delete(tmp, st);
      return;
    }
    case 14: {
      if (A.sub == 2 && B.sub == 2) {
        ELEM_REF ra{0, 0}, rb{0, 0};
        el_getrels(A.e, 1, 0, &ra);
        el_getrels(B.e, 1, 0, &rb);
        // Conics of subtype 2 that hang on the same element are not intersected.
        if (ra.off == rb.off) return;
      }
      ed_xcrvcrv(A.e, B.e, A.ref, point, status);
      return;
    }
    default:
      ed_xshared(sum, A, B, kFine, point, status);
      return;
  }
}

// ---- case routines ------------------------------------------------------------------------

void ed_xcircir(const double* ca, const double* cb, const double* ref, double* point,
                int32_t& status) {
  status = 1;
  if (!finite_n(ca, 3) || !finite_n(cb, 3) || !finite_n(ref, 2)) return;
  const double tol = drwunits.pttol;
  const double r1 = ca[2], r2 = cb[2];
  const double dx = cb[0] - ca[0], dy = cb[1] - ca[1];
  const double d = std::hypot(dx, dy);
  // In order: the first circle inside the second, the second inside the first, the two too far
  // apart, or the centres together. Each test leaves room for the tolerance so that near-tangent
  // circles reach the test below, and the last keeps the divisions by d valid.
  if (r1 + d + tol <= r2 || d + r2 + tol <= r1 || r1 + r2 + tol <= d || d < tol) return;
  // Distance from the first centre, along the line of centres, to the common chord. Radii 5 and 3
  // with centres 4 apart give (16 + 25 - 9) / 8 = 4.
  const double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
  const double ux = dx / d, uy = dy / d;
  // Touching from inside, either way round, or from outside: the single point lies on the line of
  // centres.
  if (std::fabs(d + r2 - r1) < tol || std::fabs(r1 + d - r2) < tol ||
      std::fabs(d - (r1 + r2)) < tol) {
    point[0] = ca[0] + a * ux, point[1] = ca[1] + a * uy;
    status = 0;
    return;
  }
  // The absolute value keeps rounding from putting a tiny negative number under the root.
  double h = std::sqrt(std::fabs(r1 * r1 - a * a));
  // Chooses the crossing on ref's side of the line of centres. With centres (0, 0) and (4, 0),
  // radii 5 and 3, a ref of (0, 1) gives (4, 3) and a ref of (0, -1) gives (4, -3).
  if ((ref[0] - ca[0]) * uy > (ref[1] - ca[1]) * ux) h = -h;
  point[0] = ca[0] + a * ux - h * uy;
  point[1] = ca[1] + a * uy + h * ux;
  status = 0;
}

void ed_xcrvcrv(const ELEM_REF& a, const ELEM_REF& b, const double* ref, double* point,
                int32_t& status) {
  status = 1;
  if (!finite_n(ref, 2)) return;
  const Chain ca = chain_of(a), cb = chain_of(b);
  if (ca.n < 1 || cb.n < 1) return;
  // The chain with more segments is searched as the first.
  const bool swap = ca.n < cb.n;
  const ELEM_REF& e1 = swap ? b : a;
  const ELEM_REF& e2 = swap ? a : b;
  const Chain& c1 = swap ? cb : ca;
  const Chain& c2 = swap ? ca : cb;
  bool have = false;
  double ans[2] = {0.0, 0.0};
  // Both runs cover all segments from 1 to n; the chains' own ranges are read but not applied,
  // which makes the answer unbounded.
  ed_xchains(e1, EDRUN{1, 0.0, c1.n, 1.0}, c1.off, e2, EDRUN{1, 0.0, c2.n, 1.0}, c2.off,
             [&](const CXREC& r) {
               const double p[2] = {r.x, r.y};
               if (!finite_n(p, 2)) return;
               int32_t w = 1;
               if (have) vec_nearer2(ans, p, ref, w);
               // The first finite crossing is taken as it is; later ones replace it only when
               // vec_nearer2 names the second point.
               if (!have || w == 2) ans[0] = p[0], ans[1] = p[1], have = true;
             });
  if (!have) return;
  point[0] = ans[0], point[1] = ans[1];
  status = 0;
}

void ed_xlinpoly(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* ref,
                 double* point, int32_t& status) {
  // Another mode returns without touching status, so the caller must have set it beforehand.
  if (mode != 1 && mode != 2) return;
  // A margin in squared length: on an edge 4 long it lets a crossing pass an end by about
  // 0.00000125.
  constexpr double kMargin = 0.00001;
  status = 1;
  double la[5];
  int32_t t = 0, s = 0, disp = 0, n = 0;
  el_gethdr(a, t, s, disp, n);
  if (n < 5 || !finite_n(ref, 2)) return;
  el_getpts(a, 5, 0, la);
  if (!finite_n(la, 5)) return;
  double a1[2], a2[2];
  line_at(la, la[3], a1);
  line_at(la, la[4], a2);
  Nearest best;
  const int32_t ne = edge_count(b);
  for (int32_t k = 1; k <= ne; ++k) {
    double line[5], v1[2], v2[2], x[2];
    if (!edge_of(b, k, line, v1, v2)) continue;
    int32_t st = 1;
    vec_xline2(as_line(la), as_line(line), x, st);
    if (st != 0 || !on_piece(v1, v2, x, kMargin)) continue;
    // Mode 2 also holds the crossing to the drawn part of the line, between its two end positions;
    // mode 1 takes the line as endless.
    if (mode == 2 && !on_piece(a1, a2, x, kMargin)) continue;
    best.offer(x, ref);
  }
  if (!best.have) return;
  point[0] = best.pt[0], point[1] = best.pt[1];
  // Changes the polygon as a side effect: the edge that gave the answer becomes current. This
  // happens only after a point was found.
  store_edge(b, best.pt);
  status = 0;
}

void ed_xcirpoly(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* ref,
                 double* point, int32_t& status) {
  if (mode != 1) return;
  status = 1;
  int32_t t = 0, s = 0, disp = 0, n = 0;
  el_gethdr(a, t, s, disp, n);
  if (n < 5 || !finite_n(ref, 2)) return;
  double ca[5];
  el_getpts(a, 5, 0, ca);
  if (!finite_n(ca, 5)) return;
  Nearest best;
  const int32_t ne = edge_count(b);
  for (int32_t k = 1; k <= ne; ++k) {
    double line[5], v1[2], v2[2], p[2][2];
    if (!edge_of(b, k, line, v1, v2)) continue;
    int32_t st = 1;
    af_xlinearc(0, line, ca, p[0], p[1], st);
    if (st != 0) continue;
    // The two end positions of an edge may come in either order, so they are sorted first.
    const double lo = std::min(line[3], line[4]), hi = std::max(line[3], line[4]);
    for (const double* x : p) {
      // Position of the crossing along the edge. On an edge of y = 2 running from 1 to 6, with a =
      // 0 and b = 1, the point (4, 2) has position 4 and is kept. No tolerance is added at the
      // ends.
      const double pos = line[1] * x[0] - line[0] * x[1];
      if (pos >= lo && pos <= hi) best.offer(x, ref);
    }
  }
  if (!best.have) return;
  point[0] = best.pt[0], point[1] = best.pt[1];
  store_edge(b, best.pt);
  status = 0;
}

void ed_xcrvpoly(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* ref,
                 double* point, int32_t& status) {
  if (mode != 1) return;
  status = 1;
  if (!finite_n(ref, 2)) return;
  Nearest best;
  const int32_t ne = edge_count(b);
  for (int32_t k = 1; k <= ne; ++k) {
    double line[5], v1[2], v2[2], x[2], tan[2], u = 0.0;
    if (!edge_of(b, k, line, v1, v2)) continue;
    int32_t seg = 0, st = 1;
    // Gives one point per edge, picked with ref, so a second crossing of the same edge is not
    // offered to the nearest search.
    dim_xcurve(1, line, a, ref, x, tan, seg, u, st);
    if (st != 0 || !on_piece(v1, v2, x, 0.0)) continue;
    best.offer(x, ref);
  }
  if (!best.have) return;
  point[0] = best.pt[0], point[1] = best.pt[1];
  store_edge(b, best.pt);
  status = 0;
}

void ed_xpolypoly(const int32_t& mode, const ELEM_REF& a, const ELEM_REF& b, const double* ref,
                  double* point, int32_t& status) {
  if (mode != 1) return;
  status = 1;
  if (!finite_n(ref, 2)) return;
  Nearest best;
  const int32_t na = edge_count(a), nb = edge_count(b);
  for (int32_t i = 1; i <= na; ++i) {
    double la[5], a1[2], a2[2];
    if (!edge_of(a, i, la, a1, a2)) continue;
    for (int32_t k = 1; k <= nb; ++k) {
      double lb[5], b1[2], b2[2], x[2];
      if (!edge_of(b, k, lb, b1, b2)) continue;
      int32_t st = 1;
      vec_xline2(as_line(la), as_line(lb), x, st);
      // The crossing must lie on both edges without any margin; parallel edges drop out through
      // st.
      if (st != 0 || !on_piece(a1, a2, x, 0.0) || !on_piece(b1, b2, x, 0.0)) continue;
      best.offer(x, ref);
    }
  }
  if (!best.have) return;
  point[0] = best.pt[0], point[1] = best.pt[1];
  // Both polygons get the edge at the crossing as their current edge, unlike the other walks,
  // which have only one polygon to update.
  store_edge(b, best.pt);
  store_edge(a, best.pt);
  status = 0;
}

void ed_boxcentre(const ELEM_REF& box, double* centre, double& halfw, double& halfh,
                  int32_t& status) {
  status = 1;
  if (box.off == 0) return;
  int32_t t = 0, s = 0, disp = 0, n = 0;
  el_gethdr(box, t, s, disp, n);
  // Nine values are one leading value and four corners of two numbers each; the read below skips
  // the first.
  if (t != 21 || s != 1 || n < 9) return;
  double v[8];
  el_getpts(box, 8, 1, v);
  if (!finite_n(v, 8)) return;
  // Midpoint of the diagonal between the second and fourth corners. Corners (0, 0), (4, 0), (4,
  // 2), (0, 2) give centre (2, 1), half width 2 and half height 1. Since the sizes come from side
  // lengths, a turned box works as well.
  centre[0] = 0.5 * (v[2] + v[6]);
  centre[1] = 0.5 * (v[3] + v[7]);
  halfw = 0.5 * std::hypot(v[2] - v[0], v[3] - v[1]);
  halfh = 0.5 * std::hypot(v[4] - v[2], v[5] - v[3]);
  status = 0;
}

// Tracing the outline of the boundary members of an area fill into the current loop.
#include "regen/aftrace.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/copy/mfxform.h"
#include "regen/afca.h"
#include "regen/afjoin.h"
#include "regen/afoffset.h"
#include "regen/afpts.h"
#include "regen/aftess.h"
#include "regen/rgxfhelp.h"
#include "tasks/geometry/edconsgeom.h"
#include "tasks/edptonel.h"
#include "ui/text16.h"

namespace {

int32_t value_count(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n;
}

// Identity of the element reference, not of the geometry: two equal lines stored twice are
// different here.
bool same(const ELEM_REF& a, const ELEM_REF& b) {
  return a.hdl == b.hdl && a.off == b.off;
}

bool is_sketch(const int32_t* type) {
  return type[0] == 21 && type[1] == 2;
}
bool is_pline(const int32_t* type) {
  return type[0] == 21 && type[1] == 0;
}

// Segments of a type-21 element.
int32_t segments(const ELEM_REF& e) {
  // One leading value comes before the x, y pairs. Seven values therefore hold three vertices and
  // give two segments; fewer than two vertices give 0, which callers take as nothing to trace.
  const int32_t pts = (value_count(e) - 1) / 2;
  return pts >= 2 ? pts - 1 : 0;
}

// Vertex k (1-based) of a type-21 element.
void vertex(const ELEM_REF& e, int32_t k, double* p) {
  // The value index is counted from 0 and the leading value has index 0, so vertex 1 starts at
  // index 1 and vertex 3 at index 5.
  el_getpts(e, 2, 2 * k - 1, p);
}

int32_t nearest_segment(const ELEM_REF& e, const double* p) {
  int32_t seg = 0, st = 0;
  double line[5];
  el_geomconv(5, e, p, seg, line, st);
  return st == 0 ? seg : 0;
}

// The current segment of a polyline, noted and later restored through its midpoint.
struct SegNote {
  ELEM_REF e{0, 0};
  int32_t seg = 0;
};

void note_select(SegNote& n, const ELEM_REF& e, const double* entry) {
  int32_t st = 0;
  double line[5];
  n.e = e;
  // The current segment has to be read before the selection by point below replaces it. A failed
  // read leaves 0, which restore skips.
  el_geomconv(4, e, nullptr, n.seg, line, st);
  if (st != 0) n.seg = 0;
  int32_t sel = 0;
  el_geomconv(1, e, entry, sel, line, st);
}

void restore(const SegNote& n) {
  // A note that was never filled has offset 0, so af_corner can restore both notes without asking
  // which one was used.
  if (n.e.off == 0 || n.seg < 1 || n.seg > segments(n.e)) return;
  double a[2], b[2];
  vertex(n.e, n.seg, a);
  vertex(n.e, n.seg + 1, b);
  // The midpoint belongs to one segment, while a vertex is shared by two neighbours and could
  // select the wrong one.
  const double mid[2] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])};
  int32_t seg = 0, st = 0;
  double line[5];
  el_geomconv(1, n.e, mid, seg, line, st);
}

// Appends count points of a list; status of the first append that fails.
void put_all(const double* pts, int32_t count, int32_t& status) {
  status = 0;
  for (int32_t k = 0; k < count && status == 0; ++k) af_putpt(pts + 2 * k, status);
}

void put_point_of(const ELEM_REF& e, int32_t& status) {
  double p[2];
  af_elpoint(e, p);
  af_putpt(p, status);
}

// Emits the vertices of a sketch line from its entry segment to its exit segment (the
// counting and wrapping of a walk that passes the line's end); newpt is kept.
void emit_sketch(const ELEM_REF& e, int32_t entry, int32_t exit, bool forward, const double* ref,
                 int32_t& status) {
  status = 0;
  AFCA& a = afca;
  const int32_t N = segments(e);
  if (N < 1) return;
  double s = 0.0;
  int32_t ncp = 0, st = 0;
  double cps[8];
  pl_getsketch(e, s, ncp, cps, st);
  // Four control points from pl_getsketch are the mark of a closed line; a failed call counts as
  // open.
  const bool closed = st == 0 && ncp == 4;
  const int32_t d = std::abs(exit - entry);
  int32_t count = d;
  // A walk against the numbering passes the line's end. With N = 6, forward from segment 5 to
  // segment 2, d is 3: a closed line gives 3 vertices (6, 7, 2), an open one 4 (6, 7, 1, 2), since
  // its first and last vertices are different points.
  if ((!forward && entry <= exit) || (forward && exit <= entry)) count = closed ? N - d : N - d + 1;
  // With entry and exit on the same segment the count above means a whole round. The scalar
  // product of the travel direction and the vector from newpt to ref decides: if it is negative no
  // vertex is emitted, otherwise the round is walked.
  if (d == 0) {
    const int32_t k = std::clamp(entry, 1, N);
    double p[2], q[2];
    vertex(e, k, p);
    vertex(e, k + 1, q);
    double dir[2] = {q[0] - p[0], q[1] - p[1]};
    if (!forward) dir[0] = -dir[0], dir[1] = -dir[1];
    const double v[2] = {ref[0] - a.newpt[0], ref[1] - a.newpt[1]};
    if (dir[0] * v[0] + dir[1] * v[1] < 0.0) return;
  }
  // af_putpt overwrites newpt, but corner_body still needs the junction in it after the vertices
  // are out, so it is put back at the end.
  const double keep[2] = {a.newpt[0], a.newpt[1]};
  const int32_t last = 2 * N + 1;
  int32_t slot = forward ? 2 * entry + 1 : 2 * entry - 1;
  for (int32_t k = 0; k < count && k <= N + 1 && status == 0; ++k) {
    // On a closed line vertex N + 1 repeats vertex 1, so the walk skips the repeated one: backward
    // it goes on at vertex N, forward at vertex 2. An open line goes on at its other end.
    if (slot < 1) slot = closed ? 2 * N - 1 : last;
    if (slot > last) slot = closed ? 3 : 1;
    double p[2];
    el_getpts(e, 2, slot, p);
    af_putpt(p, status);
    slot += forward ? 2 : -2;
  }
  a.newpt[0] = keep[0];
  a.newpt[1] = keep[1];
}

// The junction of the member before and the current one near two points into point.
int32_t junction(const double* ra, const double* rb, double* point) {
  int32_t st = 0;
  ed_consgeom(afca.prevref, afca.curref, ra, rb, point, st);
  return st;
}

int32_t failed(int32_t st) {
  // Marks the trace as failed and makes sure the caller sees a status other than 0, even when the
  // failing step gave none.
  afca.tracefail = 1;
  return st != 0 ? st : 1;
}

int32_t corner_body() {
  // The type of the previous member picks the branch. Each branch finds where that member meets
  // the current one and appends what the previous member adds up to there. The current member is
  // only entered, except for a point element, which has no extent and is appended at once.
  AFCA& a = afca;
  int32_t st = 0;
  const int32_t* pt = a.prevtype;
  const int32_t* ct = a.curtype;
  const bool curpoint = ct[0] == 1;
  if (pt[0] == 1) {
    if (curpoint) {
      put_point_of(a.curref, st);
      return st;
    }
    if (is_sketch(ct)) {
      const int32_t N = segments(a.curref);
      double f[2], l[2];
      vertex(a.curref, 1, f);
      vertex(a.curref, N + 1, l);
      int32_t choice = 1;
      af_equidist(0, f, l, a.corner, choice);
      a.skcuridx = choice == 1 ? 1 : N;
      af_putpt(choice == 1 ? f : l, st);
      return st;
    }
    st = junction(a.prevstart, a.corner, a.newpt);
    if (st != 0) return failed(st);
    af_putpt(a.newpt, st);
    return st;
  }
  if (pt[0] == 2 || pt[0] == 21) {
    const bool sketch = is_sketch(pt);
    int32_t exitseg = 0;
    // Between a sketch line and a point element no junction is computed; the sketch line is left
    // at its end vertex in travel direction instead.
    if (!(sketch && curpoint)) {
      st = junction(a.prevstart, a.corner, a.newpt);
      if (st != 0) {
        if (pt[0] == 2 && ct[0] == 2) {
          int32_t lt = 0;
          // Two lines without a junction get a second attempt through af_linetouch. If that fails
          // too, the status of the first attempt is reported.
          af_linetouch(1, a.prevref, a.curref, nullptr, nullptr, a.newpt, lt);
          if (lt != 0) return failed(st);
        } else {
          return failed(st);
        }
      }
    }
    // The first member, a polyline, has put all its vertices into the loop. Its last one is
    // dropped (two words, x and y) because the junction takes its place.
    if (same(a.prevref, a.firstref) && is_pline(pt) &&
        af_looppoints() == segments(a.prevref) + 1 && a.loopused > 1)
      a.loopused -= 2;
    if (sketch) {
      const int32_t N = segments(a.prevref);
      if (curpoint) {
        const bool fwd = a.prevdir == 2;
        exitseg = fwd ? N : 1;
        vertex(a.prevref, fwd ? N + 1 : 1, a.newpt);
      } else if (a.skfirstset != 0) {
        double f[2], l[2];
        vertex(a.prevref, 1, f);
        vertex(a.prevref, N + 1, l);
        int32_t choice = 1;
        af_equidist(0, f, l, a.corner, choice);
        exitseg = choice == 1 ? 1 : N;
      } else {
        exitseg = nearest_segment(a.prevref, a.newpt);
      }
      // The entry into a first sketch line is not known until the loop closes. Only its exit
      // segment is kept here, and af_tracesketch emits the vertices in the closing call.
      if (a.skfirstset != 0) {
        a.skfirstidx = exitseg;
        a.skfirstset = 0;
      } else {
        emit_sketch(a.prevref, a.skcuridx, exitseg, a.prevdir == 2, a.lastcorner, st);
        if (st != 0) return st;
      }
    }
    af_putpt(a.newpt, st);
    if (st != 0) return st;
    // The entry segment of the current sketch line is remembered, because its vertices go out only
    // at the next corner, when the exit is known as well.
    if (is_sketch(ct)) a.skcuridx = nearest_segment(a.curref, a.newpt);
    if (curpoint) put_point_of(a.curref, st);
    return st;
  }
  std::vector<double> pts(2 * (AF_PIECEMAX + 2));
  int32_t n = 0;
  if (pt[0] == 3 || a.firstarc != 0) {
    st = junction(a.corner, a.corner, a.arcto);
    if (st != 0) {
      if (ct[0] != 3) return failed(st);
      int32_t cj = 0;
      af_circjoin(a.prevref, a.curref, nullptr, a.corner, a.arcto, cj);
      if (cj > 1) return failed(cj);
    }
    if (is_sketch(ct)) a.skcuridx = nearest_segment(a.curref, a.arcto);
    // An arc with a known start is emitted from arcfrom to the junction. For a first arc the start
    // is still open, so only its exit point goes into the loop and savto keeps it.
    if (a.firstarc == 0) {
      const int32_t cw = a.prevdir == 1 ? 1 : 0;
      af_arcpts(2, a.prevref, AF_PIECEMAX, a.arcfrom, a.arcto, a.arcref, cw, pts.data(), n, st);
      if (st < 3) {
        put_all(pts.data(), n, st);
        if (st != 0) return st;
      }
      // Status 3 or more from af_arcpts adds no points but does not stop the trace, so the status
      // is cleared.
      st = 0;
      if (ct[0] == 3) a.newpt[0] = a.arcto[0], a.newpt[1] = a.arcto[1];
    } else {
      a.savto[0] = a.arcto[0];
      a.savto[1] = a.arcto[1];
      af_putpt(a.arcto, st);
      if (st != 0) return st;
    }
    if (curpoint) put_point_of(a.curref, st);
    return st;
  }
  if (pt[0] == 12 || a.firstconic != 0 || a.firstaconic != 0) {
    if (curpoint) {
      double p[2], tan[2], param = 0.0;
      int32_t seg = 0;
      af_elpoint(a.curref, p);
      // For a point element the conic is left at the place ed_ptonelem finds on it for that point.
      // Its status -1 is accepted as a hit.
      ed_ptonelem(8, p, a.prevref, p, a.arcto, tan, seg, param, st);
      if (st == -1) st = 0;
    } else {
      st = junction(a.corner, a.corner, a.arcto);
    }
    if (st != 0) return failed(st);
    if (is_sketch(ct)) a.skcuridx = nearest_segment(a.curref, a.arcto);
    if (a.firstaconic == 0 && a.firstconic == 0) {
      // Subtype 1 needs the travel direction, since the piece may run through the curve's end. The
      // other subtypes go through af_conpts, which takes neither direction nor reference point.
      if (pt[1] == 1)
        af_conicpts(2, a.prevref, AF_PIECEMAX, a.arcfrom, a.arcto, a.arcref, a.prevdir,
                    pts.data(), n, st);
      else
        af_conpts(a.prevref, AF_PIECEMAX, a.arcfrom, a.arcto, a.arcref, pts.data(), n, st);
      // These two statuses go up unchanged and end the trace, while a status of 3 or more only
      // leaves the piece out.
      if (st == -1 || st == -3) return st;
      if (st < 3) {
        put_all(pts.data(), n, st);
        if (st != 0) return st;
      }
      st = 0;
      if (ct[0] == 12) a.newpt[0] = a.arcto[0], a.newpt[1] = a.arcto[1];
    } else {
      a.savto[0] = a.arcto[0];
      a.savto[1] = a.arcto[1];
      af_putpt(a.arcto, st);
      if (st != 0) return st;
    }
    if (curpoint) put_point_of(a.curref, st);
    return st;
  }
  return 0;
}

}  // namespace

// ---- shared helpers -----------------------------------------------------------------------

bool af_travel(const ELEM_REF& e, int32_t dir, double* start, double* end) {
  double sp[3] = {}, ep[3] = {}, st3[3] = {}, et[3] = {};
  int32_t st = 0;
  if (el_gettype(e) == 1) {
    af_elpoint(e, sp);
    start[0] = end[0] = sp[0];
    start[1] = end[1] = sp[1];
    return true;
  }
  el_geom(e, sp, ep, st3, et, st);
  if (st != 0 || !std::isfinite(sp[0]) || !std::isfinite(ep[0])) return false;
  // Direction 1 means travel against the element's own direction, so its end point becomes the
  // start. When false is returned above, start and end keep their old values.
  const double* s = dir == 1 ? ep : sp;
  const double* t = dir == 1 ? sp : ep;
  start[0] = s[0], start[1] = s[1];
  end[0] = t[0], end[1] = t[1];
  return true;
}

void af_elpoint(const ELEM_REF& e, double* p) {
  p[0] = p[1] = 0.0;
  if (value_count(e) >= 2) el_getpts(e, 2, 0, p);
}

void af_putpt(const double* p, int32_t& status) {
  // af_addpoint is given no coordinates; they reach it through newpt. Each append therefore
  // changes newpt, which callers have to allow for.
  afca.newpt[0] = p[0];
  afca.newpt[1] = p[1];
  af_addpoint(2, afca.curref, status);
}

void af_setptelem(const double* p) {
  if (afca.ptelem.off != 0) el_putpts(afca.ptelem, 2, 0, p);
}

int32_t af_looppoints() {
  // A loop is one leading word followed by x, y pairs: 9 words used are 4 points.
  return (afca.loopused - 1) / 2;
}

const double* af_looppt(int32_t k) {
  return af_slot(afca.loopstart + 2 * k - 1);
}

// ---- the tracing routines ------------------------------------------------------------------

void af_corner(int32_t& status) {
  AFCA& a = afca;
  a.tracefail = 0;
  status = 0;
  // The first member has no corner yet, so nothing is appended unless it is a point element.
  if (a.prevtype[0] == 0) {
    if (a.curtype[0] == 1) put_point_of(a.curref, status);
    return;
  }
  SegNote cur, prev;
  // Polyline segments are selected near the corner and the previous start for the time of
  // corner_body. Both selections are undone afterwards whatever its status, so tracing leaves the
  // elements as it found them.
  if (is_pline(a.curtype)) note_select(cur, a.curref, a.corner);
  if (is_pline(a.prevtype)) note_select(prev, a.prevref, a.prevstart);
  status = corner_body();
  restore(cur);
  restore(prev);
}

void af_tracepline(int32_t& status) {
  AFCA& a = afca;
  af_corner(status);
  if (status != 0) return;
  if (a.closing != 0) {
    // Back at the first member, whose vertices already went in on the first pass. Only the loop's
    // first point is moved onto the closing junction in newpt.
    if (a.firsttype[0] == 21 && af_looppoints() >= 1 && af_slotsin(a.loopstart + 1, 2)) {
      double* first = af_slot(a.loopstart + 1);
      first[0] = a.newpt[0];
      first[1] = a.newpt[1];
    }
    return;
  }
  const ELEM_REF& e = a.curref;
  const int32_t N = segments(e);
  if (N < 1) return;
  const int32_t entry = a.firstmember == 0 ? (a.curdir == 1 ? N : 1) : (a.curdir == 1 ? 1 : N);
  const bool hasprev = a.prevtype[0] != 0;
  double p[2];
  if (a.plclosed == 0) {
    const bool forward = (entry == 1 && hasprev) || (entry != 1 && !hasprev);
    // With a previous member the end vertices are left out, as junctions take their place: N = 4
    // gives vertices 2, 3 and 4. A first member gives all five, and the corner after it corrects
    // the last.
    const int32_t lo = hasprev ? 2 : 1, hi = hasprev ? N : N + 1;
    for (int32_t k = 0; k <= hi - lo && status == 0; ++k) {
      vertex(e, forward ? lo + k : hi - k, p);
      af_putpt(p, status);
    }
    vertex(e, a.curdir == 1 ? 1 : N + 1, a.corner);
    return;
  }
  int32_t k = entry;
  if (!hasprev) {
    // A closed first member goes in as a full round that ends on its starting vertex. With N = 4
    // and entry 4 that is 4, 3, 2, 1, 4.
    for (int32_t c = 0; c < N + 1 && status == 0; ++c) {
      vertex(e, k, p);
      af_putpt(p, status);
      a.corner[0] = p[0], a.corner[1] = p[1];
      k = k == 1 ? N : k - 1;
    }
  } else {
    // After a previous member the entry vertex itself is not repeated: with N = 4 and entry 1 the
    // vertices are 2, 3 and 4. corner follows to the last one.
    for (int32_t c = 0; c < N - 1 && status == 0; ++c) {
      k = k == N ? 1 : k + 1;
      vertex(e, k, p);
      af_putpt(p, status);
      a.corner[0] = p[0], a.corner[1] = p[1];
    }
  }
}

void af_tracesketch(int32_t& status) {
  AFCA& a = afca;
  status = 0;
  if (a.closing == 0) {
    // Tells af_corner at the next member that this line's entry is still unknown. No vertices are
    // emitted on this pass.
    if (a.prevtype[0] == 0) a.skfirstset = 1;
    af_corner(status);
    return;
  }
  const ELEM_REF& e = a.curref;
  const int32_t N = segments(e);
  if (N < 1) return;
  const bool forward = a.curdir == 2;
  int32_t seg = 0;
  if (a.prevtype[0] == 1) {
    seg = forward ? 1 : N;
    double p[2];
    vertex(e, forward ? 1 : N + 1, p);
    af_putpt(p, status);
    if (status != 0) return;
  } else {
    // af_corner is not called on closing, so newpt must already hold the junction with the last
    // member.
    seg = nearest_segment(e, a.newpt);
  }
  emit_sketch(e, seg, a.skfirstidx, forward, a.firstpt, status);
}

void af_conicpts(const int32_t& mode, const ELEM_REF& conic, const int32_t& nmax,
                 const double* from, const double* to, const double* ref, const int32_t& dir,
                 double* points, int32_t& n, int32_t& status) {
  status = 3;
  n = 0;
  if (nmax < 2) return;
  AFCA& a = afca;
  ELEM_REF copy{0, 0};
  double dist = 0.0;
  int32_t st = 0;
  // The work is done on a copy at distance 0, because the range is rewritten for each piece and
  // the original must keep its own.
  el_parallel(0, conic, from, dist, copy, st);
  if (st != 0 || copy.off == 0) {
    if (st == -1 || st == -3) status = st;
    if (copy.off != 0) el_delete(copy, st);
    return;
  }
  ELEM_INFO info{};
  int32_t cnt = 0;
  el_unpack(copy, info, cnt);
  info.w[2] = 1;
  el_puthdr(copy, info);
  int32_t nseg = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, dd = 0.0;
  el_geomcurve(copy, nseg, k1, t1, k2, t2, dd);
  double fifth = 0.0;
  if (cnt >= 5) el_getpts(copy, 1, 4, &fifth);
  double pt[2], tan[2];
  double pA = 0.0, pB = 0.0, pR = 0.0;
  int32_t sA = 0, sB = 0, sR = 0, s1 = 1, s2 = 1;
  ed_ptonelem0(from, copy, from, pt, tan, sA, pA, s1);
  ed_ptonelem(1, to, copy, to, pt, tan, sB, pB, s2);
  const bool found = (s1 == 0 || s1 == -1) && (s2 == 0 || s2 == -1) && nseg >= 1;
  const double tA = sA + pA, tB = sB + pB;
  // When a point is not found on the curve, or both have the same position, status stays 3 and
  // only the copy is removed.
  if (found && tA != tB) {
    bool L = false;
    if (mode == 1) {
      int32_t s3 = 1;
      ed_ptonelem0(ref, copy, ref, pt, tan, sR, pR, s3);
      const double tR = sR + pR;
      // L means that the path runs through the curve's end. In mode 1 that is so when the
      // reference point lies outside the stretch between the two positions.
      L = tR < std::min(tA, tB) || tR > std::max(tA, tB);
    } else if (dir == 1) {
      L = tA < tB;
    } else {
      L = tA > tB;
    }
    // With tA = 1.5, tB = 3.2 and dir 1, L is true and forward false: the path runs from 1.5 down
    // to the curve's start, then from its end down to 3.2. With dir 2 it goes straight from 1.5 up
    // to 3.2.
    const bool forward = (tA < tB) != L;
    struct Pos {
      int32_t seg;
      double t;
    };
    const Pos A{sA, pA}, B{sB, pB}, S{1, 0.0}, E{nseg, 1.0};
    const bool two = L && (std::fabs(from[0] - to[0]) >= a.tol || std::fabs(from[1] - to[1]) >= a.tol);
    Pos pieces[2][2];
    int32_t np = 1;
    if (!two) {
      pieces[0][0] = A, pieces[0][1] = B;
    } else {
      np = 2;
      pieces[0][0] = A, pieces[0][1] = forward ? E : S;
      pieces[1][0] = forward ? S : E, pieces[1][1] = B;
    }
    points[0] = from[0];
    points[1] = from[1];
    n = 1;
    std::vector<float> xs(AF_TESSMAX), ys(AF_TESSMAX);
    const float chord = static_cast<float>(a.tol2);
    bool cut = false;
    for (int32_t p = 0; p < np && !cut; ++p) {
      const Pos& u = pieces[p][0];
      const Pos& v = pieces[p][1];
      // The range is written in ascending order, and a descending piece is then read from its last
      // point back to its first.
      const bool descending = u.seg + u.t > v.seg + v.t;
      const Pos& lo = descending ? v : u;
      const Pos& hi = descending ? u : v;
      mf_upg_w6(copy, lo.seg, lo.t, hi.seg, hi.t, fifth);
      int32_t cn = 0, cs = 1;
      af_conicseg(copy, AF_TESSMAX, chord, cn, xs.data(), ys.data(), cs);
      if (cs != 0 || cn < 1) continue;
      status = 0;
      auto at = [&](int32_t k) { return descending ? cn - 1 - k : k; };
      const double first[2] = {xs[static_cast<std::size_t>(at(0))], ys[static_cast<std::size_t>(at(0))]};
      // The piece starts where the chain stands, at from or at the seam between two pieces, so the
      // stored point is replaced instead of doubled.
      if (n > 0 && af_dist2(first, points + 2 * (n - 1)) <= a.tolsq) --n;
      for (int32_t k = 0; k < cn; ++k) {
        const auto j = static_cast<std::size_t>(at(k));
        points[2 * n] = xs[j];
        points[2 * n + 1] = ys[j];
        ++n;
        if (n >= nmax) {
          // At the limit the last point is overwritten with to, so a cut chain still ends where
          // the next member begins.
          points[2 * (n - 1)] = to[0];
          points[2 * (n - 1) + 1] = to[1];
          status = 2;
          cut = true;
          break;
        }
      }
    }
    if (!cut) {
      // The last computed point comes from single precision; if it lies within the tolerance of
      // to, the exact point replaces it.
      if (n > 0 && af_dist2(points + 2 * (n - 1), to) <= a.tolsq) --n;
      points[2 * n] = to[0];
      points[2 * n + 1] = to[1];
      ++n;
      if (af_dist2(to, from) <= a.tolsq && status == 0) status = 1;
    }
  }
  el_delete(copy, st);
}

void af_textbox(const ELEM_REF& text, double* box) {
  int32_t types[2] = {0, 0}, attrs[TXT_ATTRWORDS] = {}, bytes = 0, st = 1;
  txt_query(2, text, types, nullptr, attrs, bytes, std::span<TEXT16>(), st);
  // Without the text's attributes the box stays as it was, as it does for a side of length 0
  // below.
  if (st != 0) return;
  const double upi = curupi();
  const double h = txt_real(attrs, 0), w = txt_real(attrs, 1), v = txt_real(attrs, 3);
  double m1 = 0.04 * upi, m2 = 0.02 * upi;
  // Small text takes its margins from its own size: with upi = 1, h = 0.1 and w = 0.08 they are
  // 0.025 and 0.02. Larger text gets the fixed margins above.
  if (h <= 0.164062 * upi) {
    m1 = 0.25 * h;
    m2 = 0.25 * w;
  }
  const double aa = 0.5 * v - m1, bb = 0.5 * w - m2;
  const double u[2] = {box[2] - box[0], box[3] - box[1]};
  const double s[2] = {box[6] - box[0], box[7] - box[1]};
  const double l12 = std::hypot(u[0], u[1]), l14 = std::hypot(s[0], s[1]);
  if (!(l12 > 0.0) || !(l14 > 0.0) || !std::isfinite(l12) || !std::isfinite(l14)) return;
  double p1[2] = {box[0] + aa / l14 * s[0] + bb / l12 * u[0],
                  box[1] + aa / l14 * s[1] + bb / l12 * u[1]};
  // Share of each side that is left after the inset at both ends: a side of 10 with bb = 1 keeps
  // 0.8. The new corners are built from p1 and the two side vectors, so the old third corner is
  // not read.
  const double fu = (l12 - 2 * bb) / l12, fs = (l14 - 2 * aa) / l14;
  const double p2[2] = {p1[0] + fu * u[0], p1[1] + fu * u[1]};
  const double p3[2] = {p2[0] + fs * s[0], p2[1] + fs * s[1]};
  const double p4[2] = {p1[0] + fs * s[0], p1[1] + fs * s[1]};
  const double* out[4] = {p1, p2, p3, p4};
  for (int k = 0; k < 4; ++k) box[2 * k] = out[k][0], box[2 * k + 1] = out[k][1];
}

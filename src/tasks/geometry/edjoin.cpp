// Joining the previous member of a chain to the member being added. Every change goes to
// construction copies; the picked elements are never written.
#include "tasks/geometry/edjoin.h"

#include <cmath>

#include "base/units.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "regen/elcopy.h"
#include "regen/rgconic.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edconsbound.h"
#include "tasks/geometry/edconsgeom.h"
#include "tasks/geometry/edhist.h"
#include "tasks/edptonel.h"
#include "tasks/geometry/edside.h"
#include "tasks/geometry/edtrim.h"

namespace {

// Links EDCA.prev, the last member of a chain, to EDCA.cur, the new pick. ed_joinpair chooses a
// case routine from the two element types. That routine finds a meeting point, moves an end of the
// previous construction element there and gives the new member a trimmed copy; where a point is
// involved, a connecting line may bridge the gap. The results stay in the two records and in
// EDCA.end, the free end of the chain. On the second pick the direction of the first member is
// still open, so it is settled here and returned through the output arguments.
constexpr double kPi = 3.14159265358979323846;

// Keeps EDTRIM's saved range and puts it back on every exit.
struct TrimGuard {
  double s[2];
  TrimGuard() : s{EDTRIM.saved[0], EDTRIM.saved[1]} {}
  // The case routines return early at many places after trimrange may have changed the saved
  // range, so the restore sits in the destructor. ed_joincon holds no guard because it never calls
  // trimrange, neither directly nor through copycur.
  ~TrimGuard() {
    EDTRIM.saved[0] = s[0];
    EDTRIM.saved[1] = s[1];
  }
  TrimGuard(const TrimGuard&) = delete;
  TrimGuard& operator=(const TrimGuard&) = delete;
};

double tol() {
  return drwunits.pttol;
}
// Compares each axis by itself, so the tolerance zone is a square: with tolerance t, an offset of
// (0.9t, 0.9t) counts as the same point although the distance is about 1.27t.
bool same(const double* a, const double* b) {
  return std::fabs(a[0] - b[0]) < tol() && std::fabs(a[1] - b[1]) < tol();
}
void pos(const EDPICK& r, double* p) {
  p[0] = r.pickx;
  p[1] = r.picky;
}
// True while the chain holds one recorded member and has no start point. Until then nothing has
// fixed which end of that member the chain leaves by; a successful pushcur raises the count and
// ends this state.
bool second_pick() {
  return EDCA.pickcount == 1 && EDCA.startpt == 0;
}
int32_t typeof_(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return t;
}
// The element that stands for the previous pick: its picked element, or its construction
// element when it has none. After a point joined to a point the construction element is the
// connecting line, while the picked element is still the point.
ELEM_REF prevelem() {
  return EDCA.prev.picked.off != 0 ? EDCA.prev.picked : EDCA.prev.cons;
}
// Values 4 and 5 of an element into EDTRIM's saved range.
void trimrange(const ELEM_REF& e) {
  double v[5] = {0, 0, 0, 0, 0};
  el_getpts(e, 5, 0, v);
  EDTRIM.saved[0] = v[3];
  EDTRIM.saved[1] = v[4];
}
// The meeting point of two elements: bounded, then unbounded.
void meet(const ELEM_REF& a, const ELEM_REF& b, const double* ra, const double* rb, double* p,
          int32_t& st) {
  ed_consbound(2, a, b, ra, rb, p, st);
  if (st == 0) return;
  // Reached only when the bounded search fails, so elements that would meet only when extended can
  // still be joined. Its result replaces whatever the first search left in p.
  ed_consgeom(a, b, ra, rb, p, st);
  if (st != 0) st = 1;
}
// End 1 is the start of the element and 2 its end, the numbering that prevend and copycur return.
// Failure codes are reduced to 1, the only failure status that ed_joinpair reports.
void trim(const ELEM_REF& e, const double* p, int32_t end, int32_t& st) {
  int32_t side = end;
  ed_trimelem(1, e, ELEM_REF{0, 0}, p, side, p, st);
  if (st != 0) st = 1;
}
// The picked element is refreshed between erasing and drawing the construction element, so the
// construction element is drawn last and stays on top where the two overlap.
void redraw(const ELEM_REF& cons, const ELEM_REF& picked) {
  int32_t r = 0;
  dp_elem(5, 1, cons, r);
  if (picked.off != 0) {
    dp_elem(5, 1, picked, r);
    dp_elem(5, 0, picked, r);
  }
  dp_elem(5, 0, cons, r);
}
// The end of the previous construction element that P replaces: endsav on the second
// pick (setting the outputs), the forward flag later.
int32_t prevend(const int32_t mode, const double* p, int32_t& reorient, int32_t& newentry,
                int32_t& forward, double* point) {
  EDPICK& pr = EDCA.prev;
  // From the third member on the direction is known and the outputs stay untouched: a member run
  // forward is left by its end (2), one run backward by its start (1).
  if (!second_pick()) return pr.forward == 0 ? 1 : 2;
  double pp[2];
  pos(pr, pp);
  int32_t f = 0, st = 0;
  endsav(mode, pr.cons, p, pp, f, st);
  // With f 0 the start is replaced: end is 1, so the chain leaves the first member by its start,
  // forward becomes 0 and the entry point is the opposite end e. Any other f gives end 2, forward
  // 1 and entry point s.
  const int32_t end = f == 0 ? 1 : 2;
  reorient = newentry = 1;
  forward = end == 1 ? 0 : 1;
  double s[2], e[2], t1[2], t2[2];
  el_geom(pr.cons, s, e, t1, t2, st);
  const double* k = end == 1 ? e : s;
  point[0] = k[0], point[1] = k[1];
  return end;
}
// Copy of the current picked element, its end at P. Returns the end moved.
int32_t copycur(const int32_t mode, const double* p, const bool ranged, int32_t& st) {
  EDPICK& c = EDCA.cur;
  int32_t copy_id = 0;
  el_copyrec4(c.picked, copy_id, c.cons, st);
  if (st != 0) {
    st = 1;
    return 0;
  }
  // The range must come from the copy, so this follows the copying, and it must be in place before
  // ed_trimpt runs below.
  if (ranged) trimrange(c.cons);
  double cp[2];
  pos(c, cp);
  int32_t f = 0, s2 = 0;
  endsav(mode, c.cons, p, cp, f, s2);
  // The sense is the reverse of prevend: this member is entered at P, not left there. When its
  // start moves to P (f 0) it runs forward, otherwise backward.
  c.forward = f == 0 ? 1 : 0;
  const int32_t end = f == 0 ? 1 : 2;
  // The fresh copy is not on the display yet: it is trimmed, then drawn once.
  int32_t side = end, r = 0;
  ed_trimpt(1, c.cons, ELEM_REF{0, 0}, p, side, p, st);
  if (st == 0) el_setattrs_tree(2, c.cons);
  dp_elem(5, 0, c.cons, r);
  if (st != 0) st = 1;
  return end;
}
// Comes after the copy has its final shape, because the far end from P becomes EDCA.end, where
// ed_joinlin and ed_joincir may start a connecting line to a following point.
void closecur(const double* p) {
  EDPICK& c = EDCA.cur;
  c.entry[0] = p[0], c.entry[1] = p[1];
  int32_t st = 0;
  ed_farend(c, p, EDCA.end, st);
}
// Turns the copy (a circle) into a half circle that ends at P.
void halfcircle(const ELEM_REF& e, const ELEM_REF& picked, const double* p, int32_t end) {
  double v[5];
  el_getpts(e, 5, 0, v);
  const int32_t kind[2] = {3, 0};
  double a = 0.0;
  int32_t st = 0;
  ed_inrange(p, kind, v, a, st);
  // Only the free angle is written; the one at P stays as the trim in copycur left it. For P at
  // angle 0.5, end 1 gives the range 0.5 to about 3.64, and end 2 gives about -2.64 to 0.5.
  if (end == 1)
    v[4] = a + kPi;
  else
    v[3] = a - kPi;
  el_putpts(e, 5, 0, v);
  redraw(e, picked);
}
// Opens a full circle at P into a full turn starting (end 1) or ending (end 2) there.
void opencircle(const ELEM_REF& e, const double* p, int32_t end) {
  double v[5];
  el_getpts(e, 5, 0, v);
  const int32_t kind[2] = {3, 0};
  double a = 0.0;
  int32_t st = 0;
  ed_inrange(p, kind, v, a, st);
  // Both angles are written, since the seam of the circle moves to P. For P at angle 0.5, end 1
  // gives 0.5 to about 6.78 and end 2 about -5.78 to 0.5, a full turn either way. Drawing is left
  // to the caller.
  if (end == 1)
    v[3] = a, v[4] = a + 2 * kPi;
  else
    v[3] = a - 2 * kPi, v[4] = a;
  el_putpts(e, 5, 0, v);
}
// Pushes the current record; the count rises only when the push succeeded. When it fails
// the record's construction element, made for this push, is taken away again.
void pushcur(int32_t& st) {
  ed_pushpick(EDCA.cur, st);
  if (st == 0) {
    ++EDCA.pickcount;
    return;
  }
  st = 1;
  ed_dropcons(EDCA.cur.cons);
}
bool fullconic(const ELEM_REF& cons, const ELEM_REF& picked) {
  int32_t t = 0, s = 0;
  el_gettypes(cons, t, s);
  // The kind is read from the construction element but the range from the picked one, which is
  // never cut, so a conic still counts as full after its copy has been trimmed.
  return t == 12 && s == 1 && picked.off != 0 && ed_isfull(picked) != 0;
}

}  // namespace

void ed_dropcons(ELEM_REF& e) {
  // An empty reference is accepted, and the reference is cleared at the end, so a second call does
  // nothing.
  if (e.off == 0) return;
  int32_t r = 0, st = 0;
  const int32_t one = 1;
  // The display call needs the element, so it has to come before the deletion.
  dp_elem(5, one, e, r);
  el_delete(e, st);
  e = ELEM_REF{0, 0};
}

int32_t ed_isfull(const ELEM_REF& e) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  double span = 0.0;
  if (t == 3) {
    double v[5];
    el_getpts(e, 5, 0, v);
    span = v[4] - v[3];
  } else if (t == 12 && s == 1) {
    double r[16] = {};
    int32_t st = 0;
    rg_geomfix(1, e, r, st);
    if (st != 0) return 0;
    span = r[7] - r[6];
  } else {
    return 0;
  }
  // The difference is signed and the limit is absolute in radians: a span of 6.28318 is within
  // 1e-5 of a full turn and passes, 6.2831 is not, and neither is a range running backwards by a
  // full turn.
  return std::fabs(span - 2 * kPi) <= 1e-5 ? 1 : 0;
}

void ed_conline(const double* q, const double* r, int32_t& status) {
  LINE2N l{};
  int32_t st = 0;
  // Coincident ends leave the line values unset: no element is made from them.
  if (same(q, r)) {
    status = 1;
    return;
  }
  vec_line2n(q, r, l, st);
  if (st != 0) {
    status = 1;
    return;
  }
  const double v[5] = {l.a, l.b, l.c, l.t1, l.t2};
  const int32_t desc[8] = {2, 0, 1, 3, 0, 1, 0, 0};
  ELEM_REF e{0, 0};
  el_createv(desc, 5, v, 0, e, st);
  if (st != 0) {
    status = 1;
    return;
  }
  el_setattrs_tree(2, e);
  int32_t res = 0;
  dp_elem(5, 0, e, res);
  // Stored only once the element exists, so a failed call leaves the current record as it was.
  EDCA.cur.cons = e;
  status = 0;
}

void ed_joinpt(const int32_t& kase, int32_t& reorient, int32_t& newentry, int32_t& forward,
               double* point, int32_t& status) {
  (void)forward;
  (void)point;
  TrimGuard g;
  reorient = newentry = 0;
  status = 0;
  EDPICK& c = EDCA.cur;
  EDPICK& pr = EDCA.prev;
  // The previous pick's point: the point element itself, not a line that joined it.
  const ELEM_REF pt = prevelem();
  double q[2];
  el_getpts(pt, 2, 0, q);
  if (kase == 1) {
    double r[2];
    el_getpts(c.picked, 2, 0, r);
    ed_conline(q, r, status);
    if (status != 0) return;
    // The record now describes a line, but picked stays on the point. When it serves as the
    // previous record, prevelem still yields that point and the next member starts from it.
    c.type = 2, c.sub = 0;
    c.entry[0] = q[0], c.entry[1] = q[1];
    c.pickx = static_cast<float>(q[0]), c.picky = static_cast<float>(q[1]);
    c.forward = 1;
    EDCA.end[0] = r[0], EDCA.end[1] = r[1];
    return;
  }
  double cp[2];
  pos(c, cp);
  const double* ref = kase == 3 ? q : cp;
  double p[2];
  meet(pt, c.picked, ref, ref, p, status);
  if (status != 0) return;
  if (kase == 4) EDCA.ref = c;
  // If the previous point already lies at the meeting point, the copy joins it directly. Otherwise
  // this one pick adds two members: a line from q to p, pushed here, and then the copy of the
  // picked element.
  if (!same(q, p)) {
    const EDPICK was = c;
    ed_conline(q, p, status);
    if (status != 0) return;
    c.type = 2, c.sub = 0;
    c.entry[0] = q[0], c.entry[1] = q[1];
    c.pickx = static_cast<float>(q[0]), c.picky = static_cast<float>(q[1]);
    EDCA.end[0] = p[0], EDCA.end[1] = p[1];
    c.forward = 1;
    // The connecting line has no picked element of its own. With the reference empty, prevelem
    // falls back to the construction line.
    c.picked = ELEM_REF{0, 0};
    const EDPICK prevwas = pr;
    const double endwas[2] = {EDCA.end[0], EDCA.end[1]};
    // The line becomes the previous member, since the copy made below continues from it.
    pr = c;
    pushcur(status);
    if (status != 0) {
      // The perpendicular is gone again: the records and the chain end as they were.
      pr = prevwas;
      c = was;
      EDCA.end[0] = endwas[0], EDCA.end[1] = endwas[1];
      return;
    }
    if (kase == 4) {
      c = EDCA.ref;
    } else {
      // The member keeps its own kind and pick position: its copy is the picked element's.
      c.picked = was.picked;
      c.type = was.type, c.sub = was.sub;
      c.pickx = was.pickx, c.picky = was.picky;
    }
    c.user = 0;
  }
  const int32_t end = copycur(1, p, kase == 2, status);
  if (status != 0) return;
  if (kase == 3 && EDCA.fullcirc != 0) halfcircle(c.cons, c.picked, p, end);
  closecur(p);
}

void ed_joinlin(const int32_t& kase, int32_t& reorient, int32_t& newentry, int32_t& forward,
                double* point, int32_t& status) {
  TrimGuard g;
  reorient = newentry = 0;
  status = 0;
  EDPICK& c = EDCA.cur;
  EDPICK& pr = EDCA.prev;
  double pp[2], cp[2];
  pos(pr, pp);
  pos(c, cp);
  if (kase == 1) {
    double q[2];
    el_getpts(c.picked, 2, 0, q);
    double e1[2], e2[2], t1[2], t2[2];
    int32_t st = 0;
    el_geom(pr.cons, e1, e2, t1, t2, st);
    const bool closed = same(e1, e2);
    double m[2] = {0, 0};
    bool on = false, found = false;
    // A point at an end of the member is settled by comparison alone; otherwise a bounded meeting
    // is sought, and the point counts as lying on the member only if that meeting falls on the
    // point itself.
    if (same(q, e1) || same(q, e2)) {
      const double* k = same(q, e1) ? e1 : e2;
      m[0] = k[0], m[1] = k[1];
      on = found = true;
    } else {
      ed_consbound(2, pr.cons, c.picked, pp, cp, m, st);
      found = st == 0;
      on = found && same(m, q);
    }
    // The point lies on the member, so no connecting line is made: the member is cut there and the
    // cut becomes the chain end.
    if (on) {
      int32_t end = 2;
      // On an open member prevend decides the end. On a closed one both ends coincide, so there is
      // no side to choose: end 2 moves, and on the second pick the member runs forward from e1.
      if (!closed) {
        end = prevend(1, m, reorient, newentry, forward, point);
      } else if (second_pick()) {
        reorient = newentry = 1;
        forward = 1;
        point[0] = e1[0], point[1] = e1[1];
      }
      trimrange(pr.cons);
      trim(pr.cons, m, end, status);
      if (status != 0) return;
      EDCA.end[0] = m[0], EDCA.end[1] = m[1];
      return;
    }
    const bool full = found && fullconic(pr.cons, pr.picked);
    double r[2];
    if (full) {
      double tan[2], prm = 0.0;
      int32_t seg = 0;
      ed_ptonelem0(q, pr.cons, q, r, tan, seg, prm, st);
      if (st != 0) {
        status = 1;
        return;
      }
    } else if (second_pick()) {
      int32_t w = 1;
      vec_nearer2(e1, e2, q, w);
      const double* k = w == 1 ? e1 : e2;
      r[0] = k[0], r[1] = k[1];
    } else {
      r[0] = EDCA.end[0], r[1] = EDCA.end[1];
    }
    ed_conline(q, r, status);
    if (status != 0) return;
    if (second_pick()) {
      int32_t f = 0;
      endsav(1, pr.cons, r, pp, f, st);
      reorient = newentry = 1;
      forward = f == 0 ? 0 : 1;
      const double* k = f == 0 ? e2 : e1;
      point[0] = full ? r[0] : k[0];
      point[1] = full ? r[1] : k[1];
    } else if (full) {
      // A full conic that is not the first member is cut at the foot of the line. The end moved is
      // the one nearer the current chain end, which has to be read before EDCA.end is overwritten
      // below.
      int32_t w = 1;
      vec_nearer2(e1, e2, EDCA.end, w);
      trim(pr.cons, r, w, status);
      if (status != 0) return;
    }
    c.forward = 1;
    c.pickx = static_cast<float>(r[0]), c.picky = static_cast<float>(r[1]);
    c.entry[0] = r[0], c.entry[1] = r[1];
    c.type = 2, c.sub = 0;
    EDCA.end[0] = q[0], EDCA.end[1] = q[1];
    return;
  }
  double p[2];
  meet(pr.cons, c.picked, cp, cp, p, status);
  if (status != 0) return;
  const int32_t end = prevend(2, p, reorient, newentry, forward, point);
  // A full conic as first member is left whole, so the far end that prevend put in point is
  // replaced by the meeting point: the chain enters and leaves there.
  if (kase == 2 && second_pick() && fullconic(pr.cons, pr.picked)) {
    point[0] = p[0], point[1] = p[1];
  } else {
    if (kase == 2) trimrange(pr.cons);
    trim(pr.cons, p, end, status);
    if (status != 0) return;
  }
  // The copy is made after the previous member has been trimmed, so a failed trim returns without
  // leaving a copy behind.
  const int32_t cend = copycur(2, p, kase == 2, status);
  if (status != 0) return;
  if (kase == 3 && EDCA.fullcirc != 0) halfcircle(c.cons, c.picked, p, cend);
  closecur(p);
}

void ed_joincir(const int32_t& kase, int32_t& reorient, int32_t& newentry, int32_t& forward,
                double* point, int32_t& status) {
  TrimGuard g;
  reorient = newentry = 0;
  status = 0;
  EDPICK& c = EDCA.cur;
  EDPICK& pr = EDCA.prev;
  double pp[2], cp[2];
  pos(pr, pp);
  pos(c, cp);
  // Asked of the picked circle, because the construction copy may already have been cut by an
  // earlier join.
  const bool full = ed_isfull(pr.picked) != 0;
  if (kase == 1) {
    double q[2], r[2];
    el_getpts(c.picked, 2, 0, q);
    int32_t st = 0;
    if (full) {
      double v[5];
      el_getpts(pr.picked, 5, 0, v);
      const CIRCLE2 circ{v[0], v[1], v[2]};
      double qq[2] = {q[0], q[1]};
      vec_cirpt2(qq, circ, q, r, st);
      if (st != 0) {
        status = 1;
        return;
      }
    } else if (second_pick()) {
      double s[2], e[2], t1[2], t2[2];
      el_geom(pr.picked, s, e, t1, t2, st);
      int32_t w = 1;
      vec_nearer2(s, e, q, w);
      const double* k = w == 1 ? s : e;
      r[0] = k[0], r[1] = k[1];
    } else {
      r[0] = EDCA.end[0], r[1] = EDCA.end[1];
    }
    // The tolerance taken once more by the unit factor, as the case has always compared.
    const bool line = std::hypot(q[0] - r[0], q[1] - r[1]) >= tol() * drwunits.upi;
    if (line) {
      ed_conline(q, r, status);
      if (status != 0) return;
    }
    // A later member is simply cut at r on the side its direction gives. For the first member the
    // side is still open, so the branch below determines it and also fixes its entry and far end.
    if (!second_pick()) {
      trim(pr.cons, r, pr.forward == 0 ? 1 : 2, status);
      if (status != 0) return;
    } else {
      int32_t f = 0;
      endsav(2, pr.cons, r, pp, f, st);
      const int32_t end = f == 0 ? 1 : 2;
      reorient = newentry = 1;
      forward = end == 1 ? 0 : 1;
      pr.entry[0] = r[0], pr.entry[1] = r[1];
      ed_setpick(pr, st);
      if (!full) {
        ed_farend(pr, r, point, st);
      } else {
        point[0] = r[0], point[1] = r[1];
        opencircle(pr.cons, r, end);
      }
    }
    redraw(pr.cons, pr.picked);
    c.entry[0] = r[0], c.entry[1] = r[1];
    c.pickx = static_cast<float>(r[0]), c.picky = static_cast<float>(r[1]);
    c.forward = 1;
    if (line) c.type = 2, c.sub = 0;
    EDCA.end[0] = q[0], EDCA.end[1] = q[1];
    return;
  }
  double p[2];
  // A full circle is searched through the picked element, whose whole range is still there; the
  // unbounded fallback uses the construction copy.
  ed_consbound(2, full ? pr.picked : pr.cons, c.picked, cp, cp, p, status);
  if (status != 0) {
    ed_consgeom(pr.cons, c.picked, cp, cp, p, status);
    if (status != 0) {
      status = 1;
      return;
    }
  }
  const int32_t end = prevend(2, p, reorient, newentry, forward, point);
  // Only a full circle as first member escapes the trim: it is opened at P and keeps its full
  // turn. In the other second-pick case the far end is computed again after the trim and replaces
  // the point from prevend.
  if (!second_pick() || !full) {
    trim(pr.cons, p, end, status);
    if (status != 0) return;
    if (second_pick()) {
      int32_t st = 0;
      ed_farend(pr, p, point, st);
    }
  } else {
    point[0] = p[0], point[1] = p[1];
    opencircle(pr.cons, p, end);
  }
  redraw(pr.cons, pr.picked);
  const int32_t cend = copycur(2, p, kase == 2, status);
  if (status != 0) return;
  if (kase == 3) {
    if (EDCA.fullcirc != 0)
      halfcircle(c.cons, c.picked, p, cend);
    else
      redraw(c.cons, c.picked);
  }
  closecur(p);
}

void ed_joincon(const int32_t& kase, int32_t& reorient, int32_t& newentry, int32_t& forward,
                double* point, int32_t& status) {
  reorient = newentry = 0;
  status = 0;
  EDPICK& c = EDCA.cur;
  EDPICK& pr = EDCA.prev;
  double cp[2];
  pos(c, cp);
  double p[2];
  meet(pr.cons, c.picked, cp, cp, p, status);
  if (status != 0) return;
  const int32_t end = prevend(1, p, reorient, newentry, forward, point);
  // As in ed_joinlin, a full conic as first member stays whole and is entered at the meeting
  // point.
  if (second_pick() && fullconic(pr.cons, pr.picked)) {
    point[0] = p[0], point[1] = p[1];
  } else {
    trim(pr.cons, p, end, status);
    if (status != 0) return;
  }
  const int32_t cend = copycur(1, p, false, status);
  if (status != 0) return;
  if (kase == 1 && EDCA.fullcirc != 0) halfcircle(c.cons, c.picked, p, cend);
  closecur(p);
}

void ed_joinpair(int32_t& reorient, int32_t& newentry, int32_t& forward, double* point,
                 int32_t& status) {
  reorient = newentry = 0;
  status = 0;
  // The type comes from the element, not from the type in the record, because a point reached by a
  // connecting line has a record of type 2 while its picked element is still a point.
  const int32_t a = typeof_(prevelem());
  const int32_t b = EDCA.cur.type;
  if (a == 1 && (b == 1 || b == 2 || b == 3 || b == 12)) {
    // The codes are 1 point, 2 line, 3 circle or arc and 12 conic. A point followed by a conic has
    // b 12, so k is 4.
    const int32_t k = b == 1 ? 1 : b == 2 ? 2 : b == 3 ? 3 : 4;
    ed_joinpt(k, reorient, newentry, forward, point, status);
  } else if ((a == 2 || a == 12) && b == 1) {
    ed_joinlin(1, reorient, newentry, forward, point, status);
  } else if ((a == 2 && (b == 2 || b == 12)) || (a == 12 && b == 2)) {
    ed_joinlin(2, reorient, newentry, forward, point, status);
  } else if (a == 2 && b == 3) {
    ed_joinlin(3, reorient, newentry, forward, point, status);
  } else if (a == 3 && (b == 1 || b == 2 || b == 12 || b == 3)) {
    // A circle followed by a line or a conic (b 2 or 12) becomes case 2, and one followed by a
    // circle case 3.
    ed_joincir(b == 1 ? 1 : b == 3 ? 3 : 2, reorient, newentry, forward, point, status);
  } else if (a == 12 && (b == 3 || b == 12)) {
    ed_joincon(b == 3 ? 1 : 2, reorient, newentry, forward, point, status);
  }
}

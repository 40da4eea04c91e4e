// The per-pick step of the chain modes. Works on the construction area, its pick records,
// the pick history and the trim state; the picked elements are never written.
#include "tasks/geometry/edpick.h"

#include <cmath>

#include "base/units.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "regen/elcopy.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edconsbound.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edjoin.h"
#include "modelfile/copy/mfxform.h"
#include "tasks/edmsg.h"
#include "tasks/edptonel.h"
#include "tasks/geometry/edside.h"
#include "tasks/geometry/edtrim.h"

namespace {


struct TrimGuard {
  double s[2];
  TrimGuard() : s{EDTRIM.saved[0], EDTRIM.saved[1]} {}
  ~TrimGuard() {
    EDTRIM.saved[0] = s[0];
    EDTRIM.saved[1] = s[1];
  }
  TrimGuard(const TrimGuard&) = delete;
  TrimGuard& operator=(const TrimGuard&) = delete;
};

bool same(const double* a, const double* b) {
  const double t = drwunits.pttol;
  return std::fabs(a[0] - b[0]) < t && std::fabs(a[1] - b[1]) < t;
}
void cpy(const double* a, double* b) { b[0] = a[0], b[1] = a[1]; }
// The record's range: values 4 and 5, or the conic's segment plus parameter.
void setrange(EDPICK& r) {
  if (r.type == 2 || r.type == 3) {
    double v[5] = {0, 0, 0, 0, 0};
    el_getpts(r.cons, 5, 0, v);
    r.rstart = v[3];
    r.rend = v[4];
  } else if (r.type == 12) {
    int32_t n = 0, k1 = 0, k2 = 0;
    double t1 = 0, t2 = 0, d = 0;
    el_geomcurve(r.cons, n, k1, t1, k2, t2, d);
    r.rstart = k1 + t1;
    r.rend = k2 + t2;
  }
}
// The current record's construction element as the call found it: a record that reaches a
// push still holding it (a point that made no line) has no element of this call to lose.
ELEM_REF callcons{0, 0};
// Pushes the current record; the count rises only when the push succeeded. A failed push
// takes away the construction element made for it, which nothing else would remove.
bool push(int32_t& status) {
  int32_t st = 0;
  ed_pushpick(EDCA.cur, st);
  if (st != 0) {
    status = 1;
    if (EDCA.cur.cons.hdl != callcons.hdl || EDCA.cur.cons.off != callcons.off)
      ed_dropcons(EDCA.cur.cons);
    return false;
  }
  ++EDCA.pickcount;
  return true;
}
// Settles the first element's direction on the second pick.
void settle(int32_t reorient, int32_t newentry, int32_t forward, const double* point) {
  if (EDCA.pickcount != 1 || EDCA.startpt != 0) return;
  int32_t st = 0;
  ed_histget(1, EDCA.prev, st);
  if (st != 0) return;
  if (reorient != 0) EDCA.prev.forward = forward;
  if (newentry != 0) {
    cpy(point, EDCA.prev.entry);
    cpy(point, EDCA.start);
  }
  ed_setpick(EDCA.prev, st);
}
// Trim X's construction element at M keeping side s.
void trimat(const EDPICK& x, const double* m, int32_t side, int32_t& st) {
  double v[5] = {0, 0, 0, 0, 0};
  el_getpts(x.cons, 5, 0, v);
  EDTRIM.saved[0] = v[3];
  EDTRIM.saved[1] = v[4];
  ed_trimelem(1, x.cons, ELEM_REF{0, 0}, m, side, m, st);
}
int32_t endside(const EDPICK& x) { return x.forward == 0 ? 1 : 2; }
int32_t startside(const EDPICK& x) { return x.forward == 0 ? 2 : 1; }
// First history entry into the reference record / written back from it.
void readfirst() {
  int32_t st = 0;
  ed_histseek(1, st);
  ed_histget(1, EDCA.ref, st);
}
void writefirst() {
  int32_t st = 0;
  ed_histseek(1, st);
  ed_setpick(EDCA.ref, st);
}
// The point of the circle element in the direction of q.
bool cirpt(const ELEM_REF& circ, const double* q, double* r) {
  double v[5];
  el_getpts(circ, 5, 0, v);
  const CIRCLE2 c{v[0], v[1], v[2]};
  double p[2] = {q[0], q[1]};
  int32_t st = 0;
  vec_cirpt2(p, c, q, r, st);
  return st == 0;
}
// A connecting line from u to v as the current record.
bool conline(const double* u, const double* v, int32_t& status) {
  int32_t st = 0;
  ed_conline(u, v, st);
  if (st != 0) {
    status = 1;
    return false;
  }
  EDCA.cur.type = 2, EDCA.cur.sub = 0;
  cpy(u, EDCA.cur.entry);
  cpy(v, EDCA.end);
  EDCA.cur.picked = ELEM_REF{0, 0};
  EDCA.cur.forward = 1;
  return true;
}
void setpickpos(EDPICK& r, const double* p) {
  r.pickx = static_cast<float>(p[0]);
  r.picky = static_cast<float>(p[1]);
}

void step1(const double* p, int32_t& status) {
  EDPICK& c = EDCA.cur;
  int32_t st = 0;
  if (c.type == 1) {
    el_getpts(c.picked, 2, 0, c.entry);
    c.forward = 1;
    cpy(c.entry, EDCA.end);
    cpy(c.entry, EDCA.start);
    int32_t copy_id = 0;
    el_copyrec4(c.picked, copy_id, c.cons, st);
    if (st != 0) status = 1;
    return;
  }
  if (c.type != 2 && c.type != 3 && c.type != 12) return;
  double s[2], e[2], t1[2], t2[2];
  el_geom(c.picked, s, e, t1, t2, st);
  if (st != 0) {
    status = 1;
    return;
  }
  if (EDCA.fullcirc != 0) {
    cpy(s, c.entry);
    cpy(s, EDCA.end);
    cpy(s, EDCA.start);
  } else if (EDCA.pickcount == 0) {
    int32_t w = 1;
    vec_nearer2(s, e, p, w);
    const double* nearer = w == 1 ? s : e;
    const double* other = w == 1 ? e : s;
    cpy(nearer, EDCA.end);
    cpy(other, c.entry);
    cpy(other, EDCA.start);
    c.forward = w == 1 ? 0 : 1;
  } else {
    if (same(EDCA.end, s)) {
      cpy(s, c.entry);
      cpy(e, EDCA.end);
      c.forward = 1;
    } else {
      cpy(e, c.entry);
      cpy(s, EDCA.end);
      c.forward = 0;
    }
    setpickpos(c, c.entry);
  }
  int32_t copy_id = 0;
  el_copyrec4(c.picked, copy_id, c.cons, st);
  if (st != 0) {
    status = 1;
    return;
  }
  ed_hilite(2, c.cons);
  setrange(c);
  push(status);
}

// Returns false when the previous record is to stay.
bool step2(const double* p, int32_t& status) {
  EDPICK& c = EDCA.cur;
  int32_t ro = 0, ne = 0, fw = 0, st = 0;
  double pt[2] = {0, 0};
  const EDPICK prevwas = EDCA.prev;
  ed_joinpair(ro, ne, fw, pt, st);
  if (st != 0) {
    status = st;
    return false;
  }
  settle(ro, ne, fw, pt);
  if (c.type == 2 || c.type == 3 || c.type == 12) {
    setrange(c);
    return push(status);
  }
  if (c.type != 1) return false;
  double pp[2] = {prevwas.pickx, prevwas.picky}, m[2] = {0, 0}, q[2];
  el_getpts(c.picked, 2, 0, q);
  ed_consbound(2, prevwas.cons, c.picked, pp, p, m, st);
  if (st == 0 && std::hypot(m[0] - q[0], m[1] - q[1]) < drwunits.pttol) {
    EDCA.prev = prevwas;
    return false;
  }
  return push(status);
}

void step3(const double* p, int32_t& status) {
  EDPICK& c = EDCA.cur;
  int32_t st = 0;
  if (c.type != 1) {
    int32_t n = EDCA.pickcount;
    ed_histseek(2, st);
    ed_histget(1, EDCA.ref, st);
    while (EDCA.pickcount != 0 && EDCA.ref.user == 0) {
      ed_histget(3, EDCA.ref, st);
      if (st != 0) break;
      --EDCA.pickcount;
    }
    bool stop = false;
    while (EDCA.pickcount < n) {
      double m[2];
      ed_consbound(2, EDCA.ref.picked, c.picked, p, p, m, st);
      if (st == 0 && !(EDCA.pickcount == 1 && same(m, EDCA.start))) {
        stop = true;
        break;
      }
      ed_histget(2, EDCA.ref, st);
      if (st != 0) break;
      ++EDCA.pickcount;
    }
    if (!stop) EDCA.pickcount = n;
    if (stop && EDCA.pickcount < n) {
      ed_histseek(2, st);
      while (n > EDCA.pickcount) {
        ed_histget(1, EDCA.ref, st);
        int32_t r = 0;
        if (EDCA.ref.cons.off != 0) {
          const int32_t one = 1;
          dp_elem(5, one, EDCA.ref.cons, r);
          el_delete(EDCA.ref.cons, st);
        }
        if (EDCA.ref.picked.off != 0) dp_elem(5, 0, EDCA.ref.picked, r);
        ed_histpop(st);
        --n;
      }
    }
    ed_histseek(2, st);
    ed_histget(1, EDCA.prev, st);
  }
  int32_t ro = 0, ne = 0, fw = 0;
  double pt[2] = {0, 0};
  ed_joinpair(ro, ne, fw, pt, st);
  if (st == 1) {
    status = 1;
    return;
  }
  settle(ro, ne, fw, pt);
  setrange(c);
  push(status);
}

// The foot of the pick position on the conic, on the whole curve (mask 0) or within its
// range (mask 2).
bool foot(int32_t mask, const ELEM_REF& e, const double* px, double* u) {
  double tan[2];
  int32_t seg = 0, st = 0;
  double t = 0.0;
  ed_ptonelem(mask, px, e, px, u, tan, seg, t, st);
  return st == 0;
}
// Trims x's conic at each point, moving the given end, and keeps the part that holds the
// pick position px. When the trimmed conic no longer holds it, x's direction is inverted,
// the conic gets back its whole range (segment 1 at 0.0 to segment 4 at 1.0, so that it runs
// over its entry point and the meeting point) and the trims are made with the ends
// exchanged (with a single trim, the end at the entry point is first put back there). The
// caller takes the element off the display and draws it again. True when the direction was
// inverted.
bool repick(EDPICK& x, int32_t n, const double (*pts)[2], const int32_t* ends,
            const double* px, const double* entry) {
  const ELEM_REF none{0, 0};
  double u[2] = {0, 0}, w[2] = {0, 0};
  const bool onwhole = foot(0, x.cons, px, u);
  int32_t st = 0;  // a failed trim leaves the conic as it was; the check below decides
  for (int32_t k = 0; k < n; ++k) {
    int32_t end = ends[k];
    ed_trimpt(1, x.cons, none, pts[k], end, pts[k], st);
  }
  const double t = drwunits.pttol;
  const bool inrange = foot(2, x.cons, px, w);
  // Without a foot on the whole curve there is nothing to compare with.
  if (inrange && (!onwhole || (std::fabs(u[0] - w[0]) <= t && std::fabs(u[1] - w[1]) <= t)))
    return false;
  x.forward = x.forward == 0 ? 1 : 0;
  mf_upg_w6(x.cons, 1, 0.0, 4, 1.0, 0.0);
  // A single trim leaned on the end that the join had already put at the entry point; the
  // whole range has lost it, so that end goes back to the entry point first.
  if (entry != nullptr && n == 1) {
    int32_t end = ends[0];
    ed_trimpt(1, x.cons, none, entry, end, entry, st);
  }
  for (int32_t k = 0; k < n; ++k) {
    int32_t end = 3 - ends[k];
    ed_trimpt(1, x.cons, none, pts[k], end, pts[k], st);
  }
  return true;
}
void undraw(const ELEM_REF& e) {
  int32_t r = 0;
  const int32_t one = 1;
  dp_elem(5, one, e, r);
}
void draw(const ELEM_REF& e) {
  int32_t r = 0;
  dp_elem(5, 0, e, r);
}
// The last history entry takes the current state of the record.
void writelast(const EDPICK& r) {
  int32_t st = 0;
  ed_histseek(2, st);
  ed_setpick(r, st);
}

// Closing a chain whose first member is a full associative conic.
void closefirstconic(int32_t& status) {
  EDPICK& c = EDCA.cur;
  EDPICK& f = EDCA.ref;
  const double pf[2] = {f.pickx, f.picky};
  double m[2] = {0, 0};
  int32_t st = 0, flag = 0;
  ed_consbound(2, f.picked, c.cons, EDCA.end, EDCA.end, m, st);
  if (st == 0) {
    endsav(c.cons, m, c.entry, flag, st);
    trimat(c, m, flag == 0 ? 1 : 2, st);
  } else {
    double tan[2];
    int32_t seg = 0;
    double t = 0.0;
    ed_ptonelem0(EDCA.end, f.picked, EDCA.end, m, tan, seg, t, st);
    if (st != 0) {
      status = 1;
      return;
    }
    EDCA.prev = c;
    double from[2];
    cpy(EDCA.end, from);
    if (!conline(from, m, status)) return;
    c.picked = c.cons;
    setrange(c);
    if (!push(status)) return;
  }
  undraw(f.cons);
  const double pts[2][2] = {{f.entry[0], f.entry[1]}, {m[0], m[1]}};
  const int32_t ends[2] = {endside(f), startside(f)};
  repick(f, 2, pts, ends, pf, nullptr);
  draw(f.cons);
  cpy(m, f.entry);
  writefirst();
  cpy(m, EDCA.end);
  cpy(m, EDCA.start);
}

// Closing a chain whose last pick is a full conic.
void closelastconic(const double* p, int32_t& status) {
  EDPICK& c = EDCA.cur;
  EDPICK& f = EDCA.ref;
  double m[2] = {0, 0};
  int32_t st = 0;
  ed_consbound(2, f.cons, c.picked, p, p, m, st);
  if (st == 0 && same(m, c.entry))
    ed_consbound(2, f.cons, c.picked, EDCA.start, EDCA.start, m, st);
  if (st == 0) {
    undraw(c.cons);
    const double pts[1][2] = {{m[0], m[1]}};
    const int32_t ends[1] = {endside(c)};
    if (repick(c, 1, pts, ends, p, c.entry)) writelast(c);
    draw(c.cons);
    trimat(f, m, startside(f), st);
    cpy(m, f.entry);
    writefirst();
    cpy(m, EDCA.end);
    cpy(m, EDCA.start);
    return;
  }
  double tan[2];
  int32_t seg = 0;
  double t = 0.0;
  ed_ptonelem0(EDCA.start, c.cons, EDCA.start, m, tan, seg, t, st);
  if (st != 0) {
    status = 1;
    return;
  }
  EDCA.prev = c;
  const int32_t fw = c.forward;
  double to[2];
  cpy(EDCA.start, to);
  if (!conline(m, to, status)) return;
  EDPICK& pr = EDCA.prev;
  undraw(pr.cons);
  const double pts[1][2] = {{m[0], m[1]}};
  const int32_t ends[1] = {endside(pr)};
  if (repick(pr, 1, pts, ends, p, pr.entry)) writelast(pr);
  draw(pr.cons);
  c.picked = c.cons;
  c.forward = fw;
  setrange(c);
  if (!push(status)) return;
  c.forward = 1;
}

// Closing a chain whose first and last members are full circles, either or both.
void closecircles(bool firstfull, bool lastfull, const double* p, int32_t& status) {
  EDPICK& c = EDCA.cur;
  EDPICK& f = EDCA.ref;
  double pf[2] = {f.pickx, f.picky};
  double m[2] = {0, 0};
  int32_t st = 0, flag = 0;
  if (firstfull && lastfull) {
    ed_consbound(2, f.picked, c.picked, EDCA.start, EDCA.start, m, st);
    if (st == 0) {
      endsav(c.cons, m, p, flag, st);
      trimat(c, m, flag == 0 ? 1 : 2, st);
      cpy(m, EDCA.end);
      endsav(f.cons, m, pf, flag, st);
      f.forward = flag == 0 ? 1 : 0;
      trimat(f, m, flag == 0 ? 1 : 2, st);
      cpy(EDCA.start, EDCA.end);
      writefirst();
      return;
    }
    double cv[5], fv[5], m1[2], m2[2];
    el_getpts(c.picked, 5, 0, cv);
    el_getpts(f.picked, 5, 0, fv);
    if (!cirpt(c.picked, fv, m1) || !cirpt(f.picked, cv, m2)) return;
    // The last circle ends at M1 where the line leaves it.
    endsav(c.cons, m1, p, flag, st);
    trimat(c, m1, flag == 0 ? 1 : 2, st);
    if (!conline(m1, m2, status)) return;
    EDCA.prev = c;
    if (!push(status)) return;
    endsav(f.cons, m2, pf, flag, st);
    f.forward = flag == 0 ? 1 : 0;
    trimat(f, m2, flag == 0 ? 1 : 2, st);
    ed_farend(f, m2, EDCA.end, st);
    writefirst();
    return;
  }
  if (firstfull) {
    ed_consbound(2, f.picked, c.cons, EDCA.end, EDCA.end, m, st);
    if (st == 0) {
      endsav(c.cons, m, c.entry, flag, st);
      trimat(c, m, flag == 0 ? 1 : 2, st);
      cpy(m, EDCA.end);
    } else {
      if (!cirpt(f.picked, EDCA.end, m)) return;
      double from[2];
      cpy(EDCA.end, from);
      EDCA.prev = c;
      if (!conline(from, m, status)) return;
      if (!push(status)) return;
    }
    trimat(f, m, startside(f), st);
    readfirst();
    cpy(m, f.entry);
    cpy(m, EDCA.start);
    writefirst();
    return;
  }
  // Only the last member is a full circle.
  ed_consbound(2, f.cons, c.picked, EDCA.start, EDCA.start, m, st);
  if (st == 0) {
    EDPICK second{};
    ed_histseek(1, st);
    ed_histget(2, second, st);
    endsav(f.cons, m, second.entry, flag, st);
    trimat(f, m, flag == 0 ? 1 : 2, st);
    readfirst();
    cpy(m, f.entry);
    cpy(m, EDCA.start);
    writefirst();
  } else {
    if (!cirpt(c.picked, EDCA.start, m)) return;
    const EDPICK circle = c;
    if (!conline(m, EDCA.start, status)) return;
    cpy(EDCA.start, EDCA.end);
    if (!push(status)) return;
    c = circle;
  }
  trimat(c, m, endside(c), st);
  ed_farend(c, m, EDCA.end, st);
}

void step4(const double* p, int32_t& status) {
  EDPICK& c = EDCA.cur;
  int32_t st = 0;
  if (EDCA.pickcount == 0) {
    status = 2;
    return;
  }
  if (EDCA.closeopt == 2) return;
  if (EDCA.pickcount == 1) {
    if (EDCA.fullcirc != 0) return;
    if (EDCA.prev.type == 1 || EDCA.prev.type == 2) {
      status = 2;
      return;
    }
    double s[2], e[2], t1[2], t2[2];
    el_geom(EDCA.prev.picked, s, e, t1, t2, st);
    if (st != 0) {
      status = 1;
      return;
    }
    const int32_t fw = c.forward;
    if (!conline(s, e, status)) return;
    cpy(EDCA.end, c.entry);
    c.forward = fw;
    cpy(EDCA.start, EDCA.end);
    setrange(c);
    push(status);
    return;
  }
  if (EDCA.pickcount == 2 && EDCA.prev.type == 1 && c.type == 1) {
    status = 2;
    return;
  }
  readfirst();
  EDPICK& f = EDCA.ref;
  if (f.type == 12 && f.sub == 1 && f.picked.off != 0 && ed_isfull(f.picked) != 0) {
    closefirstconic(status);
    return;
  }
  if (c.type == 12 && EDCA.fullcirc != 0) {
    closelastconic(p, status);
    return;
  }
  const bool firstfull = f.type == 3 && ed_isfull(f.picked) != 0 && EDCA.startpt == 0;
  const bool lastfull = c.type == 3 && EDCA.fullcirc != 0;
  if (firstfull || lastfull) {
    closecircles(firstfull, lastfull, p, status);
    return;
  }
  double m[2] = {0, 0};
  ed_consbound(2, f.cons, c.cons, EDCA.start, EDCA.start, m, st);
  if (st != 0 || (EDCA.pickcount == 2 && same(m, c.entry))) {
    double u[2], v[2];
    cpy(EDCA.start, u);
    cpy(EDCA.end, v);
    const ELEM_REF picked = c.picked;
    const int32_t fw = c.forward;
    if (!conline(v, u, status)) return;
    c.picked = picked;
    c.forward = fw;
    cpy(EDCA.start, EDCA.end);
    setrange(c);
    if (!push(status)) return;
    readfirst();
    cpy(EDCA.start, f.entry);
    double s[2], e[2], t1[2], t2[2];
    el_geom(f.picked.off != 0 ? f.picked : f.cons, s, e, t1, t2, st);
    f.forward = same(f.entry, s) ? 1 : 0;
    writefirst();
    return;
  }
  trimat(c, m, endside(c), st);
  cpy(m, EDCA.end);
  trimat(f, m, startside(f), st);
  readfirst();
  cpy(m, f.entry);
  cpy(m, EDCA.start);
  writefirst();
}

}  // namespace

void ed_pickclass(int32_t& step, int32_t& status) {
  status = 0;
  EDCA.fullcirc = 0;
  const double p[2] = {EDCA.cur.pickx, EDCA.cur.picky};
  TrimGuard g;
  callcons = EDCA.cur.cons;
  if (EDCA.cur.picked.off != 0 && (EDCA.cur.type == 3 || EDCA.cur.type == 12))
    EDCA.fullcirc = ed_isfull(EDCA.cur.picked);
  bool keep = true;
  switch (step) {
    case 1:
      step1(p, status);
      if (status != 0 || (EDCA.cur.type != 1 && EDCA.cur.type != 2 && EDCA.cur.type != 3 &&
                          EDCA.cur.type != 12))
        keep = false;
      break;
    case 2:
      keep = step2(p, status);
      break;
    case 3:
      step3(p, status);
      keep = status == 0;
      break;
    case 4:
      step4(p, status);
      keep = false;
      break;
    default:
      return;
  }
  if (keep && status == 0) EDCA.prev = EDCA.cur;
}

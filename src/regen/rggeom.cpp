/*
 * Recomputes lines and linked geometry from the elements they are attached to, and constructs a
 * new line between two given elements. Lines are handled as five values, a unit normal, its
 * constant and two end parameters, so moving and lengthening are small sums on them. rg_geomregen
 * reads the attached references, adapts the line to a circle, a conic or a pair of lines, and
 * stores it. rg_line2el sorts its two elements into classes and picks the matching solver from
 * rgconic, writing its output only on success.
 */
#include "regen/rggeom.h"

#include <algorithm>
#include <cmath>

#include "base/vec2.h"
#include "display/dspstat.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/vsrel.h"
#include "regen/rgconic.h"
#include "tavrin.h"

namespace {

constexpr int32_t kAttach = 80;

bool finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The class of an element for rg_line2el: 0 point, 1 circle, 3 conic, 7 associative conic,
// -1 none.
int32_t line_class(const ELEM_REF& e) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  if (t == 1 || (t == 3 && s == 2) || (t == 21 && s == 1) || t == 2001 || t == 2005 ||
      (t == 2002 && s != 2))
    return 0;
  if (t == 3) return 1;
  if (t == 12 && s >= 2 && s <= 4) return 3;
  if (t == 12 && s == 1) return 7;
  return -1;
}

// The point of a point-class element, or centre and radius of a circle (radius 0 for a
// point).
void circle_of(const ELEM_REF& e, int32_t cls, double* c) {
  c[0] = c[1] = c[2] = 0.0;
  if (cls == 1) {
    el_getpts(e, 3, 0, c);
    return;
  }
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  if (t == 21 && s == 1) {
    double v[6] = {};
    el_getpts(e, 6, 0, v);
    // These elements have no single stored position here; the midpoint of the first and third of
    // their points stands for them.
    c[0] = 0.5 * (v[0] + v[4]);
    c[1] = 0.5 * (v[1] + v[5]);
  } else {
    el_getpts(e, 2, 0, c);
  }
}

// The point of the line at parameter t.
void line_point(const double* l, double t, double* p) {
  // The point is c n + t (ny, -nx). For the line (0, 1, 2), parameter 5 gives (5, 2).
  p[0] = l[0] * l[2] + l[1] * t;
  p[1] = l[1] * l[2] - l[0] * t;
}

// Moves the line so that the midpoint of its ends goes to the centre, unless it is there
// within the tolerance already.
void follow_centre(double* l, const double* centre, double tol) {
  double a[2], b[2];
  line_point(l, l[3], a);
  line_point(l, l[4], b);
  const double dx = centre[0] - 0.5 * (a[0] + b[0]), dy = centre[1] - 0.5 * (a[1] + b[1]);
  if (std::fabs(dx) <= tol && std::fabs(dy) <= tol) return;
  // Both ends move by (dx, dy): the constant along the normal, the parameters along the line.
  l[2] += l[0] * dx + l[1] * dy;
  const double dt = l[1] * dx - l[0] * dy;
  l[3] += dt;
  l[4] += dt;
}

void stretch(double* l, double want) {
  // Both ends move by half the difference, so the midpoint set by follow_centre is kept.
  // Parameters -1 and 1 with a wanted length of 5 become -2.5 and 2.5.
  const double d = want - (l[4] - l[3]);
  l[3] -= 0.5 * d;
  l[4] += 0.5 * d;
}

}  // namespace

bool rg_live(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  // The slot is checked before its header is read, so a bad offset is never followed.
  return el_slotok(rec, e.off) && el_hdrp(rec, e.off)[EH_DATA] != 0;
}

int32_t md_curvwlink(ELEM_REF& out) {
  const int32_t h = md_curhdl();
  const int32_t* rec = md_recptr(h);
  out = ELEM_REF{h, rec != nullptr ? rec[MR_VIEWCONT] : 0};
  return out.off == 0 ? 1 : 0;
}

void rg_geomregen(const ELEM_REF& e, const int32_t& type, const int32_t& subtype, int32_t& status) {
  status = 1;
  ELEM_REF att[2] = {{0, 0}, {0, 0}};
  int32_t st = 0;
  el_getviewsub(34000, kAttach, e, 2, 0, att, st);
  // The first reference is required, the second may be empty, but one that is given must be live.
  // Every return before the end leaves the line and the marks unchanged.
  if (st != 0 || att[0].off == 0) return;
  for (const ELEM_REF& a : att)
    if (a.off != 0 && !rg_live(a)) return;
  if (type == 3 || (type == 12 && subtype == 1)) {
    el_linkpair(kAttach, e, att[0], st);
    status = st == 0 ? 0 : 1;
    return;
  }
  if (type != 2) return;
  const double upi = curupi();
  const double tol = upi * 1e-4;
  const double over = dspstat.cl_overshoot * upi;
  double l[5] = {};
  el_getpts(e, 5, 0, l);
  if (!finite(l, 5)) return;
  int32_t t = 0, s = 0;
  el_gettypes(att[0], t, s);
  if (t == 3) {
    double c[3] = {};
    el_getpts(att[0], 3, 0, c);
    if (!finite(c, 3)) return;
    follow_centre(l, c, tol);
    // The line spans the diameter plus the overshoot at both ends: radius 2 and overshoot 0.5 give
    // 5.
    const double want = 2.0 * c[2] + 2.0 * over;
    if (std::fabs(want - (l[4] - l[3])) > tol) stretch(l, want);
  } else if (t == 12 && s == 1) {
    double r[8] = {};
    rg_geomfix(1, att[0], r, st);
    if (st != 0) return;
    follow_centre(l, r, tol);
    const double la = std::hypot(r[2], r[3]), lb = std::hypot(r[4], r[5]);
    if (la == 0.0) return;
    // This is the cosine between the first semi-axis and the line's normal. Near 0 the line runs
    // along that axis and takes its length, otherwise it takes the second's.
    const double dot = std::fabs((r[2] * l[0] + r[3] * l[1]) / la);
    const double h = dot <= tol ? la : lb;
    stretch(l, 2.0 * h + 2.0 * over);
  } else if (t == 2 && att[1].off == 0) {
    // A single attached line offers no pair to lie between, so l is stored back with the values it
    // was read with.
    el_dropvsrefs(kAttach, att[0], st);
  } else if (t == 2) {
    if (el_gettype(att[1]) != 2) return;
    double a[5] = {}, b[5] = {};
    el_getpts(att[0], 5, 0, a);
    el_getpts(att[1], 5, 0, b);
    if (!finite(a, 5) || !finite(b, 5)) return;
    // A second line that runs the other way (the opposite side of a rectangle drawn as one
    // path) is turned round first, so that the constants and parameters compare.
    if (a[0] * b[0] + a[1] * b[1] < 0.0) {
      // Negating the normal negates the constant and the parameters, and the ends change places:
      // (0, -1, -4, -10, 0) becomes (0, 1, 4, 0, 10). Together with (0, 1, 0, 0, 10) the line then
      // gets the constant 2 and runs from 0 to 10 plus the overshoot.
      const double t1 = b[3];
      b[0] = -b[0], b[1] = -b[1], b[2] = -b[2];
      b[3] = -b[4], b[4] = -t1;
    }
    l[0] = a[0], l[1] = a[1];
    l[2] = 0.5 * (a[2] + b[2]);
    l[3] = std::min(a[3], b[3]) - over;
    l[4] = std::max(a[4], b[4]) + over;
  } else {
    return;
  }
  el_putpts(e, 5, 0, l);
  // The marks of the attached elements are cleared only once the line has been stored.
  el_setbit9(0, att[0]);
  if (att[1].off != 0) el_setbit9(0, att[1]);
  status = 0;
}

void rg_line2el(const ELEM_REF& first, const ELEM_REF& second, const double* hint1,
                const double* hint2, double* line, int32_t& status) {
  // Record addresses are compared, not handles, so two handles to one record still count as the
  // same element.
  if (md_recaddr(first.hdl) == md_recaddr(second.hdl) && first.off == second.off) {
    status = 1;
    return;
  }
  ELEM_REF e1 = first, e2 = second;
  double h1[2] = {hint1[0], hint1[1]}, h2[2] = {hint2[0], hint2[1]};
  int32_t c1 = line_class(e1), c2 = line_class(e2);
  if (c1 < 0 || c2 < 0) {
    status = 2;
    return;
  }
  // The lower class goes first, because rg_tanconic expects the point or circle as its first
  // argument. The hints must change places too, or each would steer the wrong element.
  if (c1 > c2) {
    rg_swappair(e1, e2);
    rg_swapn(h1, h2, 2);
    std::swap(c1, c2);
  }
  double out[5] = {};
  int32_t st = 1;
  // The classes 0, 1, 3 and 7 are chosen so that each pair has its own sum: 4 can only be circle
  // and conic, 8 only circle and associative conic, 14 only two associative conics.
  switch (c1 + c2) {
    case 0: {
      double p[3], q[3];
      circle_of(e1, c1, p);
      circle_of(e2, c2, q);
      LINE2N ln{};
      vec_line2n(p, q, ln, st);
      out[0] = ln.a, out[1] = ln.b, out[2] = ln.c, out[3] = ln.t1, out[4] = ln.t2;
      break;
    }
    case 1:
    case 2: {
      double a[3], b[3];
      circle_of(e1, c1, a);
      circle_of(e2, c2, b);
      rg_tan2circ(a, b, h1, h2, out, st);
      break;
    }
    case 3:
    case 7:
    case 4:
    case 8: {
      double a[3];
      circle_of(e1, c1, a);
      rg_tanconic(a, e2, h1, h2, out, st);
      break;
    }
    case 14: {
      double r1[8], r2[8];
      int32_t s1 = 0, s2 = 0;
      rg_geomfix(0, e1, r1, s1);
      rg_geomfix(0, e2, r2, s2);
      if (s1 != 0 || s2 != 0) break;
      double p1[2] = {h1[0], h1[1]}, p2[2] = {h2[0], h2[1]}, t = 0.0, u = 0.0;
      int32_t result = 0;
      rg_tan2conic(r1 + 2, r1 + 4, r1, p1, t, r2 + 2, r2 + 4, r2, p2, u, 2, 0, result);
      // Leaving here keeps st at 1, so a failed iteration ends as status 1, although p1 and p2
      // have been written.
      if (result == 0 || !finite(p1, 2) || !finite(p2, 2)) break;
      LINE2N ln{};
      vec_line2n(p1, p2, ln, st);
      out[0] = ln.a, out[1] = ln.b, out[2] = ln.c, out[3] = ln.t1, out[4] = ln.t2;
      break;
    }
    default:  // two conics (6, 10)
      status = 2;
      return;
  }
  if (st != 0 || !finite(out, 5)) {
    status = 1;
    return;
  }
  std::copy(out, out + 5, line);
  status = 0;
}

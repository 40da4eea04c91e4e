/*
 * Builds the lines of a linear, normal, datum, radius or diameter dimension and the text record
 * that places its value. The kind routines work out points from the description; dim_mkdimline and
 * dim_mkwitness turn them into elements, and the radial routines then rewrite the ends of the line
 * they got back. Lines are held as {a, b, c, t1, t2}: unit normal, distance, and a start and end
 * parameter along (b, -a). Terminators, gaps, colour and regen state come from dimca, which must
 * be filled before a routine runs. Elements join dim_made once created, so a failing routine
 * returns count 0 while its earlier lines stay listed.
 */
#include "annotation/dimgeom.h"

#include <algorithm>
#include <cmath>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/mfstore.h"
#include "tavrin.h"

std::vector<ELEM_REF> dim_made;

// An offset of 0 stands for no element, so a null reference is ignored.
void dim_track(const ELEM_REF& e) {
  if (e.off != 0) dim_made.push_back(e);
}

// Searches from the newest entry back and erases one match at most; an element that is not listed
// leaves the list as it was.
void dim_untrack(const ELEM_REF& e) {
  for (auto it = dim_made.end(); it != dim_made.begin();) {
    --it;
    if (it->hdl == e.hdl && it->off == e.off) {
      dim_made.erase(it);
      return;
    }
  }
}

namespace {

constexpr double kSame = 0.0001;  // points closer than this in x and y coincide

// The point of line (a, b, c) at parameter t.
void line_point(const double* v, double t, double* p) {
  p[0] = v[2] * v[0] + t * v[1];
  p[1] = v[2] * v[1] - t * v[0];
}

// The inverse of line_point for a point on the line, provided (a, b) has length 1. With a = 0, b =
// 1, c = 5, parameter 3 gives the point (3, 5), and param of that point gives 3 again. A point off
// the line yields the parameter of its foot.
double param(const double* v, const double* p) {
  return v[1] * p[0] - v[0] * p[1];
}

// A line element of the dimension: display state 1, line font 1, width 0, its colour.
void make_line(int32_t sub, int32_t byte2, int32_t byte3, const double* v, ELEM_REF& ref,
               int32_t& status) {
  const int32_t desc[8] = {2, sub, 1, 1, 0, dimca.colour, byte2, byte3};
  int32_t id = 0;
  ref = ELEM_REF{0, 0};
  el_newrec(desc, 5, v, id, ref, status);
  if (status != 0) {
    ref = ELEM_REF{0, 0};
    return;
  }
  dim_track(ref);
}

// Codes that dim_mkdimline may raise on a short line. Neither raise, by 2 or by 40, lands on
// another code of this set (1 becomes 3 or 41), so a raised code is not raised a second time.
bool raised_code(int32_t c) {
  return c == 1 || c == 2 || c == 5 || c == 6 || c == 17 || c == 18 || c == 23 || c == 24;
}

// The rotation of the current model, or 0 when the current view data is of kind 1.
double view_rotation() {
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  if (vk == 1) return 0.0;
  double r = 0.0;
  int32_t st = 0;
  md_rotangle(ELEM_REF{0, 0}, r, st);
  return st == 0 ? r : 0.0;
}

// The foot of p on the line through q with unit normal n.
void foot(const double* p, const double* q, const double* n, double* r) {
  const LINE2N l{n[0], n[1], n[0] * q[0] + n[1] * q[1], 0.0, 0.0};
  vec_ptonln2(p, l, r);
}

void linear(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
            int32_t& status) {
  count = 0;
  const double* P = desc;
  const double* A = desc + 3;
  const double* B = desc + 5;
  const double* n = desc + 7;
  double a1[2], b1[2];
  foot(A, P, n, a1);
  foot(B, P, n, b1);
  const double pts[5] = {a1[0], a1[1], b1[0], b1[1], 0.0};
  // The normal (-n[1], n[0]) makes the witness line run along n, square to the dimension line.
  const double q1[6] = {A[0], A[1], a1[0], a1[1], -n[1], n[0]};
  const double q2[6] = {B[0], B[1], b1[0], b1[1], -n[1], n[0]};
  dim_mklines(pts, 1, q1, 2, q2, comps, status);
  if (status != 0) return;
  // A first build centres the text between the two feet; with regen set the text keeps the
  // position held in dimca.pos.
  if (dimca.regen == 0) {
    txrec.pos[0] = 0.5 * (a1[0] + b1[0]);
    txrec.pos[1] = 0.5 * (a1[1] + b1[1]);
  } else {
    txrec.pos[0] = dimca.pos[0];
    txrec.pos[1] = dimca.pos[1];
  }
  txrec.value = desc[2];
  txrec.dir[0] = n[0];
  txrec.dir[1] = n[1];
  count = 3;
  status = 0;
}

// Moves the terminator of a radial leader to its end on the circle: subtype 4, byte 2
// takes byte 3 and byte 3 becomes 0.
void leader_header(const ELEM_REF& line) {
  ELEM_INFO info{};
  int32_t n = 0;
  el_unpack(line, info, n);
  info.w[1] = 4;
  info.w[6] = info.w[7];
  info.w[7] = 0;
  el_puthdr(line, info);
}

// Types 3016 and 3021: the radial leader from the circle to the shoulder, and the
// shoulder beside the text.
void radial_leader(const double* desc, bool reversible, int32_t& count, ELEM_REF* comps,
                   DIM_TXREC& txrec, int32_t& status) {
  count = 0;
  const double* P = desc;
  const double* E = desc + 5;
  const double r = desc[7];
  double s1[2], s2[2];
  dim_shoulder(E, P, desc[8], desc[4], s1, s2);
  const double pts[5] = {E[0], E[1], s1[0], s1[1], desc[2]};
  ELEM_REF ldr{0, 0}, sh{0, 0};
  dim_mkdimline(pts, ldr, status);
  if (status != 0) return;
  double v[5];
  el_getpts(ldr, 5, 0, v);
  // On entry v[3] is the centre and v[4] the near end of the shoulder. With the centre at 0 and r
  // = 10, a reversed leader to a shoulder at 15 runs from -10 to 15, through the centre. In all
  // three cases v[3] ends up on the circle, where leader_header puts the terminator.
  if (reversible && desc[3] == 1.0) {
    v[3] -= r;
  } else if (v[4] - v[3] <= r) {
    v[0] = -v[0];
    v[1] = -v[1];
    v[2] = -v[2];
    v[4] = -v[4];
    v[3] = -(v[3] + r);
  } else {
    v[3] += r;
  }
  el_putpts(ldr, 5, 0, v);
  leader_header(ldr);

  LINE2N l{};
  int32_t lst = 0;
  vec_line2n(s1, s2, l, lst);
  double w[5] = {l.a, l.b, l.c, l.t1, l.t2};
  // No line can be put through s1 and s2, as when the shoulder length is 0. A horizontal line of
  // zero length at s1 stands in, so the leader still gets its second component.
  if (lst != 0) {
    w[0] = 0.0, w[1] = 1.0, w[2] = s1[1], w[3] = s1[0], w[4] = s1[0];
  }
  ELEM_INFO info{};
  int32_t nw = 0;
  el_unpack(ldr, info, nw);
  // The shoulder takes type, display, font, width and colour from the leader, but has subtype 5
  // and no terminators.
  const int32_t desc5[8] = {info.w[0], 5, info.w[2], info.w[3], info.w[4], info.w[5], 0, 0};
  int32_t id = 0;
  el_newrec(desc5, 5, w, id, sh, status);
  if (status != 0) return;
  dim_track(sh);
  comps[0] = ldr;
  comps[1] = sh;
  count = 2;
  txrec.pos[0] = P[0];
  txrec.pos[1] = P[1];
  txrec.value = desc[2];
  txrec.dir[0] = w[0];
  txrec.dir[1] = w[1];
  status = 0;
}

// Types 3015, 3020 and 3022: the single line from the centre towards C, over the radius
// (reversed: from just behind the centre to the far side) or over the diameter.
void radial_line(const double* desc, bool diameter, int32_t& count, ELEM_REF* comps,
                 DIM_TXREC& txrec, int32_t& status) {
  count = 0;
  const double* E = desc + 5;
  const double r = desc[7];
  const double pts[5] = {E[0], E[1], desc[3], desc[4], desc[2]};
  ELEM_REF line{0, 0};
  dim_mkdimline(pts, line, status);
  if (status != 0) return;
  double v[5];
  el_getpts(line, 5, 0, v);
  const bool reversed = !diameter && desc[9] == 1.0;
  // With the centre at 0 and r = 10 the line covers -10 to 10 for a diameter, 0 to 10 for a
  // radius, and -0.001 to 10 on the negated line when reversed. Each branch works out v[4] before
  // it changes v[3], because both ends are measured from the centre's old parameter.
  if (diameter) {
    v[4] = v[3] + r;
    v[3] = v[3] - r;
  } else if (reversed) {
    v[0] = -v[0], v[1] = -v[1], v[2] = -v[2];
    v[4] = r - v[3];
    v[3] = -v[3] - 0.001;
  } else {
    v[4] = v[3] + r;
  }
  el_putpts(line, 5, 0, v);
  txrec.dir[0] = v[0], txrec.dir[1] = v[1];
  txrec.value = desc[2];
  if (dimca.regen == 0) {
    double e[2], c[2];
    line_point(v, v[3], e);
    line_point(v, v[4], c);
    const double M[2] = {0.5 * (e[0] + c[0]), 0.5 * (e[1] + c[1])};
    // For a reversed line the middle is mirrored about the start e, which puts the text beyond the
    // centre on C's side: with e at -0.001 and c at 10, the middle 4.9995 becomes -5.0015.
    txrec.pos[0] = reversed ? 2.0 * e[0] - M[0] : M[0];
    txrec.pos[1] = reversed ? 2.0 * e[1] - M[1] : M[1];
  } else {
    txrec.pos[0] = dimca.pos[0], txrec.pos[1] = dimca.pos[1];
  }
  comps[0] = line;
  count = 1;
  status = 0;
}

}  // namespace

void dim_mkdimline(const double* pts, ELEM_REF& lineref, int32_t& status) {
  const int32_t K = dimca.kind, T = dimca.dtype;
  const double upi = DIMSET::upi();
  double limit = dimca.minlen * upi;
  if (T == 3022) {
    mf_kindbit(3, status);
    if (status != 0) limit = upi * 0.45;
  }
  const bool arc = K == DIMK_ANGLE || K == DIMK_CURVE;
  double v[5];
  if (arc) {
    std::copy(pts, pts + 5, v);
  } else if (K == DIMK_RADIUS || K == DIMK_DIAMETER) {
    LINE2N l{};
    int32_t st = 0;
    vec_line2n(pts, pts + 2, l, st);
    if (st == 0) {
      v[0] = l.a, v[1] = l.b, v[2] = l.c, v[3] = l.t1, v[4] = l.t2;
    } else {
      // P1 and P2 give no direction, so dimca.dir supplies the normal and the line has zero length
      // at P1.
      v[0] = dimca.dir[0], v[1] = dimca.dir[1];
      v[2] = v[0] * pts[0] + v[1] * pts[1];
      v[3] = v[4] = param(v, pts);
    }
  } else {
    v[0] = dimca.dir[0], v[1] = dimca.dir[1];
    v[2] = v[0] * pts[0] + v[1] * pts[1];
    v[3] = param(v, pts);
    v[4] = param(v, pts + 2);
    // Negating all five values describes the same points with ascending parameters, and v[3] still
    // belongs to P1, so arrow1 stays at P1.
    if (v[4] < v[3])
      for (double& x : v) x = -x;
  }
  int32_t e1 = dimca.arrow1, e2 = dimca.arrow2;
  double L = 0.0;
  // These kinds carry a terminator at one end only. Doubling the length makes such a line count as
  // short at half the usual limit: with a limit of 1.0, a line of 0.6 gives 1.2 and keeps its
  // code.
  if (K == DIMK_RADIUS || K == DIMK_HDATUM || K == DIMK_VDATUM) {
    e1 = 0;
    L = 2.0 * (v[4] - v[3]);
  } else if (K == DIMK_CHAMFER) {
    e2 = 0;
    L = 2.0 * (v[4] - v[3]);
  } else if (arc) {
    // Arc values are centre, radius and two angles, so this is the arc length: radius 2 over 0.5
    // radians gives 1.0.
    L = (v[4] - v[3]) * v[2];
  } else {
    L = v[4] - v[3];
  }
  const bool skip = T == 3016 && (K == DIMK_RADIUS || K == DIMK_DIAMETER);
  if (!skip) {
    // At this point a diameter line reaches only from the centre to C, as radial_line stretches it
    // afterwards; the measured value is therefore compared instead.
    if (K == DIMK_DIAMETER) L = pts[4];
    if (L <= limit && dimca.regen == 0) {
      // The raise is 40 or 2 according to type and kind, so code 1 becomes 41 or 3. The
      // conditional takes in the whole condition before it, and the two ends exclude different
      // kinds for type 3016.
      const bool linear3022 = T == 3022 && (K == 1 || K == 2 || K == 3 || K == 7);
      if (raised_code(e1)) e1 += linear3022 || (T == 3016 && K != DIMK_CHAMFER) ? 40 : 2;
      if (raised_code(e2)) e2 += linear3022 || (T == 3016 && (K < 4 || K > 6)) ? 40 : 2;
    }
  }
  lineref = ELEM_REF{0, 0};
  if (arc) {
    const int32_t desc[8] = {3, 3, 1, 1, 0, dimca.colour, e1, e2};
    int32_t id = 0;
    el_newrec(desc, 5, v, id, lineref, status);
    if (status != 0) {
      lineref = ELEM_REF{0, 0};
      return;
    }
    dim_track(lineref);
    return;
  }
  make_line(1, e1, e2, v, lineref, status);
}

void dim_mkwitness(const int32_t& which, const double* pts, ELEM_REF& lineref, int32_t& status) {
  const bool first = which == 1 || which == 11;
  const double gap = (first ? dimca.wgap1 : dimca.wgap2) * DIMSET::upi();
  const double* p1 = pts;
  double p2[2] = {pts[2], pts[3]};
  const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
  // The gap needs a direction from P1 to P2. Coincident points have none, so they get no gap and
  // the division by d is avoided. With gap 2, a line from (0, 0) to (0, 10) ends at (0, 12).
  if (std::fabs(dx) > kSame || std::fabs(dy) > kSame) {
    const double d = std::hypot(dx, dy);
    p2[0] += gap * dx / d;
    p2[1] += gap * dy / d;
  }
  double v[5];
  v[0] = pts[4], v[1] = pts[5];
  v[2] = v[0] * p1[0] + v[1] * p1[1];
  v[3] = param(v, p1);
  v[4] = param(v, p2);
  if (v[4] < v[3]) {
    if (which == 1 || which == 2) {
      for (double& x : v) x = -x;
    } else {
      v[4] = v[3];
    }
  }
  lineref = ELEM_REF{0, 0};
  make_line(first ? 2 : 3, first ? dimca.wbyte1 : dimca.wbyte2, 0, v, lineref, status);
  if (status != 0) return;
  el_setattrs_tree(first ? dimca.wdisp1 : dimca.wdisp2, lineref);
}

void dim_mklines(const double* pts, const int32_t& which1, const double* w1, const int32_t& which2,
                 const double* w2, ELEM_REF* comps, int32_t& status) {
  // All three references are cleared first, so after a failure the entries not reached read as
  // none.
  comps[0] = comps[1] = comps[2] = ELEM_REF{0, 0};
  dim_mkdimline(pts, comps[0], status);
  if (status == 0) dim_mkwitness(which1, w1, comps[1], status);
  if (status == 0) dim_mkwitness(which2, w2, comps[2], status);
}

void dim_klinear(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                 int32_t& status) {
  linear(desc, count, comps, txrec, status);
}

void dim_knormal(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                 int32_t& status) {
  linear(desc, count, comps, txrec, status);
}

void dim_kdatum(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                int32_t& status) {
  count = 0;
  const double* A = desc + 3;
  const double* B = desc + 5;
  const double* n = desc + 7;
  // m is the direction of the dimension line, and so the normal of the witness line through B.
  const double m[2] = {n[1], -n[0]};
  double P[2] = {desc[0], desc[1]};
  double F[2];
  foot(P, B, m, F);
  const bool flat = dimca.dtype == 3015 || dimca.dtype == 3020;
  // Moves the start level with the origin A, so the line spans the full distance from A to B. With
  // n = (0, 1), A = (0, 0), B = (5, 2) and P = (3, 8), F is (5, 8) and P becomes (0, 8); the other
  // types keep the line from (3, 8) to (5, 8).
  if (flat) foot(F, A, m, P);
  const double pts[5] = {P[0], P[1], F[0], F[1], 0.0};
  ELEM_REF line{0, 0}, w1{0, 0};
  dim_mkdimline(pts, line, status);
  if (status != 0) return;
  const double q[6] = {B[0], B[1], F[0], F[1], m[0], m[1]};
  dim_mkwitness(1, q, w1, status);
  if (status != 0) return;
  if (flat) {
    txrec.pos[0] = F[0], txrec.pos[1] = F[1];
    txrec.dir[0] = -n[1], txrec.dir[1] = n[0];
  } else {
    txrec.pos[0] = P[0], txrec.pos[1] = P[1];
    txrec.dir[0] = n[0], txrec.dir[1] = n[1];
  }
  txrec.value = desc[2];
  comps[0] = line;
  comps[1] = w1;
  count = 2;
  status = 0;
}

void dim_shoulder(const double* centre, const double* pos, const double& shlen, const double& half,
                  double* end1, double* end2) {
  // The points are turned into view axes, where the shoulder is horizontal at height h, and turned
  // back at the end.
  const double t = view_rotation();
  const double c = std::cos(t), s = std::sin(t);
  const double h = -s * pos[0] + c * pos[1];
  const double up = pos[0] * c + pos[1] * s;
  const double uf = centre[0] * c + centre[1] * s;  // the foot keeps the centre's u
  double d = 0.0, d2 = 0.0;
  // The shoulder sits on the side of the text that faces the centre; equal positions count as text
  // to the right. Unrotated, with the centre at u = 0, text at (20, 5), half 4 and length 2, end1
  // is (14, 5) and end2 (16, 5).
  if (up < uf) {
    d = up + half + shlen;
    d2 = d - shlen;
  } else {
    d = up - half - shlen;
    d2 = d + shlen;
  }
  end1[0] = d * c - h * s;
  end1[1] = d * s + h * c;
  end2[0] = d2 * c - h * s;
  end2[1] = d2 * s + h * c;
}

void dim_kradius(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                 int32_t& status) {
  // The type also decides how slots 4, 5, 9 and 10 are read, so this test must agree with the one
  // that filled the description.
  if (dimca.dtype == 3016 || dimca.dtype == 3021)
    radial_leader(desc, true, count, comps, txrec, status);
  else
    radial_line(desc, false, count, comps, txrec, status);
}

void dim_kdiameter(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                   int32_t& status) {
  if (dimca.dtype == 3016 || dimca.dtype == 3021)
    radial_leader(desc, false, count, comps, txrec, status);
  else
    radial_line(desc, true, count, comps, txrec, status);
}

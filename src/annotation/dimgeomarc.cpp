// The geometry of the angle, curve, spline and chamfer kinds: an arc about the vertex of
// two lines, an arc through the text point about a centre, a copy of the measured curve
// through the text point, and a line square to a chamfer.
#include <cmath>
#include <cstring>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimgeom.h"
#include "annotation/dimloadhelp.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/mfstore.h"
#include "modelfile/copy/mfxform.h"
#include "regen/afoffset.h"
#include "tasks/edptonel.h"
#include "tavrin.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The line through q at angle a: normal (-sin a, cos a).
LINE2N line_at(const double* q, double a) {
  const double nx = -std::sin(a), ny = std::cos(a);
  return LINE2N{nx, ny, nx * q[0] + ny * q[1], 0.0, 0.0};
}

// The rotation of the current model, 0 when the current view data is of kind 1.
double view_rotation() {
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  if (vk == 1) return 0.0;
  double r = 0.0;
  int32_t st = 0;
  md_rotangle(ELEM_REF{0, 0}, r, st);
  return st == 0 ? r : 0.0;
}

// Gives a witness line zero length: its end parameter becomes its start parameter.
void zero_length(const ELEM_REF& w) {
  double v[5];
  el_getpts(w, 5, 0, v);
  v[4] = v[3];
  el_putpts(w, 5, 0, v);
}

// The text direction (-b, a) of the line from c to p (the radial direction at p).
void radial_dir(const double* c, const double* p, double* dir) {
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(c, p, l, st);
  dir[0] = -l.b;
  dir[1] = l.a;
}

// The point of the circle where the line from p through f meets it, nearest p; when the
// line misses it, the circle's point towards the foot of the centre on the line.
bool witness_end(const double* p, const double* f, const CIRCLE2& circle, double* out) {
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(p, f, l, st);
  if (st != 0) return false;
  vec_xlincir2(l, circle, p, out, st);
  if (st == 0) return true;
  const double c[2] = {circle.cx, circle.cy};
  double foot[2];
  vec_ptonln2(c, l, foot);
  vec_cirpt2(foot, circle, p, out, st);
  return st == 0;
}

}  // namespace

void dim_kangle(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                int32_t& status) {
  count = 0;
  const double P[2] = {desc[0], desc[1]};
  const double* A = desc + 3;
  double B[2] = {desc[5], desc[6]};
  const double a1 = desc[7], a2 = desc[8], b1 = desc[9], b2 = desc[10];
  dimca.pos[0] = P[0], dimca.pos[1] = P[1];
  int32_t ans = 0;
  mf_kindbit(3, ans);
  const bool zero = dimca.dtype == 3022 && ans == 2;
  const LINE2N l1 = line_at(A, a1), l2 = line_at(B, a2);
  double V[2];
  int32_t st = 0;
  vec_xline2(l1, l2, V, st);
  if (st != 0) V[0] = 0.5 * (A[0] + B[0]), V[1] = 0.5 * (A[1] + B[1]);
  const double r = std::hypot(P[0] - V[0], P[1] - V[1]);
  if (r < DIMSET::lentol()) {
    status = 9;
    return;
  }
  // The points of the two lines at distance r from V. With parallel lines V may lie off
  // them farther than r: there is no such point.
  double Q[2][2];
  const LINE2N* ls[2] = {&l1, &l2};
  const double as[2] = {a1, a2};
  for (int k = 0; k < 2; ++k) {
    const double d = ls[k]->a * V[0] + ls[k]->b * V[1] - ls[k]->c;
    const double h = r * r - d * d;
    if (h < 0.0) {
      status = 9;
      return;
    }
    const double s = std::sqrt(h);
    Q[k][0] = V[0] - d * ls[k]->a + s * std::cos(as[k]);
    Q[k][1] = V[1] - d * ls[k]->b + s * std::sin(as[k]);
  }
  const double arc[5] = {V[0], V[1], r, a1, a2};
  if (a2 - a1 >= 6.2831753) B[0] = A[0], B[1] = A[1];
  const double p1[6] = {A[0], A[1], Q[0][0], Q[0][1], -std::sin(b1), std::cos(b1)};
  const double p2[6] = {B[0], B[1], Q[1][0], Q[1][1], -std::sin(b2), std::cos(b2)};
  dim_mklines(arc, 11, p1, 12, p2, comps, status);
  if (status != 0) return;
  if (zero) {
    zero_length(comps[1]);
    zero_length(comps[2]);
  }
  if (dimca.regen == 0) {
    const double g = 0.5 * (a1 + a2);
    txrec.dir[0] = std::cos(g), txrec.dir[1] = std::sin(g);
    txrec.pos[0] = V[0] + r * txrec.dir[0], txrec.pos[1] = V[1] + r * txrec.dir[1];
  } else {
    txrec.pos[0] = dimca.pos[0], txrec.pos[1] = dimca.pos[1];
    radial_dir(V, txrec.pos, txrec.dir);
  }
  txrec.value = desc[2];
  count = 3;
  status = 0;
}

void dim_kcurve(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                int32_t& status) {
  count = 0;
  const double P[2] = {desc[0], desc[1]};
  const double* A = desc + 3;
  const double* B = desc + 5;
  const double C[2] = {desc[7], desc[8]};
  const double tol = DIMSET::lentol();
  const double r = std::hypot(C[0] - P[0], C[1] - P[1]);
  status = 9;
  if (r <= tol) return;
  double fa[2], fb[2], u1[2], u2[2], len = 0.0;
  if (dimca.dtype == 3022) {
    fa[0] = fb[0] = C[0], fa[1] = fb[1] = C[1];
    const double da[2] = {A[0] - C[0], A[1] - C[1]}, db[2] = {B[0] - C[0], B[1] - C[1]};
    // A point on the centre has no direction from it.
    if (std::hypot(da[0], da[1]) <= tol || std::hypot(db[0], db[1]) <= tol) return;
    vec_unit2(da, u1, len);
    vec_unit2(db, u2, len);
  } else {
    double d[2] = {0.5 * (A[0] + B[0]) - C[0], 0.5 * (A[1] + B[1]) - C[1]};
    if (std::hypot(d[0], d[1]) <= tol) d[0] = B[1] - A[1], d[1] = A[0] - B[0];
    // A = B = C leaves no direction at all.
    if (std::hypot(d[0], d[1]) <= tol) return;
    fa[0] = A[0] + d[0], fa[1] = A[1] + d[1];
    fb[0] = B[0] + d[0], fb[1] = B[1] + d[1];
    vec_unit2(d, u1, len);
    u2[0] = u1[0], u2[1] = u1[1];
  }
  const CIRCLE2 circle{C[0], C[1], r};
  double FA[2], FB[2];
  if (!witness_end(A, fa, circle, FA) || !witness_end(B, fb, circle, FB)) return;
  const double t1 = std::atan2(FA[1] - C[1], FA[0] - C[0]);
  double t2 = std::atan2(FB[1] - C[1], FB[0] - C[0]);
  if (std::fabs(t2 - t1) <= tol || t2 <= t1) t2 += 2.0 * kPi;
  const double arc[5] = {C[0], C[1], r, t1, t2};
  const double p1[6] = {A[0], A[1], FA[0], FA[1], -u1[1], u1[0]};
  const double p2[6] = {B[0], B[1], FB[0], FB[1], -u2[1], u2[0]};
  dim_mklines(arc, 1, p1, 2, p2, comps, status);
  if (status != 0) return;
  if (dimca.regen == 0) {
    const double g = 0.5 * (t1 + t2);
    txrec.dir[0] = std::cos(g), txrec.dir[1] = std::sin(g);
    txrec.pos[0] = C[0] + r * txrec.dir[0], txrec.pos[1] = C[1] + r * txrec.dir[1];
  } else {
    double g = t1 + (t2 - t1) * dimca.txfrac;
    if (dimca.outside == 1) g = dimca.txfrac <= 0.0 ? t1 + dimca.txfrac : t2 + dimca.txfrac;
    dimca.pos[0] = C[0] + dimca.txdist * std::cos(g);
    dimca.pos[1] = C[1] + dimca.txdist * std::sin(g);
    txrec.pos[0] = dimca.pos[0], txrec.pos[1] = dimca.pos[1];
    radial_dir(C, txrec.pos, txrec.dir);
  }
  txrec.value = desc[2];
  count = 3;
  status = 0;
}

void dim_kchamfer(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                  int32_t& status) {
  count = 0;
  const double P[2] = {desc[0], desc[1]};
  const double* A = desc + 3;
  const double* n = desc + 5;
  const LINE2N l{n[0], n[1], n[0] * A[0] + n[1] * A[1], 0.0, 0.0};
  const bool leader = dimca.dtype == 3016;
  double X[2];
  bool shoulder = false;
  if (leader) {
    const double t = view_rotation();
    const LINE2N h = line_at(P, t);
    int32_t st = 0;
    vec_xline2(l, h, X, st);
    if (st != 0) {
      status = 9;
      return;
    }
    shoulder = std::fabs(X[0] - P[0]) > 0.0001 || std::fabs(X[1] - P[1]) > 0.0001;
  } else {
    vec_ptonln2(P, l, X);
  }
  const double pts[5] = {A[0], A[1], X[0], X[1], 0.0};
  ELEM_REF line{0, 0};
  dim_mkdimline(pts, line, status);
  if (status != 0) return;
  if (leader) el_setsubtyp(shoulder ? 4 : 5, line);
  double v[5];
  el_getpts(line, 5, 0, v);
  txrec.pos[0] = X[0], txrec.pos[1] = X[1];
  txrec.value = desc[2];
  txrec.dir[0] = v[0], txrec.dir[1] = v[1];
  comps[0] = line;
  count = 1;
  status = 0;
  if (!shoulder) return;
  txrec.pos[0] = P[0], txrec.pos[1] = P[1];
  LINE2N s{};
  int32_t st = 0;
  vec_line2n(X, P, s, st);
  const double w[5] = {s.a, s.b, s.c, s.t1, s.t1};
  ELEM_INFO info{};
  int32_t nw = 0;
  el_unpack(line, info, nw);
  const int32_t d5[8] = {info.w[0], 5, info.w[2], info.w[3], info.w[4], info.w[5], 0, 0};
  ELEM_REF sh{0, 0};
  int32_t id = 0;
  el_newrec(d5, 5, w, id, sh, status);
  if (status != 0) return;
  dim_track(sh);
  comps[1] = sh;
  count = 2;
}

void dim_kspline(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                 int32_t& status) {
  count = 0;
  const double P[2] = {desc[0], desc[1]};
  const double* A = desc + 3;
  const double* B = desc + 5;
  ELEM_REF curve{0, 0};
  std::memcpy(&curve, &desc[7], sizeof curve);
  if (curve.off == 0 || !el_reflive(curve) || el_gettype(curve) != 12) {
    status = 9;
    return;
  }
  // The parallel through P is made of the measured curve's whole range (flag 0); the old
  // flag goes back afterwards.
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, flag = 0.0;
  el_geomcurve(curve, n, k1, t1, k2, t2, flag);
  ELEM_REF oldrel{0, 0};
  el_getrels(curve, 1, 0, &oldrel);
  mf_upg_w6(curve, k1, t1, k2, t2, 0.0);
  double dist = 0.0;
  ELEM_REF made{0, 0};
  el_parallel(3, curve, P, dist, made, status);
  mf_upg_w6(curve, k1, t1, k2, t2, flag);
  if (status == 1 || status == 2) status = 9;
  if (status != 0) return;
  dim_track(made);
  // A curve record of its own that the parallel was given goes with it.
  ELEM_REF rel{0, 0};
  el_getrels(made, 1, 0, &rel);
  const bool own_rel = rel.off != 0 && !(rel.hdl == oldrel.hdl && rel.off == oldrel.off) &&
                       !(rel.hdl == curve.hdl && rel.off == curve.off);
  auto drop = [&]() {
    int32_t st = 0;
    if (own_rel && el_reflive(rel)) el_delmember(rel, made, st);
    el_delete(made, st);
    dim_untrack(made);
    if (own_rel && el_reflive(rel)) el_delete(rel, st);
    status = 9;
  };
  int32_t nk1 = 0, nk2 = 0;
  double nt1 = 0.0, nt2 = 0.0, nflag = 0.0;
  el_geomcurve(made, n, nk1, nt1, nk2, nt2, nflag);
  mf_upg_w6(made, nk1, nt1, nk2, nt2, 0.0);
  double pt[2], tan[3];
  int32_t ka = 0, kb = 0, kp = 0, sa = 0, sb = 0, sp = 0;
  double ta = 0.0, tb = 0.0, tp = 0.0;
  ed_ptonelem(0, A, made, A, pt, tan, ka, ta, sa);
  ed_ptonelem(1, B, made, B, pt, tan, kb, tb, sb);
  if (ta >= 1.0) ka += 1, ta = 0.0;
  mf_upg_w6(made, ka, ta, kb, tb, 0.0);
  ed_ptonelem(0, P, made, P, pt, tan, kp, tp, sp);
  mf_upg_w6(made, ka, ta, kb, tb, nflag);
  if (sa > 0 || sb > 0 || sp > 0) {
    drop();
    return;
  }
  double S[3] = {}, E[3] = {}, TS[3] = {}, TE[3] = {};
  int32_t gst = 0;
  el_geom(made, S, E, TS, TE, gst);
  ELEM_INFO info{};
  int32_t nv = 0;
  el_unpack(made, info, nv);
  info.w[0] = 12, info.w[1] = 5, info.w[2] = 1, info.w[3] = 1, info.w[4] = 0;
  info.w[5] = dimca.colour, info.w[6] = dimca.arrow1, info.w[7] = dimca.arrow2;
  el_puthdr(made, info);
  double u1[2], u2[2], len = 0.0;
  vec_unit2(TS, u1, len);
  vec_unit2(TE, u2, len);
  ELEM_REF w1{0, 0}, w2{0, 0};
  const double p1[6] = {A[0], A[1], S[0], S[1], u1[0], u1[1]};
  dim_mkwitness(1, p1, w1, status);
  if (status != 0) return;
  const double p2[6] = {B[0], B[1], E[0], E[1], u2[0], u2[1]};
  dim_mkwitness(2, p2, w2, status);
  if (status != 0) return;
  double mid[2], tg[2];
  int32_t cst = 0;
  dim_curvept(made, mid, tg, cst);
  if (cst != 0) {
    status = 9;
    return;
  }
  txrec.pos[0] = mid[0], txrec.pos[1] = mid[1];
  txrec.value = desc[2];
  txrec.dir[0] = tg[1], txrec.dir[1] = -tg[0];
  comps[0] = made, comps[1] = w1, comps[2] = w2;
  count = 3;
  status = 0;
}

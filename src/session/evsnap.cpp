/*
 * Moves the input point in ev_input onto a characteristic point of the picked element when one
 * lies within the aperture. ev_snappos reads the element through ev_snapread, brings the geometry
 * of an instance into the parent's coordinates, tests its points and overwrites ev_input.pt. The
 * pick path and the point must be in ev_input before the call; when nothing qualifies, the point
 * stays as it is. The other functions wrap the PHIGS and echo inquiries that this needs.
 */
#include "session/evsnap.h"

#include <cmath>
#include <cstring>

#include "base/vec2.h"
#include "display/dpstruct.h"
#include "graphics/giecho.h"
#include "graphics/giscreen.h"
#include "graphics/wm.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "phigs/phigs.h"
#include "session/evinput.h"
#include "session/evvec.h"
#include "session/setupfile.h"
#include "winlib/winlib.h"

EV_SNAPREAD ev_snapread = ev_snapmodel;

void ev_pqets(const int32_t& strid, const int32_t& elem, int32_t& err, int32_t& type,
              int32_t& size) {
  int32_t il = 0, rl = 0, sl = 0;
  type = 0;
  pqets(&strid, &elem, &err, &type, &il, &rl, &sl);
  size = il + rl + sl;
}

void ev_pqeco(const int32_t& strid, const int32_t& elem, int32_t& err, float m[9]) {
  const int32_t iil = 4, irl = 16, isl = 0;
  int32_t il = 0, ia[4] = {}, rl = 0, sl = 0, lstr = 0;
  float ra[16] = {};
  char str[4] = {};
  pqeco(&strid, &elem, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, &lstr, str);
  // Fewer than 9 reals cannot fill the matrix, so this counts as an error and m keeps its
  // contents.
  if (err == 0 && rl < 9) err = 1;
  if (err != 0) return;
  // A 2-D local transformation: the composition type first, then the 3 x 3 matrix.
  std::memcpy(m, ra, 9 * sizeof(float));
}

void ev_ptp(const float& x, const float& y, const float m[9], int32_t& err, float& xo, float& yo) {
  float mm[3][3];
  std::memcpy(mm, m, sizeof mm);
  ptp(&x, &y, mm, &err, &xo, &yo);
}

void ev_qlocst(const int32_t&, const int32_t&, const int32_t&, int32_t& err, int32_t& opmode,
               int32_t& echosw, float refpt[3], int32_t& echotype, float area[6],
               int32_t& reclen) {
  err = 0;
  opmode = 2;
  echosw = 1;
  int32_t anchor = 0, viewi = 0, locflag = 0, st = 0;
  float box[3];
  gi_qechost(echotype, anchor, box, viewi, refpt, locflag, st);
  // The workstation keeps no locator echo area of its own.
  for (int k = 0; k < 6; ++k) area[k] = 0.0f;
  reclen = 0;
}

bool ev_snapmodel(const int32_t& strid, const int32_t& pickid, EV_SNAPEL& el) {
  int32_t cls = 0, handle = 0, flag = 0;
  char code[4];
  dp_attrtbl(strid, cls, handle, code, flag);
  if (handle <= 0 || pickid <= 0) return false;
  const ELEM_REF e{handle, pickid};
  el.type = el_gettype(e);
  double st[3], et[3];
  // el_geom is called for types 1 to 3; s starts at 1 so that geometry stays false for the others.
  int32_t s = 1;
  if (el.type == 2 || el.type == 3 || el.type == 1) el_geom(e, el.e1, el.e2, st, et, s);
  el.geometry = s == 0;
  const int32_t n = el.type == 1 || el.type == 1002 ? 4 : 3;
  if (el.type == 1 || el.type == 2 || el.type == 3 || el.type == 1002)
    el_getdbls(e, n, 0, el.data);
  return true;
}

namespace {

bool near(const double p[2], const float loc[2], float a) {
  return std::hypot(p[0] - loc[0], p[1] - loc[1]) < a;
}

// A failed transformation leaves p as it was.
void xform(const float m[9], double p[2]) {
  int32_t err = 0;
  float xo = 0, yo = 0;
  ev_ptp(static_cast<float>(p[0]), static_cast<float>(p[1]), m, err, xo, yo);
  if (err == 0) p[0] = xo, p[1] = yo;
}

}  // namespace

void ev_snappos(const int32_t& wdoid) {
  float view[6] = {0, 0, 0, 0, 0, 0};
  int32_t count = 0, parms[2] = {0, 0}, st = 0;
  WMQVW2D(wdoid, 2, view, count, parms, st);
  // The factor view[0], the view's scale, turns the aperture into world units: at twice the scale
  // the radius a is twice as large.
  const float a =
      scr_word(3) / 25.4f * static_cast<float>(setup_vals.ap_aperture) * view[0];
  const int32_t depth = ev_input.depth;
  if (depth < 1 || depth > EV_PATHMAX) return;
  EV_SNAPEL p1{};
  if (ev_snapread == nullptr || !ev_snapread(ev_input.path[0][0], ev_input.path[0][1], p1))
    return;
  EV_SNAPEL el = p1;
  bool inst = false;
  float x[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (p1.type == 2001) {
    // The instance's parent structure is path element 2: without it there is nothing to
    // transform by (an earlier pick's element would stand there).
    if (depth < 2) return;
    const int32_t parent = ev_input.path[1][0];
    int32_t found = 0;
    // Searches back from the element before the instance for the nearest local transformation:
    // with the instance at position 7, positions 6 down to 1. Without one there is no snapping.
    for (int32_t pos = ev_input.path[1][2] - 1; pos >= 1; --pos) {
      int32_t err = 0, type = 0, size = 0;
      ev_pqets(parent, pos, err, type, size);
      if (err == 0 && type == PHIGS_EL_LOCAL_TRAN) {
        found = pos;
        break;
      }
    }
    if (found == 0) return;
    int32_t err = 0;
    ev_pqeco(parent, found, err, x);
    if (err != 0) return;
    inst = true;
    el = EV_SNAPEL{};
    if (!ev_snapread(ev_input.path[depth - 1][0], ev_input.path[depth - 1][1], el)) return;
    // The end points are transformed here, but el.data stays in the instance's own coordinates.
    // The midpoint below therefore needs no further transformation, while points taken from the
    // data do.
    if (el.geometry) {
      xform(x, el.e1);
      xform(x, el.e2);
    }
  }
  const float loc[2] = {ev_input.pt[0], ev_input.pt[1]};
  double m[2] = {0, 0};
  bool mnear = false;
  if (el.type == 2 && el.geometry) {
    vec_mid2(el.e1, el.e2, m);
    mnear = near(m, loc, a);
  } else if (el.type == 1002) {
    m[0] = el.data[2], m[1] = el.data[3];
    if (inst) xform(x, m);
    mnear = near(m, loc, a);
  } else if (el.type == 1 && !inst) {
    m[0] = el.data[0], m[1] = el.data[1];
    mnear = near(m, loc, a);
  }
  const bool n1 = el.geometry && near(el.e1, loc, a);
  const bool n2 = el.geometry && near(el.e2, loc, a);
  double f[2] = {0, 0};
  bool fnear = false;
  int32_t err = 0, opmode = 0, echosw = 0, etype = 0, reclen = 0;
  float ref[3] = {0, 0, 0}, area[6];
  ev_qlocst(1, 1, 1, err, opmode, echosw, ref, etype, area, reclen);
  if (etype == 4 && (el.type == 2 || el.type == 3)) {
    double q[2] = {ref[0], ref[1]};
    if (inst) {
      float xi[9];
      int32_t s = 0;
      // ev_matinv reads column by column and x is stored row by row; as the inverse of a transpose
      // is the transpose of the inverse, xi still comes out row by row.
      ev_matinv(x, xi, 3, s);
      if (s == 0) xform(xi, q);
    }
    int32_t s = 0;
    if (el.type == 2) {
      LINE2N line{};
      line.a = el.data[0], line.b = el.data[1], line.c = el.data[2];
      vec_ptonln2(q, line, f);
    } else {
      const CIRCLE2 c{el.data[0], el.data[1], el.data[2]};
      // The circle's call also takes the input point, which has to be in the same coordinates as
      // the circle's data.
      double lp[2] = {loc[0], loc[1]};
      if (inst) {
        float xi[9];
        int32_t s2 = 0;
        ev_matinv(x, xi, 3, s2);
        if (s2 == 0) xform(xi, lp);
      }
      vec_cirpt2(lp, c, q, f, s);
    }
    if (s == 0) {
      if (inst) xform(x, f);
      fnear = near(f, loc, a);
    }
  }
  const double* to = nullptr;
  // A single near end point wins over the midpoint and the derived point. With both ends near the
  // choice is ambiguous and the input stays put: on a line of length 1 with a = 2, a point at the
  // middle does not snap.
  if (n1 != n2)
    to = n1 ? el.e1 : el.e2;
  else if (n1 && n2)
    return;
  else if (mnear)
    to = m;
  else if (fnear)
    to = f;
  if (to == nullptr) return;
  ev_input.pt[0] = static_cast<float>(to[0]);
  ev_input.pt[1] = static_cast<float>(to[1]);
  int32_t nine = 9;
  winlib_call(1, {&nine});
}

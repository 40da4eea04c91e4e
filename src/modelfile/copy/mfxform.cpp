// Transformation of stored element forms. Every form is transformed in its own way: points
// and directions through the matrix, radii and sizes by the scale factor, angles turned by
// the rotation or recomputed from transformed points.
#include "modelfile/copy/mfxform.h"

#include <cmath>
#include <memory>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimload.h"
#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/place.h"
#include "base/units.h"
#include "base/vec2.h"
#include "base/words.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/filter.h"
#include "model/geom.h"
#include "model/mkrec.h"
#include "model/propblk.h"
#include "model/symref.h"
#include "modelfile/mfconic.h"
#include "modelfile/copy/mfcopy.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/text/mfdimtxt.h"
#include "modelfile/copy/mfmirror.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/text/mftxtstr.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupgview.h"
#include "regen/afrec.h"
#include "regen/elcopy.h"
#include "regen/rasxform.h"
#include "regen/xfdim.h"
#include "regen/rgxfhelp.h"
#include "ui/angfmt.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Radian tolerance, about a hundredth of a degree, used for the full-circle test and the
// quarter-turn test in mf_openel3.
constexpr double kAngTol = 0.0001745329;

int32_t value_count(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n;
}

// In-place use works because mf_xfpt2 and mf_xfvec2 copy both coordinates before they write the
// result.
void xpt(const double* m, double* p) {
  mf_xfpt2(1, m, p, p);
}
void xvec(const double* m, double* v) {
  mf_xfvec2(1, m, v, v);
}

// The general affine 11000 counts as scaling too, so its caller must supply a meaningful factor in
// the first parameter besides the matrix. Reflection and translation do not count.
bool is_scaling(int32_t op) {
  return op == 10 || op == -10 || op == 11000;
}

// Transforms n points stored from value i.
void xf_points(const double* m, const ELEM_REF& e, int32_t i, int32_t n) {
  if (n <= 0) return;
  // n counts points, while the element interface counts values, hence the doubling. The whole run
  // is read, mapped and written back in one piece.
  std::vector<double> v(static_cast<std::size_t>(2 * n));
  el_getpts(e, 2 * n, i, v.data());
  for (int32_t k = 0; k < n; ++k) xpt(m, &v[static_cast<std::size_t>(2 * k)]);
  el_putpts(e, 2 * n, i, v.data());
}

// The displacement of p under m, as a matrix of a pure translation.
void translation_of(const double* m, const double* p, double* t) {
  // Works on a copy, so p keeps its old position for the subtraction. For a quarter turn about the
  // origin, p = (1, 0) maps to (0, 1) and t becomes a shift by (-1, 1). Callers use it to let a
  // shape follow a rotation without being turned.
  double q[2] = {p[0], p[1]};
  xpt(m, q);
  t[0] = 1.0, t[1] = 0.0, t[2] = 0.0, t[3] = 1.0;
  t[4] = q[0] - p[0];
  t[5] = q[1] - p[1];
}

// Distance of a to the nearest multiple of pi/2.
double off_quarter(double a) {
  // Rounds to the nearest quarter turn, so the result lies between 0 and pi/4. For a = 1.6 the
  // nearest multiple is 1.5708 and the result is about 0.029.
  const double q = kPi / 2.0;
  return std::fabs(a - q * std::nearbyint(a / q));
}

// A placement is five values: point, direction, scale. The direction goes through the matrix only
// for rotation and general affine; under plain scaling the stored scale carries the change
// instead.
void xf_placement(const int32_t& op, const double* f, const double* m, const ELEM_REF& e,
                  int32_t& status) {
  double v[5];
  el_getpts(e, 5, 0, v);
  xpt(m, v);
  if (op == 100 || op == 11000) {
    xvec(m, v + 2);
    if (op == 11000) {
      // The affine matrix can stretch the direction, so it is brought back to unit length. A
      // vector of length zero is left as mapped, since it has no direction to restore.
      double u[2], len = 0;
      vec_unit2(v + 2, u, len);
      if (len > 0) v[2] = u[0], v[3] = u[1];
    }
  }
  if (is_scaling(op)) {
    v[4] *= f[0];
    // 104 marks unequal scaling applied to a form that holds a single factor. The change is still
    // written, and mf_circ2conic accepts 104 as a completed transformation.
    if (op == -10) status = 104;
  }
  el_putpts(e, 5, 0, v);
}

void xf_curve(const int32_t& op, const double* f, const double* m, const ELEM_REF& e, int32_t type,
              int32_t sub, int32_t& status) {
  int32_t kind = 0, count = 0, st = 0;
  ELEM_REF crv{0, 0};
  // A zero status from mf_openel12 means it found something tied to this curve, and unequal
  // scaling is then refused with 103. The test stands before the loop so that a refused curve is
  // left unchanged.
  if (op == -10) {
    mf_openel12(e, crv, kind, count, st);
    if (st == 0) {
      status = 103;
      return;
    }
  }
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(e, n, k1, t1, k2, t2, d);
  for (int32_t k = 1; k <= n; ++k) {
    // Positions (s, s + 10) take the full matrix, while the vectors at s + 2, s + 6 and s + 8 take
    // it without the translation. s[4] and s[5] pass through as read.
    double s[12];
    el_geom3011(e, k, s);
    xpt(m, s);
    xvec(m, s + 2);
    xvec(m, s + 6);
    xvec(m, s + 8);
    if (k == n) xpt(m, s + 10);
    pa_symref(e, k, s);
  }
  // The referenced elements are not reached by the segment loop, so their fifth value, a plain
  // size, is multiplied by the factor here. Empty references and records with fewer than five
  // values have nothing to scale.
  if (type == 3011 && is_scaling(op)) {
    int32_t rt = 0, comps = 0, brefs = 0, groups = 0;
    el_memrelcnt(e, rt, comps, brefs, groups);
    const int32_t len = el_datlen(e);
    for (int32_t k = 0; k < len; ++k) {
      ELEM_REF r{0, 0};
      el_getrefs(e, 1, k, &r);
      if (r.off == 0 || value_count(r) < 5) continue;
      double w = 0;
      el_getpts(r, 1, 4, &w);
      w *= f[0];
      el_putpts(r, 1, 4, &w);
    }
  }
  (void)sub;
  if (op == -10) status = 104;
}

void xf_text(const int32_t& op, const double* f, const double* m, const ELEM_REF& e,
             int32_t& status) {
  double pt[2] = {0.0, 0.0};
  int32_t at[TXT_ATTRWORDS] = {}, type = 0, bytes = 0, st = 0;
  txt_settext(0, e, type, pt, at, bytes, nullptr, st);
  if (st != 0) {
    status = st;
    return;
  }
  xpt(m, pt);
  // Word 5 is the angle in tenths of a degree, word 6 the attribute kind.
  if ((op == 100 || op == 11000) && at[6] > 1) {
    // A rotation simply adds its angle, converted to degrees. For a general affine no single angle
    // is given, so the text direction is built as a vector, mapped and measured again with atan2.
    double deg = 0;
    if (op == 100) {
      double rad = f[1];
      int32_t dms[4];
      tx_num2fmt(1, rad, deg, dms);
      deg += at[5] / 10.0;
    } else {
      double a = at[5] / 10.0 * kPi / 180.0;
      double dir[2] = {std::cos(a), std::sin(a)}, u[2], len = 0;
      xvec(m, dir);
      vec_unit2(dir, u, len);
      deg = std::atan2(u[1], u[0]) * 180.0 / kPi;
    }
    // Back to whole tenths of a degree. 12.36 degrees gives 123.6 + 0.49 = 124.09 and is stored as
    // 124; 12.34 gives 123.89 and is stored as 123.
    at[5] = static_cast<int32_t>(std::trunc(deg * 10.0 + 0.49));
  }
  if (is_scaling(op)) {
    // For these two kinds the first four words hold real sizes, which grow with the factor. Kind 2
    // is turned above but keeps its words.
    if (at[6] == 1 || at[6] == 3)
      for (int32_t k = 0; k < 4; ++k)
        txt_setreal(at, k, static_cast<float>(txt_real(at, k) * f[0]));
    if (op == -10) status = 104;
  }
  const int32_t own[2] = {el_gettype(e), el_getsubtype(e)};
  txt_modtxent(1, e, own, pt, at, 0, nullptr, st);
  txt_modtxent(2, e, own, pt, at, 0, nullptr, st);
}

void xf_note(const int32_t& op, const double* f, const double* m, const ELEM_REF& e, int32_t sub,
             int32_t& status) {
  // This subtype keeps no point of its own: its placement lies in the element behind the first
  // reference. That element is changed, and the note is then refreshed from it. With an empty
  // reference nothing is done.
  if (sub == 5) {
    ELEM_REF p{0, 0};
    el_getrefs(e, 1, 0, &p);
    if (p.off != 0) {
      double v[5];
      el_getpts(p, 5, 0, v);
      xpt(m, v);
      xvec(m, v + 2);
      if (op == 11000) {
        double u[2], len = 0;
        vec_unit2(v + 2, u, len);
        if (len > 0) v[2] = u[0], v[3] = u[1];
      }
      if (is_scaling(op)) v[4] *= f[0];
      el_putpts(p, 5, 0, v);
      int32_t st = 0;
      el_symrefresh(e, st);
    }
    return;
  }
  double p[3][2] = {};
  int32_t type = 0, bytes = 0, st = 0;
  txt_settext(1, e, type, &p[0][0], nullptr, bytes, nullptr, st);
  if (st != 0) {
    status = st;
    return;
  }
  if (sub == 2 || sub == 3) {
    xpt(m, p[0]);
  } else if (sub == 1) {
    // The second point is kept as an offset from the first, so a rotation moves the pair without
    // turning it. Under scaling the offset is made horizontal and then mapped: points (10, 5) and
    // (30, 5) scaled by 2 about the origin give (20, 10) and (60, 10).
    double off[2] = {p[1][0] - p[0][0], p[1][1] - p[0][1]};
    xpt(m, p[0]);
    if (is_scaling(op)) {
      off[1] = 0.0;
      xvec(m, off);
    }
    p[1][0] = p[0][0] + off[0];
    p[1][1] = p[0][1] + off[1];
  } else if (sub == 4) {
    int32_t kb = 0;
    mf_kindbit(2, kb);
    // With this kind bit set the note stays upright: the three points shift together by the
    // displacement of the third one instead of being turned.
    if ((op == 100 || op == 11000) && kb != 0) {
      double t[6];
      translation_of(m, p[2], t);
      for (auto& q : p) xpt(t, q);
    } else {
      for (auto& q : p) xpt(m, q);
    }
  }
  const int32_t own[2] = {el_gettype(e), el_getsubtype(e)};
  txt_modtxent(1, e, own, &p[0][0], nullptr, 0, nullptr, st);
}

void xf_fill(const int32_t& op, const double* f, const double* m, const ELEM_REF& e, int32_t sub,
             int32_t& status) {
  ELEM_REF fill{0, 0}, second{0, 0};
  int32_t st = 0;
  el_fillparts(e, fill, second, st);
  if (st != 0 || fill.off == 0) {
    status = st != 0 ? st : 1;
    return;
  }
  int32_t rec[8] = {};
  double v[6] = {};
  el_fillgeom(e, rec, v, st);
  // The point starts at value 1, not 0; value 3 is an angle and value 4 a size. The matrix gives
  // the turn directly, because (m0, m1) is the image of the x axis.
  xpt(m, v + 1);
  if (op == 100 || op == 11000) v[3] += std::atan2(m[1], m[0]);
  if (is_scaling(op)) {
    v[4] *= f[0];
    if (op == -10) status = 104;
  }
  af_getbound(fill, rec, v, st);
  // Record word 7 counts the loops; a loop holds its value count (twice its points) behind
  // its header.
  for (int32_t k = 1; k <= af_info(rec).loops; ++k) {
    int32_t start = 0, n = 0, flag = 0;
    af_setbound(fill, k, start, st);
    if (st == 0) af_getloop(1, fill, start, 0, nullptr, n, flag, st);
    if (st != 0) break;
    // start addresses the loop header, so the points begin one value later. A count of 8 values
    // means 4 points.
    xf_points(m, fill, start + 1, n / 2);
  }
  if (sub == 1) af_updgeom(e, st);
}

}  // namespace

void mf_xfpt2(const int32_t& mode, const double* m, const double* p, double* r) {
  // The coordinates are saved first because r may be p. Mode 2 takes off the translation and
  // multiplies by the transpose. With m = (0, 1, -1, 0, 5, 0), mode 1 sends (2, 0) to (5, 2) and
  // mode 2 brings it back.
  const double x = p[0], y = p[1];
  if (mode == 1) {
    r[0] = m[0] * x + m[2] * y + m[4];
    r[1] = m[1] * x + m[3] * y + m[5];
  } else if (mode == 2) {
    const double u = x - m[4], v = y - m[5];
    r[0] = m[0] * u + m[1] * v;
    r[1] = m[2] * u + m[3] * v;
  } else {
    r[0] = x;
    r[1] = y;
  }
}

void mf_xfvec2(const int32_t& mode, const double* m, const double* p, double* r) {
  const double x = p[0], y = p[1];
  if (mode == 1) {
    r[0] = m[0] * x + m[2] * y;
    r[1] = m[1] * x + m[3] * y;
  } else if (mode == 2) {
    r[0] = m[0] * x + m[1] * y;
    r[1] = m[2] * x + m[3] * y;
  } else {
    r[0] = x;
    r[1] = y;
  }
}

void mf_openel4(const int32_t& op, const double* pl, const double* par, double* m,
                int32_t& status) {
  const double x0 = pl[0], y0 = pl[1], c = pl[2], s = pl[3], k = pl[4];
  // The world origin expressed in the frame of the placement, that is, the translation part of the
  // world-to-frame transformation. Cases 10, -10 and 1 build on it.
  const double tx = -(x0 * c + y0 * s), ty = -(-x0 * s + y0 * c);
  status = 0;
  switch (op) {
    case 0:
      m[0] = c, m[1] = s, m[2] = -s, m[3] = c, m[4] = x0, m[5] = y0;
      break;
    case 2:
      m[0] = k * c, m[1] = k * s, m[2] = -k * s, m[3] = k * c, m[4] = x0, m[5] = y0;
      break;
    case 10:
    case -10: {
      // Scales along the axes of the placement: into the frame, times (sx, sy), and back, which
      // makes the matrix symmetric. The placement origin stays fixed: with c = 1, s = 0, x0 = 3
      // and sx = 2, m4 is -6 + 3 = -3, and x = 3 maps to 6 - 3 = 3.
      const double sx = par[0], sy = par[1];
      m[0] = c * c * sx + s * s * sy;
      m[1] = m[2] = c * s * (sx - sy);
      m[3] = s * s * sx + c * c * sy;
      // R (sx tx, sy ty) + O with R = [e1 e2].
      const double a = sx * tx, b = sy * ty;
      m[4] = c * a - s * b + x0;
      m[5] = s * a + c * b + y0;
      break;
    }
    case 100: {
      // Rotation about the placement origin; the direction and scale of the placement play no
      // part.
      const double ca = std::cos(par[0]), sa = std::sin(par[0]);
      m[0] = ca, m[1] = sa, m[2] = -sa, m[3] = ca;
      m[4] = x0 - ca * x0 + sa * y0;
      m[5] = y0 - sa * x0 - ca * y0;
      break;
    }
    case 1: {
      // Takes world points into the old frame, turns them by par[2] and sets them down at (par[0],
      // par[1]), so the old origin lands exactly on the new one.
      const double cf = std::cos(par[2]), sf = std::sin(par[2]);
      // Rot(f) R^T.
      m[0] = cf * c - sf * (-s);
      m[1] = sf * c + cf * (-s);
      m[2] = cf * s - sf * c;
      m[3] = sf * s + cf * c;
      m[4] = cf * tx - sf * ty + par[0];
      m[5] = sf * tx + cf * ty + par[1];
      break;
    }
    case 1000:
      // The displacement is given in frame units and is turned and scaled into world units. With k
      // = 2, c = 0, s = 1 and par = (3, 0) the shift is (0, 6).
      m[0] = 1.0, m[1] = 0.0, m[2] = 0.0, m[3] = 1.0;
      m[4] = k * (par[0] * c - par[1] * s);
      m[5] = k * (par[0] * s + par[1] * c);
      break;
    case 10000: {
      // Here (c, s) is the normal of the reflection line, not its direction, and d is the signed
      // distance of the line from the world origin. With c = 1, s = 0, x0 = 4 the result is x' = 8
      // - x, y' = y.
      m[0] = 2 * s * s - 1, m[1] = -2 * c * s, m[2] = -2 * c * s, m[3] = 2 * c * c - 1;
      const double d = x0 * c + y0 * s;
      m[4] = 2 * d * c;
      m[5] = 2 * d * s;
      break;
    }
    default:
      // m is not written here. The general affine 11000 also ends up in this branch, so its matrix
      // has to come from the caller.
      status = 1;
  }
}

// The form is chosen by the type and subtype passed in, not by those stored in e. The order of the
// tests matters: special subtypes of 12 and 21 come before the general branches. A type that no
// branch takes is left unchanged with status 0.
void mf_openel3(const int32_t& op, const double* par, const double* m, const ELEM_REF& e,
                const int32_t& type, const int32_t& sub, int32_t& status) {
  status = 0;
  const double f = par[0], a = par[1];
  const int32_t nv = value_count(e);
  if (type == 1 || type == 2005) {
    xf_points(m, e, 0, 1);
  } else if (type == 2) {
    // The line is stored as unit normal, distance from the origin, and two parameters along it.
    // The direction is mapped and the normal derived from it, since a normal put through an
    // unequal scaling would no longer be perpendicular. A line from (1, 2) to (4, 2) gives normal
    // (0, 1), distance 2 and parameters 1 and 4.
    double p1[3], p2[3], d[3], t2[3];
    int32_t st = 0;
    el_geom(e, p1, p2, d, t2, st);
    xpt(m, p1);
    xpt(m, p2);
    xvec(m, d);
    double n0[2] = {-d[1], d[0]}, n[2], len = 0;
    vec_unit2(n0, n, len);
    double v[5] = {n[0], n[1], n[0] * p1[0] + n[1] * p1[1], n[1] * p1[0] - n[0] * p1[1],
                   n[1] * p2[0] - n[0] * p2[1]};
    el_putpts(e, 5, 0, v);
  } else if (type == 3) {
    double v[5];
    el_getpts(e, 5, 0, v);
    // The end points must be taken from the stored arc before its centre, radius or angles are
    // rewritten; the affine case rebuilds the arc from their images.
    double sp[3], ep[3], st3[3], et3[3];
    int32_t st = 0;
    el_geom(e, sp, ep, st3, et3, st);
    xpt(m, v);
    if (op == 10) v[2] *= f;
    if (op == 100) v[3] += a, v[4] += a;
    if (op == 11000) {
      xpt(m, sp);
      // A full circle keeps its range 0 to 2 pi, because its two ends map to the same point and
      // atan2 would give equal angles. The exact test for 0 relies on the normal form that
      // mf_upg_arc writes.
      const bool full = std::fabs(v[4] - kTwoPi) <= kAngTol && v[3] == 0.0;
      if (!full) {
        xpt(m, ep);
        v[3] = std::atan2(sp[1] - v[1], sp[0] - v[0]);
        v[4] = std::atan2(ep[1] - v[1], ep[0] - v[0]);
      }
      v[2] = std::hypot(sp[0] - v[0], sp[1] - v[1]);
    }
    el_putpts(e, 5, 0, v);
    // Added or recomputed angles can leave the normal range, or put the end below the start. The
    // normaliser repairs both in the element just written.
    if ((op == 100 || op == 11000) && sub != 3) mf_upg_arc(e, st);
  } else if (type == 12 && (sub == 2 || sub == 5 || sub == 6 || sub == 7)) {
    // These conic parts hold a range on another curve and one size (value 4, see mf_upg_w6). Other
    // operations therefore leave them alone; scaling changes just that size.
    if (is_scaling(op)) {
      int32_t kind = 0, count = 0, st = 0;
      ELEM_REF crv{0, 0};
      if (op == -10) {
        mf_openel12(e, crv, kind, count, st);
        if (st == 0) {
          status = 103;
          return;
        }
      }
      double w = 0;
      el_getpts(e, 1, 4, &w);
      w *= f;
      el_putpts(e, 1, 4, &w);
      if (op == -10) status = 104;
    }
  } else if ((type == 3011 && sub == 1) || (type == 12 && (sub == 1 || sub == 4))) {
    xf_curve(op, par, m, e, type, sub, status);
  } else if (type == 21 && sub == 1) {
    // A rotation that is not a multiple of a quarter turn only shifts this shape, following the
    // midpoint of its second and fourth points. At 30 degrees it moves without turning; at 90
    // degrees all five points go through the matrix.
    if (op == 100 && off_quarter(a) > kAngTol) {
      double v[10];
      el_getpts(e, 10, 1, v);
      double mid[2] = {(v[2] + v[6]) * 0.5, (v[3] + v[7]) * 0.5}, t[6];
      translation_of(m, mid, t);
      xf_points(t, e, 1, 5);
    } else {
      xf_points(m, e, 1, 5);
    }
  } else if (type == 21 && sub == 2) {
    pl_mapsketch(e, 1.0, [&](double* p) { xpt(m, p); });
  } else if (type == 12 && sub == 3) {
    // The first four values are the range on the curve, so the points start at value 4. An element
    // of 16 values has 6 points.
    xf_points(m, e, 4, (nv - 4) / 2);
  } else if (type == 21) {
    // Value 0 is not a coordinate, so 9 values mean 4 points.
    xf_points(m, e, 1, (nv - 1) / 2);
  } else if (type == 2000 || type == 2001 || type == 2002) {
    xf_placement(op, par, m, e, status);
  } else if (type == 1002) {
    xf_text(op, par, m, e, status);
  } else if (type == 3018) {
    xf_note(op, par, m, e, sub, status);
  } else if (type == 3025) {
    xf_fill(op, par, m, e, sub, status);
  } else if (type == 2050) {
    if (op == 11000) {
      status = 103;
    } else if (op == 100) {
      pa_textcomp(e, par[2], par[3], a, status);
    } else {
      // The size is scaled before the position is touched, so a failure there leaves the position
      // as it was. The position is held as two single-precision numbers in the first two words,
      // hence the conversion both ways.
      if (op == 10) {
        pa_textcomp2(e, f, status);
        if (status != 0) return;
      }
      int32_t w[2];
      el_getwords(e, 2, 0, w);
      double p[2] = {static_cast<double>(word_toflt(w[0])), static_cast<double>(word_toflt(w[1]))};
      xpt(m, p);
      w[0] = word_fromflt(static_cast<float>(p[0]));
      w[1] = word_fromflt(static_cast<float>(p[1]));
      el_putwords(e, 2, 0, w);
    }
  }
}

void mf_circ2conic(const double* par, const double* m, const ELEM_REF& circle, ELEM_REF& left,
                   int32_t& status) {
  left = ELEM_REF{0, 0};
  double v[5];
  el_getpts(circle, 5, 0, v);
  // The circle written as a conic: centre, two perpendicular half-axis vectors of length r, then
  // the start and end angles. Unequal scaling can then act on the two axes separately.
  const double arc[8] = {v[0], v[1], v[2], 0.0, 0.0, v[2], v[3], v[4]};
  ELEM_REF conic{0, 0};
  mf_openel9(arc, conic, status);
  if (status != 0) return;
  int32_t t = 0, s = 0;
  el_gettypes(conic, t, s);
  if (t == 12) {
    mf_openel3(-10, par, m, conic, 12, 1, status);
  } else {
    mf_openel3(-10, par, m, conic, t, s, status);
  }
  // 104 is the normal outcome of unequal scaling and not a failure. On a real failure the
  // temporary conic is removed; the circle has not been changed yet.
  if (status != 0 && status != 104) {
    int32_t st = 0;
    el_delete(conic, st);
    return;
  }
  int32_t st = 0;
  // The contents are exchanged, so the circle's own element ends up with the conic data and
  // references to it stay usable. The double flags and types must follow their data, so both flags
  // are read before either is set.
  el_swap(circle, conic, st);
  if (st != 0) {
    el_delete(conic, st);
    status = st;
    return;
  }
  const int32_t dc = el_isdouble(circle), dn = el_isdouble(conic);
  el_setdouble(dn, circle);
  el_setdouble(dc, conic);
  el_settype(t, circle);
  el_setsubtype(s, circle);
  el_settype(3, conic);
  el_setsubtype(0, conic);
  // From here the temporary element holds the old circle and belongs to the caller. On the failing
  // paths left stays empty, so callers test its offset before deleting.
  left = conic;
  status = 0;
}

void mf_xfelement(const int32_t& op, const int32_t& copy, const double* par, const double* m,
                  const ELEM_REF& e, ELEM_REF& result, int32_t& status) {
  status = 0;
  result = e;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  // Redirects result to a fresh copy when one is wanted, otherwise leaves it on e itself. Later
  // steps work on result in either case; on false the status is already set.
  auto take = [&]() -> bool {
    if (copy == 0) return true;
    int32_t copy_id = 0;
    el_copyrec3(e, copy_id, result, status);
    return status == 0;
  };
  if (type == 3 && sub == 0 && op == -10) {
    if (!take()) return;
    ELEM_REF left{0, 0};
    mf_circ2conic(par, m, result, left, status);
    int32_t st = 0;
    if (left.off != 0) el_delete(left, st);
    return;
  }
  if (type == 12 && sub == 2) {
    ELEM_REF rel{0, 0};
    // Status 1 means that the related curve in rel has to be transformed, 0 that the part itself
    // is enough; other values are errors and are passed on. The 1 does not reach the caller,
    // because mf_openel3 starts by clearing the status.
    mf_openel11(copy, e, result, rel, status);
    if (status == 1) {
      mf_openel3(op, par, m, rel, 3011, 1, status);
    } else if (status == 0) {
      mf_openel3(op, par, m, result, 12, 2, status);
    }
    return;
  }
  if (type == 3015 || type == 3016 || type == 3020 || type == 3021 || type == 3022) {
    // Refused before copying, so that no unwanted copy is left in the model.
    if (op == -10) {
      status = 103;
      return;
    }
    if (copy == 0) {
      if (sub == 12) {
        ELEM_REF parts[8];
        el_dimparts(e, parts, status);
        if (status != 0) return;
        ELEM_REF r{0, 0}, rel{0, 0};
        // The first part brings its curve along, which must be transformed before the dimension is
        // regenerated. The second is only opened, and 1 is accepted as success, hence the reset of
        // status below.
        mf_openel11(0, parts[0], r, rel, status);
        if (status == 1) {
          mf_openel3(op, par, m, rel, 3011, 1, status);
        } else if (status != 0) {
          return;
        }
        if (parts[1].off != 0) {
          mf_openel11(0, parts[1], r, rel, status);
          if (status != 0 && status != 1) return;
        }
        status = 0;
      }
    } else {
      ELEM_REF owner{0, 0};
      if (sub == 12) mf_splineowner(e, owner);
      int32_t copy_id = 0;
      el_copyrec3(e, copy_id, result, status);
      if (status != 0) return;
      // The copy's owner is transformed only if the source had none. Where the source already has
      // an owner, its geometry is not touched by the copying.
      if (sub == 12 && owner.off == 0) {
        mf_splineowner(result, owner);
        if (owner.off != 0) mf_openel3(op, par, m, owner, 3011, 1, status);
      }
    }
    // pa_regen uses operation codes one higher: rotation 100 is passed as 101.
    const int32_t mode = op + 1;
    pa_regen(mode, par, m, result, status);
    return;
  }
  if (type == 3014) {
    if (!take()) return;
    int32_t kind = 0;
    int32_t pair[2] = {0, 0};
    el_typeclass3(0, result, pair, kind);
    // Only groups of kind 1 have their members transformed here. Under unequal scaling circles are
    // converted inside their own elements, so the group's references stay valid. Member results go
    // into a local status, so one refused member does not stop the others.
    if (kind == 1) {
      const int32_t len = el_datlen(result);
      for (int32_t k = 0; k < len; ++k) {
        ELEM_REF r{0, 0};
        el_getrefs(result, 1, k, &r);
        if (r.off == 0) continue;
        int32_t mt = 0, ms = 0, st = 0;
        el_gettypes(r, mt, ms);
        if (mt == 3 && op == -10) {
          ELEM_REF left{0, 0};
          mf_circ2conic(par, m, r, left, st);
          if (left.off != 0) el_delete(left, st);
        } else {
          mf_openel3(op, par, m, r, mt, ms, st);
        }
      }
    }
    return;
  }
  if (type == 2050 && op == -10) {
    status = 103;
    return;
  }
  if (!take()) return;
  mf_openel3(op, par, m, result, type, sub, status);
}

// The leading 0 asks each routine to work on e itself, so the returned reference is not needed.
void mf_openel2(const double* mirror, const ELEM_REF& e, int32_t& status) {
  const int32_t type = el_gettype(e);
  ELEM_REF r{0, 0};
  if (type == 3014 || type == 3018 || type == 3025) {
    mf_mirref(0, mirror, e, r, status);
  } else if (type == 3015 || type == 3016 || type == 3020 || type == 3021 || type == 3022) {
    mf_mirdim(0, mirror, e, r, status);
  } else {
    mf_mirror(0, mirror, e, r, status);
  }
}

void mf_openel5(const int32_t& mode, const ELEM_REF& curve, const double* mirror) {
  // Into the frame of the axis, y negated, and out again. For a horizontal axis at height 3, the
  // point (5, 4) becomes (5, 1), then (5, -1), and ends at (5, 2). The vector version does the
  // same without the origin.
  auto mp = [&](double* p) {
    xf_pt2(2, mirror, p, p);
    p[1] = -p[1];
    xf_pt2(1, mirror, p, p);
  };
  auto mv = [&](double* v) {
    xf_vec2(2, mirror, v, v);
    v[1] = -v[1];
    xf_vec2(1, mirror, v, v);
  };
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(curve, n, k1, t1, k2, t2, d);
  for (int32_t k = 1; k <= n; ++k) {
    double s[12];
    el_geom3011(curve, k, s);
    mp(s);
    mv(s + 2);
    mv(s + 6);
    mv(s + 8);
    if (k == n) mp(s + 10);
    pa_symref(curve, k, s);
  }
  int32_t type = 0, sub = 0;
  el_gettypes(curve, type, sub);
  // A plain conic 12/1 is finished at this point. The two forms let through may have a table of
  // angles tied to them, which must follow the mirroring; if mf_openel12 finds none, the work ends
  // there.
  if (!((type == 3011 && sub == 1) || (type == 12 && sub == 4))) return;
  ELEM_REF crv{0, 0};
  int32_t kind = 0, count = 0, st = 0;
  mf_openel12(curve, crv, kind, count, st);
  if (st != 0) return;
  std::vector<double> a(200), b(200);
  double last = 0;
  int32_t nn = 0;
  mf_openel13(curve, crv, kind, nn, a.data(), b.data(), last, st);
  if (st != 0) return;
  for (int32_t i = 0; i < nn; ++i) {
    double& x = a[static_cast<std::size_t>(i)];
    // The sign keeps the new angle within -pi to pi. With a nonzero mode the angle is reflected,
    // 0.5 becoming 2.64 and -0.5 becoming -2.64, and the second column changes sign. With mode 0
    // it is turned by half a turn, 0.5 becoming -2.64.
    const double sg = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    if (mode != 0) {
      x = sg * kPi - x;
      b[static_cast<std::size_t>(i)] = -b[static_cast<std::size_t>(i)];
    } else {
      x -= sg * kPi;
    }
  }
  mf_crvtabput(curve, nn, a.data(), b.data(), last, st);
}

void mf_openel(const int32_t& /*mode*/, const ELEM_REF& e, const int32_t& /*a*/,
               const int32_t& /*b*/, int32_t& status) {
  // The value field (the first delimited group of the dimension's text) is generated anew
  // from the stored value; the texts around it stay.
  auto room = std::make_unique<TEXT16[][MF_PIECEROOM]>(5);
  TEXT16(*pieces)[MF_PIECEROOM] = room.get();
  int32_t counts[5] = {0, 0, 0, 0, 0};
  double value = 0;
  mf_dimattr(4, e, value);
  dim_loadtext(e, status);
  if (status != 0) return;
  ELEM_REF parts[8];
  int32_t st = 0;
  el_dimparts(e, parts, st);
  const ELEM_REF text = parts[5];
  if (text.off != 0) {
    // Mode 1 splits the text into five pieces with their lengths, and mode 2 puts them together
    // again. Piece 1 is the value field; its length must be counted anew in between, because the
    // new number may be longer or shorter than the old one.
    mf_upg_w10(1, text, counts, pieces, st);
    TEXT16* field = pieces[1];
    mf_openhlr(1, value, field);
    int32_t n = 0;
    while (n < MF_PIECEROOM - 1 && !field[n].is_end()) ++n;
    counts[1] = n;
    mf_upg_w10(2, text, counts, pieces, st);
  }
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  // These subtypes are rebuilt by mf_openel8, which reports no status, so success is set by hand.
  if (((type == 3015 || type == 3020) && sub >= 4 && sub <= 6) ||
      ((type == 3016 || type == 3021) && (sub == 9 || sub == 10))) {
    mf_openel8(e);
    status = 0;
  } else {
    dim_update(0, e, status);
  }
}

// ---- Range normalisers ------------------------------------------------------------------

void mf_upg_arc(const ELEM_REF& e, int32_t& status) {
  status = 0;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  const double T = drwunits.pttol;
  if (type == 2) {
    double v[2];
    el_getpts(e, 2, 3, v);
    if (v[1] < v[0]) {
      const double w[2] = {v[1], v[0]};
      el_putpts(e, 2, 3, w);
    }
  } else if (type == 3) {
    double v[5];
    el_getpts(e, 5, 0, v);
    double s = v[3], en = v[4];  // e := a2 (or s, below)
    // NaN or infinity would pass through the remainder arithmetic below and be stored, so such an
    // arc is rejected before anything is written.
    if (!std::isfinite(s) || !std::isfinite(en)) {
      status = 1;
      return;
    }
    // Whole turns are taken off at once: the start into -pi .. pi, the end into the turn
    // after the start (up to the tolerance beyond it).
    if (s > kPi) {
      s = std::remainder(s, kTwoPi);
      if (s <= -kPi) s += kTwoPi;  // from above the turn ends at pi
    } else if (s < -kPi) {
      s = std::remainder(s, kTwoPi);
      if (s >= kPi) s -= kTwoPi;  // from below at -pi
    }
    // Equal angles mean a full circle, not an empty arc: end = start falls into the branch below,
    // which adds a whole turn. The original values are compared because s may already have been
    // moved.
    if (std::fabs(v[3] - v[4]) < T) en = s;
    if (en >= s + kTwoPi + T) {
      // With start 0 and end 13 the end becomes about 0.43. Taking T off before fmod and adding it
      // back keeps the allowed overshoot up to the tolerance.
      en = s + T + std::fmod(en - s - T, kTwoPi);
    } else if (en <= s) {
      // With start 1 and end -1 the difference is -2, which becomes 4.28, and the end is stored as
      // 5.28.
      double d = std::fmod(en - s, kTwoPi);
      if (d <= 0.0) d += kTwoPi;
      en = s + d;
    }
    if (en - s > kTwoPi + 1e-06) en -= kTwoPi;
    const double r = v[2];
    // Compared as arc length, so the smallest accepted angle depends on the radius.
    if ((en - s) * r < T) {
      status = 1;
      return;
    }
    // A gap shorter than the tolerance closes the circle. The fixed pair 0 and 2 pi is the form
    // that mf_openel3 recognises as full.
    if (std::fabs(kTwoPi * r - (en - s) * r) < T) s = 0.0, en = kTwoPi;
    // An arc already in normal form is not rewritten.
    if (std::fabs(s - v[3]) > 1e-06 || std::fabs(en - v[4]) > 1e-06) {
      const double w[2] = {s, en};
      el_putpts(e, 2, 3, w);
    }
  } else if (type == 12) {
    int32_t n = 0, k1 = 0, k2 = 0;
    double t1 = 0, t2 = 0, d = 0;
    el_geomcurve(e, n, k1, t1, k2, t2, d);
    // A position on a conic is a segment number and a parameter from 0 to 1 within it. For subtype
    // 1 coinciding ends mean the whole curve, segments 1 to 4; for a part they mean zero length.
    // Likewise subtype 1 may run past its start, so its ends are not swapped.
    if (k1 == k2 && std::fabs(t1 - t2) < T) {
      if (sub != 1) {
        status = 1;
        return;
      }
      k1 = 1, t1 = 0.0, k2 = 4, t2 = 1.0;
    } else if ((k2 < k1 || (k2 == k1 && t2 < t1)) && sub != 1) {
      std::swap(k1, k2);
      std::swap(t1, t2);
    }
    // A range should not start at the very end of a segment or stop at the very start of one. A
    // start (2, 1.0) becomes (3, 0.0), and an end (3, 0.0) becomes (2, 1.0).
    if (t1 >= 1.0 && k1 < n) ++k1, t1 = 0.0;
    if (t2 <= 0.0 && k2 > 1) --k2, t2 = 1.0;
    mf_upg_w6(e, k1, t1, k2, t2, d);
  } else if (type == 11008) {
    double v[8];
    el_getpts(e, 8, 0, v);
    // Values 6 and 7 are the line's two parameters. They are put in ascending order and kept
    // apart: 2.0 and 2.0 become 2.0 and 2.0001.
    if (v[7] < v[6]) std::swap(v[6], v[7]);
    if (v[7] - v[6] < 0.0001) v[7] += 0.0001;
    el_putpts(e, 8, 0, v);
  } else if (type == 11004 || type == 11005) {
    double v[11];
    el_getpts(e, 11, 0, v);
    // References into v, so that the corrected angles are written back together with the other
    // values.
    double& s = v[9];
    double& en = v[10];
    if (s > kPi) {
      s -= kTwoPi;
      if (s >= kPi) s -= kTwoPi, en -= kTwoPi;
    }
    // Brings the end into the turn after the start once the start has been moved. Start 4 and end
    // 5 become -2.28 and, here, -1.28.
    if (en > s + kTwoPi + T) en -= kTwoPi;
    if (en < s) en += kTwoPi;
    if (en - s > kTwoPi - T) s = 0.0, en = kTwoPi;
    // The radius is the length of the vector in values 3 to 5. The test again compares arc length,
    // and a rejected arc is not written.
    const double r = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
    if ((en - s) * r < T) {
      status = 101;
      return;
    }
    int32_t st = 0;
    // mf_upg_w3 takes a changeable reference because its creating modes return a new element in
    // it; mode 1 leaves it alone.
    ELEM_REF ref = e;
    mf_upg_w3(1, ref, v, st);
  } else {
    status = 2;
  }
}

void mf_upg_w3(const int32_t& mode, ELEM_REF& e, const double* values, int32_t& status) {
  status = 0;
  if (mode == 1) {
    el_putpts(e, 11, 0, values);
  } else if (mode == 2 || mode == -2) {
    const int32_t desc[8] = {11005, 0, 2, 0, 0, 0, 0, 0};
    int32_t number = 0;
    el_mkrec(mode == 2 ? 1 : -1, desc, 2, 11, values, number, e, status);
  } else {
    status = 102;
  }
}

void mf_upg_w6(const ELEM_REF& e, const int32_t& i1, const double& d2, const int32_t& i3,
               const double& d4, const double& d5) {
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type != 12) return;
  // Segment numbers are stored as doubles beside the parameters. Subtype 3 must get four values
  // only: its points begin at value 4, and a fifth value would overwrite the first coordinate.
  const double v[5] = {static_cast<double>(i1), d2, static_cast<double>(i3), d4, d5};
  if (sub == 2 || sub == 5 || sub == 6 || sub == 7) {
    el_putpts(e, 5, 0, v);
  } else if (sub == 1 || sub == 3 || sub == 4) {
    el_putpts(e, 4, 0, v);
  }
}

namespace {
// n values from value 0; values the element does not hold read as 0.
void read_first(const ELEM_REF& e, int32_t n, double* v) {
  int32_t type = 0, sub = 0, disp = 0, count = 0;
  el_gethdr(e, type, sub, disp, count);
  // Zeroed first, so that a short or empty element still gives defined numbers to the arithmetic
  // in mf_upg_w4.
  for (int32_t k = 0; k < n; ++k) v[k] = 0.0;
  if (count > 0) el_getpts(e, count < n ? count : n, 0, v);
}
}  // namespace

void mf_upg_w4(const int32_t& kind, const ELEM_REF& e, double* values, int32_t& status) {
  // An unknown kind leaves the caller's array untouched. Kind 1 needs room for 8 values, the other
  // two for 6.
  if (kind != 1 && kind != 11 && kind != 21) {
    status = 102;
    return;
  }
  double v[8];
  read_first(e, 8, v);
  status = 0;
  if (kind == 1) {
    for (int k = 0; k < 8; ++k) values[k] = v[k];
    return;
  }
  // Each end is origin plus parameter times direction. Origin (1, 0, 0), direction (0, 1, 0) and
  // parameters 2 and 5 give (1, 2, 0) and (1, 5, 0); kind 21 then turns the second into (0, 3, 0).
  for (int k = 0; k < 3; ++k) {
    values[k] = v[k] + v[6] * v[3 + k];
    values[3 + k] = v[k] + v[7] * v[3 + k];
  }
  if (kind == 21)
    for (int k = 0; k < 3; ++k) values[3 + k] -= values[k];
}

void mf_upg_w5(const int32_t& kind, const ELEM_REF& e, double* values, int32_t& status) {
  if (kind != 1) {
    status = 102;
    return;
  }
  // Reads straight into the caller's array, which must have room for 11 values even if the element
  // holds fewer.
  read_first(e, 11, values);
  status = 0;
}

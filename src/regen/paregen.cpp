#include "regen/paregen.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtnote.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "regen/elcopy.h"
#include "regen/elxform.h"
#include "regen/paname.h"
#include "regen/rggeom.h"
#include "tavrin.h"
#include "ui/angfmt.h"

namespace {

double rad(double degrees) {
  double r = 0.0, d = degrees;
  int32_t dms[4] = {0, 0, 0, 0};
  tx_num2fmt(2, r, d, dms);
  return r;
}

void position(const ELEM_REF& e, double* p) {
  p[0] = p[1] = 0.0;
  if (e.off != 0) el_getpts(e, 2, 0, p);
}

// Moves e by (dx, dy): from the identity placement to the placement at (dx, dy).
void move_by(const ELEM_REF& e, double dx, double dy) {
  if (e.off == 0) return;
  const double s[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  const double m[5] = {dx, dy, 1.0, 0.0, 1.0};
  el_xform(s, m, e);
}

void move_to(const ELEM_REF& e, double x, double y) {
  double p[2];
  position(e, p);
  move_by(e, x - p[0], y - p[1]);
}

// A point element (type 1, sub-type 0) at (x, y) in the current view.
void new_point(double x, double y, ELEM_REF& pt, int32_t& status) {
  const int32_t desc[8] = {1, 0, 1, 0, 0, 0, 0, 0};
  const double v[2] = {x, y};
  int32_t id = 0;
  el_newrec(desc, 2, v, id, pt, status);
}

// Elements whose values 3 and 4 are a direction (cosine, sine).
bool placed(int32_t t) {
  return t == 2000 || t == 2001 || t == 2002 || t == 2005;
}

void del(const ELEM_REF& e, int32_t& status) {
  if (e.off == 0) return;
  el_delete(e, status);
}

}  // namespace

void pa_regenent(const ELEM_REF& e, int32_t& status) {
  status = 0;
  char name[PA_NAMELEN + 1] = {};
  pa_getname(e, name, status);
  if (status != 0) return;
  name[PA_NAMELEN] = '\0';
  pa_regenall(name, status);
}

void pa_discard(const ELEM_REF& pattern, int32_t& status) {
  status = 0;
  int32_t kind = 0, kinds[2] = {0, 0}, st = 0;
  pa_getkind(pattern, kind, kinds, st);
  for (int32_t i = 0; i < 3; ++i) {
    ELEM_REF r{0, 0};
    el_getviewsub(-34000, 32, pattern, 1, i, &r, st);
    if (st != 0 || r.off == 0) break;
    del(r, status);
  }
  int32_t nd = 0;
  ELEM_REF dims[TXT_DIMSMAX];
  pa_getdims(pattern, nd, dims, st);
  for (int32_t i = 0; i < nd && i < TXT_DIMSMAX; ++i)
    if (el_reflive(dims[i])) del(dims[i], status);
  ELEM_REF pts[3] = {}, lns[2] = {};
  pa_compkind(pattern, pts, lns, st);
  del(pts[0], status);
  del(pts[1], status);
  del(pts[2], status);
  if (lns[0].off != 0) {
    del(lns[0], status);
    del(lns[1], status);
  }
  ELEM_REF k31[2] = {};
  el_getviewsub(-34000, 31, pattern, 1, 0, &k31[0], st);
  if (st == 0) del(k31[0], status);
  if (kinds[1] != 0) {
    el_getviewsub(-34000, 31, pattern, 1, 1, &k31[1], st);
    if (st == 0) del(k31[1], status);
  }
  ELEM_REF view{0, 0};
  el_getviewsub(-34000, 30, pattern, 1, 0, &view, st);
  if (st != 0) view.off = 0;
  del(pattern, status);
  if (view.off != 0 && el_reflive(view))
    del(view, status);
  else
    status = 1;
}

void pa_regenall(const char* name, int32_t& status) {
  status = 0;
  TEXT16 name16[EL_NAME16MAX + 1] = {};
  pa_native16(name, name16, EL_NAME16MAX + 1);
  ELEM_REF X{0, 0};
  el_findbyname(name16, X, status);
  if (status != 0) return;
  ELEM_REF P{0, 0};
  int32_t st = 0;
  el_getviewsub(-34000, 30, X, 1, 0, &P, st);
  if (st != 0 || P.off == 0 || !el_reflive(P)) {
    status = 1;
    return;
  }
  double vp[5] = {0, 0, 1, 0, 1};
  el_viewplace2(P, vp);
  const double vang = std::acos(std::fmax(-1.0, std::fmin(1.0, vp[2]))), vscale = vp[4];
  char field[PA_NAMELEN];
  double origin[2] = {0, 0}, u[6] = {0, 0, 0, 0, 0, 0};
  int32_t rotate = -1, count = 0, kinds[2] = {0, 0}, counts[2] = {0, 0};
  pa_getparams(P, field, origin, 0, rotate, count, kinds, counts, u, st);
  ELEM_REF pts[3] = {}, lns[2] = {};
  if (st == 0) pa_compkind(P, pts, lns, st);
  if (st != 0) {
    pa_discard(P, st);
    status = 1;
    return;
  }
  double ph[2] = {0, 0};
  el_getpts(P, 2, 0, ph);
  el_putpts(pts[0], 2, 0, ph);
  for (int32_t c = 0; c < count && c < 2; ++c) {
    double* v = u + 3 * c;
    if (kinds[c] == 1) {
      const double a = rad(v[1]), d = v[0];
      v[0] = d * std::cos(a);
      v[1] = d * std::sin(a);
      const double sx = d * vscale * std::cos(a + vang), sy = d * vscale * std::sin(a + vang);
      move_to(c == 0 ? pts[1] : pts[2], ph[0] + sx, ph[1] + sy);
    } else if (kinds[c] == 2) {
      const double a = rad(v[2]) + vang, b = rad(v[1]), k = v[0] * vscale;
      move_to(pts[1], ph[0] + k * std::cos(a), ph[1] + k * std::sin(a));
      ELEM_REF tmp{0, 0};
      new_point(ph[0] + k * std::cos(a + b), ph[1] + k * std::sin(a + b), tmp, st);
      double l1[5] = {}, l2[5] = {}, p1[2], p2[2], p3[2];
      position(pts[0], p1);
      position(pts[1], p2);
      position(tmp, p3);
      int32_t s1 = 0, s2 = 0;
      rg_line2el(pts[0], pts[1], p1, p2, l1, s1);
      if (tmp.off != 0) rg_line2el(pts[0], tmp, p1, p3, l2, s2);
      if (tmp.off != 0) el_delete(tmp, st);
      if (s1 == 0) el_putpts(lns[0], 5, 0, l1);
      if (s2 == 0 && tmp.off != 0) el_putpts(lns[1], 5, 0, l2);
    } else if (kinds[c] == 3) {
      const double a = rad(u[2]) + vang;
      double ps[2];
      position(pts[1], ps);
      move_to(pts[2], ps[0] + v[0] * vscale * std::cos(a), ps[1] + v[0] * vscale * std::sin(a));
    }
  }
  int32_t vk = 0, vd[2] = {0, 0};
  getvdt(&vk, vd);
  md_setauxview(1, X);

  // Sweep: every element of the pattern view that is not a hidden source (display state 0,
  // flag bit 27) goes. A deletion that is refused leaves the element where it is: the walk
  // passes on from it, so it is neither met again nor taken as the source.
  ELEM_REF source{0, 0};
  {
    const int32_t sweep[6] = {1, 2, 13, 4, 5, 0};
    const int32_t depth = ctx_stack.top;
    ctx_push(0, sweep, static_cast<int32_t>(0xFFFF0001u), 0, -99, st);
    const int32_t* rec = md_recptr(md_curhdl());
    const int32_t bound = rec != nullptr ? rec[MR_ELEMEND] / EL_HDRWORDS + 1 : 0;
    ELEM_REF cursor{0, 0}, next{0, 0};
    for (int32_t guard = 0; guard <= bound && ctx_next(cursor, next) != 0 && next.off != 0;
         ++guard) {
      if (el_getdisp(next) == 0 && el_getbit27(next) != 0) {
        source = next;
        cursor = next;
        continue;
      }
      int32_t ds = 0;
      el_delete(next, ds);
      if (el_reflive(next) && el_gettype(next) != 0) cursor = next;
    }
    ctx_popto(depth, st);
  }
  if (source.off == 0) {
    status = 1;
  } else {
    const double S[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    double R = u[0], rx = 0.0, ry = 0.0;
    int32_t rows = counts[1];
    const int32_t stype = el_gettype(source);
    // One copy at C rotated by turn (radians) from the source.
    auto make_copy = [&](double cx, double cy, double turn, bool circular) {
      ELEM_REF cp{0, 0};
      el_copyrec(RG_CPOWNED, source, cp, status);
      // Only a failure of memory or of the model size ends the rows; a copy refused for
      // another reason is left out.
      if (status != -1 && status != -3 && (status != 0 || cp.off == 0)) {
        status = 0;
        return;
      }
      if (status != 0) return;
      const bool turned = circular && rotate == 1 && !placed(stype);
      const double C[5] = {cx, cy, turned ? std::cos(turn) : 1.0, turned ? std::sin(turn) : 0.0, 1.0};
      el_xform(S, C, cp);
      el_setbit27_tree(0, cp);
      el_setattrs_tree(1, cp);
      if (circular && rotate == 1 && placed(stype)) {
        double w[2] = {0, 0};
        el_getpts(cp, 1, 2, w);
        double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, w[0]))) + turn;
        if (angle > PA_FULLTURN) angle -= PA_FULLTURN;
        const double cs[2] = {std::cos(angle), std::sin(angle)};
        el_putpts(cp, 2, 2, cs);
      }
      ELEM_REF pt{0, 0};
      new_point(cx, cy, pt, status);
      if (status != -1 && status != -3) status = 0;
    };
    for (int32_t guard = 0; guard < 1 << 20; ++guard) {
      if (kinds[0] == 2) {
        double a = rad(u[2]);
        const double step = rad(u[1]);
        for (int32_t j = 1; j <= counts[0] && status == 0; ++j) {
          make_copy(R * std::cos(a) + rx, R * std::sin(a) + ry, (j - 1) * step, true);
          a += step;
        }
      } else {
        for (int32_t j = 1; j <= counts[0] && status == 0; ++j)
          make_copy((j - 1) * u[0] + rx, (j - 1) * u[1] + ry, 0.0, false);
      }
      if (status != 0) break;
      if (count == 2) {
        if (kinds[0] == 2 && kinds[1] == 3) {
          R += u[3];
        } else {
          rx += u[3];
          ry += u[4];
        }
        --rows;
      }
      if (count != 2 || rows <= 0) break;
    }
  }
  md_setauxview(0, X);
  if (vk == 0)
    md_setview(ELEM_REF{vd[0], vd[1]});
  else
    md_setauxview(1, ELEM_REF{vd[0], vd[1]});
}

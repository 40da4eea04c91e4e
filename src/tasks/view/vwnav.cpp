// The navigation steps of the view task: pan, zoom by a position, zoom box and rotate, with
// the key-in of a view and the points and directions taken from picked elements. Every
// change goes to the window manager as a partial update of the current window's view.
#include "tasks/view/vwnav.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/blkall.h"
#include "base/place.h"
#include "base/vec2.h"
#include "base/words.h"
#include "graphics/giecho.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/weight.h"
#include "modelfile/io/mfcompat.h"
#include "modelfile/mfstore.h"
#include "session/evdisp.h"
#include "session/evreq.h"
#include "session/evstate.h"
#include "tasks/edangle.h"
#include "tasks/edgrid.h"
#include "tasks/edmsg.h"
#include "tasks/edptonel.h"
#include "tasks/vwdisp.h"
#include "tasks/view/vwview.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

void vw_msg(int32_t n) { pcmsg(&n); }

int32_t vw_curwdo() {
  int32_t w = 0, st = 0;
  WMQCURWD(w, st);
  return w;
}

bool vw_readview(VW_VIEW& v) {
  v.wdo = vw_curwdo();
  int32_t count = 0, parms[2] = {0, 0}, st = 0;
  for (float& f : v.v) f = 0.0f;
  WMQVW2D(v.wdo, 2, v.v, count, parms, st);
  v.extent = count >= 2 ? word_getflt(&parms[1]) : 0.0;
  v.ok = (st == 0 || st == 1) && v.extent != 0.0 && std::isfinite(v.extent);
  return v.ok;
}

double VW_VIEW::scale() const { return ok ? v[0] / extent : 0.0; }

void vw_apply(const int32_t& mask, const double& scale, const double& angle, const double* centre) {
  const float s = static_cast<float>(scale), a = static_cast<float>(angle);
  const float c[2] = {centre != nullptr ? static_cast<float>(centre[0]) : 0.0f,
                      centre != nullptr ? static_cast<float>(centre[1]) : 0.0f};
  int32_t st = 0;
  wm_refitvw(vw_curwdo(), mask, s, a, c, st);
}

double vw_clampscale(double s) {
  // Compared as the window stores it, so that a keyed limit counts as within the limits.
  const float lo = bd_wintask.zoommin, hi = bd_wintask.zoommax;
  const float f = static_cast<float>(s);
  if (!(f <= hi)) {
    vw_msg(24026);
    return hi;
  }
  if (f < lo) {
    vw_msg(24025);
    return lo;
  }
  return s;
}

void vw_stepwait(const char* mask, int32_t& state) {
  state = 0;
  ev_dispatch(mask, state);
  const int32_t wdo = vw_curwdo();
  if (state == 1 || state == 2) {
    int32_t from = 0;
    ev_getaux(from);
    if (from != 0 && from != wdo) {
      int32_t st = 0;
      WMACTWDO(from, st);
    }
  }
  ms_clrline(2);
  ms_clrline(3);
  if (bd_wintask.restorepend != 0) {
    vw_restore(2);
    bd_wintask.restorepend = 0;
  }
}

namespace {

// The step's opening: prompt, one input of any class, then the common tidying.
void begin(int32_t prompt, int32_t& state) {
  vw_msg(prompt);
  vw_stepwait("111111", state);
}

// The centre of a pick: the pick point, or the point of a picked element of type 1.
void pickcentre() {
  ELEM_REF el{0, 0}, picked{0, 0};
  int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
  double p[2] = {0.0, 0.0};
  ev_getpick(el, types, picked, ptypes, p);
  if (types[0] == 1) {
    double vp[2] = {0.0, 0.0};
    int32_t st = 0;
    vw_pickpt(0, 1, p, vp, st);
  }
  vw_apply(4, 0.0, 0.0, p);
}

void keyin() {
  int32_t count = 0;
  double v[3] = {0.0, 0.0, 0.0};
  ev_getkeyin(3, count, v);
  vw_keyview(count, v);
}

// Button 2 of zoom: scale 1 within the limits.
void unitscale() {
  double s = std::max(static_cast<double>(bd_wintask.zoommin), 1.0);
  s = std::min(s, static_cast<double>(bd_wintask.zoommax));
  vw_apply(1, s, 0.0, nullptr);
}

}  // namespace

void vw_navigate(const int32_t& item, int32_t& state) {
  const int32_t h = md_curhdl();
  int32_t bit = 0;
  mf_kindbit(1, bit);
  if (bit != 0) {
    const double left = static_cast<double>(mf_sizelimit()) - md_getsize(h) - 1;
    ms_shownum(24022, 1, &left);
  }
  int32_t size = 0;
  vw_mdlsize(size);
  const double sz = size;
  ms_shownum(24004, 1, &sz);
  bd_wintask.prevvalid = 0;
  // Each step waits for one input; the loop is bounded by the inputs the user gives.
  do {
    state = 0;
    switch (item) {
      case 1:
        vw_pan(state);
        break;
      case 2:
        vw_zoom(state);
        break;
      case 3:
        vw_zoombox(state);
        break;
      case 4:
        vw_rotate(state);
        break;
      default:
        // Not a navigation mode: wait for the choice that leaves it.
        vw_stepwait("000011", state);
        break;
    }
  } while (state != 5 && state != 6 && state != 0);
}

void vw_pan(int32_t& state) {
  begin(24005, state);
  switch (state) {
    case 1:
      pickcentre();
      break;
    case 2: {
      double p[2] = {0.0, 0.0};
      ev_getpos(p);
      vw_msg(24003);
      vw_apply(4, 0.0, 0.0, p);
      break;
    }
    case 3:
      keyin();
      break;
    case 4: {
      double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
      ed_viewframe(place);
      vw_apply(4, 0.0, 0.0, place);
      break;
    }
    default:
      break;
  }
}

double vw_zoomfactor(const float* view, const double* position) {
  const double h = view[5], a = view[1];
  if (!(h > 0.0) || !std::isfinite(h) || !std::isfinite(position[0]) ||
      !std::isfinite(position[1])) {
    return 1.0;
  }
  // The position in the view's own frame: the middle line is y = 0 and the edges -h/2 and
  // +h/2 whatever the angle.
  const double dx = position[0] - view[2], dy = position[1] - view[3];
  double y = dy;
  if (std::fabs(a) > 1.0e-6) y = -std::sin(a) * dx + std::cos(a) * dy;
  const double half = h / 2.0, lo = -half, hi = half;
  // A position on or beyond an edge (within the rounding of the view's single-precision
  // words) is moved to the shift inside it, in a very low window a quarter of its height so
  // that it stays on its side of the middle line: the factor stays finite and positive. A
  // position inside the window is taken as it is, however near an edge.
  const double shift = std::min(0.05, h / 4.0), edge = 1.0e-6 * h;
  if (y >= hi - edge)
    y = hi - shift;
  else if (y <= lo + edge)
    y = lo + shift;
  return y > 0.0 ? half / (hi - y) : (y - lo) / half;
}

void vw_zoom(int32_t& state) {
  begin(24007, state);
  switch (state) {
    case 1:
      pickcentre();
      break;
    case 2: {
      vw_msg(24003);
      double p[2] = {0.0, 0.0};
      vw_lastpos(p);
      VW_VIEW v;
      if (!vw_readview(v)) break;
      // The factor enlarges above 1; the window scale is the size of what the window shows
      // (the window's extent grows with it, as wm_refitvw sets it), so it is divided.
      const double s = vw_clampscale(v.scale() / vw_zoomfactor(v.v, p));
      vw_apply(1, s, 0.0, nullptr);
      break;
    }
    case 3:
      keyin();
      break;
    case 4:
      unitscale();
      break;
    default:
      break;
  }
}

void vw_zoombox(int32_t& state) {
  begin(bd_wintask.prevvalid != 0 ? 24010 : 24009, state);
  if (state != 4) bd_wintask.prevvalid = 0;
  switch (state) {
    case 1:
      pickcentre();
      break;
    case 2: {
      double first[2] = {0.0, 0.0};
      ev_getpos(first);
      int32_t val = 0;
      ev_getval(val);
      const float p[3] = {static_cast<float>(first[0]), static_cast<float>(first[1]), 0.0f};
      gi_inpecho(3, 5, 0, p, val, p);
      vw_msg(24011);
      int32_t st2 = 0;
      vw_boxcorner(first, st2);
      break;
    }
    case 3:
      keyin();
      break;
    case 4: {
      if (bd_wintask.prevvalid == 0) {
        unitscale();
        break;
      }
      VW_VIEW v;
      if (!vw_readview(v)) break;
      const double c[2] = {bd_wintask.prevview[0], bd_wintask.prevview[1]};
      const double s = bd_wintask.prevview[2];
      bd_wintask.prevview[0] = v.v[2];
      bd_wintask.prevview[1] = v.v[3];
      bd_wintask.prevview[2] = v.scale();
      vw_apply(5, s, 0.0, c);
      break;
    }
    default:
      break;
  }
}

void vw_boxcorner(const double* first, int32_t& state) {
  vw_msg(24012);
  state = 0;
  ev_dispatch("010011", state);
  ms_clrline(2);
  ms_clrline(3);
  int32_t val = 0;
  ev_getval(val);
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  gi_inpecho(2, 1, 0, zero, val, zero);
  if (state != 2) return;
  double second[2] = {0.0, 0.0};
  ev_getpos(second);
  vw_msg(24013);
  VW_VIEW v;
  if (!vw_readview(v)) return;
  bd_wintask.prevview[0] = v.v[2];
  bd_wintask.prevview[1] = v.v[3];
  bd_wintask.prevview[2] = v.scale();
  bd_wintask.prevvalid = 1;
  float scale = 0.0f, centre[2] = {0.0f, 0.0f};
  wm_fitrect(first[0], first[1], second[0], second[1], scale, centre);
  const double c[2] = {centre[0], centre[1]};
  vw_apply(5, scale, 0.0, c);
}

void vw_rotate(int32_t& state) {
  begin(24008, state);
  VW_VIEW v;
  switch (state) {
    case 1: {
      float angle = 0.0f, centre[2] = {0.0f, 0.0f};
      vw_pickdir(angle, centre);
      const double c[2] = {centre[0], centre[1]};
      vw_apply(6, 0.0, angle, c);
      break;
    }
    case 2: {
      double p[2] = {0.0, 0.0};
      ev_getpos(p);
      if (!vw_readview(v)) break;
      vw_apply(2, 0.0, std::atan2(p[1] - v.v[3], p[0] - v.v[2]), nullptr);
      break;
    }
    case 3: {
      double rad = 0.0, deg = 0.0;
      int32_t dms[3] = {0, 0, 0};
      ed_numentry(rad, deg, dms);
      if (rad == -9999.0 || !std::isfinite(rad)) break;
      const double shown[3] = {static_cast<double>(dms[0]), static_cast<double>(dms[1]),
                               static_cast<double>(dms[2])};
      ms_shownum(24002, 3, shown);
      vw_apply(2, 0.0, rad, nullptr);
      break;
    }
    case 4: {
      double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
      ed_viewframe(place);
      vw_apply(2, 0.0, std::atan2(place[3], place[2]), nullptr);
      break;
    }
    default:
      break;
  }
}

void vw_mdlsize(int32_t& size) {
  size = el_usedwords(md_curhdl());
}

void vw_pickpt(const int32_t& /*zero*/, const int32_t& /*state*/, double* point, double* viewpt,
               int32_t& status) {
  ELEM_REF el{0, 0}, picked{0, 0};
  int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
  double p[2] = {0.0, 0.0};
  ev_getpick(el, types, picked, ptypes, p);
  ed_prompt(el);
  int32_t n = 0;
  el_datcount(2, el, n);
  if (n >= 2) el_getpts(el, 2, 0, point);
  double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ed_viewframe(place);
  xf_pt2(2, place, point, viewpt);
  ms_shownum(17000, 1, &viewpt[0]);
  ms_shownum(17001, 1, &viewpt[1]);
  status = 0;
}

void vw_keyview(const int32_t& count, const double* values) {
  if (count <= 0) return;
  if (count == 1) {
    vw_apply(1, vw_clampscale(values[0]), 0.0, nullptr);
    return;
  }
  if (!(std::fabs(values[0]) <= 1.0e7) || !(std::fabs(values[1]) <= 1.0e7)) {
    vw_msg(24033);
    return;
  }
  ms_clrline(3);
  ms_shownum(24000, 1, &values[0]);
  ms_shownum(24001, 1, &values[1]);
  double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ed_viewframe(place);
  double c[2] = {0.0, 0.0};
  xf_pt2(1, place, values, c);
  if (count >= 3) {
    vw_apply(5, vw_clampscale(values[2]), 0.0, c);
  } else {
    vw_apply(4, 0.0, 0.0, c);
  }
}

void vw_pickdir(float& angle, float* centre) {
  ELEM_REF el{0, 0}, picked{0, 0};
  int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
  double p[2] = {0.0, 0.0};
  ev_getpick(el, types, picked, ptypes, p);
  double pt[2] = {p[0], p[1]}, dir[2] = {p[0], p[1]};
  int32_t n = 0;
  el_datcount(2, el, n);
  switch (types[0]) {
    case 1: {
      double vp[2] = {0.0, 0.0};
      int32_t st = 0;
      vw_pickpt(0, 1, pt, vp, st);
      dir[0] = pt[0];
      dir[1] = pt[1];
      break;
    }
    case 2: {
      if (n < 3) break;
      double d[3] = {0.0, 0.0, 0.0};
      el_getpts(el, 3, 0, d);
      const LINE2N line{d[0], d[1], d[2], 0.0, 0.0};
      vec_ptonln2(p, line, pt);
      dir[0] = -d[1];
      dir[1] = d[0];
      break;
    }
    case 3: {
      if (n < 3) break;
      double d[3] = {0.0, 0.0, 0.0};
      el_getpts(el, 3, 0, d);
      const CIRCLE2 c{d[0], d[1], d[2]};
      double q[2] = {p[0], p[1]}, ref[2] = {p[0], p[1]};
      int32_t st = 0;
      vec_cirpt2(q, c, ref, pt, st);
      dir[0] = -(pt[1] - d[1]);
      dir[1] = pt[0] - d[0];
      break;
    }
    case 12: {
      double tan[2] = {0.0, 0.0}, param = 0.0;
      int32_t seg = 0, st = 0;
      ed_ptonelem0(p, el, p, pt, tan, seg, param, st);
      if (st == 0 || st == -1) {
        dir[0] = tan[0];
        dir[1] = tan[1];
      } else {
        pt[0] = p[0];
        pt[1] = p[1];
      }
      break;
    }
    case 2000: {
      if (n < 4) break;
      double d[4] = {0.0, 0.0, 1.0, 0.0};
      el_getpts(el, 4, 0, d);
      const double a = std::atan2(d[3], d[2]);
      const double o[2] = {d[0], d[1]};
      // Each axis in normal form: unit normal (-sin, cos), and c the normal times the origin.
      const LINE2N ax1{-std::sin(a), std::cos(a), -std::sin(a) * o[0] + std::cos(a) * o[1], 0, 0};
      const double b = a + std::numbers::pi / 2.0;
      const LINE2N ax2{-std::sin(b), std::cos(b), -std::sin(b) * o[0] + std::cos(b) * o[1], 0, 0};
      double f1[2] = {0.0, 0.0}, f2[2] = {0.0, 0.0};
      vec_ptonln2(p, ax1, f1);
      vec_ptonln2(p, ax2, f2);
      int32_t which = 1;
      vec_nearer2(f1, f2, p, which);
      const double use = which == 1 ? a : b;
      const double* f = which == 1 ? f1 : f2;
      pt[0] = f[0];
      pt[1] = f[1];
      dir[0] = std::cos(use);
      dir[1] = std::sin(use);
      break;
    }
    default:
      break;
  }
  double ang = (dir[0] == 0.0 && dir[1] == 0.0) ? 0.0 : std::atan2(dir[1], dir[0]);
  VW_VIEW v;
  if (vw_readview(v)) {
    const double cur = v.v[1];
    // The point's distance from the view's horizontal axis through the centre.
    const double dx = pt[0] - v.v[2], dy = pt[1] - v.v[3];
    const double off = -std::sin(cur) * dx + std::cos(cur) * dy;
    if (std::fabs(std::fabs(ang) - std::fabs(cur)) < 0.5 && std::fabs(off) <= 0.005) {
      ang = cur - std::copysign(std::numbers::pi, cur);
    }
  }
  angle = static_cast<float>(ang);
  centre[0] = static_cast<float>(pt[0]);
  centre[1] = static_cast<float>(pt[1]);
}

void vw_lastpos(double* point) {
  point[0] = point[1] = -99999.0;
  if (ev_state.state == 2) ev_getpos(point);
}

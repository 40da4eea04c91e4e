/*
 * Changes a window's view in answer to view keys, pointer drags and dials. ev_viewkey and atnval
 * read the view with readview, change scale, angles or centre in the View and write it back with
 * setview; returning before that leaves the window as it was. 2-D and 3-D windows share the code,
 * but 3-D pans and rotations go through the view's matrices. ev_viewst carries a drag's start and
 * the sum of dial 4 from one event to the next.
 */
#include "session/evview.h"

#include <cmath>
#include <cstring>

#include "base/blkall.h"
#include "display/dpelem.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/giview.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "session/evinput.h"
#include "session/evvec.h"
#include "session/evwin.h"
#include "session/popup.h"
#include "session/setupfile.h"
#include "tavrin.h"

EV_VIEWSTATE ev_viewst;

void ev_viewstart() {
  ev_viewst = EV_VIEWSTATE{};
}

namespace {

float wordf(int32_t w) {
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}
int32_t fword(float f) {
  int32_t w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}

// A window's view with its application words: 2-D scale, angle, centre x, y, width, height;
// 3-D scale, angles x, y, z, centre x, y, z, width, height.
struct View {
  int32_t wdo = 0;
  int32_t space = 0;
  float v[9] = {};
  int32_t count = 0;
  int32_t parms[3] = {};
  GiMx4 m0{}, m{};

  float& scale() { return v[0]; }
  float& width() { return v[space == 1 ? 4 : 7]; }
  float& height() { return v[space == 1 ? 5 : 8]; }
  float* centre() { return &v[space == 1 ? 2 : 4]; }
  // Application word 2 holds the bits of a float, the reference scale for the zoom limits and the
  // reset; 0 when the window has fewer than two words.
  float ref() const { return count >= 2 ? wordf(parms[1]) : 0.0f; }
  // Scale, width, height and application word 1 multiplied by f.
  void zoom(float f) {
    v[0] *= f;
    width() *= f;
    height() *= f;
    if (count >= 1) parms[0] = fword(wordf(parms[0]) * f);
  }
  void reset() {
    // Width and height follow by the same factor: scale 2, reference 1 and width 100 give scale 1
    // and width 50. The assignment then sets the scale exactly, also when it was 0.
    const float r = ref();
    if (scale() != 0.0f) zoom(r / scale());
    scale() = r;
  }
};

bool readview(int32_t wdo, View& w) {
  float ll[3], ur[3];
  int32_t st = 0;
  WMQVPEXT(wdo, ll, ur, w.space, st);
  if (st != 0) return false;
  w.wdo = wdo;
  if (w.space == 1) {
    WMQVW2D(wdo, 2, w.v, w.count, w.parms, st);
  } else {
    WMQVW3D(wdo, 3, w.v, w.count, w.parms, st);
    if (st == 0 || st == 1) {
      int32_t s2 = 0;
      dp_wdovwmx(wdo, 1, w.m0, s2);
      gi_bldvwmx(w.m0, w.m);
    }
  }
  return st == 0 || st == 1;
}

void setview(View& w) {
  int32_t st = 0;
  const int32_t n = w.count < 0 ? 0 : w.count;
  if (w.space == 1)
    WMSETVW2(w.wdo, w.v, n < 2 ? n : 2, w.parms, st);
  else
    WMSETVW3(w.wdo, w.v, n < 3 ? n : 3, w.parms, st);
}

// Zoom factor f (in or out) limited to [lo, hi] times the reference scale.
void zoomlimited(View& w, float f, bool in, float lo, float hi) {
  // For in, s = 4, r = 1, hi = 5 and f = 2 would give 8, so f becomes 1.25 and the scale ends at
  // 5. The other branch divides by f and stops at lo * r in the same way.
  const float s = w.scale(), r = w.ref();
  if (in) {
    if (f * s >= hi * r) f = hi * r / s;
    w.zoom(f);
  } else {
    if (lo * r >= s / f) f = s / (lo * r);
    w.zoom(1.0f / f);
  }
}

// 3-D pan by the view-coordinate offset d.
void pan3(View& w, const float d[3]) {
  // The transformed offset replaces the centre; nothing is added to the old one.
  int32_t err = 0;
  float* c = w.centre();
  gi_ptp3(d[0], d[1], d[2], w.m, err, c[0], c[1], c[2]);
}

// 3-D rotation by angle a about axis 0 (x), 1 (y) or 2 (z) of the view.
void rotate3(View& w, int axis, float a) {
  float up[3], n[3];
  // up and n are the turned axes in view coordinates: a quarter turn about x gives up (0, 0, 1)
  // and normal (0, -1, 0). The result goes into v[1] to v[3], which are angles in a 3-D view only,
  // so callers must keep 2-D views out.
  const float c = std::cos(a), s = std::sin(a);
  if (axis == 0) {
    up[0] = 0, up[1] = c, up[2] = s;
    n[0] = 0, n[1] = -s, n[2] = c;
  } else if (axis == 1) {
    up[0] = 0, up[1] = 1, up[2] = 0;
    n[0] = s, n[1] = 0, n[2] = c;
  } else {
    up[0] = s, up[1] = c, up[2] = 0;
    n[0] = 0, n[1] = 0, n[2] = 1;
  }
  v3f_mattr(up, &w.m[0][0], up);
  v3f_mattr(n, &w.m[0][0], n);
  GiMx4 o;
  int32_t err = 0;
  gi_pevom3(0, 0, 0, n[0], n[1], n[2], up[0], up[1], up[2], err, o);
  float u[3], nn[3];
  gi_ptp3(0, 1, 0, o, err, u[0], u[1], u[2]);
  gi_ptp3(0, 0, 1, o, err, nn[0], nn[1], nn[2]);
  int32_t st = 0;
  ev_vwangles(u, nn, st, &w.v[1]);
}

void runwmupd() {
  if (ev_findwmca() != 0) {
    int32_t st = 0;
    wmupd(&st);
  }
}

}  // namespace

// This list and the switch in ev_viewkey belong together: a code added only here would fall into
// that switch's default branch and turn a 3-D view about y.
int32_t ev_isviewkey(const int32_t& code) {
  switch (code) {
    case 0x10002:
    case 0x10004:
    case 0x20002:
    case 0x20004:
    case 0x20001:
    case 0x20003:
    case 0x20000:
    case 0x80002:
    case 0x80004:
    case 0x80001:
    case 0x80003:
    case 0x10007:
      return 1;
    default:
      return 0;
  }
}

void ev_viewkey(const int32_t& wdoid, int32_t&, int32_t&, int32_t& handled, int32_t& result,
                int32_t& status) {
  status = 0;
  const int32_t code = ev_input.chvalue;
  if (ev_isviewkey(code) == 0) {
    const int32_t pend = ev_pendcls(ev_input.chdev, code);
    // A key that neither starts (1) nor ends (2) a drag returns with handled untouched.
    if (pend != 1 && pend != 2) return;
    handled = 1;
    result = 0;
    if (pend == 1) {
      ev_viewst.dragview = ev_input.viewidx;
      std::memcpy(ev_viewst.dragpt, ev_input.pt, sizeof ev_viewst.dragpt);
      int32_t h = 0, st = 0;
      evtsyn(1, 0, h, st);
      return;
    }
    int32_t h = 0, st = 0;
    evtsyn(2, 0, h, st);
    if (st == 1) return;
    View w;
    if (!readview(wdoid, w)) return;
    if (w.space == 1) {
      // The centre moves against the pointer, so that the picture follows it: a drag from x = 10
      // to x = 14 lowers the centre by 4.
      w.centre()[0] -= ev_input.pt[0] - ev_viewst.dragpt[0];
      w.centre()[1] -= ev_input.pt[1] - ev_viewst.dragpt[1];
      setview(w);
    } else if (ev_input.viewidx == ev_viewst.dragview) {
      // A 3-D drag counts only when it ends in the view where it began. dragpt is reused for the
      // movement; the next start sets it anew.
      v3f_sub(ev_input.pt, ev_viewst.dragpt, ev_viewst.dragpt);
      float t[3];
      v3f_mattr(ev_viewst.dragpt, &w.m0[0][0], t);
      const float d[3] = {-t[0], -t[1], t[2]};
      pan3(w, d);
      setview(w);
    }
    return;
  }
  handled = 1;
  result = 0;
  int32_t target = wdoid;
  float ll[3], ur[3];
  int32_t space = 0, st = 0;
  WMQVPEXT(wdoid, ll, ur, space, st);
  if (st != 0) return;
  const int32_t active = ev_findwmca();
  // For the active 2-D window, WMQCURWD supplies the window whose view is changed in its place.
  if (space == 1 && active != 0 && wdoid == active) WMQCURWD(target, st);
  View w;
  if (!readview(target, w)) return;
  const float pk = setup_vals.ap_key[0], zk = setup_vals.ap_key[1];
  const float a = setup_vals.ap_key[2] * EV_DEG;
  const bool two = w.space == 1;
  const float lo = two ? bd_wintask.zoommin : 1.0e-6f;
  const float hi = two ? bd_wintask.zoommax : 1.0e7f;
  float d[3] = {0, 0, 0};
  switch (code) {
    case 0x10002:
      zoomlimited(w, zk, true, lo, hi);
      break;
    case 0x10004:
      zoomlimited(w, zk, false, lo, hi);
      break;
    case 0x20002:
    case 0x20004:
    case 0x20001:
    case 0x20003: {
      const bool vert = code == 0x20002 || code == 0x20004;
      const float sign = code == 0x20004 || code == 0x20001 ? 1.0f : -1.0f;
      // The step is a fraction of the visible size: width 200 and pk 0.25 move the centre by 50.
      const float step = sign * (vert ? w.height() : w.width()) * pk;
      if (two) {
        w.centre()[vert ? 1 : 0] += step;
      } else {
        d[vert ? 1 : 0] = step;
        pan3(w, d);
      }
      break;
    }
    case 0x20000:
      if (two) {
        w.v[1] = 0.0f;
        w.centre()[0] = w.centre()[1] = 0.0f;
      } else {
        w.v[1] = w.v[2] = w.v[3] = 0.0f;
        w.centre()[0] = w.centre()[1] = w.centre()[2] = 0.0f;
      }
      w.reset();
      break;
    default:  // the rotations and the angle reset
      // In a 2-D window these keys change nothing, yet handled is already 1.
      if (two) return;
      if (code == 0x10007) {
        w.v[1] = w.v[2] = w.v[3] = 0.0f;
      } else {
        const int axis = code == 0x80002 || code == 0x80004 ? 0 : 1;
        const float sign = code == 0x80002 || code == 0x80001 ? 1.0f : -1.0f;
        rotate3(w, axis, sign * a);
      }
      break;
  }
  setview(w);
  if (two) runwmupd();
}

void atnval(const int32_t& wdoid, int32_t&, int32_t&, int32_t& handled, int32_t& result,
            int32_t& status) {
  handled = 1;
  result = 0;
  status = 0;
  View w;
  if (!readview(wdoid, w)) return;
  const float v = ev_input.dialval;
  const float g14 = scr_word(14), g15 = scr_word(15);
  const float pd = setup_vals.ap_dial[0], zd = setup_vals.ap_dial[1];
  const float rd = setup_vals.ap_dial[2];
  const float s = w.scale(), r = w.ref();
  const bool two = w.space == 1;
  const float lo = two ? 0.001f : 1.0e-6f, hi = two ? 1000.0f : 1.0e7f;
  switch (ev_input.dial) {
    case 1:
    case 2: {
      const float step = (ev_input.dial == 1 ? g14 : g15) * pd * v * 0.5f * s;
      if (two) {
        w.centre()[ev_input.dial - 1] -= step;
      } else {
        float d[3] = {0, 0, 0};
        d[ev_input.dial - 1] = -step;
        pan3(w, d);
      }
      break;
    }
    case 3: {
      // zd = 2 and v = -2 give f = 1/4; the limits then apply to the resulting scale f * s.
      float f = std::pow(zd, std::fabs(v));
      if (v < 0.0f) f = 1.0f / f;
      if (f * s >= hi * r)
        f = hi * r / s;
      else if (f * s <= lo * r)
        f = lo * r / s;
      w.zoom(f);
      break;
    }
    case 4:
      ev_viewst.dial4 += v;
      // Small turns add up and take effect beyond 0.5 either way: 0.3 twice gives 0.6 and clears
      // the angles, while a sum below -0.5 also resets centre and scale. This return keeps the
      // sum, which is otherwise cleared at the end.
      if (ev_viewst.dial4 >= -0.5f && ev_viewst.dial4 <= 0.5f) return;
      if (ev_viewst.dial4 < -0.5f) {
        float* c = w.centre();
        c[0] = c[1] = 0.0f;
        if (!two) c[2] = 0.0f;
        w.reset();
      }
      w.v[1] = 0.0f;
      if (!two) w.v[2] = w.v[3] = 0.0f;
      break;
    case 5:
    case 6:
    case 7:
      if (two) return;
      rotate3(w, ev_input.dial - 5, -(v * rd * EV_DEG));
      break;
    default:
      if (two) return;
      break;
  }
  ev_viewst.dial4 = 0.0f;
  setview(w);
}

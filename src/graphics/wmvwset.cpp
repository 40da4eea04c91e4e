// Setting a window's viewport and view, the 3-D view read-back, moving a configuration to a
// new extent, the drawing-context message, the screen size and the string device of the
// companion window library.
#include <cmath>
#include <cstring>

#include "base/packword.h"
#include "graphics/bd_graphics.h"
#include "graphics/giscreen.h"
#include "graphics/giview.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/scopekey.h"
#include "session/fkbox.h"
#include "tavrin.h"
#include "ui/angfmt.h"
#include "ui/msgparm.h"
#include "winlib/winlib.h"

namespace {
// The id of the current key box (0 before any is registered).
int32_t current_box() {
  int32_t id = 0;
  fk_curbox(id);
  return id;
}
}  // namespace



namespace {

constexpr float SNAP = 0.0001745329f;

float snap(float v) {
  return std::fabs(v) <= SNAP ? 0.0f : v;
}

int32_t flag01(int32_t v) {
  return v == 1 ? 1 : 0;
}

using Mx = float (*)[4];
Mx mx(float* p) {
  return reinterpret_cast<Mx>(p);
}

// Checks shared by both view setters; the window when it may be set, else null.
WDO_REC* settable(const int32_t& wdoid, int32_t space, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return nullptr;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr || w->mode != space) {
    status = 3;
    return nullptr;
  }
  if ((w->flags & WDO_WPV) == 0 && (w->flags & WDO_WPS) != 0) {
    status = 4;
    return nullptr;
  }
  status = 0;
  return w;
}

// The parameter block of the window becomes count words of parms; a negative count or no
// memory leaves no block (status 3 or 5).
void setparms(WDO_REC* w, const int32_t& count, const int32_t* parms, int32_t& status) {
  if (count < 0) {
    gi_freep(w->app_wdo_parm_p);
    w->app_wdo_parm_p = nullptr;
    w->app_wdo_parm_size = 0;
    status = 3;
    return;
  }
  if (count != w->app_wdo_parm_size || w->app_wdo_parm_p == nullptr) {
    gi_freep(w->app_wdo_parm_p);
    w->app_wdo_parm_p = nullptr;
    w->app_wdo_parm_size = 0;
    if (count > 0) {
      w->app_wdo_parm_p = static_cast<int32_t*>(gi_getmemp(4 * count));
      if (w->app_wdo_parm_p == nullptr) {
        status = 5;
        return;
      }
    }
  }
  if (count > 0 && parms != nullptr)
    std::memcpy(w->app_wdo_parm_p, parms, 4u * static_cast<uint32_t>(count));
  else if (count > 0)
    std::memset(w->app_wdo_parm_p, 0, 4u * static_cast<uint32_t>(count));
  w->app_wdo_parm_size = count;
}

// A grid's dots are generated only for the extent each window showing it sees: a window
// that shows a new extent at the same scale has its grid records (the tokens of the grid
// element's scope key) generated again, and no other model.
void queue_grids(WDO_REC* w) {
  for (SLLQEL* q = w->models.head; q != nullptr; q = q->next) {
    auto* m = reinterpret_cast<MDLINFO*>(q);
    if ((static_cast<uint32_t>(m->token) & SK_CURVIEW) == 0) continue;
    int32_t id = w->hdr.id, token = m->token, code = 3, st = 0;
    TAVRIN_DPFN dp = m->dp;
    wmdprq(&id, &token, &dp, &code, &st);
  }
}

void queue_overview() {
  if (wmca.ovwdo == 0) return;
  int32_t ov = wmca.ovwdo, token = 0, code = 3, st = 0;
  TAVRIN_DPFN none = nullptr;
  wmdprq(&ov, &token, &none, &code, &st);
}

}  // namespace

void WMSETVPT(const int32_t& wdoid, const float* ll, const float* ur, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr || w->config_id != 0 || ll == nullptr || ur == nullptr) {
    status = 3;
    return;
  }
  float z0 = 0.0f, z1 = 1.0f;
  if (w->mode == 2) {
    if (!(0.0f <= ll[2] && ll[2] < ur[2] && ur[2] <= 1.0f)) {
      status = 3;
      return;
    }
    z0 = ll[2];
    z1 = ur[2];
  }
  // The negated form also refuses NaN corners.
  if (!(ur[0] >= ll[0] + 0.06f) || !(ur[1] >= ll[1] + 0.06f)) {
    status = 3;
    return;
  }
  int32_t err = 0;
  wm_vwsetup(w, ll[0], ll[1], z0, ur[0], ur[1], z1, err);
  status = 0;
}

void WMSETVW2(const int32_t& wdoid, const float* view, const int32_t& count, const int32_t* parms,
              int32_t& status) {
  WDO_REC* w = settable(wdoid, 1, status);
  if (w == nullptr || view == nullptr) {
    if (w != nullptr) status = 3;
    return;
  }
  int32_t st = 0;
  if (w->scale > 0.0f) wm_saveview(w, st);
  const int32_t wps = w->flags & WDO_WPS;
  // What the window's display was generated for: the scale and the first parameter (the
  // curve tolerance).
  const bool rescaled =
      w->scale != view[0] || (count > 0 && parms != nullptr &&
                              (w->app_wdo_parm_p == nullptr || w->app_wdo_parm_size < 1 ||
                               w->app_wdo_parm_p[0] != parms[0]));
  // The extent shown: centre, angle, width and height.
  const bool moved = w->wdo_center[0] != view[2] || w->wdo_center[1] != view[3] ||
                     w->angle_z != snap(view[1]) || w->wdo_width != view[4] ||
                     w->wdo_height != view[5];
  w->wdo_vsby = 1;
  w->scale = view[0];
  w->angle_z = snap(view[1]);
  w->wdo_center[0] = view[2];
  w->wdo_center[1] = view[3];
  w->wdo_center[2] = 0.0f;
  w->wdo_width = view[4];
  w->wdo_height = view[5];
  // The rotation by the angle gives the view-up vector (the rotated y axis).
  GiMx3 rot;
  int32_t err = 0;
  gi_pbltm(0, 0, 0, 0, w->angle_z, 1, 1, err, rot);
  w->view_plane_normal[0] = 0.0f;
  w->view_plane_normal[1] = 0.0f;
  w->view_plane_normal[2] = 1.0f;
  w->view_plane_up[0] = snap(rot[0][1]);
  w->view_plane_up[1] = snap(rot[1][1]);
  w->view_plane_up[2] = 0.0f;
  GiMx3 orient;
  gi_pevom(w->wdo_center[0], w->wdo_center[1], w->view_plane_up[0], w->view_plane_up[1], err,
           orient);
  if (err == 0) {
    std::memset(w->view_or_mx, 0, sizeof w->view_or_mx);
    std::memcpy(w->view_or_mx, orient, sizeof orient);
  }
  const float vp[6] = {w->vwpt_ll[0], w->vwpt_ur[0], w->vwpt_ll[1],
                       w->vwpt_ur[1], w->vwpt_ll[2], w->vwpt_ur[2]};
  wm_vwmap(w, vp, err);
  GiMx3 o, m;
  std::memcpy(o, w->view_or_mx, sizeof o);
  std::memcpy(m, w->view_mapping_mx, sizeof m);
  const float clip[4] = {vp[0], vp[1], vp[2], vp[3]};
  gi_setvwrep(wmca.wkid, w->vwpt_id, o, m, clip, flag01(w->xy_clip), flag01(w->bg_shield),
              w->bg_colori, flag01(w->bdr_flag), wm_colr(w->pal_p, 3), flag01(w->wdo_vsby));
  setparms(w, count, parms, status);
  if (wps != 0) wm_rdrwmdl();
  // Marker sizes, view-placement crosses and curve tolerance follow the scale: a shown window
  // at a new scale has its models generated again; a pan keeps them but for the grid.
  if (wps != 0 && rescaled) {
    int32_t id = w->hdr.id, token = 0, code = 3;
    TAVRIN_DPFN none = nullptr;
    wmdprq(&id, &token, &none, &code, &st);
  } else if (wps != 0 && moved) {
    queue_grids(w);
  }
  if (w->icon_root != 0) WMDRWICN(w);
  if (wmca.curwdo == w->hdr.id) {
    wm_setvwctx(1, w->hdr.id, w->scale, w->angle_z, st);
    queue_overview();
  }
  w->flags |= WDO_WPS;
}

void WMSETVW3(const int32_t& wdoid, const float* view, const int32_t& count, const int32_t* parms,
              int32_t& status) {
  WDO_REC* w = settable(wdoid, 2, status);
  if (w == nullptr || view == nullptr) {
    if (w != nullptr) status = 3;
    return;
  }
  w->flags |= WDO_WPS;
  w->wdo_vsby = 1;
  w->scale = view[0];
  w->angle_x = snap(view[1]);
  w->angle_y = snap(view[2]);
  w->angle_z = snap(view[3]);
  w->wdo_center[0] = view[4];
  w->wdo_center[1] = view[5];
  w->wdo_center[2] = view[6];
  w->wdo_width = view[7];
  w->wdo_height = view[8];
  GiMx4 rot;
  int32_t err = 0;
  gi_pbltm3(0, 0, 0, 0, 0, 0, w->angle_x, w->angle_y, w->angle_z, 1, 1, 1, err, rot);
  // The rotated z axis is the view-plane normal, the rotated y axis the view-up vector.
  for (int k = 0; k < 3; ++k) {
    w->view_plane_normal[k] = snap(rot[k][2]);
    w->view_plane_up[k] = snap(rot[k][1]);
  }
  gi_pevom3(w->wdo_center[0], w->wdo_center[1], w->wdo_center[2], w->view_plane_normal[0],
            w->view_plane_normal[1], w->view_plane_normal[2], w->view_plane_up[0],
            w->view_plane_up[1], w->view_plane_up[2], err, mx(w->view_or_mx));
  const float vp[6] = {w->vwpt_ll[0], w->vwpt_ur[0], w->vwpt_ll[1],
                       w->vwpt_ur[1], w->vwpt_ll[2], w->vwpt_ur[2]};
  wm_vwmap3(w, vp, err);
  gi_setvwrep3(wmca.wkid, w->vwpt_id, mx(w->view_or_mx), mx(w->view_mapping_mx), vp,
               flag01(w->xy_clip), flag01(w->near_clip), flag01(w->far_clip),
               flag01(w->bg_shield), w->bg_colori, flag01(w->bdr_flag), wm_colr(w->pal_p, 3),
               flag01(w->wdo_vsby));
  setparms(w, count, parms, status);
  if (w->icon_root != 0) WMDRWICN(w);
  int32_t st = 0;
  if (wmca.curwdo == w->hdr.id) wm_setvwctx(2, w->hdr.id, w->scale, w->angle_z, st);
}

void WMQVW3D(const int32_t& wdoid, const int32_t& max, float* view, int32_t& count, int32_t* parms,
             int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  const WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr || w->mode != 2) {
    status = 3;
    return;
  }
  const float v[9] = {w->scale,         w->angle_x,       w->angle_y,
                      w->angle_z,       w->wdo_center[0], w->wdo_center[1],
                      w->wdo_center[2], w->wdo_width,     w->wdo_height};
  std::memcpy(view, v, sizeof v);
  status = 0;
  count = w->app_wdo_parm_p == nullptr ? 0 : w->app_wdo_parm_size;
  const int32_t n = count < max ? count : (max > 0 ? max : 0);
  for (int32_t k = 0; k < n; ++k) parms[k] = w->app_wdo_parm_p[k];
  if (count > max) status = 1;
}

void WMSETCFX(const int32_t& cfgid, const float* icon, const float* ll, const float* ur,
              int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  CONFIG* cfg = wm_findcfg(cfgid);
  if (cfg == nullptr || icon == nullptr || ll == nullptr || ur == nullptr) {
    status = 3;
    return;
  }
  const float m = 0.04f;
  float p[2] = {icon[0], icon[1]};
  for (int k = 0; k < 2; ++k)
    if (!(ll[k] + m < p[k] && p[k] < ur[k] - m)) {
      status = 3;
      return;
    }
  if (cfg->cons_x != 0) p[0] = (ll[0] + ur[0]) / 2;
  if (cfg->cons_y != 0) p[1] = (ll[1] + ur[1]) / 2;
  for (int32_t k = 0; k < cfg->nwdo && k < 4; ++k) {
    WDO_REC* w = wm_findwdo(cfg->wdo[k]);
    if (w == nullptr) continue;
    float a[2] = {w->vwpt_ll[0], w->vwpt_ll[1]}, b[2] = {w->vwpt_ur[0], w->vwpt_ur[1]};
    for (int d = 0; d < 2; ++d) {
      if (a[d] == cfg->config_ll[d]) a[d] = ll[d];
      if (a[d] == cfg->config_ur[d]) a[d] = ur[d];
      if (b[d] == cfg->config_ll[d]) b[d] = ll[d];
      if (b[d] == cfg->config_ur[d]) b[d] = ur[d];
    }
    if (cfg->xl[k] != 0) a[0] = p[0];
    if (cfg->xr[k] != 0) b[0] = p[0];
    if (cfg->yb[k] != 0) a[1] = p[1];
    if (cfg->yt[k] != 0) b[1] = p[1];
    int32_t err = 0;
    wm_vwsetup(w, a[0], a[1], w->vwpt_ll[2], b[0], b[1], w->vwpt_ur[2], err);
  }
  cfg->icon_pt[0] = p[0];
  cfg->icon_pt[1] = p[1];
  for (int d = 0; d < 2; ++d) {
    cfg->config_ll[d] = ll[d];
    cfg->config_ur[d] = ur[d];
  }
  status = 0;
}

void wm_setvwctx(const int32_t& space, const int32_t& /*wdoid*/, const float& scale,
                 const float& angle, int32_t& status) {
  const double u = curupi();
  double a = 0.0;
  if (space == 1) {
    a = std::fmod(static_cast<double>(angle), 2 * M_PI);
    if (a < 0) a += 2 * M_PI;
  }
  // The angle in the formatter's mode-1 form: decimal degrees.
  double degrees = 0.0;
  int32_t dms[4] = {};
  if (space == 1) tx_num2fmt(1, a, degrees, dms);
  const double values[2] = {u != 0.0 ? scale / u : 0.0, degrees};
  ms_shownum(24020, 2, values);
  status = 0;
}

void wm_qscrsz(float& width, float& height) {
  width = scr_word(1);
  height = scr_word(2);
}

void wm_wlset(const int32_t&, const int32_t& device, const int32_t& mode, const int32_t& echo) {
  if (device == 1 && mode == 2) {
    int32_t one = 1, req = 19, e = echo;
    winlib_call(9, {&one, &one, &req, &one, &e});
  }
  phstat.strchanged = 1;
}

void wm_wltext(const int32_t&, const int32_t&, const int32_t& strdev, const char* initial,
               const int32_t&, const float*, const int32_t& bufsize, const int32_t& cursor) {
  int32_t one = 1, req = 20, packed = 0;
  ut_pack4(cursor, strdev, bufsize, 0, packed);
  winlib_call(9, {&one, &one, &req, const_cast<char*>(initial), &packed});
}

namespace {
int32_t host_handle = 0;
}

void uwndhnd(int32_t* mode, int32_t* handle) {
  if (mode == nullptr || handle == nullptr) return;
  if (*mode == 1)
    host_handle = *handle;
  else
    *handle = host_handle;
}

void updwin(double* oldupi) {
  if (oldupi == nullptr || current_box() == 2) return;
  const double s0 = *oldupi, s = curupi();
  // A zero or non-finite old value gives no ratio: the views stay.
  if (!std::isfinite(s0) || s0 == 0.0 || !std::isfinite(s)) return;
  const float f = static_cast<float>(s / s0);
  int32_t mode = 5, n = 0, ids[10];
  qrycfg(&mode, &n, ids);
  const float g1 = scr_word(14), sw = scr_word(1);
  for (int32_t k = 0; k < n; ++k) {
    float view[6];
    int32_t cnt = 0, parms[2] = {0, 0}, st = 0;
    WMQVW2D(ids[k], 2, view, cnt, parms, st);
    if (st != 0 && st != 1) continue;
    view[0] *= f;
    view[4] *= f;
    view[5] *= f;
    const float p1 = sw != 0.0f ? view[0] * g1 / sw : 0.0f, p2 = static_cast<float>(s);
    std::memcpy(&parms[0], &p1, 4);
    std::memcpy(&parms[1], &p2, 4);
    WMSETVW2(ids[k], view, 2, parms, st);
  }
}

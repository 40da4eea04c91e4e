/*
 * Works out a window's view mapping and sends it to the graphics workstation, places its icons,
 * redraws models and saves a view. A viewport change enters at wm_vwsetup, which updates the
 * window record, hangs the icons anew, has wm_vwmap or wm_vwmap3 store the mapping, sends the view
 * and ends with WMDRWICN. Mode 2 takes the 3-D path with 4x4 matrices; other modes keep 3x3 ones
 * in the same arrays.
 */
#include <cstring>

#include "display/dpelem.h"
#include "graphics/giphigs.h"
#include "graphics/giview.h"
#include "graphics/wm.h"
#include "model/ctx.h"
#include "model/filter.h"

namespace {

using Mx = float (*)[4];
Mx mx(float* p) {
  return reinterpret_cast<Mx>(p);
}

int32_t flag01(int32_t v) {
  return v == 1 ? 1 : 0;
}

}  // namespace

// Takes x and y from vp, ordered low then high per axis, and ignores z. The result goes through a
// local matrix, so an error leaves the stored mapping as it was.
void wm_vwmap(WDO_REC* wdo, const float vp[6], int32_t& err) {
  const float win[4] = {-wdo->wdo_width / 2, wdo->wdo_width / 2, -wdo->wdo_height / 2,
                        wdo->wdo_height / 2};
  const float v4[4] = {vp[0], vp[1], vp[2], vp[3]};
  GiMx3 m;
  gi_pevmm(win, v4, err, m);
  if (err == 0) std::memcpy(wdo->view_mapping_mx, m, sizeof m);
}

void wm_vwmap3(WDO_REC* wdo, const float vp[6], int32_t& err) {
  const float win[4] = {-wdo->wdo_width / 2, wdo->wdo_width / 2, -wdo->wdo_height / 2,
                        wdo->wdo_height / 2};
  const int32_t pj = wdo->perspective != 0 ? 1 : 0;
  gi_pevmm3(0, win, vp, pj, wdo->perspective_ref_pt[0], wdo->perspective_ref_pt[1],
            wdo->perspective_ref_pt[2], wdo->view_plane_distance, wdo->far_clip_distance,
            wdo->near_clip_distance, err, mx(wdo->view_mapping_mx));
}

void wm_vwsetup(WDO_REC* wdo, const float& llx, const float& lly, const float& llz,
                const float& urx, const float& ury, const float& urz, int32_t& err) {
  const float ox = wdo->vwpt_ur[0] - wdo->vwpt_ll[0];
  const float oy = wdo->vwpt_ur[1] - wdo->vwpt_ll[1];
  // Without WDO_STRETCH the window size follows the viewport, so the drawing keeps its scale: a
  // viewport narrowed from 0.5 to 0.25 turns a width of 100 into 50. A zero old extent skips the
  // division and leaves that size alone.
  if ((wdo->flags & WDO_STRETCH) == 0) {
    if (ox != 0.0f) wdo->wdo_width *= (urx - llx) / ox;
    if (oy != 0.0f) wdo->wdo_height *= (ury - lly) / oy;
  }
  wdo->vwpt_ll[0] = llx;
  wdo->vwpt_ll[1] = lly;
  wdo->vwpt_ll[2] = llz;
  wdo->vwpt_ur[0] = urx;
  wdo->vwpt_ur[1] = ury;
  wdo->vwpt_ur[2] = urz;
  gi_psedm(1);
  const CONFIG* cfg = wdo->config_id != 0 ? wm_findcfg(wdo->config_id) : nullptr;
  for (SLLQEL* e = wdo->icons.head; e != nullptr; e = e->next) {
    auto* icn = reinterpret_cast<ICONREC*>(e);
    // This icon hangs at the point its configuration holds; without a configuration it keeps the
    // point it had.
    if (icn->hdr.id == ICN_CFGDRAG) {
      if (cfg != nullptr) {
        icn->hang_pt[0] = cfg->icon_pt[0];
        icn->hang_pt[1] = cfg->icon_pt[1];
      }
    } else {
      wm_hangpt(icn->hang_pt, llx, lly, llz, urx, ury, urz, icn->hdr.id, icn->icon_size[0],
                icn->icon_size[1], icn->icon_size[2]);
    }
    int32_t e2 = 0;
    gi_ptr3(icn->hang_pt[0], icn->hang_pt[1], icn->hang_pt[2], e2, mx(icn->mdl_mx));
    gi_opnst(icn->str_id);
    gi_psep(1);
    gi_pslmt3(mx(icn->mdl_mx), 2);
    gi_clsst();
  }
  gi_psedm(0);
  const float vp[6] = {llx, urx, lly, ury, llz, urz};
  const int32_t bdcol = wm_colr(wdo->pal_p, 3);
  if (wdo->mode == 2) {
    wm_vwmap3(wdo, vp, err);
    gi_setvwrep3(wmca.wkid, wdo->vwpt_id, mx(wdo->view_or_mx), mx(wdo->view_mapping_mx), vp,
                 flag01(wdo->xy_clip), flag01(wdo->near_clip), flag01(wdo->far_clip),
                 flag01(wdo->bg_shield), wdo->bg_colori, flag01(wdo->bdr_flag), bdcol,
                 flag01(wdo->wdo_vsby));
  } else {
    wm_vwmap(wdo, vp, err);
    GiMx3 orient, map;
    std::memcpy(orient, wdo->view_or_mx, sizeof orient);
    std::memcpy(map, wdo->view_mapping_mx, sizeof map);
    const float clip[4] = {llx, urx, lly, ury};
    gi_setvwrep(wmca.wkid, wdo->vwpt_id, orient, map, clip, flag01(wdo->xy_clip),
                flag01(wdo->bg_shield), wdo->bg_colori, flag01(wdo->bdr_flag), bdcol,
                flag01(wdo->wdo_vsby));
  }
  // Comes after the icon loop, which gave the orientation icon a bare translation; with WDO_VOI
  // set, WMDRWICN writes that matrix again with the view angles included.
  if (wdo->icon_root != 0) WMDRWICN(wdo);
}

// The matrix put into the icon root derives from the window's current one, so this has to run
// again after a change of viewport, size or angle. Callers check first that icon_root is not 0.
void WMDRWICN(WDO_REC* wdo) {
  GiMx4 m;
  int32_t err = 0;
  wm_wdomx(wdo, err, m);
  if (err != 0) return;
  const int32_t ortype = wdo->mode == 2 ? ICN_VWOR3D : ICN_VWOR2D;
  gi_psedm(1);
  GiMx4 inv;
  gi_bldvwmx(m, inv);
  gi_opnst(wdo->icon_root);
  gi_psep(1);
  gi_psgmt3(inv);
  gi_clsst();
  if ((wdo->flags & WDO_VOI) != 0) {
    auto* icn = reinterpret_cast<ICONREC*>(SLLFIND(&wdo->icons, ortype));
    if (icn != nullptr) {
      GiMx4 t, r, rinv, l;
      int32_t e1 = 0, e2 = 0, e3 = 0;
      gi_pbltm3(0, 0, 0, icn->hang_pt[0], icn->hang_pt[1], icn->hang_pt[2], 0, 0, 0, 1, 1, 1, e1,
                t);
      gi_pbltm3(0, 0, 0, 0, 0, 0, wdo->angle_x, wdo->angle_y, wdo->angle_z, 1, 1, 1, e2, r);
      gi_bldvwmx(r, rinv);
      gi_pcom3(t, rinv, e3, l);
      // An error in any of the three steps keeps the icon's present matrix.
      if (e1 == 0 && e2 == 0 && e3 == 0) {
        gi_opnst(icn->str_id);
        gi_psep(1);
        gi_pslmt3(l, 2);
        gi_clsst();
      }
    }
  }
  gi_psedm(0);
}

void wm_rdrwmdl() {
  int32_t flt = 0, st = 0;
  el_fltnew(flt, st);
  if (st != 0) return;
  const int32_t type = 2050, sub = -1;
  el_flttype(flt, 1, 1, &type, &sub, st);
  const int32_t kinds[2] = {4, 0};
  const int32_t scope = -65279;
  ctx_push(0, kinds, scope, -5, flt, st);
  int32_t count = 0;
  ctx_nth(1, count);
  if (count > 0) {
    ctx_pushaux1(kinds, scope, -5, flt, st);
    gi_deferupd(0, 0);
    const ELEM_REF w1{0, 0};
    int32_t w2 = 0;
    dp_elem(1, 1, w1, w2);
    dp_elem(1, 0, w1, w2);
    ctx_popaux1(st);
  }
  // Popped even when nothing was found, since the matching push does not depend on the count; the
  // filter is freed last because both contexts were opened with it.
  ctx_pop(st);
  el_fltfree(flt, st);
}

void wm_saveview(WDO_REC* wdo, int32_t& status) {
  if (!wm_ready() || wdo == nullptr) {
    status = 4;
    return;
  }
  wdo->sv_scale = wdo->scale;
  wdo->sv_angle = wdo->angle_z;
  std::memcpy(wdo->sv_center, wdo->wdo_center, sizeof wdo->sv_center);
  wdo->sv_width = wdo->wdo_width;
  wdo->sv_height = wdo->wdo_height;
  // The saved view keeps its own copy of the parameters: the live block is freed when the
  // view setter changes its size.
  gi_freep(wdo->sv_parm_p);
  wdo->sv_parm_p = nullptr;
  wdo->sv_parm_size = 0;
  // Sizes count 4-byte words, so a size of 2 copies 8 bytes. With no block or no memory the saved
  // pointer stays null and the size 0, yet the view is still marked saved, so readers must test
  // the pointer.
  if (wdo->app_wdo_parm_p != nullptr && wdo->app_wdo_parm_size > 0) {
    wdo->sv_parm_p = static_cast<int32_t*>(gi_getmemp(4 * wdo->app_wdo_parm_size));
    if (wdo->sv_parm_p != nullptr) {
      std::memcpy(wdo->sv_parm_p, wdo->app_wdo_parm_p,
                  4u * static_cast<uint32_t>(wdo->app_wdo_parm_size));
      wdo->sv_parm_size = wdo->app_wdo_parm_size;
    }
  }
  wdo->sv_flag = 1;
  status = 0;
}

/*
 * Takes the pending event in ev_input for the window whose view it fell in. ev_gwinevt finds that
 * window, notes it in ev_state and branches on the event class; picks on the window's icons start
 * a move, a stretch or a configuration drag. Those operations wait for a second event of their
 * own, which overwrites ev_input, so data of the first pick must be read before the wait. Their
 * new corners end in wm_vwsetup. The handled flag tells the caller whether the event was taken,
 * and result whether the command gets an input.
 */
#include "session/evwin.h"

#include <algorithm>

#include "display/screen/dparea.h"
#include "graphics/gica.h"
#include "graphics/giecho.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/wmlayout.h"
#include "phigs/phigs.h"
#include "session/evdisp.h"
#include "session/evsnap.h"
#include "session/evstate.h"
#include "session/evview.h"
#include "session/fktab.h"
#include "session/popup.h"
#include "session/setupfile.h"
#include "tavrin.h"
#include "winlib/winlib.h"

int32_t ev_b4drag = 0;
EV_ICONWAIT ev_iconwait = ev_waitcls;
EV_MDLPICK ev_mdlpick = nullptr;

// Mode 0 takes a choice event only if no earlier handler has and its pending class is 1 or 2;
// another choice leaves the flag and handled alone.
void evtsyn(const int32_t& mode, const int32_t&, int32_t& handled, int32_t& status) {
  status = 0;
  switch (mode) {
    case 0:
      if (ev_input.cls == 4 && handled == 0) {
        const int32_t p = ev_pendcls(ev_input.chdev, ev_input.chvalue);
        if (p == 1 || p == 2) {
          ev_b4drag = 0;
          handled = 1;
        }
      }
      break;
    case 1:
      ev_b4drag = 1;
      break;
    case 2:
      if (ev_b4drag == 0) status = 1;
      break;
    default:
      break;
  }
}

// A point in the window that ev_findwmca reports refits the view of the current window, which is
// the one from WMQCURWD and not wdoid, and gives the command nothing. Elsewhere the point goes to
// the command as state 2.
void ev_winloc(const int32_t& wdoid, int32_t&, int32_t&, int32_t& handled, int32_t& result,
               int32_t& status) {
  status = 0;
  const int32_t active = ev_findwmca();
  if (active != 0 && wdoid == active) {
    int32_t cur = 0, st = 0;
    WMQCURWD(cur, st);
    const float c[2] = {ev_input.pt[0], ev_input.pt[1]};
    wm_refitvw(cur, 4, 0.0f, 0.0f, c, st);
    wmupd(&st);
    handled = 1;
    result = 0;
    return;
  }
  handled = 1;
  result = 1;
  if (setup_vals.ap_snap == 2) ev_snappos(wdoid);
  ev_state.state = 2;
  ev_state.x = ev_input.pt[0];
  ev_state.y = ev_input.pt[1];
  ev_state.z = ev_input.pt[2];
}

namespace {

// The nested wait: a locator or pick gives a screen point (true); the choice-button press
// or a session without host ends it without one (false).
bool iconpoint(EV_INPUT& in, float pt[2]) {
  for (;;) {
    ev_iconwait(ev_gwin.wk, EV_ICONTIMEOUT);
    if (in.cls == 1 || in.cls == 5) {
      const float* p = in.cls == 1 ? in.pt : in.pickpt;
      int32_t mode = 0, view = in.viewidx;
      float x = p[0], y = p[1], z = p[2], xo = x, yo = y, zo = z;
      cvtwc(&mode, &view, &x, &y, &z, &xo, &yo, &zo);
      // The event is rewritten as a screen point: view 0 matches the new coordinates, and depth 0
      // stops the old pick path from being read with them.
      in.pt[0] = xo, in.pt[1] = yo, in.pt[2] = zo;
      in.viewidx = 0;
      if (in.cls == 5) in.depth = 0;
      pt[0] = xo, pt[1] = yo;
      return true;
    }
    if (in.cls == 4 && in.chdev == 2 && in.chvalue == in.buttons[EV_CHDOWN]) return false;
    if (in.cls == 0 && ev_nohost != 0) return false;
  }
}

void screenrect(float& x0, float& x1, float& y0, float& y1) {
  qrygeo(&x0, &x1, &y0, &y1);
}

void echostart(int32_t type, const float* from) {
  const float box[3] = {0, 0, 0};
  const float p[3] = {from[0], from[1], 0.0f};
  gi_inpecho(3, type, 0, box, ev_input.viewidx, p);
}

void echoend() {
  const float box[3] = {0, 0, 0}, p[3] = {0, 0, 0};
  gi_inpecho(2, 1, 0, box, 0, p);
}

}  // namespace

// Waits for a point, puts the lower-left corner there as far as the screen allows and shifts the
// window with its icons. A cancelled wait moves nothing and leaves status 0.
void ev_wdomove(WDO_REC* wdo, EV_INPUT& in, int32_t& status) {
  status = 0;
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if (wdo == nullptr) return;
  // The outline: a closed polyline through the viewport corners.
  int32_t sid = 0, st = 0;
  VIDget(sid, st);
  const bool outline = st == 0 && sid != 0;
  if (outline) {
    const float xs[5] = {wdo->vwpt_ll[0], wdo->vwpt_ur[0], wdo->vwpt_ur[0], wdo->vwpt_ll[0],
                         wdo->vwpt_ll[0]};
    const float ys[5] = {wdo->vwpt_ll[1], wdo->vwpt_ll[1], wdo->vwpt_ur[1], wdo->vwpt_ur[1],
                         wdo->vwpt_ll[1]};
    const int32_t n = 5, lt = 1, col = wm_colr(wmca.defpal, 1);
    gi_opnst(sid);
    gi_psln(lt);
    gi_psplci(col);
    gi_ppl(n, xs, ys);
    gi_clsst();
    gi_pxpostv(ev_gwin.wk, 0, sid, 1.0f);
    echostart(8, in.pickpt);
  }
  float pt[2];
  const bool moved = (wdo->flags & WDO_MOVE) != 0 && iconpoint(in, pt);
  if ((wdo->flags & WDO_MOVE) == 0) status = 3;
  if (moved) {
    float x0, x1, y0, y1;
    screenrect(x0, x1, y0, y1);
    const float w = wdo->vwpt_ur[0] - wdo->vwpt_ll[0], h = wdo->vwpt_ur[1] - wdo->vwpt_ll[1];
    // Keeps the whole window on the screen: with a screen from 0 to 1 and a width of 0.4, a point
    // at 0.9 gives min(0.9, 0.6) = 0.6. For a window wider than the screen the outer max wins and
    // the corner sits at x0.
    const float nx = std::max(x0, std::min(pt[0], x1 - w));
    const float ny = std::max(y0, std::min(pt[1], y1 - h));
    const float dx = nx - wdo->vwpt_ll[0], dy = ny - wdo->vwpt_ll[1];
    int32_t s2 = 0;
    ev_wdoshift(wdo, nx, ny, 0.0f, wdo->vwpt_ur[0] + dx, wdo->vwpt_ur[1] + dy, wdo->vwpt_ur[2],
                s2);
    if (s2 != 0) status = 3;
  }
  // Runs after a cancelled wait too. The structure is taken off the workstation and deleted before
  // its id goes back, so the id is free when it is next handed out.
  if (outline) {
    echoend();
    gi_pxupostv(ev_gwin.wk, 0, sid);
    pdst(&sid);
    VIDret(sid, st);
  }
}

// The upper-left corner is the anchor and the point gives the opposite corner. The point may lie
// on either side of the anchor, since min and max sort the edges afterwards.
void ev_wdosize(WDO_REC* wdo, EV_INPUT& in, int32_t& status) {
  status = 0;
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if (wdo == nullptr) return;
  if ((wdo->flags & WDO_WDOSZ) == 0) {
    status = 3;
    return;
  }
  const float anchor[2] = {wdo->vwpt_ll[0] - 1.3333f * scr_word(12),
                           wdo->vwpt_ur[1] + 0.75f * scr_word(13)};
  echostart(5, anchor);
  float pt[2];
  if (iconpoint(in, pt)) {
    float x0, x1, y0, y1;
    screenrect(x0, x1, y0, y1);
    const float px = std::max(x0, std::min(pt[0], x1));
    const float py = std::max(y0, std::min(pt[1], y1));
    const float fx = wdo->vwpt_ll[0], fy = wdo->vwpt_ur[1];
    const float xlo = std::min(fx, px);
    // No side gets below 0.06: with the anchor at x 0.2 and the point at 0.22, xlo is 0.2 and xhi
    // becomes 0.26. Vertically the top edge is kept and the bottom one is pushed down.
    const float xhi = std::max(std::max(fx, px), xlo + 0.06f);
    const float yhi = std::max(fy, py);
    const float ylo = std::min(std::min(fy, py), yhi - 0.06f);
    int32_t err = 0;
    wm_vwsetup(wdo, xlo, ylo, wdo->vwpt_ll[2], xhi, yhi, wdo->vwpt_ur[2], err);
    if (err != 0) status = 3;
  }
  echoend();
}

// Moves the configuration's drag point and gives its windows the corners that follow from it. A
// missing record is status 3 here, while the move and the stretch return status 0 for one.
void ev_confdrag(CONFIG* cfg, EV_INPUT& in, int32_t& status) {
  status = 0;
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if (cfg == nullptr) {
    status = 3;
    return;
  }
  if (cfg->drag_str_id != 0) gi_pxpostv(ev_gwin.wk, 0, cfg->drag_str_id, 1.0f);
  echostart(8, in.pickpt);
  float pt[2];
  if (iconpoint(in, pt)) {
    // A constrained axis keeps its old icon_pt value. A free one stays 0.02 inside the
    // configuration, so with edges 0 and 1 a point at 1.3 gives 0.98.
    if (cfg->cons_x == 0)
      cfg->icon_pt[0] =
          std::max(cfg->config_ll[0] + 0.02f, std::min(pt[0], cfg->config_ur[0] - 0.02f));
    if (cfg->cons_y == 0)
      cfg->icon_pt[1] =
          std::max(cfg->config_ll[1] + 0.02f, std::min(pt[1], cfg->config_ur[1] - 0.02f));
    gi_deferupd(0, 0);
    int32_t multi = 0;
    qmultm(&multi);
    for (int32_t i = 0; i < cfg->nwdo && i < 4; ++i) {
      WDO_REC* w = wm_findwdo(cfg->wdo[i]);
      if (w == nullptr) continue;
      float ll[3] = {w->vwpt_ll[0], w->vwpt_ll[1], w->vwpt_ll[2]};
      float ur[3] = {w->vwpt_ur[0], w->vwpt_ur[1], w->vwpt_ur[2]};
      // Only flagged edges follow the point; the others keep their place. With icon_pt at x 0.4, a
      // window flagged xr ends at 0.4 and one flagged xl starts there, so the two still meet.
      if (cfg->xl[i] != 0) ll[0] = cfg->icon_pt[0];
      if (cfg->xr[i] != 0) ur[0] = cfg->icon_pt[0];
      if (cfg->yb[i] != 0) ll[1] = cfg->icon_pt[1];
      if (cfg->yt[i] != 0) ur[1] = cfg->icon_pt[1];
      int32_t err = 0;
      wm_vwsetup(w, ll[0], ll[1], ll[2], ur[0], ur[1], ur[2], err);
      if (err != 0) status = 3;
      if (multi != 0) {
        int32_t second = 0;
        wm_fndwdo(cfg->wdo[i], second);
        WDO_REC* w2 = second != 0 ? wm_findwdo(second) : nullptr;
        if (w2 != nullptr) wm_vwsetup(w2, ll[0], ll[1], ll[2], ur[0], ur[1], ur[2], err);
      }
    }
  }
  echoend();
  if (cfg->drag_str_id != 0) gi_pxupostv(ev_gwin.wk, 0, cfg->drag_str_id);
}

void ev_wdoshift(WDO_REC* wdo, const float& llx, const float& lly, const float& llz,
                 const float& urx, const float& ury, const float& urz, int32_t& status) {
  status = 0;
  if (wdo == nullptr) {
    status = 3;
    return;
  }
  // The shift is the new lower-left corner minus the stored one, so it has to be taken before
  // wm_vwsetup replaces the corners.
  const float dx = llx - wdo->vwpt_ll[0], dy = lly - wdo->vwpt_ll[1],
              dz = llz - wdo->vwpt_ll[2];
  gi_psedm(1);
  for (SLLQEL* e = wdo->icons.head; e != nullptr; e = e->next) {
    auto* icn = reinterpret_cast<ICONREC*>(e);
    icn->hang_pt[0] += dx, icn->hang_pt[1] += dy, icn->hang_pt[2] += dz;
    if (icn->str_id == 0) continue;
    GiMx4 m;
    int32_t err = 0;
    gi_ptr3(icn->hang_pt[0], icn->hang_pt[1], icn->hang_pt[2], err, m);
    gi_opnst(icn->str_id);
    gi_pslmt3(m, 3);
    gi_clsst();
  }
  gi_psedm(0);
  // wm_vwsetup stores the corners and sets the view mapping and representation again.
  wm_vwsetup(wdo, llx, lly, llz, urx, ury, urz, status);
  if (wdo->icon_root != 0) WMDRWICN(wdo);
}

// Returns at once if handled is already set. Classes outside 1 to 5 leave handled at 0, so the
// event stays open for another handler.
void ev_gwinevt(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result,
                int32_t& status) {
  status = 0;
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if (handled != 0) return;
  if (gi_qcommon1() == nullptr) {
    status = 4;
    return;
  }
  WDO_REC* wdo = nullptr;
  for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd) {
    auto* w = reinterpret_cast<WDO_REC*>(e);
    if (w->vwpt_id == ev_input.viewidx) {
      wdo = w;
      break;
    }
  }
  if (wdo == nullptr) {
    evtsyn(0, 1, handled, status);
    return;
  }
  const int32_t id = wdo->hdr.id;
  ev_state.source = 1;
  ev_state.wdoid = id;
  ev_state.viewidx = ev_input.viewidx;
  switch (ev_input.cls) {
    case 1:
      ev_winloc(id, pick, key, handled, result, status);
      return;
    case 2:
      handled = 1;
      result = 1;
      ev_state.state = 9;
      return;
    case 3:
      atnval(id, pick, key, handled, result, status);
      return;
    case 4:
      ev_viewkey(id, pick, key, handled, result, status);
      return;
    case 5:
      break;
    default:
      return;
  }
  // From here the pick counts as taken with result 0, even if it hits nothing known; only the
  // branches below can raise the result.
  handled = 1;
  result = 0;
  const int32_t s = ev_input.depth >= 1 ? ev_input.path[0][0] : 0;
  const int32_t p = ev_input.depth >= 1 ? ev_input.path[0][1] : 0;
  if (ev_input.depth >= 1 && wdo->icon_root != 0 && s == wdo->icon_root) {
    switch (p) {
      case ICN_MOVE:
        ev_wdomove(wdo, ev_input, status);
        return;
      case ICN_SIZE:
        ev_wdosize(wdo, ev_input, status);
        return;
      case ICN_CFGDRAG: {
        CONFIG* cfg = wm_findcfg(wdo->config_id);
        if (cfg != nullptr) ev_confdrag(cfg, ev_input, status);
        return;
      }
      case ICN_ACTIVE:
        break;
      default:
        status = 3;
        return;
    }
    int32_t st = 0;
    if (ev_curwdo() == 1) {
      WMACTWDO(id, st);
      const int32_t active = ev_findwmca();
      if (active != 0) {
        int32_t w = active, tok = 0, code = 3;
        wmdprq(&w, &tok, nullptr, &code, &st);
        wmupd(&st);
      }
    } else if (key == 1) {
      int32_t cur = 0;
      // Read before WMACTWDO, since activating the picked window could change the answer; pickmdl
      // keeps the window that was current until then.
      WMQCURWD(cur, st);
      ev_state.pickmdl = cur;
      WMACTWDO(id, st);
      ev_state.state = 6;
      fk_curkey(ev_state.keycode);
      result = 1;
      int32_t one = 1;
      winlib_call(8, {&one});
    }
    return;
  }
  if (ev_curwdo() == 0) return;
  if (ev_input.depth < 1) return;
  // The first model with the picked structure among its roots gets the pick, and the search ends
  // there even when no routine is set.
  for (SLLQEL* e = wdo->models.head; e != nullptr; e = e->next) {
    auto* m = reinterpret_cast<MDLINFO*>(e);
    for (SLLQEL* r = m->roots.head; r != nullptr; r = r->next) {
      if (r->id != s) continue;
      if (ev_mdlpick != nullptr) ev_mdlpick(m->pp, m->token, id, pick, key, handled, result, status);
      return;
    }
  }
}

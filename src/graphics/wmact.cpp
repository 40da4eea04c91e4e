// Making a window current, multi-window mode and the overview window with the frame of the
// current window's view.
#include <cmath>
#include <cstring>

#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"

// Structure id of the frame on display, 0 when there is none; wm_ovwdraw alone sets and clears it
// here.
int32_t wm_framestr = 0;

namespace {

// Repaints a window's ACTIVE icon with the interior and text colours of the default palette
// and re-attaches its drag handle; the status of the last icon operation.
int32_t repaint(WDO_REC* w, int32_t interior, int32_t text) {
  int32_t st = 0;
  auto* act = reinterpret_cast<ICONREC*>(SLLFIND(&w->icons, ICN_ACTIVE));
  if (act != nullptr) {
    st = wm_posticon(2, w, act);
    gi_opnst(act->str_id);
    // Elements 2 and 3 are the two colours. Deleting them and writing the new pair after element 1
    // keeps the structure the same length, however often the window changes colour.
    gi_pdelra(2, 3);
    gi_psep(1);
    gi_psici(wm_colr(wmca.defpal, interior));
    gi_pstxci(wm_colr(wmca.defpal, text));
    gi_clsst();
    st = wm_posticon(1, w, act);
  }
  auto* drag = reinterpret_cast<ICONREC*>(SLLFIND(&w->icons, ICN_CFGDRAG));
  if (drag != nullptr) {
    st = wm_posticon(2, w, drag);
    st = wm_posticon(1, w, drag);
  }
  return st;
}

}  // namespace

void WMACTWDO(const int32_t& wdoid, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  status = 0;
  // The overview window is never made current here: the call succeeds and changes nothing.
  if (wdoid == wmca.ovwdo) return;
  if ((wmca.flags & WM_MULTI) != 0 && wmca.curwdo != wdoid) {
    WDO_REC* cur = wmca.curwdo != 0 ? wm_findwdo(wmca.curwdo) : nullptr;
    if (cur != nullptr && cur->hdr.id != wmca.ovwdo) status = repaint(cur, 8, 2);
    status = repaint(w, 5, 6);
  }
  // The old id is kept for the test below. curwdo changes before the redraw requests because
  // wm_ovwdraw asks for the current window when it runs.
  const int32_t prev = wmca.curwdo;
  wmca.curwdo = wdoid;
  int32_t st = 0;
  wm_setvwctx(w->mode, wdoid, w->scale, w->angle_z, st);
  if (prev != wdoid && wmca.ovwdo != 0 && wmca.ovwdo != prev) {
    for (SLLQEL* e = wm_findwdo(wmca.ovwdo) != nullptr ? wm_findwdo(wmca.ovwdo)->models.head
                                                       : nullptr;
         e != nullptr; e = e->next) {
      auto* m = reinterpret_cast<MDLINFO*>(e);
      int32_t ov = wmca.ovwdo, token = m->token, code = 3, s2 = 0;
      TAVRIN_DPFN dp = m->dp;
      // This only queues the redraw; the frame moves to the new window's view at the next wmupd.
      wmdprq(&ov, &token, &dp, &code, &s2);
    }
  }
}

void WMSETMLT(const int32_t& flag, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if (flag != 0 && flag != 1) {
    status = 3;
    return;
  }
  status = 0;
  const int32_t now = (wmca.flags & WM_MULTI) != 0 ? 1 : 0;
  if (flag == now) return;
  int32_t counted = 0;
  for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd) {
    auto* w = reinterpret_cast<WDO_REC*>(e);
    if (w->hdr.id == wmca.ovwdo) continue;
    WMSETACT(w, flag, status);
    if (status != 0) break;
    ++counted;
  }
  wmca.flags = flag == 1 ? (wmca.flags | WM_MULTI) : (wmca.flags & ~WM_MULTI);
  // With exactly one window besides the overview there is no doubt which is current. With two or
  // more, curwdo stays as it was.
  if (flag == 1 && counted == 1) {
    for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd)
      if (reinterpret_cast<WDO_REC*>(e)->hdr.id != wmca.ovwdo) {
        wmca.curwdo = reinterpret_cast<WDO_REC*>(e)->hdr.id;
        break;
      }
  }
}

void WMSETOVW(const int32_t& wdoid, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if (wm_findwdo(wdoid) == nullptr) {
    status = 3;
    return;
  }
  // Set before the routine is attached, since wm_ovwdraw finds its target window through
  // wmca.ovwdo.
  wmca.ovwdo = wdoid;
  WMADDMDL(wdoid, 1, wm_ovwdraw, wm_nopp, status);
}

void wm_nopp(int32_t*, int32_t* status) {
  if (status != nullptr) *status = 0;
}

// Code 1 draws, 3 removes the old frame and draws again, and other codes only remove it.
void wm_ovwdraw(int32_t* token, int32_t* code) {
  (void)token;
  if (code == nullptr || !wm_ready()) return;
  const int32_t c = *code;
  int32_t st = 0;
  // The old frame goes once: a released id may be handed out again at once.
  if (c != 1 && wm_framestr != 0) {
    WMUNPOST(wmca.ovwdo, wm_framestr, 1, wm_ovwdraw, st);
    VIDret(wm_framestr, st);
    gi_pdst(wm_framestr);
    // Zeroed here because the early returns below may leave no new frame, and the old id must not
    // be released twice.
    wm_framestr = 0;
  }
  if (c != 1 && c != 3) return;
  int32_t cur = 0;
  WMQCURWD(cur, st);
  const WDO_REC* w = st == 0 ? wm_findwdo(cur) : nullptr;
  // A 3-D current window has no 2-D view to outline: no frame.
  if (w == nullptr || w->mode != 1 || wm_findwdo(wmca.ovwdo) == nullptr) return;
  float view[6];
  int32_t count = 0;
  WMQVW2D(cur, 0, view, count, nullptr, st);
  if (st != 0 && st != 1) return;
  const double a = view[1], cx = view[2], cy = view[3], wd = view[4], ht = view[5];
  // Centre (10, 5) with size 8 by 4 gives corners (6, 3) and (14, 7). The fifth point repeats the
  // first to close the outline.
  const double x0 = cx - wd / 2, y0 = cy - ht / 2, x1 = x0 + wd, y1 = y0 + ht;
  double px[5] = {x0, x1, x1, x0, x0}, py[5] = {y0, y0, y1, y1, y0};
  if (a != 0.0) {
    const double ca = std::cos(a), sa = std::sin(a);
    for (int k = 0; k < 5; ++k) {
      const double dx = px[k] - cx, dy = py[k] - cy;
      // Turns each corner about the view centre, angle in radians. In the example a quarter turn
      // takes (6, 3) to (12, 1).
      px[k] = ca * dx - sa * dy + cx;
      py[k] = sa * dx + ca * dy + cy;
    }
  }
  float fx[5], fy[5];
  for (int k = 0; k < 5; ++k) {
    fx[k] = static_cast<float>(px[k]);
    fy[k] = static_cast<float>(py[k]);
  }
  int32_t id = 0;
  VIDget(id, st);
  if (st != 0 || id == 0) return;
  wm_framestr = id;
  gi_pemst(id);
  gi_opnst(id);
  const int32_t name = 1;
  gi_pads(1, &name);
  // The pick id is the current window's id, so picking the frame tells which window it stands for.
  gi_pspkid(cur);
  gi_psplci(3);
  gi_pslwsc(2.0f);
  gi_ppl(5, fx, fy);
  gi_clsst();
  WMPOSTRT(wmca.ovwdo, id, 0.99f, 1, wm_ovwdraw, st);
}

// The host's full screen refresh: the screen laid out again for the workstation's display
// space, the screen areas and message lines re-laid, the session's configuration, auxiliary,
// overview and secondary-view windows put back on the new geometry, every window's view
// re-fitted to its viewport, and the string device of the window library started again.
#include <cstring>

#include "base/words.h"
#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "display/screen/dpcpanel.h"
#include "display/screen/dpwpanel.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/giupd.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "phigs/phigs.h"
#include "session/popup.h"
#include "tavrin.h"
#include "ui/msgarea.h"

namespace {

bool outside(const float ll[3], const float ur[3], const float g[4]) {
  return ll[0] < g[0] || ur[0] > g[1] || ll[1] < g[2] || ur[1] > g[3] || ll[0] > g[1] ||
         ur[0] < g[0] || ll[1] > g[3] || ur[1] < g[2];
}

// Puts the window at the fractions (f0..f1 of the width, f2..f3 of the height) of the
// geometry when its viewport leaves the geometry.
void keep_on_screen(int32_t id, const float g[4], float f0, float f1, float f2, float f3) {
  if (id == 0) return;
  float ll[3] = {0, 0, 0}, ur[3] = {0, 0, 0};
  int32_t sp = 0, st = 0;
  WMQVPEXT(id, ll, ur, sp, st);
  if (st != 0 || !outside(ll, ur, g)) return;
  const float W = g[1] - g[0], H = g[3] - g[2];
  const float nl[3] = {g[0] + f0 * W, g[2] + f2 * H, 0}, nu[3] = {g[0] + f1 * W, g[2] + f3 * H, 1};
  WMSETVPT(id, nl, nu, st);
}

}  // namespace

void wm_refrsh() {
  int32_t n = 1, err = 0, count = 0, wk = 0;
  pqopwk(&n, &err, &count, &wk);
  if (err == 2 || count <= 0) return;
  wk = phstat.wkid != 0 ? phstat.wkid : wk;
  const int32_t regen = 1;
  puwk(&wk, &regen);
  int32_t units = 0, rx = 0, ry = 0, rz = 0;
  float dx = 0, dy = 0, dz = 0, mx = 0, my = 0, mz = 0;
  gi_pqdsp3(phstat.curtype, err, units, dx, dy, dz, rx, ry, rz, mx, my, mz);
  gi_setscrn();
  const float a[4] = {scr_word(16), scr_word(17), scr_word(18), scr_word(19)};
  float b[4];
  dp_qbox4(b[0], b[1], b[2], b[3]);
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  // The screen areas are laid out again from the new screen geometry.
  dp_areasrelay();
  // Message lines: marked modified, laid out again, their drawn copies blanked, redrawn.
  for (int32_t k = 1; k <= 3; ++k) {
    msgarea.modified[k - 1] = 1;
    dp_msgarea(k, msgarea.fmt[k - 1]);
    TEXT16* row = ms_row(4 + k);
    for (int32_t c = 0; c < MS_COLS; ++c) row[c] = TX_BLANK;
  }
  gi_updmsg();
  int32_t st = 0;
  const float W = g[1] - g[0], H = g[3] - g[2];
  // The configuration: its icon point keeps its place relative to the extent, (0, 0)
  // comes back centred.
  if (phstat.ses_cfg != 0) {
    float icon[2] = {0, 0}, ll[2] = {0, 0}, ur[2] = {0, 0};
    WMQCFGPT(phstat.ses_cfg, icon, ll, ur, st);
    if (st == 0) {
      float p[2];
      if (icon[0] == 0.0f && icon[1] == 0.0f) {
        p[0] = g[0] + 0.5f * W;
        p[1] = g[2] + 0.5f * H;
      } else {
        for (int k = 0; k < 2; ++k) {
          const float lo = ll[k], span = ur[k] - ll[k];
          const float f = span != 0.0f ? (icon[k] - lo) / span : 0.5f;
          p[k] = g[2 * k] + f * (g[2 * k + 1] - g[2 * k]);
        }
      }
      const float nl[2] = {g[0], g[2]}, nu[2] = {g[1], g[3]};
      WMSETCFX(phstat.ses_cfg, p, nl, nu, st);
    }
  }
  keep_on_screen(phstat.ses_auxwdo, g, 0.0625f, 0.5625f, 0.4375f, 0.9375f);
  keep_on_screen(phstat.ses_ovwdo, g, 0.001f, 0.25f, 0.001f, 0.25f);
  if (phstat.ses_secwdo != 0) {
    int32_t kind = 0, ref[2] = {0, 0};
    if (phstat.ses_multi != 0) getvdt(&kind, ref);
    if (phstat.ses_multi == 0 || kind == 2) {
      const float nl[3] = {g[0], g[2], 0}, nu[3] = {g[1], g[3], 1};
      WMSETVPT(phstat.ses_secwdo, nl, nu, st);
    }
  }
  // Every window's view re-fitted to its viewport (all of them: nothing relies on a cap).
  constexpr int32_t kMaxWindows = 256;
  int32_t ids[kMaxWindows], nw = 0;
  WMLSTWDO(kMaxWindows, nw, ids, st);
  const float g1 = scr_word(14), g2 = scr_word(15), sw = scr_word(1);
  for (int32_t i = 0; i < nw && i < kMaxWindows; ++i) {
    float view[6], ll[3], ur[3];
    int32_t parms[2] = {0, 0}, pc = 0, sp = 0;
    WMQVW2D(ids[i], 2, view, pc, parms, st);
    if (st != 0 && st != 1) continue;
    WMQVPEXT(ids[i], ll, ur, sp, st);
    if (st != 0) continue;
    const float fx = W != 0.0f ? (ur[0] - ll[0]) / W : 1.0f;
    const float fy = H != 0.0f ? (ur[1] - ll[1]) / H : 1.0f;
    view[4] = fx * g1 * view[0];
    view[5] = fy * g2 * view[0];
    if (pc < 2) parms[1] = 0;
    parms[0] = word_fromflt(sw != 0.0f ? g1 * view[0] / sw : 0.0f);
    WMSETVW2(ids[i], view, 2, parms, st);
  }
  dp_rbldarea(3, st);
  dp_rbldgrp1(3, st);
  dp_rbldgrp2(3, st);
  ev_popdisp(10003014, 0, 0);
  // The string device of the window library, with its echo area below the message lines.
  const float off = 0.0f;  // display generation's display offset (gi_qdspbox gives 0)
  phstat.strecho[0] = a[0] * mx;
  phstat.strecho[1] = (a[1] - 0.75f * b[2]) * mx;
  phstat.strecho[2] = a[2] * my;
  phstat.strecho[3] = 1.9f * off;
  phstat.strecho[4] = 0.0f;
  phstat.strecho[5] = mz;
  phstat.strdev = 1;
  std::memset(phstat.strinit, ' ', sizeof phstat.strinit);
  wm_wlset(wk, 1, 0, 0);
  wm_wltext(wk, 1, phstat.strdev, phstat.strinit, 3, phstat.strecho, 80, 0);
  wm_wlset(wk, 1, 2, 1);
  phstat.strchanged = 0;
}

extern "C" TAVRIN_API void refrsh(void) {
  try {
    wm_refrsh();
  } catch (...) {
  }
}

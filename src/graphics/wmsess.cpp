// Building the session layout from a preset or a stored layout, saving it into the model,
// deleting every session window, the window layout commands and the set-up of a model's
// windows.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/sllqueue.h"
#include "graphics/bd_graphics.h"
#include "graphics/giscreen.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/hooks.h"
#include "model/mdtab.h"
#include "model/scopekey.h"
#include "modelfile/io/mfload.h"
#include "tavrin.h"

namespace {

// Copies the bits without converting: 1.0f becomes 0x3F800000. View records and view parameters
// carry floats in integer words this way, and bitsf reads them back.
int32_t fbits(float f) {
  int32_t w = 0;
  std::memcpy(&w, &f, 4);
  return w;
}
float bitsf(int32_t w) {
  float f = 0;
  std::memcpy(&f, &w, 4);
  return f;
}

}  // namespace

// Screen words 8 to 11 are x from, x to, y from and y to. W or H can be 0, so code that divides by
// them tests first.
WM_LAYGEO wm_laygeo() {
  WM_LAYGEO g{scr_word(8), scr_word(9), scr_word(10), scr_word(11), 0, 0};
  g.W = g.x1 - g.x0;
  g.H = g.y1 - g.y0;
  return g;
}

// Writes only the rectangles the kind has and leaves the other rows untouched. Kind 4 with e = (0,
// 10, 0, 8) and p = (4, 3) gives (0, 4, 3, 8) and (4, 10, 3, 8) on top and (0, 10, 0, 3) below.
void wm_layrects(int32_t kind, const float e[4], const float p[2], float r[4][4]) {
  auto set = [&](int i, float a, float b, float c, float d) {
    r[i][0] = a;
    r[i][1] = b;
    r[i][2] = c;
    r[i][3] = d;
  };
  switch (kind) {
    case 2:
      set(0, e[0], e[1], p[1], e[3]);
      set(1, e[0], e[1], e[2], p[1]);
      break;
    case 3:
      set(0, e[0], p[0], e[2], e[3]);
      set(1, p[0], e[1], e[2], e[3]);
      break;
    case 4:
      set(0, e[0], p[0], p[1], e[3]);
      set(1, p[0], e[1], p[1], e[3]);
      set(2, e[0], e[1], e[2], p[1]);
      break;
    case 5:
      set(0, e[0], p[0], e[2], e[3]);
      set(1, p[0], e[1], p[1], e[3]);
      set(2, p[0], e[1], e[2], p[1]);
      break;
    case 6:
      set(0, e[0], p[0], p[1], e[3]);
      set(1, p[0], e[1], p[1], e[3]);
      set(2, e[0], p[0], e[2], p[1]);
      set(3, p[0], e[1], e[2], p[1]);
      break;
    default:
      set(0, e[0], e[1], e[2], e[3]);
  }
}

// The view extent is the window's share of the drawing area times the screen word times the size:
// half the width, with word 14 at 12 and size 2, gives 0.5 * 12 * 2 = 12. The rectangle must be in
// the units of wm_laygeo.
void wm_layview(int32_t id, const float r[4], const float& size, const float& angle,
                const float& cx, const float& cy, const float& u, int32_t& status) {
  const WM_LAYGEO g = wm_laygeo();
  const float g1 = scr_word(14), g2 = scr_word(15), sw = scr_word(1);
  float view[6];
  view[0] = size;
  view[1] = angle;
  view[2] = cx;
  view[3] = cy;
  view[4] = g.W != 0.0f ? (r[1] - r[0]) / g.W * g1 * size : 0.0f;
  view[5] = g.H != 0.0f ? (r[3] - r[2]) / g.H * g2 * size : 0.0f;
  const int32_t parms[2] = {fbits(sw != 0.0f ? view[0] * g1 / sw : 0.0f), fbits(u)};
  WMSETVW2(id, view, 2, parms, status);
}

namespace {

// The view of a window of rectangle r from its stored 2-D view record v (centre x, y,
// angle, size in units of u; a size of 0 counts as 1).
void setview(int32_t id, const float r[4], const int32_t* v, float u, int32_t& status) {
  float s = bitsf(v[3]);
  if (s == 0.0f) s = 1.0f;
  // Only the size is scaled by u; centre and angle pass through as stored. A stored 2 with u =
  // 25.4 gives scale 50.8, and wm_savlay divides by the units again when saving.
  wm_layview(id, r, s * u, bitsf(v[2]), bitsf(v[0]), bitsf(v[1]), u, status);
}

// Searches from the highest slot down. The s < 4 test guards the array when the count is larger; 0
// means that no slot has a window.
int32_t last_session_window() {
  for (int32_t s = phstat.ses_nslots - 1; s >= 0; --s)
    if (s < 4 && phstat.ses_slot[s][0] != 0) return phstat.ses_slot[s][0];
  return 0;
}

}  // namespace

void wm_shwmdl(const int32_t& mode, const int32_t& count, const int32_t* ids, int32_t& status) {
  if (mode != 0 && mode != 1) {
    status = 2;
    return;
  }
  status = 0;
  // The loaded user models of the current page, in slot order; the walks leave the current
  // model as it was.
  const int32_t saved = md_curhdl();
  for (int32_t h = 1; h <= MD_USERSLOTS && status == 0; ++h)
    if (md_isuser(h) != 0) wm_walkmdl(0, h, count, ids, status);
  // Restored before the status test, so a failed walk also leaves the selection as it was.
  md_select(saved);
  if (status != 0) return;
  if (mode == 0) {
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
    if (ref[0] != 0) wm_addmdls(ref[0], count, ids, status);
    if (status != 0) return;
  }
  // Reached only after every model was added, so hook 7 does not run for a partly filled set of
  // windows.
  int32_t one = 1, m = mode, zero = 0, st = 0;
  int32_t args[3] = {one, m, zero};
  md_hookrun(7, count, const_cast<int32_t*>(ids), 3, args, 0, nullptr, st);
}

// Codes 7 and 8 make one extra window beside the existing ones; the others fill the slots and form
// a configuration. Code 0 counts as 1.
void wm_laywdo(const int32_t& source, const int32_t& code, int32_t& status) {
  int32_t ecount = 0, kind = 0, spaces[4] = {}, st = 0;
  float icon[2], ll[2], ur[2];
  std::vector<int32_t> views(4 * WM_VIEWWORDS);
  wm_laycfg(1, source, code, 1, ecount, kind, icon, ll, ur, spaces, views.data(), st);
  // Status 3 from wm_laycfg is accepted like 0, and the values it gave are used.
  if (st != 0 && st != 3) {
    status = 3;
    return;
  }
  // Set in advance, so that each early return below reports 3; 0 is written only at the end of a
  // completed branch.
  status = 3;
  // The current model's units per inch; a model without them (0) takes the session's.
  int32_t mdl = 0;
  getmdl(&mdl);
  double upi = mf_getreal(mdl);
  // The negated comparison also catches NaN, and isfinite catches infinity, so u is never taken
  // from such a value of the model.
  if (!(upi > 0.0) || !std::isfinite(upi)) upi = curupi();
  const float u = static_cast<float>(upi);
  const WM_LAYGEO g = wm_laygeo();
  // Stored corners and the icon point are fractions of the drawing area: 0.25 with x0 = 2 and W =
  // 10 lands at 4.5.
  const float e[4] = {g.x0 + g.W * ll[0], g.x0 + g.W * ur[0], g.y0 + g.H * ll[1],
                      g.y0 + g.H * ur[1]};
  const float p[2] = {g.x0 + g.W * icon[0], g.y0 + g.H * icon[1]};
  float r[4][4];
  const int32_t c = code == 0 ? 1 : code;
  wm_layrects(c >= 7 ? 1 : c, e, p, r);
  if (c == 7 || c == 8) {
    const float a[3] = {r[0][0], r[0][2], 0.0f}, b[3] = {r[0][1], r[0][3], 1.0f};
    // Kept for the overview, which is current only while it is being set up.
    const int32_t remembered = wmca.curwdo;
    int32_t id = 0;
    if (c == 8) {
      WMCRTSGL(id, a, b, 1, st);
    } else {
      int32_t org = wmca.curwdo;
      int32_t kind2 = 0, ref[2] = {0, 0};
      getvdt(&kind2, ref);
      // When the current window is the second window of a slot, the slot's main window becomes the
      // origin instead, since clrwdo and wm_rstview look the origin up among the main windows.
      if (phstat.ses_multi != 0 && kind2 == 1)
        for (int32_t s = 0; s < 4; ++s)
          if (phstat.ses_slot[s][2] == org && org != 0) org = phstat.ses_slot[s][0];
      phstat.ses_auxorg = org;
      WMCRTWDO(id, a, b, 1, st);
    }
    if (st != 0) return;
    if (c == 8)
      phstat.ses_ovwdo = id;
    else
      phstat.ses_auxwdo = id;
    // The id is already in its session word, so a window whose view fails can still be found and
    // deleted by wm_delall.
    setview(id, r[0], views.data(), u, st);
    if (st != 0) return;
    // A model without the element of the current view (a drawing fetched without a grid)
    // shows its elements all the same; the window is set up whatever the show gave.
    wm_shwmdl(0, 1, &id, st);
    // 0 when no slot holds a window, and it is passed on as such.
    const int32_t last = last_session_window();
    WMBNDVP(id, 1, last, st);
    WMSETICN(id, 1, 1, 1, 0, st);
    WMACTWDO(id, st);
    // wm_fitall works on the current window, so the overview has to be active for it; afterwards
    // the remembered window becomes current again. An auxiliary window stays current.
    if (c == 8) {
      phstat.ses_curwdo = wmca.curwdo;
      wm_fitall(1);
      WMSETWPV(id, 0, st);
      WMSETOVW(id, st);
      if (remembered != 0) WMACTWDO(remembered, st);
    }
    phstat.ses_curwdo = wmca.curwdo;
    status = 0;
    return;
  }
  const int32_t n = wm_laycount(c);
  phstat.ses_nslots = n;
  // Every new slot starts with the key of the current view; wm_rstview later compares these keys
  // to decide whether a model must be started.
  int32_t vkind = 0, ref[2] = {0, 0}, key = 0;
  getvdt(&vkind, ref);
  el_scopekey(ELEM_REF{ref[0], ref[1]}, key, st);
  int32_t ids[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < n; ++i) {
    const float a[3] = {r[i][0], r[i][2], 0.0f}, b[3] = {r[i][1], r[i][3], 1.0f};
    WMCRTWDO(ids[i], a, b, 1, st);
    if (st != 0) return;
    phstat.ses_slot[i][0] = ids[i];
    phstat.ses_slot[i][1] = key;
    phstat.ses_slot[i][2] = 0;
    phstat.ses_slot[i][3] = 0;
    // Records lie 17 words apart: the third window (i = 2) starts at word 34.
    setview(ids[i], r[i], views.data() + WM_VIEWWORDS * i, u, st);
    if (st != 0) return;
  }
  // As for the overview: the windows become the configuration and slot 1's window current
  // whatever the show gave, so that the view commands reach them.
  wm_shwmdl(0, n, ids, st);
  int32_t cfg = 0;
  WMCRTCFG(cfg, n, ids, st);
  if (st != 0) return;
  phstat.ses_cfg = cfg;
  WMBNDVP2(cfg, 2, 0, st);
  WMACTWDO(ids[0], st);
  phstat.ses_curwdo = wmca.curwdo;
  // Set last, together with a valid ses_cfg; wm_wdocmd saves the old layout only when both are
  // non-zero.
  phstat.ses_laycode = c;
  status = 0;
}

// The counterpart of wm_laywdo: live windows are turned back into fractions and view records. The
// windows must still exist, since their viewports and views are queried here.
void wm_savlay(const int32_t& mode, const int32_t& id, const int32_t& code, const int32_t& kind,
               int32_t& status) {
  const WM_LAYGEO g = wm_laygeo();
  const float u = static_cast<float>(curupi());
  // Inverse of the placement in wm_laywdo: x = 4.5 with x0 = 2 and W = 10 gives 0.25. A zero
  // extent gives 0 instead of a division by zero.
  auto frac = [&](float x, float y, float out[2]) {
    out[0] = g.W != 0.0f ? (x - g.x0) / g.W : 0.0f;
    out[1] = g.H != 0.0f ? (y - g.y0) / g.H : 0.0f;
  };
  // Reorders as well as scales: the view starts with scale, angle, centre, the record with centre,
  // angle, scale in units of u. Status 1 of the query counts as success, as in wm_refrsh.
  auto view4 = [&](int32_t wdoid, int32_t* v, int32_t& st) {
    float view[6];
    int32_t cnt = 0;
    WMQVW2D(wdoid, 0, view, cnt, nullptr, st);
    if (st == 1) st = 0;
    v[0] = fbits(view[2]);
    v[1] = fbits(view[3]);
    v[2] = fbits(view[1]);
    v[3] = fbits(u != 0.0f ? view[0] / u : view[0]);
  };
  float icon[2] = {0, 0}, ll[2], ur[2];
  int32_t spaces[4] = {0, 0, 0, 0};
  // Zero-filled, so the records of windows that do not exist hold defined values.
  std::vector<int32_t> views(4 * WM_VIEWWORDS, 0);
  int32_t st = 0;
  if (mode == 1) {
    float a[3], b[3];
    int32_t sp = 0;
    WMQVPEXT(id, a, b, sp, st);
    if (st != 0) {
      status = st;
      return;
    }
    frac(a[0], a[1], ll);
    frac(b[0], b[1], ur);
    spaces[0] = sp;
    view4(id, views.data(), st);
  } else {
    float p[2], a[2], b[2];
    WMQCFGPT(id, p, a, b, st);
    if (st != 0) {
      status = st;
      return;
    }
    frac(p[0], p[1], icon);
    frac(a[0], a[1], ll);
    frac(b[0], b[1], ur);
    // Each slot's main window is written with space 1, while mode 1 stores the space its window
    // reports.
    for (int32_t s = 0; s < phstat.ses_nslots && s < 4; ++s) {
      spaces[s] = 1;
      view4(phstat.ses_slot[s][0], views.data() + WM_VIEWWORDS * s, st);
      if (st != 0) {
        status = st;
        return;
      }
    }
  }
  // With operation 1 the layout becomes the only entry of its code, so index 1 is the only
  // position.
  int32_t index = 1;
  wm_putlayout(1, 1, code, index, kind, icon, ll, ur, spaces, views.data(), status);
}

// Carries on after a failure and returns the last failing status; the session words are cleared
// either way. Main windows are not deleted one by one here, only the configuration formed from
// them.
void wm_delall(int32_t& status) {
  status = 0;
  int32_t st = 0;
  // Goes over all four slots, whatever ses_nslots says, so leftovers beyond the count are cleared
  // too.
  for (int32_t s = 0; s < 4; ++s) {
    if (phstat.ses_slot[s][2] != 0) {
      WMDELWDO(phstat.ses_slot[s][2], st);
      if (st != 0) status = st;
    }
    std::memset(phstat.ses_slot[s], 0, sizeof phstat.ses_slot[s]);
  }
  for (int32_t* w : {&phstat.ses_ovwdo, &phstat.ses_auxwdo})
    if (*w != 0) {
      WMDELWDO(*w, st);
      if (st != 0) status = st;
    }
  if (phstat.ses_cfg != 0) {
    WMDELCFG(phstat.ses_cfg, st);
    if (st != 0) status = st;
  }
  phstat.ses_secwdo = phstat.ses_ovwdo = phstat.ses_auxwdo = 0;
  phstat.ses_cfg = phstat.ses_laycode = phstat.ses_nslots = 0;
  phstat.ses_curwdo = wmca.curwdo;
}

// Codes 7 and 8 are toggles for their window. Any other code saves what is open, deletes all
// session windows and builds the new layout, bringing the auxiliary and overview back if they were
// open.
void wm_wdocmd(const int32_t& disp, const int32_t& code, int32_t& status) {
  (void)disp;
  int32_t st = 0;
  if (code == 8 || code == 7) {
    // A reference, so that the same steps below test and clear the word of whichever window was
    // asked for.
    int32_t& word = code == 8 ? phstat.ses_ovwdo : phstat.ses_auxwdo;
    if (word == 0) {
      wm_laywdo(2, code, st);
      status = 0;
      return;
    }
    int32_t s1 = 0, s2 = 0;
    // Saving queries the live window and so comes before the deletion. The window is deleted even
    // when saving fails; either failure gives 3.
    wm_savlay(1, word, code, code, s1);
    WMDELWDO(word, s2);
    status = s1 != 0 || s2 != 0 ? 3 : 0;
    // The word is cleared only once the window is gone; otherwise the session still knows its id.
    if (s2 == 0) {
      word = 0;
      if (code == 8) wmca.ovwdo = 0;
      if (code == 7) {
        // The origin is activated before ses_auxorg is cleared, because the word is its only
        // record here.
        if (phstat.ses_auxorg != 0) WMACTWDO(phstat.ses_auxorg, st);
        phstat.ses_curwdo = wmca.curwdo;
        phstat.ses_auxorg = 0;
      }
    }
    return;
  }
  // Noted now, since wm_delall sets both words to 0.
  const bool had_ovw = phstat.ses_ovwdo != 0, had_aux = phstat.ses_auxwdo != 0;
  if (had_ovw) {
    wm_savlay(1, phstat.ses_ovwdo, 8, 8, st);
    if (st != 0) {
      status = 3;
      return;
    }
  }
  if (had_aux) {
    wm_savlay(1, phstat.ses_auxwdo, 7, 7, st);
    if (st != 0) {
      status = 3;
      return;
    }
  }
  // All saves come before wm_delall, and a failed one returns with the windows still in place.
  // Asking for the layout already shown skips this save.
  if (code != phstat.ses_laycode && phstat.ses_laycode != 0 && phstat.ses_cfg != 0) {
    wm_savlay(2, phstat.ses_cfg, phstat.ses_laycode, phstat.ses_laycode, st);
    if (st != 0) {
      status = 3;
      return;
    }
  }
  wm_delall(st);
  wm_laywdo(1, code, st);
  // Built after the slots because the auxiliary takes the window current at that moment as its
  // origin, which is then slot 1's window.
  if (had_aux) wm_laywdo(1, 7, st);
  if (had_ovw) wm_laywdo(1, 8, st);
  status = 0;
}

// With one slot or without multi-window mode the layout is rebuilt from nothing. With several
// slots the existing windows stay, and only the current one, with its auxiliary and the overview,
// is set up again.
void wm_cfgmdl(const int32_t& mode, int32_t& status) {
  if (mode != 1 && mode != 2) {
    status = 3;
    return;
  }
  int32_t st = 0;
  if (phstat.ses_multi == 0 || phstat.ses_nslots <= 1) {
    if (phstat.ses_laycode != 0) wm_delall(st);
    // The empty window is made directly and not through wm_laywdo, which would also show the
    // loaded models in it. It covers the drawing area at scale 1, angle 0 and centre (0, 0).
    if (mode == 2) {
      const float a[3] = {scr_word(8), scr_word(10), 0}, b[3] = {scr_word(9), scr_word(11), 1};
      int32_t id = 0;
      WMCRTWDO(id, a, b, 1, st);
      if (st != 0) {
        status = 3;
        return;
      }
      phstat.ses_nslots = 1;
      phstat.ses_slot[0][0] = id;
      phstat.ses_slot[0][2] = 0;
      const float sw = scr_word(1);
      const float view[6] = {1, 0, 0, 0, scr_word(14), scr_word(15)};
      const int32_t parms[2] = {fbits(sw != 0.0f ? scr_word(14) / sw : 0.0f), fbits(1.0f)};
      WMSETVW2(id, view, 2, parms, st);
      int32_t cfg = 0;
      if (st == 0) WMCRTCFG(cfg, 1, &id, st);
      if (st != 0) {
        status = 3;
        return;
      }
      phstat.ses_cfg = cfg;
      WMACTWDO(id, st);
      phstat.ses_curwdo = wmca.curwdo;
      phstat.ses_laycode = 1;
    } else {
      // Preset 1 is one window; building it also shows the models.
      wm_laywdo(2, 1, st);
      if (st != 0) {
        status = 3;
        return;
      }
      phstat.ses_laycode = 1;
    }
  } else {
    wm_rstmdl(1, st);
    if (mode == 1) {
      int32_t cur = wmca.curwdo;
      float view[6];
      int32_t cnt = 0, parms[2] = {0, 0};
      WMQVW2D(cur, 2, view, cnt, parms, st);
      // Only the units per inch are replaced; the view goes back as it was read, and the refit
      // below then changes it.
      parms[1] = fbits(static_cast<float>(curupi()));
      WMSETVW2(cur, view, 2, parms, st);
      int32_t ec = 0, kind = 0, spaces[4];
      float icon[2], ll[2], ur[2];
      std::vector<int32_t> v(4 * WM_VIEWWORDS);
      wm_laycfg(1, 2, 1, 1, ec, kind, icon, ll, ur, spaces, v.data(), st);
      const float c[2] = {bitsf(v[0]), bitsf(v[1])};
      // Mask 7 is 4 + 2 + 1, so centre, angle and scale all come from preset 1. A size of 0 counts
      // as 1, as in setview.
      wm_refitvw(cur, 7, bitsf(v[3]) == 0.0f ? 1.0f : bitsf(v[3]), bitsf(v[2]), c, st);
      cur = wmca.curwdo;
      wm_shwmdl(0, 1, &cur, st);
      if (phstat.ses_auxwdo != 0 && phstat.ses_auxorg == cur) {
        // The first call saves and deletes the window, the second builds it from the preset.
        // Zeroing the word in between makes the second call create a window even if the deletion
        // failed; without it the toggle would delete again.
        wm_wdocmd(1, 7, st);
        phstat.ses_auxwdo = 0;
        wm_wdocmd(2, 7, st);
        // A new auxiliary window makes itself current, so the model's window is activated again.
        WMACTWDO(cur, st);
      }
      if (phstat.ses_ovwdo > 0) {
        wm_wdocmd(1, 8, st);
        phstat.ses_ovwdo = 0;
        wm_wdocmd(2, 8, st);
      }
    }
  }
  int32_t present = 0;
  wm_qwndset(present);
  // With the window-set marker present, the view chosen above is overridden by scale 1, angle 0
  // and centre (0, 0).
  if (present != 0 && wmca.curwdo != 0) {
    const float c[2] = {0, 0};
    wm_refitvw(wmca.curwdo, 7, 1.0f, 0.0f, c, st);
  }
  // Records the view key in the slot whose main window is current. After mode 2 the key stays 0,
  // as no view is queried for the empty window.
  if (phstat.ses_multi != 0) {
    int32_t kind = 0, ref[2] = {0, 0}, key = 0;
    if (mode == 1) {
      getvdt(&kind, ref);
      el_scopekey(ELEM_REF{ref[0], ref[1]}, key, st);
    }
    for (int32_t s = 0; s < 4; ++s)
      if (phstat.ses_slot[s][0] == wmca.curwdo && wmca.curwdo != 0) phstat.ses_slot[s][1] = key;
  }
  status = 0;
}

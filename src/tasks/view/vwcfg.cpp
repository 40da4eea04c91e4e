// Window configurations: capturing the session windows, reducing them for a layout with
// fewer windows, building a layout with the captured views and closing one window. The
// session window words are PHSTAT's; every reduction is planned on a copy of them and
// written back only when the windows are really rebuilt, so that the words and the window
// manager's records always agree.
#include "tasks/view/vwcfg.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/mdtab.h"
#include "model/scopekey.h"
#include "modelfile/io/mfload.h"
#include "modelfile/views/mfstart.h"
#include "tavrin.h"
#include "winlib/winlib.h"

VWCFGREC vw_cfgrec;

void vw_cfgstart() {
  vw_cfgrec = VWCFGREC{};
  vw_cfgrec.curidx = 1;
}

int32_t vw_laywindows(int32_t code) {
  return code >= 1 && code <= 6 ? wm_laycount(code) : 0;
}

namespace {

// The session window words that a reduction changes.
struct WdoPlan {
  int32_t slot[4][4];
  int32_t auxorg;
  bool merge[4];  // the page of the position goes back into the shared page
};

WdoPlan plan_of() {
  WdoPlan p{};
  std::memcpy(p.slot, phstat.ses_slot, sizeof p.slot);
  p.auxorg = phstat.ses_auxorg;
  return p;
}

void commit(const WdoPlan& p) {
  std::memcpy(phstat.ses_slot, p.slot, sizeof p.slot);
  phstat.ses_auxorg = p.auxorg;
  for (int32_t i = 0; i < 4; ++i) {
    int32_t st = 0;
    if (p.merge[i]) md_pagectl(2, i + 1, st);
  }
}

int32_t slots() { return phstat.ses_nslots < 4 ? phstat.ses_nslots : 4; }

// The scope key of the current view. A view without an owner still has the key of its
// model (status 1), which is what the layout builder gives its windows too.
int32_t curkey() {
  int32_t kind = 0, ref[2] = {0, 0}, key = 0, st = 0;
  getvdt(&kind, ref);
  el_scopekey(ELEM_REF{ref[0], ref[1]}, key, st);
  return key;
}

void selectkey(int32_t key) {
  int32_t st = 0;
  ctx_keyset(key, st);
}

// The window that stands for the current one: the owner of the command-7 window when that
// is current.
int32_t curorowner() {
  const int32_t w = phstat.ses_curwdo;
  return phstat.ses_auxwdo != 0 && w == phstat.ses_auxwdo ? phstat.ses_auxorg : w;
}

// Position (0-based) whose main window is w, or -1.
int32_t position_of(const WdoPlan& p, int32_t w) {
  if (w == 0) return -1;
  for (int32_t s = 0; s < 4; ++s)
    if (p.slot[s][0] == w) return s;
  return -1;
}

int32_t first_window(const WdoPlan& p) {
  return p.slot[0][0] != 0 ? p.slot[0][0] : p.slot[1][0];
}

bool readview(int32_t w, float* four) {
  float v[6] = {0, 0, 0, 0, 0, 0};
  int32_t count = 0, parms[2] = {0, 0}, st = 0;
  WMQVW2D(w, 2, v, count, parms, st);
  if (st != 0 && st != 1) return false;
  std::memcpy(four, v, 4 * sizeof(float));
  return true;
}

int32_t viewstatus(int32_t w, float* four) {
  float v[6] = {0, 0, 0, 0, 0, 0};
  int32_t count = 0, parms[2] = {0, 0}, st = 0;
  WMQVW2D(w, 2, v, count, parms, st);
  if (st == 1) st = 0;
  if (st == 0) std::memcpy(four, v, 4 * sizeof(float));
  return st;
}

// After a failed build: the windows made so far are deleted and one window over the
// drawing area is set up, so that the session words describe what exists.
void fallback(const std::vector<int32_t>& made) {
  int32_t st = 0;
  for (int32_t id : made) WMDELWDO(id, st);
  if (phstat.ses_cfg != 0) {
    WMDELCFG(phstat.ses_cfg, st);
    phstat.ses_cfg = 0;
  }
  std::memset(phstat.ses_slot, 0, sizeof phstat.ses_slot);
  phstat.ses_nslots = 0;
  phstat.ses_laycode = 0;
  phstat.ses_secwdo = 0;
  phstat.ses_secopt = 0;
  const int32_t multi = phstat.ses_multi;
  phstat.ses_multi = 0;
  wm_cfgmdl(2, st);
  phstat.ses_multi = multi;
  if (st == 0) phstat.ses_slot[0][1] = curkey();
  WMSETMLT(0, st);
}

}  // namespace

void vw_capturecfg(int32_t& status) {
  status = 0;
  VWCFGREC& r = vw_cfgrec;
  r.laycode = phstat.ses_laycode;
  r.cmd8flag = phstat.ses_ovwdo != 0 ? 1 : 0;
  r.cmd7idx = 0;
  r.curidx = 1;
  const int32_t find = curorowner();
  r.count = 0;
  std::memset(r.keys, 0, sizeof r.keys);
  std::memset(r.seckeys, 0, sizeof r.seckeys);
  std::memset(r.views, 0, sizeof r.views);
  std::memset(r.secviews, 0, sizeof r.secviews);
  for (int32_t s = 0; s < slots(); ++s) {
    const int32_t* w = phstat.ses_slot[s];
    if (w[0] == 0) continue;
    float v[4];
    const int32_t st = viewstatus(w[0], v);
    if (st != 0) {
      status = st;
      return;
    }
    const int32_t k = r.count++;
    if (phstat.ses_auxwdo != 0 && phstat.ses_auxorg == w[0]) r.cmd7idx = r.count;
    if (find != 0 && (w[0] == find || w[2] == find)) r.curidx = r.count;
    std::memcpy(r.views[k], v, sizeof v);
    r.keys[k] = w[1];
    if (w[2] != 0 && readview(w[2], r.secviews[k])) r.seckeys[k] = w[3];
  }
}

int32_t vw_preplayout(const int32_t& code) {
  const int32_t n = vw_laywindows(code);
  if (n == 0) return 0;
  WdoPlan p = plan_of();
  const int32_t key = curkey();
  int32_t keep = curorowner();
  for (int32_t s = 0; s < 4 && keep != 0; ++s) {
    if (p.slot[s][0] == keep) {
      p.slot[s][1] = key;
      break;
    }
    if (p.slot[s][2] == keep) {
      p.slot[s][3] = key;
      keep = p.slot[s][0];
      break;
    }
  }
  int32_t left = 0;
  for (int32_t s = 0; s < slots(); ++s) left += p.slot[s][0] != 0;
  if (left > n) {
    addr32 page[4] = {0, 0, 0, 0};
    for (int32_t s = 0; s < slots(); ++s) page[s] = md_pageptr(s + 1);
    bool gone[4] = {false, false, false, false};
    // First the windows that share a page with a window without a secondary one, then
    // those that share one with a window that has one.
    for (int32_t pass = 0; pass < 2 && left > n; ++pass) {
      for (int32_t i = 0; i < slots() && left > n; ++i) {
        if (gone[i] || p.slot[i][0] == 0 || (p.slot[i][2] != 0) != (pass == 1)) continue;
        for (int32_t j = i + 1; j < slots() && left > n; ++j) {
          if (gone[j] || p.slot[j][0] == 0 || page[j] != page[i]) continue;
          gone[j] = true;
          --left;
        }
      }
    }
    if (left > n) return 0;
    for (int32_t j = 0; j < 4; ++j) {
      if (!gone[j]) continue;
      const int32_t w = p.slot[j][0];
      // The secondary window's id stays, so that deleting the session windows removes it.
      p.slot[j][0] = p.slot[j][1] = p.slot[j][3] = 0;
      p.merge[j] = true;
      if (w == keep) keep = 0;
      if (w == p.auxorg) p.auxorg = 0;
    }
  }
  if (keep == 0) keep = first_window(p);
  if (keep == 0) return 0;
  if (phstat.ses_auxwdo != 0 && p.auxorg == 0) p.auxorg = keep;
  const int32_t at = position_of(p, keep);
  if (at < 0 || p.slot[at][1] == 0) return 0;
  if (p.slot[at][1] != key) selectkey(p.slot[at][1]);
  commit(p);
  int32_t st = 0;
  WMACTWDO(keep, st);
  phstat.ses_curwdo = keep;
  vw_capturecfg(st);
  wm_delall(st);
  return 1;
}

void vw_applylayout(const int32_t& mode, const int32_t& code, int32_t& status) {
  status = 0;
  const VWCFGREC& r = vw_cfgrec;
  int32_t ecount = 0, kind = 0, spaces[4] = {0, 0, 0, 0}, st = 0;
  float icon[2] = {0, 0}, ll[2] = {0, 0}, ur[2] = {1, 1};
  std::vector<int32_t> views(4 * WM_VIEWWORDS, 0);
  std::vector<int32_t> made;
  auto fail = [&] {
    fallback(made);
    status = 3;
  };
  wm_laycfg(1, 1, code, 1, ecount, kind, icon, ll, ur, spaces, views.data(), st);
  if ((st != 0 && st != 3) || kind < 1 || kind > 6) {
    fail();
    return;
  }
  int32_t mdl = 0;
  getmdl(&mdl);
  double upi = mf_getreal(mdl);
  if (!(upi > 0.0) || !std::isfinite(upi)) upi = curupi();
  const float u = static_cast<float>(upi);
  const WM_LAYGEO g = wm_laygeo();
  const float e[4] = {g.x0 + g.W * ll[0], g.x0 + g.W * ur[0], g.y0 + g.H * ll[1],
                      g.y0 + g.H * ur[1]};
  const float pt[2] = {g.x0 + g.W * icon[0], g.y0 + g.H * icon[1]};
  float rect[4][4];
  wm_layrects(kind, e, pt, rect);
  const int32_t n = wm_laycount(kind);
  const int32_t now = curkey();
  int32_t ids[4] = {0, 0, 0, 0};
  phstat.ses_nslots = n;
  std::memset(phstat.ses_slot, 0, sizeof phstat.ses_slot);
  for (int32_t i = 0; i < n; ++i) {
    const float a[3] = {rect[i][0], rect[i][2], 0.0f}, b[3] = {rect[i][1], rect[i][3], 1.0f};
    WMCRTWDO(ids[i], a, b, 1, st);
    if (st != 0) {
      fail();
      return;
    }
    made.push_back(ids[i]);
    const bool captured = i < r.count && r.keys[i] != 0;
    const int32_t key = captured ? r.keys[i] : now;
    phstat.ses_slot[i][0] = ids[i];
    phstat.ses_slot[i][1] = key;
    selectkey(key);
    md_pagectl(2, i + 1, st);
    if (mode == 2) wm_laycfg(1, 1, code, 1, ecount, kind, icon, ll, ur, spaces, views.data(), st);
    st = 0;
    if (!captured || mode == 2) {
      const int32_t* v = views.data() + WM_VIEWWORDS * i;
      float f[4];
      std::memcpy(f, v, sizeof f);  // centre x, y, angle, size in units of u
      const float size = (f[3] == 0.0f ? 1.0f : f[3]) * u;
      wm_layview(ids[i], rect[i], size, f[2], f[0], f[1], u, st);
    } else {
      const float* v = r.views[i];
      wm_layview(ids[i], rect[i], v[0], v[1], v[2], v[3], u, st);
    }
    if (st == 0) wm_shwmdl(0, 1, &ids[i], st);
    if (st != 0) {
      fail();
      return;
    }
    if (captured && r.seckeys[i] != 0) {
      int32_t sec = 0;
      WMCRTWDO(sec, a, b, 1, st);
      if (st != 0) {
        fail();
        return;
      }
      made.push_back(sec);
      phstat.ses_slot[i][2] = sec;
      phstat.ses_slot[i][3] = r.seckeys[i];
      selectkey(r.seckeys[i]);
      const float* v = r.secviews[i];
      wm_layview(sec, rect[i], v[0], v[1], v[2], v[3], u, st);
      if (st == 0) wm_shwmdl(0, 1, &sec, st);
      if (st != 0) {
        fail();
        return;
      }
    }
  }
  for (int32_t i = n; i < 4; ++i) {
    selectkey(now);
    md_pagectl(2, i + 1, st);
  }
  int32_t cfg = 0;
  WMCRTCFG(cfg, n, ids, st);
  if (st != 0) {
    fail();
    return;
  }
  phstat.ses_cfg = cfg;
  WMBNDVP2(cfg, 2, 0, st);
  for (int32_t i = 0; i < n; ++i)
    if (phstat.ses_slot[i][2] != 0) WMBNDVP(phstat.ses_slot[i][2], 3, ids[i], st);
  if (r.cmd7idx >= 1 && r.cmd7idx <= n) {
    WMACTWDO(ids[r.cmd7idx - 1], st);
    phstat.ses_curwdo = ids[r.cmd7idx - 1];
    selectkey(phstat.ses_slot[r.cmd7idx - 1][1]);
    wm_laywdo(1, 7, st);
  }
  phstat.ses_laycode = kind;
  const int32_t at = r.curidx >= 1 && r.curidx <= n ? r.curidx - 1 : 0;
  int32_t cur = ids[at];
  if (phstat.ses_slot[at][2] != 0) {
    cur = phstat.ses_slot[at][2];
    phstat.ses_secwdo = cur;
    phstat.ses_secopt = 1;
  } else {
    phstat.ses_secopt = 0;
  }
  WMACTWDO(cur, st);
  phstat.ses_curwdo = cur;
  const int32_t key = phstat.ses_slot[at][cur == ids[at] ? 1 : 3];
  mf_startwin(r.count < n ? 0 : 1, 0, key, st);
  if (r.cmd8flag != 0) wm_laywdo(1, 8, st);
  WMSETMLT(n == 1 && phstat.ses_auxwdo == 0 ? 0 : 1, st);
  status = 0;
}

void vw_closewin(const int32_t& mode, const int32_t& wdo, int32_t& status) {
  status = 1;
  if (wdo == 0) return;
  WdoPlan p = plan_of();
  bool found = false;
  for (int32_t s = 0; s < 4; ++s) {
    if (p.slot[s][0] == 0 || (p.slot[s][0] != wdo && p.slot[s][2] != wdo)) continue;
    p.slot[s][0] = p.slot[s][1] = p.slot[s][3] = 0;
    p.merge[s] = true;
    found = true;
  }
  if (!found) return;
  if (p.auxorg == wdo) p.auxorg = 0;
  int32_t cur = 0;
  if (phstat.ses_auxwdo != 0 && p.auxorg != 0) {
    cur = p.auxorg;
  } else {
    cur = first_window(p);
    if (phstat.ses_auxwdo != 0) p.auxorg = cur;
  }
  const int32_t at = position_of(p, cur);
  if (at < 0 || p.slot[at][1] == 0) return;
  selectkey(p.slot[at][1]);
  const int32_t old = phstat.ses_laycode;
  const int32_t code = old == 2 || old == 3 ? 1 : old == 4 ? 2 : old == 5 ? 3 : 4;
  commit(p);
  int32_t st = 0;
  WMACTWDO(cur, st);
  phstat.ses_curwdo = cur;
  vw_capturecfg(status);
  if (status == 0) {
    wm_delall(st);
    vw_applylayout(mode, code, status);
  }
  int32_t one = 1;
  winlib_call(8, {&one});
}

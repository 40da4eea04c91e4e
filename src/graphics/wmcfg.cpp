/*
 * Manages configurations, groups of up to four windows that meet at shared borders. WMGTCB makes a
 * record with an id, and WMLAYCFG derives from the windows' viewports the outer box, the meeting
 * point, the divider lines and which edges move with that point. WMBNDVP2 restacks the group's
 * viewports as a chain. WMDELCFG takes the record off wmca.cfgq, releases the windows and then
 * hands the record to WMRTCB. WMGTCB does not put a record on that queue, so its caller has to
 * before wm_findcfg can find it.
 */
#include <algorithm>
#include <cstring>

#include "graphics/giphigs.h"
#include "graphics/vm.h"
#include "graphics/wm.h"
#include "tavrin.h"

namespace {

// One divider line from (x1, y1) to (x2, y2) relative to the icon point, through cvtwc.
void divider(const CONFIG* c, float x1, float y1, float x2, float y2) {
  float px[2], py[2];
  const float in[2][2] = {{x1, y1}, {x2, y2}};
  for (int k = 0; k < 2; ++k) {
    int32_t mode = 1, view = 0;
    float x = c->icon_pt[0] + in[k][0], y = c->icon_pt[1] + in[k][1], z = 0.0f;
    // Preset to the input point, so a conversion that writes nothing leaves the point where it
    // was.
    float xo = x, yo = y, zo = 0.0f;
    cvtwc(&mode, &view, &x, &y, &z, &xo, &yo, &zo);
    px[k] = xo;
    py[k] = yo;
  }
  gi_ppl(2, px, py);
}

}  // namespace

CONFIG* wm_findcfg(int32_t id) {
  return reinterpret_cast<CONFIG*>(SLLFIND(&wmca.cfgq, id));
}

// The caller owns the returned record and gives it back through WMRTCB. When no id is left the
// record is freed again and status is 100.
CONFIG* WMGTCB(int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return nullptr;
  }
  auto* c = static_cast<CONFIG*>(gi_getclrp(1, static_cast<int32_t>(sizeof(CONFIG))));
  if (c == nullptr) {
    status = 5;
    return nullptr;
  }
  SLLINITEL(&c->hdr);
  std::memcpy(c->insig, "CONFIG\0", 8);
  int32_t id = 0;
  CIDget(id, status);
  if (status != 0) {
    gi_fatal("\nWMGTCB - no more config. ids available\n");
    gi_freep(c);
    status = 100;
    return nullptr;
  }
  c->hdr.id = id;
  c->config_ur[0] = c->config_ur[1] = 1.0f;
  return c;
}

// The record must already be off wmca.cfgq, because it is freed here even when returning its id
// fails.
void WMRTCB(CONFIG* cfg, int32_t& status) {
  if (!wm_ready() || cfg == nullptr || std::memcmp(cfg->insig, "CONFIG\0", 7) != 0) {
    status = 4;
    return;
  }
  int32_t st = 0;
  CIDret(cfg->hdr.id, st);
  if (st != 0) {
    gi_fatal("\nWMRTCB - error returning config id, dar config rec\n");
    int32_t dst = 0;
    darcfgrc(cfg, 1, dst);
  }
  // Keeps curcfg from naming an id that may be given to another configuration.
  if (wmca.curcfg == cfg->hdr.id) wmca.curcfg = 0;
  if (cfg->drag_str_id != 0) {
    int32_t ign = 0;
    gi_pdst(cfg->drag_str_id);
    VIDret(cfg->drag_str_id, ign);
  }
  gi_freep(cfg);
  status = st;
}

// The comparison is exact, so windows share a border only if their coordinates are the same float.
// The arrays need room for one more entry.
void wm_distval(float* values, int32_t* mult, int32_t& count, const float& value) {
  for (int32_t k = 0; k < count; ++k)
    if (values[k] == value) {
      ++mult[k];
      return;
    }
  values[count] = value;
  mult[count] = 1;
  ++count;
}

void wm_sortval(float* values, int32_t* mult, int32_t& count) {
  if (count == 2) {
    // Two values mean no border inside this axis, so the midpoint stands in for one. {0, 1}
    // becomes {0, 0.5, 1} after sorting, and its count of 0 keeps WMLAYCFG from drawing a divider
    // there.
    values[2] = (values[0] + values[1]) / 2.0f;
    mult[2] = 0;
    count = 3;
  }
  for (int32_t i = 1; i < count; ++i)
    for (int32_t j = i; j > 0 && values[j - 1] > values[j]; --j) {
      std::swap(values[j - 1], values[j]);
      std::swap(mult[j - 1], mult[j]);
    }
}

int32_t WMLAYCFG(CONFIG* cfg) {
  if (!wm_ready()) return 4;
  const int32_t n = cfg->nwdo;
  WDO_REC* w[4] = {};
  for (int32_t k = 0; k < n && k < 4; ++k) {
    w[k] = wm_findwdo(cfg->wdo[k]);
    if (w[k] == nullptr) return 3;
  }
  // Tested after the loop, which stops at four by itself and so never writes past w.
  if (n < 1 || n > 4) return 3;
  cfg->config_ll[0] = w[0]->vwpt_ll[0];
  cfg->config_ll[1] = w[0]->vwpt_ll[1];
  cfg->config_ur[0] = w[0]->vwpt_ur[0];
  cfg->config_ur[1] = w[0]->vwpt_ur[1];
  cfg->drag_str_id = 0;
  if (n < 2) return 0;
  // Room for two values a window and the midpoint.
  float X[9], Y[9];
  int32_t mx[9], my[9], nx = 0, ny = 0;
  for (int32_t k = 0; k < n; ++k) {
    wm_distval(X, mx, nx, w[k]->vwpt_ll[0]);
    wm_distval(X, mx, nx, w[k]->vwpt_ur[0]);
    wm_distval(Y, my, ny, w[k]->vwpt_ll[1]);
    wm_distval(Y, my, ny, w[k]->vwpt_ur[1]);
    if (k > 0)
      for (int a = 0; a < 2; ++a) {
        cfg->config_ll[a] = std::min(cfg->config_ll[a], w[k]->vwpt_ll[a]);
        cfg->config_ur[a] = std::max(cfg->config_ur[a], w[k]->vwpt_ur[a]);
      }
  }
  // Two windows side by side, (0, 0)-(0.4, 1) and (0.4, 0)-(1, 1), give three x values and two y
  // values, sum 5. Three or four windows must have one inner border on both axes.
  const bool valid = (n >= 3 && nx == 3 && ny == 3) || (n == 2 && nx + ny == 5);
  if (!valid) return 3;
  cfg->cons_x = nx == 2 ? 1 : 0;
  cfg->cons_y = ny == 2 ? 1 : 0;
  wm_sortval(X, mx, nx);
  wm_sortval(Y, my, ny);
  // Index 1 is the inner border or the midpoint; the side-by-side pair above gets (0.4, 0.5).
  cfg->icon_pt[0] = X[1];
  cfg->icon_pt[1] = Y[1];
  int32_t st = 0, id = 0;
  VIDget(id, st);
  if (st == 0) {
    cfg->drag_str_id = id;
    const float* ll = cfg->config_ll;
    const float* ur = cfg->config_ur;
    gi_opnst(id);
    gi_psln(1);
    gi_psplci(wm_colr(wmca.defpal, 17));
    // A border touched by all n windows runs the full length. In the pair above mx is {1, 2, 1},
    // so the vertical line is drawn and the horizontal one is not.
    if (mx[1] == n) {
      // Offsets are from the icon point. For y from 0 to 1 and an icon at 0.5 the line runs from
      // -0.5 to 2.5, past both edges.
      divider(cfg, 0.0f, ll[1] - 1.0f, 0.0f, ur[1] + 1.0f);
      // With three windows the second line covers just the side that is split. If one window fills
      // the left, mx[0] is 1 and the line goes right.
      if (n == 3) divider(cfg, 0.0f, 0.0f, mx[0] == 2 ? ll[0] - 1.0f : ur[0] + 1.0f, 0.0f);
    }
    if (my[1] == n) {
      divider(cfg, ll[0] - 1.0f, 0.0f, ur[0] + 1.0f, 0.0f);
      if (n == 3) divider(cfg, 0.0f, 0.0f, 0.0f, my[0] == 2 ? ll[1] - 1.0f : ur[1] + 1.0f);
    }
    gi_clsst();
  }
  // Failing to get a structure id costs only the divider lines; the edge flags and icons are still
  // set.
  st = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t pst = 0;
    VMSETPRI(w[k]->vwpt_id, 1, 1, pst);
    // Exact equality works because icon_pt was copied from these same viewport values. On an axis
    // with a midpoint no edge matches.
    cfg->xl[k] = w[k]->vwpt_ll[0] == cfg->icon_pt[0];
    cfg->xr[k] = w[k]->vwpt_ur[0] == cfg->icon_pt[0];
    cfg->yb[k] = w[k]->vwpt_ll[1] == cfg->icon_pt[1];
    cfg->yt[k] = w[k]->vwpt_ur[1] == cfg->icon_pt[1];
    st = wm_addcfgicn(w[k], ICN_CFGDRAG, cfg->icon_pt[0], cfg->icon_pt[1]);
  }
  return st;
}

void WMQCFGPT(const int32_t& cfgid, float* icon, float* ll, float* ur, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  CONFIG* c = wm_findcfg(cfgid);
  if (c == nullptr) {
    status = 3;
    return;
  }
  for (int k = 0; k < 2; ++k) {
    icon[k] = c->icon_pt[k];
    ll[k] = c->config_ll[k];
    ur[k] = c->config_ur[k];
  }
  status = 0;
}

void WMBNDVP2(const int32_t& cfgid, const int32_t& mode, const int32_t& refwdo, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  CONFIG* c = wm_findcfg(cfgid);
  if (c == nullptr || mode < 1 || mode > 4) {
    status = 3;
    return;
  }
  int32_t m = mode, value = 1;
  if (mode == 3 || mode == 4) {
    WDO_REC* r = wm_findwdo(refwdo);
    if (r == nullptr) {
      status = 3;
      return;
    }
    value = r->vwpt_id;
    CONFIG* rc = r->config_id != 0 ? wm_findcfg(r->config_id) : nullptr;
    if (rc != nullptr && rc->nwdo >= 1) {
      // If the reference window belongs to a configuration, its last window (mode 3) or first
      // (mode 4) is used, so the two groups are not interleaved.
      WDO_REC* e = wm_findwdo(rc->wdo[mode == 3 ? rc->nwdo - 1 : 0]);
      if (e != nullptr) value = e->vwpt_id;
    }
  }
  for (int32_t k = 0; k < c->nwdo; ++k) {
    WDO_REC* w = wm_findwdo(c->wdo[k]);
    if (w == nullptr) continue;
    int32_t st = 0;
    VMSETPRI(w->vwpt_id, m, value, st);
    // Later windows are placed by mode 3 against the one before. Viewports 11, 12, 13 with mode 1
    // give (11, 1, 1), (12, 3, 11), (13, 3, 12).
    m = 3;
    value = w->vwpt_id;
  }
  status = 0;
}

void WMDELCFG(const int32_t& cfgid, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  auto* c = reinterpret_cast<CONFIG*>(SLLFINDRM(1, &wmca.cfgq, cfgid));
  if (c == nullptr) {
    status = 3;
    return;
  }
  int32_t worst = 0;
  for (int32_t k = 0; k < c->nwdo; ++k) {
    WDO_REC* w = wm_findwdo(c->wdo[k]);
    if (w == nullptr) {
      // A missing window is noted as 4, but the remaining ones are still released.
      worst = std::max(worst, 4);
      continue;
    }
    int32_t st = 0;
    WMRMVMDL(w->hdr.id, 0, nullptr, st);
    // Unlinked before WMRTWB releases the window, so the queue never holds a released record.
    DLLREMEL(&wmca.wdoq, &w->hdr);
    WMRTWB(w, st);
    worst = std::max(worst, st);
  }
  int32_t st = 0;
  WMRTCB(c, st);
  status = std::max(worst, st);
}

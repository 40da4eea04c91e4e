/*
 * Creates, queries, groups and destroys the window records queued on wmca.wdoq. Creation copies a
 * default record, gives it an id and a viewport and only then queues it; deletion unqueues the
 * record before its resources go back. Callers name a window by its id, which wm_findwdo turns
 * into the record. Results come back through a status argument, with 4 for a layer that is not
 * ready. wmca and vmca are shared state, so the order of calls matters.
 */
#include <algorithm>
#include <cstring>

#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giview.h"
#include "graphics/vm.h"
#include "graphics/wm.h"
#include "phigs/phigs.h"

namespace {

// A failed step of WMRTWB: its line, the dump of the record, the worst status kept.
void rtwb_fail(const WDO_REC* wdo, const char* line, int32_t st, int32_t& worst) {
  gi_fatal(line);
  int32_t dst = 0;
  darwdorc(wdo, 1, dst);
  worst = std::max(worst, st);
}

bool corners_ok(const float* ll, const float* ur) {
  for (int k = 0; k < 2; ++k)
    if (!(ll[k] >= 0.0f && ll[k] < ur[k] && ur[k] <= 1.0f)) return false;
  return true;
}

}  // namespace

WDO_REC* wm_findwdo(int32_t id) {
  // The cast needs the queue element to sit at the very start of WDO_REC. A null result means no
  // such window, which callers report as status 3.
  return reinterpret_cast<WDO_REC*>(DLLFIND(&wmca.wdoq, id));
}

WDO_REC* WMGTWB(int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return nullptr;
  }
  auto* w = static_cast<WDO_REC*>(gi_getmemp(static_cast<int32_t>(sizeof(WDO_REC))));
  if (w == nullptr) {
    status = 5;
    return nullptr;
  }
  DLLINITEL(&w->hdr);
  std::memcpy(w, wmca.defwdo, sizeof(WDO_REC));
  // The copied default also brings its list heads, so both lists are emptied here; the new record
  // then owns only what is added to it.
  SLLINITQ(&w->icons);
  SLLINITQ(&w->models);
  int32_t id = 0;
  WIDget(id, status);
  if (status != 0) {
    gi_fatal("\nWMGTWB - no more window ids available\n");
    gi_freep(w);
    status = 100;
    return nullptr;
  }
  w->hdr.id = id;
  return w;
}

// Each step runs even when an earlier one failed, and the highest status seen is returned. The
// record must already be off wmca.wdoq, or never have been on it, because it is freed at the end;
// WMDELWDO and WMCRTWDO both keep to that.
void WMRTWB(WDO_REC* wdo, int32_t& status) {
  if (!wm_ready() || wdo == nullptr || std::memcmp(wdo->insig, "WDO_REC", 8) != 0) {
    status = 4;
    return;
  }
  int32_t worst = 0, st = 0;
  WIDret(wdo->hdr.id, st);
  if (st != 0) rtwb_fail(wdo, "\nWMRTWB - error returning wdo id, dar window rec\n", st, worst);
  if (wmca.curwdo == wdo->hdr.id) wmca.curwdo = 0;
  if (wdo->vwpt_id != 0) {
    VMRTVP(wdo->vwpt_id, st);
    if (st != 0) rtwb_fail(wdo, "\nWMRTWB - error returning viewport\n", st, worst);
  }
  if (wdo->app_wdo_parm_p != nullptr) {
    gi_freep(wdo->app_wdo_parm_p);
    wdo->app_wdo_parm_p = nullptr;
    wdo->app_wdo_parm_size = 0;
  }
  gi_freep(wdo->sv_parm_p);
  wdo->sv_parm_p = nullptr;
  wdo->sv_parm_size = 0;
  if (wdo->icon_root != 0) {
    gi_pdst(wdo->icon_root);
    VIDret(wdo->icon_root, st);
    if (st != 0)
      rtwb_fail(wdo, "\nWMRTWB - error returning icon root, dar window rec\n", st, worst);
  }
  while (wdo->icons.head != nullptr) {
    auto* icn = reinterpret_cast<ICONREC*>(SLLREMHD(&wdo->icons));
    WMRTIR(icn, st);
    if (st != 0) rtwb_fail(wdo, "\nWMRTWB - error returning icon rec, dar window rec\n", st, worst);
  }
  gi_freep(wdo);
  status = worst;
}

void WMDELWDO(const int32_t& wdoid, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  // A window that belongs to a configuration can't be deleted by itself; WMCRTCFG sets config_id.
  if (w->config_id != 0) {
    status = 4;
    return;
  }
  if (wmca.curwdo == wdoid) wmca.curwdo = 0;
  if (wmca.ovwdo == wdoid) wmca.ovwdo = 0;
  int32_t st = 0;
  WMRMVMDL(wdoid, 0, nullptr, st);
  DLLREMEL(&wmca.wdoq, &w->hdr);
  WMRTWB(w, status);
}

void VMRTVP(const int32_t& vpid, int32_t& status) {
  if (std::memcmp(vmca.insig, "VMCA\0\0\0\0", 8) != 0 || (vmca.flags & 1) == 0 ||
      (vmca.flags & 2) != 0) {
    status = 4;
    return;
  }
  SLLQEL* e = SLLFINDRM(1, &vmca.vpq, vpid);
  if (e == nullptr) {
    status = 3;
    return;
  }
  // vpid is a reference that is read again after this free, so it must not lie inside the queue
  // element. WMRTWB passes a field of the window record, which outlives this call.
  gi_freep(e);
  int32_t st = 0;
  VPIret(vpid, st);
  pxupastv(&vmca.wkid, &vpid);
  GiMx3 id;
  gi_idmx3(id);
  const float clip[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  gi_setvwrep(vmca.wkid, vpid, id, id, clip, 0, 1, 0, 0, 0, 0);
  status = 0;
}

void WMSETWPV(const int32_t& wdoid, const int32_t& flag, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr || (flag != 0 && flag != 1)) {
    status = 3;
    return;
  }
  w->flags = flag != 0 ? (w->flags | WDO_WPV) : (w->flags & ~WDO_WPV);
  status = 0;
}

void WMQCURWD(int32_t& wdoid, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  wdoid = wmca.curwdo;
  status = 0;
}

void WMLSTWDO(const int32_t& max, int32_t& count, int32_t* ids, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  int32_t n = 0;
  status = 0;
  for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd) {
    // Status 1 means more windows exist than fit. With three queued and max 2, two ids are stored,
    // count is 2 and status is 1; with max 3 status stays 0.
    if (n >= max) {
      status = 1;
      break;
    }
    ids[n++] = e->id;
  }
  count = n;
}

void WMQVPID(const int32_t& wdoid, int32_t& vpid, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  vpid = w->vwpt_id;
  status = 0;
}

void WMQVPEXT(const int32_t& wdoid, float* ll, float* ur, int32_t& space, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  space = w->mode;
  const int n = w->mode == 2 ? 3 : 2;
  for (int k = 0; k < n; ++k) {
    ll[k] = w->vwpt_ll[k];
    ur[k] = w->vwpt_ur[k];
  }
  status = 0;
}

void WMQVW2D(const int32_t& wdoid, const int32_t& max, float* view, int32_t& count, int32_t* parms,
             int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr || w->mode != 1) {
    status = 3;
    return;
  }
  view[0] = w->scale;
  view[1] = w->angle_z;
  view[2] = w->wdo_center[0];
  view[3] = w->wdo_center[1];
  view[4] = w->wdo_width;
  view[5] = w->wdo_height;
  status = 0;
  if (w->app_wdo_parm_p == nullptr) {
    count = 0;
    return;
  }
  // count is the full size even when fewer values fit, so a caller can come back with a larger
  // array. Size 5 with max 3 gives count 5, three values and status 1; a negative max copies none.
  count = w->app_wdo_parm_size;
  const int32_t n = std::min(w->app_wdo_parm_size, std::max(max, 0));
  for (int32_t k = 0; k < n; ++k) parms[k] = w->app_wdo_parm_p[k];
  if (w->app_wdo_parm_size > max) status = 1;
}

void WMBNDVP(const int32_t& wdoid, const int32_t& mode, const int32_t& refwdo, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  int32_t value = 0;
  if (mode == 1 || mode == 2) {
    value = 1;
  } else if (mode == 3 || mode == 4) {
    WDO_REC* r = wm_findwdo(refwdo);
    if (r == nullptr) {
      status = 3;
      return;
    }
    value = r->vwpt_id;
  } else {
    status = 3;
    return;
  }
  int32_t st = 0;
  VMSETPRI(w->vwpt_id, mode, value, st);
  status = st == 0 ? 0 : 3;
}

void WMCRTWDO(int32_t& wdoid, const float* ll, const float* ur, const int32_t& space,
              int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if ((space != 1 && space != 2) || !corners_ok(ll, ur)) {
    status = 3;
    return;
  }
  WDO_REC* w = WMGTWB(status);
  if (w == nullptr) return;
  w->mode = space;
  wm_idmx4(w->view_or_mx);
  wm_idmx4(w->view_mapping_mx);
  // A 2D record keeps its 3 by 3 matrix packed at the front of the 16 values, so the diagonal is
  // at 0, 4 and 8, not at 0, 5 and 10 as in 4 by 4 form.
  if (space == 1) {
    // 3 x 3 identity in the first nine values.
    std::fill(w->view_or_mx, w->view_or_mx + 16, 0.0f);
    std::fill(w->view_mapping_mx, w->view_mapping_mx + 16, 0.0f);
    for (int k : {0, 4, 8}) w->view_or_mx[k] = w->view_mapping_mx[k] = 1.0f;
  }
  const int n = space == 2 ? 3 : 2;
  for (int k = 0; k < n; ++k) {
    w->vwpt_ll[k] = ll[k];
    w->vwpt_ur[k] = ur[k];
  }
  int32_t vp = 0;
  VMGTVP(1, 1, vp, status);
  if (status != 0) {
    int32_t st = 0;
    // The cleanup status goes to a local so that the caller sees why the viewport failed. The
    // record is not queued yet, which lets WMRTWB free it directly.
    WMRTWB(w, st);
    return;
  }
  w->vwpt_id = vp;
  DLLINSHD(&wmca.wdoq, &w->hdr);
  wdoid = w->hdr.id;
  if ((wmca.flags & WM_MULTI) != 0) {
    int32_t st = 0;
    WMSETACT(w, 1, st);
  }
}

void WMCRTSGL(int32_t& wdoid, const float* ll, const float* ur, const int32_t& space,
              int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  const int32_t multi = wmca.flags & WM_MULTI;
  // WMCRTWDO activates a new window only under WM_MULTI, so hiding the bit skips that step. The
  // saved bit is put back whether creation succeeded or not.
  wmca.flags &= ~WM_MULTI;
  WMCRTWDO(wdoid, ll, ur, space, status);
  wmca.flags |= multi;
}

void WMCRTCFG(int32_t& cfgid, const int32_t& count, const int32_t* ids, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if (count < 1 || count > 4) {
    status = 2;
    return;
  }
  // All ids are checked before anything is made, so a bad one leaves no trace, and the last loop
  // can use wm_findwdo without a null test.
  for (int32_t k = 0; k < count; ++k)
    if (wm_findwdo(ids[k]) == nullptr) {
      status = 3;
      return;
    }
  CONFIG* c = WMGTCB(status);
  if (c == nullptr) return;
  c->nwdo = count;
  for (int32_t k = 0; k < count; ++k) c->wdo[k] = ids[k];
  status = WMLAYCFG(c);
  if (status != 0) {
    int32_t st = 0;
    WMRTCB(c, st);
    return;
  }
  SLLINSHD(&wmca.cfgq, &c->hdr);
  for (int32_t k = 0; k < count; ++k) {
    int32_t st = 0;
    WMSETICN(ids[k], 0, 0, 0, 0, st);
    wm_findwdo(ids[k])->config_id = c->hdr.id;
  }
  wmca.curcfg = c->hdr.id;
  cfgid = c->hdr.id;
}

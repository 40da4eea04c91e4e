/*
 * Holds the window manager's shared state, wmca, and brings it from blank to ready. wm_start
 * clears the area and signs it, then WMINIT fills in the queues, default palette, template window,
 * id pools and icons. Other window manager routines test wm_ready before they touch that state.
 * Window and configuration ids come from two bitmap pools that share one set of helpers.
 */
#include <cstring>

#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/wm.h"

WMCA wmca;

namespace {

// The template every new window is copied from.
void fill_default(WDO_REC& w, PALREC* pal) {
  // The queue links at the front are skipped, so WMINIT sets them up itself with DLLINITEL. Fields
  // not named below stay zero.
  std::memset(reinterpret_cast<char*>(&w) + sizeof(DLLQEL), 0, sizeof(WDO_REC) - sizeof(DLLQEL));
  std::memcpy(w.insig, "WDO_REC", 7);
  w.flags = WDO_WPV;
  w.vwpt_ur[0] = w.vwpt_ur[1] = w.vwpt_ur[2] = 1.0f;
  w.bdr_flag = 1;
  w.bg_shield = 1;
  w.bg_colori = wm_colr(pal, 2);
  w.wdo_vsby = 1;
  w.mode = 1;
  w.event_mask = 3;
  w.pal_p = pal;
  w.xy_clip = 1;
  w.near_clip_distance = 10000.0f;
  w.far_clip_distance = -10000.0f;
  const uint32_t bits = 0x49742406u;
  // Copied as raw bits so the float gets exactly this pattern; an assignment would convert the
  // integer's value.
  std::memcpy(&w.perspective_ref_pt[2], &bits, sizeof bits);
  wm_idmx4(w.view_or_mx);
  wm_idmx4(w.view_mapping_mx);
  SLLINITQ(&w.icons);
  SLLINITQ(&w.models);
}

void pool_int(BITMAP*& pool, int32_t size, int32_t& status) {
  if (pool != nullptr) {
    status = 4;
    return;
  }
  pool = BMCREATE(size, size);
  if (pool == nullptr) {
    gi_fatal("VIDint - no memory for viewport id control\n");
    status = 5;
    return;
  }
  status = 0;
}

// Ids start at 1, so 0 can mean "none". On failure id is left untouched, and a missing pool gives
// the same 100 as a full one.
int32_t pool_get(BITMAP* pool, int32_t& id, int32_t& status) {
  const int32_t k = pool != nullptr ? BMALLOC(pool) : 0;
  if (k <= 0) {
    status = 100;
  } else {
    id = k;
    status = 0;
  }
  return status;
}

void pool_ret(BITMAP* pool, int32_t size, int32_t id, int32_t& status) {
  if (pool == nullptr || id < 1 || id > size) {
    status = 2;
    return;
  }
  status = BMCLRBIT(pool, id) == 1 ? 0 : 4;
}

void pool_free(BITMAP*& pool, int32_t& status) {
  if (pool == nullptr) {
    status = 4;
    return;
  }
  BMFREE(pool);
  // Without this reset pool_int would refuse to create the pool again.
  pool = nullptr;
  status = 0;
}

}  // namespace

void wm_start() {
  // Requests of an earlier start are forgotten with their index (their blocks are not
  // freed: the queue may name blocks of an area that was never initialised).
  wmca.dpq.head = nullptr;
  wm_droppending();
  std::memset(&wmca, 0, sizeof wmca);
  std::memcpy(wmca.insig, "WMCA", 4);
}

bool wm_ready() {
  // All eight bytes are compared, which relies on wm_start zeroing the area before it writes the
  // four letters.
  return std::memcmp(wmca.insig, "WMCA\0\0\0\0", 8) == 0 && (wmca.flags & WM_READY) != 0;
}

int32_t wm_colr(const PALREC* pal, int k) {
  // Colour numbers count from 1: k = 17 reads colr[16]. No palette or a number out of range gives
  // 0.
  return pal != nullptr && k >= 1 && k <= PAL_NCOLORS ? pal->colr[k - 1] : 0;
}

void wm_idmx4(float m[16]) {
  // Indices 0, 5, 10 and 15 are the diagonal.
  for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
}

int32_t wm_wdovpid(const void* wdo) {
  return wdo != nullptr ? static_cast<const WDO_REC*>(wdo)->vwpt_id : 0;
}

void WMINIT(const int32_t& wkid, int32_t& status) {
  // A failed start also blocks a second try until wm_start has cleared the flags.
  if ((wmca.flags & (WM_READY | WM_FAILED)) != 0) {
    status = 4;
    return;
  }
  wmca.wkid = wkid;
  wmca.curwdo = wmca.curcfg = wmca.ovwdo = 0;
  wmca.widpool = wmca.cidpool = nullptr;
  DLLINITQ(&wmca.wdoq);
  SLLINITQ(&wmca.cfgq);
  SLLINITQ(&wmca.icnq);
  SLLINITQ(&wmca.dpq);
  int32_t st = 0;
  wmca.defpal = GIGETPAL(1, st);
  if (wmca.defpal == nullptr) {
    wmca.flags = (wmca.flags | WM_FAILED) & ~WM_READY;
    gi_fatal("WMINIT - no default palettes available\n");
    status = st;
    return;
  }
  st = 0;
  wmca.defwdo = static_cast<WDO_REC*>(gi_getmemp(static_cast<int32_t>(sizeof(WDO_REC))));
  if (wmca.defwdo == nullptr) {
    gi_fatal("WMINIT - insufficient memory for initialization\n");
    st = 5;
  } else {
    DLLINITEL(&wmca.defwdo->hdr);
    fill_default(*wmca.defwdo, wmca.defpal);
  }
  if (st == 0) WIDint(st);
  if (st == 0) CIDint(st);
  if (st == 0)
    wmca.flags = (wmca.flags | WM_READY) & ~WM_FAILED;
  else
    wmca.flags = (wmca.flags | WM_FAILED) & ~WM_READY;
  // Runs after the ready flag is set; a failure here is reported in status, but the flag is not
  // taken back.
  if (st == 0) st = WMMKICNS(&wmca.icnq);
  gica.wmca = &wmca;
  status = st;
}

// Windows and configurations have separate pools, so the same number can name one of each.
void WIDint(int32_t& status) {
  pool_int(wmca.widpool, WM_MAXWDO, status);
}
int32_t WIDget(int32_t& id, int32_t& status) {
  return pool_get(wmca.widpool, id, status);
}
void WIDret(const int32_t& id, int32_t& status) {
  pool_ret(wmca.widpool, WM_MAXWDO, id, status);
}
void WIDfree(int32_t& status) {
  pool_free(wmca.widpool, status);
}
void CIDint(int32_t& status) {
  pool_int(wmca.cidpool, WM_MAXCFG, status);
}
int32_t CIDget(int32_t& id, int32_t& status) {
  return pool_get(wmca.cidpool, id, status);
}
void CIDret(const int32_t& id, int32_t& status) {
  pool_ret(wmca.cidpool, WM_MAXCFG, id, status);
}
void CIDfree(int32_t& status) {
  pool_free(wmca.cidpool, status);
}

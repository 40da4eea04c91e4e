// Window visibility: the view representation is sent again with the new visibility flag,
// and a window made visible gets its viewport back at its place in the priority queue.
#include <cstring>

#include "graphics/giview.h"
#include "graphics/vm.h"
#include "graphics/wm.h"

namespace {

// Anything but exactly 1 counts as off, so 2 or -1 also yields 0.
int32_t flag01(int32_t v) {
  return v == 1 ? 1 : 0;
}

}  // namespace

// Finds the viewport after vpid in the priority queue; next is 0 for the last one and stays
// untouched on failure. Status 4 means the viewport manager is not ready, 3 an unknown viewport.
void VMQNXTVP(const int32_t& vpid, int32_t& next, int32_t& status) {
  if (std::memcmp(vmca.insig, "VMCA\0\0\0\0", 8) != 0 || (vmca.flags & 1) == 0 ||
      (vmca.flags & 2) != 0) {
    status = 4;
    return;
  }
  VPT_REC* r = vm_find(vpid);
  if (r == nullptr) {
    status = 3;
    return;
  }
  next = r->hdr.next == nullptr ? 0 : r->hdr.next->id;
  status = 0;
}

void WMSETVIS(const int32_t& wdoid, const int32_t& flag, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  if (flag != 0 && flag != 1) {
    status = 3;
    return;
  }
  WDO_REC* w = wm_findwdo(wdoid);
  if (w == nullptr) {
    status = 3;
    return;
  }
  status = 0;
  // An unchanged flag sends nothing and leaves the queue alone.
  if (w->wdo_vsby == flag) return;
  w->wdo_vsby = flag;
  const float vp[6] = {w->vwpt_ll[0], w->vwpt_ur[0], w->vwpt_ll[1],
                       w->vwpt_ur[1], w->vwpt_ll[2], w->vwpt_ur[2]};
  const int32_t bdcol = wm_colr(w->pal_p, 3);
  if (w->mode == 2) {
    GiMx4 o, m;
    std::memcpy(o, w->view_or_mx, sizeof o);
    std::memcpy(m, w->view_mapping_mx, sizeof m);
    gi_setvwrep3(wmca.wkid, w->vwpt_id, o, m, vp, flag01(w->xy_clip), flag01(w->near_clip),
                 flag01(w->far_clip), flag01(w->bg_shield), w->bg_colori, flag01(w->bdr_flag),
                 bdcol, flag);
  } else {
    GiMx3 o, m;
    std::memcpy(o, w->view_or_mx, sizeof o);
    std::memcpy(m, w->view_mapping_mx, sizeof m);
    const float clip[4] = {vp[0], vp[1], vp[2], vp[3]};
    gi_setvwrep(wmca.wkid, w->vwpt_id, o, m, clip, flag01(w->xy_clip), flag01(w->bg_shield),
                w->bg_colori, flag01(w->bdr_flag), bdcol, flag);
  }
  if (flag != 1) return;
  int32_t next = 0, st = 0;
  VMQNXTVP(w->vwpt_id, next, st);
  // The new flag is already stored and sent, so an error here concerns the queue position alone.
  if (st != 0) {
    status = st;
    return;
  }
  // With a queue of 5, 8, 2, showing 8 finds 2 and passes it with code 3, while showing 2 finds no
  // successor and uses code 1.
  if (next == 0) {
    VMSETPRI(w->vwpt_id, 1, 1, status);
  } else {
    VMSETPRI(w->vwpt_id, 3, next, status);
  }
}

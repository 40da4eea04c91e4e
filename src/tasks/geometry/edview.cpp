// Result view windows: the window fitted to a view, its models and the view's copies.
#include "tasks/geometry/edview.h"

#include <algorithm>
#include <cstring>

#include "base/words.h"
#include "display/screen/dparea.h"
#include "display/screen/dpgen.h"
#include "graphics/gica.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/scopekey.h"
#include "tavrin.h"

namespace {

// Appends a queue element carrying key; false when memory is short.
bool append_key(SLLQUE* queue, int32_t key) {
  auto* node = static_cast<SLLQEL*>(gi_getmemp(static_cast<int32_t>(sizeof(SLLQEL))));
  if (node == nullptr) return false;
  SLLINITEL(node);
  node->id = key;
  SLLAPPEND(queue, node);
  return true;
}

void free_queue(SLLQUE* queue) {
  while (queue->head != nullptr) gi_freep(SLLREMHD(queue));
}

// The extent of the elements the window shows: the view's own elements through its scope
// key, else the displayed elements of the current model.
void contents_extent(const ELEM_REF& view, double b[4]) {
  b[0] = b[1] = 1e10;
  b[2] = b[3] = -1e10;
  const int32_t kinds[6] = {1, 2, 3, 4, 6, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  if (view.off != 0) {
    int32_t key = 0;
    el_scopekey(view, key, st);
    if (st != 0) return;
    ctx_keypush(key, st);
    if (st == 0 && ctx_stack.top > depth) ctx_set(-1, kinds, -1, -1, -99, st);
  } else {
    ctx_push(0, kinds, static_cast<int32_t>(0xFFFF0101u), 0, -99, st);
  }
  if (st == 0 && ctx_stack.top > depth) wm_ctxext(0, b[0], b[1], b[2], b[3]);
  int32_t ps = 0;
  ctx_popto(depth, ps);
}

}  // namespace

void ed_viewprep(const float* ll, const float* ur, const ELEM_REF& view, int32_t& wdoid,
                 int32_t& status) {
  wdoid = 0;
  if (ll == nullptr || ur == nullptr) {
    status = 3;
    return;
  }
  int32_t id = 0;
  WMCRTWDO(id, ll, ur, 1, status);
  if (status != 0) return;
  const int32_t ids[1] = {id};
  if (view.off != 0)
    ed_viewmdls(0, view, 1, ids, status);
  else
    wm_walkmdl(0, md_curhdl(), 1, ids, status);
  if (status != 0) {
    // A window whose models could not be attached is not left behind.
    int32_t st = 0;
    WMDELWDO(id, st);
    return;
  }
  float gx0 = 0, gx1 = 0, gy0 = 0, gy1 = 0;
  qrygeo(&gx0, &gx1, &gy0, &gy1);
  float sw = 0, sh = 0, gw = 0, gh = 0;
  wm_qscrsz(sw, sh);
  dp_qgeowd2(gw, gh);
  const float upi = static_cast<float>(curupi());
  double b[4];
  contents_extent(view, b);
  // The window's width and height in inches of the graphics area.
  const float ww = gx1 != gx0 ? (ur[0] - ll[0]) * gw / (gx1 - gx0) : 0.0f;
  const float wh = gy1 != gy0 ? (ur[1] - ll[1]) * gh / (gy1 - gy0) : 0.0f;
  float scale = upi, cx = 0.0f, cy = 0.0f;  // scale 1 at (0, 0)
  if (b[0] < b[2] && b[1] < b[3] && ww > 0.0f && wh > 0.0f) {
    const double fx = (b[2] - b[0]) / ww, fy = (b[3] - b[1]) / wh;
    scale = static_cast<float>(1.1 * std::max(fx, fy));
    cx = static_cast<float>(0.5 * (b[0] + b[2]));
    cy = static_cast<float>(0.5 * (b[1] + b[3]));
  }
  const float v[6] = {scale, 0.0f, cx, cy, scale * ww, scale * wh};
  const int32_t parms[2] = {word_fromflt(sw != 0.0f ? scale * gw / sw : 0.0f), word_fromflt(upi)};
  WMSETVW2(id, v, 2, parms, status);
  if (status != 0) {
    int32_t st = 0;
    WMDELWDO(id, st);
    return;
  }
  wdoid = id;
  if (ll[0] != gx0 || ll[1] != gy0 || ur[0] != gx1 || ur[1] != gy1) {
    int32_t st = 0;
    WMSETICN(id, 1, 1, 1, 0, st);
  }
}

void ed_viewmdls(const int32_t& flag, const ELEM_REF& view, const int32_t& count,
                 const int32_t* ids, int32_t& status) {
  if (flag != 0) {
    status = 2;
    return;
  }
  SLLQUE keys;
  ed_viewkeys(&keys, 0, view, status);
  if (status == 0) {
    for (SLLQEL* e = keys.head; e != nullptr && status == 0; e = e->next)
      for (int32_t k = 0; k < count && status == 0; ++k)
        WMADDMDL(ids[k], e->id, dp_elcb, dp_txtcbword(), status);
  }
  free_queue(&keys);
}

void ed_viewkeys(SLLQUE* queue, const int32_t& flag, const ELEM_REF& view, int32_t& status) {
  SLLINITQ(queue);
  if (flag != 0) {
    status = 2;
    return;
  }
  status = 0;
  int32_t key = 0;
  el_scopekey(view, key, status);
  if (status != 0) return;
  if (!append_key(queue, key)) {
    status = 5;
    return;
  }
  const int32_t own = view.hdl;
  const int32_t saved = md_curhdl();
  // The owners of every model of the caller's model scope, model by model.
  const int32_t keep[2] = {-1, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(-1, keep, static_cast<int32_t>(0xFFFF0101u), -1, -99, st);
  if (st == 0 && ctx_stack.top > depth) {
    int32_t prev = 0, m = 0;
    for (int32_t g = 0; g <= MD_PAGES * MD_SLOTS && status == 0 && ctx_nextmdl(prev, m) != 0; ++g) {
      prev = m;
      if (md_same(m, own) != 0) continue;
      ELEM_REF p{m, 0}, e{0, 0};
      // ctx_nextrel moves on to the next model after the last owner of this one.
      while (status == 0 && ctx_nextrel(p, e) != 0 && md_same(e.hdl, m) != 0) {
        int32_t same = 1;
        if (el_gettype(e) == el_gettype(view)) el_cmpelem(view, e, same);
        if (same == 0) {
          int32_t k = 0, ks = 0;
          el_scopekey(e, k, ks);
          if (ks == 0 && !append_key(queue, k)) status = 5;
        }
        p = e;
      }
    }
  }
  ctx_popto(depth, st);
  md_select(saved);
  if (status != 0) free_queue(queue);
}

/*
 * Draws or erases one element or a whole context of elements. dp_elem finds the first element,
 * reads the view scales of the windows that show it through dp_keylist and dp_elwdovw, and passes
 * it to dp_elshow, which walks the context and sends each element to dp_elemdrw. An erase skips
 * the window lookup. Scales, tolerance, nesting depth and the open structure are shared through
 * dspstat, so dp_elwdovw has to run before anything is drawn. On the way out dp_elem restores the
 * context depth or the current model.
 */
#include "display/dpelem.h"

#include <cstddef>
#include <cstring>

#include "base/memory.h"
#include "base/words.h"
#include "display/dpdisp.h"
#include "display/dpdrwlog.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/raster/dpraster.h"
#include "graphics/bd_graphics.h"
#include "graphics/giview.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/scopekey.h"
#include "model/viewset.h"
#include "phigs/phigs.h"
#include "raster/rasreg.h"
#include "raster/rasstate.h"
#include "tavrin.h"

std::vector<std::pair<int32_t, int32_t>> dp_elemlog;
int32_t dp_elbegin_calls = 0;

namespace {

constexpr int32_t kMaxKeys = 100;
constexpr int32_t kMaxWdo = 25;
constexpr int32_t kFilter = -1;

void push_ctx(int32_t walk, int32_t kindlist, int32_t& status) {
  const int32_t kinds[2] = {kindlist, 0};
  ctx_push(walk, kinds, -1, -1, kFilter, status);
}

// The word holds the bit pattern of a float, not a number to convert; memcpy reads it without
// breaking the aliasing rules.
float word_real(int32_t w) {
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

}  // namespace

void dp_elbegin(const int32_t& /*workstation*/) {
  ++dp_elbegin_calls;
}

// In mode 1 updates are deferred at once, in mode 2 only when ctx_nth reports at least n elements.
// With which 2 and limit 20 the threshold is 20; dp_elem passes which 1, so its threshold is 100.
void dp_updmode(const int32_t& which, const int32_t& limit) {
  if (dspstat.upd_mode == 1) {
    gi_deferupd(0, 0);
  } else if (dspstat.upd_mode == 2) {
    const int32_t n = which == 2 ? limit : 100;
    int32_t count = 0;
    ctx_nth(n, count);
    if (count >= n) gi_deferupd(0, 0);
  }
}

// Queues one arena node for each element of the context whose scope key can be read, then one for
// the key of el_viewkey. Equal keys are not merged. The caller owns the nodes and has to release
// them, also after status 5, when the nodes linked so far are still in the queue. A context that
// cannot be pushed gives an empty queue with status 0, so the number of keys matters as well as
// the status.
void dp_keyscan(const int32_t& flag, SLLQUE& queue, int32_t& status) {
  SLLINITQ(&queue);
  if (flag != 0) {
    status = 2;
    return;
  }
  status = 0;
  int32_t st = 0;
  // Taken before the push, so that ctx_popto brings the stack back on either way out.
  const int32_t depth = ctx_stack.top;
  const int32_t kinds[2] = {-1, 0};
  ctx_push(-1, kinds, -1, -1, -99, st);
  if (st != 0) {
    ctx_popto(depth, st);
    return;
  }
  ELEM_REF p{0, 0}, e{0, 0};
  while (ctx_nextrel(p, e) != 0) {
    int32_t key = 0, ks = 0;
    el_scopekey(e, key, ks);
    if (ks == 0) {
      int32_t ms = 0;
      const int32_t a = ut_getmem(0, static_cast<int32_t>(sizeof(SLLQEL)), &ms);
      if (a == 0 || ms != 0) {
        status = 5;
        break;
      }
      auto* node = arena_as<SLLQEL>(static_cast<addr32>(a));
      SLLINITEL(node);
      node->id = key;
      SLLAPPEND(&queue, node);
    }
    p = e;
  }
  if (status != 5) {
    int32_t key = 0, ks = 0;
    el_viewkey(0, key, ks);
    if (ks == 0) {
      int32_t ms = 0;
      const int32_t a = ut_getmem(0, static_cast<int32_t>(sizeof(SLLQEL)), &ms);
      if (a != 0 && ms == 0) {
        auto* node = arena_as<SLLQEL>(static_cast<addr32>(a));
        SLLINITEL(node);
        node->id = key;
        SLLAPPEND(&queue, node);
      }
    }
  }
  ctx_popto(depth, st);
}

// Walks the whole queue even after a failure or once max keys are stored, because this loop is
// also what releases the nodes.
void dp_keylist(const int32_t& max, int32_t& count, int32_t* keys, int32_t& status) {
  count = 0;
  SLLQUE q;
  dp_keyscan(0, q, status);
  int32_t zone = 0;
  for (SLLQEL* n = q.head; n != nullptr;) {
    // The link is read first: after rlvmem the node may no longer be touched.
    SLLQEL* next = n->next;
    if (status == 0 && count < max) keys[count++] = n->id;
    rlvmem(&zone, static_cast<int32_t>(arena_addr(n)));
    n = next;
  }
}

// Gives the orientation matrix (1), the mapping matrix (2), their composition (3), or for any
// other value the composition passed through gi_bldvwmx. On status 4 (window manager not ready) or
// 3 (no such window, or its mode is not 2) matrix is left unwritten.
void dp_wdovwmx(const int32_t& window, const int32_t& which, GiMx4 matrix, int32_t& status) {
  if (!wm_ready()) {
    status = 4;
    return;
  }
  WDO_REC* w = wm_findwdo(window);
  if (w == nullptr || w->mode != 2) {
    status = 3;
    return;
  }
  status = 0;
  GiMx4 ori, map;
  std::memcpy(ori, w->view_or_mx, sizeof ori);
  std::memcpy(map, w->view_mapping_mx, sizeof map);
  int32_t err = 0;
  switch (which) {
    case 1:
      std::memcpy(matrix, ori, sizeof ori);
      break;
    case 2:
      std::memcpy(matrix, map, sizeof map);
      break;
    case 3:
      gi_pcom3(map, ori, err, matrix);
      break;
    default: {
      GiMx4 c;
      gi_pcom3(map, ori, err, c);
      gi_bldvwmx(c, matrix);
      break;
    }
  }
}

// The first window decides between 2-D and 3-D and supplies the reference scale; the others can
// only lower the view scale and, in 2-D, the tolerance. Scales 2.0, 0.5 and 1.0 with a reference
// of 4.0 give view_scale 0.5 and scale_ratio 0.125. At least one window is required, since
// windows[0] is read without a test.
void dp_elwdovw(const int32_t& count, const int32_t* windows, int32_t& status) {
  DSPSTAT& d = dspstat;
  float ll[3], ur[3];
  int32_t space = 0;
  WMQVPEXT(windows[0], ll, ur, space, status);
  if (status != 0) return;
  float view[9];  // the 3-D view inquiry writes nine values, the 2-D one six
  int32_t parms[3] = {0, 0, 0}, n = 0;
  if (space == 1) {
    WMQVW2D(windows[0], 2, view, n, parms, status);
    // Status 1 still counts as a usable answer and is cleared, because dp_elem goes on only with
    // status 0.
    if (status != 0 && status != 1) return;
    status = 0;
    d.pix_ref = n >= 2 ? word_real(parms[1]) : 0.0f;
    d.view_scale = view[0];
    d.chord_tol = n >= 1 ? word_real(parms[0]) : 0.0f;
    d.mask_on = md_vsdefault();
    if (d.mask_on == 1 && (md_vscount() == 0 || d.hlhsr_on == 1)) d.mask_on = 0;
    for (int32_t k = 1; k < count; ++k) {
      WMQVW2D(windows[k], 2, view, n, parms, status);
      if (status != 0 && status != 1) return;
      status = 0;
      if (view[0] <= d.view_scale) d.view_scale = view[0];
      // A window without application values has no tolerance of its own.
      const float ct = word_real(parms[0]);
      if (n >= 1 && ct <= d.chord_tol) d.chord_tol = ct;
    }
    // A missing or zero reference gives ratio 0 instead of a division by zero.
    d.scale_ratio = d.pix_ref != 0.0f ? d.view_scale / d.pix_ref : 0.0f;
    return;
  }
  WMQVW3D(windows[0], 3, view, n, parms, status);
  if (status != 0 && status != 1) return;
  status = 0;
  d.pix_ref3 = n >= 2 ? word_real(parms[1]) : 0.0f;
  d.view_scale3 = view[0];
  GiMx4 ori, inv;
  dp_wdovwmx(windows[0], 1, ori, status);
  if (status != 0) return;
  gi_bldvwmx(ori, inv);
  std::memcpy(d.vw_ormx, ori, sizeof d.vw_ormx);
  std::memcpy(d.vw_invmx, inv, sizeof d.vw_invmx);
  for (int32_t k = 1; k < count; ++k) {
    WMQVW3D(windows[k], 3, view, n, parms, status);
    if (status != 0 && status != 1) return;
    status = 0;
    if (view[0] <= d.view_scale3) d.view_scale3 = view[0];
  }
  d.scale_ratio3 = d.pix_ref3 != 0.0f ? d.view_scale3 / d.pix_ref3 : 0.0f;
}

// Draws or erases from elref on; result is 1 when at least one display routine reported something
// drawn. The depth count and the upwasm calls with modes 4 and 5 form pairs around the walk, so a
// return in between would leave them unbalanced.
void dp_elshow(const int32_t& kind, const int32_t& action, const ELEM_REF& elref, int32_t& result) {
  DSPSTAT& d = dspstat;
  ++d.show_depth;
  int32_t total = 0;
  int32_t noted = 0;
  getmdl(&noted);
  int32_t mode = 4, hdl = 0, val = 0, st = 0;
  upwasm(&mode, &hdl, &val, &st);
  ELEM_REF lastras{0, 0};
  // A member cycle of a damaged model must end: below the deepest level nothing is drawn.
  if (d.show_depth <= DP_SHOWMAX) {
    ELEM_REF e = elref;
    while (e.off != 0) {
      int32_t type = 0, sub = 0;
      el_gettypes(e, type, sub);
      // Display value 0 skips the element, as does a 3 from el_getbits28. Values from disp_base up
      // go to el_setattrs_tree less the base: with a base of 100, 103 is passed as 3, while 7 is
      // drawn normally.
      const int32_t disp = el_getbits28(e) == 3 ? 0 : el_getdisp(e);
      if (disp == 0) {
      } else if (disp >= d.disp_base) {
        el_setattrs_tree(disp - d.disp_base, e);
      } else {
        if (action == 0 || action == 1) dp_opnelst(e, action);
        int32_t drawn = 0;
        dp_elemdrw(e, type, sub, action, drawn);
        total += drawn;
      }
      if (type == 2050) lastras = e;
      // Kinds 5 and 6 stand for a single element; the others follow ctx_next to the end of the
      // context.
      if (kind >= 5) break;
      ELEM_REF next{0, 0};
      if (ctx_next(e, next) == 0) break;
      e = next;
    }
    // After a context walk the current raster element is drawn by itself, provided it belongs to
    // the model that was current at entry and was not the last type 2050 element met.
    if (d.ras_tab[0] == 1 && kind < 5) {
      const ELEM_REF r = ras_curelem;
      if (r.hdl != 0 && r.off != 0 && r.hdl == noted &&
          !(r.hdl == lastras.hdl && r.off == lastras.off)) {
        int32_t w[7] = {0, 0, 0, 0, 0, 0, 0};
        el_getwords(r, 7, 0, w);
        dp_gtxtdrw(ras_refword(r, w[6]), word_toflt(w[5]));
        dp_rasdraw(r);
      }
    }
  }
  result = total >= 1 ? 1 : 0;
  --d.show_depth;
  mode = 5;
  upwasm(&mode, &hdl, &val, &st);
}

// Kinds 0, 1, 3 and 4 work on a pushed context, 5 and 6 on elref alone; other kinds do nothing.
// Only dp_elshow writes result, so the caller has to preset it for the early returns.
void dp_elem(const int32_t& kind, const int32_t& action, const ELEM_REF& elref, int32_t& result) {
  // The log keeps the latest calls only: a session calls dp_elem for every element it shows.
  constexpr std::size_t kLogCap = std::size_t{1} << 16;
  // Half the log goes at once, so the costly shift of the vector comes at most once in 32768
  // calls.
  if (dp_elemlog.size() >= kLogCap)
    dp_elemlog.erase(dp_elemlog.begin(), dp_elemlog.begin() + kLogCap / 2);
  dp_elemlog.emplace_back(kind, action);
  DSPSTAT& d = dspstat;
  // The call is logged before this test, so the log also holds calls made while display is off.
  if (d.disp_off != 0) return;
  // Without PHIGS open (a model read or rebuilt without graphics) there is nothing to draw
  // into and nothing drawn to erase.
  int32_t err = 0, nwk = 0, wk = 0;
  const int32_t count_only = 0;
  pqopwk(&count_only, &err, &nwk, &wk);
  if (err != 0) return;
  dp_elbegin(phstat.wkid);
  // Kind 0 rebuilds the display and therefore draws whatever action says.
  const int32_t act = kind == 0 ? 0 : action;
  const bool ctxkind = kind >= 0 && kind <= 4 && kind != 2;
  const bool onekind = kind == 5 || kind == 6;
  if (!ctxkind && !onekind) return;
  const int32_t depth = ctx_stack.top;
  int32_t saved = 0;
  ELEM_REF first{0, 0};
  if (ctxkind) {
    int32_t st = 0;
    if (kind == 4)
      push_ctx(CTX_WALKREFLIST, -1, st);
    else
      push_ctx(kind == 3 ? 0xFF01 : 0xFF00, -2, st);
    // A push that reports a fault may still have pushed: undo it.
    if (st != 0 || ctx_stack.top <= depth) {
      ctx_popto(depth, st);
      return;
    }
    if (kind == 0)
      gi_deferupd(0, 0);
    else
      dp_updmode(1, 0);
    ctx_next(ELEM_REF{0, 0}, first);
  } else {
    getmdl(&saved);
    // A handle of 0 means the current model, which then stays selected.
    if (elref.hdl != 0) md_select(elref.hdl);
    first = elref;
  }
  if (first.off != 0) {
    bool go = true;
    if (act != 1) {
      int32_t keys[kMaxKeys + 1], nkeys = 0, st = 0;
      if (ctxkind) {
        dp_keylist(kMaxKeys, nkeys, keys, st);
      } else {
        el_scopekey(first, keys[0], st);
        nkeys = 1;
      }
      int32_t wdo[kMaxWdo], nw = 0;
      // Only the first key is used to find windows; when none shows it, nothing is drawn.
      if (st == 0 && nkeys > 0) wm_qmdlwdo(keys[0], kMaxWdo, nw, wdo, st);
      if (st == 0 && nw > 0) dp_elwdovw(nw, wdo, st);
      go = st == 0 && nkeys > 0 && nw > 0;
      // The old structures go only after keys, windows and scales were all obtained, so a failure
      // up to here leaves the display as it was.
      if (go && kind == 0) dp_dellst(nkeys, keys);
    }
    if (go) {
      dp_elshow(kind, act, first, result);
      // A reference with offset 0 closes the open structure, unless keep_open asks for it to stay
      // open.
      if ((act == 0 || act == 1) && d.keep_open == 0) dp_opnelst(ELEM_REF{0, 0}, 0);
    }
  }
  if (ctxkind) {
    int32_t st = 0;
    ctx_popto(depth, st);
  } else {
    md_select(saved);
  }
}

void dp_elemstart() {
  dp_elemlog.clear();
  dp_elbegin_calls = 0;
}

/*
 * Brings marked elements up to date in two passes over the current model. Each pass pushes a
 * context with a filter and walks it with ctx_next: the first rebuilds derived elements through
 * rg_relpass, the second hands each element to the routine for its type. The filters live in two
 * file-wide handles that are created on demand and reused by later calls. rg_dispstart must run
 * before those handles are used in a new session, since it forgets them without freeing them.
 */
#include "regen/rgdispatch.h"

#include <new>
#include <vector>

#include "annotation/dimregen.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/views/mfdraft.h"
#include "modelfile/io/mfsize.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "regen/afregen.h"
#include "regen/paregen.h"
#include "regen/rggeom.h"
#include "tavrin.h"

namespace {

// The two filters, created on first use and kept for the session (-99 none).
int32_t g_pass1 = -99, g_pass2 = -99;

// Creates the filter with its criteria (code, value count, values) joined by AND; the
// handle is kept only when every step succeeded.
bool filter(int32_t& handle, bool first) {
  // A remembered handle counts only while its filter still exists; otherwise a new one is built.
  if (handle != -99 && el_fltget(handle) != nullptr) return true;
  handle = -99;
  int32_t h = -1, st = 0;
  el_fltnew(h, st);
  if (st != 0 || h < 0) return false;
  const int32_t zero[1] = {0};
  el_fltattr(h, 1, 14, 0, zero, st);
  if (first && st == 0) el_fltattr(h, 1, 5, 1, zero, st);
  if (first && st == 0) el_fltattr(h, 1, 18, 0, zero, st);
  if (st != 0) {
    // A half-built filter is freed and the handle stays -99, so the next dispatch tries again.
    int32_t s2 = 0;
    el_fltfree(h, s2);
    return false;
  }
  handle = h;
  return true;
}

// Pushes the context of a pass: the kinds, the current view's scope (kind 7 when a
// secondary view is current, else 0), the current model, the filter.
bool push_pass(const int32_t* kinds, int32_t handle) {
  int32_t kind = 0, ref[2] = {0, 0}, st = 0;
  getvdt(&kind, ref);
  ctx_push(0, kinds, ctx_scopeword(kind == 2 ? 7 : 0), 0, handle, st);
  return st == 0;
}

void second_pass_one(const ELEM_REF& e, int32_t flag) {
  int32_t t = 0, s = 0, st = 0;
  el_gettypes(e, t, s);
  bool redisplay = true;
  switch (t) {
    case 3500:
      break;
    case 3015:
    case 3016:
    case 3020:
    case 3021:
    case 3022:
      dim_regen(e, st);
      break;
    case 3025:
      af_regen(e, st);
      // Status 1 from af_regen leaves the mark as it is; for the other types it is written
      // whatever the status.
      if (st == 1) redisplay = false;
      break;
    case 2005:
      pa_regenent(e, st);
      break;
    case 2002:
      if (s == 40 || s == 41) {
        int32_t state = 0;
        if (el_getbits28(e) != 0)
          state = mf_draftflg2() != 0 ? 1 : 0;
        else
          state = mf_draftflg4() != 0 ? 3 : 1;
        el_setattrs(state, e);
      }
      break;
    case 3011:
      if (s == 20) el_setattrs_tree(mf_draftflg1() != 0 ? 1 : 0, e);
      break;
    case 2:
    case 3:
      rg_geomregen(e, t, s, st);
      break;
    case 12:
      if (s == 1) rg_geomregen(e, t, s, st);
      break;
    default:
      break;
  }
  if (redisplay) el_setbit9(flag & 1, e);
}

}  // namespace

void rg_dispstart() {
  g_pass1 = g_pass2 = -99;
}

void rg_relpass(const ELEM_REF& e, int32_t& status) {
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  const int32_t pos = el_findsub(e, 34001, 50, form, count, fsub, st);
  if (pos == 0 || st != 0 || count <= 0) {
    status = 1;
    return;
  }
  std::vector<ELEM_REF> refs;
  try {
    refs.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    status = 2;
    return;
  }
  el_getviewsub(34001, 50, e, count, 0, refs.data(), st);
  if (st != 0) {
    status = 3;
    return;
  }
  // A record of a damaged model may name what is no longer there.
  for (ELEM_REF& r : refs) {
    // The listed references are tied to the handle of e before they are tested, so they are looked
    // up in the same model as e.
    r.hdl = e.hdl;
    if (!rg_live(r)) {
      status = 1;
      return;
    }
  }
  for (int attempt = 1; attempt <= 2; ++attempt) {
    ELEM_REF made{0, 0};
    mf_upg_26(1, count, refs.data(), made, status);
    if (status == 0) {
      // After the swap e holds the new content under its old reference, and made holds the old
      // content, which is then deleted. The walk in rg_dispatch relies on this, as it continues
      // from e.
      el_swap(e, made, st);
      if (st == 0) el_delete(made, st);
      return;
    }
    // Only results -1 and -3 earn a second attempt, and only if mf_kindbit reports a non-zero
    // value; mf_walksize runs in between. Any other result goes back to the caller at once.
    if (status != -1 && status != -3) return;
    int32_t n = 0;
    mf_kindbit(1, n);
    if (attempt == 2 || n == 0) return;
    int32_t size = 0;
    mf_walksize(size);
  }
}

void rg_dispatch(const int32_t& flag) {
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  if (filter(g_pass1, true)) {
    const int32_t kinds[4] = {1, 2, 3, 0};
    if (push_pass(kinds, g_pass1)) {
      ELEM_REF cur{0, 0}, e{0, 0};
      while (ctx_next(cur, e) != 0) {
        int32_t rs = 0;
        rg_relpass(e, rs);
        // The result of the rebuild is not consulted: the mark is written even for an element that
        // could not be rebuilt.
        el_setbit9(flag & 1, e);
        cur = e;
      }
    }
    // Going back to the depth noted at entry restores the stack whether or not the push succeeded.
    ctx_popto(depth, st);
  }
  // This pass comes second so that the regenerations find the derived elements already rebuilt.
  if (filter(g_pass2, false)) {
    const int32_t kinds[5] = {2, 4, 5, 3, 0};
    if (push_pass(kinds, g_pass2)) {
      ELEM_REF cur{0, 0}, e{0, 0};
      while (ctx_next(cur, e) != 0) {
        second_pass_one(e, flag);
        cur = e;
      }
    }
    ctx_popto(depth, st);
  }
}

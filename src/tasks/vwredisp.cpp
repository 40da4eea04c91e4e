// Display states and redrawing: vw_redisp, vw_elwalk, vw_redispcfg and vw_restore.
#include <set>
#include <utility>
#include <vector>

#include "display/dpelem.h"
#include "graphics/gica.h"
#include "graphics/wmlayout.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/sellist.h"
#include "modelfile/views/mfstart.h"
#include "tasks/edmsg.h"
#include "tasks/vwdisp.h"
#include "tavrin.h"

namespace {

// Below these counts a selection is erased and drawn element by element; at them every
// window of the configuration is redrawn instead (types 2001 and 2002 draw other models).
constexpr int32_t kMaxSingle = 76;
constexpr int32_t kMaxSymbols = 16;
// Room of the configuration query.
constexpr int32_t kMaxCfgWdo = 10;

// The display-selection kinds of dp_elem.
constexpr int32_t kSelWalk = 1;     // the context under walk word 0xFF00
constexpr int32_t kSelModel = 3;    // the context under walk word 0xFF01
constexpr int32_t kSelCurrent = 4;  // the current selection context
constexpr int32_t kSelOne = 5;      // one element

int32_t target_state(int32_t mode) {
  switch (mode) {
    case 1:
    case 6:
    case 8:
      return 1;
    case 2:
    case 3:
      return 0;
    case 4:
    case 5:
      return 2;
    case 7:
      return 3;
    default:
      return -1;
  }
}

bool same(const ELEM_REF& a, const ELEM_REF& b) {
  return a.hdl == b.hdl && a.off == b.off;
}

// Whether the element is one of the fit highlight queue's.
bool in_picklist(const ELEM_REF& e) {
  for (SLLQEL* q = wm_picklist.head; q != nullptr; q = q->next)
    if (same(reinterpret_cast<WM_PICKEL*>(q)->ref, e)) return true;
  return false;
}

}  // namespace

void vw_elwalk(const int32_t& state, const ELEM_REF& ref, int32_t& status) {
  status = 1;
  if (state != 1 && state != 2) return;
  // Member lists come from the model: a visited set ends a cyclic member graph, and an
  // explicit stack keeps a deep chain off the call stack.
  std::set<std::pair<int32_t, int32_t>> seen;
  std::vector<ELEM_REF> todo{ref};
  while (!todo.empty()) {
    const ELEM_REF e = todo.back();
    todo.pop_back();
    if (e.off == 0 || !el_reflive(e) || !seen.insert({e.hdl, e.off}).second) continue;
    const int32_t d = el_getdisp(e);
    if (d == state || d == 0) continue;
    el_setattrs(state, e);
    status = 0;
    int32_t type = 0, comps = 0, groups = 0;
    el_getmembers(e, type, comps, groups);
    // Pushed in reverse, so the members are walked in their order.
    for (int32_t i = comps - 1; i >= 0; --i) {
      ELEM_REF m{0, 0};
      el_getrefs(e, 1, i, &m);
      if (m.off != 0) todo.push_back(m);
    }
  }
}

void vw_redisp(const int32_t& mode, const ELEM_REF& ref) {
  const int32_t target = target_state(mode);
  if (target < 0) return;
  const int32_t keep[1] = {-1};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(CTX_WALKREFLIST, keep, -1, -1, -1, st);
  if (st != 0 || ctx_stack.top <= depth) {
    ctx_popto(depth, st);
    return;
  }
  int32_t kind = kSelOne;
  bool kind6 = false, aux = false;
  const int32_t aux1[1] = {-2};
  const int32_t six[2] = {6, 0};
  switch (ref.off) {
    case -2:
      kind = kSelCurrent;
      break;
    case 0:
      ctx_set(0xFF01, aux1, -1, -1, -1, st);
      kind = kSelModel;
      break;
    case -1: {
      ctx_set(0xFF00, six, -1, -1, -1, st);
      if (st == 0) {
        ctx_pushaux1(six, -1, -1, -1, st);
        aux = st == 0;
      }
      int32_t m4 = 4, h = 0, v = 0, ust = 0;
      upwasm(&m4, &h, &v, &ust);
      kind6 = true;
      kind = kSelWalk;
      break;
    }
    case -3:
      ctx_set(0xFF00, aux1, -1, -1, -1, st);
      kind = kSelWalk;
      break;
    default:
      break;
  }
  if (st == 0) {
    ELEM_REF cur{0, 0};
    if (kind == kSelOne)
      cur = ref;
    else
      ctx_next(ELEM_REF{0, 0}, cur);
    int32_t result = 0;
    if (target == 0) dp_elem(kind, 1, ref, result);
    bool changed = mode == 8;
    int32_t count = 0, symbols = 0;
    while (cur.off != 0 && (kind != kSelOne || el_reflive(cur))) {
      ++count;
      const int32_t type = el_gettype(cur);
      if (type == 2001 || type == 2002) ++symbols;
      if (mode == 3) {
        el_delete(cur, st);
        break;
      }
      if (mode == 1 || mode == 2 || mode == 4 || mode == 7) {
        if (el_getdisp(cur) != target) {
          el_setattrs_tree(target, cur);
          changed = true;
        }
      } else if (mode == 5 || mode == 6) {
        if (el_getdisp(cur) != target) {
          int32_t ws = 0;
          vw_elwalk(target, cur, ws);
          changed = true;
        }
      }
      if (kind == kSelOne) break;
      ctx_next(cur, cur);
    }
    if (target != 0 && changed) {
      if (count < kMaxSingle && symbols < kMaxSymbols) {
        dp_elem(kind, 1, ref, result);
        dp_elem(kind, 0, ref, result);
      } else {
        vw_redispcfg();
      }
    }
  }
  if (kind6) {
    if (aux) {
      int32_t ps = 0;
      ctx_popaux1(ps);
    }
    int32_t m5 = 5, h = 0, v = 0, ust = 0;
    upwasm(&m5, &h, &v, &ust);
  }
  ctx_popto(depth, st);
}

void vw_redispcfg() {
  int32_t flag = 0;
  mf_mdlflag(flag);
  // Without the configuration's windows nothing is queued.
  int32_t count = 0;
  int32_t ids[kMaxCfgWdo] = {};
  if (flag == 1) {
    int32_t m5 = 5;
    qrycfg(&m5, &count, ids);
  } else if (flag == 2) {
    wm_noop();
  }
  if (count < 0) count = 0;
  if (count > kMaxCfgWdo) count = kMaxCfgWdo;
  int32_t token = 0, st = 0;
  TAVRIN_DPFN none = nullptr;
  for (int32_t code : {2, 1})
    for (int32_t i = 0; i < count; ++i) wmdprq(&ids[i], &token, &none, &code, &st);
}

void vw_restore(const int32_t& mode) {
  if (mode != 1 && mode != 2) return;
  if (mode == 1) {
    vw_redisp(6, ELEM_REF{0, -2});
  } else {
    // The chosen elements that were not highlighted before the fit go back to normal.
    int32_t n = 0;
    sel_count(n);
    ELEM_REF e{0, 0};
    sel_next(ELEM_REF{0, 0}, e);
    for (int32_t k = 0; e.off != 0 && k <= n; ++k) {
      if (!in_picklist(e)) ed_hilite(1, e);
      sel_next(e, e);
    }
  }
  // What the fit took the highlight from gets it back; the queue is emptied.
  while (wm_picklist.head != nullptr) {
    auto* node = reinterpret_cast<WM_PICKEL*>(SLLREMHD(&wm_picklist));
    ed_hilite(2, node->ref);
    gi_freep(node);
  }
  SLLINITQ(&wm_picklist);
}

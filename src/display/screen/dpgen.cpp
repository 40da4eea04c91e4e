#include "display/screen/dpgen.h"

#include <algorithm>
#include <cmath>

#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/scopekey.h"
#include "modelfile/mfrectbl.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "session/evwin.h"
#include "session/popup.h"
#include "tasks/edgrid.h"
#include "tasks/geometry/edview.h"
#include "tasks/view/vwtext.h"
#include "tasks/vwdisp.h"

namespace {

constexpr int32_t kMaxWdo = 25;
constexpr int32_t kTextType = 1002;
constexpr int32_t kGridType = 2004;

// An element that exists in model h: an element header inside the used element array,
// a type, not deleted.
bool live(const ELEM_REF& e) {
  if (e.hdl <= 0 || e.off <= 0 || md_recptr(e.hdl) == nullptr) return false;
  if (!el_slotok(md_recptr(e.hdl), e.off)) return false;
  return el_gettype(e) != 0 && el_getbits28(e) != 3;
}

// A shown line of the grid's model and view on which the grid point nearest to the pick
// lies: a pick on that dot takes the line, as a pick beside the dot does (the dots are
// drawn over the lines, and the pick of equal distances takes what is drawn last). The
// line nearest to the pick point when several pass; false when none does or the grid
// cannot be read.
bool line_under_dot(const ELEM_REF& grid, const float* at, ELEM_REF& line) {
  int32_t info[9], st = 0;
  double origin[2], xs[ED_GRIDMAX], ys[ED_GRIDMAX];
  ed_rdmarker(0, grid, info, origin, xs, ys, st);
  if (st != 0 || !std::isfinite(at[0]) || !std::isfinite(at[1])) return false;
  double p[2] = {at[0], at[1]}, g[2] = {0.0, 0.0};
  int32_t num[2] = {0, 0};
  ed_snapmark(1, p, num, origin, xs, ys, info[3], info[4]);
  ed_snapmark(2, g, num, origin, xs, ys, info[3], info[4]);
  if (!std::isfinite(g[0]) || !std::isfinite(g[1])) return false;
  int32_t view = 0, vst = 0;
  el_viewno(grid, view, vst);
  // The values are kept in single precision in some models: a relative tolerance.
  const double tol = 1e-5 * std::max({1.0, std::fabs(g[0]), std::fabs(g[1])});
  double best = 0.0;
  line = ELEM_REF{0, 0};
  const int32_t used = md_elemused(grid.hdl);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 <= used; off += EL_HDRWORDS) {
    const ELEM_REF e{grid.hdl, off};
    if (!live(e) || el_gettype(e) != 2 || el_getdisp(e) == 0) continue;
    int32_t vn = 0, nst = 0;
    el_viewno(e, vn, nst);
    if (vst == 0 && (nst != 0 || vn != view)) continue;
    double v[5];
    el_getpts(e, 5, 0, v);
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) continue;
    const double off_line = std::fabs(v[0] * g[0] + v[1] * g[1] - v[2]);
    const double t = v[1] * g[0] - v[0] * g[1];
    if (!(off_line <= tol) || !(t >= std::min(v[3], v[4]) - tol) ||
        !(t <= std::max(v[3], v[4]) + tol))
      continue;
    ELEM_REF f = e;
    int32_t fst = 0;
    el_ctxfilt(f, fst);
    if (fst != 0) continue;
    const double d = std::fabs(v[0] * p[0] + v[1] * p[1] - v[2]);
    if (line.off == 0 || d < best) {
      line = e;
      best = d;
    }
  }
  return line.off != 0;
}

// The pick routine's word in model records: a routine of the records' type that does nothing.
void txtcb_mark(int32_t*, int32_t*) {}

// Step 3 of the pick routine for the auxiliary text window: a text whose record table
// names a view that no longer exists has that window re-created for the view.
void text_window_pick(const int32_t& window, const ELEM_REF& e) {
  VW_TXTWORDS& t = vw_txtwords;
  const int32_t n = el_rectbllen(e);
  if (window == t.auxwdo && t.auxactive != 0 && n >= 1) {
    ELEM_REF view{0, 0};
    el_rectblget(e, 1, 1, &view);
    if (view.off != 0 && !live(view)) {
      const int32_t saved = md_curhdl();
      float ll[3], ur[3];
      int32_t space = 0, st = 0;
      WMQVPEXT(window, ll, ur, space, st);
      if (st == 0) {
        // The new window shows the current model: the view the text names is gone.
        WMDELWDO(window, st);
        int32_t id = 0;
        ed_viewprep(ll, ur, ELEM_REF{0, 0}, id, st);
        t.auxwdo = id;
        if (st == 0) wmupd(&st);
      }
      md_select(saved);
      return;
    }
  }
  int32_t st = 0;
  vw_txtcb(e, st);
}

// The model whose grid a key of flag 64 (the current view, without flag 128) draws in the
// windows: the current model when it has a grid; else the first model shown in one of the
// windows that has one, so that the drawing's grid stays while a model without a grid (the
// markup model) is current. 0 when none has a grid.
int32_t grid_model(int32_t nw, const int32_t* wdo) {
  ELEM_REF g{0, 0};
  md_rootent12(0, g);
  if (g.off != 0) return md_curhdl();
  for (int32_t k = 0; k < nw; ++k) {
    int32_t tokens[64], count = 0, st = 0;
    WM_DPFN dps[64], pps[64];
    for (int32_t start = 1;; start += 64) {
      WMQMDLRC(wdo[k], start, 64, count, tokens, dps, pps, st);
      if (st != 0 && st != 1) break;
      for (int32_t j = 0; j < count; ++j) {
        if ((static_cast<uint32_t>(tokens[j]) & SK_CURVIEW) != 0) continue;
        ELEM_REF owner{0, 0};
        ctx_keyworker(tokens[j], owner);
        if (owner.hdl == 0) continue;
        md_rootent12(owner.hdl, g);
        if (g.off != 0) return owner.hdl;
      }
      if (count < 64) break;
    }
  }
  return 0;
}

}  // namespace

void dp_elcb(int32_t* keyp, int32_t* codep) {
  if (keyp == nullptr || codep == nullptr) return;
  int32_t key = *keyp;
  const int32_t code = *codep;
  if (code == 4) {
    vw_structcb(1, &key);
    return;
  }
  dp_dellst(1, &key);
  if (code != 1 && code != 3) return;
  int32_t wdo[kMaxWdo], nw = 0, st = 0;
  wm_qmdlwdo(key, kMaxWdo, nw, wdo, st);
  // Status 3: more windows than listed; the first ones give the view values.
  if ((st != 0 && st != 3) || nw <= 0) return;
  dp_elwdovw(nw, wdo, st);
  if (st != 0) return;
  // A grid key draws the grid of its model, which is made current while it is drawn.
  const uint32_t flags = static_cast<uint32_t>(key);
  const int32_t saved = md_curhdl();
  if ((flags & SK_CURVIEW) != 0 && (flags & SK_OTHERSUB) == 0) {
    const int32_t h = grid_model(std::min(nw, kMaxWdo), wdo);
    if (h != 0 && h != saved) md_select(h);
  }
  struct Restore {
    int32_t model;
    ~Restore() {
      if (md_curhdl() != model) md_select(model);
    }
  } restore{saved};
  dp_elbegin(phstat.wkid);
  const int32_t depth = ctx_stack.top;
  ctx_keypush(key, st);
  if (st != 0 || ctx_stack.top <= depth) {
    ctx_popto(depth, st);
    return;
  }
  if (phstat.wkid == 2) {
    const int32_t kinds[5] = {2, 3, 4, 6, 0};
    ctx_set(-1, kinds, -1, -1, -99, st);
    if (st != 0) {
      ctx_popto(depth, st);
      return;
    }
  }
  ELEM_REF first{0, 0};
  ctx_next(ELEM_REF{0, 0}, first);
  if (first.off != 0) {
    int32_t result = 0;
    dp_elshow(1, 0, first, result);
    dp_opnelst(ELEM_REF{0, 0}, 0);
  }
  ctx_popto(depth, st);
}

void dp_txtcb(const int32_t& window, const int32_t& flag, const int32_t& /*spare*/, int32_t& accept,
              int32_t& found, int32_t& status) {
  accept = 1;
  found = 0;
  status = 0;
  const EV_INPUT& in = ev_input;
  if (in.depth < 1 || in.depth > EV_PATHMAX) return;
  const int32_t strid = in.path[in.depth - 1][0];
  const int32_t pickid = in.path[in.depth - 1][1];
  int32_t cls = 0, handle = 0, cflag = 0;
  char code[4];
  dp_attrtbl(strid, cls, handle, code, cflag);
  const ELEM_REF e{handle, pickid};
  // The pick id comes from the host's event: only a live element of the decoded model is read.
  if (!live(e)) return;
  EV_STATE& s = ev_state;
  s.pickoff = e.off;
  s.pickmdl = e.hdl;
  s.x = in.pickpt[0];
  s.y = in.pickpt[1];
  s.z = in.pickpt[2];
  int32_t t = el_gettype(e);
  const int32_t popup = ev_findwmca();
  if (popup != 0 && window == popup) {
    int32_t cur = 0, st = 0;
    WMQCURWD(cur, st);
    const float centre[2] = {s.x, s.y};
    wm_refitvw(cur, 4, 0.0f, 0.0f, centre, st);
    wmupd(&st);
    return;
  }
  const VW_TXTWORDS& tw = vw_txtwords;
  const bool auxwin = tw.auxactive != 0 && tw.auxwdo != 0 && window == tw.auxwdo;
  if (tw.pickmode == 1 && (auxwin || tw.txtwdoflag != 0)) {
    if (t == kTextType) {
      text_window_pick(window, e);
      return;
    }
    if (auxwin) return;
  }
  if (flag == 0) {
    ELEM_REF f = e;
    int32_t fst = 0;
    el_ctxfilt(f, fst);
    if (fst != 0 && t != kGridType) return;
    ELEM_REF under{0, 0};
    if (t == kGridType && line_under_dot(e, in.pickpt, under)) {
      s.pickoff = under.off;
      s.pickmdl = under.hdl;
      t = el_gettype(under);
    }
    if (t == 1) {
      double p[2] = {0.0, 0.0};
      el_getpts(e, 2, 0, p);
      s.x = static_cast<float>(p[0]);
      s.y = static_cast<float>(p[1]);
      s.z = 0.0f;
    }
    if (t == kGridType) {
      s.state = 2;
      s.keycode = kGridType;
    } else {
      s.state = 1;
      s.keycode = t;
    }
    found = 1;
    return;
  }
  if (t == kGridType) {
    s.state = 2;
    s.keycode = kGridType;
    found = 1;
  }
}

WM_DPFN dp_txtcbword() {
  return txtcb_mark;
}

void dp_mdlpick(WM_DPFN pp, const int32_t& /*token*/, const int32_t& wdoid, int32_t& pick,
                int32_t& key, int32_t& handled, int32_t& result, int32_t& status) {
  if (pp != dp_txtcbword()) {
    result = 0;
    return;
  }
  dp_txtcb(wdoid, pick, key, handled, result, status);
}

void dp_mdlrec(SLLQUE* queue, const int32_t& flag, const int32_t& model, int32_t& status) {
  SLLINITQ(queue);
  if (flag != 0) {
    status = 2;
    return;
  }
  if (model < 1) {
    status = 3;
    return;
  }
  status = 0;
  const int32_t kinds[2] = {-1, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(-1, kinds, -65279, model, -99, st);
  if (st != 0 || ctx_stack.top <= depth) {
    ctx_popto(depth, st);
    return;
  }
  ELEM_REF p{model, 0}, e{0, 0};
  while (ctx_nextrel(p, e) != 0) {
    int32_t key = 0, ks = 0;
    el_scopekey(e, key, ks);
    if (ks == 0) {
      auto* node = static_cast<SLLQEL*>(gi_getmemp(static_cast<int32_t>(sizeof(SLLQEL))));
      if (node == nullptr) {
        status = 5;
        break;
      }
      SLLINITEL(node);
      node->id = key;
      SLLAPPEND(queue, node);
    }
    p = e;
  }
  ctx_popto(depth, st);
}

void dp_dpgenstart() {
  ev_mdlpick = dp_mdlpick;
  vw_txtstart();
}

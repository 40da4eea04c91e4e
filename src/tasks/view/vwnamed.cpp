// The view steps that go back to views: the fit of the window to a named view of the model
// (and of every loaded model in overlay mode), and the seven saved window views kept in the
// data block of the current view element.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/blkall.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/upgrade/mfupg.h"
#include "session/evdisp.h"
#include "session/evreq.h"
#include "tasks/vwdisp.h"
#include "tasks/view/vwnav.h"
#include "tasks/view/vwview.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

namespace {

constexpr int32_t kSlotMenu = 24001;
constexpr int32_t kSlots = 7;

void msgname(int32_t n, const char* name) {
  ms_showtxt(n, 1, name, 4);
}

// The model's main view: the view a fit to another named view makes main for a while and
// then puts back. (The model's current-view entry holds the saved-view record, which is no
// named view.)
ELEM_REF mainview(int32_t model) {
  const int32_t* rec = md_recptr(model);
  return ELEM_REF{model, rec != nullptr ? rec[MR_MAINVIEW] : 0};
}

// The window's view as the four values of the previous view: centre x, centre y, scale, angle.
bool windowview(double* four) {
  VW_VIEW v;
  if (!vw_readview(v)) return false;
  four[0] = v.v[2];
  four[1] = v.v[3];
  four[2] = v.scale();
  four[3] = v.v[1];
  return true;
}

// The extent of the named view's elements in the current model added to the box; the
// model's main view is put back afterwards.
void addextent(const int32_t* kinds, const char* name, const char* mainname,
               const ELEM_REF& mainview, bool& first, double* box) {
  int32_t st = 0;
  ctx_set(0, kinds, static_cast<int32_t>(0xFFFF0001u), 0, -99, st);
  char want[4];
  std::memcpy(want, name, 4);
  ELEM_REF view{0, 0};
  el_byname4(0, want, view, st);
  if (st != 0 || view.off == 0) return;
  const bool other = std::memcmp(name, mainname, 4) != 0;
  if (other) md_setview(view);
  double b[4] = {1e10, 1e10, -1e10, -1e10};
  wm_ctxext(first ? 2 : 3, b[0], b[1], b[2], b[3]);
  if (b[0] <= b[2] && b[1] <= b[3]) {
    if (first) {
      std::copy(b, b + 4, box);
    } else {
      box[0] = std::min(box[0], b[0]);
      box[1] = std::min(box[1], b[1]);
      box[2] = std::max(box[2], b[2]);
      box[3] = std::max(box[3], b[3]);
    }
    first = false;
  }
  if (other && mainview.off != 0) md_setview(mainview);
}

}  // namespace

void vw_namedview(const int32_t& start, int32_t& state) {
  static const int32_t kinds[6] = {1, 2, 3, 4, 6, 0};
  state = 0;
  bd_wintask.prevvalid = 0;
  char name[4] = {' ', ' ', ' ', ' '};
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  const int32_t nmodels = qtpmdl();
  if (kind == 1) {
    vw_msg(25006);
    vw_msg(25003);
    vw_msg(24031);
    vw_stepwait("000011", state);
    return;
  }
  const int32_t startmdl = md_curhdl();
  ELEM_REF startview = mainview(startmdl);
  char startname[4] = {' ', ' ', ' ', ' '};
  int32_t st = 0;
  {
    char n[4];
    el_byname4(2, n, startview, st);
    if (st == 0) std::memcpy(startname, n, 4);
  }
  std::memcpy(name, startname, 4);
  ELEM_REF none{0, 0};
  mf_marktype2000(1, none);
  int32_t auxst = 1;
  ctx_pushaux2(kinds, static_cast<int32_t>(0xFFFF0101u), -2, -99, auxst);
  const int32_t depth = ctx_stack.top;
  ctx_push(0, kinds, static_cast<int32_t>(0xFFFF0101u), -2, -99, st);
  auto leave = [&] {
    int32_t s = 0;
    ctx_popto(depth, s);
    if (auxst == 0) ctx_popaux2(s);
  };
  char target[4];
  std::memcpy(target, name, 4);
  bool fit = start != 0;
  // Each pass waits for one input or fits once; the loop ends with the user's choice.
  for (;;) {
    if (!fit) {
      if (bd_wintask.prevvalid == 0) {
        msgname(24027, name);
      } else {
        vw_msg(24028);
      }
      bool chosen = false, swapped = false;
      while (!chosen) {
        state = 0;
        ev_dispatch("101111", state);
        if (state == 1) {
          int32_t from = 0, wdo = vw_curwdo(), s = 0;
          ev_getaux(from);
          if (from != 0 && from != wdo) WMACTWDO(from, s);
        }
        ms_clrline(2);
        ms_clrline(3);
        if (bd_wintask.restorepend != 0) {
          vw_restore(2);
          bd_wintask.restorepend = 0;
        }
        if (state == 1) {
          ELEM_REF el{0, 0}, picked{0, 0};
          int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
          double p[2] = {0.0, 0.0};
          ev_getpick(el, types, picked, ptypes, p);
          ELEM_REF link{picked.hdl, picked.off != 0 ? el_getlink(picked) : 0};
          char n[4];
          int32_t s = 1;
          if (link.off > 0) el_byname4(2, n, link, s);
          if (s != 0) continue;  // not an element of a named view: wait again
          std::memcpy(target, n, 4);
          bd_wintask.prevvalid = 1;
          chosen = true;
        } else if (state == 3) {
          char text[4] = {' ', ' ', ' ', ' '};
          int32_t len = 0;
          ev_getkeytext(len, text, 4);
          char upper[5] = {' ', ' ', ' ', ' ', 0};
          int32_t four = 4;
          lc2uc(text, &four, upper);
          char n[4];
          std::memcpy(n, upper, 4);
          ELEM_REF e{0, 0};
          int32_t s = 1;
          el_byname4(4, n, e, s);
          if (s != 0 || e.off == 0) {
            vw_msg(25003);
            msgname(24030, upper);
            break;  // back to the prompt; the name stays
          }
          std::memcpy(target, upper, 4);
          bd_wintask.prevvalid = 1;
          chosen = true;
        } else if (state == 4 && bd_wintask.prevvalid == 0) {
          ELEM_REF next{0, 0};
          char n40[40];
          std::memset(n40, ' ', sizeof n40);
          md_nextrootnm(startview, next, n40);
          std::memcpy(target, n40, 4);
          chosen = true;
        } else if (state == 4) {
          double now[4];
          if (!windowview(now)) break;
          const double* pv = bd_wintask.prevview;
          const double c[2] = {pv[0], pv[1]};
          const double s = pv[2], a = pv[3];
          std::copy(now, now + 4, bd_wintask.prevview);
          ms_shownum(24014, 1, &s);
          vw_apply(7, s, a, c);
          swapped = true;
          chosen = true;
        } else {
          leave();
          return;
        }
      }
      if (!chosen) continue;
      if (swapped) {
        // A window whose view cannot be read gives no scale: only the name is shown.
        double now[4] = {0.0, 0.0, 0.0, 0.0};
        const bool scaled = windowview(now);
        if (scaled && now[2] >= bd_wintask.zoommax) {
          vw_msg(24026);
        } else if (std::memcmp(name, "    ", 4) != 0) {
          msgname(24029, name);
        }
        if (scaled && now[2] == bd_wintask.zoommin) vw_msg(24025);
        continue;
      }
    }
    fit = false;
    // The fit: the previous view, then the extent of the view in every searched model.
    windowview(bd_wintask.prevview);
    double box[4] = {1e10, 1e10, -1e10, -1e10};
    bool first = true;
    addextent(kinds, target, startname, startview, first, box);
    int32_t ovmode = 0;
    gtovmd(&ovmode);
    if (ovmode != 0) {
      for (int32_t slot = 1; slot <= nmodels && slot < MD_SLOT_OVERLAY; ++slot) {
        int32_t sst = 1;
        md_slotstate(slot, sst);
        if (sst != 0 || slot == startmdl) continue;
        md_select(slot);
        ELEM_REF mv = mainview(slot);
        char mn[4] = {' ', ' ', ' ', ' '};
        int32_t s = 0;
        if (mv.off != 0) el_byname4(2, mn, mv, s);
        addextent(kinds, target, mn, mv, first, box);
      }
      md_select(startmdl);
    }
    vw_apply(2, 0.0, 0.0, nullptr);
    bool shown = true;
    if (first) {
      shown = false;
    } else if (box[0] == box[2] && box[1] == box[3]) {
      vw_apply(4, 0.0, 0.0, box);
    } else {
      float scale = 0.0f, centre[2] = {0.0f, 0.0f};
      wm_fitrect(box[0], box[1], box[2], box[3], scale, centre);
      const double s =
          std::min(static_cast<double>(scale) * 1.1, static_cast<double>(bd_wintask.zoommax));
      const double c[2] = {centre[0], centre[1]};
      vw_apply(5, s, 0.0, c);
    }
    char vn[5] = {};
    std::memcpy(vn, startname, 4);
    mf_curview(vn, st);
    mf_marktype2000(3, none);
    double now[4] = {0.0, 0.0, 0.0, 0.0};
    windowview(now);
    if (shown && now[2] >= bd_wintask.zoommax) {
      vw_msg(24026);
    } else if (!shown) {
      msgname(24032, target);
    } else if (std::memcmp(target, "    ", 4) != 0) {
      msgname(24029, target);
    }
    if (now[2] == bd_wintask.zoommin) vw_msg(24025);
    std::memcpy(name, target, 4);
    if (start != 0) {
      leave();
      return;
    }
  }
}

void vw_savedview(int32_t& state) {
  int32_t menu = 0, slot = 0;
  ev_getchoice(menu, slot);
  int32_t ovmode = 0;
  gtovmd(&ovmode);
  ELEM_REF view{0, 0};
  md_curview(bd_wintask.storetoggle == 1 ? 1 : 0, view);
  int32_t held = 0;
  if (view.off != 0) el_datcount(2, view, held);
  if (menu == kSlotMenu) {
    // Recall. A slot the block does not hold counts as never stored.
    double v[4] = {0.0, 0.0, 0.0, 0.0};
    if (slot < 1 || slot > kSlots) return;
    if (held >= 4 * slot) el_getpts(view, 4, 4 * (slot - 1), v);
    if (v[3] == 0.0 || !std::isfinite(v[3])) {
      v[0] = v[1] = v[2] = 0.0;
      v[3] = 1.0;
    }
    vw_apply(7, v[3], v[2], v);
    return;
  }
  vw_msg(24034);
  vw_stepwait("000011", state);
  if (state == 6) return;
  ev_getchoice(menu, slot);
  if (menu != kSlotMenu) return;
  if (slot < 1 || slot > kSlots || held < 4 * slot) {
    vw_msg(24017);
    return;
  }
  VW_VIEW w;
  if (!vw_readview(w)) return;
  const double v[4] = {w.v[2], w.v[3], w.v[1], w.scale()};
  el_putpts(view, 4, 4 * (slot - 1), v);
  const double shown = slot;
  ms_shownum(24035, 1, &shown);
}

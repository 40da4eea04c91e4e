/*
 * Runs the placement dialogue in two settings and switches the visibility of a workstation view.
 * plt_preview works on the current model: placement_pass reads the stored placement, lets it be
 * chosen and adjusted, and stores it once confirmed. With drafts asked for, it comes back to the
 * draft list after each pass that ends with 0. plt_prvedit uses the same choosing and adjusting
 * steps on the caller's buffers and stores nothing in the model.
 */
#include "plot/preview.h"

#include <cstring>

#include "graphics/bd_graphics.h"
#include "graphics/giview.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/mdtab.h"
#include "modelfile/views/mfvset.h"
#include "plot/dwglist.h"
#include "plot/placement.h"
#include "plot/pltreq.h"
#include "session/fkmask.h"
#include "tasks/view/vwplt.h"
#include "tavrin.h"
#include "ui/menuline.h"

namespace {

void msg(int32_t n) {
  pcmsg(&n);
}

// One placement pass on the current model: read its record, choose a placement when it has
// none, adjust it, store a confirmed one. Returns the adjustment's result (3: start over).
int32_t placement_pass() {
  double v[6] = {0, 0, 0, 0, 0, 0};
  char name[20];
  std::memset(name, ' ', 20);
  int32_t kind = 0, nosheet = 0;
  vw_pltrec(v, name, kind, nosheet);
  int32_t result = 0, astatus = 1;
  if (nosheet != 0) {
    int32_t nst = 0;
    plt_newplace(v, name, kind, nst);
    if (nst != 0) {
      // Nothing was placed: nothing is adjusted and nothing stored.
      return nst == 2 ? 1 : 0;
    }
    plt_adjplace(2, v, name, kind, v, name, kind, result, astatus);
  } else {
    plt_adjplace(1, v, name, kind, v, name, kind, result, astatus);
  }
  // Storing depends on astatus, not on result: it starts at 1, so a placement is written just when
  // plt_adjplace reports 0.
  if (astatus == 0) {
    int32_t st = 0;
    mf_strview(1, v, name, kind, st);
    if (st == -1) msg(3000);
    if (st == -3) msg(3025);
  }
  return result;
}

}  // namespace

void plt_preview(int32_t& result) {
  // Kept because picking a draft can select another model; md_select returns to this one after
  // each pass in a draft window.
  const int32_t start = md_curhdl();
  result = 0;
  bool lists = true;
  while (result == 0 && lists) {
    bool window = false;
    ELEM_REF view{0, 0};
    if (psuca.sheet != 0) {
      ELEM_REF draft{0, 0};
      int32_t dst = 0;
      plt_dwglist(draft, view, dst);
      if (dst == 5) {
        result = 0;
        return;
      }
      if (dst == 6) {
        result = 1;
        return;
      }
      // Without a draft list one pass on the current model is enough, so the outer loop is told to
      // end after it.
      if (dst == -1) lists = false;
      if (dst != -1 && draft.off != 0) {
        if (view.hdl != 0) md_select(view.hdl);
        drftvu(1, view);
        window = true;
      }
    } else {
      lists = false;
    }
    for (;;) {
      result = placement_pass();
      // Result 3 starts over: the mf_strview call in its second mode comes first, then the menu
      // and prompts are set up again, and the next pass reads the record afresh. Any other result
      // leaves the loop.
      if (result != 3) break;
      int32_t st = 0;
      mf_strview(2, nullptr, nullptr, 0, st);
      result = 0;
      mn_remove(0);
      ms_prompt(9016, 1);
      ms_prompt(9000, 0);
    }
    if (window) {
      drftvu(0, view);
      md_select(start);
    }
  }
  const bool several = phstat.ses_nslots != 1 || phstat.ses_auxwdo != 0;
  if (phstat.ses_multi == 1 && several) {
    int32_t st = 0;
    WMSETMLT(1, st);
  }
}

void plt_prvedit(const int32_t& given, double* values, char name[20], int32_t& kind,
                 int32_t& status) {
  FKMASKCH = '2';
  // Fixed at entry, since inhand changes in the loop. Result 4 asks for another placement: a
  // caller who gave one gets status 2, otherwise the loop goes back to plt_newplace.
  const bool fromcaller = given != 0;
  bool inhand = fromcaller;
  for (;;) {
    if (!inhand) {
      int32_t nst = 0;
      plt_newplace(values, name, kind, nst);
      if (nst != 0) {
        status = 1;
        return;
      }
      inhand = true;
    }
    int32_t result = 0, ast = 1;
    plt_adjplace(3, values, name, kind, values, name, kind, result, ast);
    status = ast == 0 ? 0 : 1;
    if (ast != 0) inhand = false;
    if (result != 4) return;
    if (fromcaller) {
      status = 2;
      return;
    }
    inhand = false;
  }
}

void plt_vwvis(const int32_t& mode, const int32_t& viewi) {
  if (mode != 0 && mode != 1) return;
  int32_t err = 0, upd = 0, xy = 0, bc = 0, fc = 0, bg = 0, bgc = 0, bd = 0, bdc = 0, act = 0;
  GiMx4 o4, m4;
  float clip[6] = {0, 0, 0, 0, 0, 0};
  // The view's present values are read first and written back unchanged, so that mode alone alters
  // the visibility flag.
  gi_qviewrep(wmca.wkid, viewi, 0, err, upd, o4, m4, clip, xy, bc, fc, bg, bgc, bd, bdc, act);
  if (err != 0) return;
  // The 4 x 4 matrices without their third row and column.
  GiMx3 o3, m3;
  const int idx[3] = {0, 1, 3};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      o3[r][c] = o4[idx[r]][idx[c]];
      m3[r][c] = m4[idx[r]][idx[c]];
    }
  const float clip4[4] = {clip[0], clip[1], clip[2], clip[3]};
  gi_setvwrep(wmca.wkid, viewi, o3, m3, clip4, xy, bg, bgc, bd, bdc, mode);
}

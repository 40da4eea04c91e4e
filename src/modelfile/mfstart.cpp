/*
 * Prepares a model for display. strmod starts one by name through strtdr and then runs mdlstp,
 * which selects the "PV  " view, sets colours through initct and refreshes the view information;
 * mf_startwin does a smaller refresh when the context key changes. The globals record whether
 * strmod got through and which step mode is set. The extern "C" functions catch exceptions, so
 * none reaches their callers.
 */
#include "modelfile/mfstart.h"

#include <cstring>

#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/ctx.h"
#include "model/mdevent.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/scopekey.h"
#include "model/symref.h"
#include "model/viewset.h"
#include "modelfile/mfload.h"
#include "modelfile/pending_msgview.h"
#include "regen/update.h"
#include "session/fkbox.h"
#include "session/popup.h"
#include "tavrin.h"
#include "ui/msgarea.h"

char mf_startedmark = '0';
int32_t mf_startedword = 0;
int32_t mf_redrawmode = 0;

void mf_startstart() {
  mf_startedmark = '0';
  mf_startedword = 0;
  mf_redrawmode = 0;
}

// Mode 0 stores the value; any other mode only reads the stored one.
int32_t mf_stepflag(const int32_t& mode, const int32_t& value) {
  if (mode == 0) mf_redrawmode = value;
  return mf_redrawmode;
}

void mf_curview(const char* name, int32_t& status) {
  // Short names are filled with blanks to four characters, so "PV" is looked up as "PV  ".
  char n[4] = {' ', ' ', ' ', ' '};
  for (int k = 0; k < 4 && name[k] != '\0'; ++k) n[k] = name[k];
  ELEM_REF e{0, 0};
  int32_t st = 0;
  el_getname4(0, n, e, st);
  if (st != 0 || e.off == 0) {
    status = 1;
    return;
  }
  md_setview(e);
  status = 0;
}

namespace {

int32_t multi_on() {
  int32_t f = 0;
  qmultm(&f);
  return f;
}

// Index of the session slot whose main window is the current window, -1 when none.
int32_t current_slot() {
  // Slots holding 0 are skipped, otherwise an unused slot would match when no window is current.
  for (int32_t s = 0; s < 4; ++s)
    if (phstat.ses_slot[s][0] != 0 && phstat.ses_slot[s][0] == phstat.ses_curwdo) return s;
  return -1;
}

int32_t box_id() {
  int32_t id = 0;
  fk_curbox(id);
  return id;
}

}  // namespace

extern "C" TAVRIN_API void initct(void) {
  try {
    // A workstation of few colours shows the highlight colour as a clear blue.
    if (phstat.ctablen <= 16) {
      const int32_t idx = dspattr.w[17];
      if (idx >= 0 && idx < COLR_FIXED) {
        colrtab.fixed[idx][0] = 0.0f;
        colrtab.fixed[idx][1] = 0.47f;
        colrtab.fixed[idx][2] = 1.0f;
      }
    }
    int32_t index = 0, st = 0;
    ELEM_REF ctl{0, 0};
    at_ctlref(index, ctl);
    // Without a control element this call ends after at_ctlrec and update, before the colour table
    // is read.
    if (ctl.off == 0) {
      int32_t words[4] = {0, 0, 0, 0}, state = 0;
      at_ctlrec(1, 0, words, state, st);
      int32_t um = 1;
      update(&um);
      return;
    }
    int32_t maxc = 0, cur = 0;
    at_curcolor(2, maxc, st);
    at_colortab(4, maxc, nullptr, st);
    at_curcolor(1, cur, st);
    if (st == 0) colrtab.current = cur;
  } catch (...) {
  }
}

extern "C" TAVRIN_API void mdlstp(int32_t* status) {
  try {
    int32_t st = 0;
    mf_stepflag(0, 2);
    wm_rstmdl(1, st);
    initct();
    const int32_t box = box_id();
    if (box != 2) wm_cfgmdl(1, st);
    mf_curview("PV  ", st);
    int32_t ovmode = 0;
    gtovmd(&ovmode);
    if (ovmode != 0) {
      const int32_t saved = md_curhdl();
      const int32_t n = qtpmdl();
      // mf_curview works on the current model, so each existing one is selected in turn and the
      // saved handle restored afterwards. A model without that view still gets its flag set.
      for (int32_t m = 1; m <= n && m <= MD_USERSLOTS; ++m) {
        if (!md_exists(m)) continue;
        md_select(m);
        mf_curview("PV  ", st);
        md_setvisflag(m);
      }
      md_select(saved);
    }
    // The coordinate mode of the model's active filter record.
    int32_t flag = 0;
    ELEM_REF rec{0, 0};
    st = 0;
    md_getfiltrec(flag, rec, st);
    // In overlay mode the overlay slot supplies the record when the current model has none.
    if ((st != 0 || rec.off == 0) && ovmode != 0 && md_exists(MD_SLOT_OVERLAY)) {
      const int32_t saved = md_curhdl();
      md_select(MD_SLOT_OVERLAY);
      st = 0;
      md_getfiltrec(flag, rec, st);
      md_select(saved);
    }
    if (st == 0 && rec.off != 0) {
      int32_t v[3] = {0, 0, 0};
      el_get3vals(rec, v, st);
      // Values outside 1 to 3 leave the message area's mode as it was.
      if (st == 0 && v[0] >= 1 && v[0] <= 3) msgarea.coordmode = v[0];
    }
    for (int32_t b = 0; b < 2; ++b)
      if (fkb_tab.box[b].id == 1) ev_popenable(ovmode == 0 ? 1 : 0, fkb_tab.box[b].model);
    mf_viewinfo();
    // Failures of the single steps stay in st; the caller gets 0 in every case.
    if (status != nullptr) *status = 0;
  } catch (...) {
    if (status != nullptr) *status = 0;
  }
}

extern "C" TAVRIN_API void strmod(const char* name, int32_t* status) {
  try {
    // Cleared first, so a failed start leaves 0; mf_startedmark keeps its earlier value then.
    mf_startedword = 0;
    int32_t st = 0;
    if (multi_on() != 0) {
      int32_t mode = 1, slot = 0;
      clrwdo(&mode, &slot, &st);
    }
    st = 0;
    strtdr(name, &st);
    if (status != nullptr) *status = st;
    // Returns before mf_clrcur and mdlstp, so none of the display steps run for a failed start.
    if (st != 0) {
      int32_t n = 9023;
      pcmsg(&n);
      return;
    }
    mf_clrcur(0);
    int32_t s2 = 0;
    mdlstp(&s2);
    if (multi_on() != 0) {
      int32_t kind = 0, ref[2] = {0, 0}, key = 0;
      getvdt(&kind, ref);
      el_scopekey(ELEM_REF{ref[0], ref[1]}, key, s2);
      // The key is stored only when a slot owns the current window, as -1 is no valid index.
      const int32_t cs = current_slot();
      if (s2 == 0 && cs >= 0) phstat.ses_slot[cs][1] = key;
    }
    mf_startedword = 1;
    mf_startedmark = '1';
  } catch (...) {
    if (status != nullptr) *status = -1;
  }
}

void mf_startwin(const int32_t& mode, const int32_t& ovwdo, const int32_t& key, int32_t& status) {
  status = 0;
  // Read before ctx_keyset, which can change the current model; the comparison and the event below
  // need the old handle.
  const int32_t previous = md_curhdl();
  el_symreset();
  int32_t st = 0;
  ctx_keyset(key, st);
  const int32_t now = md_curhdl();
  // Mode 1 forces the refresh even when the key leads to the same model.
  const bool changed = !md_same(previous, now) || mode == 1;
  if (changed) {
    double upi = mf_getreal(now);
    if (upi > 0) chunit(&upi);
    initct();
  }
  mf_viewinfo();
  if (ovwdo > 0) {
    wm_wdocmd(1, 8, st);
    wm_wdocmd(2, 8, st);
  }
  // Sent after units and colours are set, so receivers find the new model prepared.
  if (changed) {
    int32_t two = 2, prev = previous;
    md_event(12, 1, &two, 1, &prev, 0, nullptr);
  }
  if (md_vsdefault() != 0) md_vslist();
}

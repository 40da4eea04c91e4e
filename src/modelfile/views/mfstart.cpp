/*
 * Takes a new model from creation to a session ready to draw. strmod has strtdr make the drawing
 * and then hands over to mdlstp, which sets the redraw mode, windows, colours, main view and
 * coordinate mode. mf_startwin is the shorter path for a model found through a scope key; it
 * repeats units and colours only when the model changed or mode 1 asks for it. Both paths end in
 * mf_viewinfo, which reads the current view and layer into the message area. Nearly everything
 * here acts on the current model, so code that selects another model has to put the selection
 * back.
 */
#include "modelfile/views/mfstart.h"

#include <cstring>

#include "base/units.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/hooks.h"
#include "model/mdevent.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/scopekey.h"
#include "model/symref.h"
#include "model/viewset.h"
#include "modelfile/io/mfload.h"
#include "regen/update.h"
#include "session/fkbox.h"
#include "session/popup.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

char mf_startedmark = '0';
int32_t mf_startedword = 0;

void mf_startstart() {
  mf_startedmark = '0';
  mf_startedword = 0;
}

int32_t mf_stepflag(const int32_t& mode, const int32_t& value) {
  if (mode == 0) dspstat.txt_mode = value;
  return dspstat.txt_mode;
}

void mf_curview(const char* name, int32_t& status) {
  // Short names are padded with blanks and a fifth character is ignored, so "PV" and "PV  " look
  // for the same element.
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
  // An empty slot holds window id 0. Without the first test, a current window of 0 would match the
  // first empty slot.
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
      // The index serves as a subscript into the fixed colours, so a value outside 0 to COLR_FIXED
      // - 1 leaves the table alone.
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
    // Without a control record the colour steps further down are skipped, and colrtab.current
    // keeps the value it had.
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

// Both ways out set status to 0 (a null pointer is allowed), so a step that fails, such as a
// missing main view, does not stop the start.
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
    // mf_curview works on the current model only, so each existing user model is selected in turn.
    // The selection from before the loop is put back, because the steps that follow rely on it.
    if (ovmode != 0) {
      const int32_t saved = md_curhdl();
      const int32_t n = qtpmdl();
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
    // When the current model yields no filter record, the overlay model's record stands in. st is
    // cleared first so that the test after this block judges the second look-up, not the failed
    // first one.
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
      // A first value outside 1 to 3 leaves the coordinate mode unchanged.
      if (st == 0 && v[0] >= 1 && v[0] <= 3) msgarea.coordmode = v[0];
    }
    for (int32_t b = 0; b < 2; ++b)
      if (fkb_tab.box[b].id == 1) ev_popenable(ovmode == 0 ? 1 : 0, fkb_tab.box[b].model);
    mf_viewinfo();
    if (status != nullptr) *status = 0;
  } catch (...) {
    if (status != nullptr) *status = 0;
  }
}

extern "C" TAVRIN_API void strmod(const char* name, int32_t* status) {
  try {
    // Stays 0 when strtdr fails, since the return after message 9023 comes before the line that
    // sets it to 1.
    mf_startedword = 0;
    int32_t st = 0;
    if (multi_on() != 0) {
      int32_t mode = 1, slot = 0;
      clrwdo(&mode, &slot, &st);
    }
    st = 0;
    strtdr(name, &st);
    // The caller gets the result of strtdr; the set-up steps that follow report into s2 and do not
    // change it.
    if (status != nullptr) *status = st;
    if (st != 0) {
      int32_t n = 9023;
      pcmsg(&n);
      return;
    }
    mf_clrcur(0);
    int32_t s2 = 0;
    mdlstp(&s2);
    if (multi_on() != 0) {
      // The slot of the current window receives the scope key of the new model's current view, the
      // kind of key mf_startwin takes to select a model.
      int32_t kind = 0, ref[2] = {0, 0}, key = 0;
      getvdt(&kind, ref);
      el_scopekey(ELEM_REF{ref[0], ref[1]}, key, s2);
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
  // Taken before ctx_keyset, which can change the current model; the comparison and event 12 both
  // need the old handle.
  const int32_t previous = md_curhdl();
  el_symreset();
  int32_t st = 0;
  ctx_keyset(key, st);
  const int32_t now = md_curhdl();
  const bool changed = !md_same(previous, now) || mode == 1;
  if (changed) {
    double upi = mf_getreal(now);
    // A units value of 0 or less is not passed on, and the session keeps its present units.
    if (upi > 0) chunit(&upi);
    initct();
  }
  mf_viewinfo();
  if (ovwdo > 0) {
    wm_wdocmd(1, 8, st);
    wm_wdocmd(2, 8, st);
  }
  if (changed) {
    int32_t two = 2, prev = previous;
    md_event(12, 1, &two, 1, &prev, 0, nullptr);
  }
  if (md_vsdefault() != 0) md_vslist();
}

// The id of the current function-key box record (0 before one is current).
int32_t mf_mdlflag(int32_t& flag) {
  fk_curbox(flag);
  return flag;
}

namespace {
// Model event 1 (the session units changed): the current model's drafting parameters are
// published again in the new units.
void mf_unitcvt1(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  int32_t st = 0;
  mf_unitcvt(1000, drwunits.upi, st);
}
}  // namespace

void mf_registerunitcvt() {
  int32_t st = 0;
  md_hookadd(1, mf_unitcvt1, st);
}

// ---- View information in the message area ----------------------------------------------

int32_t mf_viewinfocalls = 0;

namespace {
constexpr int32_t kMsgName = 25046, kMsgScale = 25047, kMsgLayer = 25049;
constexpr int32_t kMsgFurther = 3089, kMsgDrafting = 3099;
constexpr int32_t kShown = 6;  // characters of a view name shown
}  // namespace

void mf_viewinfo() {
  ++mf_viewinfocalls;
  int32_t box = 0;
  fk_curbox(box);
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  if (ref[1] != 0) {
    TEXT16 name[MP_RESULT + 1] = {};
    double scale = 1.0;
    // Only function-key box 1 shows a main view's own name and scale. With another box it appears
    // as "PV", and further or drafting views show a message text, each at scale 1.
    if (kind == 0 && box == 1) {
      char t[41] = {};
      int32_t st = 0;
      const ELEM_REF view{ref[0], ref[1]};
      el_getname40(view, t, st, 40);
      for (int k = 0; st == 0 && k < kShown && t[k] != '\0'; ++k)
        name[k] = TEXT16::of(static_cast<unsigned char>(t[k]));
      double place[5] = {0, 0, 1, 0, 1};
      el_viewplace(view, place);
      // The scale is the fifth placement value, after origin x, y and the two direction values.
      scale = place[4];
    } else if (kind == 0) {
      name[0] = TEXT16::of('P');
      name[1] = TEXT16::of('V');
    } else {
      ms_text16(kind == 1 ? kMsgFurther : kMsgDrafting, name);
    }
    int32_t len = 0;
    while (len < MP_TEXTLEN && !name[len].is_end()) ++len;
    // The terminator is sent along with the text: "PV" gives len 2, and 3 characters are passed to
    // ms_show16.
    name[len] = TX_END;
    int32_t one = 1;
    ms_show16(kMsgName, len + 1, one, name);
    ms_shownum(kMsgScale, 1, &scale);
  }
  // The current layer (model record word 29) by its name.
  int32_t index = 0;
  ELEM_REF layer{0, 0};
  md_getw29(nullptr, index, layer);
  TEXT16 lname[EL_NAME16MAX + 1] = {};
  // Starts at 1 so that a model without a current layer falls through to clearing the layer
  // message.
  int32_t st = 1;
  if (layer.off != 0) el_getname16(layer, lname, st);
  if (st == 0 && !lname[0].is_end()) {
    int32_t len = 0;
    while (len < MP_TEXTLEN && !lname[len].is_end()) ++len;
    lname[len] = TX_END;
    int32_t one = 1;
    ms_show16(kMsgLayer, len + 1, one, lname);
  } else {
    ms_clearmsg(kMsgLayer);
  }
  // The current window's view: its scale and angle.
  WDO_REC* w = wmca.curwdo != 0 ? wm_findwdo(wmca.curwdo) : nullptr;
  if (w != nullptr) wm_setvwctx(box, w->hdr.id, w->scale, w->angle_z, st);
}

void mf_msgviewstart() {
  mf_viewinfocalls = 0;
}

/*
 * Runs the dialogue that picks the active model and carries out the switch, with the membership
 * and redraw steps that go with it. ev_mdlloop prompts through ev_mdlprompt, whose answers
 * ev_mdlanswer and ev_mdlchoice turn into a model number, and passes that to ev_setactive.
 * ev_setactive checks the model before changing anything, then moves the active mark, selects the
 * model and has views and windows redrawn. The remaining functions look up which structures and
 * windows show a model or view. Much of the work depends on the currently selected model, so the
 * order of the md_select calls matters.
 */
#include "session/evmdl.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "datatran/dtsubent.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/screen/dpgen.h"
#include "display/screen/dpwdoelst.h"
#include "graphics/wmlayout.h"
#include "model/attr.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/scopekey.h"
#include "model/sellist.h"
#include "model/symref.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/views/mfstart.h"
#include "session/evreq.h"
#include "session/popup.h"
#include "tasks/view/vwctx.h"
#include "tasks/vwref.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "winlib/winlib.h"

namespace {

constexpr int32_t kDone = 900;
constexpr int32_t kPrompting = 100;
constexpr int32_t kMaxWindows = 100;
constexpr int32_t kMaxViewStructs = 15;
// Bound of the walks over stored chains (a damaged root list may not close its ring).
constexpr int32_t kWalkBound = 1 << 20;

int32_t active_model() {
  int32_t op = 1, h = 0;
  actvmd(&op, &h);
  return h;
}

// Keeps the low eight bits of the handle: 261 gives slot 5.
int32_t slot_of(int32_t h) {
  return h & 255;
}

// The configuration of query 3 (the windows a model is walked into).
int32_t config3(int32_t* ids) {
  // qrycfg is told no size, so ids must have room for the 10 entries the callers provide. The
  // count is held to 0..10 to keep later loops inside that array.
  int32_t mode = 3, n = 0;
  qrycfg(&mode, &n, ids);
  return n < 0 ? 0 : n > 10 ? 10 : n;
}

}  // namespace

// ---- the dialogue -------------------------------------------------------------------

void ev_mdlloop(const int32_t& mode, int32_t& result) {
  const int32_t kinds[5] = {1, 2, 3, 4, 0};
  int32_t st = 0;
  vw_ctxopen(kinds, st);
  char curname[40];
  // The name of model 0 is read once, before the loop, while the active model's name is read again
  // for each prompt.
  mf_mdlname(0, curname, st, 40);
  int32_t state = kPrompting;
  while (state == kPrompting) {
    const int32_t active = active_model();
    char actname[40];
    mf_mdlname(active, actname, st, 40);
    ms_showtxt(EVM_ACTMDL, 1, actname, 40);
    ms_showtxt(EVM_CURMDL, 1, curname, 40);
    int32_t chosen = 0, pstate = 0;
    ev_mdlprompt(mode, chosen, pstate);
    result = pstate;
    // Leaving without a model passes the prompt's state back as the result; a completed switch
    // gives 10 instead. Both ways go through vw_ctxclose, so the opened context is closed.
    if (chosen < 1) {
      state = kDone;
      break;
    }
    // Choosing the model that is already active changes nothing and prompts again.
    if (md_same(chosen, active) != 0) continue;
    ev_setactive(0, chosen, st);
    if (st == 1 || st == 2) {
      ev_mdlmsg(st == 1 ? EVM_NOMODEL : EVM_NOTMEMBER);
      continue;
    }
    int32_t seven = 7;
    winlib_call(8, {&seven});
    int32_t flag = 0, member = 0, prio = 0;
    // active was read before the switch, so this asks for the priority of the model that has just
    // lost its active place. Its row gets that priority, and the chosen model's row gets 0.
    wm_qmdlinf(active, flag, member, prio);
    int32_t entry[DT_ENTRYWORDS] = {0, 0, 0, prio, 0, 0};
    int32_t pst = 0;
    ev_mdlpanel(5, slot_of(active), entry, nullptr, pst);
    entry[3] = 0;
    ev_mdlpanel(5, slot_of(chosen), entry, nullptr, pst);
    ev_mdlpanel(1, slot_of(chosen), entry, nullptr, pst);
    mf_viewinfo();
    result = 10;
    state = kDone;
  }
  vw_ctxclose(st);
}

int32_t ev_mdlkeyint() {
  int32_t n = 0, v = 0;
  ev_getkeyint(1, n, &v);
  return n >= 1 ? v : 0;
}

// True ends the prompt, even with chosen 0, which ends the dialogue; false makes ev_mdlprompt ask
// again. last may replace the input state with one set by ev_mdlchoice.
bool ev_mdlanswer(const int32_t& state, int32_t& chosen, int32_t* last) {
  chosen = 0;
  if (last != nullptr) *last = state;
  switch (state) {
    case 1: {
      ELEM_REF e{0, 0}, picked{0, 0};
      ev_getpick(e, nullptr, picked, nullptr, nullptr);
      // A pick selects the model that holds the picked element, through the handle in its
      // reference.
      chosen = picked.hdl;
      return true;
    }
    case 3: {
      const int32_t v = ev_mdlkeyint();
      // Starting at 3, the refused value, means a slot whose state is not filled in is rejected
      // too. A missing key-in arrives here as slot 0.
      int32_t cls = 3;
      md_slotstate(v, cls);
      if (cls == 3) {
        ev_mdlmsg(EVM_BADSLOT);
        return false;
      }
      chosen = v;
      return true;
    }
    case 5: {
      int32_t code = 0, value = 0, cst = 0;
      ev_getchoice(code, value);
      if (code == 16000) return true;
      ev_mdlchoice(code, value, chosen, cst);
      if (chosen > 0) return true;
      chosen = 0;
      // A choice that was dealt with on the spot, such as an overlay mode, leaves cst 0 and the
      // prompt comes back.
      if (cst != 0 && last != nullptr) *last = cst;
      return cst != 0;
    }
    case 6:
      return true;
    default:
      return false;
  }
}

void ev_mdlprompt(const int32_t& /*mode*/, int32_t& chosen, int32_t& state) {
  chosen = 0;
  for (;;) {
    ev_mdlmsg(EVM_PROMPT);
    // The ones stand at places 1, 3, 5 and 6, the same numbers as the states ev_mdlanswer handles.
    ev_reqinput("101011", state);
    ms_clrline(2);
    ms_clrline(3);
    if (state == 0) return;  // no host can deliver input any more
    int32_t last = state;
    if (ev_mdlanswer(state, chosen, &last)) {
      state = last;
      return;
    }
  }
}

void ev_mdlchoice(const int32_t& code, const int32_t& value, int32_t& chosen, int32_t& state) {
  chosen = 0;
  state = 0;
  int32_t st = 0;
  if (code == EVP_TABLE) {
    ev_mdltable(ev_mdllist_a.shown == 1 ? 2 : 1, st);
  } else if (code == EVP_OVMODE) {
    if (value != 0) {
      const int32_t items[1] = {value};
      ev_popbld(EVP_OVMODE, 1, items);
      md_setovmd(value, st);
      if (value == 1) ev_mdlmsg(EVM_OVL1);
      if (value == 2) ev_mdlmsg(EVM_OVL2);
    }
  } else if (code == EVP_SETS) {
    // Only this branch, a table field and an unknown code can set state; the other branches leave
    // it 0 so that the prompt goes on.
    ev_mdllist(value, state);
  } else if (code == ev_mdlbtnstr() && code != 0) {
    // The test against 0 keeps a zero code from matching when ev_mdlbtnstr itself gives 0; the row
    // test below does the same.
    ev_mdlbutton(value, st);
  } else if (code == ev_mdlrowstr() && code != 0) {
    int32_t slot = 0, field = 0;
    ev_pickfld(value, slot, field);
    // Fields 0 to 2 choose the model and higher ones act on the field: value 52 chooses slot 5,
    // while 53 calls ev_mdlfield for slot 5, field 3.
    if (field <= 2)
      chosen = slot;
    else
      ev_mdlfield(slot, field, state);
  } else {
    state = 5;
  }
}

// ---- activation -----------------------------------------------------------------------

void ev_setactive(const int32_t& /*mode*/, const int32_t& model, int32_t& status) {
  int32_t flag = 0;
  const int32_t box = mf_mdlflag(flag);
  char name[40];
  int32_t st = 0;
  // The comma expression looks the name up only for a model of at least 1. Both refusals, status 1
  // here and 2 below, happen before anything is changed.
  if (model < 1 || (mf_mdlname(model, name, st, 40), st != 0)) {
    status = 1;
    return;
  }
  if (md_getsetflag(model) == 0) {
    status = 2;
    return;
  }
  const int32_t prev = active_model();
  if (md_same(model, prev) != 0) {
    status = 0;
    return;
  }
  char view[4] = {' ', ' ', ' ', ' '};
  // Takes the first four characters of the present view's name and looks for the same view in the
  // new model, falling back to "PV  " if it has none. The lookup works on the selected model,
  // hence the switch to model and back to prev.
  if (box == 1) {
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
    char full[40];
    std::memset(full, ' ', sizeof full);
    el_getname40(ELEM_REF{ref[0], ref[1]}, full, st, 40);
    std::memcpy(view, full, 4);
    md_select(model);
    ELEM_REF e{0, 0};
    el_byname4(1, view, e, st);
    if (st != 0 || e.off == 0) std::memcpy(view, "PV  ", 4);
    md_select(prev);
  }
  int32_t w = md_getw20(model);
  // The active model carries a negative value and the former one a positive value. Taking the
  // absolute value first makes this repeatable: 5 and -5 both become -5 here.
  w = -std::abs(w);
  md_w20(2, model, w);
  w = std::abs(md_getw20(prev));
  md_w20(2, prev, w);
  int32_t op = 2, h = model;
  actvmd(&op, &h);
  md_select(model);
  ev_mdlattr(1, st);
  if (box == 1) {
    // Both models are rescaled before their windows are redrawn. The former model's windows are
    // redrawn only if it is still in the set.
    ev_mdlreprio(prev);
    ev_mdlreprio(model);
    if (md_getsetflag(prev) != 0) ev_mdlact(2, prev);
    ev_mdlact(2, model);
    mf_curview(view, st);
    ev_mdlview(3);
  } else {
    int32_t result = 0;
    dp_elem(0, 0, ELEM_REF{0, 0}, result);
  }
  status = 0;
}

// Takes no model; ev_setactive calls it after selecting the new model and setting its view.
// Without a root entry or a view key it does nothing.
void ev_mdlview(const int32_t& /*mode*/) {
  ELEM_REF e{0, 0};
  md_rootent12(0, e);
  if (e.off == 0) return;
  int32_t key = 0, st = 0;
  el_viewkey(0, key, st);
  if (st != 0) return;
  int32_t wdo = 0, code = 3;
  TAVRIN_DPFN fn = nullptr;
  wmdprq(&wdo, &key, &fn, &code, &st);
}

void ev_mdlattr(const int32_t& /*mode*/, int32_t& status) {
  at_setwidth(0);
  status = 0;
}

// ---- membership -----------------------------------------------------------------------

void ev_mdlact(const int32_t& mode, const int32_t& model) {
  // Model 0 means the current one. Mode 0 takes a model out of the set, mode 1 puts it in and mode
  // 2 only requests a redraw of its windows; a handle without a record is ignored.
  const int32_t h = model == 0 ? md_curhdl() : model;
  if (md_recptr(h) == nullptr) return;
  ELEM_REF ref{0, 0};
  md_listent(slot_of(h), ref);
  const bool hasref = dt_liveof(ref, DT_MREFTYPE);
  int32_t ids[10] = {}, st = 0;
  if (mode == 0) {
    if (hasref) el_setattrs_tree(0, ref);
    int32_t zero = 0;
    md_setflag(2, h, zero);
    // Every entry of the element reference list that lies in the model goes.
    int32_t count = 0;
    sel_count(count);
    ELEM_REF at{h, 0};
    // Each pass starts again from the head of the model, because a removed entry cannot serve as
    // the place to go on from. With 3 entries at most 4 passes run, the last finding nothing.
    for (int32_t k = 0; k <= count; ++k) {
      ELEM_REF next{0, 0};
      sel_nextinmdl(at, next);
      if (next.off == 0) break;
      sel_remove(next);
      at = ELEM_REF{h, 0};
    }
    const int32_t n = config3(ids);
    vw_winrel(1, h, n, ids, st);
    md_setvisflag(h);
  } else if (mode == 1) {
    if (hasref) el_setattrs_tree(1, ref);
    int32_t one = 1;
    md_setflag(2, h, one);
    const int32_t prev = md_curhdl();
    md_select(h);
    const int32_t kinds[2] = {-1, 0};
    // The stack depth is saved before the push so that ctx_popto can unwind to it whether or not
    // the push or the symbol resolution succeeded.
    const int32_t depth = ctx_stack.top;
    ctx_push(0xFF00, kinds, -65279, 0, -99, st);
    bool ok = st == 0;
    if (ok) {
      int32_t rs = 0;
      md_symresolve(rs);
      ok = rs == 0;
    }
    int32_t pst = 0;
    ctx_popto(depth, pst);
    md_select(prev);
    // A failure skips only the walk into the windows; the set flag and the visibility update still
    // apply.
    if (ok) {
      const int32_t n = config3(ids);
      wm_walkmdl(0, h, n, ids, st);
    }
    md_setvisflag(h);
  } else if (mode == 2) {
    int32_t wins[kMaxWindows] = {}, n = 0;
    ev_mdlwdos(h, kMaxWindows, n, wins, st);
    for (int32_t k = 0; k < n; ++k) {
      int32_t wdo = wins[k], token = 0, code = 3;
      TAVRIN_DPFN fn = nullptr;
      wmdprq(&wdo, &token, &fn, &code, &st);
    }
  }
}

// ---- display priorities ---------------------------------------------------------------

void ev_mdlreprio(const int32_t& model) {
  if (md_recptr(model) == nullptr) return;
  char first[40], name[40];
  ELEM_REF e{0, 0};
  md_nextrootnm(ELEM_REF{model, 0}, e, first);
  if (e.off == 0) return;
  const int32_t firstoff = e.off;
  ev_viewprio(e);
  for (int32_t k = 0; k < kWalkBound; ++k) {
    ELEM_REF next{0, 0};
    md_nextrootnm(e, next, name);
    // Three ways to see the end: no next entry, the first offset again, or the first name again.
    // The step bound stops a ring that meets none of them.
    if (next.off == 0 || next.off == firstoff || std::memcmp(name, first, 40) == 0) break;
    ev_viewprio(next);
    e = next;
  }
}

void ev_viewprio(const ELEM_REF& element) {
  // Starting at -1 means that a query that leaves kind alone also ends here; only kind 0 goes on.
  int32_t kind = -1, ref[2] = {0, 0};
  getvdt(&kind, ref);
  if (kind != 0) return;
  int32_t key = 0, st = 0;
  el_scopekey(element, key, st);
  if (st != 0) return;
  int32_t structs[kMaxViewStructs] = {}, n = 0;
  ev_elstructs(key, kMaxViewStructs, n, structs, st);
  // st needs no test: n is 0 when the lookup fails, and status 3 still leaves the first 15
  // structures to scale.
  for (int32_t k = 0; k < n; ++k) dp_elscale(structs[k], key);
}

void ev_elstructs(const int32_t& key, const int32_t& max, int32_t& count, int32_t* structs,
                  int32_t& status) {
  count = 0;
  if (!wm_ready()) {
    status = 4;
    return;
  }
  int32_t t1 = 0;
  WM_DPFN t2 = nullptr;
  dp_wdoelst(key, t1, t2, status);
  if (status != 0) return;
  ev_wmstructs(t1, t2, max, count, structs, status);
}

void ev_wmstructs(const int32_t& token1, WM_DPFN token2, const int32_t& max, int32_t& count,
                  int32_t* structs, int32_t& status) {
  count = 0;
  status = 0;
  if (!wm_ready()) {
    status = 4;
    return;
  }
  for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd) {
    // The casts here and below rely on the queue link being the first member of the record.
    auto* w = reinterpret_cast<WDO_REC*>(e);
    MDLINFO* m = nullptr;
    for (SLLQEL* q = w->models.head; q != nullptr; q = q->next) {
      auto* mi = reinterpret_cast<MDLINFO*>(q);
      if (mi->token == token1 && mi->dp == token2) {
        m = mi;
        break;
      }
    }
    if (m == nullptr) continue;
    for (SLLQEL* r = m->roots.head; r != nullptr; r = r->next) {
      bool seen = false;
      for (int32_t k = 0; k < count && !seen; ++k) seen = structs[k] == r->id;
      if (seen) continue;
      // Checked only for a new id, so exactly max distinct structures give status 0. With max 15,
      // the sixteenth gives status 3 and the first 15 are kept.
      if (count >= max) {
        status = 3;
        return;
      }
      structs[count++] = r->id;
    }
  }
}

void ev_mdlwdos(const int32_t& model, const int32_t& max, int32_t& count, int32_t* windows,
                int32_t& status) {
  count = 0;
  SLLQUE q{};
  dp_mdlrec(&q, 0, model, status);
  if (status != 0) return;
  // Each display-list entry names a model token; its windows are gathered once each.
  while (q.head != nullptr) {
    // Entries belong to this function once dp_mdlrec has queued them, so the token is read before
    // the entry is freed. The queue is drained even after windows is full, which keeps entries
    // from being leaked.
    SLLQEL* e = SLLREMHD(&q);
    const int32_t token = e->id;
    gi_freep(e);
    int32_t ids[kMaxWindows] = {}, n = 0, st = 0;
    WMQMDLWD(token, dp_elcb, kMaxWindows, n, ids, st);
    for (int32_t k = 0; st == 0 && k < n; ++k) {
      bool seen = false;
      for (int32_t j = 0; j < count && !seen; ++j) seen = windows[j] == ids[k];
      // Windows beyond max are left out without a change of status.
      if (!seen && count < max) windows[count++] = ids[k];
    }
  }
}

// The last decimal digit is the field and the rest the slot: 127 gives field 7 and slot 12.
void ev_pickfld(const int32_t& value, int32_t& slot, int32_t& field) {
  field = value % 10;
  slot = (value - field) / 10;
}

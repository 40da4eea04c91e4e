// Read-outs of the session window state (qrycfg), multi-window mode (qmultm, smultm,
// lmultm), the multi-window model mark, the drag-echo codes, and the models of session
// windows: splitting or merging a slot's model page (clrwdo), moving the session to another
// window's model (wm_rstview) and the window-set marker; and the empty query wm_noop.
#include <cstdio>
#include <vector>

#include "base/fsops.h"
#include "base/instroot.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/mdtab.h"
#include "model/scopekey.h"
#include "modelfile/views/mfstart.h"
#include "display/dspstat.h"
#include "session/evstate.h"
#include "session/fktab.h"
#include "session/fkbox.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {
// The id of the current key box (0 before any is registered).
int32_t current_box() {
  int32_t id = 0;
  fk_curbox(id);
  return id;
}
}  // namespace


int32_t wm_startwincalls = 0, wm_startwinkey = 0;

namespace {

// Page pointer set by wm_setmdlflg; 0 means no mark, and lmultm tests just that.
addr32 wm_mdlmark = 0;

// Kept within 0 to 4 so that loops over ses_slot stay inside its four rows; a stored 7 counts as
// 4.
int32_t nslots() {
  return phstat.ses_nslots < 0 ? 0 : (phstat.ses_nslots > 4 ? 4 : phstat.ses_nslots);
}
// The slot is 1-based here, unlike the ses_slot index; page 0 is the current page.
bool on_page(int32_t slot) {
  return md_pageptr(slot) == md_pageptr(0);
}
int32_t view_kind() {
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  return kind;
}

struct List {
  std::vector<int32_t> ids;
  // Dropping 0 here lets callers add a session word without testing whether that window exists.
  void add(int32_t id) {
    if (id != 0) ids.push_back(id);
  }
  void extras() {
    add(phstat.ses_auxwdo);
    add(phstat.ses_ovwdo);
  }
  void mains() {
    for (int32_t s = 0; s < nslots(); ++s) add(phstat.ses_slot[s][0]);
  }
};

// The main window with the auxiliary window behind it when it was made from that window.
void main_aux(List& l, int32_t s) {
  const int32_t m = phstat.ses_slot[s][0];
  l.add(m);
  if (m != 0 && phstat.ses_auxwdo != 0 && phstat.ses_auxorg == m) l.add(phstat.ses_auxwdo);
}

// The slot (0-3) whose main (which 0) or second (which 2) window is id; -1 none.
int32_t slot_of(int32_t id, int32_t which) {
  if (id == 0) return -1;
  for (int32_t s = 0; s < nslots(); ++s)
    if (phstat.ses_slot[s][which] == id) return s;
  return -1;
}

}  // namespace

// A null ids asks for the count alone. Otherwise the array needs room for up to 10 ids: mode 5 in
// multi-window mode with four slots gives 4 main and 4 second windows, the auxiliary and the
// overview. A mode outside 1-6, or key box 2, gives count 0.
void qrycfg(int32_t* mode, int32_t* count, int32_t* ids) {
  if (mode == nullptr || count == nullptr) return;
  *count = 0;
  if (*mode < 1 || *mode > 6 || current_box() == 2) return;
  List l;
  const bool multi = phstat.ses_multi != 0;
  const int32_t m = *mode;
  // A non-zero view kind narrows the answer to the secondary window. With kind 0, mode 1 lists the
  // main windows and the extras, while mode 4 lists nothing.
  if (m == 1 || (m == 4 && !multi)) {
    if (view_kind() != 0)
      l.add(phstat.ses_secwdo);
    else if (m == 1) {
      l.mains();
      l.extras();
    }
  } else if (!multi || m == 2) {
    l.mains();
    if (m == 5) l.add(phstat.ses_secwdo);
    l.extras();
  } else {
    for (int32_t s = 0; s < nslots(); ++s) {
      // In multi-window mode only slots sharing the current model page count; s is 0-based, hence
      // the + 1.
      if (!on_page(s + 1)) continue;
      if (m == 3 || m == 5) main_aux(l, s);
      if (m == 6) l.add(phstat.ses_slot[s][0]);
      if (m == 4 || m == 5) l.add(phstat.ses_slot[s][2]);
    }
    if (m == 3 || m == 5) l.add(phstat.ses_ovwdo);
  }
  *count = static_cast<int32_t>(l.ids.size());
  if (ids != nullptr)
    for (size_t k = 0; k < l.ids.size(); ++k) ids[k] = l.ids[k];
}

void qmultm(int32_t* flag) {
  if (flag != nullptr) *flag = phstat.ses_multi;
}

void smultm(int32_t* flag) {
  if (flag == nullptr) return;
  int32_t st = 0;
  if (phstat.ses_multi != 0 && *flag == 0) {
    phstat.ses_multi = 0;
    WMSETMLT(0, st);
  } else if (phstat.ses_multi == 0 && *flag == 1) {
    phstat.ses_multi = 1;
    // The window manager is told only when there is more than one slot or an auxiliary window;
    // otherwise just the session word changes.
    if (phstat.ses_nslots > 1 || phstat.ses_auxwdo != 0) WMSETMLT(1, st);
  } else {
    phstat.ses_multi = *flag;
  }
}

void lmultm(int32_t* flag) {
  if (flag == nullptr) return;
  // The tests run in order: an active layout code above 1, then the model mark, and last the keys.
  if (phstat.ses_multi != 0 && phstat.ses_laycode > 1) {
    *flag = 1;
    return;
  }
  if (wm_mdlmark != 0) {
    *flag = 1;
    return;
  }
  int32_t key = 0;
  fk_prevkey(key);
  // Key 29 is looked through: when it was the previous key, the current key is judged instead.
  if (key == 29) fk_curkey(key);
  *flag = key == 56 ? 1 : 0;
}

int32_t wm_fndwdo(const int32_t& wdoid, int32_t& second) {
  const int32_t s = slot_of(wdoid, 0);
  second = s >= 0 ? phstat.ses_slot[s][2] : 0;
  return second;
}

void wm_setmdlflg(const int32_t& sw) {
  wm_mdlmark = sw != 0 ? md_pageptr(0) : 0;
}

void wm_qmdlflg(addr32& mark) {
  mark = wm_mdlmark;
}

void wm_winkey(const int32_t& code) {
  int32_t c = 0;
  switch (code) {
    case 0: c = 2; break;
    case 1: c = 3; break;
    case 6: c = 4; break;
    case 7: c = 5; break;
    case 8: c = 6; break;
    default: return;
  }
  winlib_call(1, {&c});
}

void wm_qwndset(int32_t& present) {
  present = 0;
  char root[ROOT_AREA] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  // The length is checked before the terminator is written; a length of ROOT_AREA would put it one
  // past the array.
  if (st != ROOT_FOUND || len < 0 || len >= ROOT_AREA) return;
  root[len] = '\0';
  // The suffix has 19 characters and a terminator, so the extra 32 bytes hold it even after the
  // longest root.
  char path[ROOT_AREA + 32];
  std::snprintf(path, sizeof path, "%s/DATATRAN/.wndwset0", root);
  int32_t size = 0, cst = 0;
  sys_chkempty(path, size, cst);
  present = cst == 2 ? 1 : 0;
}

void clrwdo(int32_t* mode, int32_t* slot, int32_t* status) {
  if (mode == nullptr || slot == nullptr || status == nullptr) return;
  // Only splitting (1) and merging (2) act: another operation of the page control would
  // release the page.
  if (*mode != 1 && *mode != 2) {
    *status = 3;
    return;
  }
  *status = 0;
  *slot = 1;
  if (phstat.ses_multi == 0) {
    *status = 1;
    return;
  }
  int32_t cur = 0, st = 0;
  WMQCURWD(cur, st);
  if (st != 0 || cur == 0) return;
  // The auxiliary window belongs to no slot, so the window it was made from is activated and takes
  // its place in the slot search.
  if (cur == phstat.ses_auxwdo && phstat.ses_auxorg != 0) {
    WMACTWDO(phstat.ses_auxorg, st);
    cur = phstat.ses_auxorg;
  }
  int32_t s = slot_of(cur, 0);
  const int32_t s2 = slot_of(cur, 2);
  // A second window is deleted first and its slot's main window made current. Words 2 and 3 of the
  // slot are cleared so that later lookups do not find the deleted id.
  if (s2 >= 0) {
    s = s2;
    WMDELWDO(cur, st);
    WMACTWDO(phstat.ses_slot[s][0], st);
    if (phstat.ses_secwdo == cur) phstat.ses_secwdo = 0;
    phstat.ses_slot[s][2] = 0;
    phstat.ses_slot[s][3] = 0;
  }
  phstat.ses_curwdo = wmca.curwdo;
  if (s < 0) return;
  *slot = s + 1;
  // Mode 6 lists the main windows on the current page. Splitting needs at least two of them, since
  // a page with a single window has nothing to split; merging goes ahead regardless.
  int32_t six = 6, n = 0, ids[10];
  qrycfg(&six, &n, ids);
  if (n > 1 || *mode == 2) md_pagectl(*mode, s + 1, *status);
}

void wm_rstview(const int32_t& wdoid) {
  if (phstat.ses_multi == 0 || phstat.ses_nslots < 2) return;
  int32_t target = wdoid != 0 ? wdoid : ev_lastwdo();
  if (target <= 0) return;
  // Both the target and the current window are traded for the auxiliary's origin, because only
  // slot windows carry a view key.
  if (target == phstat.ses_auxwdo && phstat.ses_auxorg != 0) target = phstat.ses_auxorg;
  int32_t cur = 0, st = 0;
  WMQCURWD(cur, st);
  if (cur == phstat.ses_auxwdo && phstat.ses_auxorg != 0) cur = phstat.ses_auxorg;
  phstat.ses_curwdo = cur;
  if (target == cur) return;
  int32_t kind = 0, ref[2] = {0, 0}, key = 0;
  getvdt(&kind, ref);
  el_scopekey(ELEM_REF{ref[0], ref[1]}, key, st);
  // The current view key is saved with the window being left: word 1 for a main window when the
  // view kind is 0, word 3 for a second window. stored stays 0 when neither applies.
  int32_t ts = slot_of(target, 0), stored = 0;
  if (kind == 0 && ts >= 0) {
    phstat.ses_slot[ts][1] = key;
    stored = key;
  } else if ((ts = slot_of(target, 2)) >= 0) {
    phstat.ses_slot[ts][3] = key;
    stored = key;
  }
  int32_t want = 0;
  const int32_t cs = slot_of(cur, 0), cs2 = slot_of(cur, 2);
  if (cs >= 0) {
    want = phstat.ses_slot[cs][1];
  } else if (cs2 >= 0) {
    want = phstat.ses_slot[cs2][3];
    // Coming back to a second window makes it the session's secondary window again.
    phstat.ses_secwdo = cur;
    dspstat.rst_view[0] = 1;
    dspstat.rst_view[1] = 2;
  } else {
    return;
  }
  // Leaving key 12 for a window that also holds 12 starts nothing; only a different key needs its
  // model started.
  if (want != stored) {
    ++wm_startwincalls;
    wm_startwinkey = want;
    mf_startwin(0, phstat.ses_ovwdo, want, st);
  }
}

void wm_noop() {}

// The reference model: the file choice, reading the chosen model file into the scratch model
// page, showing it in every window of the configuration with the reference colour scheme,
// and taking it (or any model, or the current view's records) out of windows again.
#include "tasks/vwref.h"

#include <cstring>
#include <string>

#include "base/blkall.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmmsg.h"
#include "display/dspstat.h"
#include "display/screen/dpgen.h"
#include "graphics/bd_graphics.h"
#include "graphics/gicolor.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/hooks.h"
#include "model/mdtab.h"
#include "model/scopekey.h"
#include "modelfile/views/mfnewdrw.h"
#include "phigs/phigs.h"
#include "session/evdisp.h"
#include "session/setupfile.h"
#include "tasks/vwdisp.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "winlib/winlib.h"

VW_OVLSAVE vw_ovlsave;

namespace {

constexpr int32_t kPathLen = 1024;
constexpr int32_t kNameLen = 256;
constexpr int32_t kRefNameLen = 40;
constexpr int32_t kReadFlags = 17211;  // by path, the name given back, a set's members read
constexpr int32_t kChooseRef = 139;    // the file choice of a reference model
constexpr int32_t kTextWord = 2;       // DSPATTR word of the area text colour
constexpr int32_t kIndexes[4] = {6, 11, 19, 14};
constexpr float kScheme[5][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 1}, {0.5f, 0.5f, 0.5f}};

void msg(int32_t n) { pcmsg(&n); }

// The selection context held around a walk of the models' records.
void pushctx(int32_t elem, int32_t model) {
  const int32_t kinds[2] = {-1, 0};
  int32_t st = 0;
  ctx_push(-1, kinds, elem, model, -99, st);
}
void popctx() {
  int32_t st = 0;
  ctx_pop(st);
}

// Removes the records with the token displayed by the element callback from each window,
// stopping at the first failure. A window that does not show the token has nothing to
// remove, which is no failure.
void removetoken(int32_t token, int32_t count, const int32_t* ids, int32_t& status) {
  status = 0;
  for (int32_t k = 0; k < count && status == 0; ++k) {
    WMRMVMDL(ids[k], token, dp_elcb, status);
    if (status == 3 && wm_findwdo(ids[k]) != nullptr) status = 0;
  }
}

// A redraw request for every window, and the display requests run; the status is that of
// the run.
void redraw_all(int32_t& status) {
  int32_t wdo = 0, token = 0, code = 3, st = 0;
  TAVRIN_DPFN routine = nullptr;
  wmdprq(&wdo, &token, &routine, &code, &st);
  wmupd(&status);
}

// Copies text into a blank-padded field of len characters.
void putfield(char* field, int32_t len, const char* text, std::size_t n) {
  std::memset(field, ' ', static_cast<std::size_t>(len));
  std::memcpy(field, text, n < static_cast<std::size_t>(len) ? n : static_cast<std::size_t>(len));
}

// A previous colour read from the attribute control element as a fraction; one that cannot
// be read is kept as black.
void saved(int32_t mode, int32_t index, float* rgb) {
  int32_t words[4] = {0, 0, 0, 0}, state = 0, st = 0;
  at_ctlrec(mode, index, words, state, st);
  for (int c = 0; c < 3; ++c) rgb[c] = st == 0 ? static_cast<float>(words[c]) / 100.0f : 0.0f;
}

}  // namespace

void vw_ovlindexes(int32_t& count, int32_t* list) {
  count = 4;
  for (int32_t k = 0; k < 4; ++k) list[k] = kIndexes[k];
}

void vw_ovlcolours(const int32_t& mode, int32_t& status) {
  status = 0;
  const int32_t wk = phstat.openwk;
  const int32_t ci[5] = {dspattr.w[kTextWord - 1], kIndexes[0], kIndexes[1], kIndexes[2],
                         kIndexes[3]};
  if (mode == 1) {
    dspstat.hlhsr_on = 1;
    if (setup_vals.hiddenline == 0) {
      const int32_t one = 1;
      pshrm(&wk, &one);
    }
    saved(5, 5, vw_ovlsave.rgb[0]);
    saved(5, 1, vw_ovlsave.rgb[1]);
    for (int32_t k = 2; k < 5; ++k) saved(6, ci[k] - 7, vw_ovlsave.rgb[k]);
    for (int32_t k = 0; k < 5; ++k) gi_setcolr(wk, ci[k], kScheme[k][0], kScheme[k][1], kScheme[k][2]);
    dspstat.hl_index[0] = kIndexes[0];
    dspstat.hl_index[1] = kIndexes[1];
    dspstat.hl_index[2] = kIndexes[2];
  } else if (mode == 2) {
    dspstat.hlhsr_on = 0;
    if (setup_vals.hiddenline == 0) {
      const int32_t zero = 0;
      pshrm(&wk, &zero);
    }
    for (int32_t k = 0; k < 5; ++k) {
      const float* c = vw_ovlsave.rgb[k];
      gi_setcolr(wk, ci[k], c[0], c[1], c[2]);
    }
  }
}

void vw_pathname(char* name, int32_t& status) {
  status = 1;
  for (int32_t h : {MD_SLOT_OVERLAY, 1, 230}) {
    mf_mdlname(h, name, status, kNameLen);
    if (status == 0) return;
  }
}

void vw_unshowmdl(const int32_t& mode, const int32_t& model, const int32_t& count,
                  const int32_t* ids, int32_t& status) {
  if (mode != 0) {
    status = 2;
    return;
  }
  pushctx(static_cast<int32_t>(0xFFFF0101u), -2);
  SLLQUE chain;
  int32_t st = 0;
  dp_mdlrec(&chain, 0, model, st);
  popctx();
  status = 0;
  // Every record of the chain is freed, also after a failure.
  while (chain.head != nullptr) {
    SLLQEL* e = SLLREMHD(&chain);
    if (status == 0) removetoken(e->id, count, ids, status);
    gi_freep(e);
  }
  if (status != 0) return;
  int32_t m = model, one = 1;
  md_hookrun(8, count, const_cast<int32_t*>(ids), one, &m, 0, nullptr, st);
}

void vw_unshowview(const int32_t& /*mode*/, const int32_t& count, const int32_t* ids,
                   int32_t& status) {
  int32_t key = 0;
  el_viewkey(0, key, status);
  if (status != 0) return;
  removetoken(key, count, ids, status);
}

void vw_unshowpage(const int32_t& mode, const int32_t& count, const int32_t* ids,
                   int32_t& status) {
  if (mode != 0) {
    status = 2;
    return;
  }
  status = 0;
  pushctx(static_cast<int32_t>(0xFFFF0101u), -2);
  // The models of the context's model scope; ctx_nextmdl ends after the last one.
  int32_t prev = 0, next = 0;
  for (int32_t guard = 0; guard <= MD_USERSLOTS + 4 && status == 0; ++guard) {
    if (ctx_nextmdl(prev, next) == 0) break;
    vw_unshowmdl(0, next, count, ids, status);
    prev = next;
  }
  if (status == 0) {
    vw_unshowview(0, count, ids, status);
    int32_t st = 0, m = mode;
    md_hookrun(9, count, const_cast<int32_t*>(ids), 1, &m, 0, nullptr, st);
  }
  popctx();
}

void vw_winrel(const int32_t& /*mode*/, const int32_t& model, const int32_t& count,
               const int32_t* ids, int32_t& status) {
  vw_unshowmdl(0, model, count, ids, status);
}

void vw_ovlload(char* path, const int32_t& count, const int32_t* ids, int32_t& status) {
  pushctx(-1, -1);
  int32_t page = 0;
  md_scratch(page, status);
  if (status != 0) {
    popctx();
    return;
  }
  bd_wintask.refpage = page;
  // The chosen path up to its blank padding; an empty choice reads nothing.
  std::size_t n = strnlen(path, kPathLen);
  while (n > 0 && path[n - 1] == ' ') --n;
  const std::string file(path, n);
  char name[kNameLen + 1];
  std::memset(name, ' ', kNameLen);
  name[kNameLen] = '\0';
  if (file.empty()) {
    status = DM_ST_BADARG;
  } else {
    int32_t flags = kReadFlags, handle = 0;
    rdmfil(&flags, &handle, name, file.c_str(), &status);
  }
  if (status != 0) {
    popctx();
    int32_t st = 0;
    md_scratchfree(page, st);
    bd_wintask.refpage = 0;
    return;
  }
  int32_t st = 0;
  char mdl[kNameLen];
  vw_pathname(mdl, st);
  putfield(path, kPathLen, mdl, kNameLen);
  std::memcpy(bd_wintask.refname, mdl, kRefNameLen);
  vw_ovlcolours(1, st);
  wm_shwmdl(0, count, ids, st);
  popctx();
  redraw_all(st);
  status = st != 0 ? 1 : 0;
}

void vw_ovlremove(const int32_t& count, const int32_t* ids, int32_t& status) {
  status = 0;
  pushctx(-1, -1);
  md_setpage(MD_SCRATCHPAGE);
  int32_t op = 1, active = 0;
  actvmd(&op, &active);
  md_select(active);
  int32_t st = 0;
  vw_unshowpage(0, count, ids, st);
  popctx();
  vw_ovlcolours(2, st);
  if (st != 0) {
    status = 1;
    return;
  }
  md_scratchfree(MD_SCRATCHPAGE, st);
  bd_wintask.refpage = 0;
  redraw_all(st);
}

void vw_ovlmodel(int32_t& state) {
  state = 0;
  if (setup_vals.refmodel == 0) {
    ms_clrline(2);
    ms_clrline(3);
    dm_showmsg(9000);
    ev_dispatch("000111", state);
    ms_clrline(2);
    return;
  }
  // Each pass waits for one input; the loop ends with any input but the confirmation.
  for (;;) {
    int32_t kind = 0, ref[2] = {0, 0}, one = 1, count = 0, ids[8] = {0};
    getvdt(&kind, ref);
    qrycfg(&one, &count, ids);
    msg(24051);
    state = 0;
    ev_dispatch("000111", state);
    ms_clrline(2);
    ms_clrline(3);
    if (state != 4) break;
    int32_t h = 0;
    getmdl(&h);
    char start[kNameLen + 1] = {};
    gtpath(&h, start);
    char title[kRefNameLen + 1];
    std::memcpy(title, bd_wintask.refname, kRefNameLen);
    title[kRefNameLen] = '\0';
    char result[kPathLen + 1];
    std::memset(result, ' ', kPathLen);
    result[kPathLen] = '\0';
    int32_t code = kChooseRef, hwnd = 0, two = 2, size = kPathLen, spare = 0, st = 1;
    uwndhnd(&two, &hwnd);
    winlib_call(2, {&code, &hwnd, start, title, &size, result, &spare, &st});
    if (st != 0) continue;
    if (bd_wintask.refshown != 0) {
      int32_t rs = 0;
      vw_ovlremove(count, ids, rs);
      bd_wintask.refshown = 0;
    }
    if (bd_wintask.restorepend != 0) {
      vw_restore(2);
      bd_wintask.restorepend = 0;
    }
    int32_t ls = 0;
    vw_ovlload(result, count, ids, ls);
    if (ls == 0) {
      char name[kNameLen];
      int32_t ps = 0;
      vw_pathname(name, ps);
      ms_showtxt(24044, 1, name, kNameLen);
      ms_showtxt(24043, 1, result, kPathLen);
      std::memcpy(bd_wintask.refname, result, kRefNameLen);
      bd_wintask.refshown = 1;
    } else {
      int32_t severity = 0;
      dmmsg(&ls, &severity);
    }
  }
  if (bd_wintask.restorepend != 0) {
    vw_restore(2);
    bd_wintask.restorepend = 0;
  }
}

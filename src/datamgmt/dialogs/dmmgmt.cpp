#include "datamgmt/dialogs/dmmgmt.h"

#include <cstring>

#include "datamgmt/dialogs/dmgrpdlg.h"
#include "datamgmt/dialogs/dmmove.h"
#include "datamgmt/dialogs/dmperm.h"
#include "datamgmt/dialogs/dmremdlg.h"
#include "datamgmt/dmdelete.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmrmdlg.h"
#include "datamgmt/dmslotread.h"
#include "datatran/common/dtcom.h"
#include "datatran/import/dtfullname.h"
#include "graphics/wmlayout.h"
#include "modelfile/text/mffmttxt.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/views/mfstart.h"
#include "plot/pltcom.h"
#include "plot/reqlist.h"
#include "session/evreq.h"
#include "session/popup.h"
#include "tasks/markup/wlmodel.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {

constexpr int32_t kKeyin = 3;
constexpr int32_t kKey32 = 4;
constexpr int32_t kNameLen = 24;
constexpr int32_t kTitleWidth = 60;
constexpr int32_t kBadName = 531;
constexpr int32_t kRefMissing = 550;

// The title lines of the list; the list display keeps their address while it runs.
char g_titles[3 * kTitleWidth];

int32_t& item_fetch() {
  return rmdlg.items[0];
}
int32_t& item_users() {
  return rmdlg.items[1];
}
int32_t& item_delete() {
  return rmdlg.items[2];
}
int32_t& item_move() {
  return rmdlg.items[3];
}
int32_t& item_perm() {
  return rmdlg.items[4];
}

bool slot_mode() {
  return rmdlg.panelmode == 2 || rmdlg.panelmode == 4;
}

// Copies the name (at most n characters) cut after its last non-blank character into out
// (n + 1 bytes, zero-filled).
void cut_name(const char* in, int32_t n, char* out) {
  std::memset(out, 0, static_cast<size_t>(n) + 1);
  int32_t len = static_cast<int32_t>(strnlen(in, static_cast<size_t>(n)));
  while (len > 0 && in[len - 1] == ' ') --len;
  std::memcpy(out, in, static_cast<size_t>(len));
}

void pend(const int32_t& st, int32_t& severity) {
  rdmmsg(&st, rmdlg.pending, &severity);
}

// Reads the named model: into a further slot in panel modes 2 and 4, else in place of the
// session's models. The read's status.
int32_t fetch(const char* name) {
  int32_t st = 0;
  if (rmdlg.panelmode == 2) {
    int32_t slot = 0;
    dm_slotread(3, slot, name, st);
  } else if (rmdlg.panelmode == 4) {
    dm_slotread(3, dm_fetchslot, name, st);
  } else {
    int32_t multi = 0;
    qmultm(&multi);
    if (multi != 0) {
      int32_t mode = 1, slot = 0, cst = 0;
      clrwdo(&mode, &slot, &cst);
    }
    int32_t handle = 0;
    rrdum(&rmdlg.readflags, &handle, "", "", name, &st);
  }
  return st;
}

// The name of the model that data translation works on (model 1 when none), shown with the
// model-name message.
void show_model() {
  const int32_t handle = DTCOM.model != 0 ? DTCOM.model : 1;
  char field[72];
  std::memset(field, ' ', sizeof field);
  int32_t st = 0;
  mf_mdlname(handle, field, st, 72);
  char name[73];
  cut_name(field, 72, name);
  dm_mdlask(3, name);
}

void show_own_pending() {
  PLTCOM& pc = pltcom();
  if (pc.listmsg != 0) {
    pcmsg(&pc.listmsg);
    pc.listmsg = 0;
  }
  for (int32_t& m : rmdlg.pending) {
    if (m != 0) pcmsg(&m);
    m = 0;
  }
}

// The three title lines from the current file system, group and subgroup.
void set_titles(int32_t& status) {
  FST_REC entry{};
  int32_t code = 4444, st = 0;
  rdmqfs(&code, "", &entry, &st);
  char group[15] = {}, subgroup[15] = {};
  rdmqgp("", group, &st);
  rdmqsg("", "", subgroup, &st);
  char fields[3][15];
  std::memset(fields, ' ', sizeof fields);
  std::memcpy(fields[0], entry.name, strnlen(entry.name, 11));
  std::memcpy(fields[1], group, strnlen(group, 14));
  std::memcpy(fields[2], subgroup, strnlen(subgroup, 14));
  const int32_t msgs[3] = {DM_MSG_TITLEFS, DM_MSG_TITLEGRP, DM_MSG_TITLESGP};
  const int32_t lens[3] = {11, 14, 14};
  for (int32_t k = 0; k < 3; ++k) {
    char line[kTitleWidth + 1] = {};
    mf_fmttxtv(msgs[k], 1, fields[k], line, kTitleWidth + 1, 0, lens[k]);
    char* out = g_titles + k * kTitleWidth;
    std::memset(out, ' ', kTitleWidth);
    std::memcpy(out, line, strnlen(line, kTitleWidth));
  }
  ld_mktitle(3, kTitleWidth, g_titles, status);
}

void build_popup() {
  const int32_t marked = DM_NOSORT == 1 ? 2 : 1;
  ev_popbld2(DM_POP_SORT, 1, &marked);
}

// One run of the model list. setup: the status of the list set-up or of its environment
// (the list did not run, and what the set-up opened is closed again); shown: that of the
// list display.
void run_list(int32_t& state, int32_t& setup, int32_t& shown) {
  setup = shown = 0;
  rmdlg.listagain = 0;
  int32_t vp = 0, st = 0;
  LDINIT(vp, st);
  if (st != 0) {
    setup = st;
    return;
  }
  LST_REC* opened = ldca.current;
  auto fail = [&](int32_t code) {
    setup = code;
    int32_t s = 0;
    if (opened != nullptr && ldca.current == opened) ld_free(opened, s);
  };
  ld_setopt6(0, nullptr, st);
  if (st == 0) ld_setsel(dm_mlchoice, st);
  if (st == 0) ld_setfilter(1, plt_mdlmatch, st);
  if (st == 0) ld_setusr(plt_mlend, st);
  if (st != 0) return fail(st);
  rmlini(&dm_rmlrecord(), &st);
  if (st != 0) return fail(st);
  dm_mlsync("", "", st);
  if (st != 0) {
    // The environment that was opened is closed as the list's end would close it.
    int32_t page = 1, word = 1, count = 0, s = 0;
    char* items = nullptr;
    int32_t* attrs = nullptr;
    plt_mlend(page, word, count, items, attrs, s);
    return fail(st);
  }
  set_titles(st);
  dm_grpsave(1, st);
  dm_mdlask(3, rmdlg.model);
  dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
  rmdlg.pending[0] = rmdlg.pending[1] = 0;
  rmdlg.pickedrow = 0;
  rmdlg.listmode = item_fetch();
  ms_prompt(rmdlg.menu, item_fetch());
  if (DM_NOSORT > 1) DM_NOSORT = 0;
  ev_popdel(DM_POP_SORT);
  ev_popshow(DM_POP_SORT);
  build_popup();
  int32_t page = 1, word = 1;
  ld_draw(page, word, plt_mdlcb, nullptr, dm_mlpick, state, shown);
}

// The list of the current group and subgroup, built again while the sort order, the group
// or the subgroup changes. False when the list could not be set up or shown: its messages
// are pending then.
bool model_list(int32_t& state) {
  int32_t setup = 0, shown = 0, severity = 0;
  // Every repetition is asked for by an input of the user.
  do {
    run_list(state, setup, shown);
    // A failed list ends the repetition with its messages pending.
    if (setup != 0 || shown != 0) break;
  } while (DM_LSTRESET != 0 || rmdlg.listagain != 0);
  if (setup != 0 || shown != 0) {
    pend(setup != 0 ? setup : shown, severity);
    return false;
  }
  state = 0;
  return true;
}

}  // namespace

void dm_pendclear() {
  for (int32_t& m : rmdlg.pending) {
    if (m != 0) ms_blankline(m);
    m = 0;
  }
}

void dm_pendshow() {
  for (int32_t m : rmdlg.pending)
    if (m != 0) pcmsg(&m);
}

void dm_rowstate(const int32_t& row, const int32_t& value) {
  if (row <= 0) return;
  int32_t st = 0;
  ld_setattr(1, &row, &value, st);
}

void dm_mgmtdlg(char* fkswitch, int32_t& state) {
  std::memset(rmdlg.model, 0, sizeof rmdlg.model);
  std::memset(rmdlg.newname, 0, sizeof rmdlg.newname);
  rmdlg.readflags = mfmode() != 0 ? DM_READCHECK : DM_READFLAGS;
  char mask[11] = "0011100000";
  mask[5] = fkswitch[0];
  for (;;) {
    rmdlg.outcome = fkswitch[0] == '0' ? DM_OUT_NOMODEL : DM_OUT_MODEL;
    int32_t msg = DM_MSG_MGMT;
    pcmsg(&msg);
    ms_clrline(3);
    show_model();
    show_own_pending();
    ev_reqinput(mask, state, 10);
    ms_clrline(2);
    ms_clrline(3);
    bool leave = true, refmissing = false;
    int32_t severity = 0;
    if (state == kKeyin) {
      char typed[73] = {};
      int32_t len = 0;
      ev_getkeytext(len, typed, 72);
      char name[kNameLen + 1] = {};
      int32_t st = 0;
      dt_symtbpath(typed, name, st, len, kNameLen);
      if (st != 0) {
        // Nothing is fetched under a text that makes no model name.
        pend(kBadName, severity);
      } else {
        char checked[kNameLen + 1];
        cut_name(name, kNameLen, checked);
        st = fetch(checked);
        if (st == 0) {
          rmdlg.outcome = DM_OUT_FETCHED;
        } else {
          pend(st, severity);
          rmdlg.outcome = severity;
          refmissing = st == kRefMissing;
        }
      }
      state = 0;
      leave = rmdlg.outcome == DM_OUT_FETCHED && !refmissing;
    } else if (state == kKey32) {
      leave = model_list(state);
    }
    if (rmdlg.outcome == DM_OUT_NOMODEL && rmdlg.panelmode != 2) {
      fkswitch[0] = '0';
      int32_t flag = 0;
      if (mf_mdlflag(flag) != 2) {
        int32_t st = 0;
        wm_cfgmdl(2, st);
      }
    }
    if (rmdlg.outcome == DM_OUT_FETCHED) {
      if (slot_mode()) {
        dm_fetchslot = 0;
      } else {
        fkswitch[0] = '1';
        int32_t st = 0;
        wl_warmname(st);
        mdlstp(&st);
        // A drawing translated from a host's form carries no window of its own: it opens
        // fitted into the window.
        const int32_t level = rdm_fslevel();
        if (level >= 0 && level < 2) wm_fitall(3);
      }
      if (!refmissing) {
        state = 0;
        leave = true;
      }
    }
    if (leave) break;
  }
  ev_popdel(DM_POP_SORT);
}

void dm_mlpick(int32_t& row, int32_t& /*column*/, int32_t& /*page*/, int32_t& /*word*/,
               int32_t& status) {
  status = 0;
  dm_pendclear();
  const int32_t mode = rmdlg.listmode;
  const bool dialog = (mode == item_move() || mode == item_perm()) && mode != item_fetch();
  if (!dialog) {
    if (!slot_mode()) {
      dm_rowstate(rmdlg.pickedrow, 0);
      rmdlg.pickedrow = 0;
    }
    dm_rowstate(row, -1);
    rmdlg.pickedrow = row;
  }
  int32_t st = 0, severity = 0;
  if (mode == item_fetch()) {
    MDL_ENT entry{};
    int32_t rowstate = 0;
    dm_mlget(row, entry, rowstate, st);
    char name[21] = {};
    if (st == 0) {
      cut_name(entry.name, 20, name);
      dm_mdlask(3, name);
      zelupw();
      st = fetch(name);
    }
    if (st == 0) {
      rmdlg.outcome = DM_OUT_FETCHED;
      if (!slot_mode()) status = 1;
    } else {
      pend(st, severity);
      rmdlg.outcome = severity;
      dm_mdlask(3, rmdlg.model);
    }
  } else if (mode == item_delete() && mode != 0) {
    ld_setprompts(DM_MSG_DELASK, DM_MSG_DELASK2, st);
    ld_setopt4(1, dm_delexec, st);
  } else if (mode == item_move() && mode != 0) {
    dm_mvlist(row, status);
  } else if (mode == item_perm() && mode != 0) {
    dm_cplist(row, status);
  }
  dm_pendshow();
}

void dm_mlchoice(int32_t& menu, int32_t& item, int32_t& /*page*/, int32_t& /*word*/,
                 int32_t& status) {
  dm_pendclear();
  status = 0;
  DM_LSTRESET = 0;
  int32_t st = 0;
  if (menu == DM_POP_SORT) {
    if (item == 1) {
      DM_LSTRESET = 1;
      DM_NOSORT = 0;
    } else if (item == 2) {
      DM_LSTRESET = 1;
      DM_NOSORT = 1;
    }
    build_popup();
    if (DM_LSTRESET != 0) status = 1;
    return;
  }
  if (menu != rmdlg.menu) return;
  mn_showsub(menu, item);
  if (rmdlg.pickedrow != 0) {
    dm_rowstate(rmdlg.pickedrow, 0);
    rmdlg.pickedrow = 0;
  }
  ld_setopt4(0, nullptr, st);
  ld_setkeyin(0, nullptr, st);
  ld_setflag(1, st);
  // A value of 0 stands for a choice the menu does not offer.
  auto is = [&](int32_t value) { return value != 0 && item == value; };
  if (is(item_fetch())) {
    ms_clrline(2);
    ld_setprompts(0, 0, st);
    rmdlg.listmode = item_fetch();
  } else if (is(item_delete())) {
    ms_clrline(2);
    ld_setprompts(DM_MSG_DELPICK, DM_MSG_DELPICK2, st);
    rmdlg.listmode = item_delete();
  } else if (is(item_users())) {
    statem(3);
    ms_remove(0);
    ms_prompt(DM_MSG_USERLIST, 0);
    dm_sgplist(st);
    statem(4);
    if (rmdlg.listagain != 0) {
      status = 1;
    } else {
      rmdlg.listmode = item_fetch();
      mn_showsub(rmdlg.menu, item_fetch());
    }
  } else if (is(item_move())) {
    dm_mvstart();
  } else if (is(item_perm())) {
    dm_cpstart();
  }
}

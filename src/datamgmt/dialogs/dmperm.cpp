#include "datamgmt/dialogs/dmperm.h"

#include <algorithm>
#include <cstring>

#include "datamgmt/dialogs/dmmgmt.h"
#include "datamgmt/dialogs/dmmove.h"
#include "datamgmt/dialogs/dmgrpdlg.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmrmdlg.h"
#include "plot/pltcom.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {

constexpr int32_t kBase[3] = {9381, 9394, 9407};
constexpr int32_t kCode[3] = {1, 5, 4};
constexpr int32_t kBadName = 531;

int32_t op() {
  return std::clamp(rmdlg.permop, 1, 3);
}
int32_t kind() {
  return rmdlg.permstep - kBase[op() - 1];
}
void go(int32_t k) {
  rmdlg.permstep = dm_cpstep(op(), k);
  const int32_t n = rmdlg.permstep;
  const bool twice = k == DM_CP_SPICKED || k == DM_CP_CONFIRM;
  int32_t st = 0;
  ld_setprompts(n, twice ? n : n + 1, st);
}
void show(int32_t msg) {
  rmdlg.pending[0] = msg;
  rmdlg.pending[1] = 0;
}
void pend(int32_t st) {
  int32_t severity = 0;
  rdmmsg(&st, rmdlg.pending, &severity);
}
void key4(bool on) {
  int32_t st = 0;
  ld_setopt4(on ? 1 : 0, on ? dm_cpexec : nullptr, st);
}
void search(bool on) {
  int32_t st = 0;
  ld_setflag(on ? 1 : 0, st);
}
void unpick() {
  dm_rowstate(rmdlg.pickedrow, 0);
  rmdlg.pickedrow = 0;
}
void clear_name(int32_t code) {
  char blank[24] = {};
  dm_mdlask(code, blank);
}
// The reset flag and code of the operation's request for an entry.
void request_of(const MDL_ENT& e, int32_t& reset, int32_t& code) {
  reset = op() == 3 ? 1 : 0;
  code = op() == 3 ? e.user : kCode[op() - 1];
}

// After items 9050, 9033 and 9034 with value 1.
void after_switch() {
  int32_t st = 0;
  ld_setkeyin(0, nullptr, st);
  key4(kind() == DM_CP_MULTI);
  search(true);
  clear_name(3);
  dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
}

// The single pick: the row becomes the picked row, key 4 changes it.
void take_pick(const int32_t& row) {
  dm_rowstate(row, -1);
  rmdlg.pickedrow = row;
  go(DM_CP_SPICKED);
  int32_t st = 0;
  ld_setkeyin(0, nullptr, st);
  key4(true);
  search(false);
}

// Key 4 on the picked model: its protection changed at the server, then in its entry and row.
void change_picked() {
  MDL_ENT e{};
  int32_t state = 0, st = 0;
  const int32_t row = rmdlg.pickedrow;
  dm_mlget(row, e, state, st);
  if (st != 0) {
    pend(kBadName);
    return;
  }
  int32_t reset = 0, code = 0;
  request_of(e, reset, code);
  char name[21] = {};
  std::memcpy(name, e.name, strnlen(e.name, 20));
  rdmcpm("", "", name, &reset, &code, &st);
  if (st != 0) {
    pend(st);
    return;
  }
  e.user = kCode[op() - 1];
  dm_mlrepl(1, &row, &e, st);
  unpick();
  show(DM_MSG_CHANGED + op() - 1);
  go(DM_CP_SINGLE);
  ld_setkeyin(0, nullptr, st);
  search(true);
}

// Key 4 in the confirmation list: every model changed with one list request.
void change_list(int32_t& status) {
  const int32_t n = std::clamp(mvsel.count, 0, DM_MVMAX);
  int32_t reset = op() == 3 ? 1 : 0, code = kCode[op() - 1], st = 0;
  std::fill(mvsel.statuses, mvsel.statuses + n, -1);
  rdm_cpmlist("", "", n, mvsel.entries, reset, code, mvsel.statuses, st);
  rmdlg.pickedrow = 0;
  int32_t first = -1;
  for (int32_t k = 0; k < n; ++k) {
    // Nothing was sent when the names were refused: every model failed with that status.
    if (st != 0 && st != 544) mvsel.statuses[k] = st;
    if (mvsel.statuses[k] == 0) continue;
    mvsel.rows[k] = -std::abs(mvsel.rows[k]);
    if (first < 0) first = k;
  }
  if (st != 0 && first >= 0) pend(mvsel.statuses[first]);
  int32_t s = 0;
  ld_setscrl(1, 0, s);
  go(DM_CP_MULTI);
  status = 1;
}

}  // namespace

int32_t dm_cpstep(int32_t operation, int32_t k) {
  return kBase[std::clamp(operation, 1, 3) - 1] + k;
}

void dm_cpstart() {
  mn_remove(rmdlg.menu);
  ms_clrline(2);
  rmdlg.permop = 1;
  ms_prompt(DM_ITEM_PERMOP, 1);
  if (rmdlg.selmode == 1) {
    if (std::all_of(rmdlg.operation, rmdlg.operation + 4, [](char c) { return c == ' ' || c == 0; }))
      std::memcpy(rmdlg.operation, "move", 4);
    ms_prompt(DM_ITEM_MULTI, 0);
    go(DM_CP_MULTI);
    key4(true);
  } else {
    ms_prompt(DM_ITEM_SINGLE, 0);
    go(DM_CP_SINGLE);
  }
  int32_t st = 0;
  ld_setsel(dm_cpchoice, st);
  mvsel.count = 0;
  rmdlg.listmode = rmdlg.items[4];
}

void dm_cplist(const int32_t& row, int32_t& status) {
  dm_pendclear();
  status = 0;
  switch (kind()) {
    case DM_CP_SINGLE: take_pick(row); break;
    case DM_CP_SPICKED: {
      const int32_t previous = rmdlg.pickedrow;
      unpick();
      if (row != previous) {
        take_pick(row);
      } else {
        go(DM_CP_SINGLE);
        search(true);
      }
      break;
    }
    case DM_CP_MULTI:
      dm_selfirst(row);
      go(DM_CP_PICKED);
      break;
    case DM_CP_PICKED:
      if (dm_seltoggle(row) == 0) go(DM_CP_MULTI);
      break;
    case DM_CP_RANGE1:
      dm_rowstate(row, -1);
      rmdlg.pickedrow = row;
      go(DM_CP_RANGE2);
      break;
    case DM_CP_RANGE2:
      if (dm_selrange(row)) {
        unpick();
        dm_rowstate(row, 0);
        dm_cpconfirm(dm_cpstep(op(), DM_CP_CONFIRM), 0, status);
      }
      break;
    case DM_CP_CONFIRM:
      if (dm_selconfirmpick(row) == 0) {
        pltcom().listmsg = 0;
        go(DM_CP_MULTI);
        status = 1;
      }
      break;
    default: break;
  }
  dm_pendshow();
}

void dm_cpexec(int32_t& /*page*/, int32_t& /*word*/, int32_t& status) {
  dm_pendclear();
  status = 0;
  switch (kind()) {
    case DM_CP_SPICKED: change_picked(); break;
    case DM_CP_MULTI: go(DM_CP_RANGE1); break;
    case DM_CP_PICKED:
      if (mvsel.count <= 0)
        go(DM_CP_MULTI);
      else
        dm_cpconfirm(dm_cpstep(op(), DM_CP_CONFIRM), 1, status);
      break;
    case DM_CP_CONFIRM: change_list(status); break;
    default: break;
  }
  dm_pendshow();
}

void dm_cpchoice(int32_t& menu, int32_t& item, int32_t& /*page*/, int32_t& /*word*/,
                 int32_t& status) {
  dm_pendclear();
  status = 0;
  const int32_t k = kind();
  if (k == DM_CP_SPICKED || k == DM_CP_PICKED || k == DM_CP_RANGE2) dm_selclear();
  const bool single = k == DM_CP_SINGLE || k == DM_CP_SPICKED;
  if (k == DM_CP_CONFIRM) {
    if (menu == DM_ITEM_BACK || menu == DM_ITEM_CANCEL) {
      if (menu == DM_ITEM_BACK)
        go(DM_CP_MULTI);
      else
        rmdlg.permstep = item == 1 ? 0 : -1;
      rmdlg.pickedrow = 1;
      dm_selnegate(0);
      pltcom().listmsg = 0;
      status = 1;
    }
  } else if (menu == DM_ITEM_PERMOP) {
    ms_prompt(DM_ITEM_PERMOP, item);
    rmdlg.permop = std::clamp(item, 1, 3);
    go(rmdlg.selmode == 1 ? DM_CP_MULTI : DM_CP_SINGLE);
    after_switch();
  } else if (menu == DM_ITEM_SINGLE && item == 1 && single) {
    rmdlg.selmode = 1;
    ms_prompt(DM_ITEM_MULTI, 0);
    go(DM_CP_MULTI);
    after_switch();
  } else if (menu == DM_ITEM_MULTI && item == 1 && !single) {
    rmdlg.selmode = 0;
    ms_prompt(DM_ITEM_SINGLE, 0);
    go(DM_CP_SINGLE);
    after_switch();
  } else if ((menu == DM_ITEM_SINGLE || menu == DM_ITEM_MULTI) && item == 2) {
    status = 1;
    rmdlg.permstep = 0;
  } else if ((menu == DM_ITEM_SINGLE || menu == DM_ITEM_MULTI) && item == 3) {
    dm_mvback();
    rmdlg.permstep = 0;
  }
  dm_pendshow();
}

void dm_cpconfirm(const int32_t& step, const int32_t& /*flag*/, int32_t& status) {
  status = 0;
  rmdlg.permstep = step;
  dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
  const int32_t started = std::clamp(mvsel.count, 0, DM_MVMAX);
  // A model that the list request has not changed has no status 0.
  std::fill(mvsel.statuses, mvsel.statuses + started, -1);
  const int32_t st = dm_selrunlist(dm_cpchoice, dm_cpexec, step, step);
  if (st != 0) {
    go(DM_CP_PICKED);
    status = st;
    return;
  }
  if (rmdlg.permstep == 0) {
    status = 1;
    clear_name(1);
    dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
    mvsel.count = 0;
    rmdlg.pickedrow = 0;
    return;
  }
  int32_t changed = 0;
  for (int32_t k = 0; k < started; ++k) {
    const int32_t row = std::abs(mvsel.rows[k]);
    mvsel.rows[k] = row;
    dm_rowstate(row, 0);
    if (mvsel.statuses[k] != 0) continue;
    MDL_ENT e{};
    int32_t state = 0, s = 0;
    dm_mlget(row, e, state, s);
    if (s != 0) continue;
    e.user = kCode[op() - 1];
    dm_mlrepl(1, &row, &e, s);
    ++changed;
  }
  if (rmdlg.permstep > 0) {
    if (kind() == DM_CP_MULTI)
      go(DM_CP_MULTI);
    else
      status = 4;
    if (changed > 0) show(DM_MSG_CHANGEDN + op() - 1);
  }
  mvsel.count = 0;
  rmdlg.pickedrow = 0;
  if (rmdlg.permstep < 0) {
    dm_mvback();
    rmdlg.permstep = 0;
    clear_name(1);
    dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
  }
}

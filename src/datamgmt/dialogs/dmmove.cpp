#include "datamgmt/dialogs/dmmove.h"

#include <algorithm>
#include <cstring>

#include "datamgmt/dialogs/dmgrpdlg.h"
#include "datamgmt/dialogs/dmmgmt.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmrmdlg.h"
#include "datatran/import/dtfullname.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/text16.h"

MVSEL mvsel;

void dm_mvselstart() {
  std::memset(&mvsel, 0, sizeof mvsel);
}

namespace {

constexpr int32_t kNotFound = 527;
constexpr int32_t kBadName = 531;
constexpr int32_t kUnprotected = 4;
constexpr int32_t kKeyinState = 3;
constexpr int32_t kUserListState = 4;

bool is_move() {
  return std::memcmp(rmdlg.operation, "move", 4) == 0;
}
bool is_blank() {
  return std::all_of(rmdlg.operation, rmdlg.operation + 4,
                     [](char c) { return c == ' ' || c == 0; });
}
void set_operation(const char* word) {
  std::memcpy(rmdlg.operation, word, 4);
}

void pair(int32_t first, int32_t second) {
  int32_t st = 0;
  ld_setprompts(first, second, st);
}
void pick_pair() {
  is_move() ? pair(9217, 9218) : pair(9234, 9235);
}
void newname_pair() {
  is_move() ? pair(9219, 9219) : pair(9236, 9236);
}
void target_pair() {
  is_move() ? pair(9216, 9216) : pair(9233, 9233);
}
void multi_pair() {
  is_move() ? pair(9221, 9222) : pair(9238, 9239);
}

void keyin_on() {
  int32_t st = 0;
  ld_setkeyin(1, dm_mvkeyin, st);
  ld_setflag(0, st);
}
void keyin_off() {
  int32_t st = 0;
  ld_setkeyin(0, nullptr, st);
  ld_setflag(1, st);
}
void scroll_items(int32_t first, int32_t second) {
  int32_t st = 0;
  ld_setscrl(first, second, st);
}
void prompt(int32_t menu, int32_t item = 0) {
  ms_prompt(menu, item);
}

// A message that the callback shows at its end (blanked at the next callback).
void show(int32_t msg) {
  rmdlg.pending[0] = msg;
  rmdlg.pending[1] = 0;
}
void pend(int32_t st) {
  int32_t severity = 0;
  rdmmsg(&st, rmdlg.pending, &severity);
}

void unpick() {
  dm_rowstate(rmdlg.pickedrow, 0);
  rmdlg.pickedrow = 0;
}

// The name of an entry (20 characters) cut after its last non-blank character.
void entry_name(const MDL_ENT& e, char* out) {
  std::memset(out, 0, 21);
  int32_t n = static_cast<int32_t>(strnlen(e.name, 20));
  while (n > 0 && e.name[n - 1] == ' ') --n;
  std::memcpy(out, e.name, static_cast<size_t>(n));
}

int32_t read_picked(MDL_ENT& e) {
  int32_t state = 0, st = 0;
  dm_mlget(rmdlg.pickedrow, e, state, st);
  return st;
}

// The target group and subgroup as the default of the key-in line: the group without
// trailing blanks, a comma, the first 14 characters of the subgroup and a blank.
void target_default() {
  const bool empty =
      std::all_of(rmdlg.tgtgroup, rmdlg.tgtgroup + 16, [](char c) { return c == ' ' || c == 0; });
  if (empty) return;
  char text[33];
  int32_t n = static_cast<int32_t>(strnlen(rmdlg.tgtgroup, 16));
  while (n > 0 && rmdlg.tgtgroup[n - 1] == ' ') --n;
  std::memcpy(text, rmdlg.tgtgroup, static_cast<size_t>(n));
  text[n++] = ',';
  for (int32_t k = 0; k < 14; ++k) {
    const char c = rmdlg.tgtsubgroup[k];
    text[n++] = c == 0 ? ' ' : c;
  }
  text[n++] = ' ';
  TEXT16 t[34];
  for (int32_t k = 0; k < n; ++k) t[k] = TEXT16::of(static_cast<unsigned char>(text[k]));
  t[n] = TX_END;
  const int32_t flag = n + 1;
  ev_fmtprompt(n, t, flag);
}

void clear_name() {
  char blank[24] = {};
  dm_mdlask(3, blank);
}

// Step 9216: type the target group and subgroup, or key 4 for the user list.
void to_target_step() {
  target_pair();
  keyin_on();
  clear_name();
  dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
  target_default();
  rmdlg.movestep = DM_MV_TARGET;
}

void to_pick_step() {
  rmdlg.movestep = DM_MV_PICK;
  pick_pair();
}

void to_rename_step() {
  rmdlg.movestep = DM_MV_RENPICK;
  pair(9213, 9214);
}

// The error step: the message is shown, the list's prompt items hidden, and a key-in or
// key 4 takes the dialog back to ret.
void to_error(int32_t ret, int32_t msg) {
  mvsel.retstep = ret;
  rmdlg.movestep = DM_MV_ACK;
  pair(DM_MV_ACK, DM_MV_ACK);
  if (msg != 0) show(msg);
  scroll_items(0, 0);
}

// The name typed for a rename or a new name: split into the model-name fields, at most 20
// characters, folded to upper case when the file system asks for it. False (message 9047)
// when the text makes no such name.
bool typed_name(char* name) {
  char text[73] = {};
  int32_t len = 0;
  ev_getkeytext(len, text, 72);
  char parsed[25] = {};
  int32_t st = 0;
  MDL_ENT picked{};
  read_picked(picked);
  if (len > 0) dt_nameparse(1, text, picked.name, parsed, st, len, 24);
  int32_t n = 24;
  while (n > 0 && (parsed[n - 1] == ' ' || parsed[n - 1] == 0)) --n;
  if (len <= 0 || st != 0 || n == 0 || n >= 21) {
    show(DM_MSG_BADNAME);
    return false;
  }
  std::memset(name, 0, 21);
  int32_t zero = 0;
  if (forcas(&zero) != 0)
    lc2uc(parsed, &n, name);
  else
    std::memcpy(name, parsed, static_cast<size_t>(n));
  name[n] = '\0';
  return true;
}

// Deletes the source of a move after its copy: the entry leaves the list and message 9427
// is shown; a refused deletion keeps the entry and row and shows why.
void delete_source(const char* model) {
  int32_t st = 0;
  rdmdum("", "", model, &st);
  if (st == 0) {
    const int32_t row = rmdlg.pickedrow;
    dm_mldel(1, &row, st);
    rmdlg.pickedrow = 0;
    show(DM_MSG_MOVED);
  } else {
    pend(st);
  }
}

// Copies the picked model to the target under name; for a move the source is deleted.
void copy_picked(const char* name) {
  MDL_ENT e{};
  int32_t st = read_picked(e);
  if (st != 0) {
    pend(kBadName);
    return;
  }
  char model[21];
  entry_name(e, model);
  rdmmum("", "", model, rmdlg.tgtgroup, rmdlg.tgtsubgroup, name, &st);
  if (st != 0) {
    pend(st);
    return;
  }
  to_pick_step();
  if (is_move()) {
    delete_source(model);
  } else {
    show(DM_MSG_COPIED);
  }
  unpick();
  keyin_off();
}

// A new name at step 9219: asks the target for it. A model of that name there asks the
// replace question; only a target that reports no such model (527) is copied onto; any
// other status is shown and nothing is copied.
void to_target(const char* name) {
  int32_t st = 0, unused = 0;
  rdmqum(rmdlg.tgtgroup, rmdlg.tgtsubgroup, name, &unused, &st);
  if (st == 0) {
    rmdlg.movestep = DM_MV_REPLACE;
    is_move() ? pair(9220, 9220) : pair(9237, 9237);
    std::memset(rmdlg.newname, 0, sizeof rmdlg.newname);
    std::memcpy(rmdlg.newname, name, strnlen(name, 20));
    keyin_off();
    scroll_items(0, 0);
    prompt(DM_ITEM_REPLACE);
    prompt(DM_ITEM_KEEP);
    return;
  }
  if (st != kNotFound) {
    pend(st);
    return;
  }
  copy_picked(name);
}

// The outcome of the target choice at step 9216.
void target_chosen(int32_t status) {
  if (status != 0) {
    pend(status);
    return;
  }
  keyin_off();
  dm_grpask(3, rmdlg.srcgroup, rmdlg.srcsubgroup);
  dm_grpask(4, rmdlg.tgtgroup, rmdlg.tgtsubgroup);
  if (rmdlg.selmode == 1) {
    rmdlg.movestep = DM_MV_MULTPICK;
    multi_pair();
  } else {
    to_pick_step();
  }
}

void acknowledge(int32_t& status) {
  if (mvsel.inconfirm != 0) {
    status = 1;
    rmdlg.movestep = DM_MV_MULTPICK;
    return;
  }
  unpick();
  rmdlg.movestep = mvsel.retstep;
  scroll_items(1, 1);
  if (mvsel.retstep == DM_MV_RENPICK) {
    prompt(DM_ITEM_OPER, 1);
    pair(9213, 9214);
    show(DM_MSG_RENACK);
  } else if (mvsel.retstep == DM_MV_PICK) {
    dm_grpask(3, rmdlg.srcgroup, rmdlg.srcsubgroup);
    prompt(DM_ITEM_OPER, is_move() ? 2 : 3);
    pick_pair();
    show(is_move() ? DM_MSG_MOVEACK : DM_MSG_COPYACK);
  }
  prompt(DM_ITEM_SINGLE);
}

// A pick at steps 9213 and 9217: the row becomes the picked row and the dialog asks for the
// name; at 9213 the model's name is also shown.
void take_pick(const int32_t& row, bool rename) {
  dm_rowstate(row, -1);
  rmdlg.pickedrow = row;
  if (rename) {
    rmdlg.movestep = DM_MV_RENNAME;
    pair(9215, 9215);
  } else {
    rmdlg.movestep = DM_MV_NEWNAME;
    newname_pair();
  }
  keyin_on();
  MDL_ENT e{};
  if (read_picked(e) != 0) return;
  char name[24] = {};
  entry_name(e, name);
  if (rename) dm_mdlask(3, name);
  dm_mdlask(2, name);
}

// A pick at steps 9215 and 9219: the picked row again deselects it, another row is taken.
void repick(const int32_t& row, bool rename) {
  const int32_t previous = rmdlg.pickedrow;
  unpick();
  if (row != previous) {
    take_pick(row, rename);
    return;
  }
  rename ? to_rename_step() : to_pick_step();
  keyin_off();
}

// Items 9033 and 9034 with value 3: back to the fetch mode of the model list.
void back_to_list() {
  int32_t st = 0;
  ld_setsel(dm_mlchoice, st);
  ld_setopt4(0, nullptr, st);
  ld_setprompts(0, 0, st);
  scroll_items(1, 1);
  rmdlg.listmode = rmdlg.items[0];
  ms_prompt(rmdlg.menu, rmdlg.items[0]);
  keyin_off();
  rmdlg.movestep = 0;
}

// The end of the replace question.
void finish_question() {
  unpick();
  scroll_items(1, 0);
  to_pick_step();
  prompt(DM_ITEM_OPER, is_move() ? 2 : 3);
  keyin_off();
  prompt(DM_ITEM_SINGLE);
}

void replace_target() {
  MDL_ENT e{};
  int32_t st = read_picked(e);
  char model[21] = {};
  if (st == 0) {
    entry_name(e, model);
    char name[21] = {};
    std::memcpy(name, rmdlg.newname, strnlen(rmdlg.newname, 20));
    rdmmum("", "", model, rmdlg.tgtgroup, rmdlg.tgtsubgroup, name, &st);
  } else {
    st = kBadName;
  }
  if (st != 0) {
    to_error(DM_MV_PICK, 0);
    pend(st);
    return;
  }
  if (is_move()) {
    // The deleted row is no longer the picked row.
    delete_source(model);
  } else {
    show(DM_MSG_COPIED);
  }
  finish_question();
}

}  // namespace

void dm_mvstart() {
  mn_remove(rmdlg.menu);
  ms_clrline(2);
  if (rmdlg.selmode == 1) {
    if (is_blank()) set_operation("move");
    prompt(DM_ITEM_MULTI);
  } else {
    prompt(DM_ITEM_SINGLE);
  }
  if (is_blank()) {
    to_rename_step();
    prompt(DM_ITEM_OPER, 1);
  } else {
    target_default();
    keyin_on();
    rmdlg.movestep = DM_MV_TARGET;
    target_pair();
    prompt(DM_ITEM_OPER, is_move() ? 2 : 3);
  }
  int32_t st = 0;
  ld_setsel(dm_mvchoice, st);
  ld_setopt4(1, dm_mvexec, st);
  mvsel.count = 0;
  rmdlg.listmode = rmdlg.items[3];
}

void dm_mvlist(const int32_t& row, int32_t& status) {
  dm_pendclear();
  status = 0;
  switch (rmdlg.movestep) {
    case DM_MV_RENPICK:
      take_pick(row, true);
      break;
    case DM_MV_RENNAME:
      repick(row, true);
      break;
    case DM_MV_PICK:
      take_pick(row, false);
      break;
    case DM_MV_NEWNAME:
      repick(row, false);
      break;
    default:
      break;
  }
  dm_pendshow();
}

void dm_mvkeyin(int32_t& /*page*/, int32_t& /*word*/, int32_t& status) {
  dm_pendclear();
  status = 0;
  char name[21] = {};
  switch (rmdlg.movestep) {
    case DM_MV_RENNAME: {
      if (!typed_name(name)) break;
      int32_t st = 0, unused = 0;
      rdmqum("", "", name, &unused, &st);
      if (st == 0) {
        show(DM_MSG_EXISTS);
        break;
      }
      if (st != kNotFound) {
        pend(st);
        break;
      }
      MDL_ENT e{};
      if (read_picked(e) != 0) {
        pend(kBadName);
        break;
      }
      if (e.user != kUnprotected) {
        to_error(DM_MV_RENPICK, DM_MSG_PROTECTED);
        break;
      }
      char model[21];
      entry_name(e, model);
      rdmrum("", "", model, name, &st);
      if (st != 0) {
        pend(st);
        break;
      }
      std::memset(e.name, 0, sizeof e.name);
      std::memcpy(e.name, name, strnlen(name, 20));
      const int32_t row = rmdlg.pickedrow;
      unpick();
      keyin_off();
      show(DM_MSG_RENAMED);
      to_rename_step();
      dm_mlrepl(1, &row, &e, st);
      break;
    }
    case DM_MV_TARGET: {
      int32_t state = kKeyinState, st = 0;
      dm_grpdlg(2, dm_fkallow, state, st);
      target_chosen(st);
      break;
    }
    case DM_MV_NEWNAME:
      if (typed_name(name)) to_target(name);
      break;
    case DM_MV_ACK:
      acknowledge(status);
      break;
    default:
      break;
  }
  dm_pendshow();
}

void dm_mvexec(int32_t& /*page*/, int32_t& /*word*/, int32_t& status) {
  dm_pendclear();
  status = 0;
  switch (rmdlg.movestep) {
    case DM_MV_TARGET: {
      int32_t state = kUserListState, st = 0;
      dm_grpdlg(2, dm_fkallow, state, st);
      target_chosen(st);
      break;
    }
    case DM_MV_NEWNAME: {
      MDL_ENT e{};
      if (read_picked(e) != 0) {
        pend(kBadName);
        break;
      }
      if (is_move() && e.user != kUnprotected) {
        to_error(DM_MV_PICK, DM_MSG_PROTECTED);
        break;
      }
      char name[21];
      entry_name(e, name);
      to_target(name);
      break;
    }
    case DM_MV_ACK:
      acknowledge(status);
      break;
    default:
      break;
  }
  dm_pendshow();
}

void dm_mvchoice(int32_t& menu, int32_t& item, int32_t& /*page*/, int32_t& /*word*/,
                 int32_t& status) {
  dm_pendclear();
  status = 0;
  const int32_t step = rmdlg.movestep;
  if (step != DM_MV_REPLACE && step != 9229 && step != 9231 && step != 9232) {
    for (int32_t k = 0; k < std::clamp(mvsel.count, 0, DM_MVMAX); ++k)
      dm_rowstate(mvsel.rows[k], 0);
    mvsel.count = 0;
    unpick();
  }
  if (menu == DM_ITEM_OPER) {
    prompt(DM_ITEM_OPER, item);
    if (item == 1) {
      rmdlg.selmode = 0;
      prompt(DM_ITEM_SINGLE);
      to_rename_step();
      keyin_off();
      clear_name();
      dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
      set_operation("    ");
    } else if (item == 2 || item == 3) {
      set_operation(item == 2 ? "move" : "copy");
      if (step == DM_MV_TARGET)
        target_default();
      else
        to_target_step();
    }
  } else if ((menu == DM_ITEM_SINGLE || menu == DM_ITEM_MULTI) && item == 2) {
    status = 1;
    rmdlg.movestep = 0;
  } else if ((menu == DM_ITEM_SINGLE || menu == DM_ITEM_MULTI) && item == 3) {
    if (step == DM_MV_PICK || step == DM_MV_NEWNAME || step >= DM_MV_MULTPICK) {
      clear_name();
      dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
    }
    back_to_list();
  } else if (menu == DM_ITEM_SINGLE && item == 1 &&
             (step == DM_MV_RENPICK || step == DM_MV_RENNAME)) {
    set_operation("move");
    prompt(DM_ITEM_OPER, 2);
    rmdlg.selmode = 1;
    prompt(DM_ITEM_MULTI);
    to_target_step();
  } else if ((menu == DM_ITEM_SINGLE || menu == DM_ITEM_MULTI) && item == 1 &&
             step == DM_MV_TARGET) {
    rmdlg.selmode = rmdlg.selmode == 1 ? 0 : 1;
    prompt(rmdlg.selmode == 1 ? DM_ITEM_MULTI : DM_ITEM_SINGLE);
    target_default();
  } else if (menu == DM_ITEM_SINGLE && item == 1 && (step == DM_MV_PICK || step == DM_MV_NEWNAME)) {
    prompt(DM_ITEM_MULTI);
    rmdlg.selmode = 1;
    rmdlg.movestep = DM_MV_MULTPICK;
    multi_pair();
    keyin_off();
  } else if (step == DM_MV_REPLACE && menu == DM_ITEM_REPLACE) {
    replace_target();
  } else if (step == DM_MV_REPLACE && menu == DM_ITEM_KEEP) {
    finish_question();
  }
  dm_pendshow();
}

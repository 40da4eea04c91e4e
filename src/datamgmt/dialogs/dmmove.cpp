#include "datamgmt/dialogs/dmmove.h"

#include <algorithm>
#include <cstring>

#include "datamgmt/dialogs/dmgrpdlg.h"
#include "datamgmt/dialogs/dmmgmt.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmremote.h"
#include "datamgmt/dmrmdlg.h"
#include "datatran/import/dtfullname.h"
#include "plot/pltcom.h"
#include "plot/reqlist.h"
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
void picked_pair() {
  is_move() ? pair(9223, 9224) : pair(9240, 9241);
}

// The model the loop over the existing targets is at (0-based), and the row of the
// confirmation list that it highlighted for a question (0 none).
int32_t g_current = 0;
int32_t g_marked = 0;
// The selection before a range was started.
int32_t g_saved[DM_MVMAX];
int32_t g_savedcount = 0;

int32_t selcount() {
  return std::clamp(mvsel.count, 0, DM_MVMAX);
}
void mark_undone(int32_t k) {
  // Idempotent: a model marked already stays marked.
  mvsel.rows[k] = -std::abs(mvsel.rows[k]);
}
// Cancels the models from index from on that the list request or the loop has not done:
// a model moved already is gone from the source and leaves the model list.
void cancel_rest(int32_t from) {
  for (int32_t k = std::max(from, 0); k < selcount(); ++k)
    if (mvsel.statuses[k] != 0 && mvsel.statuses[k] != 3) mark_undone(k);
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
    pltcom().listmsg = 0;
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

// Statuses of the loop over the models with existing targets.
constexpr int32_t kSkip = 0, kAsk = 1, kReplace = 2, kDone = 3, kExists = 2002;

// A replacement that failed: its messages, the row highlighted, and a wait for key 4 (go
// on) or a prompt choice (cancel the rest). False when the rest is cancelled.
bool replacement_failed(int32_t k, int32_t st) {
  scroll_items(0, 0);
  prompt(DM_ITEM_KEEP);
  int32_t ack = DM_MV_ACK;
  pcmsg(&ack);
  int32_t msg = st == 528 ? 9021 : st == 536 ? 9125 : 9001;
  if (st == 2012) {
    int32_t pairmsg[2] = {0, 0}, severity = 0;
    rdmmsg(&st, pairmsg, &severity);
    msg = pairmsg[0];
  }
  if (msg != 0) pcmsg(&msg);
  dm_rowstate(k + 1, -1);
  char mask[11] = "0001100000";
  int32_t state = 0;
  ev_reqinput(mask, state, 10);
  ms_blankline(ack);
  if (msg != 0) ms_blankline(msg);
  if (state != 4) return false;
  dm_rowstate(k + 1, 0);
  mark_undone(k);
  dm_pendclear();
  return true;
}

// The loop over the selected models from the current one on, after the choice for the
// existing targets: replaces, skips or asks. Status 1 ends the confirmation list at its end
// or when the rest is cancelled.
void process_models(int32_t& status) {
  ms_clrline(2);
  zelupw();
  const bool move = is_move();
  for (; g_current < selcount(); ++g_current) {
    const int32_t k = g_current;
    MDL_ENT& e = mvsel.entries[k];
    const bool locked = move && e.user != kUnprotected;
    switch (mvsel.statuses[k]) {
      case kReplace: {
        char model[21];
        entry_name(e, model);
        int32_t st = 2012;
        if (!locked) rdmmum("", "", model, rmdlg.tgtgroup, rmdlg.tgtsubgroup, model, &st);
        if (st == 0 && move) {
          rdmdum("", "", model, &st);
          // The copy stays; the model counts as not moved.
          if (st != 0) {
            pend(st);
            mark_undone(k);
          }
        } else if (st != 0 && !replacement_failed(k, st)) {
          rmdlg.movestep = DM_MV_MULTPICK;
          mark_undone(k);
          cancel_rest(k + 1);
          status = 1;
          pltcom().listmsg = 0;
          return;
        }
        break;
      }
      case kSkip:
        mark_undone(k);
        break;
      case kAsk: {
        rmdlg.movestep = DM_MV_ONE;
        move ? pair(9232, 9232) : pair(9249, 9249);
        scroll_items(1, 0);
        prompt(DM_ITEM_ASK);
        prompt(DM_ITEM_KEEP);
        dm_rowstate(k + 1, -1);
        g_marked = k + 1;
        char name[24] = {};
        entry_name(e, name);
        dm_mdlask(3, name);
        return;
      }
      default:
        break;
    }
    if (g_marked != 0) dm_rowstate(g_marked, 0);
    g_marked = 0;
  }
  status = 1;
  rmdlg.movestep = DM_MV_MULTPICK;
}

// Key 4 in the confirmation list: every model moved or copied with one list request.
void execute_list(int32_t& status) {
  const bool move = is_move();
  int32_t st = 0;
  rdm_mumlist(move ? 1 : 0, "", "", mvsel.entries, selcount(), rmdlg.tgtgroup, rmdlg.tgtsubgroup,
              mvsel.statuses, st);
  if (st == 0) {
    show(move ? DM_MSG_ALLMOVED : DM_MSG_ALLMOVED + 1);
    rmdlg.movestep = DM_MV_MULTPICK;
    status = 1;
    return;
  }
  int32_t exists = -1, failed = -1;
  for (int32_t k = 0; k < selcount(); ++k) {
    const int32_t s = mvsel.statuses[k];
    if (s == 0) continue;
    dm_rowstate(k + 1, -1);
    if (s == kExists) {
      if (exists < 0) exists = k;
    } else {
      mark_undone(k);
      if (failed < 0) failed = k;
    }
  }
  scroll_items(0, 0);
  if (exists < 0) {
    rmdlg.movestep = DM_MV_ACK;
    pair(DM_MV_ACK, DM_MV_ACK);
    pend(failed >= 0 ? mvsel.statuses[failed] : st);
    return;
  }
  rmdlg.movestep = DM_MV_EXISTING;
  move ? pair(9231, 9231) : pair(9248, 9248);
  prompt(DM_ITEM_KEEP);
  prompt(DM_ITEM_HOW);
  pend(kExists);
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
    case DM_MV_MULTPICK:
      dm_selfirst(row);
      rmdlg.movestep = DM_MV_PICKED;
      picked_pair();
      break;
    case DM_MV_PICKED:
      if (dm_seltoggle(row) == 0) {
        rmdlg.movestep = DM_MV_MULTPICK;
        multi_pair();
      }
      break;
    case DM_MV_RANGE1:
      dm_rowstate(row, -1);
      rmdlg.pickedrow = row;
      rmdlg.movestep = DM_MV_RANGE2;
      is_move() ? pair(9227, 9228) : pair(9244, 9245);
      break;
    case DM_MV_RANGE2:
      if (dm_selrange(row)) {
        unpick();
        dm_rowstate(row, 0);
        dm_mvconfirm(DM_MV_CONFIRM, 0, status);
      }
      break;
    case DM_MV_CONFIRM:
      if (dm_selconfirmpick(row) == 0) {
        pltcom().listmsg = 0;
        rmdlg.movestep = DM_MV_MULTPICK;
        status = 1;
      }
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
      // No model is picked any more: its old name leaves the name display.
      clear_name();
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
    case DM_MV_MULTPICK:
      rmdlg.movestep = DM_MV_RANGE1;
      is_move() ? pair(9225, 9226) : pair(9242, 9243);
      break;
    case DM_MV_PICKED:
      if (selcount() == 0) {
        rmdlg.movestep = DM_MV_MULTPICK;
        multi_pair();
      } else {
        dm_mvconfirm(DM_MV_CONFIRM, 1, status);
      }
      break;
    case DM_MV_CONFIRM:
      execute_list(status);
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
  if (step != DM_MV_REPLACE && step != DM_MV_CONFIRM && step != DM_MV_EXISTING && step != DM_MV_ONE)
    dm_selclear();
  if (step == DM_MV_CONFIRM) {
    // Every choice ends the confirmation list, nothing moved.
    rmdlg.movestep = menu == DM_ITEM_CANCEL ? (item == 1 ? 0 : -1) : DM_MV_MULTPICK;
    rmdlg.pickedrow = 1;
    dm_selnegate(0);
    pltcom().listmsg = 0;
    status = 1;
  } else if (step == DM_MV_EXISTING && menu == DM_ITEM_HOW) {
    for (int32_t k = 0; k < selcount(); ++k) {
      int32_t& st = mvsel.statuses[k];
      if (item == 1)
        st = st == 0 ? kDone : kAsk;
      else if (item == 2)
        st = st == kExists ? kReplace : st == 0 ? kDone : kSkip;
      else
        st = st == 0 ? kDone : kSkip;
    }
    g_current = 0;
    g_marked = 0;
    process_models(status);
  } else if (step == DM_MV_EXISTING && menu == DM_ITEM_KEEP) {
    cancel_rest(0);
    status = 1;
    rmdlg.movestep = DM_MV_MULTPICK;
    pltcom().listmsg = 0;
  } else if (step == DM_MV_ONE && menu == DM_ITEM_ASK) {
    mvsel.statuses[g_current] = item == 2 ? kSkip : kReplace;
    process_models(status);
  } else if (step == DM_MV_ONE && menu == DM_ITEM_KEEP) {
    if (g_marked != 0) dm_rowstate(g_marked, 0);
    g_marked = 0;
    rmdlg.movestep = DM_MV_MULTPICK;
    cancel_rest(g_current);
    status = 1;
    pltcom().listmsg = 0;
  } else if (step == DM_MV_EXISTING || step == DM_MV_ONE) {
    // The question waits for its own items.
  } else if (menu == DM_ITEM_OPER) {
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

void dm_mvback() {
  back_to_list();
}

void dm_selfirst(const int32_t& row) {
  dm_rowstate(row, -1);
  mvsel.count = 1;
  mvsel.rows[0] = row;
}

int32_t dm_seltoggle(const int32_t& row) {
  int32_t n = selcount();
  for (int32_t k = 0; k < n; ++k) {
    if (mvsel.rows[k] != row) continue;
    dm_rowstate(row, 0);
    std::copy(mvsel.rows + k + 1, mvsel.rows + n, mvsel.rows + k);
    mvsel.count = n - 1;
    return mvsel.count;
  }
  if (n >= DM_MVMAX) {
    show(DM_MSG_TOOMANY);
    return n;
  }
  int32_t at = 0;
  while (at < n && mvsel.rows[at] < row) ++at;
  std::copy_backward(mvsel.rows + at, mvsel.rows + n, mvsel.rows + n + 1);
  mvsel.rows[at] = row;
  mvsel.count = n + 1;
  dm_rowstate(row, -1);
  return mvsel.count;
}

bool dm_selrange(const int32_t& row) {
  g_savedcount = selcount();
  std::copy(mvsel.rows, mvsel.rows + g_savedcount, g_saved);
  const int32_t lo = std::min(rmdlg.pickedrow, row), hi = std::max(rmdlg.pickedrow, row);
  int32_t n = 0;
  for (int32_t r = lo; r <= hi; ++r) {
    bool take = r == lo || r == hi;
    if (!take) {
      int32_t result = 0, st = 0;
      dm_mlmatch(r, result, st);
      take = st == 0 && result == 777;
    }
    if (!take) continue;
    if (n == DM_MVMAX) {
      // Too many: the selection is as it was before the range.
      std::copy(g_saved, g_saved + g_savedcount, mvsel.rows);
      mvsel.count = g_savedcount;
      dm_rowstate(row, 0);
      show(DM_MSG_TOOMANY);
      return false;
    }
    mvsel.rows[n++] = r;
  }
  mvsel.count = n;
  return true;
}

int32_t dm_selconfirmpick(const int32_t& row) {
  const int32_t n = selcount();
  if (row < 1 || row > n) return n;
  int32_t st = 0;
  dm_mldel(1, &row, st);
  if (st != 0) return n;
  const int32_t k = row - 1;
  const int32_t number = mvsel.rows[k];
  std::copy(mvsel.rows + k + 1, mvsel.rows + n, mvsel.rows + k);
  std::copy(mvsel.statuses + k + 1, mvsel.statuses + n, mvsel.statuses + k);
  mvsel.rows[n - 1] = -std::abs(number);
  mvsel.statuses[n - 1] = -1;
  mvsel.count = n - 1;
  return mvsel.count;
}

void dm_selnegate(int32_t from) {
  for (int32_t k = std::max(from, 0); k < selcount(); ++k) mark_undone(k);
}

void dm_selclear() {
  for (int32_t k = 0; k < selcount(); ++k) dm_rowstate(std::abs(mvsel.rows[k]), 0);
  mvsel.count = 0;
  unpick();
}

int32_t dm_selrunlist(LD_CHOICEFN choice, LD_PAGEFN exec, int32_t first, int32_t second) {
  int32_t vp = 0, st = 0;
  LDINIT(vp, st);
  if (st != 0) return 4;
  LST_REC* opened = ldca.current;
  auto fail = [&](int32_t code) {
    int32_t s = 0;
    if (ldca.current == opened) ld_free(opened, s);
    return code;
  };
  ld_setsel(choice, st);
  ld_setopt4(1, exec, st);
  pair(first, second);
  ld_setopt6(0, nullptr, st);
  ld_setusr(plt_mlend, st);
  scroll_items(1, 0);
  // The entries come from the model list's environment, still the current one.
  dm_mlcopy(selcount(), mvsel.rows, mvsel.entries, st);
  if (st != 0) return fail(st);
  int32_t record = 0;
  rmlini(&record, &st);
  if (st != 0) return fail(4);
  dm_mlattach(selcount(), mvsel.entries, st);
  if (st != 0) {
    int32_t page = 1, word = 1, count = 0, s = 0;
    char* items = nullptr;
    int32_t* attrs = nullptr;
    plt_mlend(page, word, count, items, attrs, s);
    return fail(4);
  }
  prompt(DM_ITEM_CANCEL);
  prompt(DM_ITEM_BACK);
  mvsel.inconfirm = 1;
  int32_t page = 1, word = 1, cls = 0;
  ld_draw(page, word, plt_mdlcb, nullptr, dm_mlpick, cls, st);
  mvsel.inconfirm = 0;
  return st;
}

void dm_mvconfirm(const int32_t& step, const int32_t& redraw, int32_t& status) {
  status = 0;
  if (step != DM_MV_CONFIRM) {
    status = 4;
    return;
  }
  const bool move = is_move();
  dm_grpask(3, rmdlg.srcgroup, rmdlg.srcsubgroup);
  dm_grpask(4, rmdlg.tgtgroup, rmdlg.tgtsubgroup);
  const int32_t started = selcount();
  rmdlg.movestep = DM_MV_CONFIRM;
  const int32_t st = dm_selrunlist(dm_mvchoice, dm_mvexec, move ? 9229 : 9246, move ? 9230 : 9247);
  if (st != 0) {
    rmdlg.movestep = DM_MV_PICKED;
    status = st;
    return;
  }
  int32_t undone = 0;
  for (int32_t k = 0; k < started; ++k) undone += mvsel.rows[k] < 0;
  const int32_t after = undone == 0         ? DM_MSG_ALLMOVED
                        : undone == started ? DM_MSG_NONEMOVED
                                            : DM_MSG_SOMEMOVED;
  show(after + (move ? 0 : 1));
  if (rmdlg.movestep == 0) {
    status = 1;
    clear_name();
    dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
    mvsel.count = 0;
    rmdlg.pickedrow = 0;
    return;
  }
  // The models that stay in the model list are unmarked; moved ones leave it.
  int32_t gone[DM_MVMAX];
  int32_t ngone = 0;
  for (int32_t k = 0; k < started; ++k) {
    const int32_t r = std::abs(mvsel.rows[k]);
    if (!move || mvsel.rows[k] < 0) {
      if (redraw == 1) dm_rowstate(r, 0);
    } else {
      gone[ngone++] = r;
    }
  }
  if (ngone > 0) {
    int32_t s = 0;
    dm_mldel(ngone, gone, s);
  }
  if (rmdlg.movestep > 0) {
    if (rmdlg.movestep == DM_MV_MULTPICK)
      multi_pair();
    else
      status = 4;
  }
  PLTCOM& pc = pltcom();
  if (pc.listmsg != 0) pcmsg(&pc.listmsg);
  mvsel.count = 0;
  rmdlg.pickedrow = 0;
  if (rmdlg.movestep < 0) {
    back_to_list();
    clear_name();
    dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
  }
}

#include "datamgmt/dialogs/dmremdlg.h"

#include <cstring>
#include <string>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dialogs/dmgrpdlg.h"
#include "datamgmt/dialogs/dmmgmt.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmrmdlg.h"
#include "datatran/common/dtcom.h"
#include "modelfile/text/mffmttxt.h"
#include "modelfile/views/mfnewdrw.h"
#include "plot/pltcom.h"
#include "plot/plthreq.h"
#include "plot/pltrdlg.h"
#include "plot/reqlist.h"
#include "session/evreq.h"
#include "session/popup.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {

constexpr int32_t kTitleWidth = 60;
constexpr int32_t kFsShown = 11;
constexpr int32_t kNameShown = 14;
constexpr int32_t kQueryFs = 4444;

void show(int32_t n) {
  if (n != 0) pcmsg(&n);
}

// A name cut at its zero byte and blank-filled to n characters.
std::string shown_name(const char* name, size_t cap, size_t n) {
  std::string s(name, strnlen(name, cap));
  s.resize(n, ' ');
  return s;
}

// Message m with the one text parameter, as a 60-character title line.
void title_line(int32_t m, const std::string& text, char* line) {
  char out[kTitleWidth + 1] = {};
  int32_t one = 1;
  mf_fmttxtv(m, one, text.c_str(), out, kTitleWidth, 0, static_cast<int32_t>(text.size()));
  std::memset(line, ' ', kTitleWidth);
  std::memcpy(line, out, strnlen(out, kTitleWidth));
}

// The name of the model data translation works on, shown with message 9380.
void show_model() {
  const int32_t h = DTCOM.model != 0 ? DTCOM.model : 1;
  char name[73];
  std::memset(name, ' ', sizeof name);
  int32_t st = 0;
  mf_mdlname(h, name, st, 72);
  int32_t n = 72;
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
  name[n] = '\0';
  char field[25] = {};
  std::memcpy(field, name, n < 24 ? n : 24);
  dm_mdlask(3, field);
}

// Function key 32 inside the list: the plot request confirmation.
void confirm(int32_t& row, int32_t& word, int32_t& status) {
  rplyn(&row, &word, &status);
}

void drop_list() {
  int32_t st = 0;
  if (ldca.current != nullptr) ld_free(ldca.current, st);
}

// Steps b to e: the list record with the plotting routines and the environment. Status 0,
// or the failing step's status (nothing of the list left open).
int32_t set_up_list() {
  int32_t vp = 0, st = 0;
  LDINIT(vp, st);
  if (st != 0) return st;
  ld_setopt6(0, nullptr, st);
  if (st == 0) ld_setsel(plt_rmchoice, st);
  if (st == 0) ld_setprompts(9186, 9463, st);
  if (st == 0) ld_setkeyin(1, nullptr, st);
  if (st == 0) ld_setopt4(1, confirm, st);
  if (st == 0) ld_setfilter(1, plt_mlfilter, st);
  if (st == 0) ld_setusr(plt_mlclos, st);
  if (st != 0) {
    drop_list();
    return st;
  }
  int32_t rec = dm_rmlrecord();
  if (rec == 0) {
    drop_list();
    return DM_ML_NOMEM;
  }
  rmlini(&rec, &st);
  if (st == 0) dm_mlsync("", "", st);
  if (st != 0) {
    if (dm_mlcur() != nullptr) {
      int32_t page = 1, word = 1, count = 0, cst = 0;
      char* items = nullptr;
      int32_t* attrs = nullptr;
      plt_mlclos(page, word, count, items, attrs, cst);
    }
    drop_list();
  }
  return st;
}

// Steps f and g: the plot request kind and the log-on; false when there is no login name
// (the caller shows 9325 once the list is gone).
bool request_fields() {
  FST_REC fs{};
  int32_t code = kQueryFs, st = 0;
  rdmqfs(&code, "", &fs, &st);
  PLTCOM& pc = pltcom();
  pc.reqkind = st == 0 ? fs.plotkind : 0;
  rplsrl();
  if (pc.ownlogon != 0) return true;
  char user[256] = {}, logon[25] = {}, password[25] = {};
  rpl_usrname(user, logon, password);
  if (user[0] == '\0') {
    std::memset(password, 0, sizeof password);
    return false;
  }
  // The first 8 characters of each, blank-padded; the password is never shown.
  std::memset(pc.hostuser, ' ', sizeof pc.hostuser);
  std::memset(pc.hostpass, ' ', sizeof pc.hostpass);
  std::memcpy(pc.hostuser, logon, strnlen(logon, sizeof pc.hostuser));
  std::memcpy(pc.hostpass, password, strnlen(password, sizeof pc.hostpass));
  std::memset(password, 0, sizeof password);
  return true;
}

// Steps h and i: the three title lines, in lines (3 x 60 bytes), which the list keeps
// until it ends.
void title_lines(char* lines) {
  FST_REC fs{};
  int32_t code = kQueryFs, st = 0;
  rdmqfs(&code, "", &fs, &st);
  char g[16] = {}, s[16] = {};
  rdmqgp("", g, &st);
  rdmqsg("", "", s, &st);
  title_line(9315, shown_name(fs.name, sizeof fs.name, kFsShown), lines);
  title_line(9316, shown_name(g, sizeof g, kNameShown), lines + kTitleWidth);
  title_line(9317, shown_name(s, sizeof s, kNameShown), lines + 2 * kTitleWidth);
  ld_mktitle(3, kTitleWidth, lines, st);
}

void close_popup() {
  ev_popdel(DM_RDLGPOPUP);
}

}  // namespace

int32_t& dm_rmlrecord() {
  static int32_t record = 0;
  if (record == 0 || arena_block_size(static_cast<addr32>(record)) < sizeof(MLENV))
    record = static_cast<int32_t>(arena_calloc(sizeof(MLENV)));
  return record;
}

void dm_mlsync(const char* group, const char* subgroup, int32_t& status) {
  MLENV* e = dm_mlcur();
  if (e == nullptr) {
    status = DM_ML_NONE;
    return;
  }
  FST_REC fs{};
  int32_t code = kQueryFs, st = 0;
  rdmqfs(&code, "", &fs, &st);
  char g[16] = {}, s[16] = {};
  if (st == 0) rdmqgp(group, g, &st);
  if (st == 0) rdmqsg(group, subgroup, s, &st);
  if (st != 0) {
    status = 12;
    return;
  }
  const bool newgroup = std::strncmp(e->group, g, sizeof e->group) != 0;
  const bool newsub = std::strncmp(e->subgroup, s, sizeof e->subgroup) != 0;
  std::memset(e->group, 0, sizeof e->group);
  std::memset(e->subgroup, 0, sizeof e->subgroup);
  std::memcpy(e->group, g, strnlen(g, sizeof e->group - 1));
  std::memcpy(e->subgroup, s, strnlen(s, sizeof e->subgroup - 1));
  if (newgroup || newsub) {
    e->count = 0;
    e->currow = e->secpos = 1;
  }
  if (newgroup) e->searchlen = 0;
  status = 0;
}

void dm_remdlg(char* fkswitch, int32_t& state) {
  PLTCOM& pc = pltcom();
  if (pc.remotelist == 0) {
    dm_mgmtdlg(fkswitch, state);
    return;
  }
  std::memset(rmdlg.model, 0, sizeof rmdlg.model);
  std::memset(rmdlg.newname, 0, sizeof rmdlg.newname);
  char mask[11] = "0001100000";
  mask[5] = fkswitch != nullptr && fkswitch[0] == '1' ? '1' : '0';
  int32_t pending[2] = {0, 0};
  for (;;) {
    show(9504);
    ms_clrline(3);
    show_model();
    if (pc.listmsg != 0) {
      show(pc.listmsg);
      pc.listmsg = 0;
    }
    show(pending[0]);
    show(pending[1]);
    pending[0] = pending[1] = 0;
    ev_reqinput(mask, state, 10);
    ms_clrline(2);
    ms_clrline(3);
    if (state != 4) {
      close_popup();
      return;
    }
    int32_t failed = 0;
    do {
      rmdlg.listagain = 0;
      failed = set_up_list();
      if (failed != 0) break;
      if (!request_fields()) {
        // No login name: the list is not shown; its record and environment go again.
        int32_t page = 1, word = 1, count = 0, cst = 0;
        char* items = nullptr;
        int32_t* attrs = nullptr;
        plt_mlclos(page, word, count, items, attrs, cst);
        drop_list();
        show(9325);
        return;
      }
      char titles[3 * kTitleWidth];
      title_lines(titles);
      int32_t st = 0;
      dm_grpsave(1, st);
      dm_mdlask(3, rmdlg.model);
      dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
      ms_prompt(9067, 1);
      ms_prompt(9064, pc.listmode);
      DM_LSTRESET = 1;
      DM_NOSORT = 0;
      int32_t three = 3, offset = 0, count = 0, node = 0;
      rplsch(&three, &offset, &count, &node);
      int32_t page = 1, word = 1, drawn = 0;
      ld_draw(page, word, plt_mdlcb, nullptr, plt_rmpick, state, drawn);
      int32_t four = 4, pair[2] = {0, 0}, est = 0;
      char text[256], name[256];
      rpledt(&four, pair, text, name, &est);
      if (pc.reqarray != 0) ut_freearr(0, pltcom_base(), pc.reqarray);
      pc.changed = 1;
      if (pc.outtable == 0) {
        close_popup();
        return;
      }
      // A list display that failed would fail the same way again: its status goes to
      // the next pass.
      failed = drawn;
      if (failed != 0) break;
    } while (DM_LSTRESET != 0 || rmdlg.listagain != 0);
    if (failed == 0) {
      state = 0;
      close_popup();
      return;
    }
    dm_statusmsgs(failed, pending);
  }
}

// The remote model list of the plot requests and the remote request panel, driven by
// scripted input against the independent peer: function key 32 and the list's title lines,
// the log-on fields of the plot request, a failing list display, the environment brought
// up to date, and the panel's settings, choices and result bits.
#include "datamgmt/dialogs/dmremdlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgmt/dm_dialog_fixture.h"
#include "plot/pltreqfil.h"
#include "remotefs/kfslogon.h"
#include "session/evdisp.h"
#include "session/inizel.h"
#include "tavrin.h"
#include "ui/pnrec.h"

namespace {

using namespace dmdialog;

// What the list's first wait saw.
struct ListSeen {
  std::vector<std::string> titles;
  int32_t prompt = 0;
  // Stays false when the wait came with no list record open, so a test can tell a list without
  // titles from no list at all.
  bool list = false;
};
ListSeen lseen;
// Runs as the at_wait hook of a scripted input, while the dialog is still waiting. The list record
// is gone once the dialog returns, so whatever a test wants to check has to be copied into lseen
// here.
void look_at_list() {
  lseen = ListSeen{};
  const LST_REC* r = ldca.current;
  if (r == nullptr) return;
  lseen.list = true;
  lseen.prompt = r->normprompt;
  if (r->title == nullptr || r->title->text == nullptr) return;
  for (int32_t k = 0; k < r->title->lines; ++k) {
    std::string t(r->title->text + static_cast<size_t>(k) * r->title->width,
                  static_cast<size_t>(r->title->width));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    lseen.titles.push_back(t);
  }
}

// The text of a panel widget as a plain string. n goes in as the room in t and afterwards bounds
// the loop, together with the end mark. Each character is narrowed to one byte, which is enough
// for the ASCII names compared here.
std::string text_of(int32_t panel, int32_t widget) {
  TEXT16 t[64] = {};
  int32_t n = 63, st = 0;
  pn_gettext(panel, widget, n, t, st);
  std::string s;
  for (int32_t k = 0; k < n && k < 63 && !t[k].is_end(); ++k) s += static_cast<char>(t[k].value());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A model-list reply without entries: the list opens but has no rows, which is all that the tests
// of titles, states and results need.
const std::string kEmptyList = gl_answer({}, 22);

// Puts the request list into its remote mode and makes DESIGN and SUB1 the current group and
// subgroup. The base set-up runs first, so that these values stand on top of whatever it prepares.
class RemDlg : public DmDialog {
 protected:
  char sw0[2] = "0";  // the function-key switch the dialog is given
  void SetUp() override {
    DmDialog::SetUp();
    pltcom().remotelist = 1;
    std::strcpy(dm_rmtcur.group, "DESIGN");
    std::strcpy(dm_rmtcur.subgroup, "SUB1");
    lseen = ListSeen{};
  }
};

// The scripted input is a menu choice, so the dialog returns from its first wait with state 5 and
// sends nothing to the peer. Function key 32 is scripted as fkey(4) in the tests below.
TEST_F(RemDlg, OnlyFunctionKey32ShowsTheList) {
  ev_ldclear();
  ev_ldpush(choice(9061, 2));
  int32_t state = -1;
  const std::vector<Received> got = against({kEmptyList}, [&] { dm_remdlg(sw0, state); });
  EXPECT_EQ(state, 5);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(ldca.current, nullptr);
}

TEST_F(RemDlg, TheListWithItsTitlesAndTheLogOn) {
  table({entry(2, 3)});
  std::strcpy(kfs_logon.login, "anna");
  // 19 characters, longer than the 8-character password field of the plot request, so the cut to
  // "a-passwo" shows. The four-letter login covers the opposite case and is filled up with blanks.
  std::strcpy(kfs_logon.password, "a-password-of-20-ch");
  pltcom().outtable = 0;  // the list runs once
  ev_ldclear();
  ev_ldpush(fkey(4));
  LDINPUT leave = choice(3000, 1);
  // The hook sits on the second input because the first is taken by the dialog's own wait, before
  // there is a list. The second wait is the list's.
  leave.at_wait = look_at_list;
  ev_ldpush(leave);
  int32_t state = -1;
  const std::vector<Received> got = against({kEmptyList}, [&] { dm_remdlg(sw0, state); });
  ASSERT_TRUE(lseen.list);
  ASSERT_EQ(lseen.titles.size(), 3u);
  EXPECT_EQ(lseen.titles[0], "File server PEER");
  EXPECT_EQ(lseen.titles[1], "Group DESIGN");
  EXPECT_EQ(lseen.titles[2], "Subgroup SUB1");
  EXPECT_EQ(lseen.prompt, 9186);
  EXPECT_EQ(state, 5) << "the output-table switch 0: the list's own state";
  ASSERT_EQ(got.size(), 1u) << "one model list fetched";
  EXPECT_EQ(pltcom().reqkind, 3);
  EXPECT_EQ(std::string(pltcom().hostuser, 8), "anna    ");
  EXPECT_EQ(std::string(pltcom().hostpass, 8), "a-passwo") << "8 characters, not more";
  EXPECT_EQ(pltcom().changed, 1);
  EXPECT_EQ(ldca.current, nullptr) << "the list record is closed";
  EXPECT_EQ(dm_mlcur(), nullptr) << "the environment is closed by the list's end routine";
}

// plt_reqtest answers the log-on question in place of a user, here with a refusal and an empty
// name. No peer is set up, as the dialog has to stop before it sends a request.
TEST_F(RemDlg, WithoutALoginNameTheListIsNotShown) {
  plt_reqtest.active = true;
  plt_reqtest.login = {false, ""};
  ev_ldclear();
  ev_ldpush(fkey(4));
  int32_t state = -1;
  dm_remdlg(sw0, state);
  // Switched off before the checks, because the record is global and would answer the log-on of
  // later tests too.
  plt_reqtest.active = false;
  EXPECT_TRUE(shown("The request cannot be carried out"));
  EXPECT_EQ(state, 4) << "the state of the wait";
  EXPECT_EQ(ldca.current, nullptr);
  EXPECT_EQ(dm_mlcur(), nullptr);
}

TEST_F(RemDlg, GivenCredentialsAreKept) {
  // With ownlogon set, the two fields belong to the caller and the dialog must not fill them from
  // kfs_logon as it does in the titles test. They are fixed 8-character fields without an end
  // mark, hence memcpy and the explicit length when they are read.
  pltcom().ownlogon = 1;
  std::memcpy(pltcom().hostuser, "HOSTUSR1", 8);
  std::memcpy(pltcom().hostpass, "HOSTPAS1", 8);
  ev_ldclear();
  ev_ldpush(fkey(4));
  ev_ldpush(choice(3000, 1));
  int32_t state = -1;
  against({kEmptyList}, [&] { dm_remdlg(sw0, state); });
  EXPECT_EQ(std::string(pltcom().hostuser, 8), "HOSTUSR1");
  EXPECT_EQ(std::string(pltcom().hostpass, 8), "HOSTPAS1");
}

TEST_F(RemDlg, AFailingListDisplayEndsAfterOnePass) {
  pltcom().outtable = 1;  // the list would run again and again
  ev_ldclear();
  ev_ldpush(fkey(4));
  LDINPUT menu = choice(9061, 1);
  static bool message = false;
  // A static's initializer runs only once, so the flag is cleared by hand for a repeated run. It
  // is static because the hook below is a lambda without captures.
  message = false;
  menu.at_wait = [] { message = !line(3).empty() || !line(2).empty(); };
  ev_ldpush(menu);
  int32_t state = -1;
  // The file server refuses the model list: the fill routine fails.
  const std::vector<Received> got = against(
      {response(oidREQ_GL, oidRSP_GL, oidRSP_GL_RETCD, 3001)}, [&] { dm_remdlg(sw0, state); });
  EXPECT_EQ(got.size(), 1u) << "the list is not tried again";
  EXPECT_TRUE(message) << "the failure's messages at the next wait";
  EXPECT_EQ(state, 5);
}

TEST_F(RemDlg, TheEnvironmentFollowsTheGroupAndSubgroup) {
  int32_t st = -1;
  dm_mlsync("", "", st);
  EXPECT_EQ(st, DM_ML_NONE);
  int32_t rec = 0;
  rmlini(&rec, &st);
  ASSERT_EQ(st, 0);
  MLENV* e = dm_mlcur();
  // From here on the environment bears the current names, DESIGN and SUB1, against which the first
  // case is a change.
  dm_mlsync("", "", st);
  ASSERT_EQ(st, 0);
  EXPECT_STREQ(e->group, "DESIGN");
  EXPECT_STREQ(e->subgroup, "SUB1");
  // The cases build on each other. SUB1 to SUB2 is a new subgroup: count and row start again at 0
  // and 1, the search text stays. DESIGN to OTHER is a new group and drops the search text as
  // well. The third repeats the second, so 5, 4 and 3 are left alone.
  const struct {
    const char* group;
    const char* subgroup;
    int32_t searchlen;  // kept search text
  } cases[] = {{"DESIGN", "SUB2", 3}, {"OTHER", "SUB2", 0}, {"OTHER", "SUB2", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + "," + c.subgroup);
    // Worked out before the sync, which copies the new names into the environment and would make
    // the two sides equal.
    const bool changed = std::strcmp(e->group, c.group) != 0 || std::strcmp(e->subgroup, c.subgroup) != 0;
    e->count = 5;
    e->currow = 4;
    e->searchlen = 3;
    std::strcpy(dm_rmtcur.group, c.group);
    std::strcpy(dm_rmtcur.subgroup, c.subgroup);
    dm_mlsync("", "", st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(e->count, changed ? 0 : 5);
    EXPECT_EQ(e->currow, changed ? 1 : 4);
    EXPECT_EQ(e->searchlen, c.searchlen);
  }
  // Without a current file system nothing can be read.
  kfs_sessdef.fsname[0] = '\0';
  dm_mlsync("", "", st);
  EXPECT_EQ(st, 12);
}

TEST_F(RemDlg, TheStartDirectory) {
  // The session field is padded with blanks and has no end mark; dm_startdir has to trim it and
  // end it. The '#' fill makes sure that the zero found in the last byte was written by the call.
  std::memset(ini_session.startdir, ' ', sizeof ini_session.startdir);
  std::memcpy(ini_session.startdir, "/home/anna/work", 15);
  char dir[256];
  std::memset(dir, '#', sizeof dir);
  dm_startdir(dir);
  EXPECT_STREQ(dir, "/home/anna/work");
  EXPECT_EQ(dir[255], '\0');
}

class RemPanel : public RemDlg {
 public:
  int32_t seen_panel = 0;
  std::string fs, group, subgroup;
};

// Null except while a test wants the panel looked at. The test clears it again before it ends,
// since the fixture it points to is then destroyed.
RemPanel* panel_test = nullptr;
void look_at_panel() {
  if (panel_test == nullptr || rmdlg.panel == 0) return;
  panel_test->seen_panel = rmdlg.panel;
  panel_test->fs = text_of(rmdlg.panel, 1000);
  panel_test->group = text_of(rmdlg.panel, 2000);
  panel_test->subgroup = text_of(rmdlg.panel, 3000);
}

TEST_F(RemPanel, ModeZeroWithEverythingInPlaceReturnsWithoutAWait) {
  pltcom().outtable = 1;
  ev_ldclear();
  // An input nobody should take: had the dialog waited, the script would be empty afterwards.
  LDINPUT spare = fkey();
  ev_ldpush(spare);
  char fk[2] = "1";
  int32_t state = -1, result = -9;
  dm_remote(0, fk, state, result);
  EXPECT_EQ(result, DM_RMT_FS | DM_RMT_GROUP);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(ev_ldscript.size(), 1u) << "no input was waited for";
  EXPECT_STREQ(fk, "0");
  EXPECT_EQ(rmdlg.panel, 0) << "the panel is deleted";
  EXPECT_EQ(pnca.panels, nullptr);
}

TEST_F(RemPanel, ModeZeroWithoutTheOutputTableRunsItsChoice) {
  pltcom().outtable = 0;
  ev_ldclear();
  char fk[2] = "0";
  int32_t state = -1, result = -9;
  dm_remote(0, fk, state, result);
  EXPECT_EQ(result, DM_RMT_FS | DM_RMT_GROUP);
  // The result bits are the same as with the output table switched on, so only this value tells
  // the two paths apart.
  EXPECT_EQ(pltcom().result, 9464) << "the output-table choice ran (no table here)";
}

TEST_F(RemPanel, ModeThreeRunsTheListUntilALeavingItem) {
  pltcom().outtable = 1;
  panel_test = this;
  ev_ldclear();
  // First list: key 32, the list ends; the dialog waits again and item 5 of menu 9047
  // leaves.
  LDINPUT k32 = fkey(4);
  // Looked at on the first wait, when the panel is already open but no list has been shown.
  k32.at_wait = look_at_panel;
  ev_ldpush(k32);
  ev_ldpush(choice(3000, 1));
  ev_ldpush(choice(9047, 5));
  char fk[2] = "0";
  int32_t state = -1, result = -9;
  const std::vector<Received> got =
      against({kEmptyList}, [&] { dm_remote(3, fk, state, result); });
  panel_test = nullptr;
  EXPECT_EQ(result, DM_RMT_FS | DM_RMT_GROUP | DM_RMT_LEFT);
  EXPECT_EQ(state, 5);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(ev_ldscript.empty());
  ASSERT_NE(seen_panel, 0) << "the panel was open";
  EXPECT_EQ(fs, "PEER");
  EXPECT_EQ(group, "DESIGN");
  EXPECT_EQ(subgroup, "SUB1");
}

TEST_F(RemPanel, AnotherMenuClosesThePanel) {
  pltcom().outtable = 1;
  ev_ldclear();
  ev_ldpush(choice(9999, 1));
  char fk[2] = "0";
  int32_t state = -1, result = -9;
  // Unlike item 5 of menu 9047, a menu foreign to the panel gives state 0 and leaves DM_RMT_LEFT
  // out of the result.
  dm_remote(3, fk, state, result);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(result, DM_RMT_FS | DM_RMT_GROUP);
}

TEST_F(RemPanel, WithoutAFileSystemTheChoiceComesFirst) {
  kfs_sessdef.fsname[0] = '\0';
  ev_ldclear();
  LDINPUT other = choice(9047, 1);
  static std::string prompt;
  prompt.clear();
  other.at_wait = [] { prompt = line(1); };
  ev_ldpush(other);
  char fk[2] = "0";
  int32_t state = -1, result = -9;
  dm_remote(0, fk, state, result);
  EXPECT_NE(prompt.find("file-system name"), std::string::npos) << prompt;
  EXPECT_EQ(state, 0);
  // Only this bit is checked: it must stay clear, as the choice was left without a file system.
  EXPECT_EQ(result & DM_RMT_FS, 0);
}

TEST_F(RemPanel, AFileSystemOfLevelThreeClosesThePanel) {
  table({entry(3)});
  pltcom().outtable = 1;
  char fk[2] = "0";
  int32_t state = -1, result = -9;
  dm_remote(0, fk, state, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(pltcom().remotelist, 0) << "the request list leaves its remote mode";
  EXPECT_EQ(pnca.panels, nullptr);
}

TEST_F(RemPanel, OtherModesAndNoTable) {
  char fk[2] = "0";
  int32_t state = -1, result = -9;
  dm_remote(5, fk, state, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(pnca.panels, nullptr);
  // No table: 9318 and 9004, the box of 9319, one wait, -1.
  std::filesystem::remove(inst.dir / "PROFILE/FSTABLE");
  // Removing the file is not enough, as a table already read is held in memory; it has to be
  // dropped too before the next call notices the loss.
  rdm_fsfree();
  ev_ldclear();
  LDINPUT k = fkey();
  static std::string mask;
  static bool both = false;
  k.at_wait = [] {
    mask = std::string(ev_gwin.mask, 10);
    both = shown("No file system can be chosen") && shown("Press a function key");
  };
  ev_ldpush(k);
  dm_remote(0, fk, state, result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(mask, "0000100000");
  EXPECT_TRUE(both);
  ASSERT_NE(pnca.panels, nullptr) << "the box of the reason";
}

}  // namespace

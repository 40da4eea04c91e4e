// The plot request choices of the remote model dialog: picks into the host request pick
// list, the request menus of the comment modes, and the format location key-in driven by
// scripted key-ins and ended by a menu choice.
#include "plot/pltrdlg.h"

#include <cstring>
#include <string>
#include <vector>

#include "../ui/ld_fixture.h"
#include "datamgmt/dmmlenv.h"
#include "plot/pltcom.h"
#include "plot/pltpick.h"
#include "plot/pltwork.h"
#include "ui/menuline.h"

namespace {

std::string g_names;
// Runs as the at_wait hook of the last scripted input, or straight from a test, so g_names holds
// the message area as it stood at that moment. Each name adds exactly 6 characters and a bar,
// which is why a shorter name is searched for with its blank, as in "FMTAT ".
void snap() {
  g_names.clear();
  for (const auto& line : msgarea.names)
    for (const auto& f : line) g_names += std::string(f, 6) + "|";
}

// Reads up to the null but never past 21 characters, so a field without a terminator is still read
// within its bounds.
std::string part(const char* f) {
  return std::string(f, strnlen(f, 21));
}

// Blanks the whole field first, then copies the text with its null. The blanks behind the null
// matter: the key-in test checks that they are still there afterwards. The text may have at most
// 20 characters.
void set(char* f, const std::string& s) {
  std::memset(f, ' ', 21);
  std::memcpy(f, s.c_str(), s.size() + 1);
}

class PltFmtPick : public LdTest {
 protected:
  void SetUp() override {
    LdTest::SetUp();
    pltcom_start();
  }
  void TearDown() override {
    pltcom_start();
    LdTest::TearDown();
  }
  // Queues every key-in (class 3) and then item 1 of menu 9000 (class 5) before plt_fmtpick is
  // called, since the dialog takes its input from that queue and waits again after each key-in.
  static void run(const std::vector<std::string>& keyins) {
    for (const std::string& k : keyins) {
      LDINPUT in;
      in.cls = 3;
      in.keyin = k;
      ev_ldpush(in);
    }
    LDINPUT end;
    end.cls = 5;
    end.menu = 9000;
    end.item = 1;
    // The snapshot is taken while the dialog waits for this last input, when the last key-in has
    // been handled and its message is still shown.
    end.at_wait = snap;
    ev_ldpush(end);
    plt_fmtpick();
  }
};

TEST_F(PltFmtPick, KeyInsOfTheFormatLocation) {
  struct Case {
    const char* keyin;
    int32_t kind;
    const char *group0, *sub0;  // the parts before
    const char *group, *sub;    // and after
    const char* message;        // shown, or null
  };
  // Small letters are raised, a part left out keeps its old value, and an empty one falls back to
  // the host group or to FORMAT. The parts are judged one by one: "AB,SEVENCH" stores AB and
  // refuses only the second part. Kind 1 refuses the five characters of ABCDE, which kind 3 takes;
  // there a 24-character group is cut to 20.
  const Case cases[] = {
      {"abcd, lib1", 1, "OLD", "OLDSUB", "ABCD", "LIB1", nullptr},
      {",PLOTS", 1, "KEEP", "OLDSUB", "KEEP", "PLOTS", nullptr},
      {"GRP", 1, "OLD", "", "GRP", "FORMAT", nullptr},
      {"GRP", 1, "OLD", "LIB", "GRP", "LIB", nullptr},
      {"ABCDE,X", 1, "OLD", "OLDSUB", "OLD", "OLDSUB", "FMTLG1"},
      {"ABCDE,X", 3, "OLD", "OLDSUB", "ABCDE", "X", nullptr},
      {"AB,SEVENCH", 1, "OLD", "OLDSUB", "AB", "OLDSUB", "FMTLG2"},
      {",SEVENCH", 1, "OLD", "OLDSUB", "OLD", "OLDSUB", "FMTLG2"},
      {"A23456789012345678901234,B", 3, "OLD", "", "A2345678901234567890", "B", nullptr},
      {",", 1, "", "", "HOSTGRP", "FORMAT", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyin);
    PLTCOM& p = pltcom();
    p.jobkind = c.kind;
    set(p.group, "HOSTGRP");
    set(p.fmtgroup, c.group0);
    set(p.fmtsubgroup, c.sub0);
    run({c.keyin});
    EXPECT_EQ(part(p.fmtgroup), c.group);
    EXPECT_EQ(part(p.fmtsubgroup), c.sub);
    // Starts behind the null of the new group. With "AB" over "OLD" it covers columns 3 to 20, and
    // column 3, where the null of OLD stood, must be blank again.
    for (std::size_t k = std::strlen(c.group) + 1; k < 21; ++k) EXPECT_EQ(p.fmtgroup[k], ' ') << k;
    if (c.message != nullptr) {
      EXPECT_NE(g_names.find(c.message), std::string::npos) << g_names;
    }
    EXPECT_NE(g_names.find("FMTAT "), std::string::npos) << "the location is shown";
    // Drops whatever input this row left queued, so that the next row is driven by its own script
    // only.
    ev_ldclear();
  }
}

TEST_F(PltFmtPick, AnEmptyKeyInWaitsAgainAndTheMessageAreaIsKept) {
  PLTCOM& p = pltcom();
  p.jobkind = 1;
  set(p.fmtgroup, "G");
  set(p.fmtsubgroup, "S");
  int32_t m = 9047;
  // Puts a message up before the dialog starts, so the save depth is measured with the message
  // area in use.
  pcmsg(&m);
  const int depth = ms_savedepth();
  // Neither the empty nor the all-blank key-in counts as a location: the parts stay G and S, and
  // the dialog ends only with the menu choice that run adds.
  run({"", "   "});
  EXPECT_EQ(part(p.fmtgroup), "G");
  EXPECT_EQ(part(p.fmtsubgroup), "S");
  EXPECT_EQ(ms_savedepth(), depth);
}

class PltRdlg : public LdTest {
 protected:
  // A member rather than a local of SetUp, because its address goes to dm_mlattach and the array
  // has to last through the test body.
  std::vector<MDL_ENT> ents;
  void SetUp() override {
    LdTest::SetUp();
    pltcom_start();
    plt_workstart();
    dm_mlstart();
    // Two models of the file server's list: "withp" marked P, "nop" not.
    ents.assign(2, MDL_ENT{});
    std::strcpy(ents[0].name, "withp");
    ents[0].pflag = 1;
    std::strcpy(ents[1].name, "nop");
    int32_t rec = 0, st = -1;
    dm_mlini(rec, st);
    ASSERT_EQ(st, 0);
    dm_mlattach(2, ents.data(), st);
    ASSERT_EQ(st, 0);
  }
  void TearDown() override {
    int32_t mode = 5;
    rplarb(&mode, nullptr, nullptr);
    dm_mlstart();
    pltcom_start();
    LdTest::TearDown();
  }
  // Hands the status back instead of checking it, since a row outside the list is expected to give
  // DM_ML_RANGE.
  static void pick(int32_t row, int32_t& status) {
    int32_t x = 0, top = 1, value = 0;
    plt_rdlgpick(row, x, top, value, status);
  }
  // Expects status 0 for every choice, also for menus and items the dialog does not know.
  static void menu(int32_t m, int32_t item) {
    int32_t top = 1, value = 0, status = -1;
    plt_rdlgmenu(m, item, top, value, status);
    EXPECT_EQ(status, 0);
  }
};

TEST_F(PltRdlg, ANewGroupStartsOnlyWithAModelMarkedP) {
  PLTCOM& c = pltcom();
  c.perpick = 1;
  c.firstpick = 1;
  int32_t st = -1;
  // Row 2 is "nop", without the mark. The refusal must leave firstpick at 1, so that the next pick
  // still counts as the start of a group.
  pick(2, st);
  EXPECT_EQ(st, 0);
  snap();
  EXPECT_NE(g_names.find("REQNOP"), std::string::npos) << g_names;
  EXPECT_EQ(c.pickfirst, 0) << "the pick list is as it was";
  EXPECT_EQ(c.firstpick, 1);
  pick(1, st);
  EXPECT_EQ(st, 0);
  // Fatal on failure, as the value is passed on to hrq_entries below.
  ASSERT_NE(c.pickfirst, 0);
  EXPECT_EQ(hrq_entries(c.pickfirst), 1);
  EXPECT_EQ(c.firstpick, 0);
  // Pick mode 0 adds to the last group, P or not.
  c.perpick = 0;
  pick(2, st);
  EXPECT_EQ(hrq_entries(c.picklast), 2);
  EXPECT_EQ(c.pickfirst, c.picklast);
  // A row outside the list: its status, nothing added.
  pick(3, st);
  EXPECT_EQ(st, DM_ML_RANGE);
  EXPECT_EQ(hrq_entries(c.picklast), 2);
}

TEST_F(PltRdlg, CommentModesCycleThroughTheRequestMenus) {
  pltwork.cmode = 0;
  ms_prompt(9062, 0);
  std::vector<int32_t> shown;
  for (int k = 0; k < 3; ++k) {
    // The menu number follows the mode: 9062, 9063 and 9064 for cmode 0, 1 and 2. Item 1 moves the
    // mode on by one, and from 2 back to 0.
    menu(9062 + pltwork.cmode, 1);
    int32_t m = 0;
    // m ends as the number of the one request menu shown, 0 when there is none and -1 when there
    // are several, so a menu left standing beside its successor fails the comparison.
    for (int32_t n = 9062; n <= 9064; ++n)
      if (mn_zoneof(n) != 0) m = m == 0 ? n : -1;
    shown.push_back(m);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{9063, 9064, 9062}));
  EXPECT_EQ(pltwork.cmode, 0);
}

TEST_F(PltRdlg, PickModeDispositionAndResultMessage) {
  PLTCOM& c = pltcom();
  menu(9067, 1);
  EXPECT_EQ(c.perpick, 1);
  EXPECT_EQ(c.firstpick, 1);
  menu(9067, 2);
  EXPECT_EQ(c.perpick, 0);
  EXPECT_EQ(c.firstpick, 1) << "only the new-plot item sets the first pick";
  menu(9064, 3);
  EXPECT_EQ(c.disposition, 3);
  menu(9064, 2);
  EXPECT_EQ(c.disposition, 2);
  // Item 4: the request directory work (mode 2, whose display is empty) leaves the field
  // cleared, so an earlier result is neither kept nor shown.
  c.result = 9325;
  menu(9064, 4);
  snap();
  EXPECT_EQ(g_names.find("RMTFAL"), std::string::npos) << g_names;
  EXPECT_EQ(c.result, 0);
  // Other menus and items change nothing.
  const int32_t cmode = pltwork.cmode;
  menu(9999, 1);
  menu(9064, 9);
  EXPECT_EQ(c.disposition, 2);
  EXPECT_EQ(pltwork.cmode, cmode);
}

TEST_F(PltRdlg, PromptsOfTheModes) {
  int32_t vp = 0, st = -1;
  // The checks below read through ldca.current, so the list display has to be set up first.
  LDINIT(vp, st);
  ASSERT_EQ(st, 0);
  PLTCOM& c = pltcom();
  struct Case {
    int32_t cmode, perpick;
    bool picked;
    int32_t first, second;
    bool keyin;
  };
  // In mode 0 both prompts are the same and key-in is open; modes 1 and 2 have a search prompt of
  // their own and no key-in.
  const Case cases[] = {
      {0, 1, false, 9462, 9462, true}, {0, 1, true, 9181, 9181, true},
      {0, 0, true, 9459, 9459, true},  {1, 1, false, 9186, 9463, false},
      {2, 1, true, 9037, 9460, false}, {2, 0, false, 9040, 9461, false},
  };
  for (const Case& k : cases) {
    pltwork.cmode = k.cmode;
    c.perpick = k.perpick;
    c.pickfirst = k.picked ? 1 : 0;
    plt_rdlgprompt(0);
    EXPECT_EQ(ldca.current->normprompt, k.first) << k.cmode << k.perpick << k.picked;
    EXPECT_EQ(ldca.current->srchprompt, k.second) << k.cmode << k.perpick << k.picked;
    EXPECT_EQ(ldca.current->keyin != nullptr, k.keyin);
  }
  // A flag other than 0 takes the pick list as empty.
  pltwork.cmode = 0;
  c.perpick = 1;
  c.pickfirst = 1;
  // With pickfirst at 1 the flag 0 would give 9181, as in the second case; flag 1 gives 9462, the
  // prompt of an empty pick list.
  plt_rdlgprompt(1);
  EXPECT_EQ(ldca.current->normprompt, 9462);
  // The 1 set above belongs to no pick list made here, so it is taken back before TearDown runs.
  c.pickfirst = 0;
}

}  // namespace

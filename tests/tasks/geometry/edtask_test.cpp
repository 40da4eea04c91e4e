// The geometry task loop on the engine fiber of a started session: the start state and its
// task menu, the choice of modes, the command panel followed by the inquiry mode, the end by
// a function key, and the selection context around the task.
#include "tasks/geometry/edtask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "model/ctx.h"
#include "phigs/phigs.h"
#include "session/bd_session.h"
#include "session/evseam.h"
#include "session/input_fixture.h"
#include "session/session_fixture.h"
#include "tasks/geometry/edbeammode.h"
#include "tasks/geometry/edcpanel.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "winlib/winlib.h"

namespace {

// What a wait saw of the menu line: the task menu shown (and its first item marked). The
// menus are taken off after each look, so a later look sees only a menu shown again.
struct Look {
  int32_t menu;  // 1000, 1002 or 0
  bool item1;
  bool chain;  // the chain mode's first menu line shown
};
std::vector<Look> looks;

void look() {
  Look l{0, false, mn_zoneof(1003) != 0};
  for (int32_t m : {ED_MENU1, ED_MENU14}) {
    const int32_t z = mn_zoneof(m);
    if (z == 0) continue;
    l.menu = m;
    l.item1 = msgarea.zflag[z - 1][0] == 1;
  }
  mn_remove(0);  // every zone, the chain mode's lines as well
  looks.push_back(l);
}

LDINPUT choice(int32_t menu, int32_t item) {
  LDINPUT in;
  in.cls = 5;
  in.menu = menu;
  in.item = item;
  in.at_wait = look;
  return in;
}

LDINPUT fkey() {
  LDINPUT in;
  in.cls = 6;
  in.key = 19;
  in.at_wait = look;
  return in;
}

class EdTask : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    ev_ldclear();
    looks.clear();
  }
  void TearDown() override {
    ev_ldclear();
    arena_fail_after(-1);
    SessionTest::TearDown();
  }
  // Runs of the inquiry mode: it tells the host code 11 at its start and at its end.
  int32_t inquiries() const {
    int32_t n = 0;
    const auto& v = winlib_host_state().notices;
    for (std::size_t k = notices0; k < v.size(); ++k) n += v[k] == 11 ? 1 : 0;
    return n / 2;
  }
  // Runs the task over the inputs; true when it returned.
  bool run(int32_t startword, const std::vector<LDINPUT>& inputs) {
    notices0 = winlib_host_state().notices.size();
    ini_compbits = startword;
    for (const LDINPUT& in : inputs) ev_ldpush(in);
    eng.start([] { ed_task(); });
    return eng.done();
  }
  EngineFiber eng;
  std::size_t notices0 = 0;
};

TEST_F(EdTask, StartStateFromBitOne) {
  for (const auto& [word, want] : std::vector<std::pair<int32_t, int32_t>>{
           {2, 1}, {3, 1}, {1, 14}, {0, 14}, {static_cast<int32_t>(0xFFFFFFFD), 14}}) {
    ini_compbits = word;
    int32_t st = -1;
    ed_startmd(st);
    EXPECT_EQ(st, want) << word;
    EXPECT_EQ(ini_compbits, word) << "the word is only read";
  }
}

TEST_F(EdTask, MenuOneThousandChoosesModes) {
  const int32_t depth = ctx_pickstack.top;
  ASSERT_TRUE(run(2, {choice(1000, 2),  // mode 2
                      choice(1006, 3),  // its End item: mode 1, menu again
                      choice(1000, 4),  // the command panel, then mode 1 at once
                      choice(1000, 7),  // no such mode: mode 1, menu again
                      choice(0, 0),     // no choice pending: mode 1, menu again
                      choice(1000, 3),  // mode 3
                      choice(1028, 2),  // its End item: mode 1, menu again
                      choice(1000, 5),  // mode 5
                      choice(1015, 1),  // its leave item: mode 1, menu again
                      fkey()}));
  EXPECT_EQ(inquiries(), 7);
  EXPECT_EQ(cpanel.state, 1) << "mode 4 opened the command panel";
  // One look per wait: the first shows the menu; then only the waits after a return to
  // mode 1 by a choice see it again (not the one after the command panel).
  const std::vector<int32_t> menus = {1000, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 1000};
  ASSERT_EQ(looks.size(), menus.size());
  for (std::size_t k = 0; k < menus.size(); ++k) {
    EXPECT_EQ(looks[k].menu, menus[k]) << k;
    EXPECT_EQ(looks[k].chain, k == 1 || k == 6) << k << ": the chain modes wait once each";
    if (menus[k] != 0) {
      EXPECT_TRUE(looks[k].item1) << k;
    }
  }
  EXPECT_EQ(ctx_pickstack.top, depth) << "the task's context is popped once";
}

TEST_F(EdTask, StartBitClearTakesMenu1002) {
  ASSERT_TRUE(run(1, {choice(1000, 2), choice(1002, 2), fkey()}));
  EXPECT_EQ(inquiries(), 2);
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_TRUE(looks[2].chain) << "the chain mode took the function key";
  EXPECT_EQ(looks[0].menu, 1002);
  EXPECT_EQ(looks[1].menu, 1002) << "a choice of menu 1000 is foreign now";
  EXPECT_EQ(looks[2].menu, 0);
}

TEST_F(EdTask, FunctionKeyEndsAtOnceAndClearsLinesBeforeEveryMode) {
  ms_row(2)[0] = TEXT16::of('X');
  ms_row(3)[0] = TEXT16::of('Y');
  static std::vector<bool> clear;
  clear.clear();
  LDINPUT in = fkey();
  in.at_wait = [] {
    // The marks are gone: the lines were cleared (what the mode shows there itself, such
    // as the inquiry mode's line about the drawing's main view, may follow).
    clear.push_back(ms_row(2)[0].value() != 'X' && ms_row(3)[0].value() != 'Y');
    ms_row(2)[0] = TEXT16::of('X');
  };
  LDINPUT again = choice(1000, 2);
  again.at_wait = in.at_wait;
  static bool chain = false;
  chain = false;
  in.at_wait = [] {
    // The marks are gone: the lines were cleared (what the mode shows there itself, such
    // as the inquiry mode's line about the drawing's main view, may follow).
    clear.push_back(ms_row(2)[0].value() != 'X' && ms_row(3)[0].value() != 'Y');
    ms_row(2)[0] = TEXT16::of('X');
    chain = mn_zoneof(1003) != 0;
  };
  ASSERT_TRUE(run(2, {again, in}));
  EXPECT_TRUE(chain) << "the function key came to the chain mode";
  EXPECT_EQ(inquiries(), 1);
  EXPECT_EQ(clear, (std::vector<bool>{true, true}));
}

TEST_F(EdTask, TheContextOfTheTaskIsPushedAndPoppedOnce) {
  static CTX_AUX inside;
  static int32_t inside_depth = 0;
  const int32_t depth = ctx_pickstack.top;
  const CTX_AUX before = ctx_pickc;
  LDINPUT in = fkey();
  in.at_wait = [] {
    inside = ctx_pickc;
    inside_depth = ctx_pickstack.top;
  };
  ASSERT_TRUE(run(2, {in}));
  EXPECT_EQ(inside_depth, depth + 2) << "the task's context and the inquiry mode's";
  EXPECT_NE(std::memcmp(&inside, &before, sizeof inside), 0) << "the task's own context";
  EXPECT_EQ(ctx_pickstack.top, depth);
  EXPECT_EQ(std::memcmp(&ctx_pickc, &before, sizeof before), 0);
}

TEST_F(EdTask, AFailedPushPopsNothing) {
  // The caller's own pushed context, and a stack filled to its room so that the task's
  // push has to grow it.
  const int32_t kinds[3] = {2, 3, 0};
  int32_t st = 0;
  ctx_pushaux2(kinds, ctx_scopeword(0), 0, -99, st);
  ASSERT_EQ(st, 0);
  while (ctx_pickstack.top < ctx_pickstack.cap) {
    ctx_pushaux2(kinds, ctx_scopeword(0), 0, -99, st);
    ASSERT_EQ(st, 0);
  }
  const int32_t depth = ctx_pickstack.top;
  const CTX_AUX mine = ctx_pickc;
  static int32_t inside_depth = 0;
  LDINPUT in = fkey();
  in.at_wait = [] { inside_depth = ctx_pickstack.top; };
  arena_fail_after(0);
  ASSERT_TRUE(run(2, {in}));
  arena_fail_after(-1);
  // The task's push failed; the inquiry mode's own push may have grown the stack since.
  EXPECT_LE(inside_depth, depth + 1) << "the push failed";
  EXPECT_EQ(inquiries(), 1) << "the modes run all the same";
  EXPECT_EQ(ctx_pickstack.top, depth) << "nothing popped";
  EXPECT_EQ(std::memcmp(&ctx_pickc, &mine, sizeof mine), 0) << "the caller's context is intact";
}

}  // namespace

// The menu line as text (columns 1-100 up to the last non-blank one).
std::string menu_line() {
  std::string s;
  for (int32_t c = 0; c < MS_COLS; ++c) s.push_back(static_cast<char>(ms_row(4)[c].value()));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Leaving the chain mode by its End item leaves none of its menu lines: the inquiry mode's
// wait sees the task menu alone, in the text of the menu line and in its structure.
TEST_F(EdTask, EndOfTheChainModeLeavesOnlyTheTaskMenu) {
  static std::vector<int32_t> chain_zones;
  static std::string after;
  static std::vector<int32_t> after_menus;
  static int32_t texts = 0;
  chain_zones.clear();
  after_menus.clear();
  LDINPUT end = choice(1006, 3);
  end.at_wait = [] {
    for (int32_t m : {1003, 1004, 1005, 1006}) chain_zones.push_back(mn_zoneof(m));
  };
  LDINPUT key = fkey();
  key.at_wait = [] {
    after = menu_line();
    for (int32_t z = 1; z <= MN_ZONES; ++z) after_menus.push_back(msgarea.zmenu[z - 1]);
    texts = 0;
    for (int32_t e = 1;; ++e) {
      int32_t id = msgarea.strids[1], err = 0, type = 0, il = 0, rl = 0, sl = 0;
      pqets(&id, &e, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      if (type == PHIGS_EL_X_TEXT16) ++texts;
    }
  };
  ASSERT_TRUE(run(2, {choice(1000, 2), end, key}));
  EXPECT_EQ(chain_zones, (std::vector<int32_t>{1, 2, 3, 4})) << "the chain mode's four lines";
  EXPECT_EQ(after_menus, (std::vector<int32_t>{ED_MENU1, 0, 0, 0}));
  EXPECT_EQ(after, "Geometry:/Inquire/Chain/Mass/Panel/Beam/");
  EXPECT_EQ(texts, 1) << "one text in the menu-line structure";
}

// The plot queue status list: delete mode, range mode, the refresh, and the list run
// through the list display with scripted input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../ui/ld_fixture.h"
#include "plot/pltstlist.h"
#include "plot/pltwork.h"

namespace {

// A status line of the writer's form for file number n, user and state.
std::string line(int n, const std::string& user, const std::string& state) {
  char b[PLT_STLINE + 1];
  plt_stline(n, user.c_str(), "PLOTTER-A", 0, "Buffer Plot", state.c_str(), b);
  return std::string(b, PLT_STLINE);
}

class PltQstat : public LdTest {
 protected:
  void SetUp() override {
    LdTest::SetUp();
    plt_stliststart();
    char u[256];
    plt_stuser(u, sizeof u);
    me = u;
  }
  void TearDown() override {
    plt_stliststart();
    LdTest::TearDown();
  }
  std::string dir() const { return inst.dir / "PLOT/STATUS"; }
  std::string path(int n) const {
    char b[16];
    std::snprintf(b, sizeof b, "/st%5.5d", n);
    return dir() + b;
  }
  void put(int n, const std::string& user, const std::string& state) {
    std::ofstream(path(n), std::ios::binary) << line(n, user, state) << "\r\n\r\nreport\r\n";
  }
  void load() {
    int32_t cap = 72, rows = 10, page = 1, word = 0, w = 0, sev = 0, gap = 0, n = 0, st = -1;
    char* items = nullptr;
    int32_t* attrs = nullptr;
    plt_stscan(cap, rows, page, word, w, sev, gap, n, items, attrs, st);
    ASSERT_EQ(st, 0);
  }
  // The row (1-based) of status file n, 0 when it is not in the list.
  int32_t row(int n) const {
    char b[16];
    std::snprintf(b, sizeof b, "st%5.5d", n);
    for (std::size_t i = 0; i < plt_stlist.names.size(); ++i)
      if (plt_stlist.names[i] == b) return static_cast<int32_t>(i) + 1;
    return 0;
  }
  void menu(int32_t item) {
    int32_t m = PLT_QMENU, it = item, p = 0, w = 0, st = -1;
    plt_stmenu(m, it, p, w, st);
    EXPECT_EQ(st, 0);
  }
  void pick(int32_t r) {
    int32_t c = 0, p = 0, w = 0, st = -1;
    plt_stpick(r, c, p, w, st);
    EXPECT_EQ(st, 0);
  }
  void del() {
    int32_t p = 0, w = 0, st = -1;
    plt_stdel(p, w, st);
    EXPECT_EQ(st, 0);
  }
  bool exists(int n) const { return std::filesystem::exists(path(n)); }
  std::string me;
};

TEST_F(PltQstat, DeleteModeTakesOnlyOwnFinishedRequests) {
  put(0, me, "Done...");
  put(1, me, "Plotting...");
  put(2, "someone", "Failed...");
  put(3, me, "Failed...");
  load();
  ASSERT_EQ(plt_stlist.count, 4);
  // Browse mode: a pick does nothing.
  pick(row(0));
  EXPECT_EQ(plt_stlist.selected, 0);
  menu(1);
  EXPECT_EQ(plt_stlist.mode, 1);
  // "Plotting..." and another user's request are refused.
  pick(row(1));
  EXPECT_EQ(plt_stlist.selected, 0);
  pick(row(2));
  EXPECT_EQ(plt_stlist.selected, 0);
  pick(row(0));
  EXPECT_EQ(plt_stlist.selected, row(0));
  del();
  EXPECT_FALSE(exists(0));
  EXPECT_EQ(row(0), 0);
  EXPECT_EQ(plt_stlist.count, 3);
  EXPECT_EQ(plt_stlist.selected, 0);
  EXPECT_EQ(plt_stlist.rows.size(), 3u * PLT_STLINE);
  // The other rows are those of their files still.
  for (int n : {1, 2, 3}) {
    const std::size_t at = static_cast<std::size_t>(row(n) - 1) * PLT_STLINE;
    EXPECT_EQ(std::string(plt_stlist.rows.data() + at, 5), line(n, "", "").substr(0, 5)) << n;
  }
  EXPECT_TRUE(exists(1));
  EXPECT_TRUE(exists(2));
  // Item 1 again leaves delete mode.
  menu(1);
  EXPECT_EQ(plt_stlist.mode, 0);
}

TEST_F(PltQstat, ARangeIsOrderedAndSkipsWhatCannotGo) {
  // Files 0..5; 1 is still plotting, 4 another user's.
  for (int n = 0; n < 6; ++n)
    put(n, n == 4 ? "someone" : me, n == 1 ? "Plotting..." : (n % 2 ? "Failed..." : "Done..."));
  load();
  menu(1);
  del();  // no selection: range mode
  EXPECT_EQ(plt_stlist.mode, 2);
  // The range from the row of file 5 to the row of file 0, whatever their order.
  std::vector<int32_t> rows;
  for (int n = 0; n < 6; ++n) rows.push_back(row(n));
  const int32_t hi = *std::max_element(rows.begin(), rows.end());
  const int32_t lo = *std::min_element(rows.begin(), rows.end());
  pick(hi);
  EXPECT_EQ(plt_stlist.ends[0], hi);
  pick(lo);
  EXPECT_EQ(plt_stlist.ends[1], lo);
  del();
  EXPECT_EQ(plt_stlist.failures, 2);
  EXPECT_TRUE(exists(1)) << "plotting";
  EXPECT_TRUE(exists(4)) << "another user's";
  for (int n : {0, 2, 3, 5}) EXPECT_FALSE(exists(n)) << n;
  EXPECT_EQ(plt_stlist.count, 2);
  EXPECT_NE(row(1), 0);
  EXPECT_NE(row(4), 0);
  EXPECT_EQ(plt_stlist.ends[0], 0);
  EXPECT_EQ(plt_stlist.ends[1], 0);
}

TEST_F(PltQstat, RangeEndsCanBeTakenBack) {
  for (int n = 0; n < 3; ++n) put(n, me, "Done...");
  load();
  menu(1);
  del();
  pick(1);
  pick(2);
  EXPECT_EQ(plt_stlist.ends[0], 1);
  EXPECT_EQ(plt_stlist.ends[1], 2);
  pick(3);  // replaces the second end
  EXPECT_EQ(plt_stlist.ends[1], 3);
  pick(1);  // the first end again: the second becomes the first
  EXPECT_EQ(plt_stlist.ends[0], 3);
  EXPECT_EQ(plt_stlist.ends[1], 0);
  del();  // fewer than two ends: nothing
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(exists(n));
  pick(3);
  EXPECT_EQ(plt_stlist.ends[0], 0);
  menu(1);
  EXPECT_EQ(plt_stlist.mode, 0);
}

TEST_F(PltQstat, RefreshDropsRowsWhoseFileWentAndReadsTheOthersAgain) {
  put(0, me, "Plotting...");
  put(1, me, "Done...");
  load();
  std::filesystem::remove(path(1));
  put(0, me, "Done...");
  menu(2);
  ASSERT_EQ(plt_stlist.count, 1);
  EXPECT_EQ(std::string(plt_stlist.rows.data(), PLT_STLINE), line(0, me, "Done..."));
  EXPECT_EQ(plt_stlist.mode, 0);
}

std::string g_title;
int32_t g_count = -1;
void snap() {
  const LST_REC* r = ldca.current;
  g_count = r != nullptr ? r->count : -1;
  g_title = r != nullptr && r->title != nullptr ? std::string(r->title->text, 72) : "";
}

LDINPUT input(int32_t cls, int32_t menu = 0, int32_t item = 0, int32_t pickrow = 0) {
  LDINPUT in;
  in.cls = cls;
  in.menu = menu;
  in.item = item;
  if (pickrow > 0) {
    in.pick = true;
    in.pickw[0] = pickrow;
  }
  return in;
}

TEST_F(PltQstat, TheListShowsTheHeaderAndEndsByItsInput) {
  // An empty directory: the header only; a function key gives 1.
  LDINPUT first = input(6);
  first.at_wait = snap;
  ev_ldpush(first);
  int32_t st = -1;
  plt_qstat(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(g_count, 0);
  EXPECT_EQ(g_title, "REQ    USER    PLOTTER                    TIME           MODULE   STAT  ");
  EXPECT_EQ(plt_stlist.count, 0) << "rows released";
  ev_ldclear();
  // One finished request deleted through the list; its own exit menu gives 0.
  put(7, me, "Done...");
  LDINPUT last = input(5, 3000, 1);
  last.at_wait = snap;
  for (const LDINPUT& in : {input(5, PLT_QMENU, 1), input(1, 0, 0, 1), input(4), last})
    ev_ldpush(in);
  plt_qstat(st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(exists(7));
  EXPECT_EQ(g_count, 0) << "the row left the list";
}

}  // namespace

namespace {

std::vector<std::vector<int32_t>> g_qmenus;
void snap_qmenus() {
  g_qmenus.emplace_back(msgarea.zmenu, msgarea.zmenu + MN_ZONES);
}

LDINPUT qinput(int32_t cls, int32_t menu = 0, int32_t item = 0) {
  LDINPUT in;
  in.cls = cls;
  in.menu = menu;
  in.item = item;
  in.at_wait = snap_qmenus;
  if (cls == 6) in.key = 5;
  return in;
}

}  // namespace

// The queue shows its rows (none for an empty queue) with menu 9026 beside the list
// display's menus, and ends on the user's exit; item Requests of the menu hands commands 106
// and 108 to the request lists and ends the queue.
TEST_F(PltQstat, TheQueueShowsItsMenuAndEndsOnTheExitOrTheRequestsItem) {
  struct Case {
    const char* name;
    int files;
    LDINPUT last;
    int32_t status;
    int32_t listswitch;
  } cases[] = {
      {"empty queue, function key", 0, qinput(6), 1, PLTW_FIXED},
      {"two requests, function key", 2, qinput(6), 1, PLTW_FIXED},
      {"two requests, Requests item", 2, qinput(5, PLT_QMENU, 3), 0, PLTW_REQLIST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 0; n < 5; ++n) std::filesystem::remove(path(n));
    for (int n = 0; n < c.files; ++n) put(n, me, "Done...");
    pltwork.listswitch = PLTW_FIXED;
    g_qmenus.clear();
    std::vector<int32_t> counts;
    ev_ldpush(c.last);
    int32_t st = -1;
    plt_qstat(st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(pltwork.listswitch, c.listswitch);
    ASSERT_EQ(g_qmenus.size(), 1u) << "the list waited once";
    const std::vector<int32_t>& m = g_qmenus[0];
    EXPECT_NE(std::find(m.begin(), m.end(), PLT_QMENU), m.end()) << "menu 9026 is shown";
    EXPECT_NE(std::find(m.begin(), m.end(), 3000), m.end()) << "beside the exit menu";
  }
}

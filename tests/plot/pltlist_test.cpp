// The plotter list over a plotter table file written by the test: the records read, the rows
// listed, and sessions of the list display driven by scripted input.
#include "plot/pltlist.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../ui/ld_fixture.h"
#include "plot/pltreq.h"
#include "plot/pltwork.h"
#include "session/evpop.h"
#include "session/popup.h"
#include "session/profile.h"
#include "tavrin.h"

namespace {

// The length is stored as given and need not agree with the size of the data, so a test can write
// a record whose header claims more than its 150 bytes of room.
struct Rec {
  int tag;
  int length;
  std::string data;
};

// A record at its 153-byte step: tag, version, length byte and 150 bytes of room.
std::string record(const Rec& r) {
  // Starting from PLT_PLTSTEP blanks fixes the size of the record. The replace() below takes out
  // as many characters as it puts in, both cut at PLT_PLTDATA, so long data cannot shift the
  // records behind it.
  std::string s(PLT_PLTSTEP, ' ');
  s[0] = static_cast<char>(r.tag);
  s[1] = 0x10;
  s[2] = static_cast<char>(r.length);
  s.replace(3, std::min<std::size_t>(r.data.size(), PLT_PLTDATA), r.data.substr(0, PLT_PLTDATA));
  return s;
}

// Plotter data: the name in characters 1-60, the program in 61-70, a tail in 71-150.
std::string plotter(const std::string& name, const std::string& program,
                    const std::string& tail = "") {
  // The tail goes to offset 75 because the reader splits the 150 characters into two halves of 75.
  // Offset 75 is therefore the first character of the record's second line.
  std::string d(PLT_PLTDATA, ' ');
  d.replace(0, name.size(), name);
  d.replace(60, program.size(), program);
  d.replace(75, tail.size(), tail);
  return d;
}

// Six bytes of every field are taken, blanks included, with a bar after each, so a search for a
// name such as PLTTAB cannot match across two neighbouring fields.
std::string names_shown() {
  std::string s;
  for (const auto& line : msgarea.names)
    for (const auto& f : line) s += std::string(f, 6) + "|";
  return s;
}

bool popup_shown() {
  int32_t index = 0, group = 0;
  ev_popindex(EV_HCPOP, index, group);
  return index != 0;
}

// What the scripted waits saw: the option key 4 and key-in handlers and the pop-up.
struct Seen {
  bool opt4 = false;
  bool keyin = false;
  bool popup = false;
  std::string names;
};
// Filled by snap() in the order of the waits. It is a global because the helpers take the hook as
// a plain function pointer, which cannot carry a test object.
std::vector<Seen> g_seen;
void snap() {
  Seen s;
  // With no current list record both handler flags stay false, the same as for a record that has
  // other handlers installed.
  const LST_REC* r = ldca.current;
  s.opt4 = r != nullptr && r->class4 == plt_pltdone;
  s.keyin = r != nullptr && r->keyin == plt_keyin;
  s.popup = popup_shown();
  s.names = names_shown();
  g_seen.push_back(s);
}

class PltList : public LdTest {
 protected:
  // The plotter state is global and outlasts a test, so the start routines run again before every
  // test, after the base set-up.
  void SetUp() override {
    LdTest::SetUp();
    pf_stddirs();
    pltu_inipsu();
    plt_workstart();
    plt_pltliststart();
    ev_poptabstart();
    g_seen.clear();
  }
  void TearDown() override {
    // The request-file test gets one file with operation 1 and another with -1, so the closing
    // operation is likewise called for both signs. This must happen before the base tear-down.
    int32_t op = 3, st = 0;
    pltu_reqfil(&op, nullptr, &st);
    op = -3;
    pltu_reqfil(&op, nullptr, &st);
    ev_poptabstart();
    LdTest::TearDown();
  }
  std::string table() const { return inst.dir / "PROFILE/plotter_table"; }
  void write(const std::vector<Rec>& recs) const {
    // Truncating matters because one test writes several tables in turn: after 200 records a table
    // of 10 must not keep the old rest. Binary mode keeps the records at their fixed step.
    std::ofstream out(table(), std::ios::binary | std::ios::trunc);
    for (const Rec& r : recs) out << record(r);
  }
  // Record k holds the name "PLOTTER k" and the program "progk", so the expected texts follow from
  // the row number: choosing row 4 must give prog4.
  void write_n(int n) const {
    std::vector<Rec> recs;
    for (int k = 1; k <= n; ++k)
      recs.push_back(
          {1, PLT_PLTDATA, plotter("PLOTTER " + std::to_string(k), "prog" + std::to_string(k))});
    write(recs);
  }
  static LDINPUT pick(int32_t row, void (*at)() = snap) {
    LDINPUT in;
    in.cls = 1;
    in.pick = true;
    in.pickw[0] = row;
    in.at_wait = at;
    return in;
  }
  static LDINPUT input(int32_t cls, void (*at)() = snap) {
    LDINPUT in;
    in.cls = cls;
    in.at_wait = at;
    if (cls == 6) in.key = 5;  // a function key of its own (not the pop-up key)
    return in;
  }
  static LDINPUT keyin(const std::string& text) {
    LDINPUT in = input(3);
    in.keyin = text;
    return in;
  }
  static LDINPUT choice(int32_t menu, int32_t item) {
    LDINPUT in = input(5);
    in.menu = menu;
    in.item = item;
    return in;
  }
  // The whole script is queued first because plt_pltlist runs the session to its end inside the
  // call. The start value -9 is a status that no test expects, so a status left unset shows up.
  static int32_t run(const std::vector<LDINPUT>& script) {
    for (const LDINPUT& in : script) ev_ldpush(in);
    int32_t st = -9;
    plt_pltlist(st);
    return st;
  }
  static std::string row(int32_t r) { return std::string(plt_pltab.rows[r - 1], PLT_PLTWIDTH); }
};

TEST_F(PltList, TheReaderGivesTwoLinesARecordAtItsStep) {
  write({{1, PLT_PLTDATA, plotter("Alpha", "progA", "tail")},
         {1, 200, plotter("Beta", "progB")},  // a length byte past the 150 data bytes
         {1, 20, plotter("Gamma", "progC")}});
  struct Case {
    int32_t first, last, count, status;
  };
  // Status 0 means that the whole range was there, 1 that the table ended inside it. With three
  // records, 3..9 gives one record and status 1, while 4..6 gives none, also with status 1.
  for (const Case c :
       {Case{1, 3, 3, 0}, Case{1, 5, 3, 1}, Case{2, 3, 2, 0}, Case{3, 9, 1, 1}, Case{4, 6, 0, 1}}) {
    // The caller supplies room for two lines per record of the range, not per record found. For
    // 1..3 that is 3 * 2 * 80 = 480 characters.
    std::vector<char> lines(static_cast<std::size_t>(c.last - c.first + 1) * 2 * PLT_PLTLINE, '#');
    int32_t count = -1, st = -1;
    plt_ptabrd(c.first, c.last, lines.data(), count, st);
    EXPECT_EQ(count, c.count) << c.first << ".." << c.last;
    EXPECT_EQ(st, c.status) << c.first << ".." << c.last;
    for (int32_t k = 0; k < count; ++k) {
      const std::string l1(lines.data() + k * 2 * PLT_PLTLINE, PLT_PLTLINE);
      const std::string l2(lines.data() + (k * 2 + 1) * PLT_PLTLINE, PLT_PLTLINE);
      const std::string num = std::to_string(c.first + k);
      // The number is the record's place in the table, not in the range: for 2..3 the first line
      // starts with 2. It is left-aligned in five columns.
      EXPECT_EQ(l1.substr(0, 5), num + std::string(5 - num.size(), ' '));
      EXPECT_EQ(l2.substr(75), std::string(5, ' '));
    }
  }
  std::vector<char> lines(3 * 2 * PLT_PLTLINE);
  int32_t count = 0, st = 0;
  plt_ptabrd(1, 3, lines.data(), count, st);
  const std::string l1(lines.data(), PLT_PLTLINE), l2(lines.data() + PLT_PLTLINE, PLT_PLTLINE);
  EXPECT_EQ(l1.substr(5, 5), "Alpha");
  EXPECT_EQ(l1.substr(65, 5), "progA");
  EXPECT_EQ(l2.substr(0, 4), "tail");
  // The record after the long length byte is read at its own step.
  EXPECT_EQ(std::string(lines.data() + 4 * PLT_PLTLINE + 5, 5), "Gamma");
  EXPECT_EQ(std::string(lines.data() + 2 * PLT_PLTLINE + 5, 4), "Beta");
}

TEST_F(PltList, AMissingTableGivesTwoAndNoRecords) {
  std::vector<char> lines(2 * PLT_PLTLINE);
  int32_t count = -1, st = -1;
  plt_ptabrd(1, 1, lines.data(), count, st);
  // Status 2 tells a missing table from one that is merely too short, which gives 1. The count
  // must be set to 0 as well, since callers loop over it.
  EXPECT_EQ(st, 2);
  EXPECT_EQ(count, 0);
}

TEST_F(PltList, RowsOfTheTable) {
  struct Case {
    int records;
    int tag0;  // record with tag 0, 0 none
    int32_t listed;
  };
  // The list stops at 128 rows however long the table is, and a record with tag 0 ends it: tag 0
  // in record 4 leaves 3 rows, in record 1 none.
  for (const Case c :
       {Case{200, 0, 128}, Case{129, 0, 128}, Case{10, 0, 10}, Case{10, 4, 3}, Case{1, 1, 0}}) {
    std::vector<Rec> recs;
    for (int k = 1; k <= c.records; ++k)
      recs.push_back({k == c.tag0 ? 0 : 1, PLT_PLTDATA,
                      plotter("PLOTTER " + std::to_string(k), "prog" + std::to_string(k))});
    write(recs);
    psuca.plotter = 2;
    int32_t cap = 90, rows = 10, page = 1, word = 0, width = 0, several = -1, gap = -1, count = -1,
            st = -1;
    char* items = nullptr;
    int32_t* attrs = nullptr;
    plt_pltrows(cap, rows, page, word, width, several, gap, count, items, attrs, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(count, c.listed) << c.records;
    EXPECT_EQ(plt_pltab.count, c.listed);
    EXPECT_EQ(width, PLT_PLTWIDTH);
    // The rows are handed out as a pointer into plt_pltab, not as a copy, so the next plt_pltrows
    // call changes what an earlier pointer shows.
    EXPECT_EQ(items, &plt_pltab.rows[0][0]);
    for (int32_t i = 0; i < count; ++i)
      EXPECT_EQ(attrs[i], i == 1 ? -1 : 0) << "the set-up plotter is highlighted";
  }
  write_n(3);
  int32_t cap = 90, rows = 10, page = 1, word = 0, width = 0, several = 0, gap = 0, count = 0,
          st = -1;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  plt_pltrows(cap, rows, page, word, width, several, gap, count, items, attrs, st);
  // A row has the number at column 0, the name at 9 and the program at 79, with blanks between
  // them. These are other columns than in the lines of plt_ptabrd.
  std::string want(PLT_PLTWIDTH, ' ');
  want.replace(0, 1, "3");
  want.replace(9, 9, "PLOTTER 3");
  want.replace(79, 5, "prog3");
  EXPECT_EQ(row(3), want);
  EXPECT_EQ(std::string(plt_pltab.names[2], 9), "PLOTTER 3");
}

TEST_F(PltList, AMissingTableEndsTheListWithOne) {
  int32_t cap = 90, rows = 10, page = 1, word = 0, width = 0, several = 0, gap = 0, count = -1,
          st = -1;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  plt_pltrows(cap, rows, page, word, width, several, gap, count, items, attrs, st);
  // The row routine reports 5 when the table cannot be read. The list display turns that into its
  // own ending, so plt_pltlist below returns 1.
  EXPECT_EQ(st, 5);
  const std::string shown = names_shown();
  EXPECT_NE(shown.find("PLTTAB"), std::string::npos) << shown;
  EXPECT_EQ(run({input(6)}), 1);
}

TEST_F(PltList, PickingTheChosenPlotterAgainFreesIt) {
  write_n(5);
  for (int batch : {0, 1}) {
    g_seen.clear();
    psuca.plotter = 0;
    psuca.batch = batch;
    // pick 2, pick 2 again, then leave by a function key (the waits look before each).
    EXPECT_EQ(run({pick(2), pick(2), input(6), input(6)}), 1);
    // Snapshot 0 shows the state before the first pick, 1 the state after it and 2 the state after
    // the second pick, which must undo the first.
    ASSERT_GE(g_seen.size(), 3u);
    EXPECT_FALSE(g_seen[0].opt4) << "no plotter at the start, batch " << batch;
    EXPECT_FALSE(g_seen[0].keyin);
    EXPECT_TRUE(g_seen[1].opt4) << "a plotter chosen";
    EXPECT_TRUE(g_seen[1].keyin);
    EXPECT_EQ(g_seen[2].opt4, batch == 1) << "option key 4 stays only while batched";
    EXPECT_FALSE(g_seen[2].keyin);
    EXPECT_NE(g_seen[2].names.find(batch == 1 ? "PLTPND" : "PLTPCK"), std::string::npos);
    EXPECT_EQ(psuca.plotter, 0);
    EXPECT_EQ(plt_pltab.chosen, 0);
    ev_ldclear();
  }
}

TEST_F(PltList, KeyingInCopiesWithAPlotterChosenEndsTheList) {
  write_n(5);
  psuca.plotter = 4;
  psuca.hardcopy = 0;
  // Status 0 proves that the key-in itself ended the list. Had it gone on to the queued function
  // key, the status would be 1.
  EXPECT_EQ(run({keyin("3"), input(6)}), 0);
  EXPECT_EQ(psuca.copies, 3);
  EXPECT_EQ(pltwork.copies, 3);
  EXPECT_EQ(std::string(psuca.program, 5), "prog4");
  // The same name is kept in two forms: blank-padded in pltwork, and ended by a null character in
  // psuca, which the next check compares as a C string.
  EXPECT_EQ(std::string(pltwork.plotter, 10), "PLOTTER 4 ");
  EXPECT_STREQ(psuca.plottext, "PLOTTER 4");
}

TEST_F(PltList, BadCopiesAreRefusedAndTheListGoesOn) {
  write_n(2);
  psuca.plotter = 1;
  // Both copies fields start at 7, a value that none of the refused texts contains, so an
  // overwritten count cannot go unnoticed.
  psuca.copies = 7;
  pltwork.copies = 7;
  for (const char* text : {"0", "-2", "x"}) {
    g_seen.clear();
    EXPECT_EQ(run({keyin(text), input(6), input(6)}), 1) << text;
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_NE(g_seen[1].names.find("PLTKEY"), std::string::npos) << text;
    EXPECT_EQ(psuca.copies, 7) << text;
    ev_ldclear();
  }
}

TEST_F(PltList, TheHardcopyItemShowsAndTakesAwayThePopup) {
  write_n(2);
  psuca.plotter = 1;
  // Item 1 switches the mode each time it is chosen, so two choices lead back to 0. The final
  // status is then 1, where leaving in hardcopy mode with a plotter chosen gives 2.
  EXPECT_EQ(run({choice(9024, 1), choice(9024, 1), input(6), input(6)}), 1);
  ASSERT_GE(g_seen.size(), 3u);
  EXPECT_FALSE(g_seen[0].popup);
  EXPECT_TRUE(g_seen[1].popup) << "hardcopy mode 1";
  EXPECT_NE(g_seen[1].names.find("PLTHC1"), std::string::npos);
  EXPECT_FALSE(g_seen[2].popup) << "hardcopy mode 0 again";
  EXPECT_EQ(psuca.hardcopy, 0);
}

TEST_F(PltList, HardcopyModeKeepsThePlotterAndSwitchesTheKindByOptionKey4) {
  write_n(3);
  psuca.plotter = 2;
  psuca.hardcopy = 1;
  EXPECT_EQ(run({input(6), input(6)}), 2);
  EXPECT_EQ(std::string(psuca.program, 5), "prog2");
  EXPECT_EQ(psuca.hardcopy, 1);
  // Without a plotter: hardcopy off and the request list is left.
  psuca.plotter = 0;
  // This run relies on hardcopy still being 1 from the run before, as checked above. With no
  // plotter chosen the same keys give 1 instead of 2 and clear the mode.
  EXPECT_EQ(run({input(6), input(6)}), 1);
  EXPECT_EQ(psuca.hardcopy, 0);
}

// Leaving in hardcopy mode by the exit of the list keeps the chosen plotter as the set-up
// plotter text, the name the hardcopy pop-up looks up in the plotter table.
TEST_F(PltList, HardcopyModeEndedByTheExitTakesThePlotterText) {
  write_n(3);
  psuca.plotter = 2;
  psuca.hardcopy = 1;
  // The text is wiped first, so the name found afterwards must have been put there by this run.
  std::memset(psuca.plottext, 0, sizeof psuca.plottext);
  EXPECT_EQ(run({input(6), input(6)}), 2);
  EXPECT_STREQ(psuca.plottext, "PLOTTER 2");
}

// Menu 9024 stands beside the list display's menus; its item Queue gives commands 106 and
// 108 back to the preview and the queue status list and leaves the plotter list.
TEST_F(PltList, TheQueueItemSetsTheListSwitchBackAndLeaves) {
  write_n(2);
  pltwork.listswitch = PLTW_REQLIST;
  std::vector<int32_t> menus;
  // A lambda without captures cannot reach the local vector, but it can use a static pointer. The
  // pointer must be set before run(), because the hook fires inside it.
  static std::vector<int32_t>* seen;
  seen = &menus;
  LDINPUT queue = choice(9024, 2);
  queue.at_wait = [] { seen->assign(msgarea.zmenu, msgarea.zmenu + MN_ZONES); };
  EXPECT_EQ(run({queue, input(6)}), 1);
  EXPECT_EQ(pltwork.listswitch, PLTW_FIXED);
  EXPECT_NE(std::find(menus.begin(), menus.end(), 9024), menus.end()) << "menu 9024 is shown";
  EXPECT_NE(std::find(menus.begin(), menus.end(), 3000), menus.end()) << "beside the exit";
  // Item 2 of another menu is no Queue choice.
  pltwork.listswitch = PLTW_REQLIST;
  // The status is 1 here too, since the function key ends the list, so the unchanged list switch
  // is what shows that the choice was ignored.
  EXPECT_EQ(run({choice(9026, 2), input(6)}), 1);
  EXPECT_EQ(pltwork.listswitch, PLTW_REQLIST);
}

TEST_F(PltList, LeavingByAFunctionKeyDiscardsTheCollectedRequestFiles) {
  write_n(2);
  std::filesystem::create_directories(inst.dir / "PLOT/REQUESTS");
  char name[21] = {}, oname[21] = {};
  int32_t op = 1, st = -1;
  pltu_reqfil(&op, name, &st);
  ASSERT_EQ(st, 0);
  op = -1;
  pltu_reqfil(&op, oname, &st);
  ASSERT_EQ(st, 0);
  const std::filesystem::path dir = inst.dir / "PLOT/REQUESTS";
  ASSERT_TRUE(std::filesystem::exists(dir / name));
  ASSERT_TRUE(std::filesystem::exists(dir / oname));
  // The request file name is a blank-padded field: it is filled with blanks first, and the name is
  // then copied without its terminator.
  std::memset(psuca.reqfile, ' ', sizeof psuca.reqfile);
  std::memcpy(psuca.reqfile, name, std::strlen(name));
  // The batch and named flags are set by hand to imitate a session that has already collected
  // requests. The files alone would not tell the list that something is pending.
  psuca.batch = 1;
  pltwork.nnamed = 1;
  pltwork.onamed = 1;
  EXPECT_EQ(run({input(6), input(6)}), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / name));
  EXPECT_FALSE(std::filesystem::exists(dir / oname));
  EXPECT_EQ(psuca.batch, 0);
  EXPECT_EQ(pltwork.nnamed, 0);
  EXPECT_EQ(pltwork.onamed, 0);
  EXPECT_EQ(pltwork.obatch, 0);
}

TEST_F(PltList, OptionKey4WithoutAPlotterAndNothingPendingIsZero) {
  int32_t page = 0, word = 0, st = -9;
  // The handler is called directly, without a list session, so the chosen row has to be cleared
  // here.
  plt_pltab.chosen = 0;
  plt_pltdone(page, word, st);
  EXPECT_EQ(st, 0);
}

}  // namespace

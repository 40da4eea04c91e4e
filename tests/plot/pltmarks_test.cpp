// The models named by loaded host requests, marked in a model list: the counts per row,
// the row marks of the model cards, the selection calls of the row routine, a list
// without a row routine, and the binary search against a linear one over random names.
#include "plot/pltmarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hrq_fixture.h"

using namespace hrqtest;

namespace {

// The model list of the test: sorted 20-character names, the calls it got.
struct Rows {
  // The names must stay in ascending order, because the code under test finds a model by binary
  // search.
  std::vector<std::string> names;
  std::vector<int32_t> selected;
  int32_t lookups = 0;
};
// The row routine is a plain function and gets no test object, so it reaches the current test's
// rows through this pointer, valid from SetUp to TearDown.
Rows* rows_now = nullptr;

// Operation 1 asks for the name of a row, operation 2 selects the row. Rows count from 1, and at()
// throws if a lookup leaves the list.
void row_routine(int32_t* op, int32_t* row, char* name) {
  if (*op == 1) {
    ++rows_now->lookups;
    const std::string& n = rows_now->names.at(static_cast<std::size_t>(*row - 1));
    // Exactly 20 bytes are handed over with no terminator, which is why the names go through
    // name20 first.
    std::memcpy(name, n.data(), 20);
  } else if (*op == 2) {
    rows_now->selected.push_back(*row);
  }
}

std::string name20(const std::string& s) {
  std::string t = s;
  t.resize(20, ' ');
  return t;
}

class Marks : public HrqTest {
 protected:
  Rows rows;
  void SetUp() override {
    HrqTest::SetUp();
    rows_now = &rows;
    for (const char* n : {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"})
      rows.names.push_back(name20(n));
  }
  void TearDown() override {
    // The count array belongs to the arena behind pltcom_base() and outlives the call of rplist,
    // so it is released here, before the base tear-down. Zero means that none was made.
    if (pltcom().rowcounts != 0) ut_freearr(0, pltcom_base(), pltcom().rowcounts);
    HrqTest::TearDown();
    rows_now = nullptr;
  }
  static std::string newplot(const std::string& m) { return card("  NEWPLOT  ('" + name20(m) + "'),"); }
  static std::string overplot(const std::string& m) { return card("  OVERPLOT ('" + name20(m) + "'),"); }
  static int32_t mark_of(int32_t node, int32_t cardno) {
    int32_t m = -1;
    // Cards are 80 bytes and the mark fills the last four: for card 2 it starts at 2 * 80 + 76 =
    // 236. Card 0 comes ahead of the body, so the first card of the body is number 1.
    std::memcpy(&m, reinterpret_cast<const char*>(hrq_nodeword(node, HRQ_NIMAGE)) + 80 * cardno + 76, 4);
    return m;
  }
  std::vector<int32_t> counts(int32_t n) const {
    // rowcounts is an offset, not a pointer, and rplist replaces the array on every call, so the
    // address is worked out anew each time.
    const int32_t* c = ut_wordat(pltcom_base(), pltcom().rowcounts);
    return std::vector<int32_t>(c, c + n);
  }
  static void list(int32_t n, RPL_ROWFN fn = row_routine) { rplist(&n, fn); }
};

TEST_F(Marks, NoLoadedRequests) {
  list(5);
  EXPECT_NE(pltcom().rowcounts, 0);
  EXPECT_EQ(counts(5), std::vector<int32_t>(5, 0));
  EXPECT_EQ(rows.lookups, 0) << "the row routine is never called";
  EXPECT_TRUE(rows.selected.empty());
  // A second call releases the first array.
  const std::size_t blocks = arena_stats().blocks;
  list(5);
  // An unchanged block count means that one array was released for the one newly made.
  EXPECT_EQ(arena_stats().blocks, blocks);
}

TEST_F(Marks, CountsMarksAndSelections) {
  load(1, image(1, card("REQUEST,") + newplot("BRAVO") + overplot("DELTA") + newplot("ZULU")));
  load(2, image(1, newplot("ALPHA") + overplot("DELTA") + card("  NEWPLOTS('ECHO')")));
  list(5);
  // DELTA is named in both requests and counts 2, BRAVO and ALPHA once each. ZULU has no row, and
  // the NEWPLOTS card adds nothing to ECHO.
  EXPECT_EQ(counts(5), (std::vector<int32_t>{1, 1, 0, 2, 0}));
  EXPECT_EQ(rows.selected, (std::vector<int32_t>{1, 2, 4})) << "one call per row, ascending";
  EXPECT_EQ(pltcom().mlrows, 5);
  const int32_t first = pltcom().reqfirst, second = pltcom().reqlast;
  EXPECT_EQ(mark_of(first, 1), 0) << "no model card";
  // A mark is the row number counted from 1, so BRAVO gives 2, and 0 is left free to mean no row.
  EXPECT_EQ(mark_of(first, 2), 2);
  EXPECT_EQ(mark_of(first, 3), 4);
  EXPECT_EQ(mark_of(first, 4), 0) << "a model not in the list";
  EXPECT_EQ(mark_of(second, 1), 1);
  EXPECT_EQ(mark_of(second, 3), 0) << "NEWPLOTS is no model card";
}

TEST_F(Marks, OtherUsersRequestsCountToo) {
  write_file(dir + "/ALICE_G_S_RP3", image(1, overplot("ECHO")));
  std::string t = text256(dir), n = text256("ALICE_G_S_RP3");
  ASSERT_EQ(edt(5, 0, 0, t, n), 0);
  list(5);
  EXPECT_EQ(counts(5), (std::vector<int32_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(rows.selected, std::vector<int32_t>{5});
}

TEST_F(Marks, NoRowsAndNoRowRoutine) {
  load(1, image(1, newplot("BRAVO")));
  list(0);
  EXPECT_EQ(mark_of(pltcom().reqfirst, 1), 0);
  EXPECT_EQ(rows.lookups, 0);
  // Without a row routine nothing is looked up or selected: every mark 0.
  list(5);
  EXPECT_EQ(mark_of(pltcom().reqfirst, 1), 2);
  // The mark was 2 just before, so this also shows that a new pass clears old marks instead of
  // leaving them.
  list(5, nullptr);
  EXPECT_EQ(mark_of(pltcom().reqfirst, 1), 0);
  EXPECT_EQ(counts(5), std::vector<int32_t>(5, 0));
}

TEST_F(Marks, TheBinarySearchAgreesWithALinearOne) {
  // The fixed seed gives the same names on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    rows.names.clear();
    const int n = 1 + static_cast<int>(rng() % 60);
    // Duplicates are removed after each name is added, so the loop tests the size reached rather
    // than counting its passes. Short names from six letters make duplicates and shared beginnings
    // likely.
    while (static_cast<int>(rows.names.size()) < n) {
      std::string s;
      for (int i = 0, len = 1 + static_cast<int>(rng() % 8); i < len; ++i)
        s += static_cast<char>('A' + rng() % 6);
      rows.names.push_back(name20(s));
      std::sort(rows.names.begin(), rows.names.end());
      rows.names.erase(std::unique(rows.names.begin(), rows.names.end()), rows.names.end());
    }
    std::vector<std::string> asked;
    std::string body;
    for (int i = 0; i < 20; ++i) {
      // About half of the models come from the list. The others are QQQ, which cannot be in it
      // because its names use the letters A to F.
      std::string m = rng() % 2 != 0 ? rows.names[rng() % rows.names.size()].substr(0, 8) : "QQQ";
      while (!m.empty() && m.back() == ' ') m.pop_back();
      asked.push_back(name20(m));
      body += newplot(m);
    }
    int32_t mode = 4, st = 0;
    // The marks are read from reqfirst below, so the request of the round before must be gone
    // before this one is loaded.
    rpledt(&mode, nullptr, nullptr, nullptr, &st);
    load(round, image(1, body));
    list(static_cast<int32_t>(rows.names.size()));
    for (int i = 0; i < 20; ++i) {
      const auto it = std::find(rows.names.begin(), rows.names.end(), asked[static_cast<std::size_t>(i)]);
      // The position found counts from 0 and the mark from 1, hence the added 1: the first name
      // gives 1, a missing one 0.
      const int32_t want = it == rows.names.end() ? 0 : static_cast<int32_t>(it - rows.names.begin()) + 1;
      EXPECT_EQ(mark_of(pltcom().reqfirst, i + 1), want) << asked[static_cast<std::size_t>(i)];
    }
  }
}

}  // namespace

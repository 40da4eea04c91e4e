// The pick list of host plot requests as a table of rplarb calls: blocks per request, the
// repeated pick that takes a model back, removal of entries and blocks, the full block,
// the release of the whole list, and names from buffers shorter than 20 bytes.
#include "plot/pltpick.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "datamgmt/dmmlenv.h"
#include "plot/bd_plot.h"
#include "plot/pltcom.h"
#include "tavrin.h"

namespace {

struct Block {
  std::string group, subgroup;
  int32_t disposition, rows;
  std::vector<std::pair<int32_t, std::string>> entries;
};

std::vector<Block> blocks() {
  std::vector<Block> out;
  int32_t prev = 0;
  for (int32_t b = pltcom().pickfirst; b != 0 && out.size() < 100;) {
    EXPECT_EQ(*hrq_word(b, HRQ_PREV), prev) << "back link";
    Block k;
    k.group.assign(reinterpret_cast<const char*>(hrq_word(b, HRQ_GROUP)), 20);
    k.subgroup.assign(reinterpret_cast<const char*>(hrq_word(b, HRQ_SUBGRP)), 20);
    k.disposition = *hrq_word(b, HRQ_DISP);
    k.rows = *hrq_word(b, HRQ_ROWS);
    for (int32_t e = 1; e <= hrq_entries(b); ++e) {
      const int32_t w = HRQ_ENTRYWORDS * e;
      std::string name(reinterpret_cast<const char*>(hrq_word(b, w + 2)), 20);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      k.entries.emplace_back(*hrq_word(b, w + 1), name);
    }
    out.push_back(k);
    prev = b;
    b = *hrq_word(b, HRQ_NEXT);
  }
  if (!out.empty()) {
    EXPECT_EQ(pltcom().picklast, prev) << "last block";
  }
  return out;
}

void arb(int32_t mode, int32_t row, const char* name) {
  rplarb(&mode, &row, name);
}

std::vector<std::pair<int32_t, std::string>> entries_of(size_t k) {
  const auto b = blocks();
  return k < b.size() ? b[k].entries : std::vector<std::pair<int32_t, std::string>>{};
}

class PickList : public ::testing::Test {
 protected:
  void SetUp() override {
    bd_pltcom();
    dm_mlstart();
    set_place("G", "S");
    before = arena_stats().blocks;
  }
  void TearDown() override {
    arb(5, 0, "");
    EXPECT_EQ(arena_stats().blocks, before) << "every block released";
    dm_mlstart();
  }
  static void set_place(const char* g, const char* s) {
    std::memset(pltcom().group, 0, 21);
    std::memset(pltcom().subgroup, 0, 21);
    std::memcpy(pltcom().group, g, std::strlen(g));
    std::memcpy(pltcom().subgroup, s, std::strlen(s));
  }
  std::size_t before = 0;
};

using E = std::vector<std::pair<int32_t, std::string>>;

TEST_F(PickList, ModesAsATable) {
  arb(2, 1, "A");
  EXPECT_TRUE(blocks().empty()) << "mode 2 on an empty list records nothing";
  arb(4, 1, "A");
  EXPECT_TRUE(blocks().empty());
  pltcom().disposition = 3;
  pltcom().mlrows = 40;
  arb(1, 1, "A");
  arb(2, 2, "B");
  arb(9, 3, "C");  // another mode acts as 2
  arb(3, 4, "D");  // nothing
  arb(1, 5, "E");
  auto b = blocks();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].entries, (E{{1, "A"}, {2, "B"}, {3, "C"}}));
  EXPECT_EQ(b[1].entries, (E{{5, "E"}}));
  EXPECT_EQ(b[0].group, std::string("G") + std::string(19, '\0'));
  EXPECT_EQ(b[0].subgroup, std::string("S") + std::string(19, '\0'));
  EXPECT_EQ(b[0].disposition, 3);
  EXPECT_EQ(b[0].rows, 40);
  // The words after an entry's name are blanks (the row's status text of the list).
  const int32_t first = pltcom().pickfirst;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(hrq_word(first, HRQ_ENTRYWORDS + 7)), 40),
            std::string(40, ' '));
  // With the first-pick field at 0 a held model is taken back, in either mode.
  pltcom().firstpick = 0;
  arb(1, 5, "E");
  b = blocks();
  ASSERT_EQ(b.size(), 1u) << "entry 1 went and its block with it";
  arb(2, 2, "B");
  EXPECT_EQ(entries_of(0), (E{{1, "A"}, {3, "C"}})) << "taken back";
  arb(2, 2, "B");
  EXPECT_EQ(entries_of(0), (E{{1, "A"}, {3, "C"}, {2, "B"}})) << "picked again: added";
  arb(4, 9, "C");
  EXPECT_EQ(entries_of(0), (E{{1, "A"}, {2, "B"}}));
  arb(4, 9, "Z");
  EXPECT_EQ(entries_of(0), (E{{1, "A"}, {2, "B"}})) << "mode 4 adds nothing";
  arb(1, 5, "E");
  EXPECT_EQ(blocks().size(), 2u) << "picked again: added";
}

TEST_F(PickList, OnlyTheLastBlockOfTheGroupIsSearchedAndAllGetTheRowCount) {
  pltcom().firstpick = 0;
  arb(1, 1, "A");
  set_place("H", "S");
  arb(1, 2, "B");
  set_place("G", "S");
  arb(1, 3, "C");
  pltcom().mlrows = 77;
  arb(1, 1, "A");  // the first block of G/S holds it, but only the last one is searched
  const auto b = blocks();
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].rows, 77);
  EXPECT_EQ(b[1].rows, 0) << "another group";
  EXPECT_EQ(b[2].rows, 77);
  EXPECT_EQ(b[3].entries, (E{{1, "A"}}));
  // Removing a middle block relinks its neighbours (blocks() checks both links).
  const int32_t b2 = *hrq_word(pltcom().pickfirst, HRQ_NEXT);
  const int32_t b3 = *hrq_word(b2, HRQ_NEXT);
  rpl_arbdel(1, 1, b3, *hrq_word(b3, HRQ_NEXT), b2);
  const auto c = blocks();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[1].entries, (E{{2, "B"}}));
  EXPECT_EQ(c[2].entries, (E{{1, "A"}}));
  // And the last block.
  const int32_t last = pltcom().picklast;
  rpl_arbdel(1, 1, last, 0, *hrq_word(last, HRQ_PREV));
  EXPECT_EQ(blocks().size(), 2u);
}

TEST_F(PickList, EntriesMoveUpAndTheBlockIsFullAt201) {
  arb(1, 1, "M1");
  for (int32_t i = 2; i <= 5; ++i) arb(2, i, ("M" + std::to_string(i)).c_str());
  const int32_t b = pltcom().pickfirst;
  rpl_arbdel(3, 5, b, 0, 0);
  EXPECT_EQ(entries_of(0), (E{{1, "M1"}, {2, "M2"}, {4, "M4"}, {5, "M5"}}));
  for (int32_t i = 5; i <= 201; ++i) arb(2, 100 + i, "X");
  EXPECT_EQ(hrq_entries(b), 201);
  arb(2, 999, "Y");
  EXPECT_EQ(hrq_entries(b), 201) << "the 202nd pick is not recorded";
  EXPECT_EQ(entries_of(0).back(), (std::pair<int32_t, std::string>{301, "X"}));
  rpl_arbdel(1, 201, b, 0, 0);
  EXPECT_EQ(pltcom().pickfirst, 0);
}

TEST_F(PickList, NamesFromShortAndFullBuffers) {
  // A heap buffer of exactly 5 bytes: nothing is written into it, nothing read beyond it.
  auto shortname = std::make_unique<char[]>(5);
  std::memcpy(shortname.get(), "abcd", 5);
  arb(1, 1, shortname.get());
  EXPECT_STREQ(shortname.get(), "abcd");
  // Exactly 20 characters and no zero byte within them.
  auto full = std::make_unique<char[]>(20);
  std::memcpy(full.get(), "ABCDEFGHIJKLMNOPQRST", 20);
  arb(2, 2, full.get());
  EXPECT_EQ(entries_of(0), (E{{1, "abcd"}, {2, "ABCDEFGHIJKLMNOPQRST"}}));
  int32_t mode = 1, row = 3;
  rplarb(&mode, &row, nullptr);
  EXPECT_EQ(entries_of(1), (E{{3, ""}}));
}

TEST_F(PickList, AChangedDispositionMarksTheRequestsFirstRow) {
  MLENV env{};
  std::string rows(3 * 40, ' ');
  for (int r = 0; r < 3; ++r) rows.replace(static_cast<std::size_t>(r) * 40 + 19, 3, "old");
  env.count = 3;
  env.rowlen = 40;
  env.namewidth = 10;
  env.rows = rows.data();
  dm_mlstack.env[0] = &env;
  dm_mlstack.depth = 0;
  int32_t f = 37, v = 0, perrow = 0;
  rplcom(&f, &v, &perrow, nullptr);
  pltcom().disposition = 1;
  arb(1, 2, "A");
  arb(2, 3, "B");
  EXPECT_EQ(rows.substr(40 + 19, 3), "old") << "same disposition: no status text";
  pltcom().disposition = 2;
  arb(2, 1, "C");
  EXPECT_NE(rows.substr(40 + 19, 3), "old") << "the status column of entry 1's row";
  EXPECT_EQ(rows.substr(80 + 19, 3), "old");
  EXPECT_EQ(blocks()[0].disposition, 2);
  dm_mlstart();
}

}  // namespace

#include <cstring>
#include <vector>

#include "base/arena.h"
#include "model/elarray.h"
#include "model/hooks.h"
#include "model/propblk.h"
#include "model/sellist.h"
#include "support/elstore_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

using MdTab = StoreTest;

TEST_F(MdTab, StartUpLeavesTheAliasModelCurrentAndRunsOnce) {
  int32_t h = -1;
  getmdl(&h);
  EXPECT_EQ(h, MD_SLOT_ALIAS);
  char name[MR_NAMELEN];
  int32_t alias = MD_SLOT_ALIAS;
  EXPECT_EQ(gtcslt(&alias, name), 0);
  EXPECT_STREQ(name, "Alias Model");
  EXPECT_EQ(std::string(md_insig[0].text, 4), "DERU");
  int32_t st = 0;
  md_micainit(md_anchor(), st);
  EXPECT_EQ(st, 4);
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(md_ctl.pages[p], md_ctl.pages[0]);
  }
  EXPECT_EQ(md_ctl.pages[5], 0u);
  EXPECT_EQ(md_ctl.curpage, 1);
}

TEST_F(MdTab, HandleEquivalence) {
  tm_newmodel(3);
  tm_newmodel(7);  // current now
  md_select(3);
  struct Case {
    int32_t a, b;
    int32_t same, valid, user, exists;
  } cases[] = {
      {3, 3, -1, -1, -1, 1},
      {0, 3, -1, -1, -1, 1},         // slot 0 is the current model
      {0x0103, 3, -1, -1, -1, 1},    // page 1 is the current page
      {0x0203, 3, -1, -1, -1, 1},    // page 2 shares the block
      {0x7F0003, 3, -1, -1, -1, 1},  // the upper half is not examined
      {7, 3, 0, -1, -1, 1},
      {9, 10, -1, 0, 0, 0},     // two empty slots compare equal
      {0x0503, 3, 0, 0, 0, 0},  // page 5 does not exist
      {0x0603, 3, 0, 0, 0, 0},  // page byte out of range
      {231, 3, 0, 0, 0, 0},     // slot byte out of range
      {MD_SLOT_ALIAS, MD_SLOT_ALIAS, -1, -1, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(md_same(c.a, c.b), c.same) << std::hex << c.a;
    EXPECT_EQ(md_isvalid(c.a), c.valid) << std::hex << c.a;
    EXPECT_EQ(md_isuser(c.a), c.user) << std::hex << c.a;
    EXPECT_EQ(md_exists(c.a), c.exists) << std::hex << c.a;
  }
}

TEST_F(MdTab, SelectEdgeCases) {
  tm_newmodel(4);
  int32_t h = 0;
  getmdl(&h);
  EXPECT_EQ(h, 4);
  md_select(0);  // clears slot 0, keeps the current-model word
  EXPECT_EQ(md_isvalid(0), 0);
  getmdl(&h);
  EXPECT_EQ(h, 4);
  md_select(12);  // empty slot: nothing happens
  EXPECT_EQ(md_curhdl(), 4);
  md_select(0x0204);  // page 2 shares the current block: no page switch
  EXPECT_EQ(md_ctl.curpage, 1);
  EXPECT_EQ(md_same(0, 4), -1);
}

TEST_F(MdTab, PageSplitAndJoinSequences) {
  int32_t st = 0;
  tm_newmodel(5);
  int32_t no = 0, h = 5;
  md_mdlno(1, h, no);
  ASSERT_GT(no, 0);
  EXPECT_EQ((md_numtab.hdl[no] >> 8) & 255, 1);
  // Page 1 splits from pages 2-4: the existing models stay with page 4 (the last sharer).
  md_pagectl(1, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(md_ctl.pages[1], md_ctl.pages[2]);
  EXPECT_EQ(md_ctl.pages[0], md_ctl.pages[1]);
  EXPECT_EQ((md_numtab.hdl[no] >> 8) & 255, 4);
  EXPECT_EQ(md_isvalid(5), 0) << "the new page holds no user model";
  EXPECT_EQ(md_isvalid(0x0405), -1);
  EXPECT_EQ(md_isvalid(MD_SLOT_ALIAS), -1) << "a fresh alias model";
  // A second split of a page that has its own block does nothing.
  addr32 blk = md_ctl.pages[1];
  md_pagectl(1, 1, st);
  EXPECT_EQ(md_ctl.pages[1], blk);
  // Page 2 joins the current block: its shared block stays with page 4, re-tagged.
  md_pagectl(2, 2, st);
  EXPECT_EQ(md_ctl.pages[2], md_ctl.pages[0]);
  EXPECT_EQ((md_numtab.hdl[no] >> 8) & 255, 4);
  EXPECT_EQ(md_isvalid(0x0405), -1);
  // Page 3 releases: page 4 still shares, so nothing is closed.
  md_pagectl(3, 3, st);
  EXPECT_EQ(md_ctl.pages[3], 0u);
  EXPECT_EQ(md_isvalid(0x0405), -1);
  // Page 4 joins: it was the block's only page, so its models are closed.
  md_pagectl(2, 4, st);
  EXPECT_EQ(md_ctl.pages[4], md_ctl.pages[0]);
  EXPECT_EQ(md_isvalid(0x0405), 0);
  EXPECT_EQ(md_numtab.hdl[no], 0) << "the closed model's number is free again";
}

TEST_F(MdTab, SetpageSwapsPageState) {
  int32_t st = 0;
  tm_newmodel(2);
  int32_t mode = 2, h = 2;
  actvmd(&mode, &h);
  md_pagectl(1, 1, st);  // page 1 gets its own block, page 4 keeps model 2
  EXPECT_EQ(md_ctl.active, 2) << "the active model stays live after the split";
  tm_newmodel(9);
  md_setpage(4);
  EXPECT_EQ(md_ctl.curpage, 4);
  EXPECT_EQ(md_ctl.active, 2);
  EXPECT_EQ(md_isvalid(2), -1);
  EXPECT_EQ(md_isvalid(9), 0);
  md_setpage(1);
  EXPECT_EQ(md_isvalid(9), -1);
  EXPECT_EQ(md_isvalid(0x0402), -1);
}

// Switching to a page that shares the current block saves the live reference list into
// that block and takes it back from there: the list stays live, nothing is lost.
TEST_F(MdTab, SetpageToASharedBlockKeepsTheLiveReferenceList) {
  ASSERT_EQ(md_ctl.pages[2], md_ctl.pages[0]);
  sel_list.array = 4096;
  sel_list.capacity = 64;
  sel_list.count = 3;
  md_setpage(2);
  EXPECT_EQ(md_ctl.curpage, 2);
  EXPECT_EQ(sel_list.array, 4096);
  EXPECT_EQ(sel_list.capacity, 64);
  EXPECT_EQ(sel_list.count, 3);
  EXPECT_EQ(md_page(2)->selarr, 0) << "the saved words of the new page are cleared";
  md_setpage(2);
  EXPECT_EQ(sel_list.array, 4096);
  EXPECT_EQ(sel_list.count, 3);
  sel_list.array = sel_list.capacity = sel_list.count = 0;
}

TEST_F(MdTab, ScratchPage) {
  int32_t page = -1, st = -1;
  md_scratch(page, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(page, 5);
  EXPECT_EQ(md_ctl.curpage, 5);
  md_scratch(page, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(page, 0);
  md_scratchfree(4, st);
  EXPECT_EQ(st, 1);
  md_scratchfree(5, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_ctl.pages[5], 0u);
  EXPECT_NE(md_ctl.pages[0], 0u);
  EXPECT_NE(md_ctl.curpage, 5) << "a released page never stays current";
  md_scratchfree(5, st);
  EXPECT_EQ(st, 1);
}

TEST(MdTabUnstarted, ScratchPageOfAStoreNeverStartedIsRefused) {
  // Only the start values, as in a new process where blkall alone has run: no page block.
  arena_reset_for_tests();
  md_ctlstart();
  blkall();
  ASSERT_EQ(md_ctl.pages[0], 0u);
  int32_t page = -1, st = -1;
  md_scratch(page, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(page, 0);
  EXPECT_EQ(md_ctl.pages[MD_SCRATCHPAGE], 0u) << "nothing is left behind";
  md_scratchfree(MD_SCRATCHPAGE, st);
  EXPECT_EQ(st, 1);
}

TEST_F(MdTab, ModelNumbers) {
  tm_newmodel(6);
  int32_t h = 0, no = 0, st = 0;
  md_mdlno(1, h, no);  // handle 0: the current model
  EXPECT_EQ(no, 1);
  EXPECT_EQ(md_numtab.hdl[1], 0x0106);
  int32_t again = 0;
  md_mdlno(1, h, again);
  EXPECT_EQ(again, 1);
  int32_t back = 0;
  md_mdlno(2, back, no);
  EXPECT_EQ(back, 0x0106);
  for (int n = 2; n <= 255; ++n) md_numtab.hdl[n] = 0x0101;
  tm_newmodel(8);
  md_newmdlno(8, no, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(no, 0);
  md_setkeepno(1, 1);
  EXPECT_EQ(md_numtab.hdl[1], 0);
}

TEST_F(MdTab, SplithdlModes) {
  tm_newmodel(11);
  int32_t page = 0, slot = 0;
  md_splithdl(0, 0, page, slot);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(slot, 11);
  md_splithdl(1, 0x0100, page, slot);
  EXPECT_EQ(page, 0);
  EXPECT_EQ(slot, 11);
  md_splithdl(1, 0x0203, page, slot);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(slot, 3);
}

TEST_F(MdTab, CountAndOverlay) {
  tm_newmodel(2);
  tm_newmodel(5);
  EXPECT_EQ(qtpmdl(), 5);
  int32_t n = 0;
  md_countmdl(1, n);
  EXPECT_EQ(n, 2);
  int32_t st = 0, mode = -1;
  md_setovmd(2, st);
  gtovmd(&mode);
  EXPECT_EQ(mode, 2);
}

std::vector<int32_t> g_events;
void record_event4(const int32_t& c1, int32_t* a1, const int32_t&, int32_t*, const int32_t&,
                   int32_t*) {
  g_events.push_back(c1);
  g_events.push_back(a1[0]);
  g_events.push_back(a1[1]);
}

TEST_F(MdTab, ActiveModelStoredInTheModelList) {
  int32_t h = tm_newmodel(3);
  // Root element with entry 16, the model list element.
  ELEM_REF root = tm_newelem(h, 1, 0, 17);
  ELEM_REF list = tm_newelem(h, 3100, 0, 4);
  ASSERT_EQ(root.off, 1);
  el_putwords(root, 1, 16, &list.off);
  int32_t w0 = 0x1234;
  el_putwords(list, 1, 0, &w0);
  int32_t st = 0;
  md_hookadd(4, record_event4, st);
  g_events.clear();
  int32_t mode = 2, act = 3;
  actvmd(&mode, &act);
  int32_t got = 0;
  el_getwords(list, 1, 0, &got);
  EXPECT_EQ(got, (3 << 16) | 0x1234) << "the low half is kept";
  EXPECT_EQ(g_events, (std::vector<int32_t>{2, 0, 3}));
  mode = 3;
  int32_t stored = 0;
  actvmd(&mode, &stored);
  EXPECT_EQ(stored, 3);
  mode = 1;
  int32_t a = 0;
  actvmd(&mode, &a);
  EXPECT_EQ(a, 3);
}

// Leaving overlay mode 3: a copy-link record (3998) whose first integer names a group and
// whose related element is a named group moves that group's members into the group of the
// name; leaving another mode, or a related element of another type, merges nothing.
class OverlayMerge : public ElStore {
 protected:
  // A record linked as el_newrec links it: under its type's record kind in the main view.
  ELEM_REF rec(int32_t type, int32_t n) {
    int32_t d[8] = {type, 0, 0, 0, 0, 0, 0, 0};
    double v[1] = {0.0};
    int32_t id = 0, st = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, n, v, id, r, st);
    EXPECT_EQ(st, 0);
    return r;
  }
};

TEST_F(OverlayMerge, LeavingModeThreeMergesLinkedGroups) {
  struct Case {
    const char* what;
    int32_t from;
    int32_t reltype;
    bool merged;
  };
  const Case cases[] = {
      {"mode 3, named group", 3, 3012, true},
      {"mode 2", 2, 3012, false},
      {"related element not a named group", 3, 3013, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ELEM_REF m1 = line(), m2 = line(), m3 = line();
    ELEM_REF first = rec(3012, 0);
    tm_addcomp(first, m1);
    tm_addcomp(first, m2);
    ELEM_REF named = rec(c.reltype, 0);
    tm_addcomp(named, m3);
    char name[21] = "NAMED               ";
    name[5] = static_cast<char>('0' + (&c - cases));
    int32_t words[5];
    std::memcpy(words, name, sizeof words);
    int32_t st = 0;
    el_putsub(named, 3, 0, 0, 5, words, st);
    ASSERT_EQ(st, 0);
    ELEM_REF link = rec(3998, 1);
    el_putints(link, 1, 0, &first.off);
    relate(link, named);
    ASSERT_EQ(check(), "");
    md_setovmd(c.from, st);
    md_setovmd(0, st);
    EXPECT_EQ(st, 0);
    int32_t mode = -1;
    gtovmd(&mode);
    EXPECT_EQ(mode, 0);
    if (c.merged) {
      EXPECT_FALSE(alive(first));
      std::vector<int32_t> got = comps(named);
      while (!got.empty() && got.back() == 0) got.pop_back();  // free places at the end
      EXPECT_EQ(got, (std::vector<int32_t>{m3.off, m1.off, m2.off}));
    } else {
      EXPECT_TRUE(alive(first));
      EXPECT_EQ(comps(named), std::vector<int32_t>{m3.off});
    }
    EXPECT_EQ(check(), "");
  }
}

}  // namespace

/*
 * Exercises the model list of a model: the entry behind a model reference, and the word lists
 * stored by slot number. Each test starts from model 1 with just a root element, and the model
 * list is added later so that calls made without one can be tested too. Entries go in through
 * dt_insubent and come back through dt_getsubent. Word lists are found through a directory
 * element, which data word 1 of the model list names.
 */
#include "datatran/dtsubent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/root.h"
#include "support/model_checker.h"

namespace {

class SubEnt : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    h = tm_newmodel(1);
    md_select(h);
    int32_t st = 0, idx = 0;
    const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, idx, st);
    ASSERT_EQ(root.off, 1);
  }
  // Kept out of SetUp because the word list test first needs a model that has no list.
  void mklist() {
    int32_t st = 0, idx = 0;
    const int32_t ld[8] = {DT_MLISTTYPE, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 8, list, idx, st);
    md_setrootent(1, 17, root, list, 0, st);
    ASSERT_EQ(st, 0);
  }
  // A model reference in slot 2's entry of the model list.
  ELEM_REF mref() {
    // Model 2 is made and named first; md_select(h) then goes back to model 1, where the list is
    // built and model 2 is registered.
    tm_newmodel(2);
    md_setname(2, "PART-7", 6);
    md_select(h);
    mklist();
    ELEM_REF r{0, 0};
    int32_t st = 0;
    md_regmodel(2, r, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  int32_t h = 0;
  ELEM_REF root{0, 0}, list{0, 0};
};

TEST_F(SubEnt, EntryRoundTrip) {
  const ELEM_REF r = mref();
  // The -1 values show that the call itself sets the words checked below.
  int32_t e[DT_ENTRYWORDS] = {-1, -1, -1, -1, -1, -1};
  char name[24], text[28];
  int32_t st = -1;
  dt_getsubent(r, e, name, text, st, 24);
  ASSERT_EQ(st, 0);
  // md_regmodel packs (0, 1, slot, 0): second switch 1, priority 2.
  EXPECT_EQ(e[1], 1);
  EXPECT_EQ(e[3], 2);
  EXPECT_EQ(e[4], 0);
  EXPECT_EQ(e[5], 0);
  EXPECT_EQ(e[2], el_getcolor(r));
  // Six characters and 18 blanks fill all 24 places, leaving no room for a final null, so the
  // strings are built with explicit lengths.
  EXPECT_EQ(std::string(name, 24), "PART-7" + std::string(18, ' '));
  EXPECT_EQ(std::string(text, 28), std::string(28, ' '));
  struct Case {
    int32_t in[6], out[6];
  } cases[] = {
      {{1, 0, 5, 17, 3, 9}, {1, 0, 5, 17, 3, 0}},
      {{0, 1, 12, -40, 255, 0}, {0, 1, 12, 40, 255, 0}},  // |priority| is stored
      {{1, 1, 0, 200, 0, 0}, {1, 1, 0, 200, 0, 0}},
  };
  // The sixth word is not kept: 9 goes in and 0 comes back. The sign of the fourth is dropped, so
  // -40 returns as 40.
  for (const Case& c : cases) {
    dt_insubent(r, c.in, st);
    ASSERT_EQ(st, 0);
    int32_t back[DT_ENTRYWORDS];
    dt_getsubent(r, back, nullptr, nullptr, st);
    ASSERT_EQ(st, 0);
    for (int k = 0; k < DT_ENTRYWORDS; ++k) EXPECT_EQ(back[k], c.out[k]) << k;
  }
  // The last case is still stored here: 0, 1, 200 (0xC8) and 0 make 0x0001C800.
  int32_t w0 = 0;
  el_getwords(r, 1, 0, &w0);
  EXPECT_EQ(static_cast<uint32_t>(w0), 0x0001C800u) << "bytes 0, switch, priority, fourth";
  // The model record's colour word follows its entry.
  md_setw19(2);
  // The last case stored colour 0, so the record of model 2 must show 0 as well.
  EXPECT_EQ(md_recptr(2)[MR_COLOUR], 0);
}

TEST_F(SubEnt, OtherTypesGiveStatusOne) {
  mref();
  int32_t st = 0, idx = 0;
  const int32_t d[8] = {3, 0, 1, 0, 0, 7, 0, 0};
  ELEM_REF line{0, 0};
  el_create(d, 13, line, idx, st);
  std::vector<int32_t> before(13);
  el_getwords(line, 13, 0, before.data());
  int32_t e[DT_ENTRYWORDS] = {9, 9, 9, 9, 9, 9};
  dt_getsubent(line, e, nullptr, nullptr, st);
  EXPECT_EQ(st, 1);
  // A refused read leaves the caller's array as it was.
  EXPECT_EQ(e[0], 9) << "nothing set";
  const int32_t in[6] = {0, 1, 2, 3, 4, 5};
  dt_insubent(line, in, st);
  EXPECT_EQ(st, 1);
  std::vector<int32_t> after(13);
  el_getwords(line, 13, 0, after.data());
  EXPECT_EQ(before, after);
  EXPECT_EQ(el_getcolor(line), 7);
  dt_getsubent(ELEM_REF{h, 0}, e, nullptr, nullptr, st);
  EXPECT_EQ(st, 1);
  dt_getsubent(ELEM_REF{h, 1 + 11 * 5000}, e, nullptr, nullptr, st);
  EXPECT_EQ(st, 1) << "an offset past the element array";
}

TEST_F(SubEnt, WordListsOfTheModelList) {
  const int32_t w[3] = {2, 0x01020300, 0x03040500};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  // Slot 1 and the words are valid, so status 2 comes from the absent list alone.
  dt_mlistput(1, 3, w, ref, st);
  EXPECT_EQ(st, 2) << "no model list";
  mklist();
  dt_mlistput(0, 3, w, ref, st);
  EXPECT_EQ(st, 1);
  dt_mlistput(21, 3, w, ref, st);
  EXPECT_EQ(st, 1);
  dt_mlistput(4, 3, w, ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(ref), DT_MSETTYPE);
  const ELEM_REF dir = dt_mdirof(h);
  ASSERT_NE(dir.off, 0);
  EXPECT_EQ(el_datlen(dir), DT_MDIRWORDS);
  int32_t word1 = 0;
  el_getwords(list, 1, 1, &word1);
  EXPECT_EQ(word1, dir.off) << "data word 1 of the model list names the directory";
  int32_t d[DT_MDIRWORDS] = {};
  el_getwords(dir, DT_MDIRWORDS, 0, d);
  // Slot n uses directory word n - 1, so slot 4 fills word 3 and the others stay 0.
  for (int k = 0; k < DT_MDIRWORDS; ++k) EXPECT_EQ(d[k], k == 3 ? ref.off : 0) << k;
  int32_t back[3] = {};
  el_getwords(ref, 3, 0, back);
  EXPECT_EQ(std::vector<int32_t>(back, back + 3), std::vector<int32_t>(w, w + 3));
  // The second name stores into the same element, with a new length.
  const int32_t w2[1] = {0};
  ELEM_REF again{0, 0};
  dt_inmodel2(4, 1, w2, again, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(again.off, ref.off);
  EXPECT_EQ(el_datlen(ref), 1);
  // A directory word that names another element gets a new directory.
  el_putwords(list, 1, 1, &root.off);
  // The root is an element but not a directory, so offset 0 comes back and the next store must
  // build a new directory.
  EXPECT_EQ(dt_mdirof(h).off, 0);
  dt_mlistput(2, 3, w, ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(dt_mdirof(h).off, 0);
  EXPECT_NE(dt_mdirof(h).off, root.off);
}

}  // namespace

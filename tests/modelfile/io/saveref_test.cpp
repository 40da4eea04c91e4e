// The save path's symbol-loop test: a model of the model list that leads back to the model
// being written, through symbol definitions or instances, nesting limits and cycles that
// do not pass the target.
#include <gtest/gtest.h>

#include "base/blkall.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/io/mfsaveref.h"
#include "modelfile/io/mfwrite.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

class MfSaveRef : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    bd_mfcastart();
    int32_t st = -1;
    strtdr("Top", &st);
    ASSERT_EQ(st, 0);
  }
  // An empty model in the slot.
  void model(int32_t slot) {
    int32_t st = -1;
    mf_newdrw(slot, 0, "M", st);
    ASSERT_EQ(st, 0);
  }
  // Puts a model-reference element for model to into the model list (root entry 1) of
  // model from; returns it.
  ELEM_REF reg(int32_t from, int32_t to) {
    const int32_t saved = md_curhdl();
    md_select(from);
    const int32_t desc[8] = {3101, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF r{0, 0};
    int32_t idx = 0, st = 0;
    el_create(desc, 13, r, idx, st);
    EXPECT_EQ(st, 0);
    int32_t w0 = (1 << 16) | (to << 8);
    el_putwords(r, 1, 0, &w0);
    ELEM_REF list{0, 0};
    md_rootent(from, 1, list, st);
    EXPECT_EQ(st, 0);
    el_addmember(list, -1, r, st);
    EXPECT_EQ(st, 0);
    md_select(saved);
    return r;
  }
  // A symbol definition in model from whose value 5 names the reference element.
  void definition(int32_t from, const ELEM_REF& ref) {
    const int32_t saved = md_curhdl();
    md_select(from);
    const int32_t desc[8] = {2001, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t idx = 0, st = 0;
    el_create(desc, 8, e, idx, st);
    ASSERT_EQ(st, 0);
    int32_t v = ref.off;
    el_putints(e, 1, 5, &v);
    md_select(saved);
  }
  // An instance in model from designating entry 1, whose index is the model-list number
  // n and whose designated word is word.
  void instance(int32_t from, int32_t sub, int32_t n, int32_t word) {
    const int32_t saved = md_curhdl();
    md_select(from);
    ELEM_REF tab{0, 0};
    int32_t st = 0;
    md_rootent(from, 2, tab, st);
    ASSERT_EQ(st, 0);
    int32_t w[2] = {n, word};
    el_putwords(tab, 2, 1, w);
    const int32_t desc[8] = {2002, sub, 0, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t idx = 0;
    el_create(desc, 8, e, idx, st);
    ASSERT_EQ(st, 0);
    int32_t one = 1;
    el_putints(e, 1, 5, &one);
    md_select(saved);
  }
  int32_t listcheck(int32_t mask = 0) {
    md_select(1);
    int32_t st = -1;
    mf_listrefchk(mask, st);
    return st;
  }
};

TEST_F(MfSaveRef, NoListOrNoLoopIsClean) {
  EXPECT_EQ(listcheck(), 0);
  model(2);
  reg(1, 2);
  EXPECT_EQ(listcheck(), 0) << "a listed model without symbols";
  model(3);
  definition(2, reg(2, 3));
  EXPECT_EQ(listcheck(), 0) << "a definition that leads elsewhere";
  EXPECT_EQ(md_curhdl(), 1);
}

TEST_F(MfSaveRef, DefinitionLeadingBackIsFound) {
  model(2);
  reg(1, 2);
  definition(2, reg(2, 1));
  EXPECT_EQ(listcheck(), MF_REFREACHED);
  int32_t st = -1;
  mf_refcycle(0, ELEM_REF{1, 0}, ELEM_REF{2, 0}, st);
  EXPECT_EQ(st, MF_REFREACHED);
  mf_refcycle(0, ELEM_REF{3, 0}, ELEM_REF{2, 0}, st);
  EXPECT_EQ(st, 0) << "another target is not reached";
}

TEST_F(MfSaveRef, IndirectLoopIsFound) {
  model(2);
  model(3);
  reg(1, 2);
  definition(2, reg(2, 3));
  definition(3, reg(3, 1));
  EXPECT_EQ(listcheck(), MF_REFREACHED);
}

TEST_F(MfSaveRef, InstancesCountOnlyForTheirKeyAndSubtypes) {
  struct Case {
    int32_t sub, word, key, want;
  };
  const Case cases[] = {{0, 7, 7, MF_REFREACHED},
                        {1, 7, 7, MF_REFREACHED},
                        {10, 7, 7, MF_REFREACHED},
                        {2, 7, 7, 0},
                        {0, 7, 8, 0},
                        {0, 0, 0, MF_REFREACHED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub " << c.sub << " word " << c.word << " key " << c.key);
    SetUp();
    model(2);
    reg(1, 2);
    reg(2, 1);  // entry 1 of model 2's list names model 1
    instance(2, c.sub, 1, c.word);
    EXPECT_EQ(listcheck(c.key), c.want);
  }
}

TEST_F(MfSaveRef, CycleBesideTheTargetEndsAtTheNestingLimit) {
  model(2);
  model(3);
  reg(1, 2);
  definition(2, reg(2, 3));
  definition(3, reg(3, 2));
  EXPECT_EQ(listcheck(), MF_REFDEEP);
  EXPECT_EQ(md_curhdl(), 1);
}

TEST_F(MfSaveRef, EightLevelsAreFollowedNineAreNot) {
  // A chain 2 -> 3 -> ... -> k -> 1: levels beyond the first scan are counted.
  for (int32_t last : {9, 10, 11}) {
    SCOPED_TRACE(last);
    SetUp();
    for (int32_t s = 2; s <= last; ++s) model(s);
    reg(1, 2);
    for (int32_t s = 2; s < last; ++s) definition(s, reg(s, s + 1));
    definition(last, reg(last, 1));
    int32_t st = -1;
    mf_refcycle(0, ELEM_REF{1, 0}, ELEM_REF{2, 0}, st);
    EXPECT_EQ(st, last <= 10 ? MF_REFREACHED : MF_REFDEEP);
  }
}

TEST_F(MfSaveRef, WriterReportsALoopAs97) {
  model(2);
  reg(1, 2);
  definition(2, reg(2, 1));
  md_select(1);
  int32_t ft = 3, st = -1;
  mf_prepsave(0, 1, ft, st);
  EXPECT_EQ(st, 97);
}

}  // namespace

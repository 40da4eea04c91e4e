// The upgrade driver: which steps run for which level, how their statuses propagate, the
// context it pushes, and the steps of the levels this system writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/blkall.h"
#include "model/attr.h"
#include "model/ctx.h"
#include "model/model.h"
#include "model/root.h"
#include "modelfile/mfload.h"
#include "modelfile/mfstore.h"
#include "modelfile/mfupg.h"
#include "modelfile/pending_modelfile.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"

namespace {

// The recording steps are plain functions without an object of their own, so the order of calls
// and the statuses to answer are kept at file scope and reset in SetUp.
std::vector<std::string> calls;
int32_t answer_lt26 = 0, answer_lt28 = 0, answer_pri30 = 0;

void rec_lt26(const int32_t&, const int32_t&, int32_t& st) {
  calls.push_back("lt26");
  st = answer_lt26;
}
void rec_lt28(const int32_t&, const int32_t&, int32_t& st) {
  calls.push_back("lt28");
  st = answer_lt28;
}
void rec_pri30(const int32_t&, const int32_t&, int32_t& st) {
  calls.push_back("pri30");
  st = answer_pri30;
}
// Answers -1 in every load, so the loads expected to return 0 also prove that this status is
// ignored.
void rec_mid(const int32_t&, const int32_t&, int32_t& st) {
  calls.push_back("mid");
  st = -1;  // not examined
}

class MfUpg : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
    calls.clear();
    answer_lt26 = answer_lt28 = answer_pri30 = 0;
  }
  // Loads the fixture model of a level with flag 2 through the recording steps.
  int32_t load(int32_t level, int32_t writer = 29) {
    // The model is built in slot 5, turned into file bytes and read back into slot 6. The level
    // goes into the file separately from the writer level, which is why one model serves all rows.
    int32_t h = mf_testmodel(5, writer);
    std::vector<int32_t> e, d;
    int32_t fh = 0;
    mf_arrays(h, e, d, fh);
    MfFile f;
    f.level = level;
    f.elem = e;
    f.data = d;
    f.freehead = fh;
    // The step table is global. It is replaced just before loading, and mf_upgstart is called
    // after it so that the recorders do not serve later tests.
    mf_upgsteps = MF_UPGSTEPS{rec_lt26, rec_lt28, rec_pri30, rec_mid};
    int32_t depth = ctx_stack.top;
    int32_t st = mf_loadbytes(mf_filebytes(f), 2, 6);
    // The depth must match after refused loads too, so whatever context is pushed has to be popped
    // on the error paths.
    EXPECT_EQ(ctx_stack.top, depth) << level;
    mf_upgstart();
    return st;
  }
};

std::string joined() {
  std::string s;
  for (auto& c : calls) s += (s.empty() ? "" : " ") + c;
  return s;
}

}  // namespace

TEST_F(MfUpg, StepMatrixByLevel) {
  struct Row {
    int32_t level;
    const char* steps;
  } rows[] = {{29, "pri30 mid"},           {28, "pri30 mid"},           {27, "lt28 pri30 mid"},
              {26, "lt28 pri30 mid"},      {25, "lt26 lt28 pri30 mid"}, {24, "lt26 lt28 pri30 mid"}};
  // Going down the levels, lt28 joins at 27 and lt26 at 25, ahead of the steps already there;
  // pri30 and mid run for all six.
  for (const Row& r : rows) {
    calls.clear();
    EXPECT_EQ(load(r.level), 0) << r.level;
    EXPECT_EQ(joined(), r.steps) << r.level;
  }
  // Below 24 the steps of the older levels are needed: refused, nothing run.
  calls.clear();
  EXPECT_EQ(load(23), 80);
  EXPECT_EQ(joined(), "");
  // The row for level 24 had loaded slot 6, so a zero address shows that the refused load leaves
  // no model there, not even the previous one.
  EXPECT_EQ(md_recaddr(6), 0u);
}

TEST_F(MfUpg, StatusPropagation) {
  struct Row {
    int32_t lt26, lt28, pri30;
    int32_t want;
    const char* steps;
  } rows[] = {
      {-1, 0, 0, -1, "lt26"},           {80, 0, 0, 80, "lt26"},
      {7, 0, 0, 0, "lt26 lt28 pri30 mid"}, {0, 80, 0, 80, "lt26 lt28"},
      {0, -3, 0, 0, "lt26 lt28 pri30 mid"}, {0, 0, -1, 0, "lt26 lt28 pri30 mid"},
  };
  // Level 25 is used because it runs all four steps. From lt26 both -1 and 80 end the load and are
  // returned, while 7 is dropped. From lt28, 80 ends it but -3 does not, and a -1 from pri30
  // changes nothing.
  for (const Row& r : rows) {
    calls.clear();
    answer_lt26 = r.lt26;
    answer_lt28 = r.lt28;
    answer_pri30 = r.pri30;
    EXPECT_EQ(load(25), r.want) << r.lt26 << " " << r.lt28 << " " << r.pri30;
    EXPECT_EQ(joined(), r.steps);
  }
}

TEST_F(MfUpg, NoMainViewGivesStatusOne) {
  int32_t h = mf_testmodel(5);
  ELEM_REF list{h, 0};
  int32_t st = 0;
  md_rootent(h, 0, list, st);
  int32_t z = 0;
  // Clearing the first word of the list under root entry 0 takes the main view away; the load then
  // returns 1 with the context stack balanced.
  el_putwords(list, 1, 0, &z);
  std::vector<int32_t> e, d;
  int32_t fh = 0;
  mf_arrays(h, e, d, fh);
  MfFile f;
  f.elem = e;
  f.data = d;
  f.freehead = fh;
  int32_t depth = ctx_stack.top;
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 6), 1);
  EXPECT_EQ(ctx_stack.top, depth);
}

TEST_F(MfUpg, DependencyTrackingOnlyRises) {
  int32_t h = mf_testmodel(5);
  ELEM_REF hr{h, 0};
  mf_hdrrec(h, hr);
  ASSERT_NE(hr.off, 0);
  std::vector<int32_t> e, d;
  int32_t fh = 0;
  mf_arrays(h, e, d, fh);
  MfFile f;
  f.elem = e;
  f.data = d;
  f.freehead = fh;
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 6), 0);
  EXPECT_EQ(mf_deptrack, 0);
  // Word 4 of the header record goes 0, 1, 0 over three loads. mf_deptrack follows it up to 1 but
  // not back down, so one model that asks for tracking keeps it on.
  int32_t one = 1;
  el_putwords(hr, 1, 4, &one);
  mf_arrays(h, f.elem, f.data, fh);
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 6), 0);
  EXPECT_EQ(mf_deptrack, 1);
  int32_t zero = 0;
  el_putwords(hr, 1, 4, &zero);
  mf_arrays(h, f.elem, f.data, fh);
  EXPECT_EQ(mf_loadbytes(mf_filebytes(f), 2, 6), 0);
  EXPECT_EQ(mf_deptrack, 1);
}

TEST_F(MfUpg, EmptyWidthEntryIsRemovedAndTextWidthsRenumbered) {
  int32_t h = mf_testmodel(5);
  md_select(h);
  int32_t st = 0;
  at_mktab(st);
  ASSERT_EQ(st, 0);
  int32_t flag = 0;
  // The third value is the empty width, so entry 3 is the one to be removed.
  for (double v : {0.5, 0.25, 0.0, 0.75}) {
    double x = v;
    at_entry(3, 2, 0, flag, x, st);
    ASSERT_EQ(st, 0);
  }
  std::vector<ELEM_REF> texts;
  // Width byte 240 of a text is code 496 (above 480), byte 1 is code 257.
  for (int32_t w : {243, 250, 240, 242, 1}) {
    ELEM_REF t = tm_newelem(h, 1002, 0, 12);
    el_setwidth(w, t);
    texts.push_back(t);
  }
  ASSERT_EQ(el_getwidth(texts[1]), 250);
  mf_upg_mid(h, 29, st);
  EXPECT_EQ(st, 0);
  // Code 243 is 240 + 3, the removed entry, and becomes 0. Codes above it drop by one: 250 to 249
  // and 257 to 256. 242 lies below it and 496 lies above 480, so both stay.
  EXPECT_EQ(el_getwidth(texts[0]), 0);
  EXPECT_EQ(el_getwidth(texts[1]), 249);
  EXPECT_EQ(el_getwidth(texts[2]), 496);
  EXPECT_EQ(el_getwidth(texts[3]), 242);
  EXPECT_EQ(el_getwidth(texts[4]), 255);  // 256 is stored as 255
  // No empty entry left: a second pass changes nothing.
  mf_upg_mid(h, 29, st);
  // Had another entry been removed, 249 would have dropped to 248.
  EXPECT_EQ(el_getwidth(texts[1]), 249);
}

TEST_F(MfUpg, CurrentType2000Element) {
  int32_t h = mf_testmodel(5);
  md_select(h);
  ELEM_REF p = tm_newelem(h, 2000, 1, 2);
  ELEM_REF r = p;
  // Mode 3 sets the current element and modes 1 and 2 read it back. r is a copy, so p stays
  // available for comparison.
  mf_cur2000(3, r);
  EXPECT_EQ(md_getcur2000(h), p.off);
  ELEM_REF got{0, 0};
  mf_cur2000(1, got);
  EXPECT_EQ(got.off, p.off);
  mf_marktype2000(1, got);
  EXPECT_EQ(got.off, p.off);
  ELEM_REF other = tm_newelem(h, 2, 0, 2);
  // An element of type 2 is not accepted, and the earlier choice remains.
  mf_cur2000(3, other);
  EXPECT_EQ(md_getcur2000(h), p.off);
  mf_cur2000(2, got);
  EXPECT_EQ(got.off, p.off);
  // A handle without a model gives 0, the same answer as no current element.
  EXPECT_EQ(md_getcur2000(77), 0);
  ELEM_REF none{h, 0};
  mf_find2000(ELEM_REF{h, 12}, none);
  EXPECT_EQ(none.off, 0);
}

TEST_F(MfUpg, ColourPriorityAndCompositeSteps) {
  int32_t h = mf_testmodel(5, 25);
  md_select(h);
  int32_t st = 0;
  ELEM_REF comp = tm_newelem(h, 3012, 2, 2);
  mf_upg_lt28(h, 25, st);
  EXPECT_EQ(st, 0);
  // The step clears the composite's subtype from 2 to 0.
  EXPECT_EQ(el_getsubtype(comp), 0);
  // Writer level 25, a type-2001 element without view-set references: unchanged.
  ELEM_REF v = tm_newelem(h, 2001, 0, 4);
  std::vector<int32_t> e0, d0, e1, d1;
  int32_t fh = 0;
  mf_arrays(h, e0, d0, fh);
  mf_upg_lt26(h, 25, st);
  EXPECT_EQ(st, 0);
  mf_arrays(h, e1, d1, fh);
  EXPECT_EQ(e0, e1);
  EXPECT_EQ(d0, d1);
  (void)v;
  mf_upg_pri30(h, 25, st);
  EXPECT_EQ(st, 0);
}

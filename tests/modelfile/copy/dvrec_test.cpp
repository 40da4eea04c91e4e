// Property sub-record copies between elements: one sub-record by code (created, resized,
// refused when it exists in mode 2), every user sub-record at once, the property block made
// for an element without one, and the size count of codes 13, 19 and 21.
#include <gtest/gtest.h>

#include <vector>

#include "base/blkall.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/weight.h"
#include "modelfile/copy/mfdvrec.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/mfstore.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

// Runs property sub-record copies from element a to element b, both in model 1 of a freshly made
// drawing. A test writes source values with put, calls mf_subcopy or mf_dvrec1, then reads the
// target back with get; most tests end with md_check, so a copy that leaves the model inconsistent
// fails even when its values are right. The kind mask in mf_ca is shared by the whole process, so
// TearDown clears it after every test. Statuses start at values such as -1 or -9, so an expected 0
// must come from the call itself.
class SubCopy : public ::testing::Test {
 protected:
  ELEM_REF a{}, b{};
  void SetUp() override {
    blkall();
    store_start();
    mf_storestart();
    int32_t st = 0;
    mf_newdrw(1, 0, "Part", st);
    ASSERT_EQ(st, 0);
    md_select(1);
    a = tm_newelem(1, 2, 0, 5);
    b = tm_newelem(1, 2, 0, 5);
  }
  void TearDown() override { mf_ca.w[MF_CA_KINDMASK1] = 0; }
  static void put(const ELEM_REF& e, int32_t code, int32_t sub, int32_t form,
                  std::vector<int32_t> v) {
    int32_t st = 0;
    el_putsub(e, code, sub, form, static_cast<int32_t>(v.size()), v.data(), st);
    ASSERT_EQ(st, 0);
  }
  // The values of a sub-record, empty when there is none; form out.
  static std::vector<int32_t> get(const ELEM_REF& e, int32_t code, int32_t sub,
                                  int32_t* formp = nullptr) {
    int32_t form = 0, count = 0, fs = 0, st = 0;
    if (el_findsub(e, code, sub, form, count, fs, st) == 0) return {};
    std::vector<int32_t> v(static_cast<size_t>(count));
    int32_t nread = 0;
    if (count > 0) el_propget(e, code, sub, count, 0, form, v.data(), nread, st);
    if (formp != nullptr) *formp = form;
    return v;
  }
};

TEST_F(SubCopy, IntoAnElementWithoutPropertyBlockMovesHeaderWord5) {
  put(a, 37000, 1, 5, {1, 2, 3, 4, 5, 6, 7, 8});
  // Set while b has no property block, because header word EH_ID holds the id only until then.
  // After the copy the same word is the block's offset and the id is found at PB_ID.
  el_hdrw(b)[EH_ID] = 4711;  // the element id the block takes over
  ASSERT_EQ(el_hasprop(b), 0);
  int32_t st = -1;
  mf_subcopy(1, a, b, 37000, 1, 8, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_hasprop(b), 1);
  EXPECT_EQ(el_propword3(b), 0);
  const int32_t* rec = md_recptr(1);
  const int32_t* blk = md_datw(rec, el_hdrc(b)[EH_ID]);
  EXPECT_EQ(blk[PB_ID], 4711);
  int32_t form = 0;
  EXPECT_EQ(get(b, 37000, 1, &form), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(form, 5);
  EXPECT_EQ(md_check(1), "");
}

TEST_F(SubCopy, ExistingSubRecordResizedOrRefusedInMode2) {
  put(a, 37030, 0, 1, {7});
  put(b, 37030, 0, 1, {1, 2, 3});
  put(b, 5, 0, 0, {9, 9});  // a later sub-record that must move with the resize
  int32_t st = -1;
  mf_subcopy(2, a, b, 37030, 0, 1, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(get(b, 37030, 0), (std::vector<int32_t>{1, 2, 3})) << "nothing changed";
  // The same call in mode 1 overwrites: three values shrink to one, and code 5 behind them must
  // still be found.
  mf_subcopy(1, a, b, 37030, 0, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(get(b, 37030, 0), (std::vector<int32_t>{7}));
  EXPECT_EQ(get(b, 5, 0), (std::vector<int32_t>{9, 9}));
  mf_subcopy(1, a, b, 37031, 0, 1, st);
  EXPECT_EQ(st, 1) << "src has no such sub-record";
  // The source has no code 1 either, yet the status is 3 and not 1: the code's range takes
  // precedence over the missing sub-record.
  mf_subcopy(1, a, b, 1, 0, 1, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(md_check(1), "");
}

TEST_F(SubCopy, ModeThreeCopiesUserCodesOnly) {
  put(a, 5, 0, 0, {50});
  put(a, 12000, 0, 5, {1, 2, 3, 4, 5, 6, 7, 8});
  put(a, 37000, 0, 5, {1, 2, 3, 4, 5, 6, 7, 8});
  put(a, 12000, 3, 3, {8});
  put(a, 12001, 2, 1, {12});
  // In mode 3 code and sub are results, whereas modes 1 and 2 read them to choose the sub-record.
  int32_t code = 0, sub = 0, st = -1;
  mf_dvrec1(3, a, b, code, sub, st);
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(get(b, 5, 0).empty()) << "code 5 is not copied";
  EXPECT_TRUE(get(b, 37000, 0).empty()) << "nor a code above 32767 (copied by code)";
  EXPECT_EQ(get(b, 12000, 0), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(get(b, 12000, 3), (std::vector<int32_t>{8}));
  EXPECT_EQ(get(b, 12001, 2), (std::vector<int32_t>{12}));
  EXPECT_EQ(code, 12001) << "the last one handled";
  EXPECT_EQ(sub, 2);
  EXPECT_EQ(md_check(1), "");
}

TEST_F(SubCopy, SingleCopiesAndTheirStatuses) {
  const struct {
    int32_t mode, code, sub, status;
    bool copied;
  } cases[] = {
      {1, 6, 0, 0, true},       // a short-header code
      {2, 6, 0, 0, true},       // mode 2 into an element without it
      {1, 37000, 9, 1, false},  // no such sub-record
      {1, 1, 0, 3, false},      // a code below 2
      {4, 6, 0, 0, false},      // another mode does nothing
  };
  for (const auto& c : cases) {
    // A new pair for each case, so that a sub-record copied by one case is not already there for
    // the next, which would make mode 2 refuse.
    ELEM_REF s = tm_newelem(1, 2, 0, 5), d = tm_newelem(1, 2, 0, 5);
    put(s, 6, 0, 0, {3, 4});
    int32_t code = c.code, sub = c.sub, st = -9;
    mf_dvrec1(c.mode, s, d, code, sub, st);
    EXPECT_EQ(st, c.status) << c.mode << " " << c.code;
    // Looks for code 6, the only one the source has, whichever code the case asked for.
    EXPECT_EQ(!get(d, 6, 0).empty(), c.copied) << c.mode << " " << c.code;
  }
  ELEM_REF bare = tm_newelem(1, 2, 0, 5);
  int32_t code = 6, sub = 0, st = 0;
  mf_dvrec1(1, bare, b, code, sub, st);
  EXPECT_EQ(st, 1) << "no property block";
  mf_dvrec1(3, bare, b, code, sub, st);
  EXPECT_EQ(st, 1);
}

TEST_F(SubCopy, Code21CountsHalfItsValuesPlusOne) {
  put(a, 21, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  mf_ca.w[MF_CA_KINDMASK1] = 2;  // kind bit 1
  // Taken after the source is written, so the difference holds the copy's share alone.
  const int32_t before = md_getsize(1);
  int32_t st = -1;
  mf_subcopy(1, a, b, 21, 0, 10, st);
  ASSERT_EQ(st, 0);
  const int32_t info[10] = {3009, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t w6 = 0;
  // Ten values count as 10 / 2 + 1 = 6, so the model's size must grow by the weight of 6.
  el_weight(info, nullptr, 6, w6);
  EXPECT_EQ(md_getsize(1) - before, w6);

  // At the limit nothing is copied.
  ELEM_REF c = tm_newelem(1, 2, 0, 5);
  // One below the limit leaves no room for this copy's weight. The refusal comes before any change
  // to the target, so c does not even get a property block.
  md_setsize(1, mf_ca.w[MF_CA_SIZELIM] - 1);
  mf_subcopy(1, a, c, 21, 0, 10, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(el_hasprop(c), 0);
}

}  // namespace

// The step for files of level 18: view-set codes and shared heights of note texts, and
// the mark on the dimensions of marked dimension texts.
#include "modelfile/upgrade/mfupgat18.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "base/blkall.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/upgrade/mfupg.h"
#include "regen/update.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"

namespace {

class MfUpgAt18 : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
    h = mf_testmodel(5);
    md_select(h);
  }
  void writer(int32_t level) {
    ELEM_REF hr{h, 0};
    mf_hdrrec(h, hr);
    el_putwords(hr, 1, 11, &level);
  }
  int32_t h = 0;
};

}  // namespace

TEST_F(MfUpgAt18, DimensionsOfMarkedDimensionTexts) {
  struct Row {
    int32_t writer;
    bool marked;
  } rows[] = {{18, true}, {19, true}, {20, false}, {17, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.writer);
    writer(r.writer);
    ELEM_REF t = tm_newelem(h, 1002, 10, 12);
    el_setw4lo(13, t);
    el_setbit27(1, t);
    ELEM_REF d = tm_newelem(h, 3016, 1, 0);
    tm_addcomp(d, t);
    const int32_t before = rg_updatecalls[4];
    int32_t st = 0;
    mf_upg_at18(h, 18, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(el_getbit9(d), r.marked ? 1 : 0);
    EXPECT_EQ(rg_updatecalls[4], before + (r.marked ? 1 : 0));
    el_setbit27(0, t);  // one marked text per round
  }
}

TEST_F(MfUpgAt18, NoteTextViewSetCodeAndHeight) {
  writer(18);
  ELEM_REF V = tm_newelem(h, 20600, 0, 2);
  ELEM_REF e = tm_newelem(h, 1002, 50, 12);
  el_setw4lo(21, e);
  el_setbit12(1, e);
  int32_t st = 0;
  // The level-18 program wrote the note's view-set sub-record with the code 34001.
  el_linkvset(1, 4, e, 1, 0, &V, st);
  ASSERT_EQ(st, 0);
  ELEM_REF found[1] = {{0, 0}};
  el_getviewsub(34000, 4, e, 1, 0, found, st);
  ASSERT_NE(st, 0);
  const double height = 2.5;
  int32_t hw[2];
  std::memcpy(hw, &height, 8);
  el_putsub(e, 100, 0, 6, 2, hw, st);
  mf_upg_at18(h, 18, st);
  EXPECT_EQ(st, 0);
  el_getviewsub(34000, 4, e, 1, 0, found, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(found[0].off, V.off);
  // V had no heights: four zero words, then the second takes the text's height (a name
  // without U before its last character).
  int32_t v101[4] = {9, 9, 9, 9}, form = 0, nread = 0;
  el_propget(V, 101, 0, 4, 0, form, v101, nread, st);
  EXPECT_EQ(st, 0);
  double got[2];
  std::memcpy(got, v101, 16);
  EXPECT_EQ(got[0], 0.0);
  EXPECT_EQ(got[1], 2.5);
}

// A view element with heights but without sub-record 102 names no height source: its
// heights stay as they are (the code of the note's sub-record is still put right).
TEST_F(MfUpgAt18, ViewElementWithoutSource) {
  writer(18);
  ELEM_REF V = tm_newelem(h, 20600, 0, 2);
  const double hv[2] = {1.0, 2.0};
  int32_t w[4];
  std::memcpy(w, hv, 16);
  int32_t st = 0;
  el_putsub(V, 101, 0, 6, 4, w, st);
  ELEM_REF e = tm_newelem(h, 1002, 51, 12);
  el_setw4lo(21, e);
  el_setbit12(1, e);
  el_linkvset(1, 4, e, 1, 0, &V, st);
  const double height = 7.0;
  int32_t hw[2];
  std::memcpy(hw, &height, 8);
  el_putsub(e, 100, 0, 6, 2, hw, st);
  mf_upg_at18(h, 18, st);
  EXPECT_EQ(st, 0);
  int32_t got[4] = {}, form = 0, nread = 0;
  el_propget(V, 101, 0, 4, 0, form, got, nread, st);
  EXPECT_EQ(std::memcmp(got, w, 16), 0);
  ELEM_REF found[1] = {{0, 0}};
  el_getviewsub(34000, 4, e, 1, 0, found, st);
  EXPECT_EQ(found[0].off, V.off);
}

// A view element whose sub-record 102 names a source gives the note text its height.
TEST_F(MfUpgAt18, HeightFromTheViewElement) {
  writer(18);
  ELEM_REF V = tm_newelem(h, 20600, 0, 2);
  const double hv[2] = {1.25, 3.5};
  int32_t w[4];
  std::memcpy(w, hv, 16);
  int32_t st = 0;
  el_putsub(V, 101, 0, 6, 4, w, st);
  const int32_t w102[2] = {0, 1 << 16};  // height source 1
  el_putsub(V, 102, 0, 2, 2, w102, st);
  ELEM_REF e = tm_newelem(h, 1002, 52, 12);
  el_setw4lo(21, e);
  el_setbit12(1, e);
  el_linkvset(1, 4, e, 1, 0, &V, st);
  mf_upg_at18(h, 18, st);
  EXPECT_EQ(st, 0);
  int32_t got[2] = {}, form = 0, nread = 0;
  el_propget(e, 100, 0, 2, 0, form, got, nread, st);
  double height = 0.0;
  std::memcpy(&height, got, 8);
  EXPECT_EQ(height, 3.5);  // the second value: the name has no U before its last character
  // The text element is laid out again at that height.
  double o[2];
  TXT_ATTRW a{};
  int32_t bytes = 0;
  std::vector<TEXT16> t(8);
  txt_getattr(o, a, bytes, t, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(txt_real(a.data(), 0), 3.5f);
  // mf_upg_18 refuses other elements.
  const double x = 1.0;
  mf_upg_18(V, &x, st);
  EXPECT_EQ(st, 103);
}

// Line-width helpers: the width in use found in the width table, the coloured polyline, and
// the renumbering of element widths when a width entry leaves the current model's table.
#include "display/screen/dpwidth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "display/screen/wrenum.h"
#include "graphics/giphigs.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "phigs/phigs.h"
#include "support/model_checker.h"
#include "support/selmodel.h"
#include "tavrin.h"

namespace {

class DpWidth : public StoreTest {
 protected:
  void SetUp() override {
    blkall();
    StoreTest::SetUp();
    ut_unitstart();
    bd_colrtab();
    m = model(3);
  }
  // A model with a main view whose list-kind 2 members the walk visits; current.
  static SelModel model(int32_t slot) {
    SelModel s;
    s.h = tm_newmodel(slot);
    s.root = tm_newelem(s.h, 20, 0, 20);
    s.kinds = {2};
    s.mains.push_back(sm_owner(s, 20600, 0));
    sm_setroot(s, 0, sm_list(s, s.mains));
    md_recptr(s.h)[MR_MAINVIEW] = s.mains[0];
    md_select(s.h);
    return s;
  }
  // Width entries with the given values in the current model's table.
  static void widths(const std::vector<double>& vals) {
    for (double v : vals) {
      int32_t flag = 0, st = 0;
      double x = v;
      at_entry(3, 1, 0, flag, x, st);
      ASSERT_EQ(st, 0);
    }
  }
  // A line of the model's main view with width index w.
  static ELEM_REF line(SelModel& s, int32_t w) {
    ELEM_REF e{s.h, sm_member(s, s.mains[0], 2, 2)};
    el_setwidth(w, e);
    return e;
  }
  SelModel m;
};

TEST_F(DpWidth, NoWidthInUseClearsTheMarker) {
  widths({0.5, 1.0});
  WP_MARKIDX = 7;
  at_setwidth(0);
  int32_t st = 0;
  dp_stlabel(4, st);
  EXPECT_EQ(WP_MARKIDX, 0);
  EXPECT_EQ(st, 0);
}

struct LabelCase {
  float table2;     // WP_TABVAL(2); entry 2 of the model is 0.75
  int32_t status;   // 0 found, 1 not
  int32_t markidx;  // WP_MARKIDX afterwards (9 = kept)
};

class DpStlabel : public DpWidth, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(DpStlabel, TheTableValueWithinTheToleranceIsFound) {
  const LabelCase c = GetParam();
  widths({0.5, 0.75, 1.0});
  WP_TABVAL[1] = 0.5f;
  WP_TABVAL[2] = c.table2;
  WP_TABVAL[3] = 1.0f;
  WP_MARKIDX = 9;
  at_setwidth(2);
  int32_t st = 0;
  dp_stlabel(4, st);
  EXPECT_EQ(st, c.status);
  EXPECT_EQ(WP_MARKIDX, c.markidx);
}

INSTANTIATE_TEST_SUITE_P(Values, DpStlabel,
                         ::testing::Values(LabelCase{0.75f, 0, 2}, LabelCase{0.750001f, 0, 2},
                                           LabelCase{0.749999f, 0, 2}, LabelCase{0.751f, 1, 9},
                                           LabelCase{0.749f, 1, 9}));

TEST_F(DpWidth, OnlyTheEntriesCountedAreSearched) {
  widths({0.5, 0.75});
  WP_TABVAL[1] = 0.5f;
  WP_TABVAL[2] = 0.25f;
  WP_TABVAL[3] = 0.75f;  // beyond the model's two entries
  WP_MARKIDX = 1;
  at_setwidth(2);
  int32_t st = 0;
  dp_stlabel(4, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(WP_MARKIDX, 1);
}

TEST_F(DpWidth, OtherModesDoNothing) {
  widths({0.5});
  WP_TABVAL[1] = 0.5f;
  WP_MARKIDX = 3;
  at_setwidth(1);
  int32_t st = 0;
  dp_stlabel(1, st);
  EXPECT_EQ(WP_MARKIDX, 3);
  EXPECT_EQ(st, 0);
}

TEST_F(DpWidth, PolylineInTheGivenColour) {
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  const int32_t id = 77;
  popst(&id);
  const float x[3] = {0.1f, 0.2f, 0.3f}, y[3] = {0.4f, 0.5f, 0.6f};
  dp_plcolr2(3, x, y, 5);
  int32_t err = 0, ost = 0, sid = 0;
  pqopst(&err, &ost, &sid);
  ASSERT_EQ(ost, 1);
  std::vector<int32_t> types;
  for (int32_t k = 1;; ++k) {
    int32_t type = 0, il = 0, rl = 0, sl = 0;
    pqets(&sid, &k, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    types.push_back(type);
  }
  pclst();
  pclph();
  ASSERT_EQ(types.size(), 2u);
}

TEST_F(DpWidth, RemovingAnEntryKeepsEveryElementOnItsValue) {
  widths({0.1, 0.2, 0.3, 0.4, 0.5});
  SelModel other = model(4);
  widths({0.1, 0.2, 0.3, 0.4, 0.5});
  const ELEM_REF o5 = line(other, 5), o3 = line(other, 3);
  md_select(m.h);
  const ELEM_REF e2 = line(m, 2), e3 = line(m, 3), e5 = line(m, 5), e0 = line(m, 0);
  int32_t flag = 0, st = 0;
  double v = 0;
  at_entry(4, 1, 3, flag, v, st);  // removes entry 3 and renumbers through dp_widthren
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_getwidth(e2), 2);
  EXPECT_EQ(el_getwidth(e3), 0);
  EXPECT_EQ(el_getwidth(e5), 4);
  EXPECT_EQ(el_getwidth(e0), 0);
  EXPECT_EQ(el_getwidth(o5), 5);
  EXPECT_EQ(el_getwidth(o3), 3);
  // Directly: entry 1 leaves.
  dp_widthren(1, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getwidth(e2), 1);
  EXPECT_EQ(el_getwidth(e5), 3);
  EXPECT_EQ(el_getwidth(o5), 5);
}

TEST_F(DpWidth, OtherOperationsChangeNothing) {
  const ELEM_REF a = line(m, 5);
  const ELEM_REF t = line(m, 240 + 5);  // a kind-2 table code
  for (int32_t op : {0, 2, 3}) {
    int32_t st = 0;
    dp_widthren(op, 3, st);
    EXPECT_EQ(st, 12) << op;
    EXPECT_EQ(el_getwidth(a), 5);
    EXPECT_EQ(el_getwidth(t), 245);
  }
  // The kind-2 table keeps its own renumbering.
  int32_t st = 0;
  at_wrenum(2, 3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getwidth(t), 244);
  EXPECT_EQ(el_getwidth(a), 5);
}

}  // namespace

// The layer switch: views and sets of the element layers, the release of a set when a view
// layer follows, empty table entries, and the sets of curve records on view layers.
#include "datatran/import/dtlayer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dtimp_fixture.h"
#include "model/ctx.h"
#include "model/mdrec.h"
#include "model/stdrecs.h"
#include "modelfile/mfnames.h"

using namespace dtimp_test;

namespace {

// The base is made before any view or set. Tests fill the tables in DTIMP themselves, then switch
// with dt_setlayer and compare DTIMP with what the model holds.
class DtLayer : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    ELEM_REF base{0, 0};
    int32_t st = 0;
    md_mkbase(base, st);
    ASSERT_EQ(st, 0);
  }
  // The new view is not entered anywhere; the caller puts it into DTIMP.view under the layer
  // number it wants.
  ELEM_REF newview(const char* name4) {
    ELEM_REF v{0, 0};
    int32_t pos = 0, st = 0;
    el_createfull(0, 0, v, pos, st);
    EXPECT_EQ(st, 0);
    mf_openel6(v, name4, st);
    return v;
  }
  ELEM_REF newset() {
    ELEM_REF s{0, 0};
    int32_t k = 0, st = 0;
    md_stdrecs(1, 0, s, k, st);
    EXPECT_EQ(st, 0);
    return s;
  }
  // Read from the model record, so it shows the switch in the model itself and not just in DTIMP.
  int32_t mainview() const { return md_recptr(h)[MR_MAINVIEW]; }
};

TEST_F(DtLayer, ViewsThenASetThenAViewAgain) {
  DTIMP.view[3] = newview("VW03");
  DTIMP.view[5] = newview("VW05");
  DTIMP.set[2] = newset();
  int32_t y = 3, st = -1;
  dt_setlayer(y, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mainview(), DTIMP.view[3].off);
  EXPECT_EQ(DTIMP.layer, 3);
  EXPECT_EQ(DTIMP.curview, 3);
  // Negative layers name sets: -2 selects DTIMP.set[2], while 3 and 5 select views.
  y = -2;
  dt_setlayer(y, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_getauxview(h), DTIMP.set[2].off);
  EXPECT_EQ(DTIMP.curset, -2);
  EXPECT_EQ(DTIMP.layer, -2);
  y = 5;
  dt_setlayer(y, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_getauxview(h), 0);  // the set is released
  EXPECT_EQ(DTIMP.curset, 0);
  EXPECT_EQ(mainview(), DTIMP.view[5].off);
  EXPECT_EQ(DTIMP.layer, 5);
}

TEST_F(DtLayer, EmptyEntriesLeaveTheLayer) {
  DTIMP.view[3] = newview("VW03");
  int32_t y = 3, st = -1;
  dt_setlayer(y, 0, st);
  struct Case {
    // 7 and -9 name entries that were not filled; 70 and -70 are beyond the highest set number,
    // 63.
    int32_t layer;
  } cases[] = {{7}, {-9}, {70}, {-70}};
  for (const Case& c : cases) {
    // Set again on each pass because dt_setlayer takes y by reference and can change it.
    y = c.layer;
    dt_setlayer(y, 0, st);
    EXPECT_EQ(st, 1) << c.layer;
    EXPECT_EQ(DTIMP.layer, 3);
    EXPECT_EQ(mainview(), DTIMP.view[3].off);
  }
}

TEST_F(DtLayer, CurveRecordsOnAViewGoIntoTheSetOfTheView) {
  DTIMP.view[4] = newview("VW04");
  int32_t y = 4, st = -1;
  // With 1 as second argument the view number is replaced: y goes in as 4 and comes back as minus
  // the number of the set now used for that view.
  dt_setlayer(y, 1, st);
  ASSERT_EQ(st, 0);
  ASSERT_LT(y, 0);
  const int32_t k = -y;
  EXPECT_NE(DTIMP.set3d[k].off, 0);
  EXPECT_EQ(DTIMP.curset, y);
  EXPECT_EQ(DTIMP.layer, y);
  const ELEM_REF first = DTIMP.set3d[k];
  // Back to the view, then a second curve record: the same set.
  int32_t v = 0;
  // Layer 0 needs a filled entry, or the switch back would be refused with status 1.
  DTIMP.view[0] = newview("VW00");
  dt_setlayer(v, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTIMP.curset, 0);
  // The first call left the set number in y, so the view number has to be given again.
  y = 4;
  dt_setlayer(y, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(-y, k);
  EXPECT_EQ(DTIMP.set3d[k].off, first.off);
  int32_t used = 0;
  for (int32_t i = 1; i < DT_LAYERS; ++i) used += DTIMP.set3d[i].off != 0;
  EXPECT_EQ(used, 1);
}

}  // namespace

namespace {

TEST_F(DtLayer, ASetNumberAbove63IsNotEntered) {
  DTIMP.view[4] = newview("VW04");
  DTIMP.layer = 4;
  int32_t k = 0, st = 0;
  // Uses up the set numbers: sets are made until one gets a number above 63, so the set needed by
  // the switch below cannot be entered. The limit of 70 keeps the loop finite.
  for (int32_t i = 0; i < 70 && k <= 63; ++i) {
    ELEM_REF s{0, 0};
    md_stdrecs(1, 0, s, k, st);
    ASSERT_EQ(st, 0);
  }
  ASSERT_GT(k, 63);
  int32_t y = 4;
  dt_setlayer(y, 1, st);
  EXPECT_EQ(st, 1);
  // On refusal y keeps the view number instead of taking a set number.
  EXPECT_EQ(y, 4);
  EXPECT_EQ(DTIMP.layer, 4);
  for (int32_t i = 1; i < DT_LAYERS; ++i) EXPECT_EQ(DTIMP.set3d[i].off, 0) << i;
}

}  // namespace

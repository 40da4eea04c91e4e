// Starting a new drawing in a slot: the slot is emptied and the drawing gets its starting
// records, its main view "PV  " with placement and transformation, and its name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/blkall.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

class ReadDrw : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    bd_mfcastart();
  }
  static std::string name_of(int32_t handle) {
    char field[80];
    int32_t st = -1;
    mf_mdlname(handle, field, st, 80);
    if (st != 0) return "<none>";
    std::string s(field, 80);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // The main view of the model in handle, found by its name in that model.
  static ELEM_REF pv_of(int32_t handle) {
    const int32_t saved = md_curhdl();
    md_select(handle);
    char pv[5] = "PV  ";
    ELEM_REF v{0, 0};
    int32_t st = -1;
    el_byname4(0, pv, v, st);
    md_select(saved);
    return st == 0 ? v : ELEM_REF{0, 0};
  }
};

TEST_F(ReadDrw, ANewDrawingHasItsMainViewPlacementAndTransformation) {
  for (int32_t flag : {0, 1}) {
    SCOPED_TRACE(flag);
    const std::string name = "A drawing name of forty characters......";
    ASSERT_EQ(name.size(), 40u);
    int32_t st = -1;
    mf_readdrw(2, flag, name.c_str(), st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(name_of(2), name) << "no longer cut at 20 characters";
    EXPECT_EQ(md_getflag88(2), flag) << "the flag word prepares the model record";
    ELEM_REF v = pv_of(2);
    ASSERT_NE(v.off, 0) << "the main view is found by its name";
    EXPECT_EQ(v.hdl, 2);
    EXPECT_EQ(v.off, md_recptr(2)[MR_MAINVIEW]) << "and it is the model's main view";
    EXPECT_EQ(el_gettype(v), 20600);
    ELEM_REF place{0, 0};
    mf_find2000(v, place);
    ASSERT_NE(place.off, 0);
    double p[5] = {-1, -1, -1, -1, -1};
    el_getpts(place, 5, 0, p);
    const double want[5] = {0, 0, 1, 0, 1};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(p[k], want[k]) << k;
    ELEM_REF xf{0, 0};
    el_firstof(v, xf);
    ASSERT_NE(xf.off, 0);
    EXPECT_EQ(el_gettype(xf), 3006);
    double m[12] = {};
    el_getpts(xf, 12, 0, m);
    const double ident[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(m[k], ident[k]) << k;
    EXPECT_EQ(md_check(2), "");
  }
}

TEST_F(ReadDrw, TheSlotIsEmptiedAndTheNameIsCutAtANulOr80Characters) {
  int32_t st = -1;
  mf_readdrw(3, 0, "First", st);
  ASSERT_EQ(st, 0);
  // An element made in the first drawing does not survive the second start in its slot.
  md_select(3);
  const int32_t end_before = md_recptr(3)[MR_ELEMEND];
  ELEM_REF extra{0, 0};
  int32_t idx = 0;
  const int32_t desc[8] = {3, 0, 0, 0, 0, 0, 0, 0};
  el_create(desc, 5, extra, idx, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(md_recptr(3)[MR_ELEMEND], end_before);
  // A blank-padded name without a NUL is read up to 80 characters, its blanks dropped.
  char field[100];
  std::memset(field, 'x', sizeof field);
  mf_readdrw(3, 0, field, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(name_of(3), std::string(80, 'x'));
  EXPECT_EQ(md_recptr(3)[MR_ELEMEND], end_before) << "the old drawing's elements are gone";
  char padded[21] = "Sheet               ";
  mf_readdrw(3, 0, padded, st);
  EXPECT_EQ(name_of(3), "Sheet");
  EXPECT_NE(pv_of(3).off, 0);
  EXPECT_EQ(md_check(3), "");
}

TEST_F(ReadDrw, HandleZeroResetsTheStoreAndUsesSlotOne) {
  int32_t st = -1;
  mf_readdrw(2, 0, "Other", st);
  ASSERT_EQ(st, 0);
  mf_readdrw(0, 0, "Reset", st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(md_recaddr(2), 0) << "the store was reset";
  EXPECT_EQ(name_of(1), "Reset");
  EXPECT_NE(pv_of(1).off, 0);
}

}  // namespace

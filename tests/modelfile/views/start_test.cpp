// Setting up models: strmod starting afresh, mdlstp and the key box of 3-D views, the colour
// context, the main view by name and the redraw mode word.
#include <gtest/gtest.h>

#include <cstring>

#include "base/blkall.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "model/colrtab.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "session/fkbox.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

// The tests share globals such as fkb_tab, dspstat and phstat, so the start routines run again
// before each test. A test that needs a model makes it itself with strmod or strtdr.
class Start : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    mf_storestart();
    winlib_reset();
  }
  // The buffer is zero-filled and one byte longer than MR_NAMELEN, so a name that fills the whole
  // field still ends in a 0 byte.
  static std::string name_of(int32_t slot) {
    char t[MR_NAMELEN + 1] = {};
    int32_t h = slot;
    gtcslt(&h, t);
    return t;
  }
  // Makes a table with a single, current box. cur counts from 1 while the array counts from 0, so
  // cur 1 goes with box[0].
  static void box(int32_t id) {
    fkb_tab.count = 1;
    fkb_tab.cur = 1;
    fkb_tab.box[0].id = id;
  }
};

TEST_F(Start, StrmodTwiceStartsAFreshModel) {
  EXPECT_EQ(mf_startedmark, '0');
  int32_t st = -1;
  strmod("First", &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(mf_startedmark, '1');
  EXPECT_EQ(mf_startedword, 1);
  EXPECT_EQ(name_of(1), "First");
  // Taken before anything is added, so it is the element use of a fresh model; the extra element
  // and model 2 below are leftovers that the second strmod has to clear.
  const int32_t used = md_elemused(1);
  ELEM_REF extra = tm_newelem(1, 2, 0, 5);
  ASSERT_NE(extra.off, 0);
  mf_newdrw(2, 0, "Other", st);
  dspstat.txt_mode = 0;  // texts not drawn until the set-up
  strmod("Second", &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(name_of(1), "Second");
  EXPECT_EQ(md_elemused(1), used) << "a fresh model 1";
  EXPECT_EQ(md_exists(2), 0) << "the model store was reset";
  EXPECT_EQ(mf_stepflag(1, 0), 2) << "mdlstp set the redraw mode word";
  EXPECT_EQ(dspstat.txt_mode, 2) << "the set-up leaves the texts drawn";
}

TEST_F(Start, MdlstpLeavesTheWindowsWithKeyBox2) {
  int32_t st = -1;
  strtdr("Part", &st);
  ASSERT_EQ(st, 0);
  // Both passes seed the same values first, so the 77 that survives box 2 and is zeroed with box 1
  // shows the difference made by the key box alone.
  for (int32_t id : {2, 1}) {
    box(id);
    phstat.ses_laycode = 3;
    phstat.ses_slot[0][0] = 77;
    mdlstp(&st);
    EXPECT_EQ(st, 0);
    if (id == 2) {
      EXPECT_EQ(phstat.ses_laycode, 3) << "the 2-D layout is left alone";
      EXPECT_EQ(phstat.ses_slot[0][0], 77);
    } else {
      EXPECT_EQ(phstat.ses_slot[0][0], 0) << "the windows are set up for the model";
    }
  }
}

TEST_F(Start, InitctAndTheColourCount) {
  int32_t st = -1;
  strtdr("Part", &st);
  ASSERT_EQ(st, 0);
  const int32_t idx = dspattr.w[17];
  ASSERT_EQ(idx, 2);
  const COLRTAB before = colrtab;
  phstat.ctablen = 256;
  initct();
  EXPECT_EQ(std::memcmp(colrtab.fixed, before.fixed, sizeof before.fixed), 0)
      << "256 colours leave the colour table";
  // At 16 entries initct does write the table: row 2, the index held in dspattr.w[17], gets 0,
  // 0.47 and 1.
  phstat.ctablen = 16;
  initct();
  EXPECT_FLOAT_EQ(colrtab.fixed[idx][0], 0.0f);
  EXPECT_FLOAT_EQ(colrtab.fixed[idx][1], 0.47f);
  EXPECT_FLOAT_EQ(colrtab.fixed[idx][2], 1.0f);
}

TEST_F(Start, MainViewByName) {
  int32_t st = -1;
  strtdr("Part", &st);
  ASSERT_EQ(st, 0);
  md_select(1);
  mf_curview("PV  ", st);
  EXPECT_EQ(st, 0);
  mf_curview("ZZZZ", st);
  EXPECT_EQ(st, 1);
}

// The redraw mode word is the text display mode that the text display reads.
TEST_F(Start, RedrawModeWord) {
  EXPECT_EQ(mf_stepflag(0, 5), 5);
  EXPECT_EQ(dspstat.txt_mode, 5);
  EXPECT_EQ(mf_stepflag(1, 9), 5) << "any other mode returns the word";
  // Written straight to the field and read back through mf_stepflag, which shows that both reach
  // one word and not two copies.
  dspstat.txt_mode = 1;
  EXPECT_EQ(mf_stepflag(1, 0), 1);
  // The word is global and outlives the test, so it is put back to 2, the value that the set-up in
  // strmod leaves.
  mf_stepflag(0, 2);
}

}  // namespace

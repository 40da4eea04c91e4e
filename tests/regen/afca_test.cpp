// The area-fill work area: the tolerance of a rebuild from the setting, the current
// window's scale, the plot record or the units; what the set-up of a loop resets; the start
// values; and the profile's tolerance setting as the area's own field.
#include "regen/afca.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <limits>
#include <string>

#include "base/units.h"
#include "graphics/wm_fixture.h"
#include "model/root.h"
#include "modelfile/xf_fixture.h"
#include "regen/afpts.h"
#include "regen/aftree.h"
#include "session/profgroups.h"

namespace {

struct TolRow {
  const char* what;
  double tolset, upi;
  double tol;
};

void expect_tol(const TolRow& r) {
  EXPECT_NEAR(afca.tol, r.tol, 1e-12) << r.what;
  EXPECT_NEAR(afca.tolsq, r.tol * r.tol, 1e-14) << r.what;
  EXPECT_NEAR(afca.tol2, 2 * r.tol, 1e-12) << r.what;
}

// With a current 2-D window of scale 2.
class AfInitWin : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    const int32_t w = window(0, 0, 0.5f, 0.5f);
    wmca.curwdo = w;
    wdo(w)->scale = 2.0f;
  }
  void TearDown() override {
    drwunits.upi = 1.0;
    WmTest::TearDown();
  }
};

TEST_F(AfInitWin, TheWindowScaleOrTheSettingGiveTheTolerance) {
  const TolRow rows[] = {
      {"automatic: the window's scale times 0.005", 0.0, 1.0, 0.01},
      {"automatic whatever the units", 0.0, 25.4, 0.01},
      {"a setting in inches times the units", 0.01, 25.4, 0.254},
      {"a negative setting is automatic", -0.01, 25.4, 0.01},
      {"a setting inside the zero band is automatic", 4e-101, 1.0, 0.01},
      {"not a number is automatic", std::numeric_limits<double>::quiet_NaN(), 1.0, 0.01},
  };
  for (const TolRow& r : rows) {
    afca.tolset = r.tolset;
    drwunits.upi = r.upi;
    const int32_t mode = 1;
    af_init(mode);
    expect_tol(r);
  }
  // The table's first row to the digit.
  afca.tolset = 0.0;
  drwunits.upi = 1.0;
  af_init(1);
  EXPECT_DOUBLE_EQ(afca.tol, 2.0f * 0.005);
}

TEST_F(AfInitWin, AWindowThatIsNotTwoDimensionalFallsBackToTheUnits) {
  wmca.curwdo = 0;  // no current window: the view query fails
  afca.tolset = 0.0;
  drwunits.upi = 12.0;
  af_init(1);
  EXPECT_NEAR(afca.tol, 12.0 * 0.005, 1e-12) << "no plot record in this session either";
}

TEST_F(AfInitWin, TheStartValueOfThePatternPathIsTheRootInTheRuntimeForm) {
  const std::string want = root.path + "/PROFILE/usrptrns";
  ASSERT_LT(want.size(), 256u);
  EXPECT_EQ(std::string(afca.patpath, want.size()), want);
  EXPECT_EQ(afca.patpath[want.size()], '\0');
  for (std::size_t k = want.size() + 1; k < 256; ++k) ASSERT_EQ(afca.patpath[k], ' ') << k;
  EXPECT_EQ(std::string(afca.patname, 8), "usrptrns");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(afca.patvals[k], 0.0);
  EXPECT_EQ(afca.patvals[4], 1.0);
  EXPECT_EQ(afca.patvals[5], 1.0);
  EXPECT_EQ(afca.tolset, 0.0);
  EXPECT_EQ(afloops.root, 0);
  EXPECT_EQ(afloops.nextfree, 1);
  EXPECT_EQ(afpts.index, 0);
}

TEST_F(AfInitWin, APathThatDoesNotFitTheFieldLeavesNoUserPatternFile) {
  // A root of about 250 characters: with "/PROFILE/usrptrns" it passes 256.
  std::string deep = root.path;
  while (deep.size() < 240) {
    deep += "/" + std::string(std::min<std::size_t>(60, 248 - deep.size()), 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  root_env.set(deep);
  rootcache_start();
  af_castart();
  for (int k = 0; k < 256; ++k) ASSERT_EQ(afca.patpath[k], ' ') << k;
  root_env.set(root.path);
  rootcache_start();
}

// Without a window manager: the plot record or the units.
class AfInitModel : public XfModel {
 protected:
  void TearDown() override {
    drwunits.upi = 1.0;
    af_ptsclose();
    XfModel::TearDown();
  }
  // A plot record of scale s as root entry 5 of the model.
  void plot_record(double s) {
    const ELEM_REF rec = raw(2003, 0, {100, 200, 0, s, 0, 0, 0, 0, 0, 0, 0, 0});
    int32_t st = 1;
    md_setrootent(1, 6, root, rec, 0, st);
    ASSERT_EQ(st, 0);
  }
};

TEST_F(AfInitModel, ThePlotRecordScaleOrTheUnits) {
  afca.tolset = 0.0;
  drwunits.upi = 25.4;
  af_init(1);
  EXPECT_NEAR(afca.tol, 25.4 * 0.005, 1e-12) << "no window and no plot record";
  plot_record(4.0);
  af_init(1);
  EXPECT_NEAR(afca.tol, 4.0 * 25.4 * 0.005, 1e-12) << "the plot record's scale in units";
  afca.tolset = 0.01;
  af_init(1);
  EXPECT_NEAR(afca.tol, 0.254, 1e-12) << "the setting whatever the record";
  afca.tolset = -3.0;
  af_init(1);
  EXPECT_NEAR(afca.tol, 4.0 * 25.4 * 0.005, 1e-12) << "a negative setting";
  EXPECT_GT(afca.tol2, 0.0);
}

TEST_F(AfInitModel, APlotRecordOfScaleZeroGivesTheUnits) {
  plot_record(0.0);
  drwunits.upi = 2.54;
  af_init(1);
  EXPECT_NEAR(afca.tol, 2.54 * 0.005, 1e-12);
}

// Every byte of the area set to a pattern; what the set-up changed, field by field.
TEST_F(AfInitModel, ModeTwoResetsExactlyTheLoopFields) {
  int32_t st = 1;
  af_ptsopen(0, st);
  ASSERT_EQ(st, 0);
  std::memset(&afca, 0x5a, sizeof afca);
  afca.loopstart = afpts.ptsbase + 40;
  af_puthdr(afca.loopstart, 7, 9);
  AFCA want;
  std::memcpy(&want, &afca, sizeof want);
  af_init(2);
  want.loopused = 1;
  want.elemused = 1;
  want.firstref.off = 0;
  want.prevref.off = 0;
  want.firsttype[0] = want.firsttype[1] = 0;
  want.prevtype[0] = want.prevtype[1] = 0;
  want.firstpt[0] = want.firstpt[1] = 0.0;
  want.lastcorner[0] = want.lastcorner[1] = 0.0;
  want.skfirstidx = want.skcuridx = 0;
  want.firstarc = want.firstaconic = want.firstconic = 0;
  want.tracefail = want.closing = want.skfirstset = want.textloop = 0;
  want.firstmember = 1;
  EXPECT_EQ(std::memcmp(&want, &afca, sizeof want), 0);
  int32_t level = -1, count = -1;
  af_gethdr(afca.loopstart, level, count);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(count, 0);
  // The references keep their model word, the tolerances their values.
  EXPECT_EQ(afca.firstref.hdl, want.firstref.hdl);
  // Another mode changes nothing at all.
  std::memcpy(&want, &afca, sizeof want);
  for (int32_t mode : {0, 3, -1}) {
    af_init(mode);
    EXPECT_EQ(std::memcmp(&want, &afca, sizeof want), 0) << mode;
  }
}

TEST_F(AfInitModel, ModeOneAlsoClearsTheRebuildFieldsAndTheTree) {
  std::memset(&afca, 0x5a, sizeof afca);
  afca.tolset = 0.0;
  afloops.root = 3;
  afloops.nextfree = 9;
  af_init(1);
  EXPECT_EQ(afca.loopdone, 0);
  EXPECT_EQ(afca.chainclosed, 0);
  EXPECT_EQ(afca.nloops, 0);
  EXPECT_EQ(afca.ptelem.hdl, 0);
  EXPECT_EQ(afca.ptelem.off, 0);
  EXPECT_EQ(afca.lnelem.off, 0);
  EXPECT_EQ(afca.newpt[0], 0.0);
  EXPECT_EQ(afca.newpt[1], 0.0);
  EXPECT_EQ(afca.firstmember, 1);
  EXPECT_EQ(afca.loopused, 1);
  EXPECT_EQ(afloops.root, 0);
  EXPECT_EQ(afloops.nextfree, 1);
}

TEST_F(AfInitModel, TheProfileSettingIsTheAreasField) {
  // The display option pair carries the double as two words, the low half first.
  const double eighth = 0.125;
  uint64_t bits;
  std::memcpy(&bits, &eighth, 8);
  const int32_t in[2] = {static_cast<int32_t>(static_cast<uint32_t>(bits)),
                         static_cast<int32_t>(bits >> 32)};
  pf_setdspopt(in);
  EXPECT_EQ(afca.tolset, 0.125);
  afca.tolset = 0.5;
  int32_t out[2] = {0, 0};
  pf_getdspopt(out);
  const uint64_t back = static_cast<uint32_t>(out[0]) |
                        static_cast<uint64_t>(static_cast<uint32_t>(out[1])) << 32;
  double t = 0.0;
  std::memcpy(&t, &back, 8);
  EXPECT_EQ(t, 0.5);
  drwunits.upi = 2.0;
  af_init(1);
  EXPECT_NEAR(afca.tol, 1.0, 1e-12);
}

}  // namespace

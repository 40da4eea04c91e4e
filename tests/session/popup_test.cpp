#include "session/popup.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/dparea.h"
#include "graphics/giphigs.h"
#include "session/evstate.h"
#include "session/fktab.h"
#include "session/pending_evctx.h"
#include "session/pending_screen.h"
#include "session/session_fixture.h"
#include "ui/msgarea.h"

namespace {

constexpr int32_t kWindows = 10003000, kLevels = 10003001, kGrid = 10003002, kSnap = 10003003;
constexpr int32_t kZoom = 10003011, kCalc = 10003006, kMode = 10003014;

int count_type(int32_t strid, int32_t want) {
  int n = 0;
  for (int32_t e = 1;; ++e) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&strid, &e, &err, &type, &il, &rl, &sl);
    if (err != 0) return n;
    n += type == want ? 1 : 0;
  }
}

int32_t add(int32_t number) {
  int32_t index = 0, st = -1;
  ev_popadd(number, index, st);
  return st;
}

float right_end(int32_t number) {
  int32_t index = 0, group = 0;
  ev_popindex(number, index, group);
  return index == 0 ? -1.0f : ev_poptab.pos[index - 1];
}

}  // namespace

class PopupTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    // An empty bar: every group at its start value, the bar structures emptied.
    for (int32_t g = 1; g <= 3; ++g) {
      ev_popdel(0);  // group 2 (key 23 is not 29)
    }
    ev_poptabstart();
    ev_popwords[0] = 0;
    ev_popwords[1] = 10;
    ev_popwords[2] = 25;
    for (int32_t g = 1; g <= 3; ++g) {
      const int32_t id = ev_barstrid(g);
      gi_opnst(id);
      gi_pemst(id);
      gi_plb(1);
      gi_clsst();
    }
  }
};

TEST_F(PopupTest, TitlePositions) {
  ASSERT_EQ(add(kGrid), 0);     // 4 characters: 2.5 units
  ASSERT_EQ(add(kSnap), 0);     // 4
  ASSERT_EQ(add(kWindows), 0);  // 7: 4 units
  EXPECT_FLOAT_EQ(right_end(kGrid), 0.04f + 2.5f);
  EXPECT_FLOAT_EQ(right_end(kSnap), 0.04f + 5.0f);
  EXPECT_FLOAT_EQ(right_end(kWindows), 0.04f + 9.0f);
  ASSERT_EQ(add(kZoom), 0);
  EXPECT_FLOAT_EQ(right_end(kZoom), 47.5f) << "a group-2 title's left end, 2.5 from 50";
  ASSERT_EQ(add(kCalc), 0);
  EXPECT_FLOAT_EQ(right_end(kCalc), 47.5f - 5.5f);
  EXPECT_EQ(count_type(ev_barstrid(1), PHIGS_EL_FILL_AREA_SET), 3);
  int32_t index = 0, group = 0;
  ev_popindex(kCalc, index, group);
  EXPECT_EQ(index, 12);
  EXPECT_EQ(group, 2);
  ev_popindex(10003013, index, group);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(group, 0);
}

TEST_F(PopupTest, AFullGroupAndATitlePastGroupThree) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(add(kGrid), 0) << i;
  EXPECT_EQ(add(kGrid), 2) << "group 1 holds 10 records";
  EXPECT_EQ(ev_popwords[0], 10);
  EXPECT_EQ(ev_poptab.rec[10].number, 0) << "group 2's first record is untouched";
  SetUp();
  for (int i = 0; i < 4; ++i) ASSERT_EQ(add(kMode), 0);  // group 3 from 40.0 on
  for (int i = 0; i < 9; ++i) ASSERT_EQ(add(kWindows), 0);
  EXPECT_EQ(add(kWindows), 2) << "40.04 lies right of group 3's last title at 40.0";
  EXPECT_EQ(ev_popwords[0], 9);
  int32_t st = -1, index = 0;
  testing::internal::CaptureStdout();
  ev_popadd(10099000, index, st);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: popup 10099000, category ?? not found\n");
  EXPECT_EQ(st, 1);
}

TEST_F(PopupTest, RemovingTheSecondOfFour) {
  for (int32_t n : {kWindows, kLevels, kGrid, kSnap}) ASSERT_EQ(add(n), 0);
  int32_t index = 0, group = 0;
  ev_popindex(kSnap, index, group);
  ASSERT_EQ(index, 4);
  ev_popdel(kLevels);
  ev_popindex(kGrid, index, group);
  EXPECT_EQ(index, 2);
  ev_popindex(kSnap, index, group);
  EXPECT_EQ(index, 3);
  EXPECT_FLOAT_EQ(right_end(kGrid), 0.04f + 4.0f + 2.5f) << "drawn where the removed title started";
  EXPECT_FLOAT_EQ(right_end(kSnap), 0.04f + 4.0f + 5.0f);
  EXPECT_EQ(ev_popwords[0], 3);
  EXPECT_EQ(count_type(ev_barstrid(1), PHIGS_EL_FILL_AREA_SET), 3);
  ev_popdel(kSnap);
  EXPECT_EQ(ev_popwords[0], 2);
  EXPECT_EQ(phigs_error_count(), 0);
}

TEST_F(PopupTest, WholeGroupByTheCurrentKey) {
  ASSERT_EQ(add(kZoom), 0);
  ASSERT_EQ(add(kMode), 0);
  int32_t st = 0;
  fk_selkey(29, st);
  fk_tab.curslot = fk_tab.sel;
  ev_popdel(0);
  EXPECT_EQ(ev_popwords[2], 25) << "key 29 current: group 3 cleared";
  EXPECT_EQ(ev_popwords[1], 11) << "group 2 left alone";
  fk_selkey(23, st);
  fk_tab.curslot = fk_tab.sel;
  ev_popdel(0);
  EXPECT_EQ(ev_popwords[1], 10);
}

TEST_F(PopupTest, EnableAndItemLooks) {
  ASSERT_EQ(add(kWindows), 0);
  int32_t state = -1;
  ev_popenabled(kWindows, state);
  EXPECT_EQ(state, 1);
  ev_popenabled(kZoom, state);
  EXPECT_EQ(state, 0) << "unregistered";
  phigs_log_clear();
  ev_popenable(1, kWindows);
  EXPECT_EQ(phigs_log_count(), 0) << "the same state changes nothing";
  ev_popenable(0, kWindows);
  ev_popenabled(kWindows, state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(count_type(ev_barstrid(1), PHIGS_EL_INT_COLR_IND), 1)
      << "the colour replaced, not added";
  ev_popshow(kMode);  // a menu pop-up with three items
  const int32_t items[3] = {0, 2, 33};
  ev_popbld(kMode, 3, items);
  int32_t index = 0, group = 0;
  ev_popindex(kMode, index, group);
  ASSERT_NE(index, 0);
  EXPECT_EQ(ev_poptab.rec[index - 1].inactive, 2) << "items 0 and 33 are ignored";
  const int32_t marks[2] = {1, 2};
  ev_popbld2(kMode, 2, marks);
  EXPECT_EQ(ev_poptab.rec[index - 1].marked, 1) << "an inactive item is not marked";
  EXPECT_EQ(count_type(100000 + index, PHIGS_EL_FILL_AREA_SET), 3);
  EXPECT_EQ(count_type(100000 + index, PHIGS_EL_INT_COLR_IND), 3);
  EXPECT_EQ(phigs_error_count(), 0);
}

TEST_F(PopupTest, MenuWidthAndOpenClose) {
  ev_popshow(kMode);
  int32_t index = 0, group = 0;
  ev_popindex(kMode, index, group);
  ASSERT_NE(index, 0);
  const float cw = msgarea.cellw, cg = msgarea.cellg;
  EXPECT_FLOAT_EQ(ev_poptab.width[index - 1], 14.0f * (cw + cg) + cg)
      << "longest item 12 characters and its separator";
  ev_popview(kMode);
  EXPECT_NE(ev_poptab.rec[index - 1].openarea, 0);
  float g[4] = {}, b[4] = {};
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  dp_qbox4(b[0], b[1], b[2], b[3]);
  EXPECT_FLOAT_EQ(ev_ext.menurect[1], g[1]) << "the first group-3 menu ends at the area's right";
  EXPECT_FLOAT_EQ(ev_ext.menurect[0], g[1] - ev_poptab.width[index - 1]);
  EXPECT_FLOAT_EQ(ev_ext.menurect[2], g[2]) << "directly above the bar";
  EXPECT_FLOAT_EQ(ev_ext.menurect[3], g[2] + 3.0f * (b[3] - b[2])) << "three rows";
  ev_poprel(kMode);
  EXPECT_EQ(ev_poptab.rec[index - 1].openarea, 0);
  ev_popview(kZoom);  // unregistered: nothing
}

// A released menu gives its screen area back: opening and closing a menu many times keeps
// taking the first menu area, which the area checks accept.
TEST_F(PopupTest, ReopenedMenusReuseTheirArea) {
  ev_popshow(kMode);
  int32_t index = 0, group = 0;
  ev_popindex(kMode, index, group);
  ASSERT_NE(index, 0);
  int32_t first = 0;
  for (int k = 0; k < 40; ++k) {
    ev_popview(kMode);
    const int32_t area = ev_poptab.rec[index - 1].openarea;
    if (k == 0) first = area;
    ASSERT_EQ(area, first) << "opening " << k + 1;
    int32_t f1 = -1, f2 = -1, st = -1;
    ev_areafld(area, f1, f2, st);
    ASSERT_EQ(st, 0) << "opening " << k + 1;
    ev_poprel(kMode);
  }
  EXPECT_GE(first, 21);
  EXPECT_LE(first, 31);
}

TEST_F(PopupTest, AreaChecks) {
  int32_t f1 = -1, f2 = -1, st = -1;
  ev_areafld(0, f1, f2, st);
  EXPECT_EQ(st, 3);
  ev_areafld(32, f1, f2, st);
  EXPECT_EQ(st, 3);
  ev_areafld(5, f1, f2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f1, 1);
  EXPECT_EQ(f2, 1);
  ev_ext.areaslot[4] = 3;
  ev_ext.areaword2[4] = 0x01020304;
  ev_areafld(5, f1, f2, st);
  EXPECT_EQ(f1, 1);
  EXPECT_EQ(f2, 2);
  ev_areaflag(5, 2, st);
  EXPECT_EQ(st, 1);
  ev_areaflag(6, 1, st);
  EXPECT_EQ(st, 1) << "area not in use";
  ev_areaflag(5, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ev_ext.areaonoff[4], 1);
  int32_t w1 = 0, w2 = 0, multi = 0;
  ev_ldcachk(w1, w2, st);
  EXPECT_EQ(st, 4);
  ev_wmready(multi, st);
  EXPECT_EQ(st, 4);
}

TEST_F(PopupTest, CurrentWindowAcceptance) {
  struct Case {
    const char* name;
    int32_t multi, nwdo, source, wdo, curwdo, curpage, secview;
    int32_t want;
  } cases[] = {
      {"multi-window off", 0, 3, 1, 9, 1, 1, 0, 1},
      {"one window", 1, 1, 1, 9, 1, 1, 0, 1},
      {"not a graphics window", 1, 3, 2, 9, 1, 1, 0, 1},
      {"window 0", 1, 3, 1, 0, 1, 1, 0, 0},
      {"the current window", 1, 3, 1, 12, 12, 1, 0, 1},
      {"main window of the current page", 1, 3, 1, 11, 99, 1, 0, 1},
      {"main window of another page", 1, 3, 1, 21, 99, 1, 0, 0},
      {"main window under a secondary view", 1, 3, 1, 11, 99, 1, 1, 0},
      {"second window without a secondary view", 1, 3, 1, 12, 99, 1, 0, 0},
      {"second window, the current one matches", 1, 3, 1, 12, 22, 1, 1, 1},
      {"not in the list", 1, 3, 1, 77, 99, 1, 0, 1},
  };
  for (const Case& c : cases) {
    ev_extstart();
    ev_ext.multimode = c.multi;
    ev_ext.nwdo = c.nwdo;
    const int32_t mains[3] = {11, 21, 31}, secs[3] = {12, 22, 32}, third[3] = {5, 5, 6};
    for (int i = 0; i < 3; ++i) {
      ev_ext.mainwdo[i] = mains[i];
      ev_ext.secwdo[i] = secs[i];
      ev_ext.third[i] = third[i];
    }
    ev_ext.curwdo = c.curwdo;
    ev_ext.curpage = c.curpage;
    ev_ext.secview = c.secview;
    ev_state.source = c.source;
    ev_state.wdoid = c.wdo;
    EXPECT_EQ(ev_curwdo(), c.want) << c.name;
  }
  ev_extstart();
  ev_ext.multimode = 1;
  ev_ext.nwdo = 3;
  ev_ext.wmcaready = 1;
  ev_ext.wmcaactive = 21;
  ev_state.source = 1;
  ev_state.wdoid = 21;
  EXPECT_EQ(ev_curwdo(), 1) << "the active window of the window manager";
  EXPECT_EQ(ev_findwmca(), 21);
}

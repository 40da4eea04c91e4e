// The session window read-outs, multi-window mode, the page split and merge of a slot, the
// window-set marker and the move of the session between window models.
#include <fstream>

#include "graphics/wmlayout.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "session/fkbox.h"
#include "session/evstate.h"
#include "session/fktab.h"
#include "support/model_checker.h"
#include "support/sessionslots.h"
#include "wm_fixture.h"

namespace {

// A key set whose slots 1 and 2 (0-based 0 and 1) hold keys 56 and 29; slot 11 is empty.
void key_slots() {
  int32_t st = 0;
  fk_init();
  fk_newset(1, st);
  const int32_t slots[2] = {1, 2}, keys[2] = {56, 29}, zero[2] = {0, 0};
  FK_TASK fns[2] = {nullptr, nullptr};
  fk_regtask(1, 1, 2, slots, keys, zero, zero, fns, zero, st);
  fk_selset(1, st);
}
int32_t slot_of_key(int32_t key) {
  return key == 56 ? 0 : key == 29 ? 1 : 10;
}

class WmQuery : public WmTest {
 protected:
  addr32 saved[3] = {};
  void SetUp() override {
    WmTest::SetUp();
    for (int k = 0; k < 3; ++k) saved[k] = md_ctl.pages[k];
    fk_init();
    ev_statestart();
  }
  void TearDown() override {
    for (int k = 0; k < 3; ++k) md_ctl.pages[k] = saved[k];
    wm_setmdlflg(0);
    WmTest::TearDown();
  }
  // Two slots with second windows, an auxiliary window made from slot 2's main window, an
  // overview window and a secondary-view window; slot 2 on the current page or not.
  void session(bool multi, bool slot2_on_page) {
    phstat.ses_multi = multi ? 1 : 0;
    phstat.ses_nslots = 2;
    phstat.ses_slot[0][0] = 11;
    phstat.ses_slot[0][2] = 12;
    phstat.ses_slot[1][0] = 21;
    phstat.ses_slot[1][2] = 22;
    phstat.ses_auxwdo = 31;
    phstat.ses_auxorg = 21;
    phstat.ses_ovwdo = 41;
    phstat.ses_secwdo = 12;
    // Page 0 stays the real current page (the view data are read through it); slot 2's
    // page pointer only has to differ from it.
    md_ctl.pages[1] = md_ctl.pages[0];
    md_ctl.pages[2] = slot2_on_page ? md_ctl.pages[0] : md_ctl.pages[0] + 8;
  }
  static std::vector<int32_t> query(int32_t mode) {
    int32_t ids[10], n = -1;
    qrycfg(&mode, &n, ids);
    return std::vector<int32_t>(ids, ids + (n > 0 ? n : 0));
  }
};

using V = std::vector<int32_t>;

TEST_F(WmQuery, WindowListsPerModeSwitchAndPage) {
  struct C {
    bool multi, on_page;
    int32_t mode;
    V want;
  } cases[] = {
      {false, false, 0, {}},
      {false, false, 1, {11, 21, 31, 41}},
      {false, false, 2, {11, 21, 31, 41}},
      {false, false, 3, {11, 21, 31, 41}},
      {false, false, 4, {}},
      {false, false, 5, {11, 21, 12, 31, 41}},
      {false, false, 6, {11, 21, 31, 41}},
      {false, false, 7, {}},
      {true, false, 0, {}},
      {true, false, 1, {11, 21, 31, 41}},
      {true, false, 2, {11, 21, 31, 41}},
      {true, false, 3, {11, 41}},
      {true, false, 4, {12}},
      {true, false, 5, {11, 12, 41}},
      {true, false, 6, {11}},
      {true, false, 7, {}},
      {true, true, 3, {11, 21, 31, 41}},
      {true, true, 4, {12, 22}},
      {true, true, 5, {11, 12, 21, 31, 22, 41}},
      {true, true, 6, {11, 21}},
  };
  for (const C& c : cases) {
    session(c.multi, c.on_page);
    EXPECT_EQ(query(c.mode), c.want) << c.multi << c.on_page << " mode " << c.mode;
  }
  session(true, true);
  int32_t st = 0;
  fkb_register(1, 0, 0, 0, st);
  fkb_register(2, 0, 0, 0, st);
  fk_selbox(2, st);
  EXPECT_EQ(query(2), V{}) << "key box 2";
  fk_selbox(1, st);
  int32_t second = -1;
  EXPECT_EQ(wm_fndwdo(21, second), 22);
  EXPECT_EQ(wm_fndwdo(22, second), 0);
}

TEST_F(WmQuery, MultiWindowSwitchAndItsUse) {
  const int32_t a = window(0.1f, 0.1f, 0.5f, 0.5f);
  phstat.ses_nslots = 1;
  phstat.ses_multi = 0;
  int32_t f = 1;
  smultm(&f);
  EXPECT_EQ(phstat.ses_multi, 1);
  EXPECT_EQ(wmca.flags & WM_MULTI, 0) << "one slot, no auxiliary window: WMCA untold";
  f = 0;
  smultm(&f);
  phstat.ses_nslots = 2;
  f = 1;
  smultm(&f);
  EXPECT_NE(wmca.flags & WM_MULTI, 0);
  int32_t q = -1;
  qmultm(&q);
  EXPECT_EQ(q, 1);
  f = 0;
  smultm(&f);
  EXPECT_EQ(wmca.flags & WM_MULTI, 0);
  (void)a;
  // lmultm: switch with layout above 1, the model mark, the keys.
  md_ctl.pages[0] = 0x1000;
  struct C {
    int32_t multi, lay, mark, prev, cur, want;
  } cases[] = {{1, 2, 0, 0, 0, 1},  {1, 1, 0, 0, 0, 0},   {0, 2, 0, 0, 0, 0},  {0, 1, 1, 0, 0, 1},
               {0, 1, 0, 56, 0, 1}, {0, 1, 0, 56, 29, 1}, {0, 1, 0, 29, 56, 1},
               {0, 1, 0, 29, 29, 0}, {0, 1, 0, 0, 56, 0}};
  for (const C& c : cases) {
    phstat.ses_multi = c.multi;
    phstat.ses_laycode = c.lay;
    wm_setmdlflg(c.mark);
    key_slots();
    fk_tab.prev = slot_of_key(c.prev);
    fk_tab.curslot = slot_of_key(c.cur);
    int32_t r = -1;
    lmultm(&r);
    EXPECT_EQ(r, c.want) << c.multi << c.lay << c.mark << " " << c.prev << " " << c.cur;
  }
  wm_setmdlflg(1);
  addr32 mark = 0;
  wm_qmdlflg(mark);
  EXPECT_EQ(mark, md_pageptr(0));
  phstat.ses_multi = 0;
}

TEST_F(WmQuery, DragEchoCodes) {
  winlib_clear_log();
  for (int32_t code : {0, 1, 2, 6, 7, 8, 9, -1}) wm_winkey(code);
  std::vector<std::string> got;
  for (const WinlibCall& c : winlib_log()) {
    EXPECT_EQ(c.ordinal, 1);
    got.push_back(c.detail);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"code 2", "code 3", "code 4", "code 5", "code 6"}));
}

TEST_F(WmQuery, ClearWindowModes) {
  struct C {
    int32_t multi, mode, want, slot;
  } cases[] = {{0, 0, 3, -5}, {0, 1, 1, 1},  {0, 2, 1, 1}, {0, 3, 3, -5},
               {1, 0, 3, -5}, {1, 3, 3, -5}, {1, 1, 0, 1}, {1, 2, 0, 1}};
  for (const C& c : cases) {
    phstat.ses_multi = c.multi;
    phstat.ses_nslots = 0;
    int32_t mode = c.mode, slot = -5, st = -9;
    clrwdo(&mode, &slot, &st);
    EXPECT_EQ(st, c.want) << c.multi << " " << c.mode;
    EXPECT_EQ(slot, c.slot) << c.multi << " " << c.mode;
  }
  // A second window current: it is deleted and the slot's main window becomes current.
  const int32_t m = window(0.1f, 0.1f, 0.5f, 0.5f), s = window(0.5f, 0.1f, 0.9f, 0.5f);
  phstat.ses_multi = 1;
  phstat.ses_nslots = 1;
  phstat.ses_slot[0][0] = m;
  phstat.ses_slot[0][2] = s;
  phstat.ses_slot[0][3] = 77;
  phstat.ses_secwdo = s;
  int32_t st = 0;
  WMACTWDO(s, st);
  int32_t mode = 1, slot = 0;
  clrwdo(&mode, &slot, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(wm_findwdo(s), nullptr);
  EXPECT_EQ(wmca.curwdo, m);
  EXPECT_EQ(phstat.ses_slot[0][2], 0);
  EXPECT_EQ(phstat.ses_slot[0][3], 0);
  EXPECT_EQ(phstat.ses_secwdo, 0);
  phstat.ses_multi = 0;
}

TEST_F(WmQuery, WindowSetMarker) {
  int32_t present = -1;
  wm_qwndset(present);
  EXPECT_EQ(present, 0) << "no marker";
  ::mkdir((root / "DATATRAN").c_str(), 0755);
  const std::string marker = root / "DATATRAN/.wndwset0";
  { std::ofstream(marker.c_str()); }
  wm_qwndset(present);
  EXPECT_EQ(present, 0) << "empty marker";
  struct stat sb {};
  EXPECT_NE(::stat(marker.c_str(), &sb), 0) << "the empty marker is removed";
  ::mkdir((root / "DATATRAN").c_str(), 0755);
  { std::ofstream(marker.c_str()) << "x"; }
  wm_qwndset(present);
  EXPECT_EQ(present, 1);
}

TEST_F(WmQuery, RestoreViewToTheCurrentWindow) {
  const int32_t a = window(0.1f, 0.1f, 0.5f, 0.5f), b = window(0.5f, 0.1f, 0.9f, 0.5f);
  two_slots(a, b);
  phstat.ses_curwdo = 0;
  const int32_t calls0 = wm_startwincalls;
  wm_rstview(a);
  EXPECT_EQ(phstat.ses_curwdo, a);
  EXPECT_EQ(phstat.ses_slot[0][1], 5) << "same window: only the current window word";
  EXPECT_EQ(wm_startwincalls, calls0);
  // A pick in slot 2's window: the window of the last pick input.
  ev_state.state = 1;
  ev_state.source = 1;
  ev_state.wdoid = b;
  ev_notelast();
  ev_state.state = 3;  // a later key-in leaves it
  ev_notelast();
  EXPECT_EQ(ev_lastwdo(), b);
  wm_rstview(0);
  EXPECT_EQ(wm_startwincalls, calls0 + 1) << "the current window's model is started";
  EXPECT_EQ(wm_startwinkey, 5);
  phstat.ses_nslots = 1;
  wm_rstview(b);
  EXPECT_EQ(wm_startwincalls, calls0 + 1) << "one slot: nothing";
  phstat.ses_multi = 0;
}

}  // namespace

namespace {

// A current model whose view data are a secondary view (kind 1) or a view record (kind 2).
class WmQuerySecondary : public WmQuery {
 protected:
  int32_t h = 0;
  void SetUp() override {
    GiTest::SetUp();
    store_start();
    h = tm_newmodel(1);
    md_select(h);
    int32_t st = 0;
    md_hookstart();
    md_hookinit(10, st);
    ASSERT_EQ(start_ws(), 0);
    GIINIT(1, st);
    ASSERT_EQ(st, 0);
    DPINIT();
    md_select(h);
    for (int k = 0; k < 3; ++k) saved[k] = md_ctl.pages[k];
    fk_init();
    ev_statestart();
    leak_mark();
  }
};

TEST_F(WmQuerySecondary, SecondaryViewCurrent) {
  struct C {
    int32_t kind;  // view data kind of the current model
    bool multi;
    int32_t mode;
    V want;
  } cases[] = {
      {0, false, 1, {11, 21, 31, 41}},
      {0, false, 4, {}},
      {1, false, 1, {12}},  // only the secondary-view window
      {1, false, 4, {12}},
      {1, false, 5, {11, 21, 12, 31, 41}},
      {1, true, 1, {12}},
      {1, true, 4, {12, 22}},  // multi-window mode: the second windows of the page
      {2, false, 1, {12}},
      {2, true, 1, {12}},
      {2, true, 3, {11, 21, 31, 41}},
  };
  for (const C& c : cases) {
    session(c.multi, true);
    int32_t* rec = md_recptr(h);
    rec[MR_AUXVIEW] = c.kind == 1 ? 7 : 0;
    rec[MR_VIEWREC] = c.kind == 2 ? 7 : 0;
    int32_t kind = -1, ref[2] = {0, 0};
    getvdt(&kind, ref);
    ASSERT_EQ(kind, c.kind);
    EXPECT_EQ(query(c.mode), c.want) << c.kind << " " << c.multi << " mode " << c.mode;
  }
  md_recptr(h)[MR_AUXVIEW] = md_recptr(h)[MR_VIEWREC] = 0;
}

}  // namespace

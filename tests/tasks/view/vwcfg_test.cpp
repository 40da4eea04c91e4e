// Window configurations of the view task on the window manager: the layouts built with the
// captured or the start views, the reduction of the windows for a layout with fewer, the
// closing of one window and the fallback when a layout cannot be built; after every case
// the session window words agree with the window manager's records.
#include "tasks/view/vwcfg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "display/mdlwin_fixture.h"
#include "graphics/bd_graphics.h"
#include "graphics/giscreen.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "model/scopekey.h"
#include "winlib/winlib.h"

namespace {

constexpr float X0 = 0.1f, X1 = 0.9f, Y0 = 0.1f, Y1 = 0.7f;

class VwCfg : public MdlWin {
 protected:
  void SetUp() override {
    MdlWin::SetUp();
    // Graphics geometry x 0.1-0.9, y 0.1-0.7; the area 10 by 7.5 inches; 1000 pixels wide.
    scrgeo.w[0] = 1000.0f;
    scrgeo.w[7] = X0;
    scrgeo.w[8] = X1;
    scrgeo.w[9] = Y0;
    scrgeo.w[10] = Y1;
    scrgeo.w[13] = 10.0f;
    scrgeo.w[14] = 7.5f;
    phstat.ses_multi = 1;
    // The element whose scope key is the model's view key (root entry 11), shown.
    ELEM_REF vk{0, 0};
    int32_t vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0}, idx = 0, st = 0;
    el_create(vd, 0, vk, idx, st);
    ASSERT_EQ(st, 0);
    md_setrootent(1, 12, ELEM_REF{md_curhdl(), 1}, vk, 0, st);
    ASSERT_EQ(st, 0);
    vw_cfgstart();
    winlib_reset();
  }
  void TearDown() override {
    int32_t st = 0;
    wm_delall(st);
    for (int32_t id : extra) WMDELWDO(id, st);
    std::memset(phstat.ses_slot, 0, sizeof phstat.ses_slot);
    phstat.ses_curwdo = phstat.ses_multi = 0;
    wm_droppending();
    MdlWin::TearDown();
  }
  std::vector<int32_t> extra;  // windows a test made outside the session words

  static int32_t key_now() {
    int32_t kind = 0, ref[2] = {0, 0}, key = 0, st = 0;
    getvdt(&kind, ref);
    el_scopekey(ELEM_REF{ref[0], ref[1]}, key, st);
    return key;
  }
  // A fresh layout of the code with the layout's start views.
  static void build(int32_t code) {
    int32_t st = 0;
    wm_delall(st);
    vw_cfgstart();
    vw_applylayout(1, code, st);
    ASSERT_EQ(st, 0) << code;
  }
  static std::vector<float> rect(int32_t id) {
    const WDO_REC* w = wm_findwdo(id);
    if (w == nullptr) return {};
    return {w->vwpt_ll[0], w->vwpt_ur[0], w->vwpt_ll[1], w->vwpt_ur[1]};
  }
  static std::vector<float> view4(int32_t id) {
    float v[6] = {0, 0, 0, 0, 0, 0};
    int32_t count = 0, parms[2], st = 0;
    WMQVW2D(id, 2, v, count, parms, st);
    return {v[0], v[1], v[2], v[3]};
  }
  static void setview(int32_t id, float size, float angle, float cx, float cy) {
    const float v[6] = {size, angle, cx, cy, 5.0f * size, 3.0f * size};
    const int32_t parms[2] = {fbits(0.001f), fbits(1.0f)};
    int32_t st = 0;
    WMSETVW2(id, v, 2, parms, st);
    ASSERT_EQ(st, 0);
  }
  static int32_t manager_windows() {
    int32_t n = 0;
    for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd) ++n;
    return n;
  }
  // Every window the session words name exists, the window manager holds no other, and the
  // configuration holds the main windows.
  void agree(const std::string& what) const {
    SCOPED_TRACE(what);
    std::set<int32_t> named;
    int32_t mains = 0;
    for (int32_t s = 0; s < phstat.ses_nslots && s < 4; ++s) {
      if (phstat.ses_slot[s][0] != 0) {
        named.insert(phstat.ses_slot[s][0]);
        ++mains;
        EXPECT_NE(phstat.ses_slot[s][1], 0) << "a window without a key";
      }
      if (phstat.ses_slot[s][2] != 0) named.insert(phstat.ses_slot[s][2]);
    }
    for (int32_t s = phstat.ses_nslots; s < 4; ++s)
      EXPECT_EQ(phstat.ses_slot[s][0], 0) << "a window beyond the window count";
    for (int32_t w : {phstat.ses_auxwdo, phstat.ses_ovwdo})
      if (w != 0) named.insert(w);
    for (int32_t id : named) EXPECT_NE(wm_findwdo(id), nullptr) << id;
    EXPECT_EQ(manager_windows(), static_cast<int32_t>(named.size() + extra.size()));
    if (mains > 0) {
      const CONFIG* cfg = wm_findcfg(phstat.ses_cfg);
      ASSERT_NE(cfg, nullptr);
      EXPECT_EQ(cfg->nwdo, mains);
    }
    if (phstat.ses_curwdo != 0) {
      EXPECT_NE(wm_findwdo(phstat.ses_curwdo), nullptr);
    }
  }
};

// The windows of each layout code on one screen, worked out by hand from the split point in
// the middle of the drawing area; each window of a new layout keeps its captured view, and a
// re-applied layout gives every window the layout's start view.
TEST_F(VwCfg, LayoutTableAndViews) {
  const float ix = 0.5f, iy = 0.4f;  // X0 + 0.8 / 2, Y0 + 0.6 / 2
  using R = std::vector<float>;
  struct Row {
    int32_t code;
    std::vector<R> rects;
  } rows[] = {
      {1, {{X0, X1, Y0, Y1}}},
      {2, {{X0, X1, iy, Y1}, {X0, X1, Y0, iy}}},
      {3, {{X0, ix, Y0, Y1}, {ix, X1, Y0, Y1}}},
      {4, {{X0, ix, iy, Y1}, {ix, X1, iy, Y1}, {X0, X1, Y0, iy}}},
      {5, {{X0, ix, Y0, Y1}, {ix, X1, iy, Y1}, {ix, X1, Y0, iy}}},
      {6, {{X0, ix, iy, Y1}, {ix, X1, iy, Y1}, {X0, ix, Y0, iy}, {ix, X1, Y0, iy}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    build(r.code);
    const int32_t n = static_cast<int32_t>(r.rects.size());
    EXPECT_EQ(phstat.ses_nslots, n);
    EXPECT_EQ(phstat.ses_laycode, r.code);
    std::vector<R> start;
    for (int32_t i = 0; i < n; ++i) {
      const R got = rect(phstat.ses_slot[i][0]);
      ASSERT_EQ(got.size(), 4u);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], r.rects[i][k], 1e-6) << i;
      EXPECT_EQ(phstat.ses_slot[i][1], key_now());
      start.push_back(view4(phstat.ses_slot[i][0]));
    }
    agree("built");
    // Views of their own, captured and rebuilt in the same layout.
    for (int32_t i = 0; i < n; ++i)
      setview(phstat.ses_slot[i][0], 1.5f + i, 0.1f * (i + 1), 10.0f * i, -3.0f * i);
    int32_t st = -1;
    vw_capturecfg(st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(vw_cfgrec.count, n);
    wm_delall(st);
    vw_applylayout(1, r.code, st);
    ASSERT_EQ(st, 0);
    for (int32_t i = 0; i < n; ++i) {
      const R v = view4(phstat.ses_slot[i][0]);
      EXPECT_NEAR(v[0], 1.5f + i, 1e-5) << i;
      EXPECT_NEAR(v[1], 0.1f * (i + 1), 1e-6) << i;
      EXPECT_NEAR(v[2], 10.0f * i, 1e-5) << i;
      EXPECT_NEAR(v[3], -3.0f * i, 1e-5) << i;
    }
    agree("captured views");
    // Re-applied: the start views again.
    vw_capturecfg(st);
    wm_delall(st);
    vw_applylayout(2, r.code, st);
    ASSERT_EQ(st, 0);
    for (int32_t i = 0; i < n; ++i) {
      const R v = view4(phstat.ses_slot[i][0]);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], start[i][k], 1e-5) << i << " " << k;
    }
    agree("start views");
  }
}

// Reductions for a layout with fewer windows, row by row; a refused reduction changes
// nothing, and after every row the session words agree with the window manager.
TEST_F(VwCfg, PrepareLayoutTable) {
  // Four windows on four pages cannot become one.
  build(6);
  setview(phstat.ses_slot[0][0], 2.0f, 0.0f, 1.0f, 1.0f);
  int32_t saved[4][4];
  std::memcpy(saved, phstat.ses_slot, sizeof saved);
  addr32 pages[MD_PAGES];
  std::memcpy(pages, md_ctl.pages, sizeof pages);
  for (int32_t p = 2; p <= 4; ++p) md_ctl.pages[p] = pages[0] + 64 * p;  // only compared
  EXPECT_EQ(vw_preplayout(1), 0);
  std::memcpy(md_ctl.pages, pages, sizeof pages);
  EXPECT_EQ(std::memcmp(saved, phstat.ses_slot, sizeof saved), 0);
  EXPECT_EQ(phstat.ses_nslots, 4);
  agree("four pages");

  // Two windows on one page become one: the first is kept with its view.
  build(3);
  const int32_t first = phstat.ses_slot[0][0];
  setview(first, 2.0f, 0.2f, 4.0f, 5.0f);
  int32_t st = 0;
  WMACTWDO(phstat.ses_slot[1][0], st);
  phstat.ses_curwdo = phstat.ses_slot[1][0];
  WMACTWDO(first, st);
  phstat.ses_curwdo = first;
  ASSERT_EQ(vw_preplayout(1), 1);
  EXPECT_EQ(vw_cfgrec.count, 1);
  EXPECT_NEAR(vw_cfgrec.views[0][0], 2.0f, 1e-6);
  EXPECT_EQ(manager_windows(), 0) << "every session window deleted";
  vw_applylayout(1, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(view4(phstat.ses_slot[0][0])[2], 4.0f, 1e-5);
  agree("two on one page");

  // Unknown codes are refused.
  for (int32_t code : {0, 7, -1}) EXPECT_EQ(vw_preplayout(code), 0) << code;
  agree("unknown codes");
}

// A secondary window is kept with its main window: the current secondary window's key is
// recorded, and the new layout makes the secondary window current again.
TEST_F(VwCfg, SecondaryWindowKeptWithItsMain) {
  build(3);
  const std::vector<float> r = rect(phstat.ses_slot[0][0]);
  const int32_t sec = window(r[0], r[2], r[1], r[3]);
  int32_t st = 0;
  phstat.ses_slot[0][2] = sec;
  phstat.ses_slot[0][3] = key_now();
  setview(sec, 3.0f, 0.0f, 7.0f, 8.0f);
  WMACTWDO(sec, st);
  phstat.ses_curwdo = sec;
  ASSERT_EQ(vw_preplayout(1), 1);
  EXPECT_EQ(vw_cfgrec.count, 1);
  EXPECT_EQ(vw_cfgrec.seckeys[0], key_now());
  EXPECT_EQ(vw_cfgrec.curidx, 1);
  vw_applylayout(1, 1, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(phstat.ses_slot[0][2], 0);
  EXPECT_EQ(phstat.ses_curwdo, phstat.ses_slot[0][2]);
  EXPECT_EQ(phstat.ses_secwdo, phstat.ses_slot[0][2]);
  EXPECT_EQ(phstat.ses_secopt, 1);
  EXPECT_NEAR(view4(phstat.ses_slot[0][2])[2], 7.0f, 1e-5);
  agree("secondary kept");
}

// The command-7 window's owner: when the owner is reduced away, the window kept becomes the
// owner and the new layout rebuilds the command-7 window on it.
TEST_F(VwCfg, CommandSevenOwnerRule) {
  build(3);
  int32_t st = 0;
  const int32_t second = phstat.ses_slot[1][0];
  WMACTWDO(second, st);
  phstat.ses_curwdo = second;
  wm_laywdo(2, 7, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(phstat.ses_auxwdo, 0);
  ASSERT_EQ(phstat.ses_auxorg, second);
  const int32_t first = phstat.ses_slot[0][0];
  ASSERT_EQ(vw_preplayout(1), 1);
  EXPECT_EQ(phstat.ses_auxorg, first) << "the kept window is the owner";
  EXPECT_EQ(vw_cfgrec.count, 1);
  EXPECT_EQ(vw_cfgrec.cmd7idx, 1) << "the kept window became the owner";
  vw_applylayout(1, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_NE(phstat.ses_auxwdo, 0);
  EXPECT_EQ(phstat.ses_auxorg, phstat.ses_slot[0][0]);
  agree("command-7 owner");
}

// No key to keep: the reduction is refused before anything changes (the window words and
// the window manager's windows stay as they were).
TEST_F(VwCfg, NoKeyToKeepChangesNothing) {
  build(3);
  phstat.ses_slot[0][1] = 0;
  phstat.ses_curwdo = 0;
  int32_t saved[4][4];
  std::memcpy(saved, phstat.ses_slot, sizeof saved);
  const int32_t before = manager_windows();
  EXPECT_EQ(vw_preplayout(1), 0);
  EXPECT_EQ(std::memcmp(saved, phstat.ses_slot, sizeof saved), 0);
  EXPECT_EQ(manager_windows(), before);
  EXPECT_EQ(phstat.ses_nslots, 2);
  phstat.ses_slot[0][1] = key_now();
  agree("no key");
}

// Closing a window: the new layout by the old one, the notice to the window library, and
// window 0 refused.
TEST_F(VwCfg, CloseWindowCodes) {
  struct Row {
    int32_t from, to;
  } rows[] = {{2, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    build(r.from);
    const int32_t n = phstat.ses_nslots;
    const int32_t gone = phstat.ses_slot[n - 1][0];
    for (int32_t i = 0; i < n; ++i) setview(phstat.ses_slot[i][0], 1.0f + i, 0.0f, 2.0f * i, 0);
    winlib_clear_log();
    const std::size_t notices = winlib_host_state().notices.size();
    int32_t st = -1;
    vw_closewin(1, gone, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(phstat.ses_laycode, r.to);
    EXPECT_EQ(phstat.ses_nslots, vw_laywindows(r.to));
    EXPECT_EQ(wm_findwdo(gone) == nullptr || phstat.ses_slot[n - 1][0] != gone, true);
    ASSERT_EQ(winlib_host_state().notices.size(), notices + 1);
    EXPECT_EQ(winlib_host_state().notices.back(), 1);
    // The windows left keep their views, in order.
    for (int32_t i = 0; i < n - 1 && i < phstat.ses_nslots; ++i)
      EXPECT_NEAR(view4(phstat.ses_slot[i][0])[0], 1.0f + i, 1e-5) << i;
    agree("closed");
  }
  // Window 0: status 1 and nothing changed.
  build(3);
  int32_t saved[4][4];
  std::memcpy(saved, phstat.ses_slot, sizeof saved);
  const std::size_t notices = winlib_host_state().notices.size();
  int32_t st = 0;
  vw_closewin(1, 0, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(std::memcmp(saved, phstat.ses_slot, sizeof saved), 0);
  EXPECT_EQ(winlib_host_state().notices.size(), notices);
  agree("window 0");
}

// Closing the last window that has a key stops before anything changes.
TEST_F(VwCfg, CloseWithoutAKeyLeftChangesNothing) {
  build(3);
  phstat.ses_slot[1][1] = 0;
  int32_t saved[4][4];
  std::memcpy(saved, phstat.ses_slot, sizeof saved);
  int32_t st = 0;
  vw_closewin(1, phstat.ses_slot[0][0], st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(std::memcmp(saved, phstat.ses_slot, sizeof saved), 0);
  phstat.ses_slot[1][1] = key_now();
  agree("no key left");
}

// A layout that cannot be built at the first, second, third or fourth window: one window
// over the drawing area is left and the session words describe it.
TEST_F(VwCfg, ApplyFailsAtEachWindow) {
  for (int32_t room = 1; room <= 3; ++room) {
    SCOPED_TRACE(room);
    int32_t st = 0;
    wm_delall(st);
    // Take window ids until only `room` are left.
    std::vector<int32_t> taken;
    for (;;) {
      const float ll[3] = {0.2f, 0.2f, 0}, ur[3] = {0.3f, 0.3f, 1};
      int32_t id = 0;
      testing::internal::CaptureStderr();
      WMCRTWDO(id, ll, ur, 1, st);
      testing::internal::GetCapturedStderr();
      if (st != 0) break;
      taken.push_back(id);
    }
    ASSERT_GE(taken.size(), static_cast<std::size_t>(room));
    for (int32_t k = 0; k < room; ++k) {
      WMDELWDO(taken.back(), st);
      taken.pop_back();
    }
    extra = taken;
    vw_cfgstart();
    testing::internal::CaptureStderr();
    vw_applylayout(1, 6, st);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(st, 3);
    EXPECT_EQ(phstat.ses_nslots, 1);
    EXPECT_EQ(phstat.ses_laycode, 1);
    EXPECT_EQ(rect(phstat.ses_slot[0][0]), (std::vector<float>{X0, X1, Y0, Y1}));
    agree("fallback");
    for (int32_t id : taken) WMDELWDO(id, st);
    extra.clear();
  }
  // A code without a layout.
  int32_t st = 0;
  wm_delall(st);
  vw_applylayout(1, 9, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(phstat.ses_nslots, 1);
  agree("no layout");
}

}  // namespace

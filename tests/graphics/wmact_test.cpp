// Making a window current, multi-window mode and the overview window's frame.
#include <cmath>

#include "graphics/wmlayout.h"
#include "wm_fixture.h"

namespace {

class WmAct : public WmTest {
 protected:
  void TearDown() override {
    wm_droppending();
    WmTest::TearDown();
  }
  // The interior and text colour indexes of a window's ACTIVE icon.
  // The colours k1, k2 of the default palette as the colour setters store them.
  static std::pair<int32_t, int32_t> pal(int k1, int k2) {
    return {gi_mapcolr(wm_colr(wmca.defpal, k1)), gi_mapcolr(wm_colr(wmca.defpal, k2))};
  }
  static std::pair<int32_t, int32_t> active_colours(int32_t id) {
    auto* icn = reinterpret_cast<ICONREC*>(SLLFIND(&wm_findwdo(id)->icons, ICN_ACTIVE));
    if (icn == nullptr) return {-1, -1};
    int32_t r[2];
    for (int32_t k = 2; k <= 3; ++k) {
      int32_t err = 0, il = 0, ia[4] = {}, rl = 0, sl = 0, ls[1] = {0}, iil = 4, irl = 0, isl = 0;
      float ra[1];
      char s[4];
      pqeco(&icn->str_id, &k, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, ls, s);
      r[k - 2] = err == 0 ? ia[0] : -1;
    }
    return {r[0], r[1]};
  }
};

TEST_F(WmAct, OverviewWindowIsNeverMadeCurrent) {
  const int32_t a = window(0.1f, 0.1f, 0.5f, 0.5f), ov = window(0.6f, 0.6f, 0.9f, 0.9f);
  int32_t st = -1;
  WMACTWDO(a, st);
  ASSERT_EQ(st, 0);
  WMSETOVW(ov, st);
  ASSERT_EQ(st, 0);
  wm_droppending();
  WMACTWDO(ov, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wmca.curwdo, a);
  EXPECT_TRUE(pending().empty());
  WMACTWDO(99, st);
  EXPECT_EQ(st, 3);
}

TEST_F(WmAct, ActivationRepaintsAndQueuesOnePerOverviewRecord) {
  const int32_t a = window(0.1f, 0.1f, 0.5f, 0.5f), b = window(0.5f, 0.1f, 0.9f, 0.5f);
  int32_t st = -1;
  WMSETMLT(1, st);
  ASSERT_EQ(st, 0);
  WMACTWDO(a, st);
  EXPECT_EQ(active_colours(a), pal(5, 6));
  const int32_t ov = window(0.6f, 0.6f, 0.9f, 0.9f);
  WMSETOVW(ov, st);
  ASSERT_EQ(st, 0);
  WMADDMDL(ov, 7, dp_a, pp_x, st);
  wm_droppending();
  // The current window again: nothing repainted, nothing queued.
  log_on();
  WMACTWDO(a, st);
  EXPECT_TRUE(calls("pdelra").empty());
  EXPECT_TRUE(pending().empty());
  // Another window: both repainted, one code-3 request per overview model record.
  WMACTWDO(b, st);
  EXPECT_EQ(wmca.curwdo, b);
  EXPECT_EQ(calls("pdelra").size(), 2u);
  EXPECT_EQ(active_colours(a), pal(8, 2));
  EXPECT_EQ(active_colours(b), pal(5, 6));
  auto p = pending();
  std::sort(p.begin(), p.end());
  EXPECT_EQ(p, (std::vector<std::string>{std::to_string(ov) + " 1 3", std::to_string(ov) + " 7 3"}));
  WMSETMLT(0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(active_colours(a).first, -1) << "the ACTIVE icons are removed";
  WMSETMLT(2, st);
  EXPECT_EQ(st, 3);
}

TEST_F(WmAct, MultiWindowWithOneWindowMakesItCurrent) {
  const int32_t a = window(0.1f, 0.1f, 0.5f, 0.5f), ov = window(0.6f, 0.6f, 0.9f, 0.9f);
  int32_t st = -1;
  WMSETOVW(ov, st);
  wmca.curwdo = 0;
  WMSETMLT(1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wmca.curwdo, a);
  EXPECT_EQ(active_colours(ov).first, -1) << "the overview window gets no ACTIVE icon";
  WMSETMLT(0, st);
}

TEST_F(WmAct, FrameOfARotatedViewAndItsRelease) {
  const int32_t a = window(0.1f, 0.1f, 0.5f, 0.5f), ov = window(0.6f, 0.6f, 0.9f, 0.9f);
  int32_t st = -1;
  const float v[6] = {1.0f, static_cast<float>(M_PI / 2), 10, 20, 4, 2};
  WMSETVW2(a, v, 0, nullptr, st);
  WMACTWDO(a, st);
  WMSETOVW(ov, st);
  ASSERT_EQ(st, 0);
  wmupd(&st);
  ASSERT_NE(wm_framestr, 0);
  const int32_t frame = wm_framestr;
  // Elements: add names, pick id, colour, width scale, polyline.
  auto types = elem_types(frame);
  ASSERT_EQ(types.size(), 5u);
  int32_t k = 5, err = 0, il = 0, ia[1], rl = 0, sl = 0, ls[1], iil = 0, irl = 10, isl = 0;
  float ra[10];
  char s[4];
  pqeco(&frame, &k, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, ls, s);
  ASSERT_EQ(err, 0);
  ASSERT_EQ(rl, 10);
  // Rotated by pi/2 about (10, 20): the 4 x 2 outline becomes 2 wide and 4 high.
  const float ex[5] = {11, 11, 9, 9, 11}, ey[5] = {18, 22, 22, 18, 18};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(ra[i], ex[i], 1e-5) << i;
    EXPECT_NEAR(ra[5 + i], ey[i], 1e-5) << i;
  }
  // Erase, then a redraw after the freed id went to another structure: that one stays.
  int32_t tok = 1, code = 2;
  wm_ovwdraw(&tok, &code);
  EXPECT_EQ(wm_framestr, 0);
  int32_t other = 0;
  VIDget(other, st);
  ASSERT_EQ(other, frame) << "the pool hands the freed id out again";
  gi_opnst(other);
  gi_clsst();
  code = 3;
  wm_ovwdraw(&tok, &code);
  int32_t e2 = 0, sst = 0;
  pqstst(&other, &e2, &sst);
  EXPECT_NE(sst, 0) << "the structure of the reused id survives";
  EXPECT_NE(wm_framestr, other);
  code = 2;
  wm_ovwdraw(&tok, &code);
  VIDret(other, st);
  gi_pdst(other);
}

TEST_F(WmAct, NoFrameForAThreeDCurrentWindow) {
  const int32_t a = window(0.1f, 0.1f, 0.5f, 0.5f, 2), ov = window(0.6f, 0.6f, 0.9f, 0.9f);
  int32_t st = -1;
  WMACTWDO(a, st);
  WMSETOVW(ov, st);
  wmupd(&st);
  EXPECT_EQ(wm_framestr, 0);
  int32_t z = 0;
  wm_nopp(nullptr, &z);
  EXPECT_EQ(z, 0);
}

}  // namespace

// The host's full screen refresh after a screen-size change.
#include <cstring>

#include "base/words.h"
#include "display/screen/dparea.h"
#include "graphics/giscreen.h"
#include "graphics/wmlayout.h"
#include "ui/msgarea.h"
#include "wm_fixture.h"

namespace {

class WmRefresh : public GiTest {
 protected:
  void SetUp() override {
    GiTest::SetUp();
    user32_set_screen_size(320, 240);
    phstat.dsp_metres[0] = 0.32f;
    phstat.dsp_metres[1] = 0.24f;
    ASSERT_EQ(start_ws(), 0);
    gi_setscrn();
    int32_t st = -1;
    GIINIT(1, st);
    ASSERT_EQ(st, 0);
    DPINIT();
    leak_mark();
  }
  void TearDown() override {
    phstat.ses_cfg = phstat.ses_auxwdo = phstat.ses_ovwdo = phstat.ses_secwdo = 0;
    GiTest::TearDown();
  }
  static int32_t window(float x0, float y0, float x1, float y1) {
    const float ll[3] = {x0, y0, 0.0f}, ur[3] = {x1, y1, 1.0f};
    int32_t id = 0, st = -1;
    WMCRTWDO(id, ll, ur, 1, st);
    EXPECT_EQ(st, 0);
    return id;
  }
  static void viewport(int32_t id, float* ll, float* ur) {
    int32_t sp = 0, st = 0;
    WMQVPEXT(id, ll, ur, sp, st);
    EXPECT_EQ(st, 0);
  }
  static std::vector<std::string> string_requests() {
    std::vector<std::string> r;
    for (const WinlibCall& c : winlib_log())
      if (c.ordinal == 9) r.push_back(c.detail.substr(0, 10));
    return r;
  }
};

using WmRefreshBare = GiTest;

TEST_F(WmRefreshBare, NoWorkstationNothing) {
  open_phigs();
  const auto before = phigs_log().size();
  winlib_clear_log();
  refrsh();
  EXPECT_TRUE(winlib_log().empty());
  EXPECT_TRUE(calls("puwk").empty());
  EXPECT_EQ(phigs_log().size(), before);
}

TEST_F(WmRefresh, WindowsFollowTheNewGeometry) {
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  const float W = g[1] - g[0], H = g[3] - g[2];
  // A configuration of two windows side by side over the geometry, its icon point at
  // (0, 0); an auxiliary window near the top right, an overview window near the bottom
  // left that also fits the new geometry.
  const float xm = g[0] + 0.5f * W;
  const int32_t a = window(g[0], g[2], xm, g[3]), b = window(xm, g[2], g[1], g[3]);
  int32_t cfg = 0, st = 0;
  const int32_t ids[2] = {a, b};
  WMCRTCFG(cfg, 2, ids, st);
  ASSERT_EQ(st, 0);
  wm_findcfg(cfg)->icon_pt[0] = wm_findcfg(cfg)->icon_pt[1] = 0.0f;
  phstat.ses_cfg = cfg;
  const int32_t aux = window(g[0] + 0.6f * W, g[2] + 0.7f * H, g[1], g[3]);
  const int32_t ovw = window(g[0] + 0.1f * W, g[2] + 0.1f * H, g[0] + 0.3f * W, g[2] + 0.3f * H);
  phstat.ses_auxwdo = aux;
  phstat.ses_ovwdo = ovw;
  float oll[3], our[3];
  viewport(ovw, oll, our);
  const float v[6] = {2.0f, 0, 0, 0, 1, 1};
  const int32_t p[2] = {0, word_fromflt(1.0f)};
  WMSETVW2(ovw, v, 2, p, st);
  ASSERT_EQ(st, 0);
  // The screen becomes wider and lower.
  ASSERT_EQ(phigs_resize(1, 400, 200), 0);
  winlib_clear_log();
  msgarea.modified[1] = 0;
  refrsh();
  float n[4];
  qrygeo(&n[0], &n[1], &n[2], &n[3]);
  ASSERT_NE(n[3], g[3]) << "the geometry changed";
  const float NW = n[1] - n[0], NH = n[3] - n[2];
  float icon[2], ll[2], ur[2];
  WMQCFGPT(cfg, icon, ll, ur, st);
  ASSERT_EQ(st, 0);
  EXPECT_FLOAT_EQ(icon[0], n[0] + 0.5f * NW) << "(0, 0) comes back centred";
  EXPECT_FLOAT_EQ(icon[1], n[2] + 0.5f * NH);
  EXPECT_FLOAT_EQ(ll[0], n[0]);
  EXPECT_FLOAT_EQ(ur[1], n[3]);
  // The auxiliary window left the geometry: its fixed place.
  float al[3], au[3];
  viewport(aux, al, au);
  EXPECT_FLOAT_EQ(al[0], n[0] + 0.0625f * NW);
  EXPECT_FLOAT_EQ(al[1], n[2] + 0.4375f * NH);
  EXPECT_FLOAT_EQ(au[0], n[0] + 0.5625f * NW);
  EXPECT_FLOAT_EQ(au[1], n[2] + 0.9375f * NH);
  // The overview window still fits: kept; its view re-fitted to its viewport.
  float vl[3], vu[3];
  viewport(ovw, vl, vu);
  EXPECT_EQ(std::memcmp(vl, oll, 8), 0);
  EXPECT_EQ(std::memcmp(vu, our, 8), 0);
  float view[6];
  int32_t parms[2], count = 0;
  WMQVW2D(ovw, 2, view, count, parms, st);
  EXPECT_EQ(count, 2);
  EXPECT_FLOAT_EQ(view[4], (vu[0] - vl[0]) / NW * scr_word(14) * 2.0f);
  EXPECT_FLOAT_EQ(view[5], (vu[1] - vl[1]) / NH * scr_word(15) * 2.0f);
  EXPECT_FLOAT_EQ(word_getflt(&parms[0]), scr_word(14) * 2.0f / scr_word(1));
  EXPECT_FLOAT_EQ(word_getflt(&parms[1]), 1.0f);
  // Message lines marked for redrawing; the string device set up again, then its mode.
  EXPECT_EQ(string_requests(), (std::vector<std::string>{"request 20", "request 19"}));
  EXPECT_EQ(winlib_host_state().initial_string, std::string(80, ' '));
  EXPECT_EQ(winlib_host_state().string_echo, 1);
  EXPECT_EQ(phstat.strchanged, 0);
  EXPECT_EQ(phstat.strdev, 1);
  // Its echo area in metres: 400 pixels of a display 320 pixels to 0.32 m wide.
  EXPECT_NEAR(phstat.strecho[0], scr_word(16) * 0.4f, 1e-6);
  float bx[4];
  dp_qbox4(bx[0], bx[1], bx[2], bx[3]);
  EXPECT_NEAR(phstat.strecho[1], (scr_word(17) - 0.75f * bx[2]) * 0.4f, 1e-6);
}

TEST_F(WmRefresh, IconPointKeepsItsPlaceInTheExtent) {
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  const float W = g[1] - g[0];
  const float xq = g[0] + 0.25f * W;
  const int32_t a = window(g[0], g[2], xq, g[3]), b = window(xq, g[2], g[1], g[3]);
  int32_t cfg = 0, st = 0;
  const int32_t ids[2] = {a, b};
  WMCRTCFG(cfg, 2, ids, st);
  ASSERT_EQ(st, 0);
  phstat.ses_cfg = cfg;
  float icon[2], ll[2], ur[2];
  WMQCFGPT(cfg, icon, ll, ur, st);
  const float fx = (icon[0] - ll[0]) / (ur[0] - ll[0]);
  ASSERT_EQ(phigs_resize(1, 400, 200), 0);
  refrsh();
  float n[4];
  qrygeo(&n[0], &n[1], &n[2], &n[3]);
  WMQCFGPT(cfg, icon, ll, ur, st);
  EXPECT_NEAR(icon[0], n[0] + fx * (n[1] - n[0]), 1e-5);
  float al[3], au[3];
  viewport(a, al, au);
  EXPECT_NEAR(au[0], icon[0], 1e-5) << "the window follows its icon point";
  EXPECT_NEAR(au[1], n[3], 1e-5);
}

TEST_F(WmRefresh, OverviewAndSecondaryViewWindows) {
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  const float W = g[1] - g[0], H = g[3] - g[2];
  // The overview window at its fixed place of the old geometry, which the new geometry's
  // lower edge cuts; a secondary-view window over part of the screen.
  const int32_t ovw =
      window(g[0] + 0.001f * W, g[2] + 0.001f * H, g[0] + 0.25f * W, g[2] + 0.25f * H);
  const int32_t sec = window(g[0] + 0.2f * W, g[2] + 0.2f * H, g[0] + 0.6f * W, g[2] + 0.6f * H);
  phstat.ses_ovwdo = ovw;
  phstat.ses_secwdo = sec;
  for (int32_t multi : {1, 0}) {
    phstat.ses_multi = multi;
    ASSERT_EQ(phigs_resize(1, multi ? 400 : 320, multi ? 200 : 240), 0);
    float sl[3], su[3], pl[3], pu[3];
    viewport(sec, sl, su);
    viewport(ovw, pl, pu);
    refrsh();
    float n[4];
    qrygeo(&n[0], &n[1], &n[2], &n[3]);
    const float NW = n[1] - n[0], NH = n[3] - n[2];
    float ol[3], ou[3];
    viewport(ovw, ol, ou);
    if (multi != 0) {
      // Cut by the lower, wider screen: moved to its fixed place.
      EXPECT_FLOAT_EQ(ol[0], n[0] + 0.001f * NW);
      EXPECT_FLOAT_EQ(ol[1], n[2] + 0.001f * NH);
      EXPECT_FLOAT_EQ(ou[0], n[0] + 0.25f * NW);
      EXPECT_FLOAT_EQ(ou[1], n[2] + 0.25f * NH);
    } else {
      // Back on the taller screen it fits: kept.
      EXPECT_EQ(std::memcmp(ol, pl, 8), 0);
      EXPECT_EQ(std::memcmp(ou, pu, 8), 0);
    }
    float tl[3], tu[3];
    viewport(sec, tl, tu);
    if (multi != 0) {
      // Multi-window mode with main view data: the secondary-view window stays.
      EXPECT_EQ(std::memcmp(tl, sl, 8), 0);
      EXPECT_EQ(std::memcmp(tu, su, 8), 0);
    } else {
      EXPECT_FLOAT_EQ(tl[0], n[0]);
      EXPECT_FLOAT_EQ(tl[1], n[2]);
      EXPECT_FLOAT_EQ(tu[0], n[1]);
      EXPECT_FLOAT_EQ(tu[1], n[3]);
    }
  }
  phstat.ses_multi = 0;
}

}  // namespace

// A window's view set-up: viewport moves, icons re-hung, the icon root's matrix, saved views.
#include <cmath>
#include <cstring>

#include "display/dpelem.h"
#include "wm_fixture.h"

namespace {

using WmViews = WmTest;

TEST_F(WmViews, WiderViewportWidensTheWindowUnlessItStretches) {
  struct Case {
    bool stretch;
    float width;
  };
  for (const Case& c : {Case{false, 8.0f}, Case{true, 4.0f}}) {
    const int32_t id = window(0, 0, 0.25f, 0.5f);
    WDO_REC* w = wdo(id);
    w->wdo_width = 4.0f;
    w->wdo_height = 3.0f;
    if (c.stretch) w->flags |= WDO_STRETCH;
    int32_t err = -1;
    wm_vwsetup(w, 0, 0, 0, 0.5f, 0.5f, 1, err);
    EXPECT_EQ(err, 0);
    EXPECT_FLOAT_EQ(w->wdo_width, c.width) << c.stretch;
    EXPECT_FLOAT_EQ(w->wdo_height, 3.0f) << c.stretch;
    EXPECT_EQ(w->vwpt_ur[0], 0.5f);
    EXPECT_EQ(phstat.modmode, 0);  // a 2-D view representation was set
    int32_t st = 0;
    WMDELWDO(id, st);
  }
}

TEST_F(WmViews, IconsAreRehungAndTheRootGetsTheInverseView) {
  const int32_t id = window(0, 0, 0.5f, 0.5f);
  int32_t st = 0;
  WMSETICN(id, 1, 1, 0, 0, st);
  ASSERT_EQ(st, 0);
  WDO_REC* w = wdo(id);
  w->wdo_width = 10.0f;
  w->wdo_height = 10.0f;
  int32_t err = 0;
  wm_vwsetup(w, 0.5f, 0.5f, 0, 1, 1, 1, err);
  auto* size = reinterpret_cast<ICONREC*>(SLLFIND(&w->icons, ICN_SIZE));
  ASSERT_NE(size, nullptr);
  EXPECT_NEAR(size->hang_pt[0], 0.985f, 1e-6);
  EXPECT_NEAR(size->hang_pt[1], 0.515f, 1e-6);
  EXPECT_NEAR(size->mdl_mx[3], 0.985f, 1e-6);
  // The icon's structure holds the new translation as its first element.
  int32_t sid = size->str_id, k = 1, e = 0, il = 0, rl = 0, sl = 0, ia[2], lstr[1];
  float ra[20];
  char s[4];
  const int32_t iil = 2, irl = 20, isl = 4;
  pqeco(&sid, &k, &iil, &irl, &isl, &e, &il, ia, &rl, ra, &sl, lstr, s);
  EXPECT_NEAR(ra[3], 0.985f, 1e-6);
  // Element 1 of the root is the inverse of mapping x orientation (widened to 4 x 4).
  GiMx3 m3, o3, c3;
  std::memcpy(m3, w->view_mapping_mx, sizeof m3);
  std::memcpy(o3, w->view_or_mx, sizeof o3);
  gi_pcom(m3, o3, e, c3);
  GiMx4 c4, inv;
  gi_mxcopy1(c3, c4);
  gi_bldvwmx(c4, inv);
  sid = w->icon_root;
  pqeco(&sid, &k, &iil, &irl, &isl, &e, &il, ia, &rl, ra, &sl, lstr, s);
  ASSERT_EQ(rl, 16);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(ra[4 * r + c], inv[r][c], 1e-5) << r << c;
  // The mapping sends the view window onto the new viewport: its inverse maps the
  // viewport's centre (0.75, 0.75) to the world origin.
  EXPECT_NEAR(inv[0][0] * 0.75f + inv[0][3], 0.0f, 1e-4);
}

TEST_F(WmViews, OrientationIconTurnsWithTheView) {
  const int32_t id = window(0, 0, 1, 1, 2);
  WDO_REC* w = wdo(id);
  ASSERT_EQ(wm_addicon(w, ICN_VWOR3D), 0);
  w->flags |= WDO_VOI;
  w->angle_z = 0.5f;
  WMDRWICN(w);
  auto* icn = reinterpret_cast<ICONREC*>(SLLFIND(&w->icons, ICN_VWOR3D));
  int32_t sid = icn->str_id, k = 1, e = 0, il = 0, rl = 0, sl = 0, ia[2], lstr[1];
  float ra[20];
  char s[4];
  const int32_t iil = 2, irl = 20, isl = 4;
  pqeco(&sid, &k, &iil, &irl, &isl, &e, &il, ia, &rl, ra, &sl, lstr, s);
  // Translation to the hang point after the inverse rotation about z.
  EXPECT_NEAR(ra[0], std::cos(0.5f), 1e-5);
  EXPECT_NEAR(ra[1], std::sin(0.5f), 1e-5);
  EXPECT_NEAR(ra[3], icn->hang_pt[0], 1e-6);
}

TEST_F(WmViews, SavedViewKeepsTheBlockWithoutCopying) {
  const int32_t id = window(0, 0, 1, 1);
  WDO_REC* w = wdo(id);
  w->scale = 2;
  w->angle_z = 0.25f;
  w->wdo_center[0] = 5;
  w->wdo_width = 7;
  w->app_wdo_parm_size = 2;
  w->app_wdo_parm_p = static_cast<int32_t*>(gi_getclrp(2, 4));
  int32_t st = -1;
  wm_saveview(w, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(w->sv_flag, 1);
  EXPECT_EQ(w->sv_scale, 2.0f);
  EXPECT_EQ(w->sv_angle, 0.25f);
  EXPECT_EQ(w->sv_center[0], 5.0f);
  EXPECT_EQ(w->sv_width, 7.0f);
  ASSERT_NE(w->sv_parm_p, nullptr);
  EXPECT_NE(w->sv_parm_p, w->app_wdo_parm_p);
  EXPECT_EQ(w->sv_parm_size, 2);
}

TEST_F(WmViews, RedrawOfImagesNeedsAnImageElement) {
  dp_elemlog.clear();
  wm_rdrwmdl();
  EXPECT_TRUE(dp_elemlog.empty());
}

}  // namespace

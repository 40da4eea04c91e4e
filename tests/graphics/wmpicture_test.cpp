// One picture of the window manager: a 2 x 2 configuration with its icons.
#include "golden.h"
#include "wm_fixture.h"

namespace {

using WmPicture = GiTest;

TEST_F(WmPicture, TwoByTwoConfigurationWithItsIcons) {
  user32_set_screen_size(320, 240);
  phstat.dsp_metres[0] = 0.32f;
  phstat.dsp_metres[1] = 0.24f;
  ASSERT_EQ(start_ws(), 0);
  gi_setscrn();
  int32_t st = -1;
  GIINIT(1, st);
  ASSERT_EQ(st, 0);
  leak_mark();
  // The screen is 0-1 by 0-0.75 in normalised coordinates.
  const float q[4][4] = {{0, 0.375f, 0.5f, 0.75f},
                         {0.5f, 0.375f, 1, 0.75f},
                         {0, 0, 0.5f, 0.375f},
                         {0.5f, 0, 1, 0.375f}};
  int32_t ids[4];
  for (int k = 0; k < 4; ++k) {
    const float ll[3] = {q[k][0], q[k][1], 0}, ur[3] = {q[k][2], q[k][3], 1};
    WMCRTWDO(ids[k], ll, ur, 1, st);
    ASSERT_EQ(st, 0);
  }
  int32_t cfg = 0;
  WMCRTCFG(cfg, 4, ids, st);
  ASSERT_EQ(st, 0);
  for (int k = 0; k < 4; ++k) {
    WDO_REC* w = wm_findwdo(ids[k]);
    ASSERT_EQ(wm_addicon(w, ICN_MOVE), 0);
    ASSERT_EQ(wm_addicon(w, ICN_SIZE), 0);
    ASSERT_EQ(wm_addicon(w, k == 0 ? ICN_SEE : ICN_NOSEE), 0);
    w->wdo_width = 10.0f;
    w->wdo_height = 7.5f;
    int32_t err = -1;
    wm_vwsetup(w, q[k][0], q[k][1], 0, q[k][2], q[k][3], 1, err);
    EXPECT_EQ(err, 0);
  }
  gi_updwk(1, 1);
  EXPECT_EQ(phigs_error_count(), 0);
  // The drag handle of every window sits on the icon point (0.5, 0.375): pixel (160, 120).
  EXPECT_NE(phigs_pixel(1, 160, 240 - 1 - 120), phigs_pixel(1, 80, 240 - 1 - 60));
  EXPECT_TRUE(matches_golden("wm_config"));
}

}  // namespace

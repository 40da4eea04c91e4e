// One picture after start-up: a view's background and border drawn at its clip limits.
#include "gi_fixture.h"
#include "golden.h"

namespace {

using Picture = GiTest;

TEST_F(Picture, ViewBackgroundAndBorderAtItsClipLimits) {
  user32_set_screen_size(160, 120);
  phstat.dsp_metres[0] = 0.16f;
  phstat.dsp_metres[1] = 0.12f;
  ASSERT_EQ(start_ws(), 0);
  gi_setscrn();
  // View 2: world = normalised coordinates, clipped to x 0.25-0.75, y 0.1875-0.5625 (the
  // screen is 0-1 by 0-0.75: pixels 40-120 by 30-90 from the bottom), background colour 2,
  // border colour 3.
  const float id3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float clip[4] = {0.25f, 0.75f, 0.1875f, 0.5625f};
  gi_setvwrep(1, 2, id3, id3, clip, 1, 1, 2, 1, 3, 1);
  // A line across the view in colour 4, clipped at the view's limits.
  gi_opnst(40);
  gi_psplci(4);
  const float px[2] = {0.0f, 1.0f}, py[2] = {0.375f, 0.375f};
  gi_ppl(2, px, py);
  gi_clsst();
  gi_pxpostv(1, 2, 40, 0.5f);
  gi_updwk(1, 1);
  EXPECT_EQ(phigs_error_count(), 0);
  // Inside, background (0.5, 0.75, 1.0); outside, colour 0 (black); the border in white
  // (colour 3 is workstation index 1); the line in orange, only inside the view.
  auto row = [](int up) { return 120 - 1 - up; };
  EXPECT_EQ(phigs_pixel(1, 80, row(40)), 0x80BFFF);
  EXPECT_EQ(phigs_pixel(1, 10, 10), 0x000000);
  EXPECT_EQ(phigs_pixel(1, 20, row(45)), 0x000000);
  int lines = 0, outside = 0;
  for (int y = 0; y < 120; ++y) {
    if (phigs_pixel(1, 80, y) == 0xFF7800) ++lines;
    if (phigs_pixel(1, 20, y) == 0xFF7800) ++outside;
  }
  EXPECT_GE(lines, 1);
  EXPECT_EQ(outside, 0) << "the line is clipped at the view";
  int border = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      if (phigs_pixel(1, x, y) == 0xFFFFFF) {
        ++border;
        EXPECT_TRUE(x == 40 || x == 119 || x == 120 || x == 39 || y == row(30) || y == row(90) ||
                    y == row(29) || y == row(89))
            << x << "," << y;
      }
  EXPECT_GT(border, 0);
  EXPECT_TRUE(matches_golden("view"));
}

}  // namespace

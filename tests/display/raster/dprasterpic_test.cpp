// One picture: a plain bitmap element drawn in a window at two zooms, and the current image
// drawn into the current window by the companion library.
#include "display/raster/dpras2050.h"
#include "graphics/wmlayout.h"
#include "ras_fixture.h"
#include "support/golden.h"

namespace {

class DpRasterPicture : public RasTest {};

// A 16 x 12 bitmap: a frame and a diagonal.
std::vector<int32_t> letter() {
  std::vector<int32_t> rows;
  for (int32_t y = 0; y < 12; ++y) {
    uint32_t bits = 0;
    if (y == 0 || y == 11)
      bits = 0xFFFF0000u;
    else
      bits = 0x80010000u | (0x80000000u >> (y + 2));
    rows.push_back(static_cast<int32_t>(bits));
  }
  return rows;
}

TEST_F(DpRasterPicture, BitmapAtTwoZoomsAndTheCurrentImage) {
  dp_rasstart();
  ASSERT_EQ(phigs_resize(1, 160, 120), 0);
  user32_set_screen_size(160, 120);
  gi_setscrn();
  ELEM_REF e = raster(0, 20.0f, 60.0f, 12, 16, 0, 0.4f, letter());
  int32_t st = 0;
  for (const float width : {100.0f, 60.0f}) {
    SCOPED_TRACE(width);
    // The window is 80 pixels wide; a view scale that makes each run as wide as one image
    // pixel on the screen (25.4 / scale x image pixel size = screen pixels per image pixel).
    const float v[6] = {25.4f * width / 80.0f, 0.0f, 50.0f, 40.0f, width, width * 0.75f};
    const int32_t parms[2] = {0, 0};
    WMSETVW2(w, v, 2, parms, st);
    ASSERT_EQ(st, 0);
    int32_t drawn = 0;
    dp_drw2050(e, nullptr, 0, drawn, 1);
    dp_drw2050(e, nullptr, 0, drawn, 0);
    ASSERT_EQ(drawn, 1);
    gi_updwk(1, 1);
    EXPECT_TRUE(
        matches_golden_png(1, "display", width == 100.0f ? "raster_zoom1" : "raster_zoom2", 8, 40));
  }
  // The current image painted by the library at its destination rectangle, with a view scale
  // of one picture pixel per destination unit.
  const float v[6] = {static_cast<float>(60.0 / 80.0 * curupi()), 0.0f, 50.0f, 40.0f, 60.0f, 45.0f};
  const int32_t parms[2] = {0, 0};
  WMSETVW2(w, v, 2, parms, st);
  textlib_set_picture(1, 0xFF0000);
  dp_rasdraw(e);
  textlib_set_picture(0, 0);
  EXPECT_TRUE(matches_golden_png(1, "display", "raster_current", 8, 40));
  int32_t drawn = 0;
  dp_drw2050(e, nullptr, 0, drawn, 1);
}

}  // namespace

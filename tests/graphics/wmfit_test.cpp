// Fitting the current window's view to a rectangle; the model information of the fits.
#include <cmath>
#include <cstring>

#include "graphics/wmlayout.h"
#include "wm_fixture.h"

namespace {

class WmFit : public WmTest {};

int32_t fb(float f) {
  int32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

TEST_F(WmFit, RectangleScaleAndCentre) {
  const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f);
  phstat.ses_curwdo = id;
  const float v[6] = {1.0f, 0, 0, 0, 10, 8};
  int32_t st = -1;
  WMSETVW2(id, v, 0, nullptr, st);
  float scale = -1, c[2] = {-1, -1};
  wm_fitrect(0, 0, 20, 16, scale, c);
  EXPECT_EQ(scale, 1.0f) << "no units-per-inch word: the view stays";
  EXPECT_EQ(c[0], 0.0f);
  const int32_t p0[2] = {0, fb(0.0f)};
  WMSETVW2(id, v, 2, p0, st);
  wm_fitrect(0, 0, 20, 16, scale, c);
  EXPECT_EQ(scale, 1.0f) << "0 there: the view stays";
  const int32_t p1[2] = {0, fb(1.0f)};
  WMSETVW2(id, v, 2, p1, st);
  struct C {
    double x1, y1, x2, y2, angle;
    float scale, cx, cy;
  } cases[] = {
      {0, 0, 20, 16, 0, 2.0f, 10, 8},          // twice the window: scale 2
      {-5, -4, 5, 4, 0, 1.0f, 0, 0},           // the window itself
      {0, 0, 8, 10, M_PI / 2, 1.0f, 4, 5},     // rotated by a right angle
      {0, 0, 1e-9, 1e-9, 0, 0.001f, 0, 0},     // clamped to the minimum
      {0, 0, 1e6, 1e6, 0, 1000.0f, 5e5, 5e5},  // clamped to the maximum
      {2e7, 0, 2e7 + 10, 8, 0, 1.0f, 0, 0},    // centre out of range: the view's
  };
  for (const C& k : cases) {
    const float vv[6] = {1.0f, static_cast<float>(k.angle), 0, 0, 10, 8};
    WMSETVW2(id, vv, 2, p1, st);
    wm_fitrect(k.x1, k.y1, k.x2, k.y2, scale, c);
    EXPECT_NEAR(scale, k.scale, 1e-5) << k.x2;
    EXPECT_NEAR(c[0], k.cx, 1e-3) << k.x2;
    EXPECT_NEAR(c[1], k.cy, 1e-3) << k.x2;
  }
  phstat.ses_curwdo = 0;
}

TEST_F(WmFit, ModelInformationWithoutAModel) {
  int32_t a = -1, b = -1, c = -1;
  wm_qmdlinf(77, a, b, c);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
}

}  // namespace

// Turning and resampling of the current image: box sizes, pixels, logged calls, failures.
#include <gtest/gtest.h>

#include <cmath>

#include "textlib/textlib.h"

namespace {

// A current image of w x h pixels with its top row set; its first handle.
int32_t image(int32_t w, int32_t h) {
  int32_t code = 41;
  double dw = w, dh = h, xs = 1, ys = 1;
  EXPECT_EQ(textlib_call(1, {&code, &dw, &dh, &xs, &ys}), 0);
  int32_t ctx = static_cast<int32_t>(textlib_call(7, {}));
  int32_t h0 = static_cast<int32_t>(textlib_call(2, {}));
  double x1 = 0, y1 = 0, x2 = w - 1, y2 = 0;
  textlib_call(13, {&h0, &x1, &y1, &x2, &y2, &ctx});
  return h0;
}
// The last logged call of ordinal 1.
TextlibCall last_fn() {
  for (auto it = textlib_log().rbegin(); it != textlib_log().rend(); ++it)
    if (it->ordinal == 1) return *it;
  return {};
}
int32_t height(int32_t h0) {
  return static_cast<int32_t>(textlib_callr(15, {&h0}));
}
int32_t width(int32_t h0) {
  return static_cast<int32_t>(textlib_callr(16, {&h0}));
}

TEST(TextlibXform, TurnGrowsTheBoxOfTheTurnedRectangle) {
  struct Case {
    double deg;
    int32_t w, h;
  } cases[] = {{0, 100, 50}, {90, 50, 100}, {30, 112, 94}, {180, 100, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg);
    textlib_reset();
    const int32_t h0 = image(100, 50);
    int32_t code = 64;
    double a = c.deg * 3.141592653589793 / 180.0;
    EXPECT_EQ(textlib_call(1, {&code, &a}), 0);
    EXPECT_EQ(width(h0), c.w);
    EXPECT_EQ(height(h0), c.h);
    EXPECT_EQ(last_fn().words, std::vector<int32_t>{64});
    EXPECT_EQ(last_fn().reals, std::vector<double>{a});
  }
}

TEST(TextlibXform, QuarterTurnMovesTheTopRowToTheLeftColumn) {
  textlib_reset();
  const int32_t h0 = image(8, 4);
  int32_t code = 64;
  double a = 3.141592653589793 / 2;
  ASSERT_EQ(textlib_call(1, {&code, &a}), 0);
  // Counter-clockwise: the top row becomes the left column.
  for (int32_t y = 0; y < 8; ++y) {
    EXPECT_EQ(textlib_pixel(h0, 0, y), 1) << y;
    EXPECT_EQ(textlib_pixel(h0, 3, y), 0) << y;
  }
}

TEST(TextlibXform, ResamplingSizesAndPreparations) {
  struct Case {
    double sx, sy;
    int32_t w, h;
  } cases[] = {{2, 2, 20, 12}, {0.5, 0.5, 5, 3}, {1, 3, 10, 18}, {0.01, 0.01, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sx);
    textlib_reset();
    const int32_t h0 = image(10, 6);
    for (int32_t fn : {37, 25, 17}) EXPECT_EQ(textlib_call(1, {&fn}), 0);
    int32_t code = 21, col = 4, row = 2, zero = 0;
    double sx = c.sx, sy = c.sy;
    EXPECT_EQ(textlib_call(1, {&code, &sx, &sy, &col, &row, &zero}), 0);
    EXPECT_EQ(width(h0), c.w);
    EXPECT_EQ(height(h0), c.h);
    if (c.sy >= 1) {
      EXPECT_EQ(textlib_pixel(h0, 0, 0), 1) << "the top row stays set";
    }
    EXPECT_EQ(last_fn().words, (std::vector<int32_t>{21, 4, 2, 0}));
    EXPECT_EQ(last_fn().reals, (std::vector<double>{c.sx, c.sy}));
  }
}

TEST(TextlibXform, Failures) {
  textlib_reset();
  int32_t code = 64, prep = 37, rs = 21, col = 0, row = 0, zero = 0;
  double a = 1.0, sx = 2, sy = 2;
  EXPECT_EQ(textlib_call(1, {&code, &a}), 19) << "no current image";
  EXPECT_EQ(textlib_call(1, {&prep}), 19);
  EXPECT_EQ(textlib_call(1, {&rs, &sx, &sy, &col, &row, &zero}), 19);
  const int32_t h0 = image(10, 10);
  double bad = 0, nan = std::nan("");
  EXPECT_EQ(textlib_call(1, {&rs, &bad, &sy, &col, &row, &zero}), 2);
  EXPECT_EQ(textlib_call(1, {&code, &nan}), 2);
  double huge = 1e5;
  EXPECT_EQ(textlib_call(1, {&rs, &huge, &huge, &col, &row, &zero}), 2);
  EXPECT_EQ(width(h0), 10) << "a refused operation leaves the image";
  textlib_script_fn(64, 7);
  EXPECT_EQ(textlib_call(1, {&code, &a}), 7);
  EXPECT_EQ(width(h0), 10);
}

}  // namespace

#include "textlib/textlib.h"

#include <gtest/gtest.h>

namespace {

TEST(TextlibTest, ReleaseAnswersByHandleAndScriptOverrides) {
  textlib_reset();
  int32_t h = textlib_new_handle();
  int32_t other = 12345;
  EXPECT_NE(textlib_call(14, {&h}), 0);
  EXPECT_FALSE(textlib_handle_live(h));
  EXPECT_EQ(textlib_call(14, {&h}), 0) << "a handle is released once";
  EXPECT_EQ(textlib_call(14, {&other}), 0);
  int32_t h2 = textlib_new_handle();
  textlib_script(14, 0);
  EXPECT_EQ(textlib_call(14, {&h2}), 0);
  EXPECT_TRUE(textlib_handle_live(h2)) << "a scripted answer does not do the work";
  ASSERT_EQ(textlib_log().size(), 4u);
  EXPECT_EQ(textlib_log()[0].ordinal, 14);
  EXPECT_EQ(textlib_log()[0].words, std::vector<int32_t>{h});
  textlib_reset();
  EXPECT_TRUE(textlib_log().empty());
  EXPECT_EQ(textlib_live_handles(), 0u);
}

}  // namespace

namespace {

std::vector<int32_t> g_runs;
int32_t g_colour = -1;
void run_cb(int32_t x1, int32_t x2, int32_t row) {
  g_runs.insert(g_runs.end(), {x1, x2, row});
}
void colour_cb(const int32_t& c) {
  g_colour = c;
}

TEST(TextlibTest, ImagesContextsAndTheRenderOfTheCurrentImage) {
  textlib_reset();
  int32_t fn = 41;
  double w = 70, h = 2, xs = 3, ys = 3;
  ASSERT_EQ(textlib_call(1, {&fn, &w, &h, &xs, &ys}), 0);
  int32_t hs[4];
  for (int k = 0; k < 4; ++k) {
    hs[k] = static_cast<int32_t>(textlib_call(2 + k, {}));
    EXPECT_TRUE(textlib_handle_live(hs[k]));
  }
  EXPECT_EQ(textlib_callr(15, {&hs[0]}), 2.0);
  EXPECT_EQ(textlib_callr(16, {&hs[0]}), 70.0);
  double q[16] = {};
  fn = 29;
  ASSERT_EQ(textlib_call(1, {&fn, q}), 0);
  EXPECT_EQ(q[2], 3.0);
  int32_t ctx = static_cast<int32_t>(textlib_call(7, {}));
  ASSERT_NE(ctx, 0);
  int32_t one = 1;
  double onef = 1.0;
  EXPECT_NE(textlib_call(17, {&ctx, &one}), 0);
  EXPECT_NE(textlib_call(18, {&ctx, &onef}), 0);
  // Two segments that meet across a word boundary, one at the end of the second row.
  double segs[3][4] = {{60, 0, 63, 0}, {64, 0, 66, 0}, {69, 1, 69, 1}};
  for (auto& s : segs) EXPECT_EQ(textlib_call(13, {&hs[0], &s[0], &s[1], &s[2], &s[3], &ctx}), 1);
  EXPECT_EQ(textlib_pixel(hs[0], 63, 0), 1);
  EXPECT_EQ(textlib_pixel(hs[0], 67, 0), 0);
  textlib_call(12, {&ctx});
  EXPECT_EQ(textlib_call(13, {&hs[0], &segs[0][0], &segs[0][1], &segs[0][2], &segs[0][3], &ctx}), 0);
  // No run without a colour callback; then the runs of the image, merged.
  TextlibRunCb rcb = run_cb;
  fn = 30;
  textlib_call(1, {&fn, &rcb});
  g_runs.clear();
  fn = 27;
  int32_t zero = 0;
  textlib_call(1, {&fn, &zero});
  EXPECT_TRUE(g_runs.empty());
  TextlibColourRec cr{5, 1, 4, colour_cb};
  fn = 33;
  textlib_call(1, {&fn, &cr});
  fn = 27;
  textlib_call(1, {&fn, &zero});
  EXPECT_EQ(g_colour, 5);
  EXPECT_EQ(g_runs, (std::vector<int32_t>{60, 66, 0, 69, 69, 1}));
  // A size out of range is refused; the release of the first handle takes the image.
  fn = 41;
  double bad = -1;
  EXPECT_EQ(textlib_call(1, {&fn, &bad, &h, &xs, &ys}), 2);
  EXPECT_NE(textlib_call(14, {&hs[0]}), 0);
  EXPECT_EQ(textlib_pixel(hs[0], 63, 0), -1);
  textlib_script_fn(55, 7);
  double sc[2] = {2, 2};
  fn = 55;
  EXPECT_EQ(textlib_call(1, {&fn, sc}), 7);
  EXPECT_EQ(textlib_call(1, {&fn, sc}), 0);
  double sx = 0, sy = 0;
  textlib_display_scale(sx, sy);
  EXPECT_EQ(sx, 2.0);
  textlib_reset();
}

}  // namespace

#include <unistd.h>

#include <cstring>

#include "nutc/nutc.h"
#include "support/tempdir.h"

namespace {

struct Blk {
  unsigned char b[TEXTLIB_FILEBLK] = {};
  explicit Blk(const std::string& unix_path, double scale = 0) {
    char win[NUT_MAX_PATH];
    _NutPathToWin32(unix_path.c_str(), win, 0);
    std::strncpy(reinterpret_cast<char*>(b), win, 255);
    std::memcpy(b + 256, &scale, 8);
  }
};

int32_t blank(int w, int h) {
  int32_t code = 41;
  double dw = w, dh = h, xs = 2, ys = 2;
  textlib_call(1, {&code, &dw, &dh, &xs, &ys});
  return static_cast<int32_t>(textlib_call(2, {}));
}

TEST(TextlibImages, PngWrittenAndLoadedKeepsThePixels) {
  textlib_reset();
  TempDir dir;
  int32_t h = blank(9, 5);
  int32_t ctx = static_cast<int32_t>(textlib_call(7, {}));
  double x1 = 2, y1 = 3, x2 = 6, y2 = 3;
  textlib_call(13, {&h, &x1, &y1, &x2, &y2, &ctx});
  Blk out(dir / "a.png");
  int32_t five = 5, two = 2;
  ASSERT_EQ(textlib_call(1, {&five, out.b}), 0);
  Blk in(dir / "a.png", 4.0);
  ASSERT_EQ(textlib_call(1, {&two, in.b}), 0);
  const int32_t n = static_cast<int32_t>(textlib_call(2, {}));
  EXPECT_NE(n, h);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(textlib_pixel(n, x, y), y == 3 && x >= 2 && x <= 6);
  unsigned char info[64] = {};
  int32_t q = 29;
  textlib_call(1, {&q, info});
  double v = 0;
  std::memcpy(&v, info + 16, 8);
  EXPECT_EQ(v, 4.0);
}

TEST(TextlibImages, LoadAndWriteFailures) {
  textlib_reset();
  TempDir dir;
  int32_t five = 5, two = 2;
  Blk none(dir / "missing.png");
  EXPECT_EQ(textlib_call(1, {&two, none.b}), 3);
  write_file(dir / "bad.png", "not a png");
  Blk bad(dir / "bad.png");
  EXPECT_EQ(textlib_call(1, {&two, bad.b}), 4);
  EXPECT_EQ(textlib_call(1, {&five, none.b}), 19) << "no current image";
  blank(2, 2);
  // A link at the name is not followed.
  write_file(dir / "target", "keep");
  ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "link.png").c_str()), 0);
  Blk link(dir / "link.png");
  EXPECT_EQ(textlib_call(1, {&five, link.b}), 3);
  EXPECT_EQ(read_file(dir / "target"), "keep");
  EXPECT_EQ(textlib_call(1, {&two, link.b}), 3);
}

TEST(TextlibImages, DuplicateScaleStepAndSlots) {
  textlib_reset();
  const int32_t h = blank(3, 3);
  int32_t dead = 0x7ffffff0, zero = 0;
  EXPECT_EQ(textlib_call(10, {&dead}), 0);
  EXPECT_EQ(textlib_call(10, {&zero}), 0);
  int32_t hh = h;
  int32_t d = static_cast<int32_t>(textlib_call(10, {&hh}));
  ASSERT_NE(d, 0);
  EXPECT_TRUE(textlib_handle_live(d));
  EXPECT_EQ(textlib_pixel(d, 0, 0), 0) << "the copy of a first handle is an image";
  double a = 7, b = 8;
  const int32_t r = static_cast<int32_t>(textlib_call(3, {&a, &b}));
  EXPECT_EQ(r, textlib_call(3, {}));
  int32_t rr = r;
  EXPECT_EQ(textlib_call(19, {&rr}), 1);
  EXPECT_EQ(textlib_call(19, {&zero}), 0);
  EXPECT_EQ(textlib_log()[textlib_log().size() - 4].reals, (std::vector<double>{7, 8}));
  for (int ord = 25; ord <= 28; ++ord) textlib_call(ord, {&zero});
  for (int ord = 2; ord <= 5; ++ord) EXPECT_EQ(textlib_call(ord, {}), 0);
  EXPECT_EQ(textlib_call(14, {&zero}), 0) << "a handle of 0 is harmless";
  EXPECT_EQ(textlib_call(14, {&d}), 1);
}

}  // namespace

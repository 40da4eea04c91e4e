// Traversal and drawing: a structure network against a golden picture, clipping, circles,
// line types, texts, raster save and restore, and the PNG output.
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "phigs/phigs_fixture.h"
#include "support/golden.h"

namespace phigs_test {
namespace {

class RenderTest : public PhigsTest {};

::testing::AssertionResult matches_golden(const std::string& name, int tol = 8) {
  return matches_golden_png(kWs, "phigs", name, tol);
}

// Root 1 executes structure 2 three times under different modelling transformations and
// interior colours; structure 2 executes structure 3, which draws a marker. Attributes set
// in the parent are inherited by the children; changes in a child do not leak back.
void network() {
  int32_t one = 1, red = 2, green = 3, blue = 4, yellow = 5, s2 = 2, s3 = 3, post = 1;
  open(1);
  psis(&one);
  psici(&blue);
  pspmci(&yellow);
  pexst(&s2);  // blue square at (4..14, 4..14)
  translate(20, 0);
  psici(&red);
  pexst(&s2);  // red square at (24..34, 4..14)
  translate(40, 20);
  scale(0.5f, post);  // scale first, then translate
  psici(&green);
  pexst(&s2);  // green square at (42..47, 22..27)
  translate(0, 0);
  line({0, 63}, {40.5f, 40.5f});  // white line: the child's line colour did not leak back
  close();
  open(2);
  translate(4, 4, 1);
  box(0, 0, 10, 10);
  int32_t mk = 1;
  psmk(&mk);
  pexst(&s3);
  close();
  open(3);
  int32_t magenta = 7;
  psplci(&magenta);
  float x = 5.5f, y = 5.5f;
  int32_t n = 1;
  ppm(&n, &x, &y);
  close();
}

TEST_F(RenderTest, NetworkWithNestedExecutesTransformsAndInheritedAttributes) {
  pixel_view(1);
  network();
  post(1, 1);
  update();
  EXPECT_EQ(at(5, 5), kBlue);
  EXPECT_EQ(at(13, 13), kBlue);
  EXPECT_EQ(at(9, 9), kYellow) << "the marker inherits the marker colour";
  EXPECT_EQ(at(25, 5), kRed);
  EXPECT_EQ(at(29, 9), kYellow);
  EXPECT_EQ(at(43, 23), kGreen);
  EXPECT_EQ(at(48.5f, 28.5f), kBlack) << "the scaled square ends at 47";
  EXPECT_EQ(at(20, 40), kWhite);
  EXPECT_EQ(at(15.5f, 9), kBlack);
  EXPECT_TRUE(matches_golden("network"));
}

TEST_F(RenderTest, InvisibilityFilterHidesByNameSet) {
  pixel_view(1);
  int32_t one = 1, name = 2;
  open(1);
  psis(&one);
  box(0, 0, 10, 10);
  pads(&one, &name);
  box(20, 0, 30, 10);
  pres(&one, &name);
  box(40, 0, 50, 10);
  close();
  post(1, 1);
  int32_t ws = kWs, zero = 0;
  psivft(&ws, &one, &name, &zero, nullptr);
  EXPECT_EQ(at(5, 5), kWhite);
  EXPECT_EQ(at(25, 5), kBlack);
  EXPECT_EQ(at(45, 5), kWhite);
  psivft(&ws, &zero, nullptr, &zero, nullptr);
  EXPECT_EQ(at(25, 5), kWhite);
}

TEST_F(RenderTest, ClippingOnAndOffBackgroundAndBorder) {
  // View 1 covers NPC x 0..0.5 (pixels 0..32), world 0..32 x 0..48 in pixels.
  int32_t red = 2, blue = 4;
  for (int32_t clip : {1, 0}) {
    SCOPED_TRACE(clip);
    start(64, 48);
    view(1, 0, 32, 0, 48, 0, 0.5f, 0, 0.75f, clip, 1, blue);
    int32_t ws = kWs, v = 1, a = 0, b = 1, c = 1, one = 1;
    float wv = 1;
    pxsevwr(&ws, &v, &a, &b, &one, &blue, &a, &one, &red, &a, &wv, &c);
    open(1);
    line({0, 60}, {20.5f, 20.5f});
    close();
    post(1, 1);
    EXPECT_EQ(at(10, 20), kWhite);
    EXPECT_EQ(at(45, 20), clip ? kBlack : kWhite);
    EXPECT_EQ(at(10, 30), kBlue) << "background";
    EXPECT_EQ(at(0, 30), kRed) << "border";
    EXPECT_EQ(at(40, 30), kBlack);
  }
}

// A view under another whose background covers it: what the lower view draws shows only
// where it is not painted over (outside the upper rectangle, or beyond its own rectangle
// when it does not clip).
TEST_F(RenderTest, ViewUnderAFilledViewShowsOnlyWhereUncovered) {
  struct Case {
    int32_t clip;   // the lower view's clipping
    int32_t fill;   // the upper view's background
    float upper_x;  // the upper view's right edge in NPC (left edge 0)
  };
  const Case cases[] = {{1, 1, 0.5f}, {1, 1, 1.0f}, {1, 1, 0.25f}, {0, 1, 0.5f},
                        {0, 1, 1.0f}, {1, 0, 1.0f}, {0, 0, 0.5f}};
  int32_t blue = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clip << " " << c.fill << " " << c.upper_x);
    start(64, 48);
    // View 1 lies above view 2. View 2 covers pixels x 0..32; its line crosses the screen.
    const float upper_px = 64 * c.upper_x;
    view(1, 0, upper_px, 0, 48, 0, c.upper_x, 0, 0.75f, 1, c.fill, blue);
    view(2, 0, 32, 0, 48, 0, 0.5f, 0, 0.75f, c.clip, 0, 0);
    open(2);
    line({0, 64}, {20.5f, 20.5f});
    close();
    post(2, 2);
    for (int x = 0; x < 64; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      int32_t want = kBlack;
      if (c.clip == 0 || px < 32) want = kWhite;
      if (c.fill == 1 && px < upper_px) want = kBlue;
      EXPECT_EQ(at(px, 20.5f), want) << "x " << x;
    }
  }
}

TEST_F(RenderTest, HardcopyFlagsDrawNoBackgroundOrBorder) {
  view(1, 0, 64, 0, 48, 0, 1, 0, 0.75f);
  int32_t ws = kWs, v = 1, a = 0, b = 1, c = 1, four = 4, red = 2, blue = 4, flag, col, bf, bc, err;
  float wv = 1;
  pxsevwr(&ws, &v, &a, &b, &four, &blue, &a, &four, &red, &a, &wv, &c);
  EXPECT_EQ(at(30, 30), kBlack);
  pxqevwr(&ws, &v, &err, &flag, &col, &bf, &bc);
  EXPECT_EQ(flag, 4);
  EXPECT_EQ(col, blue);
  EXPECT_EQ(bc, red);
}

TEST_F(RenderTest, CirclesArcsFillSetsLineTypesAndTexts) {
  pixel_view(1);
  int32_t one = 1, two = 2, red = 2, green = 3, mode_line = 1;
  float cx = 16.5f, cy = 24.5f, r = 10, tol = 0.01f, a0 = 0, a1 = 3.14159265f, cx2 = 48.5f;
  open(1);
  pxcrcl(&mode_line, &cx, &cy, &r, &tol);
  psis(&one);
  psici(&red);
  pxcarc(&two, &cx2, &cy, &r, &a0, &a1, &tol);  // filled upper half disc
  int32_t ends[2] = {4, 8};
  float xs[8] = {0, 12, 12, 0, 3, 9, 9, 3}, ys[8] = {0, 0, 10, 10, 3, 3, 7, 7};
  psici(&green);
  pfas(&two, ends, xs, ys);  // a frame with a hole
  int32_t dashed = 2;
  psln(&dashed);
  line({20, 60}, {2.5f, 2.5f});
  // 16-bit text: each unit high byte first.
  const unsigned char bytes[6] = {0, 'T', 0, 'a', 0, 'v'};
  uint16_t text[3];
  std::memcpy(text, bytes, sizeof text);
  int32_t three = 3;
  float tx = 40, ty = 40, h = 6;
  pschh(&h);
  pxwtx(&tx, &ty, text, &three);
  close();
  post(1, 1);
  EXPECT_EQ(at(16, 34), kWhite) << "circle outline";
  EXPECT_EQ(at(26, 24), kWhite);
  EXPECT_EQ(at(16, 24), kBlack) << "an outline circle is not filled";
  EXPECT_EQ(at(48, 28), kRed);
  EXPECT_EQ(at(48, 20), kBlack) << "the lower half is not part of the arc";
  EXPECT_EQ(at(1, 1), kGreen);
  EXPECT_EQ(at(6, 5), kBlack) << "the hole of the fill area set";
  int dashes = 0;
  for (int x = 20; x < 60; ++x) dashes += at(static_cast<float>(x), 2) == kWhite ? 1 : 0;
  EXPECT_GT(dashes, 10);
  EXPECT_LT(dashes, 35) << "a dashed line leaves gaps";
  int lit = 0;
  for (int y = 38; y < 48; ++y)
    for (int x = 38; x < 64; ++x) lit += at(static_cast<float>(x), static_cast<float>(y)) != 0;
  EXPECT_GT(lit, 10) << "the text put ink on the picture";
}

TEST_F(RenderTest, RasterSaveRestoreAndDelete) {
  pixel_view(1);
  int32_t one = 1;
  open(1);
  psis(&one);
  box(0, 0, 64, 48);
  close();
  post(1, 1);
  int32_t ws = kWs, target, err, kind = 1, v = 1, handle;
  pxqdptg(&ws, &err, &target);
  pxsvtr(&ws, &target, &kind, &v, &err, &handle);
  ASSERT_EQ(err, 0);
  // Paint over part of the picture by a quick-update change, then put the saved raster back.
  int32_t def = 4, mod = 2, red = 2;
  psdus(&ws, &def, &mod);
  open(1);
  psici(&red);
  box(10, 10, 20, 20);
  close();
  EXPECT_EQ(at(15, 15), kRed);
  int32_t zero = 0;
  pxrstr(&ws, &handle, &target, &kind, &zero, &zero, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(at(15, 15), kWhite);
  int32_t dx = 5;
  pxrstr(&ws, &handle, &target, &kind, &dx, &zero, &err);
  pxdltr(&handle, &err);
  EXPECT_EQ(err, 0);
  pxdltr(&handle, &err);
  EXPECT_EQ(err, 2004);
  pxrstr(&ws, &handle, &target, &kind, &zero, &zero, &err);
  EXPECT_EQ(err, 2004);
  int32_t view_kind = 0, bad_view = 40;
  pxsvtr(&ws, &target, &view_kind, &bad_view, &err, &handle);
  EXPECT_EQ(err, 150);
}

TEST_F(RenderTest, PngFileIsWrittenWholeAndCanBeRead) {
  start(320, 240);
  pixel_view(1, 1, 4);
  network();
  post(1, 1);
  auto dir =
      std::filesystem::path(::testing::TempDir()) / ("phigs_png_" + std::to_string(getpid()));
  struct RemoveDir {
    std::filesystem::path p;
    ~RemoveDir() {
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  } remove_dir{dir};
  std::filesystem::create_directories(dir);
  std::string file = (dir / "screen.png").string();
  ASSERT_EQ(phigs_write_png(kWs, file.c_str()), 0);
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 320);
  EXPECT_EQ(cairo_image_surface_get_height(s), 240);
  cairo_surface_destroy(s);
  int leftovers = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    leftovers += e.path().filename() != "screen.png";
  EXPECT_EQ(leftovers, 0) << "no temporary file stays behind";
  EXPECT_EQ(phigs_write_png(kWs, (dir / "missing" / "x.png").string().c_str()), 2);
  EXPECT_EQ(phigs_write_png(99, file.c_str()), 1);
}

TEST_F(RenderTest, CyclicNetworkIsDrawnOnceAndEnds) {
  pixel_view(1);
  int32_t s1 = 1, s2 = 2, one = 1;
  open(s1);
  psis(&one);
  box(0, 0, 5, 5);
  pexst(&s2);
  close();
  open(s2);
  translate(10, 0, 1);
  pexst(&s1);
  close();
  post(1, 1);
  EXPECT_EQ(at(2, 2), kWhite);
  EXPECT_EQ(at(12, 2), kBlack);
}

// An instance sets its colour as the highlighting index under a name the highlighting filter
// selects: its contents, in a structure of their own with colours of their own, are drawn in
// that index; what lies outside the name keeps its colours.
TEST_F(RenderTest, HighlightedPrimitivesTakeTheHighlightingIndex) {
  pixel_view(1);
  int32_t s1 = 1, s2 = 2, one = 1, four = 4, red = 2, green = 3, yellow = 5;
  open(s1);
  pads(&one, &four);
  pxshli(&yellow);
  pexst(&s2);
  pres(&one, &four);
  translate(0, 20);
  pexst(&s2);  // the same contents outside the name
  close();
  open(s2);
  psplci(&red);
  line({0, 30}, {2.5f, 2.5f});
  psis(&one);
  psici(&green);
  box(0, 6, 8, 14);
  pstxci(&red);
  text16("HH", 12, 6, 8);
  close();
  int32_t ws = kWs, zero = 0;
  pshlft(&ws, &one, &four, &zero, nullptr);
  post(1, 1);
  auto inked = [&](float y0, float y1, int32_t colour) {
    int n = 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
      for (int x = 12; x < 40; ++x) n += at(static_cast<float>(x), static_cast<float>(y)) == colour;
    return n;
  };
  EXPECT_EQ(at(10, 2), kYellow) << "line";
  EXPECT_EQ(at(4, 10), kYellow) << "fill";
  EXPECT_GT(inked(4, 18, kYellow), 10) << "text";
  EXPECT_EQ(inked(4, 18, kRed), 0);
  EXPECT_EQ(at(10, 22), kRed);
  EXPECT_EQ(at(4, 30), kGreen);
  EXPECT_GT(inked(24, 38, kRed), 10);
  // Without a highlighting index a highlighted primitive keeps its own colour.
  open(s1);
  const int32_t second = 2;  // the highlighting index element
  psep(&second);
  pdel();
  close();
  update();
  EXPECT_EQ(at(10, 2), kRed);
  EXPECT_EQ(at(4, 10), kGreen);
}

// The character height is the text's body: a text of height h at base line y inks nothing
// outside y - h/4 to y + 3h/4 (the box a message line puts under its text), and its
// capitals reach most of the way up.
TEST_F(RenderTest, TextsStayInsideTheirBodyOfOneCharacterHeight) {
  for (const float h : {12.0f, 20.0f, 32.0f}) {
    SCOPED_TRACE(h);
    start(96, 64);
    pixel_view(1);
    open(1);
    const float ty = 16;
    text16("Hgj", 4, ty, h);
    close();
    post(1, 1);
    float lowest = 1e9f, highest = -1e9f;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) != kBlack) {
          lowest = std::min(lowest, static_cast<float>(y));
          highest = std::max(highest, static_cast<float>(y) + 1.0f);
        }
    ASSERT_LT(lowest, highest) << "the text put ink on the picture";
    EXPECT_GE(lowest, ty - 0.25f * h - 1.0f);
    EXPECT_LE(highest, ty + 0.75f * h + 1.0f);
    EXPECT_GE(highest, ty + 0.6f * h) << "capitals";
    EXPECT_LE(lowest, ty - 0.1f * h) << "descenders";
  }
}

// Centred and right-aligned texts are placed by the advance of their glyphs as drawn: the
// ink of a centred text is centred on its reference point, and a right-aligned one ends
// there, within a pixel or so (the glyphs' side bearings), whatever the size.
TEST_F(RenderTest, AlignedTextsMeetTheirReferencePoint) {
  struct Row {
    const char* text;
    float h;
  };
  for (const Row& r : {Row{"Models", 8}, Row{"Windows", 12}, Row{"Files", 20}, Row{"Geom", 6}}) {
    for (const int32_t align : {2, 3}) {
      SCOPED_TRACE(::testing::Message() << r.text << " " << r.h << " " << align);
      start(160, 48);
      pixel_view(1);
      open(1);
      const int32_t base = 4;
      const float tx = 80;
      pstxal(&align, &base);
      text16(r.text, tx, 16, r.h);
      close();
      post(1, 1);
      int left = width_, right = -1;
      for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
          if (at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) != kBlack) {
            left = std::min(left, x);
            right = std::max(right, x + 1);
          }
      ASSERT_LT(left, right);
      if (align == 2) {
        EXPECT_NEAR((left + right) / 2.0, tx, 1.5);
      } else {
        EXPECT_LE(right, tx + 1.0f);
        EXPECT_GE(right, tx - 2.0f);
      }
    }
  }
}

// A text of string precision stands one character in each cell: a cell is the character
// height times the expansion wide plus the spacing, the first cell's middle at the text
// point (alignment normal), the whole row centred on it (centre) or ending there (right).
// The ink of each character lies inside its own cell.
TEST_F(RenderTest, StringPrecisionTextsStandOneCharacterInEachCell) {
  struct Row {
    const char* text;
    float h, xp, sp;
    int32_t align;
  };
  const std::vector<Row> rows = {{"Wim/Mi", 10, 1.0f, 0.0f, 0},
                                 {"lWl/iM", 8, 1.5f, 0.0f, 0},
                                 {"MiMiM", 9, 1.0f, 0.25f, 0},
                                 {"Next p", 10, 1.0f, 0.0f, 2},
                                 {"End/W", 12, 1.0f, 0.0f, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.text << " " << r.align);
    start(200, 40);
    pixel_view(1);
    open(1);
    const int32_t prec = 0, base = 4;
    pstxpr(&prec);
    pschxp(&r.xp);
    pschsp(&r.sp);
    pstxal(&r.align, &base);
    const float tx = 100, ty = 12;
    text16(r.text, tx, ty, r.h);
    close();
    post(1, 1);
    const double pitch = r.h * r.xp + r.sp * r.h;
    const int n = static_cast<int>(std::strlen(r.text));
    const double first = r.align == 2   ? tx - 0.5 * n * pitch
                         : r.align == 3 ? tx - n * pitch
                                        : tx - 0.5 * pitch;
    std::vector<int> inked(static_cast<std::size_t>(n), 0);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        if (at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) == kBlack) continue;
        // The cell of the pixel's middle; ink beside every cell is a fault.
        const double c = (x + 0.5 - first) / pitch;
        ASSERT_GE(c, -0.05) << x;
        ASSERT_LT(c, n + 0.05) << x;
        const int k = std::clamp(static_cast<int>(c), 0, n - 1);
        // Anti-aliasing may reach a pixel across a cell's edge.
        const double in = c - k;
        if (in > 0.1 && in < 0.9) inked[static_cast<std::size_t>(k)] += 1;
      }
    for (int k = 0; k < n; ++k)
      if (r.text[k] != ' ') {
        EXPECT_GT(inked[static_cast<std::size_t>(k)], 0) << "cell " << k;
      } else {
        EXPECT_EQ(inked[static_cast<std::size_t>(k)], 0) << "cell " << k;
      }
  }
}

// Texts of char and stroke precision, and texts before any precision, keep the
// proportional face: their pictures are the same.
TEST_F(RenderTest, OtherPrecisionsKeepTheProportionalFace) {
  std::vector<uint32_t> pictures[3];
  for (int32_t k = 0; k < 3; ++k) {
    start(160, 32);
    pixel_view(1);
    open(1);
    const int32_t prec = k;
    if (k > 0) pstxpr(&prec);
    text16("Wim lil", 10, 10, 12);
    close();
    post(1, 1);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(phigs_snapshot(kWs, pictures[k], w, h));
  }
  EXPECT_EQ(pictures[1], pictures[0]);
  EXPECT_EQ(pictures[2], pictures[0]);
}

}  // namespace
}  // namespace phigs_test

namespace phigs_test {
namespace {

// At the sizes of the message bands, each digit of a string-precision text has a glyph of its
// own: no two digits ink the same pixels, and a zero is told from an eight by its middle: the
// middle of a zero's box is open, an eight's is inked.
TEST_F(RenderTest, BandDigitsAreToldApart) {
  for (const float h : {8.0f, 9.5f, 12.0f}) {
    SCOPED_TRACE(h);
    start(200, 24);
    pixel_view(1);
    open(1);
    const int32_t prec = 0, base = 4, normal = 0;
    pstxpr(&prec);
    const float xp = 1.25f, sp = 0.0f;
    pschxp(&xp);
    pschsp(&sp);
    pstxal(&normal, &base);
    const float tx = 10, ty = 6;
    text16("0123456789", tx, ty, h);
    close();
    post(1, 1);
    const double pitch = h * xp;
    // Each cell's inked pixels, and the box of its ink.
    struct Glyph {
      std::vector<std::pair<int, int>> ink;
      int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
    };
    std::vector<Glyph> g(10);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        if (at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) == kBlack) continue;
        const int k = static_cast<int>(std::floor((x + 0.5 - (tx - 0.5 * pitch)) / pitch));
        ASSERT_TRUE(k >= 0 && k < 10) << x;
        const int cx = x - static_cast<int>(std::lround(tx - 0.5 * pitch + k * pitch));
        Glyph& d = g[static_cast<std::size_t>(k)];
        d.ink.emplace_back(cx, y);
        d.x0 = std::min(d.x0, x);
        d.x1 = std::max(d.x1, x);
        d.y0 = std::min(d.y0, y);
        d.y1 = std::max(d.y1, y);
      }
    for (int a = 0; a < 10; ++a)
      for (int b = a + 1; b < 10; ++b)
        EXPECT_NE(g[static_cast<std::size_t>(a)].ink, g[static_cast<std::size_t>(b)].ink)
            << a << " and " << b;
    // Ink in the middle third of the box, on its middle row.
    auto middle_inked = [&](int k) {
      const Glyph& d = g[static_cast<std::size_t>(k)];
      const int ym = (d.y0 + d.y1) / 2, w = d.x1 - d.x0 + 1;
      for (int x = d.x0 + w / 3; x <= d.x1 - w / 3; ++x)
        if (at(static_cast<float>(x) + 0.5f, static_cast<float>(ym) + 0.5f) != kBlack) return true;
      return false;
    };
    EXPECT_FALSE(middle_inked(0));
    EXPECT_TRUE(middle_inked(8));
  }
}

}  // namespace
}  // namespace phigs_test

// Raster drawing through the companion library: error messages, making an image current, the
// visible part of the current image, the raster colour and the run callback.
#include <cmath>

#include "ras_fixture.h"
#include "tavrin.h"

namespace {

// Runs the raster drawing code against a library that logs its calls, and compares the log with
// sequences and rectangles worked out in the tests. The usual order is dp_rasnew to make an image
// current, dp_rasorg to place it, then dp_rasclip to send its visible part as function 35 of
// ordinal 1. dp_rasdraw takes the place and the view from an element and its window instead. State
// passes through the shared dspstat, so the tests read their results there as well as in the log.
class DpRaster : public RasTest {};

struct CodeMsg {
  int32_t code, msg;
};

// Raises a code with tx_gtxerr and reads the recorded message back with tx_gtxlast. Codes may
// share a message, as 1, 5, 27 and -100 share 1000206, so a message does not identify its code.
// The closing rows pin the fallback 1000246 at the gaps around 32 and just past -145.
TEST_F(DpRaster, EveryLibraryCodeShowsItsMessage) {
  const CodeMsg table[] = {
      {1, 1000206},
      {2, 1000216},
      {3, 1000217},
      {4, 1000218},
      {5, 1000206},
      {6, 1000219},
      {7, 1000215},
      {8, 1000220},
      {9, 1000221},
      {10, 1000222},
      {11, 1000223},
      {12, 1000224},
      {13, 1000225},
      {14, 1000226},
      {15, 1000227},
      {16, 1000228},
      {17, 1000229},
      {18, 1000230},
      {19, 1000211},
      {20, 1000231},
      {21, 1000232},
      {22, 1000233},
      {23, 1000234},
      {24, 1000235},
      {25, 1000212},
      {26, 1000213},
      {27, 1000206},
      {28, 1000236},
      {29, 1000237},
      {32, 1000248},
      {64, 1000249},
      {-50, 1000244},
      {-100, 1000206},
      {-101, 1000220},
      {-102, 1000242},
      {-103, 1000207},
      {-110, 1000243},
      {-115, 1000211},
      {-116, 1000208},
      {-117, 1000239},
      {-130, 1000204},
      {-131, 1000205},
      {-132, 1000238},
      {-133, 1000214},
      {-140, 1000240},
      {-141, 1000241},
      {-142, 1000250},
      {-143, 1000251},
      {-144, 1000252},
      {-145, 1000253},
      // codes of no entry
      {0, 1000246},
      {30, 1000246},
      {31, 1000246},
      {33, 1000246},
      {-1, 1000246},
      {-146, 1000246},
      {1000, 1000246},
  };
  for (const CodeMsg& c : table) {
    tx_gtxerr(c.code);
    EXPECT_EQ(tx_gtxlast(), c.msg) << c.code;
  }
}

TEST_F(DpRaster, SameImageTwiceMakesOneCallSequence) {
  int32_t st = 0;
  const int32_t blk = dp_rasnew(10, 20, 4.0f, st);
  ASSERT_NE(blk, 0);
  ELEM_REF e = raster(0, 0, 0, 10, 20, 0, 4.0f, {});
  ras_refput(e, blk, RAS_REF_HANDLES);
  // The handles are read from the block itself, so the expected words follow whatever dp_rasnew
  // stored there.
  const int32_t* hs = arena_as<int32_t>(static_cast<addr32>(blk));
  textlib_clear_log();
  dp_gtxtdrw(blk, 2.5f);
  dp_gtxtdrw(blk, 2.5f);
  const auto& log = textlib_log();
  ASSERT_EQ(log.size(), 10u);
  // Both draws together log ten calls, so the second draw of the same block adds none. The one
  // sequence passes 0 through ordinals 25 to 28, sends function 55 with the scale twice, then
  // passes the block's four handles through 25 to 28.
  const int ords[10] = {8, 25, 26, 27, 28, 1, 25, 26, 27, 28};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(log[k].ordinal, ords[k]) << k;
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(log[k].words[0], 0);
  EXPECT_EQ(log[5].words[0], 55);
  EXPECT_EQ(log[5].reals, (std::vector<double>{2.5, 2.5}));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(log[6 + k].words[0], hs[k]);
  // Another block makes its own sequence; a block the raster code did not make names none.
  int32_t stray = ut_getmem(0, 16, &st);
  int32_t* sp = arena_as<int32_t>(static_cast<addr32>(stray));
  // Non-zero filling proves that the zeros expected below come from the block being unknown, not
  // from its contents.
  for (int k = 0; k < 4; ++k) sp[k] = 77;
  textlib_clear_log();
  dp_gtxtdrw(stray, 1.0f);
  ASSERT_EQ(textlib_log().size(), 10u);
  for (int k = 6; k < 10; ++k) EXPECT_EQ(textlib_log()[k].words[0], 0);
  int32_t z = 0;
  rlvmem(&z, stray);
}

struct ClipCase {
  const char* name;
  float ox, oy;                    // image origin
  float left, top, width, height;  // view
  // Whether a function 35 call is expected; an image wholly outside the view, or only touching its
  // edge, sends none.
  bool sent;
};

TEST_F(DpRaster, VisiblePartOfTheImageAsTheCommandRecord) {
  // A 40 x 30 image at 2 pixels per unit (20 x 15 units).
  const int32_t iw = 40, ih = 30;
  const double r = 2.0;
  int32_t st = 0;
  ASSERT_NE(dp_rasnew(ih, iw, static_cast<float>(r), st), 0);
  const ClipCase cases[] = {
      {"inside", 10, 90, 0, 100, 100, 100, true},
      {"left of the view", -50, 90, 0, 100, 100, 100, false},
      {"right of the view", 120, 90, 0, 100, 100, 100, false},
      {"above the view", 10, 130, 0, 100, 100, 100, false},
      {"below the view", 10, -10, 0, 100, 100, 100, false},
      {"over the left edge", -5, 90, 0, 100, 100, 100, true},
      {"over the right edge", 95, 90, 0, 100, 100, 100, true},
      {"over the top edge", 10, 105, 0, 100, 100, 100, true},
      {"over the bottom edge", 10, 8, 0, 100, 100, 100, true},
      {"over a corner", -5.5f, 103.5f, 0, 100, 100, 100, true},
      {"larger than the view", -10, 110, 0, 100, 5, 4, true},
      {"touching the left edge from outside", -20, 90, 0, 100, 100, 100, false},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    textlib_clear_log();
    dp_rasorg(c.ox, c.oy);
    // dp_rasclip changes this argument in place, dividing it by curupi(), so it must be set again
    // for each case.
    float scale = 3.0f;
    EXPECT_EQ(dp_rasclip(c.left, c.top, c.width, c.height, scale, 0.5f), 0);
    EXPECT_FLOAT_EQ(scale, static_cast<float>(3.0 / curupi()));
    EXPECT_FLOAT_EQ(dspstat.ras_pixel, 0.5f);
    EXPECT_EQ(dspstat.ras_left, c.left);
    EXPECT_EQ(dspstat.ras_top, c.top);
    // The rectangle of image pixels that lies in the view, from the geometry.
    const double p = 1.0 / r;
    // The view's edges in image pixels, counted right and down from the image origin, which is its
    // top left corner. For "over the left edge" the view starts at column (0 + 5) / 0.5 = 10 and
    // row (90 - 100) / 0.5 = -20, so the visible rectangle is columns 10 to 40 and rows 0 to 30.
    const double vx0 = std::trunc((c.left - c.ox) / p), vx1 = vx0 + std::trunc(c.width / p);
    const double vy0 = std::trunc((c.oy - c.top) / p), vy1 = vy0 + std::trunc(c.height / p);
    const double sx0 = std::max(0.0, vx0), sx1 = std::min<double>(iw, vx1);
    const double sy0 = std::max(0.0, vy0), sy1 = std::min<double>(ih, vy1);
    const auto sent = calls(1, 35);
    if (!c.sent) {
      // Checks the table against the geometry: "touching the left edge from outside" gives sx0 =
      // 40 and sx1 = 40, an empty range.
      EXPECT_TRUE(sx1 <= sx0 || sy1 <= sy0);
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    // Uses the scale as dp_rasclip left it; k is the number of destination units per image pixel.
    const double k = 1.0 / (r * scale);
    EXPECT_EQ(sent[0].reals, (std::vector<double>{sx0, sy0, sx1, sy1}));
    const int32_t dh = static_cast<int32_t>((sy1 - sy0) * k),
                  dw = static_cast<int32_t>((sx1 - sx0) * k);
    // The destination is shifted only when the image starts inside the view. A view edge at row
    // -20 gives an offset of 20 image pixels, while a positive vx0 or vy0 gives 0 because the cut
    // is already in the source rectangle.
    const int32_t dx = static_cast<int32_t>(std::max(0.0, -vx0) * k);
    const int32_t dy = static_cast<int32_t>(std::max(0.0, -vy0) * k);
    // The command record holds height before width, but the x offset before the y offset.
    EXPECT_EQ(sent[0].words, (std::vector<int32_t>{35, dh, dw, dx, dy}));
  }
}

// A zero in either divisor is not an error: dp_rasclip returns 0 and sends nothing. The second
// half uses a valid resolution so that only the zero scale can stop the drawing.
TEST_F(DpRaster, NoResolutionOrNoScaleDrawsNothing) {
  int32_t st = 0;
  ASSERT_NE(dp_rasnew(10, 10, 0.0f, st), 0);  // resolution 0
  dp_rasorg(10, 90);
  float scale = 1.0f;
  textlib_clear_log();
  EXPECT_EQ(dp_rasclip(0, 100, 100, 100, scale, 0), 0);
  EXPECT_TRUE(calls(1, 35).empty());
  ASSERT_NE(dp_rasnew(10, 10, 2.0f, st), 0);
  scale = 0.0f;
  EXPECT_EQ(dp_rasclip(0, 100, 100, 100, scale, 0), 0);
  EXPECT_TRUE(calls(1, 35).empty());
}

TEST_F(DpRaster, LibraryErrorsOfTheQueryTheDrawingAndTheColour) {
  int32_t st = 0;
  ASSERT_NE(dp_rasnew(10, 10, 2.0f, st), 0);
  dp_rasorg(10, 90);
  float scale = 1.0f;
  // Function 29 is made to answer 19, which must give both a return of 1 and the message that the
  // table above pairs with code 19.
  textlib_script_fn(29, 19);
  EXPECT_EQ(dp_rasclip(0, 100, 100, 100, scale, 0), 1);
  EXPECT_EQ(tx_gtxlast(), 1000211);
  textlib_script_fn(35, 8);
  scale = 1.0f;
  EXPECT_EQ(dp_rasclip(0, 100, 100, 100, scale, 0), 1);
  EXPECT_EQ(tx_gtxlast(), 1000220);
  textlib_script_fn(33, -140);
  EXPECT_EQ(dp_rascolr(5), 1);
  EXPECT_EQ(tx_gtxlast(), 1000240);
  textlib_clear_log();
  // The scripted answer served one call only, so the same request now succeeds.
  EXPECT_EQ(dp_rascolr(5), 0);
  ASSERT_EQ(calls(1, 33).size(), 1u);
  EXPECT_EQ(calls(1, 33)[0].words[0], 33);
}

TEST_F(DpRaster, RotatedViewHandsOnTwiceItsExtentAndDisplayStateSixTakesTheRasterColour) {
  int32_t st = 0;
  ASSERT_NE(dp_rasnew(30, 40, 2.0f, st), 0);
  for (float angle : {0.0f, 0.5f}) {
    SCOPED_TRACE(angle);
    ELEM_REF e = raster(0, 45.0f, 53.0f, 30, 40, 0, 2.0f, {});
    // display state 6
    int32_t* hd = el_hdrw(e);
    // Replaces the three state bits 24 to 26, which raster() set to 1, and leaves the rest of the
    // header word alone.
    hd[EH_TYPE] =
        static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) | (6u << 24));
    view(w, 4.0f, angle, 50.0f, 50.0f, 10.0f, 8.0f, 0.25f);
    textlib_clear_log();
    dp_rasdraw(e);
    // A non-zero angle doubles the extent about the unchanged centre. Unrotated, the left and top
    // are 45 and 54; rotated they are 40 and 58.
    const float f = angle != 0.0f ? 2.0f : 1.0f;
    EXPECT_EQ(dspstat.ras_left, 50.0f - 10.0f * f / 2);
    EXPECT_EQ(dspstat.ras_top, 50.0f + 8.0f * f / 2);
    EXPECT_EQ(dspstat.ras_value, 0.25f);
    EXPECT_EQ(dspstat.ras_origin[0], 45.0f);
    EXPECT_EQ(dspstat.ras_origin[1], 53.0f);
    const auto sent = calls(1, 35);
    ASSERT_EQ(sent.size(), 1u);
    // The view is 20 x 16 pixels (40 x 32 rotated); the image starts at or right of and below its
    // corner.
    const double W = 10.0 * f * 2, H = 8.0 * f * 2, dx = (45.0 - dspstat.ras_left) * 2,
                 dy = (dspstat.ras_top - 53.0) * 2;
    // Unrotated, dx = 0 and dy = 2 leave 20 by 14 pixels of the image; rotated, dx = 10 and dy =
    // 10 leave 30 by 22.
    EXPECT_EQ(sent[0].reals,
              (std::vector<double>{0, 0, std::min(40.0, W - dx), std::min(30.0, H - dy)}));
    const auto colour = calls(1, 33);
    ASSERT_EQ(colour.size(), 1u);
  }
}

TEST_F(DpRaster, RasterColourByWorkstation) {
  EXPECT_EQ(dp_rasws(), 3);
  phstat.wkid = 2;
  EXPECT_EQ(dp_rasws(), 6);
  // phstat is not local to the test, so the workstation id is put back.
  phstat.wkid = 1;
}

TEST_F(DpRaster, CallbacksDrawOnlyWhileTheColourSwitchIsOn) {
  const int32_t sid = 0x55000001;
  gi_opnst(sid);
  dspstat.ras_origin[0] = 10.0f;
  dspstat.ras_origin[1] = 20.0f;
  dspstat.ras_left = 0.0f;
  dspstat.ras_top = 100.0f;
  dspstat.ras_pixel = 0.5f;
  dspstat.ras_colorsw = 0;
  dp_rascb(4);
  // Arguments are first pixel, last pixel and row. With the switch at 0 neither callback may add
  // an element to the open structure.
  dp_rasrun(2, 5, 3);
  EXPECT_TRUE(elem_types(sid).empty());
  dspstat.ras_colorsw = 1;
  dp_rascb(4);
  dp_rasrun(2, 5, 3);
  gi_clsst();
  const auto types = elem_types(sid);
  // One element for each of the two callbacks, so the run is element 2 in the query below.
  ASSERT_EQ(types.size(), 2u);
  // The polyline of row 3, pixels 2 to 5, placed from the image origin.
  int32_t err = 0, il = 0, rl = 0, sl = 0, type = 0, k = 2;
  pqets(&sid, &k, &err, &type, &il, &rl, &sl);
  EXPECT_EQ(err, 0);
  dspstat.ras_colorsw = 0;
  int32_t st = 0;
  gi_pdst(sid);
  (void)st;
}

}  // namespace

// Raster image elements turned, resampled and copied through the image library.
#include "regen/rasxform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/arena.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "base/units.h"
#include "display/raster/dpraster.h"
#include "model/delete.h"
#include "modelfile/xf_fixture.h"
#include "raster/rasreg.h"
#include "raster/rastmp.h"
#include "regen/elxform.h"
#include "support/tempdir.h"
#include "textlib/textlib.h"

namespace {

// Builds raster elements with images from the image library, then turns, scales and copies them
// and checks the seven words each one holds. Words 0 and 1 are the upper left corner, 2 and 3 the
// height and width in pixels, 5 the resolution, and 6 is zero while no image is loaded. Words are
// fetched as int32_t although 0, 1 and 5 carry float bits, so flt copies the bits instead of
// converting the number: 0x41200000 reads as 10.0f. Tests get their elements from raster(), then
// compare words, centres, logged library calls or live handles.
float flt(int32_t w) {
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

class RasXform : public XfModel {
 protected:
  TempDir dir;
  EnvGuard root{"ZLD_ROOT"};
  std::string tmp;

  void SetUp() override {
    XfModel::SetUp();
    textlib_reset();
    root.set(dir.path);
    // Must follow root.set, so that a root cached earlier is not used in place of this test's
    // directory.
    rootcache_start();
    mkdir((dir / "TMP").c_str(), 0700);
    char name[9];
    ras_tmpname(name);
    // The path the next temporary image is expected to take; the link test occupies it beforehand.
    tmp = dir / ("TMP/rasterimage." + std::string(name));
    dp_rasstart();
    // With 1 unit per inch an extent is simply pixels / resolution. The resampling test changes
    // this global, so it is set again for every test.
    drwunits.upi = 1.0;
  }
  void TearDown() override {
    rootcache_start();
    XfModel::TearDown();
  }

  // A raster element of w x h pixels at (x, y) with the resolution res; its image loaded.
  ELEM_REF raster(int32_t w, int32_t h, float x, float y, float res) {
    int32_t code = 41;
    double dw = w, dh = h, xs = 1, ys = 1;
    EXPECT_EQ(textlib_call(1, {&code, &dw, &dh, &xs, &ys}), 0);
    int32_t st = 0;
    // Room for four 32-bit words, filled in order from library ordinals 2 to 5 after ordinal 1 has
    // made the image.
    const int32_t b = ut_getmem(0, 16, &st);
    int32_t* hs = arena_as<int32_t>(static_cast<addr32>(b));
    for (int k = 0; k < 4; ++k) hs[k] = static_cast<int32_t>(textlib_call(2 + k, {}));
    ras_blkput(b);
    ELEM_REF e{0, 0};
    int32_t hb = b;
    // Height goes before width here, the reverse of this helper's own parameters.
    ras_tmpfile(e, x, y, h, w, res, hb, st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(e.off, 0);
    return e;
  }
  std::vector<int32_t> words(const ELEM_REF& e) {
    std::vector<int32_t> v(7);
    el_getints(e, 7, 0, v.data());
    return v;
  }
  // Centre of the image in model units.
  std::pair<double, double> centre(const ELEM_REF& e) {
    const std::vector<int32_t> w = words(e);
    const double res = flt(w[5]);
    // The corner is the upper left one, so half the height is subtracted. For 40 x 20 pixels at
    // (10, 30) and resolution 10: 10 + 4 / 2 = 12 and 30 - 2 / 2 = 29.
    return {flt(w[0]) + w[3] / res * drwunits.upi / 2, flt(w[1]) - w[2] / res * drwunits.upi / 2};
  }
};

TEST_F(RasXform, QuarterTurnSwapsSizesAndKeepsTheCentre) {
  const ELEM_REF e = raster(40, 20, 10.0f, 30.0f, 10.0f);
  const auto [cx, cy] = centre(e);
  const float pivot[2] = {static_cast<float>(cx), static_cast<float>(cy)};
  ELEM_REF cur{0, 0};
  int32_t x = 5, st = 9;
  ras_xfrotate(0, e, pivot, 3.141592653589793 / 2, cur, x, st);
  ASSERT_EQ(st, 0);
  // The element is turned in place; cur names the same one.
  EXPECT_EQ(cur.off, e.off);
  const std::vector<int32_t> w = words(e);
  EXPECT_EQ(w[2], 40);
  EXPECT_EQ(w[3], 20);
  EXPECT_EQ(el_getsubtype(e), 4);
  const auto [nx, ny] = centre(e);
  EXPECT_NEAR(nx, cx, 1e-4);
  EXPECT_NEAR(ny, cy, 1e-4);
}

TEST_F(RasXform, TurnAboutAnotherPivotMovesTheCentre) {
  const ELEM_REF e = raster(40, 20, 10.0f, 30.0f, 10.0f);  // centre (12, 29)
  const float pivot[2] = {0.0f, 0.0f};
  ELEM_REF cur{0, 0};
  int32_t x = 0, st = 9;
  ras_xfrotate(0, e, pivot, 3.141592653589793 / 2, cur, x, st);
  ASSERT_EQ(st, 0);
  const auto [nx, ny] = centre(e);
  // A counter-clockwise quarter turn about the origin takes (x, y) to (-y, x), so (12, 29) goes to
  // (-29, 12).
  EXPECT_NEAR(nx, -29, 1e-4);
  EXPECT_NEAR(ny, 12, 1e-4);
}

// Extents are pixels / resolution x units per inch in both the turn and the resampling.
TEST_F(RasXform, ResamplingAtEveryUnitsPerInch) {
  for (double upi : {1.0, 25.4}) {
    for (float k : {2.0f, 0.5f, 1.0f}) {
      SCOPED_TRACE(upi * 10 + k);
      drwunits.upi = upi;
      const ELEM_REF e = raster(40, 20, 10.0f, 30.0f, 10.0f);
      ELEM_REF cur{0, 0};
      int32_t st = 9;
      ras_xfscalecorner(e, k, cur, st);
      ASSERT_EQ(st, 0);
      const std::vector<int32_t> w = words(e);
      EXPECT_EQ(w[3], static_cast<int32_t>(std::lround(40 * k)));
      EXPECT_EQ(w[2], static_cast<int32_t>(std::lround(20 * k)));
      EXPECT_FLOAT_EQ(flt(w[0]), 10.0f) << "the corner is left for the placement mapping";
      EXPECT_FLOAT_EQ(flt(w[1]), 30.0f);
      // Through the element transformation: the image is where the placement maps it.
      const ELEM_REF f = raster(40, 20, 10.0f, 30.0f, 10.0f);
      // The placement moves the origin to (3, 4) and scales by k. With k = 2 and one unit per
      // inch, the centre (12, 29) lands on (27, 62).
      const double from[5] = {0, 0, 1, 0, 1}, to[5] = {3, 4, 1, 0, k};
      const auto [cx, cy] = centre(f);
      el_xform(from, to, f);
      const auto [nx, ny] = centre(f);
      // The tolerance grows with the units per inch, as the image extents do.
      EXPECT_NEAR(nx, 3 + k * cx, 1e-3 * upi);
      EXPECT_NEAR(ny, 4 + k * cy, 1e-3 * upi);
    }
  }
}

TEST_F(RasXform, ScaleOneLeavesTheCorner) {
  const ELEM_REF e = raster(40, 20, 10.5f, 30.25f, 10.0f);
  ELEM_REF cur{0, 0};
  int32_t x = 0, st = 9;
  // Both factors are 1, so the point (3, 7) must leave no trace in the corner. 10.5 and 30.25 are
  // exact as floats.
  ras_xfscale(0, e, 1.0f, 1.0f, 3.0f, 7.0f, cur, x, st);
  ASSERT_EQ(st, 0);
  EXPECT_FLOAT_EQ(flt(words(e)[0]), 10.5f);
  EXPECT_FLOAT_EQ(flt(words(e)[1]), 30.25f);
}

TEST_F(RasXform, CallsOfTheLibraryInOrder) {
  const ELEM_REF e = raster(40, 20, 10.0f, 30.0f, 10.0f);
  // Making the raster calls the library too; clearing the log leaves only the calls of the
  // scaling.
  textlib_clear_log();
  ELEM_REF cur{0, 0};
  int32_t x = 0, st = 9;
  ras_xfscale(0, e, 2.0f, 2.0f, 0.0f, 0.0f, cur, x, st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> fns;
  // Ordinal 1 takes a function code as its first word. Code 64 passes the filter as well, so a
  // turn slipped into the scaling would show up in the list.
  for (const TextlibCall& c : textlib_log())
    if (c.ordinal == 1 && !c.words.empty() &&
        (c.words[0] == 37 || c.words[0] == 25 || c.words[0] == 17 || c.words[0] == 21 ||
         c.words[0] == 64))
      fns.push_back(c.words[0]);
  EXPECT_EQ(fns, (std::vector<int32_t>{37, 25, 17, 21}));
  textlib_clear_log();
  const float pivot[2] = {0, 0};
  ras_xfrotate(0, e, pivot, 0.5, cur, x, st);
  ASSERT_EQ(st, 0);
  fns.clear();
  std::vector<int32_t> sizes;
  for (const TextlibCall& c : textlib_log()) {
    if (c.ordinal == 1 && c.words[0] == 64) fns.push_back(64);
    if (c.ordinal == 15 || c.ordinal == 16) sizes.push_back(c.ordinal);
  }
  EXPECT_EQ(fns, std::vector<int32_t>{64});
  // The turn runs function 64 once and calls ordinals 15 and 16 once each, in that order.
  EXPECT_EQ(sizes, (std::vector<int32_t>{15, 16}));
}

TEST_F(RasXform, RefusalKeepsTheWordsAndLeavesNoHandle) {
  const ELEM_REF e = raster(40, 20, 10.0f, 30.0f, 10.0f);
  // The image is not loaded yet: the operation loads it, and gives it up again on failure.
  el_delimage(e);
  const std::vector<int32_t> before = words(e);
  ASSERT_EQ(before[6], 0);
  // Counted after the image has been given up, so a handle left over from a failed operation
  // raises the number.
  const std::size_t live = textlib_live_handles();
  for (int32_t fn : {64, 37, 25, 17, 21}) {
    SCOPED_TRACE(fn);
    // Makes one library function fail with a code of its own, such as 1037 for 37, which must
    // reach st unchanged. The four scaling codes fail at successive steps, so giving up the image
    // is tested after each of them.
    textlib_script_fn(fn, 1000 + fn);
    ELEM_REF cur{0, 0};
    int32_t x = 0, st = 0;
    if (fn == 64) {
      const float pivot[2] = {0, 0};
      ras_xfrotate(0, e, pivot, 1.0, cur, x, st);
    } else {
      ras_xfscale(0, e, 2.0f, 2.0f, 0, 0, cur, x, st);
    }
    EXPECT_EQ(st, 1000 + fn);
    // The comparison includes word 6, which must be back at zero.
    EXPECT_EQ(words(e), before);
    EXPECT_EQ(textlib_live_handles(), live);
  }
}

TEST_F(RasXform, CopyOfAnElementWithoutLoadedImage) {
  const ELEM_REF src = raster(12, 8, 1.0f, 2.0f, 4.0f);
  el_delimage(src);
  ELEM_REF dst{0, 0};
  int32_t x = 7, st = 9;
  ras_copy(0, src, dst, x, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(x, 0);
  ASSERT_NE(dst.off, 0);
  EXPECT_NE(dst.off, src.off);
  const std::vector<int32_t> a = words(src), b = words(dst);
  EXPECT_NE(a[6], 0) << "the source's image was loaded first";
  // Words 4 and 6 are left out; 6 belongs to the loaded image.
  for (int k : {0, 1, 2, 3, 5}) EXPECT_EQ(a[k], b[k]) << k;
  EXPECT_EQ(el_getcolor(dst), el_getcolor(src));
}

TEST_F(RasXform, CopyRefusedByALinkAtTheTemporaryName) {
  const ELEM_REF src = raster(12, 8, 1.0f, 2.0f, 4.0f);
  el_delimage(src);
  const std::string target = dir / "target";
  // The link points to a file that does not exist, so if lstat finds the target afterwards, the
  // copy wrote through the link.
  ASSERT_EQ(symlink(target.c_str(), tmp.c_str()), 0);
  ELEM_REF dst{0, 0};
  int32_t x = 7, st = 0;
  ras_copy(0, src, dst, x, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(dst.off, 0);
  EXPECT_NE(tx_gtxlast(), 0) << "the failure is shown";
  struct stat s {};
  EXPECT_NE(lstat(target.c_str(), &s), 0) << "nothing written through the link";
  unlink(tmp.c_str());
}

TEST_F(RasXform, SecondNamesAreTheAdapters) {
  const ELEM_REF e = raster(40, 20, 10.0f, 30.0f, 10.0f);
  const auto [cx, cy] = centre(e);
  int32_t st = 9;
  pa_textcomp(e, cx, cy, 3.141592653589793 / 2, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(words(e)[2], 40);
  // Works on the element already turned: its height went from 20 to 40, and doubling gives 80.
  pa_textcomp2(e, 2.0, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(words(e)[2], 80);
}

}  // namespace

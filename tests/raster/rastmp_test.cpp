/*
 * Captures the current library image into a raster element and loads an element's image back, both
 * by way of a temporary file named after the process. The fixture sets up a scratch root, makes
 * images by direct library calls and reads elements back as words, so that stored bytes can be
 * compared with what the library writes itself. Failure tests note arena use, the current model
 * and the element's words, force an error and compare again. The remaining tests cover pixel index
 * conversion, points written to an owning group, and the release of handles when an element or a
 * model goes away.
 */
#include "raster/rastmp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "base/arena.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "display/dspstat.h"
#include "display/raster/dpraster.h"
#include "model/eltype.h"
#include "raster/rasreg.h"
#include "support/elstore_fixture.h"
#include "support/tempdir.h"

namespace {

// Takes the bits of an element word as a float, so 0x3f800000 gives 1.0; memcpy does this without
// breaking the aliasing rules.
float flt(int32_t w) {
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

class RasTmp : public ElStore {
 protected:
  TempDir dir;
  EnvGuard root{"ZLD_ROOT"};
  std::string tmp;

  void SetUp() override {
    ElStore::SetUp();
    root.set(dir.path);
    // The order counts: ZLD_ROOT names the scratch directory before rootcache_start runs, and TMP
    // exists there before a test needs the temporary file.
    rootcache_start();
    mkdir((dir / "TMP").c_str(), 0700);
    // Eight digits and the closing zero.
    char name[9];
    ras_tmpname(name);
    tmp = dir / ("TMP/rasterimage." + std::string(name));
    dp_rasstart();
  }
  void TearDown() override { rootcache_start(); }

  // A current image of w x h pixels with the pixels (x, x) set; its handle block.
  int32_t make_image(int32_t w, int32_t h) {
    int32_t code = 41;
    double dw = w, dh = h, xs = 3, ys = 3;
    EXPECT_EQ(textlib_call(1, {&code, &dw, &dh, &xs, &ys}), 0);
    int32_t ctx = static_cast<int32_t>(textlib_call(7, {}));
    int32_t h0 = static_cast<int32_t>(textlib_call(2, {}));
    // A line from a point to itself sets one pixel, so a 13 x 7 image gets the seven pixels (0, 0)
    // to (6, 6).
    for (int32_t k = 0; k < std::min(w, h); ++k) {
      double x1 = k, y1 = k, x2 = k, y2 = k;
      textlib_call(13, {&h0, &x1, &y1, &x2, &y2, &ctx});
    }
    int32_t st = 0;
    // The 16 bytes hold four 32-bit handles, the answers of ordinals 2 to 5 in that order.
    const int32_t b = ut_getmem(0, 16, &st);
    int32_t* hs = arena_as<int32_t>(static_cast<addr32>(b));
    for (int k = 0; k < 4; ++k) hs[k] = static_cast<int32_t>(textlib_call(2 + k, {}));
    ras_blkput(b);
    return b;
  }
  bool tmp_exists() const {
    // lstat does not follow links, so a symbolic link at the name counts as existing even when its
    // target does not.
    struct stat s {};
    return lstat(tmp.c_str(), &s) == 0;
  }
  std::vector<int32_t> words(const ELEM_REF& e) {
    std::vector<int32_t> v(static_cast<std::size_t>(el_datlen(e)));
    el_getints(e, static_cast<int32_t>(v.size()), 0, v.data());
    return v;
  }
  // The bytes the layer writes for its current image.
  std::string layer_png() {
    // The expected bytes come straight from the library, under another name than the temporary
    // file; the library takes a Windows path, hence the conversion.
    const std::string p = dir / "direct.png";
    char win[260];
    EXPECT_EQ(nutpathtowin32(p.c_str(), win), 0);
    unsigned char blk[TEXTLIB_FILEBLK] = {};
    std::strncpy(reinterpret_cast<char*>(blk), win, 255);
    int32_t code = 5;
    EXPECT_EQ(textlib_call(1, {&code, blk}), 0);
    return read_file(p);
  }
};

TEST_F(RasTmp, NameIsTheProcessNumberInEightDigits) {
  char name[9];
  ras_tmpname(name);
  char want[16];
  // Shorter numbers are filled with zeros on the left: process 1234 gives 00001234.
  std::snprintf(want, sizeof want, "%08d", static_cast<int>(getpid()));
  EXPECT_STREQ(name, want);
  EXPECT_EQ(std::strlen(name), 8u);
}

TEST_F(RasTmp, CaptureThenLoadKeepsTheFileBytesAndThePixels) {
  int32_t img = make_image(13, 7);
  const std::string png = layer_png();
  // Offset 0 asks for a new element; ras_tmpfile puts the element it made into e.
  ELEM_REF e{0, 0};
  int32_t hb = img, st = 0;
  // The height goes before the width: the image is 13 wide and 7 high, and 7 and 13 end up in
  // words 2 and 3.
  ras_tmpfile(e, 1.5f, 2.5f, 7, 13, 300.0f, hb, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(e.off, 0);
  EXPECT_FALSE(tmp_exists());
  EXPECT_EQ(el_gettype(e), 2050);
  EXPECT_EQ(el_getsubtype(e), 4);
  // Made in copy mode in the current view: the view owns it, in the list of its kind.
  int32_t kind = 0;
  el_reckind(2050, 4, kind);
  EXPECT_EQ(el_getlink(e), view.off);
  EXPECT_EQ(el_getw4hi(e), kind);
  EXPECT_EQ(check(), "");
  const auto w = words(e);
  // Seven header words come first, then the PNG rounded up to whole words. A PNG of 70 bytes would
  // take 18 words, 25 with the header, and the last 2 bytes would be the zero filling checked
  // below.
  ASSERT_EQ(w.size(), (png.size() + 3) / 4 + 7);
  EXPECT_EQ(flt(w[0]), 1.5f);
  EXPECT_EQ(flt(w[1]), 2.5f);
  EXPECT_EQ(w[2], 7);
  EXPECT_EQ(w[3], 13);
  EXPECT_EQ(w[4], 0);
  EXPECT_EQ(flt(w[5]), 300.0f);
  EXPECT_EQ(w[6], img);
  const auto* bytes = reinterpret_cast<const char*>(w.data() + 7);
  EXPECT_EQ(std::string(bytes, png.size()), png);
  for (std::size_t k = png.size(); k < (w.size() - 7) * 4; ++k) EXPECT_EQ(bytes[k], 0);

  int32_t r = 0, c = 0, image = 0;
  float s = 0;
  EXPECT_EQ(RASSTATE, 0) << "no image loaded yet";
  ras_tmpwrite(e, r, c, s, image, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(image, 0);
  EXPECT_EQ(ras_hdlmode, 1);
  EXPECT_EQ(RASSTATE, 1) << "the raster services are set up";
  EXPECT_FALSE(tmp_exists());
  const int32_t h0 = arena_as<int32_t>(static_cast<addr32>(image))[0];
  // The diagonal drawn by make_image has to come back pixel for pixel, with no other pixel set.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) EXPECT_EQ(textlib_pixel(h0, x, y), x == y ? 1 : 0) << x << "," << y;
  int32_t fst = 0;
  // The loaded image is separate from the captured one and is released by the test.
  el_freeimg(image, fst);
}

TEST_F(RasTmp, CaptureIntoAnElementKeepsItsHeaderAndClearsWordFour) {
  const ELEM_REF e = tm_newelem(h, 2050, 4, 9);
  const int32_t img = make_image(4, 4);
  // As floats, words 0, 1 and 5 are 1.0, 2.0 and 100.0. Word 4 starts as 77 so that clearing it
  // shows, and the last two words lie where the image bytes will go.
  const int32_t hdr[9] = {0x3f800000, 0x40000000, 5, 6, 77, 0x42c80000, img, 1, 2};
  el_putwords(e, 9, 0, hdr);
  // Word 6 is used as a handle block because of this entry; the end of the test drops it and the
  // same call then fails.
  ras_refput(e, img, RAS_REF_HANDLES);
  textlib_call(8, {});
  int32_t zero = 0;
  textlib_call(25, {&zero});  // another image current: the element's block is selected
  ELEM_REF r = e;
  int32_t hb = 0, st = 0;
  // The element exists, so the position, size and scale passed here must not reach its header, and
  // hb comes back as the block named by word 6.
  ras_tmpfile(r, 9.0f, 9.0f, 1, 1, 1.0f, hb, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(r.off, e.off);
  EXPECT_EQ(hb, img);
  const auto w = words(e);
  EXPECT_EQ(std::vector<int32_t>(w.begin(), w.begin() + 7),
            (std::vector<int32_t>{0x3f800000, 0x40000000, 5, 6, 0, 0x42c80000, img}));
  EXPECT_GT(w.size(), 9u);
  // An unregistered word 6 is no handle block: nothing is selected, nothing exported.
  ras_refdrop(e);
  // A value other than 0 beforehand shows that the call itself clears hb.
  hb = 1;
  ras_tmpfile(r, 0, 0, 0, 0, 1.0f, hb, st);
  EXPECT_EQ(hb, 0);
  EXPECT_EQ(st, 19);
  EXPECT_FALSE(tmp_exists());
}

TEST_F(RasTmp, ExportAndImportTalkToTheLibraryInOrder) {
  make_image(3, 3);
  textlib_clear_log();
  int32_t st = 0;
  ras_exportimg("C:\\nowhere\\x.png", 5, st);
  const double upi = curupi();
  std::vector<int> ords;
  // Each logged call becomes one number, the ordinal times 100, plus the function code for ordinal
  // 1: code 29 gives 129, ordinal 19 gives 1900.
  for (const auto& c : textlib_log()) ords.push_back(c.ordinal * 100 + (c.ordinal == 1 ? c.words[0] : 0));
  EXPECT_EQ(ords, (std::vector<int>{129, 200, 1900, 300, 1900, 400, 1900, 500, 1900, 105, 200,
                                    1900, 300, 1900, 400, 1900, 500, 1900}));
  // The export first sets ordinal 2 to 3 times curupi, cut to a whole number, then writes with
  // code 5, and entry 10 puts the plain 3 back.
  EXPECT_EQ(textlib_log()[1].reals, (std::vector<double>{std::trunc(3 * upi), std::trunc(3 * upi)}));
  EXPECT_EQ(textlib_log()[9].words, (std::vector<int32_t>{5, 5}));
  EXPECT_EQ(textlib_log()[10].reals, (std::vector<double>{3, 3}));
  EXPECT_NE(st, 0);  // the path's directory does not exist

  textlib_clear_log();
  textlib_script_fn(2, 26);  // loaded with a warning: counts as success
  const int32_t b = ras_importimg("C:\\x.png", 2.0f, 7, 4.0f, st);
  EXPECT_EQ(st, 26);
  ASSERT_NE(b, 0);
  ords.clear();
  for (const auto& c : textlib_log()) ords.push_back(c.ordinal * 100 + (c.ordinal == 1 ? c.words[0] : 0));
  // Ordinals 25 to 28 run before the load, which is code 2. The settings follow, and the closing
  // 200 to 500 without a 1900 between them fetch the four handles.
  EXPECT_EQ(ords, (std::vector<int>{2500, 2600, 2700, 2800, 102, 129, 200, 1900, 300, 1900, 400,
                                    1900, 500, 1900, 200, 300, 400, 500}));
  EXPECT_EQ(textlib_log()[4].words, (std::vector<int32_t>{2, 7}));
  EXPECT_EQ(textlib_log()[4].reals, (std::vector<double>{2, 4, 4}));
  textlib_clear_log();
  textlib_script_fn(2, 9);
  EXPECT_EQ(ras_importimg("C:\\x.png", 0.0f, 0, 0.0f, st), 0);
  EXPECT_EQ(st, 9);
  // A failed load ends the sequence: the four calls before it and the load itself, with no
  // settings made and no handles fetched.
  EXPECT_EQ(textlib_log().size(), 5u);
  int32_t zone = 0;
  rlvmem(&zone, b);
}

enum class Fault { PoolShort, NoTmpDir, Link, Directory, LibraryWrite, Damaged };

class RasTmpFault : public RasTmp, public ::testing::WithParamInterface<Fault> {};

// Each fault is set up after one good capture, so the first failure comes from loading the image.
// Afterwards the arena, the current model and whatever was planted at the temporary name must be
// as before.
TEST_P(RasTmpFault, FailsCleanly) {
  const int32_t img = make_image(5, 5);
  ELEM_REF e{0, 0};
  int32_t hb = img, st = 0;
  ras_tmpfile(e, 0, 0, 5, 5, 1, hb, st);
  ASSERT_EQ(st, 0);
  int32_t before = 0;
  getmdl(&before);
  const std::size_t in_use = arena_stats().in_use;
  const std::string target = dir / "target";
  // Trouble with the file or with the element's data gives RAS_TMPFILE; the two cases that end
  // otherwise set their own value.
  int32_t want = RAS_TMPFILE;
  switch (GetParam()) {
    case Fault::PoolShort:
      // With 0 the very next allocation fails.
      arena_fail_after(0);
      want = RAS_NOMEM;
      break;
    case Fault::NoTmpDir:
      rmdir((dir / "TMP").c_str());
      break;
    case Fault::Link:
      // The target's text shows whether anything was written through the link.
      write_file(target, "keep");
      ASSERT_EQ(symlink(target.c_str(), tmp.c_str()), 0);
      break;
    case Fault::Directory:
      ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
      break;
    case Fault::LibraryWrite:
      textlib_script_fn(2, 4);
      want = 4;
      break;
    case Fault::Damaged: {
      int32_t st2 = 0;
      // The element is cut down to its seven header words, so no image bytes are left to load.
      const int32_t hdr[7] = {0, 0, 1, 1, 0, 0, 0};
      el_setdata(e, 7, hdr, st2);
      ASSERT_EQ(st2, 0);
      break;
    }
  }
  // image starts as 1 so that the 0 expected below must come from the call.
  int32_t r = 0, c = 0, image = 1;
  float s = 0;
  ras_tmpwrite(e, r, c, s, image, st);
  // Allocations work again before the checks, for the tests that follow too.
  arena_fail_after(-1);
  EXPECT_EQ(st, want);
  EXPECT_EQ(image, 0);
  EXPECT_EQ(RASSTATE, 0) << "no image was loaded";
  EXPECT_EQ(arena_stats().in_use, in_use);
  int32_t now = 0;
  getmdl(&now);
  EXPECT_EQ(now, before);
  struct stat sb {};
  if (GetParam() == Fault::Link) {
    EXPECT_EQ(read_file(target), "keep");
    EXPECT_EQ(lstat(tmp.c_str(), &sb), 0);  // left alone
    unlink(tmp.c_str());
  } else if (GetParam() == Fault::Directory) {
    EXPECT_EQ(lstat(tmp.c_str(), &sb), 0);
    rmdir(tmp.c_str());
  } else {
    EXPECT_FALSE(tmp_exists());
  }
  // Capturing fails alike and leaves the element as it was.
  if (GetParam() == Fault::Link || GetParam() == Fault::Directory ||
      GetParam() == Fault::NoTmpDir) {
    // The link and the directory were removed above and have to be planted again; the TMP
    // directory is still missing in its own case.
    if (GetParam() == Fault::Link) {
      ASSERT_EQ(symlink(target.c_str(), tmp.c_str()), 0);
    }
    if (GetParam() == Fault::Directory) {
      ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    }
    const auto w = words(e);
    ELEM_REF r2 = e;
    hb = 0;
    ras_tmpfile(r2, 0, 0, 0, 0, 0, hb, st);
    EXPECT_EQ(st, RAS_TMPFILE);
    EXPECT_EQ(words(e), w);
    if (GetParam() == Fault::Link) {
      EXPECT_EQ(read_file(target), "keep");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, RasTmpFault,
                         ::testing::Values(Fault::PoolShort, Fault::NoTmpDir, Fault::Link,
                                           Fault::Directory, Fault::LibraryWrite, Fault::Damaged));

TEST_F(RasTmp, LeftoverFileOfTheUserIsReused) {
  // A plain file of the same user does not block the capture, unlike a link or a directory; it is
  // used and then removed.
  write_file(tmp, "old bytes");
  const int32_t img = make_image(3, 2);
  ELEM_REF e{0, 0};
  int32_t hb = img, st = 0;
  ras_tmpfile(e, 0, 0, 2, 3, 1, hb, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(tmp_exists());
}

TEST_F(RasTmp, GetHdlLoadsRefreshesAndIgnoresStaleWords) {
  int32_t img = make_image(4, 3);
  ELEM_REF e{0, 0};
  int32_t hb = img, st = 0;
  ras_tmpfile(e, 0, 0, 3, 4, 1, hb, st);
  ASSERT_EQ(st, 0);
  // A stale word 6: a live arena block nobody registered for the element.
  int32_t stale = ut_getmem(0, 16, &st);
  // The pattern makes any write into the stale block visible.
  std::memset(arena_as<int32_t>(static_cast<addr32>(stale)), 0x5a, 16);
  el_putwords(e, 1, 6, &stale);
  // ras_gethdl takes no argument and works on ras_curelem.
  ras_curelem = e;
  ras_gethdl();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(arena_as<int32_t>(static_cast<addr32>(stale))[k], 0x5a5a5a5a);
  int32_t w6 = 0;
  el_getwords(e, 1, 6, &w6);
  // The stale word gives way to a newly loaded block, which is registered for the element and
  // whose first handle is the current one.
  ASSERT_NE(w6, 0);
  ASSERT_NE(w6, stale);
  EXPECT_EQ(ras_refkind(e, w6), RAS_REF_HANDLES);
  int32_t* hs = arena_as<int32_t>(static_cast<addr32>(w6));
  EXPECT_EQ(hs[0], textlib_call(2, {}));  // selected
  // After a library operation the block takes the current handles.
  int32_t other = 0x777;
  textlib_call(25, {&other});
  ras_gethdl();
  // hs still points to the block from the first call: the second call refreshes that block in
  // place and does not load the image again.
  EXPECT_EQ(hs[0], 0x777);
  int32_t zone = 0;
  // Word 6 no longer names the stale block or the captured image, so the test gives both back
  // itself.
  rlvmem(&zone, stale);
  int32_t fst = 0;
  el_freeimg(img, fst);
  // Closing the model releases the registered block.
  ras_mdrelease(h);
  EXPECT_EQ(ras_refcount(), 0);
  EXPECT_EQ(ras_curelem.off, 0);
}

TEST_F(RasTmp, CnvHdlReleasesWhatItGotWhenOneHandleFails) {
  int32_t st = 0;
  const int32_t b = ut_getmem(0, 16, &st);
  int32_t* hs = arena_as<int32_t>(static_cast<addr32>(b));
  hs[0] = textlib_new_handle();
  hs[1] = textlib_new_handle();
  hs[2] = 0x7fff0000;  // not live: ordinal 10 answers 0
  hs[3] = textlib_new_handle();
  // Both counts are taken after the source handles exist, so a handle or block left over from the
  // failed conversion would raise them.
  const std::size_t live = textlib_live_handles();
  const std::size_t in_use = arena_stats().in_use;
  EXPECT_EQ(ras_cnvhdl(b, st), 0);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(textlib_live_handles(), live);
  EXPECT_EQ(arena_stats().in_use, in_use);
  // With four live handles the same block converts, and the result is a new block of live handles
  // that el_freeimg releases.
  hs[2] = textlib_new_handle();
  int32_t c = ras_cnvhdl(b, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(c, 0);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(textlib_handle_live(arena_as<int32_t>(static_cast<addr32>(c))[k]));
  el_freeimg(c, st);
  int32_t zone = 0;
  rlvmem(&zone, b);
}

// p is the pixel size, x0 the left edge and y0 the top edge; v is the coordinate to convert, with
// the expected column and row.
struct Conv {
  float p, x0, y0, v;
  int32_t col, row;
};

TEST(RasConv, IndexesOfTheGrid) {
  // Columns count to the right from x0 and rows down from y0. For 15 with pixel size 2 the column
  // is (15 - 10) / 2 = 2.5, cut to 2, and the row (50 - 15) / 2 = 17.5, cut to 17. Negative
  // results become 0.
  const Conv cases[] = {
      {2.0f, 10.0f, 50.0f, 10.0f, 0, 20},         // at x0
      {2.0f, 10.0f, 50.0f, 9.0f, 0, 20},          // left of x0
      {2.0f, 10.0f, 50.0f, 15.0f, 2, 17},         // truncated
      {2.0f, 10.0f, 50.0f, 50.0f, 20, 0},         // at y0
      {2.0f, 10.0f, 50.0f, 60.0f, 25, 0},         // above y0
      {0.0f, 10.0f, 50.0f, 15.0f, 0, 0},          // no pixel size
      {-1.0f, 10.0f, 50.0f, 15.0f, 0, 0},         // negative pixel size
      {1e-30f, 0.0f, 1e30f, 1e30f, INT_MAX, 0},   // beyond the range: clamped
      {1e-30f, 0.0f, 1e30f, -1e30f, 0, INT_MAX},  // the same for rows
  };
  for (const Conv& c : cases) {
    // The conversions read the grid from the global dspstat, so it is set before each case.
    dspstat.ras_pixel = c.p;
    dspstat.ras_left = c.x0;
    dspstat.ras_top = c.y0;
    EXPECT_EQ(ras_scaleidx(c.v), c.col) << c.v;
    EXPECT_EQ(ras_scaleidx2(c.v), c.row) << c.v;
  }
  dspstat.ras_pixel = 0.25f;
  dspstat.ras_left = -3.0f;
  dspstat.ras_top = 7.0f;
  for (int32_t i : {0, 1, 5, 1000}) {
    EXPECT_NEAR(ras_idxcoord(i), -3.0f + 0.25f * i, 1e-4);
    // Index 5 lies at -3 + 0.25 * 5 = -1.75. The step of 0.01 into the cell keeps float rounding
    // from giving the index before; for rows it goes down, as they count from the top.
    EXPECT_EQ(ras_scaleidx(ras_idxcoord(i) + 0.01f), i);
    EXPECT_EQ(ras_scaleidx2(ras_idxcoord2(i) - 0.01f), i);
  }
}

}  // namespace

namespace {

class RasGroup : public ElStore {};

TEST_F(RasGroup, PointsGoToTheOwningGroupUnlessTheElementIs3012) {
  const ELEM_REF g = tm_newelem(h, 3009, 0, 40, true);
  std::vector<double> vals(12);
  // No value is 0, so a written place always differs from the cleared ones.
  for (int k = 0; k < 12; ++k) vals[static_cast<std::size_t>(k)] = k + 0.25;
  struct Case {
    int32_t type;
    bool owned;
    bool written;
  };
  for (const Case c : {Case{3, true, true}, Case{3012, true, false}, Case{3, false, false}}) {
    std::vector<double> zero(40, 0.0);
    // Clears the group, so points from the case before cannot pass for new ones.
    el_putpts(g, 40, 0, zero.data());
    const ELEM_REF e = tm_newelem(h, c.type, 0, 2);
    const int32_t owner = c.owned ? g.off : 0;
    // Word 0 of the element holds the offset of its owning group; 0 means that it has none.
    el_putwords(e, 1, 0, &owner);
    // The start is (2 - 1) * 10 = 10, so the 12 values fill places 10 to 21 and the places on both
    // sides must stay 0.
    el_grpputpts(e, 12, (2 - 1) * 10, vals.data());
    std::vector<double> got(40);
    el_getpts(g, 40, 0, got.data());
    for (int k = 0; k < 40; ++k) {
      const bool in = c.written && k >= 10 && k < 22;
      EXPECT_EQ(got[static_cast<std::size_t>(k)], in ? vals[static_cast<std::size_t>(k - 10)] : 0.0)
          << c.type << " " << k;
    }
  }
}

class RasDelete : public RasTmp {};

TEST_F(RasDelete, DeletingTheCurrentRasterElementReleasesItsHandles) {
  int32_t img = make_image(4, 4);
  ELEM_REF e{0, 0};
  int32_t hb = img, st = 0;
  ras_tmpfile(e, 0, 0, 4, 4, 1, hb, st);
  ASSERT_EQ(st, 0);
  // The handle is noted while the block is still valid, as the deletion releases both.
  const int32_t h0 = arena_as<int32_t>(static_cast<addr32>(img))[0];
  ras_curelem = e;
  el_delete(e, st);
  EXPECT_EQ(ras_curelem.off, 0);
  EXPECT_FALSE(textlib_handle_live(h0));
  EXPECT_FALSE(ras_refhandles(img));
}

TEST_F(RasDelete, ClosingTheModelReleasesItsImages) {
  int32_t img = make_image(4, 4);
  ELEM_REF e{0, 0};
  int32_t hb = img, st = 0;
  ras_tmpfile(e, 0, 0, 4, 4, 1, hb, st);
  ASSERT_EQ(st, 0);
  const int32_t h0 = arena_as<int32_t>(static_cast<addr32>(img))[0];
  // The element is made current so that closing the model also has to clear ras_curelem.
  ras_curelem = e;
  md_close(h, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ras_curelem.off, 0);
  EXPECT_FALSE(textlib_handle_live(h0));
  EXPECT_EQ(ras_refcount(), 0);
}

}  // namespace

namespace {

// The store failing after the pool was taken: every allocation and growth in turn is made to
// fail while an image is captured into a new element and into an existing one, with the
// model's data array full so that the element must grow it. Each failure is -100 (the pool)
// or -133 (the element), leaves no temporary file, gives every arena word back, keeps the
// current model and leaves an existing element as it was; and the element's failure is
// among them.
TEST_F(RasTmp, StoreFailuresGiveNoElementAndLoseNothing) {
  int32_t st = 0;
  ELEM_REF existing{0, 0};
  {
    int32_t hb = make_image(4, 3);
    ras_tmpfile(existing, 0, 0, 3, 4, 1, hb, st);
    ASSERT_EQ(st, 0);
  }
  for (const bool fresh : {true, false}) {
    SCOPED_TRACE(fresh ? "new element" : "existing element");
    bool saw_elem = false;
    // n is the number of allocations that still succeed, so the failure moves one step further
    // each round until a capture gets through; 64 is just an upper limit.
    for (int n = 0; n < 64; ++n) {
      const int32_t* rec = md_recptr(h);
      const int32_t room = rec[MR_DATAALLOC] - rec[MR_DATAEND] - 1;
      // A filler element takes all but about 20 words of the room, so the image does not fit
      // without growing the array. The room is worked out anew each round, as earlier rounds
      // change it.
      if (room > 40) line(2, 0, room - 20);  // the data array nearly full
      const int32_t img = make_image(9, 7);  // larger than before: the element must grow
      const std::vector<int32_t> kept = words(existing);
      const std::size_t in_use = arena_stats().in_use;
      ELEM_REF e = fresh ? ELEM_REF{0, 0} : existing;
      int32_t hb = img;
      // Failures are switched on for the capture alone; the image and the noted state are made
      // before.
      arena_fail_after(n);
      ras_tmpfile(e, 0, 0, 7, 9, 1, hb, st);
      arena_fail_after(-1);
      int32_t now = 0;
      getmdl(&now);
      EXPECT_EQ(now, h) << n;
      EXPECT_FALSE(tmp_exists()) << n;
      if (st == 0) break;  // no allocation left to fail
      ASSERT_TRUE(st == RAS_NOMEM || st == RAS_NOELEM) << n << " " << st;
      saw_elem = saw_elem || st == RAS_NOELEM;
      EXPECT_EQ(arena_stats().in_use, in_use) << n;
      if (fresh) {
        EXPECT_EQ(e.off, 0) << n;
      } else {
        EXPECT_EQ(words(existing), kept) << n;
      }
    }
    EXPECT_TRUE(saw_elem);
  }
  // Overlay mode 2 with another model current: made for model h or refused, the current model
  // is put back either way, and a refusal loses nothing.
  const int32_t other = tm_newmodel(2);
  md_select(other);
  md_ctl.ovmode = 2;
  const int32_t img = make_image(9, 7);
  const std::size_t in_use = arena_stats().in_use;
  // The first member names model h while another model is current, so the call has to switch
  // models and back.
  ELEM_REF e{h, 0};
  int32_t hb = img;
  ras_tmpfile(e, 0, 0, 7, 9, 1, hb, st);
  // The mode is reset before the checks, so a failing one cannot leave it set.
  md_ctl.ovmode = 0;
  int32_t now = 0;
  getmdl(&now);
  EXPECT_EQ(now, other);
  EXPECT_FALSE(tmp_exists());
  EXPECT_TRUE(st == 0 || st == RAS_NOELEM) << st;
  if (st != 0) {
    EXPECT_EQ(e.off, 0);
    EXPECT_EQ(arena_stats().in_use, in_use);
  }
  md_select(h);
}

// A file of another user at the temporary name is left alone and gives -115 (only root can
// plant one for the test).
TEST_F(RasTmp, AnotherUsersFileAtTheNameIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  write_file(tmp, "theirs");
  ASSERT_EQ(chown(tmp.c_str(), 65534, 65534), 0);
  const int32_t img = make_image(3, 2);
  // A new element is asked for, so the refusal must leave its offset at 0 and give back what the
  // call took.
  ELEM_REF e{0, 0};
  int32_t hb = img, st = 0;
  const std::size_t in_use = arena_stats().in_use;
  ras_tmpfile(e, 0, 0, 2, 3, 1, hb, st);
  EXPECT_EQ(st, RAS_TMPFILE);
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(arena_stats().in_use, in_use);
  EXPECT_EQ(read_file(tmp), "theirs");
  struct stat sb {};
  ASSERT_EQ(lstat(tmp.c_str(), &sb), 0);
  EXPECT_EQ(sb.st_uid, 65534u);
  // Loading an element's image meets the same refusal.
  int32_t r = 0, c = 0, image = 1;
  float s = 0;
  // The refusal at the temporary name comes first here, so the element needs no real image data.
  ELEM_REF el = ElStore::line(2050, 4, 9);
  ras_tmpwrite(el, r, c, s, image, st);
  EXPECT_EQ(st, RAS_TMPFILE);
  EXPECT_EQ(image, 0);
  EXPECT_EQ(read_file(tmp), "theirs");
  unlink(tmp.c_str());
}

}  // namespace

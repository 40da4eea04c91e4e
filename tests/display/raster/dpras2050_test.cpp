// Raster element display: loading and decoding the pixels, building the library image, the
// structures of each window on draw and erase.
#include <array>
#include <random>

#include "base/arena.h"
#include "graphics/giscreen.h"
#include "ras_fixture.h"
#include "tavrin.h"

namespace {

// Checks how a raster element's pixel words become a bitmap in the arena, then a library image,
// then structures in a window. dp_rasload copies or decodes the pixels and leaves the bitmap's
// index in value 6 of the element; dp_drw2050 goes on from there, builds the image and replaces
// that index by a reference to the image's handles. Most tests read the results back from value 6,
// the bitmap words, the textlib call log or the structures. Arena failures, the decoder hook and
// display state are global, so tests that change them put them back.
class DpRas2050 : public RasTest {
 protected:
  // The growth test counts registry entries from zero, so each test has to begin with no bitmap
  // registered.
  void SetUp() override {
    RasTest::SetUp();
    dp_rasstart();
  }
  // An index counts words from the arena's base. The registry is reached through its index in the
  // same way as a bitmap.
  static int32_t* bitmap_words(int32_t index) { return ut_wordat(ras_arrbase(), index); }
};

TEST_F(DpRas2050, PlainPixelsAreCopiedRowByRow) {
  struct Case {
    int32_t cols, rows, planes;
  } cases[] = {{32, 3, 1}, {33, 2, 1}, {5, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cols);
    // Rows are padded to whole 32-bit words: 32 columns take 1 word and 33 take 2. The last case,
    // 5 columns by 2 rows in 2 planes, gives 1 x 2 x 2 = 4 words.
    const int32_t wpr = (c.cols + 31) / 32, n = wpr * c.rows * c.planes;
    std::vector<int32_t> px;
    // Every word gets a different value, so a swapped row or plane shows up in the comparison.
    for (int32_t k = 0; k < n; ++k) px.push_back(0x10203 * (k + 1));
    // The upper half of the coding value holds the number of planes less one; a lower half of 0
    // means the pixels are not compressed.
    ELEM_REF e = raster(0, 1.0f, 2.0f, c.rows, c.cols, (c.planes - 1) << 16, 4.0f, px);
    int32_t bm = 0, st = 9;
    dp_rasload(e, bm, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(bm, 0);
    EXPECT_EQ(value(e, 6), bm);
    EXPECT_EQ(ras_refkind(e, bm), RAS_REF_BITMAP);
    const int32_t* a = bitmap_words(bm);
    // A bitmap starts with 8 words ahead of its pixels: a zero, then copies of the element's
    // values from 0 on. Pixels therefore begin at word 8.
    EXPECT_EQ(a[0], 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(a[1 + k], value(e, k));
    for (int32_t k = 0; k < n; ++k) EXPECT_EQ(a[8 + k], px[k]) << k;
    EXPECT_EQ(arena_block_size(static_cast<addr32>(ut_addrof(a))) / 4,
              static_cast<std::size_t>(n + 8));
    // A second load keeps the bitmap.
    int32_t again = 0;
    // On a repeated load the index argument stays as the caller set it, with status 0. A caller
    // that needs the index must read it from value 6.
    dp_rasload(e, again, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(value(e, 6), bm);
  }
}

TEST_F(DpRas2050, RegistryGrowsPastItsFirstHundred) {
  for (int k = 0; k < 101; ++k) {
    ELEM_REF e = raster(0, 0, 0, 1, 1, 0, 1.0f, {1});
    int32_t bm = 0, st = 0;
    dp_rasload(e, bm, st);
    ASSERT_EQ(st, 0);
    // After the hundredth load the registry is exactly full (word 0 is the capacity, word 1 the
    // entries in use). It grows only when the next entry needs room.
    if (k == 99) {
      EXPECT_EQ(bitmap_words(dp_rasreg())[0], 100);
      EXPECT_EQ(bitmap_words(dp_rasreg())[1], 100);
    }
  }
  // The registry is looked up again because growing may have moved it. The capacity is now 202,
  // twice the 101 entries, and the block has 204 words: the two counts and one word per entry.
  const int32_t* reg = bitmap_words(dp_rasreg());
  EXPECT_EQ(reg[0], 202);
  EXPECT_EQ(reg[1], 101);
  EXPECT_EQ(arena_block_size(static_cast<addr32>(ut_addrof(reg))) / 4, 204u);
}

TEST_F(DpRas2050, MemoryRefusedLeavesTheElementUndrawn) {
  ELEM_REF e = raster(0, 10, 90, 2, 8, 0, 1.0f, {-1, -1});
  arena_fail_after(0);
  int32_t drawn = 0;
  dp_drw2050(e, nullptr, 0, drawn, 0);
  // Allocation is allowed again before the checks, so that nothing after the draw fails for lack
  // of memory.
  arena_fail_after(-1);
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(value(e, 6), 0);
  // Lack of memory says nothing about the pixels, so the subtype stays 0 and a later draw can try
  // again. Pixels that do not fit their block get subtype 127 instead.
  EXPECT_EQ(el_getsubtype(e), 0);
  int32_t bm = 0, st = 0;
  arena_fail_after(0);
  dp_rasload(e, bm, st);
  arena_fail_after(-1);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(bm, 0);
}

TEST_F(DpRas2050, AWordSixFromTheModelIsNotTrusted) {
  ELEM_REF e = raster(0, 10, 90, 1, 8, 0, 1.0f, {static_cast<int32_t>(0x80000000u)});
  // The values start after two leading words of the data block, so this plants a number in value 6
  // that no load has registered. The load must make a bitmap and overwrite it.
  el_datablk(e)[2 + 6] = 0x12345;
  int32_t bm = 0, st = 0;
  dp_rasload(e, bm, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(bm, 0);
  EXPECT_EQ(value(e, 6), bm);
  // A word naming another element's bitmap is not this element's either.
  ELEM_REF f = raster(0, 10, 90, 1, 8, 0, 1.0f, {1});
  // This index is live, but it is registered for e. A reference counts only when both element and
  // index match; otherwise two elements would share one bitmap.
  el_datablk(f)[2 + 6] = bm;
  int32_t bm2 = 0;
  dp_rasload(f, bm2, st);
  EXPECT_NE(bm2, 0);
  EXPECT_NE(bm2, bm);
}

TEST_F(DpRas2050, PixelsThatDoNotFitTheBlockMarkTheElement) {
  // Each case breaks one size rule. Three rows of 32 columns need 3 words and have 2; two planes
  // need 2 and have 1. Negative sizes could pass a plain "needs more than it has" test, and the
  // huge width overflows 32 bits when 31 is added to round it up. A pad of 9 bytes exceeds the 8
  // bytes in 2 words, and the 255 in the low byte of 0xF9FF exceeds the 4 in one.
  struct Case {
    const char* name;
    int32_t rows, cols, coding, npix;
  } cases[] = {
      {"too few plain words", 3, 32, 0, 2},
      {"second plane missing", 1, 32, 1 << 16, 1},
      {"negative height", -1, 32, 0, 1},
      {"negative width", 1, -32, 0, 1},
      {"huge width", 1, 0x7FFFFFFF, 0, 1},
      {"pad beyond the bytes", 1, 32, 7 * 256 + 9, 2},
      {"negative code and pad beyond the bytes", 1, 32, 0xF9FF, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ELEM_REF e = raster(0, 0, 0, c.rows, c.cols, c.coding, 1.0f, std::vector<int32_t>(c.npix, -1));
    int32_t bm = 0, st = 0;
    dp_rasload(e, bm, st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(bm, 0);
    int32_t drawn = 0;
    textlib_clear_log();
    dp_drw2050(e, nullptr, 0, drawn, 0);
    // Status 2 from the load ends up as subtype 127 on the element, which the display routine does
    // not draw.
    EXPECT_EQ(el_getsubtype(e), 127);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(value(e, 6), 0);
  }
}

// The decoder's record as dp_rasdecode hands it over.
struct Seen {
  // Fields expected to be zero start out nonzero, and the others start at zero, so a value that
  // was not recorded cannot pass for a right one.
  bool called = false;
  uintptr_t rec = 0;
  uint16_t fixsize = 0, status = 1, setup = 0, lbsize = 0, width = 0, outpix = 0, outbytes = 0,
           mode = 0, window = 1;
  uint8_t options = 1;
  uintptr_t linea = 0, lineb = 0, indata = 0, outdata = 0;
  uint32_t inpos = 1, inlen = 0, outused = 1, outsize = 0;
  int incb = -1, outcb = -1;
};
// Global because the decoder hook is a plain function that receives nothing but the record. Each
// case resets it first.
Seen g_seen;

// Takes the place of the real decoder through dp_rasdecfn. The fields are copied out first, since
// the callbacks and the output below change the record.
void record_decoder(RASDEC& r) {
  Seen& s = g_seen;
  s.called = true;
  s.rec = reinterpret_cast<uintptr_t>(&r);
  s.fixsize = r.fixsize;
  s.status = r.status;
  s.setup = r.setup;
  s.options = r.options;
  s.indata = reinterpret_cast<uintptr_t>(r.indata);
  s.inpos = r.inpos;
  s.inlen = r.inlen;
  s.outdata = reinterpret_cast<uintptr_t>(r.outdata);
  s.outused = r.outused;
  s.outsize = r.outsize;
  s.linea = reinterpret_cast<uintptr_t>(r.linea);
  s.lineb = reinterpret_cast<uintptr_t>(r.lineb);
  s.lbsize = r.lbsize;
  s.width = r.width;
  s.outpix = r.outpix;
  s.outbytes = r.outbytes;
  // The fields are or-ed together, so the result is zero only if every one of them is zero.
  s.window = static_cast<uint16_t>(r.leftskip | r.skiplines | r.explines | r.bitoff | r.striplines |
                                   r.lmargin | r.rmargin | r.invert1 | r.invert2);
  s.mode = r.mode;
  // Both callbacks clear what they are given.
  r.inpos = 5;
  r.inlen = 6;
  // The position and length were made nonzero just before, so the callback's clearing can be seen.
  // The result becomes 0 only if it returned 0 and cleared both.
  s.incb = r.incb(r);
  s.incb = s.incb == 0 && r.inpos == 0 && r.inlen == 0 ? 0 : 1;
  r.outused = 7;
  s.outcb = r.outcb(r);
  s.outcb = s.outcb == 0 && r.outused == 0 ? 0 : 1;
  // Two output words, high byte first as the decoder writes them.
  const uint8_t row[8] = {0x80, 0x00, 0x00, 0x01, 0xF0, 0, 0, 0};
  std::memcpy(r.outdata, row, sizeof row);
  r.outused = sizeof row;
  r.status = RAS_EXPLINES;
}

TEST_F(DpRas2050, CompressedPixelsReachTheDecoderInItsRecord) {
  // The code sits in the high byte of the coding's lower half, the number of pad bytes in the low
  // byte. Code 7 reaches the decoder as mode 0 and code 5 as 65535, which is -1 in 16 bits; 9 and
  // 1 pass unchanged.
  struct Case {
    int32_t code, mode;
  } cases[] = {{7, 0}, {5, 65535}, {9, 9}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    g_seen = Seen{};
    dp_rasdecfn = record_decoder;
    // 40 pixels per row (2 words), 1 row, 3 words of input of which 2 pad bytes.
    ELEM_REF e =
        raster(0, 0, 0, 1, 40, c.code * 256 + 2, 1.0f, {0x11111111, 0x22222222, 0x33333333});
    int32_t bm = 0, st = 0;
    dp_rasload(e, bm, st);
    // The real decoder goes back before the first ASSERT, because a failing ASSERT leaves the test
    // at once and later tests would keep the recorder.
    dp_rasdecfn = ras_decode;
    ASSERT_EQ(st, 0);
    ASSERT_TRUE(g_seen.called);
    EXPECT_EQ(g_seen.rec % 16, 0u);
    EXPECT_EQ(g_seen.fixsize, 1220);
    EXPECT_EQ(g_seen.status, 0);
    EXPECT_EQ(g_seen.setup, 0x50FF);
    EXPECT_EQ(g_seen.options, 0);
    // Two line buffers follow the 1220-byte record. The first is 66636 - 1220 = 65416 bytes long,
    // which read as a signed 16-bit number is the -120 expected of lbsize.
    EXPECT_EQ(g_seen.linea - g_seen.rec, 1220u);
    EXPECT_EQ(g_seen.lineb - g_seen.rec, 66636u);
    EXPECT_EQ(static_cast<int16_t>(g_seen.lbsize), -120);
    // The decoder is given the padded row, not the 40 columns: 2 words are 64 pixels or 8 bytes.
    EXPECT_EQ(g_seen.width, 64);
    EXPECT_EQ(g_seen.outpix, 64);
    EXPECT_EQ(g_seen.outbytes, 8);
    EXPECT_EQ(g_seen.window, 0);
    EXPECT_EQ(g_seen.mode, c.mode);
    EXPECT_EQ(g_seen.inpos, 0u);
    EXPECT_EQ(g_seen.inlen, 10u);  // (10 words - 9) x 4 ... of a block of 3 + 7 values + 2
    // The pixels are values 7 onwards, after the two leading words. Three words are 12 bytes, and
    // less the 2 pad bytes that gives the input length of 10.
    EXPECT_EQ(g_seen.indata, reinterpret_cast<uintptr_t>(el_datablk(e) + 2 + 7));
    const int32_t* a = bitmap_words(bm);
    EXPECT_EQ(g_seen.outdata, reinterpret_cast<uintptr_t>(a + 8));
    EXPECT_EQ(g_seen.outused, 0u);
    EXPECT_EQ(g_seen.outsize, 8u);
    EXPECT_EQ(g_seen.incb, 0);
    EXPECT_EQ(g_seen.outcb, 0);
    // The words come back in word order, leftmost pixel in the most significant bit.
    EXPECT_EQ(static_cast<uint32_t>(a[8]), 0x80000001u);
    EXPECT_EQ(static_cast<uint32_t>(a[9]), 0xF0000000u);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(a[1 + k], value(e, k)) << k;  // word 6 holds the index
  }
}

TEST_F(DpRas2050, AnUnknownModeLeavesABlankBitmapThatIsStillShown) {
  ELEM_REF e = raster(0, 10, 90, 2, 16, 9 * 256, 1.0f, {-1, -1, -1});
  int32_t bm = 0, st = 0;
  dp_rasload(e, bm, st);
  ASSERT_EQ(st, 0);
  const int32_t* a = bitmap_words(bm);
  EXPECT_EQ(a[8], 0);
  EXPECT_EQ(a[9], 0);
  // Clearing value 6 and dropping the reference makes the draw load the element afresh instead of
  // starting from the bitmap made above.
  el_datablk(e)[2 + 6] = 0;
  ras_refdrop(e);
  int32_t drawn = 0;
  dp_drw2050(e, nullptr, 0, drawn, 0);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(el_getsubtype(e), 0);
  EXPECT_EQ(ras_refkind(e, value(e, 6)), RAS_REF_HANDLES);
}

// Runs of set bits per word, as the library is told them: (x1, row, x2).
std::vector<std::array<int32_t, 3>> word_runs(const std::vector<int32_t>& px, int32_t rows,
                                              int32_t cols) {
  std::vector<std::array<int32_t, 3>> r;
  const int32_t wpr = (cols + 31) / 32;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t k = 0; k < wpr; ++k) {
      const uint32_t word = static_cast<uint32_t>(px[y * wpr + k]);
      // Only the used bits of a row's last word count: 70 columns leave 6 there, while 96 leave no
      // remainder and use all 32.
      const int32_t n = k == wpr - 1 && cols % 32 != 0 ? cols % 32 : 32;
      int32_t start = -1;
      // The loop runs one step past the last bit so that a run reaching the end is closed. At that
      // step b < n is false and is tested first, which avoids a shift by -1 when n is 32.
      for (int32_t b = 0; b <= n; ++b) {
        const bool on = b < n && ((word >> (31 - b)) & 1u);
        if (on && start < 0) start = b;
        if (!on && start >= 0) {
          r.push_back({k * 32 + start, y, k * 32 + b - 1});
          start = -1;
        }
      }
    }
  return r;
}

TEST_F(DpRas2050, ImageSegmentsAreTheRunsOfEachWord) {
  // The fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 rng(46);
  for (int32_t cols : {1, 31, 32, 33, 70, 96}) {
    SCOPED_TRACE(cols);
    const int32_t rows = 5, wpr = (cols + 31) / 32;
    std::vector<int32_t> px(static_cast<std::size_t>(rows * wpr));
    for (auto& v : px) v = static_cast<int32_t>(rng());
    px[0] = -1;  // a run over the whole word that goes on in the next
    if (wpr > 1) px[1] = static_cast<int32_t>(0x80000000u);
    textlib_clear_log();
    const int32_t img = dp_rasimage(px.data(), rows, cols, 2.0f);
    ASSERT_NE(img, 0);
    const int32_t handle = arena_as<int32_t>(static_cast<addr32>(img))[0];
    std::vector<std::array<int32_t, 3>> got;
    for (const TextlibCall& c : calls(13)) {
      EXPECT_EQ(c.words[0], handle);
      ASSERT_EQ(c.reals.size(), 4u);
      EXPECT_EQ(c.reals[1], c.reals[3]);
      got.push_back({static_cast<int32_t>(c.reals[0]), static_cast<int32_t>(c.reals[1]),
                     static_cast<int32_t>(c.reals[2])});
    }
    // The order is compared too: rows from the top, words from the left, runs from the left within
    // a word. The random bits beyond the last column must not appear.
    const auto want = word_runs(px, rows, cols);
    EXPECT_EQ(got, want);
    for (const auto& s : got) EXPECT_EQ(s[0] / 32, s[2] / 32);  // none across a word boundary
    // The image holds exactly the set pixels.
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t x = 0; x < cols; ++x) {
        const uint32_t word = static_cast<uint32_t>(px[y * wpr + x / 32]);
        EXPECT_EQ(textlib_pixel(handle, x, y), static_cast<int32_t>((word >> (31 - x % 32)) & 1u));
      }
    EXPECT_EQ(calls(12).size(), 1u);
  }
}

TEST_F(DpRas2050, AContextThatCannotBeSetUpReleasesTheImage) {
  // For each scripted failure the call must return 0, draw no segment and leave as many live
  // handles as before. The four calls of function 14 match the four handles an image has.
  for (int step : {7, 17, 18}) {
    SCOPED_TRACE(step);
    textlib_script(step, 0);
    textlib_clear_log();
    const std::size_t live = textlib_live_handles();
    const int32_t px[1] = {-1};
    EXPECT_EQ(dp_rasimage(px, 1, 32, 1.0f), 0);
    EXPECT_EQ(textlib_live_handles(), live);
    EXPECT_EQ(calls(14).size(), 4u);
    EXPECT_EQ(calls(12).size(), step == 7 ? 0u : 1u);
    EXPECT_TRUE(calls(13).empty());
    EXPECT_EQ(tx_gtxlast(), 1000206);
  }
}

TEST_F(DpRas2050, NewImageFailureMakesTheOldHandlesCurrentAgain) {
  int32_t st = 0;
  const int32_t first = dp_rasnew(4, 4, 1.0f, st);
  ASSERT_NE(first, 0);
  const int32_t* hs = arena_as<int32_t>(static_cast<addr32>(first));
  textlib_script_fn(41, 3);
  EXPECT_EQ(dp_rasnew(4, 4, 1.0f, st), 0);
  EXPECT_EQ(st, 3);
  // Functions 2 to 5 return the current handles, in the order the image block stores them. After a
  // failed creation they must again be those of the first image.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(textlib_call(2 + k, {}), hs[k]);
  const std::size_t live = textlib_live_handles();
  arena_fail_after(0);
  EXPECT_EQ(dp_rasnew(4, 4, 1.0f, st), 0);
  arena_fail_after(-1);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(textlib_live_handles(), live);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(textlib_call(2 + k, {}), hs[k]);
}

TEST_F(DpRas2050, SetUpOnceWithItsCallbacks) {
  ELEM_REF e = raster(0, 10, 90, 1, 8, 0, 1.0f, {static_cast<int32_t>(0xF0000000u)});
  int32_t drawn = 0;
  dp_drw2050(e, nullptr, 0, drawn, 0);
  EXPECT_EQ(ras_hdlmode, 1);
  EXPECT_EQ(dspstat.ras_tab[0], 1);
  ASSERT_EQ(calls(1, 30).size(), 1u);
  EXPECT_EQ(calls(20).size(), 1u);
  const auto res = calls(1, 55);
  ASSERT_GE(res.size(), 1u);
  EXPECT_EQ(res[0].reals, (std::vector<double>{200.0, 200.0}));
  ELEM_REF f = raster(0, 10, 90, 1, 8, 0, 1.0f, {1});
  textlib_clear_log();
  dp_drw2050(f, nullptr, 0, drawn, 0);
  EXPECT_TRUE(calls(1, 30).empty());
  EXPECT_TRUE(calls(20).empty());
  // A failing render shows its message.
  textlib_script_fn(27, 9);
  tx_gtxcall();
  EXPECT_EQ(tx_gtxlast(), 1000221);
  // dspstat outlives the test, and the draw test below expects this switch to be 0.
  dspstat.ras_colorsw = 0;
}

TEST_F(DpRas2050, DrawAndEraseInAWindow) {
  scrgeo.w[2] = 0.25f;  // pixels of a quarter millimetre
  // A 3 x 8 image of 2 pixels per unit at (10, 90): rows of 4, 1 and 0 set pixels.
  ELEM_REF e = raster(0, 10.0f, 90.0f, 3, 8, 0, 2.0f,
                      {static_cast<int32_t>(0xF0000000u), static_cast<int32_t>(0x01000000u), 0});
  int32_t drawn = 0;
  dp_drw2050(e, nullptr, 0, drawn, 0);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(dspstat.str_id, 0);
  EXPECT_EQ(dspstat.ras_colorsw, 0);
  EXPECT_EQ(dp_rasreg(), 0);  // released with the bitmap once the image is built
  const int32_t img = value(e, 6);
  EXPECT_EQ(ras_refkind(e, img), RAS_REF_HANDLES);
  int32_t id = 0;
  dp_strid(4, w, key, id);
  const auto types = elem_types(id);
  // Asserted before the subtraction below, since size() - 2 is unsigned and would wrap round for a
  // shorter list.
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(types[types.size() - 2], PHIGS_EL_PICK_ID);
  EXPECT_EQ(types.back(), PHIGS_EL_EXEC_STRUCT);
  int32_t strids[8], tags[8], count = 0, st = 0;
  DPGETLST(key, 8, 1, strids, tags, count, st);
  int32_t child = 0;
  // The image has its own structure, recognised in the key's list by tag 2 and the number 100 in
  // the top byte of its id.
  for (int32_t k = 0; k < count; ++k)
    if (tags[k] == 2 && (static_cast<uint32_t>(strids[k]) >> 24) == 100) child = strids[k];
  ASSERT_NE(child, 0);
  const auto ctypes = elem_types(child);
  int32_t lines = 0, widths = 0;
  for (int32_t t : ctypes) {
    lines += t == PHIGS_EL_POLYLINE ? 1 : 0;
    widths += t == PHIGS_EL_LINEWIDTH_SCALE ? 1 : 0;
  }
  EXPECT_EQ(lines, 2);  // one run in each of the first two rows
  EXPECT_EQ(widths, 1);
  // Each run one image pixel wide: (25.4 / units per inch) x (1 / s) / view scale millimetres,
  // over the nominal width of pixels of the screen's pixel size.
  for (int32_t k = 0; k < static_cast<int32_t>(ctypes.size()); ++k) {
    if (ctypes[k] != PHIGS_EL_LINEWIDTH_SCALE) continue;
    // Element positions count from 1. The buffer lengths ask for one real and no integers or
    // characters, as a line width scale holds a single real.
    int32_t n = k + 1, iil = 0, irl = 1, isl = 0, err = 0, il = 0, ia[1], rl = 0, sl = 0, ls = 0;
    float ra[1] = {0};
    char str[1];
    pqeco(&child, &n, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, &ls, str);
    int32_t e2 = 0, nlt = 0, lt = 0, nlw = 0, np = 0;
    float nom = 0, mn = 0, mx = 0;
    gi_pqplf(phstat.wktypeidx, 1, e2, nlt, lt, nlw, nom, mn, mx, np);
    EXPECT_FLOAT_EQ(ra[0],
                    static_cast<float>(25.4 / curupi()) * (0.5f / 1.0f) / (nom * scr_word(3)));
  }
  // The colour: the element's default colour becomes the raster colour 3.
  const auto colours = calls(1, 33);
  ASSERT_FALSE(colours.empty());

  // Erase: the execute element, the pick id, the child structure and its list pair go.
  drawn = 0;
  dp_drw2050(e, nullptr, 0, drawn, 1);
  EXPECT_EQ(drawn, 1);
  // Both elements added by the draw are gone from the window's structure, and the earlier ones
  // remain.
  const auto after = elem_types(id);
  EXPECT_EQ(after.size(), types.size() - 2);
  int32_t sst = 0;
  gi_pqstst(child, sst);
  EXPECT_EQ(sst, 0);
  DPGETLST(key, 8, 1, strids, tags, count, st);
  for (int32_t k = 0; k < count; ++k) EXPECT_NE(strids[k], child);
  // Drawn again, the image is the one built before.
  dp_drw2050(e, nullptr, 0, drawn, 0);
  // Erasing removes structures but keeps the image, so value 6 still holds the same reference and
  // the pixels are not decoded again.
  EXPECT_EQ(value(e, 6), img);
}

TEST_F(DpRas2050, SubtypeOneHundredTwentySevenIsNeverDrawn) {
  ELEM_REF e = raster(127, 10, 90, 1, 8, 0, 1.0f, {-1});
  int32_t drawn = 0;
  textlib_clear_log();
  dp_drw2050(e, nullptr, 127, drawn, 0);
  EXPECT_EQ(drawn, 0);
  EXPECT_TRUE(textlib_log().empty());
  EXPECT_EQ(value(e, 6), 0);
}

TEST_F(DpRas2050, NoPixelsOrNoScaleDrawsNothingButCounts) {
  // An empty extent or a zero scale is not a failure: drawn is 1, unlike after a refused load, yet
  // no image is rendered and the window's structure stays empty.
  struct Case {
    int32_t rows, cols;
    float s;
  } cases[] = {{0, 8, 1.0f}, {2, 0, 1.0f}, {1, 8, 0.0f}};
  for (const Case& c : cases) {
    ELEM_REF e = raster(0, 10, 90, c.rows, c.cols, 0, c.s, {-1});
    int32_t drawn = 0;
    textlib_clear_log();
    dp_drw2050(e, nullptr, 0, drawn, 0);
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(calls(1, 27).empty());
    int32_t id = 0;
    dp_strid(4, w, key, id);
    EXPECT_TRUE(elem_types(id).empty());
  }
}

TEST_F(DpRas2050, SubtypeFourWithoutItsTemporaryFileIsNotDrawn) {
  ELEM_REF e = raster(4, 10, 90, 1, 8, 0, 1.0f, {-1});
  int32_t drawn = 0;
  dp_drw2050(e, nullptr, 4, drawn, 0);
  EXPECT_EQ(drawn, 0);
  // The element does carry a pixel word of its own, but for this subtype it is not loaded in place
  // of the file.
  EXPECT_EQ(value(e, 6), 0);
}

TEST_F(DpRas2050, RasterColourOnTheHardcopyWorkstation) {
  for (int32_t wk : {1, 2}) {
    ELEM_REF e = raster(0, 10, 90, 1, 8, 0, 1.0f, {-1});
    phstat.wkid = wk;
    textlib_clear_log();
    int32_t drawn = 0;
    dp_drw2050(e, nullptr, 0, drawn, 0);
    // Workstation 1 is put back before the ASSERT, which could otherwise leave the test with
    // workstation 2 still set.
    phstat.wkid = 1;
    const auto colours = calls(1, 33);
    ASSERT_FALSE(colours.empty());
    // The last colour call is the one that holds for the image: colour 6 on workstation 2, colour
    // 3 on workstation 1.
    EXPECT_EQ(colours.back().words[1], wk == 2 ? 6 : 3);
  }
}

}  // namespace

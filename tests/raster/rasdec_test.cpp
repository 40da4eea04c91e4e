// The run-length codings of the image decoder: fixtures made by netpbm and libtiff, libtiff
// as the reference at test time, streams assembled from code words, input and output stages
// and the statuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "raster/rashelp.h"

namespace {

class RasDec : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

// Decodes `in` with the display's parameters into room for `rows` rows of width w.
Decoder decode(uint16_t mode, uint16_t w, const std::vector<uint8_t>& in, int rows) {
  Decoder d(mode, w, in, size_t((w + 7) / 8) * size_t(rows));
  d.run();
  return d;
}

TEST_F(RasDec, FixturesDecodeToTheirBitmapsInEveryMode) {
  for (int w : {1, 7, 8, 9, 1728, 2592}) {
    SCOPED_TRACE("width " + std::to_string(w));
    const Bitmap b = read_pbm(fixture("w" + std::to_string(w) + ".pbm"));
    ASSERT_EQ(b.w, w);
    struct Case {
      const char* ext;
      uint16_t mode;
      uint16_t status;  // T.4 with return-to-control and T.6 with its end block: 40704
    };
    const Case cases[] = {{".g3", 1, RAS_ENDIMAGE},  {".g32d", 0, RAS_NOINPUT},
                          {".g32d", 2, RAS_NOINPUT}, {".g32d", 3, RAS_NOINPUT},
                          {".g32d", 4, RAS_NOINPUT}, {".g32d", 5, RAS_NOINPUT},
                          {".g4", 0, RAS_ENDIMAGE},  {".g4", 3, RAS_ENDIMAGE}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.ext) + " mode " + std::to_string(c.mode));
      Decoder d =
          decode(c.mode, uint16_t(w), read_bytes(fixture("w" + std::to_string(w) + c.ext)), b.h);
      EXPECT_EQ(d.r().status, c.status);
      EXPECT_EQ(d.written(), b.bits);
    }
  }
}

TEST_F(RasDec, WidthZeroIsTakenFromTheFirstLineEndedByAnEol) {
  const Bitmap b = read_pbm(fixture("w1728.pbm"));
  Decoder d(1, 0, read_bytes(fixture("w1728.g3")), size_t(216) * b.h);
  d.run();
  EXPECT_EQ(d.r().status, RAS_ENDIMAGE);
  EXPECT_EQ(d.r().width, 1728);
  EXPECT_EQ(d.r().outbytes, 216);
  EXPECT_EQ(d.written(), b.bits);
}

// Runs the steps of ras_decode one by one and lists the status of every line step.
std::vector<uint16_t> line_statuses(Decoder& d) {
  std::vector<uint16_t> st;
  RASDEC& r = d.r();
  if (ras_hdrchk(r) != 0) return {r.status};
  r.rdptr = r.wend = sizeof r.window;
  r.chgflags = 1;
  if (ras_lineinit(r) != 0) return {r.status};
  for (int k = 0; k < 100; ++k) {
    const int rc = ras_line2d(r);
    st.push_back(rc == 0 ? 0 : r.status);
    if (rc != 0 && r.status != RAS_EOLLEN) break;
    if (rc == 0 && (ras_lineend(r) != 0 || ras_lineout(r) != 0)) break;
  }
  return st;
}

TEST_F(RasDec, LaterLineOfAnotherLengthIsDroppedAndDecodingGoesOn) {
  // two one-dimensional images with EOLs, 40 and 30 pixels wide, one after the other
  const Bitmap a = random_bitmap(40, 3, 1, 0.3), b = random_bitmap(30, 2, 2, 0.3);
  std::vector<uint8_t> in = tiff_encode(a, COMPRESSION_CCITTFAX3);
  const std::vector<uint8_t> tail = tiff_encode(b, COMPRESSION_CCITTFAX3);
  in.insert(in.end(), tail.begin(), tail.end());
  Decoder d(1, 0, in, 5 * 5);
  EXPECT_EQ(line_statuses(d), (std::vector<uint16_t>{0, 0, 0, RAS_EOLLEN, RAS_NOINPUT}));
  EXPECT_EQ(d.r().width, 40);
  EXPECT_EQ(d.written(), a.bits);

  Decoder whole(1, 0, in, 5 * 5);
  whole.run();
  EXPECT_EQ(whole.r().status, RAS_NOINPUT);
  EXPECT_EQ(whole.written(), a.bits);
}

// Eight-pixel lines: white 8 is 10011, white 4 is 1011, black 4 is 011.
constexpr const char* kEol = "000000000001 ";
std::string eols(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += kEol;
  return s;
}

TEST_F(RasDec, ImageBeginningWithAnEolEndsAfterSixEolsOtherwiseAfterTwo) {
  struct Case {
    std::string bits;
    uint16_t status;
    size_t rows;
  };
  const Case cases[] = {
      {eols(1) + "10011" + eols(1) + "1011 011" + eols(6) + "10011", RAS_ENDIMAGE, 2},
      {eols(1) + "10011" + eols(1) + "1011 011" + eols(2), RAS_NOINPUT, 2},
      {eols(1) + "10011" + eols(1) + "1011 011" + eols(5) + "10011", RAS_NOINPUT, 3},
      {"10011 1011 011" + eols(2) + "10011", RAS_ENDIMAGE, 2},
      {"10011 1011 011" + eols(1) + "10011", RAS_NOINPUT, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Decoder d = decode(1, 8, pack_bits(c.bits), 4);
    EXPECT_EQ(d.r().status, c.status);
    EXPECT_EQ(d.r().outused, c.rows);
    if (d.r().outused >= 2) {
      EXPECT_EQ(d.out[0], 0x00);
      EXPECT_EQ(d.out[1], 0x0F);
    }
  }
}

TEST_F(RasDec, LibtiffEncodingsDecodeRowForRow) {
  struct Coding {
    int compression;
    uint32_t options;
    uint16_t mode;
  };
  const Coding codings[] = {
      {COMPRESSION_CCITTFAX3, 0, 1},                     // one-dimensional T.4
      {COMPRESSION_CCITTFAX3, GROUP3OPT_FILLBITS, 1},    // EOLs byte-aligned
      {COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, 0},  // two-dimensional T.4
      {COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS, 4},
      {COMPRESSION_CCITTFAX4, 0, 0},  // T.6
      {COMPRESSION_CCITTRLE, 0, 6},   // byte-aligned rows, no EOL
  };
  unsigned seed = 7;
  for (int w : {1, 2, 13, 64, 65, 333, 1728, 2600, 4000}) {
    for (double density : {0.05, 0.5, 0.95}) {
      const Bitmap b = random_bitmap(w, 17, ++seed, density);
      for (const Coding& c : codings) {
        SCOPED_TRACE("width " + std::to_string(w) + " density " + std::to_string(density) +
                     " mode " + std::to_string(c.mode) + " compression " +
                     std::to_string(c.compression));
        const std::vector<uint8_t> in = tiff_encode(b, c.compression, c.options);
        ASSERT_FALSE(in.empty());
        Decoder d = decode(c.mode, uint16_t(w), in, b.h);
        EXPECT_EQ(d.written(), b.bits);
        EXPECT_EQ(d.r().status,
                  c.compression == COMPRESSION_CCITTFAX4 ? RAS_ENDIMAGE : RAS_NOINPUT);
      }
    }
  }
}

TEST_F(RasDec, ByteAlignedLinesWithoutEol) {
  // width 10: white 3 (1000), black 4 (011), white 3 (1000), to the byte; then white 10
  // (00111) to the byte; then black 10 after white 0 (00110101 0000100)
  Decoder d = decode(6, 10, pack_bits("1000 011 1000 00000  00111 000  00110101 0000100 0"), 3);
  EXPECT_EQ(d.r().status, RAS_NOINPUT);
  EXPECT_EQ(d.written(), (std::vector<uint8_t>{0x1E, 0x00, 0x00, 0x00, 0xFF, 0xC0}));
}

TEST_F(RasDec, UncompressedModeExtension) {
  // one-dimensional, width 16: entry 000000001111; "1" one black pixel; "001" two white and
  // one black; "000001" five white; exit "00000001" with one white pixel, next run white
  // (0); then white 6 (1110)
  const std::string body = "000000001111 1 001 000001 00000001 0 1110";
  Decoder d = decode(1, 16, pack_bits(body), 1);
  EXPECT_EQ(d.r().status, RAS_NOINPUT);
  EXPECT_EQ(d.written(), (std::vector<uint8_t>{0x90, 0x00}));

  // the exit code gives the colour of the next run: black 4 (011) after "0000001" and a 1
  Decoder d2 = decode(1, 8, pack_bits("000000001111 0001 0000001 1 011"), 1);
  EXPECT_EQ(d2.r().status, RAS_NOINPUT);
  EXPECT_EQ(d2.written(), (std::vector<uint8_t>{0x1F}));

  // two-dimensional entry 0000001111; "00001" four white and one black, "0000001" + white,
  // then V0 against the white reference line ends the line at the width
  Decoder d3 = decode(0, 8, pack_bits("0000001111 00001 0000001 0 1"), 1);
  EXPECT_EQ(d3.r().status, RAS_NOINPUT);
  EXPECT_EQ(d3.written(), (std::vector<uint8_t>{0x08}));

  // more than ten zeros inside uncompressed mode
  Decoder d4 = decode(1, 16, pack_bits("000000001111 1 00000000000 1"), 1);
  EXPECT_EQ(d4.r().status, RAS_BADUNCMP);
}

// Line-list entries at an address of any alignment: what is put comes back, in the bytes of
// the entry and no others.
TEST(RasLineList, EntriesAtOddAddresses) {
  uint8_t buf[16];
  for (size_t base : {size_t{0}, size_t{1}, size_t{3}}) {
    std::memset(buf, 0xEE, sizeof buf);
    uint8_t* line = buf + base;
    for (size_t i = 0; i < 4; ++i) ras_lput(line, i, static_cast<uint16_t>(0x1234 + 0x1111 * i));
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(ras_lget(line, i), 0x1234 + 0x1111 * i) << base << " " << i;
      uint16_t raw = 0;
      std::memcpy(&raw, line + 2 * i, 2);
      EXPECT_EQ(raw, ras_lget(line, i));
    }
    for (size_t k = 0; k < base; ++k) EXPECT_EQ(buf[k], 0xEE);
    for (size_t k = base + 8; k < sizeof buf; ++k) EXPECT_EQ(buf[k], 0xEE);
  }
}

TEST_F(RasDec, StatusTable) {
  struct Case {
    const char* name;
    std::function<void(RASDEC&)> set;
    std::string bits;
    uint16_t status;
  };
  const std::string w8 = "10011";
  const Case cases[] = {
      {"fixed part 1030", [](RASDEC& r) { r.fixsize = 1030; }, w8, RAS_FIXSIZE},
      {"line buffer 16", [](RASDEC& r) { r.lbsize = 16; }, w8, RAS_LBSIZE},
      {"line buffer one entry short", [](RASDEC& r) { r.lbsize = 16 + 2 * 7; }, w8, RAS_LBSIZE},
      {"line buffer just enough", [](RASDEC& r) { r.lbsize = 16 + 2 * 8; }, w8 + eols(2),
       RAS_ENDIMAGE},
      {"set-up bit missing", [](RASDEC& r) { r.setup = 0x0FFF; }, w8, RAS_NOSETUP},
      {"mode 7", [](RASDEC& r) { r.mode = 7; }, w8, RAS_BADMODE},
      {"arithmetic coding without width",
       [](RASDEC& r) {
         r.mode = 65535;
         r.width = 0;
       },
       w8, RAS_NOWIDTH},
      {"line past the width", nullptr, eols(1) + "10100", RAS_TOOLONG},
      {"line short of the width", nullptr, eols(1) + "1011" + eols(1), RAS_TOOSHORT},
      {"short after two EOLs", nullptr, eols(2) + "1011" + eols(1), RAS_SHORTEOL},
      {"invalid code", [](RASDEC& r) { r.mode = 0; }, "00000001 1111", RAS_BADCODE},
      {"expected lines", [](RASDEC& r) { r.explines = 2; }, w8 + w8 + w8, RAS_EXPLINES},
      {"end flag", [](RASDEC& r) { r.options = 0x80; }, w8, RAS_ENDFLAG},
      {"no room after the callback",
       [](RASDEC& r) {
         r.outsize = 0;
         r.outcb = [](RASDEC&) { return 0; };
       },
       w8, RAS_OUTPARM},
      {"output form 1", [](RASDEC& r) { r.options = 1; }, w8, 34060},
      {"row bytes too few", [](RASDEC& r) { r.outpix = 9; }, w8, 34057},
      {"margins wider than the row", [](RASDEC& r) { r.lmargin = 9; }, w8, 34058},
      {"left skip", [](RASDEC& r) { r.leftskip = 1; }, w8, 34059},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoder d(1, 8, pack_bits(c.bits), 4);
    d.r().outbytes = 1;
    if (c.set) c.set(d.r());
    d.run();
    EXPECT_EQ(d.r().status, c.status);
    EXPECT_LE(d.r().outused, d.r().outsize);
  }
}

TEST_F(RasDec, CorruptRunsNeverOverrunTheLineBuffers) {
  // make-up codes of 2560 again and again: the position would pass 65535
  std::string bits = kEol;
  for (int k = 0; k < 40; ++k) bits += "000000011111";
  Decoder d = decode(1, 1728, pack_bits(bits), 1);
  EXPECT_EQ(d.r().status, RAS_TOOLONG);
  // with no width, a line may grow only to the line buffer
  Decoder d0(1, 0, pack_bits(bits), 10, 1220, 16 + 2 * 3000);
  d0.run();
  EXPECT_EQ(d0.r().status, RAS_NOWIDTH);
  // zero-length runs cancel: white 0 and black 0 again and again take no room
  std::string zeros = kEol;
  for (int k = 0; k < 200; ++k) zeros += "00110101 0000110111";
  zeros += "10011";
  Decoder dz = decode(1, 8, pack_bits(zeros), 1);
  EXPECT_EQ(dz.r().status, RAS_NOINPUT);
  EXPECT_EQ(dz.written(), (std::vector<uint8_t>{0x00}));
  // horizontal mode with white 0 and black 0 again and again, then VL3 left of a0
  std::string horiz;
  for (int k = 0; k < 200; ++k) horiz += "001 00110101 0000110111";
  horiz += "001 1000 10 0000010";
  Decoder dh(0, 8, pack_bits(horiz), 1, 1220, 16 + 2 * 8);
  dh.run();
  EXPECT_EQ(dh.r().status, RAS_BADCODE);
}

TEST_F(RasDec, InputInPiecesGivesTheSameRows) {
  const Bitmap b = read_pbm(fixture("w1728.pbm"));
  const std::vector<uint8_t> in = read_bytes(fixture("w1728.g4"));
  for (size_t piece : {size_t(1), size_t(255), size_t(256), size_t(257)}) {
    SCOPED_TRACE(piece);
    struct Feed {
      const std::vector<uint8_t>* in;
      size_t piece, next, calls;
    };
    static Feed feed;
    feed = Feed{&in, piece, 0, 0};
    Decoder d(0, 1728, {}, size_t(216) * b.h);
    d.r().indata = nullptr;
    d.r().inlen = 0;
    d.r().incb = [](RASDEC& r) {
      ++feed.calls;
      EXPECT_EQ(r.status, RAS_INWAIT);
      const size_t n = std::min(feed.piece, feed.in->size() - feed.next);
      r.indata = feed.in->data() + feed.next;
      r.inpos = 0;
      r.inlen = uint32_t(n);
      feed.next += n;
      return 0;
    };
    d.run();
    EXPECT_EQ(d.r().status, RAS_ENDIMAGE);
    EXPECT_EQ(d.written(), b.bits);
    EXPECT_GE(feed.calls, (in.size() + piece - 1) / piece);
  }
}

TEST_F(RasDec, WindowIsFilledSoThatItEndsAtTheWindowEnd) {
  const std::vector<uint8_t> all = read_bytes(fixture("w1728.g4"));
  ASSERT_GE(all.size(), 300u);
  for (size_t len : {size_t(256), size_t(300)}) {
    SCOPED_TRACE(len);
    static int calls;
    calls = 0;
    Decoder d(0, 1728, {all.begin(), all.begin() + len}, 216 * 24);
    d.r().incb = [](RASDEC& r) {
      ++calls;
      return no_more_input(r);
    };
    d.run();
    EXPECT_EQ(d.r().status, RAS_NOINPUT);
    EXPECT_EQ(calls, 1);
    const uint8_t* w = d.r().window;
    if (len == 256) {
      EXPECT_EQ(std::memcmp(w, d.input.data(), 256), 0);
    } else {
      // the second window holds the last 44 bytes at its end; the rest is the first window
      EXPECT_EQ(std::memcmp(w + 212, d.input.data() + 256, 44), 0);
      EXPECT_EQ(std::memcmp(w, d.input.data(), 212), 0);
    }
  }
}

TEST_F(RasDec, InputCallbackAnsweringNotZeroEndsTheDecoding) {
  const std::vector<uint8_t> all = read_bytes(fixture("w1728.g4"));
  Decoder d(0, 1728, {all.begin(), all.begin() + 600}, 216 * 24);
  d.r().incb = [](RASDEC&) { return 1; };
  d.run();
  EXPECT_EQ(d.r().status, RAS_INWAIT);
  EXPECT_EQ(d.r().inpos, 600u);
  EXPECT_GT(d.r().outused, 0u);
}

TEST_F(RasDec, OutputBufferOneRowShortSplitsTheRowAcrossTheCallback) {
  const Bitmap b = read_pbm(fixture("w9.pbm"));  // two bytes a row
  static std::vector<uint8_t> got;
  static int calls;
  got.clear();
  calls = 0;
  Decoder d(0, 9, read_bytes(fixture("w9.g4")), size_t(2 * b.h - 1));
  d.r().outcb = [](RASDEC& r) {
    ++calls;
    EXPECT_EQ(r.status, RAS_OUTFULL);
    got.insert(got.end(), r.outdata, r.outdata + r.outused);
    r.outused = 0;
    return 0;
  };
  d.run();
  EXPECT_EQ(d.r().status, RAS_ENDIMAGE);
  EXPECT_EQ(calls, 1);
  const std::vector<uint8_t> rest = d.written();
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, b.bits);
  EXPECT_EQ(rest.size(), 1u);
}

TEST_F(RasDec, DisplayCallbackMakesTheNextRowOverwriteTheStart) {
  const Bitmap b = read_pbm(fixture("w8.pbm"));
  Decoder d(0, 8, read_bytes(fixture("w8.g4")), 2);
  d.r().explines = 3;
  d.run();
  EXPECT_EQ(d.r().status, RAS_EXPLINES);
  EXPECT_EQ(d.out[0], b.bits[2]);
  EXPECT_EQ(d.out[1], b.bits[1]);
}

TEST_F(RasDec, OutputParametersOfTheRow) {
  // white 2, black 3, white 3 in a row of 8 pixels: 0011 1000
  const std::string line = "0111 10 1000";
  struct Case {
    const char* name;
    std::function<void(RASDEC&)> set;
    std::vector<uint8_t> row;
  };
  const Case cases[] = {
      {"plain", nullptr, {0x38}},
      {"inverted", [](RASDEC& r) { r.invert1 = 1; }, {0xC7}},
      {"both inversion flags", [](RASDEC& r) { r.invert1 = r.invert2 = 1; }, {0x38}},
      {"left skip 2", [](RASDEC& r) { r.leftskip = 2, r.outpix = 6; }, {0xE0}},
      {"bit offset 4",
       [](RASDEC& r) {
         r.bitoff = 4;
         r.outbytes = 2;
       },
       {0x03, 0x80}},
      {"margins 1 and 1",
       [](RASDEC& r) {
         r.lmargin = 1, r.rmargin = 1, r.outpix = 10;
         r.outbytes = 2;
       },
       {0x1C, 0x00}},
      {"row length from the width",
       [](RASDEC& r) {
         r.outpix = 0;
         r.outbytes = 0;
       },
       {0x38}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoder d(1, 8, pack_bits(line), 4);
    if (c.set) c.set(d.r());
    d.run();
    EXPECT_EQ(d.r().status, RAS_NOINPUT);
    EXPECT_EQ(d.written(), c.row);
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nutc/nutmb.h"
#include "support/lang_fixture.h"
#include "ui/txcopy.h"
#include "ui/txnat.h"
#include "ui/txpath.h"

namespace {

TEST(Text16, UnitsAreStoredHighByteFirst) {
  TEXT16 u = TEXT16::of(0xF716);
  unsigned char b[2];
  std::memcpy(b, &u, 2);
  EXPECT_EQ(b[0], 0xF7);
  EXPECT_EQ(b[1], 0x16);
  EXPECT_EQ(u.value(), 0xF716);
  EXPECT_TRUE(TX_END.is_end());
  EXPECT_FALSE(TX_BLANK.is_end());
}

TEST(Text16, LengthsAndSearches) {
  struct Case {
    const char* text;
    int32_t len, trim, slash, span;
  };
  const Case cases[] = {
      {"", 0, 0, 0, 0},    {"/a/b", 4, 4, 1, 1}, {"ab", 2, 2, 0, 1}, {"   x", 4, 4, 0, 4},
      {"   ", 3, 0, 0, 0}, {"ab  ", 4, 2, 0, 1}, {"x/", 2, 2, 2, 1},
  };
  for (const Case& c : cases) {
    auto t = t16(c.text);
    int32_t n = -1, b = -1, tr = -1, p = -1, s = -1;
    tx_len(t.data(), n);
    tx_bytes(t.data(), b);
    tx_lentrim(t.data(), tr);
    tx_index(TX_SLASH, t.data(), p);
    tx_span(TX_BLANK, t.data(), s);
    EXPECT_EQ(n, c.len) << c.text;
    EXPECT_EQ(b, 2 * c.len) << c.text;
    EXPECT_EQ(tr, c.trim) << c.text;
    EXPECT_EQ(p, c.slash) << c.text;
    EXPECT_EQ(s, c.span) << c.text;
  }
}

TEST(Text16, CopyCatPutFillShift) {
  auto src = t16("abcd");
  TEXT16 dst[16];
  tx_fill(TEXT16::of('z'), 1, 16, dst);
  EXPECT_EQ(tx_copyn(0, src.data(), dst), 0);
  EXPECT_TRUE(dst[0].is_end()) << "n 0 gives the empty text";
  EXPECT_EQ(tx_copyn(2, src.data(), dst), 2);
  EXPECT_EQ(units(dst), (std::vector<uint16_t>{'a', 'b'}));
  EXPECT_EQ(tx_cat(src.data(), dst), 6);
  EXPECT_EQ(units(dst), (std::vector<uint16_t>{'a', 'b', 'a', 'b', 'c', 'd'}));
  tx_catch(TEXT16::of(0x3000), dst);
  EXPECT_EQ(units(dst).back(), 0x3000);
  tx_put(t16("XY").data(), 2, 2, dst);  // no terminator written
  EXPECT_EQ(units(dst), (std::vector<uint16_t>{'a', 'X', 'Y', 'b', 'c', 'd', 0x3000}));
  tx_shiftl(2, 3, dst);
  EXPECT_EQ(units(dst), (std::vector<uint16_t>{'a', 'c', 'd', 0x3000}));
  tx_shiftl(4, 2, dst);  // beyond the text: nothing
  EXPECT_EQ(units(dst).size(), 4u);
  tx_shiftl(4, 1, dst);  // the last unit, terminator moved along
  EXPECT_EQ(units(dst), (std::vector<uint16_t>{'a', 'c', 'd'}));
}

TEST(Text16, Compare) {
  struct Case {
    const char *a, *b;
    int32_t r;
  };
  const Case cases[] = {{"", "", 0},      {"abc", "abc", 0}, {"ab", "abc", -1},
                        {"abc", "ab", 1}, {"abd", "abc", 1}, {"", "a", -1}};
  for (const Case& c : cases) {
    int32_t r = 99;
    tx_cmpr(t16(c.a).data(), t16(c.b).data(), r);
    EXPECT_EQ(r, c.r) << c.a << " / " << c.b;
    EXPECT_EQ(tx_cmp(t16(c.a).data(), t16(c.b).data()), c.r);
  }
  // The comparison is by unit value, high byte first.
  EXPECT_EQ(tx_cmp(t16({0x0100}).data(), t16({0x00FF}).data()), 1);
}

struct NativeText : ::testing::Test {
  void SetUp() override { blkall(); }
  void TearDown() override { nut_setcodepage(1252); }
};

TEST_F(NativeText, CountsAndCopiesCharacters) {
  int32_t n = 0;
  tx_strlen("abc", n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(tx_mbchars("abc"), 3);
  nut_setcodepage(932);
  // "a", SJIS "Ｂ" (82 61), "c", then a lead byte without a trail byte.
  const char sjis[] =
      "a\x82\x61"
      "c\x82";
  EXPECT_EQ(tx_mbchars(sjis), 2) << "three characters before the invalid fourth, less one";
  tx_mblen(
      "a\x82\x61"
      "c",
      n);
  EXPECT_EQ(n, 3);
  char dst[32] = "X";
  tx_mbcopy(dst,
            "a\x82\x61"
            "cd",
            2);
  EXPECT_STREQ(dst, "Xa\x82\x61");
  tx_nat2wcs(3,
             "a\x82\x61"
             "cd",
             dst);
  EXPECT_STREQ(dst,
               "a\x82\x61"
               "c");
  tx_ncopy(1, 2, "a\x82\x61", dst);
  EXPECT_STREQ(dst, "a\x82") << "mode 1 copies bytes";
  tx_ncopy(2, 2,
           "a\x82\x61"
           "c",
           dst);
  EXPECT_STREQ(dst, "a\x82\x61");
}

TEST_F(NativeText, MultibyteScanStopsAtByte1024) {
  std::string s(2000, 'x');
  EXPECT_EQ(tx_mbchars(s.c_str()), 1024);
  std::string d(2000, '\0');
  d[0] = '\0';
  tx_mbcopy(d.data(), s.c_str(), 1500);
  EXPECT_EQ(std::strlen(d.c_str()), 1024u);
}

TEST_F(NativeText, CaseChangesTouchSevenBitLettersOnly) {
  char out[16];
  std::memset(out, '#', sizeof out);
  int32_t n = 7;
  lc2uc("caf\xE9 ok", &n, out);  // cp1252 e acute stays
  EXPECT_EQ(std::string(out, 8), "CAF\xE9 OK#") << "at most length bytes: no NUL";
  nut_setcodepage(932);
  std::memset(out, '#', sizeof out);
  n = 8;
  lc2uc("a\x82\x61z", &n, out);  // the trail byte 61 is no letter "a"
  EXPECT_STREQ(out, "A\x82\x61Z");
  std::memset(out, '#', sizeof out);
  n = 7;
  tx_lowerpath("C:\\D\x82\x60", n, out);
  EXPECT_STREQ(out, "c:\\d\x82\x60");
  // Exactly length bytes: no room for the NUL, nothing beyond is touched.
  std::memset(out, '#', sizeof out);
  n = 2;
  lc2uc("abc", &n, out);
  EXPECT_EQ(std::string(out, 3), "AB#");
  // No character: nothing written.
  std::memset(out, '#', sizeof out);
  n = 3;
  lc2uc("\0bc", &n, out);
  EXPECT_EQ(out[0], '#');
  n = 2;
  lc2uc("\x82", &n, out);  // a cut-off character is no text
  EXPECT_EQ(out[0], '#');
}

}  // namespace

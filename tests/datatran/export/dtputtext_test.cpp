// Host text words: single-byte texts in code page 037 with their blank padding and the word
// after them, upper case, 16-bit texts ending at a zero unit, the double-byte fallback with
// its listed codes, and the caller's capacity.
#include "datatran/export/dtputtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrpt.h"
#include "support/lang_fixture.h"

namespace {

class DtPutText : public ::testing::Test {
 protected:
  LangInstall inst;
  void SetUp() override { ASSERT_EQ(inst.start(1252), 0); }
  // The bytes of the first n words of out.
  static std::vector<uint8_t> bytes(const int32_t* out, int32_t n) {
    std::vector<uint8_t> b(static_cast<std::size_t>(n) * 4);
    std::memcpy(b.data(), out, b.size());
    return b;
  }
};

// Code page 037 of the characters the tests use.
uint8_t cp037(char c) {
  if (c >= 'A' && c <= 'I') return static_cast<uint8_t>(0xC1 + (c - 'A'));
  if (c >= 'J' && c <= 'R') return static_cast<uint8_t>(0xD1 + (c - 'J'));
  if (c >= 'S' && c <= 'Z') return static_cast<uint8_t>(0xE2 + (c - 'S'));
  if (c >= 'a' && c <= 'i') return static_cast<uint8_t>(0x81 + (c - 'a'));
  if (c >= 'j' && c <= 'r') return static_cast<uint8_t>(0x91 + (c - 'j'));
  if (c >= 's' && c <= 'z') return static_cast<uint8_t>(0xA2 + (c - 's'));
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(0xF0 + (c - '0'));
  switch (c) {
    case ' ':
      return 0x40;
    case '.':
      return 0x4B;
    case ',':
      return 0x6B;
    default:
      return 0x6F;
  }
}

TEST_F(DtPutText, UpperCaseNativeTextAndItsBlankWordAfter) {
  int32_t out[4] = {9, 9, 9, 9}, mode = 2, nw = 0, st = -1;
  dt_puttext(mode, 1, 3, "abc", out, 4, nw, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nw, 1);
  EXPECT_EQ(bytes(out, 2), (std::vector<uint8_t>{0xC1, 0xC2, 0xC3, 0x40, 0x40, 0x40, 0x40, 0x40}));
}

TEST_F(DtPutText, SingleByteTextsPaddedByTheirLength) {
  // r = 0 to 3: the last word's blanks and the blank word after it.
  for (const std::string s : {"Wxyz", "Hello", "Hello,", "Hello, W", "Page 12.5 of 7"}) {
    SCOPED_TRACE(s);
    std::vector<TEXT16> t;
    for (char c : s) t.push_back(TEXT16::of(static_cast<unsigned char>(c)));
    std::vector<int32_t> out(8, 0x11111111);
    int32_t mode = 1, nw = 0, st = -1;
    const int32_t nb = static_cast<int32_t>(2 * s.size());
    dt_puttext(mode, 0, nb, t.data(), out.data(), 8, nw, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(mode, 1);
    const int32_t words = static_cast<int32_t>((s.size() + 3) / 4);
    EXPECT_EQ(nw, words);
    std::vector<uint8_t> want;
    for (char c : s) want.push_back(cp037(c));
    while (want.size() % 4 != 0) want.push_back(0x40);
    for (int k = 0; k < 4; ++k) want.push_back(0x40);  // the word after the last
    EXPECT_EQ(bytes(out.data(), words + 1), want);
    // The blank words of the 16-bit length (nb / 4) and nothing beyond them.
    const std::size_t blanked = std::max<std::size_t>(static_cast<std::size_t>(nb + 3) / 4,
                                                      static_cast<std::size_t>(words) + 1);
    for (std::size_t k = static_cast<std::size_t>(words) + 1; k < blanked; ++k)
      EXPECT_EQ(out[k], 0x40404040) << k;
    EXPECT_EQ(out[blanked], 0x11111111) << "nothing beyond";
  }
}

TEST_F(DtPutText, A16BitTextEndsAtItsZeroUnit) {
  const TEXT16 t[6] = {TEXT16::of('A'), TEXT16::of('B'), TX_END,
                       TEXT16::of('C'), TEXT16::of('D'), TEXT16::of('E')};
  int32_t out[4] = {}, mode = 1, nw = 0, st = -1;
  dt_puttext(mode, 0, 12, t, out, 4, nw, st);
  EXPECT_EQ(nw, 1);
  EXPECT_EQ(bytes(out, 1), (std::vector<uint8_t>{0xC1, 0xC2, 0x40, 0x40}));
}

TEST_F(DtPutText, DoubleByteFallbackListsEachCodeOnce) {
  // The double-byte set without its tables in this installation: nothing converts.
  std::filesystem::remove(inst.tables + "/ZEL-D37_UCS-2.map");
  std::filesystem::remove(inst.tables + "/UCS-2_ZEL-D37.map");
  ASSERT_EQ(inst.start(1252), 0);
  dt_rptmodel();
  DTCOM.hcset2 = 1010;
  const TEXT16 t[3] = {TEXT16::of('A'), TEXT16::of(0x4E00), TEXT16::of(0x4E00)};
  int32_t out[4] = {}, mode = 1, nw = 0, st = -1;
  dt_puttext(mode, 0, 6, t, out, 4, nw, st);
  EXPECT_EQ(st, -3);
  // Marker, then three two-byte substitutes: 8 bytes, two words, and a blank word after.
  EXPECT_EQ(nw, 2);
  EXPECT_EQ(bytes(out, 3), (std::vector<uint8_t>{0x39, 0x00, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
                                                 0x00, 0x40, 0x00, 0x40}));
  EXPECT_EQ(dt_unconvcount(), 2);
  EXPECT_EQ(std::string(dt_unconv.code[0], 4), "0041");
  EXPECT_EQ(std::string(dt_unconv.code[1], 4), "4E00");
  // A native text is cut at what the single-byte set lacks, without a status.
  mode = 2;
  dt_puttext(mode, 0, 3, "a\x80z", out, 4, nw, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nw, 1);
  EXPECT_EQ(bytes(out, 1)[0], 0x81);
  DTCOM.hcset2 = 0;
}

// The double-byte set of the sample installation: its pairs follow the marker, and only a
// character the set lacks is listed (and stands as the double-byte blank).
TEST_F(DtPutText, DoubleByteFallbackThroughTheHostsDoubleByteSet) {
  struct Row {
    const char* what;
    std::vector<uint16_t> text;
    int32_t status;
    std::vector<uint8_t> words;  // the words the padding rule gives
    int32_t listed;
  };
  const Row rows[] = {
      // 6 bytes: the last word ends with the double-byte blank pair 0x00 0x40.
      {"two kanji", {0x4E00, 0x65E5}, -2, {0x39, 0x00, 0x45, 0x41, 0x45, 0x62, 0x00, 0x40}, 0},
      // 8 bytes: the word after the last is the double-byte blank word (pairs 0x00 0x40).
      {"a letter the set lacks", {'A', 0x4E00, 0x4E00}, -3,
       {0x39, 0x00, 0x40, 0x40, 0x45, 0x41, 0x45, 0x41, 0x00, 0x40, 0x00, 0x40}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    dt_rptmodel();
    DTCOM.hcset2 = 1010;
    std::vector<TEXT16> t;
    for (uint16_t u : r.text) t.push_back(TEXT16::of(u));
    int32_t out[4] = {}, mode = 1, nw = 0, st = 9;
    dt_puttext(mode, 0, static_cast<int32_t>(2 * t.size()), t.data(), out, 4, nw, st);
    EXPECT_EQ(st, r.status);
    EXPECT_EQ(nw, 2);
    EXPECT_EQ(bytes(out, static_cast<int32_t>(r.words.size() / 4)), r.words);
    EXPECT_EQ(dt_unconvcount(), r.listed);
    if (r.listed == 1) {
      EXPECT_EQ(std::string(dt_unconv.code[0], 4), "0041");
    }
  }
  DTCOM.hcset2 = 0;
}

TEST_F(DtPutText, TheCapacityIsNeverExceeded) {
  for (const int32_t cap : {1, 2, 3}) {
    std::vector<int32_t> out(6, 0x11111111);
    int32_t mode = 2, nw = 0, st = -1;
    dt_puttext(mode, 0, 12, "ABCDEFGHIJKL", out.data(), cap, nw, st);
    EXPECT_LE(nw, cap);
    for (std::size_t k = static_cast<std::size_t>(cap); k < out.size(); ++k)
      EXPECT_EQ(out[k], 0x11111111) << cap << " " << k;
  }
  int32_t out[2] = {5, 5}, mode = 3, nw = 7, st = -1;
  dt_puttext(mode, 0, 4, "ABCD", out, 2, nw, st);
  EXPECT_EQ(out[0], 5) << "another mode does nothing";
  EXPECT_EQ(nw, 7);
}

}  // namespace

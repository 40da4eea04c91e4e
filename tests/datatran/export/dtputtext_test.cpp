// Host text words: single-byte texts in code page 037 with their blank padding and the word
// after them, upper case, 16-bit texts ending at a zero unit, the engine's text marks, the
// double-byte fallback with its listed codes, characters no host set holds, long texts and
// the caller's capacity. Host forms are taken from the installation's table files.
#include "datatran/export/dtputtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrpt.h"
#include "datatran/dt_hostmap.h"
#include "support/lang_fixture.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"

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

// A 16-bit text put into upper case goes through the native set first: a character that set
// lacks becomes its default character, as the host set writes it, and is listed (status -3),
// never replaced without a word.
TEST_F(DtPutText, AnUpperCaseTextTheNativeSetCannotHoldIsReported) {
  const dthostmap::Table native = dthostmap::read("UCS-2", "iso88591"),
                         sb = dthostmap::read("UCS-2", "ZEL-037");
  ASSERT_TRUE(native.ok && sb.ok);
  ASSERT_TRUE(native.unit(0x4E00).empty());
  ASSERT_EQ(native.dflt.size(), 1u);
  dt_rptmodel();
  const TEXT16 t[3] = {TEXT16::of('a'), TEXT16::of(0x4E00), TEXT16::of('b')};
  int32_t out[3] = {9, 9, 9}, mode = 1, nw = 7, st = 0;
  dt_puttext(mode, 1, 6, t, out, 3, nw, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(nw, 1);
  EXPECT_EQ(bytes(out, 1), (std::vector<uint8_t>{sb.unit('A')[0], sb.unit(native.dflt[0])[0],
                                                 sb.unit('B')[0], 0x40}));
  EXPECT_EQ(dt_unconvcount(), 1);
  EXPECT_EQ(std::string(dt_unconv.code[0], 4), "4E00");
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

TEST_F(DtPutText, CharactersNoHostSetHoldsAreReplacedAloneAndListedOnce) {
  // The double-byte set without its tables in this installation: it holds nothing, so the
  // text stays single-byte and only what that set lacks is replaced.
  std::filesystem::remove(inst.tables + "/ZEL-D37_UCS-2.map");
  std::filesystem::remove(inst.tables + "/UCS-2_ZEL-D37.map");
  ASSERT_EQ(inst.start(1252), 0);
  const dthostmap::Table sb = dthostmap::read("UCS-2", "ZEL-037");
  ASSERT_TRUE(sb.ok);
  ASSERT_EQ(sb.dflt.size(), 1u);
  const uint8_t sub = sb.dflt[0];
  dt_rptmodel();
  DTCOM.hcset2 = 1010;
  const TEXT16 t[3] = {TEXT16::of('A'), TEXT16::of(0x4E00), TEXT16::of(0x4E00)};
  int32_t out[4] = {}, mode = 1, nw = 0, st = -1;
  dt_puttext(mode, 0, 6, t, out, 4, nw, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(nw, 1);
  EXPECT_EQ(bytes(out, 2), (std::vector<uint8_t>{0xC1, sub, sub, 0x40, 0x40, 0x40, 0x40, 0x40}));
  EXPECT_EQ(dt_unconvcount(), 1);
  EXPECT_EQ(std::string(dt_unconv.code[0], 4), "4E00");
  // A native text: the euro sign (0x80 of the native set) is one the host set lacks; it is
  // replaced and listed, and the text goes on after it.
  ASSERT_TRUE(sb.unit(0x20AC).empty());
  mode = 2;
  dt_puttext(mode, 0, 3, "a\x80z", out, 4, nw, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(nw, 1);
  EXPECT_EQ(bytes(out, 1), (std::vector<uint8_t>{sb.unit('a')[0], sub, sb.unit('z')[0], 0x40}));
  EXPECT_EQ(dt_unconvcount(), 2);
  EXPECT_EQ(std::string(dt_unconv.code[1], 4), "20AC");
  DTCOM.hcset2 = 0;
}

// The double-byte set of the sample installation: its pairs follow the marker, a Latin
// letter keeps its single-byte form as the unit 0x00 and its byte, and only a character no
// host set holds is listed (and stands as the double-byte blank).
TEST_F(DtPutText, DoubleByteFallbackThroughTheHostsDoubleByteSet) {
  const dthostmap::Table db = dthostmap::read("UCS-2", "ZEL-D37"),
                         sb = dthostmap::read("UCS-2", "ZEL-037");
  ASSERT_TRUE(db.ok && sb.ok);
  const dthostmap::Bytes a = db.unit('A'), one = db.unit(0x4E00), sun = db.unit(0x65E5);
  ASSERT_EQ(a, (dthostmap::Bytes{0x00, sb.unit('A')[0]}));
  ASSERT_EQ(one.size(), 2u);
  ASSERT_EQ(sun.size(), 2u);
  ASSERT_TRUE(db.unit(0x2603).empty() && sb.unit(0x2603).empty()) << "a snowman: no host form";
  struct Row {
    const char* what;
    std::vector<uint16_t> text;
    int32_t status;
    std::vector<uint8_t> words;  // the words the padding rule gives
    int32_t listed;
  };
  const Row rows[] = {
      // 6 bytes: the last word ends with the double-byte blank pair 0x00 0x40.
      {"two kanji",
       {0x4E00, 0x65E5},
       -2,
       {0x39, 0x00, one[0], one[1], sun[0], sun[1], 0x00, 0x40},
       0},
      // 8 bytes: the word after the last is the double-byte blank word (pairs 0x00 0x40).
      {"a Latin letter",
       {'A', 0x4E00, 0x4E00},
       -2,
       {0x39, 0x00, a[0], a[1], one[0], one[1], one[0], one[1], 0x00, 0x40, 0x00, 0x40},
       0},
      {"a character no host set holds",
       {0x2603, 0x4E00},
       -3,
       {0x39, 0x00, 0x40, 0x40, one[0], one[1], 0x00, 0x40},
       1},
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
      EXPECT_EQ(std::string(dt_unconv.code[0], 4), "2603");
    }
  }
  DTCOM.hcset2 = 0;
}

// The engine's text marks (its table of special codes) and the diameter sign have host
// forms of two bytes beginning with 0x30 or 0x31; a text holding them stays single-byte.
TEST_F(DtPutText, TextMarksAndTheDiameterSignGoOutAsTwoByteSpecials) {
  const dthostmap::Table sb = dthostmap::read("UCS-2", "ZEL-037");
  ASSERT_TRUE(sb.ok);
  std::vector<uint16_t> marks;
  for (int i = 0; i < 22; ++i) marks.push_back(TXTCODES.second[i].value());
  marks.push_back(0x2300);
  for (const uint16_t m : marks) {
    SCOPED_TRACE(m);
    const dthostmap::Bytes f = sb.unit(m);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_TRUE(f[0] == 0x30 || f[0] == 0x31);
    dt_rptmodel();
    DTCOM.hcset2 = 1010;
    const TEXT16 t[3] = {TEXT16::of('A'), TEXT16::of(m), TEXT16::of('B')};
    int32_t out[4] = {}, mode = 1, nw = 0, st = 9;
    dt_puttext(mode, 0, 6, t, out, 4, nw, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(nw, 1);
    EXPECT_EQ(bytes(out, 2), (std::vector<uint8_t>{sb.unit('A')[0], f[0], f[1], sb.unit('B')[0],
                                                   0x40, 0x40, 0x40, 0x40}));
    EXPECT_EQ(dt_unconvcount(), 0);
  }
  // A text of two lines keeps its Latin letters in the single-byte set.
  const std::u16string two = u"Line one\uF700line two";
  std::vector<TEXT16> t;
  std::vector<uint8_t> want;
  for (const char16_t c : two) {
    t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
    for (uint8_t b : sb.unit(static_cast<uint16_t>(c))) want.push_back(b);
  }
  ASSERT_EQ(want.size(), two.size() + 1);
  while (want.size() % 4 != 0) want.push_back(0x40);
  dt_rptmodel();
  DTCOM.hcset2 = 1010;
  std::vector<int32_t> out(8, 0);
  int32_t mode = 1, nw = 0, st = 9;
  dt_puttext(mode, 0, static_cast<int32_t>(2 * t.size()), t.data(), out.data(), 8, nw, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nw, static_cast<int32_t>(want.size() / 4));
  EXPECT_EQ(bytes(out.data(), nw), want);
  DTCOM.hcset2 = 0;
}

// Texts of 8, 256, 516 and 600 characters into the 129 words of a text record: up to 516
// go out whole, a longer one is cut there and flagged; a mark is never split by the cut.
TEST_F(DtPutText, LongTextsGoOutWholeUpToTheRoomAndAreCutBetweenCharacters) {
  const dthostmap::Table sb = dthostmap::read("UCS-2", "ZEL-037");
  ASSERT_TRUE(sb.ok);
  struct Row {
    std::u16string text;
    int32_t words;
    bool cut;
    std::size_t kept;  // characters that go out
  };
  std::u16string letters;
  for (int k = 0; k < 600; ++k) letters += static_cast<char16_t>(u'a' + k % 26);
  const Row rows[] = {
      {letters.substr(0, 8), 2, false, 8},
      {letters.substr(0, 256), 64, false, 256},
      {letters.substr(0, 516), 129, false, 516},
      {letters, 129, true, 516},
      // 515 letters and a mark of two bytes: 517 bytes, so the mark is left out whole.
      {letters.substr(0, 515) + u"\uF701", 129, true, 515},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text.size());
    std::vector<TEXT16> t;
    for (const char16_t c : r.text) t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
    std::vector<int32_t> out(140, 0x11111111);
    int32_t mode = 1, nw = 0, st = 9;
    bool cut = !r.cut;
    dt_puttext(mode, 0, static_cast<int32_t>(2 * t.size()), t.data(), out.data(), 129, nw, st,
               &cut);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(nw, r.words);
    EXPECT_EQ(cut, r.cut);
    std::vector<uint8_t> want;
    for (std::size_t k = 0; k < r.kept; ++k)
      want.push_back(sb.unit(static_cast<uint16_t>(r.text[k]))[0]);
    while (want.size() % 4 != 0) want.push_back(0x40);
    EXPECT_EQ(bytes(out.data(), nw), want);
    EXPECT_EQ(out[129], 0x11111111) << "nothing beyond the room";
  }
}

// Random texts of the pool, of lengths up to past the room: the words are each character's
// own conversion by the host set in turn, blank-padded, cut between characters at the room.
void expect_each_converted_alone(const std::vector<uint16_t>& pool, unsigned seed) {
  std::mt19937 g(seed);
  for (const int32_t length : {0, 1, 2, 3, 4, 5, 40, 255, 300, 600}) {
    for (int rep = 0; rep < 4; ++rep) {
      std::vector<TEXT16> t;
      for (int32_t k = 0; k < length; ++k) t.push_back(TEXT16::of(pool[g() % pool.size()]));
      // Each unit alone, as the host set converts it.
      std::vector<uint8_t> want;
      bool cut = false;
      constexpr int32_t kCap = 129;
      for (const TEXT16& u : t) {
        uint8_t res[CV_MAXBYTES + 2];
        int32_t left = 2, len = 0, st = 0;
        cs_ucs2natn(4, 1000, &u, left, res, len, st);
        ASSERT_TRUE(st != 3 && left == 0 && len >= 1);
        if (want.size() + static_cast<std::size_t>(len) > 4 * kCap) {
          cut = true;
          break;
        }
        want.insert(want.end(), res, res + len);
      }
      const int32_t words = static_cast<int32_t>((want.size() + 3) / 4);
      while (want.size() % 4 != 0) want.push_back(0x40);
      SCOPED_TRACE(testing::Message() << length << " " << rep);
      dt_rptmodel();
      std::vector<int32_t> out(kCap + 4, 0x11111111);
      int32_t mode = 1, nw = 0, st = 9;
      bool wascut = !cut;
      dt_puttext(mode, 0, 2 * length, t.data(), out.data(), kCap, nw, st, &wascut);
      EXPECT_EQ(st, 0);
      EXPECT_EQ(nw, words);
      EXPECT_EQ(wascut, cut);
      std::vector<uint8_t> got(static_cast<std::size_t>(nw) * 4);
      if (!got.empty()) std::memcpy(got.data(), out.data(), got.size());
      EXPECT_EQ(got, want);
      EXPECT_EQ(dt_unconvcount(), 0);
    }
  }
}

// Texts whose characters the single-byte set holds, of one- and two-byte host forms.
TEST_F(DtPutText, TextsGoOutAsTheirCharactersConvertedOneByOne) {
  std::vector<uint16_t> pool;
  for (uint16_t c = 0x20; c < 0x7F; ++c) pool.push_back(c);
  for (int i = 0; i < 22; ++i) pool.push_back(TXTCODES.second[i].value());
  pool.push_back(0x2300);
  expect_each_converted_alone(pool, 31);
}

// A host table with forms of up to 8 bytes, and with one-byte sources whose units go out as
// the forms of their two bytes in turn: still each character's own conversion.
TEST_F(DtPutText, LongFormsAndUnitsOfTwoOneByteSourcesGoOutAsEachAlone) {
  {
    std::ofstream f(inst.tables + "/UCS-2_ZEL-037.map", std::ios::app);
    f << "0041 C1C2C3C4C5C6C7C8\n"
         "0042 C2C3C4\n"
         "0043 C3C4C5C6C7\n"
         "24 A1A2A3A4A5A6A7\n"
         "25 B1\n"
         "44 D4D5\n"
         "45 E5E6E7E8E9EAEBEC\n";
  }
  ASSERT_EQ(inst.start(1252), 0);
  std::vector<uint16_t> pool = {'a', 'z', ' ', '7', 'A', 'B', 'C'};
  for (const uint16_t hi : {0x2400, 0x2500})
    for (const uint16_t lo : {0x44, 0x45}) pool.push_back(static_cast<uint16_t>(hi | lo));
  expect_each_converted_alone(pool, 57);
}

// A host table with a source of two units: neither of its units converts alone, so each is
// replaced and listed as a character the set lacks, even where the two stand together.
TEST_F(DtPutText, ASourceOfTwoUnitsIsNotTakenForItsCharacters) {
  {
    std::ofstream f(inst.tables + "/UCS-2_ZEL-037.map", std::ios::app);
    f << "00410301 C4\n";
  }
  ASSERT_EQ(inst.start(1252), 0);
  // The stand-in is the first such unit's conversion with the table's default: 'A' alone ends
  // inside the longer source and gives nothing, so the blank stands in; U+0301 has no mapping
  // and gives the default 0x3F.
  constexpr uint8_t kBlank = 0x40, kDefault = 0x3F;
  struct Row {
    std::vector<uint16_t> text;
    std::vector<uint8_t> word;  // the first word
    std::vector<std::string> listed;
  };
  const Row rows[] = {
      {{'x', 'A', 0x0301, 'y'}, {0xA7, kBlank, kBlank, 0xA8}, {"0041", "0301"}},
      {{0x0301, 'A', 'y'}, {kDefault, kDefault, 0xA8, 0x40}, {"0301", "0041"}},
      {{'A', 'A'}, {kBlank, kBlank, 0x40, 0x40}, {"0041"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.listed.front());
    dt_rptmodel();
    DTCOM.hcset2 = 0;
    std::vector<TEXT16> t;
    for (const uint16_t u : r.text) t.push_back(TEXT16::of(u));
    int32_t out[3] = {}, mode = 1, nw = 0, st = 9;
    dt_puttext(mode, 0, static_cast<int32_t>(2 * t.size()), t.data(), out, 3, nw, st);
    EXPECT_EQ(st, -3);
    EXPECT_EQ(nw, 1);
    EXPECT_EQ(bytes(out, 1), r.word);
    ASSERT_EQ(dt_unconvcount(), static_cast<int32_t>(r.listed.size()));
    for (std::size_t k = 0; k < r.listed.size(); ++k)
      EXPECT_EQ(std::string(dt_unconv.code[k], 4), r.listed[k]);
  }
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

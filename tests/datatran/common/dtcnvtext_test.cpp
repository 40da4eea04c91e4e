// Host texts to local texts: EBCDIC names and texts through the host tables, bars paired
// into the local special codes, the double-byte marker with unconvertible units sharing one
// substitute, the input and output bounds, and another direction.
#include "datatran/common/dtcnvtext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrpt.h"
#include "datatran/dt_hostmap.h"
#include "support/lang_fixture.h"
#include "ui/cstab.h"

namespace {

class DtCnvText : public ::testing::Test {
 protected:
  LangInstall inst;
  void SetUp() override { ASSERT_EQ(inst.start(1252), 0); }
};

// EBCDIC (code page 037) of upper-case letters, digits and blanks.
std::vector<uint8_t> ebcdic(const std::string& s) {
  std::vector<uint8_t> b;
  for (char c : s) {
    if (c >= 'A' && c <= 'I')
      b.push_back(static_cast<uint8_t>(0xC1 + (c - 'A')));
    else if (c >= 'J' && c <= 'R')
      b.push_back(static_cast<uint8_t>(0xD1 + (c - 'J')));
    else if (c >= 'S' && c <= 'Z')
      b.push_back(static_cast<uint8_t>(0xE2 + (c - 'S')));
    else if (c >= '0' && c <= '9')
      b.push_back(static_cast<uint8_t>(0xF0 + (c - '0')));
    else if (c == '|')
      b.push_back(0x4F);
    else
      b.push_back(0x40);
  }
  return b;
}

TEST_F(DtCnvText, NamesAndTextsOfTheSingleByteSet) {
  const std::vector<uint8_t> name = ebcdic("NAME OF PART 12     ");
  char out[32];
  int32_t st = 9;
  dt_cnvtext(2, 20, name.data(), out, 32, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(out), "NAME OF PART 12     ");
  TEXT16 t[16];
  const std::vector<uint8_t> text = ebcdic("HELLO");
  dt_cnvtext(1, 5, text.data(), t, 16, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(units(t), units(t16("HELLO").data()));
  // The output is cut to its room.
  dt_cnvtext(2, 20, name.data(), out, 5, st);
  EXPECT_EQ(std::string(out), "NAME");
}

TEST_F(DtCnvText, BarsArePairedIntoTheSpecialCodes) {
  const uint16_t s16 = TXTCODES.second[16].value(), s17 = TXTCODES.second[17].value(),
                 s6 = TXTCODES.second[6].value();
  struct Row {
    std::string host;
    std::vector<uint16_t> want;
  };
  const Row rows[] = {
      {"|1|2|", {s16, '1', s17, '2', s6}},
      {"A|B", {'A', '|', 'B'}},
      {"|1|", {s16, '1', s6}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.host);
    const std::vector<uint8_t> b = ebcdic(r.host);
    TEXT16 t[16];
    int32_t st = 9;
    dt_cnvtext(1, static_cast<int32_t>(b.size()), b.data(), t, 16, st);
    EXPECT_EQ(units(t), r.want);
  }
}

TEST_F(DtCnvText, DoubleByteUnitsWithoutAConverterShareOneSubstitute) {
  // The double-byte set without its tables in this installation: no unit converts.
  std::filesystem::remove(inst.tables + "/ZEL-D37_UCS-2.map");
  std::filesystem::remove(inst.tables + "/UCS-2_ZEL-D37.map");
  ASSERT_EQ(inst.start(1252), 0);
  dt_rptmodel();
  DTCOM.hcset2 = 1010;
  const uint8_t b[8] = {0x39, 0x00, 0x45, 0x41, 0x45, 0x42, 0x45, 0x41};
  TEXT16 t[16];
  int32_t st = 9;
  dt_cnvtext(1, 8, b, t, 16, st);
  EXPECT_EQ(st, -1);
  const std::vector<uint16_t> got = units(t);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[1], got[2]);
  EXPECT_EQ(dt_unconvcount(), 2) << "4541 once, 4542";
  EXPECT_EQ(std::string(dt_unconv.code[0], 4), "4541");
  EXPECT_EQ(std::string(dt_unconv.code[1], 4), "4542");
  DTCOM.hcset2 = 0;
}

// Double-byte texts through the sample installation's double-byte set: a clean text gives
// status 1; a unit the set lacks gives -1 and is listed once.
TEST_F(DtCnvText, DoubleByteTextsThroughTheHostsDoubleByteSet) {
  struct Row {
    const char* what;
    std::vector<uint8_t> host;
    int32_t status;
    std::vector<uint16_t> want;  // 0 for the substitute
    int32_t listed;
  };
  const Row rows[] = {
      {"clean", {0x39, 0x00, 0x45, 0x41, 0x45, 0x62}, 1, {0x4E00, 0x65E5}, 0},
      {"one unit the set lacks", {0x39, 0x00, 0x45, 0x41, 0xFF, 0xFE, 0x45, 0x62}, -1,
       {0x4E00, 0, 0x65E5}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    dt_rptmodel();
    DTCOM.hcset2 = 1010;
    TEXT16 t[16];
    int32_t st = 9;
    dt_cnvtext(1, static_cast<int32_t>(r.host.size()), r.host.data(), t, 16, st);
    EXPECT_EQ(st, r.status);
    const std::vector<uint16_t> got = units(t);
    ASSERT_EQ(got.size(), r.want.size());
    for (std::size_t k = 0; k < got.size(); ++k)
      if (r.want[k] != 0) {
        EXPECT_EQ(got[k], r.want[k]) << k;
      }
    EXPECT_EQ(dt_unconvcount(), r.listed);
    if (r.listed == 1) {
      EXPECT_EQ(std::string(dt_unconv.code[0], 4), "FFFE");
    }
  }
  DTCOM.hcset2 = 0;
}

TEST_F(DtCnvText, BoundsAndOtherDirections) {
  // An input longer than the work area is cut to it; the output room holds.
  std::vector<uint8_t> big(1100, 0xC1);
  std::vector<TEXT16> t(9, TEXT16::of('x'));
  int32_t st = 9;
  dt_cnvtext(1, 1100, big.data(), t.data(), 8, st);
  EXPECT_EQ(units(t.data()).size(), 7u);
  EXPECT_EQ(t[8].value(), 'x') << "nothing beyond the room";
  char out[4] = {'a', 'b', 'c', 'd'};
  st = 9;
  dt_cnvtext(3, 20, big.data(), out, 4, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(out[0], 'a');
  dt_cnvtext(1, -5, big.data(), t.data(), 8, st);
  EXPECT_TRUE(t[0].is_end());
}

// Each of the engine's text marks and the diameter sign, in the host form the export's table
// gives it, comes back as the same unit; the closers of a tolerance part, which the host
// writes as one code, come back from the code that opened their part.
TEST_F(DtCnvText, TextMarksComeBackFromTheirHostForms) {
  const dthostmap::Table to_host = dthostmap::read("UCS-2", "ZEL-037");
  ASSERT_TRUE(to_host.ok);
  const auto host_of = [&](const std::vector<uint16_t>& text) {
    std::vector<uint8_t> b;
    for (uint16_t u : text)
      for (uint8_t x : to_host.unit(u)) b.push_back(x);
    return b;
  };
  const auto back = [](const std::vector<uint8_t>& b) {
    TEXT16 t[32];
    int32_t st = 9;
    dt_cnvtext(1, static_cast<int32_t>(b.size()), b.data(), t, 32, st);
    EXPECT_EQ(st, 0);
    return units(t);
  };
  const auto S = [](int i) { return TXTCODES.second[i].value(); };
  dt_rptmodel();
  for (int i = 0; i < 23; ++i) {
    const uint16_t m = i < 22 ? S(i) : 0x2300;
    if (m == 0xF713 || m == 0xF715) continue;  // closers: below, with their openers
    SCOPED_TRACE(m);
    const std::vector<uint16_t> text = {'A', m, 'B'};
    const std::vector<uint8_t> b = host_of(text);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(back(b), text);
  }
  const std::vector<std::vector<uint16_t>> parts = {
      {'2', '5', 0xF714, '+', '1', 0xF700, '-', '1', 0xF715},
      {'2', '5', 0xF712, '+', '1', 0xF700, '-', '1', 0xF713},
      {0xF710, '1', 0xF711, 0xF714, '2', 0xF715},
      {0xF714, '1', 0xF715, 0xF710, '2', 0xF711},
  };
  for (const auto& p : parts) EXPECT_EQ(back(host_of(p)), p);
  EXPECT_EQ(dt_unconvcount(), 0);
}

// A text of 516 host characters (the longest a text record holds) comes back whole, with
// nothing listed.
TEST_F(DtCnvText, ATextOfATextRecordsLengthComesBackWhole) {
  std::string s;
  for (int k = 0; k < 516; ++k) s += static_cast<char>('A' + k % 26);
  const std::vector<uint8_t> b = ebcdic(s);
  std::vector<TEXT16> t(600, TX_END);
  int32_t st = 9;
  dt_rptmodel();
  dt_cnvtext(1, 516, b.data(), t.data(), 600, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(units(t.data()), units(t16(s.c_str()).data()));
  EXPECT_EQ(dt_unconvcount(), 0);
}

// A double-byte text keeps its Latin letters, its marks and its blank padding: the units
// 0x00 and a single-byte character, the marks as two such units.
TEST_F(DtCnvText, DoubleByteTextsKeepLettersAndMarks) {
  const dthostmap::Table to_host = dthostmap::read("UCS-2", "ZEL-D37");
  ASSERT_TRUE(to_host.ok);
  const std::vector<uint16_t> text = {'A', 0xF700, 0x4E00, 'z', 0xF701, '1', 0xF701};
  std::vector<uint8_t> b = {0x39, 0x00};
  for (uint16_t u : text)
    for (uint8_t x : to_host.unit(u)) b.push_back(x);
  ASSERT_EQ(b.size(), 2u + 2 * text.size() + 6) << "three marks of four bytes";
  b.insert(b.end(), {0x00, 0x40, 0x00, 0x40});
  dt_rptmodel();
  DTCOM.hcset2 = 1010;
  TEXT16 t[32];
  int32_t st = 9;
  dt_cnvtext(1, static_cast<int32_t>(b.size()), b.data(), t, 32, st);
  EXPECT_EQ(st, 1);
  std::vector<uint16_t> want = text;
  want.insert(want.end(), {' ', ' '});
  EXPECT_EQ(units(t), want);
  EXPECT_EQ(dt_unconvcount(), 0);
  DTCOM.hcset2 = 0;
}

}  // namespace

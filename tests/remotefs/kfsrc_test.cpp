/*
 * Checks the texts of the KFS return codes, and the truth values, in both directions. The expected
 * codes come from a data file that documented_codes() reads anew for each test that needs them;
 * one test goes through the listed codes, another through the numbers around them, which must come
 * back as plain decimal text.
 */
#include "remotefs/kfsrc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RcRow {
  int32_t code = 0;
  std::string name, shorttext, longtext;
};

// The return codes of data/return_codes.txt, read line by line: "code|name|short|long".
std::vector<RcRow> documented_codes() {
  std::vector<RcRow> rows;
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/tests/remotefs/data/return_codes.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    // An empty last field yields no part here, so "5|A|b|" gives three parts and is reported as a
    // bad line.
    for (std::string part; std::getline(ss, part, '|');) f.push_back(part);
    if (f.size() != 4) {
      ADD_FAILURE() << "bad line: " << line;
      continue;
    }
    rows.push_back(RcRow{std::stoi(f[0]), f[1], f[2], f[3]});
  }
  return rows;
}

std::string pad(const std::string& s, std::size_t n) {
  std::string r(s);
  // Fills up with blanks but also cuts: a documented text longer than n would be compared only in
  // its first n characters.
  r.resize(n, ' ');
  return r;
}

TEST(KfsReturnCodes, EveryEntryWithItsPaddedTexts) {
  const std::vector<RcRow> rows = documented_codes();
  // Also catches a data file that could not be opened, which gives no rows and would let the loop
  // pass unrun.
  ASSERT_EQ(rows.size(), 24u);
  for (const RcRow& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(std::string(KfsRcName(r.code)), r.name);
    EXPECT_EQ(std::string(KfsRcShort(r.code)), pad(r.shorttext, 14));
    EXPECT_EQ(std::string(KfsRcText(r.code)), pad(r.longtext, 64));
    EXPECT_EQ(KfsRcCode(r.name.c_str()), r.code);
  }
}

// Every other code near the known ones is its own number in all three texts.
TEST(KfsReturnCodes, EveryOtherCodeIsItsNumber) {
  std::set<int32_t> known;
  for (const RcRow& r : documented_codes()) known.insert(r.code);
  for (int32_t code = -1000; code <= 1000; ++code) {
    if (known.count(code) != 0) continue;
    const std::string n = std::to_string(code);
    ASSERT_EQ(std::string(KfsRcName(code)), n);
    ASSERT_EQ(std::string(KfsRcShort(code)), n);
    ASSERT_EQ(std::string(KfsRcText(code)), n);
  }
}

TEST(KfsReturnCodes, UnknownCodesAreTheirNumber) {
  EXPECT_STREQ(KfsRcText(999), "999");
  EXPECT_STREQ(KfsRcShort(-3), "-3");
  EXPECT_STREQ(KfsRcName(5), "5");
  EXPECT_STREQ(KfsRcName(-2), "KFS_RC_MSGBUFFERFULL");
}

// A name must match exactly, in case and without a trailing blank; otherwise the text is read as a
// number, and what is neither gives 0.
TEST(KfsReturnCodes, CodeOfAText) {
  const struct {
    const char* text;
    int32_t code;
  } cases[] = {{"KFS_RC_EOF", -1}, {"12", 12}, {"-7", -7}, {"kfs_rc_eof", 0},
               {"KFS_RC_EOF ", 0}, {"", 0},    {"x", 0}};
  for (const auto& c : cases) EXPECT_EQ(KfsRcCode(c.text), c.code) << c.text;
  EXPECT_EQ(KfsRcCode(nullptr), 0);
}

// True is -1, not 1. Numeric text is taken as its value, so "1" gives 1, which has no name.
TEST(KfsReturnCodes, TruthValues) {
  EXPECT_STREQ(KfsBoolName(0), "FALSE");
  EXPECT_STREQ(KfsBoolName(-1), "TRUE");
  EXPECT_STREQ(KfsBoolName(1), "(Unknown)");
  EXPECT_EQ(KfsBoolValue("TRUE"), -1);
  EXPECT_EQ(KfsBoolValue("FALSE"), 0);
  EXPECT_EQ(KfsBoolValue("1"), 1);
  EXPECT_EQ(KfsBoolValue("true"), 0);
  EXPECT_EQ(KfsBoolValue(nullptr), 0);
}

}  // namespace

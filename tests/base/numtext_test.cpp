/*
 * Checks the conversions between numbers and text: fixed-width integer fields, real formatters
 * that squeeze C library style output into a width, and scanners that read a number from a 1-based
 * position and move that position past it. Fixed tables pin the edge cases, while seeded random
 * values are compared with snprintf, strtod and strtof. Output comes either as chars or with one
 * character per int32_t word, both ended by a zero. Many buffers are prefilled with a marker so
 * that a write past the expected end shows up.
 */
#include "base/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "base/arena.h"

namespace {

class NumtextTest : public ::testing::Test {
 protected:
  void SetUp() override { arena_reset_for_tests(); }
};

// Runs ut_fitnum in its char form and checks that the returned length excludes the NUL. The real
// formatter tests use it to build their expected text, so the fitting rules themselves are pinned
// by FitnumTable and not there.
std::string fit(const std::string& text, int32_t width) {
  char out[128];
  std::memset(out, '#', sizeof out);
  const int32_t n = ut_fitnum(text.c_str(), static_cast<int32_t>(text.size()), out, width, 0);
  EXPECT_EQ(n, static_cast<int32_t>(std::strlen(out))) << text;
  return out;
}

TEST_F(NumtextTest, Dig2int) {
  // Blanks are skipped anywhere in the field and a sign may lead or trail, so " 1 2 " is 12 and
  // "12-" is -12. A second sign, a foreign character or a value outside int32_t turns the whole
  // result into 0.
  struct {
    std::string field;
    int32_t value;
  } cases[] = {{" 1 2 ", 12},
               {"-7", -7},
               {"+-3", 0},
               {"1.5", 0},
               {"     ", 0},
               {"12-", -12},
               {"+42", 42},
               {"--1", 0},
               {"2147483647", 2147483647},
               {"-2147483648", INT32_MIN},
               {"2147483648", 0},
               {"2147483649", 0},
               {"-2147483649", 0},
               {"99999999999", 0},
               {"1a", 0}};
  for (const auto& c : cases) {
    // The 99 shows that a rejected field still stores 0 instead of leaving the variable alone.
    int32_t v = 99;
    const int32_t n = static_cast<int32_t>(c.field.size());
    EXPECT_EQ(ut_dig2int(n, c.field.c_str(), v), c.value) << c.field;
    EXPECT_EQ(v, c.value) << c.field;
  }
  int32_t v = 0;
  // Only the first n characters count, so the digits after "12" are ignored.
  EXPECT_EQ(ut_dig2int(2, "12345", v), 12);
}

TEST_F(NumtextTest, Int2txt) {
  // Short values are left-justified and padded with blanks. Long ones keep their last len
  // characters without any overflow mark, so -12345 in 5 loses its sign and 12345 in 3 becomes
  // "345".
  struct {
    int32_t value;
    int32_t len;
    std::string field;
  } cases[] = {{-45, 6, "-45   "},
               {0, 4, "0   "},
               {12345, 3, "345"},
               {-12345, 5, "12345"},
               {7, 1, "7"},
               {INT32_MIN, 11, "-2147483648"},
               {INT32_MIN, 12, "-2147483648 "},
               {INT32_MAX, 10, "2147483647"},
               {INT32_MIN, 3, "648"}};
  for (const auto& c : cases) {
    char f[16];
    std::memset(f, '#', sizeof f);
    ut_int2txt(c.value, f, c.len);
    EXPECT_EQ(std::string(f, static_cast<std::size_t>(c.len)), c.field) << c.value;
    // The field is exactly len characters with no NUL after it.
    EXPECT_EQ(f[c.len], '#');
  }
}

TEST_F(NumtextTest, Fmtint) {
  char out[16];
  // A number that doesn't fit becomes a row of stars as long as the width, and the width is
  // returned.
  EXPECT_EQ(ut_fmtintc(12345, out, 3), 3);
  EXPECT_STREQ(out, "***");
  EXPECT_EQ(ut_fmtintc(-42, out, 8), 3);
  EXPECT_STREQ(out, "-42");
  EXPECT_EQ(ut_fmtintc(INT32_MIN, out, 11), 11);
  EXPECT_STREQ(out, "-2147483648");
  // Width 0 still writes the NUL, while a negative width leaves the buffer untouched.
  EXPECT_EQ(ut_fmtintc(5, out, 0), 0);
  EXPECT_STREQ(out, "");
  std::strcpy(out, "keep");
  EXPECT_EQ(ut_fmtintc(5, out, -1), 0);
  EXPECT_STREQ(out, "keep");
  int32_t w[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  // The word form puts one character code in each int32_t and ends with a zero word; w[4] keeps
  // its 9 because the width is a limit, not a padding length.
  EXPECT_EQ(ut_fmtintw(907, w, 5), 3);
  EXPECT_EQ(w[0], '9');
  EXPECT_EQ(w[1], '0');
  EXPECT_EQ(w[2], '7');
  EXPECT_EQ(w[3], 0);
  EXPECT_EQ(w[4], 9);
}

TEST_F(NumtextTest, FitnumTable) {
  // A plus sign, the zero before a point, and the plus and leading zeros of an exponent are
  // dropped first. If the text is still too long, fraction digits are cut without rounding:
  // 1.99999 in 3 gives "1.9". The point and exponent stay, so "1.5e-07" shrinks to "1.e-7" in 5
  // but turns into stars in 4, as does an integer part that doesn't fit.
  struct {
    const char* text;
    int32_t width;
    const char* out;
  } cases[] = {
      {"1.5e+07", 5, "1.5e7"}, {"0.000123", 8, ".000123"}, {"1.23456", 4, "1.23"},
      {"-1.0e+00", 8, "-1.0"}, {"123456", 4, "****"},      {"-0.25", 8, "-.25"},
      {"0", 3, "0"},           {"0.0", 5, ".0"},           {"+2.5", 5, "2.5"},
      {"1.99999", 3, "1.9"},   {"1.5E-07", 6, "1.5E-7"},   {"1.5e-07", 5, "1.e-7"},
      {"1.5e-07", 4, "****"},  {"123.45", 4, "123."},      {"-0", 4, "0"},
      {"1e+00", 4, "1"},       {"12345.6", 3, "***"},      {"-.5", 2, "-."},
  };
  for (const auto& c : cases) EXPECT_EQ(fit(c.text, c.width), c.out) << c.text << " in " << c.width;

  char out[4] = "abc";
  // Here width 1 gives an empty text and width 0 writes nothing, which differs from ut_fmtintc,
  // where width 0 gives the empty text.
  EXPECT_EQ(ut_fitnum("12", 2, out, 1, 0), 0);
  EXPECT_STREQ(out, "");
  std::strcpy(out, "abc");
  EXPECT_EQ(ut_fitnum("12", 2, out, 0, 0), 0);
  EXPECT_STREQ(out, "abc");
  int32_t w[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(ut_fitnum("0.5", 3, w, 5, 1), 2);
  EXPECT_EQ(w[0], '.');
  EXPECT_EQ(w[1], '5');
  EXPECT_EQ(w[2], 0);
  EXPECT_EQ(w[3], 7);
}

// Each real formatter equals the fitting of the C library's own text of the value.
TEST_F(NumtextTest, RealFormattersAgainstSnprintf) {
  // The fixed seed keeps the sequence of values repeatable, so a failing case comes back on the
  // next run.
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> ex(-40, 40), prec(0, 17), width(2, 30);
  for (int i = 0; i < 3000; ++i) {
    const double d = mant(rng) * std::pow(10.0, ex(rng));
    const float f = static_cast<float>(d);
    const int32_t p = prec(rng), wd = width(rng);
    char ref[64], got[64];
    int n;
    n = std::snprintf(ref, sizeof ref, "%-.*g", p, d);
    const int32_t len = ut_fmtdgc(d, got, p, wd);
    EXPECT_EQ(len, static_cast<int32_t>(std::strlen(got)));
    EXPECT_EQ(std::string(got), fit(std::string(ref, static_cast<std::size_t>(n)), wd));
    // The # flag keeps the point and trailing zeros and G writes a capital E; that is the
    // difference between the two families of formatters. The float variants are compared after
    // widening, as printf arguments are doubles.
    n = std::snprintf(ref, sizeof ref, "%-#.*G", p, d);
    ut_fmtdpc(d, got, p, wd);
    EXPECT_EQ(std::string(got), fit(std::string(ref, static_cast<std::size_t>(n)), wd));
    n = std::snprintf(ref, sizeof ref, "%-.*g", p, static_cast<double>(f));
    ut_fmtrgc(f, got, p, wd);
    EXPECT_EQ(std::string(got), fit(std::string(ref, static_cast<std::size_t>(n)), wd));
    n = std::snprintf(ref, sizeof ref, "%-#.*G", p, static_cast<double>(f));
    ut_fmtrpc(f, got, p, wd);
    EXPECT_EQ(std::string(got), fit(std::string(ref, static_cast<std::size_t>(n)), wd));
    int32_t words[64];
    const int32_t nw = ut_fmtdgw(d, words, p, wd);
    // Formats the double again because got was last filled from the float.
    ut_fmtdgc(d, got, p, wd);
    for (int32_t k = 0; k < nw; ++k) ASSERT_EQ(words[k], got[k]);
    ASSERT_EQ(words[nw], 0);
    // Wide enough, the fitted text reads back as the same value.
    ut_fmtdgc(d, got, 17, 40);
    // 17 significant digits identify a double exactly, and width 40 leaves room for all of them,
    // so nothing is cut.
    EXPECT_EQ(std::strtod(got, nullptr), d) << got;
  }
}

// Precisions beyond the work area are bounded: nothing is written past it and the
// result is the text of the largest precision that fits.
TEST_F(NumtextTest, LargePrecisionIsBounded) {
  char got[128], ref[128];
  for (double d : {1e300, -1.0 / 3.0, 123456789.0, -1e-300}) {
    std::memset(got, '#', sizeof got);
    const int32_t n = ut_fmtdpc(d, got, 1000, 100);
    EXPECT_LT(n, 48);
    EXPECT_EQ(got[n], '\0');
    // Asking for 40 digits gives the same text as asking for 1000, so the bound on the precision
    // is 40 or lower.
    ut_fmtdpc(d, ref, 40, 100);
    EXPECT_STREQ(got, ref);
    ut_fmtrgc(static_cast<float>(d), got, 500, 100);
    ut_fmtrgc(static_cast<float>(d), ref, 40, 100);
    EXPECT_STREQ(got, ref);
  }
}

TEST_F(NumtextTest, ScannumCollectsARealNumber) {
  const char* text = "  -0012.50D-03xyz";
  int32_t pos = 1;
  char num[48];
  // Leading zeros go from both mantissa and exponent, and D becomes e. The blank appended after
  // the number isn't counted in the 9.
  EXPECT_EQ(ut_scannum(text, pos, num, 48), 9);
  EXPECT_STREQ(num, "-12.50e-3 ");
  EXPECT_EQ(text[pos - 1], 'x');

  pos = 1;
  // A blank between sign and digits means there is no number.
  EXPECT_EQ(ut_scannum("- 5", pos, num, 48), 0);
  pos = 1;
  EXPECT_EQ(ut_scannum(".", pos, num, 48), 0);

  // A small capacity keeps the number, its blank and its NUL inside it.
  pos = 1;
  char small[6];
  std::memset(small, '#', sizeof small);
  // Capacity 5 leaves three digits plus the blank and the NUL. The scan still passes all nine
  // digits, so the position ends at 10 and the caller doesn't meet the leftovers as a new number.
  EXPECT_EQ(ut_scannum("123456789", pos, small, 5), 3);
  EXPECT_STREQ(small, "123 ");
  EXPECT_EQ(pos, 10);
  EXPECT_EQ(small[5], '#');
}

TEST_F(NumtextTest, ScannersAgainstStrtod) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> ex(-30, 30);
  const char* forms[] = {"%.17g", "%.10e", "%.6E", "%.3f"};
  for (int i = 0; i < 2000; ++i) {
    const double d = mant(rng) * std::pow(10.0, ex(rng));
    for (const char* form : forms) {
      char num[64];
      std::snprintf(num, sizeof num, form, d);
      if (std::strlen(num) > 40) continue;
      const std::string text = std::string(" \t") + num + ",rest";
      int32_t pos = 1;
      EXPECT_EQ(ut_scandbl(text.c_str(), pos), std::strtod(num, nullptr)) << num;
      EXPECT_EQ(text[static_cast<std::size_t>(pos - 1)], ',') << num;
      pos = 1;
      // strtof rounds the decimal text to float once; going through double first could differ in
      // the last bit.
      EXPECT_EQ(ut_scanreal(text.c_str(), pos), std::strtof(num, nullptr)) << num;
      // The same number with a D exponent.
      std::string dform = num;
      // strtod doesn't know the D exponent, so the expected value still comes from the unchanged
      // text.
      for (char& c : dform)
        if (c == 'e' || c == 'E') c = 'D';
      pos = 1;
      EXPECT_EQ(ut_scandbl(dform.c_str(), pos), std::strtod(num, nullptr)) << dform;
    }
  }
}

TEST_F(NumtextTest, MalformedNumbers) {
  // The position moves past what was consumed even if it was useless: a lone sign or point, or an
  // exponent letter without digits, so "1e+" is 1.0 and ends at 4. Text that can't start a number
  // leaves the position alone.
  struct {
    const char* text;
    double value;
    int32_t next;  // position after the scan
  } cases[] = {
      {"abc", 0.0, 1}, {"", 0.0, 1},    {"-", 0.0, 2},   {".", 0.0, 2},      {"+", 0.0, 2},
      {"- 5", 0.0, 2}, {"1e", 1.0, 3},  {"1e+", 1.0, 4}, {"2.5.3", 2.5, 4},  {"--5", 0.0, 2},
      {"7D", 7.0, 3},  {"0e5", 0.0, 4}, {"  ", 0.0, 3},  {"1.5e-x", 1.5, 6}, {"000", 0.0, 4},
  };
  for (const auto& c : cases) {
    int32_t pos = 1;
    EXPECT_EQ(ut_scandbl(c.text, pos), c.value) << c.text;
    EXPECT_EQ(pos, c.next) << c.text;
    pos = 1;
    EXPECT_EQ(ut_scanreal(c.text, pos), static_cast<float>(c.value)) << c.text;
  }
  int32_t pos = 1;
  EXPECT_EQ(ut_scanreal("letters", pos), 0.0f);
  // A position outside the text reads nothing and stays.
  pos = 9;
  EXPECT_EQ(ut_scandbl("12", pos), 0.0);
  EXPECT_EQ(pos, 9);
  pos = 0;
  EXPECT_EQ(ut_scanint("12", pos), 0);
  EXPECT_EQ(pos, 0);
}

TEST_F(NumtextTest, Scanint) {
  // Out-of-range values stop at the int32_t limits, where ut_dig2int gives 0, and all their digits
  // are still consumed. Both "abc" and "000" return 0; the position, 1 against 4, tells them
  // apart.
  struct {
    const char* text;
    int32_t value;
    int32_t next;
  } cases[] = {
      {"  42x", 42, 5},
      {"-007,", -7, 5},
      {"+13", 13, 4},
      {"abc", 0, 1},
      {"000", 0, 4},
      {"- 5", 0, 2},
      {"\t\n-2147483648", INT32_MIN, 14},
      {"99999999999999999999", INT32_MAX, 21},
      {"-99999999999999999999", INT32_MIN, 22},
  };
  for (const auto& c : cases) {
    int32_t pos = 1;
    EXPECT_EQ(ut_scanint(c.text, pos), c.value) << c.text;
    EXPECT_EQ(pos, c.next) << c.text;
  }
  // Starting inside the text reads from that character on and stops at the following blank.
  int32_t pos = 3;
  EXPECT_EQ(ut_scanint("1 23 4", pos), 23);
  EXPECT_EQ(pos, 5);
}

}  // namespace

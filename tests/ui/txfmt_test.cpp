#include "ui/txfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "support/lang_fixture.h"

namespace {

std::string fix(double v, int32_t w, int32_t d) {
  char t[TX_FMTROOM];
  tx_fixfmt(v, w, d, t);
  return t;
}
std::string expo(double v, int32_t w, int32_t d) {
  char t[TX_FMTROOM];
  tx_expfmt(v, w, d, t);
  return t;
}
std::string dig(double v, int32_t D) {
  char t[TX_FMTROOM];
  tx_digfmt(v, D, t);
  return t;
}
std::string rng(double v, double lo, double hi, int32_t w) {
  char t[TX_FMTROOM];
  tx_rngfmt(v, lo, hi, w, t);
  return t;
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Formatters, FixedAndExponentCases) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {fix(1234.5, 5, 2), "*****"},
      {fix(1234.5, 7, 2), "1234.50"},
      {fix(1.5, 8, 2), "1.50    "},
      {fix(0.5, 8, 6), ".500000"},
      {fix(-0.5, 8, 6), "-.500000"},
      {fix(1e300, 10, 2), "**********"},
      {fix(1.5, 40, 2), "1.50" + std::string(26, ' ')},
      {fix(1.5, -3, 2), ""},
      {fix(1.5, 4, -1), "2   "},
      {fix(kInf, 8, 2), "inf     "},
      {expo(12345.678, 12, 3), "1.235e+04   "},
      {expo(-1e-300, 10, 2), "-1.00e-300"},
      {expo(1e300, 8, 2), "********"},
      {expo(0.5, 8, 2), "5.00e-01"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Formatters, FixedFormsFitOrAreAsterisks) {
  const double values[] = {0.0,   0.5,    -0.5,  1.0 / 3,    -2.0 / 3, 9.995,   99.5,
                           -99.5, 1234.5, -1e-9, 123456.789, 1e15,     -7.25e7, 0.049};
  for (double v : values)
    for (int32_t w = 0; w <= 30; ++w)
      for (int32_t d = 0; d <= 12; ++d) {
        std::string t = fix(v, w, d);
        ASSERT_LE(t.size(), static_cast<size_t>(w));
        char ref[512];
        int n = std::snprintf(ref, sizeof ref, "%.*f", d, v);
        int at = ref[0] == '-' ? 1 : 0;
        if (d + 2 == w && ref[at] == '0') --n;  // the leading 0 may go
        bool fits = n <= w;
        EXPECT_EQ(t == std::string(static_cast<size_t>(w), '*') && w > 0, !fits && w > 0)
            << v << " " << w << " " << d << " '" << t << "'";
        if (fits && w > 0) {
          double back = std::strtod(t.c_str(), nullptr);
          EXPECT_LE(std::fabs(back - v),
                    0.5 * std::pow(10.0, -d) * (1 + 1e-9) + 1e-12 * std::fabs(v))
              << v << " " << w << " " << d << " '" << t << "'";
        }
      }
}

TEST(Formatters, ExponentFormsFitOrAreAsterisks) {
  for (double v : {0.0, 1.0, -2.5e-7, 6.02e23, -1e300, 4.9e-324, 123.456})
    for (int32_t w = 0; w <= 30; ++w)
      for (int32_t d = 0; d <= 12; ++d) {
        std::string t = expo(v, w, d);
        ASSERT_LE(t.size(), static_cast<size_t>(w));
        char ref[512];
        int n = std::snprintf(ref, sizeof ref, "%.*e", d, v);
        int at = ref[0] == '-' ? 1 : 0;
        if (d + 2 == w && ref[at] == '0') --n;
        bool fits = n <= w;
        EXPECT_EQ(w > 0 && t == std::string(static_cast<size_t>(w), '*'), w > 0 && !fits)
            << v << " " << w << " " << d << " '" << t << "'";
        if (fits && w > 0) {
          double back = std::strtod(t.c_str(), nullptr);
          EXPECT_LE(std::fabs(back - v), std::fabs(v) * 0.5 * std::pow(10.0, -d) * 1.000001)
              << v << " " << w << " " << d << " '" << t << "'";
        }
      }
}

TEST(Formatters, SignificantDigits) {
  struct Case {
    double v;
    int32_t D;
    const char* want;
  };
  const Case cases[] = {
      {1234567, 6, "1.23E6"},     {0.5, 6, ".500000"},       {-0.5, 6, "-.500000"},
      {1e-8, 6, ".000000"},       {12.5, 6, "12.5000"},      {999999.7, 6, "1.00E6"},
      {999999.4, 6, "999999"},    {1e300, 6, "1.00E300"},    {-1234567, 6, "-1.23E6"},
      {1234567, 9, "1234567.00"}, {1e10, 9, "1.00000D10"},   {2.0 / 3, 16, ".6666666666666666"},
      {kInf, 6, "********"},      {-kInf, 9, "***********"}, {kNaN, 16, "******************"},
  };
  for (const Case& c : cases) EXPECT_EQ(dig(c.v, c.D), c.want) << c.v << " D " << c.D;
  for (double v : {1.0, -3.25, 123456.0, 7e8, 3.3e-3, 9.99999e5, -4.4e12, 5e-7}) {
    for (int32_t D : {6, 9, 16}) {
      std::string t = dig(v, D);
      EXPECT_LE(t.size(), static_cast<size_t>(D + 2)) << v << " " << t;
      std::string c = t;
      for (char& ch : c)
        if (ch == 'E' || ch == 'D') ch = 'e';
      double back = std::strtod(c.c_str(), nullptr);
      EXPECT_NEAR(back, v, std::fabs(v) * 1e-2 + 1e-6) << t;
    }
  }
  blkall();
  char t[TX_FMTROOM];
  tx_sigfmt(1234567, t);  // no model: single precision
  EXPECT_STREQ(t, "1.23E6");
  tx_dblfmt(0.25, t);
  EXPECT_STREQ(t, ".2500000000000000");
}

TEST(Formatters, RangeForm) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {rng(0, 0.001, 1e6, 10), "0.0000e+00"},
      {rng(0, 0.001, 1e6, 7), "#"},
      {rng(0, 0.001, 1e6, 17), "#"},
      {rng(1, 2, 1, 10), "#"},
      {rng(1, 0.001, 1e8, 8), "#"},
      {rng(12.5, 0.001, 1e6, 10), "12.5000000"},
      {rng(-12.5, 0.001, 1e6, 10), "-12.500000"},
      {rng(1e6, 0.001, 1e6, 10), "1.0000e+06"},
      {rng(-0.001, 0.001, 1e6, 8), "-0.00100"},
      {rng(1e150, 0.001, 1e6, 10), "1.000e+150"},
      {rng(kInf, 0.001, 1e6, 10), "inf"},
      {rng(kNaN, 0.001, 1e6, 10), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

struct Wide : ::testing::Test {
  LangInstall inst;
  void SetUp() override { ASSERT_EQ(inst.start(1252), 0); }
  static std::string ascii(const TEXT16* t) {
    std::string s;
    for (uint16_t u : units(t)) s += static_cast<char>(u);
    return s;
  }
};

TEST_F(Wide, SixteenBitFormsAndFields) {
  TEXT16 t[64];
  tx_fmt2txt(-42, t);
  EXPECT_EQ(ascii(t), "-42");
  tx_fix2txt(2.5, 6, 2, t);
  EXPECT_EQ(ascii(t), "2.50  ");
  tx_exp2txt(2.5, 9, 2, t);
  EXPECT_EQ(ascii(t), "2.50e+00 ");
  tx_sig2txt(0.5, t);
  EXPECT_EQ(ascii(t), ".500000");
  tx_real2txt(1.0, t);
  EXPECT_EQ(ascii(t), "1.000000000000000");
  tx_num2txt(3.5, 1, 10, 8, t);
  EXPECT_EQ(ascii(t), "3.500000");
  tx_numdef(1e-5, 10, 99, t);
  EXPECT_EQ(ascii(t), "1.0000e-05");
  tx_int2fld(7, 2, 4, t);
  EXPECT_EQ(ascii(t), "   7");
  tx_int2fld(7, 1, 4, t);
  EXPECT_EQ(ascii(t), "7   ");
  tx_int2fld(12345, 2, 4, t);
  EXPECT_EQ(ascii(t), "12345") << "already longer: unchanged";
  tx_int2fld(7, 3, 4, t);
  EXPECT_EQ(ascii(t), "7") << "another mode: unchanged";
  tx_fix2fld(2.5, 8, 2, t);
  EXPECT_EQ(ascii(t), "    2.50");
}

TEST_F(Wide, TextToIntegers) {
  int32_t vals[4] = {-1, -1, -1, -1};
  int32_t count = 0, st = -1;
  tx_txt2num(t16("3,4,5").data(), count, vals, 4, st);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(st, 0);
  EXPECT_EQ((std::vector<int32_t>(vals, vals + 4)), (std::vector<int32_t>{3, 4, 5, -1}));
  int32_t keep[4] = {10, 20, 30, 40};
  tx_txt2num(t16(" 7,,x, -9").data(), count, keep, 4, st);
  EXPECT_EQ(count, 4);
  EXPECT_EQ((std::vector<int32_t>(keep, keep + 4)), (std::vector<int32_t>{7, 20, 30, -9}));
  int32_t two[2] = {0, 0};
  tx_txt2num(t16("1,2,3,4").data(), count, two, 2, st);
  EXPECT_EQ(count, 4) << "every piece counts";
  EXPECT_EQ((std::vector<int32_t>(two, two + 2)), (std::vector<int32_t>{1, 2}));
  tx_txt2num(t16("").data(), count, two, 2, st);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(st, 4);
}

TEST_F(Wide, CalculatorValue) {
  int32_t codes[4] = {};
  char texts[4 * 80] = {};
  double v = 0;
  int32_t msgs = -1, st = -1;
  tx_calcexpr(t16(" 2.5 ").data(), codes, 4, texts, 80, v, msgs, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(msgs, 1);
  tx_calcexpr(t16("2*3, 4").data(), codes, 4, texts, 80, v, msgs, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, 6.0);
  EXPECT_EQ(msgs, 2);
  tx_calcexpr(t16("1/0").data(), codes, 4, texts, 80, v, msgs, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(codes[0], 33);
  tx_calcexpr(t16("(1").data(), codes, 4, texts, 80, v, msgs, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(codes[0], 4);
  // No message slots: one statement evaluated, nothing written.
  tx_calcexpr(t16("7").data(), nullptr, 0, nullptr, 80, v, msgs, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, 7.0);
}

TEST(Angles, PartCases) {
  double r = 0, d = 0;
  int32_t rec[4] = {0, -30, 0, 0};
  cv_angle(3, r, d, rec);
  EXPECT_DOUBLE_EQ(d, -0.5);
  EXPECT_DOUBLE_EQ(r, -0.5 / 360 * 2 * M_PI);
  int32_t both[4] = {-10, -30, 0, 0};
  cv_angle(3, r, d, both);
  EXPECT_DOUBLE_EQ(d, 10.5) << "two negative components cancel";
  d = -0.5;
  cv_angle(2, r, d, rec);
  EXPECT_EQ((std::vector<int32_t>(rec, rec + 3)), (std::vector<int32_t>{0, -30, 0}));
  EXPECT_DOUBLE_EQ(r, -0.5 / 360 * 2 * M_PI);
  r = M_PI;
  cv_angle(1, r, d, rec);
  EXPECT_DOUBLE_EQ(d, 180.0);
  EXPECT_EQ((std::vector<int32_t>(rec, rec + 3)), (std::vector<int32_t>{180, 0, 0}));
  d = 10.25 + 1.25 / 3600;
  cv_angle(4, r, d, rec);
  EXPECT_EQ((std::vector<int32_t>(rec, rec + 4)), (std::vector<int32_t>{10, 15, 1, 3}))
      << "1.25 seconds round to 1.3";
  d = -0.001;  // 3.6 seconds
  cv_angle(2, r, d, rec);
  EXPECT_EQ((std::vector<int32_t>(rec, rec + 3)), (std::vector<int32_t>{0, 0, -4}));
  int32_t same[4] = {1, 2, 3, 4};
  cv_angle(9, r, d, same);
  EXPECT_EQ((std::vector<int32_t>(same, same + 4)), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(Angles, RoundTripsAndLargeOrNonFiniteAngles) {
  for (double deg = -720.0; deg <= 720.0; deg += 0.73137) {
    double r = 0, d = deg, back = 0;
    int32_t rec[4] = {};
    cv_angle(2, r, d, rec);
    cv_angle(3, r, back, rec);
    EXPECT_NEAR(back, deg, 0.5 / 3600 + 1e-9) << deg;
  }
  for (double big : {1e12, -1e12, 4e9, -4e9, 1e300, -1e300}) {
    double r = 0, d = big;
    int32_t rec[4] = {};
    cv_angle(2, r, d, rec);
    EXPECT_LE(std::abs(rec[0]), 9999) << big;
    EXPECT_EQ(rec[0] < 0, big < 0) << big;
  }
  int32_t rec[4] = {1, 2, 3, 4};
  double r = kInf, d = 0;
  cv_angle(1, r, d, rec);
  EXPECT_EQ(d, 0.0);
  d = kNaN;
  cv_angle(2, r, d, rec);
  cv_angle(4, r, d, rec);
  EXPECT_EQ((std::vector<int32_t>(rec, rec + 4)), (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace

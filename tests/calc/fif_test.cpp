// Feet-inch-fraction notation: the default and changed symbols, the units per inch, and
// the characters that never act as a symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "calc/calc.h"
#include "calc/support.h"

namespace {

class CalcFif : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    drwunits.upi = 25.4;
  }
  void TearDown() override { blkall(); }
  static void fif(int32_t on, double den = 16.0) { setfif(&on, &den); }
  // The single value of line, or NaN when the line gives another count or a message.
  static double value(const std::string& line) {
    const CalcOut out = calc_run(line, 1, 16);
    if (out.values.size() != 1 || out.codes[0] != 0 || out.status != 0) return NAN;
    return out.values[0];
  }
};

struct FifCase {
  std::string line;
  double inches;  // the value in inches (times 25.4); NaN: a syntax error
};

TEST_F(CalcFif, DefaultSymbols) {
  fif(1);
  const std::vector<FifCase> cases = {
      {"1'6\"", 18},
      {"1'6", 18},
      {"6 1/2\"", 6.5},
      {"\"5", 5.0 / 16},
      {"1'6\"3\\8", 18.375},
      {"1'", 12},
      {"6\"", 6},
      {"6\"3", 6 + 3.0 / 16},
      {"'6", 6},
      {"'6\"", 6},
      {"1' 6 \" 3 \\ 8", 18.375},
      {"2*1'", 24},
      {"(1'6\")", 18},
      {"-1'", -12},
      {"\"3\\4", 0.75},
      {"upi'", 25.4 * 12},
      {"A'", 0},
      {"'", NAN},
      {"\\", NAN},
      {"6\"\"", NAN},
      {"1'2'", NAN},
  };
  for (const FifCase& k : cases) {
    const double want = std::isnan(k.inches) ? NAN : k.inches * 25.4;
    const double got = value(k.line);
    if (std::isnan(want)) {
      const CalcOut out = calc_run(k.line, 1, 16);
      EXPECT_EQ(out.codes[0], 2) << k.line;
      continue;
    }
    EXPECT_NEAR(got, want, 1e-9) << k.line;
  }
  EXPECT_DOUBLE_EQ(value("1'6\""), 457.2);
  EXPECT_EQ(value("6"), 6.0);  // a plain number is not scaled
  EXPECT_EQ(value("6+1'"), 6.0 + 12 * 25.4);
}

TEST_F(CalcFif, DenominatorOfALoneFraction) {
  fif(1, 8.0);
  EXPECT_NEAR(value("\"5"), 5.0 / 8 * 25.4, 1e-9);
  fif(1, 0.0);  // a denominator of 0 is refused like any division by 0
  const CalcOut out = calc_run("\"5", 1, 16);
  EXPECT_EQ(out.codes[0], 33);
  EXPECT_EQ(out.status, 4);
}

TEST_F(CalcFif, OffMeansOrdinaryCharacters) {
  fif(0);
  for (const char* line : {"1'6\"", "6\"", "1'", "3\\8"}) {
    const CalcOut out = calc_run(line, 1, 16);
    EXPECT_EQ(out.codes[0], 2) << line;
    EXPECT_EQ(out.values, std::vector<double>{0.0}) << line;
  }
}

TEST_F(CalcFif, ChangedSymbols) {
  fif(1);
  calc_setfifsym('#', '@', '/');
  EXPECT_NEAR(value("1#6@"), 457.2, 1e-9);
  EXPECT_NEAR(value("6@3/8"), (6 + 3.0 / 8) * 25.4, 1e-9);
  EXPECT_NEAR(value("1#6@3/8"), 18.375 * 25.4, 1e-9);
  EXPECT_EQ(calc_run("6/2", 1, 16).codes[0], 2);    // "/" is the fraction separator now
  EXPECT_EQ(calc_run("1'6\"", 1, 16).codes[0], 2);  // the old symbols are ordinary again
  fif(0);
  EXPECT_EQ(value("6/2"), 3.0);  // and the operator again once the notation is off
  fif(1);
  // A single "*" may be a symbol; "**" stays the power.
  calc_setfifsym('\'', '*', '\\');
  EXPECT_NEAR(value("2*3"), (2 + 3.0 / 16) * 25.4, 1e-9);
  EXPECT_EQ(value("2**3"), 8.0);
  // Characters that are single only where no other class takes them.
  calc_setfifsym('_', '.', '[');
  EXPECT_NEAR(value("1_ 6 ."), 457.2, 1e-9);
  EXPECT_EQ(calc_run("_6", 1, 16).codes[0], 8);  // "_6" is a name
  char foot = 0, inch = 0, fract = 0;
  calc_getfifsym(foot, inch, fract);
  EXPECT_EQ(foot, '_');
  EXPECT_EQ(inch, '.');
  EXPECT_EQ(fract, '[');
  EXPECT_EQ(calc_state.footsym[1], '\0');
}

// Letters, digits, blanks, tabs, commas, "?" and "^" are taken by other token classes and
// never act as a symbol: a line evaluates as it does with the notation off.
TEST_F(CalcFif, SymbolsThatNeverAct) {
  for (char sym : {'a', 'Z', '1', '0', ' ', '\t', ',', '?', '^'}) {
    for (const std::string& line :
         {std::string("1") + sym + "6", std::string("2") + sym, std::string(1, sym) + "3"}) {
      fif(0);
      calc_setfifsym('\'', '"', '\\');
      const CalcOut off = calc_run(line, 3, 16);
      fif(1);
      calc_setfifsym(sym, sym, sym);
      const CalcOut on = calc_run(line, 3, 16);
      EXPECT_EQ(on.values, off.values) << "symbol " << int(sym) << " line " << line;
      EXPECT_EQ(on.codes, off.codes) << "symbol " << int(sym) << " line " << line;
      EXPECT_EQ(on.status, off.status) << "symbol " << int(sym) << " line " << line;
    }
  }
}

TEST_F(CalcFif, SetAndGetThroughTheExports) {
  int32_t flag = 7;
  double den = 32.0;
  setfif(&flag, &den);
  int32_t f = 0;
  double d = 0.0;
  getfif(&f, &d);
  EXPECT_EQ(f, 7);  // any value other than 0 is on
  EXPECT_EQ(d, 32.0);
  EXPECT_NEAR(value("\"8"), 8.0 / 32 * 25.4, 1e-9);
}

}  // namespace

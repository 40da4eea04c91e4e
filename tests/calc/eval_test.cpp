// The line language: binding, statements and their slots, every grammar alternative and
// message, the clamps, the angle mode, the units per inch and the message fields.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "calc/calc.h"
#include "calc/support.h"

namespace {

// Each row of the tables below is one input line with its settings and expected outcome. c builds
// a row with default settings, with swaps in other settings, and the parameterized test applies
// them, runs the line once through calc_run and compares values, message codes, texts and status.
// The number of values must match exactly, while codes beyond those listed must be 0. The
// CalcFields tests skip the tables and look at raw text bytes, name length and variables instead.
struct Case {
  std::string line;
  int32_t fif;    // feet-inch-fraction flag
  int32_t angle;  // 0 degrees, 1 radians
  double upi;     // units per inch
  int32_t limit;
  int32_t width;
  std::vector<double> values;
  std::vector<int32_t> codes;      // the first codes (the rest must be 0)
  std::vector<std::string> texts;  // texts of the first slots ("" = not looked at)
  int32_t status;
};

// The line, shown for a failing case.
void PrintTo(const Case& k, std::ostream* os) {
  *os << '"' << k.line << '"';
}

// Largest magnitude a statement value can have in these tables; larger results are expected as H
// or -H.
constexpr double H = 1.7e38;

// Defaults: FIF off, degrees, 1 unit per inch, 5 slots, 16-character texts.
Case c(std::string line, std::vector<double> v, std::vector<int32_t> codes = {},
       std::vector<std::string> texts = {}, int32_t status = 0) {
  // The order follows the fields of Case: fif, angle, upi, limit, width.
  return Case{std::move(line),  0,     0, 1.0, 5, 16, std::move(v), std::move(codes),
              std::move(texts), status};
}
// Replaces the five settings of a finished row and keeps its line and expectations, so c("upi*2",
// {50.8}) can be run at 25.4 units per inch.
Case with(Case k, int32_t fif, int32_t angle, double upi, int32_t limit, int32_t width) {
  k.fif = fif;
  k.angle = angle;
  k.upi = upi;
  k.limit = limit;
  k.width = width;
  return k;
}

// The tolerance is relative, so an expected 0 is met by an exact 0 alone, and a NaN never passes.
// The a == b test comes first because equal infinities would otherwise give a NaN difference.
bool close(double a, double b) {
  return a == b || std::fabs(a - b) <= 1e-12 * std::fmax(std::fabs(a), std::fabs(b));
}

class CalcEval : public ::testing::TestWithParam<Case> {
 protected:
  // Runs on both sides of each case because the test body changes settings that outlive it.
  void SetUp() override { blkall(); }
  void TearDown() override { blkall(); }
};

TEST_P(CalcEval, ValuesCodesTextsStatus) {
  const Case& k = GetParam();
  int32_t flag = k.fif;
  double den = 16.0;
  // setfif takes pointers and changes nothing when one is absent, so the denominator is passed
  // even where the notation is off.
  setfif(&flag, &den);
  calc_setangle(k.angle);
  drwunits.upi = k.upi;
  const CalcOut out = calc_run(k.line, k.limit, k.width);
  EXPECT_EQ(out.result, k.status);
  EXPECT_EQ(out.status, k.status);
  // An assertion that stops the test, since the loop below indexes out.values by the expected
  // count.
  ASSERT_EQ(out.values.size(), k.values.size());
  for (std::size_t i = 0; i < k.values.size(); ++i)
    EXPECT_TRUE(close(out.values[i], k.values[i])) << "value " << i << ": " << out.values[i];
  for (std::size_t i = 0; i < out.codes.size(); ++i) {
    // With a width of 0 or less every code must be -7, whatever the row lists; otherwise codes
    // past the listed ones must be 0.
    const int32_t want = k.width <= 0 ? -7 : i < k.codes.size() ? k.codes[i] : 0;
    EXPECT_EQ(out.codes[i], want) << "code " << i;
  }
  for (std::size_t i = 0; i < k.texts.size(); ++i) {
    if (!k.texts[i].empty()) {
      EXPECT_EQ(out.texts[i], k.texts[i]) << "text " << i;
    }
  }
}

// The power groups to the right: 2^3^2 is 2^9 = 512. A factorial applies to the finished power, so
// 2^3! is 8! = 40320, and a leading minus comes last: -2^2 is -4 and -5! is -120.
INSTANTIATE_TEST_SUITE_P(Binding, CalcEval,
                         ::testing::Values(c("2^3^2", {512}), c("-2^2", {-4}), c("-5!", {-120}),
                                           c("2^3!", {40320}), c("2*-3", {-6}), c("3!!", {720}),
                                           c("2**3", {8}), c("5-2-1", {2}), c("8/4/2", {1}),
                                           c("1+2*3", {7}), c("(1+2)*3", {9}), c("+3", {3}),
                                           c("-2*3", {-6}), c("2^-1*4", {2}), c("5!", {120}),
                                           c("0!", {1}), c("0.5!", {1}), c("(-5)!", {5}),
                                           c(" 1 +\t2 ", {3})));

// An empty statement counts as 0, so a lone comma gives two values. Three statements with a limit
// of 2 keep two values and give status 2. A byte such as \x80 or an embedded zero ends the run
// with code 2 in its slot and no value there; the explicit length 6 keeps the zero byte from
// cutting the string.
INSTANTIATE_TEST_SUITE_P(Statements, CalcEval,
                         ::testing::Values(c("1,2,3", {1, 2, 3}),
                                           with(c("1,2,3", {1, 2}, {}, {}, 2), 0, 0, 1.0, 2, 16),
                                           with(c("1", {}, {}, {}, 8), 0, 0, 1.0, 0, 16),
                                           with(c("1,2", {}, {}, {}, 2), 0, 0, 1.0, 0, 16),
                                           c("", {0}), c("    ", {0}), c("\t", {0}), c(",", {0, 0}),
                                           c("1\n2", {1, 2}), c("1,2\x80,3", {1}, {0, 2}, {}, 2),
                                           c("\xff", {}, {2}, {}, 2),
                                           c(std::string("1,2\0,3", 6), {1}, {0, 2}, {}, 2)));

// A comma ends a statement even inside plain parentheses or a one-argument function. The last row
// therefore splits into 1, (2, 3), foo(1) and 4, giving codes 0, 4, 3, 9, 0. An unmatched closing
// parenthesis keeps the value before it, while a missing one gives 0. These messages mostly leave
// the status at 0; math errors such as 1/0 set 4.
INSTANTIATE_TEST_SUITE_P(
    Messages, CalcEval,
    ::testing::Values(
        c("sqrt(1,2)", {0, 2}, {7, 3}), c("()", {0}, {5}), c("(1", {0}, {4}), c("(", {0}, {4}),
        c("(1+", {0}, {4}), c("1)", {1}, {3}), c(")", {0}, {3}), c("sqrt()", {0}, {6}),
        c("mod()", {0}, {6}), c("mod(5", {}, {7}, {}, 2), c("mod(7,3", {0}, {7}),
        c("artan2(1)", {0}, {7}), c("mod(7,3)", {1}), c("mod(-7,3)", {-1}),
        c("foo(3)", {0}, {9}, {"foo"}), c("y+1", {0}, {8}, {"y"}), c("x=3", {0}, {2}),
        c("A=3", {0}, {2}), c("x=y", {0}, {8}, {"y"}), c("1 2", {0}, {2}), c("1+*2", {0}, {2}),
        c("[x y]+1", {0}, {8}, {"[x y]"}), c("[a]b]", {0}, {8}, {"[a]b]"}), c("[1", {0}, {2}),
        c("_12", {0}, {8}, {"_12"}), c("_", {0}, {2}), c("1e", {0}, {2}), c(".", {0}, {2}),
        c("?", {0}, {40}), c("1/0", {0}, {33}, {}, 4), c("1.5!", {0}, {34}, {}, 4),
        c("1,1/0,2", {1, 0, 2}, {0, 33}, {}, 4), c("1)+foo(2)", {1}, {3}), c("1)2", {1}, {3}),
        c("(1)2)", {0}, {2}), c("1,(2,3),foo(1),4", {1, 0, 3, 0, 4}, {0, 4, 3, 9, 0})));

// A literal out of range is clamped silently: 1e39 gives H with code 0. The same size reached by
// calculation is reported, so 1e38*10 gives H with code 20 and text "*", and the negative side
// gives 21. Results too small, such as 1e-20*1e-20, become 0 without a message.
INSTANTIATE_TEST_SUITE_P(
    Clamps, CalcEval,
    ::testing::Values(c("1e39", {H}), c("1e-39", {0}), c("1e400", {H}), c("1e-400", {0}),
                      c("-1e38*10", {-H}, {21}, {"*"}), c("1e38*10", {H}, {20}, {"*"}),
                      c("1e38+1e38", {H}, {20}, {""}), c("-1e38-1e38", {-H}, {21}),
                      c("1e-20*1e-20", {0}), c("12", {12}), c("5.", {5}), c(".5", {0.5}),
                      c("3.5e10", {3.5e10}), c("1E-5", {1e-5}), c("2.e1", {20}), c("1e+2", {100}),
                      c("0x10", {0}, {8}, {"x10"})));

// int rounds down, so int(-2.5) is -3. The angle mode affects results as well as arguments:
// artan2(1,1) is 45 in degrees and pi/4 in radians.
INSTANTIATE_TEST_SUITE_P(
    Functions, CalcEval,
    ::testing::Values(c("int(-2.5)", {-3}), c("int(2.5)", {2}), c("abs(-3)", {3}),
                      c("artan2(1,1)", {45}), c("cos(60)", {0.5}), c("sin(30)", {0.5}),
                      c("arsin(1)", {90}), c("arcos(0)", {90}), c("artan(1)", {45}),
                      c("tan(45)", {1}), c("exp(0)", {1}), c("log(1)", {0}), c("log10(100)", {2}),
                      c("sqrt(16)", {4}), c("cosh(0)", {1}), c("sinh(0)", {0}), c("tanh(0)", {0}),
                      c("SQRT(4)", {2}), c("pi", {std::numbers::pi}), c("PI", {std::numbers::pi}),
                      c("radian", {180 / std::numbers::pi}), c("A+B", {0}), c("upi", {1}),
                      c("exp(-1000)", {0}),
                      with(c("artan2(1,1)", {std::numbers::pi / 4}), 0, 1, 1.0, 5, 16),
                      with(c("cos(60)", {std::cos(60.0)}), 0, 1, 1.0, 5, 16),
                      with(c("sinh(1)", {std::sinh(1.0)}), 0, 1, 1.0, 5, 16),
                      with(c("upi*2", {50.8}), 0, 0, 25.4, 5, 16)));

// The width includes the zero byte, so width 3 leaves "fo" of "foo". Width 1 leaves no room for a
// letter, and its empty expected text is not compared. With width 0 the status is still reported,
// as 4 for 1/0.
INSTANTIATE_TEST_SUITE_P(Fields, CalcEval,
                         ::testing::Values(with(c("foo(3)", {0}), 0, 0, 1.0, 5, 0),
                                           with(c("x=3,1/0", {0, 0}, {}, {}, 4), 0, 0, 1.0, 5, 0),
                                           with(c("foo(3)", {0}, {9}, {"fo"}), 0, 0, 1.0, 5, 3),
                                           with(c("foo(3)", {0}, {9}, {""}), 0, 0, 1.0, 5, 1),
                                           with(c("foo(3)", {0}), 0, 0, 1.0, 5, -4)));

class CalcFields : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

// A text field holds at most width - 1 characters, its zero byte and blanks up to the width;
// nothing is written past the caller's limit.
TEST_F(CalcFields, TextFieldCutTerminatedAndPadded) {
  // Two slots of 6 bytes take bytes 0 to 11. Byte 12 must still hold its "#", which shows that
  // writing stopped at the limit.
  const CalcOut a = calc_run("1,foo(3)", 2, 6);
  EXPECT_EQ(a.raw.substr(6, 6), std::string("foo\0  ", 6));
  EXPECT_EQ(a.raw.substr(0, 6), "######");  // slot 0 has no text
  EXPECT_EQ(a.raw.substr(12), "#");
  // Width 4 leaves three letters and the zero byte, with no blanks to pad.
  const CalcOut b = calc_run("abcdefgh(1)", 1, 4);
  EXPECT_EQ(b.raw, std::string("abc\0#", 5));
}

// A name longer than 103 characters is cut to 103 in its value and in messages 8 and 9.
TEST_F(CalcFields, LongNameCutTo103) {
  const std::string name(150, 'q');
  // A width of 200 is more than 103 letters and a zero byte need, so the cut seen here comes from
  // the name limit and not from the field.
  const CalcOut a = calc_run(name + "+1", 1, 200);
  EXPECT_EQ(a.codes[0], 8);
  EXPECT_EQ(a.texts[0], name.substr(0, 103));
  const CalcOut b = calc_run(name + "(1)", 1, 200);
  EXPECT_EQ(b.codes[0], 9);
  EXPECT_EQ(b.texts[0], name.substr(0, 103));
}

// A code without a text leaves the text of a lower code in place; a lower code after a
// higher one changes nothing.
TEST_F(CalcFields, SlotKeepsHighestCode) {
  const CalcOut a = calc_run("1e38*10", 1, 8);
  EXPECT_EQ(a.codes[0], 20);
  EXPECT_EQ(a.texts[0], "*");
  // On its own 1/0 gives code 33, yet the division inside the argument must not replace the 9.
  const CalcOut b = calc_run("foo(1/0)", 1, 8);  // 9 is reached first and stays
  EXPECT_EQ(b.codes[0], 9);
  EXPECT_EQ(b.texts[0], "foo");
}

// Variables set by the panel are read by the evaluator.
TEST_F(CalcFields, VariablesAreRead) {
  int32_t st = -1;
  // The name is set as "b" and read below as both "B" and "b", so case must not matter.
  calc_varsetnm("b", 2.5, st);
  ASSERT_EQ(st, 0);
  const CalcOut a = calc_run("B*2,b+pi", 2, 16);
  ASSERT_EQ(a.values.size(), 2u);
  EXPECT_EQ(a.values[0], 5.0);
  EXPECT_EQ(a.values[1], 2.5 + std::numbers::pi);
}

}  // namespace

// Math errors of every function and operator at the edges of its domain and range, the
// factorial of large arguments, and the calculator's own floating-point flags.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "base/blkall.h"
#include "calc/calc.h"
#include "calc/calcparse.h"
#include "calc/support.h"

namespace {

// Rows of one statement each are run through calc_run with a single slot, and the value must match
// exactly, without a tolerance. The separate tests then call calc_func directly for the
// factorial's stopping point, unknown codes, status and floating-point flags, and calc_kwfind for
// the keyword lookup. Those that read calc_ctx.status or depend on it reset calc_ctx first.
struct MathCase {
  std::string line;
  int32_t code;      // message code of the slot (0 none)
  std::string text;  // its text
  int32_t status;
  double value;
};

// n (n-1) ... 2, multiplied in this order.
double descending_factorial(int n) {
  // Each product is rounded, so another order could differ in the last bit and fail the exact
  // comparison for 33!. For n = 4 it forms 4*3*2 = 24.
  double r = n;
  for (int f = n - 1; f > 1; --f) r *= f;
  return r;
}

void PrintTo(const MathCase& k, std::ostream* os) {
  *os << '"' << k.line << '"';
}

class CalcMath : public ::testing::TestWithParam<MathCase> {
 protected:
  void SetUp() override { blkall(); }
};

TEST_P(CalcMath, MessageTextStatusValue) {
  const MathCase& k = GetParam();
  const CalcOut out = calc_run(k.line, 1, 16);
  EXPECT_EQ(out.status, k.status);
  ASSERT_EQ(out.values.size(), 1u);
  // Exact equality, so expected values are written as literals or computed with the same library
  // call, as for log(1e-30).
  EXPECT_EQ(out.values[0], k.value);
  EXPECT_EQ(out.codes[0], k.code);
  // An empty text in a row means the text is not compared.
  if (!k.text.empty()) {
    EXPECT_EQ(out.texts[0], k.text);
  }
}

// A failed operation counts as 0 and evaluation goes on, so 1+sqrt(-1) is 1 with code 22. Some
// failures set status 4 without a message: mod(5,0) and (-8)^(1/3). A divisor of 1e-10 is refused
// like 0, while 2e-10 still divides to 5e9. Clamping 1e38*-2 gives message 21 but leaves the
// status at 0.
INSTANTIATE_TEST_SUITE_P(
    DomainAndRange, CalcMath,
    ::testing::Values(
        MathCase{"sqrt(-1)", 22, "sqrt", 4, 0}, MathCase{"sqrt(0)", 0, "", 0, 0},
        MathCase{"arsin(1.5)", 23, "asin", 4, 0}, MathCase{"arsin(-1.0001)", 23, "asin", 4, 0},
        MathCase{"arsin(-1)", 0, "", 0, -90}, MathCase{"arcos(2)", 24, "acos", 4, 0},
        MathCase{"arcos(-1.5)", 24, "acos", 4, 0}, MathCase{"artan2(0,0)", 25, "atan2", 4, 0},
        MathCase{"artan2(0,1)", 0, "", 0, 0}, MathCase{"log(-1)", 26, "log", 4, 0},
        MathCase{"log10(-1)", 26, "log10", 4, 0}, MathCase{"log(0)", 29, "log", 4, 0},
        MathCase{"log10(0)", 29, "log10", 4, 0}, MathCase{"log(1e-30)", 0, "", 0, std::log(1e-30)},
        MathCase{"exp(1000)", 30, "exp", 4, 0}, MathCase{"exp(-1000)", 0, "", 0, 0},
        MathCase{"10^400", 30, "power", 4, 0}, MathCase{"(-10)^401", 30, "power", 4, 0},
        MathCase{"0^-1", 30, "power", 4, 0}, MathCase{"0^0", 0, "", 0, 1},
        MathCase{"(-8)^(1/3)", 0, "", 4, 0}, MathCase{"(-2)^3", 0, "", 0, -8},
        MathCase{"cosh(1e5)", 35, "cosh", 4, 0}, MathCase{"cosh(-1e5)", 35, "cosh", 4, 0},
        MathCase{"sinh(1e5)", 36, "sinh", 4, 0}, MathCase{"sinh(-1e5)", 36, "sinh", 4, 0},
        MathCase{"tanh(1e5)", 0, "", 0, 1}, MathCase{"mod(5,0)", 0, "", 4, 0},
        MathCase{"mod(0,0)", 0, "", 4, 0}, MathCase{"1/0", 33, "", 4, 0},
        MathCase{"1/1e-10", 33, "", 4, 0}, MathCase{"1/-1e-10", 33, "", 4, 0},
        MathCase{"1/2e-10", 0, "", 0, 5e9}, MathCase{"1.5!", 34, "", 4, 0},
        MathCase{"(-1.5)!", 34, "", 4, 0}, MathCase{"2.5!", 34, "", 4, 0},
        MathCase{"1e38*-2", 21, "*", 0, -1.7e38}, MathCase{"1e38*2", 20, "*", 0, 1.7e38},
        MathCase{"1+sqrt(-1)", 22, "sqrt", 4, 1}));

// The factorial of a large argument ends at once: the product stops growing past 1.7e38,
// and the statement value is clamped there with message 20.
INSTANTIATE_TEST_SUITE_P(
    LargeFactorials, CalcMath,
    ::testing::Values(MathCase{"1e20!", 20, "", 0, 1.7e38}, MathCase{"1e38!", 20, "", 0, 1.7e38},
                      MathCase{"1e39!", 20, "", 0, 1.7e38}, MathCase{"170!", 20, "", 0, 1.7e38},
                      MathCase{"200!", 20, "", 0, 1.7e38}, MathCase{"0*200!", 0, "", 0, 0},
                      MathCase{"200!*0", 0, "", 0, 0}, MathCase{"200!-200!", 0, "", 0, 0},
                      MathCase{"34!", 20, "", 0, 1.7e38},
                      MathCase{"33!", 0, "", 0, descending_factorial(33)},
                      MathCase{"(-5)!", 0, "", 0, 5}, MathCase{"1e9!", 20, "", 0, 1.7e38}));

// The start value is already past CALC_HUGE. One more multiplication by a factor near 1e300 would
// overflow to infinity, so a finite result shows that the limit is checked before multiplying on.
TEST(CalcFunc, FactorialProductStopsPastTheLimit) {
  blkall();
  const double r = calc_func(CALC_FACT, 1e300, 1e300);
  EXPECT_GT(r, CALC_HUGE);
  EXPECT_TRUE(std::isfinite(r));
  EXPECT_EQ(calc_func(CALC_FACT, 4.0, 4.0), 24.0);
}

TEST(CalcFunc, UnknownCodeGivesZeroAndLeavesStatus) {
  blkall();
  // The status only rises, so it must start from 0 for the check below to mean anything.
  calc_ctx = CALC_CTX{};
  EXPECT_EQ(calc_func(297, 2.0, 3.0), 0.0);
  EXPECT_EQ(calc_func(1000, 2.0, 3.0), 0.0);
  EXPECT_EQ(calc_ctx.status, 0);
  calc_ctx.status = 8;  // a higher status is never lowered
  // sqrt(-1) normally sets status 4; here the 8 already present must remain.
  EXPECT_EQ(calc_func(CALC_SQRT, -1.0, -1.0), 0.0);
  EXPECT_EQ(calc_ctx.status, 8);
}

// The caller's floating-point flags are as they were after a call that raised some.
TEST(CalcFunc, CallersFlagsKept) {
  blkall();
  calc_ctx = CALC_CTX{};
  std::feclearexcept(FE_ALL_EXCEPT);
  // log(0) is a call that can raise the divide-by-zero flag.
  calc_func(CALC_LOG, 0.0, 0.0);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  // A flag raised beforehand must survive too. Clearing all flags on return would pass the check
  // above but fail this one.
  std::feraiseexcept(FE_INEXACT);
  calc_func(CALC_SQRT, -1.0, -1.0);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
  // The flags belong to the thread, so they are cleared for the tests that follow.
  std::feclearexcept(FE_ALL_EXCEPT);
}

// Infinite intermediate values (quotients past the double range) never give a NaN value.
TEST(CalcFunc, UndefinedResultIsAMathError) {
  blkall();
  std::string big = "1e38";
  // Each division multiplies by 1e9, and 1e-9 is still an accepted divisor. After 31 divisions
  // 1e38 has grown to 1e317, past the double range, so big evaluates to infinity.
  for (int k = 0; k < 40; ++k) big += "/1e-9";
  // The first statement is infinity minus infinity, which must give 0 with status 4. The second is
  // infinity alone, which is clamped to 1.7e38 with code 20.
  const CalcOut out = calc_run(big + "-" + big + "," + big, 2, 16);
  ASSERT_EQ(out.values.size(), 2u);
  EXPECT_EQ(out.values[0], 0.0);
  EXPECT_EQ(out.values[1], 1.7e38);
  EXPECT_EQ(out.codes[1], 20);
  EXPECT_EQ(out.status, 4);
}

TEST(CalcKeywords, BinarySearchWithoutCase) {
  const char* words[] = {"abs", "arcos", "arsin", "artan", "artan2", "cos",  "cosh", "exp",  "int",
                         "log", "log10", "mod",   "sin",   "sinh",   "sqrt", "tan",  "tanh", "upi"};
  for (const char* w : words) {
    const CALC_KEYWORD* k = calc_kwfind(w, static_cast<int32_t>(std::strlen(w)));
    // Stops the test on a missing word, since the next line dereferences k.
    ASSERT_NE(k, nullptr) << w;
    EXPECT_STREQ(k->word, w);
  }
  EXPECT_EQ(calc_kwfind("ARTAN2", 6)->code, CALC_ARTAN2);
  EXPECT_EQ(calc_kwfind("ARTAN2", 6)->kind, CALC_KWFN2);
  EXPECT_EQ(calc_kwfind("Log10", 5)->code, CALC_LOG10);
  EXPECT_EQ(calc_kwfind("upi", 3)->kind, CALC_KWUPI);
  EXPECT_EQ(calc_kwfind("sqrtx", 4)->code, CALC_SQRT);  // only the n characters count
  // Near misses for the search: prefixes, words one letter too long, neighbours such as "log1"
  // between "log" and "log10", and a length of 0. "pi" and "radian" have values in expressions but
  // are not in this keyword table.
  for (const char* w : {"a", "ab", "abss", "artan3", "zz", "lo", "log1", "pi", "radian", ""})
    EXPECT_EQ(calc_kwfind(w, static_cast<int32_t>(std::strlen(w))), nullptr) << w;
}

}  // namespace

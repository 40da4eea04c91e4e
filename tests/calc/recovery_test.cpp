// Error recovery and the parser's limits, and random expressions against a small
// precedence-climbing evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "calc/calc.h"
#include "calc/support.h"

namespace {

class CalcRecovery : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

// A line nested past the parser's 150 stack entries gives message 2 and status 2; the
// statements before it keep their values.
TEST_F(CalcRecovery, DeepNestingOverflowsTheStack) {
  const std::string deep = std::string(200, '(') + "1" + std::string(200, ')');
  const CalcOut a = calc_run(deep, 3, 16);
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.codes[0], 2);
  const CalcOut b = calc_run("4," + deep + ",5", 3, 16);
  EXPECT_EQ(b.status, 2);
  EXPECT_EQ(b.values, std::vector<double>{4.0});
  EXPECT_EQ(b.codes[1], 2);
  const CalcOut c = calc_run(std::string(100000, '-') + "1", 1, 16);
  EXPECT_EQ(c.status, 2);
  // Well inside the limit the nesting works.
  const std::string ok = std::string(70, '(') + "2" + std::string(70, ')');
  EXPECT_EQ(calc_run(ok, 1, 16).values, std::vector<double>{2.0});
}

// Every statement of a line, erroneous or not, stores exactly one value in its own slot.
TEST_F(CalcRecovery, OneValuePerStatement) {
  const std::vector<std::string> parts = {"1",   "(2",   "3)",     "foo(1)", "4", "1+",    "y",
                                          "x=2", "()",   "sqrt()", "7)8",    "*", "1 2 3", "?",
                                          "1/0", "((((", "))))",   "[a]",    ""};
  std::string line;
  for (const std::string& p : parts) line += (line.empty() ? "" : ",") + p;
  const auto n = static_cast<int32_t>(parts.size());
  const CalcOut all = calc_run(line, n, 16);
  ASSERT_EQ(all.count, n);
  EXPECT_EQ(all.status, 4);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const CalcOut alone = calc_run(parts[i], 1, 16);
    ASSERT_EQ(alone.count, 1) << parts[i];
    EXPECT_EQ(all.values[i], alone.values[0]) << parts[i];
    EXPECT_EQ(all.codes[i], alone.codes[0]) << parts[i];
  }
}

// ---- random expressions ---------------------------------------------------------------

// Precedence climbing over numbers, + - * / ^, unary - and +, and parentheses, with the
// calculator's binding: the operand of a unary sign and the exponent are unary
// expressions, so -2^2 is -(2^2) and 2^-1*4 is (2^-1)*4.
class Ref {
 public:
  explicit Ref(const std::string& s) : s_(s) {}
  // The value, or NaN when a divisor, a power or an intermediate value leaves the range
  // where the calculator computes exactly the same.
  double eval() {
    const double v = sum();
    return p_ == s_.size() && !bad_ && !std::isnan(v) ? v : NAN;
  }

 private:
  char peek() const { return p_ < s_.size() ? s_[p_] : '\0'; }
  double guard(double v) { return std::fabs(v) > 1e30 ? fail() : v; }
  double fail() {
    bad_ = true;  // pow(1, NaN) is 1: a NaN alone would not always reach the result
    return NAN;
  }
  double sum() {
    double v = prod();
    while (peek() == '+' || peek() == '-') {
      const char op = s_[p_++];
      const double r = prod();
      v = guard(op == '+' ? v + r : v - r);
    }
    return v;
  }
  double prod() {
    double v = unary();
    while (peek() == '*' || peek() == '/') {
      const char op = s_[p_++];
      const double r = unary();
      if (op == '/' && !(std::fabs(r) > 1e-6)) return fail();
      v = guard(op == '*' ? v * r : v / r);
    }
    return v;
  }
  double unary() {
    if (peek() == '-') {
      ++p_;
      return -unary();
    }
    if (peek() == '+') {
      ++p_;
      return unary();
    }
    return power();
  }
  double power() {
    const double base = primary();
    if (peek() != '^') return base;
    ++p_;
    const double e = unary();
    if (base < 0 && e != std::floor(e)) return fail();
    if (base == 0 && e < 0) return fail();
    return guard(std::pow(base, e));
  }
  double primary() {
    if (peek() == '(') {
      ++p_;
      const double v = sum();
      if (peek() != ')') return fail();
      ++p_;
      return v;
    }
    std::size_t q = p_;
    while (q < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[q])) || s_[q] == '.')) ++q;
    const double v = std::stod(s_.substr(p_, q - p_));
    p_ = q;
    return v;
  }
  std::string s_;
  std::size_t p_ = 0;
  bool bad_ = false;
};

std::string random_expr(std::mt19937& rng, int depth) {
  std::uniform_int_distribution<int> pick(0, depth <= 0 ? 1 : 7);
  static const char* const nums[] = {"1", "2", "3", "0.5", "2.5", "7", "10", "0.25", "4"};
  switch (pick(rng)) {
    case 0:
    case 1:
      return nums[std::uniform_int_distribution<int>(0, 8)(rng)];
    case 2:
      return "(" + random_expr(rng, depth - 1) + ")";
    case 3:
      return "-" + random_expr(rng, depth - 1);
    default: {
      static const char ops[] = {'+', '-', '*', '/', '^'};
      const char op = ops[std::uniform_int_distribution<int>(0, 4)(rng)];
      return random_expr(rng, depth - 1) + op + random_expr(rng, depth - 1);
    }
  }
}

TEST_F(CalcRecovery, RandomExpressionsAgainstPrecedenceClimbing) {
  std::mt19937 rng(20261227);
  int checked = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string e = random_expr(rng, 5);
    const double want = Ref(e).eval();
    if (std::isnan(want) || (want != 0 && std::fabs(want) < 1e-30)) continue;
    const CalcOut out = calc_run(e, 1, 16);
    ASSERT_EQ(out.status, 0) << e << " " << out.codes[0];
    ASSERT_EQ(out.values.size(), 1u) << e;
    EXPECT_EQ(out.codes[0], 0) << e;
    EXPECT_EQ(out.values[0], want) << e;
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace

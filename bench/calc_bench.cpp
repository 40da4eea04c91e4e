// Desk calculator: a plain number against strtod_l of the same text in the C locale, and
// a flat sum against the same terms nested in parentheses (linear, no blow-up).
#include <benchmark/benchmark.h>
#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/blkall.h"
#include "calc/calc.h"

namespace {

double eval_one(const std::string& line) {
  double v[1];
  int32_t codes[1];
  char texts[16];
  int32_t count = 0, status = 0;
  const auto len = static_cast<int32_t>(line.size());
  const int32_t limit = 1, width = 16;
  calc_eval(len, line.data(), limit, width, count, v, codes, texts, status);
  return v[0];
}

void BM_CalcNumber(benchmark::State& state) {
  blkall();
  const std::string line = "12.5";
  for (auto _ : state) benchmark::DoNotOptimize(eval_one(line));
}
BENCHMARK(BM_CalcNumber);

void BM_StrtodNumber(benchmark::State& state) {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string line = "12.5";
  for (auto _ : state) {
    char* end = nullptr;
    benchmark::DoNotOptimize(strtod_l(line.c_str(), &end, c));
  }
}
BENCHMARK(BM_StrtodNumber);

// 140 terms: 1+2+...; nested: 70 "(" then the terms two by two, each pair closing one.
void term(std::string& s, int k) {
  s.push_back('+');
  s.push_back(static_cast<char>('0' + k % 10));
}
std::string flat_sum() {
  std::string s = "1";
  for (int k = 2; k <= 140; ++k) term(s, k);
  return s;
}
std::string nested_sum() {
  std::string s(70, '(');
  s += "1+2)";
  for (int k = 3; k <= 140; k += 2) {
    term(s, k);
    term(s, k + 1);
    s.push_back(')');
  }
  return s;
}

void BM_CalcFlatSum(benchmark::State& state) {
  blkall();
  const std::string line = flat_sum();
  for (auto _ : state) benchmark::DoNotOptimize(eval_one(line));
}
BENCHMARK(BM_CalcFlatSum);

void BM_CalcNestedSum(benchmark::State& state) {
  blkall();
  const std::string line = nested_sum();
  if (eval_one(line) != eval_one(flat_sum())) state.SkipWithError("the two sums differ");
  for (auto _ : state) benchmark::DoNotOptimize(eval_one(line));
}
BENCHMARK(BM_CalcNestedSum);

}  // namespace

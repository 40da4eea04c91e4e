// Hexadecimal reals of the transfer file: 10^7 doubles through dt_dbl2hfp and dt_dbl2hfpl
// against a byte-swap pass over the same 64-bit words.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "datatran/common/dtrec.h"
#include "datatran/export/dtgroup.h"

namespace {

// Three benchmarks run over one shared table of random doubles and differ only in what they do to
// each value. Each sizes its output vector before the timed loop, so a pass is conversion and
// memory traffic without allocation.
constexpr std::size_t kValues = 10000000;

const std::vector<double>& values() {
  // Built on the first call, which each benchmark makes before its timed loop, so generating the
  // values is never timed. The fixed seed gives every benchmark the same input.
  static const std::vector<double> v = [] {
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    std::vector<double> r(kValues);
    for (double& x : r) x = d(g);
    return r;
  }();
  return v;
}

void BM_Dbl2Hfp(benchmark::State& s) {
  const std::vector<double>& v = values();
  std::vector<int32_t> out(kValues);
  for (auto _ : s) {
    for (std::size_t k = 0; k < kValues; ++k) dt_dbl2hfp(v[k], out[k]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Dbl2Hfp)->Unit(benchmark::kMillisecond);

void BM_Dbl2HfpLong(benchmark::State& s) {
  const std::vector<double>& v = values();
  std::vector<int32_t> out(2 * kValues);
  for (auto _ : s) {
    // The long form takes two words per value: value 3 goes to out[6] and out[7].
    for (std::size_t k = 0; k < kValues; ++k) dt_dbl2hfpl(v[k], &out[2 * k]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Dbl2HfpLong)->Unit(benchmark::kMillisecond);

void BM_ByteSwap(benchmark::State& s) {
  const std::vector<double>& v = values();
  std::vector<uint64_t> out(kValues);
  for (auto _ : s) {
    for (std::size_t k = 0; k < kValues; ++k) {
      uint64_t b = 0;
      // Copying the bytes reads the double's bits without breaking the aliasing rules.
      std::memcpy(&b, &v[k], sizeof b);
      out[k] = __builtin_bswap64(b);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ByteSwap)->Unit(benchmark::kMillisecond);

}  // namespace

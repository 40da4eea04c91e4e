// Bit-field extraction and insertion over a million header words, against a plain
// inline shift and mask.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/packword.h"

namespace {

// Times two pairs of loops over one table of pseudo-random words: reading three fields from each
// word through ut_getfld or in line, and overwriting one field through ut_packfld or in line. The
// read loops share the table that headers() builds on first use, while each write loop works on
// its own copy, so the table stays unchanged.
constexpr int kWords = 1000000;

const std::vector<int32_t>& headers() {
  static const std::vector<int32_t> w = [] {
    std::vector<int32_t> v(kWords);
    // The fixed seed gives the same words in each run, so timings can be compared between runs.
    std::mt19937 rng(17);
    for (auto& x : v) x = static_cast<int32_t>(rng());
    return v;
  }();
  return w;
}

// Type (bits 0-15), sub-type (16-23) and display state (24-26) of every word.
void BM_getfld(benchmark::State& state) {
  const auto& w = headers();
  for (auto _ : state) {
    // One word adds at most 65535 + 255 + 7 = 65797, so a million words can pass the 32-bit range.
    int64_t sum = 0;
    for (int32_t x : w) sum += ut_getfld(x, 0, 16) + ut_getfld(x, 16, 8) + ut_getfld(x, 24, 3);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_getfld);

void BM_getfld_inline(benchmark::State& state) {
  const auto& w = headers();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t x : w) {
      const auto u = static_cast<uint32_t>(x);
      sum += static_cast<int32_t>(u & 0xFFFFu) + static_cast<int32_t>((u >> 16) & 0xFFu) +
             static_cast<int32_t>((u >> 24) & 7u);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_getfld_inline);

// Sub-type of every word replaced by the low byte of the next one.
void BM_packfld(benchmark::State& state) {
  std::vector<int32_t> w = headers();
  for (auto _ : state) {
    // Stops one short because word i reads word i + 1; the last word keeps its value.
    for (int i = 0; i + 1 < kWords; ++i) ut_packfld(w[i + 1], 0, 8, w[i], 16);
    benchmark::DoNotOptimize(w.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_packfld);

void BM_packfld_inline(benchmark::State& state) {
  std::vector<int32_t> w = headers();
  for (auto _ : state) {
    for (int i = 0; i + 1 < kWords; ++i) {
      const auto t = static_cast<uint32_t>(w[i]), s = static_cast<uint32_t>(w[i + 1]);
      // For t = 0x12345678 and s = 0x9ABCDEF0 the result is 0x12F05678.
      w[i] = static_cast<int32_t>((t & ~0x00FF0000u) | ((s & 0xFFu) << 16));
    }
    benchmark::DoNotOptimize(w.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_packfld_inline);

}  // namespace

// Id allocation: the bitmap id pool against a plain find-first-zero over 64-bit words,
// on the same sequence of 10^6 allocate-release cycles in a pool of 2^20 ids.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "base/arena.h"
#include "base/bitmap.h"
#include "graphics/gica.h"

namespace {

constexpr int32_t kIds = 1 << 20;
constexpr int kCycles = 1000000;

// The ids released by the cycles, and the ids free at the start (one in ten).
struct Workload {
  std::vector<int32_t> release;
  std::vector<int32_t> initially_free;
  Workload() {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int32_t> id(1, kIds);
    release.resize(kCycles);
    for (auto& r : release) r = id(rng);
    initially_free.resize(kIds / 10);
    for (auto& r : initially_free) r = id(rng);
  }
};

const Workload& work() {
  static const Workload w;
  return w;
}

// Arg 0: each cycle releases a random id (the holes left behind are refilled lowest
// first). Arg 1: each cycle releases the id it allocated kWindow cycles before, as a pool
// of short-lived structure ids sees it.
constexpr int kWindow = 4096;

template <typename Alloc, typename Release>
int64_t cycles(int mode, Alloc alloc, Release release) {
  const Workload& w = work();
  std::vector<int32_t> ring(kWindow, 0);
  int64_t sum = 0;
  for (int i = 0; i < kCycles; ++i) {
    int32_t k = alloc();
    sum += k;
    if (mode == 0) {
      release(w.release[static_cast<std::size_t>(i)]);
    } else {
      int32_t& slot = ring[static_cast<std::size_t>(i % kWindow)];
      if (slot != 0) release(slot);
      slot = k;
    }
  }
  return sum;
}

void BM_BitmapAllocRelease(benchmark::State& state) {
  const Workload& w = work();
  const int mode = static_cast<int>(state.range(0));
  arena_reset_for_tests();
  gi_castart();
  int64_t sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BITMAP* bm = BMCREATE(kIds, kIds);
    BMSETALL(bm, 1);
    for (int32_t k : w.initially_free) BMCLRBIT(bm, k);
    state.ResumeTiming();
    sum += cycles(
        mode, [bm] { return BMALLOC(bm); }, [bm](int32_t k) { BMCLRBIT(bm, k); });
    state.PauseTiming();
    BMFREE(bm);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kCycles);
}
BENCHMARK(BM_BitmapAllocRelease)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: bit k-1 of word (k-1)/64 set when id k is taken, with a hint at the
// first word that may have a 0-bit.
struct WordPool {
  std::vector<uint64_t> words;
  std::size_t hint = 0;
  explicit WordPool(int32_t n) : words(static_cast<std::size_t>(n + 63) / 64, ~uint64_t{0}) {}
  int32_t alloc() {
    while (hint < words.size() && words[hint] == ~uint64_t{0}) ++hint;
    if (hint == words.size()) return 0;
    int bit = std::countr_one(words[hint]);
    words[hint] |= uint64_t{1} << bit;
    return static_cast<int32_t>(hint * 64 + static_cast<std::size_t>(bit) + 1);
  }
  int32_t release(int32_t k) {
    std::size_t w = static_cast<std::size_t>(k - 1) / 64;
    uint64_t m = uint64_t{1} << ((k - 1) % 64);
    if ((words[w] & m) == 0) return 0;
    words[w] &= ~m;
    if (w < hint) hint = w;
    return 1;
  }
};

void BM_WordScanAllocRelease(benchmark::State& state) {
  const Workload& w = work();
  const int mode = static_cast<int>(state.range(0));
  int64_t sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WordPool pool(kIds);
    for (int32_t k : w.initially_free) pool.release(k);
    state.ResumeTiming();
    sum += cycles(
        mode, [&pool] { return pool.alloc(); }, [&pool](int32_t k) { pool.release(k); });
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kCycles);
}
BENCHMARK(BM_WordScanAllocRelease)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Multi-key sort of 10^5 records with four keys, against std::sort with an equivalent
// comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "base/qsort.h"

namespace {

constexpr int kRecs = 100000;

// 24-byte records: float at 1, text of 6 at 5, int at 13, double at 17.
struct Rec {
  unsigned char b[24];
};

const std::vector<Rec>& records() {
  static const std::vector<Rec> v = [] {
    std::vector<Rec> r(kRecs);
    std::mt19937 rng(5);
    for (auto& x : r) {
      // The small value ranges force ties: about 1000 records share each of the 100 float values,
      // so the later keys get used too.
      const float f = static_cast<float>(rng() % 100);
      std::memcpy(x.b, &f, 4);
      for (int k = 0; k < 6; ++k) x.b[4 + k] = static_cast<unsigned char>('a' + rng() % 4);
      const int32_t i = static_cast<int32_t>(rng() % 50);
      std::memcpy(x.b + 12, &i, 4);
      const double d = static_cast<double>(rng() % 1000);
      std::memcpy(x.b + 16, &d, 8);
    }
    return r;
  }();
  return v;
}

// Four numbers a key: position from 1, length, type code and direction. For example 5, 6, 2, -1 is
// the six-byte text at b[4], descending.
const int32_t kKeys[16] = {1, 4, 0, 1, 5, 6, 2, -1, 13, 4, 1, 1, 17, 8, 3, -1};

void BM_ut_qsort(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // The sort works in place, so each pass needs a fresh unsorted copy, made while the clock is
    // stopped.
    std::vector<Rec> v = records();
    state.ResumeTiming();
    ut_qsort(kKeys, 4, v.data(), 24, kRecs);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecs);
}
BENCHMARK(BM_ut_qsort)->Unit(benchmark::kMillisecond);

// Compares the keys in kKeys order, going on only when the earlier ones tie. Float and int ascend,
// text and double descend: with the rest equal, int 3 comes before 7 but double 7 before 3. Fully
// equal records give false, as std::sort requires.
bool equivalent_less(const Rec& a, const Rec& b) {
  float fa, fb;
  std::memcpy(&fa, a.b, 4);
  std::memcpy(&fb, b.b, 4);
  if (int r = ut_cmpflt(fa, fb)) return r < 0;
  if (int r = ut_cmpstr(reinterpret_cast<const char*>(a.b + 4),
                        reinterpret_cast<const char*>(b.b + 4), 6))
    return r > 0;
  int32_t ia, ib;
  std::memcpy(&ia, a.b + 12, 4);
  std::memcpy(&ib, b.b + 12, 4);
  if (ia != ib) return ia < ib;
  double da, db;
  std::memcpy(&da, a.b + 16, 8);
  std::memcpy(&db, b.b + 16, 8);
  return ut_cmpdbl(da, db) > 0;
}

void BM_std_sort(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Rec> v = records();
    state.ResumeTiming();
    std::sort(v.begin(), v.end(), equivalent_less);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecs);
}
BENCHMARK(BM_std_sort)->Unit(benchmark::kMillisecond);

}  // namespace

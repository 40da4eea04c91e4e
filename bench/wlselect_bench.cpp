// The region walk of the markup selections over 10^4 markup polylines against the touch test
// of the same elements in a plain loop, without the selection context.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_markup.h"
#include "tasks/markup/wlpline.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlselect.h"

namespace {

constexpr int32_t kCount = 10000;
const double kBox[10] = {0, 0, 50, 0, 50, 50, 0, 50, 0, 0};

std::vector<ELEM_REF>& elements() {
  static std::vector<ELEM_REF> e;
  if (!e.empty()) return e;
  bench_newdrawing();
  e = bench_marklines(kCount);
  int32_t st = 0, pos = 0;
  wl_qinit(st);
  wl_qadd(2, 0, pos, st);
  wl_select(pos, st);
  return e;
}

void BM_RegionWalk(benchmark::State& state) {
  elements();
  for (auto _ : state) {
    int32_t st = 0;
    wl_qregion(5, kBox, st);
    if (st != 0) state.SkipWithError("the region walk failed");
    state.PauseTiming();
    wl_qfreeall(st);
    state.ResumeTiming();
  }
}

void BM_TouchTestLoop(benchmark::State& state) {
  const std::vector<ELEM_REF>& e = elements();
  for (auto _ : state) {
    int32_t hits = 0;
    for (const ELEM_REF& r : e) {
      int32_t t = 0;
      wl_elinreg(r, 5, kBox, t);
      hits += t;
    }
    benchmark::DoNotOptimize(hits);
  }
}

BENCHMARK(BM_RegionWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchTestLoop)->Unit(benchmark::kMillisecond);

}  // namespace

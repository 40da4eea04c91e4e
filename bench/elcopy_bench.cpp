// The element copy: copying n lines one by one with descriptor 2 into another model, against
// the raw copy of the whole model (md_copymodel) of the same elements, in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_store.h"
#include "regen/elcopy.h"

namespace {

constexpr int32_t kSource = 1, kTarget = 2, kRaw = 3;

// Source and target models with their main views; n lines in the source.
std::vector<ELEM_REF> build(int32_t n) {
  blkall();
  bench_store_start();
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  for (int32_t slot : {kSource, kTarget}) {
    md_allocrec(slot, sizes, ref, st);
    md_select(slot);
    bench_mainview();
  }
  md_select(kSource);
  std::vector<ELEM_REF> src;
  src.reserve(static_cast<std::size_t>(n));
  const int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  for (int32_t i = 0; i < n; ++i) {
    const double v[5] = {0, 1, static_cast<double>(i), 0, 10};
    ELEM_REF e{0, 0};
    int32_t id = 0;
    el_newrec(d, 5, v, id, e, st);
    src.push_back(e);
  }
  md_select(kTarget);
  return src;
}

void BM_ElCopyRec(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  int64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<ELEM_REF> src = build(n);
    state.ResumeTiming();
    for (const ELEM_REF& e : src) {
      ELEM_REF c{0, 0};
      int32_t st = 0;
      el_copyrec(2, e, c, st);
      made += c.off != 0 ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(made);
  state.counters["copies"] = static_cast<double>(made) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_RawModelCopy(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    build(n);
    state.ResumeTiming();
    int32_t st = 0;
    md_copymodel(kSource, kRaw, st);
    benchmark::DoNotOptimize(st);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_ElCopyRec)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawModelCopy)->Arg(100000)->Unit(benchmark::kMillisecond);

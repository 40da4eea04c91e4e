// The dimension pass lists the dimensions of a type before it rebuilds any: 10,000
// dimensions listed in the element reference list (from an empty list, and again into the
// room the first listing grew), against the walk by element type over the same model
// alone, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_curvemodel.h"
#include "datatran/import/dtdimpass.h"
#include "model/ctx.h"
#include "model/sellist.h"

namespace {

constexpr int32_t kDims = 10000;

// A model holding kDims dimensions of type 3016 between as many lines, and the pass's
// selection context pushed.
void dimensions() {
  bench_curve_model();
  sel_liststart();
  for (int32_t i = 0; i < kDims; ++i) {
    const double v[5] = {0, 1, static_cast<double>(i), 0, 1};
    const int32_t l[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const int32_t d[8] = {3016, 3, 1, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t id = 0, st = 0;
    el_newrec(l, 5, v, id, e, st);
    el_newrec(d, 1, v, id, e, st);
  }
  const int32_t kinds[2] = {5, 0};
  int32_t st = 0;
  ctx_push(0, kinds, -65023, -1, -2, st);
}

void done() {
  int32_t st = 0;
  ctx_pop(st);
}

void BM_ListDimensions(benchmark::State& s) {
  int64_t listed = 0;
  for (auto _ : s) {
    s.PauseTiming();
    dimensions();
    s.ResumeTiming();
    int32_t st = 0;
    dt_listtype(3016, st);
    s.PauseTiming();
    int32_t n = 0;
    sel_count(n);
    listed += n;
    done();
    s.ResumeTiming();
  }
  s.counters["listed"] =
      benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ListDimensions)->Unit(benchmark::kMillisecond);

// The same listing a second time: the list's room has grown already.
void BM_ListDimensionsAgain(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    dimensions();
    int32_t st = 0;
    dt_listtype(3016, st);
    s.ResumeTiming();
    dt_listtype(3016, st);
    s.PauseTiming();
    done();
    s.ResumeTiming();
  }
}
BENCHMARK(BM_ListDimensionsAgain)->Unit(benchmark::kMillisecond);

void BM_WalkDimensions(benchmark::State& s) {
  int64_t seen = 0;
  for (auto _ : s) {
    s.PauseTiming();
    dimensions();
    s.ResumeTiming();
    ELEM_REF at{0, 0}, next{0, 0};
    for (;;) {
      dt_nexttype(3016, at, next);
      if (next.off == 0) break;
      ++seen;
      at = next;
    }
    s.PauseTiming();
    done();
    s.ResumeTiming();
  }
  s.counters["seen"] =
      benchmark::Counter(static_cast<double>(seen), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WalkDimensions)->Unit(benchmark::kMillisecond);

}  // namespace

// Changing the colour of a group of 5000 markup polylines (the old colours saved in a state
// item, the new one given) against setting the colour of the same elements in a plain loop,
// each with the same erase and draw.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_markup.h"
#include "display/dpelem.h"
#include "model/elhdr.h"
#include "tasks/markup/wlchange.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlqueue.h"

namespace {

constexpr int32_t kCount = 5000;

std::vector<ELEM_REF>& group() {
  static std::vector<ELEM_REF> g;
  if (!g.empty()) return g;
  g = bench_markgroup(kCount);
  return g;
}

void BM_SaveAndSetColour(benchmark::State& state) {
  group();
  int32_t colour = 2;
  for (auto _ : state) {
    int32_t st = 0, saved = 0;
    wl_select(wl_queue.groupitem, st);
    wl_colsave(saved, st);
    wl_select(wl_queue.groupitem, st);
    wl_colset(colour, st);
    state.PauseTiming();
    wl_select(saved, st);
    wl_qfree(st);
    colour = colour == 2 ? 3 : 2;
    state.ResumeTiming();
  }
}

void BM_SetColourLoop(benchmark::State& state) {
  const std::vector<ELEM_REF>& g = group();
  int32_t colour = 2;
  for (auto _ : state) {
    for (const ELEM_REF& e : g) {
      int32_t r = 0, st = 0;
      dp_elem(5, 1, e, r);
      el_setcolor_tree(colour, e, st);
      dp_elem(5, 0, e, r);
    }
    colour = colour == 2 ? 3 : 2;
  }
}

BENCHMARK(BM_SaveAndSetColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetColourLoop)->Unit(benchmark::kMillisecond);

}  // namespace

// The erase tool's preview and confirmation of a box selection over 5000 markup polylines
// (the region walk into the pick item, the display states saved, the elements hidden, then
// deleted and dropped from the group) against erasing and deleting the same elements in a
// plain loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_markup.h"
#include "display/dpelem.h"
#include "model/delete.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlselect.h"

namespace {

constexpr int32_t kCount = 5000;
const double kBox[10] = {0, 0, 100, 0, 100, 100, 0, 100, 0, 0};

void start() {
  static bool done = false;
  if (done) return;
  done = true;
  bench_markup_screen();
  bench_markup_items();
}

void BM_EraseBoxSelection(benchmark::State& state) {
  start();
  for (auto _ : state) {
    state.PauseTiming();
    bench_marklines(kCount);
    state.ResumeTiming();
    int32_t pick = 0, st = 0, saved = 0;
    wl_pickitem(pick);
    wl_select(pick, st);
    wl_qfreeall(st);
    wl_qregion(5, kBox, st);
    wl_savedisp(saved, st);
    wl_select(pick, st);
    wl_qsetdisp(1, 0, st);
    wl_qdelete(pick, st);
    wl_select(saved, st);
    wl_qfree(st);
  }
}

void BM_EraseAndDeleteLoop(benchmark::State& state) {
  start();
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<ELEM_REF> lines = bench_marklines(kCount);
    state.ResumeTiming();
    for (const ELEM_REF& e : lines) {
      int32_t r = 0, st = 0;
      dp_elem(5, 1, e, r);
      el_delete(e, st);
    }
  }
}

BENCHMARK(BM_EraseBoxSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseAndDeleteLoop)->Unit(benchmark::kMillisecond);

}  // namespace

// Copying a group of 1000 markup polylines ten times (the placement routine of the copy
// tool) against copying and transforming the same elements in a plain loop, each with the
// same erase and draw calls.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_markup.h"
#include "display/dpelem.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "regen/elcopy.h"
#include "regen/elxform.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlplace.h"
#include "tasks/markup/wlqueue.h"
#include "tavrin.h"

namespace {

constexpr int32_t kCount = 1000, kSteps = 10;
const double kView[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
const double kBase[2] = {0.0, 0.0}, kStep[2] = {0.5, 0.25};

std::vector<ELEM_REF>& group() {
  static std::vector<ELEM_REF> g;
  if (!g.empty()) return g;
  g = bench_markgroup(kCount);
  return g;
}

// The copies made since the last accepted state deleted, and the group moved back.
void reset(const std::vector<ELEM_REF>& g, const double* from) {
  int32_t zero = 0, one = 1;
  update(&zero);
  update(&one);
  const double to[5] = {kBase[0], kBase[1], 1.0, 0.0, 1.0};
  for (const ELEM_REF& e : g) pa_regenel(from, to, e);
}

void BM_PlaceCopies(benchmark::State& state) {
  const std::vector<ELEM_REF>& g = group();
  const double end[5] = {kSteps * kStep[0], kSteps * kStep[1], 1.0, 0.0, 1.0};
  for (auto _ : state) {
    int32_t st = 0;
    wl_select(wl_queue.groupitem, st);
    wl_qplace(2, kSteps, kBase, kStep, kView, st);
    if (st != 0) state.SkipWithError("the placement failed");
    state.PauseTiming();
    reset(g, end);
    state.ResumeTiming();
  }
}

void BM_CopyLoop(benchmark::State& state) {
  const std::vector<ELEM_REF>& g = group();
  const double end[5] = {kSteps * kStep[0], kSteps * kStep[1], 1.0, 0.0, 1.0};
  for (auto _ : state) {
    for (int32_t k = 1; k <= kSteps; ++k) {
      const double from[5] = {kBase[0], kBase[1], 1.0, 0.0, 1.0};
      const double to[5] = {kBase[0] + k * kStep[0], kBase[1] + k * kStep[1], 1.0, 0.0, 1.0};
      for (const ELEM_REF& e : g) {
        int32_t owner = 0, st = 0, r = 0;
        ELEM_REF copy{0, 0};
        el_copyrec3(e, owner, copy, st);
        dp_elem(5, 1, e, r);
        pa_regenel(from, to, k == kSteps ? e : copy);
        el_setattrs_tree(1, copy);
        dp_elem(5, 0, copy, r);
        dp_elem(5, 0, e, r);
      }
    }
    state.PauseTiming();
    reset(g, end);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_PlaceCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLoop)->Unit(benchmark::kMillisecond);

}  // namespace

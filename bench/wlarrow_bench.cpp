// Appending the 200th point of a markup arrow line (the point routine with its coincidence
// test, the line erased before and drawn after) against the bare value insertion of the same
// two values with the same erase and draw.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_markup.h"
#include "display/dpelem.h"
#include "model/elarray.h"
#include "model/mkrec.h"
#include "tasks/markup/wlpline.h"

namespace {

// A line of 199 points in the current model.
ELEM_REF line199() {
  static ELEM_REF line{0, 0};
  if (line.off != 0) return line;
  bench_markup_screen();
  int32_t st = 0;
  const double p[4] = {0.0, 0.0, 1.0, 0.5};
  wl_mkpline(2, p, line, st);
  for (int32_t k = 2; k < 199; ++k) {
    const double q[2] = {static_cast<double>(k), 0.5 * (k % 2)};
    wl_addpt(line, 1, q, st);
  }
  return line;
}

const double kPoint[2] = {500.0, 7.0};

void erase_and_draw(const ELEM_REF& line, int32_t action) {
  int32_t r = 0;
  dp_elem(5, action, line, r);
}

void BM_ArrowPoint200(benchmark::State& state) {
  const ELEM_REF line = line199();
  for (auto _ : state) {
    int32_t st = 0;
    erase_and_draw(line, 1);
    wl_addpt(line, 1, kPoint, st);
    erase_and_draw(line, 0);
    if (st != 0) state.SkipWithError("the point was not added");
    state.PauseTiming();
    el_delvals(line, 2, 2 * 199 + 1);
    state.ResumeTiming();
  }
}

void BM_InsertValues200(benchmark::State& state) {
  const ELEM_REF line = line199();
  for (auto _ : state) {
    int32_t st = 0;
    erase_and_draw(line, 1);
    el_insvals(line, 2, 2 * 199 + 1, kPoint, st);
    erase_and_draw(line, 0);
    if (st != 0) state.SkipWithError("the values were not inserted");
    state.PauseTiming();
    el_delvals(line, 2, 2 * 199 + 1);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ArrowPoint200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertValues200)->Unit(benchmark::kMicrosecond);

}  // namespace

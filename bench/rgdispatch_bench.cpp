// The changed-element dispatch over 10^4 marked centre lines of circles, against calling
// the associative geometry rebuild directly on each line, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/blkall.h"
#include "bench_store.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/vsrel.h"
#include "modelfile/views/mfstart.h"
#include "regen/rgdispatch.h"
#include "regen/rggeom.h"
#include "tavrin.h"

namespace {

constexpr int kLines = 10000;

struct Drawing {
  std::vector<ELEM_REF> lines, circles;
};

// A new drawing holding kLines circles, each with a horizontal centre line attached.
Drawing drawing() {
  bench_newdrawing();
  int32_t st = 0;
  rg_dispstart();
  Drawing d;
  for (int i = 0; i < kLines; ++i) {
    const double x = 10.0 * (i % 100), y = 10.0 * (i / 100), r = 2.0;
    const int32_t dc[8] = {3, 0, 1, 0, 0, 0, 0, 0}, dl[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const double cv[5] = {x, y, r, 0.0, 6.283185307179586};
    const double lv[5] = {0.0, 1.0, y, x - 2.5, x + 2.5};
    ELEM_REF c{0, 0}, l{0, 0};
    int32_t id = 0;
    el_newrec(dc, 5, cv, id, c, st);
    el_newrec(dl, 5, lv, id, l, st);
    el_linkvset(7, 80, l, 1, -1, &c, st);
    d.circles.push_back(c);
    d.lines.push_back(l);
  }
  return d;
}

void mark(const Drawing& d) {
  for (const ELEM_REF& l : d.lines) el_setbit9(1, l);
}

void BM_DispatchCentreLines(benchmark::State& state) {
  const Drawing d = drawing();
  for (auto _ : state) {
    state.PauseTiming();
    mark(d);
    state.ResumeTiming();
    const int32_t flag = 0;
    rg_dispatch(flag);
  }
  // Every line was rebuilt: its span follows the circle (2 (r + overshoot)).
  double v[5];
  el_getpts(d.lines.back(), 5, 0, v);
  state.counters["span"] = v[4] - v[3];
  if (el_getbit9(d.lines.front()) != 0) state.SkipWithError("a line kept its mark");
}

void BM_GeomregenDirect(benchmark::State& state) {
  const Drawing d = drawing();
  for (auto _ : state) {
    state.PauseTiming();
    mark(d);
    state.ResumeTiming();
    for (const ELEM_REF& l : d.lines) {
      int32_t st = 0;
      rg_geomregen(l, 2, 0, st);
      el_setbit9(0, l);
    }
  }
  double v[5];
  el_getpts(d.lines.back(), 5, 0, v);
  state.counters["span"] = v[4] - v[3];
}

BENCHMARK(BM_DispatchCentreLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeomregenDirect)->Unit(benchmark::kMillisecond);

}  // namespace

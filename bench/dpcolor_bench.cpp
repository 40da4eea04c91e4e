// Elements placed into the colour blocks of one structure: one colour through setclr against
// bare colour-and-polyline pairs; two alternating colours through setclr against the label
// search of the PHIGS layer itself over the same structure.
#include <benchmark/benchmark.h>

#include "bench_store.h"
#include "display/dpcolor.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giwk.h"
#include "phigs/phigs.h"

namespace {

constexpr int32_t kId = 4711;

void open_phigs() {
  bench_store_start();
  dsp_statstart();
  phigs_reset();
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  gi_seterrhnd();
}

// A structure holding label 1300 and the blocks of colours 6 and 5, left open as an element
// structure of class 6 whose header was just written.
void fresh_structure() {
  gi_opnst(kId);
  gi_pemst(kId);
  gi_plb(1300);
  for (int32_t c : {6, 5}) {
    gi_psplci(c);
    gi_psici(c);
    gi_psedci(c);
    gi_plb(-c);
  }
  dspstat.str_class = 6;
  dspstat.attr_new = 1;
}

const float kX[2] = {0.0f, 1.0f}, kY[2] = {0.0f, 1.0f};

// n elements placed by place(k) into a fresh structure per iteration, its set-up and close
// outside the timing. pointer: the element pointer is first moved off the colour blocks
// (what the bare pairs start from).
template <typename Place>
void place_run(benchmark::State& s, bool pointer, Place place) {
  open_phigs();
  const int64_t n = s.range(0);
  for (auto _ : s) {
    s.PauseTiming();
    fresh_structure();
    if (pointer) gi_psep(99999);
    s.ResumeTiming();
    for (int64_t k = 0; k < n; ++k) place(k);
    s.PauseTiming();
    gi_clsst();
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * n);
}

void BM_SetclrOneColour(benchmark::State& s) {
  place_run(s, false, [](int64_t) {
    setclr(5, 0, 0, 0);
    gi_ppl(2, kX, kY);
  });
}

void BM_BareColourAndPolyline(benchmark::State& s) {
  place_run(s, true, [](int64_t) {
    gi_psplci(5);
    gi_ppl(2, kX, kY);
  });
}

void BM_SetclrTwoColours(benchmark::State& s) {
  place_run(s, false, [](int64_t k) {
    setclr((k & 1) != 0 ? 6 : 5, 0, 0, 0);
    gi_ppl(2, kX, kY);
  });
}

void BM_LabelSearchTwoColours(benchmark::State& s) {
  place_run(s, false, [](int64_t k) {
    gi_psep(0);
    gi_pseplb((k & 1) != 0 ? -6 : -5);
    gi_posep(-1);
    gi_ppl(2, kX, kY);
  });
}

BENCHMARK(BM_SetclrOneColour)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareColourAndPolyline)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetclrTwoColours)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelSearchTwoColours)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

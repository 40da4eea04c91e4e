// The fill display of 10^3 fill elements of four loops each (an outer loop and three holes)
// against the fill area sets of the same point arrays called directly, bare and with the
// attributes of each fill.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/blkall.h"
#include "base/words.h"
#include "bench_store.h"
#include "display/dpattr.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/fills/dpfill.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giwk.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "phigs/phigs.h"

namespace {

constexpr int32_t kFills = 1000;
constexpr int32_t kLoops = 4, kPts = 24;  // points a loop

// Fill k: a ring of kPts points about (k, 0) of radius 0.4 and three holes inside it.
struct Fill {
  std::vector<float> x, y;
  int32_t ends[kLoops];
};

Fill shape(int32_t k) {
  Fill f;
  const double cx[kLoops] = {0.0, -0.15, 0.15, 0.0}, cy[kLoops] = {0.0, 0.1, 0.1, -0.15};
  const double r[kLoops] = {0.4, 0.08, 0.08, 0.08};
  for (int32_t l = 0; l < kLoops; ++l) {
    for (int32_t j = 0; j < kPts; ++j) {
      const double a = 2.0 * std::numbers::pi * j / kPts;
      f.x.push_back(static_cast<float>(k + cx[l] + r[l] * std::cos(a)));
      f.y.push_back(static_cast<float>(cy[l] + r[l] * std::sin(a)));
    }
    f.ends[l] = (l + 1) * kPts;
  }
  return f;
}

void open_output() {
  phigs_reset();
  phigs_log_enable(0);
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  phstat.wkid = 1;
}

// Fills in the default colour. Every fill starts with the colour forgotten (the fill display
// sets attr_new), so setclr searches the structure for the colour's block label each time.
void BM_DrwfillFourLoops(benchmark::State& state) {
  bench_store_start();
  dsp_statstart();
  open_output();
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, ref, st);
  md_select(1);
  std::vector<ELEM_REF> els;
  for (int32_t k = 0; k < kFills; ++k) {
    const Fill f = shape(k);
    const int32_t nvals = 10 + kLoops * (1 + 2 * kPts);
    const int32_t e = bench_rawelem(1, 2010, nvals);
    ELEM_REF r{1, e};
    el_hdrw(r)[EH_TYPE] = 2010 | (1 << 24);
    int32_t* b = el_datablk(r);  // value v at b[1 + v]
    b[1] = e;
    b[1 + 3] = (2 << 16) | (1 << 8) | kLoops;  // interior colour 2, edge on
    int32_t v = 11;
    for (int32_t l = 0; l < kLoops; ++l) {
      b[1 + v] = (l == 0 ? 0 : 1 << 16) | (1 + 2 * kPts);
      for (int32_t j = 0; j < kPts; ++j) {
        word_putflt(b + 2 + v + 2 * j, f.x[static_cast<std::size_t>(l * kPts + j)]);
        word_putflt(b + 3 + v + 2 * j, f.y[static_cast<std::size_t>(l * kPts + j)]);
      }
      v += 1 + 2 * kPts;
    }
    els.push_back(r);
  }
  // The structure class and attribute group the display gives fill elements.
  int32_t cls = 0, group = 0;
  dp_elclass(2010, 0, false, false, 0, cls, group);
  gi_seterrhnd();  // label searches report their misses, as in a session
  const int32_t sid = 0x19000006;
  for (auto _ : state) {
    state.PauseTiming();
    dp_elattr(group, sid);  // the colour blocks setclr looks for
    dspstat.str_class = cls;

    gi_opnst(sid);
    gi_psep(99999);
    state.ResumeTiming();
    for (const ELEM_REF& e : els) {
      int32_t drawn = 0;
      dp_drwfill(e, el_datablk(e) + 1, drawn, 0, 0);
    }
    gi_clsst();
    state.PauseTiming();
    gi_rstst(sid, 1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFills);
  phigs_reset();
}

void BM_FillAreaSetsOfTheSameArrays(benchmark::State& state) {
  open_output();
  std::vector<Fill> fills;
  for (int32_t k = 0; k < kFills; ++k) fills.push_back(shape(k));
  const int32_t sid = 0x19000007;
  for (auto _ : state) {
    gi_opnst(sid);
    for (const Fill& f : fills) gi_pfas(kLoops, f.ends, f.x.data(), f.y.data());
    gi_clsst();
    state.PauseTiming();
    gi_rstst(sid, 1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFills);
  phigs_reset();
}

// The same fill area sets, each after the attributes the fill display gives a fill of its
// own (pick id, edge flag, interior style and colour), appended at the structure's end.
void BM_FillAreaSetsWithTheirAttributes(benchmark::State& state) {
  open_output();
  std::vector<Fill> fills;
  for (int32_t k = 0; k < kFills; ++k) fills.push_back(shape(k));
  const int32_t sid = 0x19000008;
  const int32_t ci = dp_colidx(2);
  for (auto _ : state) {
    gi_opnst(sid);
    int32_t pick = 1;
    for (const Fill& f : fills) {
      gi_pspkid(pick++);
      gi_psedfg(1);
      gi_psis(1);
      gi_psici(ci);
      gi_pfas(kLoops, f.ends, f.x.data(), f.y.data());
    }
    gi_clsst();
    state.PauseTiming();
    gi_rstst(sid, 1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFills);
  phigs_reset();
}

}  // namespace

BENCHMARK(BM_DrwfillFourLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAreaSetsOfTheSameArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAreaSetsWithTheirAttributes)->Unit(benchmark::kMillisecond);

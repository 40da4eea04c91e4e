// Building dimensions from descriptions: dim_loaddesc of 10^4 linear dimensions (with the
// acceptance before each build, and without it) against the same count of direct builds
// of the same shape: three lines, a value text, the dimension element and four sub-record
// writes, linked together.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/txtattr.h"
#include "bench_session.h"
#include "bench_store.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/propblk.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "ui/text16.h"

namespace {

constexpr int kCount = 10000;

// The language environment once (dim_initca converts numbers through it), and a fresh
// model with its main view for every run.
void start() {
  static bool lang = false;
  if (!lang) {
    lang = true;
    if (bench_langstart(bench_install_root(), false) != 0) std::abort();
  }
  bench_model1view();
}

void BM_LoadDesc(benchmark::State& state) {
  const int32_t mode = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    start();
    state.ResumeTiming();
    for (int k = 0; k < kCount; ++k) {
      double desc[DIM_DESCLEN] = {5.0 + k, 3.0, 10.0, 0.0 + k, 0.0, 10.0 + k,
                                  0.0,     0.0, 1.0,  0.0,     0.0, 0.0};
      ELEM_REF d{0, 0};
      int32_t st = 0;
      dim_loaddesc(mode, 3016, 3, desc, d, st);
      if (st != 0) std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LoadDesc)->Arg(2)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond);

// The direct form of one linear dimension.
void BM_DirectBuild(benchmark::State& state) {
  TXT_ATTRW a{};
  txt_setreal(a.data(), 0, 0.164f);
  txt_setreal(a.data(), 1, 0.117f);
  const TEXT16 text[6] = {TEXT16::of(u'1'), TEXT16::of(u'0'), TEXT16::of(u'.'),
                          TEXT16::of(u'0'), TEXT16::of(u'0'), TX_END};
  for (auto _ : state) {
    state.PauseTiming();
    start();
    state.ResumeTiming();
    for (int k = 0; k < kCount; ++k) {
      ELEM_REF comps[4];
      int32_t id = 0, st = 0;
      const double x = k;
      const double v1[5] = {0, 1, 3, x, x + 10};
      const double v2[5] = {-1, 0, -x, 0, 3.09};
      const double v3[5] = {-1, 0, -x - 10, 0, 3.09};
      const int32_t d1[8] = {2, 1, 1, 1, 0, 0, 1, 1}, d2[8] = {2, 2, 1, 1, 0, 0, 10, 0},
                    d3[8] = {2, 3, 1, 1, 0, 0, 10, 0};
      el_newrec(d1, 5, v1, id, comps[0], st);
      el_newrec(d2, 5, v2, id, comps[1], st);
      el_newrec(d3, 5, v3, id, comps[2], st);
      const double o[2] = {x + 5, 3};
      txt_mkrecord(10, o, a, 10, text, comps[3], st);
      ELEM_REF d{0, 0};
      el_mkelem(3016, 3, 6, 0, d, st);
      const int32_t fmt[2] = {(5 << 16) | 2, 0};
      el_putsub(d, 102, 0, 2, 2, fmt, st);
      const double value = 10.0;
      el_putsub_v(d, 100, 0, 6, 2, &value, st);
      const double tol[2] = {0.0, 0.0};
      el_putsub_v(d, 101, 0, 6, 4, tol, st);
      const int32_t wit[4] = {0, 0, 0, 0};
      el_putsub(d, 107, 0, 2, 4, wit, st);
      el_insrels(d, 4, 0, comps, st);
      if (st != 0) std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_DirectBuild)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

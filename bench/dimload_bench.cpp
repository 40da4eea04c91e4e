// Loading dimensions into the work area, as a model opening does: dim_loadtext and the fit
// dim_update(0) of 10^4 linear dimensions against reading the same headers, data blocks
// and sub-records with the store's readers alone; and dim_loadtext against dim_initca of
// the same count.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimload.h"
#include "annotation/dimrecomp.h"
#include "bench_session.h"
#include "bench_store.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "ui/cstab.h"

namespace {

constexpr int kCount = 10000;

// 10^4 linear dimensions with their value texts, built once.
const std::vector<ELEM_REF>& dimensions() {
  static std::vector<ELEM_REF> dims;
  if (!dims.empty()) return dims;
  if (bench_langstart(bench_install_root(), false) != 0) std::abort();
  bench_model1view();
  cs_txtcodes();
  for (int k = 0; k < kCount; ++k) {
    double desc[DIM_DESCLEN] = {5.0 + k, 3.0, 10.0, 0.0 + k, 0.0, 10.0 + k,
                                0.0,     0.0, 1.0,  0.0,     0.0, 0.0};
    dim_initca();
    dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
    dimca.dir[0] = 0.0, dimca.dir[1] = 1.0;
    dimca.regen = 1;
    ELEM_REF d{0, 0};
    int32_t st = 0;
    dim_recompute(1, 3016, 3, desc, d, st);
    if (st != 0) std::abort();
    dims.push_back(d);
  }
  return dims;
}

void BM_LoadAndFit(benchmark::State& state) {
  const std::vector<ELEM_REF>& dims = dimensions();
  for (auto _ : state) {
    for (const ELEM_REF& d : dims) {
      int32_t st = 0;
      dim_loadtext(d, st);
      if (st != 0) std::abort();
      dim_update(0, d, st);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LoadAndFit)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same records read with the store's readers: the member list, each member's header
// and values, and the sub-records the loading reads.
void BM_StoreReaders(benchmark::State& state) {
  const std::vector<ELEM_REF>& dims = dimensions();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const ELEM_REF& d : dims) {
      const DIM_MEMBERS m = dim_members(d);
      for (int32_t i = 0; i < m.count; ++i) {
        const ELEM_REF e{d.hdl, m.slot[i]};
        int32_t t = 0, s = 0;
        el_gettypes(e, t, s);
        const int32_t n = el_datlen(e);
        std::vector<int32_t> w(static_cast<std::size_t>(n > 0 ? n : 0));
        if (n > 0) el_getwords(e, n, 0, w.data());
        sum += t + s + n;
      }
      for (int32_t code : {100, 101, 102, 104, 107}) {
        int32_t w[8], form = 0, nread = 0, st = 0;
        el_propget(d, code, 0, 8, 0, form, w, nread, st);
        sum += nread;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StoreReaders)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LoadText(benchmark::State& state) {
  const std::vector<ELEM_REF>& dims = dimensions();
  for (auto _ : state) {
    for (const ELEM_REF& d : dims) {
      int32_t st = 0;
      dim_loadtext(d, st);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LoadText)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_InitCa(benchmark::State& state) {
  dimensions();
  for (auto _ : state) {
    for (int k = 0; k < kCount; ++k) {
      dim_initca();
      benchmark::DoNotOptimize(dimca.tupt1);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_InitCa)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

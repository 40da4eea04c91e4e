// Element geometry: el_geom over a model of mixed curve forms (lines, arcs, conic
// segments, polylines, 3-D lines), and symbol resolution of many designation entries
// drawn from few source models (each source is to be read once).
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/arena.h"
#include "bench_store.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/root.h"
#include "model/symref.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymtab.h"

namespace {

// Two things are timed on models built in memory: el_geom over a long mixed list of elements, and
// md_symresolve over a designation table. For the second, memory_source builds a source model in
// the slot it is handed and counts its calls by name in g_reads. The benchmark installs it before
// resolving, reports the highest count for one name and takes it out again.
ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& v) {
  return bench_dblelem(type, sub, v);
}

void BM_GeomMixed(benchmark::State& state) {
  bench_store_start();
  const int32_t n = static_cast<int32_t>(state.range(0));
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, r, st);
  md_select(1);
  std::vector<ELEM_REF> elems;
  elems.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // The forms alternate from one element to the next, so el_geom meets a different type on each
    // call. With 1048576 elements each form comes 209715 times, and the first once more.
    switch (i % 5) {
      case 0:
        elems.push_back(make(2, 0, {0, 1, 0, 0, 10.0 + i % 7}));
        break;
      case 1:
        elems.push_back(make(3, 0, {1, 2, 3, 0.1, 2.5}));
        break;
      case 2:
        elems.push_back(make(12, 1, {1, 0.2, 1, 0.8, 0, 0, 1, 1, 1, 0.5, 0, 0, 1, -1, 3, 0}));
        break;
      case 3:
        elems.push_back(make(21, 0, {1, 0, 0, 4, 0, 4, 4, 0, 4}));
        break;
      default:
        elems.push_back(make(11008, 0, {1, 2, 3, 0, 0, 1, 0, 5}));
        break;
    }
  }
  double sp[3], ep[3], t0[3], t1[3];
  for (auto _ : state) {
    for (const ELEM_REF& e : elems) {
      el_geom(e, sp, ep, t0, t1, st);
      // One value from each output goes into the sum, so the compiler cannot drop the results as
      // unused.
      benchmark::DoNotOptimize(sp[0] + ep[1] + t0[0] + t1[1]);
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GeomMixed)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

std::map<std::string, int> g_reads;

// In-memory library: 10 source models, each with one arc in its root list.
void memory_source(const int32_t& /*external*/, const int32_t& /*index*/, const char*, const char*,
                   const char* name, const int32_t& slot, int32_t& status) {
  ++g_reads[name];
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  md_allocrec(slot, sizes, r, status);
  // This runs in the middle of md_symresolve, while another model is selected. The elements are
  // created in the selected model, so the new slot is selected for the build and the caller's
  // handle is put back at the end.
  int32_t saved = md_curhdl();
  md_select(slot);
  int32_t idx = 0, st = 0;
  ELEM_REF root{0, 0}, list{0, 0}, a{0, 0};
  const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, root, idx, st);
  el_create(ld, 0, list, idx, st);
  md_setrootent(1, 2, root, list, 0, st);
  a = make(3, 0, {0, 0, 1, 0, 1});
  el_addmember(list, 1, a, st);
  md_select(saved);
}

void BM_SymbolResolve(benchmark::State& state) {
  const int32_t entries = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    bench_store_start();
    el_symstart();
    el_symsetsource(memory_source);
    // Cleared in every iteration, or the counts would add up over the iterations and no longer
    // tell the reads of one resolve.
    g_reads.clear();
    int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF r{0, 0};
    int32_t st = 0, idx = 0, pos = 0;
    md_allocrec(1, sizes, r, st);
    md_select(1);
    ELEM_REF root{0, 0}, dt{0, 0};
    const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, td[8] = {3003, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, idx, st);
    for (int k = 0; k < 10; ++k) {
      std::string n = "SYM-" + std::to_string(k);
      mf_symtabadd(1, "", "", n.c_str(), pos, st);
    }
    // Twelve words come ahead of the entries, which take four each: entry 0 starts at 12 and entry
    // 999 at 4008, filling the 4012 words asked for.
    el_create(td, 12 + 4 * entries, dt, idx, st);
    md_setrootent(1, 3, root, dt, 0, st);
    for (int32_t k = 0; k < entries; ++k) {
      const int32_t w[4] = {
          0, static_cast<int32_t>(SYM_EXTERNAL | static_cast<uint32_t>(1 + k % 10)), 1, 0};
      el_putints(dt, 4, 12 + 4 * k, w);
    }
    el_symsetmode(1);
    state.ResumeTiming();
    md_symresolve(st);
    state.PauseTiming();
    int most = 0;
    for (const auto& kv : g_reads) most = kv.second > most ? kv.second : most;
    state.counters["reads_per_source"] = most;
    el_symsetsource(nullptr);
    // The clock has to run again before the iteration ends, because the library stops it itself
    // after the last one.
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SymbolResolve)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the namespace because it defines the program's main, of which there can be only
// one; it runs the benchmarks registered in every file linked with it.
BENCHMARK_MAIN();

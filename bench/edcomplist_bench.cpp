// Making 10^4 elements of one view members of a relation: the relation list routine (one
// look for the relation, the membership test of every element, batches of ten) against the
// creation of the relation and the insertions of the same batches made directly, in the
// same run. The relation is deleted again outside the timing.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_store.h"
#include "model/delete.h"
#include "regen/elcopyhelp.h"
#include "regen/parec.h"
#include "tasks/geometry/edrelmem.h"

namespace {

std::vector<ELEM_REF> start(int32_t n) {
  bench_store_start();
  blkall();
  md_hookstart();
  int32_t st = 0;
  md_hookinit(16, st);
  mf_storestart();
  strtdr("bench", &st);
  md_select(1);
  mf_curview("PV  ", st);
  std::vector<ELEM_REF> e;
  for (int32_t k = 0; k < n; ++k) {
    const double v[5] = {0.0, 1.0, 0.001 * k, 0.0, 1.0};
    int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0}, id = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, 5, v, id, r, st);
    e.push_back(r);
  }
  return e;
}

void BM_ComplistRoutine(benchmark::State& s) {
  const std::vector<ELEM_REF> e = start(static_cast<int32_t>(s.range(0)));
  const int32_t n = static_cast<int32_t>(e.size());
  for (auto _ : s) {
    ELEM_REF rel{0, 0};
    int32_t st = 0;
    ed_complist(n, e.data(), 0, 5, 0, 0, nullptr, rel, st);
    s.PauseTiming();
    if (st != 0) s.SkipWithError("ed_complist failed");
    el_delete(rel, st);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * n);
}

void BM_ComplistDirectBatches(benchmark::State& s) {
  const std::vector<ELEM_REF> e = start(static_cast<int32_t>(s.range(0)));
  const int32_t n = static_cast<int32_t>(e.size());
  for (auto _ : s) {
    ELEM_REF rel{0, 0};
    const int32_t rtype[2] = {3008, 0};
    int32_t st = 0;
    pa_elemref(rtype, 5, 0, 0, nullptr, rel, st);
    for (int32_t i = 0; i < n && st == 0; i += 10) {
      const int32_t m = n - i < 10 ? n - i : 10;
      el_addmembers(rel, m, 1000, e.data() + i, st);
    }
    s.PauseTiming();
    if (st != 0) s.SkipWithError("insertion failed");
    el_delete(rel, st);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * n);
}

BENCHMARK(BM_ComplistRoutine)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComplistDirectBatches)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// Unique names of groups copied into a model: every copy of a group named "GROUP" takes the
// next number, looked up through the name index of a batch, against the same namings
// scanning the model each time.
#include <benchmark/benchmark.h>

#include "bench_store.h"
#include "model/create.h"
#include "model/root.h"
#include "modelfile/mfnameidx.h"
#include "modelfile/mfnames.h"

namespace {

constexpr int32_t kOthers = 2000;  // elements of other types in the model

int32_t group_model() {
  bench_store_start();
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, r, st);
  md_select(1);
  for (int32_t k = 0; k < kOthers; ++k) bench_rawelem(1, 2, 4);
  return 1;
}

void name_groups(int32_t n, bool batch) {
  const int32_t h = group_model();
  if (batch) mf_nameidx_begin();
  for (int32_t k = 0; k < n; ++k) {
    const ELEM_REF g{h, bench_rawelem(h, 3012, 0)};
    int32_t st = 0;
    mf_uniqname(g, k % 2 == 0 ? "GROUP" : "2#GROUP", st);
  }
  if (batch) mf_nameidx_end();
}

void BM_UniqueGroupNamesIndexed(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) name_groups(n, true);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UniqueGroupNamesIndexed)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_UniqueGroupNamesScanned(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) name_groups(n, false);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UniqueGroupNamesScanned)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

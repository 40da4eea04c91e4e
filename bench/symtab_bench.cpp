// Symbol-table look-ups: instances finding the entries of their symbols through the
// table's index, against a std::unordered_map doing the same in the same run.
#include <benchmark/benchmark.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "bench_store.h"
#include "model/create.h"
#include "model/root.h"
#include "modelfile/symbols/mfsymtab.h"

namespace {

// A model whose symbol table holds `symbols` entries; returns its handle.
int32_t table_model(int32_t symbols) {
  // The function runs again for each size argument, so it starts the store anew before allocating
  // the model.
  bench_store_start();
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0;
  md_allocrec(MD_SLOT_SYMSRC, sizes, r, st);
  md_select(MD_SLOT_SYMSRC);
  int32_t idx = 0;
  ELEM_REF root{0, 0}, dt{0, 0};
  const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, td[8] = {3003, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, root, idx, st);
  el_create(td, 12, dt, idx, st);
  // The table element is tied to the root before any entry is added, because sym_addentry is given
  // the model's slot and not the table.
  md_setrootent(1, 3, root, dt, 0, st);
  for (int32_t k = 0; k < symbols; ++k) {
    int32_t e = 0;
    // An entry's key is the triple (k % 2, k, k % 7). Since k differs each time, no two entries
    // are equal; k = 9 gives (1, 9, 2).
    sym_addentry(MD_SLOT_SYMSRC, 0, k % 2, k, k % 7, e, st);
  }
  return MD_SLOT_SYMSRC;
}

// Draws n symbol numbers from 0 to symbols - 1, with repeats, so each one has an entry to find.
// The fixed seed gives both benchmarks the same list for the same n. symbols must be at least 1,
// or the distribution's range is invalid.
std::vector<int32_t> instances(int32_t n, int32_t symbols) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> pick(0, symbols - 1);
  std::vector<int32_t> v(static_cast<size_t>(n));
  for (int32_t& k : v) k = pick(rng);
  return v;
}

void BM_SymbolTableLookups(benchmark::State& state) {
  const int32_t symbols = 1000, n = static_cast<int32_t>(state.range(0));
  const int32_t m = table_model(symbols);
  const std::vector<int32_t> inst = instances(n, symbols);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t k : inst) {
      int32_t e = 0, st = 0;
      // The triple must be formed just as in table_model, or the look-ups would measure misses.
      sym_findentry(m, 0, k % 2, k, k % 7, e, st);
      sum += e;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SymbolTableLookups)->Arg(2500)->Arg(5000)->Arg(10000);

void BM_SymbolTableLookupsHashMap(benchmark::State& state) {
  const int32_t symbols = 1000, n = static_cast<int32_t>(state.range(0));
  std::unordered_map<uint64_t, int32_t> map;
  for (int32_t k = 0; k < symbols; ++k) {
    // Packs the same triple into 64 bits: the number with the SYM_VIEWS bit for odd k in the upper
    // half, k % 7 in the lower. For k = 9 that is SYM_VIEWS | 9 above and 2 below.
    const uint64_t key =
        static_cast<uint64_t>((k % 2 != 0 ? SYM_VIEWS : 0u) | static_cast<uint32_t>(k)) << 32 |
        static_cast<uint32_t>(k % 7);
    // Values start at 4, so a hit always adds something to the sum, while a miss adds 0.
    map.emplace(key, k + 4);
  }
  const std::vector<int32_t> inst = instances(n, symbols);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t k : inst) {
      // The key is built inside the timed loop on purpose of comparison: forming it is part of
      // each look-up.
      const uint64_t key =
          static_cast<uint64_t>((k % 2 != 0 ? SYM_VIEWS : 0u) | static_cast<uint32_t>(k)) << 32 |
          static_cast<uint32_t>(k % 7);
      auto it = map.find(key);
      sum += it == map.end() ? 0 : it->second;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SymbolTableLookupsHashMap)->Arg(2500)->Arg(5000)->Arg(10000);

}  // namespace

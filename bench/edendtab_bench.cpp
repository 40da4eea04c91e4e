// The lookup of the end-point table on tables of 10^4 and 10^5 elements against a linear
// scan of the same entries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/memory.h"
#include "base/units.h"
#include "bench_store.h"
#include "tasks/geometry/edendtab.h"

namespace {

// Times ed_endfind on the end-point table against a linear scan that applies a tolerance test to
// the same entries. fill generates the sorted entries, keeps them in a vector and copies them into
// pool storage described by the shared EDENDTAB; the lookup uses that table, the scan only the
// vector. The tolerance, drwunits.pttol, has to be set before the timed loop, and ed_endtab is
// called with 2 once the loop is done.
const int32_t* pool() { return static_cast<const int32_t*>(static_cast<void*>(arena_base())); }

// A sorted table of 2n random ends in [0, 1000)^2, and the query points (ends of it).
std::vector<EDENDENT> fill(int32_t n) {
  // The fixed seed gives both benchmarks the same table for a given n.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.0f, 1000.0f);
  std::vector<EDENDENT> v(static_cast<std::size_t>(2 * n));
  // Consecutive entries share an element: i = 0 and 1 get 1, i = 2 and 3 get 2, so no reference
  // equals the {0, 0} passed as skip.
  for (int32_t i = 0; i < 2 * n; ++i) v[static_cast<std::size_t>(i)] = {u(rng), u(rng), ELEM_REF{1, i / 2 + 1}};
  std::sort(v.begin(), v.end(), [](const EDENDENT& a, const EDENDENT& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  int32_t index = 0, st = 0;
  ut_getarr(0, 8 * n + 4, pool(), index, st);
  EDENDTAB.pool = index;
  EDENDTAB.first = 1;
  EDENDTAB.count = 2 * n;
  // ed_endent counts from 1, the vector from 0.
  for (int32_t k = 1; k <= 2 * n; ++k) *ed_endent(k) = v[static_cast<std::size_t>(k - 1)];
  return v;
}

// Returns 0 for a single match, 1 as soon as a second is met, with f still holding the first, and
// 2 for none.
int32_t scan(const std::vector<EDENDENT>& v, const float* p, const ELEM_REF& skip, ELEM_REF& f) {
  const double tol = drwunits.pttol;
  int32_t hits = 0;
  for (const EDENDENT& e : v) {
    if (e.elem.off == skip.off && e.elem.hdl == skip.hdl) continue;
    if (std::fabs(static_cast<double>(p[0]) - e.x) <= tol && std::fabs(static_cast<double>(p[1]) - e.y) <= tol) {
      if (++hits == 2) return 1;
      f = e.elem;
    }
  }
  return hits == 0 ? 2 : 0;
}

void BM_EndFind(benchmark::State& state) {
  bench_model1();
  drwunits.pttol = 0.0001;
  const std::vector<EDENDENT> v = fill(static_cast<int32_t>(state.range(0)));
  std::size_t q = 0;
  for (auto _ : state) {
    // 7919 shares no factor with 20,000 or 200,000, so the queries jump about the table and reach
    // every entry before repeating one.
    const EDENDENT& e = v[(q += 7919) % v.size()];
    const float p[2] = {e.x, e.y};
    ELEM_REF f{0, 0};
    int32_t st = 0;
    ed_endfind(ELEM_REF{0, 0}, p, f, st);
    benchmark::DoNotOptimize(st);
  }
  int32_t two = 2, st = 0;
  ed_endtab(two, st);
}

void BM_LinearScan(benchmark::State& state) {
  bench_model1();
  drwunits.pttol = 0.0001;
  const std::vector<EDENDENT> v = fill(static_cast<int32_t>(state.range(0)));
  std::size_t q = 0;
  for (auto _ : state) {
    const EDENDENT& e = v[(q += 7919) % v.size()];
    const float p[2] = {e.x, e.y};
    ELEM_REF f{0, 0};
    benchmark::DoNotOptimize(scan(v, p, ELEM_REF{0, 0}, f));
  }
  int32_t two = 2, st = 0;
  ed_endtab(two, st);
}

BENCHMARK(BM_EndFind)->Arg(10000)->Arg(100000);
BENCHMARK(BM_LinearScan)->Arg(10000)->Arg(100000);

}  // namespace

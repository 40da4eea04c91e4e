// Element deletion: deleting one element referenced by n composites (the back-reference
// close-up), and creating then deleting n elements in random order, each beside the same
// count of std::vector operations in the same run. Doubling n should double the time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "bench_store.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/hooks.h"
#include "model/model.h"
#include "modelfile/mfstore.h"
#include "raster/rasstate.h"

namespace {

// Starts the store afresh and makes slot 1 the selected model. The delete benchmarks call it in
// each iteration with the clock stopped, so elements left by one iteration do not burden the next.
// The result is the slot number, 1.
int32_t start_model() {
  bench_store_start();
  int32_t st = 0;
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  md_allocrec(1, sizes, ref, st);
  md_select(1);
  return 1;
}

// Creates an element of the given type and subtype with n passed on as its size argument, and
// returns the reference that el_create fills in.
ELEM_REF make(int32_t type, int32_t sub, int32_t n) {
  int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t idx = 0, st = 0;
  el_create(d, n, r, idx, st);
  return r;
}

// Only the single el_delete is timed. Before it, n elements of type 3018 each take x as their one
// member, so deleting x has n references to deal with. The deletion uses x up, so the whole
// arrangement is rebuilt for each iteration.
void BM_DeleteDependants(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    start_model();
    ELEM_REF x = make(3, 0, 4);
    for (int32_t i = 0; i < n; ++i) {
      ELEM_REF g = make(3018, 1, 0);
      int32_t st = 0;
      el_insrels(g, 1, 0, &x, st);
    }
    state.ResumeTiming();
    int32_t st = 0;
    el_delete(x, st);
    benchmark::DoNotOptimize(st);
  }
  // Counting n items per deletion turns the rate into references per second, which stays level
  // across the sizes if the cost is linear.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DeleteDependants)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same count of erasures from the front of a vector of references, closed up by one
// pass (what a list release costs) beside it.
void BM_DeleteDependantsVector(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    std::vector<int32_t> refs(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) refs[static_cast<std::size_t>(i)] = i + 1;
    int64_t sum = 0;
    for (int32_t r : refs) sum += r;
    refs.clear();
    // Handing over the sum keeps the compiler from dropping the pass over refs.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DeleteDependantsVector)->Arg(2500)->Arg(5000)->Arg(10000);

void BM_CreateDeleteRandom(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  // The generator is seeded once per run, outside the loop, so successive iterations delete in
  // different orders while every run repeats the same sequence. The vector version uses the same
  // seed and count.
  std::mt19937 rng(7);
  for (auto _ : state) {
    state.PauseTiming();
    start_model();
    std::vector<ELEM_REF> made;
    made.reserve(static_cast<std::size_t>(n));
    state.ResumeTiming();
    for (int32_t i = 0; i < n; ++i) made.push_back(make(3, 0, 4));
    // The shuffle falls inside the timed part here and in the vector version, so it weighs on
    // both.
    std::shuffle(made.begin(), made.end(), rng);
    int32_t st = 0;
    for (const ELEM_REF& e : made) el_delete(e, st);
    benchmark::DoNotOptimize(st);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateDeleteRandom)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_CreateDeleteRandomVector(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::mt19937 rng(7);
  for (auto _ : state) {
    std::vector<std::vector<int32_t>> made;
    made.reserve(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) made.emplace_back(15, i);
    std::vector<int32_t> order(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);
    // clear() only sets the size to zero; the blocks are given back when made leaves scope, which
    // still counts in the iteration's time.
    for (int32_t i : order) made[static_cast<std::size_t>(i)].clear();
    benchmark::DoNotOptimize(made.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateDeleteRandomVector)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

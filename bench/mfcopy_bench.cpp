// Model copy: relinking the copies of n elements (a third of them dimensions measuring two
// lines each) against the plain copier pass that fills the copy map, and a mirrored, placed
// copy against the plain one, in the same run. Doubling n should double the times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_store.h"
#include "model/create.h"
#include "model/vsrel.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/copy/mfxform.h"
#include "regen/elcopy.h"

namespace {

constexpr int32_t kSource = 1, kTarget = 2;

ELEM_REF make(int32_t type, int32_t sub, int32_t n, const double* v) {
  int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t idx = 0, st = 0;
  el_create(d, n, r, idx, st);
  if (st == 0 && v != nullptr) el_putpts(r, n, 0, v);
  return r;
}

// The source model: n / 3 groups of two lines and a dimension on them (with dims 0: two
// lines and an arc); and an empty target.
std::vector<ELEM_REF> build(int32_t n, bool dims = true) {
  blkall();
  bench_store_start();
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(kSource, sizes, ref, st);
  md_allocrec(kTarget, sizes, ref, st);
  md_select(kSource);
  std::vector<ELEM_REF> src;
  src.reserve(static_cast<std::size_t>(n));
  for (int32_t i = 0; i + 3 <= n; i += 3) {
    const double a[5] = {0, 1, static_cast<double>(i), 0, 10};
    const double b[5] = {1, 0, static_cast<double>(i), 0, 10};
    const double c[5] = {static_cast<double>(i), 0, 1, 0.5, 2.0};
    ELEM_REF l1 = make(2, 0, 5, a), l2 = make(2, 0, 5, b);
    ELEM_REF d = dims ? make(3015, 1, 1, nullptr) : make(3, 0, 5, c);
    if (dims) {
      const ELEM_REF pair[2] = {l1, l2};
      el_linkvset(3, 0, d, 2, 0, pair, st);
    }
    src.insert(src.end(), {l1, l2, d});
  }
  // The copies join the chains of the target's main view.
  md_select(kTarget);
  bench_mainview();
  return src;
}

// placed: every copy is moved onto the placement; a mirrored copy (mode 6) is also
// mirrored about an axis.
void copy_all(const std::vector<ELEM_REF>& src, int32_t mode, bool placed) {
  int32_t st = 0;
  mf_vsetinit(mode, st);
  const double pl[5] = {1.0, 2.0, std::cos(0.5), std::sin(0.5), 1.0};
  const double par[3] = {4.0, 5.0, 1.0};
  double m[6];
  mf_openel4(1, pl, par, m, st);
  const double params[4] = {1.0, 0.0, 0.0, 0.0};
  double mirror[7];
  mirror[0] = 4.0, mirror[1] = 5.0, mirror[2] = std::cos(1.0), mirror[3] = std::sin(1.0);
  mirror[4] = 1.0, mirror[5] = 1.0, mirror[6] = 2.0;
  for (const ELEM_REF& e : src) {
    ELEM_REF c{0, 0};
    el_copyrec(2, e, c, st);
    if (placed) {
      ELEM_REF r{0, 0};
      mf_xfelement(11000, 0, params, m, c, r, st);
      if (mode == 6) mf_openel2(mirror, c, st);
    }
  }
}

// One copy of n elements per iteration, the build paused. relink: the copies are relinked
// (mf_vsetmain) inside the timing; otherwise the copy map is emptied outside it. dims:
// dimensions (else arcs) as every third element.
void copy_run(benchmark::State& state, int32_t mode, bool placed, bool relink, bool dims) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<ELEM_REF> src = build(n, dims);
    state.ResumeTiming();
    copy_all(src, mode, placed);
    if (relink) {
      int32_t st = 0;
      mf_vsetmain(mode, st);
      benchmark::DoNotOptimize(st);
    } else {
      state.PauseTiming();
      mf_vsmapstart();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_CopyPass(benchmark::State& state) {
  copy_run(state, 1, false, false, true);
}
void BM_CopyAndRelink(benchmark::State& state) {
  copy_run(state, 1, false, true, state.range(1) != 0);
}
void BM_PlacedCopy(benchmark::State& state) {
  copy_run(state, 1, true, true, state.range(1) != 0);
}
// Dimensions are looked up member by member over the whole element array (el_dimparts),
// so a model of dimensions is measured at the smaller sizes only.
void BM_MirroredPlacedCopy(benchmark::State& state) {
  copy_run(state, 6, true, true, state.range(1) != 0);
}

}  // namespace

BENCHMARK(BM_CopyPass)->Arg(25002)->Arg(50001)->Arg(100002)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAndRelink)
    ->Args({25002, 1})
    ->Args({50001, 1})
    ->Args({100002, 1})
    ->Args({25002, 0})
    ->Args({50001, 0})
    ->Args({100002, 0})
    ->Unit(benchmark::kMillisecond);
// The placed copies: three sizes of lines and arcs, two of dimensions.
void placed_sizes(benchmark::internal::Benchmark* b) {
  b->Args({25002, 0})->Args({50001, 0})->Args({100002, 0})->Args({6000, 1})->Args({12000, 1});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PlacedCopy)->Apply(placed_sizes);
BENCHMARK(BM_MirroredPlacedCopy)->Apply(placed_sizes);

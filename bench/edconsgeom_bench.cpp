// The meeting point of two conic chains through ed_consgeom (classing, dispatch, the cubic
// search and the nearest choice), against one call of the cubic search over the same
// chains, for chains of 30 and 200 plain cubic segments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_store.h"
#include "curves/segments/xcubcub.h"
#include "tasks/geometry/edconsgeom.h"

namespace {

// A chain (12/4) of n Hermite segments along f over x in [0, 10].
template <typename F, typename D>
ELEM_REF chain(int32_t n, F f, D df) {
  const double h = 10.0 / n;
  std::vector<double> v = {1, 0.0, static_cast<double>(n), 1.0};
  for (int32_t i = 0; i < n; ++i) {
    const double x0 = i * h, x1 = x0 + h;
    for (double w : {x0, f(x0), h, h * df(x0), 1.0, 0.0, 1.0, 0.0, h, h * df(x1)}) v.push_back(w);
  }
  v.push_back(10.0);
  v.push_back(f(10.0));
  return bench_dblelem(12, 4, v);
}

// A wave and a slanted chain that cross it a few times.
struct Pair {
  ELEM_REF a, b;
};
Pair make_pair(int32_t na, int32_t nb) {
  bench_model1();
  Pair p;
  p.a = chain(na, [](double x) { return std::sin(0.9 * x); },
              [](double x) { return 0.9 * std::cos(0.9 * x); });
  p.b = chain(nb, [](double x) { return 0.12 * x - 0.5; }, [](double) { return 0.12; });
  return p;
}

void BM_ConsGeomConicConic(benchmark::State& state) {
  const Pair p = make_pair(static_cast<int32_t>(state.range(0)),
                           static_cast<int32_t>(state.range(1)));
  const double ra[2] = {6.0, 0.2}, rb[2] = {6.0, 0.2};
  double pt[2] = {0, 0};
  int32_t st = 0;
  for (auto _ : state) {
    ed_consgeom(p.a, p.b, ra, rb, pt, st);
    benchmark::DoNotOptimize(pt);
  }
  state.counters["status"] = st;
  state.counters["x"] = pt[0];
}

void BM_CubCubOnce(benchmark::State& state) {
  const int32_t na = static_cast<int32_t>(state.range(0)), nb = static_cast<int32_t>(state.range(1));
  const Pair p = make_pair(na, nb);
  // As ed_consgeom calls it: the chain with more segments first.
  const bool swap = na < nb;
  const ELEM_REF& e1 = swap ? p.b : p.a;
  const ELEM_REF& e2 = swap ? p.a : p.b;
  const int32_t n1 = swap ? nb : na, n2 = swap ? na : nb;
  CXREC table[10];
  int32_t count = 0, full = 0;
  for (auto _ : state) {
    crv_xcubcub(e1, 1, n1, 0.0, 1.0, 0.0, e2, 1, n2, 0.0, 1.0, 0.0, 10, 0.000001, count, table,
                full);
    benchmark::DoNotOptimize(table);
  }
  state.counters["found"] = count;
}

BENCHMARK(BM_ConsGeomConicConic)->Args({30, 30})->Args({200, 200})->Args({30, 200});
BENCHMARK(BM_CubCubOnce)->Args({30, 30})->Args({200, 200})->Args({30, 200});

}  // namespace

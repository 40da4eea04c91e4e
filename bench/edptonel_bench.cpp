// The nearest perpendicular foot on chains of 4, 30 and 200 plain cubic segments, against a
// direct loop over the same chain that samples 100 points a segment and refines the best
// sample by Newton steps on the foot condition.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_store.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "tasks/edptonel.h"

namespace {

double hval(const double* c, double t, const double* P, double* pt, double* der) {
  const double zero = 0.0;
  el_geom3011b(t, c, zero, pt, der);
  return der[0] * (pt[0] - P[0]) + der[1] * (pt[1] - P[1]);
}

// The reference: 100 samples a segment, the nearest sample refined by Newton on
// h(t) = C'(t) . (C(t) - P) with a difference quotient for h'.
double direct(const ELEM_REF& e, int32_t n, const double* P, double* best_pt) {
  double best = 1e300, bt = 0;
  int32_t bk = 1;
  std::vector<double> coef(static_cast<std::size_t>(12 * n));
  for (int32_t k = 1; k <= n; ++k) {
    double* c = &coef[static_cast<std::size_t>(12 * (k - 1))];
    el_geom3011(e, k, c);
    el_geom3011c(c, c);
    for (int i = 0; i <= 100; ++i) {
      double pt[2], der[2];
      const double t = i / 100.0, zero = 0.0;
      el_geom3011b(t, c, zero, pt, der);
      const double d = (pt[0] - P[0]) * (pt[0] - P[0]) + (pt[1] - P[1]) * (pt[1] - P[1]);
      if (d < best) best = d, bt = t, bk = k;
    }
  }
  const double* c = &coef[static_cast<std::size_t>(12 * (bk - 1))];
  double pt[2], der[2];
  for (int it = 0; it < 8; ++it) {
    const double h = hval(c, bt, P, pt, der), step = 1e-7;
    const double dh = (hval(c, bt + step, P, pt, der) - hval(c, bt - step, P, pt, der)) / (2 * step);
    if (dh == 0.0) break;
    bt -= h / dh;
    if (bt < 0.0) bt = 0.0;
    if (bt > 1.0) bt = 1.0;
  }
  hval(c, bt, P, best_pt, der);
  return bt;
}

void BM_PtOnElemMask0(benchmark::State& state) {
  bench_model1();
  const int32_t n = static_cast<int32_t>(state.range(0));
  const ELEM_REF e = bench_wave(n);
  const double P[2] = {0.37 * n, 1.9};
  for (auto _ : state) {
    double pt[2], tan[2], t = 0;
    int32_t seg = 0, st = 0;
    ed_ptonelem(0, P, e, P, pt, tan, seg, t, st);
    benchmark::DoNotOptimize(pt);
  }
}

void BM_DirectSampleNewton(benchmark::State& state) {
  bench_model1();
  const int32_t n = static_cast<int32_t>(state.range(0));
  const ELEM_REF e = bench_wave(n);
  const double P[2] = {0.37 * n, 1.9};
  double ref[2], pt[2], tan[2], t = 0;
  int32_t seg = 0, st = 0;
  ed_ptonelem(0, P, e, P, pt, tan, seg, t, st);
  for (auto _ : state) {
    direct(e, n, P, ref);
    benchmark::DoNotOptimize(ref);
  }
  // Both answers, to check they agree (distance of the two points).
  state.counters["apart"] = std::hypot(ref[0] - pt[0], ref[1] - pt[1]);
}

BENCHMARK(BM_PtOnElemMask0)->Arg(4)->Arg(30)->Arg(200);
BENCHMARK(BM_DirectSampleNewton)->Arg(4)->Arg(30)->Arg(200);

}  // namespace

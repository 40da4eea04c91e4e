// The order-4 Bernstein table (values and derivatives divided by their factorials) against
// the closed forms written out for the same parameters.
#include <benchmark/benchmark.h>

#include "curves/splbasis.h"

namespace {

void BM_CubbasisOrder4(benchmark::State& state) {
  double t[16];
  int32_t st = 0;
  double s = 0.0;
  for (auto _ : state) {
    s = s < 1.0 ? s + 0.001 : 0.0;
    spl_cubbasis(1.0, 3, 4, s, 0, nullptr, 0, st, t, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_CubbasisOrder4);

void BM_BernsteinWrittenOut(benchmark::State& state) {
  double t[16];
  double s = 0.0;
  for (auto _ : state) {
    s = s < 1.0 ? s + 0.001 : 0.0;
    benchmark::DoNotOptimize(s);
    const double u = 1.0 - s;
    t[12] = u * u * u, t[13] = 3 * s * u * u, t[14] = 3 * s * s * u, t[15] = s * s * s;
    t[8] = -3 * u * u, t[9] = 3 * u * (1 - 3 * s), t[10] = 3 * s * (2 - 3 * s), t[11] = 3 * s * s;
    t[4] = 3 * u, t[5] = -3 * (2 - 3 * s), t[6] = 3 * (1 - 3 * s), t[7] = 3 * s;
    t[0] = -1, t[1] = 3, t[2] = -3, t[3] = 1;
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_BernsteinWrittenOut);

}  // namespace

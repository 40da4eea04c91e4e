// The dense solver on a 3 x 3 system in mode 1 (the patch solver's Newton step) against
// Cramer's rule written out for the same system.
#include <benchmark/benchmark.h>

#include <cstring>

#include "curves/spllinsys.h"

namespace {

const double kA[9] = {4, 1, 2, 1, 5, 1, 2, 1, 6};  // column-major
const double kB[3] = {7, 8, 9};

void BM_LinsysMode1(benchmark::State& state) {
  double a[9], b[3], x[3], w[9], u[3], beta[3];
  int32_t flags[3], st = 0, rank = 0;
  for (auto _ : state) {
    std::memcpy(a, kA, sizeof a);
    std::memcpy(b, kB, sizeof b);
    spl_linsys(1, flags, 3, 3, 1, 1e-12, 3, a, 3, b, 3, x, st, rank, w, u, beta);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_LinsysMode1);

void BM_Cramer3(benchmark::State& state) {
  double a[9], b[3], x[3];
  for (auto _ : state) {
    std::memcpy(a, kA, sizeof a);
    std::memcpy(b, kB, sizeof b);
    benchmark::DoNotOptimize(a);
    auto det = [](const double* c0, const double* c1, const double* c2) {
      return c0[0] * (c1[1] * c2[2] - c1[2] * c2[1]) - c1[0] * (c0[1] * c2[2] - c0[2] * c2[1]) +
             c2[0] * (c0[1] * c1[2] - c0[2] * c1[1]);
    };
    const double d = det(a, a + 3, a + 6);
    x[0] = det(b, a + 3, a + 6) / d;
    x[1] = det(a, b, a + 6) / d;
    x[2] = det(a, a + 3, b) / d;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Cramer3);

}  // namespace

// The line and patch intersection on one bicubic patch for random lines (about half of them
// meeting the patch), against evaluating the same patch on a 10 x 10 grid, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "curves/srfeval.h"
#include "curves/surfaces/splnet.h"
#include "curves/surfaces/splpatch.h"

namespace {

constexpr int32_t kLines = 256;

struct Setup {
  std::vector<double> P = std::vector<double>(16 * 3);
  std::vector<double> C = std::vector<double>(16 * 3);
  std::vector<double> O, D;
  Setup() {
    for (int32_t j = 0; j < 4; ++j)
      for (int32_t i = 0; i < 4; ++i) {
        double* p = &P[(i + 4 * j) * 3];
        p[0] = i / 3.0, p[1] = j / 3.0, p[2] = 0.3 * std::sin(1.0 + i + 2.0 * j);
      }
    bsp_cubeval2(4, 4, 3, P.data(), nullptr, C.data());
    std::mt19937 g(1);
    // Lines through a point of [-0.2, 1.2]^2 at height 0: about half meet the patch.
    std::uniform_real_distribution<double> X(-0.2, 1.2), T(-0.3, 0.3);
    for (int32_t k = 0; k < kLines; ++k) {
      const double d[3] = {T(g), T(g), -1.0};
      O.insert(O.end(), {X(g) - 2 * d[0], X(g) - 2 * d[1], 2.0});
      D.insert(D.end(), {d[0], d[1], d[2]});
    }
  }
};
Setup& setup() {
  static Setup s;
  return s;
}

void BM_LinePatch(benchmark::State& state) {
  Setup& s = setup();
  SPLHIT hits[16];
  double t[16], coef[48];
  int64_t met = 0;
  for (auto _ : state) {
    for (int32_t k = 0; k < kLines; ++k) {
      int32_t cf = 0, count = 0, st = 0;
      double ua = 0, ub = 1, va = 0, vb = 1;
      SPLPLANE A{}, B{};
      spl_linepatch(0, 3, 4, 4, 0, 0, s.P.data(), cf, ua, ub, va, vb, &s.O[3 * k], &s.D[3 * k], 0,
                    A, B, 1e-6, 16, count, hits, coef, st, t);
      met += count > 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["met"] = benchmark::Counter(double(met) / double(state.iterations() * kLines));
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LinePatch);

void BM_PatchGrid10x10(benchmark::State& state) {
  Setup& s = setup();
  double T[4 * 3];
  for (auto _ : state) {
    for (int32_t k = 0; k < kLines; ++k)
      for (int32_t i = 0; i < 10; ++i)
        for (int32_t j = 0; j < 10; ++j) {
          int32_t od = 0;
          spl_patchpoly(2, 2, 4, 4, 0, 0, 3, i / 9.0, j / 9.0, s.C.data(), od, T);
          benchmark::DoNotOptimize(T);
        }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PatchGrid10x10);

}  // namespace

BENCHMARK_MAIN();

// Nearest surface points with the kernel's real steps (line hits, iso-curve candidates and
// their temporary curves, the Newton projection and the fall-back) on a bicubic surface of
// 10 x 10 patches, per point, against the line intersection along one line alone on the same
// surface and points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "bench_curvemodel.h"
#include "bench_support.h"
#include "curves/surfaces/spllinesrf.h"
#include "curves/surfaces/srfsolve.h"
#include "modelfile/vectol.h"

namespace {

struct Data {
  std::vector<int32_t> hold;
  std::vector<std::array<double, 3>> pts;
  Data() {
    bench_curve_model();
    vectol.coincide = 1e-4;
    vectol.coincide2 = 1e-3;
    vectol.zerolen = 1e-8;
    hold = BenchBicubic(13, 0.4).hold;  // 10 spans each way
    std::mt19937 rng(151);
    std::uniform_real_distribution<double> x(0.5, 9.5), h(0.2, 1.0);
    for (int q = 0; q < 500; ++q) pts.push_back({x(rng), x(rng), h(rng)});
  }
};
Data& data() {
  static Data d;
  return d;
}

const double kTol[3] = {1e-4, 1e-4, 1e-4};

void BM_SolvDrvRealSteps(benchmark::State& state) {
  Data& d = data();
  spl_solvsetsteps(nullptr);
  SRFCACHE cache;
  const double z[3] = {0, 0, 0};
  double sol[14 * 2];
  std::size_t i = 0;
  int64_t found = 0;
  for (auto _ : state) {
    const auto& p = d.pts[i++ % d.pts.size()];
    int32_t count = 0, status = 0;
    double dmin = 0;
    bsp_solvdrv(0, p.data(), d.hold.data(), kTol, 1, z, z, cache, count, sol, dmin, 3, status);
    found += count;
    benchmark::DoNotOptimize(sol[0]);
  }
  state.counters["found"] =
      benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SolvDrvRealSteps);

// The intersection the kernel runs first: the line through P along the first fixed
// direction, with the kernel's tolerance and room.
void BM_LineSrfOneLine(benchmark::State& state) {
  Data& d = data();
  const double tol[2] = {std::fmax(0.001 * drwunits.upi, kTol[1]), 0.0};
  double hits[14 * 10];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = d.pts[i++ % d.pts.size()];
    int32_t count = 10, status = 0;
    spl_linesrf(11, p.data(), SOLV_D1, d.hold.data(), tol, count, hits, status);
    benchmark::DoNotOptimize(hits[0]);
  }
}
BENCHMARK(BM_LineSrfOneLine);

}  // namespace

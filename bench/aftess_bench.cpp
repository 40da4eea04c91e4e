// Tessellation of a 200-segment chain, against evaluating the same parameters of the same
// segments directly into the same single-precision arrays.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_store.h"
#include "model/geom.h"
#include "regen/aftess.h"

namespace {

constexpr int32_t kSegs = 200;
constexpr float kTol = 0.02f;

ELEM_REF chain() {
  bench_model1();
  // Four leading values, ten for each segment and the closing end point make 2006 values. The
  // alternating sign of the 2.0 lets neighbouring segments meet without a corner.
  std::vector<double> v = {1, 0.0, static_cast<double>(kSegs), 1.0};
  for (int32_t i = 0; i < kSegs; ++i)
    for (double x : {1.0 * i, 0.0, 1.0, (i % 2 == 0) ? 2.0 : -2.0, 1.0, 0.0, 1.0, 0.0, 1.0,
                     (i % 2 == 0) ? -2.0 : 2.0})
      v.push_back(x);
  v.push_back(kSegs);
  v.push_back(0.0);
  return bench_dblelem(12, 4, v);
}

void BM_AfCurveTess(benchmark::State& state) {
  const ELEM_REF e = chain();
  std::vector<float> xs(AF_TESSMAX), ys(AF_TESSMAX);
  int32_t count = 0;
  for (auto _ : state) {
    af_curvetess(e, AF_TESSMAX, kTol, count, xs.data(), ys.data());
    benchmark::DoNotOptimize(xs.data());
  }
  // The number of points from the last run is reported so that the time can be set against the
  // amount of output.
  state.counters["points"] = count;
}

void BM_Geom3011bSameParams(benchmark::State& state) {
  const ELEM_REF e = chain();
  // The piece count of every segment, as the tessellation chose it.
  std::vector<int32_t> pieces(kSegs + 1);
  for (int32_t k = 1; k <= kSegs; ++k) {
    double v[12];
    el_geom3011(e, k, v);
    float f[12];
    // The count is chosen on single-precision values, so the doubles are narrowed before the call.
    for (int j = 0; j < 12; ++j) f[j] = static_cast<float>(v[j]);
    std::vector<float> xs(AF_TESSMAX), ys(AF_TESSMAX);
    int32_t n = 0, st = 0;
    // Each segment is tessellated alone with n starting from zero, so n belongs to this segment
    // only and can be stored under its number.
    af_cubtess(AF_TESSMAX, kTol, &f[0], &f[10], &f[2], &f[8], f[4], f[5], f[6], f[7], 0.0f, 1.0f, 1,
               n, xs.data(), ys.data(), st);
    pieces[static_cast<std::size_t>(k)] = n;
  }
  std::vector<float> xs(AF_TESSMAX), ys(AF_TESSMAX);
  for (auto _ : state) {
    int32_t count = 0;
    const double none = 0.0;
    for (int32_t k = 1; k <= kSegs; ++k) {
      double v[12], c[12];
      el_geom3011(e, k, v);
      // The conversion is needed once a segment; every point of the segment is then evaluated from
      // c.
      el_geom3011c(v, c);
      const int32_t n = pieces[static_cast<std::size_t>(k)];
      // A segment starts where the one before it ended, so only the first emits j = 0. Three
      // segments of 8 pieces would give 9 + 8 + 8 = 25 points. The test on count keeps the writes
      // inside the arrays.
      for (int32_t j = k == 1 ? 0 : 1; j <= n && count < AF_TESSMAX; ++j) {
        double p[2], d[2];
        el_geom3011b(static_cast<double>(j) / n, c, none, p, d);
        xs[static_cast<std::size_t>(count)] = static_cast<float>(p[0]);
        ys[static_cast<std::size_t>(count)] = static_cast<float>(p[1]);
        ++count;
      }
    }
    benchmark::DoNotOptimize(xs.data());
  }
}

}  // namespace

BENCHMARK(BM_AfCurveTess);
BENCHMARK(BM_Geom3011bSameParams);

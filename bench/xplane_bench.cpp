// Plane crossings of a 1000-span cubic crossing the plane 50 times against fetching the
// Bezier points of its 1000 spans alone: the cost of the distance tests and the searches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "curves/approx/splconv.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splspan.h"
#include "modelfile/vectol.h"

namespace {

constexpr int32_t kSpans = 1000;

struct Curve {
  std::vector<int32_t> hold;
  Curve() {
    const int32_t n = kSpans + 3;
    std::vector<double> knots, cp;
    for (int32_t i = 0; i < n + 2; ++i)
      knots.push_back(std::fmin(std::fmax(i - 2.0, 0.0), double(kSpans)));
    // y = sin over periods of 40 spans; the plane y = 0.1 is crossed twice in each.
    for (int32_t i = 0; i < n; ++i)
      cp.insert(cp.end(), {double(i), std::sin(2 * M_PI * (i - 1.5) / 40.0), 0.0});
    hold.assign(12 + 20000, 0);
    hold[2] = 20000;
    int32_t st = 0;
    crv_newcurve(3, hold.data(), 4, 0, 3, n, knots.data(), cp.data(), st);
  }
};
Curve& curve() {
  static Curve c;
  return c;
}

void BM_Xplane(benchmark::State& state) {
  Curve& c = curve();
  vectol.coincide = 1e-9;
  vectol.merge = 1e-9;
  std::vector<double> rec(8 * 3 * kSpans);
  int32_t count = 0, st = 0;
  for (auto _ : state) {
    rec[0] = 0;
    rec[1] = 1;
    rec[2] = 0;
    rec[3] = 0.1;
    bsp_xplane(11, c.hold.data(), ELEM_REF{0, 0}, 5, rec.data(), count, st);
    benchmark::DoNotOptimize(rec[7]);
  }
  if (count != 50 || st != 0) state.SkipWithError("not 50 crossings");
  state.counters["crossings"] = count;
}
BENCHMARK(BM_Xplane)->Unit(benchmark::kMicrosecond);

void BM_GetdataAlone(benchmark::State& state) {
  Curve& c = curve();
  double knots[3 * BSP_MAXORDER], pts[2 * BSP_MAXSPAN];
  for (auto _ : state) {
    int32_t prev = 0, count = 0;
    for (int32_t s = 1; s <= kSpans; ++s) spl_getdata(c.hold.data(), s, prev, count, knots, pts);
    benchmark::DoNotOptimize(pts[0]);
  }
}
BENCHMARK(BM_GetdataAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

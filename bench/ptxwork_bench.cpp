// The conversion step's nearest point on a 100-span cubic against the span search called
// directly with work space of the same size: the wrapper's own cost.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "curves/approx/splconv.h"
#include "curves/approx/splptx.h"
#include "curves/splrec.h"

namespace {

struct Curve {
  std::vector<int32_t> hold;
  std::vector<std::array<double, 3>> pts;
  // Builds a cubic (order 4) with 103 poles. The n + 2 = 105 knots are i - 2 held within 0 to 100:
  // 0, 0, 0, 1, 2 and so on to 99, 100, 100, 100, which gives 100 spans with each end knot three
  // times.
  Curve() {
    const int32_t n = 103;
    std::vector<double> knots, cp;
    for (int32_t i = 0; i < n + 2; ++i) knots.push_back(std::fmin(std::fmax(i - 2.0, 0.0), 100.0));
    for (int32_t i = 0; i < n; ++i) cp.insert(cp.end(), {i * 1.0, std::sin(0.3 * i), 0.2 * std::cos(0.2 * i)});
    hold.assign(12 + 2000, 0);
    // Repeats the 2000 words allotted above beyond the first 12, and has to be set before
    // crv_newcurve receives the array.
    hold[2] = 2000;
    int32_t st = 0;
    crv_newcurve(3, hold.data(), 4, 0, 3, n, knots.data(), cp.data(), st);
    // The fixed seed gives both benchmarks, in every run, the same 1000 points.
    std::mt19937 rng(58);
    std::uniform_real_distribution<double> x(0, 100), y(-2, 2);
    for (int q = 0; q < 1000; ++q) pts.push_back({x(rng), y(rng), y(rng)});
  }
};
Curve& curve() {
  static Curve c;
  return c;
}

void BM_Ptxbs3(benchmark::State& state) {
  Curve& c = curve();
  double pt[3], der[3], t = 0;
  int32_t st = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = c.pts[i++ % c.pts.size()];
    ptxbs3(1, p.data(), c.hold.data(), 0, 0, pt, der, 0, t, st);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_Ptxbs3);

void BM_SearchDirect(benchmark::State& state) {
  Curve& c = curve();
  // Room for 210 and 1020 doubles, allocated once outside the loop so that the timing covers the
  // search without any allocation made here.
  std::vector<double> list(60 * 7 / 2), work(10 * 102);
  const double range[2] = {0, 0};
  int32_t statw[2] = {0, 0};
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = c.pts[i++ % c.pts.size()];
    double d = 0;
    int32_t count = 0, st = 0;
    spl_ptxspans(1, c.hold.data(), p.data(), 1, range, 0.0, 0.0, statw, 3, list.data(), d, count,
                 work.data(), st);
    benchmark::DoNotOptimize(list[6]);
  }
}
BENCHMARK(BM_SearchDirect);

}  // namespace

// The nearest grid point of 10^6 random positions: the grid arithmetic of the geometry task
// against a nearest-line search by binary search over one period's running sums, with the
// same placement mapping, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/place.h"
#include "bench_store.h"
#include "tasks/edgrid.h"

namespace {

constexpr int kPositions = 1000000;
const double kX[7] = {1.0, 2.5, 0.5, 3.0, 1.25, 0.75, 2.0};
const double kY[3] = {4.0, 1.0, 2.0};
const double kOrigin[2] = {3.5, -1.25};

std::vector<double> start() {
  bench_store_start();
  blkall();
  md_hookstart();
  int32_t st = 0;
  md_hookinit(16, st);
  mf_storestart();
  strtdr("bench", &st);
  md_select(1);
  mf_curview("PV  ", st);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> pos(-5000.0, 5000.0);
  std::vector<double> p(2 * kPositions);
  for (double& v : p) v = pos(rng);
  return p;
}

// The nearest line's number by a binary search over the running sums of one period.
int32_t search(double d, const std::vector<double>& sums, int32_t n) {
  const double period = sums.back();
  const bool neg = d < 0.0;
  double a = std::fabs(d);
  const double k = std::floor(a / period);
  a -= k * period;
  // Lines of the period walked from the origin's side: forwards for positive positions,
  // backwards from the last step for negative ones.
  int32_t i = 0;
  if (!neg) {
    i = static_cast<int32_t>(std::upper_bound(sums.begin(), sums.end(), a) - sums.begin());
    const double lo = i == 0 ? 0.0 : sums[static_cast<std::size_t>(i - 1)];
    const double hi = sums[static_cast<std::size_t>(std::min(i, n - 1))];
    if (hi - a < a - lo) ++i;
  } else {
    // Backwards: distances from the origin are period - sums[n - 1 - j].
    const double b = period - a;
    i = static_cast<int32_t>(std::lower_bound(sums.begin(), sums.end(), b) - sums.begin());
    const double lo = i == 0 ? 0.0 : sums[static_cast<std::size_t>(i - 1)];
    const double hi = sums[static_cast<std::size_t>(std::min(i, n - 1))];
    i = n - i;
    if (b - lo < hi - b) ++i;
  }
  const int32_t whole = static_cast<int32_t>(k) * n + i;
  return neg ? -whole : whole;
}

void BM_GridSnap(benchmark::State& s) {
  const std::vector<double> p = start();
  int64_t sum = 0;
  for (auto _ : s) {
    for (int k = 0; k < kPositions; ++k) {
      double q[2] = {p[2 * k], p[2 * k + 1]};
      int32_t n[2] = {0, 0};
      ed_gridsnap(1, q, n, kOrigin, kX, kY, 7, 3);
      sum += n[0] + n[1];
    }
  }
  benchmark::DoNotOptimize(sum);
  s.SetItemsProcessed(s.iterations() * kPositions);
}

void BM_BinarySearchOverSums(benchmark::State& s) {
  const std::vector<double> p = start();
  std::vector<double> sx, sy;
  double a = 0.0;
  for (double v : kX) sx.push_back(a += v);
  a = 0.0;
  for (double v : kY) sy.push_back(a += v);
  int64_t sum = 0;
  for (auto _ : s) {
    for (int k = 0; k < kPositions; ++k) {
      double place[5];
      ed_viewframe(place);
      double q[2];
      xf_pt2(2, place, &p[2 * k], q);
      sum += search(q[0] - kOrigin[0], sx, 7) + search(q[1] - kOrigin[1], sy, 3);
    }
  }
  benchmark::DoNotOptimize(sum);
  s.SetItemsProcessed(s.iterations() * kPositions);
}

BENCHMARK(BM_GridSnap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinarySearchOverSums)->Unit(benchmark::kMillisecond);

}  // namespace

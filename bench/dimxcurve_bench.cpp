// Where a line meets a long curve: dim_xcurve in mode 0 on a curve of 1000 straight
// segments crossed 20 times, against the crossing search it pages through called directly
// over the same range with the same paging.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "annotation/dimxcurve.h"
#include "bench_store.h"
#include "curves/segments/xline.h"
#include "model/create.h"

namespace {

constexpr int kSegs = 1000;

// Segments along y = 1 that dip to y = -1 ten times, so that y = 0 is crossed 20 times.
ELEM_REF curve() {
  static ELEM_REF c{0, 0};
  if (c.off != 0) return c;
  bench_model1view();
  std::vector<double> pts;
  for (int k = 0; k <= kSegs; ++k) pts.push_back(k % 100 == 50 ? -1.0 : 1.0);
  std::vector<double> v = {1.0, 0.0, double(kSegs), 1.0};
  for (int k = 0; k < kSegs; ++k) {
    const double dy = pts[k + 1] - pts[k];
    for (double w : {double(k), pts[k], 1.0, dy, 1.0, 0.0, 0.0, 0.0, 1.0, dy}) v.push_back(w);
  }
  v.push_back(kSegs);
  v.push_back(pts[kSegs]);
  const int32_t d[8] = {12, 4, 1, 0, 0, 0, 0, 0};
  int32_t id = 0, st = 0;
  el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, c, st);
  if (st != 0) {
    std::fprintf(stderr, "curve: %d\n", st);
    std::abort();
  }
  return c;
}

const double kLine[5] = {0.0, 1.0, 0.0, -10.0, 2000.0};  // y = 0

void BM_DimXCurve(benchmark::State& state) {
  const ELEM_REF c = curve();
  const double r[2] = {777.0, 0.5};
  for (auto _ : state) {
    double p[2], t[2], u = 0.0;
    int32_t seg = 0, st = 0;
    dim_xcurve(0, kLine, c, r, p, t, seg, u, st);
    if (st != 0) state.SkipWithError("no crossing");
    benchmark::DoNotOptimize(u);
  }
}
BENCHMARK(BM_DimXCurve);

void BM_CrossingSearchDirect(benchmark::State& state) {
  const ELEM_REF c = curve();
  for (auto _ : state) {
    int32_t first = 1, total = 0;
    double start = 0.0;
    for (;;) {
      LXREC table[15];
      int32_t count = 0, full = 0;
      const int32_t last = kSegs;
      const double end = 1.0, d = 0.0;
      crv_xlinecub(kLine, c, first, start, last, end, d, 15, count, table, full);
      total += count;
      if (full == 0 || count == 0) break;
      first = static_cast<int32_t>(table[count - 1].seg);
      start = table[count - 1].u;
      --total;  // the resumed search finds the last crossing again
    }
    if (total != 20) state.SkipWithError("crossings");
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CrossingSearchDirect);

}  // namespace

// Bounded meeting points of a line with a 10^4-segment polyline, against the line
// intersection and the on-segment tests over the same segments in the benchmark's own loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/units.h"
#include "base/vec2.h"
#include "bench_store.h"
#include "model/geom.h"
#include "regen/afbound.h"

namespace {

constexpr int32_t kSegs = 10000;

// A zigzag along x of amplitude 1; the line y = 0.5 over x 0 .. 40 crosses 80 of its
// segments, so the walk goes on over all of them without filling the list.
struct Setup {
  ELEM_REF zig{0, 0}, line{0, 0};
};
Setup setup() {
  bench_model1();
  std::vector<double> v{0.0};
  for (int32_t i = 0; i <= kSegs; ++i) v.push_back(i), v.push_back(i % 2 == 0 ? -1.0 : 1.0);
  Setup s;
  s.zig = bench_dblelem(21, 0, v);
  s.line = bench_dblelem(2, 0, {0, 1, 0.5, 0, 40});
  return s;
}

double len(const double* a, const double* b) {
  return std::hypot(b[0] - a[0], b[1] - a[1]);
}

void BM_AfIntersectLinePolyline(benchmark::State& state) {
  const Setup s = setup();
  std::vector<double> pts(2 * AF_MAXXPTS);
  for (auto _ : state) {
    int32_t n = 0, st = 0;
    af_intersect(1, s.line, s.zig, n, pts.data(), st);
    benchmark::DoNotOptimize(n);
  }
}

void BM_XLine2Segments(benchmark::State& state) {
  const Setup s = setup();
  double l[5];
  int32_t seg = 0, st = 0;
  el_getpts(s.line, 5, 0, l);
  const LINE2N ln{l[0], l[1], l[2], l[3], l[4]};
  const double a[2] = {l[1] * l[3] + l[0] * l[2], l[1] * l[2] - l[0] * l[3]};
  const double b[2] = {l[1] * l[4] + l[0] * l[2], l[1] * l[2] - l[0] * l[4]};
  const double eps = 0.001 * drwunits.upi;
  for (auto _ : state) {
    int32_t n = 0;
    el_geomconv(2, s.zig, nullptr, seg, l, st);
    const int32_t count = seg;
    for (int32_t k = 1; k <= count; ++k) {
      double r[5], p[2];
      int32_t kk = k;
      el_geomconv(3, s.zig, nullptr, kk, r, st);
      const LINE2N sl{r[0], r[1], r[2], r[3], r[4]};
      vec_xline2(ln, sl, p, st);
      if (st != 0) continue;
      const double c[2] = {r[1] * r[3] + r[0] * r[2], r[1] * r[2] - r[0] * r[3]};
      const double d[2] = {r[1] * r[4] + r[0] * r[2], r[1] * r[2] - r[0] * r[4]};
      if (std::fabs(len(a, b) - len(a, p) - len(p, b)) < eps &&
          std::fabs(len(c, d) - len(c, p) - len(p, d)) < eps)
        ++n;
    }
    benchmark::DoNotOptimize(n);
  }
}

}  // namespace

BENCHMARK(BM_AfIntersectLinePolyline);
BENCHMARK(BM_XLine2Segments);

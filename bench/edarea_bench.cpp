// The area calculation of a closed chain of one 200-segment conic and 50 lines, against
// the plain shoelace and moment sums over the same flattened points. The flattening alone
// is measured too, so that the calculation's own share is the first time less the second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/units.h"
#include "bench_store.h"
#include "model/geom.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edhist.h"

namespace {

constexpr int32_t kSegs = 200;

ELEM_REF wave() { return bench_wave(kSegs); }

ELEM_REF line(double px, double py, double qx, double qy) {
  const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
  const double nx = -dy / len, ny = dx / len;
  return bench_dblelem(2, 0, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy});
}

void push(const ELEM_REF& e, int32_t type, double x, double y) {
  EDPICK p{};
  p.cons = e;
  p.type = type;
  p.entry[0] = x;
  p.entry[1] = y;
  p.forward = 1;
  int32_t st = 0;
  ed_pushpick(p, st);
}

// The chain in a fresh history; returns the conic.
ELEM_REF chain() {
  bench_model1();
  int32_t st = 0;
  ed_histinit(st);
  const ELEM_REF c = wave();
  push(c, 12, 0, 0);
  double x = kSegs, y = 0.7 * (kSegs % 2);
  std::vector<std::pair<double, double>> pts = {{x, y}, {x, -10}};
  for (int32_t i = 1; i <= 48; ++i) pts.push_back({kSegs - kSegs * i / 48.0, -10});
  pts.push_back({0, 0});
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    push(line(pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second), 2, pts[i].first,
         pts[i].second);
  }
  return c;
}

// The points of every segment at the first chord tolerance, joined.
std::vector<double> flatten(const ELEM_REF& c) {
  std::vector<double> all, pts(3 * ED_FLATMAX);
  const double chord = drwunits.pttol / 2, zero = 1e-7, off = 0.0;
  for (int32_t k = 1; k <= kSegs; ++k) {
    int32_t n = ED_FLATMAX, st = 0;
    const double ta = 0.0, tb = 1.0;
    ed_flatconic(c, k, k, ta, tb, off, chord, zero, pts.data(), n, st);
    all.insert(all.end(), pts.begin(), pts.begin() + 3 * n);
  }
  return all;
}

void BM_ChainArea(benchmark::State& state) {
  chain();
  for (auto _ : state) {
    double c[2], a = 0, ix = 0, iy = 0, l = 0, third[4] = {0, 0, 0, 0};
    int32_t st = 0;
    ed_chainarea(1, 1, 1, 1.0, 0.0, c, a, ix, iy, l, third, st);
    benchmark::DoNotOptimize(a);
  }
  int32_t st = 0;
  ed_histfree(st);
}

void BM_FlattenOnly(benchmark::State& state) {
  const ELEM_REF c = chain();
  for (auto _ : state) benchmark::DoNotOptimize(flatten(c).data());
  int32_t st = 0;
  ed_histfree(st);
}

void BM_PlainSums(benchmark::State& state) {
  const ELEM_REF c = chain();
  const std::vector<double> p = flatten(c);
  const std::size_t n = p.size() / 3;
  for (auto _ : state) {
    double a = 0, sx = 0, sy = 0, syy = 0, sxx = 0, sxy = 0, l = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const double x1 = p[3 * i] - 100, y1 = p[3 * i + 1], x2 = p[3 * i + 3] - 100, y2 = p[3 * i + 4];
      const double t = (x1 * y2 - x2 * y1) / 2;
      a += t;
      sx += (x1 + x2) * t / 3;
      sy += (y1 + y2) * t / 3;
      syy += (y1 * y1 + y1 * y2 + y2 * y2) * t / 6;
      sxx += (x1 * x1 + x1 * x2 + x2 * x2) * t / 6;
      sxy += (x1 * y1 + x2 * y2 + (x1 + x2) * (y1 + y2)) * t / 12;
      l += std::hypot(x2 - x1, y2 - y1);
    }
    benchmark::DoNotOptimize(a + sx + sy + syy + sxx + sxy + l);
  }
  state.counters["points"] = static_cast<double>(n);
  int32_t st = 0;
  ed_histfree(st);
}

BENCHMARK(BM_ChainArea);
BENCHMARK(BM_FlattenOnly);
BENCHMARK(BM_PlainSums);

}  // namespace

// A chain of 1000 line picks built through the pick classification, against the bounded
// meeting points of the same joins computed alone. The ratio shows what copies, trims,
// redraws and history pushes add to the geometry.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_store.h"
#include "tasks/edca.h"
#include "tasks/edconsbound.h"
#include "tasks/edhist.h"
#include "tasks/edpick.h"
#include "tasks/edtrim.h"

namespace {

constexpr int32_t kPicks = 1000;

ELEM_REF line(double px, double py, double qx, double qy) {
  const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
  const double nx = -dy / len, ny = dx / len;
  return bench_dblelem(2, 0, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy});
}

// Lines along a zigzag through (i, i mod 2), each overrunning its corners a little.
std::vector<ELEM_REF> zigzag() {
  std::vector<ELEM_REF> v;
  for (int32_t i = 0; i < kPicks; ++i) {
    const double ax = i, ay = i % 2, bx = i + 1, by = (i + 1) % 2;
    const double ex = 0.1 * (bx - ax), ey = 0.1 * (by - ay);
    v.push_back(line(ax - ex, ay - ey, bx + ex, by + ey));
  }
  return v;
}

void start() {
  bench_newdrawing();
  ed_castart();
  ed_trimstart();
  int32_t st = 0;
  ed_histinit(st);
}

void pick(const ELEM_REF& e, int32_t i, int32_t step) {
  EDPICK& c = EDCA.cur;
  c = EDPICK{};
  c.picked = e;
  c.type = 2;
  c.pickx = static_cast<float>(i + 0.5);
  c.picky = 0.5f;
  c.user = 1;
  int32_t st = 0;
  ed_pickclass(step, st);
}

void BM_PickChain(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    start();
    const std::vector<ELEM_REF> lines = zigzag();
    state.ResumeTiming();
    for (int32_t i = 0; i < kPicks; ++i) pick(lines[static_cast<std::size_t>(i)], i, i == 0 ? 1 : 2);
    benchmark::DoNotOptimize(EDCA.pickcount);
    state.PauseTiming();
    int32_t st = 0;
    ed_histfree(st);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PickChain)->Unit(benchmark::kMillisecond);

void BM_MeetingPointsAlone(benchmark::State& state) {
  start();
  const std::vector<ELEM_REF> lines = zigzag();
  for (auto _ : state) {
    for (int32_t i = 1; i < kPicks; ++i) {
      const double ref[2] = {i + 0.5, 0.5};
      double m[2];
      int32_t st = 0;
      ed_consbound(2, lines[static_cast<std::size_t>(i - 1)], lines[static_cast<std::size_t>(i)],
                   ref, ref, m, st);
      benchmark::DoNotOptimize(m);
    }
  }
  int32_t st = 0;
  ed_histfree(st);
}
BENCHMARK(BM_MeetingPointsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

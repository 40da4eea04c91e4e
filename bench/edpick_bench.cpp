// A chain of 1000 line picks built through the pick classification, against the bounded
// meeting points of the same joins computed alone. The ratio shows what copies, trims,
// redraws and history pushes add to the geometry.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_session.h"
#include "bench_store.h"
#include "display/dpstruct.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "model/ctx.h"
#include "model/scopekey.h"
#include "phigs/phigs.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edconsbound.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edpick.h"
#include "tasks/geometry/edtrim.h"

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

void nodisplay(int32_t*, int32_t*) {}

// A new drawing on an open workstation, as the chain mode runs. The graphics library's error
// reports go nowhere: erasing a copy that was not drawn yet is reported on every trim, and
// writing those lines is not the chain's work.
void start() {
  phigs_reset();
  phigs_log_enable(0);
  const int32_t off = 0;
  pserhm(&off);
  bench_newdrawing();
  bench_openwk();
  int32_t st = 0;
  GIINIT(1, st);
  DPINIT();
  ed_castart();
  ed_trimstart();
  ed_histinit(st);
}

// The drawing's lines shown in one window.
void show(const ELEM_REF& first) {
  int32_t key = 0, st = 0;
  const int32_t every[1] = {0};
  ctx_setdefault(every, ctx_scopeword(0), 0, -99, st);
  el_scopekey(first, key, st);
  const float ll[3] = {0, 0, 0}, ur[3] = {1, 1, 1};
  int32_t wdo = 0;
  WMCRTWDO(wdo, ll, ur, 1, st);
  WMADDMDL(wdo, key, nodisplay, nullptr, st);
  wm_droppending();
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
    show(lines[0]);
    state.ResumeTiming();
    for (int32_t i = 0; i < kPicks; ++i)
      pick(lines[static_cast<std::size_t>(i)], i, i == 0 ? 1 : 2);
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
  show(lines[0]);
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

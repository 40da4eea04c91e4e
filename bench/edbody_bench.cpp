// The prism body on a section of 1000 edges: the chain's area integrals alone, and the
// integrals followed by the body's properties. The body adds a constant amount of work to
// the walk over the chain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/words.h"
#include "bench_store.h"
#include "modelfile/views/mfvset.h"
#include "phigs/phigs.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edbody.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edmass.h"
#include "tasks/geometry/edpick.h"
#include "tasks/geometry/edtrim.h"

namespace {

constexpr int32_t kEdges = 1000;
constexpr double kPi = 3.141592653589793;

// The edge lines of a regular polygon of radius 10, each overrunning its corners, picked
// one after another near their middles and closed.
void build_section() {
  bench_newdrawing();
  ed_castart();
  ed_trimstart();
  int32_t st = 0;
  ed_histinit(st);
  for (int32_t i = 0; i < kEdges; ++i) {
    const double a0 = 2 * kPi * i / kEdges, a1 = 2 * kPi * (i + 1) / kEdges;
    const double px = 10 * std::cos(a0), py = 10 * std::sin(a0);
    const double qx = 10 * std::cos(a1), qy = 10 * std::sin(a1);
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len, t0 = ny * px - nx * py, t1 = ny * qx - nx * qy;
    const double over = 0.1 * (t1 - t0);
    EDPICK& c = EDCA.cur;
    c = EDPICK{};
    c.picked = bench_dblelem(2, 0, {nx, ny, nx * px + ny * py, t0 - over, t1 + over});
    c.type = 2;
    c.pickx = static_cast<float>((px + qx) / 2);
    c.picky = static_cast<float>((py + qy) / 2);
    c.user = 1;
    int32_t step = i == 0 ? 1 : 2;
    ed_pickclass(step, st);
  }
  int32_t close = 4;
  ed_pickclass(close, st);
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  // A top view in which the bounding planes z = 0 and z = 2 are lines.
  int32_t xf[24];
  const double axes[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0};
  for (int k = 0; k < 12; ++k) word_putdbl(xf + 2 * k, axes[k]);
  const double place[5] = {0, 0, 1, 0, 1};
  ELEM_REF top{0, 0};
  mf_strvset(0, "TV  ", xf, place, top, st);
  EDPARCA = EDPARCA_REC{};
  EDPARCA.density = 1.0;
  EDPARCA.chainview = ELEM_REF{ref[0], ref[1]};
  EDPARCA.secview = top;
  EDPARCA.line1 = bench_dblelem(2, 0, {0, 1, 0, -20, 20});
  EDPARCA.line2 = bench_dblelem(2, 0, {0, 1, 2, -20, 20});
}

void area() {
  double c[2], a = 0, ix = 0, iy = 0, per = 0;
  int32_t st = 0;
  ed_chainarea(2, 1, 1, 1.0, 0.0, c, a, ix, iy, per, EDPARCA.third, st);
  benchmark::DoNotOptimize(a);
}

// Without a workstation the graphics library reports every drawing call; the reports go
// nowhere.
void quiet() {
  phigs_reset();
  const int32_t off = 0;
  pserhm(&off);
}

void BM_SectionAreaAlone(benchmark::State& state) {
  quiet();
  build_section();
  for (auto _ : state) area();
  int32_t st = 0;
  ed_histfree(st);
}
BENCHMARK(BM_SectionAreaAlone)->Unit(benchmark::kMicrosecond);

void BM_SectionAreaAndPrism(benchmark::State& state) {
  quiet();
  build_section();
  for (auto _ : state) {
    area();
    int32_t st = 0;
    ed_prismprops(st);
    benchmark::DoNotOptimize(EDPARCA.body.mass);
  }
  // The prism of the polygon between z = 0 and z = 2 (about 2 pi 10^2).
  state.counters["volume"] = EDPARCA.volume;
  int32_t st = 0;
  ed_histfree(st);
}
BENCHMARK(BM_SectionAreaAndPrism)->Unit(benchmark::kMicrosecond);

}  // namespace

// The rebuild of an area fill bounded by 400 lines (a regular 400-gon, one chain), against
// the nesting of the same loop and the hatch of the same fill given the loop directly
// (af_looptree, then af_updgeom, which hatches through af_hatch): the tracing should not
// dominate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_store.h"
#include "model/vsrel.h"
#include "model/propblk.h"
#include "regen/afca.h"
#include "regen/afpts.h"
#include "regen/afrec.h"
#include "regen/afregen.h"
#include "regen/aftree.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSides = 400;

ELEM_REF mk(int32_t type, const std::vector<double>& v) {
  const int32_t d[8] = {type, 0, 1, 0, 0, 0, 0, 0};
  int32_t id = 0, st = 0;
  ELEM_REF r{0, 0};
  el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, r, st);
  return r;
}

struct Drawing {
  ELEM_REF fill{0, 0};
  std::vector<double> pts;
};

// A model with a main view, the 400 lines and their associated hatched fill.
Drawing drawing() {
  blkall();
  bench_model1view();
  md_setflagbyte(md_recptr(1), 0, 1);
  int32_t st = 0;
  Drawing d;
  std::vector<ELEM_REF> lines;
  for (int k = 0; k < kSides; ++k) {
    const double a0 = 2 * kPi * k / kSides, a1 = 2 * kPi * (k + 1) / kSides;
    const double px = 50 * std::cos(a0), py = 50 * std::sin(a0);
    const double qx = 50 * std::cos(a1), qy = 50 * std::sin(a1);
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    lines.push_back(mk(2, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy}));
    d.pts.push_back(px);
    d.pts.push_back(py);
  }
  AF_INFO info{};
  info.pattern = 2;
  const double pv[6] = {0, 0, 0, 0, 10, 1};  // a scale the hatch takes at once
  af_newfill(0, 1, info, pv, d.fill, st);
  af_putloop(0, d.fill, 0, static_cast<int32_t>(d.pts.size()), d.pts.data(), 0, st);
  el_linkvset(3, 20, d.fill, kSides, 0, lines.data(), st);
  std::vector<int32_t> w{1 << 16, (kSides + 1) << 16};
  for (int k = 1; k <= kSides; ++k) w.push_back((2 << 16) | k);
  el_putsub(d.fill, 36000, 0, 3, static_cast<int32_t>(w.size()), w.data(), st);
  return d;
}

void BM_AfRegen400Lines(benchmark::State& state) {
  const Drawing d = drawing();
  for (auto _ : state) {
    int32_t st = -1;
    af_regen(d.fill, st);
    if (st != 0) state.SkipWithError("the rebuild failed");
  }
}

void BM_AfTreeAndHatch400Points(benchmark::State& state) {
  const Drawing d = drawing();
  int32_t st = 1;
  af_ptsopen(0, st);
  af_init(1);
  for (std::size_t i = 0; i < d.pts.size(); i += 2) {
    afca.newpt[0] = d.pts[i];
    afca.newpt[1] = d.pts[i + 1];
    af_addpt(0, ELEM_REF{0, 0}, st);
  }
  af_puthdr(afca.loopstart, 0, afca.loopused);
  const int32_t start = afca.loopstart, used = afca.loopused;
  for (auto _ : state) {
    af_treeclear();
    af_looptree(start, used, st);
    if (st != 0) state.SkipWithError("the loop was refused");
    af_updgeom(d.fill, st);
    if (st != 0) state.SkipWithError("the hatch failed");
  }
  af_ptsclose();
}

BENCHMARK(BM_AfRegen400Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AfTreeAndHatch400Points)->Unit(benchmark::kMicrosecond);

}  // namespace

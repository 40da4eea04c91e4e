// A markup circle of 499 boundary points turned into an area fill, against making the same
// area fill and writing the same 499 points directly; and a hatched box, with the number of
// hatch rebuilds it took.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench_store.h"
#include "model/delete.h"
#include "model/geom.h"
#include "regen/afca.h"
#include "regen/afrec.h"
#include "tasks/markup/wlfill.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpline.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Setup {
  ELEM_REF circle{0, 0};
  std::vector<double> points;  // the circle's boundary: 499 points
  bool ok = false;
};

// A drawing with a fill tolerance of 0.01 and a circle whose polygon has 500 points (the
// last repeating the first).
Setup& setup() {
  static Setup s;
  if (s.ok) return s;
  bench_newdrawing();
  afca.tolset = 0.01;
  wl_dispatch(1);
  const int32_t ints[5] = {1, 1, 0, 1, 0};
  const double reals[6] = {0.1, 0.1, 0.1, 45.0, 1.0, 1.0};
  std::memcpy(wl_set.fillint, ints, sizeof ints);
  std::memcpy(wl_set.fillreal, reals, sizeof reals);
  wl_set.fillcopy = 0;
  const int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0};
  std::vector<double> p(2 * WL_ARCMAX);
  for (double q = 90000.0; q < 120000.0; q += 100.0) {
    const double v[5] = {0.0, 0.0, q * afca.tol, 0.0, kTwoPi};
    ELEM_REF c{0, 0};
    int32_t id = 0, st = 0;
    el_newrec(d, 5, v, id, c, st);
    int32_t n = 0;
    wl_arcpts(c, WL_ARCMAX, p.data(), n, st);
    if (st == 1 && n == WL_ARCMAX) {
      s.circle = c;
      s.points.assign(p.begin(), p.begin() + 2 * (n - 1));
      s.ok = true;
      break;
    }
    el_delete(c, st);
  }
  return s;
}

void BM_CircleToFill(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("no circle of 500 points");
    return;
  }
  for (auto _ : state) {
    ELEM_REF fill{0, 0};
    int32_t st = 0;
    wl_tofill(s.circle, fill, st);
    if (st != 0) state.SkipWithError("the fill was refused");
    state.PauseTiming();
    el_delete(fill, st);
    state.ResumeTiming();
  }
}

void BM_FillAndBoundaryDirect(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("no circle of 500 points");
    return;
  }
  AF_INFO info{};
  info.colour = 0;
  info.edge = 1;
  const double values[6] = {0.1, 0.1, 0.1, 45.0, 1.0, 1.0};
  for (auto _ : state) {
    ELEM_REF fill{0, 0};
    int32_t st = 0;
    af_newfill(0, 1, info, values, fill, st);
    if (st == 0) af_updrecs(fill, 1, static_cast<int32_t>(s.points.size()), s.points.data(), st);
    if (st != 0) state.SkipWithError("the fill was refused");
    state.PauseTiming();
    el_delete(fill, st);
    state.ResumeTiming();
  }
}

// A hatched 100 x 100 box at the first spacing; the counter gives the rebuilds it took.
void BM_HatchedBox(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("no set-up");
    return;
  }
  wl_set.fillcopy = 1;
  const double pts[10] = {0, 0, 100, 0, 100, 100, 0, 100, 0, 0};
  ELEM_REF box{0, 0};
  int32_t st = 0;
  wl_mkpline(5, pts, box, st);
  el_setsubtype(4, box);
  double rebuilds = 0;
  for (auto _ : state) {
    ELEM_REF fill{0, 0};
    wl_tofill(box, fill, st);
    if (st != 0) state.SkipWithError("the fill was refused");
    state.PauseTiming();
    ELEM_REF fe{0, 0}, part{0, 0};
    el_fillparts(fill, fe, part, st);
    int32_t rec[8] = {};
    double v[6] = {};
    el_fillgeom(fe, rec, v, st);
    // The stored spacing is f times the first one after f / 10 retries (f 0: none).
    const double s0 = wl_set.fillreal[4];
    const double f = v[4] == s0 ? 0.0 : std::nearbyint(v[4] / s0);
    rebuilds = 1.0 + f / 10.0;
    el_delete(fill, st);
    state.ResumeTiming();
  }
  state.counters["rebuilds"] = rebuilds;
  wl_set.fillcopy = 0;
}

BENCHMARK(BM_CircleToFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillAndBoundaryDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HatchedBox)->Unit(benchmark::kMicrosecond);

}  // namespace

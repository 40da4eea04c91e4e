// Element transformation: 10^5 lines through el_xform against the mapping of their end
// points and the rebuilding of their normal form; 10^3 area fills of four 100-point loops
// (pattern 0, no hatch) against the mapping of the same points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/place.h"
#include "base/vec2.h"
#include "bench_store.h"
#include "model/geom.h"
#include "regen/afrec.h"
#include "regen/elxform.h"

namespace {

// Lines and fills are each timed twice, as elements through el_xform and as bare coordinates
// through xf_pt2to2, with both sides built from the same formulas. Every timed pass maps in place,
// going from kA to kB and then from kB to kA in turn, so the coordinates return to their start
// after two passes, up to rounding, and do not drift away. Building stays outside the timed loops.
constexpr int kLines = 100000;
constexpr int kFills = 1000, kLoops = 4, kPoints = 100;

// Placement pairs that turn by 30 degrees and back, scale by 2 and back, and move.
const double kA[5] = {1.0, 2.0, std::cos(0.1), std::sin(0.1), 1.0};
const double kB[5] = {5.0, -3.0, std::cos(0.1 + std::numbers::pi / 6),
                      std::sin(0.1 + std::numbers::pi / 6), 2.0};

std::vector<ELEM_REF> lines() {
  std::vector<ELEM_REF> out;
  out.reserve(kLines);
  for (int i = 0; i < kLines; ++i) {
    const double p[2] = {0.001 * i, 1.0}, q[2] = {0.001 * i + 3.0, 2.0 + 0.0001 * i};
    LINE2N l{};
    int32_t st = 0;
    vec_line2n(p, q, l, st);
    out.push_back(bench_dblelem(2, 0, {l.a, l.b, l.c, l.t1, l.t2}));
  }
  return out;
}

void BM_ElXformLines(benchmark::State& state) {
  bench_newdrawing();
  const std::vector<ELEM_REF> ls = lines();
  bool there = true;
  for (auto _ : state) {
    for (const ELEM_REF& e : ls) el_xform(there ? kA : kB, there ? kB : kA, e);
    there = !there;
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ElXformLines)->Unit(benchmark::kMillisecond);

// The same lines' end points mapped and the normal form rebuilt, in plain arrays.
void BM_MapLineEnds(benchmark::State& state) {
  // Four values a line: x and y of the start, then x and y of the end.
  std::vector<double> pts(4 * kLines);
  for (int i = 0; i < kLines; ++i) {
    pts[4 * i] = 0.001 * i;
    pts[4 * i + 1] = 1.0;
    pts[4 * i + 2] = 0.001 * i + 3.0;
    pts[4 * i + 3] = 2.0 + 0.0001 * i;
  }
  std::vector<LINE2N> out(kLines);
  bool there = true;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      double* p = &pts[4 * i];
      xf_pt2to2(there ? kA : kB, there ? kB : kA, p);
      xf_pt2to2(there ? kA : kB, there ? kB : kA, p + 2);
      int32_t st = 0;
      // Both ends must be mapped before this call, since the normal form is built from the pair.
      vec_line2n(p, p + 2, out[static_cast<std::size_t>(i)], st);
    }
    there = !there;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_MapLineEnds)->Unit(benchmark::kMillisecond);

std::vector<double> ring(int k) {
  std::vector<double> p;
  for (int i = 0; i < kPoints; ++i) {
    // Ring k is a circle of radius 1 + k about (10, 10), so the four loops of a fill are
    // concentric with radii 1 to 4. The first point is not repeated at the end: the last one lies
    // at 356.4 degrees.
    const double a = 2 * std::numbers::pi * i / kPoints;
    p.push_back(10 + (1 + k) * std::cos(a));
    p.push_back(10 + (1 + k) * std::sin(a));
  }
  return p;
}

void BM_ElXformFills(benchmark::State& state) {
  bench_newdrawing();
  const double pv[6] = {0, 0, 0, 0, 1, 1};
  std::vector<ELEM_REF> fills;
  for (int f = 0; f < kFills; ++f) {
    ELEM_REF af{0, 0};
    int32_t st = 0;
    af_newfill(0, 0, AF_INFO{}, pv, af, st);
    ELEM_REF fe{0, 0}, second{0, 0};
    el_fillparts(af, fe, second, st);
    for (int k = 0; k < kLoops; ++k) {
      const std::vector<double> p = ring(k);
      // The loops go into fe, which el_fillparts gets from the fill, while af is what is kept and
      // transformed later. The length passed is the count of doubles, 200 for 100 points.
      af_putloop(0, fe, 0, static_cast<int32_t>(p.size()), p.data(), k, st);
    }
    // SkipWithError does not leave the function: the remaining fills are still built, and the
    // timed loop then runs no pass.
    if (st != 0) state.SkipWithError("a fill was refused");
    fills.push_back(af);
  }
  bool there = true;
  for (auto _ : state) {
    for (const ELEM_REF& e : fills) el_xform(there ? kA : kB, there ? kB : kA, e);
    there = !there;
  }
  state.SetItemsProcessed(state.iterations() * kFills);
}
BENCHMARK(BM_ElXformFills)->Unit(benchmark::kMillisecond);

void BM_MapFillPoints(benchmark::State& state) {
  std::vector<double> pts;
  for (int f = 0; f < kFills; ++f)
    for (int k = 0; k < kLoops; ++k) {
      const std::vector<double> p = ring(k);
      pts.insert(pts.end(), p.begin(), p.end());
    }
  bool there = true;
  for (auto _ : state) {
    for (std::size_t i = 0; i < pts.size(); i += 2)
      xf_pt2to2(there ? kA : kB, there ? kB : kA, &pts[i]);
    there = !there;
    benchmark::DoNotOptimize(pts.data());
  }
  // Counted in fills, 400 points each, so that the rate compares directly with that of
  // BM_ElXformFills.
  state.SetItemsProcessed(state.iterations() * kFills);
}
BENCHMARK(BM_MapFillPoints)->Unit(benchmark::kMillisecond);

}  // namespace

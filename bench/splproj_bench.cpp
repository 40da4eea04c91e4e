// The point projection per point from a nearby start against the Newton foot-point iteration
// alone from the same start, and the surface normal of order 2 at regular points against
// the evaluator with derivative counts 2 and 2 at the same points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench_support.h"
#include "curves/surfaces/splnormal.h"
#include "curves/surfaces/splproj.h"
#include "curves/surfaces/srfnorm.h"
#include "curves/srfrec.h"

namespace {

// Times two pairs of surface routines over one shared set of 256 random cases on a bicubic
// surface. cases() builds the set on its first call, ahead of the timed loops. The projection and
// the Newton iteration get the same points, start parameters, bounds and tolerance, so their times
// can be set against each other. The normal and the plain evaluation share the start parameters
// and leave the points unused.
constexpr int32_t kPoints = 256;

using Bicubic = BenchBicubic;

// Points above the surface and starts 0.2 away in parameters, with the start records.
struct Cases {
  Bicubic s;
  std::vector<double> p, start;
  Cases() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(0.5, 8.5), z(0.2, 0.8);
    SRFCACHE cache;
    for (int32_t k = 0; k < kPoints; ++k) {
      const double u = d(rng), v = d(rng);
      double e[27] = {};
      int32_t od = 0;
      bsp_srfeval(s.hold.data(), 0, 3, 3, u, v, od, e, cache);
      // The point has to be stored now, because the evaluation at the start below overwrites e.
      p.insert(p.end(), {e[0], e[1], e[2] + z(rng)});
      // Drawing u and v from 0.5 to 8.5 leaves room for the shift: su stays below about 8.7 and sv
      // above about 0.3, both inside the bounds 0 to 9 given to the projections.
      const double su = u + 0.2, sv = v - 0.2;
      bsp_srfeval(s.hold.data(), 0, 3, 3, su, sv, od, e, cache);
      // Of the nine 3-vectors in e, numbers 0, 1 and 3 are kept: the point and the first
      // derivative in each direction. With su and sv that makes 2 + 9 = 11 numbers, the stride 11
      // * k used by the benchmarks.
      start.insert(start.end(), {su, sv, e[0], e[1], e[2], e[3], e[4], e[5], e[9], e[10], e[11]});
    }
  }
};

Cases& cases() {
  static Cases c;
  return c;
}

void BM_Project(benchmark::State& state) {
  Cases& c = cases();
  const double ur[2] = {0, 9}, vr[2] = {0, 9};
  SRFCACHE cache;
  for (auto _ : state)
    for (int32_t k = 0; k < kPoints; ++k) {
      int32_t n = 3, on = 0, st = 0;
      double d = 0, u = 0, v = 0, e[27];
      spl_srfproject(c.p.data() + 3 * k, c.s.hold.data(), 1e-3, n, c.start.data() + 11 * k, ur, vr,
                     on, d, u, v, e, cache, 0, st);
      benchmark::DoNotOptimize(d);
    }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_NewtonAlone(benchmark::State& state) {
  Cases& c = cases();
  SRFCACHE cache;
  for (auto _ : state)
    for (int32_t k = 0; k < kPoints; ++k) {
      int32_t on = 0, st = 0;
      double d = 0, u = 0, v = 0, e[27];
      const double* s = c.start.data() + 11 * k;
      bsp_srfnewton(0, c.s.hold.data(), 1e-3, c.p.data() + 3 * k, s[0], s[1], 20, 0, 9, 0, 9, st,
                    on, d, u, v, e, cache, 0);
      benchmark::DoNotOptimize(d);
    }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_Normal(benchmark::State& state) {
  Cases& c = cases();
  SRFCACHE cache;
  double d = 0;
  const int32_t z = 0;
  for (auto _ : state)
    for (int32_t k = 0; k < kPoints; ++k) {
      int32_t st = 0;
      double s[3], su[3], sv[3], n[3], suv[3], a[3], b[3], cc[3], e[3], f[3], g[3], h[3], i[3];
      const double* q = c.start.data() + 11 * k;
      spl_srfnormal(2, c.s.hold.data(), cache, q[0], q[1], z, z, d, st, s, su, sv, n, suv, a, b, cc,
                    e, f, g, h, i);
      benchmark::DoNotOptimize(n);
    }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_EvalAlone(benchmark::State& state) {
  Cases& c = cases();
  SRFCACHE cache;
  for (auto _ : state)
    for (int32_t k = 0; k < kPoints; ++k) {
      double e[12];
      int32_t od = 0;
      const double* q = c.start.data() + 11 * k;
      bsp_srfeval(c.s.hold.data(), 0, 2, 2, q[0], q[1], od, e, cache);
      benchmark::DoNotOptimize(e);
    }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_Project);
BENCHMARK(BM_NewtonAlone);
BENCHMARK(BM_Normal);
BENCHMARK(BM_EvalAlone);

}  // namespace

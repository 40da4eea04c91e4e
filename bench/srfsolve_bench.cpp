// Nearest surface points: the second driver's projection path against the projection
// alone on the same points, and the solving kernel over scripted steps (each line gives one
// hit, no iso-curve candidate) against the projections it runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "curves/surfaces/srfnorm.h"
#include "curves/surfaces/srfsolve.h"

namespace {

using Bicubic = BenchBicubic;

// A point in space with the parameter pair from which its projection starts.
struct Case {
  double p[3], u0, v0;
};
struct Data {
  Bicubic s;
  std::vector<Case> pts;
  // The true position lies in 0.5 to 8.5 and the start is off by at most 0.3 each way, so starts
  // stay in 0.2 to 8.8, inside the 0 to 9 range that the benchmarks pass. The fixed seed gives
  // each benchmark the same 2000 points.
  Data() {
    std::mt19937 rng(56);
    std::uniform_real_distribution<double> x(0.5, 8.5), h(0.2, 1.0), d(-0.3, 0.3);
    for (int q = 0; q < 2000; ++q) {
      Case c;
      const double u = x(rng), v = x(rng);
      c.p[0] = u, c.p[1] = v, c.p[2] = h(rng);
      c.u0 = u + d(rng), c.v0 = v + d(rng);
      pts.push_back(c);
    }
  }
};
Data& data() {
  static Data d;
  return d;
}

const double kTol[3] = {1e-4, 1e-4, 1e-4};

void BM_Drv2Projection(benchmark::State& state) {
  Data& d = data();
  // The cache lives outside the loop, so whatever one call leaves in it is there for the next, as
  // in the benchmarks it is compared with.
  SRFCACHE cache;
  const double ub[2] = {0, 9}, vb[2] = {0, 9}, z[3] = {0, 0, 1};
  double sol[14 * 2];
  ELEM_REF temp[6] = {};
  std::size_t i = 0;
  for (auto _ : state) {
    // The index wraps after 2000 points, so any number of iterations works.
    const Case& c = d.pts[i++ % d.pts.size()];
    int32_t count = 0, error = 0;
    double dmin = 0;
    bsp_solvdrv2(2, c.u0, c.v0, ub, vb, 0, c.p, d.s.hold.data(), kTol, 2, z, z, cache, temp, z,
                 count, sol, dmin, 3, error);
    benchmark::DoNotOptimize(sol[0]);
  }
}
BENCHMARK(BM_Drv2Projection);

void BM_SrfNormAlone(benchmark::State& state) {
  Data& d = data();
  SRFCACHE cache;
  double deriv[27];
  std::size_t i = 0;
  for (auto _ : state) {
    const Case& c = d.pts[i++ % d.pts.size()];
    int32_t st = 0, on = 0;
    double dist = 0, u = 0, v = 0;
    // Start pair, first tolerance and the 0 to 9 bounds equal those of the driver's benchmark, so
    // the two times differ by what the driver does around the projection.
    bsp_srfnorm(0, d.s.hold.data(), kTol[0], c.p, c.u0, c.v0, 20, 0, 9, 0, 9, st, on, dist, u, v,
                deriv, cache, 0);
    benchmark::DoNotOptimize(deriv[0]);
  }
}
BENCHMARK(BM_SrfNormAlone);

// Scripted line step: one hit per line, at the start pair of the current point.
const Case* cur = nullptr;
// The row that hit_step hands out. The step's signature has no place for caller data, so the row
// has to reach it through this variable.
double hitrow[14];
// Ignores the line it is asked about and reports the current row as the single hit. The caller's
// hits array must take at least 14 doubles.
void hit_step(const int32_t&, const double*, const double*, const int32_t*, const double&,
              int32_t& count, double* hits, int32_t& status) {
  std::memcpy(hits, hitrow, sizeof hitrow);
  count = 1;
  status = 0;
}
// Builds the row for one point by evaluating the surface at its start pair: parameters in 0 and 1,
// the point in 2 to 4, the two vectors from spl_solvstep5 in 5 to 7 and 8 to 10. Entries 11 to 13
// are never set and stay zero.
void set_hit(const Case& c) {
  cur = &c;
  SRFCACHE cache;
  int32_t st = 0;
  double pt[3], du[3], dv[3];
  spl_solvstep5(2, data().s.hold.data(), cache, c.u0, c.v0, pt, du, dv, st);
  hitrow[0] = c.u0, hitrow[1] = c.v0;
  std::memcpy(hitrow + 2, pt, sizeof pt);
  std::memcpy(hitrow + 5, du, sizeof du);
  std::memcpy(hitrow + 8, dv, sizeof dv);
}

void BM_KernelScripted(benchmark::State& state) {
  Data& d = data();
  // Starting from the standard table keeps the other steps real; only the line step is replaced.
  SPLSOLVSTEPS t = spl_solvstdsteps();
  t.solvstep6 = hit_step;
  spl_solvsetsteps(&t);
  // The rows are worked out ahead of the timed loop, so an iteration pays for a copy of 112 bytes
  // and not for a surface evaluation.
  std::vector<std::vector<double>> rows;
  for (const Case& c : d.pts) {
    set_hit(c);
    rows.emplace_back(hitrow, hitrow + 14);
  }
  SRFCACHE cache;
  const double z[3] = {0, 0, 1};
  double sol[14 * 2];
  ELEM_REF temp[6] = {};
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % d.pts.size();
    // Must come before the kernel call, which reads the row through hit_step. Row and point share
    // the index k; a mismatch would offer the kernel a hit belonging to another point.
    std::memcpy(hitrow, rows[k].data(), sizeof hitrow);
    int32_t count = 0, error = 0;
    double dmin = 0;
    bsp_solvkern(0, d.pts[k].p, d.s.hold.data(), kTol, 2, z, z, cache, temp, z, count, sol, dmin,
                 3, error);
    benchmark::DoNotOptimize(sol[0]);
  }
  // Takes the scripted table out again: t ends with this function, and later benchmarks in the
  // process must not get hit_step.
  spl_solvsetsteps(nullptr);
}
BENCHMARK(BM_KernelScripted);

// The projections the kernel runs above: one from the line candidate per line (three).
void BM_KernelsSrfNorms(benchmark::State& state) {
  Data& d = data();
  SRFCACHE cache;
  double deriv[27];
  std::size_t i = 0;
  for (auto _ : state) {
    const Case& c = d.pts[i++ % d.pts.size()];
    // Three projections make one iteration, so its time stands directly against one kernel call.
    for (int l = 0; l < 3; ++l) {
      int32_t st = 0, on = 0;
      double dist = 0, u = 0, v = 0;
      bsp_srfnorm(0, d.s.hold.data(), kTol[0], c.p, c.u0, c.v0, 10, 0, 9, 0, 9, st, on, dist, u,
                  v, deriv, cache, 0);
      benchmark::DoNotOptimize(deriv[0]);
    }
  }
}
BENCHMARK(BM_KernelsSrfNorms);

}  // namespace

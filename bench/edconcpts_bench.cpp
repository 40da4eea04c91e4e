// The point of a given tangent direction on chains of 4, 30 and 200 plain cubic segments,
// against a direct scan over the same chain that evaluates the tangent at 200 points a
// segment and refines every sign change of the tangent condition by bisection.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_store.h"
#include "model/geom.h"
#include "tasks/geometry/edinqconic.h"

namespace {

// f(t): the unit tangent dotted with the normal of the wanted direction.
double fval(const double* c, double t, const double* nrm, double* pt) {
  double der[2];
  const double zero = 0.0;
  el_geom3011b(t, c, zero, pt, der);
  const double l = std::hypot(der[0], der[1]);
  return (der[0] * nrm[0] + der[1] * nrm[1]) / l;
}

// The reference: 200 samples a segment; each sign change bisected to 1e-6 in t (the
// accuracy of the routine's own tolerance); the root nearest ref kept.
bool direct(const ELEM_REF& e, int32_t n, const double* dir, const double* ref, double* best_pt) {
  const double nrm[2] = {-dir[1], dir[0]};
  double best = 1e300;
  bool found = false;
  for (int32_t k = 1; k <= n; ++k) {
    double c[12], pt[2];
    el_geom3011(e, k, c);
    el_geom3011c(c, c);
    double t0 = 0.0, f0 = fval(c, 0.0, nrm, pt);
    for (int i = 1; i <= 200; ++i) {
      const double t1 = i / 200.0, f1 = fval(c, t1, nrm, pt);
      if (f0 * f1 <= 0.0) {
        double a = t0, b = t1, fa = f0;
        while (b - a > 1e-6) {
          const double m = 0.5 * (a + b), fm = fval(c, m, nrm, pt);
          if ((fm < 0) == (fa < 0)) {
            a = m, fa = fm;
          } else {
            b = m;
          }
        }
        fval(c, 0.5 * (a + b), nrm, pt);
        const double d = (pt[0] - ref[0]) * (pt[0] - ref[0]) + (pt[1] - ref[1]) * (pt[1] - ref[1]);
        if (!found || d < best) best = d, best_pt[0] = pt[0], best_pt[1] = pt[1], found = true;
      }
      t0 = t1, f0 = f1;
    }
  }
  return found;
}

const double kDir[2] = {0.8, 0.6};

void BM_ConcPts(benchmark::State& state) {
  bench_model1();
  const int32_t n = static_cast<int32_t>(state.range(0));
  const ELEM_REF e = bench_wave(n);
  const double ref[2] = {0.37 * n, 1.9};
  for (auto _ : state) {
    double pt[2], t = 0;
    int32_t seg = 0, st = 0;
    ed_concpts(kDir, e, ref, pt, seg, t, st);
    benchmark::DoNotOptimize(pt);
  }
}

void BM_DirectScanBisect(benchmark::State& state) {
  bench_model1();
  const int32_t n = static_cast<int32_t>(state.range(0));
  const ELEM_REF e = bench_wave(n);
  const double ref[2] = {0.37 * n, 1.9};
  double mine[2] = {0, 0}, pt[2] = {0, 0}, t = 0;
  int32_t seg = 0, st = 0;
  ed_concpts(kDir, e, ref, mine, seg, t, st);
  for (auto _ : state) {
    direct(e, n, kDir, ref, pt);
    benchmark::DoNotOptimize(pt);
  }
  // The two answers should be one point.
  state.counters["apart"] = std::hypot(mine[0] - pt[0], mine[1] - pt[1]);
}

BENCHMARK(BM_ConcPts)->Arg(4)->Arg(30)->Arg(200);
BENCHMARK(BM_DirectScanBisect)->Arg(4)->Arg(30)->Arg(200);

}  // namespace

// Spline surface evaluation: points inside one cached bicubic patch against Horner's rule
// on that patch's coefficients; random points over 50 x 50 patches (a new patch nearly
// every call) against a tensor-product de Boor evaluation; the Newton projection against
// the same number of evaluations with second derivatives.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "bench_support.h"
#include "curves/srfeval.h"
#include "curves/surfaces/srfnorm.h"

namespace {

constexpr int32_t kK = BenchBicubic::kK, kDim = BenchBicubic::kDim;

using Bicubic = BenchBicubic;

std::vector<std::pair<double, double>> params(double lo, double hi, int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> x(lo, hi);
  std::vector<std::pair<double, double>> p;
  for (int q = 0; q < count; ++q) p.emplace_back(x(rng), x(rng));
  return p;
}

// ---- one patch ------------------------------------------------------------------------

struct OnePatch {
  Bicubic s{8};
  std::vector<std::pair<double, double>> uv = params(2.0, 2.999, 100000, 1);
};
OnePatch& one() {
  static OnePatch f;
  return f;
}

// The point at every pair, through one cache.
void eval_points(benchmark::State& state, const Bicubic& s,
                 const std::vector<std::pair<double, double>>& uv) {
  SRFCACHE cache;
  double r[3];
  int32_t od = 0;
  for (auto _ : state)
    for (const auto& [u, v] : uv) {
      bsp_srfeval(s.hold.data(), 0, 1, 1, u, v, od, r, cache);
      benchmark::DoNotOptimize(r);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(uv.size()));
}

void BM_SrfEvalInOnePatch(benchmark::State& state) {
  eval_points(state, one().s, one().uv);
}
BENCHMARK(BM_SrfEvalInOnePatch);

void BM_HornerOnThePatchCoefficients(benchmark::State& state) {
  OnePatch& f = one();
  SRFCACHE cache;
  double r[3];
  int32_t od = 0;
  bsp_srfeval(f.s.hold.data(), 0, 1, 1, 2.5, 2.5, od, r, cache);
  const double* a = cache.coef;
  const double u0 = cache.uslo, v0 = cache.vslo;
  for (auto _ : state)
    for (const auto& [u, v] : f.uv) {
      const double s = u - u0, t = v - v0;
      for (int c = 0; c < kDim; ++c) {
        double w[kK];
        for (int i = 0; i < kK; ++i) {
          const double* p = a + c + i * kDim;
          w[i] = ((p[3 * kK * kDim] * t + p[2 * kK * kDim]) * t + p[kK * kDim]) * t + p[0];
        }
        r[c] = ((w[3] * s + w[2]) * s + w[1]) * s + w[0];
      }
      benchmark::DoNotOptimize(r);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.uv.size()));
}
BENCHMARK(BM_HornerOnThePatchCoefficients);

// ---- a new patch nearly every call ----------------------------------------------------

struct ManyPatches {
  Bicubic s{53};
  std::vector<std::pair<double, double>> uv = params(0.0, 49.999, 100000, 2);
};
ManyPatches& many() {
  static ManyPatches f;
  return f;
}

void BM_SrfEvalRandomPatches(benchmark::State& state) {
  eval_points(state, many().s, many().uv);
}
BENCHMARK(BM_SrfEvalRandomPatches);

// de Boor of order 4 on the span with lower knot index s (0-based knots t[s] <= x < t[s+1]).
void deboor(const double* t, int32_t s, double x, double* d /* 4 x kDim, in place */) {
  for (int32_t r = 1; r < kK; ++r)
    for (int32_t j = kK - 1; j >= r; --j) {
      const int32_t i = s - kK + 1 + j;
      const double a = (x - t[i]) / (t[i + kK - r] - t[i]);
      for (int c = 0; c < kDim; ++c)
        d[j * kDim + c] = (1 - a) * d[(j - 1) * kDim + c] + a * d[j * kDim + c];
    }
}

void BM_TensorDeBoorRandomPatches(benchmark::State& state) {
  ManyPatches& f = many();
  const double* t = f.s.knots.data();
  const int32_t n = f.s.n;
  double r[3];
  for (auto _ : state)
    for (const auto& [u, v] : f.uv) {
      const int32_t su = static_cast<int32_t>(std::upper_bound(t + kK - 1, t + n, u) - t) - 1;
      const int32_t sv = static_cast<int32_t>(std::upper_bound(t + kK - 1, t + n, v) - t) - 1;
      double col[kK * kDim];
      for (int32_t q = 0; q < kK; ++q) {
        double row[kK * kDim];
        const int32_t j = sv - kK + 1 + q;
        std::copy_n(f.s.pts.data() + (static_cast<std::size_t>(j) * n + (su - kK + 1)) * kDim,
                    kK * kDim, row);
        deboor(t, su, u, row);
        std::copy_n(row + (kK - 1) * kDim, kDim, col + q * kDim);
      }
      deboor(t, sv, v, col);
      std::copy_n(col + (kK - 1) * kDim, kDim, r);
      benchmark::DoNotOptimize(r);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.uv.size()));
}
BENCHMARK(BM_TensorDeBoorRandomPatches);

// ---- projection -----------------------------------------------------------------------

struct Projection {
  Bicubic s{13};
  std::vector<std::array<double, 5>> cases;  // point, start u, start v
  std::vector<std::pair<double, double>> evals;  // the pairs the projections evaluate
  Projection() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> x(0.5, 9.5), off(-0.3, 0.3);
    SRFCACHE cache;
    for (int q = 0; q < 2000; ++q) {
      const double u = x(rng), v = x(rng);
      double r[27];
      int32_t od = 0;
      bsp_srfeval(s.hold.data(), 0, 1, 1, u, v, od, r, cache);
      cases.push_back({r[0], r[1], r[2] + 0.2, u + off(rng), v + off(rng)});
    }
    // The evaluated pairs: with a budget of m the outputs are the pair of evaluation m;
    // the budget is raised until the projection ends.
    for (const auto& c : cases)
      for (int32_t m = 1; m <= 30; ++m) {
        int32_t st = 0, on = 0;
        double dist = 0, u = 0, v = 0, d[27];
        bsp_srfnorm(0, s.hold.data(), 1e-4, c.data(), c[3], c[4], m, 0.0, 10.0, 0.0, 10.0, st,
                    on, dist, u, v, d, cache, 0);
        evals.emplace_back(u, v);
        if (st != -3) break;
      }
  }
};
Projection& proj() {
  static Projection f;
  return f;
}

void BM_SrfNorm(benchmark::State& state) {
  Projection& f = proj();
  SRFCACHE cache;
  for (auto _ : state)
    for (const auto& c : f.cases) {
      int32_t st = 0, on = 0;
      double dist = 0, u = 0, v = 0, d[27];
      bsp_srfnorm(0, f.s.hold.data(), 1e-4, c.data(), c[3], c[4], 30, 0.0, 10.0, 0.0, 10.0, st,
                  on, dist, u, v, d, cache, 0);
      benchmark::DoNotOptimize(d);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.cases.size()));
  state.counters["evals_per_point"] =
      static_cast<double>(f.evals.size()) / static_cast<double>(f.cases.size());
}
BENCHMARK(BM_SrfNorm);

// As many evaluations with second derivatives as the projections make, per point.
void BM_SrfEvalAsManyAsSrfNorm(benchmark::State& state) {
  Projection& f = proj();
  SRFCACHE cache;
  for (auto _ : state)
    for (const auto& [u, v] : f.evals) {
      double d[27];
      int32_t od = 0;
      bsp_srfeval(f.s.hold.data(), 0, 3, 3, u, v, od, d, cache);
      benchmark::DoNotOptimize(d);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.cases.size()));
}
BENCHMARK(BM_SrfEvalAsManyAsSrfNorm);

}  // namespace

// Curve evaluation: the cached evaluator at increasing parameters against Horner's rule on
// the same span polynomials, and at increasing and random parameters against a plain de
// Boor evaluation on the same ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/words.h"
#include "curves/spline.h"

namespace {

// A clamped curve of order k with n control points has n - k + 1 spans, so 1000 cubic spans need
// 1003 points.
constexpr int32_t kK = 4, kDim = 3, kSpans = 1000, kN = kSpans + kK - 1;
constexpr int kParams = 1000000;

// One curve in two forms, the record in hold for the evaluator and the plain knots and points for
// de Boor, with the parameter sets and span polynomials derived from it. The fixed seed repeats
// the same data on each run.
struct Cubic {
  std::vector<int32_t> hold;
  std::vector<double> knots, pts, increasing, random;
  std::vector<double> poly;  // per span: tlo, then k rows of dim coefficients
  Cubic() {
    std::mt19937 rng(123);
    knots.assign(kK, 0.0);
    // Interior knot q lies at q, q + 0.25 or q + 0.5, always below q + 1, so the knots strictly
    // increase and no span is empty.
    for (int32_t q = 1; q < kSpans; ++q) knots.push_back(q + 0.25 * (rng() % 3));
    knots.resize(static_cast<std::size_t>(kN + kK), static_cast<double>(kSpans + 1));
    std::uniform_real_distribution<double> c(-10, 10);
    for (int32_t q = 0; q < kN * kDim; ++q) pts.push_back(c(rng));
    // The record counts in 32-bit words, hence two for each knot and coordinate; SH_ROOM gets what
    // is left after the SH_REC header words.
    hold.assign(static_cast<std::size_t>(SH_REC + 24 + 2 * (kK + kN + 2) + 2 * kDim * kN), 0);
    hold[SH_ROOM] = static_cast<int32_t>(hold.size()) - SH_REC;
    int32_t st = 0;
    crv_newcurve(13, hold.data(), kK, 0, kDim, kN, knots.data(), pts.data(), st);
    const double lo = knots[kK - 1], hi = knots[kN];
    // q stays below kParams, so the end knot 1001 is never reached and each parameter lies inside
    // a half-open span.
    for (int q = 0; q < kParams; ++q) increasing.push_back(lo + (hi - lo) * q / kParams);
    std::uniform_real_distribution<double> u(lo, hi);
    for (int q = 0; q < kParams; ++q) random.push_back(u(rng));
    // The span polynomials, as the evaluator's cache holds them.
    BSPCACHE cache{};
    // Span s counts from 1: s = 1 runs from knots[3] to knots[4]. Evaluating at its midpoint
    // leaves that span's polynomial in the cache, away from the knots where two spans meet.
    for (int32_t s = 1; s <= kSpans; ++s) {
      const double a = knots[static_cast<std::size_t>(s + kK - 2)];
      const double b = knots[static_cast<std::size_t>(s + kK - 1)];
      double r[kDim];
      int32_t od = 0;
      bsp_eval(hold.data(), 1, (a + b) / 2, od, r, cache.w);
      poly.push_back(word_getdbl(cache.w + BC_TLO));
      for (int32_t q = 0; q < kK * kDim; ++q)
        poly.push_back(word_getdbl(cache.w + BC_POLY + 2 * q));
    }
  }
};

// Built on the first call; the benchmarks call it before their timing loops, so the setup is not
// measured.
Cubic& cubic() {
  static Cubic c;
  return c;
}

// About 1000 successive parameters fall in each span, and the cache lives through the whole pass.
void BM_EvalptIncreasing(benchmark::State& state) {
  Cubic& c = cubic();
  for (auto _ : state) {
    BSPCACHE cache{};
    double sum = 0, r[kDim];
    int32_t od = 0;
    for (double u : c.increasing) {
      bsp_evalpt(c.hold.data(), 1, u, od, r, cache);
      sum += r[0] + r[1] + r[2];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParams);
}
BENCHMARK(BM_EvalptIncreasing)->Unit(benchmark::kMillisecond);

void BM_HornerIncreasing(benchmark::State& state) {
  Cubic& c = cubic();
  // Doubles per span in poly: the start tlo and 4 rows of 3 coefficients, 13 in all.
  const int32_t stride = 1 + kK * kDim;
  for (auto _ : state) {
    double sum = 0;
    // The span only moves forward, which needs increasing parameters, so each pass starts again at
    // 0.
    int32_t s = 0;
    for (double u : c.increasing) {
      while (s + 1 < kSpans && u >= c.knots[static_cast<std::size_t>(s + kK)]) ++s;
      const double* p = &c.poly[static_cast<std::size_t>(s * stride)];
      // The coefficients are in powers of the distance from tlo, row j holding power j.
      const double x = u - p[0];
      for (int32_t d = 0; d < kDim; ++d) {
        double acc = 0;
        for (int32_t j = kK - 1; j >= 0; --j) acc = acc * x + p[1 + j * kDim + d];
        sum += acc;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParams);
}
BENCHMARK(BM_HornerIncreasing)->Unit(benchmark::kMillisecond);

// Successive random parameters share a span only about once in a thousand, so the cache seldom
// holds the span needed.
void BM_EvalptRandom(benchmark::State& state) {
  Cubic& c = cubic();
  for (auto _ : state) {
    BSPCACHE cache{};
    double sum = 0, r[kDim];
    int32_t od = 0;
    for (double u : c.random) {
      bsp_evalpt(c.hold.data(), 1, u, od, r, cache);
      sum += r[0] + r[1] + r[2];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParams);
}
BENCHMARK(BM_EvalptRandom)->Unit(benchmark::kMillisecond);

// A plain de Boor evaluation: the span by binary search, then the triangle on the span's
// points.
void deboor(benchmark::State& state, const std::vector<double>& params) {
  Cubic& c = cubic();
  const double* t = c.knots.data();
  for (auto _ : state) {
    double sum = 0;
    for (double u : params) {
      // Span: t[s] <= u < t[s + 1] with s in k - 1 .. n - 1 (0-based).
      int32_t s = static_cast<int32_t>(std::upper_bound(t + kK, t + kN, u) - t) - 1;
      double w[kK][kDim];
      // Only points s - 3 to s affect span s; for u = 0, s is 3 and points 0 to 3 are copied.
      for (int32_t i = 0; i < kK; ++i)
        for (int32_t d = 0; d < kDim; ++d)
          w[i][d] = c.pts[static_cast<std::size_t>((s - kK + 1 + i) * kDim + d)];
      for (int32_t r = 1; r < kK; ++r)
        for (int32_t i = kK - 1; i >= r; --i) {
          const int32_t j = s - kK + 1 + i;
          // Here j <= s < j + kK - r, so the divisor covers the non-empty span s and cannot be
          // zero.
          const double a = (u - t[j]) / (t[j + kK - r] - t[j]);
          for (int32_t d = 0; d < kDim; ++d) w[i][d] = (1 - a) * w[i - 1][d] + a * w[i][d];
        }
      sum += w[kK - 1][0] + w[kK - 1][1] + w[kK - 1][2];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParams);
}

void BM_DeBoorIncreasing(benchmark::State& state) {
  deboor(state, cubic().increasing);
}
BENCHMARK(BM_DeBoorIncreasing)->Unit(benchmark::kMillisecond);

void BM_DeBoorRandom(benchmark::State& state) {
  deboor(state, cubic().random);
}
BENCHMARK(BM_DeBoorRandom)->Unit(benchmark::kMillisecond);

}  // namespace

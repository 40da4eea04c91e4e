// Knot insertion: 1000 insertions at random parameters into an inline cubic record with
// room for them, against the same insertions by Boehm's rule on plain vectors.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "curves/splgrow.h"
#include "curves/splknot.h"
#include "curves/splrec.h"

namespace {

// Both benchmarks insert the same 1000 parameters, in the same order, into the same cubic of 13
// points. Each iteration rebuilds the starting curve with the clock paused, since the insertions
// use up the reserved room, and then times the insertions alone. The record version finds the span
// and inserts through the library; the vector version does both steps inline.
constexpr int32_t kK = 4, kDim = 3, kN0 = 13, kIns = 1000;

struct Start {
  std::vector<double> knots, pts, params;
  Start() {
    // Clamping repeats the end knots four times: 0 0 0 0 1 2 .. 9 10 10 10 10, which is 13 + 4 =
    // 17 knots.
    for (int32_t q = 0; q < kN0 + kK; ++q) knots.push_back(std::clamp(q - kK + 1, 0, kN0 - kK + 1));
    std::mt19937 rng(53);
    std::uniform_real_distribution<double> c(-1.0, 1.0), u(0.0, kN0 - kK + 1);
    // Points and parameters come from one generator, so swapping these two loops would change both
    // sets.
    for (int32_t q = 0; q < kN0 * kDim; ++q) pts.push_back(c(rng));
    for (int32_t q = 0; q < kIns; ++q) params.push_back(u(rng));
  }
};
const Start& start() {
  static Start s;
  return s;
}

void BM_InsKnotRecord(benchmark::State& state) {
  const Start& s = start();
  const int32_t cap = kN0 + kIns;
  std::vector<int32_t> hold(
      static_cast<std::size_t>(SH_REC + 24 + 2 * (kK + cap + 2) + 2 * kDim * cap + 64), 0);
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(hold.begin(), hold.end(), 0);
    hold[SH_ROOM] = static_cast<int32_t>(hold.size()) - SH_REC;
    int32_t st = 0;
    // Room for the insertions: create with cap points, then give back all but kN0.
    std::vector<double> pts(static_cast<std::size_t>(cap * kDim), 0.0),
        knots(static_cast<std::size_t>(cap + kK));
    std::copy(s.pts.begin(), s.pts.end(), pts.begin());
    // Placeholder knots that never decrease, 0 to 13 and then 13 repeated; the first 17 are
    // replaced by the real ones below.
    for (int32_t q = 0; q < cap + kK; ++q)
      knots[static_cast<std::size_t>(q)] = std::min<double>(q, kN0);
    crv_newcurve(13, hold.data(), kK, 0, kDim, cap, knots.data(), pts.data(), st);
    crv_setcnt(hold.data(), kN0 + 1, 0, kIns);
    crv_putknots(hold.data(), 0, 1, kN0 + kK, s.knots.data());
    state.ResumeTiming();
    for (double u : s.params) {
      int32_t sp = 0, code = 0, news = 0;
      double tlo = 0, thi = 0, v = u;
      // The span is searched for again before each insertion, as earlier ones have added knots.
      crv_findspan(hold.data(), v, sp, tlo, thi, code);
      bsp_insknot(hold.data(), sp, v, news, st);
    }
    benchmark::DoNotOptimize(hold.data());
  }
  state.SetItemsProcessed(state.iterations() * kIns);
}
BENCHMARK(BM_InsKnotRecord)->Unit(benchmark::kMicrosecond);

void BM_InsKnotVector(benchmark::State& state) {
  const Start& s = start();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<double> t = s.knots, p = s.pts;
    // Reserving for all insertions keeps reallocation out of the timed part.
    t.reserve(kN0 + kK + kIns);
    p.reserve((kN0 + kIns) * kDim);
    state.ResumeTiming();
    for (double u : s.params) {
      const int32_t n = static_cast<int32_t>(p.size()) / kDim;
      // l: 0-based left knot of the span holding u, inside kK - 1 .. n - 1.
      int32_t l =
          static_cast<int32_t>(std::upper_bound(t.begin() + kK, t.begin() + n, u) - t.begin()) - 1;
      double q[kK * kDim];
      // With the starting knots and u = 2.5, l is 5 and i runs over 3, 4, 5, giving a = 2.5/3,
      // 1.5/3 and 0.5/3. The divisor is positive because t[i] <= u < t[i + 3]. The results go to q
      // first, since each one reads the old points i and i - 1.
      for (int32_t i = l - kK + 2; i <= l; ++i) {
        const double a = (u - t[static_cast<std::size_t>(i)]) /
                         (t[static_cast<std::size_t>(i + kK - 1)] - t[static_cast<std::size_t>(i)]);
        for (int32_t c = 0; c < kDim; ++c)
          q[(i - (l - kK + 2)) * kDim + c] =
              a * p[static_cast<std::size_t>(i * kDim + c)] +
              (1 - a) * p[static_cast<std::size_t>((i - 1) * kDim + c)];
      }
      t.insert(t.begin() + l + 1, u);
      // Opens a gap of one point at index l, then the three blended points overwrite l - 2 .. l.
      // For l = 5 the old point 5 moves to 6 and points 3 to 5 are new.
      p.insert(p.begin() + l * kDim, kDim, 0.0);
      std::copy(q, q + (kK - 1) * kDim, p.begin() + (l - kK + 2) * kDim);
    }
    benchmark::DoNotOptimize(p.data());
  }
  // Counting insertions, not iterations, gives a rate per knot.
  state.SetItemsProcessed(state.iterations() * kIns);
}
BENCHMARK(BM_InsKnotVector)->Unit(benchmark::kMicrosecond);

}  // namespace

// The banded solver on a tridiagonal system of a million rows against a plain tridiagonal
// (Thomas) elimination of the same system, and at twice the size.
#include <benchmark/benchmark.h>

#include <vector>

#include "curves/bandsolve.h"

namespace {

// Diagonal 4, off-diagonals 1, right-hand side 1: band array m x 3 and the three diagonals.
struct Tri {
  int32_t m;
  std::vector<double> band, lo, di, up, rhs;
  explicit Tri(int32_t m_)
      : m(m_), band(static_cast<std::size_t>(3 * m_)), lo(static_cast<std::size_t>(m_), 1.0),
        di(static_cast<std::size_t>(m_), 4.0), up(static_cast<std::size_t>(m_), 1.0),
        rhs(static_cast<std::size_t>(m_), 1.0) {
    for (int32_t i = 0; i < m; ++i) {
      band[static_cast<std::size_t>(i)] = 1.0;
      band[static_cast<std::size_t>(m + i)] = 4.0;
      band[static_cast<std::size_t>(2 * m + i)] = 1.0;
    }
  }
};

void BM_BandSolve(benchmark::State& state) {
  Tri t(static_cast<int32_t>(state.range(0)));
  std::vector<double> a, b;
  for (auto _ : state) {
    state.PauseTiming();
    a = t.band;
    b = t.rhs;
    state.ResumeTiming();
    int32_t st = 0;
    bsp_bandsolve(a.data(), b.data(), t.m, 3, 1, 1e-12, st);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BandSolve)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond);

void BM_Thomas(benchmark::State& state) {
  Tri t(static_cast<int32_t>(state.range(0)));
  std::vector<double> d, b;
  for (auto _ : state) {
    state.PauseTiming();
    d = t.di;
    b = t.rhs;
    state.ResumeTiming();
    const int32_t m = t.m;
    for (int32_t i = 1; i < m; ++i) {
      const double f = t.lo[static_cast<std::size_t>(i)] / d[static_cast<std::size_t>(i - 1)];
      d[static_cast<std::size_t>(i)] -= f * t.up[static_cast<std::size_t>(i - 1)];
      b[static_cast<std::size_t>(i)] -= f * b[static_cast<std::size_t>(i - 1)];
    }
    b[static_cast<std::size_t>(m - 1)] /= d[static_cast<std::size_t>(m - 1)];
    for (int32_t i = m - 2; i >= 0; --i)
      b[static_cast<std::size_t>(i)] =
          (b[static_cast<std::size_t>(i)] - t.up[static_cast<std::size_t>(i)] *
                                                b[static_cast<std::size_t>(i + 1)]) /
          d[static_cast<std::size_t>(i)];
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Thomas)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace

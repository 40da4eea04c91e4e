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
    // The band is stored column by column, the entry of row i in column j at j * m + i: with a
    // million rows, row 5 has its three entries at 5, 1000005 and 2000005. The first and the last
    // entry of the array fall outside the matrix.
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
    // The solution comes back in b, so each iteration needs fresh copies; they are made while the
    // timing is paused.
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
    // Elimination goes downwards because each row uses the already reduced row above it. Row 1
    // gets f = 0.25, d = 3.75 and b = 0.75, row 2 then d = 3.733 and b = 0.8. No pivoting is
    // needed: the diagonal 4 outweighs the two ones beside it, and d stays above 3.
    for (int32_t i = 1; i < m; ++i) {
      const double f = t.lo[static_cast<std::size_t>(i)] / d[static_cast<std::size_t>(i - 1)];
      d[static_cast<std::size_t>(i)] -= f * t.up[static_cast<std::size_t>(i - 1)];
      b[static_cast<std::size_t>(i)] -= f * b[static_cast<std::size_t>(i - 1)];
    }
    // The last row has a single unknown left. The loop after it runs upwards, since row i needs
    // the finished value of row i + 1.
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

#include <cmath>
#include <random>

#include "curves/approx/interp.h"
#include "curves/spline.h"

namespace {

// A cubic through 10^5 points of the plane (chord-length knots, both ends estimated).
struct Cubic {
  static constexpr int32_t kN = 100000, kP = 3, kK = 4, kDim = 2;
  std::vector<double> pts;
  Cubic() {
    // The fixed seed gives the same points each time the program runs.
    std::mt19937 rng(57);
    std::uniform_real_distribution<double> co(-0.3, 0.3);
    for (int32_t i = 0; i < kN; ++i) {
      // A shift of at most 0.3 either way leaves neighbouring points at least 0.4 apart in x, so
      // no chord length is zero.
      pts.push_back(i + co(rng));
      pts.push_back(std::sin(0.01 * i) + co(rng));
    }
  }
};
Cubic& cubic() {
  // Built on first use and shared by both benchmarks, so they work on the same points.
  static Cubic c;
  return c;
}

struct Areas {
  // m has to stay the first member: the initializers of rhs and band read it, and members are
  // initialized in the order of their declaration.
  int32_t m = Cubic::kN - 2, ncp = 0, st = 0, nknots = 0;
  std::vector<double> knots, cps, iv, bs, be, w1, w2, w3, ds, de, rhs, band;
  std::vector<int32_t> iw;
  Areas()
      : knots(Cubic::kN + 2 + Cubic::kK), cps((Cubic::kN + 2) * Cubic::kDim), iv(Cubic::kN),
        bs(16), be(16), w1(8), w2(8), w3(8), ds(8), de(8), rhs(static_cast<std::size_t>(m + 3) * 2),
        band(static_cast<std::size_t>(m) * 3 + 12), iw(8) {}
  void run(const Cubic& c) {
    const int32_t n = Cubic::kN, dim = Cubic::kDim, p = Cubic::kP, k = Cubic::kK, zero = 0;
    const double tol = 1e-6, none[2] = {0, 0};
    bsp_interp(n, dim, p, k, zero, zero, nknots, knots.data(), c.pts.data(), tol, none, none, zero,
               m, ncp, cps.data(), st, iw.data(), iv.data(), bs.data(), be.data(), w1.data(),
               w2.data(), w3.data(), ds.data(), de.data(), rhs.data(), band.data());
  }
};

void BM_InterpCubic(benchmark::State& state) {
  Cubic& c = cubic();
  Areas a;
  for (auto _ : state) {
    a.run(c);
    benchmark::DoNotOptimize(a.cps.data());
  }
  state.SetItemsProcessed(state.iterations() * Cubic::kN);
}
BENCHMARK(BM_InterpCubic)->Unit(benchmark::kMillisecond);

// The band system the interpolation solves (rows at the interior knots, the end control
// points moved to the right-hand side), solved alone.
void BM_BandSolveOfTheInterpolation(benchmark::State& state) {
  Cubic& c = cubic();
  Areas a;
  // One interpolation outside the timing supplies the knots and the control points from which the
  // system is rebuilt below.
  a.run(c);
  const int32_t m = a.m, k = Cubic::kK, N = a.ncp;
  std::vector<double> band(static_cast<std::size_t>(3 * m)), rhs(static_cast<std::size_t>(2 * m));
  double tb[16], l[4], r[4];
  for (int32_t row = 1; row <= m; ++row) {
    int32_t st = 0;
    // Row 1 takes knots[4], the first knot after the four at the start. At a knot the last of the
    // four cubic basis functions vanishes, so three values a row are enough and the band is three
    // wide.
    bsp_basisfn(a.knots.data(), 3, 4, a.knots[static_cast<std::size_t>(k + row - 1)], k + row, 0, 11, st, tb, l, r);
    // Row r belongs to point r counted from 0, so the two end points have no row. The right-hand
    // side holds all x values first, then all y values.
    for (int32_t cc = 0; cc < 2; ++cc)
      rhs[static_cast<std::size_t>(cc * m + row - 1)] = c.pts[static_cast<std::size_t>(row * 2 + cc)];
    for (int32_t j = 1; j <= 3; ++j) {
      const int32_t q = row + j;
      const double b = tb[12 + j - 1];
      // Control points are counted from 1 here. With N = 100002 the unknown ones are 3 to 100000,
      // exactly m of them; the two at each end are known. Only row 1 with q = 2 and row m with q =
      // 100001 touch a known one: its share moves to the right-hand side, and the band entry stays
      // zero.
      if (q > 2 && q < N - 1)
        band[static_cast<std::size_t>((j - 1) * m + row - 1)] = b;
      else
        for (int32_t cc = 0; cc < 2; ++cc)
          rhs[static_cast<std::size_t>(cc * m + row - 1)] -= a.cps[static_cast<std::size_t>((q - 1) * 2 + cc)] * b;
    }
  }
  std::vector<double> ab, bb;
  for (auto _ : state) {
    state.PauseTiming();
    ab = band;
    bb = rhs;
    state.ResumeTiming();
    int32_t st = 0;
    bsp_bandsolve(ab.data(), bb.data(), m, 3, 2, 1e-6, st);
    benchmark::DoNotOptimize(bb.data());
  }
  // Counted in points, as in the interpolation benchmark, although the system has two rows fewer,
  // so that the two rates compare directly.
  state.SetItemsProcessed(state.iterations() * Cubic::kN);
}
BENCHMARK(BM_BandSolveOfTheInterpolation)->Unit(benchmark::kMillisecond);

}  // namespace

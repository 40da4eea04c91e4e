// The Bezier net of a patch of a 20 x 20 bicubic surface against fetching the same patch's
// stored points alone, and the projection step's 3 x 2 solver against the dense
// least-squares solver on the same systems, each pair in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "curves/spllinsys.h"
#include "curves/srfrec.h"
#include "curves/surfaces/splstep.h"
#include "curves/surfaces/srfiso.h"

namespace {

// Times the Bezier conversion of surface patches against the bare fetch of their points, and a 3 x
// 2 solver against a general least-squares solver. The patch pair shares one surface, built by
// surface() on first use; the solver pair gets equal systems from systems(). In each pair the
// loops match, so the difference in time comes from the routine under test and the data handling
// it needs.
constexpr int32_t kN = 23;  // 20 x 20 patches of order 4

struct Surface {
  std::vector<int32_t> hold;
  Surface() {
    blkall();
    std::vector<double> k, p;
    // Clamping i - 3 gives four knots at 0, single knots 1 to 19 and four at 20: 27 knots for 23
    // points of order 4.
    for (int32_t i = 0; i < kN + 4; ++i) k.push_back(std::fmin(std::fmax(i - 3.0, 0.0), kN - 3.0));
    for (int32_t j = 0; j < kN; ++j)
      for (int32_t i = 0; i < kN; ++i) p.insert(p.end(), {double(i), double(j), std::sin(0.3 * i) * std::cos(0.2 * j)});
    int32_t len = 0, st = 0;
    // The size has to be known first: len sets both the allocation behind the SH_REC header words
    // and the room recorded in it.
    bsp_srfsize(4, 4, 0, 0, 3, kN, kN, len);
    hold.assign(static_cast<std::size_t>(SH_REC + len), 0);
    hold[SH_ROOM] = len;
    const int32_t desc[8] = {12000, 0, 1, 0, 0, 0, 0, 0};
    bsp_srfnew(13, hold.data(), desc, 4, 4, 0, 0, 3, kN, kN, k.data(), k.data(), p.data(), st);
  }
};
Surface& surface() {
  static Surface s;
  return s;
}

void patches(benchmark::State& state, bool bezier) {
  Surface& s = surface();
  double net[48];
  int32_t st = 0;
  for (auto _ : state) {
    for (int32_t i = 1; i <= kN - 3; ++i)
      for (int32_t j = 1; j <= kN - 3; ++j) {
        // Both variants fetch the 4 x 4 x 3 = 48 numbers. bsp_patchbez works on net itself, so the
        // points must be fetched anew for each patch, and the gap between the two times is the
        // cost of the conversion.
        bsp_srfgetpts(s.hold.data(), i, j, 4, 4, net);
        if (bezier) bsp_patchbez(0, s.hold.data(), i, j, 3, 4, 4, 0, 0, net, st);
        benchmark::DoNotOptimize(net);
      }
  }
  state.SetItemsProcessed(state.iterations() * (kN - 3) * (kN - 3));
}
void BM_PatchBezierNet(benchmark::State& state) { patches(state, true); }
void BM_PatchStoredPoints(benchmark::State& state) { patches(state, false); }
BENCHMARK(BM_PatchBezierNet);
BENCHMARK(BM_PatchStoredPoints);

struct Sys {
  double r[3], a[3], b[3];
};
std::vector<Sys> systems() {
  std::vector<Sys> v;
  for (int32_t i = 0; i < 64; ++i) {
    const double t = 0.1 * i;
    // The columns a and b stay independent: the third component of their cross product is 1 -
    // 0.005 t, at least 0.968 for t up to 6.3. No system is therefore rank deficient.
    v.push_back({{std::sin(t), std::cos(t), 0.3}, {1.0, 0.1 * t, 0.2}, {0.05, 1.0, std::sin(t)}});
  }
  return v;
}

void BM_Solve3x2(benchmark::State& state) {
  const std::vector<Sys> v = systems();
  double x = 0, y = 0;
  int32_t st = 0;
  for (auto _ : state)
    for (const Sys& s : v) {
      spl_solve3x2(0, s.r, s.a, s.b, 1e-9, st, x, y);
      benchmark::DoNotOptimize(x);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_Solve3x2);

void BM_Linsys3x2(benchmark::State& state) {
  const std::vector<Sys> v = systems();
  double A[6], B[3], X[3], w[6], u[3], beta[3];
  int32_t flags[2], st = 0, rank = 0;
  for (auto _ : state)
    for (const Sys& s : v) {
      // A is stored by columns, a and then b. This copying is part of the measured time, while
      // BM_Solve3x2 reads each system in place.
      std::memcpy(A, s.a, sizeof(double) * 3);
      std::memcpy(A + 3, s.b, sizeof(double) * 3);
      std::memcpy(B, s.r, sizeof B);
      spl_linsys(1, flags, 3, 2, 1, 1e-12, 3, A, 3, B, 3, X, st, rank, w, u, beta);
      benchmark::DoNotOptimize(X);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_Linsys3x2);

}  // namespace

BENCHMARK_MAIN();

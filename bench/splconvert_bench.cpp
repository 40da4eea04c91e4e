// The spline conversion for the transfer file: the exact conversion of a 10-span polynomial
// cubic against 20 point-and-derivative evaluations at its span ends, and the refined
// approximation of a 100-span rational cubic at 1e-3 against one interpolation through its
// 101 span boundary points, each pair in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include <cmath>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "bench_curvemodel.h"
#include "curves/approx/interp.h"
#include "curves/approx/splapprox.h"
#include "curves/approx/splconvert.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "model/colrtab.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "raster/rasstate.h"
#include "support/model_checker.h"
#include "textlib/textlib.h"

namespace {


// A cubic of s uniform spans, rational (4 doubles a point, weights around 1) or not.
std::vector<int32_t> cubic(int32_t s, bool rational) {
  const int32_t n = s + 3, dim = rational ? 4 : 3;
  std::vector<double> t(4, 0.0), p;
  for (int32_t i = 1; i < s; ++i) t.push_back(i);
  t.insert(t.end(), 4, static_cast<double>(s));
  for (int32_t i = 0; i < n; ++i) {
    const double w = rational ? 1.0 + 0.05 * std::sin(0.7 * i) : 1.0;
    p.insert(p.end(), {w * i, w * std::sin(0.4 * i), w * 0.2 * std::cos(0.3 * i)});
    if (rational) p.push_back(w);
  }
  const int32_t room = 24 + 2 * (4 + n + 2) + 2 * dim * n;
  std::vector<int32_t> hold(static_cast<std::size_t>(SH_REC + room), 0);
  hold[SH_ROOM] = room;
  int32_t st = 0;
  crv_newcurve(13, hold.data(), 4, rational ? 2 : 0, dim, n, t.data(), p.data(), st);
  return hold;
}

void BM_ConvertExact10Spans(benchmark::State& state) {
  bench_curve_model();
  const std::vector<int32_t> c = cubic(10, false);
  // Only the conversion is timed (a pause and resume pair costs about a microsecond, a tenth
  // of the conversion); the element it made is deleted outside the time.
  for (auto _ : state) {
    ELEM_REF r{0, 0};
    int32_t st = 0;
    const auto t0 = std::chrono::steady_clock::now();
    spl_convert(1, c.data(), 1e-3, r, st);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    el_delete(r, st);
  }
}
BENCHMARK(BM_ConvertExact10Spans)->UseManualTime();

void BM_Evaluate20WithDerivative(benchmark::State& state) {
  const std::vector<int32_t> c = cubic(10, false);
  BSPCACHE cache{};
  double out[6];
  for (auto _ : state) {
    int32_t od = 0;
    for (int32_t s = 0; s < 10; ++s) {
      bsp_evalpt(c.data(), 2, s, od, out, cache);
      bsp_evalpt(c.data(), 2, s + 1.0, od, out, cache);
    }
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Evaluate20WithDerivative);

// The 101 boundary points, their knots and the end derivatives of the 100-span source.
struct Boundary {
  std::vector<int32_t> src = cubic(100, true);
  std::vector<double> knots = std::vector<double>(1200 + 20, 0.0), pts = std::vector<double>(303);
  double d0[6] = {}, d1[6] = {};
  Boundary() {
    BSPCACHE c{};
    int32_t od = 0;
    for (int32_t i = 0; i <= 100; ++i) {
      knots[static_cast<std::size_t>(i + 3)] = i;
      bsp_evalpt(src.data(), 1, i, od, pts.data() + 3 * i, c);
    }
    for (int32_t q = 0; q < 3; ++q) knots[static_cast<std::size_t>(104 + q)] = 100.0;
    bsp_evalpt(src.data(), 2, 0.0, od, d0, c);
    bsp_evalpt(src.data(), 2, 100.0, od, d1, c);
  }
};

void BM_Approx100SpansRational(benchmark::State& state) {
  bench_curve_model();
  Boundary b;
  const int32_t M = 1010;
  std::vector<double> work(40 * M + 100), knots;
  int32_t points = 0;
  for (auto _ : state) {
    knots = b.knots;
    std::vector<int32_t> res(SH_REC, 0);
    BSPCACHE c{};
    int32_t st = 0;
    spl_approx(3, 0, b.src.data(), nullptr, 101, knots.data(), b.pts.data(), nullptr, b.d0 + 3, b.d1 + 3, 4,
               1e-3, M, 500, c, res.data(), st, work.data(), work.data() + M, work.data() + 4 * M,
               work.data() + 13 * M, work.data() + 16 * M);
    state.PauseTiming();
    int32_t k = 0, kd = 0, dim = 0;
    crv_gethdr(res.data(), k, kd, dim, points);
    el_delete(ELEM_REF{res[SH_HDL], res[SH_OFF]}, st);
    state.ResumeTiming();
  }
  state.counters["points"] = points;
}
BENCHMARK(BM_Approx100SpansRational);

void BM_Interp101Points(benchmark::State& state) {
  Boundary b;
  const int32_t n = 101, m = n - 2;
  std::vector<int32_t> iw(200);
  std::vector<double> iv(300), bs(64), be(64), w1(64), w2(64), w3(64), ds(64), de(64), rhs(3 * m + 16),
      band(5 * m + 64), cps(3 * (n + 2) + 48);
  for (auto _ : state) {
    int32_t ncp = 0, st = 0, nk = n + 6;
    bsp_interp(n, 3, 3, 4, 3, 1, nk, b.knots.data(), b.pts.data(), 1e-6, b.d0 + 3, b.d1 + 3, 0, m, ncp,
               cps.data(), st, iw.data(), iv.data(), bs.data(), be.data(), w1.data(), w2.data(), w3.data(),
               ds.data(), de.data(), rhs.data(), band.data());
    benchmark::DoNotOptimize(cps.data());
  }
}
BENCHMARK(BM_Interp101Points);

}  // namespace

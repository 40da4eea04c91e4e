// Ray parity over a boundary of 100 cubic curves for 10^4 points against an even-odd test
// over a polygonisation of 64 points a curve, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_curvemodel.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/surfaces/splroot.h"
#include "model/mdrec.h"

namespace {

constexpr int32_t kCurves = 100, kPoints = 10000, kPoly = 64;

// A wavy closed boundary of 100 cubic Bezier curves (C0 joints), as work elements.
struct Boundary {
  int32_t hdl = 0;
  std::vector<int32_t> offs;
  std::vector<double> poly;  // the polygonisation, u, v pairs
  std::vector<double> pu, pv;
  Boundary() {
    bench_curve_model();
    hdl = md_curhdl();
    auto at = [](double a) {
      const double r = 4.0 + 0.5 * std::sin(7 * a);
      return std::pair<double, double>{8 + r * std::cos(a), 8 + r * std::sin(a)};
    };
    for (int32_t i = 0; i < kCurves; ++i) {
      const double a0 = 2 * M_PI * i / kCurves, a1 = 2 * M_PI * (i + 1) / kCurves;
      std::vector<double> p;
      for (int32_t q = 0; q < 4; ++q) {
        const auto x = at(a0 + (a1 - a0) * q / 3.0);
        p.insert(p.end(), {x.first + (q == 1 || q == 2 ? 0.05 : 0.0), x.second});
      }
      std::vector<int32_t> hold(SH_REC, 0);
      const std::vector<double> t = {0, 0, 0, 0, 1, 1, 1, 1};
      int32_t st = 0;
      crv_new15100(-12, hold.data(), 4, 0, 2, 4, t.data(), p.data(), st);
      offs.push_back(hold[SH_OFF]);
      BSPCACHE c{};
      for (int32_t q = 0; q < kPoly; ++q) {
        double v[3];  // a plane curve gives two; the third keeps the inline path of space curves in bounds
        int32_t od = 0;
        bsp_evalpt(hold.data(), 1, double(q) / kPoly, od, v, c);
        poly.insert(poly.end(), {v[0], v[1]});
      }
    }
    for (int32_t i = 0; i < kPoints; ++i) {
      pu.push_back(3.0 + 10.0 * ((i * 37) % kPoints) / kPoints + 1e-4);
      pv.push_back(3.0 + 10.0 * ((i * 61) % kPoints) / kPoints + 2e-4);
    }
  }
};
Boundary& boundary() {
  static Boundary b;
  return b;
}

void BM_RayCrossParity(benchmark::State& state) {
  Boundary& b = boundary();
  std::vector<double> rec(4 * 100);
  int32_t inside = 0;
  for (auto _ : state) {
    inside = 0;
    for (int32_t i = 0; i < kPoints; ++i) {
      int32_t count = 0, st = 0;
      spl_raycross(b.hdl, b.offs.data(), kCurves, b.pu[i], b.pv[i], 20.0, b.pv[i], 4, 100, count,
                   rec.data(), st);
      inside += count % 2;
    }
    benchmark::DoNotOptimize(inside);
  }
  state.counters["inside"] = inside;
}
BENCHMARK(BM_RayCrossParity)->Unit(benchmark::kMillisecond);

void BM_EvenOddPolygon(benchmark::State& state) {
  Boundary& b = boundary();
  const auto m = static_cast<int32_t>(b.poly.size() / 2);
  int32_t inside = 0;
  for (auto _ : state) {
    inside = 0;
    for (int32_t i = 0; i < kPoints; ++i) {
      const double u = b.pu[i], v = b.pv[i];
      bool in = false;
      for (int32_t p = 0, q = m - 1; p < m; q = p++) {
        const double *a = &b.poly[2 * p], *c = &b.poly[2 * q];
        if ((a[1] > v) != (c[1] > v) && u < (c[0] - a[0]) * (v - a[1]) / (c[1] - a[1]) + a[0]) in = !in;
      }
      inside += in;
    }
    benchmark::DoNotOptimize(inside);
  }
  state.counters["inside"] = inside;
}
BENCHMARK(BM_EvenOddPolygon)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Cubic-segment geometry: the line search over a long chain of segments against solving
// every segment's cubic in closed form, and the extent box of many control points against
// a plain minimum and maximum loop over the same points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench_store.h"
#include "curves/crvseg.h"
#include "curves/xline.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/geom.h"

namespace {

constexpr int32_t kSegs = 1000;

// A conic element of 1000 segments along y = 1 with ten dips below y = 0: the line y = 0
// crosses it 20 times.
ELEM_REF chain() {
  bench_store_start();
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0, idx = 0;
  md_allocrec(1, sizes, r, st);
  md_select(1);
  std::vector<double> v = {1, 0.0, static_cast<double>(kSegs), 1.0};
  for (int32_t k = 0; k < kSegs; ++k) {
    const double y = k % 100 == 50 ? -1.0 : 1.0;
    for (double x : {static_cast<double>(k), y, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
      v.push_back(x);
  }
  v.push_back(kSegs);
  v.push_back(1.0);
  const int32_t d[8] = {12, 1, 0, 0, 0, 0, 0, 0};
  ELEM_REF e{0, 0};
  el_create(d, 2 * static_cast<int32_t>(v.size()), e, idx, st);
  el_setdouble(1, e);
  el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
  return e;
}

const double kLine[3] = {0.0, 1.0, 0.0};

void BM_XLineCub(benchmark::State& state) {
  const ELEM_REF e = chain();
  LXREC table[40];
  int32_t count = 0, full = 0;
  for (auto _ : state) {
    crv_xlinecub(kLine, e, 1, 0.0, kSegs, 1.0, 0.0, 40, count, table, full);
    benchmark::DoNotOptimize(table[0].u);
  }
  state.counters["crossings"] = count;
}
BENCHMARK(BM_XLineCub)->Unit(benchmark::kMicrosecond);

// Real roots in [0, 1] of a t^3 + b t^2 + c t + d, in closed form.
int cubic_roots(double a, double b, double c, double d, double* t) {
  int n = 0;
  auto keep = [&](double x) {
    if (x >= 0.0 && x <= 1.0) t[n++] = x;
  };
  if (std::fabs(a) < 1e-14) {
    if (std::fabs(b) < 1e-14) {
      if (std::fabs(c) > 1e-14) keep(-d / c);
      return n;
    }
    const double disc = c * c - 4 * b * d;
    if (disc < 0) return n;
    const double s = std::sqrt(disc);
    keep((-c - s) / (2 * b));
    keep((-c + s) / (2 * b));
    return n;
  }
  const double B = b / a, C = c / a, D = d / a;
  const double q = (3 * C - B * B) / 9, r = (9 * B * C - 27 * D - 2 * B * B * B) / 54;
  const double disc = q * q * q + r * r;
  const double shift = -B / 3;
  if (disc > 0) {
    const double s = std::cbrt(r + std::sqrt(disc)), u = std::cbrt(r - std::sqrt(disc));
    keep(shift + s + u);
  } else {
    const double th = std::acos(r / std::sqrt(-q * q * q)), m = 2 * std::sqrt(-q);
    keep(shift + m * std::cos(th / 3));
    keep(shift + m * std::cos((th + 2 * M_PI) / 3));
    keep(shift + m * std::cos((th + 4 * M_PI) / 3));
  }
  return n;
}

void BM_ClosedFormCubics(benchmark::State& state) {
  const ELEM_REF e = chain();
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (int32_t k = 1; k <= kSegs; ++k) {
      double seg[12], c[12], t[3] = {};
      el_geom3011(e, k, seg);
      el_geom3011c(seg, c);
      auto coef = [&](int i) {
        return kLine[0] * c[i] + kLine[1] * c[i + 1] - kLine[2] * c[i + 2];
      };
      found += cubic_roots(coef(0), coef(3), coef(6), coef(9), t);
      benchmark::DoNotOptimize(t[0]);
    }
  }
  state.counters["crossings"] = found;
}
BENCHMARK(BM_ClosedFormCubics)->Unit(benchmark::kMicrosecond);

std::vector<double> points() {
  constexpr int kPoints = 1000000;
  std::vector<double> v(3 * kPoints);
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> u(-100, 100), uw(0.5, 2);
  for (int i = 0; i < kPoints; ++i) {
    v[3 * i] = u(rng);
    v[3 * i + 1] = u(rng);
    v[3 * i + 2] = i % 4 == 0 || i % 4 == 3 ? 1.0 : uw(rng);
  }
  return v;
}

void BM_ExtRat(benchmark::State& state) {
  std::vector<BEZSEG> segs(250000);
  const std::vector<double> v = points();
  std::memcpy(segs.data(), v.data(), v.size() * sizeof(double));
  CRVBOX box;
  for (auto _ : state) {
    crv_extrat(segs.data(), 1000000, 0.0, box);
    benchmark::DoNotOptimize(box[4]);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ExtRat)->Unit(benchmark::kMillisecond);

// The same points in the plane, their minimum and maximum in a plain loop.
void BM_PlainMinMax(benchmark::State& state) {
  const std::vector<double> v = points();
  for (auto _ : state) {
    double x0 = 1e20, y0 = 1e20, x1 = -1e20, y1 = -1e20;
    for (size_t i = 0; i < v.size(); i += 3) {
      const double x = v[i] / v[i + 2], y = v[i + 1] / v[i + 2];
      x0 = x < x0 ? x : x0;
      x1 = x > x1 ? x : x1;
      y0 = y < y0 ? y : y0;
      y1 = y > y1 ? y : y1;
    }
    benchmark::DoNotOptimize(x0 + x1 + y0 + y1);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_PlainMinMax)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

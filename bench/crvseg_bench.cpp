// Cubic-segment geometry: the line search over a long chain of segments against solving
// every segment's cubic in closed form, the extent box of many control points against a
// plain minimum and maximum loop over the same points, and the crossings of two long
// chains against testing every pair of their segment boxes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench_store.h"
#include "curves/segments/crvseg.h"
#include "curves/segments/xcubcub.h"
#include "curves/segments/xline.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/geom.h"

namespace {

constexpr int32_t kSegs = 1000;

// A conic element of model 1 from stored segment values (ten per segment, then the end
// point).
ELEM_REF conic(const std::vector<double>& segs, int32_t n) {
  std::vector<double> v = {1, 0.0, static_cast<double>(n), 1.0};
  v.insert(v.end(), segs.begin(), segs.end());
  return bench_dblelem(12, 1, v);
}

void model1() {
  bench_store_start();
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, r, st);
  md_select(1);
}

// n segments along y = base with a dip to y = -base every `every` segments (at
// every / 2, every / 2 + every, ...), tangents (1, 0).
ELEM_REF dipping(int32_t n, double base, int32_t every) {
  std::vector<double> v;
  for (int32_t k = 0; k < n; ++k) {
    const double y = k % every == every / 2 ? -base : base;
    for (double x : {static_cast<double>(k), y, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
      v.push_back(x);
  }
  v.push_back(n);
  v.push_back(base);
  return conic(v, n);
}

// A conic element of 1000 segments along y = 1 with ten dips below y = 0: the line y = 0
// crosses it 20 times.
ELEM_REF chain() {
  model1();
  return dipping(kSegs, 1.0, 100);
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

// Two chains of n segments: a gently waving one along y = 0 and one along y = 1 with a dip
// to y = -1 every 200 segments; they cross 2 n / 200 times.
struct TwoChains {
  ELEM_REF a, b;
  explicit TwoChains(int32_t n) {
    model1();
    std::vector<double> v;
    for (int32_t k = 0; k < n; ++k)
      for (double x : {static_cast<double>(k), 0.05 * std::sin(k), 1.0, 0.05 * std::cos(k), 1.0,
                       0.0, 0.0, 0.0, 1.0, 0.05 * std::cos(k + 1)})
        v.push_back(x);
    v.push_back(n);
    v.push_back(0.05 * std::sin(n));
    a = conic(v, n);
    b = dipping(n, 1.0, 200);
  }
};

void BM_XCubCub(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const TwoChains c(n);
  CXREC table[100];
  int32_t count = 0, full = 0;
  for (auto _ : state) {
    crv_xcubcub(c.a, 1, n, 0.0, 1.0, 0.0, c.b, 1, n, 0.0, 1.0, 0.0, 100, 1e-6, count, table, full);
    benchmark::DoNotOptimize(table[0].x);
  }
  state.counters["crossings"] = count;
}
BENCHMARK(BM_XCubCub)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Every pair of segment boxes of the two chains tested for overlap, boxes computed beforehand.
void BM_AllPairsBoxes(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const TwoChains c(n);
  struct Box {
    CRVBOX v;
  };
  std::vector<Box> ba(static_cast<size_t>(n)), bb(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    for (int side = 0; side < 2; ++side) {
      BEZSEG p;
      POWSEG w;
      double lo = 0, hi = 1;
      crv_segpiece(side == 0 ? c.a : c.b, k + 1, false, 0.0, false, 1.0, p, w, lo, hi);
      crv_extrat(&p, 4, 0.0, (side == 0 ? ba : bb)[static_cast<size_t>(k)].v);
    }
  }
  int32_t pairs = 0;
  for (auto _ : state) {
    pairs = 0;
    for (const Box& x : ba)
      for (const Box& y : bb) pairs += crv_boxovl(x.v, y.v);
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["overlapping"] = pairs;
}
BENCHMARK(BM_AllPairsBoxes)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

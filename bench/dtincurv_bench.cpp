// The curve records of the import: a spline record of 100 segments through dt_inspline
// (entity, approximation, spline element) against the approximation alone on the same
// values; an area fill of 255 loops through dt_inareafill against af_newfill and
// af_updrecs called directly with the same loops (255, the most one record names).
#include <benchmark/benchmark.h>

#include <chrono>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_curvemodel.h"
#include "curves/approx/splfit.h"
#include "datatran/common/dtrec.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtincurv.h"
#include "datatran/import/dtinfill.h"
#include "datatran/common/dtread.h"
#include "model/ctx.h"
#include "regen/afrec.h"

namespace {

constexpr int32_t kFirst = 28;
constexpr int32_t kSegs = 100;
// The loop count of a fill record is one byte: 255 loops is the most a record names.
constexpr int32_t kLoops = 255;

void put(int32_t pos, uint32_t w) {
  const int32_t v = static_cast<int32_t>(w);
  dt_putwords(pos, 1, -1, &v);
}

// One-word hexadecimal real of a small integer or half.
uint32_t hfp(double x) {
  if (x == 0.0) return 0;
  const uint32_t sign = x < 0 ? 1u : 0u;
  double a = std::fabs(x);
  uint32_t e = 64;
  while (a >= 1.0) a /= 16.0, ++e;
  while (a < 1.0 / 16.0) a *= 16.0, --e;
  return (sign << 31) | (e << 24) | static_cast<uint32_t>(std::ldexp(a, 24));
}

uint32_t header(int32_t sub, int32_t kind, int32_t len) {
  const int32_t d[4] = {1, sub, kind, 0};
  return static_cast<uint32_t>(dt_hdrword(d, len));
}

void model() {
  bench_curve_model();
  ELEM_REF set{0, 0};
  int32_t st = 0, setno = 0;
  md_stdrecs(1, 0, set, setno, st);
  md_setfiltrec(1, set, st);
}

// The reals of a chain of kSegs segments along a helix-like polynomial path.
std::vector<double> chain() {
  std::vector<double> v = {0, 0, 0};
  for (int32_t j = 0; j < kSegs; ++j) {
    const double x = j, y = (j % 2) * 0.5;
    v.insert(v.end(), {1, 0.5, 0, 1, 0, 1, 0, 1, -0.5, 0, x + 1, 0.5 - y, 0});
  }
  return v;
}

int32_t spline_record(const std::vector<double>& reals) {
  dt_recstart();
  const int32_t len = static_cast<int32_t>(reals.size()) + 2;
  put(kFirst, header(0, 10, len));
  put(kFirst + 1, 0);
  for (size_t k = 0; k < reals.size(); ++k) put(kFirst + 2 + static_cast<int32_t>(k), hfp(reals[k]));
  put(kFirst + len, 0);
  DTRECTAB.first = kFirst;
  DTRECTAB.arealen = len + 1;
  return kFirst;
}

void BM_InSpline100(benchmark::State& s) {
  const std::vector<double> reals = chain();
  // Only the import of the record is timed: the fresh model and the record are made outside
  // the time, without a pause and resume pair in the loop.
  for (auto _ : s) {
    model();
    const int32_t p = spline_record(reals);
    const int32_t info[8] = {0, 0, 1, 0, 0, 0, 0, 0};
    ELEM_REF ref{0, 0};
    int32_t st = 0;
    const auto t0 = std::chrono::steady_clock::now();
    dt_inspline(0, 800318, p, info, ref, st);
    s.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(ref);
  }
}
BENCHMARK(BM_InSpline100)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CubApprx100(benchmark::State& s) {
  const std::vector<double> reals = chain();
  std::vector<double> knots(3 * kSegs + 5), pts(4 * (3 * kSegs + 1));
  for (auto _ : s) {
    double u0 = 0, u1 = 0;
    int32_t nk = 0, np = 0, st = 0;
    bsp_cubapprx(kSegs, reals.data(), 1, 0.0, kSegs, 1.0, u0, u1, nk, np, knots.data(), pts.data(),
                 st);
    benchmark::DoNotOptimize(pts.data());
  }
}
BENCHMARK(BM_CubApprx100)->Unit(benchmark::kMicrosecond);

// Squares side by side, 8 reals each.
std::vector<double> loop(int32_t i) {
  const double x = 3.0 * i;
  return {x, 0, x + 2, 0, x + 2, 2, x, 2};
}

int32_t fill_record() {
  dt_recstart();
  std::vector<uint32_t> d = {(1u << 24) | 205u, 8u | (1u << 16), static_cast<uint32_t>(kLoops)};
  for (int32_t k = 0; k < 6; ++k) d.push_back(k >= 4 ? hfp(1) : 0);
  for (int32_t i = 0; i < kLoops; ++i) {
    d.push_back(9u);
    for (double x : loop(i)) d.push_back(hfp(x));
  }
  put(kFirst, header(0, 10, static_cast<int32_t>(d.size()) + 1));
  for (size_t k = 0; k < d.size(); ++k) put(kFirst + 1 + static_cast<int32_t>(k), d[k]);
  put(kFirst + 1 + static_cast<int32_t>(d.size()), 0);
  DTRECTAB.first = kFirst;
  DTRECTAB.arealen = static_cast<int32_t>(d.size()) + 2;
  return kFirst;
}

void BM_InAreaFill(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    model();
    const int32_t p = fill_record();
    s.ResumeTiming();
    const int32_t info[8] = {};
    ELEM_REF ref{0, 0};
    int32_t st = 0;
    dt_inareafill(1, 800086, p, info, ref, st);
    benchmark::DoNotOptimize(ref);
  }
}
BENCHMARK(BM_InAreaFill)->Unit(benchmark::kMicrosecond);

void BM_UpdRecsDirect(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    model();
    s.ResumeTiming();
    const int32_t words[8] = {-1, 0, 0, 1, 1, 0, 0, 0};
    const double pv[6] = {0, 0, 0, 0, 1, 1};
    ELEM_REF af{0, 0};
    int32_t st = 0;
    af_newfill(0, 0, af_info(words), pv, af, st);
    for (int32_t i = 1; i <= kLoops; ++i) {
      const std::vector<double> l = loop(i - 1);
      af_updrecs(af, i, 8, l.data(), st);
    }
    benchmark::DoNotOptimize(af);
  }
}
BENCHMARK(BM_UpdRecsDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

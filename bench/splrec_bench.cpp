// Spline records: the span search against a plain binary search of the same knots, and
// a record's growth by one point against inserting the same words into the element.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench_store.h"
#include "curves/splgrow.h"
#include "curves/splrec.h"
#include "model/mdrec.h"

namespace {

// Times two operations on spline records, each against a plain counterpart. The two searches look
// up the same million random parameters in the same knots, one through the record and one through
// the vector it was built from. The two growth benchmarks start each batch from a record freshly
// written by curve_element(), with the timer paused, and then make 64 insertions near its middle.
// Sums and status values go to DoNotOptimize so that the work is kept.
constexpr int32_t kK = 4;
constexpr int32_t kKnots = 100000;

struct SpanFixture {
  std::vector<int32_t> hold;
  std::vector<double> knots, params;
  SpanFixture() {
    const int32_t n = kKnots - kK;
    std::mt19937 rng(102);
    knots.assign(kK, 0.0);
    // Steps of 0.5 to 1.49 keep the inner knots distinct. The loop brings the count to n = 99996,
    // and the resize below adds four equal end knots to reach 100000.
    for (int32_t q = kK; q < n; ++q) knots.push_back(knots.back() + 0.5 + (rng() % 100) / 100.0);
    knots.resize(static_cast<std::size_t>(kKnots), knots.back() + 1.0);
    std::vector<double> pts(static_cast<std::size_t>(n), 0.0);
    // A double takes two words. The record needs 24 words, room for two knots beyond the kK + n in
    // use, and n coordinates of dimension 1: 24 + 200004 + 199992 = 400020 words.
    hold.assign(static_cast<std::size_t>(SH_REC + 24 + 2 * (kK + n + 2) + 2 * n), 0);
    hold[SH_ROOM] = static_cast<int32_t>(hold.size()) - SH_REC;
    int32_t st = 0;
    crv_newcurve(13, hold.data(), kK, 0, 1, n, knots.data(), pts.data(), st);
    std::uniform_real_distribution<double> u(knots.front(), knots.back());
    for (int q = 0; q < 1000000; ++q) params.push_back(u(rng));
  }
};

SpanFixture& spans() {
  static SpanFixture f;
  return f;
}

void BM_FindSpan(benchmark::State& state) {
  SpanFixture& f = spans();
  for (auto _ : state) {
    int64_t sum = 0;
    for (double u : f.params) {
      int32_t s = 0, code = 0;
      double tlo = 0, thi = 0;
      crv_findspan(f.hold.data(), u, s, tlo, thi, code);
      sum += s;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.params.size()));
}
BENCHMARK(BM_FindSpan)->Unit(benchmark::kMillisecond);

void BM_UpperBound(benchmark::State& state) {
  SpanFixture& f = spans();
  for (auto _ : state) {
    int64_t sum = 0;
    for (double u : f.params)
      sum += std::upper_bound(f.knots.begin(), f.knots.end(), u) - f.knots.begin();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.params.size()));
}
BENCHMARK(BM_UpperBound)->Unit(benchmark::kMillisecond);

// A model with one element holding a cubic of n points in 3-D; each call writes the
// element's record afresh.
constexpr int32_t kPoints = 1000, kDim = 3, kBatch = 64;

// The model and its element are made on the first call and kept; later calls rewrite the record in
// that element at its starting size. The caller gets a copy of hold, but the element behind it is
// shared.
std::vector<int32_t> curve_element() {
  static std::vector<int32_t> hold;
  if (hold.empty()) {
    bench_store_start();
    int32_t st = 0, sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF ref{0, 0};
    md_allocrec(1, sizes, ref, st);
    md_select(1);
    hold.assign(SH_REC, 0);
    hold[SH_HDL] = 1;
    hold[SH_OFF] = bench_rawelem(1, 11000, 0);
  }
  std::vector<double> t(kPoints + kK), p(kPoints * kDim, 1.0);
  for (std::size_t q = 0; q < t.size(); ++q) t[q] = static_cast<double>(q);
  int32_t st = 0;
  crv_newcurve(11, hold.data(), kK, 0, kDim, kPoints, t.data(), p.data(), st);
  return hold;
}

void BM_ResizeByOne(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // A batch inserts 64 points, so without a fresh record the curve would go on growing from
    // batch to batch and the time per insertion would drift.
    std::vector<int32_t> hold = curve_element();
    state.ResumeTiming();
    for (int32_t q = 0; q < kBatch; ++q) {
      int32_t st = 0;
      crv_resize(hold.data(), kPoints / 2, 1, 1, st);
      benchmark::DoNotOptimize(st);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ResizeByOne);

// The same words: one knot (2 words) into the knots and one point into the coordinates.
void BM_DatinsSameWords(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<int32_t> hold = curve_element();
    const ELEM_REF e{hold[SH_HDL], hold[SH_OFF]};
    const int32_t zero = 0;
    state.ResumeTiming();
    for (int32_t q = 0; q < kBatch; ++q) {
      int32_t st = 0;
      el_datins(1, e, 2, 26 + 2 * (kPoints / 2), &zero, st);
      // Each pass leaves one more knot ahead of the coordinates, so the offset moves by 2 words
      // with q: 24 + 2 * 1006 + 6 * 500 = 5036 at q = 0 and 5162 at q = 63.
      el_datins(1, e, 2 * kDim, 24 + 2 * (kK + kPoints + 2 + q) + 2 * kDim * (kPoints / 2), &zero,
                st);
      benchmark::DoNotOptimize(st);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DatinsSameWords);

}  // namespace

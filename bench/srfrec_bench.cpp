// Spline surface records: reading 4 x 4 patches of control points against a plain strided
// copy of the same doubles, and the span search of one direction against std::upper_bound
// on the same knots.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "curves/srfrec.h"

namespace {

// Two pairs of benchmarks time a call on a surface record against a hand-written equal on plain
// arrays. Each pair takes its data from one fixture, a function-local static built at the first
// call and before the timed loop, so set-up isn't measured. The random inputs come from fixed
// seeds, and both halves of a pair walk them in the same order. Items are counted as patches or
// parameters, which makes the rates of a pair directly comparable.
constexpr int32_t kDesc[8] = {12000, 0, 1, 0, 0, 0, 0, 0};

// Asks bsp_srfsize how many words the surface needs, then allocates them after the SH_REC leading
// words, all zero. The length has to be in SH_ROOM before the holder goes to bsp_srfnew, which
// gets only a bare pointer and no size.
std::vector<int32_t> inline_holder(int32_t ku, int32_t kv, int32_t dim, int32_t nu, int32_t nv) {
  int32_t len = 0;
  bsp_srfsize(ku, kv, 0, 0, dim, nu, nv, len);
  std::vector<int32_t> h(static_cast<std::size_t>(SH_REC + len), 0);
  h[SH_ROOM] = len;
  return h;
}

// A 100 x 100 surface of 3-D points, its points as a plain array, and random patch corners.
struct PatchFixture {
  static constexpr int32_t kN = 100, kOrder = 4, kDim = 3;
  std::vector<int32_t> hold;
  std::vector<double> pts;
  std::vector<std::pair<int32_t, int32_t>> corners;
  PatchFixture() {
    // 100 points of order 4 need 104 knots, here 0 to 103. Both directions have the same count and
    // order, so one array serves for u and v.
    std::vector<double> knots(kN + kOrder);
    for (std::size_t q = 0; q < knots.size(); ++q) knots[q] = static_cast<double>(q);
    pts.resize(static_cast<std::size_t>(kDim * kN * kN));
    for (std::size_t q = 0; q < pts.size(); ++q) pts[q] = 0.5 * static_cast<double>(q);
    hold = inline_holder(kOrder, kOrder, kDim, kN, kN);
    int32_t st = 0;
    bsp_srfnew(13, hold.data(), kDesc, kOrder, kOrder, 0, 0, kDim, kN, kN, knots.data(),
               knots.data(), pts.data(), st);
    std::mt19937 rng(54);
    // Corners count from 1 and stop at 100 - 4 + 1 = 97, so the last patch covers points 97 to 100
    // and the plain copy can't run past the array.
    std::uniform_int_distribution<int32_t> span(1, kN - kOrder + 1);
    for (int q = 0; q < 10000; ++q) corners.emplace_back(span(rng), span(rng));
  }
};

PatchFixture& patches() {
  static PatchFixture f;
  return f;
}

void BM_SrfGetPts(benchmark::State& state) {
  PatchFixture& f = patches();
  double out[PatchFixture::kOrder * PatchFixture::kOrder * PatchFixture::kDim];
  for (auto _ : state) {
    for (const auto& [i, j] : f.corners) {
      bsp_srfgetpts(f.hold.data(), i, j, PatchFixture::kOrder, PatchFixture::kOrder, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.corners.size()));
}
BENCHMARK(BM_SrfGetPts);

void BM_PlainStridedCopy(benchmark::State& state) {
  PatchFixture& f = patches();
  constexpr int32_t k = PatchFixture::kOrder, dim = PatchFixture::kDim, n = PatchFixture::kN;
  double out[k * k * dim];
  for (auto _ : state) {
    for (const auto& [i, j] : f.corners) {
      // The u index runs fastest, so the four points of a row lie together and one memcpy takes 4
      // * 3 doubles, 96 bytes. For corner (2, 3) the first row starts at double ((3 - 1) * 100 +
      // 1) * 3 = 603, and each further row lies 300 doubles on.
      for (int32_t b = 0; b < k; ++b)
        std::memcpy(out + b * k * dim,
                    f.pts.data() + static_cast<std::size_t>(((j - 1 + b) * n + (i - 1)) * dim),
                    sizeof(double) * k * dim);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.corners.size()));
}
BENCHMARK(BM_PlainStridedCopy);

// A surface with 10^4 u knots (order 4) and a million random parameters.
struct SpanFixture {
  static constexpr int32_t kK = 4, kKnots = 10000;
  std::vector<int32_t> hold;
  std::vector<double> knots, params;
  SpanFixture() {
    // Knots are points plus order, so 10000 knots of order 4 leave 9996 points.
    const int32_t n = kKnots - kK;
    std::mt19937 rng(104);
    // Four equal knots open the vector, the loop adds 9992 rising ones in steps of 0.5 to 1.49,
    // and the resize closes it with four equal knots 1.0 past the last. Interior knots never
    // repeat, so no interior span is empty.
    knots.assign(kK, 0.0);
    for (int32_t q = kK; q < n; ++q) knots.push_back(knots.back() + 0.5 + (rng() % 100) / 100.0);
    knots.resize(static_cast<std::size_t>(kKnots), knots.back() + 1.0);
    // The v direction is the smallest possible: one point of order 1, hence two knots. The points
    // are zero because only the knots matter to a span search.
    const std::vector<double> vknots = {0, 1}, pts(static_cast<std::size_t>(n), 0.0);
    hold = inline_holder(kK, 1, 1, n, 1);
    int32_t st = 0;
    bsp_srfnew(13, hold.data(), kDesc, kK, 1, 0, 0, 1, n, 1, knots.data(), vknots.data(),
               pts.data(), st);
    // The parameters are drawn between the first and last knot, so the benchmark covers searches
    // within the range and not the handling of values outside it.
    std::uniform_real_distribution<double> u(knots.front(), knots.back());
    for (int q = 0; q < 1000000; ++q) params.push_back(u(rng));
  }
};

SpanFixture& spans() {
  static SpanFixture f;
  return f;
}

void BM_SrfSpan(benchmark::State& state) {
  SpanFixture& f = spans();
  for (auto _ : state) {
    int64_t sum = 0;
    for (double u : f.params) {
      int32_t s = 0, code = 0;
      double tlo = 0, thi = 0;
      bsp_srfspan(f.hold.data(), 1, u, s, tlo, thi, code);
      sum += s;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.params.size()));
}
BENCHMARK(BM_SrfSpan)->Unit(benchmark::kMillisecond);

void BM_UpperBound(benchmark::State& state) {
  SpanFixture& f = spans();
  // Skipping the four equal knots at either end leaves the 9992 interior ones. The distance from
  // first is then the number of interior knots not above u: 0 in the first span, 9992 in the last,
  // and a u equal to a knot falls into the span that starts there.
  const auto first = f.knots.begin() + SpanFixture::kK;
  const auto last = f.knots.end() - SpanFixture::kK;
  for (auto _ : state) {
    int64_t sum = 0;
    for (double u : f.params) sum += std::upper_bound(first, last, u) - first;
    // The sum uses every search result, so the compiler can't drop the searches.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.params.size()));
}
BENCHMARK(BM_UpperBound)->Unit(benchmark::kMillisecond);

}  // namespace

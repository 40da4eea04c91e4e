// A walk over the spans of a 10000-span cubic with the shifted window against a full
// fetch of every span, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splspan.h"

namespace {

// Times a walk over all spans of one long cubic, fetching the knots and points of each span in
// order. Both benchmarks run the same loop on the same curve and differ just in whether prev
// survives from one span to the next.
constexpr int32_t kSpans = 10000;

struct Curve {
  std::vector<int32_t> hold;
  Curve() {
    const int32_t n = kSpans + 3;
    std::vector<double> knots, cp;
    // Clamping i - 3 gives four knots at 0, single knots 1 to 9999 and four at 10000, which is n +
    // 4 = 10007 in all.
    for (int32_t i = 0; i < n + 4; ++i)
      knots.push_back(std::fmin(std::fmax(i - 3.0, 0.0), double(kSpans)));
    for (int32_t i = 0; i < n; ++i) cp.insert(cp.end(), {double(i), std::sin(0.1 * i), 0.0});
    const int32_t room = 40 * n + 200;
    hold.assign(static_cast<std::size_t>(12 + room), 0);
    hold[2] = room;
    int32_t st = 0;
    crv_newcurve(3, hold.data(), 4, 0, 3, n, knots.data(), cp.data(), st);
  }
};
Curve& curve() {
  static Curve c;
  return c;
}

void walk(benchmark::State& state, bool shifted) {
  Curve& c = curve();
  double knots[16], pts[64];
  for (auto _ : state) {
    int32_t prev = 0, count = 0;
    for (int32_t s = 1; s <= kSpans; ++s) {
      // With prev at zero spl_getdata has no earlier window to shift.
      if (!shifted) prev = 0;
      spl_getdata(c.hold.data(), s, prev, count, knots, pts);
    }
    benchmark::DoNotOptimize(pts);
  }
  state.SetItemsProcessed(state.iterations() * kSpans);
}
void BM_SpanWalkShifted(benchmark::State& state) {
  walk(state, true);
}
void BM_SpanWalkFull(benchmark::State& state) {
  walk(state, false);
}
BENCHMARK(BM_SpanWalkShifted);
BENCHMARK(BM_SpanWalkFull);

}  // namespace

// Line-with-curve meetings of 10^4 lines against a 20-segment chain, against the segment
// search they rest on (crv_xlinecub) over the same inputs; and 10^4 four-point sketch lines
// against evaluating the same spans at the same steps into a plain array.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "base/blkall.h"
#include "bench_store.h"
#include "curves/segments/xline.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "modelfile/views/mfstart.h"
#include "tavrin.h"
#include "regen/afjoin.h"
#include "regen/rgxfhelp.h"

namespace {

// A chain of n segments along the x axis from (0, 0) to (n, 0), ten values a segment after four
// leading ones. The signs of the 3.0 alternate so that the pair closing one segment, (1, -3) for
// segment 0, is the pair that follows the start point of the next; the chain bends to and fro
// without a corner.
ELEM_REF wave(int32_t n) {
  std::vector<double> v = {1, 0.0, static_cast<double>(n), 1.0};
  for (int32_t i = 0; i < n; ++i)
    for (double x : {1.0 * i, 0.0, 1.0, (i % 2 == 0) ? 3.0 : -3.0, 1.0, 0.0, 1.0, 0.0, 1.0,
                     (i % 2 == 0) ? -3.0 : 3.0})
      v.push_back(x);
  // A segment's ten values give only its start point, so the end of the last one has to be added.
  // For n = 20 the element has 4 + 200 + 2 = 206 values.
  v.push_back(1.0 * n);
  v.push_back(0.0);
  return bench_dblelem(12, 4, v);
}

std::vector<std::array<double, 5>> lines(int n) {
  std::vector<std::array<double, 5>> out;
  for (int i = 0; i < n; ++i) {
    // The angle runs from 0.3 to just under 2.8 radians, so no line is parallel to the chain's
    // axis, while the base point moves along the whole chain at y = 0.1.
    const double a = 0.3 + 2.5 * i / n, nx = -std::sin(a), ny = std::cos(a);
    const double px = 20.0 * i / n, py = 0.1;
    // A line is its unit normal, its offset along that normal and its two ends measured along the
    // line. Ends at -100 and 100 reach far beyond a chain 20 long, so they cut off no meeting.
    out.push_back({nx, ny, nx * px + ny * py, -100.0, 100.0});
  }
  return out;
}

void BM_AfXLineCurve(benchmark::State& state) {
  bench_model1();
  const ELEM_REF e = wave(20);
  const auto ls = lines(10000);
  std::vector<double> rec(6 * AF_MAXX);
  for (auto _ : state) {
    int64_t total = 0;
    for (const auto& l : ls) {
      int32_t count = 0, st = 0;
      af_xlinecurve(0, l.data(), e, count, rec.data(), st);
      total += count;
    }
    benchmark::DoNotOptimize(total);
  }
}

void BM_CrvXLineCub(benchmark::State& state) {
  bench_model1();
  const ELEM_REF e = wave(20);
  const auto ls = lines(10000);
  std::vector<LXREC> table(AF_MAXX);
  for (auto _ : state) {
    int64_t total = 0;
    for (const auto& l : ls) {
      int32_t count = 0, full = 0;
      const double zero = 0.0;
      // The four numbers 1, 0.0, 20, 1.0 are the ones wave() puts at the head of the chain, so the
      // search covers its full length.
      crv_xlinecub(l.data(), e, 1, 0.0, 20, 1.0, zero, 15, count, table.data(), full);
      total += count;
    }
    benchmark::DoNotOptimize(total);
  }
}

constexpr double kSketch[8] = {0, 0, 4, 0.5, 4.5, 3, 0.2, 2.8};

void BM_PlMkSketch(benchmark::State& state) {
  for (auto _ : state) {
    // Each iteration starts from a new drawing, made outside the timing, so the model never holds
    // more than one round of 10^4 lines.
    state.PauseTiming();
    bench_newdrawing();
    int32_t st = 0;
    state.ResumeTiming();
    int failed = 0;
    for (int i = 0; i < 10000; ++i) {
      ELEM_REF e{0, 0};
      pl_mksketch(0, e, 1.0, 4, kSketch, st);
      // Failures are counted line by line, so that a later success cannot hide an earlier one.
      failed += st != 0;
      benchmark::DoNotOptimize(e);
    }
    if (failed != 0) state.SkipWithError("sketch lines not made");
  }
}

// Rewriting one sketch line 10^4 times (mode 2): the generation without the growth of the
// model.
void BM_PlMkSketchRewrite(benchmark::State& state) {
  bench_newdrawing();
  int32_t st = 0;
  ELEM_REF e{0, 0};
  // Mode 0 makes the line once and leaves its reference in e; the timed calls hand that reference
  // back.
  pl_mksketch(0, e, 1.0, 4, kSketch, st);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      pl_mksketch(2, e, 1.0, 4, kSketch, st);
      benchmark::DoNotOptimize(e);
    }
  }
  if (st != 0) state.SkipWithError("sketch line not rewritten");
}

// The same spans and steps evaluated into an array, without the element.
void BM_SketchSpansPlain(benchmark::State& state) {
  std::vector<double> out(4096);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const double* p = kSketch;
      std::size_t at = 0;
      out[at++] = p[0], out[at++] = p[1];
      // The four points form a closed curve: the indices wrap modulo 4, and j + 3 is the point
      // before a.
      for (int j = 0; j < 4; ++j) {
        const double* a = p + 2 * j;
        const double* b = p + 2 * ((j + 1) % 4);
        const double* pr = p + 2 * ((j + 3) % 4);
        const double* nx = p + 2 * ((j + 2) % 4);
        // The first span is 4.03 long and gets int(sqrt(427.1)) = 20 steps; the four spans get 20,
        // 16, 21 and 17, so 75 points or 150 doubles go into out. The 24 keeps q at 4 or more even
        // for a span of no length, so 1.0 / q is defined.
        const int q = static_cast<int>(std::sqrt(100 * std::hypot(b[0] - a[0], b[1] - a[1]) + 24));
        double t = 0;
        for (int k = 1; k <= q; ++k) {
          t += 1.0 / q;
          for (int c = 0; c < 2; ++c) {
            // Each tangent is 0.75 times the chord between the neighbours of its point. The tb of
            // one span is therefore the ta of the next, and the curve has no corner: at point 1
            // both give 0.75 * (4.5 - 0) = 3.375 in x.
            const double ta = 0.75 * (b[c] - pr[c]), tb = 0.75 * (nx[c] - a[c]);
            const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
            const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
            out[at++] = h00 * a[c] + h10 * ta + h01 * b[c] + h11 * tb;
          }
        }
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
}

BENCHMARK(BM_AfXLineCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrvXLineCub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlMkSketch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlMkSketchRewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SketchSpansPlain)->Unit(benchmark::kMillisecond);

}  // namespace

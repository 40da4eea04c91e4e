// Circle tessellation against a loop computing the same points with cos and sin per point,
// and the dash cutter over a long polyline against a plain walk summing its segment lengths.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "display/dspstat.h"
#include "display/lines/dpcirc.h"
#include "display/lines/dpfont.h"
#include "graphics/bd_graphics.h"

namespace {

// Both sides of each comparison read the same input, a list of circles or one long polyline, built
// once from a fixed seed in a function-local static. setup fills the shared phstat and dspstat
// fields before the circle and dash routines run. cirseg and dp_dashcut work in steps: the caller
// keeps their state in its own variables and calls again until done is nonzero. Sums passed to
// DoNotOptimize keep the compiler from dropping the work.
constexpr int32_t kCircles = 100000;

struct Circle {
  float cx, cy, r;
};

const std::vector<Circle>& circles() {
  static const std::vector<Circle> v = [] {
    std::mt19937 rng(162);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<Circle> out(kCircles);
    // Braces evaluate left to right, so the draws go to cx, cy and r in that order. The radius
    // runs from 0.01 to about 5.01 and so is never zero.
    for (auto& c : out) c = {u(rng) * 100, u(rng) * 100, 0.01f + u(rng) * 5};
    return out;
  }();
  return v;
}

void setup() {
  blkall();
  phstat.wkid = 1;
  dspstat.chord_tol = 0.01f;
  dspstat.pix_ref = 1.0f;  // a PL2 cycle of 1.41, some 50 segments
  dspstat.scale_ratio = 1.0f;
}

void BM_CirsegCircles(benchmark::State& state) {
  setup();
  static float x[2500], y[2500];
  for (auto _ : state) {
    double sum = 0;
    for (const Circle& c : circles()) {
      int32_t kind = 2, n = 0, done = 0;
      float xd[3] = {c.cx, c.r, 0}, yd[3] = {c.cy, 0, 0};
      // The 2500 passed here is the length of x and y and must change with them. kind, n and done
      // start afresh for each circle.
      do {
        cirseg(kind, xd, yd, 2500, x, y, n, done);
        sum += x[n - 1];
      } while (done == 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCircles);
}

// The same points (count as cirseg gives it), each with its own cos and sin.
void BM_CosSinCircles(benchmark::State& state) {
  setup();
  static float x[2500], y[2500];
  for (auto _ : state) {
    double sum = 0;
    for (const Circle& c : circles()) {
      const float xd[3] = {c.cx, c.r, 0}, yd[3] = {c.cy, 0, 0};
      const int32_t n = cirseg_count(2, xd, yd);
      const double step = 2.0 * M_PI / n;
      // The inclusive bound repeats the start point to close the circle: n = 4 gives a step of
      // pi/2 and five points. The arrays therefore hold circles of at most 2499 segments.
      for (int32_t i = 0; i <= n; ++i) {
        x[i] = static_cast<float>(c.cx + c.r * std::cos(i * step));
        y[i] = static_cast<float>(c.cy + c.r * std::sin(i * step));
      }
      // Only x[n] enters the sum, so without these two calls the other stores could be optimised
      // away.
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(y);
      sum += x[n];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCircles);
}

constexpr int32_t kPts = 100000;

struct Poly {
  std::vector<float> x, y, sl;
};

const Poly& poly() {
  static const Poly p = [] {
    std::mt19937 rng(163);
    std::uniform_real_distribution<float> u(-0.05f, 0.05f);
    Poly q;
    q.x.resize(kPts);
    q.y.resize(kPts);
    q.sl.resize(kPts);
    for (int32_t i = 1; i < kPts; ++i) {
      q.x[i] = q.x[i - 1] + 0.02f + u(rng);
      q.y[i] = q.y[i - 1] + u(rng);
    }
    // sl[i] is the length from point i to point i + 1, so the last entry stays 0.
    for (int32_t i = 0; i + 1 < kPts; ++i)
      q.sl[i] = std::hypot(q.x[i + 1] - q.x[i], q.y[i + 1] - q.y[i]);
    return q;
  }();
  return p;
}

void BM_DashCut(benchmark::State& state) {
  setup();
  int32_t st = 0;
  dp_fontctl(1, 0, ELEM_REF{0, 0}, 28, 0, st);
  const Poly& p = poly();
  Poly w = p;
  double total = 0;
  for (float v : p.sl) total += v;
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass starts from the original arrays, as dp_dashcut gets writable pointers; the copying
    // is not timed.
    w.x = p.x;
    w.y = p.y;
    w.sl = p.sl;
    state.ResumeTiming();
    float first = 0;
    dp_dashfit(static_cast<float>(total), first);
    float rem = first;
    int32_t seg = 1, out = 0, done = 0, firstb = 1;
    int64_t pts = 0;
    // rem, seg, out and done carry over from call to call, and firstb is 1 for the first call
    // only.
    while (done == 0) {
      dp_dashcut(kPts, w.x.data(), w.y.data(), w.sl.data(), firstb, rem, seg, out, done);
      firstb = 0;
      pts += dspstat.patbuf.npts;
    }
    benchmark::DoNotOptimize(pts);
  }
  state.SetItemsProcessed(state.iterations() * kPts);
}

void BM_SegmentWalk(benchmark::State& state) {
  const Poly& p = poly();
  for (auto _ : state) {
    double total = 0;
    for (int32_t i = 0; i + 1 < kPts; ++i)
      total += std::hypot(p.x[i + 1] - p.x[i], p.y[i + 1] - p.y[i]);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kPts);
}

BENCHMARK(BM_CirsegCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CosSinCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashCut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

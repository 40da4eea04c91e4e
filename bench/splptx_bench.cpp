// The span search on a 1000-span cubic, per query, against sampling 8 points a span with
// Newton polish through the evaluator (the method the search replaced), on the same curve and
// points; and the point-to-box bounds against the nearest-corner distance written out.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "curves/approx/splnear.h"
#include "curves/approx/splptx.h"
#include "curves/spline.h"
#include "curves/splrec.h"

namespace {

// Times two ways to find the distance from a point to a long cubic, and two ways to bound the
// distance from a point to a box. Both curve benchmarks take query points in turn from one Curve,
// which curve() builds on first use, ahead of the timed loop. The box pair steps p through the
// same positions against the constant kBox.
constexpr int32_t kSpans = 1000;

struct Curve {
  std::vector<int32_t> hold;
  std::vector<std::array<double, 3>> pts;
  Curve() {
    const int32_t n = kSpans + 3;
    std::vector<double> knots, cp;
    for (int32_t i = 0; i < n + 2; ++i) knots.push_back(std::fmin(std::fmax(i - 2.0, 0.0), kSpans));
    for (int32_t i = 0; i < n; ++i)
      cp.insert(cp.end(), {i * 1.0, std::sin(0.3 * i), 0.2 * std::cos(0.2 * i)});
    hold.assign(12 + 10000, 0);
    // This must equal the words allocated after the first 12, since crv_newcurve is given no other
    // length.
    hold[2] = 10000;
    int32_t st = 0;
    crv_newcurve(3, hold.data(), 4, 0, 3, n, knots.data(), cp.data(), st);
    std::mt19937 rng(137);
    std::uniform_real_distribution<double> x(0, kSpans), y(-2, 2);
    for (int q = 0; q < 1000; ++q) pts.push_back({x(rng), y(rng), y(rng)});
  }
};
Curve& curve() {
  static Curve c;
  return c;
}

void BM_SpanSearch(benchmark::State& state) {
  Curve& c = curve();
  std::vector<double> list(7 * 30), spans(10 * (kSpans + 2));
  const double range[2] = {0, 0};
  int32_t statw[2] = {0, 0};
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = c.pts[i++ % c.pts.size()];
    double d = 0;
    int32_t count = 0, st = 0;
    spl_ptxspans(1, c.hold.data(), p.data(), 30, range, 1e-10, 1e-9, statw, 3, list.data(), d,
                 count, spans.data(), st);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_SpanSearch);

// 9 samples of every span, each polished by Newton's method on the squared distance.
void BM_SampleEverySpan(benchmark::State& state) {
  Curve& c = curve();
  BSPCACHE cache{};
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = c.pts[i++ % c.pts.size()];
    double best = HUGE_VAL;
    for (int32_t s = 0; s < kSpans; ++s)
      for (int32_t q = 0; q <= 8; ++q) {
        double t = s + q / 8.0;
        double r[9];
        int32_t od = 0;
        // The samples at the two span ends are measured as they stand; the seven inner ones are
        // polished first.
        if (q > 0 && q < 8)
          for (int32_t it = 0; it < 20; ++it) {
            bsp_evalpt(c.hold.data(), 3, t, od, r, cache);
            double g = 0, h = 0;
            for (int32_t k = 0; k < 3; ++k) {
              // r holds the point, first and second derivative in threes, so g and h are half the
              // first and second derivatives of the squared distance, and g / h is the Newton
              // step.
              g += (r[k] - p[k]) * r[3 + k];
              h += r[3 + k] * r[3 + k] + (r[k] - p[k]) * r[6 + k];
            }
            if (!(std::fabs(h) > 1e-300)) break;
            // The clamp keeps the search in [s, s + 1]. A step pushed against the same end twice
            // gives tn == t and so ends the loop.
            const double tn = std::fmin(std::fmax(t - g / h, s), s + 1.0);
            const bool done = std::fabs(tn - t) <= 1e-14 * (1 + std::fabs(t));
            t = tn;
            if (done) break;
          }
        bsp_evalpt(c.hold.data(), 1, t, od, r, cache);
        const double d = std::hypot(std::hypot(r[0] - p[0], r[1] - p[1]), r[2] - p[2]);
        if (d < best) best = d;
      }
    benchmark::DoNotOptimize(best);
  }
}
// One iteration may need 1000 * 7 * 20 = 140000 polishing evaluations, hence the small fixed
// count. It covers the first 20 points of the set when started afresh.
BENCHMARK(BM_SampleEverySpan)->Iterations(20);

const double kBox[6] = {0, 0, 0, 1, 2, 3};

void BM_Boxdist(benchmark::State& state) {
  double r[8], p[3] = {-0.5, 1.0, 4.0};
  int32_t st = 0;
  for (auto _ : state) {
    p[0] = p[0] < 2.0 ? p[0] + 0.001 : -0.5;
    spl_boxdist(kBox, p, 1e-9, r, st);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Boxdist);

void BM_NearestCornerWrittenOut(benchmark::State& state) {
  double r[8], p[3] = {-0.5, 1.0, 4.0};
  for (auto _ : state) {
    p[0] = p[0] < 2.0 ? p[0] + 0.001 : -0.5;
    benchmark::DoNotOptimize(p);
    for (int32_t i = 0; i < 3; ++i) {
      r[2 + i] = std::fmin(std::fmax(p[i], kBox[i]), kBox[3 + i]);
      // Takes the side farther from p, so r[5..7] is the farthest corner. For p = (-0.5, 1, 4) the
      // nearest point is (0, 1, 3) at about 1.118 and the farthest corner (1, 0, 0) at about
      // 4.387; the tie in y goes to the low side.
      r[5 + i] = p[i] - kBox[i] < kBox[3 + i] - p[i] ? kBox[3 + i] : kBox[i];
    }
    r[0] = std::sqrt((p[0] - r[2]) * (p[0] - r[2]) + (p[1] - r[3]) * (p[1] - r[3]) +
                     (p[2] - r[4]) * (p[2] - r[4]));
    r[1] = std::sqrt((p[0] - r[5]) * (p[0] - r[5]) + (p[1] - r[6]) * (p[1] - r[6]) +
                     (p[2] - r[7]) * (p[2] - r[7]));
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_NearestCornerWrittenOut);

}  // namespace

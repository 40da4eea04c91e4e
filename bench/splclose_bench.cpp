// The closest approach of two 100-span cubics against a brute-force search (16 samples a
// span of each curve, every pair, then Newton steps from the best), and the chord pair
// routine against the closed-form distance of two skew lines, each pair in the same run.
// The pool words the closest approach takes at its peak are found once by lowering the
// arena's limit until the call is refused.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "curves/approx/splclose.h"
#include "curves/spline.h"
#include "curves/splrec.h"

namespace {

constexpr int32_t kSpans = 100;

// A cubic of kSpans uniform spans along x, waving in y and z; B is shifted, turned (so
// that the two cross, in plan, near their middles) and lifted.
std::vector<int32_t> wave(double phase, double lift, double turn) {
  const int32_t n = kSpans + 3;
  std::vector<double> knots, cp;
  for (int32_t i = 0; i < n + 4; ++i) knots.push_back(std::clamp(i - 3.0, 0.0, double(kSpans)));
  for (int32_t i = 0; i < n; ++i) {
    const double x = i * 0.1 - 5.0, y = 0.3 * std::sin(0.7 * i + phase), z = lift + 0.2 * std::cos(0.5 * i);
    cp.insert(cp.end(), {x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn), z});
  }
  const int32_t room = 40 * n + 200;
  std::vector<int32_t> hold(static_cast<std::size_t>(12 + room), 0);
  hold[2] = room;
  int32_t st = 0;
  crv_newcurve(13, hold.data(), 4, 0, 3, n, knots.data(), cp.data(), st);
  return hold;
}

struct Pair {
  std::vector<int32_t> a, b;
  Pair() {
    blkall();
    a = wave(0.0, 0.0, 0.0);
    b = wave(1.3, 0.45, 1.0);
  }
};
Pair& pair() {
  static Pair p;
  return p;
}

void BM_CrvClose(benchmark::State& state) {
  Pair& p = pair();
  const double ref[3] = {0, 0, 0}, dir[3] = {0, 0, 1};
  double res[14 * 4], dist = 0;
  int32_t count = 0, status = 0;
  for (auto _ : state) {
    spl_crvclose(0, p.a.data(), p.b.data(), 1e-6, 4, ref, dir, 3, count, res, dist, status);
    benchmark::DoNotOptimize(dist);
  }
  state.counters["distance"] = dist;
  state.counters["status"] = status;
  // The peak pool use: the least arena room above the current top that the call needs.
  const std::size_t top = arena_stats().top;
  std::size_t lo = 0, hi = std::size_t{64} << 20;
  while (hi - lo > 64) {
    const std::size_t mid = (lo + hi) / 2;
    arena_set_limit(top + mid);
    spl_crvclose(0, p.a.data(), p.b.data(), 1e-6, 4, ref, dir, 3, count, res, dist, status);
    (status == 2 ? lo : hi) = mid;
  }
  arena_set_limit(0);
  state.counters["pool_words"] = static_cast<double>(hi / 4);
}
BENCHMARK(BM_CrvClose)->Unit(benchmark::kMicrosecond);

// Brute force: 16 samples a span of each curve, all pairs, then Newton from the best pair.
void BM_CrvCloseBruteForce(benchmark::State& state) {
  Pair& p = pair();
  const int32_t ns = 16 * kSpans;
  std::vector<double> pa(3 * (ns + 1)), pb(3 * (ns + 1));
  double dist = 0;
  for (auto _ : state) {
    BSPCACHE ca{}, cb{};
    int32_t od = 0;
    for (int32_t i = 0; i <= ns; ++i) {
      bsp_evalpt(p.a.data(), 1, double(kSpans) * i / ns, od, pa.data() + 3 * i, ca);
      bsp_evalpt(p.b.data(), 1, double(kSpans) * i / ns, od, pb.data() + 3 * i, cb);
    }
    double best = 1e300;
    int32_t bi = 0, bj = 0;
    for (int32_t i = 0; i <= ns; ++i) {
      const double* x = pa.data() + 3 * i;
      for (int32_t j = 0; j <= ns; ++j) {
        const double* y = pb.data() + 3 * j;
        const double e = (x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) + (x[2] - y[2]) * (x[2] - y[2]);
        if (e < best) best = e, bi = i, bj = j;
      }
    }
    double s = double(kSpans) * bi / ns, t = double(kSpans) * bj / ns;
    for (int32_t it = 0; it < 20; ++it) {
      double A[9], B[9];
      bsp_evalpt(p.a.data(), 3, s, od, A, ca);
      bsp_evalpt(p.b.data(), 3, t, od, B, cb);
      double D[3], f1 = 0, f2 = 0, j11 = 0, j12 = 0, j22 = 0;
      for (int q = 0; q < 3; ++q) D[q] = B[q] - A[q];
      for (int q = 0; q < 3; ++q) {
        f1 += D[q] * A[3 + q], f2 += D[q] * B[3 + q];
        j11 += D[q] * A[6 + q] - A[3 + q] * A[3 + q], j12 += A[3 + q] * B[3 + q];
        j22 += D[q] * B[6 + q] + B[3 + q] * B[3 + q];
      }
      const double det = j11 * j22 + j12 * j12;
      if (std::fabs(det) < 1e-30) break;
      s = std::clamp(s - (f1 * j22 - f2 * j12) / det, 0.0, double(kSpans));
      t = std::clamp(t - (f1 * j12 + f2 * j11) / det, 0.0, double(kSpans));
      dist = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
    }
    benchmark::DoNotOptimize(dist);
  }
  state.counters["distance"] = dist;
}
BENCHMARK(BM_CrvCloseBruteForce)->Unit(benchmark::kMicrosecond);

// Skew segments whose closest points lie inside both (the closed form's case: each of the
// 256 has both parameters of its closest points in 0 .. 1).
struct Segs {
  double p1[3], p2[3], q1[3], q2[3];
};
std::vector<Segs> segments() {
  std::vector<Segs> v;
  for (int32_t i = 0; i < 256; ++i) {
    const double a = 0.002 * i;
    v.push_back({{-1, a, 0}, {1, -a, 0.1}, {a, -1, 1 + a}, {-a, 1, 0.8}});
  }
  return v;
}

void BM_SegClose(benchmark::State& state) {
  const std::vector<Segs> v = segments();
  double x[3], y[3], d = 0;
  int32_t par = 0;
  for (auto _ : state) {
    for (const Segs& s : v) {
      spl_segclose(s.p1, s.p2, s.q1, s.q2, x, y, d, par);
      benchmark::DoNotOptimize(d);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_SegClose);

// The closed form: |(Q1 - P1) . (u x v)| / |u x v|.
void BM_SkewLineDistance(benchmark::State& state) {
  const std::vector<Segs> v = segments();
  for (auto _ : state) {
    for (const Segs& s : v) {
      const double u[3] = {s.p2[0] - s.p1[0], s.p2[1] - s.p1[1], s.p2[2] - s.p1[2]};
      const double w[3] = {s.q2[0] - s.q1[0], s.q2[1] - s.q1[1], s.q2[2] - s.q1[2]};
      const double c[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      const double e[3] = {s.q1[0] - s.p1[0], s.q1[1] - s.p1[1], s.q1[2] - s.p1[2]};
      double d = std::fabs(e[0] * c[0] + e[1] * c[1] + e[2] * c[2]) / std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      benchmark::DoNotOptimize(d);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_SkewLineDistance);

}  // namespace

BENCHMARK_MAIN();

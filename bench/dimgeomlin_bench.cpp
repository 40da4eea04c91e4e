// The measured points of two elements: dim_geomlin over 10^5 line-circle pairs against the
// foot and the circle point computed directly on the same pairs, and over 10^3 separated
// ellipse pairs against a Newton iteration on the distance function to the same accuracy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "annotation/dimgeomlin.h"
#include "base/vec2.h"
#include "bench_store.h"
#include "model/create.h"
#include "modelfile/mfconic.h"
#include "tavrin.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPairs = 100000;
// Both counts are the work of a single iteration. With Iterations(3) a run covers 300000
// line-circle pairs or 3000 ellipse pairs.
constexpr int kEllipses = 1000;

// Keeps each shape twice, as a model element for dim_geomlin and as plain values for the direct
// computation. The two forms must describe the same geometry, or the comparison means nothing.
struct LineCircle {
  ELEM_REF line, circle;
  LINE2N l;
  CIRCLE2 c;
};
// An ellipse is a centre c and two half-axis vectors u and v; its point at angle t is c + cos(t) u
// + sin(t) v. The elements a and b are made from the same numbers.
struct Ellipses {
  ELEM_REF a, b;
  double ca[2], ua[2], va[2], cb[2], ub[2], vb[2];
};

ELEM_REF make(int32_t type, const std::vector<double>& v) {
  const int32_t d[8] = {type, 0, 1, 0, 0, 0, 0, 0};
  int32_t id = 0, st = 0;
  ELEM_REF e{0, 0};
  el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, e, st);
  if (st != 0) std::abort();
  return e;
}

// 1000 distinct lines and circles (off the lines), paired in 10^5 ways.
const std::vector<LineCircle>& line_circles() {
  // Filled on the first call and reused after that. The fixed seed gives the same shapes in every
  // run.
  static std::vector<LineCircle> v;
  if (!v.empty()) return v;
  bench_model1view();
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-10, 10), a(0, 2 * kPi);
  std::vector<LineCircle> base;
  for (int k = 0; k < 1000; ++k) {
    // (nx, ny) is a unit normal and c the offset along it; the line runs over the parameters -20
    // to 20.
    const double t = a(rng), nx = -std::sin(t), ny = std::cos(t), c = u(rng);
    const LINE2N l{nx, ny, c, -20, 20};
    // The draw lies within -10 to 10, so the radius stays between 0.5 and 1.5; a draw of -4 gives
    // 0.9.
    const double r = 0.5 + std::fabs(u(rng)) / 10;
    const double cx = c * nx + 3 * nx + u(rng) * ny, cy = c * ny + 3 * ny - u(rng) * nx;
    const CIRCLE2 ci{cx, cy, r};
    base.push_back({make(2, {l.a, l.b, l.c, l.t1, l.t2}), make(3, {cx, cy, r, 0, 2 * kPi}), l, ci});
  }
  for (int k = 0; k < kPairs; ++k) {
    LineCircle p = base[static_cast<std::size_t>(k % 1000)];
    const LineCircle& q = base[static_cast<std::size_t>((k / 1000 + k) % 1000)];
    // The element and its plain values are replaced together, so that both benchmarks still see
    // the same circle.
    p.circle = q.circle, p.c = q.c;
    v.push_back(p);
  }
  return v;
}

void BM_GeomlinLineCircle(benchmark::State& state) {
  const std::vector<LineCircle>& v = line_circles();
  const double pick[2] = {0, 0};
  for (auto _ : state) {
    double sum = 0;
    for (const LineCircle& p : v) {
      double d = 0, f1[2], f2[2];
      int32_t st = 0;
      dim_geomlin(p.line, p.circle, pick, pick, d, f1, f2, st);
      sum += d;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_GeomlinLineCircle)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DirectLineCircle(benchmark::State& state) {
  const std::vector<LineCircle>& v = line_circles();
  const double pick[2] = {0, 0};
  for (auto _ : state) {
    double sum = 0;
    for (const LineCircle& p : v) {
      const double c[2] = {p.c.cx, p.c.cy};
      double f1[2], f2[2];
      // The centre's foot on the line comes first, because the circle point is then sought from
      // that foot. Their distance is what dim_geomlin returns as d in the other benchmark.
      vec_ptonln2(c, p.l, f1);
      int32_t st = 0;
      vec_cirpt2(f1, p.c, pick, f2, st);
      sum += std::hypot(f1[0] - f2[0], f1[1] - f2[1]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_DirectLineCircle)->Iterations(3)->Unit(benchmark::kMillisecond);

const std::vector<Ellipses>& ellipses() {
  static std::vector<Ellipses> v;
  if (!v.empty()) return v;
  // Called only for its side effect: it sets up the model that the ellipses are created in. Its
  // own guard keeps that from happening twice, so earlier elements stay valid.
  line_circles();
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> s(0.5, 2.0), a(0, 2 * kPi);
  for (int k = 0; k < kEllipses; ++k) {
    Ellipses e{};
    const double r1 = a(rng), r2 = a(rng), a1 = s(rng), b1 = s(rng), a2 = s(rng), b2 = s(rng);
    const double in1[8] = {
        0, 0,      a1 * std::cos(r1), a1 * std::sin(r1), -b1 * std::sin(r1), b1 * std::cos(r1),
        0, 2 * kPi};
    // The first centre is the origin and the second has x = 9. No half axis exceeds 2, so each
    // ellipse stays within 2 of its centre and the gap is at least 9 - 2 - 2 = 5.
    const double in2[8] = {
        9, s(rng), a2 * std::cos(r2), a2 * std::sin(r2), -b2 * std::sin(r2), b2 * std::cos(r2),
        0, 2 * kPi};
    int32_t st = 0;
    mf_openel9(in1, e.a, st);
    mf_openel9(in2, e.b, st);
    if (st != 0) std::abort();
    for (int i = 0; i < 2; ++i) {
      e.ca[i] = in1[i], e.ua[i] = in1[2 + i], e.va[i] = in1[4 + i];
      e.cb[i] = in2[i], e.ub[i] = in2[2 + i], e.vb[i] = in2[4 + i];
    }
    v.push_back(e);
  }
  return v;
}

void BM_GeomlinEllipses(benchmark::State& state) {
  const std::vector<Ellipses>& v = ellipses();
  for (auto _ : state) {
    double sum = 0;
    for (const Ellipses& e : v) {
      // The picks lie on the facing sides, at x = 2 for the first ellipse and x = 7 for the
      // second.
      const double p1[2] = {e.ca[0] + 2, e.ca[1]}, p2[2] = {e.cb[0] - 2, e.cb[1]};
      double d = 0, f1[2], f2[2];
      int32_t st = 0;
      dim_geomlin(e.a, e.b, p1, p2, d, f1, f2, st);
      sum += d;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEllipses);
}
BENCHMARK(BM_GeomlinEllipses)->Iterations(3)->Unit(benchmark::kMillisecond);

// Newton's method on the gradient of the squared distance between the points at angles
// (s, t) of the two ellipses, from the angles towards the other centre, to 1e-9.
void BM_NewtonEllipses(benchmark::State& state) {
  const std::vector<Ellipses>& v = ellipses();
  for (auto _ : state) {
    double sum = 0;
    for (const Ellipses& e : v) {
      auto P = [](const double* c, const double* u, const double* w, double a, double* p) {
        p[0] = c[0] + std::cos(a) * u[0] + std::sin(a) * w[0];
        p[1] = c[1] + std::cos(a) * u[1] + std::sin(a) * w[1];
      };
      // Angles count from each ellipse's own u vector, so the start points are ca + ua and cb -
      // ub.
      double s = 0.0, t = kPi;
      for (int it = 0; it < 50; ++it) {
        double p[2], q[2];
        P(e.ca, e.ua, e.va, s, p);
        P(e.cb, e.ub, e.vb, t, q);
        const double dp[2] = {-std::sin(s) * e.ua[0] + std::cos(s) * e.va[0],
                              -std::sin(s) * e.ua[1] + std::cos(s) * e.va[1]};
        const double dq[2] = {-std::sin(t) * e.ub[0] + std::cos(t) * e.vb[0],
                              -std::sin(t) * e.ub[1] + std::cos(t) * e.vb[1]};
        // The second derivative of an ellipse point by its angle is minus its offset from the
        // centre, so these offsets serve for the curvature terms below.
        const double ddp[2] = {p[0] - e.ca[0], p[1] - e.ca[1]};
        const double ddq[2] = {q[0] - e.cb[0], q[1] - e.cb[1]};
        const double r[2] = {p[0] - q[0], p[1] - q[1]};
        // Gradient and second derivatives of half the squared distance. For unit circles at (0, 0)
        // and (9, 0) the start points are (1, 0) and (8, 0): both gradients are 0, hss = htt = 8,
        // hst = 1 and det = 63, so the step is zero and the distance 7.
        const double gs = r[0] * dp[0] + r[1] * dp[1], gt = -(r[0] * dq[0] + r[1] * dq[1]);
        const double hss = dp[0] * dp[0] + dp[1] * dp[1] - (r[0] * ddp[0] + r[1] * ddp[1]);
        const double htt = dq[0] * dq[0] + dq[1] * dq[1] + (r[0] * ddq[0] + r[1] * ddq[1]);
        const double hst = -(dp[0] * dq[0] + dp[1] * dq[1]);
        const double det = hss * htt - hst * hst;
        // A determinant this close to zero would blow the step up, so the iteration ends with the
        // angles it has.
        if (std::fabs(det) < 1e-18) break;
        const double ds = (htt * gs - hst * gt) / det, dt = (hss * gt - hst * gs) / det;
        s -= ds, t -= dt;
        if (std::fabs(ds) + std::fabs(dt) < 1e-9) break;
      }
      // The last step moved s and t after p and q were computed, so the points are taken again
      // before measuring.
      double p[2], q[2];
      P(e.ca, e.ua, e.va, s, p);
      P(e.cb, e.ub, e.vb, t, q);
      sum += std::hypot(p[0] - q[0], p[1] - q[1]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEllipses);
}
BENCHMARK(BM_NewtonEllipses)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// Area fills: hatch lines of pattern 14 (spacing 0.03 in) over a 1000-vertex region against a
// plain edge-driven scan-line clipper of the same lines, and appending 1000 loops of 100
// points through the loop writer against the same words written with el_putvals and
// el_putpts (four fills of 250 loops: a fill holds at most 255).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/words.h"
#include "bench_store.h"
#include "model/delete.h"
#include "model/mkrec.h"
#include "regen/afhatch.h"
#include "regen/afrec.h"

namespace {

constexpr int kVerts = 1000;
constexpr int kLoops = 250, kFills = 4, kPoints = 100;

// A smooth three-lobed region around (10, 10).
std::vector<double> region() {
  std::vector<double> p;
  for (int i = 0; i < kVerts; ++i) {
    // The radius swings between 3.5 and 4.5. The first vertex is not repeated at the end, so
    // whoever walks these points has to close the loop back to vertex 0.
    const double a = 2 * std::numbers::pi * i / kVerts, r = 4 + 0.5 * std::sin(3 * a);
    p.push_back(10 + r * std::cos(a));
    p.push_back(10 + r * std::sin(a));
  }
  return p;
}

// The loop list of one loop of the region.
std::vector<int32_t> loop_list(const std::vector<double>& p) {
  // Two header words, then two words for each coordinate: 1000 vertices are 2000 doubles, which
  // makes 4002 words.
  std::vector<int32_t> w(2 + 2 * p.size());
  w[0] = 0;
  // The size counts two-word slots with the header slot included, 2001 here, and so equals the
  // list.size() / 2 that the benchmark puts into info.slots.
  w[1] = static_cast<int32_t>(p.size()) + 1;
  for (std::size_t k = 0; k < p.size(); ++k) word_putdbl(&w[2 + 2 * k], p[k]);
  return w;
}

void BM_AfHatchPattern14(benchmark::State& state) {
  bench_newdrawing();
  const double pv[6] = {0, 0, 0, 0, 1, 1};
  AF_INFO info{};
  info.pattern = 14;
  ELEM_REF af{0, 0};
  int32_t st = 0;
  af_newfill(0, 1, info, pv, af, st);
  const std::vector<double> p = region();
  const std::vector<int32_t> list = loop_list(p);
  info.slots = static_cast<int32_t>(list.size() / 2);
  // One run ahead of the timing catches a failing status; the loop then times the hatching of a
  // fill that has been hatched before.
  af_hatch(af, info, pv, list.data(), list.data(), st);
  if (st != 0) state.SkipWithError("hatch failed");
  for (auto _ : state) {
    af_hatch(af, info, pv, list.data(), list.data(), st);
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_AfHatchPattern14);

// The same lines: per family its normal, spacing and position; the crossings of each edge
// with the lines it spans, sorted by line and along, paired into segments.
void BM_ScanLinePattern14(benchmark::State& state) {
  const std::vector<double> p = region();
  // With u, v as the unit normal, x * u + y * v tells on which line a point lies and x * v - y * u
  // how far along it. The lines of a family lie at at + n * S for whole n.
  struct Fam {
    double u, v, S, at;
  };
  const Fam fams[3] = {{0, 1, 0.03, 0},
                       {-0.866025, 0.5, 0.866025 * 0.15, 0},
                       {-0.866025, 0.5, 0.866025 * 0.3, 0.03}};
  std::vector<std::pair<double, double>> x;
  std::vector<float> out;
  for (auto _ : state) {
    out.clear();
    for (const Fam& f : fams) {
      x.clear();
      for (int i = 0; i < kVerts; ++i) {
        const int j = (i + 1) % kVerts;
        const double xa = p[2 * i], ya = p[2 * i + 1], xb = p[2 * j], yb = p[2 * j + 1];
        const double a0 = xa * f.u + ya * f.v, a1 = xb * f.u + yb * f.v;
        // An edge parallel to the family spans none of its lines, and a1 - a0 would be a zero
        // divisor below.
        if (a0 == a1) continue;
        const double b0 = xa * f.v - ya * f.u, b1 = xb * f.v - yb * f.u;
        const double lo = std::min(a0, a1), hi = std::max(a0, a1);
        // The range takes lo but not hi, so that a vertex shared by two edges running on in the
        // same direction counts once. An edge from 1.01 to 1.03 with S = 0.03 and at = 0 starts at
        // ceil(33.67) = 34, the line at 1.02, and stops before 1.05.
        for (double c = f.at + std::ceil((lo - f.at) / f.S) * f.S; c < hi; c += f.S)
          x.emplace_back(c, b0 + (b1 - b0) * (c - a0) / (a1 - a0));
      }
      // Sorting by line and then by position along it puts the entry and the exit of each segment
      // side by side, which the pairing below relies on.
      std::sort(x.begin(), x.end());
      // Written as k + 1 < size because size - 1 would wrap around for an empty list.
      for (std::size_t k = 0; k + 1 < x.size(); k += 2) {
        out.push_back(static_cast<float>(x[k].first));
        out.push_back(static_cast<float>(x[k].second));
        out.push_back(static_cast<float>(x[k + 1].second));
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ScanLinePattern14);

std::vector<double> points() {
  std::vector<double> v(2 * kPoints);
  // The step of 0.0628 over 100 points comes to 6.28, almost a full turn, so the last point stops
  // just short of the first.
  for (int k = 0; k < kPoints; ++k) {
    v[2 * k] = std::cos(k * 0.0628);
    v[2 * k + 1] = std::sin(k * 0.0628);
  }
  return v;
}

void BM_AfPutloopAppend(benchmark::State& state) {
  bench_newdrawing();
  const std::vector<double> v = points();
  const double pv[6] = {};
  for (auto _ : state) {
    // Making and deleting the fills stays outside the timing, and each iteration appends to new,
    // empty ones.
    state.PauseTiming();
    ELEM_REF fe[kFills];
    int32_t st = 0;
    for (ELEM_REF& f : fe) af_newfill(1, 0, AF_INFO{}, pv, f, st);
    state.ResumeTiming();
    for (const ELEM_REF& f : fe)
      for (int k = 0; k < kLoops; ++k) af_putloop(0, f, 0, 2 * kPoints, v.data(), k % 2, st);
    state.PauseTiming();
    if (st != 0) state.SkipWithError("append failed");
    for (const ELEM_REF& f : fe) el_delete(f, st);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AfPutloopAppend);

void BM_PutvalsPutptsAppend(benchmark::State& state) {
  bench_newdrawing();
  const std::vector<double> v = points();
  const double pv[6] = {}, zero = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    ELEM_REF fe[kFills];
    int32_t st = 0;
    for (ELEM_REF& f : fe) af_newfill(1, 0, AF_INFO{}, pv, f, st);
    state.ResumeTiming();
    for (const ELEM_REF& f : fe) {
      // Each loop takes 201 slots, one header and 200 coordinates, so the loops start at 10, 211,
      // 412 and so on.
      int32_t at = 10;
      for (int k = 0; k < kLoops; ++k) {
        el_putvals(1, f, 2 * kPoints + 1, at, &zero, st);
        // The flag goes into the upper half of the word and the slot count into the lower: 201 for
        // even k, 65536 + 201 = 65737 for odd k.
        const int32_t hdr = (k % 2) << 16 | (2 * kPoints + 1);
        el_putints(f, 1, at, &hdr);
        el_putpts(f, 2 * kPoints, at + 1, v.data());
        at += 2 * kPoints + 1;
      }
    }
    state.PauseTiming();
    if (st != 0) state.SkipWithError("append failed");
    for (const ELEM_REF& f : fe) el_delete(f, st);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PutvalsPutptsAppend);

}  // namespace

// Inserting 50 boundary loops of 2500 points into the nesting tree, against a brute-force
// test of every edge of every loop against every edge of every other loop on the same
// loops; and appending 10^6 points to the loop point store, against std::vector push_back
// of the same points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/blkall.h"
#include "regen/afca.h"
#include "regen/afpts.h"
#include "regen/aftree.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLoops = 50;
constexpr int kPoints = 2500;

// Five clusters of ten concentric rings each: nesting five deep and disjoint groups.
std::vector<std::vector<double>> rings() {
  std::vector<std::vector<double>> out;
  for (int g = 0; g < kLoops / 10; ++g)
    for (int k = 10; k >= 1; --k) {
      std::vector<double> p;
      const double cx = 100.0 * g, r = 4.0 * k + 0.5 * std::sin(g + k);
      for (int i = 0; i < kPoints; ++i) {
        const double a = 2 * kPi * i / kPoints, w = r * (1.0 + 0.02 * std::sin(7 * a));
        p.push_back(cx + w * std::cos(a));
        p.push_back(w * std::sin(a));
      }
      out.push_back(p);
    }
  return out;
}

// The rings in the point store, one loop after another; their header slots.
std::vector<int32_t> store(const std::vector<std::vector<double>>& loops) {
  blkall();
  int32_t st = 1;
  af_ptsopen(0, st);
  af_init(1);
  std::vector<int32_t> starts;
  for (const auto& p : loops) {
    af_init(2);
    for (std::size_t i = 0; i < p.size(); i += 2) {
      afca.newpt[0] = p[i];
      afca.newpt[1] = p[i + 1];
      af_addpt(0, ELEM_REF{0, 0}, st);
    }
    starts.push_back(afca.loopstart);
    af_puthdr(afca.loopstart, 0, afca.loopused);
    afca.loopstart += afca.loopused;
  }
  return starts;
}

void BM_AfLoopTree(benchmark::State& state) {
  const auto loops = rings();
  const std::vector<int32_t> starts = store(loops);
  const int32_t slots = 1 + 2 * kPoints;
  for (auto _ : state) {
    af_treeinit();
    int32_t placed = 0;
    for (int32_t s : starts) {
      int32_t st = -1;
      af_looptree(s, slots, st);
      placed += st == 0;
    }
    if (placed != kLoops) state.SkipWithError("a loop was refused");
    benchmark::DoNotOptimize(afloops.root);
  }
  af_ptsclose();
}

// Every edge pair of every two loops through the full meeting test, no prefilter.
void BM_BruteForcePairs(benchmark::State& state) {
  const auto loops = rings();
  const double tx = 1.1 * 8e-13;
  for (auto _ : state) {
    int64_t meets = 0;
    for (int a = 0; a < kLoops; ++a)
      for (int b = a + 1; b < kLoops; ++b) {
        const double* A = loops[static_cast<std::size_t>(a)].data();
        const double* B = loops[static_cast<std::size_t>(b)].data();
        for (int i = 0; i < kPoints; ++i) {
          const double* a0 = A + 2 * i;
          const double* a1 = A + 2 * ((i + 1) % kPoints);
          const double dx = a1[0] - a0[0], dy = a1[1] - a0[1];
          for (int j = 0; j < kPoints; ++j) {
            const double* b0 = B + 2 * (j == 0 ? kPoints - 1 : j - 1);
            const double* b1 = B + 2 * j;
            const double ex = b1[0] - b0[0], ey = b1[1] - b0[1];
            const double wx = b0[0] - a0[0], wy = b0[1] - a0[1];
            const double det = dy * ex - dx * ey;
            if (std::fabs(det) >= tx) {
              const double u = (wy * ex - wx * ey) / det, v = (wy * dx - wx * dy) / det;
              meets += u >= 0 && u <= 1 && v >= 0 && v <= 1;
            } else {
              meets += std::fabs(ex * wy - wx * ey) < tx;
            }
          }
        }
      }
    benchmark::DoNotOptimize(meets);
  }
}

constexpr int kAppend = 1000000;

std::vector<double> walk() {
  std::vector<double> p;
  p.reserve(2 * kAppend);
  for (int i = 0; i < kAppend; ++i) {
    const double a = 1e-3 * i;
    p.push_back(0.01 * i * std::cos(a));
    p.push_back(0.01 * i * std::sin(a));
  }
  return p;
}

void BM_AfAddPt(benchmark::State& state) {
  const std::vector<double> p = walk();
  blkall();
  af_init(1);
  for (auto _ : state) {
    int32_t st = 1;
    af_ptsopen(0, st);
    af_init(2);
    for (int i = 0; i < kAppend; ++i) {
      afca.newpt[0] = p[2 * static_cast<std::size_t>(i)];
      afca.newpt[1] = p[2 * static_cast<std::size_t>(i) + 1];
      af_addpt(0, ELEM_REF{0, 0}, st);
    }
    benchmark::DoNotOptimize(afca.loopused);
    af_ptsclose();
  }
}

void BM_VectorPushBack(benchmark::State& state) {
  const std::vector<double> p = walk();
  // One block of the final size taken and given back first, so that the heap keeps such
  // blocks mapped as the arena keeps its pages: both sides then pay for growth, not for
  // fresh pages.
  { std::vector<double> warm(4 * static_cast<std::size_t>(kAppend), 1.0); }
  for (auto _ : state) {
    std::vector<double> v;
    for (int i = 0; i < kAppend; ++i) {
      v.push_back(p[2 * static_cast<std::size_t>(i)]);
      v.push_back(p[2 * static_cast<std::size_t>(i) + 1]);
    }
    benchmark::DoNotOptimize(v.data());
  }
}

}  // namespace

BENCHMARK(BM_AfLoopTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForcePairs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AfAddPt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPushBack)->Unit(benchmark::kMillisecond);

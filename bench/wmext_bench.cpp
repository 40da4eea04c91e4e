// Element extents: wm_ctxext over a main view of lines and arcs against a walk of the same
// elements that widens a box by their values; 1000 instances of a 100-element symbol
// against its 100000 elements placed directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench_store.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/hooks.h"
#include "model/model.h"
#include "modelfile/mfstore.h"

namespace {

// An owner record (main view or symbol definition) with a member table for list kind 2.
int32_t owner(int32_t type) {
  return bench_owner(type, {2});
}

// A shown member of the owner's list kind 2 with the given values.
int32_t member(int32_t o, int32_t type, int32_t n, const double* v) {
  const int32_t e = bench_rawelem(1, type, n);
  ELEM_REF r{1, e};
  el_putpts(r, n, 0, v);
  int32_t* h = el_hdrw(r);
  h[0] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[0]), 24, 3, 1));
  int32_t link[5] = {1, o, 2, -1, -1}, st = 0;
  mf_upg_view(1, r, link, st);
  return e;
}

void start() {
  bench_store_start();
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, ref, st);
  bench_rawelem(1, 4000, 20);
  md_select(1);
}

// n members of the view: lines (a, b, d, t1, t2) and arcs (cx, cy, r, a1, a2) in turn.
int32_t g_view = 0;
void build_plain(int32_t n) {
  start();
  g_view = owner(20600);
  for (int32_t k = 0; k < n; ++k) {
    const double x = k % 1000, y = k / 1000;
    if (k % 2 == 0) {
      const double v[5] = {0, 1, y, x, x + 3};
      member(g_view, 2, 5, v);
    } else {
      const double v[5] = {x, y, 2, 0.3, 2.1};
      member(g_view, 3, 5, v);
    }
  }
}

template <typename F>
void over_view(F f) {
  const int32_t kinds[] = {2, 0};
  int32_t st = 0, ps = 0;
  ctx_push(0, kinds, g_view, 1, -99, st);
  f();
  ctx_pop(ps);
}

// Mode 0 (shown elements, each one's layer asked) and mode 2 (all elements).
void BM_CtxExtLinesArcs(benchmark::State& s) {
  build_plain(100000);
  const int32_t mode = static_cast<int32_t>(s.range(0));
  for (auto _ : s) {
    double b[4];
    over_view([&] { wm_ctxext(mode, b[0], b[1], b[2], b[3]); });
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_CtxExtLinesArcs)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The same walk, widening the box by each element's five values read back.
void BM_WalkWideningByValues(benchmark::State& s) {
  build_plain(static_cast<int32_t>(s.range(0)));
  for (auto _ : s) {
    double b[4] = {1e10, 1e10, -1e10, -1e10};
    over_view([&] {
      ELEM_REF cur{0, 0};
      while (ctx_next(cur, cur) != 0 && cur.off != 0) {
        if (el_getdisp(cur) == 0) continue;
        double v[5];
        el_getpts(cur, 5, 0, v);
        b[0] = std::min(b[0], v[0] - v[2]);
        b[1] = std::min(b[1], v[1] - v[2]);
        b[2] = std::max(b[2], v[0] + v[3]);
        b[3] = std::max(b[3], v[1] + v[4]);
      }
    });
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_WalkWideningByValues)->Arg(100000)->Unit(benchmark::kMillisecond);

// 1000 instances of a definition of 100 lines, and the 100000 lines placed directly.
void build_symbols(bool instances) {
  start();
  g_view = owner(20600);
  const int32_t def = instances ? owner(20601) : 0;
  for (int32_t i = 0; i < 1000; ++i) {
    const double x0 = i % 40 * 10.0, y0 = i / 40 * 10.0;
    if (instances) {
      const double v[6] = {x0, y0, 1, 0, 1, 0};
      const int32_t e = member(g_view, 2001, 6, v);
      el_putints(ELEM_REF{1, e}, 1, 5, &def);
    }
    if (instances && i > 0) continue;
    for (int32_t k = 0; k < 100; ++k) {
      const double ox = instances ? 0 : x0, oy = instances ? 0 : y0;
      const double v[5] = {0, 1, oy + k % 10, ox + k / 10, ox + k / 10 + 1};
      member(instances ? def : g_view, 2, 5, v);
    }
  }
}

void BM_CtxExtSymbolInstances(benchmark::State& s) {
  build_symbols(true);
  for (auto _ : s) {
    double b[4];
    over_view([&] { wm_ctxext(0, b[0], b[1], b[2], b[3]); });
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_CtxExtSymbolInstances)->Unit(benchmark::kMillisecond);

void BM_CtxExtPlacedDirectly(benchmark::State& s) {
  build_symbols(false);
  for (auto _ : s) {
    double b[4];
    over_view([&] { wm_ctxext(0, b[0], b[1], b[2], b[3]); });
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_CtxExtPlacedDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

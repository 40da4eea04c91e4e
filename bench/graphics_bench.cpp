// The PHIGS call layer against the direct library calls, and the update before an input
// wait with nothing marked against the bare filtered walk of the same elements.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_session.h"
#include "bench_store.h"
#include "graphics/graphics.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/filter.h"
#include "modelfile/mfstore.h"
#include "phigs/phigs.h"

namespace {

constexpr int kCalls = 1000;

// PHIGS open with the screen workstation and structure 1 open, the call log off.
void open_ws() {
  phigs_reset();
  phigs_log_enable(0);
  bench_openwk();
  int32_t s = 1;
  popst(&s);
}

void close_ws() {
  pclst();
  phigs_reset();
}

const float kX[2] = {0.0f, 1.0f}, kY[2] = {0.0f, 1.0f};

void BM_GiPpl(benchmark::State& s) {
  open_ws();
  const int32_t n = 2, one = 1;
  for (auto _ : s) {
    for (int k = 0; k < kCalls; ++k) gi_ppl(n, kX, kY);
    pemst(&one);
  }
  s.SetItemsProcessed(s.iterations() * kCalls);
  close_ws();
}
BENCHMARK(BM_GiPpl);

void BM_Ppl(benchmark::State& s) {
  open_ws();
  const int32_t n = 2, one = 1;
  for (auto _ : s) {
    for (int k = 0; k < kCalls; ++k) ppl(&n, kX, kY);
    pemst(&one);
  }
  s.SetItemsProcessed(s.iterations() * kCalls);
  close_ws();
}
BENCHMARK(BM_Ppl);

void BM_GiPsplci(benchmark::State& s) {
  open_ws();
  const int32_t one = 1;
  for (auto _ : s) {
    for (int32_t k = 0; k < kCalls; ++k) gi_psplci(k & 7);
    pemst(&one);
  }
  s.SetItemsProcessed(s.iterations() * kCalls);
  close_ws();
}
BENCHMARK(BM_GiPsplci);

void BM_Psplci(benchmark::State& s) {
  open_ws();
  const int32_t one = 1;
  for (auto _ : s) {
    for (int32_t k = 0; k < kCalls; ++k) {
      const int32_t ci = k & 7;
      psplci(&ci);
    }
    pemst(&one);
  }
  s.SetItemsProcessed(s.iterations() * kCalls);
  close_ws();
}
BENCHMARK(BM_Psplci);

// Slot 1: a main view with n members of list kind 2, none marked for update.
void build(int32_t n) {
  bench_store_start();
  blkall();
  bench_viewlines(n);
}

void BM_Zelupw(benchmark::State& s) {
  build(static_cast<int32_t>(s.range(0)));
  open_ws();
  pclst();
  int32_t st = 0;
  gi_setdus(1, 4, 2);
  phstat.immupd = 2;
  for (auto _ : s) zelupw();
  s.SetItemsProcessed(s.iterations() * s.range(0));
  phigs_reset();
  (void)st;
}
BENCHMARK(BM_Zelupw)->Arg(100000)->Unit(benchmark::kMillisecond);

// The walk gi_updmark makes, with its filter, and nothing else.
void BM_FilteredWalk(benchmark::State& s) {
  build(static_cast<int32_t>(s.range(0)));
  int32_t h = -99, st = 0;
  el_fltnew(h, st);
  const int32_t one[1] = {1};
  el_fltattr(h, 1, 14, 1, one, st);
  const int32_t kinds[2] = {2, 0};
  for (auto _ : s) {
    ctx_push(0, kinds, -65279, -3, h, st);
    ELEM_REF p{0, 0}, q{0, 0};
    int64_t n = 0;
    while (ctx_next(p, q) != 0) {
      p = q;
      ++n;
    }
    ctx_pop(st);
    benchmark::DoNotOptimize(n);
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}
BENCHMARK(BM_FilteredWalk)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// The end-of-command pass update(2) on a view of 10^5 accepted elements and 100
// temporaries, against ctx_next walking the same 100-element kind-6 chain: the pass must not
// touch the accepted elements. The temporaries are made afresh before each pass, outside the
// time taken: each iteration times the pass alone with the clock (manual time), so neither the
// set-up nor a pause and resume of the benchmark's own timer is counted.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_store.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/member.h"
#include "modelfile/mfstore.h"
#include "regen/update.h"

namespace {

int32_t g_view = 0;

void add_members(int32_t kind, int32_t n) {
  int32_t st = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t e = bench_rawelem(1, 2, 0);
    int32_t link[5] = {1, g_view, kind, -1, -1};
    mf_upg_view(1, ELEM_REF{1, e}, link, st);
  }
}

// Slot 1: a main view with chains of list kinds 1 (n accepted members) and 6 (empty).
void build(int32_t n) {
  bench_store_start();
  g_view = bench_viewmodel({1, 6});
  add_members(1, n);
  int32_t st = 0;
  el_relreset(ELEM_REF{1, g_view}, st);
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_Update2(benchmark::State& s) {
  build(static_cast<int32_t>(s.range(0)));
  for (auto _ : s) {
    add_members(6, 100);
    const auto t0 = Clock::now();
    int32_t two = 2;
    update(&two);
    s.SetIterationTime(seconds_since(t0));
  }
}
BENCHMARK(BM_Update2)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The deletions alone: the 100 temporaries deleted one by one, as the purge deletes them.
void BM_Delete100(benchmark::State& s) {
  build(100000);
  for (auto _ : s) {
    add_members(6, 100);
    int32_t kind = 0, w[3] = {0, 0, 0}, st = 0;
    el_typeinfo(ELEM_REF{1, g_view}, 6, kind, w, st);
    const auto t0 = Clock::now();
    for (int32_t e = w[0]; e != 0 && e != g_view;) {
      const int32_t nx = el_hdrp(md_recptr(1), e)[EH_NEXT];
      el_delete(ELEM_REF{1, e}, st);
      e = nx;
    }
    s.SetIterationTime(seconds_since(t0));
  }
}
BENCHMARK(BM_Delete100)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_KindSixWalk(benchmark::State& s) {
  build(100000);
  add_members(6, 100);
  const int32_t kinds[] = {6, 0};
  for (auto _ : s) {
    int32_t st = 0;
    ctx_push(0xFF00, kinds, ctx_scopeword(0), -2, -99, st);
    ELEM_REF p{0, 0}, q{0, 0};
    int64_t n = 0;
    while (ctx_next(p, q) != 0) {
      p = q;
      ++n;
    }
    ctx_pop(st);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_KindSixWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

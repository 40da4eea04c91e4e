// Selection: ctx_next over a large member chain against a plain loop over the same chain,
// el_fltpass per element, and sel_addnew/sel_has as the list doubles.
#include <benchmark/benchmark.h>

#include <cstring>

#include "base/arena.h"
#include "bench_store.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/filter.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/sellist.h"
#include "modelfile/mfstore.h"

namespace {

// Slot 1: a main view (root entry 0 list) with n members of list kind 2.
int32_t g_view = 0;
void build(int32_t n) {
  bench_store_start();
  g_view = bench_viewlines(n);
}

void BM_CtxNext(benchmark::State& s) {
  build(static_cast<int32_t>(s.range(0)));
  const int32_t kinds[] = {2, 0};
  for (auto _ : s) {
    int32_t st = 0;
    ctx_push(0, kinds, ctx_scopeword(0), 1, -99, st);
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
BENCHMARK(BM_CtxNext)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same chain followed by hand: header word 10 until it leads back to the owner.
void BM_PlainChain(benchmark::State& s) {
  build(static_cast<int32_t>(s.range(0)));
  for (auto _ : s) {
    int32_t kind = 0, w[3] = {0, 0, 0}, st = 0;
    el_typeinfo(ELEM_REF{1, g_view}, 2, kind, w, st);
    const int32_t* rec = md_recptr(1);
    int64_t n = 0;
    for (int32_t e = w[0]; e != 0 && e != g_view; e = el_hdrp(rec, e)[EH_NEXT]) ++n;
    benchmark::DoNotOptimize(n);
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}
BENCHMARK(BM_PlainChain)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FltPass(benchmark::State& s) {
  build(1000);
  int32_t f = -1, st = 0;
  el_fltnew(f, st);
  const int32_t types[2] = {2, 3}, subs[2] = {-1, 0};
  el_flttype(f, 1, 2, types, subs, st);
  const int32_t disp[1] = {0};
  el_fltattr(f, 1, 5, 1, disp, st);
  el_fltattr(f, 3, 18, 0, nullptr, st);
  ELEM_REF e{1, 1 + 3 * EL_HDRWORDS};
  for (auto _ : s) benchmark::DoNotOptimize(el_fltpass(e, f));
}
BENCHMARK(BM_FltPass);

void BM_SelAddHas(benchmark::State& s) {
  const int32_t n = static_cast<int32_t>(s.range(0));
  build(1);
  for (auto _ : s) {
    s.PauseTiming();
    sel_liststart();
    s.ResumeTiming();
    int32_t st = 0, ans = 0;
    for (int32_t k = 0; k < n; ++k) sel_addnew(ELEM_REF{1, 1 + 11 * k}, st);
    for (int32_t k = 0; k < n; ++k) sel_has(ELEM_REF{1, 1 + 11 * k}, ans);
    benchmark::DoNotOptimize(ans);
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}
BENCHMARK(BM_SelAddHas)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

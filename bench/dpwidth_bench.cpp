// Line-width renumbering: dp_widthren over a model of 10^5 lines in one view against a loop
// over the element array applying the same rule.
#include <benchmark/benchmark.h>

#include "bench_store.h"
#include "display/screen/dpwidth.h"
#include "model/elhdr.h"
#include "model/model.h"
#include "modelfile/mfstore.h"

namespace {

// Slot 1: a main view (root entry 0 list) with n lines of list kind 2, widths 1-10.
void build(int32_t n) {
  bench_store_start();
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, ref, st);
  int32_t root = bench_rawelem(1, 4000, 20);
  int32_t view = bench_rawelem(1, 20600, 0);
  ELEM_REF v{1, view};
  el_datresize(0, v, 13, st);
  int32_t w[13] = {(5 << 16) | 2, 0, 9 << 16, 9 << 16, (9 << 16) | 4, 0, 0, 0, 0, 0, 0, 0, 0};
  el_putwords(v, 13, 0, w);
  int32_t hint[2] = {0, 0};
  mf_strvprec(-1, v, 2, 2, hint, st);
  int32_t list = bench_rawelem(1, 3002, 1);
  el_putwords(ELEM_REF{1, list}, 1, 0, &view);
  el_putwords(ELEM_REF{1, root}, 1, 0, &list);
  for (int32_t k = 0; k < n; ++k) {
    int32_t e = bench_rawelem(1, 2, 0);
    int32_t link[5] = {1, view, 2, -1, -1};
    mf_upg_view(1, ELEM_REF{1, e}, link, st);
    el_setwidth(1 + k % 10, ELEM_REF{1, e});
  }
  md_recptr(1)[MR_MAINVIEW] = view;
  md_select(1);
}

// Entry 11 leaves: no line points above it, so every pass visits all and changes none.
void BM_WidthRen(benchmark::State& s) {
  build(static_cast<int32_t>(s.range(0)));
  for (auto _ : s) {
    int32_t st = 0;
    dp_widthren(1, 11, st);
    benchmark::DoNotOptimize(st);
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}
BENCHMARK(BM_WidthRen)->Arg(100000);

void BM_WidthRenArrayLoop(benchmark::State& s) {
  build(static_cast<int32_t>(s.range(0)));
  for (auto _ : s) {
    const int32_t* rec = md_recptr(1);
    const int32_t end = rec[MR_ELEMEND];
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
      const ELEM_REF el{1, off};
      if (el_gettype(el) != 2) continue;
      const int32_t c = el_getwidth(el);
      if (c == 11)
        el_setwidth(0, el);
      else if (c > 11 && c <= 240)
        el_setwidth(c - 1, el);
    }
    benchmark::ClobberMemory();
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}
BENCHMARK(BM_WidthRenArrayLoop)->Arg(100000);

}  // namespace

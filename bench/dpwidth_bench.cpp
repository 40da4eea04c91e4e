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
  bench_viewlines(n, [](int32_t k, int32_t e) { el_setwidth(1 + k % 10, ELEM_REF{1, e}); });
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

// Showing a small selection again: vw_redisp mode 1 on 75 hidden selected elements (the
// states set, the selection erased and drawn once) against erasing and drawing the same
// elements one by one through the element display driver.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_display.h"
#include "bench_store.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "model/elhdr.h"
#include "tasks/vwdisp.h"

namespace {

constexpr int32_t kElements = 75;

// Model 1 with 75 conics of its main view, selected, shown in one window; hidden when
// `hidden` is set.
std::vector<ELEM_REF> build(int32_t& key) {
  std::vector<ELEM_REF> els;
  bench_selection(
      kElements,
      [&els](int32_t, int32_t view) {
        const int32_t e = bench_rawelem(1, 12, 4);
        int32_t* hd = el_hdrw(ELEM_REF{1, e});
        hd[EH_TYPE] = 12 | (1 << 16);
        hd[EH_OWNER] = view;
        els.push_back(ELEM_REF{1, e});
        return e;
      },
      key);
  return els;
}

void set_state(const std::vector<ELEM_REF>& els, uint32_t d) {
  for (const ELEM_REF& e : els) {
    int32_t* hd = el_hdrw(e);
    hd[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) | (d << 24));
  }
}

void BM_RedispShowsHiddenSelection(benchmark::State& s) {
  int32_t key = 0;
  const std::vector<ELEM_REF> els = build(key);
  for (auto _ : s) {
    s.PauseTiming();
    set_state(els, 0);
    s.ResumeTiming();
    vw_redisp(1, ELEM_REF{0, -2});
    s.PauseTiming();
    if (el_getdisp(els.back()) != 1) {
      s.SkipWithError("the selection was not shown");
      break;
    }
    const int32_t keys[1] = {key};
    dp_dellst(1, keys);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * kElements);
  phigs_reset();
}
BENCHMARK(BM_RedispShowsHiddenSelection);

void BM_EraseAndDrawEachElement(benchmark::State& s) {
  int32_t key = 0;
  const std::vector<ELEM_REF> els = build(key);
  for (auto _ : s) {
    s.PauseTiming();
    set_state(els, 1);
    s.ResumeTiming();
    for (const ELEM_REF& e : els) {
      int32_t result = 0;
      dp_elem(5, 1, e, result);
      dp_elem(5, 0, e, result);
    }
    s.PauseTiming();
    const int32_t keys[1] = {key};
    dp_dellst(1, keys);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * kElements);
  phigs_reset();
}
BENCHMARK(BM_EraseAndDrawEachElement);

}  // namespace

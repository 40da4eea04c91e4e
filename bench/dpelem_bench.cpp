// The display road per element (structure choice, dispatch, a display routine writing the
// pick identifier) against the bare pick-identifier calls into one open structure; and the
// erasure of counted segments one by one against one range deletion of them; and the
// element display driver over a selection of elements of one owner.
#include <benchmark/benchmark.h>

#include "bench_display.h"
#include "bench_store.h"
#include "display/dpdisp.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/dsplist.h"
#include "display/dspstat.h"
#include "display/dpdrwlog.h"
#include "graphics/giphigs.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "model/ctx.h"
#include "model/scopekey.h"
#include "model/sellist.h"
#include "phigs/phigs.h"

namespace {

void pick_only(const DP_DRWCALL&, const ELEM_REF& e) { gi_pspkid(e.off); }

// Model 1: one owner record and n lines of display state 1 owned by it. The display list
// starts again with the arena it lived in.
std::vector<ELEM_REF> build(int32_t n) {
  bench_store_start();
  // The window manager starts afresh too: the windows an earlier benchmark opened lived in
  // the arena just reset.
  wm_start();
  dsp_start();
  dsp_statstart();
  dp_drwstart();
  phigs_reset();
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, ref, st);
  md_select(1);
  const int32_t owner = bench_rawelem(1, 20601, 0);
  std::vector<ELEM_REF> v;
  v.reserve(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const int32_t e = bench_rawelem(1, 12, 4);
    int32_t* hd = el_hdrw(ELEM_REF{1, e});
    hd[EH_TYPE] = 12 | (1 << 16) | (1 << 24);  // conics: their display records its call
    hd[EH_OWNER] = owner;
    v.push_back(ELEM_REF{1, e});
  }
  return v;
}

void BM_DisplayRoadPerElement(benchmark::State& s) {
  const auto els = build(static_cast<int32_t>(s.range(0)));
  for (auto _ : s) {
    s.PauseTiming();
    dp_drwwatch = pick_only;
    s.ResumeTiming();
    for (const ELEM_REF& e : els) {
      dp_opnelst(e, 0);
      int32_t drawn = 0;
      dp_elemdrw(e, 12, 1, 0, drawn);
    }
    dp_opnelst(ELEM_REF{0, 0}, 0);
    s.PauseTiming();
    int32_t id = 0;
    dp_strid(25, 1, 0, id);
    gi_rstst(id, 1);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

void BM_PickIdsIntoOneStructure(benchmark::State& s) {
  const auto els = build(static_cast<int32_t>(s.range(0)));
  const int32_t sid = 0x19000001;
  for (auto _ : s) {
    gi_opnst(sid);
    for (const ELEM_REF& e : els) gi_pspkid(e.off);
    gi_clsst();
    s.PauseTiming();
    gi_rstst(sid, 1);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

// A structure of n segments: pick identifier and one polyline each, counted 2.
void fill(const std::vector<ELEM_REF>& els, int32_t sid) {
  popst(&sid);
  const float x[2] = {0, 1}, y[2] = {0, 1};
  const int32_t two = 2;
  for (const ELEM_REF& e : els) {
    pspkid(&e.off);
    ppl(&two, x, y);
    dp_setnelm(e, 2);
  }
}

void BM_EraseCountedOneByOne(benchmark::State& s) {
  const auto els = build(static_cast<int32_t>(s.range(0)));
  const int32_t sid = 0x19000002;
  for (auto _ : s) {
    s.PauseTiming();
    fill(els, sid);
    const int32_t zero = 0;
    psep(&zero);
    s.ResumeTiming();
    for (const ELEM_REF& e : els) {
      int32_t drawn = 0;
      dp_dellbl(e, 2, drawn);
    }
    s.PauseTiming();
    pclst();
    gi_rstst(sid, 1);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

void BM_EraseAllInOneRange(benchmark::State& s) {
  const auto els = build(static_cast<int32_t>(s.range(0)));
  const int32_t sid = 0x19000003;
  for (auto _ : s) {
    s.PauseTiming();
    fill(els, sid);
    s.ResumeTiming();
    gi_pdelra(1, 2 * static_cast<int32_t>(els.size()));
    s.PauseTiming();
    pclst();
    gi_rstst(sid, 1);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

int32_t g_picks = 0;

void pick_counted(const DP_DRWCALL& c, const ELEM_REF& e) {
  if (c.action != 0) return;
  gi_pspkid(e.off);
  ++g_picks;
}

// The driver over the selection (kind 4): n lines of one main view, all selected, shown
// in one window; every line routed to a routine writing its pick identifier. The driver's
// road per element (selection walk, structure choice, dispatch) against the bare calls.
void BM_ElemKindFourOverTheSelection(benchmark::State& s) {
  const int32_t n = static_cast<int32_t>(s.range(0));
  int32_t key = 0;
  bench_selection(
      n,
      [](int32_t, int32_t view) {
        const int32_t e = bench_rawelem(1, 12, 4);
        int32_t* hd = el_hdrw(ELEM_REF{1, e});
        hd[EH_TYPE] = 12 | (1 << 16) | (1 << 24);  // conics: their display records its call
        hd[EH_OWNER] = view;
        return e;
      },
      key);
  dp_drwwatch = pick_counted;
  for (auto _ : s) {
    s.PauseTiming();
    g_picks = 0;
    s.ResumeTiming();
    int32_t result = 0;
    dp_elem(4, 0, ELEM_REF{0, 0}, result);
    s.PauseTiming();
    if (g_picks != n) {
      s.SkipWithError("not every selected element was drawn");
      break;
    }
    const int32_t keys[1] = {key};
    dp_dellst(1, keys);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
  dp_drwwatch = nullptr;
  phigs_reset();
}

}  // namespace

BENCHMARK(BM_ElemKindFourOverTheSelection)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayRoadPerElement)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickIdsIntoOneStructure)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseCountedOneByOne)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseAllInOneRange)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

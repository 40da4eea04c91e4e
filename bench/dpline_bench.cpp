// The line display through the element display driver (kind 4 over a selection of lines of
// one owner) against the bare pick-identifier and polyline calls into one structure; and
// lines with arrowheads at both ends against the same lines without end symbols.
#include <benchmark/benchmark.h>

#include "base/blkall.h"
#include "base/words.h"
#include "bench_display.h"
#include "bench_store.h"
#include "display/dpattr.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/elements/dpline.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "model/ctx.h"
#include "model/scopekey.h"
#include "model/sellist.h"
#include "phigs/phigs.h"

namespace {

// A line of display state 1 from (k, 0) to (k, 1) with the end codes start, end.
int32_t line(int32_t k, int32_t owner, int32_t start, int32_t end) {
  const int32_t e = bench_rawelem(1, 2, 5);
  ELEM_REF r{1, e};
  int32_t* hd = el_hdrw(r);
  hd[EH_TYPE] = 2 | (1 << 24);
  hd[EH_OWNER] = owner;
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(r, info, count);
  info.w[6] = start;
  info.w[7] = end;
  el_puthdr(r, info);
  int32_t* b = el_datablk(r);
  const float v[5] = {1.0f, 0.0f, static_cast<float>(k), 0.0f, 1.0f};
  for (int32_t i = 0; i < 5; ++i) word_putflt(b + 2 + i, v[i]);
  return e;
}

// Model 1 with a main view, n lines of it all selected, shown in one window.
int32_t build_selection(int32_t n, int32_t& key) {
  return bench_selection(n, [](int32_t k, int32_t view) { return line(k, view, 0, 0); }, key);
}

void BM_ElemKindFourOverLines(benchmark::State& s) {
  const int32_t n = static_cast<int32_t>(s.range(0));
  int32_t key = 0;
  build_selection(n, key);
  for (auto _ : s) {
    int32_t result = 0;
    dp_elem(4, 0, ELEM_REF{0, 0}, result);
    s.PauseTiming();
    if (result != 1) {
      s.SkipWithError("the lines were not drawn");
      break;
    }
    const int32_t keys[1] = {key};
    dp_dellst(1, keys);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
  phigs_reset();
}

void BM_PickIdAndPolylinePairs(benchmark::State& s) {
  const int32_t n = static_cast<int32_t>(s.range(0));
  phigs_reset();
  phigs_log_enable(0);
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  const int32_t sid = 0x19000001;
  for (auto _ : s) {
    gi_opnst(sid);
    for (int32_t k = 0; k < n; ++k) {
      const float x[2] = {static_cast<float>(k), static_cast<float>(k)}, y[2] = {0.0f, 1.0f};
      gi_pspkid(k + 1);
      gi_ppl(2, x, y);
    }
    gi_clsst();
    s.PauseTiming();
    gi_rstst(sid, 1);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
  phigs_reset();
}

// n lines drawn into one open structure with the given end codes at both ends.
void lines_with_codes(benchmark::State& s, int32_t code) {
  const int32_t n = static_cast<int32_t>(s.range(0));
  bench_store_start();
  dsp_statstart();
  phigs_reset();
  phigs_log_enable(0);
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, ref, st);
  md_select(1);
  dspstat.pix_ref = 0.01f;
  dspstat.scale_ratio = 1.0f;
  std::vector<ELEM_REF> els;
  for (int32_t k = 0; k < n; ++k) els.push_back(ELEM_REF{1, line(k, 0, code, code)});
  const int32_t sid = 0x19000002;
  for (auto _ : s) {
    s.PauseTiming();
    dp_elattr(1, sid);  // the colour labels setclr looks for
    gi_opnst(sid);
    gi_psep(99999);
    s.ResumeTiming();
    for (const ELEM_REF& e : els) {
      int32_t drawn = 0;
      dp_drwline(e, el_datablk(e) + 1, drawn, 0, 0);
    }
    gi_clsst();
    s.PauseTiming();
    gi_rstst(sid, 1);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
  phigs_reset();
}

void BM_LinesWithArrowheads(benchmark::State& s) {
  lines_with_codes(s, 2);
}
void BM_LinesWithoutCodes(benchmark::State& s) {
  lines_with_codes(s, 0);
}

}  // namespace

BENCHMARK(BM_ElemKindFourOverLines)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickIdAndPolylinePairs)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesWithArrowheads)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesWithoutCodes)->Arg(10000)->Unit(benchmark::kMillisecond);

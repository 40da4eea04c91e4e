// The model-window routines against the display driver: a model of lines redrawn through
// its model record's display request (erase and redraw, wmupd) against dp_elem kind 4 over
// the same elements (erased first likewise); and a grid filling a window with 10^6 markers
// against polymarkers of the same points in batches of 2500.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "bench_display.h"
#include "bench_session.h"
#include "bench_store.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/dsplist.h"
#include "display/dspstat.h"
#include "display/elements/dpgrid.h"
#include "display/lines/dpcurve.h"
#include "display/screen/dpgen.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/root.h"
#include "model/scopekey.h"
#include "model/sellist.h"
#include "modelfile/views/mfstart.h"
#include "phigs/phigs.h"
#include "tavrin.h"

namespace {

// Each benchmark calls start, builds its own input, times its loop and ends with phigs_reset, so
// none relies on what another left behind. The redraw pair uses the same lines and the same view,
// and the marker pair covers the same 1001 by 1001 points. Where a benchmark calls the display
// routines itself, the model is added to the window with this empty routine, which draws nothing.
void dp_a_none(int32_t*, int32_t*) {}

// Copies the bits unchanged, since WMSETVW2 takes its parameters as integer words: 1.0f becomes
// 0x3F800000, not 1.
int32_t fbits(float f) {
  int32_t w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}

// The store, the graphics interface and the window manager started, model 1 a new drawing.
void start() {
  bench_hookdrawing();
}

int32_t view_window(float cx, float cy, float w, float h, float a1) {
  const float ll[3] = {0, 0, 0}, ur[3] = {1, 0.75f, 1};
  int32_t id = 0, st = 0;
  WMCRTWDO(id, ll, ur, 1, st);
  const float view[6] = {1.0f, 0.0f, cx, cy, w, h};
  const int32_t parms[2] = {fbits(a1), fbits(0.01f)};
  WMSETVW2(id, view, 2, parms, st);
  return id;
}

// n short lines in the main view, each also in the element reference list.
ELEM_REF lines(int32_t n) {
  ELEM_REF first{0, 0};
  for (int32_t k = 0; k < n; ++k) {
    const double y = 0.001 * k;
    const double v[5] = {0.0, 1.0, y, 0.0, 1.0};
    const int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    int32_t id = 0, st = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, 5, v, id, r, st);
    if (k == 0) first = r;
    sel_addnew(r, st);
  }
  return first;
}

constexpr int32_t kLines = 100000;

void BM_ModelRecordRedraw(benchmark::State& s) {
  start();
  const ELEM_REF first = lines(kLines);
  int32_t key = 0, st = 0;
  el_scopekey(first, key, st);
  int32_t w = view_window(0.5f, 50.0f, 2.0f, 120.0f, 0.0001f);
  wm_walkmdl(0, 1, 1, &w, st);
  // This first update is made before timing starts, so the loop measures repeated redraws only.
  wmupd(&st);
  for (auto _ : s) {
    int32_t code = 3;
    // Request and update are both timed, just as the erasure and the drawing are in the kind 4
    // benchmark.
    wmdprq(&w, &key, nullptr, &code, &st);
    wmupd(&st);
  }
  s.SetItemsProcessed(s.iterations() * kLines);
  phigs_reset();
}

void BM_DisplayDriverKind4(benchmark::State& s) {
  start();
  const ELEM_REF first = lines(kLines);
  int32_t key = 0, st = 0;
  el_scopekey(first, key, st);
  int32_t w = view_window(0.5f, 50.0f, 2.0f, 120.0f, 0.0001f);
  WMADDMDL(w, key, dp_a_none, nullptr, st);
  wm_droppending();
  const int32_t every[1] = {0};
  ctx_setdefault(every, ctx_scopeword(0), 0, -99, st);
  for (auto _ : s) {
    const int32_t keys[1] = {key};
    // The erasure stays inside the timed loop, because the model record's redraw includes one too.
    dp_dellst(1, keys);
    int32_t result = 0;
    dp_elem(4, 0, ELEM_REF{0, 0}, result);
  }
  s.SetItemsProcessed(s.iterations() * kLines);
  phigs_reset();
}

// A grid of steps 1 over a 1000 by 1000 window: 1001 x 1001 markers.
void BM_GridFillsAWindow(benchmark::State& s) {
  start();
  const std::vector<double> v = {0, 0, 0, 0, 0.0, 0.0, 1.0, 1.0};
  const int32_t d[8] = {2004, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF g{0, 0};
  int32_t idx = 0, st = 0;
  el_create(d, 8, g, idx, st);
  el_putpts(g, 8, 0, v.data());
  const int32_t w4[4] = {8, 0, 0, 0};
  // Both writes start at offset 0, so this one must come second: it replaces the four leading
  // zeros of v and leaves the origin 0, 0 and the steps 1, 1 behind them.
  el_putwords(g, 4, 0, w4);
  md_setrootent(1, 12, ELEM_REF{1, 1}, g, 0, st);
  int32_t key = 0;
  el_scopekey(g, key, st);
  int32_t w = view_window(0.0f, 0.0f, 1000.0f, 1000.0f, 0.0001f);
  WMADDMDL(w, key, dp_a_none, nullptr, st);
  wm_droppending();
  // dp_drw2004 is called directly here, not through dp_elem, so the scope is set by hand.
  dspstat.str_scope = key;
  const int32_t sid = 4711;
  for (auto _ : s) {
    gi_opnst(sid);
    int32_t drawn = 0;
    dp_drw2004(el_datablk(g) + 1, drawn, 0, 0);
    gi_clsst();
    s.PauseTiming();
    // drawn is reset to 0 on each pass, so an earlier success cannot hide a grid that was not
    // drawn.
    if (drawn != 1) s.SkipWithError("the grid was not drawn");
    // Emptying the structure keeps it from growing by a million markers with each pass.
    gi_pemst(sid);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * 1001 * 1001);
  phigs_reset();
}

void BM_PolymarkersInBatches(benchmark::State& s) {
  start();
  const int32_t sid = 4711;
  std::vector<float> x(DP_PTMAX), y(DP_PTMAX);
  for (auto _ : s) {
    gi_opnst(sid);
    int32_t n = 0;
    for (int32_t j = -500; j <= 500; ++j)
      for (int32_t i = -500; i <= 500; ++i) {
        x[static_cast<std::size_t>(n)] = static_cast<float>(i);
        y[static_cast<std::size_t>(n)] = static_cast<float>(j);
        // The 1002001 points make 400 full batches of 2500 and a rest of 2001, which the call
        // after the loops sends.
        if (++n == DP_PTMAX) {
          gi_ppm(n, x.data(), y.data());
          n = 0;
        }
      }
    if (n > 0) gi_ppm(n, x.data(), y.data());
    gi_clsst();
    s.PauseTiming();
    gi_pemst(sid);
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * 1001 * 1001);
  phigs_reset();
}

}  // namespace

BENCHMARK(BM_ModelRecordRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayDriverKind4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFillsAWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolymarkersInBatches)->Unit(benchmark::kMillisecond);

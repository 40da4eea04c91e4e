// A pan step by a position on a model of 100000 lines against the window manager's view
// update with the same centre and the one display update a pan makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_display.h"
#include "bench_paths.h"
#include "bench_session.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/wmlayout.h"
#include "model/elarray.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "tasks/view/vwnav.h"
#include "tavrin.h"
#include "ui/msgarea.h"

namespace {

int32_t g_wdo = 0;

void setup() {
  int32_t key = 0;
  g_wdo = bench_linewindow(100000, key);
  int32_t st = 0;
  // The sample catalogues, so that the step's prompt is a text and not a miss.
  st = bench_sessionlang();
  // The message area that the step's prompt is written into, as a session starts it.
  dp_iniareas(st);
  ms_areaids(st);
  ms_areainit(st);
  const float view[6] = {1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 7.5f};
  const int32_t parms[2] = {0, 0x3F800000};
  WMSETVW2(g_wdo, view, 2, parms, st);
  WMACTWDO(g_wdo, st);
  phstat.ses_curwdo = g_wdo;
}

void at_position() {
  ev_state.source = 1;
  ev_state.x = 3.0f;
  ev_state.y = 2.0f;
}

void BM_PanStep(benchmark::State& s) {
  setup();
  for (auto _ : s) {
    LDINPUT in;
    in.cls = 2;
    in.at_wait = at_position;
    ev_ldpush(in);
    int32_t state = 0;
    vw_pan(state);
    benchmark::DoNotOptimize(state);
  }
  ev_ldclear();
}
BENCHMARK(BM_PanStep);

void BM_RefitCentre(benchmark::State& s) {
  setup();
  const float c[2] = {3.0f, 2.0f};
  for (auto _ : s) {
    int32_t st = 0;
    wm_refitvw(g_wdo, 4, 1.0f, 0.0f, c, st);
    zelupw();
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_RefitCentre);

}  // namespace

// A preview display after a move (mode 3) on a model of 100000 lines against the redraw of
// the same window alone, each with the display requests carried out; and a scripted preview
// (place by corners, move, scale, confirm) against the same displays called directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench_display.h"
#include "bench_paths.h"
#include "bench_session.h"
#include "display/dsplist.h"
#include "display/screen/dparea.h"
#include "display/screen/dpgen.h"
#include "graphics/bd_graphics.h"
#include "graphics/giscreen.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/mdtab.h"
#include "model/scopekey.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "modelfile/views/mfvset.h"
#include "plot/preview.h"
#include "plot/prvband.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "session/fkmask.h"
#include "tavrin.h"
#include "ui/msgarea.h"

namespace {

int32_t g_wdo = 0, g_key = 0;

// A new drawing of 100000 lines of its main view, shown in one window that draws them with
// the element display of the session.
void setup() {
  int32_t st = 0;
  bench_displaydrawing("Preview bench", false, st);
  ELEM_REF first{0, 0};
  for (int32_t k = 0; k < 100000; ++k) {
    const int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const double v[5] = {0.0, 1.0, static_cast<double>(k % 100), -1.0, 1.0};
    int32_t id = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, 5, v, id, r, st);
    if (k == 0) first = r;
  }
  el_scopekey(first, g_key, st);
  const float ll[3] = {0, 0, 0}, ur[3] = {1, 1, 1};
  WMCRTWDO(g_wdo, ll, ur, 1, st);
  WMADDMDL(g_wdo, g_key, dp_elcb, dp_txtcbword(), st);
  wm_droppending();
  bench_msgareas(st);
  const float view[6] = {1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 7.5f};
  const int32_t parms[2] = {0, 0x3F800000};
  WMSETVW2(g_wdo, view, 2, parms, st);
  WMACTWDO(g_wdo, st);
  phstat.ses_curwdo = g_wdo;
  plt_prvstart();
}

// The scripted preview's model: 100000 selected lines that no view owns, so that the window
// shows none of them and the input waits walk no drawing.
void setup_selection() {
  int32_t key = 0;
  g_wdo = bench_linewindow(100000, key);
  int32_t st = 0;
  // The window draws its model with the element display of the session.
  WMRMVMDL(g_wdo, key, bench_display_none, st);
  WMADDMDL(g_wdo, key, dp_elcb, dp_txtcbword(), st);
  st = bench_sessionlang();
  bench_msgareas(st);
  const float view[6] = {1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 7.5f};
  const int32_t parms[2] = {0, 0x3F800000};
  WMSETVW2(g_wdo, view, 2, parms, st);
  WMACTWDO(g_wdo, st);
  phstat.ses_curwdo = g_wdo;
  plt_prvstart();
}

void BM_PreviewMove(benchmark::State& s) {
  setup();
  char blank[20];
  std::memset(blank, ' ', 20);
  double v[6] = {30, 0, 0, 1, 10, 20};
  int32_t st = 0;
  plt_fmtview(10, v, blank, 1, st);
  if (st != 0) s.SkipWithError("first display failed");
  // The sheet moves back and forth by half a unit: a position that only grew would carry the
  // sheet off the window in a long run, and the moves would then draw nothing.
  bool out = false;
  for (auto _ : s) {
    out = !out;
    v[0] = out ? 30.5 : 30.0;
    plt_fmtview(3, v, blank, 1, st);
    wmupd(&st);
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_PreviewMove);

// The window's lines drawn again through a display request, as a change of its model asks.
void BM_RedrawWindow(benchmark::State& s) {
  setup();
  for (auto _ : s) {
    int32_t st = 0, wdo = g_wdo, key = g_key, code = 1;
    wmdprq(&wdo, &key, nullptr, &code, &st);
    wmupd(&st);
    benchmark::DoNotOptimize(st);
  }
  // The structures the window's model is drawn in: none would mean nothing was drawn.
  const DP_LSTENT* e = dp_findent(g_key);
  s.counters["structures"] = e != nullptr ? e->npairs : 0;
}
BENCHMARK(BM_RedrawWindow);

void push(int32_t cls, int32_t menu = 0, int32_t item = 0, const char* text = nullptr) {
  LDINPUT in;
  in.cls = cls;
  in.menu = menu;
  in.item = item;
  if (text != nullptr) in.keyin = text;
  ev_ldpush(in);
}

// The positions of one scripted preview, taken in turn.
const float kPoints[3][2] = {{0, 0}, {20, 10}, {5, 5}};
int32_t g_pt = 0;
void next_position() {
  ev_state.source = 1;
  ev_state.x = kPoints[g_pt % 3][0];
  ev_state.y = kPoints[g_pt % 3][1];
  ++g_pt;
}

void BM_ScriptedPreview(benchmark::State& s) {
  setup_selection();
  FKMASKCH = '1';
  for (auto _ : s) {
    int32_t st = 0;
    mf_strview(2, nullptr, nullptr, 0, st);
    g_pt = 0;
    for (int k = 0; k < 2; ++k) {
      LDINPUT in;
      in.cls = 2;
      in.at_wait = next_position;
      ev_ldpush(in);
    }
    push(5, 9019, 2);
    LDINPUT mv;
    mv.cls = 2;
    mv.at_wait = next_position;
    ev_ldpush(mv);
    push(5, 9019, 5);
    push(3, 0, 0, "2");
    push(4);
    push(5, 9000, 1);
    int32_t result = 0;
    plt_preview(result);
    wmupd(&st);
    benchmark::DoNotOptimize(result);
  }
  ev_ldclear();
}
BENCHMARK(BM_ScriptedPreview);

void BM_DirectDisplays(benchmark::State& s) {
  setup_selection();
  char blank[20];
  std::memset(blank, ' ', 20);
  for (auto _ : s) {
    int32_t st = 0;
    const float c[2] = {10, 5};
    plt_plcwin(1, c, 1.0f, 0.0f, st);
    double v[6] = {20, 0, 0, 1, 10, 20};
    plt_fmtview(10, v, blank, 1, st);
    v[0] = 5;
    v[1] = 5;
    plt_fmtview(3, v, blank, 1, st);
    v[3] = 2;
    plt_fmtview(7, v, blank, 1, st);
    plt_fmtview(2, v, blank, 1, st);
    wmupd(&st);
    benchmark::DoNotOptimize(st);
  }
}
BENCHMARK(BM_DirectDisplays);

}  // namespace

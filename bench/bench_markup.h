// What the markup task benchmarks share: a workstation to draw on with a new drawing, the
// markup task's group and pick items, and markup polylines spread over a square.
#pragma once

#include <cstdint>
#include <vector>

#include "bench_session.h"
#include "bench_store.h"
#include "graphics/bd_graphics.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "phigs/phigs.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlpline.h"
#include "tasks/markup/wlqueue.h"

// The workstation opened, then a new drawing in model 1 with the display started.
inline void bench_markup_screen() {
  phigs_reset();
  phigs_log_enable(0);
  bench_openwk("/dev/null");
  bench_newdrawing();
  int32_t st = 0;
  GIINIT(1, st);
  DPINIT();
}

// The item queue with the group item and the pick item.
inline void bench_markup_items() {
  int32_t st = 0, g = 0, p = 0;
  wl_qinit(st);
  wl_qadd(2, 0, g, st);
  wl_qadd(2, 0, p, st);
  wl_queue.groupitem = g;
  wl_queue.pickitem = p;
}

// n two-point polylines in the current model, within 0 to 100 + 2 in x and 1 to 92 in y.
inline std::vector<ELEM_REF> bench_marklines(int32_t n) {
  std::vector<ELEM_REF> v;
  v.reserve(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double p[4] = {0.01 * i, 1.0 + (i % 97), 0.01 * i + 2.0, 3.0 + (i % 89)};
    ELEM_REF r{0, 0};
    int32_t st = 0;
    wl_mkpline(2, p, r, st);
    if (st == 0) v.push_back(r);
  }
  return v;
}

// The screen, the items and n markup polylines, all of them in the group item.
inline std::vector<ELEM_REF> bench_markgroup(int32_t n) {
  bench_markup_screen();
  bench_markup_items();
  std::vector<ELEM_REF> g = bench_marklines(n);
  int32_t st = 0;
  wl_select(wl_queue.groupitem, st);
  for (const ELEM_REF& e : g) {
    int32_t w[2] = {e.hdl, e.off};
    wl_qappend(w, nullptr, st);
  }
  return g;
}

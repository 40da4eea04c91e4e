// What the display driver benchmarks share: a workstation, model 1 with a main view and n
// elements of that view, all selected and shown in one window; a session's new drawing shown
// by the element display.
#pragma once

#include <cstdint>

#include "base/blkall.h"
#include "bench_session.h"
#include "bench_store.h"
#include "display/dpstruct.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "model/ctx.h"
#include "model/scopekey.h"
#include "model/sellist.h"
#include "phigs/phigs.h"

inline void bench_display_none(int32_t*, int32_t*) {}

// make(k, view) builds element k owned by the view element and returns its offset. key
// receives the scope key of the first element (the window's model record); returns that
// element's offset.
template <typename Make>
int32_t bench_selection(int32_t n, Make make, int32_t& key) {
  phigs_reset();
  phigs_log_enable(0);
  blkall();
  bench_openwk();
  int32_t st = 0;
  GIINIT(1, st);
  DPINIT();
  md_micainit(md_anchor(), st);
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  md_allocrec(1, sizes, ref, st);
  md_select(1);
  const int32_t view = bench_rawelem(1, 20600, 0);
  md_recptr(1)[MR_MAINVIEW] = view;
  sel_clear();
  int32_t first = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t e = make(k, view);
    if (k == 0) first = e;
    sel_addnew(ELEM_REF{1, e}, st);
  }
  const int32_t every[1] = {0};
  ctx_setdefault(every, ctx_scopeword(0), 0, -99, st);
  el_scopekey(ELEM_REF{1, first}, key, st);
  const float ll[3] = {0, 0, 0}, ur[3] = {1, 1, 1};
  int32_t wdo = 0;
  WMCRTWDO(wdo, ll, ur, 1, st);
  WMADDMDL(wdo, key, bench_display_none, nullptr, st);
  wm_droppending();
  return first;
}

// The sample installation's language, PHIGS with its call log off and the session's
// workstation (marked open when mark_open), the graphics interface, the element display,
// the model areas and the store started, the catalogues read; then a new drawing of the
// name in slot 1 with its main view "PV" current.
inline void bench_displaydrawing(const char* name, bool mark_open, int32_t& st) {
  bench_langstart(bench_install_root(), true);
  phigs_log_enable(0);
  bench_openwk();
  if (mark_open) phstat.openwk = 1;
  GIINIT(1, st);
  DPINIT();
  md_micainit(md_anchor(), st);
  mf_storestart();
  bench_catinit();
  strtdr(name, &st);
  md_select(1);
  mf_curview("PV  ", st);
}

// The store started, PHIGS reset with its call log off, the shared areas and 16 hooks, the
// session's workstation (PHIGS errors to errfile, "" the standard one), the graphics
// interface and the element display; model 1 a new drawing "bench" with its main view "PV"
// current.
inline void bench_hookdrawing(const char* errfile = "") {
  bench_store_start();
  phigs_reset();
  phigs_log_enable(0);
  blkall();
  md_hookstart();
  int32_t st = 0;
  md_hookinit(16, st);
  bench_openwk(errfile);
  GIINIT(1, st);
  DPINIT();
  mf_storestart();
  strtdr("bench", &st);
  md_select(1);
  mf_curview("PV  ", st);
}

// bench_selection of n lines of five values that no view owns (line k at distance k % 100);
// key receives the window's scope key. Returns the id of the window.
inline int32_t bench_linewindow(int32_t n, int32_t& key) {
  bench_selection(
      n,
      [](int32_t k, int32_t) {
        const int32_t e = bench_rawelem(1, 2, 5);
        const double v[5] = {0.0, 1.0, static_cast<double>(k % 100), -1.0, 1.0};
        el_putpts(ELEM_REF{1, e}, 5, 0, v);
        return e;
      },
      key);
  int32_t st = 0, count = 0;
  int32_t ids[4] = {0, 0, 0, 0};
  WMLSTWDO(4, count, ids, st);
  return ids[0];
}

// What the display driver benchmarks share: a workstation, model 1 with a main view and n
// elements of that view, all selected and shown in one window.
#pragma once

#include <cstdint>

#include "base/blkall.h"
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
  int32_t len = 0, wk = 1, type = 8773;
  copph(&len, "", &len);
  copwk(&wk, &len, "", &type);
  phstat.wkid = 1;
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

// What the store benchmarks share: the store's start values, raw element building, and a
// model with a main view and its members.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/eltype.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "model/root.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "raster/rasstate.h"
#include "tavrin.h"

// Every area the store reads, at its start values, in an empty arena.
inline void bench_store_start() {
  arena_reset_for_tests();
  md_hookstart();
  md_idmodelstart();
  md_ctlstart();
  mf_storestart();
  el_catstart();
  bd_mfcastart();
  ras_statestart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
}

// A header taken from the end of model h's element array, with a data block of nvals values;
// 0 when h names no model or its arrays cannot take the element.
inline int32_t bench_rawelem(int32_t h, int32_t type, int32_t nvals) {
  int32_t st = 0;
  el_reserve(h, EL_HDRWORDS, nvals + 2, st);
  int32_t* rec = md_recptr(h);
  if (st != 0 || rec == nullptr || rec[MR_ELEM] == 0) return 0;
  int32_t off = rec[MR_ELEMEND];
  int32_t* hd = el_hdrp(rec, off);
  if (hd == nullptr) return 0;
  rec[MR_ELEMEND] += EL_HDRWORDS;
  rec[MR_FREE] = rec[MR_ELEMEND];
  std::memset(hd, 0, 4 * EL_HDRWORDS);
  hd[EH_TYPE] = type;
  ELEM_REF e{h, off};
  int32_t out = 0;
  el_blkaddr(1, e, 0, nvals, out, st);
  el_hdrw(e)[EH_DATA] = out;
  return off;
}

// The store started, with an empty model in slot 1 made current.
inline void bench_model1() {
  bench_store_start();
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, r, st);
  md_select(1);
}

// The current model's root element, main-view list and main view record; the root is
// returned.
inline ELEM_REF bench_mainview() {
  int32_t st = 0, idx = 0;
  ELEM_REF root{0, 0}, vlist{0, 0}, view{0, 0};
  const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, root, idx, st);
  const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(ld, 0, vlist, idx, st);
  md_setrootent(1, 1, root, vlist, 0, st);
  int32_t pos = 0;
  el_createfull(0, 0, view, pos, st);
  return root;
}

// bench_model1 with the model's root element, main-view list and main view record; the
// root is returned.
inline ELEM_REF bench_model1view() {
  bench_model1();
  return bench_mainview();
}

// The store and the shared areas started, and a new drawing in slot 1 with its main view
// "PV" current, so that elements can be made as a session makes them.
inline void bench_newdrawing() {
  bench_store_start();
  blkall();
  mf_storestart();
  int32_t st = 0;
  strtdr("bench", &st);
  md_select(1);
  mf_curview("PV  ", st);
}

// An element of the current model from its type and subtype and double-precision values.
inline ELEM_REF bench_dblelem(int32_t type, int32_t sub, const std::vector<double>& v) {
  const int32_t d[8] = {type, sub, 0, 0, 0, 0, 0, 0};
  ELEM_REF e{0, 0};
  int32_t idx = 0, st = 0;
  el_create(d, 2 * static_cast<int32_t>(v.size()), e, idx, st);
  el_setdouble(1, e);
  el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
  return e;
}

// An owner record of the type in model 1 (a main view or a symbol definition) in sectioned
// form: directory, fixed part, empty member table, empty section 4, spare; with a member
// list for each list kind of kinds. Returns its offset.
inline int32_t bench_owner(int32_t type, std::initializer_list<int32_t> kinds) {
  const int32_t o = bench_rawelem(1, type, 0);
  ELEM_REF v{1, o};
  int32_t st = 0;
  el_datresize(0, v, 13, st);
  const int32_t w[13] = {(5 << 16) | 2, 0, 9 << 16, 9 << 16, (9 << 16) | 4, 0, 0, 0, 0, 0, 0, 0, 0};
  el_putwords(v, 13, 0, w);
  int32_t hint[2] = {0, 0};
  for (const int32_t k : kinds) mf_strvprec(-1, v, k, k, hint, st);
  return o;
}

// Model 1 in the started store: its root element (entry 0 a main-view list) and a main view
// with member lists for kinds; fill(view) makes the view's members before the view becomes
// the model's main view and the model is made current. Returns the view's offset.
template <typename Fill>
inline int32_t bench_viewmodel(std::initializer_list<int32_t> kinds, Fill fill) {
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, ref, st);
  const int32_t root = bench_rawelem(1, 4000, 20);
  const int32_t view = bench_owner(20600, kinds);
  const int32_t list = bench_rawelem(1, 3002, 1);
  el_putwords(ELEM_REF{1, list}, 1, 0, &view);
  el_putwords(ELEM_REF{1, root}, 1, 0, &list);
  fill(view);
  md_recptr(1)[MR_MAINVIEW] = view;
  md_select(1);
  return view;
}
inline int32_t bench_viewmodel(std::initializer_list<int32_t> kinds) {
  return bench_viewmodel(kinds, [](int32_t) {});
}

// bench_viewmodel with n lines of list kind 2 in the view; each(k, e) is called on line k
// (offset e) as it is made.
template <typename Each>
inline int32_t bench_viewlines(int32_t n, Each each) {
  return bench_viewmodel({2}, [&](int32_t view) {
    for (int32_t k = 0; k < n; ++k) {
      const int32_t e = bench_rawelem(1, 2, 0);
      int32_t link[5] = {1, view, 2, -1, -1}, st = 0;
      mf_upg_view(1, ELEM_REF{1, e}, link, st);
      each(k, e);
    }
  });
}
inline int32_t bench_viewlines(int32_t n) {
  return bench_viewlines(n, [](int32_t, int32_t) {});
}

// A wavy chain (12/4) of n plain segments along x in the current model.
inline ELEM_REF bench_wave(int32_t n) {
  std::vector<double> v = {1, 0.0, static_cast<double>(n), 1.0};
  for (int32_t i = 0; i < n; ++i) {
    const double y = (i % 2 == 0) ? 0.0 : 0.7, dy = (i % 3 == 0) ? 1.5 : -1.0;
    const double ny = (i % 2 == 0) ? 0.7 : 0.0, ndy = ((i + 1) % 3 == 0) ? 1.5 : -1.0;
    for (double x : {1.0 * i, y, 1.0, dy, 1.0, 0.0, 1.0, 0.0, 1.0, ndy}) v.push_back(x);
    if (i == n - 1) {
      v.push_back(1.0 * n);
      v.push_back(ny);
    }
  }
  return bench_dblelem(12, 4, v);
}

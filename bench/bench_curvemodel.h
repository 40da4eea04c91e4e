// What the curve benchmarks that make elements share: a double-precision model with the
// records that element creation needs (the store fixtures of the tests start it).
#pragma once

#include <cstdint>

#include "base/blkall.h"
#include "base/units.h"
#include "model/colrtab.h"
#include "model/create.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "raster/rasstate.h"
#include "support/model_checker.h"
#include "textlib/textlib.h"

inline void bench_curve_model() {
  store_start();
  bd_mfcastart();
  ras_statestart();
  textlib_reset();
  const int32_t h = tm_newmodel(1);
  md_select(h);
  md_setflagbyte(md_recptr(h), 0, 1);
  int32_t st = 0, idx = 0;
  ELEM_REF root{0, 0}, vlist{0, 0}, view{0, 0}, base{0, 0}, r{0, 0};
  int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, root, idx, st);
  int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(ld, 0, vlist, idx, st);
  md_setrootent(1, 1, root, vlist, 0, st);
  int32_t pos = 0, setno = 0;
  el_createfull(0, 0, view, pos, st);
  ut_unitstart();
  bd_colrtab();
  md_mkbase(base, st);
  md_stdrecs(1, h, r, setno, st);
}

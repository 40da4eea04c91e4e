// Shared set-up of the display generation tests: shared areas at their start values, PHIGS
// open with the graphics error handler, one fresh model current, and element builders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/blkall.h"
#include "display/dpdisp.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/dsplist.h"
#include "display/dspstat.h"
#include "display/dpdrwlog.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giwk.h"
#include "graphics/wm.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "phigs/phigs.h"
#include "support/model_checker.h"

class DpTest : public ::testing::Test {
 protected:
  int32_t h = 0;

  void SetUp() override {
    phigs_reset();
    blkall();
    store_start();
    h = tm_newmodel(1);
    md_select(h);
    int32_t len = 0, mem = 0;
    copph(&len, "", &mem);
    const int32_t on = 1;
    pserhm(&on);
    gi_seterrhnd();
    dp_drwrecord(true);  // the tests read the display routines' calls
  }
  void TearDown() override { phigs_reset(); }

  // An element with nvals zero values and display state disp.
  ELEM_REF elem(int32_t type, int32_t sub = 0, int32_t nvals = 4, uint32_t disp = 1) {
    ELEM_REF e = tm_newelem(h, type, sub, nvals);
    EXPECT_NE(e.off, 0);
    int32_t* hd = el_hdrw(e);
    if (hd != nullptr)
      hd[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) |
                                         ((disp & 7u) << 24));
    return e;
  }
  // Appends y to x's back-reference list (header word 7).
  void add_bref(const ELEM_REF& x, const ELEM_REF& y) {
    int32_t cur = el_hdrw(x)[EH_BREF], out = 0, st = 0;
    const int32_t len = cur != 0 ? md_datw(md_recptr(x.hdl), cur)[0] - 2 : 0;
    el_blkaddr(1, x, cur, len + 1, out, st);
    ASSERT_EQ(st, 0);
    el_hdrw(x)[EH_BREF] = out;
    md_datw(md_recptr(x.hdl), out)[2 + len] = y.off;
  }
  // The element types of the open structure's elements, in order.
  static std::vector<int32_t> open_types() {
    int32_t err = 0, ost = 0, id = 0;
    pqopst(&err, &ost, &id);
    std::vector<int32_t> r;
    if (ost != 1) return r;
    for (int32_t k = 1;; ++k) {
      int32_t type = 0, il = 0, rl = 0, sl = 0;
      pqets(&id, &k, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      r.push_back(type);
    }
    return r;
  }
  static std::vector<std::string> drawn_names() {
    std::vector<std::string> r;
    for (const DP_DRWCALL& c : dp_drwlog) r.push_back(c.name);
    return r;
  }
};

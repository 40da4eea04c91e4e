// A started model with its main view current, for the tests of the geometry task's element
// services: elements made from a descriptor and values, sub-records and relations.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/blkall.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/propblk.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "support/model_checker.h"
#include "tavrin.h"

class EdModel : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    mf_storestart();
    int32_t st = -1;
    strtdr("Geom", &st);
    ASSERT_EQ(st, 0);
    md_select(1);
    mf_curview("PV  ", st);
    ASSERT_EQ(st, 0);
  }
  // An element of the type and subtype with the values, shown (display state 1).
  static ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& v, int32_t font = 0) {
    int32_t d[8] = {type, sub, 1, font, 0, 0, 0, 0}, id = 0, st = -1;
    ELEM_REF e{0, 0};
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, e, st);
    if (st == 1) {
      // A kind without a view list: the element alone, not linked into the view.
      const int32_t words = 2 * static_cast<int32_t>(v.size());
      el_create(d, words, e, id, st);
      el_setdouble(1, e);
      if (!v.empty()) el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
    }
    EXPECT_EQ(st, 0) << type << "/" << sub;
    return e;
  }
  // A referencing element (type 3010 unless given) whose components are the elements.
  static ELEM_REF holder(const std::vector<ELEM_REF>& members, int32_t type = 3010,
                         int32_t sub = 0) {
    ELEM_REF h = make(type, sub, {});
    int32_t st = -1;
    el_insrels(h, static_cast<int32_t>(members.size()), 0, members.data(), st);
    EXPECT_EQ(st, 0);
    return h;
  }
  static void sub_record(const ELEM_REF& e, int32_t code, int32_t sub = 0) {
    const int32_t w[4] = {1, 2, 3, 4};
    int32_t st = -1;
    el_putsub(e, code, sub, 0, 4, w, st);
    ASSERT_EQ(st, 0);
  }
  static int32_t state(const ELEM_REF& e) { return el_getdisp(e); }
};

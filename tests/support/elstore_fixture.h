// A model with a root element, a main-view list and a main view record, for the tests of
// creation, deletion and the lists between elements.
#pragma once

#include <vector>

#include "base/blkall.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/member.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "model/usecount.h"
#include "model/vsrel.h"
#include "model/weight.h"
#include "raster/rasstate.h"
#include "support/model_checker.h"
#include "textlib/textlib.h"

// The current model's base record and an active set of its own, which the 3-D entities
// (types 10000 to 15999) that el_mkrec makes join.
inline void entity_set() {
  ELEM_REF base{0, 0}, set{0, 0};
  int32_t st = 0, setno = 0;
  md_mkbase(base, st);
  ASSERT_EQ(st, 0);
  md_stdrecs(1, 0, set, setno, st);
  ASSERT_EQ(st, 0);
  md_setfiltrec(1, set, st);
  ASSERT_EQ(st, 0);
}

class ElStore : public StoreTest {
 protected:
  int32_t h = 0;
  ELEM_REF root{0, 0}, vlist{0, 0}, view{0, 0};

  void SetUp() override {
    StoreTest::SetUp();
    bd_mfcastart();
    ras_statestart();
    textlib_reset();
    h = tm_newmodel(1);
    md_select(h);
    int32_t st = 0, idx = 0;
    int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, idx, st);
    ASSERT_EQ(root.off, 1);
    int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 0, vlist, idx, st);
    md_setrootent(1, 1, root, vlist, 0, st);
    ASSERT_EQ(st, 0);
    int32_t pos = 0;
    el_createfull(0, 0, view, pos, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(view.off, 0);
  }

  // An element made through el_newrec with n single-precision values.
  ELEM_REF line(int32_t type = 3, int32_t sub = 0, int32_t n = 4) {
    int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i + 0.5;
    int32_t id = 0, st = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, n, v.data(), id, r, st);
    EXPECT_EQ(st, 0);
    return r;
  }

  // Relates a with b: each one's relation list gets the other at its end.
  void relate(const ELEM_REF& a, const ELEM_REF& b) {
    append_to_list(a, EH_REL, b);
    append_to_list(b, EH_REL, a);
  }

  // Appends y to the list of x that header word `word` names (EH_REL, EH_BREF).
  void append_to_list(const ELEM_REF& x, int32_t word, const ELEM_REF& y) {
    int32_t* hd = el_hdrw(x);
    int32_t cur = hd[word], out = 0, st = 0;
    int32_t len = cur != 0 ? md_datw(md_recptr(x.hdl), cur)[0] - 2 : 0;
    el_blkaddr(1, x, cur, len + 1, out, st);
    ASSERT_EQ(st, 0);
    el_hdrw(x)[word] = out;
    md_datw(md_recptr(x.hdl), out)[2 + len] = y.off;
  }

  std::vector<int32_t> rels(const ELEM_REF& e) {
    std::vector<int32_t> v;
    const int32_t* hd = el_hdrc(e);
    if (hd[EH_REL] == 0) return v;
    const int32_t* b = md_datw(md_recptr(e.hdl), hd[EH_REL]);
    for (int32_t k = 2; k < b[0]; ++k) v.push_back(b[k]);
    return v;
  }

  std::vector<int32_t> comps(const ELEM_REF& e) {
    std::vector<int32_t> v;
    int32_t n = el_datlen(e);
    const int32_t* b = el_datablk(e);
    for (int32_t k = 0; k < n; ++k) v.push_back(b[2 + k]);
    return v;
  }

  bool alive(const ELEM_REF& e) { return el_hdrc(e)[EH_DATA] != 0; }

  std::string check() { return md_check(h); }
};

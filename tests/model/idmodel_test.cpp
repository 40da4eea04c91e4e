// The record readers of the type-information serial: data word 0 of an element and the
// type-20000 record listed under root entry 17.
#include <vector>

#include "model/hooks.h"
#include "support/model_checker.h"

namespace {

using IdModel = StoreTest;

TEST_F(IdModel, Word0ReadsAndWritesTheFirstDataWord) {
  const int32_t h = tm_newmodel(1);
  const ELEM_REF e = tm_newelem(h, 20000, 0, 3);
  const ELEM_REF empty = tm_newelem(h, 20000, 0, 0);
  int32_t v = 41, st = -1;
  el_word0(1, e, v, st);
  EXPECT_EQ(st, 0);
  v = 0;
  el_word0(2, e, v, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, 41);
  int32_t w = 0;
  el_getwords(e, 1, 0, &w);
  EXPECT_EQ(w, 41);

  v = 7;
  el_word0(2, empty, v, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(v, 7);
  el_word0(1, empty, v, st);
  EXPECT_EQ(st, 1);
  el_word0(3, e, v, st);
  EXPECT_EQ(st, 1);
  el_word0(2, ELEM_REF{h, 0}, v, st);
  EXPECT_EQ(st, 1);
  el_word0(2, ELEM_REF{77, 1}, v, st);  // no model in that slot
  EXPECT_EQ(st, 1);
}

TEST_F(IdModel, TypeRecordOfRootEntry17) {
  const int32_t h = tm_newmodel(1);
  const ELEM_REF root = tm_newelem(h, 1, 0, 20);
  ASSERT_EQ(root.off, 1);
  const ELEM_REF holder = tm_newelem(h, 20000, 0, 12);
  const ELEM_REF target = tm_newelem(h, 20000, 0, 4);
  ELEM_REF rec{9, 9};
  int32_t hi = 9, di = 9;

  // No entry 17 yet.
  md_typerec(h, 20000, rec, hi, di);
  EXPECT_EQ(rec.off, 0);
  EXPECT_EQ(hi, 0);
  EXPECT_EQ(di, 0);

  el_putwords(root, 1, 17, &holder.off);
  // The holder's sectioned block: section 1 empty at 5, section 3 with one entry at 7.
  std::vector<int32_t> w = {5 << 16, 0, (7 << 16) | 1, 12 << 16,   12 << 16,  0, 0,
                            20000,   0, target.off,    target.off, target.off};
  el_putwords(holder, 12, 0, w.data());
  md_typerec(h, 20000, rec, hi, di);
  EXPECT_EQ(rec.hdl, h);
  EXPECT_EQ(rec.off, target.off);
  int32_t* mrec = md_recptr(h);
  EXPECT_EQ(hi, md_anchoridx(arena_addr(el_hdrw(target))));
  EXPECT_EQ(di, md_anchoridx(arena_addr(md_datw(mrec, el_hdrw(target)[EH_DATA]))));

  // Other types give nothing.
  md_typerec(h, 20001, rec, hi, di);
  EXPECT_EQ(rec.off, 0);
  EXPECT_EQ(hi, 0);

  // An entry for another key only: absent.
  w[7] = 20005;
  el_putwords(holder, 12, 0, w.data());
  md_typerec(h, 20000, rec, hi, di);
  EXPECT_EQ(rec.off, 0);
  EXPECT_EQ(di, 0);
}

}  // namespace

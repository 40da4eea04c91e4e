// The parts of a dimension element, as the compatibility checks sort them.
#include <gtest/gtest.h>

#include "annotation/dimelem.h"
#include "model/complist.h"
#include "model/model.h"
#include "support/model_checker.h"

namespace {

ELEM_REF member(int32_t h, const ELEM_REF& d, int32_t type, int32_t sub, double v3 = 0.0) {
  ELEM_REF m = tm_newelem(h, type, sub, 5, true);
  int32_t st = 0;
  el_insrels(d, 1, -1, &m, st);
  EXPECT_EQ(st, 0);
  double v[5] = {0, 0, 0, v3, 0};
  el_putdbls(m, 5, 0, v);
  return m;
}

}  // namespace

TEST(MfDim, PartsBySortRules) {
  store_start();
  int32_t h = tm_newmodel(5);
  md_select(h);
  ELEM_REF root = tm_newelem(h, 4000, 0, 4);
  (void)root;
  ELEM_REF d = tm_newelem(h, 3015, 4, 2);
  ELEM_REF line = member(h, d, 2, 1);
  ELEM_REF a1 = member(h, d, 3, 4), a2 = member(h, d, 2, 6), a3 = member(h, d, 3, 5);
  ELEM_REF w1 = member(h, d, 2, 2, 5.0), w2 = member(h, d, 2, 2, 9.0);
  ELEM_REF x1 = member(h, d, 2, 3, 4.0), x2 = member(h, d, 2, 3, 1.0);
  ELEM_REF text = member(h, d, 1002, 10);
  ELEM_REF p7 = member(h, d, 2, 4), p8 = member(h, d, 2, 5);
  ELEM_REF other = tm_newelem(h, 2, 1, 5, true);  // not a member
  (void)other;
  (void)a3;
  ELEM_REF parts[8];
  int32_t st = -1;
  el_dimparts(d, parts, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(parts[0].off, line.off);
  EXPECT_EQ(parts[1].off, a1.off);
  // The later type 2/6 piece and the 3/5 piece go to part 3: the last one stays.
  EXPECT_TRUE(parts[2].off == a2.off || parts[2].off == a3.off);
  EXPECT_EQ(parts[3].off, w2.off);  // kind 4 of type 3015: the largest value 3
  EXPECT_EQ(parts[4].off, x2.off);  // the smallest value 3
  EXPECT_EQ(parts[5].off, text.off);
  EXPECT_EQ(parts[6].off, p7.off);
  EXPECT_EQ(parts[7].off, p8.off);
  (void)w1;
  (void)x1;
  // Another type: no parts.
  el_dimparts(line, parts, st);
  for (const ELEM_REF& p : parts) EXPECT_EQ(p.off, 0);
}

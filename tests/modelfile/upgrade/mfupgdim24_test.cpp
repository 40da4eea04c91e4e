// The dimension step below level 24: attachment kinds of dimensions on lines and circles,
// orphaned conic parts, and the view-set data that level 22 left in root entry 15.
#include "modelfile/upgrade/mfupgdim24.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/blkall.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/complist.h"
#include "model/model.h"
#include "model/vsrel.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"

namespace {

// Runs mf_upg_dim24 on small models built in memory and reads the elements back to see what
// changed. Each test gets a fresh, selected model; horizontal assembles a dimension from three
// parts and links it to the element it measures. The stored level passed to the step decides the
// work: 22 clears root entry 15, 23 leaves that entry but converts attachment kinds, and 24 leaves
// the kinds too.
class MfUpgDim24 : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
    h = mf_testmodel(5);
    md_select(h);
  }
  ELEM_REF part(const ELEM_REF& d, int32_t type, int32_t sub, std::vector<double> v) {
    ELEM_REF p = tm_newelem(h, type, sub, 5, true);
    // el_putdbls is told to take five values, so a shorter list is padded with zeros first.
    v.resize(5, 0.0);
    el_putdbls(p, 5, 0, v.data());
    int32_t st = 0;
    el_insrels(d, 1, -1, &p, st);
    EXPECT_EQ(st, 0);
    return p;
  }
  // A Horizontal dimension at y = 5 from x = 0 to x = x2, measuring m.
  ELEM_REF horizontal(const ELEM_REF& m, double x2) {
    ELEM_REF d = tm_newelem(h, 3015, 1, 2);
    // The values read as a normal, a distance and a range along the line: (0, 1), 5, 0 to x2 is y
    // = 5. A negative x2 makes the range run backwards.
    part(d, 2, 1, {0.0, 1.0, 5.0, 0.0, x2});
    part(d, 2, 2, {1.0, 0.0, 0.0, -5.0, 0.0});
    part(d, 2, 3, {1.0, 0.0, x2, -5.0, 0.0});
    int32_t st = 0;
    el_linkvset(5, 2, d, 1, 0, &m, st);
    EXPECT_EQ(st, 0);
    return d;
  }
  int32_t h = 0;
};

}  // namespace

TEST_F(MfUpgDim24, AttachmentKinds) {
  ELEM_REF circle = tm_newelem(h, 3, 0, 5, true);
  const double cv[5] = {0.0, 0.0, 1.0, 0.0, 6.283185307179586};
  el_putdbls(circle, 5, 0, cv);
  ELEM_REF line = tm_newelem(h, 2, 0, 5, true);
  // On the circle a 0 beside a 3 is filled in: as b it becomes 5 for x2 = 3 but 4 for x2 = -3, as
  // a it becomes 5 for both. The pair 3, 4 has no gap and stays; kinds 2 and 1 drop to 0.
  struct Row {
    bool on_circle;
    double x2;
    int32_t a, b, want_a, want_b;
  } rows[] = {
      {false, 3.0, 2, 0, 0, 0}, {true, 3.0, 3, 0, 3, 5},  {true, -3.0, 3, 0, 3, 4},
      {true, 3.0, 0, 3, 5, 3},  {true, -3.0, 0, 3, 5, 3}, {true, 3.0, 2, 1, 0, 0},
      {true, 3.0, 3, 4, 3, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x2 * 100 + r.a * 10 + r.b);
    ELEM_REF d = horizontal(r.on_circle ? circle : line, r.x2);
    int32_t st = 0;
    el_set34010(d, r.a, r.b, st);
    ASSERT_EQ(st, 0);
    mf_upg_dim24(h, 23, st);
    EXPECT_EQ(st, 0);
    int32_t a = -1, b = -1;
    el_get34010(d, a, b, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(a, r.want_a);
    EXPECT_EQ(b, r.want_b);
  }
  // Level 24 leaves the kinds alone.
  ELEM_REF d = horizontal(line, 3.0);
  int32_t st = 0;
  el_set34010(d, 2, 0, st);
  // At level 23 the same pair on a line becomes 0, 0, so a surviving 2 shows that the conversion
  // was skipped.
  mf_upg_dim24(h, 24, st);
  int32_t a = 0, b = 0;
  el_get34010(d, a, b, st);
  EXPECT_EQ(a, 2);
}

TEST_F(MfUpgDim24, Sub34010Accessors) {
  ELEM_REF d = tm_newelem(h, 3015, 1, 2);
  int32_t a = 9, b = 9, st = 0;
  el_get34010(d, a, b, st);
  EXPECT_NE(st, 0);
  // st still holds the failure of the read above, so the setter has to reset it to 0.
  el_set34010(d, 3, 5, st);
  EXPECT_EQ(st, 0);
  // The largest 16-bit value must come back as 65535, not sign-extended to -1.
  el_set34010(d, 4, 65535, st);  // written again in place
  EXPECT_EQ(st, 0);
  el_get34010(d, a, b, st);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 65535);
}

TEST_F(MfUpgDim24, OrphanedConicPartsAndLevel22ViewSetData) {
  ELEM_REF orphan = tm_newelem(h, 12, 2, 5);
  ELEM_REF kept = tm_newelem(h, 12, 2, 5);
  ELEM_REF curve = tm_newelem(h, 3011, 1, 0);
  tm_addcomp(curve, kept);
  ELEM_REF e15 = tm_newelem(h, 3002, 0, 3);
  ELEM_REF listed = tm_newelem(h, 2, 0, 5);
  // Zeros on both sides of the offset check that empty places in the list are passed over and the
  // element between them is still deleted.
  const int32_t lv[3] = {0, listed.off, 0};
  el_putwords(e15, 3, 0, lv);
  el_putwords(ELEM_REF{h, 1}, 1, 15, &e15.off);
  int32_t st = 0;
  mf_upg_dim24(h, 22, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_gettype(orphan), 0);
  EXPECT_EQ(el_gettype(kept), 12);
  EXPECT_EQ(el_gettype(e15), 0);
  EXPECT_EQ(el_gettype(listed), 0);
  int32_t v = -1;
  el_getwords(ELEM_REF{h, 1}, 1, 15, &v);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(md_check(h), "");
  // At level 23 root entry 15 stays.
  ELEM_REF e15b = tm_newelem(h, 3002, 0, 1);
  el_putwords(ELEM_REF{h, 1}, 1, 15, &e15b.off);
  mf_upg_dim24(h, 23, st);
  EXPECT_EQ(el_gettype(e15b), 3002);
}

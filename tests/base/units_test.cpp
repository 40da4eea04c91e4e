/*
 * Checks that a change of drawing units carries the units per inch, the point tolerance, the unit
 * kind and both drawing parameter sets along together. A hook on event 1 copies what it is told
 * into g_seen, so the tests can tell whether an event came and with which values. Parameters
 * travel in blocks of 32-bit words that hold reals and integers side by side.
 */
#include "base/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/words.h"
#include "datatran/common/dtcom.h"
#include "model/hooks.h"
#include "tavrin.h"

namespace {

struct Seen {
  int32_t c1, c2, c3;
  float f[3];
  double d[3];
};
std::vector<Seen> g_seen;

// A float takes one word and a double two, hence the step of 2 * i. The loops stop at the counts
// passed in, so a shorter array is not read past its end.
void record_event1(const int32_t& c1, int32_t*, const int32_t& c2, int32_t* a2, const int32_t& c3,
                   int32_t* a3) {
  Seen s{c1, c2, c3, {}, {}};
  for (int i = 0; i < 3 && i < c2; ++i) s.f[i] = word_toflt(a2[i]);
  for (int i = 0; i < 3 && i < c3; ++i) s.d[i] = word_getdbl(a3 + 2 * i);
  g_seen.push_back(s);
}

class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    ut_unitstart();
    bd_dtparm();
    md_hookstart();
    int32_t st = -1;
    md_hookinit(14, st);
    ASSERT_EQ(st, 0);
    const MD_HOOKFN fn = record_event1;
    md_hookadd(1, fn, st);
    ASSERT_EQ(st, 0);
    g_seen.clear();
    // Both parameter sets: reals 1.0, 2.0, 3.0, 4.0 in words 1-4, then integers.
    int32_t blk[DT_PARMWORDS];
    // Each word first gets its own value, 100 + i, so a later test can tell that the integers were
    // not scaled.
    for (int i = 0; i < DT_PARMWORDS; ++i) blk[i] = 100 + i;
    for (int i = 0; i < 4; ++i) blk[i] = word_fromflt(static_cast<float>(i + 1));
    // Codes 3 and 0 store the first and second set; codes 1 and 2 read them back.
    dt_parmblk(3, blk);
    for (int i = 0; i < 4; ++i) blk[i] = word_fromflt(static_cast<float>(10 * (i + 1)));
    dt_parmblk(0, blk);
  }
  static void change(double v) { chunit(&v); }
};

TEST_F(UnitsTest, StartValues) {
  EXPECT_EQ(curupi(), 1.0);
  EXPECT_EQ(drwunits.pttol, 0.0001);
  EXPECT_EQ(drwunits.kind, 5);
}

// The unit kind and I1 of the current drawing parameters are one word: whoever changes
// it, every reader sees the same kind.
TEST_F(UnitsTest, UnitKindIsTheFirstIntegerParameter) {
  EXPECT_EQ(&drwunits.kind, &dm_cur.i[0]);
  change(25.4);
  EXPECT_EQ(drwunits.kind, 1);
  EXPECT_EQ(dm_cur.i[0], 1);
  dm_cur.i[0] = 2;
  change(1.0);  // from centimetres to inches
  EXPECT_EQ(dm_cur.i[0], 5);
  EXPECT_EQ(drwunits.kind, 5);
}

// The tolerance is the units per inch times 0.0001 but never below 0.0001: 25.4 gives 0.00254,
// while 0.5 stays at 0.0001. A request close to a known unit snaps to it, as 25.40001 does to
// 25.4. Kind 6 survives a change to 1.0 or 1/12, and a value that fits no known unit keeps the
// kind.
TEST_F(UnitsTest, TableOfUnitChanges) {
  struct {
    double from_upi;
    int32_t from_kind;
    double request;
    double upi;
    double tol;
    int32_t kind;
    bool event;
  } cases[] = {
      {1.0, 5, 25.4, 25.4, 0.00254, 1, true},
      {1.0, 5, 25.40001, 25.4, 0.00254, 1, true},
      {1.0, 5, 2.54, 2.54, 0.000254, 2, true},
      {1.0, 5, 0.0254, 0.0254, 0.0001, 3, true},
      {1.0, 5, 1.0 / 12.0, 1.0 / 12.0, 0.0001, 4, true},
      {1.0, 6, 1.0 / 12.0, 1.0 / 12.0, 0.0001, 6, true},
      {1.0, 3, 1.0 / 12.0, 1.0 / 12.0, 0.0001, 4, true},
      {1.0, 5, 0.005, 1.0, 0.0001, 5, false},
      {1.0, 5, 1.0, 1.0, 0.0001, 5, false},
      {1.0, 5, 0.5, 0.5, 0.0001, 5, true},
      {25.4, 6, 1.0, 1.0, 0.0001, 6, true},
      {25.4, 1, 1.0, 1.0, 0.0001, 5, true},
      {25.4, 1, 1.00001, 1.0, 0.0001, 5, true},
      {1.0, 5, 7.0, 7.0, 0.0007, 5, true},
  };
  for (const auto& c : cases) {
    drwunits.upi = c.from_upi;
    drwunits.pttol = c.from_upi * 0.0001 < 0.0001 ? 0.0001 : c.from_upi * 0.0001;
    drwunits.kind = c.from_kind;
    g_seen.clear();
    change(c.request);
    EXPECT_EQ(curupi(), c.upi) << c.request;
    EXPECT_DOUBLE_EQ(drwunits.pttol, c.tol) << c.request;
    EXPECT_EQ(drwunits.kind, c.kind) << c.request;
    EXPECT_EQ(g_seen.size(), c.event ? 1u : 0u) << c.request;
  }
}

TEST_F(UnitsTest, EventOneArgumentsAndRescaling) {
  change(25.4);
  ASSERT_EQ(g_seen.size(), 1u);
  const Seen& s = g_seen[0];
  EXPECT_EQ(s.c1, 0);
  EXPECT_EQ(s.c2, 3);
  EXPECT_EQ(s.c3, 3);
  // The three values are the old units per inch, the new ones and the ratio new / old, sent once
  // as floats and once as doubles.
  EXPECT_EQ(s.f[0], 1.0f);
  EXPECT_EQ(s.f[1], 25.4f);
  EXPECT_EQ(s.f[2], 25.4f);
  EXPECT_EQ(s.d[0], 1.0);
  EXPECT_EQ(s.d[1], 25.4);
  EXPECT_EQ(s.d[2], 25.4);

  int32_t blk[DT_PARMWORDS];
  dt_parmblk(1, blk);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(word_toflt(blk[i]), static_cast<float>(i + 1) * 25.4f) << i;
  // Only the first four words are lengths; the integers after them keep their values.
  EXPECT_EQ(blk[4], 104);
  dt_parmblk(2, blk);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(word_toflt(blk[i]), static_cast<float>(10 * (i + 1)) * 25.4f) << i;
  EXPECT_EQ(blk[13], 113);

  // Back to inches: the ratio is the inverse.
  g_seen.clear();
  change(1.0);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].d[0], 25.4);
  EXPECT_EQ(g_seen[0].d[2], 1.0 / 25.4);
}

TEST_F(UnitsTest, NoEventWhenTheUnitsStay) {
  change(1.0);
  // Too small a value is refused, and so are NaN, infinity and a null pointer.
  change(0.00999);
  double nan = NAN, inf = INFINITY;
  chunit(&nan);
  chunit(&inf);
  chunit(nullptr);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(curupi(), 1.0);
  int32_t blk[DT_PARMWORDS];
  dt_parmblk(1, blk);
  EXPECT_EQ(word_toflt(blk[0]), 1.0f);
}

TEST_F(UnitsTest, Chunitcv) {
  int32_t blk[DT_PARMWORDS];
  ut_chunitcv(1, 3.0f);  // the first set into the second, unscaled
  dt_parmblk(2, blk);
  EXPECT_EQ(word_toflt(blk[0]), 1.0f);
  EXPECT_EQ(word_toflt(blk[3]), 4.0f);
  // Both sets end up as the second set times the factor: 4.0 * 0.5 = 2.0 in the first, 2.0 * 0.5 =
  // 1.0 in the second. An unknown code such as 7 changes nothing.
  ut_chunitcv(2, 0.5f);
  dt_parmblk(1, blk);
  EXPECT_EQ(word_toflt(blk[3]), 2.0f);
  dt_parmblk(2, blk);
  EXPECT_EQ(word_toflt(blk[1]), 1.0f);
  ut_chunitcv(7, 9.0f);
  dt_parmblk(1, blk);
  EXPECT_EQ(word_toflt(blk[3]), 2.0f);
  EXPECT_EQ(dt_parmblk(4, blk), 1);
  EXPECT_EQ(dt_parmblk(-1, blk), 1);
}

}  // namespace

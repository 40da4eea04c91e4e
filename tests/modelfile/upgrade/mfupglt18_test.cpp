// The step below level 18: the free-list check of levels 16 and 17, the types of the root
// directory entries, widened view values, the line font of subtype-8 lines and arc ranges.
#include "modelfile/upgrade/mfupglt18.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"

namespace {

// Builds models holding outdated data, runs mf_upg_lt18 on them and checks the converted elements.
// The fixture starts each test with a fresh, selected model, and root and set_root read and write
// single words of element 1, the root directory. Most tests pass level 17; the free-list test also
// passes 16 and 15, because the level decides whether a free slot is refused. Where elements are
// rewritten, md_check then confirms that the model is still consistent.
class MfUpg18 : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
    h = mf_testmodel(5);
    md_select(h);
  }
  int32_t root(int32_t n) {
    int32_t v = 0;
    el_getwords(ELEM_REF{h, 1}, 1, n, &v);
    return v;
  }
  void set_root(int32_t n, int32_t off) { el_putwords(ELEM_REF{h, 1}, 1, n, &off); }
  int32_t h = 0;
};

}  // namespace

TEST_F(MfUpg18, RootEntriesOfTheWrongTypeAreRemoved) {
  // The same entry appears with a right and a wrong type: entry 10 keeps a 4001 but loses a 4002,
  // and entry 5 keeps a 2003 but loses a 2004.
  struct Row {
    int32_t entry, type;
    bool kept;
  } rows[] = {{7, 3002, false}, {15, 3100, false}, {10, 4001, true}, {10, 4002, false},
              {16, 3100, true}, {5, 2003, true},   {5, 2004, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry * 10000 + r.type);
    ELEM_REF e = tm_newelem(h, r.type, 0, 2);
    set_root(r.entry, e.off);
    int32_t st = 0;
    mf_upg_lt18(h, 17, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(root(r.entry), r.kept ? e.off : 0);
    // Clearing the entry keeps a kept element from being seen again by the next row's run.
    set_root(r.entry, 0);
  }
  // The entries that are right stay.
  EXPECT_NE(root(0), 0);
  EXPECT_NE(root(3), 0);
  EXPECT_NE(root(4), 0);
}

TEST_F(MfUpg18, FreeListOfLevels16And17) {
  ELEM_REF e = tm_newelem(h, 2, 0, 5);
  tm_freeelem(e);
  int32_t st = 0;
  mf_upg_lt18(h, 16, st);
  EXPECT_EQ(st, 80);
  mf_upg_lt18(h, 17, st);
  EXPECT_EQ(st, 80);
  // st comes in as 80 from the refused call, so the step must also reset it.
  mf_upg_lt18(h, 15, st);  // below 16 the free list is allowed
  EXPECT_EQ(st, 0);
}

TEST_F(MfUpg18, ViewValuesWidenedAndLineFonts) {
  ELEM_REF v = tm_newelem(h, 3006, 0, 3);
  // These values are exact in single precision, so the widened doubles can be compared with
  // EXPECT_EQ.
  const float f[3] = {1.5f, -2.25f, 1e6f};
  int32_t w[3];
  // The bit patterns are copied unconverted, since the element stores plain 4-byte words.
  std::memcpy(w, f, sizeof w);
  el_putwords(v, 3, 0, w);
  ELEM_REF dv = tm_newelem(h, 2000, 1, 2, true);
  // 0.1 has no exact single form, so a detour through 4 bytes would change it.
  const double dd[2] = {0.1, 0.2};
  el_putdbls(dv, 2, 0, dd);
  ELEM_REF l8 = tm_newelem(h, 2, 8, 5), l0 = tm_newelem(h, 2, 0, 5);
  int32_t st = 0;
  mf_upg_lt18(h, 17, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_isdouble(v), 1);
  double got[3];
  el_getdbls(v, 3, 0, got);
  EXPECT_EQ(got[0], 1.5);
  EXPECT_EQ(got[1], -2.25);
  EXPECT_EQ(got[2], 1e6);
  double got2[2];
  el_getdbls(dv, 2, 0, got2);  // already 8-byte values: unchanged
  EXPECT_EQ(got2[0], 0.1);
  EXPECT_EQ(el_fontof(l8), 2);
  EXPECT_EQ(el_fontof(l0), 0);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(MfUpg18, ArcAnglesComeIntoRange) {
  constexpr double kTwoPi = 6.283185307179586;
  struct Row {
    double start, end, want_start, want_end;
  };
  // Start and end move together, which keeps the sweep: 4.0 to 5.0 becomes about -2.283 to -1.283,
  // still 1 radian. When the end lies before the start only the end moves, so 0.5 to 0.25 ends at
  // about 6.533.
  const Row rows[] = {
      {4.0, 5.0, 4.0 - kTwoPi, 5.0 - kTwoPi},    // start beyond pi: a whole turn back
      {-4.0, 1.0, -4.0 + kTwoPi, 1.0 + kTwoPi},  // start below -pi
      {0.0, kTwoPi, 0.0, kTwoPi},                // full circle kept
      {1.0, 1.0, 0.0, kTwoPi},                   // equal angles: a full circle
      {0.5, 0.25, 0.5, 0.25 + kTwoPi},           // end before start
  };
  // The arcs are all created before the single call, and arcs[i] belongs to rows[i].
  std::vector<ELEM_REF> arcs;
  for (const Row& r : rows) {
    ELEM_REF a = tm_newelem(h, 3, 0, 5, true);
    const double v[5] = {1.0, 2.0, 3.0, r.start, r.end};
    el_putdbls(a, 5, 0, v);
    arcs.push_back(a);
  }
  int32_t st = 0;
  mf_upg_lt18(h, 17, st);
  EXPECT_EQ(st, 0);
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    double got[5];
    el_getdbls(arcs[i], 5, 0, got);
    EXPECT_EQ(got[0], 1.0) << i;
    EXPECT_EQ(got[2], 3.0) << i;
    // Adding or subtracting a turn rounds, so the angles get a tolerance, while centre and radius
    // must match exactly.
    EXPECT_NEAR(got[3], rows[i].want_start, 1e-9) << i;
    EXPECT_NEAR(got[4], rows[i].want_end, 1e-9) << i;
  }
  EXPECT_EQ(md_check(h), "");
}

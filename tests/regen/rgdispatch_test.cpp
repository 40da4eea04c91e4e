// The changed-element dispatch: which pass sees a marked element, which regeneration it
// gets, the mark it is left with; the rebuild of a derived element from its dependency
// record.
#include "regen/rgdispatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimregen.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/vsrel.h"
#include "modelfile/views/mfdraft.h"
#include "modelfile/mfstore.h"
#include "modelfile/xf_fixture.h"
#include "regen/paregen.h"

namespace {

class RgDispatch : public XfModel {
 protected:
  void SetUp() override {
    XfModel::SetUp();
    rg_dispstart();
  }
  // An element of the type in the main view's chain of the given list kind.
  ELEM_REF in_chain(int32_t type, int32_t sub, int32_t kind, std::vector<double> v = {0, 0}) {
    ELEM_REF e = raw(type, sub, v);
    int32_t link[5] = {h, md_recptr(h)[MR_MAINVIEW], kind, -1, -1}, st = 0;
    mf_upg_view(1, e, link, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // The dimension regeneration starts by loading the dimension into DIMCA, which takes
  // its type even when the loading then fails (these dimensions have no value text).
  static int32_t regenerated(const ELEM_REF& e) { return dimca.dtype == el_gettype(e) ? 1 : 0; }
};

TEST_F(RgDispatch, SecondPassBranchesByType) {
  struct Row {
    const char* name;
    int32_t type, sub, kind, bit27, flag;
    int32_t dim, pa;  // calls expected
    int32_t mark;         // the changed mark afterwards
  };
  const Row rows[] = {
      {"dimension, flag 0", 3016, 0, 2, 0, 0, 1, 0, 0},
      {"dimension, flag 1", 3021, 0, 2, 0, 1, 1, 0, 1},
      {"area fill without association: refused, marked", 3025, 0, 4, 0, 0, 0, 0, 1},
      {"pattern", 2005, 0, 4, 0, 0, 0, 1, 0},
      {"parametric link", 3500, 0, 2, 0, 0, 0, 0, 0},
      {"other type", 3002, 0, 2, 0, 0, 0, 0, 0},
      {"kind 1, bit 27 clear: neither pass", 3016, 0, 1, 0, 0, 0, 0, 1},
      {"kind 1, bit 27 set: first pass only", 3016, 0, 1, 1, 0, 0, 0, 0},
      {"kind 2, bit 27 set, flag 1: both passes", 3016, 0, 2, 1, 1, 1, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    dimca.dtype = 0;
    ELEM_REF e = in_chain(r.type, r.sub, r.kind);
    el_setbit27(r.bit27, e);
    el_setbit9(1, e);
    const int32_t depth = ctx_stack.top;
    rg_dispatch(r.flag);
    EXPECT_EQ(ctx_stack.top, depth);
    EXPECT_EQ(regenerated(e), r.dim);
    EXPECT_EQ(el_getbit9(e), r.mark);
    el_setbit9(0, e);
  }
}

TEST_F(RgDispatch, AreaFillRefusedByTheRebuildKeepsItsMark) {
  ELEM_REF e = in_chain(3025, 0, 4);
  el_setbit9(1, e);
  rg_dispatch(0);
  EXPECT_EQ(el_getbit9(e), 1);
}

TEST_F(RgDispatch, AssociativeConicSubtype1OnlyAndCentreLines) {
  // A conic of subtype 2 is left alone; the circle of a centre line re-links and the line
  // follows it.
  ELEM_REF k2 = in_chain(12, 2, 2, {0, 0, 1, 0, 0, 1, 0, 6.28});
  el_setbit9(1, k2);
  ELEM_REF c = in_chain(3, 0, 2, {0, 0, 2, 0, 6.2831853});
  ELEM_REF l = in_chain(2, 0, 2, {0, 1, 0, -1, 1});
  int32_t st = 0;
  el_linkvset(7, 80, l, 1, -1, &c, st);
  ASSERT_EQ(st, 0);
  el_setbit9(1, l);
  rg_dispatch(0);
  std::vector<double> v = vals(l);
  EXPECT_NEAR(v[4] - v[3], 2 * (2 + 0.5 * curupi()), 1e-9) << "the line was regenerated";
  EXPECT_EQ(el_getbit9(l), 0);
  EXPECT_EQ(el_getbit9(k2), 0) << "processed, mark written, nothing rebuilt";
}

TEST_F(RgDispatch, ModelReferenceStateFollowsTheDraftFlags) {
  struct Row {
    int32_t sub, bits28, flag2, flag4, state;
  };
  const Row rows[] = {{40, 0, 0, 1, 3}, {40, 0, 0, 0, 1}, {41, 1, 1, 0, 1}, {41, 2, 0, 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sub * 100 + r.bits28 * 10 + r.flag4);
    ELEM_REF e = in_chain(2002, r.sub, 4);
    el_setbits28(r.bits28, e);
    mf_draftgateb = 1;
    mf_draftrec.flags[1] = static_cast<uint8_t>(r.flag2);
    mf_draftrec.flags[3] = static_cast<uint8_t>(r.flag4);
    ASSERT_EQ(mf_draftflg2(), r.flag2);
    ASSERT_EQ(mf_draftflg4(), r.flag4);
    el_setbit9(1, e);
    rg_dispatch(0);
    EXPECT_EQ(el_getdisp(e), r.state);
    EXPECT_EQ(el_getbit9(e), 0);
  }
  mf_draftrec.flags[1] = mf_draftrec.flags[3] = 0;
}

TEST_F(RgDispatch, FrameTextsFollowDraftFlag1) {
  for (int32_t f1 : {0, 1}) {
    ELEM_REF e = in_chain(3011, 20, 4);
    el_setattrs(2, e);
    mf_draftgateb = 1;
    mf_draftrec.flags[0] = static_cast<uint8_t>(f1);
    el_setbit9(1, e);
    rg_dispatch(0);
    EXPECT_EQ(el_getdisp(e), f1 == 1 ? 1 : 0);
  }
  mf_draftrec.flags[0] = 0;
}

TEST_F(RgDispatch, Flag0ClearsAKind2LineInPass1Flag1KeepsItForPass2) {
  // A kind-2 line with display state 0 and bit 27 passes the first-pass filter.
  for (int32_t flag : {0, 1}) {
    SCOPED_TRACE(flag);
    ELEM_REF c = in_chain(3, 0, 2, {0, 0, 2, 0, 6.2831853});
    ELEM_REF l = in_chain(2, 0, 2, {0, 1, 0, -1, 1});
    int32_t st = 0;
    el_linkvset(7, 80, l, 1, -1, &c, st);
    el_setbit27(1, l);
    el_setbit9(1, l);
    rg_dispatch(flag);
    std::vector<double> v = vals(l);
    if (flag == 0)
      EXPECT_NEAR(v[4] - v[3], 2.0, 1e-12) << "the first pass cleared the mark";
    else
      EXPECT_NEAR(v[4] - v[3], 2 * (2 + 0.5 * curupi()), 1e-9) << "the second pass rebuilt it";
    EXPECT_EQ(el_getbit9(l), flag);
  }
}

// ---- rg_relpass ---------------------------------------------------------------------

TEST_F(RgDispatch, RelpassMissingEmptyOrStaleRecordIs1) {
  ELEM_REF e = in_chain(1, 0, 1, {1, 2});
  int32_t st = -7;
  rg_relpass(e, st);
  EXPECT_EQ(st, 1) << "no dependency record";
  ELEM_REF src = mk(2001, 0, {5, 6});
  el_linkvset(3, 50, e, 1, 0, &src, st);
  ASSERT_EQ(st, 0);
  int32_t bogus = 999999;
  el_putsubx(e, 34001, 50, 10, 1, &bogus, -1, st);
  rg_relpass(e, st);
  EXPECT_EQ(st, 1) << "a reference naming no element";
  EXPECT_EQ(vals(e), (std::vector<double>{1, 2}));
}

TEST_F(RgDispatch, RelpassRebuildsInPlace) {
  // A derived point of a 2001 element: rebuilt at the source's position, its reference
  // kept, the old contents deleted.
  ELEM_REF src = mk(2001, 0, {5, 6});
  ELEM_REF e = in_chain(1, 0, 1, {1, 2});
  int32_t st = -7;
  el_linkvset(3, 50, e, 1, 0, &src, st);
  ASSERT_EQ(st, 0);
  const int32_t end = md_recptr(h)[MR_ELEMEND];
  rg_relpass(e, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(e), 1);
  EXPECT_EQ(vals(e), (std::vector<double>{5, 6}));
  // The new element's header went back to the free list.
  const int32_t* rec = md_recptr(h);
  int32_t live = 0;
  for (int32_t off = end; off + EL_HDRWORDS <= rec[MR_ELEMEND]; off += EL_HDRWORDS)
    live += el_hdrp(rec, off)[EH_DATA] != 0 ? 1 : 0;
  EXPECT_EQ(live, 0);
}

}  // namespace

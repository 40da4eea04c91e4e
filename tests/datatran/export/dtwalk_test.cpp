// The export's model walk: the view numbers the records of each view carry, the auxiliary
// views with their position marks and origin points, the elements that go with the walk,
// a model scope of two models, and the flattening of a parametric view.
#include "datatran/export/dtwalk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "datatran/common/dtrec.h"
#include "dtexp_fixture.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/io/mfpackel.h"
#include "support/model_checker.h"

using dtimp_test::word;

namespace {

// Tests put points at known x values into views, call run() and read the written records back
// through points(). With y fixed at 5 in the helpers, x alone tells which point a record came
// from.
class DtWalk : public DtExpTest {
 protected:
  ELEM_REF auxlist{0, 0};
  void SetUp() override {
    DtExpTest::SetUp();
    ctx_cmdreset();
    int32_t st = 0, idx = 0;
    const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 0, auxlist, idx, st);
    // Entry 2 of the root is the list of auxiliary views, entry 1 the list of main views;
    // aux_view() needs this one in place.
    md_setrootent(1, 2, root, auxlist, 0, st);
    ASSERT_EQ(st, 0);
    name4(mainview, "PV  ");
  }
  // Copies exactly four bytes and no terminator, so shorter names must be padded with blanks, as
  // in "PV  ".
  static void name4(const ELEM_REF& e, const char* four) {
    int32_t w = 0, st = 0;
    std::memcpy(&w, four, 4);
    el_putsub(e, 3, 0, 0, 1, &w, st);
    ASSERT_EQ(st, 0);
  }
  ELEM_REF main_view(const char* name) {
    ELEM_REF v{0, 0};
    int32_t pos = 0, st = 0;
    el_createfull(0, 0, v, pos, st);
    // The ASSERT macros return without a value, so helpers that return something check with EXPECT
    // and carry on after a failure.
    EXPECT_EQ(st, 0);
    name4(v, name);
    return v;
  }
  ELEM_REF aux_view() {
    ELEM_REF v{0, 0};
    int32_t pos = 0, st = 0;
    el_createfull(1, 0, v, pos, st);
    EXPECT_EQ(st, 0);
    // Leaves the new view switched off, so that elements added next go to the main view unless
    // point_in_aux() turns it on again.
    md_setauxview(0, v);
    return v;
  }
  // An element in the current view, linked into the list of its record kind.
  static ELEM_REF add(int32_t type, int32_t sub, const std::vector<double>& v) {
    const int32_t desc[8] = {type, sub, 0, 0, 0, 0, 0, 0};
    int32_t id = 0, st = 0;
    ELEM_REF e{0, 0};
    el_newrec(desc, static_cast<int32_t>(v.size()), v.data(), id, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // A point at (x, 5) in the main view v.
  ELEM_REF point_in(const ELEM_REF& v, double x) {
    md_setview(v);
    return add(1, 0, {x, 5.0});
  }
  ELEM_REF point_in_aux(const ELEM_REF& v, double x) {
    md_setauxview(1, v);
    const ELEM_REF e = add(1, 0, {x, 5.0});
    md_setauxview(0, v);
    return e;
  }
  // The point records written: x of each with the record's view number, in stream order.
  static std::vector<std::pair<double, int32_t>> points() {
    std::vector<std::pair<double, int32_t>> out;
    for (int32_t p : dtstream::chain(128, DTREC.fill - 1)) {
      const uint32_t h = word(p);
      // Keeps only point records: kind 1 in bits 24 to 27 and a length of 3 words, the header
      // followed by x and y.
      if (((h >> 24) & 15u) != 1 || (h & 0xFFFFu) != 3) continue;
      // The view number is a signed 7-bit field. For example 0x7E is 126, which is 64 or more, so
      // it becomes 126 - 128 = -2, the second auxiliary view; main views stay at 0 and above.
      int32_t view = static_cast<int32_t>((h >> 16) & 0x7Fu);
      if (view >= 64) view -= 128;
      out.emplace_back(dtstream::real(word(p + 1)), view);
    }
    return out;
  }
  void main_views(bool pvfirst, const std::vector<int32_t>& views);
  // Returns the walk's status, which starts at -1 so that a walk that never sets it cannot pass
  // for 0. The walk leaves one context on the stack, and it is popped here to restore the depth
  // found on entry.
  int32_t run() {
    int32_t st = -1;
    const int32_t depth = ctx_stack.top;
    dt_walkmodel(st);
    EXPECT_EQ(ctx_stack.top, depth + 1) << "the first context stays for the driver";
    int32_t pst = 0;
    ctx_pop(pst);
    return st;
  }
};

// Three main views, the main view "PV" first or second: the view numbers of their points.
void DtWalk::main_views(bool pvfirst, const std::vector<int32_t>& views) {
  ELEM_REF a = mainview;
  ELEM_REF b = main_view("B   ");
  ELEM_REF d = main_view("D   ");
  if (!pvfirst) {
    // The main view goes second in the list.
    int32_t st = 0;
    el_swapmembers(vlist, 1, 2, st);
    ASSERT_EQ(st, 0);
    // Keeps a as the first view of the list. With PV second, x = 1 goes to B, 2 to PV and 3 to D,
    // which gives the numbers 1, 0, 2: PV takes 0 wherever it stands and the others count up in
    // list order.
    std::swap(a, b);
  }
  point_in(a, 1.0);
  point_in(b, 2.0);
  point_in(d, 3.0);
  ASSERT_EQ(run(), 0);
  const auto got = points();
  ASSERT_EQ(got.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(got[k].first, 1.0 + static_cast<double>(k));
    EXPECT_EQ(got[k].second, views[k]);
  }
  EXPECT_EQ(DTEXP.mainviews, 3);
  EXPECT_EQ(DTEXP.auxviews, 0);
}

TEST_F(DtWalk, MainViewsAreNumberedFromTheMainViewFirst) {
  main_views(true, {0, 1, 2});
}

TEST_F(DtWalk, MainViewsAreNumberedFromTheMainViewSecond) {
  main_views(false, {1, 0, 2});
}

TEST_F(DtWalk, AuxiliaryViewsCountDownwardsWithTheirPositionMarks) {
  const ELEM_REF v1 = aux_view(), v2 = aux_view(), v3 = aux_view();
  point_in_aux(v1, 11.0);
  point_in_aux(v2, 12.0);
  point_in_aux(v3, 13.0);
  point_in(mainview, 1.0);
  ASSERT_EQ(run(), 0);
  // Keyed by x, so the test does not depend on whether main or auxiliary views are written first.
  std::map<double, int32_t> view;
  for (const auto& [x, v] : points()) view[x] = v;
  EXPECT_EQ(view[11.0], -1);
  EXPECT_EQ(view[12.0], -2);
  EXPECT_EQ(view[13.0], -3);
  EXPECT_EQ(view[1.0], 0);
  EXPECT_EQ(DTEXP.auxviews, 3);
  int32_t k = 0;
  for (const ELEM_REF& v : {v1, v2, v3}) {
    int32_t mark = 0, form = 0, got = 0, st = 0;
    el_propget(v, 5, 0, 1, 0, form, &mark, got, st);
    EXPECT_EQ(st, 0);
    // The mark stored on the view element must equal the number its records carry: -1, -2, -3 in
    // order of creation.
    EXPECT_EQ(mark, --k);
  }
}

TEST_F(DtWalk, ANamedAuxiliaryViewGainsItsOriginPoint) {
  const ELEM_REF v1 = aux_view(), v2 = aux_view();
  name4(v2, "DET1");
  point_in_aux(v1, 11.0);
  point_in_aux(v2, 12.0);
  ASSERT_EQ(run(), 0);
  int32_t in1 = 0, in2 = 0, origins = 0;
  const int32_t* rec = md_recptr(h);
  // Scans the element headers directly, because the origin point is made by the walk and the test
  // holds no reference to it. The bound admits an element only if its whole header lies before the
  // end.
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    if (!el_reflive(e) || el_gettype(e) != 1) continue;
    const int32_t owner = el_hdrc(e)[EH_OWNER];
    in1 += owner == v1.off ? 1 : 0;
    in2 += owner == v2.off ? 1 : 0;
    // Starts away from zero, so coordinates that were not filled in are not counted as an origin
    // point.
    double v[2] = {1, 1};
    el_getpts(e, 2, 0, v);
    origins += v[0] == 0.0 && v[1] == 0.0 ? 1 : 0;
  }
  EXPECT_EQ(in1, 1);
  // Its own point at x = 12 and the added origin; the unnamed v1 keeps just the one.
  EXPECT_EQ(in2, 2);
  EXPECT_EQ(origins, 1);
  // Its record stands under the view's number.
  int32_t at_origin = 0;
  for (const auto& [x, v] : points()) at_origin += x == 0.0 && v == -2 ? 1 : 0;
  EXPECT_EQ(at_origin, 1);
}

TEST_F(DtWalk, ElementsOfASavedPackGoWithTheWalk) {
  const ELEM_REF keep = point_in(mainview, 1.0), gone = point_in(mainview, 2.0);
  const ELEM_REF partner = point_in(mainview, 3.0);
  int32_t st = 0;
  // Ties partner to gone, to show that the walk removes the saved element but still writes the one
  // linked to it.
  el_linkvset(3, 50, gone, 1, 0, &partner, st);
  ASSERT_EQ(st, 0);
  ELEM_REF last{0, 0};
  ASSERT_GT(mf_savepack(gone, last), 0);
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(el_reflive(keep) && el_gettype(keep) == 1);
  EXPECT_FALSE(el_reflive(gone) && el_gettype(gone) == 1);
  std::vector<double> xs;
  for (const auto& [x, v] : points()) xs.push_back(x);
  EXPECT_EQ(xs, (std::vector<double>{1.0, 3.0}));
}

TEST_F(DtWalk, EveryModelOfTheScopeGetsItsPositionMarks) {
  // A second model with an auxiliary view, both models in the context's model scope.
  const ELEM_REF v1 = aux_view();
  point_in_aux(v1, 11.0);
  const int32_t first = h;
  const int32_t second = tm_newmodel(2);
  // Elements are created in the selected model, so the second one must be current while its root,
  // lists and views are built.
  md_select(second);
  int32_t st = 0, idx = 0;
  ELEM_REF r2{0, 0}, l0{0, 0}, l1{0, 0}, m2{0, 0}, a2{0, 0};
  const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, r2, idx, st);
  el_create(ld, 0, l0, idx, st);
  el_create(ld, 0, l1, idx, st);
  md_setrootent(1, 1, r2, l0, 0, st);
  md_setrootent(1, 2, r2, l1, 0, st);
  int32_t pos = 0;
  el_createfull(0, 0, m2, pos, st);
  name4(m2, "PV  ");
  el_createfull(1, 0, a2, pos, st);
  md_setauxview(0, a2);
  point_in_aux(a2, 21.0);
  for (int32_t m : {first, second}) md_setflagbyte(md_recptr(m), 2, 1);
  md_select(first);
  const int32_t kinds[6] = {1, 2, 4, 5, 13, 0};
  ctx_set(-1, kinds, -1, -4, -99, st);
  int32_t prev = 0, next = 0, models = 0;
  // Confirms the scope before the walk is tested; the limit of 10 ends the loop even if the
  // iteration never does.
  while (models < 10 && ctx_nextmdl(prev, next) != 0 && next != 0) {
    ++models;
    prev = next;
  }
  ASSERT_EQ(models, 2) << "the scope holds both models";
  md_select(first);
  ASSERT_EQ(run(), 0);
  for (const ELEM_REF& v : {v1, a2}) {
    int32_t mark = 0, form = 0, got = 0;
    el_propget(v, 5, 0, 1, 0, form, &mark, got, st);
    EXPECT_EQ(st, 0) << v.hdl;
    // Numbering starts again in each model, so both views get -1 rather than -1 and -2.
    EXPECT_EQ(mark, -1) << v.hdl;
  }
  std::map<double, int32_t> view;
  for (const auto& [x, v] : points()) view[x] = v;
  // Indexing the map with a missing key would insert 0, so presence is checked first.
  ASSERT_EQ(view.count(21.0), 1u);
  EXPECT_EQ(view[21.0], -1);
}

// A parametric view: a view of subtype 10 whose view set names a pattern (type 2005) with
// its construction points and lines and a hidden source.
class DtFlatView : public DtWalk {
 protected:
  ELEM_REF X{0, 0}, pattern{0, 0}, src{0, 0}, other{0, 0};
  std::vector<ELEM_REF> cons;
  void SetUp() override {
    DtWalk::SetUp();
    X = aux_view();
    // aux_view() switched X off again; it must be current here for the pattern, its source and the
    // construction elements to land in it.
    md_setauxview(1, X);
    pattern = add(2005, 0, {0, 0, 1, 0, 1, 0});
    src = add(2, 0, {0, 1, 0, 0, 5});
    other = add(1, 0, {7, 7});
    const char* names[4] = {"PHPT", "PSPT", "SLIN", "ILIN"};
    for (int k = 0; k < 4; ++k) {
      const ELEM_REF e = k < 2 ? add(1, 0, {1.0 * k, 0}) : add(2, 0, {0, 1, 0, 0, 1});
      name4(e, names[k]);
      cons.push_back(e);
    }
    md_setauxview(0, X);
    int32_t st = 0;
    el_linkvset(7, 30, X, 1, 0, &pattern, st);
    ASSERT_EQ(st, 0);
    el_linkvset(7, 33, pattern, 4, 0, cons.data(), st);
    ASSERT_EQ(st, 0);
    const int32_t count = 1, kind = 2;
    el_putsub(pattern, 400, 0, 3, 1, &count, st);
    el_putsub(pattern, 410, 0, 3, 1, &kind, st);
    // Only src gets these two settings. Both src and other lie in X, yet flattening deletes src
    // and keeps other.
    el_setattrs(0, src);
    el_setbit27(1, src);
  }
  static bool live(const ELEM_REF& e) { return el_reflive(e) && el_gettype(e) != 0; }
};

TEST_F(DtFlatView, AParametricViewIsFlattened) {
  // Set here and not in SetUp(), because OtherViewsAreLeftAlone needs X with subtype 0 first.
  el_setsubtype(10, X);
  md_setview(mainview);
  int32_t st = -1;
  dt_flatview(X, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(X), 0);
  EXPECT_EQ(el_gettype(pattern), 2001);
  EXPECT_EQ(el_getsubtype(pattern), 0);
  for (const ELEM_REF& e : cons) EXPECT_FALSE(live(e)) << e.off;
  EXPECT_FALSE(live(src));
  EXPECT_TRUE(live(other));
  EXPECT_EQ(md_getauxview(h), 0) << "the main view is current again";
}

TEST_F(DtFlatView, OtherViewsAreLeftAlone) {
  // Subtype 0, and subtype 10 whose view set names no pattern.
  int32_t st = -1;
  dt_flatview(X, st);
  EXPECT_EQ(st, 1);
  el_setsubtype(10, X);
  // The link from X stays, but its member is no longer of type 2005, so no pattern is found and
  // status 1 comes back with nothing changed.
  el_settype(2001, pattern);
  dt_flatview(X, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(el_getsubtype(X), 10);
  for (const ELEM_REF& e : cons) EXPECT_TRUE(live(e));
  EXPECT_TRUE(live(src));
}

TEST_F(DtFlatView, TheWalkFlattensAndWritesTheView) {
  el_setsubtype(10, X);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(el_getsubtype(X), 0);
  EXPECT_EQ(el_gettype(pattern), 2001);
  for (const ELEM_REF& e : cons) EXPECT_FALSE(live(e));
  std::vector<double> xs;
  for (const auto& [x, v] : points()) xs.push_back(x);
  // The construction points at x = 0 and 1 would show up here if they were written before being
  // deleted. X has no name, so no origin point is added either.
  EXPECT_EQ(xs, (std::vector<double>{7.0}));
}

}  // namespace

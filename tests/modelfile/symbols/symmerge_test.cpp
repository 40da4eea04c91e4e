// Copying symbols into their definitions: placements, mirrored nesting, unit codes,
// refused flags, the placement comparisons, and a placed, scaled, mirrored symbol copied
// into another model through the model copy and relinked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/units.h"
#include "base/words.h"
#include "model/names.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/views/mfvset.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/copy/mfcopyref.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymmerge.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "modelfile/mfwalk.h"
#include "support/elstore_fixture.h"
#include "support/model_checker.h"
#include "modelfile/symmodel.h"

namespace {

// Source symbols are built in slot MD_SLOT_SYMSRC and copied into slot MD_SLOT_ALIAS. A test makes
// a record, fills it through make(), runs the copy and finds the results with copies(), by their
// link to the definition.
class SymMerge : public ElStore {
 protected:
  int32_t src = 0;
  void SetUp() override {
    ElStore::SetUp();
    src = sym_testmodel(MD_SLOT_SYMSRC);
    ASSERT_NE(sym_testmodel(MD_SLOT_ALIAS), 0);
    ASSERT_NE(src, 0);
  }
  // drwunits is global, so a unit set by one test would change the unit codes seen by the next;
  // 1.0 is put back after each.
  void TearDown() override { drwunits.upi = 1.0; }
  // A symbol record of the source model; elements made next go into it.
  ELEM_REF record() {
    ELEM_REF v{0, 0};
    int32_t pos = 0, st = 0;
    el_createfull(1, src, v, pos, st);
    EXPECT_EQ(st, 0);
    return v;
  }
  // The element gets one data value per entry of v and joins the view given by in. The model stays
  // selected afterwards, and the later checks of md_curhdl() against src rely on that.
  ELEM_REF make(int32_t model, const ELEM_REF& in, int32_t type, std::vector<double> v,
                int32_t sub = 0) {
    md_select(model);
    md_setauxview(1, in);
    const int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t id = 0, st = 0;
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, e, st);
    EXPECT_EQ(st, 0) << type;
    return e;
  }
  // An element belongs to the definition when its link equals the definition's offset. The
  // callback returns true to the end, so the whole target is covered and the result is in walk
  // order; the relinking test depends on the lines coming out in the order they were made.
  std::vector<ELEM_REF> copies(const ELEM_REF& def, int32_t type) {
    std::vector<ELEM_REF> out;
    mf_eachelem(MD_SLOT_ALIAS, [&](const ELEM_REF& e) {
      if (el_getlink(e) == def.off && el_gettype(e) == type) out.push_back(e);
      return true;
    });
    return out;
  }
  std::vector<double> pts(const ELEM_REF& e, int32_t n) {
    std::vector<double> v(static_cast<size_t>(n));
    el_getpts(e, n, 0, v.data());
    return v;
  }
};

TEST(SymUnits, SessionUnitCodes) {
  // Code 5 belongs to 1.0 and is also the answer for values that match nothing, such as 12.0 and
  // 0.0. Two rows pin the tolerance: 25.40009 is 0.00009 off 25.4 and still gives 1, while 25.4002
  // is 0.0002 off and gives 5.
  struct Case {
    double upi;
    int32_t code;
  } cases[] = {{25.4, 1},     {2.54, 2},    {0.0254, 3}, {1.0 / 12.0, 4}, {1.0, 5},
               {25.40009, 1}, {25.4002, 5}, {12.0, 5},   {0.0, 5}};
  for (const Case& c : cases) EXPECT_EQ(sym_unitcode(c.upi), c.code) << c.upi;
}

TEST(SymUnits, PlacementComparisons) {
  const double a[5] = {0.0000005, 1000.0, 1, 0, 1}, b[5] = {0.0, 1000.0, 1, 0, 1};
  EXPECT_EQ(mf_cmpvec5(a, b), 1);
  const double c[5] = {0.0, 1000.002, 1, 0, 1};
  EXPECT_EQ(mf_cmpvec5(b, c), 0);
  double x[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 5, 5};
  double y[12];
  for (int k = 0; k < 12; ++k) y[k] = x[k];
  y[9] += 0.005;  // origins 0.005 apart
  EXPECT_EQ(mf_cmpgeo(x, y), 1);
  // This adds to the step before: the origins are now 0.015 apart, so the limit lies between 0.005
  // and 0.015.
  y[9] += 0.01;
  EXPECT_EQ(mf_cmpgeo(x, y), 0);
  y[9] = x[9];
  y[0] = -1.0;  // an axis reversed is still along the same line
  EXPECT_EQ(mf_cmpgeo(x, y), 1);
  y[0] = std::cos(0.1);
  y[1] = std::sin(0.1);
  EXPECT_EQ(mf_cmpgeo(x, y), 0);
}

TEST_F(SymMerge, CopiesAreMappedFromTheViewToThePlacement) {
  const ELEM_REF s = record();
  make(src, s, 1, {1.0, 0.0});
  make(src, s, 3, {1.0, 1.0, 0.5, 0.0, 1.0});
  // P holds the origin, the direction of the turned x axis and the scale, so (x, y) goes to (10 -
  // 2 y, 20 + 2 x). The point (1, 0) lands on (10, 22); the circle's centre (1, 1) lands on (8,
  // 22) and its radius 0.5 becomes 1.
  const double P[5] = {10, 20, 0, 1, 2};  // turned a quarter, twice the size
  ELEM_REF def{0, 0};
  int32_t st = -1;
  sym_merge(0, s, 0, P, MD_SLOT_ALIAS, def, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(def.off, 0);
  EXPECT_EQ(el_gettype(def), 20601);
  EXPECT_EQ(md_curhdl(), src) << "the previous model is current again";
  const auto p = copies(def, 1);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(pts(p[0], 2)[0], 10.0, 1e-6);
  EXPECT_NEAR(pts(p[0], 2)[1], 22.0, 1e-6);
  const auto c = copies(def, 3);
  ASSERT_EQ(c.size(), 1u);
  const auto cv = pts(c[0], 5);
  EXPECT_NEAR(cv[0], 8.0, 1e-6);
  EXPECT_NEAR(cv[1], 22.0, 1e-6);
  EXPECT_NEAR(cv[2], 1.0, 1e-6);
  // The source remembers its definition: a second copy gives it again and copies nothing.
  ELEM_REF ref{0, 0};
  mf_getcopyref(s, ref, st);
  EXPECT_EQ(ref.off, def.off);
  ELEM_REF again{0, 0};
  sym_merge(0, s, 0, P, MD_SLOT_ALIAS, again, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(again.off, def.off);
  EXPECT_EQ(copies(def, 1).size(), 1u);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

TEST_F(SymMerge, IdentityViewAndPlacementCopyWithoutMapping) {
  const ELEM_REF s = record();
  make(src, s, 1, {0.1234567, 7.5});
  double id[5] = {0, 0, 1, 0, 1};
  ELEM_REF def{0, 0};
  int32_t st = -1;
  sym_merge(0, s, 0, id, MD_SLOT_ALIAS, def, st);
  ASSERT_EQ(st, 0);
  const auto p = copies(def, 1);
  ASSERT_EQ(p.size(), 1u);
  // 0.1234567 has no exact binary form and is compared after rounding to float; 7.5 has one and
  // must match exactly.
  EXPECT_FLOAT_EQ(static_cast<float>(pts(p[0], 2)[0]), 0.1234567f);
  EXPECT_EQ(pts(p[0], 2)[1], 7.5);
}

TEST_F(SymMerge, MirroredNestedInstance) {
  // The record places another record of its model at (2, 3); that one holds a point at
  // its origin.
  const ELEM_REF inner = record();
  make(src, inner, 1, {0.0, 0.0});
  const ELEM_REF outer = record();
  // The six values are the placement (origin, direction, scale) and a filler at position 5. The
  // next line overwrites the filler with the inner record's offset as an integer, which is how the
  // instance names what it places.
  const ELEM_REF inst = make(src, outer, 2001, {2, 3, 1, 0, 1, 0});
  el_putints(inst, 1, 5, &inner.off);
  const double k = 3.0, P[5] = {5, 7, 1, 0, k};
  ELEM_REF def{0, 0};
  int32_t st = -1;
  sym_merge(0, outer, 1, P, MD_SLOT_ALIAS, def, st);
  ASSERT_EQ(st, 0);
  const auto p = copies(def, 1);
  ASSERT_EQ(p.size(), 1u) << "the nested point is copied into the definition";
  // The nested point (0, 0) sits at (2, 3) in the outer record. With the mirror argument 1 the 3
  // counts downwards: 5 + 2 * 3 = 11 and 7 - 3 * 3 = -2.
  EXPECT_NEAR(pts(p[0], 2)[0], 5 + 2 * k, 1e-6);
  EXPECT_NEAR(pts(p[0], 2)[1], 7 - 3 * k, 1e-6);
  EXPECT_TRUE(copies(def, 2001).empty()) << "the followed instance itself is not copied";
  // Not followed with flag 2: the instance is copied as it is.
  ELEM_REF d2{0, 0};
  // A new outer record is needed: the first one already remembers its definition, and copying it
  // again would return that one without trying flag 2.
  const ELEM_REF outer2 = record();
  const ELEM_REF inst2 = make(src, outer2, 2001, {2, 3, 1, 0, 1, 0});
  el_putints(inst2, 1, 5, &inner.off);
  sym_merge(2, outer2, 0, P, MD_SLOT_ALIAS, d2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(copies(d2, 2001).size(), 1u);
  EXPECT_TRUE(copies(d2, 1).empty());
}

TEST_F(SymMerge, ASymbolThatPlacesItselfEnds) {
  const ELEM_REF s = record();
  make(src, s, 1, {1.0, 1.0});
  // The instance names the very record that holds it. Following it would add a second point, at
  // (2, 1), and then go round without end; the count of one below shows that the copy stops, and
  // it does so with status 0.
  const ELEM_REF inst = make(src, s, 2001, {1, 0, 1, 0, 1, 0});
  el_putints(inst, 1, 5, &s.off);
  const double id[5] = {0, 0, 1, 0, 1};
  ELEM_REF def{0, 0};
  int32_t st = -1;
  sym_merge(0, s, 0, id, MD_SLOT_ALIAS, def, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(copies(def, 1).size(), 1u);
}

TEST_F(SymMerge, RefusedFlagsAndPlainSourcesOfTheTarget) {
  const ELEM_REF s = record();
  make(src, s, 1, {1.0, 1.0});
  const double id[5] = {0, 0, 1, 0, 1};
  ELEM_REF def{0, 0};
  int32_t st = -1;
  sym_merge(SYM_MNEST2002 | SYM_MNONEST, s, 0, id, MD_SLOT_ALIAS, def, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(def.off, 0);
  // The next copy starts afresh.
  sym_merge(0, s, 0, id, MD_SLOT_ALIAS, def, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(def.off, 0);
  // A plain record of the symbol model copied into the symbol model itself.
  const ELEM_REF grp = make(MD_SLOT_ALIAS, def, 3018, {0.0});
  ELEM_REF d3{0, 0};
  sym_merge(0, grp, 0, id, MD_SLOT_ALIAS, d3, st);
  EXPECT_EQ(st, 708);
}

TEST_F(SymMerge, DimensionsTakeTheSessionUnits) {
  // stored is the unit code in the dimension before the copy, want the code after it. With upi
  // 25.4 a stored 4 becomes 1, and with 1.0 a stored 1 becomes 5; a stored 7 stays 7 although the
  // session's code is 5.
  struct Case {
    double upi;
    int32_t stored, want;
  } cases[] = {{25.4, 4, 1}, {1.0, 7, 7}, {1.0, 1, 5}, {2.54, 2, 2}};
  for (const Case& c : cases) {
    drwunits.upi = c.upi;
    const ELEM_REF s = record();
    const ELEM_REF d = make(src, s, 3015, {0.0}, 1);
    // The unit code fills the upper 16 bits: for a stored 4 the word is 4 * 65536 + 3 = 262147.
    // The copy may change the upper half alone.
    const int32_t w[2] = {static_cast<int32_t>(static_cast<uint32_t>(c.stored) << 16 | 3u), 0};
    int32_t st = 0;
    el_putsub(d, 102, 0, 3, 2, w, st);
    ASSERT_EQ(st, 0);
    const double id[5] = {0, 0, 1, 0, 1};
    ELEM_REF def{0, 0};
    sym_merge(0, s, 0, id, MD_SLOT_ALIAS, def, st);
    ASSERT_EQ(st, 0);
    const auto cp = copies(def, 3015);
    ASSERT_EQ(cp.size(), 1u) << c.upi;
    int32_t got[2] = {}, form = 0, nread = 0;
    el_propget(cp[0], 102, 0, 2, 0, form, got, nread, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(static_cast<uint32_t>(got[0]) >> 16, static_cast<uint32_t>(c.want)) << c.upi;
    EXPECT_EQ(got[0] & 0xFFFF, 3) << "the lower half is kept";
  }
}

TEST_F(SymMerge, ViewByViewIntoAGivenDefinition) {
  const ELEM_REF a = record();
  make(src, a, 1, {1.0, 2.0});
  const ELEM_REF b = record();
  make(src, b, 1, {3.0, 4.0});
  make(src, b, 1, {5.0, 6.0});
  ELEM_REF def{0, 0};
  int32_t pos = 0, st = -1;
  el_createfull(1, MD_SLOT_ALIAS, def, pos, st);
  ASSERT_EQ(st, 0);
  // h is neither source nor target here. Making it current lets the check after the call show that
  // the caller's model is selected again.
  md_select(h);
  sym_mergeviews(SYM_MDEFGIVEN | SYM_MNONEST, src, def, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(copies(def, 1).size(), 3u);
  EXPECT_EQ(md_curhdl(), h);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

TEST_F(SymMerge, ViewsWithoutDefinitionTakeOrMakeTheTargetViewOfTheirName) {
  // A loaded model whose only view is named "SEC " (placed), and a target with its main
  // view "PV  ".
  int32_t st = 0;
  mf_newdrw(4, 0, "Src", st);
  ASSERT_EQ(st, 0);
  mf_newdrw(3, 0, "Dst", st);
  ASSERT_EQ(st, 0);
  md_select(4);
  ELEM_REF sec{0, 0};
  mf_eachelem(4, [&](const ELEM_REF& e) {
    if (el_gettype(e) == 20600) sec = e;
    return sec.off == 0;
  });
  ASSERT_NE(sec.off, 0);
  int32_t word = 0;
  std::memcpy(&word, "SEC ", 4);
  el_subset(sec, 3, 0, 0, 1, &word, st);
  ASSERT_EQ(st, 0);
  const double place[5] = {5, 6, 0, 1, 2};
  ELEM_REF p2000{0, 0};
  mf_find2000(sec, p2000);
  ASSERT_NE(p2000.off, 0);
  el_putpts(p2000, 5, 0, place);
  // The call below names just the source, slot 4; the target is the current model, so slot 3 has
  // to be selected first.
  md_select(3);
  ELEM_REF def{0, 0};
  sym_mergeviews(SYM_MNONEST, 4, def, st);
  EXPECT_EQ(st, 0);
  // The target now has a view "SEC " with the source view's placement; its placement
  // record is not shown.
  ELEM_REF made{0, 0};
  mf_eachelem(3, [&](const ELEM_REF& e) {
    // The zeros end the four-character name and also keep elements of other types out: el_getname4
    // is skipped for them, s2 stays 0, and three zero bytes do not equal SEC. Comparing three
    // characters leaves the trailing blank out of the test.
    char n[5] = {};
    ELEM_REF x = e;
    int32_t s2 = 0;
    if (el_gettype(e) == 20600) el_getname4(2, n, x, s2);
    if (s2 == 0 && std::string(n, 3) == "SEC") made = e;
    return made.off == 0;
  });
  ASSERT_NE(made.off, 0);
  double got[5];
  el_viewplace(made, got);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(got[k], place[k], 1e-12) << k;
  ELEM_REF first{0, 0};
  mf_find2000(made, first);
  ASSERT_NE(first.off, 0);
  EXPECT_EQ(el_getdisp(first), 0);
  EXPECT_EQ(md_check(3), "");
}

// Data-block values (code, 0) of plain words.
void put_value(const ELEM_REF& e, int32_t code, int32_t v) {
  int32_t st = 0;
  el_putblock(e, code, 0, 1, &v, st);
  if (st != 0) mf_upg_tbl(e, code, 0, 0, 3, 1, &v, st);
  // A fatal assertion inside a helper leaves the helper and not the test, so the test goes on
  // after a failed write.
  ASSERT_EQ(st, 0);
}

TEST_F(SymMerge, ParametricDefinitionsByNumber) {
  const ELEM_REF a = record(), b = record(), c = record();
  // Code 7 carries the definition's number, code 10 the value returned in v10, and code 9 the
  // offset of the record returned in set. b and c share number 4, so the search has to choose.
  put_value(a, 7, 3);
  put_value(b, 7, 4);
  put_value(b, 10, 77);
  put_value(b, 9, a.off);
  put_value(c, 7, 4);
  ELEM_REF def{0, 0}, set{0, 0};
  int32_t v10 = 0, st = -1;
  sym_findparam(src, 4, def, v10, set, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(def.off, b.off) << "the first of the two";
  EXPECT_EQ(v10, 77);
  EXPECT_EQ(set.off, a.off);
  sym_findparam(src, 5, def, v10, set, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(def.off, 0);
  sym_findparam(src, -1, def, v10, set, st);
  EXPECT_EQ(st, 1) << "no type-info record";
}

TEST_F(SymMerge, ParametricCopiesKeepTheirCoordinates) {
  const ELEM_REF s = tm_newelem(src, 20502, 0, 0);
  const ELEM_REF l = tm_newelem(src, 11008, 0, 8);
  const double lv[8] = {1, 2, 3, 0, 0, 1, -1, 1};
  el_putpts(l, 8, 0, lv);
  ELEM_REF def{0, 0};
  int32_t pos = 0, st = 0;
  el_createfull(1, MD_SLOT_ALIAS, def, pos, st);
  ASSERT_EQ(st, 0);
  // Three axes and an origin: a quarter turn about z and a shift. Mapping would take a point (1,
  // 2, 3) to (8, 21, 33), so unchanged values below show that the placement is not applied to the
  // coordinates.
  const double P[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  md_select(src);
  sym_mergeset(1, s, P, MD_SLOT_ALIAS, def, st);
  EXPECT_EQ(st, 0);
  // The copier places no kind-less record in a view: look for it in the whole target.
  std::vector<ELEM_REF> cp;
  mf_eachelem(MD_SLOT_ALIAS, [&](const ELEM_REF& e) {
    if (el_gettype(e) == 11008) cp.push_back(e);
    return true;
  });
  ASSERT_EQ(cp.size(), 1u);
  EXPECT_EQ(pts(cp[0], 8), std::vector<double>(lv, lv + 8));
  EXPECT_EQ(md_curhdl(), src);
}

TEST_F(SymMerge, APlacedScaledMirroredSymbolIsCopiedAndRelinked) {
  // Two lines meeting at the origin (in normal form) with an angle dimension on them, a
  // point and a circle; the symbol copy runs the model copy's map and relinking.
  ELEM_REF rec = record();
  // A line is stored as its unit normal, its distance from the origin and its two end parameters.
  // l1 has normal (0, 1) and runs from (0, 0) to (2, 0); l2 has normal (-1, 0) and runs along y.
  const ELEM_REF l1 = make(src, rec, 2, {0, 1, 0, 0, 2}), l2 = make(src, rec, 2, {-1, 0, 0, 0, 2});
  const ELEM_REF dim = make(src, rec, 3015, {0.0}, 8);
  make(src, rec, 1, {1.0, 1.0});
  make(src, rec, 3, {1.0, 0.0, 0.5, 0.0, 2 * 3.141592653589793});
  const ELEM_REF pair[2] = {l1, l2};
  int32_t st = 0;
  // The order of the pair matters: the dimension lists l1 before l2, with sides 1 and 2, and the
  // copy is checked for the reverse of both.
  el_linkvset(3, 0, dim, 2, 0, pair, st);
  ASSERT_EQ(st, 0);
  el_set34010(dim, 1, 2, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(md_check(src), "");
  // Placed at (10, 20), turned a quarter, three times the size, mirrored.
  const double P[5] = {10, 20, 0, 1, 3};
  ELEM_REF def{0, 0};
  st = -1;
  sym_merge(0, rec, 1, P, MD_SLOT_ALIAS, def, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(def.off, 0);
  EXPECT_EQ(md_curhdl(), src);
  EXPECT_EQ(mf_vsmap.entries, nullptr) << "the outermost copy ends with the relinking pass";
  auto near = [](const double* v, const std::vector<double>& want, const char* what) {
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(v[i], want[i], 1e-9) << what << i;
  };
  // (x, y) -> (10 - 3 y, 20 + 3 x).
  const auto pts = copies(def, 1);
  ASSERT_EQ(pts.size(), 1u);
  double p[2];
  el_getpts(pts[0], 2, 0, p);
  near(p, {7.0, 23.0}, "point");
  const auto lines = copies(def, 2);
  ASSERT_EQ(lines.size(), 2u);
  double sp[3], ep[3], t0[3], t1[3];
  el_geom(lines[0], sp, ep, t0, t1, st);
  near(sp, {10.0, 20.0}, "line start");
  near(ep, {10.0, 26.0}, "line end");
  // The mirrored circle is turned about its placed centre and its radius scaled.
  const auto circ = copies(def, 3);
  ASSERT_EQ(circ.size(), 1u);
  double cv[3];
  el_getpts(circ[0], 3, 0, cv);
  near(cv, {10.0, 23.0, 1.5}, "circle");
  // The dimension's copy measures the lines' copies, not the source's lines; mirroring
  // exchanges its two sides.
  const auto dims = copies(def, 3015);
  ASSERT_EQ(dims.size(), 1u);
  auto partners = [](const ELEM_REF& e) {
    std::vector<ELEM_REF> r(2);
    int32_t s2 = 0;
    el_getviewsub(34001, 0, e, 2, 0, r.data(), s2);
    return std::vector<int32_t>{r[0].off, r[1].off};
  };
  const std::vector<int32_t> got = partners(dims[0]);
  EXPECT_EQ(got, (std::vector<int32_t>{lines[1].off, lines[0].off}));
  int32_t a = 0, b = 0;
  el_get34010(dims[0], a, b, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(partners(dim), (std::vector<int32_t>{l1.off, l2.off})) << "the source is kept";
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
  EXPECT_EQ(md_check(src), "");
  // A second, unmirrored copy of another symbol starts a map of its own.
  const ELEM_REF rec2 = record();
  make(src, rec2, 1, {2.0, 0.0});
  ELEM_REF def2{0, 0};
  sym_merge(0, rec2, 0, P, MD_SLOT_ALIAS, def2, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(copies(def2, 1).size(), 1u);
  el_getpts(copies(def2, 1)[0], 2, 0, p);
  near(p, {10.0, 26.0}, "second point");
  EXPECT_EQ(mf_vsmap.entries, nullptr);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

}  // namespace

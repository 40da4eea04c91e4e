// The set point, the conic with a tail of its own or of another element, the polyline with
// end lines (type 3014) and its builders, the instance record helper and the model's marker
// element of the import.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/dtingeom.h"
#include "datatran/import/dtmarker.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/weight.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/upgrade/mfupgw.h"
#include "modelfile/views/mfvset.h"
#include "tavrin.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  int32_t w = 0;
  dt_dbl2hfp(x, w);
  return static_cast<uint32_t>(w);
}

std::vector<double> values(const ELEM_REF& e) {
  int32_t type = 0, sub = 0, disp = 0, n = 0;
  el_gethdr(e, type, sub, disp, n);
  std::vector<double> v(static_cast<size_t>(n > 0 ? n : 0));
  if (n > 0) el_getpts(e, n, 0, v.data());
  return v;
}

void expect_values(const std::vector<double>& got, const std::vector<double>& want, double tol = 1e-5) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol) << k;
}

class DtPolyRef : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
  }
  const int32_t info[8] = {0, 0, 1, 0, 0, 0, 0, 0};
  // A line element of length 6 (start segment) or 7 (end line) with its 5 reals.
  static void seg(Writer& w, int32_t len, double nx, double ny, double c, double s1, double s2) {
    std::vector<uint32_t> d = {r1(nx), r1(ny), r1(c), r1(s1), r1(s2)};
    if (len == 7) d.push_back(0);
    w.elemv(0, 2, 0, d);
  }
};

TEST_F(DtPolyRef, APointOfASetLayerJoinsTheLayersSet) {
  // A drawing as the drawing start makes it, with its main view current.
  store_start();
  char name[21] = {};  // 20 characters, ended by a NUL
  std::memset(name, ' ', 20);
  int32_t st = 0;
  mf_readdrw(1, 0, name, st);
  ASSERT_EQ(st, 0);
  md_select(1);
  DTIMP.model = 1;
  const ELEM_REF view{1, md_recptr(1)[MR_MAINVIEW]};
  ASSERT_NE(view.off, 0);
  DTIMP.view[0] = view;
  ELEM_REF set{0, 0};
  int32_t pos = 0;
  el_create_std(set, pos, st);
  ASSERT_EQ(st, 0);
  DTIMP.set[1] = set;
  Writer w;
  const int32_t p = w.elem(2, 1, -1, {r1(3), r1(4)});
  w.finish();
  ELEM_REF e{0, 0};
  dt_indisp(p, e, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(e.off, 0);
  EXPECT_EQ(el_gettype(e), 1);
  EXPECT_EQ(el_getsubtype(e), 1);
  EXPECT_EQ(el_fontof(e), 0);
  expect_values(values(e), {3, 4});
  ELEM_REF first{0, 0};
  mf_vsfirst(set, first);
  EXPECT_EQ(first.off, e.off) << "the point is held by the set through the view-set relation";
}

TEST_F(DtPolyRef, ConicsWithTheirOwnTailAndAReferredOne) {
  // Length 10: reals 2-5 and the 3 reals from data word 7.
  Writer w;
  const int32_t own = w.elem(0, 10, 0, {10, r1(1), r1(2), r1(3), r1(4), 0, r1(5), r1(6), r1(7)});
  // Length 8: data word 6 refers to the tail element (length 9: 2 reals from its word 7).
  const int32_t at = w.pos;
  const int32_t tail = at + 8;
  const uint32_t stored = static_cast<uint32_t>(tail - kFirst + DT_REFBIAS);
  w.elem(0, 10, 0, {10, r1(11), r1(12), r1(13), r1(14), stored, r1(99)});
  w.elem(0, 10, 0, {10, 0, 0, 0, 0, 0, r1(15), r1(16)});
  // Length 8 whose reference names no element start of length 7 or more.
  const int32_t bad = w.elem(0, 10, 0, {10, r1(1), r1(1), r1(1), r1(1), static_cast<uint32_t>(DT_REFBIAS + 60000), 0});
  w.finish();
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_inconic(0, 800080, own, 10, info, e, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(e.off, 0);
  EXPECT_EQ(el_gettype(e) * 100 + el_getsubtype(e), 1203);
  expect_values(values(e), {1, 2, 3, 4, 5, 6, 7});
  dt_inconic(0, 800080, at, 8, info, e, st);
  EXPECT_EQ(st, 100) << "a referred tail ends with 100 even when the conic was made";
  ASSERT_NE(e.off, 0);
  expect_values(values(e), {11, 12, 13, 14, 15, 16});
  marker();
  dt_inconic(0, 800080, bad, 8, info, e, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(last(), "DTR0107W");
}

TEST_F(DtPolyRef, PolylineWithTwoEndLines) {
  // Two start segments along y = 0 from x = 0 to 10 and 10 to 20 (normal (0, -1): c = 0,
  // u = (-1, 0), so s = -x); an end line near the start, one near the end.
  double upi = 1.0;
  chunit(&upi);
  Writer w;
  const int32_t p = w.pos;
  w.raw(0);  // the header, written below
  w.raw(0);
  const int32_t first = w.pos;
  seg(w, 6, 0, -1, 0, 0, -10);
  w.raw(0);
  w.raw(0);
  seg(w, 6, 0, -1, 0, -10, -20);
  w.raw(0);
  w.raw(0);
  // End line across the start: the vertical x = 0 from (0, -1) to (0, 1): normal (1, 0), c = 0,
  // u = (0, -1), s = -y: s1 = 1, s2 = -1; its s1 point (0, -1) lies next to P(0).
  seg(w, 7, 1, 0, 0, 1, -1);
  seg(w, 7, 1, 0, 20, 1, -1);  // the same at x = 20: next to P(n)
  const int32_t len = w.pos - p;
  setword(p, hdr(1, 5, 8, 0, len));
  setword(p + 1, 0x80010000u | static_cast<uint32_t>(first - p));
  w.finish();
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_inpolyref(0, 800090, p, info, e, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(e.off, 0);
  EXPECT_EQ(el_gettype(e) * 100 + el_getsubtype(e), 301401);
  ELEM_REF poly{0, 0}, l13{0, 0}, l14{0, 0};
  el_parts3014(e, poly, l13, l14, st);
  ASSERT_NE(poly.off, 0);
  ASSERT_NE(l13.off, 0);
  ASSERT_NE(l14.off, 0);
  EXPECT_EQ(el_gettype(poly) * 100 + el_getsubtype(poly), 2103);
  EXPECT_EQ(el_fontof(poly), 9);
  expect_values(values(poly), {0, 0, 0, 10, 0, 20, 0});
  // Reversed and extended at its far end by 0.3 units per inch: (-1, -0, -0, -(-1 + 0.3), -1).
  expect_values(values(l13), {-1, 0, 0, 1 - 0.3, -1});
  expect_values(values(l14), {-1, 0, -20, 1 - 0.3, -1});
  EXPECT_EQ(el_getsubtype(l13), 13);
  EXPECT_EQ(el_getsubtype(l14), 14);
}

TEST_F(DtPolyRef, TwentyOneStartSegmentsAndSubElementsOutsideTheRecord) {
  Writer w;
  const int32_t p = w.pos;
  w.raw(0);
  w.raw(0);
  const int32_t first = w.pos;
  for (int i = 0; i < 21; ++i) {
    seg(w, 6, 0, -1, 0, -i, -(i + 1));
    w.raw(0);
    w.raw(0);
  }
  const int32_t len = w.pos - p;
  setword(p, hdr(1, 5, 8, 0, len));
  setword(p + 1, 0x80010000u | static_cast<uint32_t>(first - p));
  w.finish();
  ELEM_REF e{0, 0};
  int32_t st = -1;
  marker();
  dt_inpolyref(0, 800090, p, info, e, st);
  EXPECT_EQ(st, 100) << "707 from the builder, reported";
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(last(), "DTR0107W");
  // The first sub-element's offset points past the record: nothing is read from there.
  setword(p, hdr(1, 5, 8, 0, 4));
  marker();
  dt_inpolyref(0, 800090, p, info, e, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(last(), "DTR0107W");
}

TEST_F(DtPolyRef, BuildersOfThePolylineReference) {
  const double pts[6] = {0, 0, 1, 0, 1, 0.00005};
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_mk3014(2, pts, e, st);
  EXPECT_EQ(st, 4) << "two consecutive points within 0.0001";
  std::vector<double> many(44, 0.0);
  for (int i = 0; i < 22; ++i) many[static_cast<size_t>(2 * i)] = i;
  dt_mk3014(21, many.data(), e, st);
  EXPECT_EQ(st, 707);
  dt_mk3014(1, pts, e, st);
  ASSERT_EQ(st, 0);
  // Equal distances make a start line; a second start line is not added.
  const int32_t d13[8] = {2, 13, 1, 0, 0, 0, 34, 0};
  const double v[5] = {1, 0, 0, 1, -1};
  ELEM_REF a{0, 0}, b{0, 0}, c{0, 0};
  int32_t id = 0;
  el_newrec(d13, 5, v, id, a, st);
  el_newrec(d13, 5, v, id, b, st);
  dt_add3014ln(e, a, ELEM_REF{0, 0}, st);
  EXPECT_EQ(st, 0);
  dt_add3014ln(e, b, ELEM_REF{0, 0}, st);
  ELEM_REF poly{0, 0}, l13{0, 0}, l14{0, 0};
  el_parts3014(e, poly, l13, l14, st);
  EXPECT_EQ(l13.off, a.off);
  const int32_t d14[8] = {2, 14, 1, 0, 0, 0, 34, 0};
  el_newrec(d14, 5, v, id, c, st);
  dt_add3014ln(e, ELEM_REF{0, 0}, c, st);
  el_parts3014(e, poly, l13, l14, st);
  EXPECT_EQ(l14.off, c.off);
  dt_add3014ln(poly, a, c, st);
  EXPECT_EQ(st, 12) << "not a polyline reference";
}

TEST_F(DtPolyRef, InstanceRecords) {
  // A container whose first member is not an instance record.
  const double pts[4] = {0, 0, 5, 0};
  ELEM_REF line{0, 0};
  int32_t st = 0;
  dt_mk3014(1, pts, line, st);
  ASSERT_EQ(st, 0);
  const double a[2] = {7, 8}, b[1] = {9};
  dt_putinst(line, 2, -1, a, st);
  EXPECT_EQ(st, 0);
  int32_t w0 = 0;
  el_getwords(line, 1, 0, &w0);
  const ELEM_REF inst{line.hdl, w0};
  ASSERT_EQ(el_gettype(inst), 3009) << "the record is at the front of the member list";
  expect_values(values(inst), {7, 8});
  dt_putinst(line, 1, 1, b, st);
  EXPECT_EQ(st, 0);
  expect_values(values(inst), {7, 9, 8});
  // Types 0 and 3012 are left alone.
  const int32_t dg[8] = {3012, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF grp{0, 0};
  int32_t idx = 0;
  el_create(dg, 2, grp, idx, st);
  int32_t before[2] = {};
  el_getwords(grp, 2, 0, before);
  dt_putinst(grp, 2, -1, a, st);
  int32_t after[2] = {};
  el_getwords(grp, 2, 0, after);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
}

// A marker record: display state s, bound h, the integer words, two reals and the lists.
int32_t marker_record(Writer& w, int32_t s, int32_t h, int32_t len, double list = 1.5) {
  std::vector<uint32_t> d = {205, (static_cast<uint32_t>(s) << 16) | static_cast<uint32_t>(h),
                             (0u << 16) | 1u, r1(2.0), r1(3.0), (4u << 16) | 5u, (6u << 16) | 7u};
  while (static_cast<int32_t>(d.size()) + 1 < len) d.push_back(r1(list));
  return w.elemv(0, 9, 0, d);
}

TEST_F(DtPolyRef, TheMarkerRecord) {
  struct Case {
    const char* what;
    int32_t s, h, len;
    double list;
    int32_t status;
  } cases[] = {
      {"h = 8: empty first list", 0, 8, 11, 1.5, 2},
      {"display state 2", 2, 9, 11, 1.5, 2},
      {"a list value of 0.0", 0, 9, 11, 0.0, 2},
      {"lists over 20 values", 0, 30, 32, 1.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt_recstart();
    Writer w;
    const int32_t p = marker_record(w, c.s, c.h, c.len, c.list);
    w.finish();
    int32_t f[6];
    dt_hdrbits(p, f);
    ELEM_REF e{0, 0};
    int32_t st = -1;
    dt_inmarker(0, 800076, f, p, info, e, st);
    EXPECT_EQ(st, c.status);
    ELEM_REF have{0, 0};
    md_rootent12(0, have);
    EXPECT_EQ(have.off, 0);
  }
  // h = 9 and L = 11: one real in the first list, two in the second, nine values.
  dt_recstart();
  Writer w;
  const int32_t p = marker_record(w, 1, 9, 11);
  const int32_t p2 = marker_record(w, 0, 9, 12, 4.5);
  w.finish();
  int32_t f[6];
  dt_hdrbits(p, f);
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_inmarker(0, 800076, f, p, info, e, st);
  ASSERT_EQ(st, 0);
  ELEM_REF have{0, 0};
  md_rootent12(0, have);
  ASSERT_EQ(have.off, e.off);
  EXPECT_EQ(el_gettype(e), 2004);
  EXPECT_EQ(el_getdisp(e), 1);
  EXPECT_EQ(el_getcolor(e), -7);
  const std::vector<double> v = values(e);
  ASSERT_EQ(v.size(), 9u);
  EXPECT_NEAR(v[4], 2.0, 1e-6);
  EXPECT_NEAR(v[5], 3.0, 1e-6);
  for (size_t k = 6; k < 9; ++k) EXPECT_NEAR(v[k], 1.5, 1e-6);
  int32_t words[4] = {};
  el_getints(e, 4, 0, words);
  EXPECT_EQ(words[0], (1 << 16) | 8);
  EXPECT_EQ(words[1], 1);
  EXPECT_EQ(words[2], (4 << 16) | 5);
  EXPECT_EQ(words[3], (6 << 16) | 7);
  // Read back as the export reads it.
  int32_t block[DT_MARKBLOCK] = {};
  double reals[2], l1[DT_MARKLIST], l2[DT_MARKLIST];
  ELEM_REF r{0, 0};
  dt_markerel(1, r, block, reals, l1, l2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(block[3], 1);
  EXPECT_EQ(block[4], 2);
  // A second marker record: status 1, the first unchanged.
  dt_hdrbits(p2, f);
  dt_inmarker(0, 800076, f, p2, info, e, st);
  EXPECT_EQ(st, 1);
  expect_values(values(have), v);
  dt_markerel(7, r, block, reals, l1, l2, st);
  EXPECT_EQ(st, 1);
}

TEST_F(DtPolyRef, AMarkerInADoubleModelHoldsEighteenWords) {
  md_setflag88(h, 1);
  const int32_t block[DT_MARKBLOCK] = {0, 1, 2, 1, 2, 0, 0, 0, 0};
  const double reals[2] = {1, 2}, l1[1] = {3}, l2[2] = {4, 5};
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_putmarker(1, block, reals, l1, l2, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_datlen(e), 18);
  expect_values(values(e), values(e));
  const std::vector<double> v = values(e);
  ASSERT_EQ(v.size(), 9u);
  EXPECT_DOUBLE_EQ(v[8], 5.0);
  int32_t two = 2;
  dt_putmarker(two, block, reals, l1, l2, e, st);
  EXPECT_EQ(st, 1);
}

TEST_F(DtPolyRef, InViewModeOneTheMarkerGoesIntoTheOverlayModel) {
  const int32_t ov = tm_newmodel(MD_SLOT_OVERLAY);
  ASSERT_NE(ov, 0);
  md_select(h);
  md_ctl.ovmode = 1;
  int32_t block[DT_MARKBLOCK] = {1, 0, 1, 1, 1, 0, 0, 0, 0};
  double reals[2] = {1, 2}, l1[1] = {3}, l2[1] = {4};
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_markerel(3, e, block, reals, l1, l2, st);
  md_ctl.ovmode = 0;
  ASSERT_EQ(st, 0);
  EXPECT_EQ(e.hdl, ov);
  EXPECT_EQ(md_curhdl(), h) << "the current model comes back";
  ELEM_REF inuser{0, 0}, inov{0, 0};
  md_rootent12(h, inuser);
  md_rootent12(ov, inov);
  EXPECT_EQ(inuser.off, 0);
  EXPECT_EQ(inov.off, e.off);
}

}  // namespace

// Dimension components of the import: the full-circle rule of arcs, the end-code rules of
// type-3020 dimensions and of the ".kvz_datum" option, the split line with its piece, the
// mode-2 mark mapping, end codes without a translation, sub-elements of no component
// kind, and the compatibility approximation with its group made once per import.
#include "datatran/import/dtdimcomp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "annotation/txtquery.h"
#include "datatran/common/dtcom.h"
#include "datatran/dt_ebcdic.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtimp.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/mfrecmake.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  return hfp2(x).first;
}

class DtDimComp : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    dt_dimststart();
  }
  ELEM_REF dimension(int32_t type, int32_t kind) {
    ELEM_REF d{0, 0};
    int32_t rec = 0, st = 0;
    mf_upg_txt(type, kind, 3, rec, d, st);
    EXPECT_EQ(st, 0);
    return d;
  }
  // A sub-element of kind k and role code with the five reals, its end codes and further
  // data words.
  int32_t sub(int32_t k, int32_t role, const std::vector<double>& r, int32_t e1, int32_t e2,
              int32_t e3 = 0, const std::vector<uint32_t>& more = {}) {
    dt_recstart();
    Writer w;
    std::vector<uint32_t> d;
    for (double x : r) d.push_back(r1(x));
    d.push_back((static_cast<uint32_t>(e1) << 24) | (static_cast<uint32_t>(e2) << 16) |
                (static_cast<uint32_t>(e3) << 8));
    d.insert(d.end(), more.begin(), more.end());
    const int32_t p = w.pos;
    w.raw(hdr(1, 1, k, role, static_cast<int32_t>(d.size()) + 1));
    for (uint32_t x : d) w.raw(x);
    w.finish();
    return p;
  }
  static std::vector<ELEM_REF> comps(const ELEM_REF& dim) {
    std::vector<ELEM_REF> r(static_cast<size_t>(el_datlen(dim)));
    if (!r.empty()) el_getrefs(dim, static_cast<int32_t>(r.size()), 0, r.data());
    std::vector<ELEM_REF> out;
    for (const ELEM_REF& e : r)
      if (e.off != 0) out.push_back(e);
    return out;
  }
  static std::vector<double> vals(const ELEM_REF& e) {
    std::vector<double> v(5);
    el_getpts(e, 5, 0, v.data());
    return v;
  }
  static std::pair<int32_t, int32_t> marks(const ELEM_REF& e) {
    ELEM_INFO hi{};
    int32_t n = 0;
    el_unpack(e, hi, n);
    return {hi.w[6], hi.w[7]};
  }
  int32_t run(void (*part)(const int32_t&, const int32_t&, const int32_t&, const int32_t*,
                           const ELEM_REF&, int32_t&),
              int32_t mode, int32_t p, const ELEM_REF& dim) {
    int32_t h6[6];
    dt_hdrbits(p, h6);
    int32_t st = -9;
    part(mode, 800108, p, h6, dim, st);
    return st;
  }
};

TEST_F(DtDimComp, FullCircleArcs) {
  const ELEM_REF dim = dimension(3016, 9);
  ASSERT_EQ(run(dt_dimpart10, 2, sub(3, 10, {0, 0, 5, 0, 6.2828}, 0, 0), dim), 0);
  ASSERT_EQ(run(dt_dimpart10, 2, sub(3, 10, {0, 0, 5, 0, 6.28}, 0, 0), dim), 0);
  const std::vector<ELEM_REF> c = comps(dim);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(el_gettype(c[0]), 3);
  EXPECT_NEAR(vals(c[0])[4], 6.283185307179586, 1e-6);
  EXPECT_NEAR(vals(c[1])[4], 6.28, 1e-5);
}

TEST_F(DtDimComp, EndCodesOfType3020AndTheDatumOption) {
  struct Row {
    const char* what;
    int32_t mode, e1, e2;
    bool kvz;
    double t2;
    std::pair<int32_t, int32_t> want;
  };
  const Row rows[] = {
      {"130 and 2: the first loses its mark", 2, 130, 2, false, 10, {0, 3}},
      {"130 and 146: 128 off each", 2, 130, 146, false, 10, {3, 4}},
      {".kvz_datum on a zero-length line", 2, 1, 2, true, 0, {0, 0}},
      {".kvz_datum on a line of length", 2, 1, 2, true, 10, {1, 3}},
      {"option off", 2, 1, 2, false, 0, {1, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DTOPTS.kvzdatum = r.kvz ? 1 : 0;
    const ELEM_REF dim = dimension(3020, 1);
    ASSERT_EQ(run(dt_dimpart10, r.mode, sub(2, 10, {0, 1, 5, 0, r.t2}, r.e1, r.e2), dim), 0);
    const std::vector<ELEM_REF> c = comps(dim);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(marks(c[0]), r.want);
  }
  DTOPTS.kvzdatum = 0;
}

TEST_F(DtDimComp, SplitLinesAndMode2Marks) {
  // An 8-word role-15 line with extra code 3: the line to the split parameter and a piece.
  const ELEM_REF dim = dimension(3016, 1);
  ASSERT_EQ(run(dt_dimpart10, 2, sub(2, 15, {0, 1, 5, 0, 10}, 1, 2, 3, {r1(4)}), dim), 0);
  std::vector<ELEM_REF> c = comps(dim);
  ASSERT_EQ(c.size(), 2u);
  int32_t t = 0, s = 0;
  el_gettypes(c[0], t, s);
  EXPECT_EQ(t * 100 + s, 212);
  EXPECT_NEAR(vals(c[0])[3], 4, 1e-6);
  EXPECT_NEAR(vals(c[0])[4], 10, 1e-6);
  EXPECT_EQ(marks(c[0]), (std::pair<int32_t, int32_t>{0, 0}));
  EXPECT_NEAR(vals(c[1])[4], 4, 1e-6);
  EXPECT_EQ(marks(c[1]), (std::pair<int32_t, int32_t>{1, 12})) << "the extra code as second mark";
  // Extra code 4: the line stays whole.
  const ELEM_REF whole = dimension(3016, 1);
  ASSERT_EQ(run(dt_dimpart10, 2, sub(2, 15, {0, 1, 5, 0, 10}, 1, 2, 4, {r1(4)}), whole), 0);
  c = comps(whole);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NEAR(vals(c[0])[4], 10, 1e-6);
  // Mode 2: 41 and 12 become 41 and 50.
  const ELEM_REF m2 = dimension(3016, 1);
  ASSERT_EQ(run(dt_dimpart10, 2, sub(2, 10, {0, 1, 5, 0, 10}, 130, 3), m2), 0);
  EXPECT_EQ(marks(comps(m2)[0]), (std::pair<int32_t, int32_t>{41, 50}));
  // An end code without a translation.
  const ELEM_REF bad = dimension(3016, 1);
  EXPECT_EQ(run(dt_dimpart10, 0, sub(2, 10, {0, 1, 5, 0, 10}, 99, 1), bad), 1);
  EXPECT_EQ(last(), "DTR0284W");
  EXPECT_TRUE(comps(bad).empty());
  // A group-1 sub-element of kind 4 has no component.
  EXPECT_EQ(run(dt_dimpart10, 0, sub(4, 10, {0, 1, 5, 0, 10}, 1, 1), bad), 100);
  EXPECT_EQ(last(), "DTR0107W");
  EXPECT_TRUE(comps(bad).empty());
  // Another mode only reports the element.
  EXPECT_EQ(run(dt_dimpart10, 3, sub(2, 10, {0, 1, 5, 0, 10}, 1, 1), bad), -9);
  EXPECT_EQ(last(), "DTR0157W");
}

TEST_F(DtDimComp, ExtensionLineSubtypes) {
  const ELEM_REF dim = dimension(3020, 1);
  ASSERT_EQ(run(dt_dimpart20, 1, sub(2, 20, {1, 0, 1, 0, 5}, 0, 0), dim), 0);
  ASSERT_EQ(run(dt_dimpart20, 1, sub(2, 21, {1, 0, 3, 0, 5}, 0, 0), dim), 0);
  ASSERT_EQ(run(dt_dimpart40, 1, sub(2, 40, {1, 0, 3, 0, 5}, 0, 0), dim), 0);
  ASSERT_EQ(run(dt_dimpart50, 1, sub(2, 50, {1, 0, 3, 0, 5}, 0, 0), dim), 0);
  const std::vector<ELEM_REF> c = comps(dim);
  ASSERT_EQ(c.size(), 4u);
  const int32_t want[4] = {2, 3, 4, 5};
  for (size_t k = 0; k < 4; ++k) {
    int32_t t = 0, s = 0;
    el_gettypes(c[k], t, s);
    EXPECT_EQ(s, want[k]) << k;
  }
}

TEST_F(DtDimComp, CompatibilityApproximation) {
  const auto approximate = [&](int32_t type, int32_t kind) {
    const ELEM_REF dim = dimension(type, kind);
    dt_dimstclear();
    DTDIMST.group5 = 1;
    EXPECT_EQ(run(dt_dimpart40, 2, sub(2, 40, {1, 0, 3, 0, 5}, 0, 0), dim), 0);
    return dim;
  };
  const ELEM_REF a = approximate(3016, 1);
  EXPECT_EQ(el_gettype(a), 3015);
  EXPECT_EQ(DTDIMST.approx, 1);
  int32_t was = 0, form = 0, got = 0, st = 0;
  el_propget(a, 33000, 0, 1, 0, form, &was, got, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(was, 3016);
  const ELEM_REF grp = DTDIMST.approxgrp;
  ASSERT_NE(grp.off, 0);
  EXPECT_EQ(comps(grp).front().off, a.off);
  // A radius dimension stays as it came.
  const ELEM_REF radius = approximate(3016, 9);
  EXPECT_EQ(el_gettype(radius), 3016);
  // A second one reuses the group, the latest first.
  const ELEM_REF b = approximate(3022, 8);
  EXPECT_EQ(el_gettype(b), 3015);
  EXPECT_EQ(DTDIMST.approxgrp.off, grp.off);
  EXPECT_EQ(comps(grp).front().off, b.off);
  // A new import makes a new group.
  dt_dimststart();
  approximate(3022, 8);
  EXPECT_NE(DTDIMST.approxgrp.off, grp.off);
}

// A line group that carries a text: after the seven-word form the text part follows the
// end-mark word; after the eight-word form (an extra end code and the further real) it
// follows that real. Either way the text stands at its position along the line and holds
// its own characters.
TEST_F(DtDimComp, TheTextOfALineGroupFollowsItsLayout) {
  DTIMP.dflttxth = 2.5;
  DTIMP.txtbase = 1.0;
  DTCOM.txtprop[0] = DTCOM.txtprop[1] = DTCOM.txtprop[2] = 1.0f;
  struct Case {
    int32_t e3;      // extra end code; -1: the seven-word form
    double split;    // the further real of the eight-word form
    double t2;       // the line's second parameter as it comes back
    int32_t second;  // its second end mark
  };
  const Case cases[] = {{-1, 0.0, 10.0, 3}, {3, 7.0, 7.0, 12}, {4, 7.0, 10.0, 3}};
  // The line: normal (0, 1), distance 5, from 0 to 10, host end codes 2 and 2.
  const double nx = 0.0, ny = 1.0, d = 5.0, pos = 3.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e3);
    std::vector<uint32_t> more;
    if (c.e3 >= 0) more.push_back(r1(c.split));
    for (uint32_t w : {r1(1.5), 0x00001000u, r1(pos), 5u}) more.push_back(w);
    for (uint32_t w : ebcdic_words("AB", 4)) more.push_back(w);
    const ELEM_REF dim = dimension(3020, 1);
    ASSERT_EQ(
        run(dt_dimpart10, 2, sub(2, 10, {nx, ny, d, 0, 10}, 2, 2, std::max(c.e3, 0), more), dim),
        0);
    const std::vector<ELEM_REF> m = comps(dim);
    ASSERT_EQ(m.size(), 2u);
    int32_t t = 0, s = 0;
    el_gettypes(m[0], t, s);
    ASSERT_EQ(t * 100 + s, 100210) << "the text comes first";
    std::vector<TEXT16> text;
    ASSERT_TRUE(txt_querytext(m[0], text));
    std::string got;
    for (const TEXT16& u : text) {
      if (u.is_end()) break;
      got += static_cast<char>(u.value() & 0xFF);
    }
    EXPECT_EQ(got, "AB");
    int32_t types[2] = {0, 0}, a[TXT_ATTRWORDS] = {}, bytes = 0, st = 0;
    double pts[TXT_QPOINTS] = {};
    std::vector<TEXT16> room(TXT_TEXTMAX + 1);
    txt_query(0, m[0], types, pts, a, bytes, room, st);
    EXPECT_NEAR(pts[0], nx * d + ny * pos, 1e-5);
    EXPECT_NEAR(pts[1], ny * d - nx * pos, 1e-5);
    EXPECT_FLOAT_EQ(txt_real(a, 0), 1.5f);
    EXPECT_EQ(a[7], 5) << "the font word";
    EXPECT_NEAR(vals(m[1])[4], c.t2, 1e-6);
    EXPECT_EQ(marks(m[1]).second, c.second);
  }
}

}  // namespace

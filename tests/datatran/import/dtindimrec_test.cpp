// Dimension records of the import: a whole record with its sub-elements becomes a dimension
// with its components and its stored form; malformed sub-element lists, the two group-4
// lines, the role codes taken as group 1 and the datum markings with the keep option.
#include "datatran/import/dtindimrec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/words.h"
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

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  return hfp2(x).first;
}

struct Sub {
  int32_t kind;
  int32_t role;
  std::vector<uint32_t> words;  // data words
  int32_t len = -1;             // header length; -1 the words and the header
};

// A line sub-element of role code role: normal (0, 1), distance d, parameters 0 to 10, no
// end marks; with text the text part (size 2, position 3, font 5).
Sub line(int32_t role, double d, const std::string& text = "") {
  Sub s{2, role, {0, r1(1), r1(d), 0, r1(10), 0}};
  if (!text.empty()) {
    for (uint32_t w : {r1(2), 0x00001000u, r1(3), 5u}) s.words.push_back(w);
    for (uint32_t w : ebcdic_words(text, (text.size() + 3) / 4 * 4)) s.words.push_back(w);
  }
  return s;
}
Sub end_of_list() {
  return Sub{2, 60, {}};
}

class DtInDimRec : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    dt_dimststart();
    DTIMP.dflttxth = 2.5;
    DTIMP.txtbase = 1.0;
    DTCOM.txtprop[0] = DTCOM.txtprop[1] = DTCOM.txtprop[2] = 1.0f;
  }
  // The dimension element (code, form, offset L) with its sub-elements; further words after
  // the element (a continuation, say) when given. Returns its position.
  int32_t record(int32_t code, int32_t form, const std::vector<Sub>& subs, int32_t L = 8,
                 const std::vector<uint32_t>& after = {}, int32_t lenfix = 0) {
    dt_recstart();
    Writer w;
    std::vector<uint32_t> body;
    for (const Sub& s : subs) {
      const int32_t n = s.len < 0 ? static_cast<int32_t>(s.words.size()) + 1 : s.len;
      body.push_back(hdr(1, 0, s.kind, s.role, n));
      body.insert(body.end(), s.words.begin(), s.words.end());
    }
    const auto v1 = hfp2(12.5);
    std::vector<uint32_t> head = {
        (static_cast<uint32_t>(form) << 24) | (static_cast<uint32_t>(code) << 16) |
            static_cast<uint32_t>(L),
        r1(4), r1(6), 0, v1.first, v1.second, 0};
    while (static_cast<int32_t>(head.size()) + 1 < L) head.push_back(0);
    const int32_t p = w.pos;
    w.raw(hdr(1, 5, 8, 0,
              static_cast<int32_t>(head.size() + body.size()) + 1 + lenfix));
    for (uint32_t x : head) w.raw(x);
    for (uint32_t x : body) w.raw(x);
    for (uint32_t x : after) w.raw(x);
    w.finish();
    return p;
  }
  static std::vector<std::pair<int32_t, int32_t>> members(const ELEM_REF& dim) {
    std::vector<ELEM_REF> r(static_cast<size_t>(el_datlen(dim)));
    if (!r.empty()) el_getrefs(dim, static_cast<int32_t>(r.size()), 0, r.data());
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const ELEM_REF& e : r) {
      if (e.off == 0) continue;
      int32_t t = 0, s = 0;
      el_gettypes(e, t, s);
      out.emplace_back(t, s);
    }
    return out;
  }
  static int32_t count(const std::vector<std::pair<int32_t, int32_t>>& m, int32_t t, int32_t s) {
    int32_t n = 0;
    for (const auto& x : m) n += x.first == t && x.second == s ? 1 : 0;
    return n;
  }
};

TEST_F(DtInDimRec, AHorizontalDimensionWithItsComponentsAndStoredForm) {
  const int32_t p = record(1, 0, {line(10, 5, "12"), line(20, 0), line(21, 10), end_of_list()});
  ELEM_REF dim{0, 0};
  int32_t st = -9;
  dt_indimrec(0, 800106, p, nullptr, dim, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(dim.off, 0);
  int32_t t = 0, k = 0;
  el_gettypes(dim, t, k);
  EXPECT_EQ(t, 3020);
  EXPECT_EQ(k, 1);
  const auto m = members(dim);
  EXPECT_EQ(count(m, 2, 1), 1);
  EXPECT_EQ(count(m, 2, 2), 1);
  EXPECT_EQ(count(m, 2, 3), 1);
  EXPECT_EQ(count(m, 1002, 10), 1);
  EXPECT_EQ(count(m, 3009, 2), 0);  // the value group went into sub-records
  ELEM_REF grp{0, 0};
  el_owngroup(dim, grp);
  EXPECT_EQ(grp.off, 0);
}

TEST_F(DtInDimRec, RoleCodesBelowTenAndAboveSixtyNineAreDimensionLines) {
  for (int32_t role : {5, -3, 75}) {
    const int32_t p = record(1, 0, {line(role, 5, "7"), end_of_list()});
    ELEM_REF dim{0, 0};
    int32_t st = -9;
    dt_indimrec(0, 800106, p, nullptr, dim, st);
    ASSERT_EQ(st, 0) << role;
    EXPECT_EQ(count(members(dim), 2, 1), 1) << role;
  }
}

TEST_F(DtInDimRec, OnlyTheLastGroupFourLineIsConvertedAfterTheList) {
  const int32_t p = record(1, 0,
                           {line(40, 1), line(10, 5, "3"), line(41, 2), line(20, 0),
                            end_of_list()});
  ELEM_REF dim{0, 0};
  int32_t st = -9;
  dt_indimrec(0, 800106, p, nullptr, dim, st);
  ASSERT_EQ(st, 0);
  const auto m = members(dim);
  ASSERT_EQ(count(m, 2, 4), 1);
  std::vector<ELEM_REF> r(static_cast<size_t>(el_datlen(dim)));
  el_getrefs(dim, static_cast<int32_t>(r.size()), 0, r.data());
  for (const ELEM_REF& e : r) {
    int32_t t = 0, s = 0;
    if (e.off == 0) continue;
    el_gettypes(e, t, s);
    if (t == 2 && s == 4) {
      double d = 0;
      el_getpts(e, 1, 2, &d);
      EXPECT_DOUBLE_EQ(d, 2.0);  // the second one, role 41
    }
  }
}

TEST_F(DtInDimRec, MalformedSubElementListsFailWithoutADimension) {
  struct Row {
    const char* what;
    std::vector<Sub> subs;
    int32_t lenfix;
  };
  Sub zero = line(20, 0);
  zero.len = 0;
  Sub past = line(20, 0);
  past.len = 40;
  Sub neg = line(20, 0);
  neg.len = -5 & 0xFFFF;
  Sub conic{4, 10, {0, r1(1), r1(5), 0, r1(10), 0}};
  const Row rows[] = {
      {"length 0", {line(10, 5, "1"), zero, end_of_list()}, 0},
      {"past the end", {line(10, 5, "1"), past, end_of_list()}, 0},
      {"no group 6", {line(10, 5, "1"), line(20, 0)}, 0},
      {"group 6 outside the element", {line(10, 5, "1"), end_of_list()}, -1},
      {"group 1 of kind 4", {conic, end_of_list()}, 0},
  };
  for (const Row& r : rows) {
    const int32_t p = record(1, 0, r.subs, 8, {}, r.lenfix);
    ELEM_REF dim{1, 1};
    int32_t st = -9;
    dt_indimrec(0, 800106, p, nullptr, dim, st);
    EXPECT_TRUE(st == 100 || st == 101) << r.what << " " << st;
    EXPECT_EQ(dim.off, 0) << r.what;
  }
}

TEST_F(DtInDimRec, ASuspectDatumFailsUnlessFlaggedDimensionsAreKept) {
  DTCOM.keepflagged = 0;
  int32_t p = record(9, 0, {line(10, 5, "4"), line(20, 0), end_of_list()}, 11);
  ELEM_REF dim{0, 0};
  int32_t st = -9;
  dt_indimrec(0, 800106, p, nullptr, dim, st);
  EXPECT_TRUE(st == 100 || st == 101) << st;
  EXPECT_EQ(dim.off, 0);
  EXPECT_EQ(DTIMP.suspectdim, 1);
  EXPECT_EQ(DTDIMST.suspect, 0);

  DTIMP.suspectdim = 0;
  DTCOM.keepflagged = 1;
  DTCOM.flagcolour = 6;
  p = record(9, 0, {line(10, 5, "4"), line(20, 0), end_of_list()}, 11);
  st = -9;
  dt_indimrec(0, 800106, p, nullptr, dim, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(dim.off, 0);
  int32_t t = 0, k = 0;
  el_gettypes(dim, t, k);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(DTIMP.suspectdim, 1);
  EXPECT_EQ(el_getcolor(dim), 6);
}


// A sub-element property of the stored form: n words of code/sub, empty when none.
std::vector<int32_t> prop(const ELEM_REF& e, int32_t code, int32_t s, int32_t n) {
  std::vector<int32_t> v(static_cast<size_t>(n), 0);
  int32_t form = 0, nread = 0, st = 0;
  el_propget(e, code, s, n, 0, form, v.data(), nread, st);
  if (st != 0 || nread != n) return {};
  return v;
}

TEST_F(DtInDimRec, TheUnitCodeOfTheDrawingUnitsReachesTheStoredForm) {
  const double upi = drwunits.upi, pttol = drwunits.pttol;
  struct Row {
    double upi;
    int32_t code;
  };
  for (const Row& r : {Row{25.4, 1}, Row{1.0, 5}, Row{2.54, 2}, Row{10.0, 5}}) {
    drwunits.upi = r.upi;
    drwunits.pttol = r.upi * 0.0001 < 0.0001 ? 0.0001 : r.upi * 0.0001;
    const int32_t p = record(1, 0, {line(10, 5, "12"), end_of_list()});
    ELEM_REF dim{0, 0};
    int32_t st = -9;
    dt_indimrec(0, 800106, p, nullptr, dim, st);
    ASSERT_EQ(st, 0) << r.upi;
    const std::vector<int32_t> w = prop(dim, 102, 0, 2);
    ASSERT_EQ(w.size(), 2u) << r.upi;
    EXPECT_EQ(w[0] >> 16, r.code) << r.upi;
  }
  drwunits.upi = upi;
  drwunits.pttol = pttol;
}

TEST_F(DtInDimRec, TheRadialPointOfARadiusComesFromItsFirstSubElement) {
  Sub radial{2, 10, {r1(0.6), r1(0.8), r1(5), r1(2), r1(10), 0, r1(2), 0x00001000u, r1(3), 5u}};
  for (uint32_t w : ebcdic_words("R4", 4)) radial.words.push_back(w);
  const int32_t p = record(5, 0, {radial, end_of_list()});
  ELEM_REF dim{0, 0};
  int32_t st = -9;
  dt_indimrec(0, 800106, p, nullptr, dim, st);
  ASSERT_EQ(st, 0);
  int32_t t = 0, k = 0;
  el_gettypes(dim, t, k);
  EXPECT_EQ(t, 3020);
  EXPECT_EQ(k, 9);
  const std::vector<int32_t> w = prop(dim, 103, 0, 4);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_NEAR(word_getdbl(&w[0]), 0.6 * 5 + 0.8 * 2, 1e-5);
  EXPECT_NEAR(word_getdbl(&w[2]), 0.8 * 5 - 0.6 * 2, 1e-5);
}

TEST_F(DtInDimRec, TheRadialPointOfAnEightWordLineGroup) {
  // Mode 2, code 5, form 2: a radius of type 3016 whose first sub-element is a line group
  // of eight words (five reals, the end-mark word and r6) with its text elsewhere, as the
  // export writes a radius whose text stands at its shoulder. Byte 1 of the end-mark word
  // at 4 chooses r6; no choice takes the middle of r4 and r6. A group of seven words has no
  // r6: it counts as 0, and the next sub-element's header is not read for it.
  struct Row {
    uint32_t marks;
    bool eight;
    double along;  // the parameter of the radial point along the line
  };
  const double n[2] = {0.6, 0.8}, d = 5.0, r4 = 2.0, r6 = 7.0;
  for (const Row& r :
       {Row{0x00000400u, true, r6}, Row{0u, true, (r4 + r6) / 2.0}, Row{0x00000400u, false, 0.0}}) {
    Sub radial{2, 10, {r1(n[0]), r1(n[1]), r1(d), r1(r4), r1(10), r.marks}};
    if (r.eight) radial.words.push_back(r1(r6));
    const int32_t p = record(5, 2, {radial, line(50, 1, "R4"), end_of_list()});
    ELEM_REF dim{0, 0};
    int32_t st = -9;
    dt_indimrec(2, 800106, p, nullptr, dim, st);
    ASSERT_EQ(st, 0) << r.marks;
    int32_t t = 0, k = 0;
    el_gettypes(dim, t, k);
    EXPECT_EQ(t, 3016);
    EXPECT_EQ(k, 9);
    const std::vector<int32_t> w = prop(dim, 103, 0, 4);
    ASSERT_EQ(w.size(), 4u);
    // The point of parameter t on the line n.x = d is (nx d + ny t, ny d - nx t).
    EXPECT_NEAR(word_getdbl(&w[0]), n[0] * d + n[1] * r.along, 1e-5) << r.marks;
    EXPECT_NEAR(word_getdbl(&w[2]), n[1] * d - n[0] * r.along, 1e-5) << r.marks;
  }
}

TEST_F(DtInDimRec, ARadiusMarksItsFirstRoleFortyAsADimensionLine) {
  // Mode 2, code 5, form 2: a radius of type 3016. The end-mark word's top byte 4 chooses
  // r4, which makes the first role 40 a dimension line; byte 2 choosing r5 does not.
  struct Row {
    uint32_t marks;
    int32_t lines, fourths;
  };
  for (const Row& r : {Row{0x04000000u, 2, 0}, Row{0x00040000u, 1, 1}}) {
    Sub radial{2, 10, {r1(0.6), r1(0.8), r1(5), r1(2), r1(10), r.marks, r1(2), 0x00001000u,
                       r1(3), 5u}};
    for (uint32_t w : ebcdic_words("R4", 4)) radial.words.push_back(w);
    const int32_t p = record(5, 2, {radial, line(40, 1), end_of_list()});
    ELEM_REF dim{0, 0};
    int32_t st = -9;
    dt_indimrec(2, 800106, p, nullptr, dim, st);
    ASSERT_EQ(st, 0) << r.marks;
    int32_t t = 0, k = 0;
    el_gettypes(dim, t, k);
    EXPECT_EQ(t, 3016);
    const auto m = members(dim);
    EXPECT_EQ(count(m, 2, 1), r.lines) << r.marks;
    EXPECT_EQ(count(m, 2, 4), r.fourths) << r.marks;
  }
}

TEST_F(DtInDimRec, AFlaggedDatumFailsAndAnUnknownEndMarkDeletesTheDimension) {
  DTCOM.keepflagged = 0;
  int32_t p = record(10, 0, {line(10, 5, "4"), end_of_list()}, 8,
                     {hdr(0, 5, 15, 0, 2), 0xFE6F0000u});
  ELEM_REF dim{0, 0};
  int32_t st = -9;
  dt_indimrec(0, 800106, p, nullptr, dim, st);
  EXPECT_TRUE(st == 100 || st == 101) << st;
  EXPECT_EQ(dim.off, 0);
  EXPECT_EQ(DTIMP.suspectdim, 1);
  EXPECT_EQ(DTDIMST.flagged, 0);

  Sub bad = line(20, 0);
  bad.words[5] = 0xFAFA0000u;
  p = record(1, 0, {line(10, 5, "4"), bad, end_of_list()});
  st = -9;
  dt_indimrec(0, 800106, p, nullptr, dim, st);
  EXPECT_TRUE(st == 100 || st == 101) << st;
  EXPECT_EQ(dim.off, 0);
}


TEST_F(DtInDimRec, ADatumTextIsPlacedBesideItsExtensionLine) {
  DTCOM.keepflagged = 0;
  const int32_t p = record(9, 0, {line(10, 5, "4"), line(20, 0), end_of_list()});
  ELEM_REF dim{0, 0};
  int32_t st = -9;
  dt_indimrec(0, 800106, p, nullptr, dim, st);
  ASSERT_EQ(st, 0);
  std::vector<ELEM_REF> r(static_cast<size_t>(el_datlen(dim)));
  el_getrefs(dim, static_cast<int32_t>(r.size()), 0, r.data());
  ELEM_REF text{0, 0};
  for (const ELEM_REF& e : r) {
    int32_t t = 0, s2 = 0;
    if (e.off != 0) el_gettypes(e, t, s2);
    if (t == 1002) text = e;
  }
  ASSERT_NE(text.off, 0);
  int32_t types[2] = {0, 0}, a[TXT_ATTRWORDS] = {}, bytes = 0;
  double pts[TXT_QPOINTS] = {};
  std::vector<TEXT16> room(TXT_TEXTMAX + 1);
  txt_query(0, text, types, pts, a, bytes, room, st);
  EXPECT_EQ(a[11], 2);
  EXPECT_EQ(a[12], 2);
}

}  // namespace

// Property table rows written and read back over the form boundaries, rows that are not
// rows, and the total of picked rows placed with and without a heading.
#include "tasks/geometry/edtable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "base/arena.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/weight.h"
#include "modelfile/io/mfcompat.h"
#include "support/model_checker.h"
#include "tasks/geometry/edinq_fixture.h"
#include "tasks/geometry/edmass.h"
#include "tavrin.h"

namespace {

std::vector<int32_t> g_hilited;  // highlighted texts at each wait

class EdTable : public EdInq {
 protected:
  void SetUp() override {
    EdInq::SetUp();
    g_hilited.clear();
  }
  void TearDown() override {
    arena_fail_after(-1);
    ev_ldclear();
    int32_t force = 1, zero = 0, st = 0;
    scmpat(&force, &zero, &st);
  }
  // The text of the element as ASCII, trailing blanks removed.
  static std::string text_of(const ELEM_REF& e) {
    double at[2];
    std::array<int32_t, TXT_ATTRWORDS> attrs{};
    static TEXT16 t[TXT_TEXTMAX + 1];
    int32_t bytes = 0, st = -1;
    txt_getattr(at, attrs, bytes, t, e, st);
    std::string s;
    for (int32_t i = 0; i < TXT_TEXTMAX && !t[i].is_end(); ++i)
      s.push_back(static_cast<char>(t[i].value() < 128 ? t[i].value() : '?'));
    return s;
  }
  static ELEM_REF row(int32_t num, const std::array<double, 12>& v, double x, double y) {
    int32_t n = num, st = -1;
    double pos[2] = {x, y};
    ELEM_REF e{0, 0};
    ed_tablerow(1, n, const_cast<double*>(v.data()), pos, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static int32_t read(const ELEM_REF& e, int32_t& num, std::array<double, 12>& v, double* pos) {
    int32_t st = -1;
    ELEM_REF r = e;
    ed_tablerow(3, num, v.data(), pos, r, st);
    return st;
  }
  static void set_text(const ELEM_REF& e, const std::string& s) {
    std::vector<TEXT16> t;
    for (char c : s) t.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    t.push_back(TX_END);
    int32_t st = -1;
    txt_modtxent(3, e, nullptr, nullptr, nullptr, 0, t.data(), st);
    ASSERT_EQ(st, 0);
  }
  static ELEM_REF note(const std::string& s) {
    std::vector<TEXT16> t;
    for (char c : s) t.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    t.push_back(TX_END);
    const int32_t types[2] = {1002, 0};
    const double pts[6] = {50, 50, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    maktxt(1, types, pts, nullptr, t.data(), e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // Texts of type 1002 in the model, in array order.
  static std::vector<ELEM_REF> texts() {
    std::vector<ELEM_REF> out;
    const int32_t h = md_curhdl();
    const int32_t* rec = md_recptr(h);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      const ELEM_REF e{h, off};
      if (el_reflive(e) && el_gettype(e) == 1002) out.push_back(e);
    }
    return out;
  }
};

}  // namespace

TEST_F(EdTable, RowsWrittenAndReadBackOverTheFormBoundaries) {
  struct Row {
    double v;
    const char* field;  // the 12 characters written
  };
  // Value 1 (centroid x) takes the case; the others are plain.
  for (const Row& r :
       {Row{123456.0, "1.234560e+05"}, Row{99999.5, "99999.500000"}, Row{-10000.0, "-1.00000e+04"},
        Row{-0.00001, "   -0.000010"}, Row{0.0000005, "    0.000000"},
        Row{99999.9999996, "1.000000e+05"}, Row{-9999.9999996, "-1.00000e+04"},
        Row{0.00005, "5.000000e-05"}, Row{1.5, "    1.500000"}}) {
    SCOPED_TRACE(r.field);
    std::array<double, 12> v = {7.5, r.v, 2, 3, 4, 5, 6, 7, 8, 9, 2.5, 3};
    const ELEM_REF e = row(7, v, 0, 0);
    const std::string t = text_of(e);
    ASSERT_EQ(t.size(), 173u) << "[" << t << "]";
    EXPECT_EQ(t.substr(0, 5), " 7   ");
    EXPECT_EQ(t.substr(19, 2), "  ");
    EXPECT_EQ(t.substr(21, 12), r.field);
    int32_t num = 0;
    std::array<double, 12> back{};
    double pos[2];
    EXPECT_EQ(read(e, num, back, pos), 0);
    EXPECT_EQ(num, 7);
    const double want = std::fabs(r.v) < 1e-6 ? 0.0 : r.v;
    EXPECT_NEAR(back[1], want, std::fabs(want) * 1e-6 + 1e-6);
    EXPECT_DOUBLE_EQ(back[0], 7.5);
    EXPECT_DOUBLE_EQ(back[11], 3.0);
  }
}

TEST_F(EdTable, ModelFileModeDensityRowNumbersAndTotalRows) {
  std::array<double, 12> v = {1e7, 1, 2, 3, 4, 5, 6, 7, 8, 9, -2.0, 3};
  // Mode word 0: "e"; mode word 2: "E".
  ELEM_REF e = row(1, v, 0, 0);
  EXPECT_EQ(text_of(e).substr(7, 12), "1.000000e+07");
  EXPECT_EQ(text_of(e).substr(147, 12), std::string(12, ' ')) << "a negative density is blank";
  int32_t force = 1, two = 2, st = -1;
  scmpat(&force, &two, &st);
  ASSERT_EQ(st, 0);
  e = row(99, v, 0, 0);
  EXPECT_EQ(text_of(e).substr(0, 5), "99   ");
  EXPECT_EQ(text_of(e).substr(7, 12), "1.000000E+07");
  int32_t num = 0;
  std::array<double, 12> back{};
  double pos[2];
  EXPECT_EQ(read(e, num, back, pos), 0);
  EXPECT_EQ(num, 99);
  EXPECT_DOUBLE_EQ(back[0], 1e7);
  EXPECT_DOUBLE_EQ(back[10], -1.0) << "a blank density reads as -1";
  // A row number above 99 never widens the row.
  e = row(100, v, 0, 0);
  EXPECT_EQ(text_of(e).size(), 173u);
  EXPECT_EQ(text_of(e).substr(0, 5), " 1   ");
  // A total row: no number, status 3 with the values.
  e = row(0, v, 4, 5);
  EXPECT_EQ(text_of(e).substr(0, 5), "     ");
  EXPECT_EQ(read(e, num, back, pos), 3);
  EXPECT_DOUBLE_EQ(back[9], 9.0);
  EXPECT_DOUBLE_EQ(pos[0], 4.0);
  EXPECT_DOUBLE_EQ(pos[1], 5.0);
  // The number alone, and the heading.
  int32_t n = 42;
  double at[2] = {1, 1};
  ELEM_REF label{0, 0};
  ed_tablerow(2, n, v.data(), at, label, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(text_of(label), "42");
  ed_tablerow(0, n, v.data(), at, label, st);
  EXPECT_EQ(text_of(label).rfind("Row", 0), 0u);
  EXPECT_EQ(md_check(md_curhdl()), "");
}

// Texts that are no rows: shortened, letters in a field, junk after a number, another text;
// a mode that does nothing.
TEST_F(EdTable, TextsThatAreNoRows) {
  const std::array<double, 12> v = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const ELEM_REF e = row(3, v, 0, 0);
  const std::string good = text_of(e);
  std::string letters = good, junk = good;
  letters.replace(35, 12, "   abcdefghi");
  junk.replace(44, 3, "0x1");
  for (const std::string& s : {good.substr(0, 172), letters, junk, std::string("Hello")}) {
    SCOPED_TRACE(s);
    set_text(e, s);
    int32_t num = -5;
    std::array<double, 12> back{};
    back[0] = -7;
    double pos[2] = {-1, -1};
    EXPECT_EQ(read(e, num, back, pos), 2);
    EXPECT_EQ(num, -5) << "nothing set";
    EXPECT_EQ(back[0], -7);
  }
  int32_t num = 0, st = -1;
  double pos[2];
  ELEM_REF r = e;
  ed_tablerow(9, num, const_cast<double*>(v.data()), pos, r, st);
  EXPECT_EQ(st, 0);
}

namespace {

void record() {
  int32_t n = 0;
  const int32_t h = md_curhdl();
  const int32_t* rec = md_recptr(h);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    n += el_reflive(e) && el_gettype(e) == 1002 && el_getdisp(e) == 2;
  }
  g_hilited.push_back(n);
}

}  // namespace

TEST_F(EdTable, PickedRowsSummedAndPlaced) {
  ed_atwait = record;
  const std::array<double, 12> a = {2, 1, 1, 0, 3, 4, 5, 0.5, 0, 0, 7.8, 0.25};
  const std::array<double, 12> b = {6, 3, 1, 0, 1, 2, 3, 0.1, 0, 0, 7.8, 0.75};
  const std::array<double, 12> c = {1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 2.0, 0.5};
  const ELEM_REF ra = row(1, a, 0, 10), rb = row(2, b, 0, 9), rc = row(3, c, 0, 8);
  const ELEM_REF other = note("A note");
  const ELEM_REF pt = make(1, 0, {20.0, 20.0});
  pick(ra);
  pick(rb);
  pick(rc);
  pick(rc);           // deselected again
  pick(other);        // no row: 1266
  pick(pt);           // not a text: 25003
  plain(5, 1029, 1);  // sum a and b
  pick(rb);           // below row b, no heading
  // The second round: a alone, placed at a position with a heading; then c and a total.
  pick(ra);
  plain(5, 1029, 1);
  position(30, 30);
  pick(rc);
  pick(ra);
  plain(5, 1029, 1);
  pick(pt);  // at the point with a heading
  plain(5, 1015, 1);
  int32_t input = -1;
  const std::size_t before = texts().size();
  ed_proptable(input);
  EXPECT_EQ(input, 5);
  EXPECT_EQ(g_hilited[3], 3);
  EXPECT_EQ(g_hilited[4], 2) << "a selected row picked again is deselected";
  EXPECT_NE(ed_rows[5][1].find("not a row of a property table"), std::string::npos) << dump(5);
  EXPECT_NE(ed_rows[6][2].find("cannot be used here"), std::string::npos) << dump(6);
  const std::vector<ELEM_REF> t = texts();
  ASSERT_EQ(t.size(), before + 5) << "a total; a heading and a total; a heading and a total";
  // The sum of a and b below row b.
  int32_t num = -1;
  std::array<double, 12> s{};
  double pos[2];
  EXPECT_EQ(read(t[before], num, s, pos), 3);
  EXPECT_NEAR(pos[1], 9 - ed_rowstep(), 1e-6);
  EXPECT_DOUBLE_EQ(s[0], 8.0);
  EXPECT_DOUBLE_EQ(s[1], (2 * 1 + 6 * 3) / 8.0);
  EXPECT_DOUBLE_EQ(s[10], 7.8) << "one density";
  EXPECT_DOUBLE_EQ(s[11], 1.0);
  // Row a alone reproduces it, without its number; a heading above the position.
  EXPECT_EQ(text_of(t[before + 1]).rfind("Row", 0), 0u);
  EXPECT_EQ(read(t[before + 2], num, s, pos), 3);
  EXPECT_EQ(text_of(t[before + 2]).substr(5), text_of(ra).substr(5));
  EXPECT_NEAR(pos[0], 30.0, 1e-6);
  // Rows of two densities: a blank density column.
  EXPECT_EQ(read(t[before + 4], num, s, pos), 3);
  EXPECT_DOUBLE_EQ(s[10], -1.0);
  EXPECT_NEAR(pos[0], 20.0, 1e-6);
  EXPECT_EQ(g_hilited.back(), 0) << "the selection is emptied after placing";
  EXPECT_EQ(md_check(md_curhdl()), "");
}

TEST_F(EdTable, TotalRowsAreSummedAndTheHundredAndFirstPickIsIgnored) {
  const std::array<double, 12> a = {2, 1, 1, 0, 3, 4, 5, 0.5, 0, 0, 7.8, 0.25};
  const ELEM_REF total = row(0, a, 0, 0);
  pick(total);
  plain(6);
  int32_t input = -1;
  ed_proptable(input);
  EXPECT_EQ(input, 6);
  EXPECT_NE(ed_rows[1][1].find("A total row is summed"), std::string::npos) << dump(1);
  // 101 rows: the last pick leaves 1266 and is not taken.
  ed_rows.clear();
  std::vector<ELEM_REF> many;
  for (int32_t k = 0; k < 101; ++k) many.push_back(row(k % 99 + 1, a, 0, -k));
  for (const ELEM_REF& e : many) pick(e);
  ed_atwait = record;
  g_hilited.clear();
  plain(6);
  ed_proptable(input);
  EXPECT_EQ(g_hilited.back(), 100);
  EXPECT_NE(ed_rows.back()[1].find("not a row of a property table"), std::string::npos);
  EXPECT_EQ(ctx_pickstack.top >= 0, true);
}

TEST_F(EdTable, StoreFailureAtTheHeadingEmptiesTheSelection) {
  const std::array<double, 12> a = {2, 1, 1, 0, 3, 4, 5, 0.5, 0, 0, 7.8, 0.25};
  const ELEM_REF ra = row(1, a, 0, 10);
  int32_t force = 1, two = 2, st = -1;
  scmpat(&force, &two, &st);  // a mode that charges the model's size
  const int32_t keep = mf_ca.w[MF_CA_SIZELIM];
  static int32_t s_keep = 0;
  s_keep = keep;
  pick(ra);
  plain(5, 1029, 1);
  // At the placing wait the limit is set just above the size: the heading fails.
  LDINPUT in;
  in.cls = 2;
  in.at_wait = [] {
    ed_atpoint();
    mf_ca.w[MF_CA_SIZELIM] = md_getsize(md_curhdl()) + 1;
  };
  ed_points.push_back({30, 30});
  ev_ldpush(in);
  LDINPUT end;
  end.cls = 6;
  end.at_wait = [] {
    mf_ca.w[MF_CA_SIZELIM] = s_keep;
    ed_atinput();
  };
  ev_ldpush(end);
  ed_atwait = record;
  const std::size_t before = texts().size();
  int32_t input = -1;
  ed_proptable(input);
  mf_ca.w[MF_CA_SIZELIM] = keep;
  EXPECT_EQ(input, 6);
  EXPECT_EQ(texts().size(), before) << "nothing placed";
  EXPECT_EQ(g_hilited.back(), 0) << "the selection emptied";
  EXPECT_NE(ed_rows.back()[2].size(), 0u) << "the store's message shown";
}

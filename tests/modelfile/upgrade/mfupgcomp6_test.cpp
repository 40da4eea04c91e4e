// Composites below level 6: names out of name members, dimension members, the field codes
// of dimension texts and the date stamp of the model text.
#include "modelfile/upgrade/mfupgcomp6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "base/blkall.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/mfhdr.h"
#include "model/model.h"
#include "model/propblk.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

class MfUpgComp6 : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
    h = mf_testmodel(5);
    md_select(h);
  }
  // A dimension listing a text member with the given 8-bit text after its 9 attributes.
  ELEM_REF dim_with_text(const std::string& text, int32_t words) {
    ELEM_REF t = tm_newelem(h, 1002, 10, 9 + words);
    std::string s = text;
    s.resize(static_cast<std::size_t>(4 * words), ' ');
    el_putwords(t, words, 9, reinterpret_cast<const int32_t*>(s.data()));
    ELEM_REF d = tm_newelem(h, 3016, 7, 0);
    tm_addcomp(d, t);
    txt = t;
    return d;
  }
  std::string text_of(const ELEM_REF& t) {
    const int32_t n = el_datlen(t) - 9;
    std::string s(static_cast<std::size_t>(4 * n), ' ');
    el_getwords(t, n, 9, reinterpret_cast<int32_t*>(s.data()));
    return s;
  }
  int32_t h = 0;
  ELEM_REF txt{0, 0};
};

}  // namespace

TEST_F(MfUpgComp6, DimensionTextCodes) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"1\x10\x10"
       "2\x10"
       "3\x10\x10\x10",
       "1\x10"
       "23\x10"},  // three fields: two
      {"1\x10"
       "2\x10",
       "1\x10"
       "2\x10"},  // two stay
      {"\x07"
       "a\x07"
       "b\x08"
       "\x12"
       "c\x12\x13",
       "\x07"
       "a\x05"
       "b\x08"
       "\x12"
       "c{\x13"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    ELEM_REF d = dim_with_text(r.in, 4);
    int32_t st = 0;
    mf_upg_dimtext(d, st);
    EXPECT_EQ(st, 0);
    std::string want = r.out;
    std::string got = text_of(txt);
    want.resize(got.size(), ' ');
    EXPECT_EQ(got, want);
  }
  // A text of 65 words is left as it is; so is one of the secondary code set.
  ELEM_REF big = dim_with_text(
      "1\x10\x10"
      "2",
      65);
  int32_t st = 0;
  mf_upg_dimtext(big, st);
  EXPECT_EQ(text_of(txt).substr(0, 4),
            "1\x10\x10"
            "2");
  ELEM_REF sec = dim_with_text(std::string("\x0b\0"
                                           "1\x10\x10",
                                           5),
                               2);
  mf_upg_dimtext(sec, st);
  EXPECT_EQ(text_of(txt).substr(2, 3), "1\x10\x10");
}

TEST_F(MfUpgComp6, TrailingBlankWordsLeaveTheText) {
  ELEM_REF d = dim_with_text("1234\x10\x10", 4);
  int32_t st = 0;
  mf_upg_dimtext(d, st);
  EXPECT_EQ(el_datlen(txt), 9 + 2);  // "1234", "\x10   "
  EXPECT_EQ(md_check(h), "");
}

TEST_F(MfUpgComp6, CompositeNamesAndDimensionMembers) {
  ELEM_REF c = tm_newelem(h, 3012, 1, 0);
  ELEM_REF nm = tm_newelem(h, 1002, 1, 5);
  const std::string name = "GEAR                ";
  el_putwords(nm, 5, 0, reinterpret_cast<const int32_t*>(name.data()));
  tm_addcomp(c, nm);
  ELEM_REF piece = tm_newelem(h, 2, 0, 5);  // a composite keeps its other members
  tm_addcomp(c, piece);
  ELEM_REF d = tm_newelem(h, 3016, 1, 0);
  ELEM_REF line = tm_newelem(h, 2, 1, 5);
  tm_addcomp(d, line);
  el_setattrs(1, d);  // display state 1
  MF_HDR hdr{};
  hdr.w[MH_TIME] = 4 * 86400;  // 5 January 1970
  hdr.w[MH_LEVEL] = 5;
  int32_t st = 0;
  mf_upg_comp6(hdr, st);
  EXPECT_EQ(st, 0);
  int32_t w = 0, form = 0, nread = 0;
  el_propget(c, 3, 0, 1, 0, form, &w, nread, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nread, 1);
  EXPECT_EQ(std::memcmp(&w, "GEAR", 4), 0);
  EXPECT_EQ(el_gettype(nm), 0);  // the name member is gone
  EXPECT_NE(el_hw(c, 2) & 2u, 0u);
  EXPECT_EQ(el_fontof(line), 1);
  EXPECT_NE(el_hw(line, 0) & (1u << 27), 0u);  // the hold toggle of display state 8
  // The model text: year in columns 68-69, day of the year in 70-72.
  int32_t hh = h;
  char text[73] = {};
  gmdtxt(&hh, text);
  EXPECT_EQ(std::string(text + 69, 3), "005");
  EXPECT_EQ(std::string(text, 15), "Fixture drawing");
}

namespace {

// An associative conic (12/1) of four segments through the five points, every tangent
// along dir; its range runs from segment 1 fraction 0 to segment 4 fraction 1.
ELEM_REF assoc_conic(int32_t h, const double (*p)[2], const double* dir) {
  ELEM_REF c = tm_newelem(h, 12, 1, 46, true);
  std::vector<double> v(46, 0.0);
  v[0] = 1;
  v[2] = 4;
  v[3] = 1;
  for (int k = 0; k < 5; ++k) {
    const std::size_t b = static_cast<std::size_t>(10 * k + 4);
    v[b] = p[k][0];
    v[b + 1] = p[k][1];
    if (k < 4) {
      v[b + 2] = dir[0];
      v[b + 3] = dir[1];
      v[b + 4] = 1.0;
      v[b + 8] = dir[0];
      v[b + 9] = dir[1];
    }
  }
  el_putpts(c, 46, 0, v.data());
  return c;
}

}  // namespace

TEST_F(MfUpgComp6, ConicWithoutEllipseBecomesItsLine) {
  const double pts[5][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  const double along[2] = {1, 0};
  ELEM_REF c = assoc_conic(h, pts, along);
  MF_HDR hdr{};
  hdr.w[MH_LEVEL] = 5;
  int32_t st = 0;
  mf_upg_comp6(hdr, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(el_gettype(c), 2);
  EXPECT_EQ(el_getsubtype(c), 0);
  int32_t n = 0;
  el_datcount(2, c, n);
  ASSERT_EQ(n, 5);
  double v[5];
  el_getpts(c, 5, 0, v);
  // The x axis in normal form, over the conic's whole run.
  EXPECT_NEAR(std::fabs(v[1]), 1.0, 1e-12);
  EXPECT_NEAR(v[0], 0.0, 1e-12);
  EXPECT_NEAR(v[2], 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(v[4] - v[3]), 4.0, 1e-9);
}

TEST_F(MfUpgComp6, ConicKeptWhenItsEllipseOrItsLineIsThere) {
  // A quarter of the unit circle: the tangent lines at its ends meet at the centre.
  ELEM_REF q = tm_newelem(h, 12, 1, 46, true);
  std::vector<double> v(46, 0.0);
  v[0] = 1;
  v[2] = 1;
  v[3] = 1;
  const double seg[12] = {1, 0, 0, 1, 1, 0, 0, 0, -1, 0, 0, 1};
  for (int k = 0; k < 12; ++k) v[static_cast<std::size_t>(4 + k)] = seg[k];
  el_putpts(q, 46, 0, v.data());
  double out[5] = {9, 9, 9, 9, 9};
  int32_t st = 7;
  mf_upg_conic6(q, out, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(out[0], 9);
  // All five points at one place give no line: the conic stays.
  const double same[5][2] = {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}};
  const double along[2] = {1, 0};
  ELEM_REF c = assoc_conic(h, same, along);
  mf_upg_conic6(c, out, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_gettype(c), 12);
}

TEST_F(MfUpgComp6, CleanUpOfLevels1And2) {
  ELEM_REF lone = tm_newelem(h, 12, 2, 5);
  ELEM_REF curve0 = tm_newelem(h, 3011, 0, 0);
  ELEM_REF part0 = tm_newelem(h, 12, 2, 5);
  tm_addcomp(curve0, part0);
  ELEM_REF empty = tm_newelem(h, 3011, 1, 0);
  ELEM_REF full = tm_newelem(h, 3012, 0, 0);
  ELEM_REF member = tm_newelem(h, 2, 0, 5);
  tm_addcomp(full, member);
  ELEM_REF text = tm_newelem(h, 1002, 0, 12);
  ELEM_REF mark = tm_newelem(h, 3998, 0, 1);
  ELEM_REF pl_lone = tm_newelem(h, 3009, 0, 12);
  ELEM_REF c1 = tm_newelem(h, 3011, 1, 0);
  ELEM_REF pl_curve = tm_newelem(h, 3009, 3, 12);
  tm_addcomp(c1, pl_curve);
  ELEM_REF dim = tm_newelem(h, 3015, 7, 0);
  ELEM_REF pl_dim = tm_newelem(h, 3009, 0, 12);
  tm_addcomp(dim, pl_dim);
  ELEM_REF one = tm_newelem(h, 1, 1, 2);
  ELEM_REF rec = tm_newelem(h, 4503, 0, 2);
  el_setlink(full.off, rec);
  int32_t st = 0;
  mf_upg_old3(h, st);
  EXPECT_EQ(st, 0);
  for (const ELEM_REF& gone : {lone, part0, empty, text, mark, pl_lone}) {
    SCOPED_TRACE(gone.off);
    EXPECT_EQ(el_hdrc(gone)[EH_DATA], 0);
  }
  for (const ELEM_REF& kept : {full, member, c1, pl_curve, dim, pl_dim, one, rec})
    EXPECT_NE(el_hdrc(kept)[EH_DATA], 0) << kept.off;
  EXPECT_EQ(el_getsubtype(pl_curve), 0);
  EXPECT_EQ(el_getsubtype(pl_dim), 2);
  EXPECT_EQ(el_datlen(pl_dim), 3);
  EXPECT_EQ(el_getsubtype(one), 0);
  EXPECT_EQ(el_getlink(rec), 0);
}

// An in-line note of an old file has its text placed again: the two pieces are split
// anew around the text.
TEST_F(MfUpgComp6, InlineNoteTextsAreSetAgain) {
  auto piece = [&](int32_t sub, double x1, double x2) {
    ELEM_REF l = tm_newelem(h, 2, sub, 5);
    const double v[5] = {0.0, 1.0, 0.0, x1, x2};  // along the x axis
    el_putpts(l, 5, 0, v);
    return l;
  };
  const ELEM_REF p1 = piece(9, 0.0, 5.0), p2 = piece(10, 15.0, 20.0);
  TXT_ATTRW a{};
  txt_setreal(a.data(), 0, 2.0f);
  txt_setreal(a.data(), 1, 1.5f);
  txt_setreal(a.data(), 2, 2.0f);
  const TEXT16 s[3] = {TEXT16::of('a'), TEXT16::of('b'), TX_END};
  const double o[2] = {8.0, 0.0};
  ELEM_REF t = tm_newelem(h, 1002, 0, 10);
  int32_t st = -1;
  txt_mkrecord(2, o, a, 4, s, t, st);
  ASSERT_EQ(st, 0);
  ELEM_REF note = tm_newelem(h, 3018, 4, 0);
  tm_addcomp(note, p1);
  tm_addcomp(note, p2);
  tm_addcomp(note, t);
  MF_HDR hdr{};
  hdr.w[MH_LEVEL] = 5;
  mf_upg_comp6(hdr, st);
  EXPECT_EQ(st, 0);
  double v[5];
  el_getpts(p1, 5, 0, v);
  EXPECT_NEAR(v[3], 0.0, 1e-6);
  EXPECT_NEAR(v[4], 8.0 - 1.0, 1e-5) << "the first piece ends half a pitch before the text";
  el_getpts(p2, 5, 0, v);
  EXPECT_GT(v[3], 8.0) << "the second starts beyond the text";
  EXPECT_NEAR(v[4], 20.0, 1e-5);
  EXPECT_EQ(md_check(h), "");
}

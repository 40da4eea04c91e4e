// Composites below level 6: names out of name members, dimension members, the field codes
// of dimension texts and the date stamp of the model text.
#include "modelfile/mfupgcomp6.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "model/elarray.h"
#include "model/elhdr.h"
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

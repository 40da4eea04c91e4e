// Texts put to the host and read back: a text element written as its host text record and
// read by the import's converter of that record comes back unit by unit, marks, line
// breaks, long texts and double-byte texts included; what the host cannot hold is replaced
// or cut, and reported. Host forms are taken from the installation's table files.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrpt.h"
#include "datatran/dt_hostmap.h"
#include "datatran/export/dtexp_fixture.h"
#include "datatran/export/dtouttext.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtintext.h"
#include "datatran/common/dtread.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "ui/cstab.h"

using namespace dtexp_test;

namespace {

class DtHostText : public DtExpTest {
 protected:
  void SetUp() override {
    DtExpTest::SetUp();
    DTIMP.dflttxth = 0.25;
    DTIMP.txtbase = 0.2;
    DTCOM.hcset = 1000;
    DTCOM.hcset2 = 1010;
  }
  void TearDown() override {
    DTCOM.hcset = DTCOM.hcset2 = 0;
    DtExpTest::TearDown();
  }
  // The text written by the export and read back by the import; status of each side.
  std::u16string put_and_fetch(const std::u16string& s, int32_t& put, int32_t& fetched) {
    dt_recmodel();
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, 0.1640625f);
    txt_setreal(a.data(), 1, 0.1171875f);
    txt_setreal(a.data(), 2, 0.1640625f);
    txt_setreal(a.data(), 3, 0.24609375f);
    a[10] = 1;
    a[11] = 3;
    const ELEM_REF e = make_text(1, s, 1.0, 2.0, a);
    int32_t count = 0, recno = 0;
    ELEM_INFO info{};
    el_unpack(e, info, count);
    put = -9;
    dt_out1002(0, 800124, e, info, count, recno, put);
    fetched = -9;
    if (put != 0 || recno <= 0) return u"";
    const uint32_t h = dtimp_test::word(recno);
    const int32_t len = static_cast<int32_t>(h & 0xFFFF), cls = static_cast<int32_t>((h >> 28) & 7);
    const int32_t dummy[8] = {};
    // The import reads the record where the export wrote it: the area is that record.
    DTRECTAB.first = recno;
    DTRECTAB.arealen = len;
    ELEM_REF back{0, 0};
    if (cls == 3)
      dt_intxtattr(0, 800052, recno, len, dummy, back, fetched);
    else
      dt_intxtfull(0, 800052, recno, len, dummy, back, fetched);
    if (fetched != 0 || back.off == 0) return u"";
    // The text element: the element made, or its first member of type 1002.
    if (el_gettype(back) != 1002) {
      int32_t type = 0, comps = 0, brefs = 0, groups = 0;
      el_memrelcnt(back, type, comps, brefs, groups);
      std::vector<ELEM_REF> refs(static_cast<std::size_t>(std::max(comps, 0)));
      if (comps > 0) el_getrefs(back, comps, 0, refs.data());
      back = ELEM_REF{0, 0};
      for (const ELEM_REF& r : refs)
        if (r.off != 0 && el_gettype(r) == 1002 && back.off == 0) back = r;
      if (back.off == 0) return u"";
    }
    double origin[3] = {};
    std::array<int32_t, TXT_ATTRWORDS> attrs{};
    std::vector<TEXT16> t(TXT_TEXTMAX + 1, TX_END);
    int32_t bytes = 0, st = -1;
    txt_getattr(origin, std::span<int32_t, TXT_ATTRWORDS>(attrs), bytes, std::span<TEXT16>(t), back,
                st);
    std::u16string out;
    for (const TEXT16& u : t) {
      if (u.is_end()) break;
      out += static_cast<char16_t>(u.value());
    }
    return out;
  }
};

std::u16string letters(std::size_t n) {
  std::u16string s;
  for (std::size_t k = 0; k < n; ++k) s += static_cast<char16_t>((k % 2 ? u'a' : u'A') + k % 26);
  return s;
}

TEST_F(DtHostText, TextsComeBackUnitByUnit) {
  std::u16string marks = u"M";
  for (int i = 0; i < 22; ++i) {
    const char16_t m = static_cast<char16_t>(TXTCODES.second[i].value());
    // The closers of a tolerance part come back from their openers: each stands after one.
    if (m == 0xF713 || m == 0xF715) continue;
    marks += m;
    marks += u'x';
  }
  marks += u"\u230012 \uF714+1\uF700-1\uF715 \uF712+2\uF700-2\uF713";
  const std::u16string rows[] = {
      u"Ab 12.5",
      u"Line one\uF700line two",
      u"\uF70125.4\uF701 mm \u23008",
      marks,
      letters(256),
      letters(516),
      u"Kanji \u4E00 with Latin letters\uF700and a second line",
  };
  for (const std::u16string& s : rows) {
    SCOPED_TRACE(s.size());
    int32_t put = 0, fetched = 0;
    dt_rptmodel();
    const std::u16string back = put_and_fetch(s, put, fetched);
    EXPECT_EQ(put, 0);
    EXPECT_EQ(fetched, 0);
    EXPECT_TRUE(back == s) << "came back with " << back.size() << " units";
    EXPECT_EQ(dt_unconvcount(), 0);
  }
}

// A character no host set holds is replaced alone (by the single-byte table's default, as the
// host reads it back) and listed; a text longer than its record holds is cut to the first
// 516 characters and reported.
TEST_F(DtHostText, WhatTheHostCannotHoldIsReplacedOrCutAndReported) {
  const dthostmap::Table to_host = dthostmap::read("UCS-2", "ZEL-037"),
                         from_host = dthostmap::read("ZEL-037", "UCS-2"),
                         to_double = dthostmap::read("UCS-2", "ZEL-D37");
  ASSERT_TRUE(to_host.ok && from_host.ok && to_double.ok);
  ASSERT_TRUE(to_host.unit(0x2603).empty() && to_double.unit(0x2603).empty());
  const int32_t sub = from_host.to_unit(to_host.dflt);
  ASSERT_GT(sub, 0);
  int32_t put = 0, fetched = 0;
  dt_rptmodel();
  std::u16string back = put_and_fetch(u"Snow\u2603man", put, fetched);
  EXPECT_EQ(put, 0);
  EXPECT_EQ(fetched, 0);
  EXPECT_TRUE(back == u"Snow" + std::u16string(1, static_cast<char16_t>(sub)) + u"man");
  EXPECT_EQ(dt_unconvcount(), 1);
  EXPECT_EQ(std::string(dt_unconv.code[0], 4), "2603");

  const std::u16string long_text = letters(600);
  back = put_and_fetch(long_text, put, fetched);
  EXPECT_EQ(put, 0);
  EXPECT_EQ(fetched, 0);
  EXPECT_TRUE(back == long_text.substr(0, 516)) << back.size();
  close_report();
  const std::vector<int32_t> l = lines();
  EXPECT_EQ(std::count(l.begin(), l.end(), 800279), 1);
}

}  // namespace

// The completion of converted elements: failed conversions, attribute words (colour, line
// font from the drawing's table, thickness, widths), set memberships and parametric keys,
// control codes, and what happens to the continuation elements.
#include "datatran/import/dtinend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "datatran/import/dtmark.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/attr.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "modelfile/mfrectbl.h"
#include "regen/parec.h"

using namespace dtimp_test;

namespace {

// The data words of a host line-pattern table holding the patterns numbered nums, in that
// order: the count and code 3, one index word per entry (pattern number, and the entry's
// 0-based word offset counted from the table's header word), then the entries: a
// descriptor (2 length bytes, entry length 3), the pattern number in both halves and one
// word of dash and gap lengths.
std::vector<uint32_t> host_patterns(const std::vector<uint32_t>& nums) {
  const uint32_t n = static_cast<uint32_t>(nums.size());
  std::vector<uint32_t> d{(n << 16) | 3u};
  for (uint32_t k = 0; k < n; ++k) d.push_back((nums[k] << 16) | (2u + n + 3u * k));
  for (uint32_t num : nums) {
    d.push_back(0x00020103u);
    d.push_back((num << 16) | num);
    d.push_back(0x03020000u);
  }
  return d;
}

class DtEnd : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    md_recptr(h)[MR_VIEWREC] = mainview.off;  // new elements go to the main view
  }
  ELEM_REF elem(int32_t type) { return tm_newelem(h, type, 0, 4); }
  // An element of the type in the main view, which a named set can take.
  ELEM_REF viewed(int32_t type) {
    const int32_t d[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    const double v[5] = {1, 2, 3, 4, 5};
    int32_t id = 0, st = -1;
    ELEM_REF e{0, 0};
    el_newrec(d, 5, v, id, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // The named sets that list e, in the order it joined them: set number and name.
  struct Set {
    int32_t setno;
    std::u16string name;
  };
  static std::vector<Set> sets_of(const ELEM_REF& e) {
    std::vector<Set> out;
    for (int32_t k = 0; k < el_rectbllen(e); ++k) {
      ELEM_REF r{0, 0};
      el_rectblget(e, 1, k, &r);
      int32_t code = 0, kind = 0, len = 0, br = 0, w[PA_RELMAXWORDS + 1] = {};
      pa_elemget(r, code, kind, w, len, br);
      Set s{code, {}};
      TEXT16 t[2 * (PA_RELMAXWORDS + 1)];
      std::memcpy(t, w, sizeof w);
      for (int32_t i = 0; kind == 1 && i < len / 2; ++i) s.name.push_back(t[i].value());
      out.push_back(s);
    }
    return out;
  }
  // The live set elements of the model.
  int32_t set_count() const {
    int32_t n = 0;
    const int32_t* rec = md_recptr(h);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      const ELEM_REF e{h, off};
      if (el_hdrc(e)[EH_DATA] != 0 && el_gettype(e) == 3008) ++n;
    }
    return n;
  }
  static bool marked(int32_t p) { return (word(p) >> 16) == 0; }
  // EBCDIC of an upper-case ASCII text with digits, blank-padded to whole words.
  static std::vector<uint32_t> ebcdic(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size(); i += 4) {
      uint32_t w = 0;
      for (size_t j = 0; j < 4; ++j) {
        const char c = i + j < s.size() ? s[i + j] : ' ';
        uint8_t e = 0x40;
        if (c >= 'A' && c <= 'I') e = static_cast<uint8_t>(0xC1 + (c - 'A'));
        if (c >= 'J' && c <= 'R') e = static_cast<uint8_t>(0xD1 + (c - 'J'));
        if (c >= 'S' && c <= 'Z') e = static_cast<uint8_t>(0xE2 + (c - 'S'));
        if (c >= '0' && c <= '9') e = static_cast<uint8_t>(0xF0 + (c - '0'));
        w = (w << 8) | e;
      }
      out.push_back(w);
    }
    return out;
  }
};

TEST_F(DtEnd, AFailedConversionIsReportedAndItsContinuationsStay) {
  for (int32_t conv : {3, -1}) {
    dt_recstart();
    Writer w;
    const int32_t p = w.elem(0, 3, 0, {1, 2, 3});
    const int32_t c = w.elem(3, 15, 0, {0x00000500u});
    w.finish();
    marker();
    int32_t st = -7;
    dt_inend(conv, p, elem(3), st);
    EXPECT_EQ(st, conv == -1 ? -1 : 100);
    const std::string l = dt_rptlast();
    EXPECT_EQ(l.substr(0, 8), "DTR0107W");
    EXPECT_NE(l.find("circle or arc"), std::string::npos) << l;
    EXPECT_FALSE(marked(c));
  }
}

TEST_F(DtEnd, AttributeWords) {
  struct Case {
    const char* what;
    int32_t type;
    uint32_t attr;
    int32_t colour, font, wbyte;  // wbyte: the width byte (a thickness step or width code)
    int32_t widthx;               // el_getwidthx after, -1 not looked at
    int32_t bytes;                // both width bytes after, -1 not looked at
  } cases[] = {
      {"nothing", 3, 0x00000000u, 0, 0, 0, -1, 0},
      {"colour only on an instance", 2001, 0x01F50781u, 7, 0, 0, -1, 0},
      {"thickness 6 on a line, font 20", 3, 0x00F50000u, 0, 20, 6, -1, -1},
      {"thickness on a text: nothing", 1002, 0x00F50000u, 0, 0, 0, -1, 0},
      {"width 10 of the second range", 3, 0x000A0081u, 0, 0, 250, 250, 0},
      {"width 10 with the pair 60", 3, 0x000A0001u, 0, 0, 10, 10, 60},
      // A width number beyond the entries of the new model's table: the number as it went.
      {"width 12 with the pair 60", 3, 0x000C0001u, 0, 0, 12, 12, 60},
      {"width 239", 3, 0x00EF0000u, 0, 0, 239, 239, 0},
      // The host's patterns 5 and 7 (entries 1 and 2 of the table): fonts 25 and 27.
      {"font entry 1 and colour", 3, 0x01000300u, 3, 25, 0, -1, 0},
      {"font entry 2", 3, 0x02000000u, 0, 27, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt_recstart();
    Writer w;
    DTCOM.linefonttab = w.elemv(0, 9, 0, host_patterns({5, 7}));
    const int32_t p = w.elem(0, 2, 0, {1, 2, 3});
    const int32_t n = w.elem(3, 15, 0, {c.attr});
    w.finish();
    const ELEM_REF e = elem(c.type);
    int32_t st = -1;
    // Width tables of ten entries in both ranges.
    ELEM_REF tab{0, 0};
    at_gettab(1, tab, st);
    ASSERT_EQ(st, 0);
    for (int32_t t = 1; t <= 2; ++t)
      for (int32_t i = 1; i <= 10; ++i) {
        int32_t flag = 1;
        double v = 0.1 * i + t;
        at_entry(3, t, 0, flag, v, st);
      }
    dt_inend(0, p, e, st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(marked(n));
    EXPECT_EQ(word(n + 1), static_cast<uint32_t>(e.off));
    EXPECT_EQ(el_getcolor(e), c.colour);
    EXPECT_EQ(el_getfont(e), c.font);
    EXPECT_EQ(el_getwidthb(e), c.wbyte);
    if (c.widthx >= 0) {
      EXPECT_EQ(el_getwidthx(e), c.widthx);
    }
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(e, info, count);
    if (c.bytes >= 0) {
      EXPECT_EQ(info.w[6], c.bytes);
      EXPECT_EQ(info.w[7], c.bytes);
    }
  }
}

TEST_F(DtEnd, AFontEntryOutsideTheTableGivesNoFont) {
  Writer w;
  // Index entries: offset 65535, offset 0, and an entry whose pattern word names another
  // pattern than its index word.
  DTCOM.linefonttab = w.elem(
      0, 9, 0,
      {0x00030003u, 0x0001FFFFu, 0x00020000u, 0x00030005u, 0x00020103u, 0x00040004u, 0x01010000u});
  const int32_t p = w.elem(0, 2, 0, {1, 2, 3});
  const int32_t n1 = w.elem(3, 15, 0, {0x09000000u});  // entry 9: beyond the table
  const int32_t n2 = w.elem(3, 15, 0, {0x01000000u});  // entry 1: offset 65535
  const int32_t n3 = w.elem(3, 15, 0, {0x02000000u});  // entry 2: offset 0
  const int32_t n4 = w.elem(3, 15, 0, {0x03000000u});  // entry 3: pattern 3 finds 4
  w.finish();
  const ELEM_REF e = elem(3);
  marker();
  int32_t st = -1;
  dt_inend(0, p, e, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(last(), "DTR0107W");
  EXPECT_EQ(el_getfont(e), 0);
  EXPECT_TRUE(marked(n1));
  EXPECT_TRUE(marked(n2));
  EXPECT_TRUE(marked(n3));
  EXPECT_TRUE(marked(n4));
}

// The table stays readable once the walk has marked it converted (its header a filler, its
// data word 1 the model offset): the entries after it still find their fonts.
TEST_F(DtEnd, TheLineFontTableIsReadAfterItWasMarked) {
  Writer w;
  DTCOM.linefonttab = w.elemv(0, 9, 0, host_patterns({1, 2, 3}));
  const int32_t p = w.elem(0, 2, 0, {1, 2, 3});
  w.elem(3, 15, 0, {0x03000000u});
  w.finish();
  dt_markdone(DTCOM.linefonttab, ELEM_REF{h, 0});
  const ELEM_REF e = elem(3);
  int32_t st = -1;
  dt_inend(0, p, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getfont(e), 23);
}

TEST_F(DtEnd, SetMembershipsAndOneSelectionContext) {
  Writer w;
  const int32_t p = w.elem(0, 2, 0, {1, 2, 3});
  std::vector<uint32_t> named = {0x00070102u};  // code 7, mode 1, count 2
  for (uint32_t x : ebcdic("AB12    ")) named.push_back(x);
  const int32_t n1 = w.elem(5, 15, 0, {0x00050000u});
  const int32_t n2 = w.elemv(5, 15, 0, named);
  w.finish();
  const ELEM_REF e = viewed(3);
  const int32_t depth = ctx_stack.top;
  int32_t st = -1;
  dt_inend(0, p, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ctx_stack.top, depth);
  const std::vector<Set> s = sets_of(e);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].setno, 5);
  EXPECT_EQ(s[0].name, u"");
  EXPECT_EQ(s[1].setno, 7);
  EXPECT_EQ(s[1].name, u"AB12");
  EXPECT_EQ(set_count(), 2);
  EXPECT_TRUE(marked(n1));
  EXPECT_TRUE(marked(n2));
}

TEST_F(DtEnd, ParametricKeys) {
  struct Case {
    const char* what;
    int32_t varlow;
    std::vector<uint32_t> words;  // the continuation's data words
    std::vector<int32_t> sets;
    std::u16string name;  // of the last set
  } cases[] = {
      {"32702 of length 4 joins two sets", 0, {0x7FBE0100u, 0, 0}, {32702, 32712}, u""},
      {"32702 of length 3", 0, {0x7FBE0100u, 0}, {32702}, u""},
      {"32701 of length 3 without the option", 0, {0x7FBD0100u, 0}, {32701}, u""},
      {"32701 of length 3 with the option reads a name",
       1,
       {0x7FBD0100u, 0xC1C2C3C4u},
       {32701},
       u"ABCD"},
      {"32703 reads its name from data word 2", 0, {0x7FBF0101u, 0xC1F14040u}, {32703}, u"A1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt_recstart();
    DTIMP.parametric = 1;
    DTOPTS.varlow = c.varlow;
    Writer w;
    const int32_t p = w.elem(0, 2, 0, {1, 2, 3});
    const int32_t n = w.elemv(5, 15, 0, c.words);
    w.finish();
    int32_t st = -1;
    const ELEM_REF e = viewed(3);
    dt_inend(0, p, e, st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(marked(n));
    const std::vector<Set> s = sets_of(e);
    ASSERT_EQ(s.size(), c.sets.size());
    for (size_t i = 0; i < c.sets.size(); ++i) EXPECT_EQ(s[i].setno, c.sets[i]);
    EXPECT_EQ(s.back().name, c.name);
  }
  DTOPTS.varlow = 0;
}

TEST_F(DtEnd, AParametricKeyOnACurveRecordIsReported) {
  DTIMP.parametric = 1;
  Writer w;
  const int32_t p = w.elem(0, 11, 0, {1, 2, 3});
  const int32_t n = w.elem(5, 15, 0, {0x7FBE0100u, 0});
  w.finish();
  marker();
  int32_t st = -1;
  dt_inend(0, p, viewed(3), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(last(), "DTR0026W");
  EXPECT_EQ(set_count(), 0);
  EXPECT_TRUE(marked(n));
}

TEST_F(DtEnd, ControlCodes) {
  const auto [rh, rl] = hfp2(0.75);
  Writer w;
  const int32_t p = w.elem(0, 2, 0, {1, 2, 3});
  const int32_t warn = w.elem(5, 15, 0, {0xFFF40000u});         // -12
  const int32_t rot = w.elem(5, 15, 0, {0xFE6E0000u, rh, rl});  // -402
  const int32_t skip = w.elem(5, 15, 0, {0xFFE40000u});         // -28
  const int32_t stop = w.elem(5, 15, 0, {0xFFCE0000u});         // -50
  const int32_t after = w.elem(5, 15, 0, {0x00050000u});
  w.finish();
  int32_t st = -1;
  dt_inend(0, p, viewed(3), st);
  EXPECT_EQ(st, 101);  // the stop wins over the warning before it
  EXPECT_EQ(last(), "DTR0237E");
  EXPECT_EQ(DTIMP.viewrot, 0.75);
  EXPECT_EQ(DTIMP.rotflag, 1);
  for (int32_t q : {warn, rot, skip, stop}) EXPECT_TRUE(marked(q)) << q;
  EXPECT_FALSE(marked(after));
  EXPECT_EQ(set_count(), 0);
}

TEST_F(DtEnd, OtherNegativeCodesWarn) {
  for (uint32_t code : {0xFFF60000u /* -10 */, 0xFFF00000u /* -16 */}) {
    dt_recstart();
    Writer w;
    const int32_t p = w.elem(0, 2, 0, {1, 2, 3});
    const int32_t n = w.elem(5, 15, 0, {code});
    w.finish();
    marker();
    int32_t st = -1;
    dt_inend(0, p, elem(3), st);
    EXPECT_EQ(st, 100);
    EXPECT_EQ(last(), "DTR0026W");
    EXPECT_TRUE(marked(n));
  }
}

TEST_F(DtEnd, ContinuationsBehindCurvesSetInstancesAndExtensions) {
  struct Case {
    int32_t kind, sub;
    bool cleared;  // the sub-kind 1 continuation becomes a filler
    bool kept;     // it stays as it was
  } cases[] = {{12, 0, false, true}, {1, 6, true, false}, {15, 5, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    dt_recstart();
    Writer w;
    const int32_t p = w.elem(c.sub, c.kind, 0, {1, 2, 3, 4, 5, 6, 7});
    const int32_t n = w.elem(1, 15, 0, {0x12345678u});
    w.finish();
    int32_t st = -1;
    dt_inend(0, p, elem(3), st);
    EXPECT_EQ(st, 0);
    if (c.kept) {
      EXPECT_EQ(word(n), hdr(0, 1, 15, 0, 2));
    }
    if (c.cleared) {
      EXPECT_EQ(word(n), 2u);
      EXPECT_EQ(word(n + 1), 0x12345678u);  // cleared without the offset
    }
  }
}

TEST_F(DtEnd, AContinuationBeyondTheAreaIsNotRead) {
  Writer w;
  const int32_t p = w.elem(0, 2, 0, {1, 2, 3});
  const int32_t n = w.elem(5, 15, 0, {0x00050000u}, 300);  // length past the area's end
  w.finish();
  marker();
  int32_t st = -1;
  dt_inend(0, p, viewed(3), st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(last(), "DTR0107W");
  EXPECT_EQ(set_count(), 0);
  EXPECT_FALSE(marked(n));
}

TEST_F(DtEnd, ComponentValues) {
  Writer w;
  const int32_t a = w.elem(5, 15, 0, {0x00070103u, 0xC1C2C3C4u, 0xC5404040u});
  const int32_t b = w.elem(5, 15, 0, {0x00070203u, 11, 12, 13});
  w.finish();
  TEXT16 t[DT_COMPUNITS];
  int32_t ints[DT_COMPINTS];
  int32_t st = -1;
  dt_incompval(a, 1, 3, t, ints, st);
  EXPECT_EQ(st, 0);
  std::u16string got;
  for (int i = 0; !t[i].is_end(); ++i) got.push_back(t[i].value());
  EXPECT_EQ(got, u"ABCDE");
  dt_incompval(a, 3, 3, t, ints, st);  // data word 2 passed over
  got.clear();
  for (int i = 0; !t[i].is_end(); ++i) got.push_back(t[i].value());
  EXPECT_EQ(got, u"E");
  dt_incompval(b, 2, 3, t, ints, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ints[0], 11);
  EXPECT_EQ(ints[2], 13);
  // A count beyond the element's words or the 18 value words reads what is there.
  ints[3] = -1;
  dt_incompval(b, 2, 500, t, ints, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ints[2], 13);
  EXPECT_EQ(ints[3], 0);
  marker();
  dt_incompval(b, 4, 1, t, ints, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(last(), "DTR0026W");
}

TEST_F(DtEnd, ElementDescriptionsOfTheirOwnTable) {
  struct Case {
    int32_t kind, sub, len;
    uint32_t w1;
    const char* text;  // "" blank
  } cases[] = {
      {14, 1, 6, 0, "polyline with end lines"},  // its own table: 800092
      {14, 3, 6, 0, "leader text"},
      {14, 3, 7, 0, "leader text with its length"},
      {7, 4, 3, 0x00010020u, "attribute assignment"},  // code 32 has no row of its own
      {10, 0, 3, 51, "host curve record 51"},
      {5, 1, 3, 0, "view element of the current view"},
      {9, 0, 3, 999, ""},
  };
  for (const Case& c : cases) {
    dt_recstart();
    Writer w;
    const int32_t p = w.elem(c.sub, c.kind, 0, {c.w1, 0}, c.len);
    w.finish();
    char text[DT_DESCLEN];
    dt_elemdesc(p, c.kind, c.sub, c.len, text, DT_DESCLEN);
    std::string s(text, DT_DESCLEN);
    s.erase(s.find_last_not_of(' ') + 1);
    EXPECT_EQ(s, c.text) << c.kind << "/" << c.sub;
  }
  // Kind 1, sub-kind 6 by the header at data word 6.
  struct Inner {
    int32_t layer;
    uint32_t next;
    const char* text;
  } inner[] = {{-4, 0, "symbol instance"},
               {64, 5, "symbol instance by number"},
               {64, 0xFFFFFFFFu, "symbol, subtype 20"}};
  for (const Inner& c : inner) {
    dt_recstart();
    Writer w;
    const int32_t p = w.elem(6, 1, 0, {0, 0, 0, 0, 0, hdr(0, 0, 2, c.layer, 2), c.next});
    w.finish();
    char text[DT_DESCLEN];
    dt_elemdesc(p, 1, 6, 8, text, DT_DESCLEN);
    std::string s(text, DT_DESCLEN);
    s.erase(s.find_last_not_of(' ') + 1);
    EXPECT_EQ(s, c.text);
  }
}

}  // namespace

// Whether every value of what a conversion made is finite, for elements of many values
// and composites of many components, against a reading of all values at once.
TEST_F(DtEnd, EveryValueAndEveryComponentIsCheckedForFiniteness) {
  const double inf = std::numeric_limits<double>::infinity();
  // All values of e, read in one call, finite.
  const auto all_finite = [](const ELEM_REF& e) {
    const int32_t n = el_datlen(e);
    std::vector<double> v(static_cast<size_t>(n));
    if (n > 0) el_getpts(e, n, 0, v.data());
    for (const double x : v)
      if (!std::isfinite(x)) return false;
    return true;
  };
  struct Case {
    int32_t n, bad;  // value count; index of the infinite value, -1 none
  };
  const Case values[] = {{5, -1},  {5, 4},   {64, -1}, {64, 63},  {65, 64}, {65, 0},
                         {130, 129}, {130, 70}, {130, -1}, {200, 128}};
  for (const Case& c : values) {
    const ELEM_REF e = tm_newelem(h, 1, 0, c.n);
    std::vector<double> v(static_cast<size_t>(c.n));
    for (int32_t k = 0; k < c.n; ++k) v[static_cast<size_t>(k)] = 0.5 * k;
    if (c.bad >= 0) v[static_cast<size_t>(c.bad)] = inf;
    el_putpts(e, c.n, 0, v.data());
    EXPECT_EQ(dt_realsfinite(e), all_finite(e)) << c.n << " " << c.bad;
    EXPECT_EQ(dt_realsfinite(e), c.bad < 0) << c.n << " " << c.bad;
  }
  const Case comps[] = {{3, -1}, {3, 2}, {32, 31}, {33, 32}, {40, -1}, {40, 39}, {40, 0}};
  for (const Case& c : comps) {
    std::vector<int32_t> offs;
    for (int32_t k = 0; k < c.n; ++k) {
      const ELEM_REF l = tm_newelem(h, 2, 0, 5);
      const double v[5] = {0, 1, static_cast<double>(k), k == c.bad ? inf : 0.0, 1};
      el_putpts(l, 5, 0, v);
      offs.push_back(l.off);
    }
    const ELEM_REF e = tm_newelem(h, 3018, 1, c.n);
    el_putwords(e, c.n, 0, offs.data());
    ASSERT_EQ(el_datlen(e), c.n);
    EXPECT_EQ(dt_realsfinite(e), c.bad < 0) << c.n << " " << c.bad;
  }
}

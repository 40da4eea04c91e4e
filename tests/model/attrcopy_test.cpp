// Width values given by value, line fonts over groups and the copying of display
// attributes between elements of two models.
#include <cstdint>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"
#include "support/model_checker.h"

namespace {

class AttrCopy : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ut_unitstart();
    bd_colrtab();
    mf_ca.w[MF_CA_SIZELIM] = 32000;
    h = tm_newmodel(3);
    ASSERT_EQ(tm_newelem(h, 20, 0, 20).off, 1);
    g = tm_newmodel(4);
    ASSERT_EQ(tm_newelem(g, 20, 0, 20).off, 1);
    md_select(h);
  }
  // (table, entry) of an element's width code; (0, 0) for the default width.
  static std::vector<int32_t> pair_of(const ELEM_REF& e) {
    int32_t t = 0, en = 0, code = 0, st = 0;
    el_widthcode(1, e, t, en, code, st);
    return {t, en};
  }
  // Entry e of table t of the model of handle m: flag and value.
  static std::pair<int32_t, double> entry_in(int32_t m, int32_t t, int32_t e) {
    int32_t saved = (md_ctl.curpage << 8) | md_ctl.curmdl;
    md_select(m);
    int32_t flag = -1, st = 0;
    double v = -1;
    at_entry(1, t, e, flag, v, st);
    md_select(saved);
    return {st == 0 ? flag : -1, v};
  }
  static int32_t count_in(int32_t m, int32_t t) {
    int32_t saved = (md_ctl.curpage << 8) | md_ctl.curmdl;
    md_select(m);
    int32_t n = 0, st = 0;
    at_getval(2, t, 0, n, st);
    md_select(saved);
    return st == 0 ? n : -1;
  }
  int32_t h = 0, g = 0;
};

TEST_F(AttrCopy, WidthValuesFindOrAppendTheirEntry) {
  ELEM_REF a = tm_newelem(h, 2, 0, 5), b = tm_newelem(h, 2, 0, 5), c = tm_newelem(h, 2, 0, 5);
  ELEM_REF txt = tm_newelem(h, 1002, 0, 5);
  int32_t entry = 0, st = -1;
  el_setwpair(1, a, 0.35, 59, 59, entry, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(entry, 1);
  EXPECT_EQ(pair_of(a), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(el_getbyte2(a), 59);
  EXPECT_EQ(el_getbyte3(a), 59);
  auto e1 = entry_in(h, 1, 1);
  EXPECT_EQ(e1.first, 1);  // appended with its flag set
  EXPECT_NEAR(e1.second, 0.35, 1e-6);
  // The same value finds its entry again; another value appends.
  el_setwpair(1, b, 0.35, 0, 0, entry, st);
  EXPECT_EQ(entry, 1);
  EXPECT_EQ(count_in(h, 1), 1);
  el_setwpair(1, c, 0.5, 60, 60, entry, st);
  EXPECT_EQ(entry, 2);
  EXPECT_EQ(pair_of(c), (std::vector<int32_t>{1, 2}));
  // A text element uses table 2 and takes bytes 2 and 3 as 0 whatever is given.
  el_setbyte2(7, txt);
  el_setwpair(1, txt, 0.35, 7, 8, entry, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pair_of(txt), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(el_getbyte2(txt), 0);
  EXPECT_EQ(el_getbyte3(txt), 0);
  // Bytes that are not allowed on a line write nothing.
  el_setwpair(1, a, 0.9, 1, 2, entry, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(count_in(h, 1), 2);
  EXPECT_EQ(pair_of(a), (std::vector<int32_t>{1, 1}));
  // Mode 0 uses the entry as given and checks it against the table.
  entry = 2;
  el_setwpair(0, a, 0.0, 0, 0, entry, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pair_of(a), (std::vector<int32_t>{1, 2}));
  entry = 3;
  el_setwpair(0, a, 0.0, 0, 0, entry, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(pair_of(a), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(md_check(h), "");
}

TEST_F(AttrCopy, LineGroupGivesTheValueToItsLinesOnly) {
  ELEM_REF grp = tm_newelem(h, 3018, 4, 0);
  ELEM_REF l1 = tm_newelem(h, 2, 0, 5), arc = tm_newelem(h, 3, 0, 5), l2 = tm_newelem(h, 2, 0, 5);
  for (const ELEM_REF& m : {l1, arc, l2}) tm_addcomp(grp, m);
  int32_t entry = 0, st = -1;
  el_setwpair(1, grp, 0.7, 60, 60, entry, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(pair_of(l1), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(pair_of(l2), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(el_getbyte2(l2), 60);
  EXPECT_EQ(el_getwidth(arc), 0);
  EXPECT_EQ(el_getbyte2(arc), 0);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(AttrCopy, WidthValueAtTheSizeLimitWritesNothing) {
  ELEM_REF a = tm_newelem(h, 2, 0, 5);
  mf_ca.w[MF_CA_KINDMASK1] = 2;
  int32_t entry = 0, st = -1;
  el_setwpair(1, a, 0.25, 0, 0, entry, st);
  ASSERT_EQ(st, 0);
  int32_t before = md_getsize(h);
  EXPECT_GT(before, 0);  // the table, its entry and the record weight were charged
  md_setsize(h, mf_ca.w[MF_CA_SIZELIM] - 1);
  ELEM_REF b = tm_newelem(h, 2, 0, 5);
  el_setwpair(1, b, 0.75, 0, 0, entry, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(count_in(h, 1), 1);
  EXPECT_EQ(el_getwidth(b), 0);
  EXPECT_EQ(md_getsize(h), mf_ca.w[MF_CA_SIZELIM] - 1);
  mf_ca.w[MF_CA_KINDMASK1] = 0;
  EXPECT_EQ(md_check(h), "");
}

TEST_F(AttrCopy, FontsOnElementsAndGroupMembers) {
  struct Case {
    int32_t start, font, status, after;
  };
  const Case cases[] = {
      {0, 3, 0, 3},    // set
      {3, 3, 1, 3},    // already that font
      {0, 9, 2, 0},    // refused by the font test: unchanged
      {1, 25, 0, 25},  // a pattern font
  };
  for (const Case& c : cases) {
    ELEM_REF e = tm_newelem(h, 2, 0, 5);
    el_setfontx(c.start, e);
    int32_t old = -1, st = -1;
    el_setfont_grp(e, c.font, old, st);
    EXPECT_EQ(st, c.status) << c.start << " " << c.font;
    EXPECT_EQ(el_fontof(e), c.after) << c.start << " " << c.font;
    if (c.status != 2) {
      EXPECT_EQ(old, c.start);
    }
  }
  // A group: its text member is passed over, the others take the font.
  ELEM_REF grp = tm_newelem(h, 3018, 4, 0);
  ELEM_REF l1 = tm_newelem(h, 2, 0, 5), txt = tm_newelem(h, 1002, 0, 5),
           l2 = tm_newelem(h, 2, 0, 5);
  for (const ELEM_REF& m : {l1, txt, l2}) tm_addcomp(grp, m);
  el_setfontx(1, txt);
  el_setfontx(4, l2);
  int32_t old = -1, st = -1;
  el_setfont_grp(grp, 5, old, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(old, 4);  // the last member visited
  EXPECT_EQ(el_fontof(l1), 5);
  EXPECT_EQ(el_fontof(l2), 5);
  EXPECT_EQ(el_fontof(txt), 1);
  // A referencing element without members changes nothing.
  ELEM_REF empty = tm_newelem(h, 3018, 4, 0);
  el_setfont_grp(empty, 5, old, st);
  EXPECT_EQ(st, 0);
  // The pattern charge at the size limit stops the walk.
  mf_ca.w[MF_CA_KINDMASK1] = 2;
  md_setsize(h, mf_ca.w[MF_CA_SIZELIM] - 1);
  el_setfontx(0, l1);
  el_setfont_grp(grp, 25, old, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(el_fontof(l1), 0);
  mf_ca.w[MF_CA_KINDMASK1] = 0;
  EXPECT_EQ(md_check(h), "");
}

TEST_F(AttrCopy, CopyCarriesTheWidthValueIntoTheOtherModel) {
  ELEM_REF src = tm_newelem(h, 2, 0, 5);
  el_setcolor(5, src);
  el_setfontx(3, src);
  el_setattrs(3, src);
  el_setbits28(2, src);
  int32_t entry = 0, st = -1;
  el_setwpair(1, src, 0.4, 59, 59, entry, st);
  ASSERT_EQ(st, 0);
  // Another value first, so the target's entry number differs from the source's.
  md_select(g);
  ELEM_REF other = tm_newelem(g, 2, 0, 5);
  el_setwpair(1, other, 0.1, 0, 0, entry, st);
  ASSERT_EQ(entry, 1);
  ELEM_REF dst = tm_newelem(g, 3, 0, 5);
  md_select(h);
  el_copyattr(2, src, dst, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_curhdl(), h & 255);  // the current model is restored
  EXPECT_EQ(el_getcolor(dst), 5);
  EXPECT_EQ(el_fontof(dst), 3);
  EXPECT_EQ(el_getdisp(dst), 1);  // state 3 becomes 1
  EXPECT_EQ(el_getbits28(dst), 2);
  EXPECT_EQ(el_gettype(dst), 2);  // flag bit 1 copies type and sub-type
  EXPECT_EQ(pair_of(dst), (std::vector<int32_t>{1, 2}));
  auto e = entry_in(g, 1, 2);
  EXPECT_EQ(e.first, 1);
  EXPECT_NEAR(e.second, 0.4, 1e-6);
  EXPECT_EQ(el_getbyte2(dst), 59);
  EXPECT_EQ(el_getbyte3(dst), 59);
  EXPECT_EQ(count_in(h, 1), 1);  // the source's table is unchanged
  EXPECT_EQ(md_check(h), "");
  EXPECT_EQ(md_check(g), "");
}

TEST_F(AttrCopy, CopyWithoutWidthEntryGivesTheDefault) {
  ELEM_REF src = tm_newelem(h, 2, 0, 5);
  el_setbyte2(60, src);
  el_setbyte3(60, src);
  md_select(g);
  ELEM_REF dst = tm_newelem(g, 2, 0, 5);
  int32_t entry = 0, st = -1;
  el_setwpair(1, dst, 0.3, 0, 0, entry, st);
  ASSERT_EQ(pair_of(dst), (std::vector<int32_t>{1, 1}));
  el_setcolor(9, dst);
  md_select(h);
  el_copyattr(0, src, dst, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getwidth(dst), 0);
  EXPECT_EQ(el_getcolor(dst), 0);
  EXPECT_EQ(el_getbyte2(dst), 60);
  EXPECT_EQ(el_getbyte3(dst), 60);
  EXPECT_EQ(el_gettype(dst), 2);
  // A raw width byte is copied as it is for types 2001 and 2002.
  ELEM_REF s2 = tm_newelem(h, 2001, 0, 5), d2 = tm_newelem(h, 2001, 0, 5);
  el_setwidthb(17, s2);
  el_copyattr(0, s2, d2, st);
  EXPECT_EQ(el_getwidthb(d2), 17);
  EXPECT_EQ(md_check(h), "");
  EXPECT_EQ(md_check(g), "");
}

}  // namespace

TEST_F(AttrCopy, OnlyAFirstColourOnAKeptElementIsCharged) {
  struct Case {
    const char* what;
    int32_t before, colour, kind, mask;
    bool charged;
  };
  const Case cases[] = {
      {"a first colour", 0, 5, 15, 2, true},
      {"a recolour", 3, 5, 15, 2, false},
      {"colour 0", 0, 0, 15, 2, false},
      {"a temporary element", 0, 5, 6, 2, false},
      {"a model without the entity-kind bit", 0, 5, 15, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The element lies in a model that is not current: that model is made current only to
    // read its entity-kind bit, and the charge goes to the current model.
    md_select(h);
    ELEM_REF e = tm_newelem(g, 2, 0, 5);
    ASSERT_NE(e.off, 0);
    el_setcolor(c.before, e);
    el_setw4hi(c.kind, e);
    mf_ca.w[MF_CA_KINDMASK1] = c.mask;
    const int32_t size_h = md_getsize(h), size_g = md_getsize(g);
    int32_t st = -1;
    el_setcolor_tree(c.colour, e, st);
    mf_ca.w[MF_CA_KINDMASK1] = 0;
    EXPECT_EQ(st, 0);
    EXPECT_EQ(el_getcolor(e), c.colour);
    EXPECT_EQ(md_curhdl(), h) << "the current model is kept";
    EXPECT_EQ(md_getsize(g), size_g);
    if (c.charged)
      EXPECT_GT(md_getsize(h), size_h);
    else
      EXPECT_EQ(md_getsize(h), size_h);
  }
  EXPECT_EQ(md_check(h), "");
  EXPECT_EQ(md_check(g), "");
}

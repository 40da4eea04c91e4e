// The exchange of a dimension's two texts: the note text takes over from the dimension
// text (display state, hold bit, placement and attributes), the dimension text is held
// and loses its view-set relations, the note's label is made again by the mode, which the
// next call may keep.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "support/elstore_fixture.h"

namespace {

std::vector<TEXT16> t16(const std::string& s) {
  std::vector<TEXT16> v;
  for (char c : s) v.push_back(TEXT16::of(static_cast<uint8_t>(c)));
  v.push_back(TX_END);
  return v;
}

class TextSwap : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    dim_nameopt = 2;
    int32_t hint[2] = {0, 0}, st = 0;
    mf_strvprec(-1, view, 21, 1, hint, st);
    ASSERT_EQ(st, 0);
    int32_t kept = 0;
    dim_textswap(0, ELEM_REF{0, 0}, kept);  // the remembered mode starts known
  }
  // A Horizontal dimension of value 12.5; with_text: its dimension text "12.5" at (3, 4),
  // height 2 and weight 0.5, owned by the dimension.
  ELEM_REF dim(bool with_text, double value = 12.5) {
    const int32_t desc[8] = {3015, 1, 1, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t id = 0, st = 0;
    const double none[1] = {0.0};
    el_newrec(desc, 1, none, id, e, st);
    EXPECT_EQ(st, 0);
    el_putsub_v(e, 100, 0, 6, 2, &value, st);
    // A dimension line from x = 20 to 30: a text left of it gets an extension piece when
    // the dimension is fitted to its text.
    const int32_t ld[8] = {2, 1, 1, 0, 0, 0, 0, 0};
    const double lv[5] = {0.0, 1.0, 0.0, 20.0, 30.0};
    ELEM_REF l{0, 0};
    el_newrec(ld, 5, lv, id, l, st);
    EXPECT_EQ(st, 0);
    el_insrels(e, 1, -1, &l, st);
    EXPECT_EQ(st, 0);
    if (with_text) {
      ELEM_REF t = tm_newelem(h, 1002, 10, 0);
      el_insrels(e, 1, -1, &t, st);
      EXPECT_EQ(st, 0);
      el_setattrs(1, t);
      int32_t a[TXT_ATTRWORDS] = {};
      txt_setreal(a, 0, 2.0f);
      txt_setreal(a, 4, 0.5f);
      const double at[2] = {3.0, 4.0};
      const std::vector<TEXT16> s = t16("12.5");
      txt_mkrecord(2, at, a, 8, s.data(), t, st);
      EXPECT_EQ(st, 0);
    }
    return e;
  }
  // Whether the dimension was fitted to its text: its line has an extension piece.
  bool fitted(const ELEM_REF& d) {
    ELEM_REF p[8];
    int32_t st = 0;
    el_dimparts(d, p, st);
    return p[1].off != 0 && el_gettype(p[1]) == 2 && el_getsubtype(p[1]) == 6;
  }
  ELEM_REF dimtext(const ELEM_REF& d) {
    ELEM_REF p[8];
    int32_t st = 0;
    el_dimparts(d, p, st);
    return p[5];
  }
  // Makes the note named name of d (through the parametric dimension) and moves the
  // dimension text away from it, so that the copy of the values shows.
  ELEM_REF note(const ELEM_REF& d, const std::string& name) {
    int32_t st = 0;
    pa_dimparam(d, t16(name).data(), st);
    EXPECT_EQ(st, 0);
    ELEM_REF n{0, 0};
    dim_findtext(d, n, st);
    EXPECT_EQ(st, 0);
    const ELEM_REF t = dimtext(d);
    if (t.off != 0) {
      const double at[2] = {7.0, -1.0};
      const int32_t own[2] = {el_gettype(t), el_getsubtype(t)};
      txt_modtxent(1, t, own, at, nullptr, 0, nullptr, st);
      EXPECT_EQ(st, 0);
    }
    return n;
  }
  std::string label(const ELEM_REF& e) {
    int32_t type = 0, bytes = 0, st = 0;
    TEXT16 t[TXT_TEXTMAX + 1];
    txt_settext(3, e, type, nullptr, nullptr, bytes, t, st);
    std::string s;
    for (int32_t k = 0; k < bytes / 2; ++k) s.push_back(static_cast<char>(t[k].value()));
    return s;
  }
  std::vector<int32_t> first9(const ELEM_REF& e) {
    std::vector<int32_t> w(9, 0);
    el_getints(e, 9, 0, w.data());
    return w;
  }
};

TEST_F(TextSwap, StatusesOfModesAndOfDimensionsWithoutBothTexts) {
  int32_t st = 0;
  for (int32_t bad : {-2, 3, 99}) {
    dim_textswap(bad, ELEM_REF{0, 0}, st);
    EXPECT_EQ(st, 12) << bad;
  }
  const ELEM_REF textonly = dim(true);
  const ELEM_REF noteonly = dim(false);
  note(noteonly, "N1");
  const ELEM_REF line = this->line(2, 0, 5);
  for (const ELEM_REF& e : {textonly, noteonly, line}) {
    dim_textswap1(2, e, st);
    EXPECT_EQ(st, 103);
    dim_textswap(2, e, st);
    EXPECT_EQ(st, 103) << "the one dimension's status is the caller's";
  }
  EXPECT_FALSE(fitted(textonly));
  EXPECT_FALSE(fitted(noteonly));
  EXPECT_EQ(el_getbit27(dimtext(textonly)), 0) << "nothing changed";
}

TEST_F(TextSwap, TheNoteTakesOverFromTheDimensionText) {
  const ELEM_REF d = dim(true);
  const ELEM_REF n = note(d, "D1");
  const ELEM_REF t = dimtext(d);
  ASSERT_NE(t.off, 0);
  // Something that shows the dimension text.
  const ELEM_REF shower = line(2, 0, 5);
  int32_t st = 0;
  el_linkvset(5, 20, t, 1, 0, &shower, st);
  ASSERT_EQ(st, 0);
  ELEM_REF r{0, 0};
  el_getviewsub(34001, 20, shower, 1, 0, &r, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(r.off, t.off);
  ASSERT_EQ(el_getdisp(n), 0);
  ASSERT_EQ(el_getbit27(n), 1);
  ASSERT_NE(first9(n), first9(t));
  const std::vector<int32_t> want = first9(t);

  dim_textswap(1, d, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_getdisp(n), 1);
  EXPECT_EQ(el_getbit27(n), 0);
  EXPECT_EQ(el_getbit27(t), 1);
  EXPECT_EQ(el_getdisp(t), 1) << "only marked";
  // No view-set relation is left on either side.
  int32_t count = 0, codes[4], kinds[4], counts[4];
  el_viewsubs(t, 4, count, codes, kinds, counts);
  EXPECT_EQ(count, 0);
  el_getviewsub(34001, 20, shower, 1, 0, &r, st);
  EXPECT_NE(st, 0);
  // Words 1-8 are the dimension text's; the relabelling rewrites the record from what the
  // reader gives, and the reader takes the weight from the note's own header, not word 9.
  std::vector<int32_t> got = first9(n), want8 = want;
  got.resize(8);
  want8.resize(8);
  EXPECT_EQ(got, want8);
  double origin[2] = {0, 0};
  int32_t type = 0, a[TXT_ATTRWORDS] = {}, bytes = 0;
  TEXT16 buf[TXT_TEXTMAX + 1];
  txt_settext(0, n, type, origin, a, bytes, buf, st);
  EXPECT_EQ(origin[0], 7.0);
  EXPECT_EQ(origin[1], -1.0);
  EXPECT_EQ(txt_real(a, 0), 2.0f);
  EXPECT_EQ(txt_real(a, 4), 0.0f) << "the note's header carries no weight";
  EXPECT_EQ(label(n), "D1") << "mode 1: the name alone";
  EXPECT_EQ(dim_nameopt, 1);
  EXPECT_TRUE(fitted(d));
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TextSwap, ModeMemoryAndModeZero) {
  struct Row {
    int32_t mode;
    const char* want;
  } rows[] = {{2, "D1 = 12.5"}, {-1, "D1 = 12.5"}, {0, "D1"}, {-1, "D1"}, {1, "D1"},
              {-1, "D1"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    // Every note starts with the name alone; a rebuild with the option 2 would add the value.
    dim_nameopt = 1;
    const ELEM_REF d = dim(true);
    const ELEM_REF n = note(d, "D1");
    dim_nameopt = 2;
    int32_t st = 0;
    dim_textswap(r.mode, d, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(label(n), r.want);
    EXPECT_EQ(el_getbit27(dimtext(d)), 1);
    EXPECT_TRUE(fitted(d));
    // Free the name for the next row.
    el_delete(n, st);
  }
}

TEST_F(TextSwap, EveryDimensionOfTheModelWithOffsetZero) {
  const ELEM_REF a = dim(true), b = dim(true), lone = dim(true), c = dim(true);
  const ELEM_REF na = note(a, "A"), nb = note(b, "B"), nc = note(c, "C");
  // b has no generated value (text kind 1): its note keeps its label.
  int32_t st = 0;
  const int32_t w102[2] = {0, 1};
  el_putsub(b, 102, 0, 2, 2, w102, st);
  ASSERT_EQ(st, 0);
  int32_t f[5] = {-1, -1, -1, -1, -1};
  dim_getrelw(b, 0, f[0], f[1], f[2], f[3], f[4], st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(f[4], 1);
  dim_textswap(1, ELEM_REF{0, 0}, st);
  EXPECT_EQ(st, 0) << "lone's 103 is dropped";
  EXPECT_EQ(label(na), "A");
  EXPECT_EQ(label(nb), "B = 12.5");
  EXPECT_EQ(label(nc), "C") << "the walk went on past lone";
  for (const ELEM_REF& d : {a, b, c}) EXPECT_EQ(el_getbit27(dimtext(d)), 1);
  EXPECT_EQ(el_getbit27(dimtext(lone)), 0);
  for (const ELEM_REF& d : {a, b, c}) EXPECT_TRUE(fitted(d));
  EXPECT_FALSE(fitted(lone));
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TextSwap, FormatWords) {
  const ELEM_REF d = dim(false);
  int32_t f[5] = {7, 7, 7, 7, 7}, st = 0;
  dim_getrelw(d, 0, f[0], f[1], f[2], f[3], f[4], st);
  EXPECT_EQ(st, 1);
  for (int32_t v : f) EXPECT_EQ(v, 7) << "kept on a failed read";
  const int32_t w[2] = {static_cast<int32_t>(0x0003FFFEu), static_cast<int32_t>(0x00040201u)};
  el_putsub(d, 102, 1, 2, 2, w, st);
  ASSERT_EQ(st, 0);
  dim_getrelw(d, 1, f[0], f[1], f[2], f[3], f[4], st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f[0], 3);
  EXPECT_EQ(f[1], -2);
  EXPECT_EQ(f[2], 4);
  EXPECT_EQ(f[3], 2);
  EXPECT_EQ(f[4], 1);
}

TEST_F(TextSwap, ModtxtRewritesPlainTexts) {
  const ELEM_REF d = dim(true);
  const ELEM_REF t = dimtext(d);
  const int32_t types[2] = {1002, 10};
  int32_t st = 0;
  modtxt(7, t, types, nullptr, nullptr, nullptr, st);
  EXPECT_EQ(st, 1);
  modtxt(3, d, types, nullptr, nullptr, t16("X").data(), st);
  EXPECT_EQ(st, 3);
  modtxt(3, t, types, nullptr, nullptr, t16("99.5").data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(label(t), "99.5");
  const double at[2] = {1.5, 2.5};
  modtxt(5, t, types, at, nullptr, nullptr, st);
  EXPECT_EQ(st, 0);
  double origin[2] = {0, 0};
  int32_t type = 0, a[TXT_ATTRWORDS] = {}, bytes = 0;
  TEXT16 buf[TXT_TEXTMAX + 1];
  txt_settext(0, t, type, origin, a, bytes, buf, st);
  EXPECT_EQ(origin[0], 1.5);
  EXPECT_EQ(origin[1], 2.5);
  EXPECT_EQ(label(t), "99.5");
}

}  // namespace

// Symbol instances and symbol reference records made from names and numbers, their names
// checked before anything is registered, and read back.
#include "regen/pasym.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/units.h"
#include "model/colrtab.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "modelfile/pattern_fixture.h"
#include "modelfile/symmodel.h"
#include "regen/parec.h"

namespace {

// Checks that symbol instances and reference records read back as made, and that refused names
// leave nothing behind. SetUp locates the symbol table element, and the two counters below measure
// what a call registers: a test notes them, makes calls, then compares. Equal counts after a
// second call with the same symbol mean its entry was reused. Each test starts from the model that
// PatternModel sets up.
class PaSym : public PatternModel {
 protected:
  void SetUp() override {
    PatternModel::SetUp();
    table = sym_testtable(h);
    ASSERT_NE(table.off, 0);
  }
  int32_t table_words() { return el_datlen(table); }
  // Length of the list at root entry 13, or 0 when the lookup fails or there is no list yet. One
  // registered model counts as 1.
  int32_t mdlrefs() {
    ELEM_REF list{h, 0};
    int32_t st = 0;
    md_rootent(h, 13, list, st);
    return st == 0 && list.off != 0 ? el_datlen(list) : 0;
  }
  ELEM_REF table{0, 0};
  const double place[5] = {1.0, 2.0, 0.0, 1.0, 3.0};
};

}  // namespace

TEST_F(PaSym, ModelNamesFromTheModelAreCheckedFirst) {
  struct Case {
    const char* what;
    std::string group, subgroup, name;
  };
  // The long names are one character over the limit: the read-back buffers hold 14 characters for
  // a group and 20 for a name, plus the terminator.
  const Case cases[] = {
      {"a separator", "GRP", "SUB", "a/b"},
      {"a parent step", "..", "SUB", "SYM"},
      {"a control character", "GRP", "S\x01", "SYM"},
      {"a backslash", "GRP", "SUB", "x\\y"},
      {"an over-long group", "GROUPNAMEOF15CH", "SUB", "SYM"},
      {"an over-long name", "GRP", "SUB", std::string(21, 'N')},
  };
  const int32_t words = table_words(), refs = mdlrefs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts nonzero, so the zero offset checked below must have been written by the refused call.
    ELEM_REF e{1, 1};
    int32_t st = -1;
    el_syminst(0, c.group.c_str(), c.subgroup.c_str(), c.name.c_str(), place, e, st);
    EXPECT_EQ(st, 3);
    EXPECT_EQ(e.off, 0);
    double v15[15] = {};
    el_mk14010(1, 4, c.group.c_str(), c.subgroup.c_str(), c.name.c_str(), v15, e, st);
    // The same 201 also comes back when a record is made but its symbol is not resolved, so only
    // the zero offset tells a refusal apart.
    EXPECT_EQ(st, 201);
    EXPECT_EQ(e.off, 0);
    EXPECT_EQ(table_words(), words) << "the symbol table is unchanged";
    EXPECT_EQ(mdlrefs(), refs);
  }
}

TEST_F(PaSym, ModelReferenceReadsBackWhatWasMade) {
  ELEM_REF e{0, 0};
  int32_t st = -1;
  el_syminst(6, "GRP", "SUBGRP", "BOLT", place, e, st);
  EXPECT_EQ(st, 201) << "the symbol is not resolved; the instance is made";
  ASSERT_NE(e.off, 0);
  EXPECT_EQ(el_gettype(e), 2002);
  EXPECT_EQ(el_getsubtype(e), 20);
  EXPECT_EQ(mdlrefs(), 1);
  const int32_t words = table_words();
  // The same model again takes its entry again.
  ELEM_REF e2{0, 0};
  pa_symload(6, "GRP", "SUBGRP", "BOLT", place, e2, st);
  ASSERT_NE(e2.off, 0);
  // The second instance is a new element, but neither the table nor the reference list grows.
  EXPECT_EQ(table_words(), words);
  EXPECT_EQ(mdlrefs(), 1);
  char g[15] = {}, s[15] = {}, n[21] = {};
  double got[5] = {};
  int32_t word = -1;
  el_getmdlref(e, word, g, s, n, got, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(word, 6);
  EXPECT_STREQ(g, "GRP");
  EXPECT_STREQ(s, "SUBGRP");
  EXPECT_STREQ(n, "BOLT");
  // Exact comparison works because the five placement values are small whole numbers.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], place[i]);
  pa_get2002(e2, word, g, s, n, got, st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(n, "BOLT");
  el_getmdlref(mk(1, 0, {0.0, 0.0}), word, g, s, n, got, st);
  EXPECT_EQ(st, 12);
}

TEST_F(PaSym, NumberedInstancesBySubtype) {
  for (const int32_t sub : {0, 1, 10}) {
    SCOPED_TRACE(sub);
    ELEM_REF e{0, 0};
    int32_t st = -1;
    el_syminst2(sub, 12, 3, place, e, st);
    EXPECT_EQ(st, 0) << "a missing definition is no error while symbols are not resolved";
    ASSERT_NE(e.off, 0);
    EXPECT_EQ(el_gettype(e), 2002);
    EXPECT_EQ(el_getsubtype(e), sub);
    EXPECT_EQ(vals(e)[4], 3.0);
  }
  // Taken after the loop has registered symbol 12, 3, so any growth comes from the calls below.
  const int32_t words = table_words();
  ELEM_REF e{1, 1};
  int32_t st = -1;
  el_syminst2(5, 12, 3, place, e, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(e.off, 0);
  // The two numbers go in the opposite order to el_syminst2: 3, 12 here is the symbol given as 12,
  // 3 above.
  pa_symload2(0, 3, 12, place, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(table_words(), words) << "one entry serves every instance of the symbol";
}

TEST_F(PaSym, SymbolReferenceRecordsRoundTrip) {
  ut_unitstart();
  bd_colrtab();
  ELEM_REF base{0, 0}, r{0, 0};
  int32_t st = 0, setno = 0;
  md_mkbase(base, st);
  md_stdrecs(1, h, r, setno, st);
  ASSERT_EQ(st, 0);
  double v15[15];
  // Multiples of a quarter, 0 to 3.5, are exact in binary and all different, so a rounded or
  // misplaced value would fail the comparison.
  for (int i = 0; i < 15; ++i) v15[i] = 0.25 * i;
  ELEM_REF e{0, 0};
  el_mk14010(1, 77, "LIB", "PARTS", "WASHER", v15, e, st);
  EXPECT_EQ(st, 201) << "not resolved";
  ASSERT_NE(e.off, 0);
  EXPECT_EQ(el_gettype(e), 14010);
  int32_t key = 0;
  char g[15] = {}, s[15] = {}, n[21] = {};
  double got[15] = {};
  el_get14010(e, key, g, s, n, got, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(key, 77);
  EXPECT_STREQ(g, "LIB");
  EXPECT_STREQ(s, "PARTS");
  EXPECT_STREQ(n, "WASHER");
  for (int i = 0; i < 15; ++i) EXPECT_EQ(got[i], v15[i]) << i;
  ELEM_REF e2{0, 0};
  el_symfind(1, 77, "LIB", "PARTS", "WASHER", v15, e2, st);
  EXPECT_NE(e2.off, 0);
  EXPECT_EQ(mdlrefs(), 1) << "the model reference is found again";
  // An element of another type is refused with status 12, as el_getmdlref does.
  el_get14010(mk(1, 0, {0.0, 0.0}), key, g, s, n, got, st);
  EXPECT_EQ(st, 12);
}

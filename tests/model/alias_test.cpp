/*
 * Checks the model in slot MD_SLOT_ALIAS, which is already in the store when a test body starts.
 * The element headers are walked directly in the model record, then each element is read back and
 * sorted by type into lists that keep array order, so a list index identifies an element. Two
 * tests compare those lists with literal values; the last one rebuilds the model and looks at the
 * effects on the symbol source slot and the symbol cache. All three end with md_check, where an
 * empty string means no complaint.
 */
#include "model/alias.h"

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/symref.h"
#include "support/model_checker.h"

namespace {

class Alias : public StoreTest {
 protected:
  // Every live element of model 229 in array order.
  std::vector<ELEM_REF> elems() {
    std::vector<ELEM_REF> v;
    const int32_t* rec = md_recptr(MD_SLOT_ALIAS);
    if (rec == nullptr) return v;
    // Offsets start at 1 and MR_ELEMEND is taken as the first word past the headers, so a header
    // is read only if its last word lies before that end.
    for (int32_t off = 1; off + EL_HDRWORDS <= rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      ELEM_REF e{MD_SLOT_ALIAS, off};
      if (el_gettype(e) != 0) v.push_back(e);
    }
    return v;
  }
  std::vector<double> vals(const ELEM_REF& e) {
    int32_t t = 0, s = 0, d = 0, n = 0;
    el_gethdr(e, t, s, d, n);
    std::vector<double> v(static_cast<size_t>(n));
    // An element without values gives an empty vector and no read at all.
    if (n > 0) el_getpts(e, n, 0, v.data());
    return v;
  }
};

TEST_F(Alias, BuiltWithItsValuesAndName) {
  char name[90] = {};
  int32_t h = MD_SLOT_ALIAS;
  EXPECT_EQ(gtcslt(&h, name), 0);
  EXPECT_STREQ(name, "Alias Model");
  std::vector<std::vector<double>> arcs, lines;
  int32_t n11008 = 0;
  for (const ELEM_REF& e : elems()) {
    int32_t t = el_gettype(e);
    if (t == 3) arcs.push_back(vals(e));
    if (t == 2) lines.push_back(vals(e));
    if (t == 11008) ++n11008;
  }
  // These two are ASSERTs because the fixed indexes below would run past a shorter list.
  ASSERT_EQ(arcs.size(), 5u);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(arcs[1], (std::vector<double>{-0.7318, -0.352, 1.0, 0.28356, 0.53368}));
  EXPECT_EQ(arcs[4], (std::vector<double>{0.7318, -0.3524, 1.0, 2.608, 2.8578}));
  EXPECT_EQ(lines[3], (std::vector<double>{0.86603, 0.5, 0.86603, -0.5, 0.5}));
  EXPECT_EQ(lines[5], (std::vector<double>{0.0, 1.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(n11008, 3);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

// Every figure element with its five values, in creation order, each in its own view; the
// three 3-D line records from their point pairs.
TEST_F(Alias, EveryFigureElementInItsViewAndTheLineRecords) {
  const std::vector<std::vector<double>> want_arcs = {
      {0.0, 0.08, 0.15, 0.53368, 2.608},       {-0.7318, -0.352, 1.0, 0.28356, 0.53368},
      {0.185, -0.085, 0.045, -1.5708, 0.26233}, {-0.185, -0.085, 0.045, 2.8578, 4.71239},
      {0.7318, -0.3524, 1.0, 2.608, 2.8578}};
  const std::vector<std::vector<double>> want_lines = {
      {0.0, 1.0, -0.13, -0.185, 0.185}, {0.0, 1.0, 0.0, -0.5, 0.5},
      {1.0, 0.0, 0.0, -0.5, 0.5},       {0.86603, 0.5, 0.86603, -0.5, 0.5},
      {-0.86603, 0.5, 0.0, 0.0, 1.0},   {0.0, 1.0, 0.0, 0.0, 1.0}};
  std::vector<ELEM_REF> views, arcs, lines, recs;
  for (const ELEM_REF& e : elems()) {
    int32_t t = el_gettype(e);
    if (t == 20601 && el_getsubtype(e) == 0) views.push_back(e);
    if (t == 3) arcs.push_back(e);
    if (t == 2) lines.push_back(e);
    if (t == 11008) recs.push_back(e);
  }
  ASSERT_EQ(views.size(), 3u);
  ASSERT_EQ(arcs.size(), 5u);
  ASSERT_EQ(lines.size(), 6u);
  ASSERT_EQ(recs.size(), 3u);
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(vals(arcs[k]), want_arcs[k]) << "arc " << k + 1;
    EXPECT_EQ(el_isdouble(arcs[k]), 1) << "arc " << k + 1;
    EXPECT_EQ(el_getlink(arcs[k]), views[0].off) << "arc " << k + 1;
  }
  const std::size_t view_of_line[6] = {0, 1, 1, 2, 2, 2};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(vals(lines[k]), want_lines[k]) << "line " << k + 1;
    EXPECT_EQ(el_isdouble(lines[k]), 1) << "line " << k + 1;
    EXPECT_EQ(el_getlink(lines[k]), views[view_of_line[k]].off) << "line " << k + 1;
  }
  // Origin at the first point, unit direction towards the second, range 0 to the distance.
  const double r = 1.0 / std::sqrt(2.0), d = 5.0 * std::sqrt(2.0);
  // The first record runs from (5, 0, 0) to (0, 5, 0): the difference (-5, 5, 0) has length 5 *
  // sqrt(2), which gives the direction (-r, r, 0) and the range 0 to d. The third is 10 long and
  // lies along x.
  const std::vector<std::vector<double>> want_recs = {{5, 0, 0, -r, r, 0, 0, d},
                                                      {0, 5, 0, -r, -r, 0, 0, d},
                                                      {-5, 0, 0, 1, 0, 0, 0, 10}};
  for (std::size_t k = 0; k < 3; ++k) {
    std::vector<double> got = vals(recs[k]);
    ASSERT_EQ(got.size(), 8u) << "record " << k + 1;
    for (std::size_t i = 0; i < 8; ++i)
      EXPECT_NEAR(got[i], want_recs[k][i], 1e-12) << "record " << k + 1 << " value " << i;
  }
  // The second view word is cleared at the end.
  EXPECT_EQ(md_recptr(MD_SLOT_ALIAS)[MR_AUXVIEW], 0);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

TEST_F(Alias, ResetGivesAFreshModelAndEmptiesTheSymbolSource) {
  size_t before = elems().size();
  int32_t st = 0;
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  md_allocrec(MD_SLOT_SYMSRC, sizes, r, st);
  // A value other than -1, so that the -1 expected below can only come from the rebuild.
  sym_state.cacheidx = 4;
  md_mkalias(st);
  EXPECT_EQ(st, 0);
  // An equal count shows that the old elements were replaced, not added to.
  EXPECT_EQ(elems().size(), before);
  EXPECT_EQ(md_recaddr(MD_SLOT_SYMSRC), 0u);
  EXPECT_EQ(sym_state.cacheidx, -1);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

}  // namespace

#include "model/alias.h"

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
  ASSERT_EQ(arcs.size(), 5u);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(arcs[1], (std::vector<double>{-0.7318, -0.352, 1.0, 0.28356, 0.53368}));
  EXPECT_EQ(arcs[4], (std::vector<double>{0.7318, -0.3524, 1.0, 2.608, 2.8578}));
  EXPECT_EQ(lines[3], (std::vector<double>{0.86603, 0.5, 0.86603, -0.5, 0.5}));
  EXPECT_EQ(lines[5], (std::vector<double>{0.0, 1.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(n11008, 3);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

TEST_F(Alias, ResetGivesAFreshModelAndEmptiesTheSymbolSource) {
  size_t before = elems().size();
  int32_t st = 0;
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  md_allocrec(MD_SLOT_SYMSRC, sizes, r, st);
  sym_state.cacheidx = 4;
  md_mkalias(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(elems().size(), before);
  EXPECT_EQ(md_recaddr(MD_SLOT_SYMSRC), 0u);
  EXPECT_EQ(sym_state.cacheidx, -1);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

}  // namespace

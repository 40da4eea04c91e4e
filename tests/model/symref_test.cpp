#include "model/symref.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/ctx.h"
#include "model/mdref.h"
#include "modelfile/symbols/mfsymtab.h"
#include "support/elstore_fixture.h"

namespace {

std::map<std::string, int> g_loads;

// An in-memory library: models "SRC-A" and "SRC-B", each with two arcs in its root list
// whose radius tells the source (A: 1, 2; B: 11, 12).
void memory_source(const int32_t& external, const int32_t& /*index*/, const char* /*group*/,
                   const char* /*subgroup*/, const char* name, const int32_t& slot,
                   int32_t& status) {
  std::string n(name);
  ++g_loads[n];
  if (external == 0 || (n != "SRC-A" && n != "SRC-B")) {
    status = 3;
    return;
  }
  int32_t sizes[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  md_allocrec(slot, sizes, r, status);
  if (status != 0) return;
  int32_t saved = md_curhdl();
  md_select(slot);
  int32_t idx = 0, st = 0;
  ELEM_REF root{0, 0}, list{0, 0};
  const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, root, idx, st);
  el_create(ld, 0, list, idx, st);
  md_setrootent(1, 2, root, list, 0, st);
  double base = n == "SRC-A" ? 0.0 : 10.0;
  // Two symbol records (views in the root list), each holding one arc.
  for (int k = 1; k <= 2; ++k) {
    ELEM_REF v{0, 0};
    int32_t pos = 0;
    el_createfull(1, slot, v, pos, st);
    const int32_t ad[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    const double vals[5] = {0, 0, base + k, 0, 1};
    ELEM_REF a{0, 0};
    el_newrec(ad, 5, vals, idx, a, st);
  }
  md_select(saved);
}

class Symbols : public ElStore {
 protected:
  ELEM_REF dt{0, 0};
  void SetUp() override {
    ElStore::SetUp();
    g_loads.clear();
    el_symstart();
    el_symsetsource(memory_source);
    int32_t st = 0, idx = 0;
    // Symbol table (root entry 13) with three model references.
    int32_t pos = 0;
    for (const char* n : {"SRC-A", "SRC-B", "MISSING"}) {
      mf_symtabadd(h, "", "", n, pos, st);
      ASSERT_EQ(st, 0);
    }
    // Designation table (root entry 2): the permanent entries and four symbol entries.
    const int32_t td[8] = {3003, 0, 0, 0, 0, 0, 0, 0};
    el_create(td, 28, dt, idx, st);
    md_setrootent(1, 3, root, dt, 0, st);
    ASSERT_EQ(st, 0);
    const int32_t ent[4][2] = {{1, 1}, {2, 1}, {1, 2}, {3, 1}};
    for (int k = 0; k < 4; ++k) {
      const int32_t w[4] = {
          0, static_cast<int32_t>(SYM_EXTERNAL | static_cast<uint32_t>(ent[k][0])), ent[k][1], 0};
      el_putints(dt, 4, 12 + 4 * k, w);
    }
    md_select(h);
  }
  void TearDown() override { el_symsetsource(nullptr); }
  // The radius of the arc copied into a definition (0 when it holds none).
  double radius(int32_t off) {
    double r = 0.0;
    for (int32_t o = 1; o + 10 < md_elemused(MD_SLOT_ALIAS); o += 11) {
      ELEM_REF e{MD_SLOT_ALIAS, o};
      if (el_hdrw(e)[EH_DATA] == 0 || el_getlink(e) != off || el_gettype(e) != 3) continue;
      double v[5];
      el_getpts(e, 5, 0, v);
      r = v[2];
    }
    return r;
  }
  int32_t word0(int32_t entry) {
    int32_t w = 0;
    el_getints(dt, 1, 4 * (entry - 1), &w);
    return w;
  }
};

TEST_F(Symbols, ModeZeroOnlyMatches) {
  int32_t st = -1;
  md_symresolve(st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(g_loads.empty());
  for (int e = 4; e <= 7; ++e) EXPECT_EQ(word0(e), 0) << e;
}

TEST_F(Symbols, ResolvesEachSourceOnceWithASubstituteForTheMissingOne) {
  el_symsetmode(1);
  int32_t st = -1;
  md_symresolve(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(g_loads["SRC-A"], 1);
  EXPECT_EQ(g_loads["SRC-B"], 1);
  EXPECT_EQ(g_loads["MISSING"], 1);
  EXPECT_EQ(radius(word0(4)), 1.0) << "entry 4: SRC-A record 1";
  EXPECT_EQ(radius(word0(5)), 11.0) << "entry 5: SRC-B record 1";
  EXPECT_EQ(radius(word0(6)), 2.0) << "entry 6: SRC-A record 2";
  ASSERT_NE(word0(7), 0) << "a placeholder stands in for the missing source";
  EXPECT_EQ(el_getsubtype(ELEM_REF{MD_SLOT_ALIAS, word0(7)}), 2);
  EXPECT_EQ(el_symgetmode(), 1);
  // A second pass loads nothing: every entry is resolved.
  md_symresolve(st);
  EXPECT_EQ(g_loads["SRC-A"], 1);
  EXPECT_EQ(g_loads["SRC-B"], 1);
  // Seeding clears the entries again; the next pass matches them to the master list.
  md_initxform(h);
  EXPECT_EQ(word0(4), 0);
  md_symresolve(st);
  EXPECT_NE(word0(4), 0);
  EXPECT_EQ(g_loads["SRC-A"], 1);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
  EXPECT_EQ(check(), "");
}

TEST_F(Symbols, TheScratchSlotIsResetBetweenSources) {
  el_symsetmode(1);
  int32_t st = 0;
  md_symscan(st);
  el_symresolve(st);
  // The cache names a source only while slot 201 holds it (a failed load leaves it empty).
  if (sym_state.cacheidx != -1) {
    EXPECT_NE(md_recaddr(MD_SLOT_SYMSRC), 0u);
  }
  // Load SRC-A (entry 1 of the alias model's symbol table) so that the cache names it.
  const int32_t a[4] = {0, static_cast<int32_t>(SYM_EXTERNAL | 1u), 1, 0};
  EXPECT_EQ(el_symsrc(a, st), MD_SLOT_SYMSRC);
  ASSERT_EQ(st, 0);
  EXPECT_NE(sym_state.cacheidx, -1);
  EXPECT_NE(md_recaddr(MD_SLOT_SYMSRC), 0u);
  el_symreset();
  EXPECT_EQ(sym_state.cacheidx, -1);
  EXPECT_EQ(md_recaddr(MD_SLOT_SYMSRC), 0u);
}

TEST_F(Symbols, AFailedLoadLeavesTheCacheEmptyAndEveryEntryGetsASubstitute) {
  // Entries 4 and 5 both name the missing source, the second to be built as a standard
  // record (word 2 = 0). The cache may name a source only while slot 201 holds it, so
  // the second entry must not be built from an empty scratch slot.
  const int32_t w4[4] = {0, static_cast<int32_t>(SYM_EXTERNAL | 3u), 1, 0};
  const int32_t w5[4] = {0, static_cast<int32_t>(SYM_EXTERNAL | 3u), 0, 0};
  el_putints(dt, 4, 12, w4);
  el_putints(dt, 4, 16, w5);
  el_symsetmode(1);
  int32_t st = -1;
  md_symresolve(st);
  ASSERT_NE(word0(4), 0);
  ASSERT_NE(word0(5), 0);
  EXPECT_EQ(el_getsubtype(ELEM_REF{MD_SLOT_ALIAS, word0(4)}), 2);
  EXPECT_EQ(el_getsubtype(ELEM_REF{MD_SLOT_ALIAS, word0(5)}), 2) << "placeholder, not a record "
                                                                   "opened from an empty slot";
  EXPECT_FALSE(sym_state.cacheidx == 3 && md_recaddr(MD_SLOT_SYMSRC) == 0)
      << "the cache names a source that slot 201 does not hold";
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
}

TEST(SymbolNames, UnsafeNamesAreRefused) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"PART-7", true}, {"a b", true},   {"../etc", false},
               {"a/b", false},   {"a\\b", false}, {"C:x", false},
               {"x\ty", false},  {"..", false},   {"", true}};
  for (const Case& c : cases) EXPECT_EQ(el_symnameok(c.name), c.ok) << c.name;
  int32_t st = 0;
  el_symstdsource(1, 1, "", "", "../../secret", 201, st);
  EXPECT_EQ(st, 1);
  el_symstdsource(1, 1, "grp", "a/b", "M", 201, st);
  EXPECT_EQ(st, 1);
  el_symstdsource(1, 1, "", "", "", 201, st);
  EXPECT_EQ(st, 1);
}

}  // namespace

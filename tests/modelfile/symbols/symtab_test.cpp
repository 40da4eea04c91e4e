// Symbol tables and model-reference lists of models and of the symbol model.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/symref.h"
#include "modelfile/symbols/mfsymtab.h"
#include "support/elstore_fixture.h"
#include "modelfile/symmodel.h"

namespace {

// A table is a run of four-word entries counted from 1: word 0 holds the offset of the definition,
// or 0 while unresolved, word 1 the flags and index, word 2 the key. Entry e starts at word 4 * (e
// - 1).
class SymTab : public ElStore {
 protected:
  // A symbol table with its three header entries in the model's root entry 2.
  ELEM_REF table(int32_t m) {
    const ELEM_REF dt = sym_testtable(m);
    EXPECT_NE(dt.off, 0);
    return dt;
  }
  int32_t drawing(int32_t slot) {
    int32_t m = tm_newmodel(slot);
    md_select(m);
    int32_t st = 0, idx = 0;
    ELEM_REF root{0, 0};
    const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, idx, st);
    table(m);
    return m;
  }
  // Word 0 of a member of the reference list (root entry 13) counts its users. w starts at -1 so
  // that a word never read is not taken for a count of 0.
  int32_t uses(int32_t m, int32_t pos) {
    ELEM_REF list{0, 0}, r{0, 0};
    int32_t st = 0, w = -1;
    md_rootent(m, 13, list, st);
    el_getcomp(list, pos, r, st);
    el_getwords(r, 1, 0, &w);
    return w;
  }
};

TEST_F(SymTab, EntriesMatchOnEveryField) {
  table(h);
  int32_t e = 0, st = 0;
  EXPECT_EQ(sym_findentry(h, 0, 0, 5, 0, e, st), nullptr);
  EXPECT_EQ(st, 201);
  EXPECT_EQ(e, 0);
  int32_t* p = sym_addentry(h, 0, 0, 5, 0, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(e, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(static_cast<uint32_t>(p[1]), 5u);
  sym_addentry(h, 0, 1, 5, 0, e, st);
  EXPECT_EQ(e, 5);
  sym_addentry(h, 0, 0, 5, 3, e, st);
  EXPECT_EQ(e, 6);
  // The last row pairs a par of 1 with a key of 3. Both occur in the table, but not in one entry,
  // so it is a miss.
  struct Case {
    int32_t ext, par, index, key, entry, status;
  } cases[] = {{0, 0, 5, 0, 4, 0},   {0, 1, 5, 0, 5, 0},   {0, 0, 5, 3, 6, 0},
               {1, 0, 5, 0, 0, 201}, {0, 0, 6, 0, 0, 201}, {0, 1, 5, 3, 0, 201}};
  for (const Case& c : cases) {
    sym_findentry(h, c.ext, c.par, c.index, c.key, e, st);
    EXPECT_EQ(e, c.entry) << c.ext << c.par << c.index << c.key;
    EXPECT_EQ(st, c.status);
  }
  // The store's names give the same entry and its value position.
  int32_t pos = 0;
  EXPECT_EQ(mf_symfind(h, 0, 0, 5, 3, pos, st), 6);
  EXPECT_EQ(pos, 20);
  EXPECT_EQ(check(), "");
}

TEST_F(SymTab, TheIndexFollowsATableRewrittenInPlace) {
  const ELEM_REF dt = table(h);
  int32_t e = 0, st = 0;
  for (int32_t k = 0; k < 50; ++k) sym_addentry(h, 0, 0, k, 0, e, st);
  sym_addentry(h, 0, 0, 7, 0, e, st);  // a second entry of symbol 7: the first one counts
  sym_findentry(h, 0, 0, 7, 0, e, st);
  EXPECT_EQ(e, 11);
  // Entry 11 is rewritten in place to symbol 900: the table keeps its place and length.
  const int32_t w = 900;
  // Symbol k went into entry k + 4, so symbol 7 is entry 11 and its second entry is 54. Word 41 is
  // word 1 of entry 11; with no flags set, the index 900 is the whole word.
  el_putints(dt, 1, 4 * 10 + 1, &w);
  sym_findentry(h, 0, 0, 900, 0, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(e, 11);
  sym_findentry(h, 0, 0, 7, 0, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(e, 54) << "the later entry of symbol 7 is now the first";
  sym_findentry(h, 0, 0, 1000, 0, e, st);
  EXPECT_EQ(st, 201);
}

// The first entry (from 4) of a table with these words 1 (flags and index) and 2, read
// straight from the table.
int32_t scan_first(const ELEM_REF& dt, uint32_t w1, int32_t key) {
  const int32_t n = el_datlen(dt);
  for (int32_t p = 12; p + 3 < n; p += 4) {
    int32_t w[2] = {};
    el_getints(dt, 2, p + 1, w);
    const uint32_t mask = SYM_EXTERNAL | SYM_VIEWS | SYM_INDEXMASK;
    if ((static_cast<uint32_t>(w[0]) & mask) == (w1 & mask) && w[1] == key) return p / 4 + 1;
  }
  return 0;
}

// Look-ups of every symbol a table holds or held agree with a scan of the table after each
// change that another path makes to it: the index is never asked again first.
TEST_F(SymTab, TheIndexFollowsEveryWriterOfTheTable) {
  ELEM_REF dt = table(h);
  int32_t e = 0, st = 0;
  for (int32_t k = 0; k < 40; ++k) sym_addentry(h, k % 3 == 0 ? 1 : 0, k % 2, k, k % 5, e, st);
  std::vector<std::pair<uint32_t, int32_t>> keys;
  auto word1 = [](int32_t ext, int32_t par, int32_t idx) {
    return (ext != 0 ? SYM_EXTERNAL : 0u) | (par != 0 ? SYM_VIEWS : 0u) |
           (static_cast<uint32_t>(idx) & SYM_INDEXMASK);
  };
  // Indexes 40 to 59 were not added, so misses are checked as well as hits. Later steps append
  // keys and remove none, so an overwritten symbol is still asked for.
  for (int32_t k = 0; k < 60; ++k) keys.push_back({word1(k % 3 == 0, k % 2, k), k % 5});
  auto put_entry = [&](int32_t entry, uint32_t w1, int32_t key) {
    const int32_t w[2] = {static_cast<int32_t>(w1), key};
    el_putints(dt, 2, 4 * (entry - 1) + 1, w);
    keys.push_back({w1, key});
  };
  auto agree = [&](const char* step) {
    for (const auto& [w1, key] : keys) {
      const int32_t ext = (w1 & SYM_EXTERNAL) != 0, par = (w1 & SYM_VIEWS) != 0;
      const int32_t idx = static_cast<int32_t>(w1 & SYM_INDEXMASK);
      int32_t got = -1, gst = -1;
      int32_t* p = sym_findentry(h, ext, par, idx, key, got, gst);
      const int32_t want = scan_first(dt, w1, key);
      ASSERT_EQ(got, want) << step << ": symbol " << idx << " key " << key;
      EXPECT_EQ(gst, want != 0 ? 0 : 201) << step;
      if (want != 0) {
        // The pointer must lie in the table's present block, whose entries begin two words after
        // el_datablk(); one kept from before a move would fail here.
        EXPECT_EQ(p, el_datablk(dt) + 2 + 4 * (want - 1)) << step;
      }
    }
  };
  agree("as added");
  // The steps run in this order on one table and build on each other: the third expects symbol 7
  // in entry 30, where the second put it. dt is captured by reference, so a step that renews it
  // also changes the table that agree() scans.
  struct Step {
    const char* name;
    std::function<void()> write;
  } steps[] = {
      {"an entry rewritten to a new symbol", [&] { put_entry(9, word1(0, 0, 500), 2); }},
      {"a later entry rewritten to an earlier entry's symbol",
       [&] { put_entry(30, word1(0, 1, 7), 2); }},
      {"the earlier entry of that symbol rewritten away",
       [&] { put_entry(11, word1(0, 0, 501), 1); }},
      {"the table grown by two entries",
       [&] {
         const int32_t n = el_datlen(dt);
         el_datresize(1, dt, n + 8, st);
         ASSERT_EQ(st, 0);
         dt = ELEM_REF{h, dt.off};
         const int32_t w[8] = {0, static_cast<int32_t>(word1(0, 0, 600)), 4, 0,
                               0, static_cast<int32_t>(word1(1, 0, 601)), 3, 0};
         el_putints(dt, 8, n, w);
         keys.push_back({word1(0, 0, 600), 4});
         keys.push_back({word1(1, 0, 601), 3});
       }},
      {"the table moved by a growth behind another block",
       [&] {
         // With another block behind it the table cannot grow by 4000 words where it stands, so it
         // moves. Shrinking it back restores the old length, which leaves the same entries at a
         // different place.
         ELEM_REF other = tm_newelem(h, 2002, 0, 6);  // data behind the table's
         ASSERT_NE(other.off, 0);
         const int32_t before = el_dataidx(dt), n = el_datlen(dt);
         el_datresize(1, dt, n + 4000, st);
         ASSERT_EQ(st, 0);
         el_datresize(1, dt, n, st);
         EXPECT_NE(el_dataidx(dt), before) << "the block moved";
       }},
      {"the last entry deleted",
       [&] {
         el_datresize(1, dt, el_datlen(dt) - 4, st);
         ASSERT_EQ(st, 0);
       }},
      {"an entry added again", [&] { sym_addentry(h, 0, 0, 700, 1, e, st); }},
      {"the table replaced by another table",
       [&] {
         dt = table(h);
         // The new table is filled from 20 down to 1, so symbol 7 now lies in entry 17 instead of
         // 30; entry numbers kept from the old table would be wrong.
         for (int32_t k = 20; k > 0; --k) sym_addentry(h, 0, k % 2, k, k % 5, e, st);
       }},
  };
  for (const Step& step : steps) {
    step.write();
    agree(step.name);
  }
  EXPECT_EQ(check(), "");
}

TEST_F(SymTab, ModelReferenceListStatuses) {
  int32_t pos = 0, st = 0;
  // 601 is the status while the model has no reference list; once the list exists, a missing
  // member gives 201.
  sym_findmdlref(h, "G", "S", "PART", pos, st);
  EXPECT_EQ(st, 601);
  sym_addmdlref(h, "G", "S", "PART", pos, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(pos, 1);
  ELEM_REF list{0, 0};
  md_rootent(h, 13, list, st);
  EXPECT_EQ(el_gettype(list), 4001);
  sym_addmdlref(h, "G", "S", "BOLT", pos, st);
  EXPECT_EQ(pos, 2);
  // The look-up ignores case: names in small letters find position 2.
  sym_findmdlref(h, "g", "s", "bolt", pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pos, 2);
  sym_findmdlref(h, "G", "S", "NUT", pos, st);
  EXPECT_EQ(st, 201);
  // Listing a member does not count as using it; the count rises when a symbol entry refers to it.
  EXPECT_EQ(uses(h, 1), 0);
  EXPECT_EQ(check(), "");
}

TEST_F(SymTab, TwoDrawingsShareOneMemberAndEntryOfTheSymbolModel) {
  const int32_t a = drawing(2), b = drawing(3);
  for (int32_t m : {a, b}) {
    int32_t pos = 0, st = 0, e = 0;
    sym_addmdlref(m, "LIB", "STD", "VALVE", pos, st);
    sym_addentry(m, 1, 0, pos, 0, e, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(uses(m, pos), 1);
  }
  int32_t before = 0;
  {
    ELEM_REF dt{0, 0};
    int32_t st = 0;
    md_rootent(MD_SLOT_ALIAS, 2, dt, st);
    before = el_datlen(dt);
  }
  for (int32_t m : {a, b}) {
    ELEM_REF dt{0, 0};
    int32_t st = 0, r[4] = {};
    md_rootent(m, 2, dt, st);
    el_getints(dt, 4, 12, r);
    el_symfindref(m, r, st);
    EXPECT_EQ(st, 0);
  }
  ELEM_REF dt{0, 0};
  int32_t st = 0, pos = 0, e = 0;
  md_rootent(MD_SLOT_ALIAS, 2, dt, st);
  EXPECT_EQ(el_datlen(dt), before + 4);  // one entry for both drawings
  sym_findmdlref(MD_SLOT_ALIAS, "LIB", "STD", "VALVE", pos, st);
  ASSERT_EQ(st, 0);
  sym_findentry(MD_SLOT_ALIAS, 1, 0, pos, 0, e, st);
  EXPECT_EQ(st, 0);
  // The symbol model counts its own entries as users, not the drawings: both drawings resolve to
  // one entry, so the count is 1.
  EXPECT_EQ(uses(MD_SLOT_ALIAS, pos), 1);
  // A second symbol of the same model is a second user of the member.
  sym_addentry(MD_SLOT_ALIAS, 1, 0, pos, 2, e, st);
  EXPECT_EQ(uses(MD_SLOT_ALIAS, pos), 2);
}

TEST_F(SymTab, DefinitionOfAnInstance) {
  ELEM_REF dt = table(h);
  int32_t e = 0, st = 0;
  sym_addentry(h, 0, 0, 1, 0, e, st);
  ELEM_REF inst = tm_newelem(h, 2002, 0, 6);
  const int32_t w5 = e;
  el_putints(inst, 1, 5, &w5);
  // def starts as {7, 7} so that the offset 0 after a failed look-up is seen to come from the
  // call.
  ELEM_REF def{7, 7};
  mf_symdef(inst, def, st);
  EXPECT_EQ(st, 201);  // unresolved
  EXPECT_EQ(def.off, 0);
  const int32_t d = 45;
  el_putints(dt, 1, 4 * (e - 1), &d);
  mf_symdef(inst, def, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(def.hdl, MD_SLOT_ALIAS);
  EXPECT_EQ(def.off, 45);
  // The table ends at entry 4, so 99 is out of range; that gives 12, not the 201 of an unresolved
  // entry.
  const int32_t far = 99;
  el_putints(inst, 1, 5, &far);
  mf_symdef(inst, def, st);
  EXPECT_EQ(st, 12);
  // Subtype 40 and above name the definition in data word 5 themselves.
  ELEM_REF direct = tm_newelem(h, 2002, 40, 6);
  const int32_t off = 78;
  el_putints(direct, 1, 5, &off);
  mf_symdef(direct, def, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(def.off, 78);
}

}  // namespace

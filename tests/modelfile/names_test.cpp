// Element names: 16-bit names with the layer and view checks, 20-character names with the
// family checks, numbered unique names and the search by 16-bit name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/weight.h"
#include "modelfile/mflayer.h"
#include "modelfile/mfnameidx.h"
#include "modelfile/mfnames.h"
#include "model/delete.h"
#include "support/elstore_fixture.h"

namespace {

// Names elements in a model of the fixture and reads the names back, with t16 converting on the
// way in and name16 and name20 on the way out. mf_upg_grp and mf_openel6 report a clash or a bad
// name by status, while mf_uniqname puts a number and # before a name that is taken. Whether two
// names clash depends on the element's family, which follows from its type and, for some types,
// its subtype. Between mf_nameidx_begin and mf_nameidx_end the names must come out as they do
// without a batch, so deletions and renamings have to reach the index.
std::vector<TEXT16> t16(const std::string& s) {
  std::vector<TEXT16> v;
  for (char c : s) v.push_back(TEXT16::of(static_cast<unsigned char>(c)));
  v.push_back(TX_END);
  return v;
}

std::string name16(const ELEM_REF& r) {
  TEXT16 n[EL_NAME16MAX + 1] = {};
  int32_t st = 0;
  el_getname16(r, n, st);
  std::string s;
  for (int i = 0; i < EL_NAME16MAX && !n[i].is_end(); ++i) s.push_back(static_cast<char>(n[i].value()));
  return s;
}

std::string name20(const ELEM_REF& e) {
  char t[21] = {};
  int32_t st = 0;
  el_getname40(e, t, st, 20);
  std::string s(t, 20);
  // With nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // an empty string.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

class Names : public ElStore {
 protected:
  // A refused name fails the test here, so tests that expect a refusal call mf_openel6 themselves.
  ELEM_REF named(int32_t type, int32_t sub, const std::string& name) {
    ELEM_REF e = tm_newelem(h, type, sub, 0);
    int32_t st = -9;
    mf_openel6(e, name.c_str(), st);
    EXPECT_EQ(st, 0) << name;
    return e;
  }
};

TEST_F(Names, LayerNameChecks) {
  int32_t st = 0;
  mf_txtmklist(st);
  int32_t out = 0;
  mf_txtnew(0, t16("WALLS").data(), out, st);
  ASSERT_EQ(st, 0);
  ELEM_REF rec = tm_newelem(h, 4510, 0, 0);
  struct Case {
    std::string name;
    int32_t status;
  };
  // The names go to one record in this order. A length of 32 passes and 33 gives 21, and the last
  // accepted name, WALLS2, must be the one left.
  const Case cases[] = {{"A,B", 12},
                        {"   ", 22},
                        {"", 22},
                        {std::string(33, 'X'), 21},
                        {"WALLS", 11},
                        {std::string(32, 'Y'), 0},
                        {"WALLS2", 0}};
  for (const Case& c : cases) {
    mf_upg_grp(rec, t16(c.name).data(), st);
    EXPECT_EQ(st, c.status) << c.name;
  }
  EXPECT_EQ(name16(rec), "WALLS2");
  // A layer may keep its own name.
  ELEM_REF walls{0, 0};
  mf_txtcur(1, walls);
  mf_upg_grp(walls, t16("WALLS").data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(check(), "");
}

TEST_F(Names, OtherTypesKeepTwentyCharacters) {
  ELEM_REF e = line();
  int32_t st = -9;
  mf_upg_grp(e, t16("ABCDEFGHIJKLMNOPQRSTUVWXY").data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(name16(e), "ABCDEFGHIJKLMNOPQRST");
  mf_upg_grp(e, t16("SHORT").data(), st);
  EXPECT_EQ(name16(e), "SHORT");
  EXPECT_EQ(check(), "");
}

TEST_F(Names, ViewNamesAreUniqueAndDropTheShortName) {
  ELEM_REF v1 = tm_newelem(h, 20601, 0, 0), v2 = tm_newelem(h, 20601, 0, 0);
  int32_t st = -9;
  // The view gets a sub-record 3 first. Naming the view must remove it, which the status 1 of
  // el_findsub shows below.
  const int32_t short_name = 0x41424344;
  el_putsub(v1, 3, 0, 0, 1, &short_name, st);
  mf_upg_grp(v1, t16("FRONT").data(), st);
  EXPECT_EQ(st, 0);
  int32_t form = 0, count = 0, fs = 0;
  el_findsub(v1, 3, 0, form, count, fs, st);
  EXPECT_EQ(st, 1);
  mf_upg_grp(v2, t16("FRONT").data(), st);
  EXPECT_EQ(st, 11);
  mf_openel6(v2, "SIDE", st);
  EXPECT_EQ(st, 103);
}

TEST_F(Names, GroupFamilyClashAcrossTypes) {
  named(17000, 3, "PLAN");
  ELEM_REF g = tm_newelem(h, 3012, 0, 0);
  int32_t st = -9;
  mf_openel6(g, "PLAN", st);
  EXPECT_EQ(st, 11);
  mf_openel6(g, "PLAN2", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(name20(g), "PLAN2");
  // Other group records have no check here.
  ELEM_REF a = named(3013, 1, "SAME"), b = named(3013, 1, "SAME");
  EXPECT_EQ(name20(a), name20(b));
}

TEST_F(Names, UniqueNumberedNames) {
  struct Case {
    std::vector<std::string> existing;
    std::string given, want;
  };
  // The new number is one above the highest found on the same base, so 2 gives 3 and 7 gives 8.
  // The given name's own number is dropped first: 2#PLAN is free, yet it becomes 8#PLAN. A prefix
  // that is not all digits belongs to the name, so X#C does not clash with C. The last case
  // shortens the base to 17 letters, because 10# takes three of the 20 characters.
  const Case cases[] = {
      {{"PLAN", "2#PLAN"}, "PLAN", "3#PLAN"},
      {{"PLAN"}, "PLAN", "1#PLAN"},
      {{}, "PLAN", "PLAN"},
      {{"PLAN", "7#PLAN"}, "2#PLAN", "8#PLAN"},
      {{"#A"}, "#A", "1##A"},
      {{"12AB#C"}, "12AB#C", "1#12AB#C"},
      {{"X#C"}, "C", "C"},
      // Ten digits are no number: the name is its own base.
      {{"1234567890#C"}, "1234567890#C", "1#1234567890#C"},
      {{"9#ABCDEFGHIJKLMNOPQR"}, "ABCDEFGHIJKLMNOPQRST", "10#ABCDEFGHIJKLMNOPQ"},
  };
  for (const Case& c : cases) {
    // Each case needs an empty store, since a name left by an earlier one, such as 7#PLAN, would
    // raise the next number.
    store_start();
    bd_mfcastart();
    ElStore::SetUp();
    for (const auto& n : c.existing) named(3013, 2, n);
    named(3013, 5, c.given);  // another subtype is another family
    ELEM_REF e = tm_newelem(h, 3013, 2, 0);
    int32_t st = -9;
    mf_uniqname(e, c.given.c_str(), st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(name20(e), c.want) << c.given;
  }
}

TEST_F(Names, TheNameIndexOfABatchNamesAsTheScanDoes) {
  // The same namings (with deletions between) without and within a batch give the same
  // names: numbered names shortening the compared length, both passes of the group family,
  // texts that differ only past the compared length.
  const char* given[] = {"PLAN", "PLAN", "1#PLAN", "PLANX", "PLAN", "12#PLAN", "PLANXYZ",
                         "3#PLAN", "PLAN", "123456789#PLAN", "PLAN", "9#ABCDEFGHIJKLMNOPQR",
                         "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSX", "ABCDEFGHIJKLMNOPQ",
                         "BOLT", "BOLT", "4#BOLT", "BOLT"};
  auto run = [&](bool batch) {
    store_start();
    bd_mfcastart();
    ElStore::SetUp();
    if (batch) mf_nameidx_begin();
    std::vector<ELEM_REF> made;
    std::vector<std::string> out;
    // The fixed start value makes both runs draw the same types and subtypes, so that their lists
    // can be compared name by name.
    uint32_t seed = 7;
    for (int round = 0; round < 3; ++round) {
      int i = 0;
      for (const char* g : given) {
        seed = seed * 1103515245u + 12345u;
        const int32_t type = (seed >> 16) % 3 == 0 ? 17000 : 3012;
        ELEM_REF e = tm_newelem(h, type, (seed >> 20) % 2, 0);
        int32_t st = -9;
        mf_uniqname(e, g, st);
        EXPECT_EQ(st, 0) << g;
        out.push_back(name20(e));
        made.push_back(e);
        // i starts again in each round of 19 names, so deletions follow the 7th and the 14th. The
        // middle element is also taken out of made, or a later round could delete it a second
        // time.
        if (++i % 7 == 0) {  // a deletion now and then: the index is rebuilt
          el_delete(made[made.size() / 2], st);
          made.erase(made.begin() + static_cast<long>(made.size() / 2));
        }
      }
    }
    if (batch) mf_nameidx_end();
    return out;
  };
  const std::vector<std::string> scanned = run(false), indexed = run(true);
  EXPECT_EQ(indexed, scanned);
  // Two equal lists could both be wrong, so one known name is pinned as well: the second PLAN gets
  // 1#.
  EXPECT_EQ(scanned[1], "1#PLAN");
}

TEST_F(Names, GroupNameTakenInABatch) {
  mf_nameidx_begin();
  named(3012, 0, "NUT");
  ELEM_REF layer = tm_newelem(h, 17000, 3, 0);
  int32_t st = -9;
  mf_openel6(layer, "NUT", st);
  EXPECT_EQ(st, 11) << "the group family spans both types";
  mf_openel6(layer, "WASHER", st);
  EXPECT_EQ(st, 0);
  ELEM_REF g = tm_newelem(h, 3012, 0, 0);
  mf_openel6(g, "WASHER", st);
  EXPECT_EQ(st, 11) << "a name given in the batch is seen";
  mf_openel6(layer, "RING", st);  // renamed: its old name is free again
  mf_openel6(g, "WASHER", st);
  EXPECT_EQ(st, 0);
  mf_nameidx_end();
}

TEST_F(Names, UniqueNamesOfReferenceGroupsSpanBothTypes) {
  named(3012, 0, "BOLT");
  named(17000, 1, "4#BOLT");
  // BOLT belongs to a 3012 and 4#BOLT to a 17000 of another subtype. Both count for the new
  // element, which gives 4 + 1 = 5.
  ELEM_REF e = tm_newelem(h, 17000, 2, 0);
  int32_t st = -9;
  mf_uniqname(e, "BOLT", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(name20(e), "5#BOLT");
}

TEST_F(Names, FindByLongNameAmongKindTwentyFour) {
  ELEM_REF a = line(), b = line(), c = line();
  int32_t st = 0;
  for (ELEM_REF x : {a, b, c}) mf_putname16(x, t16("SRC").data(), st);
  // a keeps the same name without kind 24, so the search must pass over it and stop at b, the
  // first of the two that have the kind.
  el_setw4hi(24, b);
  el_setw4hi(24, c);
  ELEM_REF got{0, 0};
  mf_findtext(t16("SRC").data(), got, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(got.off, b.off);
  // The leading part of a name is no match, and got must be cleared of the b found before.
  mf_findtext(t16("SR").data(), got, st);
  EXPECT_EQ(st, 201);
  EXPECT_EQ(got.off, 0);
}

TEST_F(Names, ViewNameCountsARecordAgainstTheLimit) {
  ELEM_REF v = tm_newelem(h, 20601, 0, 0);
  mf_ca.w[MF_CA_KINDMASK1] |= 2;
  const int32_t size0 = md_getsize(h), lim0 = mf_ca.w[MF_CA_SIZELIM];
  // Room for one more is less than the naming needs, so it is refused with -3, and neither the
  // size nor the name may change.
  mf_ca.w[MF_CA_SIZELIM] = size0 + 1;
  int32_t st = -9;
  mf_upg_grp(v, t16("TOP").data(), st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(md_getsize(h), size0);
  EXPECT_EQ(name16(v), "");
  mf_ca.w[MF_CA_SIZELIM] = lim0;
  mf_upg_grp(v, t16("TOP").data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_GT(md_getsize(h), size0);
  EXPECT_EQ(name16(v), "TOP");
  mf_ca.w[MF_CA_KINDMASK1] &= ~2;
}

}  // namespace

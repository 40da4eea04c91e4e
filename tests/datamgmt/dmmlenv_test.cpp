// Model-list environments: the stack of five, caller's records kept between lists, and the
// operations on the current environment's entries and rows.
#include "datamgmt/dmmlenv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/memory.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmremote.h"
#include "tavrin.h"

namespace {

class MlEnv : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
  void TearDown() override {
    dmca.initialised = 0;
    blkall();
  }
  // A caller's record in the arena.
  static int32_t caller_record() {
    int32_t st = 0;
    const int32_t a = ut_getmem(0, static_cast<int32_t>(sizeof(MLENV)), &st);
    EXPECT_NE(a, 0);
    std::memset(arena_ptr(a), 0, sizeof(MLENV));
    return a;
  }
  static MDL_ENT ent(const char* name, int32_t size) {
    MDL_ENT e{};
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.size = size;
    return e;
  }
};

TEST_F(MlEnv, FiveEnvironmentsNestAndASixthIsRefused) {
  std::vector<MLENV*> open;
  for (int k = 0; k < 5; ++k) {
    int32_t rec = 0, st = -1;
    if (k % 2 == 0)
      rmlini(&rec, &st);
    else
      dm_mlini(rec, st);
    ASSERT_EQ(st, 0) << k;
    ASSERT_NE(rec, 0);
    open.push_back(dm_mlcur());
    EXPECT_EQ(std::string(dm_mlcur()->marker), "MLENV  ");
    EXPECT_EQ(dm_mlcur()->type, k % 2 == 0 ? DM_MLREMOTE : DM_MLLOCAL);
    EXPECT_EQ(dm_mlcur()->own, 0);
    EXPECT_EQ(dm_mlcur()->currow, 1);
  }
  int32_t rec = 0, st = -1;
  rmlini(&rec, &st);
  EXPECT_EQ(st, DM_ML_FULL);
  EXPECT_EQ(rec, 0);
  EXPECT_EQ(dm_mlstack.depth, 4);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(dm_mlstack.env[k], open[static_cast<size_t>(k)]);
}

TEST_F(MlEnv, ACallersRecordKeepsItsPlaceAndSearchText) {
  dmca.initialised = 1;
  std::strcpy(dm_rmtcur.group, "DESIGN");
  std::strcpy(dm_rmtcur.subgroup, "PARTS");
  int32_t rec = caller_record(), st = -1;
  rmlini(&rec, &st);
  ASSERT_EQ(st, 0);
  MLENV* e = dm_mlcur();
  EXPECT_EQ(e->own, 1);
  EXPECT_STREQ(e->group, "DESIGN");
  EXPECT_STREQ(e->subgroup, "PARTS");
  e->currow = 7;
  e->secpos = 3;
  std::strcpy(e->search, "abc");
  e->searchlen = 3;
  --dm_mlstack.depth;  // the list's end routine pops it
  std::strcpy(dm_rmtcur.group, "OTHER");
  rmlini(&rec, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(dm_mlcur(), e);
  EXPECT_EQ(e->currow, 7);
  EXPECT_EQ(e->secpos, 3);
  EXPECT_STREQ(e->search, "abc");
  EXPECT_STREQ(e->group, "DESIGN");
  // Without data management the names stay empty; the open still succeeds.
  dmca.initialised = 0;
  int32_t fresh = 0;
  rmlini(&fresh, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(dm_mlcur()->group, "");
}

TEST_F(MlEnv, OperationsOnTheCurrentEnvironment) {
  int32_t st = -1, result = 0;
  MDL_ENT out{};
  int32_t state = 0;
  // Nothing open: 15 everywhere.
  dm_mlget(1, out, state, st);
  EXPECT_EQ(st, DM_ML_NONE);
  dm_mlmatch(1, result, st);
  EXPECT_EQ(st, DM_ML_NONE);
  const int32_t one[1] = {1};
  char texts[40];
  dm_mlcols(1, one, 10, texts, st);
  EXPECT_EQ(st, DM_ML_NONE);
  int32_t rec = 0;
  dm_mlini(rec, st);
  ASSERT_EQ(st, 0);
  MDL_ENT entries[3] = {ent("A", 10), ent("B", 20), ent("C", 30)};
  dm_mlattach(3, entries, st);
  EXPECT_EQ(dm_mlcur()->type, DM_MLCALLER);
  // Index 0 and count + 1 are out of range.
  for (const int32_t n : {0, 4}) {
    dm_mlget(n, out, state, st);
    EXPECT_EQ(st, DM_ML_RANGE) << n;
    dm_mlmatch(n, result, st);
    EXPECT_EQ(st, DM_ML_RANGE) << n;
  }
  dm_mlget(2, out, state, st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(out.name, "B");
  // No filter flags: every entry matches; with flags, as they say.
  for (int32_t n = 1; n <= 3; ++n) {
    dm_mlmatch(n, result, st);
    EXPECT_EQ(result, 777);
  }
  int32_t flags[3] = {1, 0, 1};
  dm_mlcur()->filter = flags;
  dm_mlmatch(2, result, st);
  EXPECT_EQ(result, 888);
  dm_mlcur()->filter = nullptr;
  // Copy out in index order.
  const int32_t idx[2] = {3, 1};
  MDL_ENT copied[2];
  dm_mlcopy(2, idx, copied, st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(copied[0].name, "C");
  EXPECT_STREQ(copied[1].name, "A");
  const int32_t bad[2] = {1, 9};
  dm_mlcopy(2, bad, copied, st);
  EXPECT_EQ(st, DM_ML_RANGE);
}

TEST_F(MlEnv, ColumnsFromTheRows) {
  int32_t rec = 0, st = -1;
  dm_mlini(rec, st);
  MDL_ENT entries[2] = {ent("A", 1), ent("B", 2)};
  dm_mlattach(2, entries, st);
  MLENV* e = dm_mlcur();
  e->namewidth = 5;
  e->rowlen = 14 + 30;  // 30 characters after column W + 9
  std::string rows(static_cast<size_t>(2 * e->rowlen), '.');
  rows.replace(14, 30, std::string(30, 'x'));
  rows.replace(static_cast<size_t>(e->rowlen) + 14, 30, "short");
  rows[static_cast<size_t>(e->rowlen) + 19] = '\0';
  e->rows = rows.data();
  const int32_t idx[2] = {1, 2};
  char texts[20];
  dm_mlcols(2, idx, 10, texts, st);
  EXPECT_EQ(st, DM_ML_CUT);
  EXPECT_EQ(std::string(texts, 10), std::string(10, 'x'));
  EXPECT_EQ(std::string(texts + 10, 10), std::string("short\0\0\0\0\0", 10));
  // A row shorter than the name columns gives no characters, the field stays blank.
  e->rowlen = 8;
  std::memset(texts, 'z', sizeof texts);
  dm_mlcols(1, idx, 10, texts, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(texts, 10), std::string(10, ' '));
  dm_mlcols(1, idx, 0, texts, st);
  EXPECT_EQ(st, DM_ML_RANGE);
  e->rows = nullptr;
}

}  // namespace

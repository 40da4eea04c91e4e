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
#include "support/tempdir.h"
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

TEST_F(MlEnv, ARecordOutsideTheArenaIsRefused) {
  int32_t rec = -16, st = -1;  // its end would lie past the arena
  rmlini(&rec, &st);
  EXPECT_EQ(st, DM_ML_RANGE);
  EXPECT_EQ(dm_mlstack.depth, -1);
  dm_mlini(rec, st);
  EXPECT_EQ(st, DM_ML_RANGE);
  EXPECT_EQ(dm_mlcur(), nullptr);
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

namespace {

// Rows of a name width of 10: one name field of 10 characters.
class MlRows : public MlEnv {
 protected:
  EnvGuard tz{"TZ"};
  void SetUp() override {
    MlEnv::SetUp();
    dmca.initialised = 1;
    dmca.nfields = 1;
    dmca.widths[0] = 10;
    tz.set("UTC");
    tzset();
  }
  static MDL_ENT entry(int32_t pflag, int32_t kind, const char* name, int32_t code, int32_t size,
                       int32_t mtime) {
    MDL_ENT e{};
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.pflag = pflag;
    e.kind = kind;
    e.user = code;
    e.size = size;
    e.mtime = mtime;
    return e;
  }
};

TEST_F(MlRows, RowTexts) {
  EXPECT_EQ(dm_mlnamewidth(), 10);
  const struct {
    int32_t type;
    MDL_ENT e;
    const char* row;
  } cases[] = {
      {DM_MLLOCAL, entry(0, 1, "part1", 1, 1234, 0),
       "  * part1       RO           1234  Thu Jan  1 00:00:00 1970"},
      {DM_MLLOCAL, entry(1, 1, "part2", 4, 5, 86400 * 365),
       "P   part2                       5  Fri Jan  1 00:00:00 1971"},
      {DM_MLLOCAL, entry(0, 2, "p3", 5, 99999999, 1700000000),
       "  O p3          RP       99999999  Tue Nov 14 22:13:20 2023"},
      {DM_MLLOCAL, entry(1, 6, "abcdefghij", 6, 0, 1),
       "P I abcdefghij  RL              0  Thu Jan  1 00:00:01 1970"},
      {DM_MLREMOTE, entry(0, 1, "m", 7, 42, 0),
       "  * m           LK                                         "},
      {DM_MLREMOTE, entry(1, 2, "rem", 4, 42, 0),
       "P O rem                                                    "},
      {DM_MLREMOTE, entry(0, 6, "x", 1, 7, 0),
       "  I x           RO                                         "},
      {DM_MLLOCAL, entry(0, 4, "k4", 4, 7, 0),
       "    k4                          7  Thu Jan  1 00:00:00 1970"},
  };
  for (const auto& c : cases) {
    MLENV env{};
    env.type = c.type;
    env.namewidth = 10;
    env.rowlen = 59;
    std::string row(59, '#');
    dm_mlrow(env, c.e, row.data());
    EXPECT_EQ(row, c.row) << c.e.name;
  }
  // The time stamp is cut at the row end, nothing is written past it.
  MLENV env{};
  env.type = DM_MLLOCAL;
  env.namewidth = 10;
  env.rowlen = 40;
  std::string row(48, '#');
  dm_mlrow(env, entry(0, 1, "a", 4, 1, 0), row.data());
  EXPECT_EQ(row, "  * a                           1  Thu J########");
}

TEST_F(MlRows, ReplacementKeepsTheSizeAndRebuildsTheRows) {
  int32_t rec = 0, st = -1;
  MDL_ENT out{};
  int32_t state = 0;
  const int32_t one[1] = {1};
  const MDL_ENT fresh[1] = {entry(1, 2, "new", 5, 777, 0)};
  dm_mlrepl(1, one, fresh, st);
  EXPECT_EQ(st, DM_ML_NONE);
  rmlini(&rec, &st);
  ASSERT_EQ(st, 0);
  MDL_ENT ents[3] = {entry(0, 1, "a", 4, 10, 0), entry(0, 1, "b", 4, 20, 0),
                     entry(0, 1, "c", 4, 30, 0)};
  dm_mlattach(3, ents, st);
  MLENV* e = dm_mlcur();
  e->namewidth = 10;
  e->rowlen = 59;
  std::string rows(3 * 59, '.');
  e->rows = rows.data();
  for (const int32_t n : {0, 4}) {
    dm_mlrepl(1, &n, fresh, st);
    EXPECT_EQ(st, DM_ML_RANGE) << n;
  }
  const int32_t two[1] = {2};
  dm_mlrepl(1, two, fresh, st);
  EXPECT_EQ(st, 0);
  dm_mlget(2, out, state, st);
  EXPECT_STREQ(out.name, "new");
  EXPECT_EQ(out.size, 20);  // the old entry's size word
  EXPECT_EQ(out.user, 5);
  // No list shows the rows: the environment's own row is rebuilt, the others are left.
  EXPECT_EQ(rows.substr(59, 59), "P O new         RP                                         ");
  EXPECT_EQ(rows.substr(0, 59), std::string(59, '.'));
  EXPECT_EQ(rows.substr(118, 59), std::string(59, '.'));
  e->rows = nullptr;
}

}  // namespace

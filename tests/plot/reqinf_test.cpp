// The plot set-up values and the request lists, called through the exported declarations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "plot/pltreq.h"
#include "tavrin.h"

namespace {

// One request as the caller holds it.
struct Req {
  int32_t number = 0;
  char plotter[81] = {};
  char group[21] = {};
  char subgroup[21] = {};
  char newplot[272] = {};
  int32_t sheetkind = 0;
  char sheetname[49] = {};
  char comment[129] = {};
  int32_t copies = 1;
  int32_t count = 0;
  // Room for eight overplot names of 272 bytes each, the zero included. The copies in set_names
  // check no bounds, so a test may give at most eight names of up to 271 characters.
  std::vector<char> names = std::vector<char>(8 * 272, 0);
  int32_t placement = 0;
  int32_t format = 0;
  char formatname[41] = {};
  double values[6] = {};

  Req() = default;
  Req(int32_t n, const char* model, std::vector<std::string> overplots = {}) : number(n) {
    std::strcpy(plotter, "PLT1");
    std::strcpy(group, "GRP");
    std::strcpy(subgroup, "SUB");
    // The copy stops at 271 characters and a zero, so a model name of 400 characters fills newplot
    // exactly.
    std::snprintf(newplot, sizeof newplot, "%s", model);
    set_names(overplots);
  }
  void set_names(const std::vector<std::string>& o) {
    count = static_cast<int32_t>(o.size());
    // The whole buffer is zeroed first, so a shorter list leaves no names from a longer one behind
    // the new count.
    std::fill(names.begin(), names.end(), 0);
    for (std::size_t i = 0; i < o.size(); ++i) std::strcpy(&names[i * 272], o[i].c_str());
  }
  // The index starts at 0: name(1) reads from byte 272 up to the first zero.
  std::string name(int i) const { return std::string(&names[static_cast<std::size_t>(i) * 272]); }
};

// Runs one operation on r and gives its status. As the tests use them, 1 adds, 2 reads by number,
// 3 replaces, 4 finds by model name, 5 finds by overplot and 6 deletes; a negative code does the
// same on list 1 instead of list 0. The arguments go both ways, so a read or a find overwrites
// fields of r.
int32_t call(int32_t op, Req& r) {
  // No test expects -7, so a call that leaves the status unset fails its check.
  int32_t status = -7;
  pltu_reqinf(&op, &r.number, r.plotter, r.group, r.subgroup, r.newplot, &r.sheetkind, r.sheetname,
              r.comment, &r.copies, &r.count, r.names.data(), &r.placement, &r.format, r.formatname,
              r.values, &status);
  return status;
}

class ReqinfTest : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
  void TearDown() override {
    // The forced allocation failure is a setting outside the test object, so it is switched off
    // here; otherwise it could reach the next test.
    arena_fail_after(-1);
    prq_clear(0);
    prq_clear(1);
  }
};

// Number 1 exists in both lists, as A0 in list 0 and C1 in list 1. Operation -2 must therefore
// give C1, and number 2 must be missing from list 1 while list 0 still has it.
TEST_F(ReqinfTest, ListsAreKeptApartBySign) {
  Req a(1, "A0"), b(2, "B0"), c(1, "C1");
  ASSERT_EQ(call(1, a), 0);
  ASSERT_EQ(call(1, b), 0);
  ASSERT_EQ(call(-1, c), 0);
  Req out;
  out.number = 1;
  EXPECT_EQ(call(-2, out), 0);
  EXPECT_STREQ(out.newplot, "C1");
  out.number = 2;
  EXPECT_EQ(call(-2, out), 1) << "list 1 holds no record 2";
  EXPECT_EQ(call(2, out), 0);
  EXPECT_STREQ(out.newplot, "B0");
  EXPECT_STREQ(out.group, "GRP");
  EXPECT_STREQ(out.subgroup, "SUB");
}

TEST_F(ReqinfTest, FieldsRoundTripAndNewRecordsStartWithOneCopy) {
  Req a(5, "MODEL", {"OV1", "OV2"});
  a.sheetkind = 2;
  std::strcpy(a.sheetname, "SHEETA");
  std::strcpy(a.comment, "a comment");
  a.copies = 4;
  a.placement = 1;
  a.format = 1;
  std::strcpy(a.formatname, "A4");
  for (int i = 0; i < 6; ++i) a.values[i] = 1.5 * (i + 1);
  ASSERT_EQ(call(1, a), 0);
  Req out;
  out.number = 5;
  ASSERT_EQ(call(2, out), 0);
  EXPECT_EQ(out.sheetkind, 2);
  EXPECT_STREQ(out.sheetname, "SHEETA");
  EXPECT_STREQ(out.comment, "a comment");
  EXPECT_EQ(out.copies, 4);
  EXPECT_EQ(out.count, 2);
  EXPECT_EQ(out.name(0), "OV1");
  EXPECT_EQ(out.name(1), "OV2");
  EXPECT_STREQ(out.formatname, "A4");
  // The last value is 1.5 * (5 + 1) = 9.0, which a double holds exactly, so plain equality is
  // enough.
  EXPECT_EQ(out.values[5], 9.0);
}

// Texts longer than their fields are cut, never written past the record.
TEST_F(ReqinfTest, OverlongTextsAreCutToTheirFields) {
  Req a(1, std::string(400, 'M').c_str());
  char plotter[200];
  // A Req holds a plotter text of 80 characters at most, so the 199 characters come from a
  // separate array and the routine is called directly rather than through call.
  std::memset(plotter, 'P', sizeof plotter);
  plotter[199] = '\0';
  int32_t op = 1, st = -1;
  pltu_reqinf(&op, &a.number, plotter, a.group, a.subgroup, a.newplot, &a.sheetkind, a.sheetname,
              a.comment, &a.copies, &a.count, a.names.data(), &a.placement, &a.format, a.formatname,
              a.values, &st);
  ASSERT_EQ(st, 0);
  Req out;
  out.number = 1;
  ASSERT_EQ(call(2, out), 0);
  // The field has 81 bytes and the last one is kept for the zero, so 80 of the 199 characters
  // remain.
  EXPECT_EQ(std::strlen(out.plotter), 80u);
  EXPECT_EQ(std::strlen(out.newplot), 271u);
}

TEST_F(ReqinfTest, ReplaceWithFewerOverplotsKeepsExactlyTheNewOnes) {
  struct Case {
    std::vector<std::string> before, after;
  } cases[] = {{{"A", "B", "C"}, {"X"}}, {{"A", "B"}, {}}, {{}, {"Y", "Z"}}, {{"A"}, {"Q"}}};
  for (const Case& c : cases) {
    Req a(1, "M", c.before);
    ASSERT_EQ(call(1, a), 0);
    Req b(1, "M", c.after);
    ASSERT_EQ(call(3, b), 0);
    // The record itself is examined as well as the read result, because a read would not show an
    // overplot array of the wrong size.
    const PRQ_REC* r = prq_head(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->count, static_cast<int32_t>(c.after.size()));
    if (c.after.empty()) {
      EXPECT_EQ(r->names, 0u) << "no array for count 0";
    } else {
      // The array must fit the new count exactly: going from none to Y and Z gives 2 * 272 = 544
      // bytes, and going from three names to one gives 272.
      EXPECT_EQ(arena_block_size(r->names), c.after.size() * 272);
    }
    Req out;
    out.number = 1;
    ASSERT_EQ(call(2, out), 0);
    for (std::size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(out.name(static_cast<int>(i)), c.after[i]);
    // Each case adds number 1 again and looks at the head, so the record of the previous case has
    // to go first.
    prq_clear(0);
  }
}

TEST_F(ReqinfTest, ReadingAnEmptyCommentLeavesTheCallersText) {
  Req a(1, "M");
  ASSERT_EQ(call(1, a), 0);
  Req out;
  out.number = 1;
  // The stored record has an empty comment and both flags 0. The texts and the value set here must
  // survive the read, so a caller cannot take an unchanged buffer for stored data.
  std::strcpy(out.comment, "keep me");
  std::strcpy(out.formatname, "keep fmt");
  out.values[0] = 42.0;
  ASSERT_EQ(call(2, out), 0);
  EXPECT_STREQ(out.comment, "keep me");
  EXPECT_STREQ(out.formatname, "keep fmt") << "no format flag";
  EXPECT_EQ(out.values[0], 42.0) << "no placement flag";
}

// Every read gives the placement and format flags, whatever the caller's words held, so
// a record read and written back keeps its placement and format.
TEST_F(ReqinfTest, EveryReadGivesBothFlags) {
  struct Flags {
    int32_t placement, format;
  };
  // The pair 5 and -2 shows that a flag is kept as the number given and not reduced to 0 or 1.
  const Flags kinds[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {5, -2}};
  for (const Flags& f : kinds) {
    Req a(3, "MODEL", {"OV1"});
    a.placement = f.placement;
    a.format = f.format;
    std::strcpy(a.formatname, "A3");
    for (int i = 0; i < 6; ++i) a.values[i] = 2.0 * (i + 1);
    ASSERT_EQ(call(1, a), 0);
    const std::string at = std::to_string(f.placement) + "/" + std::to_string(f.format);
    // The same record is reached in three ways: by number 3, by the name start MOD of MODEL, and
    // by overplot OV1 searched from record 3.
    for (int32_t op : {2, 4, 5}) {
      Req out;
      out.number = 3;
      std::strcpy(out.newplot, "MOD");
      std::strcpy(out.names.data(), "OV1");
      // No stored flag is 7, so a flag the operation does not write is noticed.
      out.placement = 7;
      out.format = 7;
      const int32_t st = call(op, out);
      // Operation 5 returns the number of the record it found, here 3, where the other two return
      // 0 for success.
      ASSERT_EQ(st, op == 5 ? 3 : 0) << op << " " << at;
      EXPECT_EQ(out.placement, f.placement) << "op " << op << " " << at;
      EXPECT_EQ(out.format, f.format) << "op " << op << " " << at;
    }
    // Read and written back, the record is as it was.
    Req back;
    back.number = 3;
    ASSERT_EQ(call(2, back), 0);
    // back started with both flags 0, so this replacement keeps the placement and format only if
    // the read before it filled the flags in.
    ASSERT_EQ(call(3, back), 0);
    const PRQ_REC* r = prq_head(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->placement, f.placement) << at;
    EXPECT_EQ(r->format, f.format) << at;
    if (f.format != 0) {
      EXPECT_STREQ(r->formatname, "A3") << at;
    }
    if (f.placement != 0) {
      EXPECT_EQ(r->values[5], 12.0) << at;
    }
    prq_clear(0);
  }
}

// AB fits both ABC and ABD; the record added first, number 7, is the one found. The find also
// writes its number and full name into the caller's fields.
TEST_F(ReqinfTest, FindByNamePrefix) {
  Req a(1, "XYZ"), b(7, "ABC"), c(8, "ABD");
  ASSERT_EQ(call(1, a), 0);
  ASSERT_EQ(call(1, b), 0);
  ASSERT_EQ(call(1, c), 0);
  Req out;
  std::strcpy(out.newplot, "AB");
  ASSERT_EQ(call(4, out), 0);
  EXPECT_EQ(out.number, 7);
  EXPECT_STREQ(out.newplot, "ABC");
  // The find before this one replaced the search text with ABC, so it is set again.
  std::strcpy(out.newplot, "NONE");
  EXPECT_EQ(call(4, out), 1);
}

// The search begins with the record numbered from, includes it, and goes on to earlier records.
// From 3, OVY is found in record 2 before record 1 is reached; from 2, OTHER is not found because
// record 3 lies behind the start. An unknown start such as 9 finds nothing. The status is the
// number found, or 0 for none.
TEST_F(ReqinfTest, FindOverplotSearchesTowardsTheHead) {
  Req r1(1, "M1", {"OVX", "OVY"}), r2(2, "M2", {"OVY"}), r3(3, "M3", {"OTHER"});
  ASSERT_EQ(call(1, r1), 0);
  ASSERT_EQ(call(1, r2), 0);
  ASSERT_EQ(call(1, r3), 0);
  struct Case {
    int32_t from;
    const char* name;
    int32_t found;
  } cases[] = {{3, "OVY", 2},  {3, "OVX", 1}, {1, "OVY", 1},
               {3, "NONE", 0}, {9, "OVY", 0}, {2, "OTHER", 0}};
  for (const Case& c : cases) {
    Req q;
    q.number = c.from;
    // The overplot looked for is passed in the first name slot.
    std::strcpy(q.names.data(), c.name);
    EXPECT_EQ(call(5, q), c.found) << c.from << " " << c.name;
    if (c.found != 0) {
      EXPECT_EQ(q.number, c.found);
      EXPECT_STREQ(q.newplot, c.found == 1 ? "M1" : "M2");
    }
  }
}

TEST_F(ReqinfTest, DeleteTheOnlyRecordThenAdd) {
  Req a(1, "M");
  ASSERT_EQ(call(1, a), 0);
  Req d;
  d.number = 1;
  EXPECT_EQ(call(6, d), 0);
  EXPECT_EQ(prq_head(0), nullptr);
  EXPECT_EQ(call(6, d), 1);
  Req b(2, "N");
  ASSERT_EQ(call(1, b), 0);
  ASSERT_NE(prq_head(0), nullptr);
  EXPECT_EQ(prq_head(0)->number, 2);
  EXPECT_EQ(prq_head(0)->prev, nullptr);
  // Deleting the head and the tail of three keeps the links sound.
  Req c(3, "O"), e(4, "P");
  ASSERT_EQ(call(1, c), 0);
  ASSERT_EQ(call(1, e), 0);
  // The list is now 2, 3, 4. Removing 2 and then 4 leaves 3 with no next record.
  d.number = 2;
  EXPECT_EQ(call(6, d), 0);
  d.number = 4;
  EXPECT_EQ(call(6, d), 0);
  ASSERT_NE(prq_head(0), nullptr);
  EXPECT_EQ(prq_head(0)->number, 3);
  EXPECT_EQ(prq_head(0)->next, nullptr);
  Req f(5, "Q");
  ASSERT_EQ(call(1, f), 0);
  // The add after the tail was deleted must link to record 3, the new end of the list.
  EXPECT_EQ(prq_head(0)->next->number, 5);
}

TEST_F(ReqinfTest, OperationCodesOutsideTheTableGiveOne) {
  Req a(1, "M");
  // The codes in use are 1 to 6 with either sign, so 0 and 7 are the nearest values outside. A
  // refused code must add nothing to either list.
  for (int32_t op : {0, 7, -7, 100, -100}) EXPECT_EQ(call(op, a), 1) << op;
  EXPECT_EQ(prq_head(0), nullptr);
  EXPECT_EQ(prq_head(1), nullptr);
  Req n(1, "M");
  n.count = -1;
  EXPECT_EQ(call(1, n), 1) << "a negative overplot count";
}

// A failed allocation leaves the list (add) or the record (replace) as it was.
TEST_F(ReqinfTest, AllocationFailureLeavesListAndRecordUntouched) {
  Req a(1, "OLD", {"O1"});
  std::strcpy(a.comment, "old");
  ASSERT_EQ(call(1, a), 0);
  // With 0 the allocation of the record fails; with 1 the record is obtained and the overplot
  // array fails. In both cases the new record must not be linked behind the first.
  for (int fail : {0, 1}) {
    Req b(2, "NEW", {"N1", "N2"});
    arena_fail_after(fail);  // the record, then the overplot array
    EXPECT_EQ(call(1, b), 1) << fail;
    arena_fail_after(-1);
    EXPECT_EQ(prq_head(0)->next, nullptr) << fail;
  }
  Req c(1, "REPLACED", {"R1", "R2", "R3"});
  std::strcpy(c.comment, "new");
  // Going from one overplot to three needs a new array, and that allocation fails. The old name,
  // comment and overplot read back below show that no field was changed before the failure.
  arena_fail_after(0);
  EXPECT_EQ(call(3, c), 1);
  arena_fail_after(-1);
  Req out;
  out.number = 1;
  ASSERT_EQ(call(2, out), 0);
  EXPECT_STREQ(out.newplot, "OLD");
  EXPECT_STREQ(out.comment, "old");
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out.name(0), "O1");
}

TEST(PlotSetup, StartValuesAndRoundTrip) {
  blkall();
  int32_t sheet = -1, copies = -1, hc = -1, pl = -1, reqnum = -1, batch = -1;
  char program[12], reqfile[20];
  pltu_getpsu(&sheet, &copies, &hc, &pl, program, reqfile, &reqnum, &batch);
  EXPECT_EQ(sheet, 0);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(hc, 0);
  EXPECT_EQ(pl, 0);
  EXPECT_EQ(reqnum, 1);
  EXPECT_EQ(batch, 0);
  // The text starts with a zero followed by blanks, so it is compared by length; a comparison as a
  // C string would end at once.
  EXPECT_EQ(std::string(program, 12), std::string(1, '\0') + std::string(11, ' '));
  EXPECT_EQ(std::string(reqfile, 20), std::string(1, '\0') + std::string(19, ' '));
  EXPECT_EQ(std::string(psuca.plottext, 80), std::string(1, '\0') + std::string(79, ' '));

  int32_t s2 = 1, c2 = 3, h2 = 2, p2 = 4, r2 = 9, b2 = 1;
  char prog2[12], file2[20];
  for (int i = 0; i < 12; ++i) prog2[i] = static_cast<char>(0x41 + i);
  // Only the first six bytes become sched and its zero. The other six keep their letters, so a
  // copy that stops at the zero fails the 12-byte comparison.
  std::memcpy(prog2, "sched\0", 6);
  // The bytes run from 0xF0 down to 0xDD with no zero among them, so the field must be copied by
  // its length of 20.
  for (int i = 0; i < 20; ++i) file2[i] = static_cast<char>(0xF0 - i);
  pltu_setpsu(&s2, &c2, &h2, &p2, prog2, file2, &r2, &b2);
  char prog3[12], file3[20];
  pltu_getpsu(&sheet, &copies, &hc, &pl, prog3, file3, &reqnum, &batch);
  EXPECT_EQ(std::vector<int32_t>({sheet, copies, hc, pl, reqnum, batch}),
            std::vector<int32_t>({1, 3, 2, 4, 9, 1}));
  EXPECT_EQ(std::memcmp(prog3, prog2, 12), 0) << "all 12 bytes";
  EXPECT_EQ(std::memcmp(file3, file2, 20), 0) << "all 20 bytes";
  EXPECT_EQ(psuca.plottext[0], '\0') << "the plotter text is not one of the eight";
  // Copies were 3 and the request number 9, so the two values of 1 below come from this reset.
  pltu_inipsu();
  pltu_getpsu(&sheet, &copies, &hc, &pl, prog3, file3, &reqnum, &batch);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(reqnum, 1);
}

// The session start gives the set-up values and empties both lists.
TEST(PlotSetup, SessionStartEmptiesBothLists) {
  blkall();
  Req a(1, "M", {"O"});
  ASSERT_EQ(call(1, a), 0);
  ASSERT_EQ(call(-1, a), 0);
  blkall();
  EXPECT_EQ(prq_head(0), nullptr);
  EXPECT_EQ(prq_head(1), nullptr);
}

}  // namespace

namespace {

// The look-up by number after every kind of change: the first record of a number in list
// order is the one read, also when numbers repeat, change or go.
TEST_F(ReqinfTest, ReadByNumberFollowsEveryChange) {
  // Gives the model name of the record that a read by number finds, or a dash when the read fails.
  auto read = [](int32_t n) {
    Req out;
    out.number = n;
    return call(2, out) == 0 ? std::string(out.newplot) : std::string("-");
  };
  Req a(1, "A"), b(2, "B"), c(1, "C");
  ASSERT_EQ(call(1, a), 0);
  EXPECT_EQ(read(1), "A");
  ASSERT_EQ(call(1, b), 0);
  ASSERT_EQ(call(1, c), 0);  // a second record of number 1: the first stays the one read
  EXPECT_EQ(read(1), "A");
  EXPECT_EQ(read(2), "B");
  EXPECT_EQ(read(3), "-");
  // Replacing record 2 by one of number 3.
  int32_t op = 3, st = -7;
  {
    Req r(3, "B3");
    // The call gets the address of this number, so record 2 is the one addressed, while r supplies
    // the remaining arguments.
    int32_t number = 2;
    pltu_reqinf(&op, &number, r.plotter, r.group, r.subgroup, r.newplot, &r.sheetkind, r.sheetname,
                r.comment, &r.copies, &r.count, r.names.data(), &r.placement, &r.format,
                r.formatname, r.values, &st);
  }
  if (st == 0) {
    // The replacement keeps or takes the number as the record's fields say; either way the
    // look-up agrees with a walk of the list.
    int seen2 = 0, seen3 = 0;
    for (const PRQ_REC* r = prq_head(0); r != nullptr; r = r->next) {
      seen2 += r->number == 2;
      seen3 += r->number == 3;
    }
    // The look-up must find a number exactly when the walk counted at least one record with it.
    EXPECT_EQ(read(2) != "-", seen2 > 0);
    EXPECT_EQ(read(3) != "-", seen3 > 0);
  }
  // Deleting the first record of number 1: the later one is read now.
  Req del;
  del.number = 1;
  // A delete removes one record, the first with that number: A goes now, C with the second delete,
  // and after that number 1 is not found.
  EXPECT_EQ(call(6, del), 0);
  EXPECT_EQ(read(1), "C");
  EXPECT_EQ(call(6, del), 0);
  EXPECT_EQ(read(1), "-");
  // Emptied and filled again.
  prq_clear(0);
  // Clearing the list must also empty the look-up by number, or this read would still reach a
  // record that is gone.
  EXPECT_EQ(read(2), "-");
  Req d(2, "D");
  ASSERT_EQ(call(1, d), 0);
  EXPECT_EQ(read(2), "D");
}

}  // namespace

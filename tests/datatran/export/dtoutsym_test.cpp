// Symbol groups of the export: member positions and user slots two to a word, nested
// symbols written first with their users registered, the symbol limit, symbols without
// members, symbols that contain themselves and positions that no halfword holds.
#include "datatran/export/dtoutsym.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtoutlayer.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/propblk.h"

namespace {

using dtexp_test::hdrw;
using dtexp_test::words;
using dtimp_test::word;

class DtOutSymTest : public DtExpTest {
 protected:
  // A line marked as written at position pos.
  ELEM_REF line(int32_t pos) {
    const ELEM_REF e = make(2, 0, {0, 1, 0, 0, 1});
    dt_markdone(e, pos);
    return e;
  }
  // A symbol of the type and subtype holding the members.
  ELEM_REF symbol(const std::vector<ELEM_REF>& members, int32_t type = 3012, int32_t sub = 0) {
    const ELEM_REF s = make(type, sub, {});
    if (!members.empty()) add(s, members);
    return s;
  }
  static void add(const ELEM_REF& s, const std::vector<ELEM_REF>& members) {
    int32_t st = 0;
    el_insrels(s, static_cast<int32_t>(members.size()), 10000, members.data(), st);
    ASSERT_EQ(st, 0);
  }
  // The symbol stage of the export for e: its status; recno its group's position.
  int32_t write(const ELEM_REF& e, int32_t& recno) {
    int32_t count = 0, st = -1;
    const ELEM_INFO info = info_of(e, count);
    dt_outsymdef(0, 800137, e, info, count, recno, st);
    return st;
  }
  int32_t write(const ELEM_REF& e) {
    int32_t recno = 0;
    return write(e, recno);
  }
  static int32_t pos_of(const ELEM_REF& e) {
    int32_t recno = 0, st = 0;
    dt_outattr7(e, recno, st);
    return st == 0 ? recno : -1;
  }
  int32_t count_of(int32_t msg) const {
    int32_t n = 0;
    for (int32_t l : lines()) n += l == msg ? 1 : 0;
    return n;
  }
};

uint32_t pair(int32_t a, int32_t b) {
  return (static_cast<uint32_t>(a) << 16) | static_cast<uint32_t>(b);
}

TEST_F(DtOutSymTest, ThreeMembersAndTwoUsersGiveSixWords) {
  const ELEM_REF s = symbol({line(300), line(301), line(302)});
  const ELEM_REF u1 = symbol({s}), u2 = symbol({s});
  int32_t p = 0;
  ASSERT_EQ(write(s, p), 0);
  EXPECT_EQ(p, DT_FIRSTREC);
  // c = 2 + ceil((3 + 2) / 2) = 5.
  EXPECT_EQ(words(p, DTREC.fill),
            (std::vector<uint32_t>{hdrw(0, 4, 7, 0, 6), pair(1, 0), pair(3, 2), pair(300, 301),
                                   pair(302, 0), 0u}));
  EXPECT_EQ(el_getdisp(s), 7);
  EXPECT_EQ(pos_of(s), p);
  int32_t q1 = 0, q2 = 0;
  ASSERT_EQ(write(u1, q1), 0);
  ASSERT_EQ(write(u2, q2), 0);
  // The users' positions land in the lower half of P + 4 and the upper half of P + 5.
  EXPECT_EQ(word(p + 4), pair(302, q1));
  EXPECT_EQ(word(p + 5), pair(q2, 0));
  // Each user: one member, no users: c = 3.
  EXPECT_EQ(words(q1, q1 + 4),
            (std::vector<uint32_t>{hdrw(0, 4, 7, 0, 4), pair(2, 0), pair(1, 0), pair(p, 0)}));
  EXPECT_EQ(word(q2 + 1), pair(3, 0));
  EXPECT_EQ(DTEXP.symcount, 3);
  // Written once: a second call finds its mark.
  const int32_t fill = DTREC.fill;
  int32_t again = 0;
  EXPECT_EQ(write(s, again), 0);
  EXPECT_EQ(again, p);
  EXPECT_EQ(DTREC.fill, fill);
}

TEST_F(DtOutSymTest, ANestedSymbolIsWrittenFirstAndHoldsItsUser) {
  const ELEM_REF inner = symbol({line(400)});
  const ELEM_REF outer = symbol({inner});
  int32_t p = 0;
  ASSERT_EQ(write(outer, p), 0);
  const int32_t q = pos_of(inner);
  EXPECT_EQ(q, DT_FIRSTREC) << "the nested group comes first";
  EXPECT_GT(p, q);
  // The inner group: one member, one user slot that now holds the outer position.
  EXPECT_EQ(words(q, q + 4),
            (std::vector<uint32_t>{hdrw(0, 4, 7, 0, 4), pair(1, 0), pair(1, 1), pair(400, p)}));
  EXPECT_EQ(words(p, p + 4),
            (std::vector<uint32_t>{hdrw(0, 4, 7, 0, 4), pair(2, 0), pair(1, 0), pair(q, 0)}));
}

TEST_F(DtOutSymTest, SubtypesGoIntoTheSymbolWordAndTheViewIntoTheHeader) {
  struct Case {
    int32_t type, sub, word;
  } cases[] = {{3013, 2, 32}, {3012, 1, 1}, {17000, 0, 0}, {17000, 1, 1}};
  DTEXP.view = -3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.sub);
    int32_t p = 0;
    ASSERT_EQ(write(symbol({line(500)}, c.type, c.sub), p), 0);
    EXPECT_EQ(word(p), hdrw(0, 4, 7, -3, 4));
    EXPECT_EQ(word(p + 1) & 0xFFFFu, static_cast<uint32_t>(c.word));
  }
}

TEST_F(DtOutSymTest, TheApproximationLayerIsNeverWrittenAndOtherRecordCodesWriteNothing) {
  const ELEM_REF a = symbol({line(600)});
  dt_layerstate[DT_LAYAPPROX] = a.off;
  EXPECT_EQ(write(a), 0);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  EXPECT_EQ(pos_of(a), -1) << "not marked";
  // Nor as a member of another symbol.
  int32_t p = 0;
  ASSERT_EQ(write(symbol({a, line(601)}), p), 0);
  EXPECT_EQ(pos_of(a), -1);
  EXPECT_EQ(word(p + 2), pair(1, 0));
  EXPECT_EQ(word(p + 3), pair(601, 0));
  dt_recmodel();
  dt_layerstate[DT_LAYAPPROX] = 0;
  int32_t count = 0, recno = 0, st = -1;
  const ELEM_INFO info = info_of(a, count);
  dt_outsymdef(1, 800137, a, info, count, recno, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(lines().back(), 800157);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
}

TEST_F(DtOutSymTest, The32001stSymbolAndASymbolWithoutMembersAreMarkedWithoutGroup) {
  DTEXP.symcount = DT_MAXSYMBOLS;
  const ELEM_REF s = symbol({line(700)});
  EXPECT_EQ(write(s), 100);
  EXPECT_EQ(lines().back(), 800021);
  EXPECT_EQ(el_getdisp(s), 6);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  DTEXP.symcount = DT_MAXSYMBOLS - 1;
  EXPECT_EQ(write(symbol({line(701)})), 0);
  EXPECT_EQ(DTEXP.symcount, DT_MAXSYMBOLS);
  // Members that were not written, or written without a group, are no usable members.
  DTEXP.symcount = 0;
  const ELEM_REF unwritten = make(2, 0, {0, 1, 0, 0, 1});
  const ELEM_REF nogroup = line(0);
  const ELEM_REF e = symbol({unwritten, nogroup});
  const int32_t fill = DTREC.fill;
  EXPECT_EQ(write(e), 0);
  EXPECT_EQ(lines().back(), 800020);
  EXPECT_EQ(el_getdisp(e), 6);
  EXPECT_EQ(DTREC.fill, fill);
  // Its users leave it out of their member lists.
  int32_t p = 0;
  ASSERT_EQ(write(symbol({e, line(702)}), p), 0);
  EXPECT_EQ(word(p + 2), pair(1, 0));
  EXPECT_EQ(word(p + 3), pair(702, 0));
}

// A damaged model: two symbols that hold each other. Each is written once, the member that
// would close the cycle is left out and reported, and the export goes on.
TEST_F(DtOutSymTest, SymbolsThatHoldEachOtherEndWithAReport) {
  const ELEM_REF a = symbol({line(800)});
  const ELEM_REF b = symbol({line(801), a});
  add(a, {b});
  int32_t p = 0;
  EXPECT_EQ(write(a, p), 100);
  EXPECT_EQ(count_of(800223), 1);
  const int32_t q = pos_of(b);
  ASSERT_GT(q, 0);
  // b lists its line only; a lists its line and b, and b's user slot holds a.
  EXPECT_EQ(word(q + 2) >> 16, 1u);
  EXPECT_EQ(word(q + 3) >> 16, 801u);
  EXPECT_EQ(word(p + 2) >> 16, 2u);
  EXPECT_EQ(word(p + 3), pair(800, q));
  EXPECT_EQ(word(q + 3) & 0xFFFFu, static_cast<uint32_t>(p));
  // A symbol that holds itself.
  const ELEM_REF s = symbol({line(802)});
  add(s, {s});
  int32_t r = 0;
  EXPECT_EQ(write(s, r), 100);
  EXPECT_EQ(count_of(800223), 2);
  EXPECT_EQ(word(r + 2) >> 16, 1u);
  EXPECT_EQ(word(r + 3) >> 16, 802u);
}

TEST_F(DtOutSymTest, AChainDeeperThanTheBoundEndsWithAReport) {
  ELEM_REF s = symbol({line(900)});
  for (int32_t k = 0; k < DT_SYMDEPTH + 4; ++k) s = symbol({s});
  EXPECT_EQ(write(s), 100);
  EXPECT_EQ(count_of(800223), 1);
}

// Positions are stored in halfwords: a member whose group lies above 65,535 cannot be listed
// and is left out with a report rather than by its low 16 bits.
TEST_F(DtOutSymTest, PositionsAboveAHalfwordAreLeftOut) {
  int32_t p = 0;
  EXPECT_EQ(write(symbol({line(65536 + 5), line(65535)}), p), 100);
  EXPECT_EQ(count_of(800223), 1);
  EXPECT_EQ(word(p + 2), pair(1, 0));
  EXPECT_EQ(word(p + 3), pair(65535, 0));
  // A nested group written above 65,535 is left out of its user.
  DTREC.fill = 65600;
  const ELEM_REF inner = symbol({line(10)});
  const ELEM_REF outer = symbol({inner, line(11)});
  int32_t q = 0;
  EXPECT_EQ(write(outer, q), 100);
  EXPECT_EQ(pos_of(inner), 65600);
  EXPECT_EQ(word(q + 2) >> 16, 1u);
  EXPECT_EQ(word(q + 3), pair(11, 0));
  EXPECT_EQ(word(65600 + 3), pair(10, 0)) << "its user slot stays free";
}

TEST_F(DtOutSymTest, AFullRecordStopsTheSymbol) {
  const ELEM_REF inner = symbol({line(20)});
  const ELEM_REF outer = symbol({inner});
  DTREC.capacity = DT_FIRSTREC + 2;
  EXPECT_EQ(write(outer), 99);
  EXPECT_EQ(lines().back(), 800014);
  EXPECT_EQ(pos_of(outer), -1);
}

TEST_F(DtOutSymTest, BackReferencesFillTheFirstFreeSlotOfASymbolGroupOnly) {
  int32_t p = 0;
  const ELEM_REF s = symbol({line(30), line(31)});
  symbol({s});
  ASSERT_EQ(write(s, p), 0);
  ASSERT_EQ(word(p + 2), pair(2, 1));
  int32_t st = -1;
  dt_addbackref(p, 1234, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(word(p + 4), pair(1234, 0));
  dt_addbackref(p, 1235, st);
  EXPECT_EQ(st, 1) << "every slot taken";
  EXPECT_EQ(word(p + 4), pair(1234, 0));
  // A position that holds no symbol group, or a user no halfword holds.
  const std::vector<uint32_t> before = words(DT_FIRSTREC, DTREC.fill);
  for (const auto& [m, u] :
       std::vector<std::pair<int32_t, int32_t>>{{p + 1, 5}, {DTREC.fill, 5}, {0, 5}, {p, 70000}}) {
    dt_addbackref(m, u, st);
    EXPECT_EQ(st, 1);
  }
  EXPECT_EQ(words(DT_FIRSTREC, DTREC.fill), before);
}

}  // namespace

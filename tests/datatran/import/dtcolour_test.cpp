// The colour control record (current colour, priorities, colour table, named colours) and
// the assignment records (colour and width of their members, members converted out of file
// order, members outside the area, a record that lists itself).
#include "datatran/import/dtcolour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datatran/common/dtebcdic.h"
#include "datatran/import/dtindisp.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/attr.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/views/mfvset.h"
#include "tavrin.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  int32_t w = 0;
  dt_dbl2hfp(x, w);
  return static_cast<uint32_t>(w);
}

class DtColour : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    int32_t words[4] = {}, state = 0, st = 0;
    at_ctlrec(1, 0, words, state, st);
    ASSERT_EQ(st, 0);
  }
  int32_t info[8] = {};
  // A colour control record: N, priorities, the table entries and the named colour words.
  static int32_t colctl(Writer& w, uint32_t n, uint32_t prios, const std::vector<uint32_t>& table,
                        const std::vector<uint32_t>& named = {}) {
    std::vector<uint32_t> d = {(n << 24) | 5u, 0x01020304u, 0x05060700u, 0, 0, prios};
    for (uint32_t t : table) d.push_back(t);
    if (!named.empty()) {
      while (d.size() < 126) d.push_back(0);
      for (uint32_t x : named) d.push_back(x);
    }
    return w.elemv(0, 9, 0, d);
  }
  static std::vector<int32_t> order() {
    int32_t op = 1, st = 0, list[5] = {};
    pccpri(&op, list, &st);
    return std::vector<int32_t>(list, list + 5);
  }
};

TEST_F(DtColour, PrioritiesBecomeTheOrderList) {
  struct Case {
    uint32_t prios;
    std::vector<int32_t> want;  // empty: the list stays as it was
    int32_t status;
  } cases[] = {
      {0x02010403u, {2, 1, 4, 3, 5}, 0},
      {0x03010204u, {3, 1, 2, 4, 5}, 0},
      {0x01010203u, {}, 100},  // not an order of 1 to 4: reported, not applied
      {0x09010203u, {}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prios);
    dt_recstart();
    Writer w;
    const int32_t p = colctl(w, 0, c.prios, {});
    w.finish();
    const std::vector<int32_t> before = order();
    marker();
    ELEM_REF e{0, 0};
    int32_t st = -1;
    dt_incolctl(0, 800131, p, info, e, st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(order(), c.want.empty() ? before : c.want);
    if (c.status != 0) {
      EXPECT_EQ(last(), "DTR0107W");
    }
    int32_t cur = -1, s2 = 0;
    at_curcolor(1, cur, s2);
    EXPECT_EQ(cur, 0) << "N = 0: current colour 0";
  }
}

TEST_F(DtColour, EveryPriorityOrderSurvivesThePenTableWordTheExportWrites) {
  // For every order of the five colour sources: the word that the pen table carries
  // (priorities 1 to 4 of the model's list, each lowered by 1 when not below priority 5),
  // read back by the import, gives the model's list with source 5 last and the other four
  // in their order; a list whose source 5 was last comes back unchanged.
  std::vector<int32_t> perm = {1, 2, 3, 4, 5};
  do {
    SCOPED_TRACE(::testing::PrintToString(perm));
    uint32_t word = 0;
    std::vector<int32_t> want(5, 5);
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t p = perm[k] >= perm[4] ? perm[k] - 1 : perm[k];
      word |= static_cast<uint32_t>(p) << (24 - 8 * k);
      want[k] = p;
    }
    int32_t op = 2, st = -1;
    pccpri(&op, std::vector<int32_t>{5, 4, 3, 2, 1}.data(), &st);
    ASSERT_EQ(st, 0);
    dt_recstart();
    Writer w;
    const int32_t p = colctl(w, 0, word, {});
    w.finish();
    ELEM_REF e{0, 0};
    dt_incolctl(0, 800131, p, info, e, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(order(), want);
    if (perm[4] == 5) {
      EXPECT_EQ(order(), perm);
    }
  } while (std::next_permutation(perm.begin(), perm.end()));
}

TEST_F(DtColour, TableEntriesAndNamedColours) {
  // Two views named AA and BB of a drawing take their colours by name; CC names no element.
  store_start();
  char dname[21] = {};  // a blank name of 20 characters, ended by a NUL
  std::memset(dname, ' ', 20);
  int32_t st = 0;
  mf_readdrw(1, 0, dname, st);
  ASSERT_EQ(st, 0);
  md_select(1);
  DTIMP.model = 1;
  {
    int32_t idx = 0;
    ELEM_REF ctl{0, 0};
    at_ctlref(idx, ctl);
    ASSERT_NE(ctl.off, 0) << "the drawing start made the attribute control";
  }
  const int32_t xf[24] = {};
  const double place[5] = {0, 0, 1, 0, 1};
  ELEM_REF aa{0, 0}, bb{0, 0};
  mf_strvset(0, "AA  ", xf, place, aa, st);
  ASSERT_EQ(st, 0);
  mf_strvset(0, "BB  ", xf, place, bb, st);
  ASSERT_EQ(st, 0);
  int32_t have[4] = {}, state = 0;
  at_ctlrec(6, 1, have, state, st);
  ASSERT_EQ(st, 0);
  auto named = [](const char* two, uint32_t colour) {
    uint8_t e[2];
    dt_toebcdic(reinterpret_cast<const uint8_t*>(two), 2, e);
    return (uint32_t{e[0]} << 24) | (uint32_t{e[1]} << 16) | colour;
  };
  // Entry 1 keeps its red, green and blue with another fourth value; entry 2 changes.
  const uint32_t same = (77u << 24) | (static_cast<uint32_t>(have[0]) << 16) |
                        (static_cast<uint32_t>(have[1]) << 8) | static_cast<uint32_t>(have[2]);
  const uint32_t other = (50u << 24) | (10u << 16) | (20u << 8) | 30u;
  Writer w;
  const int32_t p =
      colctl(w, 2, 0x01020304u, {same, other}, {named("AA", 3), named("BB", 4), named("CC", 5)});
  w.finish();
  ASSERT_EQ(word(p) & 0xFFFFu, 130u);
  ELEM_REF e{0, 0};
  dt_incolctl(0, 800131, p, info, e, st);
  EXPECT_EQ(st, 0);
  int32_t now[4] = {};
  at_ctlrec(6, 1, now, state, st);
  EXPECT_EQ(now[3], have[3]) << "an entry with the same colour is left alone";
  at_ctlrec(6, 2, now, state, st);
  EXPECT_EQ(now[0], 10);
  EXPECT_EQ(now[1], 20);
  EXPECT_EQ(now[2], 30);
  int32_t cur = -1;
  at_curcolor(1, cur, st);
  EXPECT_EQ(cur, 2);
  EXPECT_EQ(el_getcolor(aa), 3);
  EXPECT_EQ(el_getcolor(bb), 4);
}

TEST_F(DtColour, AssignmentsOfColourAndWidth) {
  // A colour assignment (A = 13) of three members, the third later in the file and not yet
  // converted; a width assignment (A = 4) of two.
  Writer w;
  const int32_t l1 = w.elem(0, 2, 0, {r1(0), r1(1), r1(1), r1(0), r1(1)});
  const int32_t l2 = w.elem(0, 2, 0, {r1(0), r1(1), r1(2), r1(0), r1(1)});
  const int32_t colour = w.pos;
  const int32_t len = 1 + 2 + 2 + 2;       // header, words 1-2, two member words, colour words
  const int32_t later = colour + len + 5;  // after the width record of length 5
  auto ref = [](int32_t q) { return static_cast<uint32_t>(q - kFirst + DT_REFBIAS); };
  w.elem(4, 7, 0,
         {(1u << 16) | 13u, 3u << 16, (ref(l1) << 16) | ref(l2), ref(later) << 16,
          (10u << 16) | (20u << 8) | 30u, 7});
  const int32_t width = w.pos;
  w.elem(4, 7, 0, {(1u << 16) | 4u, 2u << 16, (ref(l1) << 16) | ref(l2), r1(0.5)});
  ASSERT_EQ(w.pos, later);
  w.elem(0, 2, 0, {r1(0), r1(1), r1(3), r1(0), r1(1)});
  w.finish();
  // The lines are converted by the walk first.
  ELEM_REF e1{0, 0}, e2{0, 0}, e{0, 0};
  int32_t st = 0;
  dt_indisp(l1, e1, st);
  dt_indisp(l2, e2, st);
  ASSERT_NE(e1.off, 0);
  ASSERT_NE(e2.off, 0);
  dt_indisp(colour, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getcolor(e1), 7);
  EXPECT_EQ(el_getcolor(e2), 7);
  ELEM_REF e3{0, 0};
  dt_convref(later, e3);
  ASSERT_GT(e3.off, 0) << "the later member was converted first";
  EXPECT_EQ(el_getcolor(e3), 7);
  EXPECT_EQ(word(later) >> 16, 0u) << "and marked, so that the walk passes it";
  // Width: a new kind-1 entry for 0.5, reused by the second member.
  dt_indisp(width, e, st);
  EXPECT_EQ(st, 0);
  int32_t entry = 0;
  at_getval(1, 1, 0.5, entry, st);
  ASSERT_EQ(st, 0);
  int32_t t = 0, k1 = 0, k2 = 0, code = 0;
  el_widthcode(1, e1, t, k1, code, st);
  el_widthcode(1, e2, t, k2, code, st);
  EXPECT_EQ(k1, entry);
  EXPECT_EQ(k2, entry);
  // Another kind assigns nothing and is accepted.
  dt_inattrset(0, 800142, width, 5, 9, 2, e, st);
  EXPECT_EQ(st, 0);
  // A setting that is not accepted only reports the record.
  marker();
  dt_inattrset(5, 800142, width, 5, 4, 2, e, st);
  EXPECT_EQ(last(), "DTR0157W");
}

TEST_F(DtColour, MembersOutsideTheAreaAndARecordThatListsItself) {
  Writer w;
  const int32_t self = w.pos;
  const uint32_t me = static_cast<uint32_t>(self - kFirst + DT_REFBIAS);
  w.elem(4, 7, 0, {(1u << 16) | 13u, 2u << 16, (me << 16) | 60000u, 0, 3});
  w.finish();
  ELEM_REF e{0, 0};
  int32_t st = -1;
  marker();
  dt_indisp(self, e, st);
  EXPECT_EQ(last(), "DTR0107W") << "the record itself and the member outside are reported";
  EXPECT_NE(st, -1);
}

}  // namespace

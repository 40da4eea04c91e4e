// Model reference records of the export in both forms, with the reference's colour from the
// attribute control element, the own-model flag, the detail codes of references sharing a
// detail number, and the entries that are reported instead of written.
#include "datatran/export/dtoutgroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datatran/dt_ebcdic.h"
#include "datatran/dtsubent.h"
#include "dtexp_fixture.h"
#include "model/attr.h"
#include "model/elarray.h"
#include "model/root.h"

namespace {

using dtexp_test::hdrw;
using dtimp_test::word;

uint32_t ebcdic(char c) {
  return dtimp_test::ebcdic_of(c);
}

// A reference as the test lays it out: list position, detail number (the colour field),
// display state, the packed bytes B1, B2, B3 and the model name.
struct Ref {
  int32_t pos, detail, disp, b1, b2, b3;
  std::string name;
};

class DtOutGroupsTest : public DtExpTest {
 protected:
  ELEM_REF list{0, 0};
  // A model list of n entries (all empty) whose first word names model number own.
  void mklist(int32_t n, int32_t own = 0) {
    const int32_t desc[8] = {DT_MLISTTYPE, 0, 0, 0, 0, 0, 0, 0};
    int32_t st = 0, idx = 0;
    el_create(desc, n + 2, list, idx, st);
    ASSERT_EQ(st, 0);
    std::vector<int32_t> zero(static_cast<std::size_t>(n + 2), 0);
    zero[0] = own << 16;
    el_putwords(list, n + 2, 0, zero.data());
    md_setrootent(1, 17, root, list, 0, st);
    ASSERT_EQ(st, 0);
  }
  void put(int32_t pos, const ELEM_REF& e) { el_putwords(list, 1, pos + 1, &e.off); }
  ELEM_REF ref(const Ref& r) {
    const int32_t desc[8] = {DT_MREFTYPE, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t st = 0, idx = 0;
    el_create(desc, DT_MREFWORDS, e, idx, st);
    EXPECT_EQ(st, 0);
    int32_t w[DT_MREFWORDS];
    w[0] = (r.b1 << 16) | (r.b2 << 8) | r.b3;
    char text[48];
    std::memset(text, ' ', sizeof text);
    std::memcpy(text + 28, r.name.data(), r.name.size());
    std::memcpy(&w[1], text, 48);
    el_putwords(e, DT_MREFWORDS, 0, w);
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(e, info, count);
    info.w[2] = r.disp;
    info.w[5] = r.detail;
    el_puthdr(e, info);
    put(r.pos, e);
    return e;
  }
  // The kind-10 records of the buffer, in order.
  static std::vector<int32_t> records() {
    std::vector<int32_t> out;
    for (int32_t p = DT_FIRSTREC; p < DTREC.fill;) {
      const uint32_t h = word(p);
      if (((h >> 24) & 15u) == 10u) out.push_back(p);
      const int32_t len = static_cast<int32_t>(h & 0xFFFFu);
      if (len < 1) break;
      p += len;
    }
    return out;
  }
  static std::vector<uint32_t> name_words(const std::string& n) {
    return dtimp_test::ebcdic_words(n, 20);
  }
  // The words a reference's record holds in front of its words 9 to 11.
  static std::vector<uint32_t> lead(const Ref& r, int32_t form, bool own) {
    std::vector<uint32_t> w{hdrw(r.disp & 1, 0, 10, 0, 12), form == 0 ? 0x000100CBu : 0x000200CBu};
    for (uint32_t x : name_words(r.name)) w.push_back(x);
    w.push_back(static_cast<uint32_t>(r.pos));
    w.push_back((static_cast<uint32_t>(r.disp) << 24) | (own ? 1u << 16 : 0u));
    return w;
  }
  static std::vector<uint32_t> at(int32_t p, int32_t n) {
    std::vector<uint32_t> w;
    for (int32_t k = 0; k < n; ++k) w.push_back(word(p + k));
    return w;
  }
  int32_t run(int32_t form) {
    char blank[256];
    std::memset(blank, ' ', sizeof blank);
    int32_t st = -1;
    dt_outgroups(blank, blank, 0, form, blank, st);
    return st;
  }
};

TEST_F(DtOutGroupsTest, FormZeroTakesColoursUpToPosition11) {
  int32_t cw[4] = {}, state = 0, st = -1;
  at_ctlrec(1, 0, cw, state, st);
  ASSERT_EQ(st, 0);
  mklist(12, 2);
  const std::vector<Ref> refs = {
      {1, 1, 1, 7, 3, 0, "GEAR12"}, {2, 2, 0, 9, 0, 4, "BOLT"}, {12, 3, 0, 1, 1, 1, "NUT3"}};
  for (const Ref& r : refs) ref(r);
  EXPECT_EQ(run(0), 100);
  EXPECT_EQ(lines().back(), 800240);
  const std::vector<int32_t> rec = records();
  ASSERT_EQ(rec.size(), 3u);
  ELEM_REF ctl{0, 0};
  int32_t idx = 0;
  at_ctlref(idx, ctl);
  ASSERT_NE(ctl.off, 0);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Ref& r = refs[i];
    std::vector<uint32_t> expect = lead(r, 0, r.pos == 2);
    expect.push_back(static_cast<uint32_t>(r.b2 + 2));
    if (r.pos <= 11) {
      int32_t colour = 0;
      el_getwords(ctl, 1, 2 * r.detail + 14, &colour);
      expect.push_back(static_cast<uint32_t>(colour));
      expect.push_back((static_cast<uint32_t>(r.b1) << 24) | (0xFFu << 16));
    } else {
      expect.push_back(0u);
      expect.push_back(0u);
    }
    EXPECT_EQ(at(rec[i], 12), expect);
    // The attribute record follows.
    EXPECT_EQ((word(rec[i] + 12) >> 24) & 15u, 15u);
  }
}

TEST_F(DtOutGroupsTest, FormOneWithOwnDetailsGivesNoCodes) {
  mklist(3);
  const std::vector<Ref> refs = {
      {1, 1, 0, 5, 6, 0, "A1"}, {2, 2, 0, 5, 7, 0, "A2"}, {3, 3, 0, 5, 8, 0, "A3"}};
  for (const Ref& r : refs) ref(r);
  EXPECT_EQ(run(1), 0);
  const std::vector<int32_t> rec = records();
  ASSERT_EQ(rec.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    std::vector<uint32_t> expect = lead(refs[i], 1, false);
    expect.push_back(static_cast<uint32_t>(refs[i].b2));
    expect.push_back(static_cast<uint32_t>(refs[i].pos));
    expect.push_back((5u << 24) | (0xFFu << 16) | 0x4040u);
    EXPECT_EQ(at(rec[i], 12), expect);
  }
}

TEST_F(DtOutGroupsTest, FormOneGivesSharedDetailsOneCode) {
  mklist(5);
  const std::vector<Ref> refs = {
      {1, 5, 0, 0, 0, 0, "P1"}, {2, 5, 0, 0, 0, 0, "P2"}, {5, 5, 0, 0, 0, 0, "P5"}};
  for (const Ref& r : refs) ref(r);
  EXPECT_EQ(run(1), 0);
  const std::vector<int32_t> got = lines();
  int32_t differs = 0;
  for (int32_t l : got) differs += l == 800337 ? 1 : 0;
  EXPECT_EQ(differs, 2) << "positions 1 and 2 hold detail 5";
  const std::vector<int32_t> rec = records();
  ASSERT_EQ(rec.size(), 3u);
  const uint32_t a1 = (ebcdic('A') << 8) | ebcdic('1');
  EXPECT_EQ(word(rec[0] + 11), (5u << 16) | a1);
  EXPECT_EQ(word(rec[1] + 11), (5u << 16) | a1);
  EXPECT_EQ(word(rec[2] + 11), a1);
}

TEST_F(DtOutGroupsTest, DetailCodes) {
  int32_t detail[DT_MLISTMAX] = {5, 5, 0, 0, 5};
  int32_t owner[DT_MLISTMAX];
  char code[2 * DT_MLISTMAX];
  dt_detailcodes(detail, owner, code);
  EXPECT_EQ(owner[0], 5);
  EXPECT_EQ(owner[1], 5);
  EXPECT_EQ(owner[4], 0);
  EXPECT_EQ(owner[2], -1);
  EXPECT_EQ(std::string(code + 8, 2), "A1");
  EXPECT_EQ(std::string(code, 8), std::string(8, ' '));
  EXPECT_EQ(owner[130], 120) << "entries above 120 share entry 120's owner";
  // Ten pairs, each of a detail no entry holds as its own: the codes count up.
  int32_t pairs[DT_MLISTMAX] = {};
  for (int32_t i = 0; i < 10; ++i) pairs[2 * i] = pairs[2 * i + 1] = 200 + i;
  dt_detailcodes(pairs, owner, code);
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(owner[2 * i], 0);
    EXPECT_EQ(owner[2 * i + 1], 2 * i + 1);
  }
  EXPECT_EQ(std::string(code + 2 * 16, 2), "A9");
  EXPECT_EQ(std::string(code + 2 * 18, 2), "B0") << "the 10th code";
  struct Case {
    int32_t c;
    const char* code;
  } cases[] = {{1, "A1"},   {10, "B0"},  {59, "F9"},  {99, "J9"}, {100, "K0"},
               {110, "K0"}, {119, "K9"}, {120, "L0"}, {134, "L4"}};
  for (const Case& k : cases) {
    char c[2];
    dt_detailcode(k.c, c);
    EXPECT_EQ(std::string(c, 2), k.code) << k.c;
  }
}

// Detail numbers are signed bytes: a negative one shares nothing and reads no entry
// outside the tables.
TEST_F(DtOutGroupsTest, NegativeDetailNumbersAreIgnored) {
  int32_t detail[DT_MLISTMAX] = {-3, -3, 7};
  int32_t owner[DT_MLISTMAX];
  char code[2 * DT_MLISTMAX];
  dt_detailcodes(detail, owner, code);
  EXPECT_EQ(owner[0], -1);
  EXPECT_EQ(owner[1], -1);
  EXPECT_EQ(std::string(code, 6), std::string(6, ' '));
  mklist(2);
  ref({1, -3, 0, 0, 0, 0, "NEG1"});
  ref({2, -3, 0, 0, 0, 0, "NEG2"});
  EXPECT_EQ(run(1), 0);
  const std::vector<int32_t> rec = records();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_EQ(word(rec[0] + 11), (0xFFu << 16) | 0x4040u);
  EXPECT_EQ(word(rec[1] + 11), (0xFFu << 16) | 0x4040u);
}

TEST_F(DtOutGroupsTest, EntriesThatAreNoReferencesAreReportedAndTheListEndsWithIt) {
  mklist(3);
  ref({1, 1, 0, 0, 0, 0, "R1"});
  put(2, make(2, 0, {0, 1, 0, 0, 1}));
  ref({3, 3, 0, 0, 0, 0, "R3"});
  EXPECT_EQ(run(1), 100);
  EXPECT_EQ(records().size(), 2u);
  const std::vector<int32_t> got = lines();
  EXPECT_NE(std::find(got.begin(), got.end(), 800238), got.end());
  // A list of two entries: the passes end after entry 2.
  dt_recmodel();
  mklist(2);
  ref({1, 1, 0, 0, 0, 0, "S1"});
  ref({2, 2, 0, 0, 0, 0, "S2"});
  EXPECT_EQ(run(1), 0);
  EXPECT_EQ(records().size(), 2u);
}

TEST_F(DtOutGroupsTest, AMalformedModelNameLosesItsAttributeRecordOnly) {
  mklist(2);
  ref({1, 1, 0, 0, 0, 0, "AB,CD"});
  ref({2, 2, 0, 0, 0, 0, "EF"});
  EXPECT_EQ(run(1), 100);
  const std::vector<int32_t> rec = records();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_EQ(rec[1], rec[0] + 12) << "no attribute record after the first";
  EXPECT_EQ((word(rec[1] + 12) >> 24) & 15u, 15u);
  const std::vector<int32_t> got = lines();
  EXPECT_NE(std::find(got.begin(), got.end(), 800026), got.end());
}

TEST_F(DtOutGroupsTest, AnUnknownFormAndAFullBuffer) {
  mklist(1);
  ref({1, 1, 0, 0, 0, 0, "R1"});
  EXPECT_EQ(run(2), 0);
  EXPECT_EQ(lines().back(), 800157);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  DTREC.capacity = DT_FIRSTREC + 6;
  EXPECT_EQ(run(1), 99);
  EXPECT_EQ(lines().back(), 800014);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
}

}  // namespace

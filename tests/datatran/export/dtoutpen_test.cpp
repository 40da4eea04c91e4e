// The pen table, the standard colour check, the line-width tables and the usage lists of
// the export, read back against the attribute control element's own words.
#include "datatran/export/dtoutpen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datatran/export/dtelrec.h"
#include "datatran/export/dtoutview.h"
#include "dtexp_fixture.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "tavrin.h"

using namespace dtexp_test;

namespace {

constexpr int32_t kMsg = 800131;
constexpr uint32_t kStale = 0xDEADBEEFu;

// EBCDIC of the characters the tests use.
uint32_t ebc(char c) {
  switch (c) {
    case 'A':
      return 0xC1;
    case 'B':
      return 0xC2;
    case 'P':
      return 0xD7;
    case 'V':
      return 0xE5;
    case 'X':
      return 0xE7;
    case '7':
      return 0xF7;
    default:
      return 0x40;
  }
}
uint32_t entry(char a, char b, uint32_t number) {
  return (ebc(a) << 24) | (ebc(b) << 16) | (number & 0xFFFFu);
}

class DtOutPen : public DtExpDrawing {
 protected:
  void SetUp() override {
    DtExpDrawing::SetUp();
    int32_t idx = 0;
    at_ctlref(idx, ctl);
    ASSERT_NE(ctl.off, 0);
  }
  int32_t ctlword(int32_t k) const {
    int32_t w = 0;
    el_getwords(ctl, 1, k, &w);
    return w;
  }
  // Stale words of an earlier model from the fill position on.
  static void stale(int32_t n) {
    for (int32_t k = 0; k < n; ++k) dtimp_test::setword(DTREC.fill + k, kStale);
  }
  // Named colours as the import keeps them: 4-character name and number pairs.
  void named(const std::vector<std::pair<std::string, int32_t>>& pairs) {
    std::vector<int32_t> w;
    for (const auto& [n, v] : pairs) {
      int32_t name = 0;
      std::memcpy(&name, n.data(), 4);
      w.push_back(name);
      w.push_back(v);
    }
    int32_t st = 0;
    el_putsub(ctl, 65, 0, 3, static_cast<int32_t>(w.size()), w.data(), st);
    ASSERT_EQ(st, 0);
  }
  ELEM_REF ctl{0, 0};
};

TEST_F(DtOutPen, TheFixedPartAndZerosUpToWord126) {
  colrtab.role[13] = 8;  // highest colour index 8
  // Display attribute values 1-7 (words 1 and 2), switches and priorities of the model.
  const int32_t attrs[2] = {static_cast<int32_t>(0x0B0C0D0Eu), static_cast<int32_t>(0x0F101100u)};
  el_putwords(ctl, 2, 1, attrs);
  int32_t sws[8] = {1, 0, 1, 1, 0, 1, 1, 0}, op = 2, st = 0;
  pccsws(&op, sws, &st);
  ASSERT_EQ(st, 0);
  int32_t prio[5] = {3, 5, 1, 4, 2};
  pccpri(&op, prio, &st);
  ASSERT_EQ(st, 0);
  const int32_t p = DTREC.fill;
  stale(200);
  int32_t recno = -1;
  st = -1;
  dt_outpens(1, kMsg, recno, ctl, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(recno, p);
  EXPECT_EQ(DTREC.fill, p + 127) << "no named entries";
  std::vector<uint32_t> want(127, 0);
  want[0] = hdrw(0, 0, 9, 0, 127);
  const uint32_t cur = (static_cast<uint32_t>(ctlword(0)) >> 16) & 0xFFu;
  want[1] = (8u << 24) | (cur << 16) | 5u;
  want[2] = 0x0B0C0D0Eu;
  // Bit 7, then switches 4, 2, 1, 3, 5.
  const uint32_t sb = 0x80u | (1u << 6) | (0u << 5) | (1u << 4) | (1u << 3) | (0u << 2);
  want[3] = 0x0F101100u | sb;
  // Priorities 1-4 with source 5 (priority 2) taken out of the order.
  uint32_t pw = 0;
  for (int k = 0; k < 4; ++k)
    pw |= static_cast<uint32_t>(prio[k] > prio[4] ? prio[k] - 1 : prio[k]) << (24 - 8 * k);
  want[6] = pw;
  EXPECT_EQ(pw, 0x02040103u);
  // Colour i: its colour word (fourth value, red, green, blue) as the element holds it.
  for (int32_t i = 1; i <= 8; ++i)
    want[static_cast<size_t>(6 + i)] = static_cast<uint32_t>(ctlword(16 + 2 * (i - 1)));
  EXPECT_EQ(words(p, p + 127), want);
  EXPECT_EQ(dtimp_test::word(p + 127), kStale) << "nothing past the group";
}

TEST_F(DtOutPen, AColourThatCannotBeReadIsZeroAndReported) {
  colrtab.role[13] = 8;
  // A record made for 4 colours: colours 5 to 8 cannot be read.
  int32_t w0 = ctlword(0);
  w0 = static_cast<int32_t>((static_cast<uint32_t>(w0) & 0x00FFFFFFu) | (4u << 24));
  el_putwords(ctl, 1, 0, &w0);
  const int32_t p = DTREC.fill;
  stale(140);
  int32_t recno = 0, st = -1;
  dt_outpens(1, kMsg, recno, ctl, st);
  EXPECT_EQ(st, 0);
  for (int32_t i = 1; i <= 4; ++i)
    EXPECT_EQ(dtimp_test::word(p + 6 + i), static_cast<uint32_t>(ctlword(16 + 2 * (i - 1))));
  for (int32_t i = 5; i <= 8; ++i) EXPECT_EQ(dtimp_test::word(p + 6 + i), 0u) << i;
  EXPECT_EQ(lines(), (std::vector<int32_t>{800163, 800163, 800163, 800163}));
}

TEST_F(DtOutPen, NamedEntriesFromTheFirstNonBlankCharacter) {
  colrtab.role[13] = 2;
  // "PV" names the main view and is passed over.
  named({{"  AB", 17}, {"X7  ", 300}, {"PV  ", 4}, {"    ", 70000}});
  const int32_t p = DTREC.fill;
  int32_t recno = 0, st = -1;
  dt_outpens(1, kMsg, recno, ctl, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(dtimp_test::word(p), hdrw(0, 0, 9, 0, 130));
  EXPECT_EQ(
      words(p + 127, p + 130),
      (std::vector<uint32_t>{entry('A', 'B', 17), entry('X', '7', 300), entry(' ', ' ', 70000)}));
  EXPECT_EQ(DTREC.fill, p + 130);
}

TEST_F(DtOutPen, EntriesFromTheViewColourWalk) {
  colrtab.role[13] = 2;
  ELEM_REF a{0, 0}, b{0, 0};
  for (auto [name, ref] : {std::pair{"A   ", &a}, std::pair{"B   ", &b}}) {
    int32_t xf[32] = {}, st = 0;
    const double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    char nm[4];
    std::memcpy(nm, name, 4);
    mf_strvset(0, nm, xf, place, *ref, st);
    ASSERT_EQ(st, 0);
  }
  auto colour = [](const ELEM_REF& e, int32_t c) {
    ELEM_INFO i{};
    int32_t n = 0;
    el_unpack(e, i, n);
    i.w[5] = c;
    el_puthdr(e, i);
  };
  colour(b, 9);
  ELEM_REF pv{0, 0};
  md_nextroot(ELEM_REF{h, 0}, pv);
  colour(pv, 5);
  const int32_t p = DTREC.fill;
  int32_t recno = 0, st = -1;
  DTEXP.viewcolour = 0;
  dt_outpens(1, kMsg, recno, ctl, st);
  EXPECT_EQ(DTREC.fill, p + 127) << "without the view-colour flag no walk";
  DTEXP.viewcolour = 1;
  const int32_t q = DTREC.fill;
  dt_outpens(1, kMsg, recno, ctl, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(DTREC.fill, q + 129);
  std::vector<uint32_t> got = words(q + 127, q + 129);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<uint32_t>{entry('B', ' ', 9), entry('P', 'V', 5)}));
}

TEST_F(DtOutPen, AFullRecord) {
  named({{"  AB", 17}, {"X7  ", 300}});
  const int32_t p = DTREC.fill;
  // The fixed part needs words P to P + 126.
  DTREC.capacity = p + 125;
  stale(140);
  int32_t recno = -1, st = -1;
  dt_outpens(1, kMsg, recno, ctl, st);
  EXPECT_EQ(st, 99);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(dtimp_test::word(p), kStale) << "nothing written";
  EXPECT_EQ(lines(), std::vector<int32_t>{800014});
  // Room for the fixed part and one entry: the second ends the entries.
  DTREC.capacity = p + 127;
  dt_outpens(1, kMsg, recno, ctl, st);
  EXPECT_EQ(st, 99);
  EXPECT_EQ(recno, p);
  EXPECT_EQ(dtimp_test::word(p), hdrw(0, 0, 9, 0, 128));
  EXPECT_EQ(dtimp_test::word(p + 127), entry('A', 'B', 17));
  EXPECT_EQ(DTREC.fill, p + 128);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800014, 800014}));
}

TEST_F(DtOutPen, VersionCodes) {
  const int32_t p = DTREC.fill;
  int32_t recno = 0, st = -1;
  dt_outpens(-1, kMsg, recno, ctl, st);
  EXPECT_EQ(st, 0);
  dt_outpens(0, kMsg, recno, ctl, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines(), std::vector<int32_t>{800157}) << "only the code that has no layout";
  dt_outatctl(1, kMsg, recno, ctl, st);
  EXPECT_EQ(recno, p) << "the second name writes the same group";
  EXPECT_EQ(DTREC.fill, p + 127);
}

// ---- the standard colour slots ----

class DtChkColors : public DtOutPen {
 protected:
  // Priority colour k of the model in percent, written into the element.
  void slot(int32_t k, int32_t r, int32_t g, int32_t b) {
    const int32_t w =
        static_cast<int32_t>((50u << 24) | (static_cast<uint32_t>(r) << 16) |
                             (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b));
    el_putwords(ctl, 1, 6 + 2 * (k - 1), &w);
  }
  // The five slots matching colour table colours 6, 5, 4, 7 and 1.
  void match() {
    const int32_t idx[5] = {6, 5, 4, 7, 1};
    for (int32_t k = 1; k <= 5; ++k) {
      const float* c = colrtab.fixed[idx[k - 1]];
      slot(k, static_cast<int32_t>(std::lround(c[0] * 100.0)),
           static_cast<int32_t>(std::lround(c[1] * 100.0)),
           static_cast<int32_t>(std::lround(c[2] * 100.0)));
    }
  }
  static void fixed(int32_t i, float r, float g, float b) {
    colrtab.fixed[i][0] = r;
    colrtab.fixed[i][1] = g;
    colrtab.fixed[i][2] = b;
  }
};

TEST_F(DtChkColors, FractionsMatchRoundedPercentages) {
  fixed(6, 0.5f, 0.25f, 1.0f);
  fixed(5, 0.333f, 0.0f, 0.0f);
  match();
  slot(1, 50, 25, 100);
  slot(2, 33, 0, 0);
  int32_t st = -1;
  dt_chkcolors(st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(lines().empty());
  // Mode -5 reads the slot as mode 5 does.
  int32_t w5[4] = {}, w_5[4] = {}, state = 0;
  at_ctlrec(5, 2, w5, state, st);
  at_ctlrec(-5, 2, w_5, state, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::vector<int32_t>(w_5, w_5 + 3), (std::vector<int32_t>{33, 0, 0}));
  EXPECT_EQ(std::vector<int32_t>(w5, w5 + 4), std::vector<int32_t>(w_5, w_5 + 4));
}

TEST_F(DtChkColors, AChangedSlotIsReportedWithItsText) {
  const char* texts[5] = {"red component", "green component", "blue component", "root entry 12",
                          "fifth component"};
  for (int32_t k = 1; k <= 5; ++k) {
    match();
    int32_t v[4] = {}, state = 0, st = 0;
    at_ctlrec(5, k, v, state, st);
    slot(k, v[0], v[1], v[2] == 100 ? 99 : v[2] + 1);
    const size_t before = lines().size();
    dt_chkcolours(st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(lines().size(), before + 1) << k;
    EXPECT_EQ(lines().back(), 800166);
    const std::string r = report_text();
    EXPECT_NE(r.find(texts[k - 1], r.rfind("DTR0166")), std::string::npos) << k << r;
  }
}

// ---- the line-width tables ----

class DtOutWidths : public DtOutPen {
 protected:
  void SetUp() override {
    DtOutPen::SetUp();
    int32_t st = 0;
    at_gettab(1, tab, st);
    ASSERT_EQ(st, 0);
  }
  // Table t with n entries: entry i the value (t + i) / 64 (entries beyond 240 are not
  // stored), the count byte set as given.
  std::vector<float> fill(int32_t t, int32_t n) {
    std::vector<float> v;
    for (int32_t i = 1; i <= n && i <= 240; ++i) {
      v.push_back(static_cast<float>(t + i) / 64.0f);
      int32_t w = 0;
      std::memcpy(&w, &v.back(), 4);
      el_putwords(tab, 1, 240 * (t - 1) + i - 1, &w);
    }
    int32_t c = 0;
    el_getwords(tab, 1, 511, &c);
    const int shift = 32 - 8 * t;
    c = static_cast<int32_t>((static_cast<uint32_t>(c) & ~(0xFFu << shift)) |
                             (static_cast<uint32_t>(n) << shift));
    el_putwords(tab, 1, 511, &c);
    return v;
  }
  ELEM_REF tab{0, 0};
};

TEST_F(DtOutWidths, ATableOf240EntriesIsWrittenWith239) {
  const std::vector<float> v = fill(1, 240);
  DTEXP.view = 3;
  const int32_t p = DTREC.fill;
  int32_t recno = 0, st = -1;
  dt_outwidths(1, 800276, recno, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(recno, p);
  std::vector<uint32_t> want{hdrw(0, 0, 9, 3, 241), 4};
  for (int32_t i = 0; i < 239; ++i) want.push_back(hs(v[static_cast<size_t>(i)]));
  EXPECT_EQ(words(p, p + 241), want);
  EXPECT_EQ(DTREC.fill, p + 241);
  EXPECT_EQ(lines(), std::vector<int32_t>{800274});
  // A count byte beyond the table (a damaged element) is cut the same way, not read on.
  fill(1, 250);
  const int32_t q = DTREC.fill;
  dt_outwidths(1, 800276, recno, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(words(q, q + 241), want);
  EXPECT_EQ(DTREC.fill, q + 241);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800274, 800274}));
  EXPECT_NE(report_text().find(": 250"), std::string::npos);
}

TEST_F(DtOutWidths, AnEntryThatCannotBeReadIsZero) {
  std::vector<float> v = fill(2, 20);
  // Entry 5 holds no number.
  const int32_t nan = 0x7FC00000;
  el_putwords(tab, 1, 240 + 4, &nan);
  const int32_t p = DTREC.fill;
  stale(30);
  int32_t recno = 0, st = -1;
  dt_outwidths(2, 800288, recno, st);
  EXPECT_EQ(st, 0);
  std::vector<uint32_t> want{hdrw(0, 0, 9, 0, 22), 310};
  for (int32_t i = 1; i <= 20; ++i) want.push_back(i == 5 ? 0u : hs(v[static_cast<size_t>(i - 1)]));
  EXPECT_EQ(words(p, p + 22), want);
  EXPECT_EQ(lines(), std::vector<int32_t>{800289});
  // In table 1 the report is 800277.
  fill(1, 6);
  el_putwords(tab, 1, 2, &nan);
  dt_outwidths(1, 800276, recno, st);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800289, 800277}));
}

TEST_F(DtOutWidths, AFullRecordWritesNothing) {
  fill(1, 10);
  const int32_t p = DTREC.fill;
  DTREC.capacity = p + 10;  // the group needs P to P + 11
  stale(12);
  int32_t recno = -1, st = -1;
  dt_outwidths(1, 800276, recno, st);
  EXPECT_EQ(st, 99);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(dtimp_test::word(p), kStale);
  EXPECT_EQ(DTREC.fill, p);
}

// The view writer writes table 2 only under code 2 of its record kind.
TEST_F(DtOutWidths, TheSecondTableUnderCode2Only) {
  fill(1, 3);
  fill(2, 4);
  code_of(116, 1);
  auto tables = []() {
    std::vector<uint32_t> out;
    for (int32_t p = DT_FIRSTREC; p < DTREC.fill;) {
      const uint32_t hw = dtimp_test::word(p);
      if (((hw >> 24) & 15) == 9 &&
          (dtimp_test::word(p + 1) == 4 || dtimp_test::word(p + 1) == 310))
        out.push_back(dtimp_test::word(p + 1));
      if ((hw & 0xFFFF) == 0) break;
      p += static_cast<int32_t>(hw & 0xFFFF);
    }
    return out;
  };
  for (const int32_t code : {1, 2}) {
    code_of(119, code);
    int32_t st = -1;
    dt_outviews(st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(tables(), code == 2 ? (std::vector<uint32_t>{4, 310}) : std::vector<uint32_t>{4});
  }
}

// ---- usage lists ----

class DtUse : public DtOutPen {
 protected:
  // A usage group of length len at the fill position.
  int32_t usegroup(int32_t len) {
    const int32_t p = DTREC.fill;
    const int32_t d[4] = {0, 0, 9, 0};
    const int32_t hw = dt_hdrword(d, len);
    dt_putwords(p, 1, -1, &hw);
    const int32_t zero = 0;
    for (int32_t k = 1; k < len; ++k) dt_putwords(p + k, 1, -1, &zero);
    DTREC.fill = p + len;
    return p;
  }
  // A line of colour and width whose group was written at pos.
  ELEM_REF line(int32_t colour, int32_t width, int32_t pos) {
    const int32_t desc[8] = {2, 0, 0, 0, width, colour, 0, 0};
    const double v[5] = {0.6, 0.8, 1.0, -2.0, 3.0};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    el_createv(desc, 5, v, 0, e, st);
    EXPECT_EQ(st, 0);
    dt_markdone(e, pos);
    return e;
  }
  static ELEM_INFO info(const ELEM_REF& e) {
    ELEM_INFO i{};
    int32_t n = 0;
    el_unpack(e, i, n);
    return i;
  }
};

TEST_F(DtUse, PositionsGoTwoToAWordFromWord3) {
  const int32_t g = usegroup(8);
  DTEXP.penpos[3] = g;
  const int32_t w = usegroup(8);
  DTEXP.widthpos[5] = w;
  const int32_t pos[5] = {1001, 1002, 1003, 0x12345, 1005};
  for (const int32_t p : pos) {
    const ELEM_REF e = line(3, 5, p);
    int32_t st = -1;
    dt_usepen(e, info(e), st);
    EXPECT_EQ(st, 0);
    dt_usewidth(e, info(e), st);
    EXPECT_EQ(st, 0);
  }
  for (const int32_t at : {g, w}) {
    EXPECT_EQ(dtimp_test::word(at + 3), (1001u << 16) | 1002u);
    // The third in bits 16-31 of word 4, the fourth (its lowest 16 bits) in bits 0-15.
    EXPECT_EQ(dtimp_test::word(at + 4), (1003u << 16) | 0x2345u);
    EXPECT_EQ(dtimp_test::word(at + 5), 1005u << 16);
  }
  EXPECT_EQ(DTEXP.pencount[3], 5);
  EXPECT_TRUE(lines().empty());
}

TEST_F(DtUse, AGroupIsNotWrittenPastItsLength) {
  const int32_t g = usegroup(4);  // room for two positions in word 3
  const int32_t after = usegroup(2);
  DTEXP.penpos[3] = g;
  for (const int32_t p : {11, 12, 13, 14}) {
    const ELEM_REF e = line(3, 0, p);
    int32_t st = -1;
    dt_usepen(e, info(e), st);
    EXPECT_EQ(st, 0);
  }
  EXPECT_EQ(dtimp_test::word(g + 3), (11u << 16) | 12u);
  EXPECT_EQ(dtimp_test::word(after), hdrw(0, 0, 9, 0, 2)) << "the next record keeps its words";
  EXPECT_EQ(DTEXP.pencount[3], 2);
}

TEST_F(DtUse, WhatIsPassedOverAndWhatIsReported) {
  DTEXP.penpos[3] = usegroup(8);
  DTEXP.widthpos[5] = usegroup(8);
  // Not written yet, pen and width 0, a width above 240 or without group: nothing.
  const ELEM_REF fresh = line(3, 5, 0);
  ELEM_INFO fi = info(fresh);
  int32_t st = -1;
  ELEM_REF unwritten{0, 0};
  {
    const int32_t desc[8] = {2, 0, 0, 0, 5, 3, 0, 0};
    const double v[5] = {0.6, 0.8, 1.0, -2.0, 3.0};
    el_createv(desc, 5, v, 0, unwritten, st);
  }
  dt_usepen(unwritten, info(unwritten), st);
  dt_usewidth(unwritten, info(unwritten), st);
  dt_usepen(fresh, fi, st);  // marked without a group (position 0)
  for (const int32_t width : {0, 241, 7}) {
    const ELEM_REF e = line(0, width, 50);
    dt_usepen(e, info(e), st);
    dt_usewidth(e, info(e), st);
  }
  EXPECT_EQ(DTEXP.pencount[3], 0);
  EXPECT_EQ(DTEXP.widthcount[5], 0);
  EXPECT_TRUE(lines().empty());
  // A pen without group: reported with the element's description.
  const ELEM_REF e = line(7, 0, 60);
  dt_usepen(e, info(e), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(lines(), std::vector<int32_t>{800166});
  EXPECT_NE(report_text().find("line"), std::string::npos);
}

TEST_F(DtUse, AnElementWithMembersTakesItsFirstMembersPen) {
  DTEXP.penpos[4] = usegroup(8);
  const ELEM_REF m1 = line(4, 0, 0), m2 = line(6, 0, 0);
  ELEM_REF g{0, 0};
  int32_t st = 0;
  el_mkelem(3018, 4, 2, 0, g, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF ms[2] = {m1, m2};
  el_insrels(g, 2, 0, ms, st);
  ASSERT_EQ(st, 0);
  dt_markdone(g, 777);
  ELEM_INFO gi = info(g);
  gi.w[5] = 6;  // the group's own colour is not looked at
  dt_usepen(g, gi, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTEXP.pencount[4], 1);
  EXPECT_EQ(dtimp_test::word(DTEXP.penpos[4] + 3), 777u << 16);
}

}  // namespace

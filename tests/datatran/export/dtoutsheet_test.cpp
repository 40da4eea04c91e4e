// The sheet group and its sheet-format code, the look-up of a format name, the marker group
// (also after a round trip through the import's marker record), and the removal of the
// blank line texts and the marked text of a frame text.
#include "datatran/export/dtoutsheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtfmtnam.h"
#include "datatran/dt_ebcdic.h"
#include "datatran/import/dthdr.h"
#include "datatran/import/dtmarker.h"
#include "datatran/common/dtread.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/io/mfload.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/views/mfvset.h"
#include "tavrin.h"
#include "ui/text16.h"

using namespace dtexp_test;

namespace {

constexpr int32_t kMsg = 800044;

class DtOutSheet : public DtExpDrawing {
 protected:
  void SetUp() override {
    DtExpDrawing::SetUp();
    DTNAMES.entries.assign(100, DT_FMTNAME{});
    DTNAMES.count = 0;
  }
  void TearDown() override {
    DTNAMES.entries.clear();
    DTNAMES.count = 0;
    DtExpDrawing::TearDown();
  }
  // The drafting element with the six values, a 20-character name and a format word.
  ELEM_REF sheet(const std::vector<double>& v, const std::string& name, int32_t word) {
    char nm[20];
    std::memset(nm, ' ', sizeof nm);
    std::memcpy(nm, name.data(), name.size());
    int32_t st = 0;
    mf_strview(1, v.data(), nm, word, st);
    EXPECT_EQ(st, 0);
    int32_t plt[2] = {0, 0};
    getplt(plt);
    EXPECT_NE(plt[1], 0);
    return ELEM_REF{plt[0], plt[1]};
  }
  // A row of the format-name table: the name as the file gives it (zero bytes after it).
  static void row(const std::string& name, int32_t number) {
    DT_FMTNAME& r = DTNAMES.entries[static_cast<size_t>(DTNAMES.count++)];
    std::memset(r.name, 0, sizeof r.name);
    std::memcpy(r.name, name.data(), name.size());
    r.number = number;
  }
  // The sheet group's words as the test computes them from the drafting values.
  std::vector<uint32_t> expected(const std::vector<double>& d, double scale,
                                 const std::string& name8, uint32_t code) const {
    const double m = mf_getreal(h);
    const std::vector<double> v = {
        d[0], d[1], std::cos(d[2]), std::sin(d[2]), d[3], m,  0.0, d[2], 1.0 / d[3], scale,
        0.0,  0.0,  d[4],           d[5],           0.0,  0.0};
    std::vector<uint32_t> w = record(1, 3, 5, 0, v, false);
    const std::vector<uint32_t> t = dtimp_test::ebcdic_words(name8, 8);
    w[11] = t[0];
    w[12] = t[1];
    w[15] = code;
    return w;
  }
  int32_t run(const ELEM_REF& e, int32_t code = 0) {
    ELEM_INFO info{};
    int32_t n = 0, st = -1;
    el_unpack(e, info, n);
    recno = -1;
    dt_outsheet(code, kMsg, e, info, n, recno, st);
    return st;
  }
  int32_t recno = -1;
};

const std::vector<double> kDraft = {10.0, 20.0, 0.5, 2.0, 300.0, 400.0};

TEST_F(DtOutSheet, NoFormatNameGivesCode99WithoutReport) {
  const ELEM_REF e = sheet(kDraft, "", 7);
  DTEXP.longreal = 1;  // the group is written with short reals all the same
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(e), 0);
  EXPECT_EQ(recno, p);
  const double m = mf_getreal(h);
  EXPECT_EQ(words(p, p + 17), expected(kDraft, m * 0.1640625, "", (7u << 16) | 99u));
  EXPECT_EQ(DTREC.fill, p + 17);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(DTEXP.sheet, 1);
  EXPECT_EQ(DTEXP.sheetpos, p);
  EXPECT_DOUBLE_EQ(DTEXP.sheetscale, m * 0.1640625);
  EXPECT_EQ(DTEXP.shortover, 0) << "the override is restored";
}

TEST_F(DtOutSheet, TheSheetScaleOfPropertyEntry9) {
  const ELEM_REF e = sheet(kDraft, "", 0);
  const double scale = 0.75;
  int32_t w[2], st = 0;
  std::memcpy(w, &scale, sizeof scale);
  el_putsub(e, 9, 0, 6, 2, w, st);
  ASSERT_EQ(st, 0);
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(e), 0);
  EXPECT_EQ(dtimp_test::word(p + 10), hs(0.75));
  EXPECT_DOUBLE_EQ(DTEXP.sheetscale, 0.75);
  // An entry that holds no number counts as missing.
  const double nan = std::nan("");
  std::memcpy(w, &nan, sizeof nan);
  el_subset(e, 9, 0, 6, 2, w, st);
  ASSERT_EQ(st, 0);
  const int32_t q = DTREC.fill;
  EXPECT_EQ(run(e), 0);
  EXPECT_EQ(dtimp_test::word(q + 10), hs(mf_getreal(h) * 0.1640625));
}

TEST_F(DtOutSheet, FormatNamesAreLookedUpInUpperCase) {
  row("A3", 3);
  row("A4 METRIC", 12);
  const ELEM_REF e = sheet(kDraft, "a4 metric", 5);
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(e), 0);
  EXPECT_EQ(words(p, p + 17),
            expected(kDraft, mf_getreal(h) * 0.1640625, "A4 METRI", (5u << 16) | 12u));
  EXPECT_TRUE(lines().empty());
  // A name the table does not hold: 800269 and code 99.
  const ELEM_REF f = sheet(kDraft, "b9 custom", 0);
  const int32_t q = DTREC.fill;
  EXPECT_EQ(run(f), 0);
  EXPECT_EQ(words(q, q + 17), expected(kDraft, mf_getreal(h) * 0.1640625, "B9 CUSTO", 99u));
  EXPECT_EQ(lines(), std::vector<int32_t>{800269});
}

TEST_F(DtOutSheet, FindName) {
  char name[20];
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, "A3", 2);
  int32_t number = -7, st = -1;
  dt_findname(name, number, st);
  EXPECT_EQ(st, 1) << "an empty table";
  EXPECT_EQ(number, -7);
  row("A2", 2);
  row("A3", 3);
  row("A3", 33);
  dt_findname(name, number, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(number, 3) << "the first equal row";
  name[2] = 'X';
  dt_findname(name, number, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(number, 3);
}

TEST_F(DtOutSheet, WhatIsNotWritten) {
  // Codes: -1 silent, others reported.
  const ELEM_REF e = sheet(kDraft, "", 0);
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(e, -1), 0);
  EXPECT_EQ(run(e, 3), 0);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines(), std::vector<int32_t>{800157});
  EXPECT_EQ(DTEXP.sheet, 0);
  // A sheet of scale 0 is no usable drafting record: nothing, status 0.
  const ELEM_REF z = sheet({1.0, 2.0, 0.0, 0.0, 3.0, 4.0}, "", 0);
  EXPECT_EQ(run(z), 0);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTREC.fill, p);
  // A full record.
  const ELEM_REF f = sheet(kDraft, "", 0);
  DTREC.capacity = p + 15;
  EXPECT_EQ(run(f), 99);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTEXP.sheetpos, 0);
  EXPECT_EQ(DTEXP.sheet, 0);
  EXPECT_EQ(lines().back(), 800014);
}

// ---- the marker ----

class DtOutMarker : public DtExpDrawing {
 protected:
  // The marker of the model from a block, two reals and two lists.
  ELEM_REF marker(const std::vector<int32_t>& block, const std::vector<double>& r,
                  const std::vector<double>& l1, const std::vector<double>& l2) {
    int32_t b[DT_MARKBLOCK];
    std::copy(block.begin(), block.end(), b);
    double reals[2] = {r[0], r[1]}, a[DT_MARKLIST] = {}, c[DT_MARKLIST] = {};
    std::copy(l1.begin(), l1.end(), a);
    std::copy(l2.begin(), l2.end(), c);
    ELEM_REF ref{0, 0};
    int32_t st = -1;
    dt_markerel(3, ref, b, reals, a, c, st);
    EXPECT_EQ(st, 0);
    return ref;
  }
  int32_t run(const ELEM_REF& e, int32_t code = 0) {
    ELEM_INFO info{};
    int32_t n = 0, st = -1;
    el_unpack(e, info, n);
    count = n;
    recno = -1;
    dt_outroot12(code, 800076, e, info, n, recno, st);
    return st;
  }
  int32_t recno = -1, count = 0;
};

TEST_F(DtOutMarker, FirstListBound9AndTwelveValuesGiveA14WordGroup) {
  // c1 = 2 and c2 = 4 reals: h = c1 + 7 = 9, c = 6 + 2 + 4 = 12 values.
  const std::vector<double> r{0.5, 0.25}, l1{1.0, 2.0}, l2{3.0, 4.0, 5.0, 6.0};
  const ELEM_REF e = marker({1, 0, 2, 2, 4, 11, -12, 13, 14}, r, l1, l2);
  DTEXP.view = 5;
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(e), 0);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(recno, p);
  std::vector<uint32_t> want = {
      hdrw(0, 0, 9, 5, 14), 205, (1u << 16) | 10u, 2u, hs(0.5), hs(0.25), (11u << 16) | 0xFFF4u,
      (13u << 16) | 14u};
  for (double v : l1) want.push_back(hs(v));
  for (double v : l2) want.push_back(hs(v));
  EXPECT_EQ(words(p, p + 14), want);
  EXPECT_EQ(DTREC.fill, p + 14);
}

TEST_F(DtOutMarker, AMarkerRecordImportedAndExportedAgainKeepsItsWords) {
  // The record the import reads: h = 10 and L = 14, two reals in the first list and four
  // in the second.
  dtimp_test::Writer w;
  const std::vector<uint32_t> data = {205,
                                      (1u << 16) | 10u,
                                      (1u << 16) | 2u,
                                      hs(0.75),
                                      hs(-1.5),
                                      (3u << 16) | 4u,
                                      (0xFFFEu << 16) | 6u,
                                      hs(1.0),
                                      hs(0.1),
                                      hs(1e-3),
                                      hs(2.0),
                                      hs(7.0e5),
                                      hs(0.3)};
  const int32_t p = w.elemv(0, 9, 0, data);
  w.finish();
  const std::vector<uint32_t> record_words = words(p, p + 14);
  int32_t f[6];
  dt_hdrbits(p, f);
  ELEM_REF ref{0, 0};
  int32_t st = -1;
  dt_inmarker(0, 800076, f, p, nullptr, ref, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(ref.off, 0);
  dt_recmodel();
  const int32_t q = DTREC.fill;
  EXPECT_EQ(run(ref), 0);
  EXPECT_EQ(words(q, q + 14), record_words);
  EXPECT_EQ(DTREC.fill, q + 14);
}

TEST_F(DtOutMarker, AFullRecordAndAMarkerThatCannotBeRead) {
  const ELEM_REF e = marker({0, 1, 1, 1, 1, 0, 0, 0, 0}, {1.0, 1.0}, {1.0}, {2.0});
  const int32_t p = DTREC.fill;
  // Eight values: the group takes P to P + 9; the capacity test refuses fill + 2 + c
  // beyond the capacity, so P + 9 is one word short.
  DTREC.capacity = p + 9;
  EXPECT_EQ(run(e), 99);
  EXPECT_EQ(recno, p) << "the position word, whatever follows";
  EXPECT_EQ(DTREC.fill, p);
  DTREC.capacity = p + 10;
  EXPECT_EQ(run(e), 0);
  EXPECT_EQ(DTREC.fill, p + 10);
  // A marker whose first-list bound disagrees with its value count.
  int32_t w0 = 0;
  el_getints(e, 1, 0, &w0);
  w0 = (w0 & static_cast<int32_t>(0xFFFF0000u)) | 12;
  el_putints(e, 1, 0, &w0);
  DTREC.capacity = DT_RECWORDS;
  const int32_t q = DTREC.fill;
  EXPECT_EQ(run(e), 100);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTREC.fill, q);
  EXPECT_EQ(lines().back(), 800157);
}

// ---- frame texts ----

class DtDelTxtRef : public DtExpDrawing {
 protected:
  ELEM_REF text(const std::string& s, double x) {
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, 2.0f);
    txt_setreal(a.data(), 1, 1.5f);
    std::vector<TEXT16> t;
    for (char c : s) t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
    t.push_back(TX_END);
    const double o[2] = {x, 0.0};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    txt_mkrecord(1, o, a, static_cast<int32_t>(2 * s.size()), t.data(), e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // A frame text of the line texts, its marked text and a frame line.
  ELEM_REF frametext(const std::vector<ELEM_REF>& lines, ELEM_REF& master) {
    std::vector<ELEM_REF> m = lines;
    master = text("whole", 5.0);
    el_setbit27(1, master);
    m.push_back(master);
    const int32_t d[8] = {3, 0, 0, 0, 0, 0, 0, 0};
    const double v[5] = {0.0, 0.0, 4.0, 0.0, 6.0};
    ELEM_REF fr{0, 0};
    int32_t st = 0;
    el_createv(d, 5, v, 0, fr, st);
    m.push_back(fr);
    ELEM_REF g{0, 0};
    el_mkelem(3014, 2, static_cast<int32_t>(m.size()), 0, g, st);
    EXPECT_EQ(st, 0);
    el_insrels(g, static_cast<int32_t>(m.size()), 0, m.data(), st);
    EXPECT_EQ(st, 0);
    return g;
  }
};

TEST_F(DtDelTxtRef, OneBlankLinesAndTheMarkedTextGo) {
  const ELEM_REF a = text("a", 0.0), b1 = text(" ", 1.0), two = text("  ", 2.0),
                 b2 = text(" ", 3.0), lead = text(" x", 4.0);
  ELEM_REF master{0, 0};
  const ELEM_REF g = frametext({a, b1, two, b2, lead}, master);
  dt_trimtext(g);
  EXPECT_TRUE(el_reflive(a));
  EXPECT_FALSE(el_reflive(b1));
  EXPECT_FALSE(el_reflive(b2));
  EXPECT_TRUE(el_reflive(two)) << "a line of two blanks is kept";
  EXPECT_TRUE(el_reflive(lead)) << "a line that begins with a blank is kept";
  EXPECT_FALSE(el_reflive(master));
  ASSERT_TRUE(el_reflive(g));
  int32_t count = -1, st = -1;
  ELEM_REF texts[8], m{0, 0}, fr{0, 0};
  txt_findtxt(1, g, count, texts, m, fr, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(m.off, 0);
  // Another element is left as it is.
  const ELEM_REF plain = text(" ", 9.0);
  dt_deltxtref(plain);
  EXPECT_TRUE(el_reflive(plain));
}

}  // namespace

/*
 * Attaches property records to a model element, has dt_outsubent turn them into group records, and
 * compares the words from DT_FIRSTREC to the fill position with hand-built ones. Texts go in as
 * 16-bit units and are expected back as EBCDIC words; texts left out are looked for in the report.
 * The DTCODES entry of record kind 74 decides whether a long text, or one behind a failed text,
 * goes out, so it is set before the export call. The remaining tests call dt_outtxtblk,
 * dt_typedesc, dt_outmsgtxt and dt_elemlink directly.
 */
#include "datatran/export/dtprop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrpt.h"
#include "datatran/dt_ebcdic.h"
#include "datatran/export/dtgroup.h"
#include "dtexp_fixture.h"
#include "regen/elcopyhelp.h"
#include "regen/parec.h"
#include "ui/text16.h"

using namespace dtexp_test;
using dtimp_test::ebcdic_words;
using dtimp_test::word;

namespace {

std::vector<TEXT16> t16(const std::u16string& s) {
  std::vector<TEXT16> t;
  for (char16_t c : s) t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
  t.push_back(TX_END);
  return t;
}

class DtPropTest : public DtExpTest {
 protected:
  // The attach helpers relate their records to whatever this holds at the time, so a test can
  // switch to another element by assigning it.
  ELEM_REF elem{0, 0};
  void SetUp() override {
    DtExpTest::SetUp();
    elem = make(2, 0, {1, 2, 3, 4, 5});
  }
  // A property record of elem: code, kind and a 16-bit text (kind 1) or words.
  void attach(int32_t code, int32_t kind, const std::u16string& text) {
    const std::vector<TEXT16> t = t16(text);
    const int32_t rtype[2] = {1, 0};
    ELEM_REF rel{0, 0};
    int32_t st = 0;
    // The length is in bytes and leaves out the TX_END that t16 appends: "KEY1" gives 8.
    pa_elemref(rtype, code, kind, static_cast<int32_t>(2 * text.size()), t.data(), rel, st);
    ASSERT_EQ(st, 0);
    el_relins(rel, 1, 500, &elem, st);
    ASSERT_EQ(st, 0);
  }
  void attach_words(int32_t code, int32_t kind, const std::vector<int32_t>& w) {
    const int32_t rtype[2] = {1, 0};
    ELEM_REF rel{0, 0};
    int32_t st = 0;
    pa_elemref(rtype, code, kind, static_cast<int32_t>(4 * w.size()), w.data(), rel, st);
    ASSERT_EQ(st, 0);
    el_relins(rel, 1, 500, &elem, st);
    ASSERT_EQ(st, 0);
  }
  std::vector<int32_t> report_lines() {
    close_report();
    return lines();
  }
  // The record-code table's column of record kind 74 for version 3300.
  static void set_code74(int32_t v) { DTCODES[3 * 74 - 3 + 2] = v; }
};

TEST_F(DtPropTest, ElementWithoutPropertiesWritesNothing) {
  int32_t st = -1;
  dt_outsubent(elem, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
}

TEST_F(DtPropTest, TextPropertyBecomesAHostTextGroup) {
  attach(120, 1, u"KEY1");
  int32_t st = -1;
  dt_outsubent(elem, st);
  ASSERT_EQ(st, 0);
  const int32_t p = DT_FIRSTREC;
  const std::vector<uint32_t> t = ebcdic_words("KEY1", 4);
  // Three words in all: header, group word, and one word of text. The group word holds code 120,
  // form 1 and the byte count 4, one byte per character after conversion.
  EXPECT_EQ(words(p, DTREC.fill),
            (std::vector<uint32_t>{hdrw(0, 5, 15, 0, 3), (120u << 16) | (1u << 8) | 4u, t[0]}));
}

TEST_F(DtPropTest, LongTextIsLeftOutUnderRecordCodeZeroOnly) {
  const std::u16string eighty(80, u'A');
  attach(120, 1, eighty);
  int32_t st = -1;
  dt_outsubent(elem, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  EXPECT_EQ(report_lines(), std::vector<int32_t>{800286});
  set_code74(1);
  dt_outsubent(elem, st);
  EXPECT_EQ(st, 0);
  // 80 characters become 80 bytes, so 20 words follow the header and the group word.
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC + 2 + 20);
  EXPECT_EQ(word(DT_FIRSTREC + 1) & 0xFFu, 80u);
}

TEST_F(DtPropTest, AfterOneTextFailsEveryLaterTextOfTheElementIsLeftOut) {
  attach(120, 1, u"OK");
  attach(121, 1, u"\u4E00");  // no single- or double-byte host code
  attach(122, 1, u"OK");
  int32_t st = -1;
  dt_outsubent(elem, st);
  // The first is written; the second and the third are reported.
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC + 3);
  const std::vector<int32_t> got = report_lines();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[got.size() - 1], 800286);
  EXPECT_EQ(got[got.size() - 2], 800286);
  const std::string last = dt_rptlast();
  EXPECT_NE(last.find("does not convert"), std::string::npos);
}

TEST_F(DtPropTest, ParametricCode32712BecomesA32702GroupAndThe32702IsLeftOut) {
  DTEXP.parametric = 1;
  attach_words(32702, 0, {0});
  attach_words(32712, 0, {0});
  int32_t st = -1;
  dt_outsubent(elem, st);
  ASSERT_EQ(st, 0);
  // One record only: 0xDF000004 is flag 1, class 5, kind 15 and a length of 4 words. The attached
  // 32702 property would have added a second.
  EXPECT_EQ(words(DT_FIRSTREC, DTREC.fill),
            (std::vector<uint32_t>{0xDF000004u, (32702u << 16) | 2u, 0u, (9999u << 16) | 1u}));
}

TEST_F(DtPropTest, ParametricTextsKeepTheirLeadingZeroWord) {
  DTEXP.parametric = 1;
  set_code74(1);
  for (const int32_t code : {32701, 32708}) {
    SCOPED_TRACE(code);
    // The expected words start at DT_FIRSTREC for both codes, so the second pass must not find the
    // first one's record in the buffer.
    dt_recmodel();
    ELEM_REF e = make(2, 0, {1, 2, 3, 4, 5});
    elem = e;
    attach(code, 1, u"AB");
    int32_t st = -1;
    dt_outsubent(elem, st);
    ASSERT_EQ(st, 0);
    const std::vector<uint32_t> t = ebcdic_words("AB", 4);
    // The zero word counts in the record length (4) but not in the group word's low byte, which
    // stays at the 2 bytes of "AB".
    EXPECT_EQ(
        words(DT_FIRSTREC, DTREC.fill),
        (std::vector<uint32_t>{hdrw(0, 5, 15, 0, 4),
                               (static_cast<uint32_t>(code) << 16) | (1u << 8) | 2u, 0u, t[0]}));
  }
}

TEST_F(DtPropTest, NameGroupOfControlCodeMinus43) {
  int32_t half = -43, type = 0, hdrpos = 0, st = -1;
  dt_packhalf(half, 1, 2, type);
  const int32_t desc[4] = {0, 5, 15, -3};
  char name[9];
  // Nine characters without a terminator: only the first eight may go out, as two words.
  std::memcpy(name, "VIEWNAMEX", 9);
  dt_outtxtblk(desc, type, name, hdrpos, st);
  ASSERT_EQ(st, 0);
  // The low byte goes in as 2 and comes back as 4, the length of the whole record. In the group
  // word, 0xFFD5 is -43 in 16 bits.
  EXPECT_EQ(type & 0xFF, 4);
  const std::vector<uint32_t> t = ebcdic_words("VIEWNAME", 8);
  EXPECT_EQ(words(hdrpos, DTREC.fill),
            (std::vector<uint32_t>{hdrw(0, 5, 15, -3, 4), 0xFFD50104u, t[0], t[1]}));
}

TEST_F(DtPropTest, TextGroupThatDoesNotFitGivesFullStatus) {
  const std::vector<TEXT16> t = t16(u"ABCDEFGH");
  int32_t half = 120, type = 0, hdrpos = 0, st = -1;
  dt_packhalf(half, 1, 16, type);
  // The record needs four words, two of them for the eight letters, so room for three is one
  // short. The fill position must then stay where it was.
  DTREC.capacity = DTREC.fill + 3;
  const int32_t desc[4] = {0, 5, 15, 0};
  dt_outtxtblk(desc, type, t.data(), hdrpos, st);
  EXPECT_EQ(st, 99);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
}

TEST_F(DtPropTest, DescriptionsOfElementKinds) {
  struct {
    int32_t type, sub, msg;
    const char* text;
  } rows[] = {{3014, 2, 800101, "Element not translated"},
              {2, 12, 800113, "dimension part"},
              {2, 0, 800039, "line"},
              {2002, 7, 800101, "Element not translated"},
              {1002, 9, 800124, "text"},
              {9999, 0, 800101, "Element not translated"}};
  for (const auto& r : rows) {
    int32_t msg = 0;
    char text[60];
    dt_typedesc(r.type, r.sub, msg, text, 60);
    EXPECT_EQ(msg, r.msg) << r.type << "/" << r.sub;
    dt_outmsgtxt(r.type, r.sub, msg, text, 60);
    // The text is taken at its full 60 characters, so the check does not depend on a terminating
    // zero.
    EXPECT_NE(std::string(text, 60).find(r.text), std::string::npos) << r.type;
  }
}

}  // namespace

namespace {

class DtElemLinkTest : public DtExpTest {
 protected:
  // A polyline with end lines whose first member holds the values.
  ELEM_REF poly(const std::vector<double>& v) {
    const ELEM_REF m = make(21, 0, v);
    int32_t desc[8] = {3014, 1, 0, 0, 0, 0, 0, 0}, idx = 0, st = 0;
    ELEM_REF c{0, 0};
    el_create(desc, 4, c, idx, st);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(st, 0);
    el_addmember(c, 1, m, st);
    EXPECT_EQ(st, 0);
    return c;
  }
};

TEST_F(DtElemLinkTest, PointsOfTheFirstMemberAndTheirSegmentCount) {
  const ELEM_REF c = poly({0, 1, 2, 3, 4, 5, 6});
  double pts[8] = {};
  int32_t n = -9, st = -1;
  dt_elemlink(c, n, pts, st);
  ASSERT_EQ(st, 0);
  // The leading 0 is not a coordinate: seven values give the points (1,2), (3,4) and (5,6), hence
  // two segments.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::vector<double>(pts, pts + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // Room for fewer points than the member holds: refused.
  dt_elemlink(c, n, std::span<double>(pts, 4), st);
  EXPECT_EQ(st, 12);
}

TEST_F(DtElemLinkTest, MemberWithFewerThanThreeValuesHasNoSegment) {
  const ELEM_REF c = poly({0, 1});
  double pts[8] = {};
  int32_t n = -9, st = -1;
  dt_elemlink(c, n, pts, st);
  EXPECT_EQ(st, 12);
  // A refused call leaves the caller's count untouched.
  EXPECT_EQ(n, -9);
  // A plain line passed directly, not as the member of a 3014 element, is refused with the same
  // status.
  const ELEM_REF line = make(2, 0, {1, 2, 3, 4, 5});
  dt_elemlink(line, n, pts, st);
  EXPECT_EQ(st, 12);
}

}  // namespace

namespace {

TEST_F(DtPropTest, FailedTextKeepsItsStatusWhileLaterTextsAreWritten) {
  DtPropTest::set_code74(1);
  attach(121, 1, u"\u4E00");
  attach(122, 1, u"OK");
  int32_t st = -1;
  dt_outsubent(elem, st);
  // With record code 1 the failure of 121 no longer holds back 122, yet the later success does not
  // clear the status.
  EXPECT_EQ(st, 100);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC + 3);
  EXPECT_EQ(word(DT_FIRSTREC + 1) >> 16, 122u);
}

}  // namespace

/*
 * Checks the attribute record that dt_putattr writes after an element's geometry record, and the
 * pattern record that goes with the first patterned element of a model. The tests build an
 * element, note DTREC.fill, make the call and compare the words added from there on. The status of
 * the geometry record goes in as the first argument and decides whether anything is written.
 * Messages are read back with lines(), after close_report().
 */
#include "datatran/export/dtattr.h"

#include <gtest/gtest.h>

#include <vector>

#include "datatran/common/dtcom.h"
#include "dtexp_fixture.h"
#include "model/elhdr.h"

using namespace dtexp_test;
using dtimp_test::word;

namespace {

// One element with its attributes, the export version, and the record expected from them. Where
// record is false, the expected bytes are not looked at.
struct AttrCase {
  int32_t type, sub, font, width, colour, wbyte, version, b2, b3;
  double patval;
  bool record;                      // an attribute record is written
  uint32_t font8, width8, colour8;  // expected bytes of word 2
  uint32_t flags;
};

class DtAttrTest : public DtExpTest {};

TEST_F(DtAttrTest, AttributeWordFromFontWidthColourFlagsAndVersion) {
  const AttrCase cases[] = {
      // plain line: nothing
      {2, 0, 0, 0, 0, 0, 3300, 0, 0, 0.0, false, 0, 0, 0, 0},
      // patterned font 23, colour 5, a pattern value
      {2, 0, 23, 0, 5, 0, 3300, 0, 0, 2.5, true, 3, 0, 5, 0},
      // text for 21.4 with colour 1 and byte 2 of 60
      {1002, 0, 0, 0, 1, 0, 2100, 60, 0, 0.0, true, 0, 0, 1, 0x81},
      // type 2001 for 20.2 loses its colour; its width stays
      {2001, 0, 0, 3, 7, 0, 2010, 0, 0, 0.0, true, 0, 3, 0, 0},
      // type 2002 loses its width
      {2002, 0, 0, 3, 0, 0, 3300, 0, 0, 0.0, false, 0, 0, 0, 0},
      // a width byte: byte + 239 (its bytes 2 and 3 become 59)
      {2, 0, 0, 0, 0, 4, 3300, 0, 0, 0.0, true, 0, 243, 0, 2},
      // flags: 59 in byte 3 gives 2, 0 in one byte gives 0, others 2
      {2, 0, 0, 0, 2, 0, 3300, 7, 59, 0.0, true, 0, 0, 2, 2},
      {2, 0, 0, 0, 2, 0, 3300, 7, 0, 0.0, true, 0, 0, 2, 0},
      {2, 0, 0, 0, 2, 0, 3300, 7, 8, 0.0, true, 0, 0, 2, 2},
      // conic with a patterned font for 20.2: font code 0, still written
      {12, 3, 21, 0, 0, 0, 2010, 0, 0, 0.0, true, 0, 0, 0, 0},
  };
  for (const AttrCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "type " << c.type << " font " << c.font << " version " << c.version);
    // Each case starts a new model. The pattern record is written once per model, so without this
    // the conic case would not get the one it expects.
    dt_recmodel();
    dt_expmodel();
    // The view goes into the header as a byte, so -2 appears there as 0xFE.
    DTEXP.view = -2;
    DTCOM.version = c.version;
    const ELEM_REF e = make(c.type, c.sub, {1, 2, 3, 4, 5}, c.font, c.width, c.colour, c.b2, c.b3);
    if (c.wbyte != 0) el_setpatwidth(c.wbyte, e);
    int32_t st = 0;
    if (c.patval != 0.0) el_setpatval(c.patval, e, st);
    const int32_t p = DTREC.fill;
    dt_putattr(0, c.type, c.sub, e, st);
    EXPECT_EQ(st, 0);
    if (!c.record) {
      EXPECT_EQ(DTREC.fill, p);
      continue;
    }
    const int32_t len = c.patval != 0.0 ? 3 : 2;
    // For two words this is 0xBFFE0002. The length counts the header itself and becomes 3 when a
    // pattern value follows.
    const uint32_t h = (1u << 31) | (3u << 28) | (15u << 24) | (0xFEu << 16) | uint32_t(len);
    // Font 23 is written as 23 - 20 = 3, so the second case gives 0x03000500.
    const uint32_t w2 = (c.font8 << 24) | (c.width8 << 16) | (c.colour8 << 8) | c.flags;
    std::vector<uint32_t> want{h, w2};
    if (len == 3) want.push_back(hs(c.patval));
    EXPECT_EQ(words(p, p + len), want);
    // Fonts from 20 up also bring the pattern record. The second case therefore adds 3 words and
    // then DT_PATWORDS more.
    const int32_t pat = c.font >= 20 ? DT_PATWORDS : 0;
    EXPECT_EQ(DTREC.fill, p + len + pat);
  }
}

TEST_F(DtAttrTest, PatternRecordOncePerModelAfterTheFirstPatternedElement) {
  const ELEM_REF a = make(2, 0, {1, 2, 3, 4, 5}, 23, 0, 5);
  const ELEM_REF b = make(2, 0, {1, 2, 3, 4, 5}, 21, 0, 0);
  int32_t st = 0;
  const int32_t p = DTREC.fill;
  dt_putattr(0, 2, 0, a, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(DTREC.fill, p + 2 + DT_PATWORDS);
  // The 80 words decoded: header, count and index, then the entries' dash lists.
  const int32_t r = p + 2;
  EXPECT_EQ(word(r), hdrw(0, 0, 9, 0, 80));
  // 18 entries, with the index starting at the record's third word.
  EXPECT_EQ(word(r + 1), (18u << 16) | 3u);
  const std::vector<std::vector<int>> dashes = {{1, 1},
                                                {3, 2},
                                                {5, 3},
                                                {13, 3},
                                                {19, 3},
                                                {35, 3},
                                                {33, 2, 1, 2, 1, 2},
                                                {35, 2, 3, 2, 3, 2},
                                                {83, 3, 5, 3, 5, 3},
                                                {4, 2, 18, 2},
                                                {2, 2, 33, 2},
                                                {3, 2, 35, 2},
                                                {4, 2, 58, 2},
                                                {5, 3, 120, 3},
                                                {58, 3, 3, 3, 3, 3, 3, 3},
                                                {83, 3, 5, 3, 5, 3, 5, 3},
                                                {86, 2, 2, 2, 2, 2},
                                                {1, 3}};
  for (uint32_t k = 0; k < 18; ++k) {
    SCOPED_TRACE(k + 1);
    const uint32_t idx = word(r + 2 + static_cast<int32_t>(k));
    ASSERT_EQ(idx >> 16, k + 1);
    // The low half of an index word is the entry's distance from the record header, counted from
    // 0.
    const int32_t at = r + static_cast<int32_t>(idx & 0xFFFFu);
    const uint32_t d = word(at);
    const uint32_t nbytes = d >> 16;
    EXPECT_EQ((d >> 8) & 0xFFu, 1u);
    // An entry has two leading words and its dash bytes packed four to a word. Six bytes need 2 +
    // (6 + 3) / 4 = 4 words. All together, 20 words of header and index, 36 leading words and 24
    // dash words make the 80.
    EXPECT_EQ(d & 0xFFu, 2u + (nbytes + 3) / 4);
    EXPECT_EQ(word(at + 1), ((k + 1) << 16) | (k + 1));
    std::vector<int> got;
    for (uint32_t j = 0; j < nbytes; ++j)
      got.push_back(static_cast<int>((word(at + 2 + int32_t(j / 4)) >> (24 - 8 * (j % 4))) & 0xFF));
    EXPECT_EQ(got, dashes[k]);
  }
  const int32_t q = DTREC.fill;
  // Font 21 differs from the 23 used before, yet no second pattern record follows: one record
  // holds all the patterns.
  dt_putattr(0, 2, 0, b, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTREC.fill, q + 2);  // the attribute record only
}

TEST_F(DtAttrTest, PatternRecordThatDoesNotFitGivesFullStatus) {
  const ELEM_REF a = make(2, 0, {1, 2, 3, 4, 5}, 23);
  // Room for the two-word attribute record, but one word too few for the 80-word pattern record.
  DTREC.capacity = DTREC.fill + 2 + 79;
  int32_t st = 0;
  dt_putattr(0, 2, 0, a, st);
  EXPECT_EQ(st, 99);
  // The flag stays 0, so a pattern record that failed is not taken as written.
  EXPECT_EQ(DTEXP.patflag, 0);
  close_report();
  EXPECT_EQ(lines().back(), 800014);
}

TEST_F(DtAttrTest, FailedGeometryIsReportedAndOnlyAFullRecordPassedOn) {
  const ELEM_REF a = make(2, 0, {1, 2, 3, 4, 5}, 0, 0, 5);
  const int32_t p = DTREC.fill;
  int32_t st = -1;
  // Colour 5 would normally give a record, so the unchanged fill shows that a failed geometry
  // record suppresses it. Status 100 is reported and cleared, while 99, the full record, is
  // reported and returned.
  dt_putattr(100, 2, 0, a, st);
  EXPECT_EQ(st, 0);
  dt_putattr(99, 2, 0, a, st);
  EXPECT_EQ(st, 99);
  EXPECT_EQ(DTREC.fill, p);
  close_report();
  EXPECT_EQ(lines(), (std::vector<int32_t>{800026, 800026}));
}

TEST_F(DtAttrTest, PatternedConicForVersion20IsReported) {
  DTCOM.version = 2010;
  const ELEM_REF a = make(12, 3, {1, 2, 3, 4, 5}, 21);
  int32_t st = 0;
  dt_putattr(0, 12, 3, a, st);
  EXPECT_EQ(st, 0);
  close_report();
  EXPECT_EQ(lines(), (std::vector<int32_t>{800167, 800368}));
}

// One word passed as both the previous status and the status: a failed geometry record is
// still reported, and no attribute record is written for it.
TEST_F(DtAttrTest, OneWordForBothStatusesIsReadBeforeItIsSet) {
  const ELEM_REF e = make(2, 0, {1, 2, 3, 4, 5}, 23, 0, 5);
  const int32_t p = DTREC.fill;
  // If the status were cleared before the previous one was read, 12 would look like 0, and font 23
  // with colour 5 would produce both records.
  int32_t st = 12;
  dt_putattr(st, 2, 0, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DTREC.fill, p);
  close_report();
  EXPECT_EQ(lines(), std::vector<int32_t>{800026});
}

}  // namespace

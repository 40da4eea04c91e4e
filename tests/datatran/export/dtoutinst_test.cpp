// Instances of the export: the designated-symbol table, the placement and designation
// sub-records of types 2002 and 2001 in the short and long forms, voided placements, the
// name field of model references and their name limits, and the texts of type 3018
// subtype 5 up to their limit.
#include "datatran/export/dtoutinst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "datatran/common/dtcom.h"
#include "datatran/export/dtelrec.h"
#include "datatran/import/dtinsym.h"
#include "datatran/common/dtread.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/symref.h"
#include "modelfile/mfmkraw.h"
#include "regen/pasym.h"

using namespace dtexp_test;
using dtimp_test::word;

namespace {

using Conv = void (*)(const int32_t&, const int32_t&, const ELEM_REF&, const ELEM_INFO&, int32_t&,
                      int32_t&, int32_t&);

// The table as the host defines it: pairs, and runs of consecutive codes.
int32_t host_code(int32_t a) {
  // Gives the host code expected for a, or -1 when neither table has it. The gaps matter as much
  // as the entries: 60 to 63, 65, 92 and 94, for example, have no code.
  const int32_t pairs[][2] = {{1, 1},   {2, 27},  {3, 64},   {4, 60},  {5, 28},  {6, 45},
                              {7, 17},  {8, 62},  {9, 14},   {10, 30}, {11, 29}, {12, 15},
                              {13, 44}, {14, 33}, {15, 12},  {16, 34}, {27, 59}, {28, 31},
                              {29, 13}, {30, 63}, {31, 47},  {32, 48}, {33, 61}, {64, 46},
                              {93, 16}, {95, 98}, {139, 32}, {158, 11}};
  for (const auto& p : pairs)
    if (p[0] == a) return p[1];
  const int32_t runs[][3] = {{17, 26, 177}, {34, 42, 130}, {43, 51, 146}, {52, 59, 163},
                             {66, 74, 66},  {75, 83, 82},  {84, 91, 99}};
  // A run is its first code, its last code and the host code of the first. For 20 the run 17 to 26
  // gives 177 + 20 - 17 = 180.
  for (const auto& r : runs)
    if (a >= r[0] && a <= r[1]) return r[2] + a - r[0];
  return -1;
}

// Holds the designation table that the instances refer to and runs one converter at a time. The
// converters share one signature, so run() serves them all, and a test compares the words written
// from the fill position it noted before the call.
class DtOutInst : public DtExpTest {
 protected:
  void SetUp() override {
    DtExpTest::SetUp();
    // The designation table (root entry 2): four words an entry.
    const int32_t d[8] = {4002, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0, st = 0;
    el_create(d, 4 * 8, dtab, idx, st);
    md_setrootent(1, 3, root, dtab, 0, st);
    ASSERT_EQ(st, 0);
  }
  ELEM_REF dtab{0, 0};
  int32_t recno = 0, count = 0;
  // The status starts at -9 and recno at -1, so a converter that leaves either unset shows up in
  // the checks. info_of has to come before the call because it also supplies count.
  int32_t run(Conv conv, const ELEM_REF& e, int32_t code = 0) {
    int32_t st = -9;
    const ELEM_INFO info = info_of(e, count);
    recno = -1;
    conv(code, 800100, e, info, count, recno, st);
    return st;
  }
  // An instance of type 2002 designating entry `entry` with the index and word.
  ELEM_REF inst(int32_t sub, int32_t entry, int32_t index, int32_t dword, int32_t font = 0,
                int32_t colour = 0, int32_t width = 0) {
    // The pair goes to position 4 * (entry - 1) + 1: position 1 for entry 1, position 5 for entry
    // 2. An entry used twice is overwritten, and an earlier instance of it then designates the new
    // pair.
    const int32_t w[2] = {index, dword};
    el_putints(dtab, 2, 4 * (entry - 1) + 1, w);
    // make() takes the width before the colour, the other way round from this function's own
    // parameters.
    const ELEM_REF e = make(2002, sub, {1.5, 2.5, 1, 0, 2, 0}, font, width, colour);
    el_putints(e, 1, 5, &entry);
    return e;
  }
  static ELEM_REF text(const std::string& s) {
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, 0.2f);
    return text_elem(s, 0, 0, a);
  }
  static ELEM_REF group(int32_t type, int32_t sub, const std::vector<ELEM_REF>& m) {
    return group_of(type, sub, m);
  }
  // Reads the flag back from the element, so that the expected header is built from what the
  // element really carries and not from a fixed value.
  static int32_t flag_of(const ELEM_REF& e) {
    int32_t n = 0;
    ELEM_INFO i{};
    el_unpack(e, i, n);
    return i.w[2];
  }
};

TEST_F(DtOutInst, SymbolCodesOverTheirRange) {
  // The loop runs past both ends of the accepted range, -30 to 169, to check the refusal there as
  // well as in the gaps.
  for (int32_t a = -40; a <= 180; ++a) {
    SCOPED_TRACE(a);
    const int32_t want = a >= -30 && a <= 169 ? host_code(a) : -1;
    int32_t b = -99, st = -99, b2 = -99, st2 = -99;
    dt_symcode(a, b, st);
    dt_out2002a(a, b2, st2);
    // Code 1 is special: it has the host code 1 but returns status 1, which dt_out2002s1 turns
    // into a voided placement without a message. Other codes with a value return 0.
    EXPECT_EQ(st, want < 0 ? -1 : a == 1 ? 1 : 0);
    if (want >= 0) {
      EXPECT_EQ(b, want);
    }
    // Both entry points must agree even on a refused code, where the value itself is not checked.
    EXPECT_EQ(st2, st);
    EXPECT_EQ(b2, b);
  }
  int32_t b = 0, st = 0;
  dt_symcode(139, b, st);
  EXPECT_EQ(b, 32);
  dt_symcode(158, b, st);
  EXPECT_EQ(b, 11);
  // 60 lies inside the range but in a gap of the table; 170 is the first code above the range.
  for (int32_t a : {60, 170}) {
    dt_symcode(a, b, st);
    EXPECT_EQ(st, -1);
  }
}

TEST_F(DtOutInst, SubtypeZeroInTheShortAndLongForms) {
  for (int longreal = 0; longreal <= 1; ++longreal) {
    SCOPED_TRACE(longreal);
    // Restarts the records, so the short and the long form are each written from the same starting
    // state.
    dt_recmodel();
    DTEXP.longreal = longreal;
    DTEXP.view = 2;
    const ELEM_REF e = inst(0, 1, 0x123456, 77, 1, 0, 1);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out2002s0, e), 0);
    EXPECT_EQ(recno, p);
    // Width 1 negates the fifth value.
    const std::vector<uint32_t> place = record(flag_of(e), 6, 1, 2, {1.5, 2.5, 1, 0, -2}, longreal);
    // The designation goes between the first six words and whatever the long form adds. In the
    // short form the placement has no more than those six words, and the last insert adds nothing.
    std::vector<uint32_t> want(place.begin(), place.begin() + 6);
    want.push_back(hdrw(0, 6, 15, 64, 2));  // class -2 x font 1 in three bits
    // The index shares its word with the designated value, so only its low 16 bits survive:
    // 0x123456 and 77 give 0x3456004D.
    want.push_back(0x34560000u | 77u);
    want.insert(want.end(), place.begin() + 6, place.end());
    EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
  }
  // A designated word above 200: no designation, status 100.
  dt_recmodel();
  DTEXP.longreal = 0;
  const ELEM_REF big = inst(0, 2, 5, 201);
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(dt_out2002s0, big), 100);
  EXPECT_EQ(lines().back(), 800262);
  // The placement has already been written when the designation is refused, so its six words stay.
  EXPECT_EQ(DTREC.fill, p + 6);
}

TEST_F(DtOutInst, SubtypeOneMapsOrVoidsThePlacement) {
  struct Case {
    int32_t a;
    bool voided, reported;
  };
  // 139 maps to 32. Code 1 voids the placement silently, while 170 and -31 (out of range) and 60
  // (a gap) void it with a message. The status is 0 in all five cases.
  for (const Case& c : {Case{139, false, false}, Case{1, true, false}, Case{170, true, true},
                        Case{-31, true, true}, Case{60, true, true}}) {
    SCOPED_TRACE(c.a);
    dt_recmodel();
    DTEXP.longreal = 1;  // subtype 1 writes short reals whatever the option
    const ELEM_REF e = inst(1, 3, 9, c.a);
    marker();
    const size_t before = lines().size();
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out2002s1, e), 0);
    EXPECT_EQ(DTEXP.shortover, 0);
    // A voided placement still takes up six words but reports record number 0, so nothing can
    // refer to it.
    EXPECT_EQ(recno, c.voided ? 0 : p);
    const std::vector<uint32_t> place = record(flag_of(e), 6, 1, 0, {1.5, 2.5, 1, 0, 2}, false);
    if (c.voided) {
      // Voiding clears the upper half of the header and keeps the length in the lower half, so a
      // reader stepping from record to record by length still gets past it.
      EXPECT_EQ(word(p), place[0] & 0xFFFFu);
      EXPECT_EQ(DTREC.fill, p + 6);
    } else {
      EXPECT_EQ(word(p), place[0]);
      // The index is in the upper half and the mapped code in the lower: index 9 and code 139 give
      // 0x00090020.
      EXPECT_EQ(word(p + 7), (9u << 16) | static_cast<uint32_t>(host_code(c.a)));
    }
    EXPECT_EQ(lines().size(), before + (c.reported ? 1 : 0));
    if (c.reported) {
      EXPECT_EQ(lines().back(), 800102);
    }
  }
}

TEST_F(DtOutInst, InstanceOfAnElementNamesItsRecordNumberAndItsColour) {
  const ELEM_REF target = make(3, 0, {0, 0, 1, 0, 6});
  int32_t number = 0x1234A, st = 0;
  // The target is given its number before the instance is converted, since the designation is
  // built from it. The 0x4A expected below equals the low byte of 0x1234A.
  el_putsub(target, 5, 0, 0, 1, &number, st);
  for (int32_t version : {3300, 2010}) {
    SCOPED_TRACE(version);
    DTCOM.version = version;
    dt_recmodel();
    const ELEM_REF e = make(2001, 0, {1, 2, 1, 0, 1, 0}, -3, 0, 4);
    // Type 2001 refers to the target element by its offset, in the position where inst() stores a
    // table entry number for type 2002.
    el_putints(e, 1, 5, &target.off);
    const int32_t p = DTREC.fill;
    // Below version 2100 the status is 100 and a message follows, yet the record is written with
    // the same designation header.
    EXPECT_EQ(run(dt_out2001, e), version < 2100 ? 100 : 0);
    EXPECT_EQ(recno, p);
    EXPECT_EQ(word(p + 6), hdrw(0, 6, 15, 0x4A, 1));  // |2 x -3| in three bits
    if (version < 2100) {
      EXPECT_EQ(lines().back(), 800234);
    }
  }
  // The loop ends with version 2010 in the global DTCOM, so the value is put back for whatever
  // runs next.
  DTCOM.version = 3300;
}

TEST_F(DtOutInst, ModelReferenceNameFieldAndItsLimits) {
  struct Case {
    const char *group, *sub;
    bool ok;
    int32_t msg;
  };
  // The first case fills both fields exactly, the next two exceed one limit each by a single
  // character, and the last needs blank padding in both.
  const Case cases[] = {{"ABCD", "EFGHIJ", true, 0},
                        {"ABCDE", "EFGHIJ", false, 800371},
                        {"ABCD", "EFGHIJK", false, 800372},
                        {"AB", "C", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + "/" + c.sub);
    dt_recmodel();
    const double place[5] = {3, 4, 1, 0, 1};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    el_syminst(0, c.group, c.sub, "MODELNAME", place, e, st);
    ASSERT_EQ(st == 0 || st == 201, true) << st;
    const int32_t p = DTREC.fill;
    const int32_t rs = run(dt_out2002s20, e);
    if (!c.ok) {
      // Left out, and the model does not close as complete.
      EXPECT_EQ(rs, 100);
      // The name is checked before anything is written, so unlike the refused designation of
      // subtype 0 no placement is left behind.
      EXPECT_EQ(DTREC.fill, p);
      const std::vector<int32_t> l = lines();
      EXPECT_EQ(l.back(), c.msg);
      EXPECT_NE(std::find(l.begin(), l.end(), 800370), l.end());
      continue;
    }
    ASSERT_EQ(rs, 0);
    EXPECT_EQ(recno, p);
    // Ten words: this header, the number word and eight words of name. Thirty characters take
    // seven and a half words, so the last one ends in two zero bytes.
    EXPECT_EQ(word(p + 6), hdrw(0, 0, 15, 64, 10));
    // Read as the numbered form's symbol-table number: -1 (bits 16-31).
    EXPECT_EQ(word(p + 7), 0xFFFF0000u);
    // Group 4, subgroup 6, model 20 characters, EBCDIC: words 1 and 2 reversed.
    std::string f = std::string(c.group) + std::string(4 - std::strlen(c.group), ' ') + c.sub +
                    std::string(6 - std::strlen(c.sub), ' ') + "MODELNAME" + std::string(11, ' ');
    // EBCDIC letters lie in three separate runs, so one offset from 'A' would go wrong from 'J'
    // on. Anything that is not a capital letter becomes a blank, which is enough for the names
    // used here.
    auto e8 = [](char ch) -> uint32_t {
      if (ch >= 'A' && ch <= 'I') return 0xC1u + static_cast<uint32_t>(ch - 'A');
      if (ch >= 'J' && ch <= 'R') return 0xD1u + static_cast<uint32_t>(ch - 'J');
      if (ch >= 'S' && ch <= 'Z') return 0xE2u + static_cast<uint32_t>(ch - 'S');
      return 0x40u;
    };
    for (int w = 0; w < 7; ++w) {
      uint32_t x = 0;
      for (int b = 0; b < 4; ++b) {
        // The first eight characters are stored with the bytes of each word reversed: "ABCD" is
        // expected as 0xC4C3C2C1. From the third word on the characters are in reading order.
        const int k = w < 2 ? 4 * w + 3 - b : 4 * w + b;
        x = (x << 8) | e8(f[static_cast<size_t>(k)]);
      }
      EXPECT_EQ(word(p + 8 + w), x) << w;
    }
    EXPECT_EQ(word(p + 15), 0x40400000u);
    // Header bit 14 marks the second named form, -2.
    el_setbit14(1, e);
    // Restarting the records puts the second export at DT_FIRSTREC, which the check below relies
    // on.
    dt_recmodel();
    ASSERT_EQ(run(dt_out2002s20, e), 0);
    EXPECT_EQ(word(DT_FIRSTREC + 7), 0xFFFE0000u);
  }
}

TEST_F(DtOutInst, ModelReferenceNamesComeBackThroughTheImport) {
  // Group "GRP", subgroup "SUBGRP": the import's reading of the name field gives the 30
  // characters back in their own order.
  dt_recmodel();
  const double place[5] = {3, 4, 1, 0, 1};
  ELEM_REF e{0, 0};
  int32_t st = -1;
  el_syminst(0, "GRP", "SUBGRP", "MODELNAME", place, e, st);
  ASSERT_EQ(st == 0 || st == 201, true) << st;
  ASSERT_EQ(run(dt_out2002s20, e), 0);
  // The import reads through DTRECTAB, so it is pointed at the words just exported.
  DTRECTAB.first = DT_FIRSTREC;
  DTRECTAB.arealen = DTREC.fill - DT_FIRSTREC + 1;
  char name[31] = {};
  st = -9;
  // recno is the placement; the designation header that the import expects follows its six words.
  dt_insymfield(recno + 6, name, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(std::string(name, 30), "GRP SUBGRPMODELNAME           ");
}

// One test after another in one process: the import's numbered instance, then a model
// reference placed and written. The second starts where every test starts, whatever the
// first left.
class DtOutInstStep : public DtOutInst {
 public:
  // gtest leaves TestBody pure virtual, and this class is created by hand instead of through
  // TEST_F, so it needs an empty body. up() and down() open the protected set-up and tear-down to
  // the test.
  void TestBody() override {}
  void up() { SetUp(); }
  void down() { TearDown(); }
  int32_t put(const ELEM_REF& e) { return run(dt_out2002s20, e); }
};

TEST(DtOutInstAfterImport, AModelReferenceAfterTheImportsNumberedInstance) {
  {
    // The block ends the first fixture's life before the second one is created, as between two
    // separate tests.
    DtOutInstStep imp;
    imp.up();
    dt_recstart();
    dtimp_test::Writer w;
    const auto r1 = [](double x) { return dtimp_test::hfp2(x).first; };
    const int32_t p = w.elemv(6, 1, 0, {r1(1), r1(2), r1(0), r1(1), r1(1)});
    // The position is noted before the designation is written, because dt_insymnum needs both the
    // placement at p and the designation header at q.
    const int32_t q = w.pos;
    w.raw(dtimp_test::hdr(0, 0, 1, 64, 2));
    w.raw((8u << 16) | 3u);
    w.finish();
    int32_t hq[6];
    dt_hdrbits(q, hq);
    ELEM_REF ref{0, 0};
    int32_t st = -9;
    dt_insymnum(0, 800036, p, nullptr, q, hq, ref, st);
    // This is the condition the test is about: without the mode left set, the second half would
    // prove nothing.
    EXPECT_EQ(el_symgetmode(), 1) << "the import leaves the resolution mode set";
    imp.down();
  }
  DtOutInstStep exp;
  exp.up();
  const double place[5] = {3, 4, 1, 0, 1};
  ELEM_REF e{0, 0};
  int32_t st = -1;
  el_syminst(0, "ABCD", "EFGHIJ", "MODELNAME", place, e, st);
  // EXPECT and the check of the offset are used here because a failing ASSERT would return at once
  // and skip exp.down().
  EXPECT_TRUE(st == 0 || st == 201) << st;
  if (e.off != 0) {
    EXPECT_EQ(exp.put(e), 0);
  }
  exp.down();
}

TEST_F(DtOutInst, RelatedTextsUpToTwoThousandCharacters) {
  // Two texts of 1000 characters reach the limit of 2000 exactly; one character more exceeds it.
  for (int32_t extra : {0, 1}) {
    for (int longreal = 0; longreal <= 1; ++longreal) {
      SCOPED_TRACE(extra * 10 + longreal);
      dt_recmodel();
      DTEXP.longreal = longreal;
      const ELEM_REF t = inst(10, 4, 6, 50);
      const ELEM_REF e = group(3018, 5,
                               {t, text(std::string(1000, 'A')),
                                text(std::string(1000 + static_cast<size_t>(extra), 'B'))});
      const int32_t p = DTREC.fill;
      const int32_t st = run(dt_out3018s5, e);
      EXPECT_EQ(st, extra == 0 ? 0 : 100);
      EXPECT_EQ(recno, p);
      const int32_t d = p + 6;  // the designation right after the first words, in both forms
      if (extra == 1) {
        EXPECT_EQ(lines().back(), 800252);
        EXPECT_EQ(word(d) & 0xFFFFu, 2u);  // the target's records stay, without the text
        continue;
      }
      // 2000 characters at four to a word are 500 words after the two words of the designation.
      // The first text covers d + 2 to d + 251 and the second d + 252 to d + 501, so the long
      // form's extension starts at d + 502.
      EXPECT_EQ(word(d), hdrw(0, 0, 15, 64, 2 + 500));
      EXPECT_EQ(word(d + 2), 0xC1C1C1C1u);
      EXPECT_EQ(word(d + 251), 0xC1C1C1C1u);
      EXPECT_EQ(word(d + 252), 0xC2C2C2C2u);
      EXPECT_EQ(word(d + 501), 0xC2C2C2C2u);
      if (longreal == 1) {
        EXPECT_EQ(word(d + 502), hdrw(1, 5, 15, 0, 7));
      }  // the extension
    }
  }
}

TEST_F(DtOutInst, MoreThan256RelatedElementsAreLeftOut) {
  // The limit counts the designating instance too: 256 elements are that instance and 255 texts.
  for (int32_t n : {256, 257}) {
    SCOPED_TRACE(n);
    dt_recmodel();
    std::vector<ELEM_REF> m = {inst(10, 5, 6, 50)};
    for (int32_t k = 1; k < n; ++k) m.push_back(text("T"));
    const ELEM_REF e = group(3018, 5, m);
    const int32_t p = DTREC.fill;
    const int32_t st = run(dt_out3018s5, e);
    if (n == 257) {
      EXPECT_EQ(st, 100);
      // Too many elements are refused before any output, whereas a text that is too long leaves
      // the target's records in place.
      EXPECT_EQ(DTREC.fill, p);
      EXPECT_EQ(lines().back(), 800251);
    } else {
      EXPECT_EQ(st, 0);
      EXPECT_EQ(word(p + 6) & 0xFFFFu, 2u + 255u);  // one word of "T   " each
    }
  }
}

}  // namespace

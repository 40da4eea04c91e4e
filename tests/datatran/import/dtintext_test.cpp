// The text records of the import: the elements each record kind makes, their heights,
// angles and points, the texts as converted (capped, trimmed, absent), the note's refusal
// of an unknown line style, and the host line-style codes.
#include "datatran/import/dtintext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "base/words.h"
#include "datatran/common/dtebcdic.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "tavrin.h"

namespace {

using namespace dtimp_test;

// Gives the first word of the host real. The second word is dropped, so a value that must be read
// back exactly, such as the 7.0e75 used further down, takes both words from hfp2 instead.
uint32_t r1(double x) {
  int32_t w = 0;
  dt_dbl2hfp(x, w);
  return static_cast<uint32_t>(w);
}

// Packs a text the way a record holds it: four characters to a word, the first in the high byte. A
// text that doesn't fill its last word is padded with blanks, so "X" is stored as "X   " and the
// reader must drop the padding. An empty text gives no words.
std::vector<uint32_t> ebcdic(const std::string& s) {
  std::string t = s;
  // Rounds the size up to a multiple of 4: 1 becomes 4, 4 stays 4 and 5 becomes 8. The loop below
  // depends on this, as it reads four bytes for every word.
  t.resize((s.size() + 3) / 4 * 4, ' ');
  std::vector<uint8_t> e(t.size());
  dt_toebcdic(reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()), e.data());
  std::vector<uint32_t> out(t.size() / 4);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = (uint32_t{e[4 * i]} << 24) | (uint32_t{e[4 * i + 1]} << 16) |
             (uint32_t{e[4 * i + 2]} << 8) | e[4 * i + 3];
  return out;
}

// The text element of e: e itself when it is one, else its first member of type 1002.
ELEM_REF text_of(const ELEM_REF& e) {
  // A plain text is its own text element; the 3018 elements made by the line, label, leader,
  // circle and note converters carry it as a member, so their member list is searched.
  if (el_gettype(e) == 1002) return e;
  int32_t type = 0, comps = 0, brefs = 0, groups = 0;
  el_memrelcnt(e, type, comps, brefs, groups);
  std::vector<ELEM_REF> refs(static_cast<size_t>(comps > 0 ? comps : 0));
  if (comps > 0) el_getrefs(e, comps, 0, refs.data());
  for (const ELEM_REF& r : refs)
    if (r.off != 0 && el_gettype(r) == 1002) return r;
  // Offset 0 stands for no text found; read hands this reference on as it is, so a test must look
  // at the status before it uses the text.
  return ELEM_REF{0, 0};
}

// What txt_getattr returns for one element, kept together so that a test can compare it piece by
// piece. The status starts at -1, so a call that leaves it alone can't pass for the success value
// 0.
struct Read {
  double origin[3] = {};
  std::array<int32_t, TXT_ATTRWORDS> attrs{};
  std::string text;
  int32_t status = -1;
};
Read read(const ELEM_REF& e) {
  Read r;
  // 600 units leave room beyond the 516 bytes a record's text is capped at. Filling them with
  // TX_END lets the loop below stop right after the text, even if the call writes no end mark
  // itself.
  std::vector<TEXT16> t(600, TX_END);
  int32_t bytes = 0;
  const ELEM_REF te = text_of(e);
  txt_getattr(r.origin, std::span<int32_t, TXT_ATTRWORDS>(r.attrs), bytes, std::span<TEXT16>(t), te,
              r.status);
  for (const TEXT16& u : t) {
    if (u.is_end()) break;
    // Narrowing a unit to char is enough because the texts in these tests are plain ASCII.
    r.text += static_cast<char>(u.value());
  }
  return r;
}

// Fixture for the converter tests: it makes a model, sets the two drawing sizes that the expected
// heights are worked out from, and builds one record at a time for a converter to read.
class DtText : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    // The two sizes differ on purpose: a result of 0.25 or 0.2 shows which one a converter used
    // when the record's own height is 0.0.
    DTIMP.dflttxth = 0.25;
    DTIMP.txtbase = 0.2;
  }
  const int32_t info[8] = {};
  // Starts the records afresh, writes one and returns its position. The header is then set again
  // with the record's kind, subtype and length; that length counts the header word, so it is one
  // more than the number of data words.
  int32_t put(int32_t kind, int32_t sub, const std::vector<uint32_t>& d) {
    dt_recstart();
    Writer w;
    const int32_t p = w.elemv(sub, kind, 0, d);
    setword(p, hdr(1, sub, kind, 0, static_cast<int32_t>(d.size()) + 1));
    w.finish();
    return p;
  }
  // Takes the first list by value, so the caller's list is unchanged and may also be the target,
  // as in line = cat(line, ...).
  static std::vector<uint32_t> cat(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// Each row gives a host code and its local value in columns 0, 1 and 2, with -1 where the column
// has none. Code 3 becomes 11 in column 0 but 12 in the others; code 9 is refused in column 0 and
// becomes 5 elsewhere.
TEST(DtFontMap, EveryCodeOfTheThreeColumns) {
  const std::map<int32_t, std::array<int32_t, 3>> table = {
      {0, {0, 0, 0}},       {1, {1, 1, 1}},       {2, {3, 3, 3}},       {3, {11, 12, 12}},
      {4, {0, 0, 0}},       {5, {10, 10, 10}},    {6, {9, 9, 9}},       {9, {-1, 5, 5}},
      {10, {-1, 7, 7}},     {11, {-1, 23, 23}},   {12, {-1, 25, 25}},   {13, {-1, 16, 16}},
      {14, {-1, 14, 14}},   {15, {-1, -1, 15}},   {17, {-1, -1, 2}},    {18, {-1, -1, 4}},
      {130, {-1, -1, 41}},  {138, {-1, -1, 45}},  {140, {-1, -1, 63}},  {146, {-1, -1, 42}},
  };
  // Runs through 256 codes per column and not just the table's rows, so a code that is wrongly
  // accepted fails too.
  for (int32_t col = 0; col < 3; ++col)
    for (int32_t code = 0; code < 256; ++code) {
      int32_t local = -77, st = -1;
      dt_fontmap(col, code, local, st);
      const auto it = table.find(code);
      const int32_t want = it == table.end() ? -1 : it->second[static_cast<size_t>(col)];
      if (want < 0) {
        EXPECT_EQ(st, 1) << col << " " << code;
      } else {
        EXPECT_EQ(st, 0) << col << " " << code;
        EXPECT_EQ(local, want) << col << " " << code;
      }
    }
  // The value -77 can't come from the table, so finding it afterwards proves that nothing was
  // stored. Status 0 alone therefore doesn't tell a caller that it has a value: the column must be
  // 0 to 2.
  int32_t local = -77, st = -1;
  dt_fontmap(3, 1, local, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(local, -77) << "another column gives no value";
}

TEST_F(DtText, TextsAtAPoint) {
  const float size = 0.25f, base = 0.2f;
  // One record and the text expected from it; conv picks the converter. The vertical text expects
  // angle 900 although its angle word is 0, so the angle comes from the subtype, while the
  // reference-height text takes 450 from the high half of its second data word.
  struct Case {
    const char* what;
    int32_t kind, sub;
    std::vector<uint32_t> data;
    int32_t conv;  // 0 ang, 1 attr, 2 pt
    float h;
    int32_t angle;
    double x, y;
    const char* text;
  } cases[] = {
      {"angled text, height 0.0", 8, 0, cat({r1(0), 0, r1(3), r1(4)}, ebcdic("AB12")), 0, size, 0, 3, 4,
       "AB12"},
      {"vertical text", 8, 2, cat({r1(0.5), 0, r1(1), r1(2)}, ebcdic("X")), 0, 0.5f, 900, 1, 2, "X"},
      {"reference height", 8, 3, cat({r1(0), (450u << 16), r1(5), r1(6)}, ebcdic("REF")), 1, base,
       450, 5, 6, "REF"},
      {"point text", 14, 2, cat({r1(7), r1(8)}, ebcdic("PT")), 2, size, 0, 7, 8, "PT"},
      {"large point text", 14, 6, cat({r1(7), r1(8)}, ebcdic("BIG")), 2, size * 1.5f, 0, 7, 8, "BIG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t p = put(c.kind, c.sub, c.data);
    ELEM_REF e{0, 0};
    int32_t st = -1;
    const int32_t len = static_cast<int32_t>(c.data.size()) + 1;
    if (c.conv == 0) dt_intxtang(0, 800049, p, len, info, e, st);
    if (c.conv == 1) dt_intxtattr(0, 800052, p, len, info, e, st);
    if (c.conv == 2) dt_intxtpt(0, 800093, p, len, info, e, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(e.off, 0);
    EXPECT_EQ(el_gettype(e), 1002);
    const Read r = read(e);
    ASSERT_EQ(r.status, 0);
    // The attribute words hold the sizes as float bit patterns, so they are turned back before
    // comparing. For the large point text the height is 0.25 * 1.5 = 0.375.
    EXPECT_FLOAT_EQ(word_toflt(r.attrs[0]), c.h);
    // The second size keeps a fixed ratio to the height: 0.117188 / 0.2 = 0.58594, so a height of
    // 0.25 gives about 0.1465.
    EXPECT_FLOAT_EQ(word_toflt(r.attrs[1]), c.h * (0.117188f / base)) << "a derived size";
    EXPECT_EQ(r.attrs[5], c.angle);
    EXPECT_EQ(r.text, c.text);
  }
}

TEST_F(DtText, TextBearingReferences) {
  // A text on a line converts at most 72 bytes of its 30 words.
  std::vector<uint32_t> line = {r1(1), r1(2), r1(5), r1(5)};
  const std::string long_text(120, 'L');
  line = cat(line, ebcdic(long_text));
  int32_t p = put(8, 4, line);
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_intxtline(0, 800053, p, static_cast<int32_t>(line.size()) + 1, 4, info, e, st);
  ASSERT_EQ(st, 0);
  // Type and subtype are checked as one number, type * 100 + subtype: 301804 is type 3018, subtype
  // 4.
  EXPECT_EQ(el_gettype(e) * 100 + el_getsubtype(e), 301804);
  EXPECT_EQ(read(e).text, std::string(72, 'L'));
  // A label loses the blanks among its first four units.
  const std::vector<uint32_t> lbl = cat({0, 0, r1(1), r1(1)}, ebcdic("AB  "));
  p = put(14, 4, lbl);
  dt_intxtlbl(0, 800096, p, info, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(e) * 100 + el_getsubtype(e), 301803);
  EXPECT_EQ(read(e).text, "AB");
  // A leader of length 6 has no text.
  const std::vector<uint32_t> lead = {r1(0), r1(1), r1(2), r1(2), r1(1)};
  p = put(14, 3, lead);
  // Length 6 is the header and the five data words, which leaves no word for a text; the leader
  // must still be made.
  dt_intxtlead(0, 800094, p, 6, info, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(e) * 100 + el_getsubtype(e), 301801);
  // A circled text of radius -2.0 and 2.0.
  for (const double rad : {-2.0, 2.0}) {
    const std::vector<uint32_t> circ = cat({r1(4), r1(4), r1(rad)}, ebcdic("C"));
    p = put(14, 5, circ);
    dt_intxtcirc(0, 800097, p, static_cast<int32_t>(circ.size()) + 1, info, e, st);
    ASSERT_EQ(st, 0) << rad;
    EXPECT_EQ(el_gettype(e) * 100 + el_getsubtype(e), 301802) << rad;
  }
  // Settings a member does not take only report the record.
  marker();
  dt_intxtline(1, 800053, p, 5, 4, info, e, st);
  EXPECT_EQ(st, 0);
  // The reference still held the last circled text, so offset 0 shows that the converter clears it
  // when it makes nothing.
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(last(), "DTR0157W");
}

TEST_F(DtText, NotesAlongTheirBaseLine) {
  // Base line y = 1 (normal (0, 1), c = 1): points (s, 1) for s = 2, 8 and q = 5.
  auto note = [&](uint32_t style) {
    return cat({r1(0), r1(1), r1(1), r1(-2), r1(-8), style, r1(0), 0, r1(-5), 0}, ebcdic("NOTE"));
  };
  // The line-style code sits in the top byte of the style word. Code 1 has a value in every column
  // of the DtFontMap table, while code 7, used below, has none.
  std::vector<uint32_t> d = note((1u << 24) | (2u << 16));
  int32_t p = put(2, 3, d);
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_innote(2, 800171, p, static_cast<int32_t>(d.size()) + 1, 3, info, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(e) * 100 + el_getsubtype(e), 301804);
  EXPECT_EQ(read(e).text, "NOTE");
  // A line-style code the table does not hold: status 1, nothing made, no report.
  d = note(7u << 24);
  p = put(2, 3, d);
  marker();
  dt_innote(2, 800171, p, static_cast<int32_t>(d.size()) + 1, 3, info, e, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(last(), "DTR0157W") << "the marker line is still the last";
  // Setting 0 is not a note's.
  dt_innote(0, 800171, p, static_cast<int32_t>(d.size()) + 1, 3, info, e, st);
  EXPECT_EQ(e.off, 0);
}

TEST_F(DtText, FullTextPlacementModesAndWidth) {
  // The expected mode follows from the two fields: the lowest bit of u adds 1, and w = 0 adds 2.
  // So u = 5 with w = 1 gives 1, and u = 2 with w = 0 gives 2.
  struct Case {
    uint32_t u, w;
    int32_t mode;
  } cases[] = {{0, 0, 2}, {0, 1, 0}, {2, 0, 2}, {2, 1, 0}, {1, 0, 3}, {1, 1, 1}, {3, 0, 3}, {5, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u * 10 + c.w);
    // The angle 300 fills the high half of the word, u starts at bit 12 and w is bit 10. The
    // largest u here, 5, ends at bit 14 and so can't spill into the angle.
    const uint32_t attr = (300u << 16) | (c.u << 12) | (1u << 11) | (c.w << 10) | (2u << 8) |
                          (3u << 4) | 4u;
    const std::vector<uint32_t> d = cat(
        {r1(0.5), attr, r1(1), r1(2), r1(0.4), (0xFFFFu << 16) | (6u << 8) | 12u, r1(0.6),
         r1(0.7), r1(0)},
        ebcdic("FULL"));
    const int32_t p = put(8, 1, d);
    ELEM_REF e{0, 0};
    int32_t st = -1;
    dt_intxtfull(0, 800050, p, static_cast<int32_t>(d.size()) + 1, info, e, st);
    ASSERT_EQ(st, 0);
    const Read r = read(e);
    EXPECT_EQ(r.attrs[6], c.mode);
    // The second size is the record's own fifth data word here, not the fixed ratio of the height,
    // which would give about 0.293 for 0.5.
    EXPECT_FLOAT_EQ(word_toflt(r.attrs[1]), 0.4f);
    EXPECT_EQ(r.attrs[5], 300);
    EXPECT_EQ(r.attrs[7], 12) << "the font word's font number";
    EXPECT_EQ(r.text, "FULL");
  }
  // A width of 0.75 without an attribute continuation gives a kind-2 width entry.
  std::vector<uint32_t> d = cat({r1(0.5), 0, r1(1), r1(2), r1(0.4), 0, r1(0.6), r1(0.7), r1(0.75)},
                                ebcdic("W"));
  int32_t p = put(8, 1, d);
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_intxtfull(0, 800050, p, static_cast<int32_t>(d.size()) + 1, info, e, st);
  ASSERT_EQ(st, 0);
  int32_t entry = 0;
  // 0.75 is exact in single and double precision, so the lookup can't miss the entry through
  // rounding.
  at_getval(1, 2, static_cast<double>(0.75f), entry, st);
  EXPECT_EQ(st, 0) << "the width entry was added";
  // Settings 1 and 5 are not a full text's.
  marker();
  dt_intxtfull(1, 800050, p, static_cast<int32_t>(d.size()) + 1, info, e, st);
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(last(), "DTR0157W");
}

// A host real beyond the single-precision range (a two-word real of about 7e75, or the
// drawing's text size) that would become a text's height, size, width or point refuses the
// record: status 100, the record reported as not converted, no element made.
TEST_F(DtText, RealsBeyondSinglePrecisionRefuseTheRecord) {
  const double huge = 7.0e75;
  // The value must lie above the largest float, about 3.4e38, or the cases below would test
  // nothing.
  ASSERT_GT(huge, static_cast<double>(std::numeric_limits<float>::max()));
  const uint32_t hi = hfp2(huge).first, lo = hfp2(huge).second;
  const uint32_t attr = (1u << 11) | (2u << 8);
  struct Case {
    const char* what;
    int32_t kind, sub;
    std::vector<uint32_t> data;
    // Data words count from 1, the word after the header: the full text's second size is the fifth
    // entry of its list, hence 5.
    int32_t at;       // the data word that holds the two-word real (0: none)
    // Stays at 0.25 when the oversized real is in the record itself. The 3.0e38 of the large point
    // text still fits a float, but times 1.5 it becomes 4.5e38, so the product has to be checked
    // and not just the size.
    double textsize;  // the drawing's text size
  } cases[] = {
      {"angled text's height", 8, 0, cat({hi, 0, r1(3), r1(4)}, ebcdic("AB")), 1, 0.25},
      {"angled text's point", 8, 0, cat({r1(0.5), 0, hi, r1(4)}, ebcdic("AB")), 3, 0.25},
      {"angled text of the drawing's size", 8, 0, cat({r1(0), 0, r1(3), r1(4)}, ebcdic("AB")), 0,
       huge},
      {"full text's second size", 8, 1,
       cat({r1(0.5), attr, r1(1), r1(2), hi, 0, r1(0.6), r1(0.7), r1(0)}, ebcdic("F")), 5, 0.25},
      {"full text's width", 8, 1,
       cat({r1(0.5), attr, r1(1), r1(2), r1(0.4), 0, r1(0.6), r1(0.7), hi}, ebcdic("F")), 9, 0.25},
      {"reference-height text", 8, 3, cat({hi, 0, r1(5), r1(6)}, ebcdic("R")), 1, 0.25},
      {"text on a line", 8, 4, cat({r1(1), r1(2), r1(5), r1(5)}, ebcdic("L")), 0, huge},
      {"point text", 14, 2, cat({r1(7), r1(8)}, ebcdic("PT")), 0, huge},
      {"large point text", 14, 6, cat({r1(7), r1(8)}, ebcdic("PT")), 0, 3.0e38},
      {"leader", 14, 3, cat({r1(0), r1(1), r1(2), r1(2), r1(1), r1(0)}, ebcdic("L")), 0, huge},
      {"label", 14, 4, cat({0, 0, r1(1), r1(1)}, ebcdic("LB")), 0, huge},
      {"circled text", 14, 5, cat({r1(4), r1(4), r1(2)}, ebcdic("C")), 0, huge},
      {"note's height", 2, 3,
       cat({r1(0), r1(1), r1(1), r1(-2), r1(-8), (1u << 24) | (2u << 16), hi, 0, r1(-5), 0},
           ebcdic("N")),
       7, 0.25},
  };
  open_report();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt_recstart();
    // Built here and not with put, because the second word of the long real has to be added before
    // the writer finishes.
    Writer w;
    const int32_t p = w.elemv(c.sub, c.kind, 0, c.data);
    setword(p, hdr(1, c.sub, c.kind, 0, static_cast<int32_t>(c.data.size()) + 1));
    if (c.at > 0) w.ext_at(c.at, lo);
    w.finish();
    if (c.at > 0) {
      ASSERT_EQ(dt_datareal(p, c.at), huge) << "the two-word real is read";
    }
    // Set again on every pass, since the case before may have left an oversized value that would
    // refuse the next record for the wrong reason.
    DTIMP.dflttxth = c.textsize;
    // Counted before the call, so that an element made and then left behind by a refused
    // conversion shows up as a difference.
    const int32_t before = tm_livecount(h);
    ELEM_REF e{0, 0};
    int32_t st = -1;
    const int32_t len = static_cast<int32_t>(c.data.size()) + 1;
    // Kind and subtype form one key, such as 14 and 2 giving 142. The note, key 23, is reached
    // through the default, so a new kind in the table needs a label of its own or it runs as a
    // note.
    switch (c.kind * 10 + c.sub) {
      case 80:
        dt_intxtang(0, 800049, p, len, info, e, st);
        break;
      case 81:
        dt_intxtfull(0, 800050, p, len, info, e, st);
        break;
      case 83:
        dt_intxtattr(0, 800052, p, len, info, e, st);
        break;
      case 84:
        dt_intxtline(0, 800053, p, len, 4, info, e, st);
        break;
      case 142:
      case 146:
        dt_intxtpt(0, 800093, p, len, info, e, st);
        break;
      case 143:
        dt_intxtlead(0, 800094, p, len, info, e, st);
        break;
      case 144:
        dt_intxtlbl(0, 800096, p, info, e, st);
        break;
      case 145:
        dt_intxtcirc(0, 800097, p, len, info, e, st);
        break;
      default:
        dt_innote(2, 800171, p, len, 3, info, e, st);
        break;
    }
    EXPECT_EQ(st, 100);
    EXPECT_EQ(e.off, 0);
    EXPECT_EQ(last(), "DTR0107W");
    EXPECT_EQ(tm_livecount(h), before) << "nothing was made";
    EXPECT_EQ(md_checkreals(h), "");
  }
  close_report();
}

}  // namespace

// A point text keeps its inner and leading blanks and loses its trailing ones, also at the
// cap of the record's text; the units after it read as its end.
TEST_F(DtText, APointTextLosesOnlyItsTrailingBlanks) {
  // 580 characters, cut at 516 to 300 Q, 100 blanks and 116 Z: a long run of blanks inside the
  // text must not be taken for its end.
  const std::string full = std::string(300, 'Q') + std::string(100, ' ') + std::string(180, 'Z');
  // In the text of 510 K the X is character 517, so the cap removes it and exposes six trailing
  // blanks, which must go as well; 510 K remain. The 516 W fill the cap exactly and lose nothing.
  const std::string texts[] = {"A",        "A   ",     "A B    ", "  A",  "AB CD EF   ",
                               std::string(516, 'W'), full, std::string(510, 'K') + "      X",
                               std::string(40, 'M') + std::string(200, ' ')};
  for (const std::string& s : texts) {
    // The record keeps at most 516 bytes of its text; blanks at the end of those go.
    std::string want = s.substr(0, std::min<size_t>(s.size(), DT_TEXTAREA));
    while (!want.empty() && want.back() == ' ') want.pop_back();
    // The padding to whole words adds blanks that the record can't tell from the text's own, so
    // "A" and "A   " give the same words and must read the same.
    const std::vector<uint32_t> data = cat({r1(7), r1(8)}, ebcdic(s));
    const int32_t p = put(14, 2, data);
    ELEM_REF e{0, 0};
    int32_t st = -1;
    dt_intxtpt(0, 800093, p, static_cast<int32_t>(data.size()) + 1, info, e, st);
    ASSERT_EQ(st, 0) << s.size();
    const Read r = read(e);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.text, want) << s.size();
  }
}

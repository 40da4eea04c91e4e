// The compact dimension record: the fixed block of every form computed here from the
// dimension's description values, the swapped linear form with its extension lines traded,
// the flag byte and the byte order of the text area with its trailer bytes, the members and
// relation words that give a dimension up, the fall-back of an own form, a record that
// does not fit, and the text height handed to the sheet record.
#include "datatran/export/dtoutdimform.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "datatran/export/dtoutdim.h"
#include "datatran/export/dtoutdimtxt.h"
#include "datatran/import/dtdimgeo.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtimp.h"
#include "dtexp_fixture.h"
#include "dtoutdim_fixture.h"
#include "model/complist.h"
#include "model/propblk.h"
#include "modelfile/upgrade/mfupgdesc.h"

using namespace dtexp_test;
using dtimp_test::word;

namespace {

constexpr double kPi = std::numbers::pi;

struct Member {
  int32_t type, sub;
  std::vector<double> v;
  int32_t disp = 1, b2 = 0, b3 = 0;
};

// A line of the dimension in normal form (a, b, c, t1, t2): its start point is
// (a c + b t1, b c - a t1).
Member line(int32_t sub, double a, double b, double c, double t1, double t2, int32_t disp = 1,
            int32_t b2 = 0, int32_t b3 = 0) {
  return Member{2, sub, {a, b, c, t1, t2}, disp, b2, b3};
}
// Extension lines carry the header bytes 0 and 10.
Member ext(int32_t sub, double a, double b, double c, double t1, int32_t disp = 1) {
  return line(sub, a, b, c, t1, t1 + 1.0, disp, 0, 10);
}

// The host bytes of the text "25" with its closing blank (code page 037).
const std::vector<uint8_t> kText = {0xF2, 0xF5, 0x40};

class DtOutDimForm : public DtExpTest {
 protected:
  ELEM_REF elem(const Member& m) {
    const int32_t desc[8] = {m.type, m.sub, m.disp, 0, 0, 0, m.b2, m.b3};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    el_createv(desc, static_cast<int32_t>(m.v.size()), m.v.data(), 0, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // A dimension of type 3022 and the kind with the members, a text "25" between value
  // separators (none for an empty string) and the value.
  ELEM_REF dimension(int32_t kind, const std::vector<Member>& members, double value = 10.0,
                     const std::u16string& text = u"\uF70125\uF701", int32_t disp = 1) {
    const int32_t desc[8] = {3022, kind, disp, 0, 0, 0, 0, 0};
    const double zero = 0.0;
    ELEM_REF d{0, 0};
    int32_t st = 0;
    el_createv(desc, 1, &zero, 0, d, st);
    EXPECT_EQ(st, 0);
    std::vector<ELEM_REF> refs;
    for (const Member& m : members) refs.push_back(elem(m));
    if (!text.empty()) refs.push_back(make_dimtext(text, 3.0, 4.0));
    el_insrels(d, static_cast<int32_t>(refs.size()), -1, refs.data(), st);
    EXPECT_EQ(st, 0);
    el_putsub_v(d, DIMSR_VALUE, 0, 6, 2, &value, st);
    EXPECT_EQ(st, 0);
    return d;
  }
  // The description values D1 to D10 (D[k]) that the dimension's values give.
  std::vector<double> D(const ELEM_REF& d) {
    std::vector<double> v(DIM_DESCLEN + 1, 0.0);
    int32_t t = 0, k = 0;
    mf_upg_dim(d, t, k, v.data() + 1);
    return v;
  }
  int32_t recno = 0, count = 0;
  int32_t run(int32_t code, const ELEM_REF& d, int32_t curverec = 0,
              std::span<const double> scale = {}) {
    const ELEM_INFO info = info_of(d, count);
    int32_t st = -1;
    dt_outdimform(code, 800134, d, info, count, curverec, scale, recno, st);
    return st;
  }
  // The record expected: header (flag, form, kind 13, view, length), the block, the text
  // bytes with the two trailer bytes packed four to a word and the closing words.
  static std::vector<uint32_t> expected(int32_t flag, int32_t form, int32_t view,
                                        const std::vector<uint32_t>& block,
                                        const std::vector<uint8_t>& text, int32_t flagbyte,
                                        int32_t further, const std::vector<uint32_t>& after = {}) {
    std::vector<uint8_t> bytes = text;
    bytes.push_back(static_cast<uint8_t>(flagbyte));
    bytes.push_back(static_cast<uint8_t>(further));
    while (bytes.size() % 4 != 0) bytes.push_back(0x40);
    std::vector<uint32_t> w = block;
    for (size_t k = 0; k < bytes.size(); k += 4)
      w.push_back(uint32_t{bytes[k]} << 24 | uint32_t{bytes[k + 1]} << 16 |
                  uint32_t{bytes[k + 2]} << 8 | bytes[k + 3]);
    w.insert(w.end(), after.begin(), after.end());
    w.insert(w.begin(), hdrw(flag, form, 13, view, static_cast<int32_t>(w.size()) + 1));
    return w;
  }
  static std::vector<uint32_t> shorts(const std::vector<double>& v) {
    std::vector<uint32_t> w;
    for (double x : v) w.push_back(hs(x));
    return w;
  }
};

TEST_F(DtOutDimForm, LinearFormsAndTheSwappedHorizontal) {
  DTEXP.view = 2;
  // Horizontal: dimension line of normal (0, 1); extension lines from (1, 0) and (6, 0).
  const ELEM_REF h = dimension(1, {line(1, 0, 1, 5, 1, 6), ext(2, 1, 0, 1, 0), ext(3, 1, 0, 6, 0)});
  std::vector<double> d = D(h);
  int32_t p = DTREC.fill;
  ASSERT_EQ(run(0, h), 0);
  EXPECT_EQ(recno, p);
  EXPECT_EQ(
      words(p, DTREC.fill),
      expected(1, 0, 2, shorts({d[8], d[9], d[4], d[5], d[6], d[7], d[1], d[2]}), kText, 0, 0));
  // The first extension line hidden: flag 1; the second: flag 2.
  const ELEM_REF h1 =
      dimension(1, {line(1, 0, 1, 5, 1, 6), ext(2, 1, 0, 1, 0, 0), ext(3, 1, 0, 6, 0)});
  p = DTREC.fill;
  ASSERT_EQ(run(0, h1), 0);
  EXPECT_EQ(words(p, DTREC.fill)[9] & 0xFFu, 1u);

  // The first measured point equal to the dimension line's normal: written swapped, and
  // the hidden first extension line now sets 2.
  const ELEM_REF s =
      dimension(1, {line(1, 0, 1, 5, 1, 6), ext(2, 1, 0, 0, -1, 0), ext(3, 1, 0, 6, -1)});
  d = D(s);
  ASSERT_EQ(hs(d[8]), hs(d[4]));
  ASSERT_EQ(hs(d[9]), hs(d[5]));
  p = DTREC.fill;
  ASSERT_EQ(run(0, s), 0);
  EXPECT_EQ(
      words(p, DTREC.fill),
      expected(1, 0, 2, shorts({-d[8], -d[9], d[6], d[7], d[4], d[5], d[1], d[2]}), kText, 2, 0));

  // Datum: the second point twice, then the normal turned.
  const ELEM_REF dt =
      dimension(4, {line(1, 0, 1, 5, 1, 6), ext(2, 1, 0, 1, 0), ext(3, 1, 0, 6, 0)});
  d = D(dt);
  p = DTREC.fill;
  ASSERT_EQ(run(1, dt), 0);
  EXPECT_EQ(
      words(p, DTREC.fill),
      expected(1, 0, 2, shorts({d[6], d[7], d[6], d[7], d[9], -d[8], d[1], d[2]}), kText, 0, 0));
  // Aligned (kind 7): form 1, six words; the dimension hidden gives flag bit 0.
  const ELEM_REF al =
      dimension(7, {line(1, 0.6, 0.8, 5, 1, 6), ext(2, 0.8, -0.6, 1, 0), ext(3, 0.8, -0.6, 6, 0)},
                10.0, u"\uF70125\uF701", 0);
  d = D(al);
  p = DTREC.fill;
  ASSERT_EQ(run(0, al), 0);
  EXPECT_EQ(words(p, DTREC.fill),
            expected(0, 1, 2, shorts({d[4], d[5], d[6], d[7], d[1], d[2]}), kText, 0, 0));
}

TEST_F(DtOutDimForm, AngleFormInRadiansAndAFullTurnRefused) {
  // Legs from (1, 0) along 0 and from (0, 1) along 90 degrees; the arc from 0 to 90.
  const double r90 = kPi / 2;
  const ELEM_REF a = dimension(
      8, {Member{3, 3, {0, 0, 4, 0, r90}}, ext(2, 0, 1, 0, 1), ext(3, -1, 0, 0, -1)}, 90.0);
  const std::vector<double> d = D(a);
  const double a1 = -std::sin(d[8]), b1 = std::cos(d[8]), c1 = a1 * d[4] + b1 * d[5];
  const double a2 = -std::sin(d[9]), b2 = std::cos(d[9]), c2 = a2 * d[6] + b2 * d[7];
  const double det = a1 * b2 - a2 * b1;
  ASSERT_GT(std::fabs(det), 0.5);
  const double px = (c1 * b2 - c2 * b1) / det, py = (a1 * c2 - a2 * c1) / det;
  const double r = std::hypot(px - d[1], py - d[2]);
  int32_t p = DTREC.fill;
  ASSERT_EQ(run(0, a), 0);
  EXPECT_EQ(words(p, DTREC.fill),
            expected(1, 2, 0, shorts({a1, b1, a2, b2, px, py, d[1], d[2], r, d[3] * kPi / 180.0}),
                     kText, 0, 0));
  // 360 degrees: given up with 800267 and the dimension's name.
  const ELEM_REF full = dimension(
      8, {Member{3, 3, {0, 0, 4, 0, r90}}, ext(2, 0, 1, 0, 1), ext(3, -1, 0, 0, -1)}, 360.0);
  p = DTREC.fill;
  EXPECT_EQ(run(0, full), 100);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800267, 800364}));
  // An own form of code 2 falls back instead, without a report.
  EXPECT_EQ(run(-2, full), DT_DIMFALLBACK);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800267, 800364}));
  EXPECT_EQ(DTREC.fill, p);
}

TEST_F(DtOutDimForm, RadiusDiameterAndCurveForms) {
  // Radius and diameter: centre, radius, text position; the radius flag adds 1.
  for (int32_t kind : {9, 10}) {
    SCOPED_TRACE(kind);
    const ELEM_REF r = dimension(kind, {line(1, 0, 1, 0, 0, 5)});
    const double c[2] = {0.0, 0.0};
    int32_t st = 0;
    el_putsub_v(r, DIMSR_CENTRE, 0, 6, 4, c, st);
    const std::vector<double> d = D(r);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(0, r), 0);
    EXPECT_EQ(words(p, DTREC.fill), expected(1, kind == 9 ? 3 : 4, 0,
                                             shorts({d[6], d[7], d[8], d[1], d[2]}), kText, 0, 0));
  }
  // A radius whose line does not start at the centre carries the flag.
  const ELEM_REF rf = dimension(9, {line(1, 0, 1, 0, 2, 5)});
  const double c[2] = {0.0, 0.0};
  int32_t st = 0;
  el_putsub_v(rf, DIMSR_CENTRE, 0, 6, 4, c, st);
  int32_t p = DTREC.fill;
  ASSERT_EQ(run(0, rf), 0);
  EXPECT_EQ(words(p, DTREC.fill)[6] & 0xFFu, 1u);

  // Curve: the arc from 150 to 200 degrees about (1, 2); 2 pi goes to the second angle.
  const double s = 150.0 * kPi / 180.0, e = 200.0 * kPi / 180.0;
  const ELEM_REF cv = dimension(11, {Member{3, 3, {1, 2, 3, s, e}}});
  const std::vector<double> d = D(cv);
  const double al1 = std::atan2(d[5] - d[9], d[4] - d[8]);
  double al2 = std::atan2(d[7] - d[9], d[6] - d[8]);
  ASSERT_LT(al2, al1);
  al2 += 2 * kPi;
  p = DTREC.fill;
  ASSERT_EQ(run(0, cv), 0);
  EXPECT_EQ(words(p, DTREC.fill),
            expected(1, 5, 0,
                     shorts({-std::sin(al1), std::cos(al1), -std::sin(al2), std::cos(al2), d[8],
                             d[9], d[1], d[2], std::hypot(d[8] - d[1], d[9] - d[2]), al2 - al1}),
                     kText, 0, 0, {hs(std::hypot(d[8] - d[4], d[9] - d[5]))}));
  EXPECT_NEAR(al2 - al1, 50.0 * kPi / 180.0, 1e-5);
}

TEST_F(DtOutDimForm, FlagByteAndTheTextAreaByteOrder) {
  struct Row {
    double value;
    int32_t f1, f2, code;
    int32_t flag;
  };
  const Row rows[] = {
      {10.0, 0, 0, 0, 0}, {0.0, 0, 0, 0, 16}, {-1.0, 0, 0, 1, 16}, {10.0, 7, 0, 0, 0},
      {10.0, 0, 1, 0, 0}, {10.0, 0, 5, 0, 0}, {10.0, 0, 0, 2, 32}, {0.0, 0, 3, 2, 48},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value + 100 * r.f1 + 1000 * r.f2 + 10000 * r.code);
    const ELEM_REF h =
        dimension(1, {line(1, 0, 1, 5, 1, 6), ext(2, 1, 0, 1, 0), ext(3, 1, 0, 6, 0)}, r.value,
                  r.value > 0 ? u"\uF70125\uF701" : u"25");
    int32_t st = 0;
    dim_putrelw(h, 0, r.f1, r.f2, 0, 0, 0, st);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(r.code, h), 0);
    EXPECT_EQ(words(p, DTREC.fill)[9] & 0xFFu, static_cast<uint32_t>(r.flag));
  }
  // Texts of 2 to 9 host bytes: the trailer bytes follow the text in the stream, and the
  // record takes ceil((n + 2) / 4) words of it.
  for (size_t n = 2; n <= 9; ++n) {
    SCOPED_TRACE(n);
    std::u16string t(n - 1, u'7');
    const ELEM_REF h =
        dimension(1, {line(1, 0, 1, 5, 1, 6), ext(2, 1, 0, 1, 0), ext(3, 1, 0, 6, 0)}, 0.0, t);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(0, h), 0);
    const std::vector<uint32_t> w = words(p + 9, DTREC.fill);
    EXPECT_EQ(w.size(), (n + 2 + 3) / 4);
    std::vector<uint8_t> stream;
    for (uint32_t x : w)
      for (int s = 24; s >= 0; s -= 8) stream.push_back(static_cast<uint8_t>(x >> s));
    for (size_t j = 0; j + 1 < n; ++j) EXPECT_EQ(stream[j], 0xF7) << j;
    EXPECT_EQ(stream[n - 1], 0x40);
    EXPECT_EQ(stream[n], 16);
    EXPECT_EQ(stream[n + 1], 0);
  }
  // In the text area itself byte j is in word j / 4 at bits 8 (j mod 4).
  const ELEM_REF h =
      dimension(1, {line(1, 0, 1, 5, 1, 6), ext(2, 1, 0, 1, 0), ext(3, 1, 0, 6, 0)}, 0.0, u"12345");
  int32_t types[2] = {0, 0}, n = 0, further = 0, st = 0;
  ELEM_REF parts[DIMP_COUNT];
  el_dimparts(h, parts, st);
  std::vector<int32_t> area(DT_DIMTXTWORDS, 0);
  dt_outdimtxt(0, 0, parts[DIMP_TEXT], 0, area.data(), n, further, st);
  (void)types;
  ASSERT_EQ(n, 6);
  const uint8_t want[6] = {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0x40};
  for (int j = 0; j < 6; ++j)
    EXPECT_EQ((static_cast<uint32_t>(area[static_cast<size_t>(j / 4)]) >> (8 * (j % 4))) & 0xFFu,
              want[j])
        << j;
}

TEST_F(DtOutDimForm, MembersAndRelationWordsThatGiveTheDimensionUp) {
  const Member base = line(1, 0, 1, 5, 1, 6);
  struct Row {
    std::string what;
    int32_t kind, code;
    std::vector<Member> members;
    int32_t f1, f2;
    bool written;
    int32_t own = DT_DIMFALLBACK;  // the status of the same dimension in its own form
  };
  const std::vector<Row> rows = {
      {"line of subtype 4", 1, 0, {base, line(4, 1, 0, 0, 0, 1)}, 0, 0, false},
      {"two first extension lines",
       1,
       0,
       {base, ext(2, 1, 0, 1, 0), ext(2, 1, 0, 2, 0)},
       0,
       0,
       false,
       0},
      {"two first extension lines, code 2",
       1,
       2,
       {base, ext(2, 1, 0, 1, 0), ext(2, 1, 0, 2, 0)},
       0,
       0,
       true},
      {"extension line bytes 0 and 0", 1, 0, {base, line(2, 1, 0, 1, 0, 1)}, 0, 0, false, 0},
      {"extension line bytes 0 and 0, code 2", 1, 2, {base, line(2, 1, 0, 1, 0, 1)}, 0, 0, true},
      {"extension line bytes 10 and 0", 1, 0, {base, line(2, 1, 0, 1, 0, 1, 1, 10, 0)}, 0, 0, true},
      {"dimension line byte 5", 1, 0, {line(1, 0, 1, 5, 1, 6, 1, 5, 0)}, 0, 0, false},
      {"dimension line byte 41 linear", 1, 0, {line(1, 0, 1, 5, 1, 6, 1, 41, 1)}, 0, 0, true},
      {"dimension line byte 41 datum", 4, 0, {line(1, 0, 1, 5, 1, 6, 1, 0, 41)}, 0, 0, false},
      {"dimension line byte 3 linear", 1, 0, {line(1, 0, 1, 5, 1, 6, 1, 3, 0)}, 0, 0, false},
      {"relation word 1 of 6", 1, 0, {base}, 6, 0, false},
      {"relation word 1 of 8", 1, 0, {base}, 8, 0, false},
      {"relation word 2 of 7", 1, 0, {base}, 0, 7, false},
      {"relation word 2 of 6", 1, 0, {base}, 0, 6, false},
      {"chamfer", 13, 0, {base}, 0, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    close_report();
    open_report();
    const ELEM_REF d = dimension(r.kind, r.members);
    int32_t st = 0;
    if (r.f1 != 0 || r.f2 != 0) dim_putrelw(d, 0, r.f1, r.f2, 0, 0, 0, st);
    const int32_t p = DTREC.fill;
    const int32_t got = run(r.code, d);
    if (r.written) {
      EXPECT_EQ(got, 0);
      EXPECT_EQ(recno, p);
      EXPECT_GT(DTREC.fill, p);
      continue;
    }
    EXPECT_EQ(got, 100);
    EXPECT_EQ(recno, 0);
    EXPECT_EQ(DTREC.fill, p);
    EXPECT_EQ(lines(), (std::vector<int32_t>{800156, 800364}));
    // The same dimension in its own form with code 2 falls back, without a report, or is
    // written where code 2 does not check its extension lines.
    EXPECT_EQ(run(-2, d), r.own);
    EXPECT_EQ(lines(), (std::vector<int32_t>{800156, 800364}));
    dt_recmodel();
  }
  // A single-precision value in property 104 gives up a linear dimension.
  const ELEM_REF d = dimension(1, {base});
  const float f = 0.5f;
  int32_t w = 0, st = 0;
  std::memcpy(&w, &f, sizeof w);
  el_putsub(d, 104, 0, 5, 1, &w, st);
  EXPECT_EQ(run(0, d), 100);
  // Codes other than 0, 1 and 2 only report the element.
  close_report();
  open_report();
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(3, dimension(1, {base})), 0);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800157}));
}

TEST_F(DtOutDimForm, TextsThatCannotBeWrittenLeaveNothing) {
  const Member base = line(1, 0, 1, 5, 1, 6);
  // A stacked part without a separator: the dimension is given up, or falls back, after
  // its block was written: nothing of it stays.
  const ELEM_REF bad = dimension(1, {base}, 0.0, u"25\uF714+1\uF715");
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(0, bad), 100);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(words(p, p + 12), std::vector<uint32_t>(12, 0u));
  EXPECT_EQ(run(-2, bad), DT_DIMFALLBACK);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(words(p, p + 12), std::vector<uint32_t>(12, 0u));
  // A host code the report asks to skip: status 100 without the dimension's report.
  close_report();
  open_report();
  const ELEM_REF skip = dimension(1, {base}, 0.0, u"25\uF708");
  EXPECT_EQ(run(0, skip), 100);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(words(p, p + 12), std::vector<uint32_t>(12, 0u));
  EXPECT_EQ(lines(), (std::vector<int32_t>{800160}));
}

TEST_F(DtOutDimForm, ARecordThatDoesNotFitStopsTheModel) {
  const ELEM_REF h = dimension(1, {line(1, 0, 1, 5, 1, 6)});
  // Room for the header and the block, not for the text words.
  DTREC.capacity = DTREC.fill + 9;
  EXPECT_EQ(run(0, h), 99);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800014}));
  DTREC.capacity = DTREC.fill + 3;
  EXPECT_EQ(run(0, h), 99);
  EXPECT_EQ(recno, 0);
}

TEST_F(DtOutDimForm, TheFirstTextHeightGoesToTheSheetRecord) {
  DTEXP.longreal = 1;
  DTEXP.sheet = 1;
  DTEXP.sheetpos = DTREC.fill;
  DTREC.fill += 20;
  const ELEM_REF h = dimension(1, {line(1, 0, 1, 5, 1, 6)});
  ASSERT_EQ(run(0, h), 0);
  EXPECT_EQ(DTEXP.longreal, 1);
  EXPECT_DOUBLE_EQ(DTEXP.sheetscale, 2.0);
  EXPECT_EQ(dtimp_test::word(DTEXP.sheetpos + 10), hs(2.0));
  // A height already known stays.
  const ELEM_REF h2 = dimension(1, {line(1, 0, 1, 5, 1, 6)});
  DTEXP.sheetscale = 1.5;
  ASSERT_EQ(run(1, h2), 0);
  EXPECT_DOUBLE_EQ(DTEXP.sheetscale, 1.5);
  EXPECT_EQ(dtimp_test::word(DTEXP.sheetpos + 10), hs(2.0));
}

// The dispatcher's pair as a small driver: the own form first, and on its fall-back status
// the dimension group record with code 2.
class DtOutDimFallBack : public DtOutDimTest {
 protected:
  void drive(const int32_t& code, const ELEM_REF& d, int32_t& recno, int32_t& status) {
    int32_t count = 0;
    const ELEM_INFO info = info_of(d, count);
    dt_outdimform(code, 800134, d, info, count, 0, {}, recno, status);
    if (status == DT_DIMFALLBACK) dt_outdim(2, 800134, d, info, count, recno, status);
  }
  // A horizontal dimension from x = 0 to x = 10 at y = 5, its line's end bytes b.
  ELEM_REF horizontal(int32_t b) {
    return dim(3022, 1,
               {seg(1, 0.0, 5.0, 10.0, 5.0, b, b), seg(2, 0.0, 0.0, 0.0, 6.0),
                seg(3, 10.0, 0.0, 10.0, 6.0), text("10", 5.0, 5.5)});
  }
};

TEST_F(DtOutDimFallBack, TheGroupRecordTakesOverButAFullBufferEndsTheModel) {
  // End bytes 3 on a linear dimension line: the own form cannot hold them, the group can.
  const ELEM_REF d = horizontal(3);
  int32_t p = DTREC.fill, rec = -1, st = -1;
  drive(-2, d, rec, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(rec, p);
  EXPECT_GT(DTREC.fill, p);
  EXPECT_NE(word(p) >> 24 & 15u, 13u);  // a group record, not the compact one
  EXPECT_EQ(lines(), std::vector<int32_t>{});
  // Without its own form the dimension is given up and reported; nothing falls back.
  dt_recmodel();
  p = DTREC.fill;
  drive(2, d, rec, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800156, 800364}));
  // A buffer that fills inside the compact record: 99, and no group record after it.
  const ELEM_REF h = horizontal(0);
  dt_recmodel();
  close_report();
  open_report();
  p = DTREC.fill;
  DTREC.capacity = p + 10;
  drive(-2, h, rec, st);
  EXPECT_EQ(st, 99);
  EXPECT_EQ(DTREC.fill, p + 9);
  EXPECT_EQ(word(p) >> 24 & 15u, 13u);
  EXPECT_EQ(lines(), std::vector<int32_t>{800014});
}

}  // namespace

// A compact dimension put and fetched back keeps the sign of its value: positive while its
// value is computed, whatever its decimals, negative once its text is fixed.
TEST_F(DtOutDimForm, TheValueComesBackWithItsSign) {
  dt_dimststart();
  DTIMP.dflttxth = 2.5;
  DTIMP.txtbase = 1.0;
  DTCOM.txtprop[0] = DTCOM.txtprop[1] = DTCOM.txtprop[2] = 1.0f;
  // A linear record: normal (0, 1), points (1, 0) and (6, 0), text "25" at (3, 4); the
  // distance measured is 5.
  const auto source = [&]() {
    const int32_t src = DT_RECWORDS - 100;
    const int32_t hw = static_cast<int32_t>(hdrw(1, 0, 13, 0, 10));
    const double dv[8] = {0, 1, 1, 0, 6, 0, 3, 4};
    int32_t dw[9];
    for (int k = 0; k < 8; ++k) dt_dbl2hfp(dv[k], dw[k]);
    dw[8] = static_cast<int32_t>(0xF2F50000u);
    dt_putwords(src, 1, -1, &hw);
    dt_putwords(src, 9, 0, dw);
    DTRECTAB.first = DT_FIRSTREC;
    DTRECTAB.arealen = DT_RECWORDS - DT_FIRSTREC;
    ELEM_REF d{0, 0};
    int32_t st = 0;
    const int32_t hq[DT_INFOWORDS] = {};
    dt_indimgeo(0, 800090, src, hq, d, st);
    EXPECT_EQ(st, 0);
    return d;
  };
  const auto value_of = [](const ELEM_REF& d) {
    double v = 0.0;
    int32_t form = 0, n = 0, st = 0;
    el_propget_v(d, DIMSR_VALUE, 0, 2, 0, form, &v, n, st);
    return v;
  };
  for (bool fixed : {false, true}) {
    for (int32_t decimals : {0, 1, 2, 5}) {
      SCOPED_TRACE(decimals + (fixed ? 100 : 0));
      const ELEM_REF d = source();
      ASSERT_NE(d.off, 0);
      int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, st = 0;
      dim_getrelw(d, 0, f1, f2, f3, f4, f5, st);
      ASSERT_EQ(st, 0);
      dim_putrelw(d, 0, f1, decimals, f3, f4, f5, st);
      ASSERT_EQ(st, 0);
      if (fixed) {
        std::vector<TEXT16> work(TXT_TEXTMAX + 1);
        dim_textfix(d, work.data(), st);
        ASSERT_EQ(st, 0);
      }
      const double want = fixed ? -5.0 : 5.0;
      ASSERT_NEAR(value_of(d), want, 1e-6);
      const int32_t rec = DTREC.fill;
      ASSERT_EQ(run(0, d), 0);
      const int32_t end = DTREC.fill;
      DTRECTAB.arealen = end - DT_FIRSTREC + 1;
      ELEM_REF back{0, 0};
      const int32_t hq[DT_INFOWORDS] = {};
      dt_indimgeo(0, 800090, rec, hq, back, st);
      ASSERT_EQ(st, 0);
      EXPECT_NEAR(value_of(back), want, 1e-5);
      // A computed value comes back between its two value marks; a fixed text without them.
      ELEM_REF parts[DIMP_COUNT];
      el_dimparts(back, parts, st);
      std::vector<TEXT16> t;
      ASSERT_TRUE(txt_querytext(parts[DIMP_TEXT], t));
      int32_t marks = 0;
      for (const TEXT16& u : t) {
        if (u.is_end()) break;
        if (u.value() == 0xF701) ++marks;
      }
      EXPECT_EQ(marks, fixed ? 0 : 2);
    }
  }
}

// Compact dimension records of the import through the dispatcher: the forms as one table
// with their values worked out here from the record's points, the control bytes of the tail
// word, the value brackets and the stacked pair of the text, the angle form's extension lines
// on its legs, a spline form whose curve record comes later, a segment without length, a
// record whose text runs out of the element, the zero-length fix with its keep mark, and the
// linear form in views turned by 0, 30, 90 and 200 degrees.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/fileunit.h"
#include "datatran/import/dtdimgeo.h"
#include "datatran/import/dtdimst.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/walkrels.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "tavrin.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  return hfp2(x).first;
}

// Host bytes of a text: code page 037 letters, digits and marks; '~' stands for the host byte
// that the test's code table gives the part separator, '#' for the own-parts mark, '(' and
// ')' for U+F710 and U+F711.
constexpr uint8_t kSepByte = 0x06, kOwnByte = 0x07, kOpenByte = 0x08, kCloseByte = 0x09;
uint8_t host(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(0xF0 + (c - '0'));
  if (c >= 'A' && c <= 'I') return static_cast<uint8_t>(0xC1 + (c - 'A'));
  if (c >= 'J' && c <= 'R') return static_cast<uint8_t>(0xD1 + (c - 'J'));
  if (c >= 'S' && c <= 'Z') return static_cast<uint8_t>(0xE2 + (c - 'S'));
  switch (c) {
    case '.':
      return 0x4B;
    case '+':
      return 0x4E;
    case '-':
      return 0x60;
    case ',':
      return 0x6B;
    case '~':
      return kSepByte;
    case '#':
      return kOwnByte;
    case '(':
      return kOpenByte;
    case ')':
      return kCloseByte;
    default:
      return 0x40;
  }
}

// The text, then the control bytes b and a, blank-filled to whole words.
std::vector<uint32_t> text_words(const std::string& s, int32_t b, int32_t a) {
  std::vector<uint8_t> bytes;
  for (char c : s) bytes.push_back(host(c));
  bytes.push_back(static_cast<uint8_t>(b));
  bytes.push_back(static_cast<uint8_t>(a & 0xFF));
  while (bytes.size() % 4 != 0) bytes.push_back(0x40);
  std::vector<uint32_t> w;
  for (size_t k = 0; k < bytes.size(); k += 4)
    w.push_back(static_cast<uint32_t>(bytes[k]) << 24 | static_cast<uint32_t>(bytes[k + 1]) << 16 |
                static_cast<uint32_t>(bytes[k + 2]) << 8 | bytes[k + 3]);
  return w;
}

std::u16string str(const std::vector<TEXT16>& t) {
  std::u16string s;
  for (const TEXT16& u : t) {
    if (u.is_end()) break;
    s.push_back(static_cast<char16_t>(u.value()));
  }
  return s;
}

class DtInDimGeo : public DtImpTest {
 protected:
  void SetUp() override {
    // The test's code table: four control bytes stand for the part separator, the own-parts
    // mark and the two bracket marks.
    const std::string map = inst.tables + "/ZEL-037_UCS-2.map";
    std::ifstream in(map);
    std::string all, line;
    while (std::getline(in, line)) {
      if (line.rfind("06 ", 0) == 0) line = "06 F700";
      if (line.rfind("07 ", 0) == 0) line = "07 F70E";
      if (line.rfind("08 ", 0) == 0) line = "08 F710";
      if (line.rfind("09 ", 0) == 0) line = "09 F711";
      all += line + "\n";
    }
    in.close();
    std::ofstream(map) << all;
    DtImpTest::SetUp();
    make_model();
    dt_dimststart();
    DTIMP.dflttxth = 2.5;
    DTIMP.txtbase = 1.0;
    DTCOM.txtprop[0] = DTCOM.txtprop[1] = DTCOM.txtprop[2] = 1.0f;
    open_report();
  }
  void TearDown() override {
    close_report();
    DtImpTest::TearDown();
  }
  // The current view's placement: origin, cosine, sine, scale.
  void view(const double* place) {
    int32_t vk = 0, vref[2] = {0, 0};
    getvdt(&vk, vref);
    ELEM_REF pl{0, 0};
    mf_find2000(ELEM_REF{vref[0], vref[1]}, pl);
    if (pl.off == 0) {
      int32_t st = 0;
      mf_mkplace(1, vref[0], vref[1], place, pl, st);
      ASSERT_EQ(st, 0);
    }
    el_putpts(pl, 5, 0, place);
    double seen[5] = {};
    el_viewplace2(ELEM_REF{vref[0], vref[1]}, seen);
    for (int32_t k = 0; k < 5; ++k) ASSERT_NEAR(seen[k], place[k], 1e-12);
  }
  Writer w;
  void begin() {
    dt_recstart();
    w = Writer{};
  }
  // A compact record of sub-kind S: its reals (integers as given words), the text words and
  // words after the text (the radius of the curve-length form).
  int32_t compact(int32_t S, const std::vector<uint32_t>& data, const std::vector<uint32_t>& text,
                  const std::vector<uint32_t>& after = {}, int32_t vis = 1) {
    const int32_t at = w.pos;
    const int32_t n = static_cast<int32_t>(data.size() + text.size() + after.size());
    w.raw(hdr(vis, S, 13, 0, n + 1));
    for (uint32_t x : data) w.raw(x);
    for (uint32_t x : text) w.raw(x);
    for (uint32_t x : after) w.raw(x);
    return at;
  }
  static std::vector<uint32_t> reals(const std::vector<double>& v) {
    std::vector<uint32_t> out;
    for (double x : v) out.push_back(r1(x));
    return out;
  }
  ELEM_REF convert(int32_t p, int32_t& st) {
    ELEM_REF ref{0, 0};
    st = -9;
    dt_indisp(p, ref, st);
    return ref;
  }
  static double value_of(const ELEM_REF& dim) {
    double v = -999.0;
    int32_t form = 0, n = 0, st = 0;
    el_propget_v(dim, DIMSR_VALUE, 0, 2, 0, form, &v, n, st);
    return v;
  }
  static bool has_sub(const ELEM_REF& e, int32_t code) {
    int32_t form = 0, count = 0, fsub = 0, st = 0;
    return el_findsub(e, code, 0, form, count, fsub, st) != 0 && st == 0;
  }
  static ELEM_REF part(const ELEM_REF& dim, int32_t k) {
    ELEM_REF parts[DIMP_COUNT];
    int32_t st = 0;
    el_dimparts(dim, parts, st);
    return parts[k];
  }
  static std::u16string text_of(const ELEM_REF& dim) {
    std::vector<TEXT16> t;
    if (!txt_querytext(part(dim, DIMP_TEXT), t)) return u"?";
    return str(t);
  }
};

// The length of P1 to P2 along the line whose normal is n: the distance of their feet.
double along(const double* n, const double* a, const double* b) {
  return std::fabs(-n[1] * (b[0] - a[0]) + n[0] * (b[1] - a[1]));
}

TEST_F(DtInDimGeo, FormsKindsAndValues) {
  struct Row {
    const char* what;
    int32_t S;
    std::vector<double> data;  // data words up to the text
    std::vector<double> after;
    int32_t b;
    double place[5];
    int32_t kind;
    double value;
    std::u16string text;
  };
  const double plain[5] = {0, 0, 1, 0, 1};
  const double n3[2] = {0.6, 0.8}, a3[2] = {0, 0}, b3[2] = {8, 6};
  const double a1[2] = {1, 1}, b1[2] = {4, 5};
  // The record's text, its number bracketed as the value; bit 4 or 5 leaves it as it is.
  const std::u16string bracketed = u"\uF70112\uF701";
  auto row = [&](const char* what, int32_t S, std::vector<double> data, int32_t b, const double* pl,
                 int32_t kind, double value, std::vector<double> after = {},
                 std::u16string text = u"") {
    Row r{what,
          S,
          std::move(data),
          std::move(after),
          b,
          {},
          kind,
          value,
          text.empty() ? bracketed : text};
    std::copy(pl, pl + 5, r.place);
    return r;
  };
  const double scaled[5] = {0, 0, 1, 0, 2};
  const double moved[5] = {2, 1, 1, 0, 1};
  const std::vector<Row> rows = {
      row("horizontal", 0, {0, 1, 0, 0, 10, 3, 5, 8}, 0, plain, 1,
          along(std::array<double, 2>{0, 1}.data(), a3, std::array<double, 2>{10, 3}.data())),
      row("vertical", 0, {1, 0, 0, 0, 3, 10, 5, 8}, 0, plain, 2, 10.0),
      row("parallel", 0, {n3[0], n3[1], a3[0], a3[1], b3[0], b3[1], 5, 8}, 0, plain, 3,
          along(n3, a3, b3)),
      // A datum: the point's distance from the view origin along x.
      row("horizontal datum", 0, {7, 3, 7, 3, 1, 0, 7, 9}, 0, moved, 4, 7.0 - moved[0]),
      row("vertical datum", 0, {7, 3, 7, 3, 0, 1, 7, 9}, 0, moved, 5, 3.0 - moved[1]),
      row("aligned", 1, {a1[0], a1[1], b1[0], b1[1], 3, 3}, 0, plain, 7,
          std::hypot(b1[0] - a1[0], b1[1] - a1[1])),
      // The angle in radians is a one-word real: 90 degrees to single precision.
      row("angle", 2, {0, 1, -1, 0, 0, 0, 3, 3, 4, std::numbers::pi / 2}, 0, plain, 8,
          static_cast<double>(static_cast<float>(std::numbers::pi / 2)) * 57.29577951308232, {},
          u"\uF70112\u00B0\uF701"),
      // An angle is the same in every view scale.
      row("angle in a view of scale 2", 2, {0, 1, -1, 0, 0, 0, 3, 3, 4, std::numbers::pi / 2}, 0,
          scaled, 8,
          static_cast<double>(static_cast<float>(std::numbers::pi / 2)) * 57.29577951308232, {},
          u"\uF70112\u00B0\uF701"),
      row("radius in a view of scale 2", 3, {0, 0, 5, 3, 4}, 0, scaled, 9, 5.0 / scaled[4]),
      row("radius negated", 3, {0, 0, 5, 3, 4}, 0x10, scaled, 9, -5.0 / scaled[4], {}, u"12"),
      row("diameter", 4, {0, 0, 5, 3, 4}, 0, plain, 10, 10.0),
      row("curve length", 5, {0, 1, -1, 0, 0, 0, 3, 3, 0, 1.25}, 0, plain, 11, 1.25 * 4.0, {4}),
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    view(r.place);
    begin();
    const int32_t p = compact(r.S, reals(r.data), text_words("12", r.b, 0), reals(r.after));
    w.finish();
    int32_t st = 0;
    const ELEM_REF dim = convert(p, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(dim.off, 0);
    int32_t t = 0, k = 0;
    el_gettypes(dim, t, k);
    EXPECT_EQ(t, 3022);
    EXPECT_EQ(k, r.kind);
    EXPECT_NEAR(value_of(dim), r.value, 1e-4);
    EXPECT_TRUE(has_sub(dim, DIMSR_FIXED)) << "the import's mark of a computed value";
    EXPECT_EQ(text_of(dim), r.text);
  }
}

TEST_F(DtInDimGeo, TailWordsAndTexts) {
  struct Row {
    const char* what;
    std::string text;
    int32_t b, a;
    std::u16string want;
    int32_t blanks;  // sub-record 128 of the text, 0 when it has none
  };
  const std::u16string sep = u"\uF700";
  const std::vector<Row> rows = {
      // Four text characters: the control bytes open the next word, two blanks end it.
      {"tail word ending in two blanks", "1234", 0, 0, u"\uF7011234\uF701", 0},
      {"one blank", "12345", 0, 0, u"\uF70112345\uF701", 0},
      {"no blank", "123456", 0, 0, u"\uF701123456\uF701", 0},
      {"three blanks: b in the word before", "123", 0, 0, u"\uF701123\uF701", 0},
      // Bit 5: no value brackets. Two separators make a stacked pair.
      {"stacked tolerances", "25~+0.1~-0.1", 0x20, 0, u"25\uF714+0.1" + sep + u"-0.1\uF715", 0},
      {"own parts keep their separators", "25~+0.1~#", 0x20, 0,
       u"25" + sep + u"+0.1" + sep + u"\uF70E", 0},
      // A positive a: 2a blanks before each part.
      {"blank fields", "1~2~3~4", 0x20, 1, u"  1" + sep + u"  2" + sep + u"  3" + sep + u"  4", -2},
      // With the value brackets, a separator inside the first U+F710 ... U+F711 does not split.
      {"bracketed part", "1~(2~3)~4", 0, 1,
       u"  \uF7011\uF701" + sep + u"  \uF7102" + sep + u"3\uF711" + sep + u"  4", -2},
      // A negative a: the blanks and U+F714 after the text.
      {"blank field after", "7", 0x20, -2, u"7    \uF714", -4},
      // b of 51 or more: no control bytes, the last two characters are text.
      {"no control bytes", "1234", host('A'), host('B'), u"\uF7011234\uF701AB", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    view(std::array<double, 5>{0, 0, 1, 0, 1}.data());
    begin();
    const std::vector<uint32_t> tw = text_words(r.text, r.b, r.a);
    const int32_t p = compact(3, reals({0, 0, 5, 3, 4}), tw);
    w.finish();
    int32_t st = 0;
    const ELEM_REF dim = convert(p, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(dim.off, 0);
    const ELEM_REF text = part(dim, DIMP_TEXT);
    EXPECT_EQ(text_of(dim), r.want);
    int32_t v = 0, form = 0, n = 0, s2 = 0;
    el_propget(text, 128, 0, 1, 0, form, &v, n, s2);
    EXPECT_EQ(s2 == 0 ? v : 0, r.blanks);
    // Three parts or more: the vertical placement of a multi-line text.
    int32_t types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, nb = 0;
    double pts[TXT_QPOINTS] = {};
    std::vector<TEXT16> room(TXT_TEXTMAX + 1);
    txt_query(0, text, types, pts, at, nb, room, s2);
    EXPECT_EQ(at[11], r.text == "1~2~3~4" || r.text == "1~(2~3)~4" ? 3 : 2);
    EXPECT_FLOAT_EQ(txt_real(at, 0), 2.5f) << "the import's default text height";
  }
}

// The blank fields may make the text 256 characters long (255 when they follow it); a longer
// one is not made, and the record is reported.
TEST_F(DtInDimGeo, BlankFieldsUpToTheLengthLimit) {
  view(std::array<double, 5>{0, 0, 1, 0, 1}.data());
  struct Row {
    int32_t a;
    bool made;
  };
  // The text is the value "12" in its two brackets: 4 characters, and 2|a| blanks.
  for (const Row& r : {Row{126, true}, Row{127, false}, Row{-125, true}, Row{-126, false}}) {
    SCOPED_TRACE(r.a);
    begin();
    const int32_t p = compact(3, reals({0, 0, 5, 3, 4}), text_words("12", 0, r.a));
    w.finish();
    int32_t st = 0;
    const ELEM_REF dim = convert(p, st);
    if (r.made) {
      ASSERT_EQ(st, 0);
      std::u16string t = text_of(dim);
      EXPECT_EQ(t.size(), 4u + 2u * static_cast<size_t>(std::abs(r.a)) + (r.a < 0 ? 1u : 0u));
    } else {
      EXPECT_EQ(st, 100);
      EXPECT_EQ(dim.off, 0);
      const std::vector<int32_t> l = lines();
      ASSERT_GE(l.size(), 2u);
      EXPECT_EQ(l[l.size() - 2], DT_MSGDIMGEO);
      ELEM_REF any{0, 0};
      el_nexttype(3022, -1, ELEM_REF{h, 0}, any);
      EXPECT_EQ(any.off, 0) << "nothing of the dimension is left";
    }
  }
}

TEST_F(DtInDimGeo, AngleExtensionLinesLieOnTheLegs) {
  view(std::array<double, 5>{0, 0, 1, 0, 1}.data());
  begin();
  // Legs with normals (0, 1) and (-0.6, 0.8) about the vertex (1, 2), arc radius 4.
  const double a[2] = {0, -0.6}, b[2] = {1, 0.8}, C[2] = {1, 2}, R = 4;
  const int32_t p = compact(2, reals({a[0], b[0], a[1], b[1], C[0], C[1], 3, 5, R, 0.6435}),
                            text_words("37", 0, 0));
  w.finish();
  int32_t st = 0;
  const ELEM_REF dim = convert(p, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(dim.off, 0);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // The leg's point at the arc's radius and the leg line through it, worked out here.
    const double P[2] = {C[0] + R * b[i], C[1] - R * a[i]};
    const double t = b[i] * P[0] - a[i] * P[1];
    const double want[5] = {a[i], b[i], a[i] * P[0] + b[i] * P[1], t, t};
    const ELEM_REF ext = part(dim, i == 0 ? DIMP_WIT1 : DIMP_WIT2);
    ASSERT_NE(ext.off, 0);
    double v[5];
    el_getpts(ext, 5, 0, v);
    for (int32_t k = 0; k < 5; ++k) EXPECT_NEAR(v[k], want[k], 1e-5) << k;
    // The extension lines on the legs are blanked, the dimension line is not.
    EXPECT_EQ(el_getdisp(ext), 0);
    EXPECT_NE(el_getdisp(part(dim, DIMP_LINE)), 0);
  }
  EXPECT_NEAR(value_of(dim), 0.6435 * 57.29577951308232, 1e-3);
}

TEST_F(DtInDimGeo, ExtensionLineStatesByControlByte) {
  view(std::array<double, 5>{0, 0, 1, 0, 1}.data());
  struct Row {
    const char* what;
    std::vector<double> data;
    int32_t b;
    int32_t wit1, wit2;  // display state 8 expected (1) or not (0); -1 state 0
  };
  const std::vector<Row> rows = {
      {"linear, bit 0", {0, 1, 0, 0, 10, 3, 5, 8}, 0x21, 1, 0},
      {"linear, bit 1", {0, 1, 0, 0, 10, 3, 5, 8}, 0x22, 0, 1},
      {"datum, bit 0", {7, 3, 7, 3, 1, 0, 7, 9}, 0x21, -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    begin();
    const int32_t p = compact(0, reals(r.data), text_words("12", r.b, 0));
    w.finish();
    int32_t st = 0;
    const ELEM_REF dim = convert(p, st);
    ASSERT_EQ(st, 0);
    const ELEM_REF w1 = part(dim, DIMP_WIT1), w2 = part(dim, DIMP_WIT2);
    ASSERT_NE(w1.off, 0);
    const int32_t shown = el_getdisp(part(dim, DIMP_LINE));
    if (r.wit1 == -1)
      EXPECT_EQ(el_getdisp(w1), 0);
    else
      EXPECT_EQ(el_getdisp(w1) != shown, r.wit1 == 1);
    if (w2.off != 0) {
      EXPECT_EQ(el_getdisp(w2) != shown, r.wit2 == 1);
    }
  }
}

class DtInDimGeoSpline : public DtInDimGeo {
 protected:
  // A curve record: range, then nodes (x, y, tx, ty, parameter length).
  int32_t curve(double S, double s, double E, double e,
                const std::vector<std::vector<double>>& nodes) {
    std::vector<double> d = {S, s, E, e};
    for (const auto& n : nodes) d.insert(d.end(), n.begin(), n.end());
    return w.elemv(0, 12, 0, reals(d));
  }
  // A spline-length record measuring from (u1, f1) to (u2, f2) on the curve record at q.
  int32_t spline(double u1, double f1, double u2, double f2, int32_t q) {
    std::vector<uint32_t> d = reals({u1, f1, u2, f2});
    d.push_back(static_cast<uint32_t>(q - kFirst + DT_REFBIAS));
    for (uint32_t x : reals({0, 0, 3, 2, 0, 0})) d.push_back(x);
    return compact(6, d, text_words("3", 0, 0));
  }
  static constexpr int32_t kSplineLen = 1 + 11 + 1;
};

TEST_F(DtInDimGeoSpline, ACurveRecordFurtherOnIsConvertedFirst) {
  view(std::array<double, 5>{0, 0, 1, 0, 1}.data());
  begin();
  // Straight segments along x: (0, 0) to (2, 0) of length 2, (2, 0) to (6, 0) of length 4.
  const int32_t p = spline(1, 1, 2, 2, kFirst + kSplineLen);
  const int32_t q = curve(1, 0, 2, 4, {{0, 0, 1, 0, 2}, {2, 0, 1, 0, 4}, {6, 0, 1, 0, 5}});
  ASSERT_EQ(q, kFirst + kSplineLen);
  w.finish();
  int32_t st = 0;
  const ELEM_REF dim = convert(p, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(dim.off, 0);
  EXPECT_EQ(el_getsubtype(dim), 12);
  EXPECT_EQ(word(q) >> 16, 0u) << "the curve record is marked converted";
  // From half of segment 1 (x = 1) to half of segment 2 (x = 4).
  EXPECT_NEAR(value_of(dim), 3.0, 1e-6);
  // The walk passes over the curve record now.
  int32_t next = 0, kind = 0, sub = 0;
  dt_nextelem(2, p, next, kind, sub);
  EXPECT_NE(next, q);
}

TEST_F(DtInDimGeoSpline, ASegmentWithoutLengthAbandonsTheRecord) {
  view(std::array<double, 5>{0, 0, 1, 0, 1}.data());
  begin();
  // The curve record converts (its own range is segment 1); segment 2 has no length.
  const int32_t q = curve(1, 0, 1, 1, {{0, 0, 1, 0, 2}, {2, 0, 1, 0, 0}, {6, 0, 1, 0, 5}});
  const int32_t p = spline(1, 1, 2, 2, q);
  w.finish();
  int32_t st = 0;
  ELEM_REF ref{0, 0};
  dt_indisp(q, ref, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF dim = convert(p, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(dim.off, 0);
  const std::vector<int32_t> l = lines();
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[l.size() - 2], DT_MSGNOCURVE);
  EXPECT_EQ(l.back(), 800364) << "the report line naming the dimension";
  ELEM_REF any{0, 0};
  el_nexttype(3022, -1, ELEM_REF{h, 0}, any);
  EXPECT_EQ(any.off, 0) << "nothing of the dimension is left";
}

TEST_F(DtInDimGeoSpline, ARecordOutsideTheAreaOrNoCurve) {
  view(std::array<double, 5>{0, 0, 1, 0, 1}.data());
  struct Row {
    const char* what;
    int32_t refto;  // 0: beyond the area; 1: a line record; 2: a node beyond the record
    int32_t msg;
  };
  for (const Row& r : {Row{"beyond the area", 0, DT_MSGDIMGEO}, Row{"no curve", 1, DT_MSGNOCURVE},
                       Row{"node beyond the record", 2, DT_MSGDIMGEO}}) {
    SCOPED_TRACE(r.what);
    begin();
    int32_t p = 0;
    if (r.refto == 0) {
      p = spline(1, 1, 2, 2, kFirst + 5000);
    } else if (r.refto == 1) {
      const int32_t q = w.elemv(0, 2, 0, reals({0, 1, 0, 0, 1}));
      p = spline(1, 1, 2, 2, q);
    } else {
      const int32_t q = curve(1, 0, 1, 1, {{0, 0, 1, 0, 2}, {2, 0, 1, 0, 4}});
      ELEM_REF ref{0, 0};
      int32_t st = 0;
      p = spline(1, 1, 7, 2, q);
      w.finish();
      dt_indisp(q, ref, st);
      ASSERT_EQ(st, 0);
    }
    if (r.refto != 2) w.finish();
    int32_t st = 0;
    const ELEM_REF dim = convert(p, st);
    EXPECT_EQ(st, 100);
    EXPECT_EQ(dim.off, 0);
    const std::vector<int32_t> l = lines();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], r.msg);
    EXPECT_EQ(l.back(), 800364);
  }
}

TEST_F(DtInDimGeo, TextOutsideTheElementIsNotRead) {
  view(std::array<double, 5>{0, 0, 1, 0, 1}.data());
  struct Row {
    const char* what;
    int32_t S, words;
    bool inarea;
  };
  for (const Row& r : {Row{"no text word", 0, 8, true}, Row{"radius without text", 3, 5, true},
                       Row{"element past the area", 1, 7, false}, Row{"sub-kind 7", 7, 9, true}}) {
    SCOPED_TRACE(r.what);
    begin();
    const int32_t p = w.pos;
    w.raw(hdr(1, r.S, 13, 0, r.words + 1 + (r.inarea ? 0 : 40)));
    for (int32_t k = 0; k < r.words; ++k) w.raw(r1(1.0));
    w.finish();
    ELEM_REF dim{0, 0};
    int32_t st = -9;
    dt_indimgeo(0, 800090, p, nullptr, dim, st);
    EXPECT_EQ(st, 100);
    EXPECT_EQ(dim.off, 0);
    const std::vector<int32_t> l = lines();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], DT_MSGDIMGEO);
    EXPECT_EQ(l.back(), 800364);
  }
}

TEST_F(DtInDimGeo, ZeroLengthPartsAndTheKeepMark) {
  view(std::array<double, 5>{0, 0, 1, 0, 1}.data());
  for (int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    begin();
    // Both points at one place: the dimension line has no length.
    const int32_t p = compact(0, reals({0, 1, 4, 0, 4, 0, 4, 5}), text_words("0", 0, 0));
    w.finish();
    ELEM_REF dim{0, 0};
    int32_t st = -9;
    dt_indimgeo(mode, 800090, p, nullptr, dim, st);
    ASSERT_EQ(st, 0);
    const ELEM_REF line = part(dim, DIMP_LINE);
    ASSERT_NE(line.off, 0);
    double v[5];
    el_getpts(line, 5, 0, v);
    // Raised by 0.00011 (to the line's single precision).
    EXPECT_NEAR(v[4] - v[3], static_cast<double>(0.00011f), 1e-6);
    EXPECT_EQ(el_getw4lo(dim), mode == 2 ? 1 : 0);
  }
}

// The linear form pairs the view's cosine and sine as (c, s) and (s, c): in a view turned by
// 30 degrees a dimension line along the view's y axis is taken as parallel, and one whose
// normal is (c, -s) as vertical. Kept so until a host drawing shows otherwise.
// The linear form's kind in a view turned by 0, 30, 90 and 200 degrees: the view's axes
// are e1 = (c, s) and e2 = (-s, c), so a dimension line along e1 (its normal along e2) is
// horizontal, one along e2 vertical, any other aligned; the normal's sign does not matter.
// The direction test of the dimension records' codes 16 and 18 gives the same kinds.
TEST_F(DtInDimGeo, LinearKindsInTurnedViews) {
  for (const double deg : {0.0, 30.0, 90.0, 200.0}) {
    const double a = deg * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    view(std::array<double, 5>{0, 0, c, s, 1}.data());
    struct Row {
      const char* what;
      double nx, ny;
      int32_t kind;
    };
    const double d = a + std::numbers::pi / 4;
    const Row rows[] = {{"horizontal", -s, c, DIMK_HORZ},
                        {"horizontal, normal turned back", s, -c, DIMK_HORZ},
                        {"vertical", c, s, DIMK_VERT},
                        {"aligned", std::cos(d), std::sin(d), DIMK_PARALLEL}};
    for (const Row& r : rows) {
      SCOPED_TRACE(std::to_string(deg) + " degrees, " + r.what);
      begin();
      const int32_t p = compact(0, reals({r.nx, r.ny, 0, 0, 10, 10, 3, 8}), text_words("1", 0, 0));
      w.finish();
      int32_t st = 0;
      const ELEM_REF dim = convert(p, st);
      ASSERT_EQ(st, 0);
      EXPECT_EQ(el_getsubtype(dim), r.kind);
      dt_recstart();
      Writer lw;
      const int32_t first = lw.elemv(0, 2, 10, reals({r.nx, r.ny, 0, 0, 1}));
      lw.finish();
      int32_t type = 0;
      dt_dimtype(0, 16, first, 0, type);
      EXPECT_EQ(DTDIMST.kind, r.kind) << "the dimension record's direction test";
    }
  }
}

}  // namespace

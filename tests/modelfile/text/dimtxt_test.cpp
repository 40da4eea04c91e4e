// Dimension value texts: lengths and angles in every unit form against a generated table,
// the fraction and feet-inch cases, and the assembled value text per tolerance form and
// dimension type.
#include <gtest/gtest.h>

#include <string>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "base/blkall.h"
#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "base/blkall.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/text/mfdimtxt.h"
#include "modelfile/text/mftxcodes.h"
#include "modelfile/copy/mfxform.h"
#include "modelfile/xf_fixture.h"

namespace {

struct Row {
  int32_t unit, precision, type;
  double value;
  const char* text;
};
const Row kRows[] = {
#include "dimtxt_golden.inc"
};

std::u16string str(const TEXT16* t) {
  std::u16string s;
  for (int i = 0; i < DIM_TEXTLEN && !t[i].is_end(); ++i) s.push_back(t[i].value());
  return s;
}

std::u16string ascii(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

void put16(const std::u16string& s, TEXT16* t) {
  for (std::size_t i = 0; i < s.size(); ++i) t[i] = TEXT16::of(s[i]);
  t[s.size()] = TX_END;
}

std::u16string fmtlen(int32_t unit, int32_t prec, int32_t type, double v, double off = 0.0) {
  TEXT16 t[DIM_TEXTLEN];
  mf_fmtlen(1, type, v, off, prec, unit, t);
  return str(t);
}

std::u16string fmtangle(int32_t type, double v, int32_t prec, int32_t unit) {
  TEXT16 t[DIM_TEXTLEN];
  mf_fmtangle(type, v, prec, unit, t);
  return str(t);
}

// What the markup converter makes of a stacked fraction n/d.
std::u16string stacked(const std::string& nd) {
  std::u16string f = u"\uF007" + ascii(nd) + u"\uF007";
  TEXT16 in[MF_TXTCODESMAX + 1], out[MF_TXTCODESMAX + 1];
  put16(f, in);
  int32_t len = 0, st = 0;
  mf_txtcodes(3, 0, in, len, out, st);
  std::u16string s;
  for (int i = 0; i < MF_TXTCODESMAX && !out[i].is_end(); ++i) s.push_back(out[i].value());
  return s;
}

class DimTxt : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

}  // namespace

TEST_F(DimTxt, LengthsAgainstTheGeneratedTable) {
  for (const Row& r : kRows)
    EXPECT_EQ(fmtlen(r.unit, r.precision, r.type, r.value), ascii(r.text))
        << r.unit << " " << r.precision << " " << r.type << " " << r.value;
}

TEST_F(DimTxt, StackedFractionsAndOffsets) {
  // 0.999 at 1/16 rounds to 16/16: the whole value 1.
  EXPECT_EQ(fmtlen(5, 116, 3015, 0.999), u"1");
  EXPECT_EQ(fmtlen(5, 116, 3015, 2.5), u"2" + stacked("1/2"));
  EXPECT_EQ(fmtlen(5, 116, 3015, 0.25), stacked("1/4"));
  // Feet and inches with a stacked fraction: the feet end with the stacking separator.
  EXPECT_EQ(fmtlen(7, 108, 3015, 30.5), u"2\uF0516" + stacked("1/2") + u"\"");
  // Below a foot the feet are left out for stacked fractions.
  EXPECT_EQ(fmtlen(7, 108, 3015, 6.5), u"6" + stacked("1/2") + u"\"");
  // The offset is in the display unit.
  EXPECT_EQ(fmtlen(1, 1, 3015, 1.0, 0.6), u"26");
  EXPECT_EQ(fmtlen(1, 2, 3016, 1.0, 0.25), u"25.65");
}

TEST_F(DimTxt, Angles) {
  EXPECT_EQ(fmtangle(3015, 45.0, 2, 5), u"45.00\u00B0");
  EXPECT_EQ(fmtangle(3015, 45.5, 2, 1), u"45.5\u00B0");
  EXPECT_EQ(fmtangle(3020, 45.5, 2, 1), u"45.50\u00B0");
  EXPECT_EQ(fmtangle(3015, 45.6, -1, 5), u"46\u00B0");
  const double a = 29.0 + 59.0 / 60.0 + 40.0 / 3600.0;
  EXPECT_EQ(fmtangle(3015, a, -2, 5), u"30\u00B0 0'");
  EXPECT_EQ(fmtangle(3015, a, -3, 5), u"29\u00B0 59' 40\"");
  EXPECT_EQ(fmtangle(3015, 12.5 + 3.25 / 3600.0, -4, 5), u"12\u00B0 30' 03.2\"");
  drw_degsym = 0x2218;
  EXPECT_EQ(fmtangle(3015, 10.0, 0, 5), u"10\u2218");
}

TEST_F(DimTxt, ValueTextPerToleranceFormAndType) {
  dim_castart();
  dimca.kind = 1;
  dimca.valfmt1 = 5, dimca.dec1 = 2, dimca.tolup1 = 0.1, dimca.tollo1 = -0.1;
  put16(u"+0.1", dimca.tupt1);
  put16(u"-0.1", dimca.tlot1);
  put16(u"0.05", dimca.tsymt1);
  struct Case {
    int32_t type, form, hidden, after;
    std::u16string want;
  };
  const std::u16string D = u"\uF701", B = u"\uF700";
  const Case cases[] = {
      {3015, 0, 0, 0, D + u"2.50" + D},
      {3021, 0, 0, 0, D + u" 2.50 " + D},
      {3015, 1, 0, 0, D + u"2.50" + D + u"\uF712+0.1" + B + u"-0.1\uF713"},
      {3016, 1, 0, 0, D + u"2.50" + D + u"\uF714+0.1" + B + u"-0.1\uF715"},
      {3020, 1, 0, 0, D + u"2.50" + D + u"\uF710+0.1" + B + u"-0.1\uF711"},
      {3015, 4, 0, 0, D + u"2.50" + D + u"\uF712\u00B10.05\uF713"},
      {3022, 4, 0, 0, D + u"2.50" + D + u"\uF714\u00B10.05\uF715"},
      {3015, 2, 0, 0, D + u"2.60" + B + u"2.40" + D},
      {3015, 1, 1, 0, u"2.50\uF712+0.1" + B + u"-0.1\uF713"},
      {3021, 4, 0, 1, D + u" 2.50\uF714\u00B10.05\uF715 " + D},
  };
  for (const Case& c : cases) {
    dimca.dtype = c.type;
    dimca.tolfmt1 = c.form;
    dimca.txfixed = c.hidden;
    dimca.tolafter = c.after;
    TEXT16 t[DIM_TEXTLEN];
    mf_openhlr(1, 2.5, t);
    EXPECT_EQ(str(t), c.want) << c.type << " form " << c.form;
  }
  // The limits form aligns the lower value under the upper one past the prefix.
  dimca.dtype = 3015;
  dimca.tolfmt1 = 2;
  dimca.tollo1 = -2.0;
  put16(u"R\uF710x", dimca.prefix);
  TEXT16 t[DIM_TEXTLEN];
  mf_openhlr(1, 2.5, t);
  EXPECT_EQ(str(t), D + u"2.60" + B + u"   .50" + D);  // 4 + (3 - 1) - 3 blanks
  // Secondary units; unit 10 leaves the delimiters.
  dimca.valfmt2 = 10;
  dimca.tolfmt2 = 0;
  mf_openhlr(2, 2.5, t);
  EXPECT_EQ(str(t), D + D);
  // An angle dimension takes the angle precision.
  dimca.kind = 8;
  dimca.angfmt = -1;
  mf_openhlr(1, 30.2, t);
  EXPECT_EQ(str(t), D + u"30\u00B0" + D);
}

class DimAttr : public XfModel {};

TEST_F(DimAttr, NumericAttributes) {
  ELEM_REF d = mk(3015, 1, {0.0});
  double v = 7.0;
  mf_dimattr(4, d, v);
  EXPECT_EQ(v, 7.0) << "unchanged without a stored value";
  mf_dimattr(2, d, v);
  EXPECT_EQ(v, 0.0);
  int32_t st = 0;
  const int32_t w102[2] = {static_cast<int32_t>((5u << 16) | 0xFFF0u), 0};
  el_putsub(d, 102, 0, 3, 2, w102, st);
  ASSERT_EQ(st, 0);
  mf_dimattr(2, d, v);
  EXPECT_EQ(v, -16.0);
  const double measured = 12.375;
  el_putsub_v(d, 100, 0, 3, 2, &measured, st);
  mf_dimattr(4, d, v);
  EXPECT_EQ(v, 12.375);
  mf_dimattr(1, d, v);
  EXPECT_EQ(v, 0.0) << "no text member";
}

TEST_F(DimAttr, ADimensionTextIsRebuiltFromItsStoredValue) {
  ELEM_REF d = mk(3015, 1, {0.0});
  ELEM_REF t = text(10, 0.0, 0.0, u"\uF701old\uF701 mm");
  // A dimension line right of the text: the fit after the rebuild extends it to the text.
  ELEM_REF l = line(20, -5, 30, -5, 1);
  own(d, l);
  own(d, t);
  // Its witness lines, which the loading of a linear dimension measures.
  own(d, line(20, -8, 20, -4.9, 2));
  own(d, line(30, -8, 30, -4.9, 3));
  int32_t st = 0;
  const int32_t w102[2] = {static_cast<int32_t>((5u << 16) | 2u), 0};
  el_putsub(d, 102, 0, 3, 2, w102, st);
  const double measured = 2.5;
  el_putsub_v(d, 100, 0, 3, 2, &measured, st);
  mf_openel(1, d, 0, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(readtext(t).s, u"\uF7012.50\uF701 mm");
  ELEM_REF parts[8];
  el_dimparts(d, parts, st);
  ASSERT_NE(parts[1].off, 0) << "the rebuilt dimension is fitted to its text";
  EXPECT_EQ(el_getsubtype(parts[1]), 6);
  double v[5];
  el_getpts(parts[1], 5, 0, v);
  EXPECT_EQ(v[4], 20.0) << "the extension piece ends at the line's start";
}

TEST_F(DimAttr, ADatumTextGoesToTheEndOfItsReferenceLine) {
  ELEM_REF d = mk(3015, 4, {0.0});
  ELEM_REF ref = line(0, 0, 4, 0, 2);
  ELEM_REF t = text(10, 0.0, 0.0, u"AB", 0.2f, 0.5f);  // character height and width
  own(d, ref);
  own(d, t);
  double box[8] = {};
  mf_upg_w11(t, box);
  mf_openel8(d);
  const TextRead got = readtext(t);
  ASSERT_EQ(got.status, 0);
  // Half the box width beyond the end, along the line.
  EXPECT_NEAR(got.p[0], 4.0 + 0.5 * std::hypot(box[2] - box[0], box[3] - box[1]), 1e-6);
  EXPECT_NEAR(got.p[1], 0.0, 1e-6);
  EXPECT_EQ(got.s, u"AB");
}

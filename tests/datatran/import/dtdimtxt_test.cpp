// Texts of dimension components in the import: the markup rules of the drop and tolerance
// marks, an empty text part, the default height for size 0, the text angle of an angle
// dimension, default fonts for font numbers outside 1 to 255, and the text's place on its
// line.
#include "datatran/import/dtdimtxt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtcom.h"
#include "datatran/dt_ebcdic.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtimp.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "modelfile/mfrecmake.h"

namespace {

using namespace dtimp_test;

// Keeps the first of the two words hfp2 yields, so each real fills one word of the record.
uint32_t r1(double x) {
  return hfp2(x).first;
}

// Ends the text with a zero unit and adds four more zeros, because dt_dimtxtmarks edits the array
// in place and is given no length.
std::vector<TEXT16> units(const std::u16string& s) {
  std::vector<TEXT16> t;
  for (char16_t c : s) t.push_back(TEXT16::of(static_cast<uint16_t>(c)));
  t.push_back(TEXT16::of(0));
  t.resize(t.size() + 4, TEXT16::of(0));
  return t;
}

// Stops at the first end unit, so the padding from units never enters a comparison; an array
// without an end unit would be read past its end.
std::u16string str(const TEXT16* t) {
  std::u16string s;
  for (int32_t i = 0; !t[i].is_end(); ++i) s.push_back(static_cast<char16_t>(t[i].value()));
  return s;
}

TEST(DtDimTxtMarks, DropAndToleranceMarks) {
  struct Row {
    std::u16string in, out;
  };
  const Row rows[] = {
      {u"a\uF701b\uF701c\uF701d", u"a\uF701bc\uF701d"},
      {u"1\uF7012\uF7013\uF7014\uF7015\uF7016", u"1\uF7012\uF7013456"},
      {u"a\uF701b", u"a\uF701b"},
      {u"x\uF711y", u"x\uF710y"},
      {u"x\uF711y\uF711z", u"x\uF710y\uF711z"},
      {u"\uF710a\uF711b", u"\uF710a\uF711b"},
      {u"plain", u"plain"},
  };
  for (const Row& r : rows) {
    std::vector<TEXT16> t = units(r.in);
    dt_dimtxtmarks(t.data());
    EXPECT_EQ(str(t.data()), r.out);
  }
}

class DtDimTxt : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    dt_dimststart();
    DTIMP.dflttxth = 2.5;
    DTIMP.txtbase = 1.0;
    DTCOM.txtprop[0] = DTCOM.txtprop[1] = DTCOM.txtprop[2] = 1.0f;
  }
  ELEM_REF dimension(int32_t type, int32_t kind) {
    ELEM_REF d{0, 0};
    int32_t rec = 0, st = 0;
    mf_upg_txt(type, kind, 3, rec, d, st);
    EXPECT_EQ(st, 0);
    return d;
  }
  // A line sub-element (normal (0, 1), distance 5) with the text part: size, attribute word,
  // position 3, font word and the text.
  int32_t sub(double size, uint32_t font, const std::string& text, int32_t words = -1) {
    dt_recstart();
    Writer w;
    // Six words precede the text part: five reals (normal 0, 1, distance 5, parameters 0 to 10)
    // and the end-mark word.
    std::vector<uint32_t> d = {0, r1(1), r1(5), 0, r1(10), 0, r1(size), 0x00001000u, r1(3), font};
    // Rounds up to whole words of four characters: "30.5" takes (4 + 3) / 4 = 1 word, an empty
    // text none.
    if (words < 0) words = static_cast<int32_t>((text.size() + 3) / 4);
    for (uint32_t x : ebcdic_words(text, 4 * static_cast<size_t>(words))) d.push_back(x);
    const int32_t p = w.pos;
    w.raw(hdr(1, 0, 2, 10, static_cast<int32_t>(d.size()) + 1));
    for (uint32_t x : d) w.raw(x);
    w.finish();
    return p;
  }
  ELEM_REF run(const ELEM_REF& dim, int32_t p, int32_t& st) {
    int32_t h6[6];
    dt_hdrbits(p, h6);
    // Normal and distance repeat those written by sub, and the 6 passed below equals its count of
    // data words before the text part; change them together.
    const double v[3] = {0, 1, 5};
    // Offset 0 going in lets a caller see from the result whether a text was made.
    ELEM_REF t{0, 0};
    dt_dimcomptxt(2, p, 6, dim, h6, v, t, st);
    return t;
  }
  static std::vector<int32_t> attrs(const ELEM_REF& t, double* at = nullptr) {
    int32_t types[2] = {0, 0}, a[TXT_ATTRWORDS] = {}, bytes = 0, st = 0;
    double pts[TXT_QPOINTS] = {};
    std::vector<TEXT16> room(TXT_TEXTMAX + 1);
    txt_query(0, t, types, pts, a, bytes, room, st);
    if (at != nullptr) at[0] = pts[0], at[1] = pts[1];
    return std::vector<int32_t>(a, a + TXT_ATTRWORDS);
  }
};

TEST_F(DtDimTxt, AnEmptyTextPartAndTheDefaultHeight) {
  const ELEM_REF dim = dimension(3020, 1);
  // Starts at a value other than 0, so the check below passes only if the call sets the status.
  int32_t st = -9;
  const ELEM_REF t = run(dim, sub(0.0, 5, "", 0), st);
  ASSERT_EQ(st, 0);
  int32_t ty = 0, sb = 0;
  el_gettypes(t, ty, sb);
  // Type 1002 with subtype 10 gives 1002 * 100 + 10 = 100210.
  EXPECT_EQ(ty * 100 + sb, 100210);
  std::vector<TEXT16> text;
  ASSERT_TRUE(txt_querytext(t, text));
  EXPECT_TRUE(text[0].is_end()) << "an empty text";
  const std::vector<int32_t> a = attrs(t);
  EXPECT_FLOAT_EQ(txt_real(a.data(), 0), 2.5f) << "size 0: the default height";
  EXPECT_EQ(a[7], 5);
  EXPECT_EQ(a[6], 2) << "placement 2 on a 3020 dimension";
  // Related to the dimension.
  ELEM_REF back{0, 0};
  el_getrels(t, 1, 0, &back);
  EXPECT_EQ(back.off, dim.off);
}

TEST_F(DtDimTxt, TextPlaceAngleAndFonts) {
  const ELEM_REF angle = dimension(3022, 8);
  // One font number below and one above the range 1 to 255; both must end up with the font word of
  // the block from dt_parmblk.
  for (uint32_t font : {0u, 300u}) {
    int32_t st = -9;
    const ELEM_REF t = run(angle, sub(1.5, font, "30.5"), st);
    ASSERT_EQ(st, 0);
    double at[2] = {};
    const std::vector<int32_t> a = attrs(t, at);
    EXPECT_EQ(a[5], 0) << "an angle dimension's text is not turned";
    int32_t block[TXT_ATTRWORDS] = {};
    dt_parmblk(1, block);
    EXPECT_EQ(a[7], block[7]) << font;
    EXPECT_FLOAT_EQ(txt_real(a.data(), 0), 1.5f);
    std::vector<TEXT16> text;
    ASSERT_TRUE(txt_querytext(t, text));
    EXPECT_EQ(str(text.data()), u"30.5");
  }
  // A sub-element that is neither a line nor an arc gets no text.
  dt_recstart();
  Writer w;
  // The words follow the layout of sub, text part included, so the kind 4 is what keeps a text
  // from being made; the status still reports success.
  const int32_t p = w.elemv(0, 4, 10, {0, 0, 0, 0, 0, 0, r1(1), 0, 0, 1, 0x40404040u});
  w.finish();
  int32_t h6[6];
  dt_hdrbits(p, h6);
  const double v[3] = {0, 1, 5};
  ELEM_REF t{0, 0};
  int32_t st = -9;
  dt_dimcomptxt(2, p, 6, angle, h6, v, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(t.off, 0);
}

}  // namespace

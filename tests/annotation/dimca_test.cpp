// The dimension work area: its start from the drawing parameters, the number pictures of
// the tolerance texts and the affix texts around the value.
#include "annotation/dimca.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/attr.h"
#include "session/dminit.h"
#include "support/dim_fixture.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "support/lang_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::u16string str(const TEXT16* t, int32_t cap = DIM_TEXTLEN) {
  std::u16string s;
  for (int32_t i = 0; i < cap && !t[i].is_end(); ++i) s.push_back(t[i].value());
  return s;
}

void put(const std::u16string& s, TEXT16* t) {
  for (std::size_t i = 0; i < s.size(); ++i) t[i] = TEXT16::of(s[i]);
  t[s.size()] = TX_END;
}

// Writes a text into a drawing-parameter text field in its stored form; padded: blanks
// up to the field's 16 units, as the suffix fields hold them.
void put_field(DIMSET::Field f, const std::u16string& s, bool padded = false) {
  TEXT16 t[DM_TEXTLEN];
  for (int32_t i = 0; i < DM_TEXTLEN; ++i) t[i] = TEXT16::of(0x0020);
  for (std::size_t i = 0; i < s.size(); ++i) t[i] = TEXT16::of(s[i]);
  t[padded ? DM_TEXTLEN - 1 : s.size()] = TX_END;
  std::memcpy(f, t, sizeof t);
}

std::u16string fmtnum(int32_t flag, double value, const std::u16string& picture, int32_t ndec) {
  TEXT16 pic[DIM_TEXTLEN], out[DIM_TEXTLEN];
  put(picture, pic);
  for (TEXT16& u : out) u = TEXT16::of(0x7777);
  dim_fmtnum(flag, value, pic, ndec, out);
  return str(out);
}

// The numbers are converted to text through the language environment's converter.
class DimCa : public DimModel {
 protected:
  LangInstall inst;
  void SetUp() override {
    kernel32_set_locale(1252, "English");
    DimModel::SetUp();
    int32_t st = -1;
    cs_langinit(st);
    ASSERT_EQ(st, 0);
  }
};

TEST_F(DimCa, NumberPictures) {
  struct Case {
    const char16_t* picture;
    double value;
    int32_t flag, ndec;
    const char16_t* want;
  };
  const Case cases[] = {
      // Flag 0: as many decimals as the picture shows; the picture's sign only.
      {u"+0.00", 0.5, 0, 0, u"+0.50"},
      {u"+0.00", -0.5, 0, 0, u"+0.50"},
      {u"+0.00", 12.345, 0, 0, u"+12.34"},
      {u"+0.00", 0.0, 0, 0, u"+0.00"},
      {u"+0.00", -0.0, 0, 0, u"+0.00"},
      {u"-.000", 0.5, 0, 0, u"-.500"},
      {u"-.000", -0.5, 0, 0, u"-.500"},
      {u"-.000", 12.345, 0, 0, u"-12.345"},
      {u"-.000", 0.0, 0, 0, u"-.000"},
      {u"  0.0", 0.5, 0, 0, u"  0.5"},
      {u"  0.0", -0.5, 0, 0, u"  0.5"},
      {u"  0.0", 12.345, 0, 0, u"  12.3"},
      {u"  0.0", 0.0, 0, 0, u"  0.0"},
      {u"  0.0", -0.0, 0, 0, u"  0.0"},
      {u"x+0", 0.5, 0, 0, u""},
      {u"x+0", -0.5, 0, 0, u""},
      {u"x+0", 12.345, 0, 0, u"12"},
      {u"x+0", 0.0, 0, 0, u""},
      // Flag 1: ndec decimals.
      {u"+0.00", 0.5, 1, 0, u""},
      {u"+0.00", 0.5, 1, 1, u"+0.5"},
      {u"+0.00", 0.5, 1, 2, u"+0.50"},
      {u"+0.00", -0.5, 1, 3, u"+0.500"},
      {u"+0.00", 12.345, 1, 0, u"+12"},
      {u"+0.00", 12.345, 1, 1, u"+12.3"},
      {u"+0.00", 12.345, 1, 3, u"+12.345"},
      {u"+0.00", 0.0, 1, 0, u""},
      {u"+0.00", -0.0, 1, 1, u"+0.0"},
      {u"+0.00", 0.0, 1, 3, u"+0.000"},
      {u"-.000", 0.5, 1, 0, u""},
      {u"-.000", -0.5, 1, 1, u"-.5"},
      {u"-.000", 12.345, 1, 2, u"-12.34"},
      {u"-.000", 0.0, 1, 0, u""},
      {u"-.000", 0.0, 1, 2, u"-.00"},
      {u"  0.0", 0.5, 1, 0, u"  0"},
      {u"  0.0", -0.5, 1, 2, u"  0.50"},
      {u"  0.0", 12.345, 1, 0, u"  12"},
      {u"  0.0", 12.345, 1, 3, u"  12.345"},
      {u"  0.0", 0.0, 1, 1, u"  0.0"},
      {u"x+0", 0.5, 1, 2, u".50"},
      {u"x+0", -0.5, 1, 0, u""},
      {u"x+0", 12.345, 1, 0, u"12"},
      {u"x+0", 12.345, 1, 1, u"12.3"},
      {u"x+0", 0.0, 1, 3, u".000"},
      // A lone "0" and a sign with "0" go; a "0" after blanks stays.
      {u"0", 0.0, 0, 0, u""},
      {u"0", 0.25, 0, 0, u""},
      {u"+0", 0.0, 0, 0, u""},
      {u"-0", 0.0, 1, 0, u""},
      {u"0", 7.0, 0, 0, u"7"},
      {u"0.00", -12.345, 0, 0, u"12.34"},
      // Blanks between the sign and the digits are kept.
      {u"+  0.0", 1.5, 0, 0, u"+  1.5"},
      {u" - .0", 0.5, 0, 0, u" - .5"},
      // Cut, never rounded.
      {u"0.00", 0.129, 1, 2, u"0.12"},
      {u"0.00", 0.129, 0, 0, u"0.12"},
      {u"0.0", 2.99, 0, 0, u"2.9"},
      // A negative decimal count keeps no decimals.
      {u"0.00", 3.75, 1, -2, u"3"},
      // A value too small to show: no digits lost with its sign.
      {u"0.00", -1e-20, 0, 0, u"0.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fmtnum(c.flag, c.value, c.picture, c.ndec), std::u16string(c.want))
        << "picture \""
        << std::string(c.picture, c.picture + std::char_traits<char16_t>::length(c.picture))
        << "\" value " << c.value << " flag " << c.flag << " ndec " << c.ndec;
  // An empty or all-blank picture gives an empty text, whatever the value.
  for (const char16_t* pic : {u"", u"  "})
    for (double v : {0.5, -0.5, 12.345, 0.0, -0.0})
      for (int32_t flag : {0, 1})
        for (int32_t ndec = 0; ndec <= 3; ++ndec)
          EXPECT_EQ(fmtnum(flag, v, pic, ndec), u"") << v << " " << flag << " " << ndec;
}

TEST_F(DimCa, NumberPictureIsCutAtTheRoom) {
  std::u16string pic(255, u' ');
  pic += u"0";
  const std::u16string got = fmtnum(1, 12.5, pic, 2);
  EXPECT_EQ(got.size(), static_cast<std::size_t>(DIM_TEXTLEN - 1));
  EXPECT_EQ(got.substr(255), u"1");
}

struct AffixCase {
  int32_t dtype, kind, symsel, tolfmt1, tolfmt2, markstyle, valfmt2;
  std::u16string prefix, midtext, suftext;
};

TEST_F(DimCa, AffixTexts) {
  const std::u16string O1 = u"\uF704", O2 = u"\uF705", O3 = u"\uF706", C = u"\uF703";
  const std::u16string S15 = u"\uF70E", S0 = u"\uF700";
  const AffixCase cases[] = {
      // The kind symbol by type and kind, with the start gap of one blank.
      {3016, 9, 0, 0, 0, 1, 0, u"R ", u"", u""},
      {3016, 10, 0, 0, 0, 1, 0, u"\u2300 ", u"", u""},
      {3015, 10, 0, 0, 0, 1, 0, u"\uF045 ", u"", u""},
      {3020, 10, 0, 0, 0, 1, 0, u"\uF045 ", u"", u""},
      {3021, 13, 0, 0, 0, 1, 0, u"C ", u"", u""},
      {3015, 8, 0, 0, 0, 1, 0, u"", u"", u""},
      {3015, 1, 0, 0, 0, 1, 0, u"", u"", u""},
      // symsel picks the symbol unless the kind is 9, 10 or 13 or the type is 3022.
      {3015, 1, 9, 0, 0, 1, 0, u"R ", u"", u""},
      {3015, 8, 13, 0, 0, 1, 0, u"C ", u"", u""},
      {3015, 9, 13, 0, 0, 1, 0, u"R ", u"", u""},
      {3016, 13, 10, 0, 0, 1, 0, u"C ", u"", u""},
      {3022, 1, 13, 0, 0, 1, 0, u"", u"", u""},
      {3022, 13, 0, 0, 0, 1, 0, u"C ", u"", u""},
      {3022, 9, 0, 0, 0, 1, 0, u"", u" R", u""},
      {3022, 10, 9, 0, 0, 1, 0, u"", u" DIA", u""},
      {2, 9, 0, 0, 0, 1, 0, u"", u"", u""},
      // The value between marks, by mark style.
      {3015, 9, 0, 3, 0, 1, 0, O1 + u"R ", C, u""},
      {3015, 9, 0, 3, 0, 2, 0, O2 + u"R ", C, u""},
      {3015, 9, 0, 3, 0, 3, 0, O3 + u"R ", C, u""},
      {3016, 1, 0, 3, 0, 7, 0, O3, C, u""},
      // A secondary value: the separator by type and kind, then the symbol's width.
      {3015, 1, 0, 0, 0, 1, 1, u"", S15, u""},
      {3015, 9, 0, 0, 0, 1, 1, u"R ", S15 + u"  ", u""},
      {3016, 9, 0, 0, 0, 1, 1, u"R ", S0 + u"  ", u""},
      {3021, 1, 0, 0, 0, 1, 1, u"", S15, u""},
      {3021, 9, 0, 0, 0, 1, 1, u"R ", S0 + u"  ", u""},
      {3021, 12, 0, 0, 0, 1, 1, u"", S0, u""},
      {3021, 13, 0, 0, 0, 1, 1, u"C ", S15 + u"  ", u""},
      {3022, 10, 0, 0, 0, 1, 1, u"", u" DIA" + S0, u""},
      {3015, 8, 0, 0, 0, 1, 1, u"", u"", u""},
      // The secondary value between marks.
      {3016, 9, 0, 0, 3, 1, 1, u"R ", S0 + u"  " + O1, C},
      {3016, 9, 0, 3, 3, 2, 1, O2 + u"R ", C + S0 + u"  " + O2, C},
      {3016, 9, 0, 0, 3, 1, 0, u"R ", u"", u""},
      {3015, 8, 0, 0, 3, 3, 1, u"", O3, C},
  };
  for (const AffixCase& c : cases) {
    dimca.dtype = c.dtype;
    dimca.kind = c.kind;
    dimca.symsel = c.symsel;
    dimca.symgap = 1;
    dimca.tolfmt1 = c.tolfmt1;
    dimca.tolfmt2 = c.tolfmt2;
    dimca.valfmt2 = c.valfmt2;
    DIMSET::markstyle() = c.markstyle;
    TEXT16 p[DIM_TEXTLEN], m[DIM_TEXTLEN], s[DIM_TEXTLEN];
    dim_affixes(p, m, s);
    const std::string what = std::to_string(c.dtype) + "/" + std::to_string(c.kind) + " symsel " +
                             std::to_string(c.symsel) + " tol " + std::to_string(c.tolfmt1) + "," +
                             std::to_string(c.tolfmt2) + " mark " + std::to_string(c.markstyle) +
                             " second " + std::to_string(c.valfmt2);
    EXPECT_EQ(str(p), c.prefix) << what;
    EXPECT_EQ(str(m), c.midtext) << what;
    EXPECT_EQ(str(s), c.suftext) << what;
  }
}

TEST_F(DimCa, AffixSuffixesGapAndSymbolTable) {
  dimca.dtype = 3016;
  dimca.kind = 9;
  dimca.symsel = 0;
  dimca.symgap = 3;
  dimca.tolfmt1 = dimca.tolfmt2 = 0;
  dimca.valfmt2 = 1;
  put_field(DIMSET::suffix1(), u"mm", true);
  put_field(DIMSET::suffix2(), u" in", true);
  TEXT16 p[DIM_TEXTLEN], m[DIM_TEXTLEN], s[DIM_TEXTLEN];
  dim_affixes(p, m, s);
  EXPECT_EQ(str(p), u"R   ");
  EXPECT_EQ(str(m), u"mm\uF700    ");
  EXPECT_EQ(str(s), u" in");
  // The work copy of the type's kind-symbol table: 16 units.
  const std::u16string sym = str(dimca.symtext);
  ASSERT_EQ(sym.size(), 16u);
  EXPECT_EQ(sym[8], u'R');
  EXPECT_EQ(sym[9], u'\u2300');
  EXPECT_EQ(sym[12], u'C');
  EXPECT_EQ(sym[0], u' ');
  // A gap from a damaged profile is cut at the text's room.
  dimca.symgap = 100000;
  dim_affixes(p, m, s);
  EXPECT_EQ(str(p).size(), static_cast<std::size_t>(DIM_TEXTLEN - 1));
}

TEST_F(DimCa, StartValuesFromTheSettings) {
  dimca.kind = 9;
  dimca.pos[0] = 4.0, dimca.pos[1] = 5.0;
  dimca.dir[0] = 0.6, dimca.dir[1] = 0.8;
  dimca.ldrdir = 1.25;
  dim_initca();
  const DIMCA& c = dimca;
  struct Real {
    const char* name;
    double got, want;
  };
  const Real reals[] = {
      {"txheight", c.txheight, 0.1640625},
      {"rotangle", c.rotangle, 0.0},
      {"tolup1", c.tolup1, 0.0},
      {"tollo1", c.tollo1, 0.0},
      {"tolup2", c.tolup2, 0.0},
      {"tollo2", c.tollo2, 0.0},
      {"tolsym1", c.tolsym1, 0.0},
      {"tolsym2", c.tolsym2, 0.0},
      {"wgap1", c.wgap1, 0.09},
      {"wgap2", c.wgap2, 0.09},
      {"txangle", c.txangle, 0.0},
      {"txdist", c.txdist, 1.0},
      {"txfrac", c.txfrac, 0.5},
      {"txfrac0", c.txfrac0, 0.5},
      {"shoulder", c.shoulder, 0.5},
      {"ldrang1", c.ldrang1, 60.0},
      {"ldrang2", c.ldrang2, 0.0},
      {"minlen", c.minlen, 0.39},
      {"radfrac", c.radfrac, 0.5},
      {"pos x (kept)", c.pos[0], 4.0},
      {"pos y (kept)", c.pos[1], 5.0},
      {"dir x (kept)", c.dir[0], 0.6},
      {"dir y (kept)", c.dir[1], 0.8},
      {"ldrdir (kept)", c.ldrdir, 1.25},
  };
  for (const Real& r : reals) EXPECT_EQ(r.got, r.want) << r.name;
  struct Int {
    const char* name;
    int32_t got, want;
  };
  const Int ints[] = {
      {"assoc", c.assoc, 1},      {"radline", c.radline, 0}, {"tolnum", c.tolnum, 1},
      {"kind (kept)", c.kind, 9}, {"dtype", c.dtype, 3016},  {"colour", c.colour, at_getcolor()},
      {"txfixed", c.txfixed, 0},  {"valfmt1", c.valfmt1, 5}, {"dec1", c.dec1, 2},
      {"angfmt", c.angfmt, -3},   {"tolfmt1", c.tolfmt1, 0}, {"dispst", c.dispst, 1},
      {"witsel", c.witsel, 1},    {"valfmt2", c.valfmt2, 0}, {"dec2", c.dec2, 2},
      {"tolfmt2", c.tolfmt2, 0},  {"regen", c.regen, 0},     {"arrow1", c.arrow1, 1},
      {"arrow2", c.arrow2, 1},    {"ldrbyte", c.ldrbyte, 1}, {"wbyte1", c.wbyte1, 10},
      {"wbyte2", c.wbyte2, 10},   {"wdisp1", c.wdisp1, 1},   {"wdisp2", c.wdisp2, 1},
      {"outside", c.outside, 0},  {"ldrmode", c.ldrmode, 0}, {"dirgeom", c.dirgeom, 0},
      {"radrev", c.radrev, 0},    {"symsel", c.symsel, 0},   {"symgap", c.symgap, 1},
  };
  for (const Int& i : ints) EXPECT_EQ(i.got, i.want) << i.name;
  EXPECT_EQ(str(c.prefix), u"R ");
  EXPECT_EQ(str(c.midtext), u"");
  EXPECT_EQ(str(c.suftext), u"");
  for (const TEXT16* t : {c.tupt1, c.tlot1, c.tupt2, c.tlot2, c.tsymt1, c.tsymt2})
    EXPECT_EQ(str(t), u"");
  // The settings are the drawing parameters: upi and the length tolerance are the
  // session's drawing units.
  EXPECT_EQ(DIMSET::upi(), curupi());
  EXPECT_EQ(DIMSET::lentol(), 0.0001);
}

TEST_F(DimCa, ToleranceTextsByTolnum) {
  put_field(DIMSET::pictup1(), u"+0.00");
  put_field(DIMSET::pictlo1(), u"-0.00");
  put_field(DIMSET::pictsym2(), u"0.0");
  DIMSET::tolup1() = 0.129;
  DIMSET::tollo1() = -0.05;
  DIMSET::tolsym2() = 0.25;
  DIMSET::dec1() = 2;
  DIMSET::dec2() = 3;
  for (int32_t tolnum : {1, 0}) {
    DIMSET::tolnum() = tolnum;
    dim_initca();
    EXPECT_EQ(dimca.tolnum, tolnum);
    EXPECT_EQ(str(dimca.tupt1), tolnum ? u"+0.12" : u"+0.00");
    EXPECT_EQ(str(dimca.tlot1), tolnum ? u"-0.05" : u"-0.00");
    EXPECT_EQ(str(dimca.tsymt2), tolnum ? u"0.250" : u"0.0");
    EXPECT_EQ(str(dimca.tupt2), u"");
  }
}

TEST_F(DimCa, RotationOfTheCurrentModel) {
  rotate(30.0 * kPi / 180.0);
  dim_initca();
  EXPECT_DOUBLE_EQ(dimca.rotangle, 30.0 * kPi / 180.0);
}

TEST_F(DimCa, ResetParametersReachTheNextStart) {
  // Each setting reads its own drawing-parameter entry.
  DIMSET::dtype() = 3022;
  DIMSET::arrow() = 4;
  DIMSET::wgap() = 0.2;
  DIMSET::assocmode() = 0;
  DIMSET::symgap() = 2;
  DIMSET::tolfmt2() = 3;
  DIMSET::symsel() = 13;
  dimca.kind = 13;
  dim_initca();
  EXPECT_EQ(dimca.dtype, 3022);
  EXPECT_EQ(dimca.arrow1, 4);
  EXPECT_EQ(dimca.arrow2, 4);
  EXPECT_EQ(dimca.wgap2, 0.2);
  EXPECT_EQ(dimca.assoc, 0);
  EXPECT_EQ(dimca.tolfmt2, 3);
  EXPECT_EQ(dimca.symsel, 13);
  EXPECT_EQ(str(dimca.prefix), u"C  ");
  // The reset of every word and real gives the start values back at the next start.
  int32_t mode = 5, index = 0;
  dminit(&mode, &index);
  dim_initca();
  EXPECT_EQ(dimca.dtype, 3016);
  EXPECT_EQ(dimca.arrow1, 1);
  EXPECT_EQ(dimca.wgap2, 0.09);
  EXPECT_EQ(dimca.tolfmt2, 0);
  EXPECT_EQ(dimca.symsel, 0);
  EXPECT_EQ(str(dimca.prefix), u"C ");
  // A single entry reset by its index (word 10, the dimension type).
  DIMSET::dtype() = 3021;
  mode = 2, index = 10;
  dminit(&mode, &index);
  dim_initca();
  EXPECT_EQ(dimca.dtype, 3016);
  // Mode 1 writes the kind symbols of the tables again in their stored form.
  DIMSET::symtab3016()[9] = 0x2000;
  mode = 1;
  dminit(&mode, &index);
  dimca.kind = 10;
  dim_initca();
  EXPECT_EQ(str(dimca.prefix), u"\u2300 ");
}

TEST_F(DimCa, LoadDescription) {
  struct Case {
    int32_t kind;
    double dx, dy;  // the direction that stays
    int32_t status;  // kind 6 has no geometry
  };
  double desc[12] = {1.5, 2.5, 10.0, 0, 0, 0.1, 0.2, 0.3, 0.4, 0, 0, 0};
  const Case cases[] = {{1, 0.3, 0.4, 0},  {5, 0.3, 0.4, 0},   {7, 0.3, 0.4, 0},
                        {13, 0.1, 0.2, 0}, {9, -1.0, -2.0, 0}, {6, -1.0, -2.0, 9}};
  for (const Case& c : cases) {
    dimca.dir[0] = -1.0, dimca.dir[1] = -2.0;
    dimca.tolfmt1 = 9;
    ELEM_REF d{5, 5};
    int32_t st = 0;
    dim_loaddesc(2, 3015, c.kind, desc, d, st);
    EXPECT_EQ(st, c.status) << c.kind;
    EXPECT_EQ(dimca.pos[0], 1.5);
    EXPECT_EQ(dimca.pos[1], 2.5);
    EXPECT_EQ(dimca.kind, c.kind);
    EXPECT_EQ(dimca.dir[0], c.dx) << c.kind;
    EXPECT_EQ(dimca.dir[1], c.dy) << c.kind;
    EXPECT_EQ(dimca.tolfmt1, 0) << "filled from the settings";
    EXPECT_EQ(dimca.dtype, 3015) << "the recompute takes the argument's type";
    EXPECT_EQ(d.off != 0, c.status == 0) << c.kind;
  }
  // The affixes are built for the settings' type (3016: the diameter sign).
  ELEM_REF d{0, 0};
  int32_t st = 0;
  dim_loaddesc(2, 3015, 10, desc, d, st);
  EXPECT_EQ(str(dimca.prefix), u"\u2300 ");
}

}  // namespace

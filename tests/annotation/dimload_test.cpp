// Loading a dimension into the work area: what a built dimension gives back, the
// tolerance texts and their signs, the user's texts around the values, the placement of
// the text and the walk along a curve by length.
#include "annotation/dimload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimloadhelp.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "modelfile/text/mfdimtxt.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "modelfile/xf_fixture.h"
#include "support/dim_fixture.h"
#include "support/dimlang_fixture.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "support/lang_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kTypes[5] = {3015, 3016, 3020, 3021, 3022};

std::u16string str(const TEXT16* t, int32_t cap = DIM_TEXTLEN) {
  std::u16string s;
  for (int32_t i = 0; i < cap && !t[i].is_end(); ++i) s.push_back(t[i].value());
  return s;
}

void put(const std::u16string& s, TEXT16* t) {
  for (std::size_t i = 0; i < s.size(); ++i) t[i] = TEXT16::of(s[i]);
  t[s.size()] = TX_END;
}

std::u16string tolsign(double v, const std::u16string& s) {
  TEXT16 t[DIM_TOLTEXTMAX + 1];
  put(s, t);
  dim_tolsign(v, t);
  return str(t, DIM_TOLTEXTMAX + 1);
}

}  // namespace

TEST(DimTolSign, Table) {
  struct Case {
    double v;
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {
      {-0.02, u"  0.0", u" -0.0"},                        // the second of two leading blanks
      {-0.02, u"   0.0", u"  -0.0"},                      // the last of three
      {-0.02, u"0.00", u"-0.00"},                         // a digit first: the sign in front
      {-0.02, u" 0.0", u"- 0.0"},                         // one blank: in front as well
      {-0.02, u"0123456789012345", u"-012345678901234"},  // cut to 16
      {-0.02, u"+0.0", u"-0.0"},                          // the wrong sign turned
      {-0.02, u"0-0", u"0-0"},                            // a minus already: unchanged
      {0.02, u"-0.0", u"+0.0"},
      {0.02, u"0.0", u"0.0"},   // a positive value adds no sign
      {0.0, u"-0.0", u"+0.0"},  // 0 counts as positive
      {0.0, u"0.0", u"0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(tolsign(c.v, c.in), c.out) << c.v;
}

class DimLoad : public DimLangModel {
 protected:

  std::vector<double> desc(int32_t type, int32_t kind) {
    std::vector<double> d(DIM_DESCLEN, 0.0);
    const bool lead = (type == 3016 || type == 3021) && kind >= 9;
    if (kind <= 7) {
      d = {5, 3, 10, 0, 0, 10, 0, 0, 1, 0, 0, 0};
    } else if (lead) {
      d = {5, 3, 4, 0, 0.5, 0, 0, 2, 1, 0, 0, 0};
    } else {
      d = {5, 3, 4, 3, 4, 0, 0, 2, 0, 0, 0, 0};
    }
    return d;
  }

  // A dimension built as the regeneration builds it (mode 1, with its text).
  ELEM_REF build(int32_t type, int32_t kind, const std::vector<double>& d, DIMCA& used) {
    dim_initca();
    dimca.pos[0] = d[0], dimca.pos[1] = d[1];
    if (kind <= 7) dimca.dir[0] = d[7], dimca.dir[1] = d[8];
    dimca.regen = 1;
    ELEM_REF r{0, 0};
    int32_t st = -1;
    dim_recompute(1, type, kind, d.data(), r, st);
    EXPECT_EQ(st, 0) << type << "/" << kind;
    used = dimca;
    return r;
  }
};

// What a built dimension loads back: the fields the build used.
TEST_F(DimLoad, BuiltDimensionLoadsBack) {
  for (double rot : {0.0, kPi / 6}) {
    if (rot != 0.0) rotate(rot);
    for (int32_t type : kTypes) {
      for (int32_t kind : {1, 2, 3, 4, 5, 7, 9, 10}) {
        const std::string what =
            std::to_string(type) + "/" + std::to_string(kind) + " rot " + std::to_string(rot);
        DIMCA used{};
        const std::vector<double> d = desc(type, kind);
        ELEM_REF r = build(type, kind, d, used);
        ASSERT_NE(r.off, 0) << what;
        // The settings change after the build: the loaded values are the dimension's.
        DIMSET::valfmt1() = 3;
        DIMSET::dec1() = 4;
        DIMSET::arrow() = 7;
        DIMSET::wbyte() = 12;
        DIMSET::wgap() = 0.3;
        int32_t st = -1;
        dim_loadtext(r, st);
        DIMSET::valfmt1() = 5;
        DIMSET::dec1() = 2;
        DIMSET::arrow() = 1;
        DIMSET::wbyte() = 10;
        DIMSET::wgap() = 0.09;
        ASSERT_EQ(st, 0) << what;
        const DIMCA& c = dimca;
        EXPECT_EQ(c.dtype, type);
        EXPECT_EQ(c.kind, kind);
        EXPECT_EQ(c.valfmt1, used.valfmt1) << what;
        EXPECT_EQ(c.dec1, used.dec1) << what;
        EXPECT_EQ(c.tolfmt1, used.tolfmt1) << what;
        EXPECT_EQ(c.valfmt2, used.valfmt2) << what;
        EXPECT_EQ(c.colour, used.colour) << what;
        EXPECT_EQ(c.dispst, used.dispst) << what;
        EXPECT_NEAR(c.txheight, used.txheight, 1e-6) << what;
        EXPECT_NEAR(c.rotangle, rot, 1e-12) << what;
        EXPECT_EQ(str(c.prefix), str(used.prefix)) << what;
        EXPECT_EQ(str(c.midtext), str(used.midtext)) << what;
        EXPECT_EQ(str(c.suftext), str(used.suftext)) << what;
        const bool lead = (type == 3016 || type == 3021) && kind >= 9;
        const bool flat = type == 3015 || type == 3020;
        if (!lead) {
          // A radius line has no terminator at the centre: its start code loads as 0.
          EXPECT_EQ(c.arrow1, kind == 9 ? 0 : used.arrow1) << what;
          EXPECT_EQ(c.arrow2, used.arrow2) << what;
        }
        if (kind <= 7) {
          EXPECT_EQ(c.wbyte1, used.wbyte1) << what;
          EXPECT_EQ(c.wdisp1, used.wdisp1) << what;
          EXPECT_NEAR(c.wgap1, used.wgap1, 1e-5) << what;
          if (kind != 4 && kind != 5) {
            EXPECT_EQ(c.wbyte2, used.wbyte2) << what;
            EXPECT_NEAR(c.wgap2, used.wgap2, 1e-5) << what;
          }
          EXPECT_NEAR(c.dir[0], used.dir[0], 1e-6) << what;
          EXPECT_NEAR(c.dir[1], used.dir[1], 1e-6) << what;
        }
        // The datum update of a flat datum moves its text to the end of the reference line.
        if (!(flat && (kind == 4 || kind == 5))) {
          EXPECT_NEAR(c.pos[0], used.pos[0], 1e-5) << what;
          EXPECT_NEAR(c.pos[1], used.pos[1], 1e-5) << what;
        }
        EXPECT_EQ(c.txangle, 0.0);
        // A diameter line starts a radius before its centre, which the loading reads as
        // reversed.
        EXPECT_EQ(c.radrev, kind == 10 && !lead ? 1 : 0) << what;
      }
    }
  }
}

// The tolerances the value formatter writes load back as values and texts.
TEST_F(DimLoad, ToleranceWriterAndReaderAgree) {
  struct Case {
    int32_t type, mode;
    double up, lo, sym;
  };
  // The pictures carry the signs of the values (a picture's sign is written whatever the
  // value's, and the loading puts the value's sign back).
  const Case cases[] = {{3016, 1, 0.2, -0.1, 0},  {3015, 1, 0.25, -0.05, 0},
                        {3020, 1, 0.02, -0.3, 0}, {3016, 4, 0, 0, 0.05},
                        {3015, 4, 0, 0, 0.12},    {3022, 4, 0, 0, 0.3}};
  for (const Case& k : cases) {
    const std::string what = std::to_string(k.type) + " mode " + std::to_string(k.mode);
    TEXT16 t[DM_TEXTLEN] = {};
    put(u"+0.000", t);
    std::memcpy(DIMSET::pictup1(), t, sizeof t);
    std::memcpy(DIMSET::pictsym1(), t, sizeof t);
    put(u"-0.000", t);
    std::memcpy(DIMSET::pictlo1(), t, sizeof t);
    DIMSET::tolfmt1() = k.mode;
    DIMSET::tolup1() = k.up, DIMSET::tollo1() = k.lo, DIMSET::tolsym1() = k.sym;
    DIMCA used{};
    std::vector<double> d = desc(k.type, 3);
    ELEM_REF r = build(k.type, 3, d, used);
    int32_t st = -1;
    dim_loadtext(r, st);
    ASSERT_EQ(st, 0) << what;
    EXPECT_EQ(dimca.tolfmt1, k.mode);
    EXPECT_EQ(str(dimca.midtext), str(used.midtext)) << what << ": the tolerance is not the user's";
    if (k.mode == 1) {
      EXPECT_EQ(dimca.tolup1, k.up) << what;
      EXPECT_EQ(dimca.tollo1, k.lo) << what;
      EXPECT_EQ(str(dimca.tupt1), str(used.tupt1)) << what;
      EXPECT_EQ(str(dimca.tlot1), str(used.tlot1)) << what;
    } else {
      EXPECT_EQ(dimca.tolsym1, k.sym) << what;
      EXPECT_EQ(str(dimca.tsymt1), str(used.tsymt1)) << what;
    }
    const TEXT16 empty[1] = {TX_END};
    for (uint16_t* f : {DIMSET::pictup1(), DIMSET::pictlo1(), DIMSET::pictsym1()})
      std::memcpy(f, empty, sizeof empty);
    DIMSET::tolfmt1() = 0;
  }
}

// Tolerance lines read from a value text: the default texts, the blank upper part, the
// plus-minus end, a dimension without sub-record 101.
TEST_F(DimLoad, ToleranceLines) {
  const char16_t sep = mf_tolsep(), open = mf_tolopen(2), close = mf_tolclose(2);
  // The pictures the texts are formatted after (nullptr: not compared).
  struct Case {
    int32_t type, mode;
    std::u16string line;  // the text after the value group
    double up, lo;
    bool has101;
    const char16_t *uppic, *lopic, *pmpic;
  };
  const std::u16string empty_line = std::u16string(1, open) + sep + close;
  const std::u16string lo_only = std::u16string(1, open) + sep + u"0.1" + close;
  const std::u16string pm = std::u16string(1, 0x00B1) + u"0.05" + close;
  const std::u16string pm21 = std::u16string(1, 0x00B1) + u"0.05 " + close;
  const Case cases[] = {
      {3016, 1, empty_line, 0.2, -0.1, true, u"+0.0", u"-0.0", nullptr},
      {3016, 1, empty_line, -0.02, -0.1, true, u"-0.0", u"-0.0", nullptr},
      {3016, 1, empty_line, 0.02, 0.1, true, u"+0.0", u"+0.0", nullptr},
      {3016, 1, lo_only, 0.2, 0.1, true, u" ", u"0.1", nullptr},
      {3016, 1, lo_only, 0.2, -0.1, true, u" ", u"-0.1", nullptr},
      {3016, 1, u"no codes here", 0.2, -0.1, true, u"+0.0", u"-0.0", nullptr},
      {3016, 4, pm, 0.05, -0.05, true, nullptr, nullptr, u"0.05"},
      {3021, 4, pm21, 0.05, -0.05, true, nullptr, nullptr, u"0.05"},
      {3016, 4, u"none", 0.05, -0.05, true, nullptr, nullptr, u"0.0"},
      {3016, 1, empty_line, 0.2, -0.1, false, u"", u"", u""},
  };
  auto fmt = [](double v, const char16_t* pic) {
    TEXT16 p[DIM_TEXTLEN], out[DIM_TEXTLEN];
    put(pic, p);
    dim_fmtnum(1, v, p, 1, out);
    return str(out);
  };
  for (const Case& k : cases) {
    DIMCA used{};
    std::vector<double> d = desc(k.type, 3);
    ELEM_REF r = build(k.type, 3, d, used);
    ELEM_REF parts[DIMP_COUNT];
    int32_t st = 0;
    el_dimparts(r, parts, st);
    std::u16string text = u"\uF70110.00\uF701" + k.line;
    std::vector<TEXT16> t(text.size() + 1);
    put(text, t.data());
    const int32_t types[2] = {1002, 10};
    txt_modtxent(3, parts[DIMP_TEXT], types, nullptr, nullptr, 0, t.data(), st);
    ASSERT_EQ(st, 0);
    int32_t f[5] = {};
    dim_getrelw(r, 0, f[0], f[1], f[2], f[3], f[4], st);
    dim_setrelw(r, 0, f[0], 1, k.mode, f[3], f[4], st);
    el_subcut(r, DIMSR_TOL, 0, -1, -1, st);
    if (k.has101) {
      const double tol[2] = {k.up, k.lo};
      el_putsub_v(r, DIMSR_TOL, 0, 6, 4, tol, st);
    }
    dim_loadtext(r, st);
    ASSERT_EQ(st, 0);
    const std::string what = std::string(k.line.begin(), k.line.end()) + " " + std::to_string(k.up);
    if (!k.has101) {
      EXPECT_EQ(str(dimca.tupt1), u"");
      EXPECT_EQ(str(dimca.tlot1), u"");
      EXPECT_EQ(str(dimca.tsymt1), u"");
      continue;
    }
    if (k.uppic != nullptr) {
      EXPECT_EQ(str(dimca.tupt1), fmt(k.up, k.uppic)) << what;
    }
    if (k.lopic != nullptr) {
      EXPECT_EQ(str(dimca.tlot1), fmt(k.lo, k.lopic)) << what;
    }
    if (k.pmpic != nullptr) {
      EXPECT_EQ(str(dimca.tsymt1), fmt(k.up, k.pmpic)) << what;
    }
  }
}

TEST_F(DimLoad, SplitText) {
  const char16_t m = 0xF701;
  struct Case {
    std::u16string text;
    std::u16string prefix, middle, suffix;
  };
  const std::u16string p300(300, u'p');
  const Case cases[] = {
      {u"plain text", u"plain text", u"", u""},
      {u"A" + std::u16string(1, m) + u"1" + m + u"B" + m + u"2" + m + u"C", u"A", u"B", u"C"},
      {u"A" + std::u16string(1, m) + u"1" + m + u"B" + m + u"2" + m + u"C" + m + u"D", u"A", u"B",
       u"C"},
      {std::u16string(1, m) + u"1" + m + m + u"2" + m, u"", u"", u""},
      {std::u16string(1, m) + u"1" + m + u"mid", u"", u"mid", u""},
      {p300 + m + u"1" + m, p300.substr(0, DIM_TEXTLEN - 1), u"", u""},
  };
  DIMCA used{};
  ELEM_REF r = build(3016, 3, desc(3016, 3), used);
  ELEM_REF parts[DIMP_COUNT];
  int32_t st = 0;
  el_dimparts(r, parts, st);
  for (const Case& c : cases) {
    std::vector<TEXT16> t(c.text.size() + 1);
    put(c.text, t.data());
    const int32_t types[2] = {1002, 10};
    txt_modtxent(3, parts[DIMP_TEXT], types, nullptr, nullptr, 0, t.data(), st);
    ASSERT_EQ(st, 0);
    TEXT16 p[DIM_TEXTLEN], mid[DIM_TEXTLEN], s[DIM_TEXTLEN];
    dim_splittext(r, p, mid, s, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(str(p), c.prefix);
    EXPECT_EQ(str(mid), c.middle);
    EXPECT_EQ(str(s), c.suffix);
  }
  // A dimension without a value text.
  ELEM_REF bare = dimension(3016, 3, std::vector<DimMember>{dm_line(1)});
  TEXT16 p[DIM_TEXTLEN], mid[DIM_TEXTLEN], s[DIM_TEXTLEN];
  dim_splittext(bare, p, mid, s, st);
  EXPECT_EQ(st, 2);
}

// The statuses of the loading.
TEST_F(DimLoad, Statuses) {
  int32_t st = -1;
  ELEM_REF line = element(2, 0, {0, 1, 0, 0, 1});
  dim_loadtext(line, st);
  EXPECT_EQ(st, 1);
  ELEM_REF bare = dimension(3016, 3, std::vector<DimMember>{dm_line(1), dm_line(2)});
  dim_loadtext(bare, st);
  EXPECT_EQ(st, 2) << "no value text";
  DIMCA used{};
  ELEM_REF r = build(3015, 9, desc(3015, 9), used);
  el_subcut(r, DIMSR_CENTRE, 0, -1, -1, st);
  dim_loadtext(r, st);
  EXPECT_EQ(st, 2) << "a radius without its centre";
  ELEM_REF dt = build(3016, 4, desc(3016, 4), used);
  ELEM_REF parts[DIMP_COUNT];
  el_dimparts(dt, parts, st);
  el_delete(parts[DIMP_WIT1], st);
  dim_loadtext(dt, st);
  EXPECT_EQ(st, 2) << "a datum without its witness line";
}

// Where the text stands along a linear dimension, a datum, and a radius leader.
TEST_F(DimLoad, TextPlacement) {
  struct Case {
    int32_t type, kind;
    double tx, ty;  // where the text is moved
    int32_t outside;
    double frac;
  };
  const Case cases[] = {
      {3016, 3, 5, 3, 0, 0.5},   {3016, 3, 2.5, 3, 0, 0.25}, {3016, 3, 12, 3, 1, 2.0},
      {3016, 3, -1, 3, 1, -1.0}, {3015, 4, 0, 3, 1, -10.0},
  };
  for (const Case& c : cases) {
    DIMCA used{};
    ELEM_REF r = build(c.type, c.kind, desc(c.type, c.kind), used);
    ELEM_REF parts[DIMP_COUNT];
    int32_t st = 0;
    el_dimparts(r, parts, st);
    // The text's origin moved to (tx, ty).
    double o[2];
    int32_t types[2] = {0, 0}, bytes = 0;
    double pts[TXT_QPOINTS] = {};
    txt_query(1, parts[DIMP_TEXT], types, pts, nullptr, bytes, {}, st);
    const double moved[2] = {c.tx, c.ty};
    o[0] = moved[0], o[1] = moved[1];
    const int32_t tt[2] = {1002, 10};
    txt_modtxent(1, parts[DIMP_TEXT], tt, o, nullptr, 0, nullptr, st);
    ASSERT_EQ(st, 0);
    int32_t outside = -1, witsel = -1;
    double frac = -1, txdist = 0, radfrac = -1;
    dim_textparm(r, outside, frac, witsel, txdist, radfrac, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(outside, c.outside) << c.tx;
    EXPECT_NEAR(frac, c.frac, 1e-4) << c.tx;
    if (c.kind == 4) {
      EXPECT_EQ(witsel, 2);
    }
  }
}

// The walk along a curve by length, on a polyline curve of known segment lengths and on a
// closed circle.
class DimCurve : public XfModel {};

TEST_F(DimCurve, WalkByLength) {
  blkall();
  drwunits.upi = 1.0;
  // Segments of length 3, 0 (a repeated point) and 4 along x.
  const ELEM_REF c = mk(12, 3, {1, 0, 3, 1, 0, 0, 3, 0, 3, 0, 7, 0});
  int32_t k = 0, st = -1;
  double t = 0;
  struct Case {
    int32_t dir, k0;
    double t0, len;
    int32_t status, k;
    double t;
  };
  const Case cases[] = {
      {1, 1, 0.0, 1.5, 0, 1, 0.5},      {1, 1, 0.0, 3.0, 0, 1, 1.0}, {1, 1, 0.0, 5.0, 0, 3, 0.5},
      {1, 1, 0.5, 1.5, 0, 1, 1.0},      {1, 1, 0.0, 7.5, 1, -1, 0},  {-1, 3, 1.0, 2.0, 0, 3, 0.5},
      {-1, 3, 1.0, 6.0, 0, 1, 1.0 / 3}, {-1, 3, 0.5, 9.0, 1, -1, 0},
  };
  for (const Case& x : cases) {
    k = -1, t = -1;
    dim_curvpar(x.dir, c, x.len, x.k0, x.t0, 0, k, t, st);
    EXPECT_EQ(st, x.status) << x.len;
    if (x.status != 0) continue;
    EXPECT_EQ(k, x.k) << x.len;
    EXPECT_NEAR(t, x.t, 1e-6) << x.len;
    const double walked =
        x.dir == 1 ? mf_upg_w15(c, x.k0, x.t0, k, t) : mf_upg_w15(c, k, t, x.k0, x.t0);
    EXPECT_NEAR(walked, x.len, 1e-4) << x.len;
  }
  // A closed circle of radius 2 from its last quarter: over the end only with wrap.
  const double in[8] = {0, 0, 2, 0, 0, 2, 0, 2 * kPi};
  ELEM_REF circle{0, 0};
  mf_openel9(in, circle, st);
  ASSERT_EQ(st, 0);
  dim_curvpar(1, circle, kPi * 2, 4, 0.0, 0, k, t, st);
  EXPECT_EQ(st, 1);
  dim_curvpar(1, circle, kPi * 2, 4, 0.0, 1, k, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(k, 1) << "half a turn from the last quarter ends after the first";
  EXPECT_NEAR(t, 1.0, 1e-3);
  // The middle of the polyline by length: 3.5 from its start, on segment 3.
  double p[2], tg[2];
  dim_curvept(c, p, tg, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(p[0], 3.5, 1e-4);
  EXPECT_NEAR(p[1], 0.0, 1e-6);
  EXPECT_NEAR(tg[0], 1.0, 1e-6);
  ELEM_REF pt = mk(1, 0, {0, 0});
  dim_curvept(pt, p, tg, st);
  EXPECT_EQ(st, 1);
}

// The angle, curve and chamfer kinds load back the fields their build used.
TEST_F(DimLoad, ArcKindsLoadBack) {
  const std::vector<double> descs[3] = {{3, 3, 90, 4, 0, 0, 4, 0, kPi / 2, 0, kPi / 2, 0},
                                        {0, 3, 5, 2, 1, -2, 1, 0, 0, 0, 0, 0},
                                        {3, 5, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}};
  const int32_t kinds[3] = {8, 11, 13};
  for (int32_t type : kTypes) {
    for (int k = 0; k < 3; ++k) {
      const std::string what = std::to_string(type) + "/" + std::to_string(kinds[k]);
      dim_initca();
      std::vector<double> d = descs[k];
      dimca.pos[0] = d[0], dimca.pos[1] = d[1];
      if (kinds[k] == 13) dimca.dir[0] = d[5], dimca.dir[1] = d[6];
      dimca.regen = 1;
      ELEM_REF r{0, 0};
      int32_t st = -1;
      dim_recompute(1, type, kinds[k], d.data(), r, st);
      ASSERT_EQ(st, 0) << what;
      const DIMCA used = dimca;
      dim_loadtext(r, st);
      ASSERT_EQ(st, 0) << what;
      EXPECT_EQ(dimca.kind, kinds[k]);
      EXPECT_EQ(dimca.valfmt1, used.valfmt1) << what;
      EXPECT_EQ(kinds[k] == 8 ? dimca.angfmt : dimca.dec1, kinds[k] == 8 ? used.angfmt : used.dec1)
          << what;
      EXPECT_EQ(str(dimca.prefix), str(used.prefix)) << what;
      EXPECT_EQ(str(dimca.midtext), str(used.midtext)) << what;
      EXPECT_NEAR(dimca.txheight, used.txheight, 1e-6) << what;
      EXPECT_EQ(dimca.colour, used.colour) << what;
      if (kinds[k] != 13) {
        EXPECT_EQ(dimca.wbyte1, used.wbyte1) << what;
        EXPECT_NEAR(dimca.wgap1, used.wgap1, 1e-5) << what;
      }
    }
  }
}

// An angle dimension whose arc angles are far from the first turn (as a model file may hold
// them) places its text in the turn centred on the arc at once; angles that are not finite
// are refused with a status.
TEST_F(DimLoad, ArcAnglesOfAnySize) {
  md_setflagbyte(md_recptr(h), 0, 1);  // a double-precision model keeps such angles
  struct Case {
    const char* what;
    double shift;  // added to both arc angles
    int32_t status;
  };
  const double turn = 2 * kPi;
  const Case cases[] = {{"a million turns on", 1e6 * turn, 0},
                        {"a million turns back", -1e6 * turn, 0},
                        {"about 1e300", 1e300, 0},
                        {"infinite", INFINITY, 2},
                        {"not a number", NAN, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dim_initca();
    const std::vector<double> d = {3, 3, 90, 4, 0, 0, 4, 0, kPi / 2, 0, kPi / 2, 0};
    dimca.pos[0] = d[0], dimca.pos[1] = d[1];
    dimca.regen = 1;
    ELEM_REF r{0, 0};
    int32_t st = -1;
    dim_recompute(1, 3015, DIMK_ANGLE, d.data(), r, st);
    ASSERT_EQ(st, 0);
    ELEM_REF parts[DIMP_COUNT];
    el_dimparts(r, parts, st);
    double arc[5];
    el_getpts(parts[DIMP_LINE], 5, 0, arc);
    const double a1 = arc[3], a2 = arc[4];
    arc[3] += c.shift, arc[4] += c.shift;
    el_putpts(parts[DIMP_LINE], 5, 0, arc);
    int32_t outside = -1, witsel = -1;
    double frac = -1, txdist = 0, radfrac = -1;
    dim_textparm(r, outside, frac, witsel, txdist, radfrac, st);
    EXPECT_EQ(st, c.status);
    if (c.status == 0 && std::fabs(c.shift) < 1e10) {
      // The text at 45 degrees over the arc's quarter turn: in the middle, as without the
      // whole turns.
      double b[5];
      el_getpts(parts[DIMP_LINE], 5, 0, b);
      const double span = b[4] - b[3];
      ASSERT_NEAR(span, a2 - a1, 1e-6);
      EXPECT_EQ(outside, 0);
      EXPECT_NEAR(frac, 0.5, 1e-6);
    }
    if (c.status == 0) {
      EXPECT_TRUE(std::isfinite(frac));
    }
    dim_loadtext(r, st);
    EXPECT_EQ(st, c.status == 0 ? 0 : 2);
  }
}

// Symbol loading helpers: font spacing, instance elements, the text generator's second
// entry, text mirroring and the curve of a view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtcom.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/names.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "support/dm_fixture.h"
#include "support/elstore_fixture.h"
#include "support/tempdir.h"
#include "modelfile/symmodel.h"

namespace {

class SymHelp : public ElStore {
 protected:
  TempDir dir;
  EnvGuard env{"ZLD_ROOT"};
  void SetUp() override {
    ElStore::SetUp();
    env.set(dir.path);
    dm_teststart();
    mf_fspacestart();
  }
  void put_font(const std::string& name, size_t bytes, uint8_t fill) {
    std::string p = dir.path + "/Drawings";
    for (const char* d : {"", "/system", "/system/font"}) mkdir((p + d).c_str(), 0700);
    std::vector<uint8_t> b(bytes, 0);
    for (size_t k = 0; k + 3 < bytes; k += 4) b[k + 3] = static_cast<uint8_t>(fill + k / 4 % 7);
    FILE* f = std::fopen((p + "/system/font/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
  ELEM_REF text(int32_t angle, int32_t kind, int32_t sub = 0) {
    int32_t a[TXT_ATTRWORDS] = {};
    txt_setreal(a, 0, 1.0f);
    txt_setreal(a, 1, 1.0f);
    a[5] = angle;
    a[6] = kind;
    const TEXT16 t[3] = {TEXT16::of('A'), TEXT16::of('B'), TX_END};
    const int32_t types[2] = {1002, sub};
    const double at[2] = {1.0, 2.0};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    mf_setstep(0, types, at, a, 99, t, e, st);
    EXPECT_EQ(st, 0);
    // The generator keeps subtypes of 10 and more only; a text of subtype 2 is made so.
    if (sub > 0 && sub < 10) {
      EXPECT_EQ(el_getsubtype(e), 0);
      el_setsubtype(sub, e);
    }
    return e;
  }
  void read(const ELEM_REF& e, double* p, int32_t& angle) {
    int32_t a[TXT_ATTRWORDS], type = 0, b = 0, st = 0;
    TEXT16 t[TXT_TEXTMAX + 1];
    txt_settext(0, e, type, p, a, b, t, st);
    angle = a[5];
  }
};

TEST_F(SymHelp, FontSpacingFileIsReadWholeOrNotAtAll) {
  put_font("007-FSpace.bin", FSPACE_BYTES, 1);
  int32_t st = -1;
  mf_fspace(7, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(FSPACE_TAB[0], 1);
  EXPECT_EQ(FSPACE_TAB[8], 2);
  EXPECT_EQ(FSPACE_TAB[FSPACE_WORDS - 1], 1 + (FSPACE_WORDS - 1) % 7);
  // A short file and a missing one leave the table as it was.
  mf_fspacestart();
  put_font("008-FSpace.bin", FSPACE_BYTES - 4, 9);
  mf_fspace(8, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(FSPACE_TAB[0], 100);
  put_font("009-FSpace.bin", FSPACE_BYTES + 4, 9);
  mf_fspace(9, st);
  EXPECT_EQ(st, 4);
  mf_fspace(10, st);
  EXPECT_EQ(st, 1);
  mf_fspace(-1, st);
  EXPECT_EQ(st, 2);
  for (int32_t w : FSPACE_TAB) ASSERT_EQ(w, 100);
}

TEST_F(SymHelp, InstanceElementsByKind) {
  const double place[5] = {3, 4, 1, 0, 2};
  ELEM_REF e{0, 0};
  int32_t st = -1;
  // Kind 5 is refused by the instance builder: nothing is made, no font is set.
  mf_openstp1(5, "SYM", place, 7, e, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(e.off, 0);
  // The instance builder takes the name as the symbol's number: a name that is no number
  // names no symbol.
  mf_openstp1(1, "SYM", place, 3, e, st);
  EXPECT_EQ(st, 201);
  EXPECT_EQ(e.off, 0);
  ASSERT_NE(sym_testtable(h).off, 0);
  mf_openstp1(1, "12", place, 3, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(e), 2002);
  EXPECT_EQ(el_getsubtype(e), 1);
  EXPECT_EQ(el_getfont(e), 3) << "the instance takes the attribute word as its font";
  mf_openstp1(4, "SYM", place, 0, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(e), 2002);
  EXPECT_EQ(el_getsubtype(e), 4);
  double v[5];
  el_getpts(e, 5, 0, v);
  EXPECT_EQ(v[0], 3.0);
  EXPECT_EQ(v[4], 2.0);
  int32_t k = 0;
  el_getints(e, 1, 5, &k);
  EXPECT_EQ(k, 3);
}

TEST_F(SymHelp, SetStepIsTheTextGenerator) {
  const ELEM_REF e = text(450, 2);
  double p[2];
  int32_t angle = 0;
  read(e, p, angle);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 2.0);
  EXPECT_EQ(angle, 450);
  EXPECT_EQ(el_gettype(e), 1002);
}

TEST_F(SymHelp, MirroringTexts) {
  const double horiz[5] = {0, 0, 1, 0, 1};  // the x axis
  const double vert[5] = {0, 0, 0, 1, 1};   // the y axis
  struct Case {
    int mode, sub, angle;
    const double* axis;
    int want;  // stored angle (0..3599)
  } cases[] = {
      {2, 0, 0, horiz, 1800},  // -1800: the up direction points down
      {1, 0, 0, vert, 0},      // readable: keeps its angle, only moves
      {1, 0, 0, horiz, 0},     // readable: stays upright
      {1, 2, 0, horiz, 1800},  // a 1002/2 text keeps the mirrored angle (-1800)
  };
  for (const Case& c : cases) {
    const ELEM_REF e = text(c.angle, 2, c.sub);
    mf_txtmirror(c.mode, e, c.axis);
    double p[2];
    int32_t angle = -1;
    read(e, p, angle);
    EXPECT_EQ(angle, c.want) << c.mode << " " << c.sub;
  }
  // Mode 2 mirrors the point.
  const ELEM_REF e = text(0, 2);
  mf_txtmirror(2, e, vert);
  double p[2];
  int32_t angle = 0;
  read(e, p, angle);
  EXPECT_EQ(p[0], -1.0);
  EXPECT_EQ(p[1], 2.0);
  // Attribute kind 1: angles stay.
  const ELEM_REF k1 = text(300, 1);
  mf_txtmirror(2, k1, horiz);
  read(k1, p, angle);
  EXPECT_EQ(angle, 300);
}

TEST_F(SymHelp, NearlyOppositeAnglesAcrossTheCut) {
  // Up directions at 170 and -170 degrees lie 20 degrees apart on the circle: the
  // mirrored text takes the mirrored direction as it is.
  const double axis[5] = {0, 0, 1, 0, 1};  // the x axis
  const ELEM_REF e = text(800, 2);         // up direction at 170 degrees
  mf_txtmirror(1, e, axis);
  double p[2];
  int32_t angle = 0;
  read(e, p, angle);
  // Mirrored, the up direction goes to -170 degrees: angle -2600 = 1000 (not turned over
  // to 10 degrees, angle 2800).
  EXPECT_EQ(angle, 1000);
}

TEST_F(SymHelp, CurveOfAView) {
  ELEM_REF v{0, 0}, c{0, 0};
  int32_t n = 0, st = 0;
  const int32_t m = sym_testmodel(MD_SLOT_SYMSRC);
  el_createfull(1, m, v, n, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(n, 0);
  mf_symcurve(m, n, c);
  EXPECT_EQ(c.off, 0) << "no curve of subtype 3";
  line(3011, 1, 4);
  const ELEM_REF want = line(3011, 3, 4);
  line(3011, 3, 4);
  mf_symcurve(m, n, c);
  EXPECT_EQ(c.off, want.off);
  mf_symcurve(m, n + 5, c);
  EXPECT_EQ(c.off, 0);
}

}  // namespace

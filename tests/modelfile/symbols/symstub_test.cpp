// Placeholder definitions of missing symbols.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/lang_fixture.h"
#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "modelfile/symbols/mfsymstub.h"
#include "modelfile/symbols/mfsymtab.h"
#include "modelfile/mfwalk.h"
#include "support/elstore_fixture.h"
#include "modelfile/symmodel.h"
#include "ui/msgcat.h"

namespace {

std::string ascii(const TEXT16* t) {
  std::string s;
  for (int i = 0; !t[i].is_end(); ++i) s.push_back(static_cast<char>(t[i].value()));
  return s;
}

// The placeholder texts come from the message catalogue, so the fixture writes a small one of its
// own before the language is started and the catalogue is read.
class SymStub : public ElStore {
 protected:
  LangInstall inst;
  TempDir work;
  void SetUp() override {
    ElStore::SetUp();
    const std::string m = inst.dir / "En_US/MSGFILS";
    std::filesystem::create_directories(m);
    std::ofstream(m + "/msgcat") << "sym 3\n";
    std::ofstream(m + "/msgprod") << "PRODUCT: TAVRIN\nsym\n";
    std::ofstream(m + "/msgfmt") << "MAXCHARS 100\n1 1 (1 100 L)\n";
    std::ofstream f(m + "/ssymmsg");
    f << "* symbol messages\n";
    // Messages 50, 51 and 100 are the ones the tests meet; the rest fill the numbering. Each run
    // of ~ is a field for a value, and its unused width vanishes: message 50 with 7 and 12 reads
    // "Symbol 7 member 12".
    for (int k = 0; k <= 100; ++k) {
      const char* t = k == 50 ? "Symbol ~~~~ member ~~~~"
                      : k == 51
                          ? "Missing ~~~~~~~~~~~~~~~~~~~~/~~~~~~~~~~~~~~~~~~~~/~~~~~~~~~~~~~~~~~~~~"
                      : k == 100 ? "Key ~~~~~~~~~~~~~~~~~~~~ model ~~~~~~~~~~~~~~~~~~~~"
                                 : "unused";
      f << t << "\n1 1 1 0 SYM" << k << "\n";
    }
    // The stream is closed here because buffered lines might otherwise not be in the file when the
    // catalogue is read.
    f.close();
    ASSERT_EQ(inst.start(1252), 0);
    int32_t st = -1;
    testing::internal::CaptureStdout();
    ms_catinit(work.path.c_str(), st);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(st, 0);
    ASSERT_NE(sym_testmodel(MD_SLOT_ALIAS), 0);
    md_select(h);
  }
  void TearDown() override { drwunits.upi = 1.0; }
  std::vector<ELEM_REF> members(const ELEM_REF& def, int32_t type) {
    std::vector<ELEM_REF> v;
    mf_eachelem(MD_SLOT_ALIAS, [&](const ELEM_REF& e) {
      if (el_getlink(e) == def.off && el_gettype(e) == type) v.push_back(e);
      return true;
    });
    return v;
  }
  // Any count other than one gives a string such as "<0 texts>", so a failed comparison shows the
  // count; at is then left unset.
  std::string text_of(const ELEM_REF& def, double* at = nullptr) {
    std::vector<ELEM_REF> t = members(def, 1002);
    if (t.size() != 1) return "<" + std::to_string(t.size()) + " texts>";
    TEXT16 s[TXT_TEXTMAX + 1];
    int32_t type = 0, b = 0, st = 0;
    double p[2];
    int32_t a[TXT_ATTRWORDS];
    txt_settext(0, t[0], type, p, a, b, s, st);
    if (at != nullptr) {
      at[0] = p[0];
      at[1] = p[1];
    }
    return ascii(s);
  }
};

// The point where two lines (nx, ny, d, ...) meet.
void meet(const double* a, const double* b, double* p) {
  // Cramer's rule on nx x + ny y = d: (1, 0, 2) and (0, 1, 3) give det 1 and the point (2, 3).
  // Parallel lines must not be passed, as det would be 0.
  const double det = a[0] * b[1] - a[1] * b[0];
  p[0] = (a[2] * b[1] - b[2] * a[1]) / det;
  p[1] = (a[0] * b[2] - b[0] * a[2]) / det;
}

TEST_F(SymStub, InternalPlaceholderIsTwoTrianglesOfOneInch) {
  drwunits.upi = 25.4;
  ELEM_REF def{0, 0};
  int32_t st = -1;
  sym_stubint(7, 12, def, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(def.off, 0);
  EXPECT_EQ(el_getsubtype(def), 2);
  EXPECT_EQ(md_curhdl(), h) << "the previous model is current again";
  const std::vector<ELEM_REF> lines = members(def, 2);
  ASSERT_EQ(lines.size(), 6u);
  double v[6][5];
  for (int k = 0; k < 6; ++k) el_getpts(lines[static_cast<size_t>(k)], 5, 0, v[k]);
  for (int tri = 0; tri < 2; ++tri) {
    const double side = tri == 0 ? 25.4 : 12.7;
    double p[3][2];
    for (int k = 0; k < 3; ++k) meet(v[3 * tri + k], v[3 * tri + (k + 1) % 3], p[k]);
    for (int k = 0; k < 3; ++k) {
      const double len = std::hypot(p[k][0] - p[(k + 1) % 3][0], p[k][1] - p[(k + 1) % 3][1]);
      EXPECT_NEAR(len, side, 1e-4 * 25.4) << tri << " " << k;
      const double* l = v[3 * tri + k];
      EXPECT_NEAR(std::fabs(l[4] - l[3]), side, 1e-4 * 25.4);
    }
  }
  double at[2];
  EXPECT_EQ(text_of(def, at), "Symbol 7 member 12");
  EXPECT_NEAR(at[0], 0.75 * 25.4, 1e-5);
  EXPECT_NEAR(at[1], 0.25 * 25.4, 1e-5);
}

TEST_F(SymStub, ExternalPlaceholderNamesTheMissingModel) {
  drwunits.upi = 2.0;
  int32_t pos = 0, st = 0;
  sym_addmdlref(MD_SLOT_ALIAS, "PIPES", "VALVES", "GATE-3", pos, st);
  ASSERT_EQ(st, 0);
  ELEM_REF def{0, 0};
  sym_stubext(0, pos, def, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(text_of(def), "Missing PIPES/VALVES/GATE-3");
  const std::vector<ELEM_REF> c = members(def, 3);
  ASSERT_EQ(c.size(), 1u);
  double v[3];
  el_getpts(c[0], 3, 0, v);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 0.0);
  // The radius is one inch in drawing units, hence 2.0 with upi set to 2.0.
  EXPECT_EQ(v[2], 2.0);
  EXPECT_NE(el_getbit14(c[0]), 0);
  // With 0 as first argument the text names all three parts of the reference; with 7 it is message
  // 100, which gives the key and the last part.
  sym_stubext(7, pos, def, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(text_of(def), "Key 7 model GATE-3");
}

}  // namespace

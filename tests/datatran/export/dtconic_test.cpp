#include "datatran/export/dtconic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datatran/common/dtrptline.h"
#include "datatran/export/dtelrec.h"
#include "dtexp_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "modelfile/mfconic.h"
#include "regen/rgxfhelp.h"

using namespace dtexp_test;
using dtimp_test::word;

namespace {

using Conv = void (*)(const int32_t&, const int32_t&, const ELEM_REF&, const ELEM_INFO&, int32_t&,
                      int32_t&, int32_t&);

class DtConicTest : public DtExpTest {
 protected:
  int32_t recno = 0, count = 0;
  int32_t run(Conv conv, const ELEM_REF& e, int32_t code = 0) {
    int32_t st = -1;
    const ELEM_INFO info = info_of(e, count);
    recno = -1;
    conv(code, 800041, e, info, count, recno, st);
    return st;
  }
};

TEST_F(DtConicTest, StoredConicWithFourValuesGivesSixAndTheFormWord) {
  for (int longreal = 0; longreal <= 1; ++longreal) {
    SCOPED_TRACE(longreal);
    dt_recmodel();
    DTEXP.longreal = longreal;
    const ELEM_REF e = make(12, 3, {1.5, 2.5, 3.5, 4.5}, 8);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out12s3, e), 0);
    std::vector<uint32_t> want = record(0, 0, 10, 0, {0.0, 1.5, 2.5, 3.5, 4.5, 0.0}, longreal == 1);
    want[1] = 10;
    EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
    EXPECT_EQ(DTREC.fill, p + static_cast<int32_t>(want.size()));
  }
  // More values follow the inserted 0.0.
  dt_recmodel();
  const ELEM_REF f = make(12, 3, {1, 2, 3, 4, 5, 6}, 2);
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_out12s3, f), 0);
  std::vector<uint32_t> want = record(0, 2, 10, 0, {0, 1, 2, 3, 4, 0, 5, 6}, false);
  want[1] = 10;
  EXPECT_EQ(words(p, p + 9), want);
}

// The long form's precision extension: code -3, mode 3 and the coordinate count, and the
// low word of the record's data word j at the extension's data word j + 1 (the two leading
// integers have zero low words).
TEST_F(DtConicTest, PolylineInTheLongFormCarriesAPrecisionExtension) {
  for (int longreal = 0; longreal <= 1; ++longreal) {
    SCOPED_TRACE(longreal);
    dt_recmodel();
    DTEXP.longreal = longreal;
    DTEXP.view = 4;
    // An integer word, then two points.
    const ELEM_REF e = make(21, 0, {0.0, 1.5, 2.5, -3.5, 4.5}, 3);
    int32_t iw = 7;
    el_putints(e, 1, 0, &iw);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out21s0, e), 0);
    EXPECT_EQ(recno, p);
    const std::vector<double> xy = {1.5, 2.5, -3.5, 4.5};
    std::vector<uint32_t> want{hdrw(0, 3, 10, 4, 7), 49u, 7u};
    for (double v : xy) want.push_back(hs(v));
    if (longreal == 1) {
      want.push_back(hdrw(1, 5, 15, 4, 8));
      want.push_back(0xFFFD0304u);
      want.push_back(0u);
      want.push_back(0u);
      for (double v : xy) want.push_back(hl(v));
    }
    EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
    EXPECT_EQ(DTREC.fill, p + static_cast<int32_t>(want.size()));
  }
}

TEST_F(DtConicTest, RectangleBoxSeededFromItsFirstCorner) {
  struct {
    std::vector<double> v;
    int32_t font;
  } cases[] = {
      {{0, 1, 1, 5, 1, 5, 3, 1, 3}, 0},
      {{0, 20000, 20000, 20010, 20000, 20010, 20004, 20000, 20004}, 1},
      {{0, -20000, -20000, -19990, -20000, -19990, -19996, -20000, -19996}, 1},
      {{0, 1, 1, 5, 1, 5, 3, 1, 3}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v[1]);
    dt_recmodel();
    const ELEM_REF e = make(21, 1, c.v, c.font);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out21s1, e), 0);
    double lox = 1e300, hix = -1e300, loy = 1e300, hiy = -1e300;
    for (int k = 1; k < 9; k += 2) {
      lox = std::min(lox, c.v[k]);
      hix = std::max(hix, c.v[k]);
      loy = std::min(loy, c.v[k + 1]);
      hiy = std::max(hiy, c.v[k + 1]);
    }
    // The sign says filled (the filled font) or outline (every other font).
    const double hw = (hix - lox) / 2 * (c.font == -1 ? 1 : -1);
    EXPECT_EQ(words(p, p + 5),
              record(0, 3, 1, 0, {(lox + hix) / 2, (loy + hiy) / 2, hw, (hiy - loy) / 2}, false));
  }
}

TEST_F(DtConicTest, SketchLineFormWordCarriesTheScaleAndOneHundred) {
  DTEXP.longreal = 1;  // the sketch line is written in short reals all the same
  ELEM_REF e{0, 0};
  const double pts[6] = {1, 2, 3, 4, 5, 6};
  int32_t st = 0;
  pa_regcomp(1, e, 2.0, 3, pts, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(e.off, 0);
  double s = 0, got[8];
  int32_t n = 0;
  pa_getval(e, s, n, got, st);
  ASSERT_EQ(n, 3);
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_out21s2, e), 0);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(DTEXP.shortover, 0);
  int32_t font = 0;
  const ELEM_INFO info = info_of(e, font);
  std::vector<uint32_t> want = record(info.w[2], info.w[3], 10, 0,
                                      {0, got[0], got[1], got[2], got[3], got[4], got[5]}, false);
  want[1] = (hs(static_cast<float>(s) / 500.0f) & 0xFFFF0000u) | 100u;
  EXPECT_EQ(words(p, p + 8), want);
  // Only a negative code leaves it out.
  EXPECT_EQ(run(dt_out21s2, e, 1), 0);
  const int32_t q = DTREC.fill;
  EXPECT_EQ(run(dt_out21s2, e, -1), 0);
  EXPECT_EQ(DTREC.fill, q);
}

// The value of a hexadecimal real: its first word, and the second of the long form.
double hfpval(uint32_t hi, uint32_t lo = 0) {
  const double frac = std::ldexp(static_cast<double>(hi & 0xFFFFFFu), -24) +
                      std::ldexp(static_cast<double>(lo), -56);
  const double v = frac * std::pow(16.0, static_cast<int>((hi >> 24) & 0x7Fu) - 64);
  return (hi >> 31) != 0 ? -v : v;
}

TEST_F(DtConicTest, AssociativeConicWritesCentreLargerSemiAxisRangeAndSemiAxes) {
  // Centre, orthogonal semi-axes A and B (counter-clockwise), start and end angle.
  struct {
    double in[8];
    int32_t font, cls;
  } cases[] = {
      {{0, 0, 4, 0, 0, 2, 0.4, 2.2}, 0, 0},
      {{10, -3, 0, 1.5, -4, 0, 0.5, 3.0}, 3, 3},    // B the larger
      {{-5, 7.5, 3, 4, -2, 1.5, -1.0, 2.0}, 8, 0},  // turned; font 8 gives class 0
  };
  md_setflagbyte(md_recptr(h), 0, 1);  // a double-precision model: the long form carries it
  for (int longreal = 0; longreal <= 1; ++longreal) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.in[0] << " long " << longreal);
      dt_recmodel();
      DTEXP.longreal = longreal;
      DTEXP.view = 2;
      ELEM_REF e{0, 0};
      int32_t st = -1;
      mf_openel9(c.in, e, st);
      ASSERT_EQ(st, 0);
      el_setfont(c.font, e);
      const int32_t p = DTREC.fill;
      ASSERT_EQ(run(dt_out12s1, e), 0);
      EXPECT_EQ(recno, p);
      const double* g = c.in;
      const double larger = std::max(std::hypot(g[2], g[3]), std::hypot(g[4], g[5]));
      const std::vector<double> want = {g[0], g[1], larger, g[6], g[7], g[2], g[3], g[4], g[5]};
      // The header words as the test's encoder makes them; the values read back to within
      // the precision of their form (the recomputed geometry may differ in its last bits).
      int32_t n = 0;
      const std::vector<uint32_t> enc =
          record(info_of(e, n).w[2], c.cls, 4, 2, want, longreal == 1);
      const std::vector<uint32_t> got = words(p, p + static_cast<int32_t>(enc.size()));
      ASSERT_EQ(got.size(), enc.size());
      EXPECT_EQ(got[0], enc[0]);
      for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        const double tol = (longreal == 1 ? 1e-12 : 2e-6) * std::max(1.0, std::fabs(want[k]));
        const uint32_t lo = longreal == 1 ? got[k + 12] : 0u;
        EXPECT_NEAR(hfpval(got[k + 1], lo), want[k], tol);
      }
      if (longreal == 1) {
        EXPECT_EQ(got[10], enc[10]);
        EXPECT_EQ(got[11], enc[11]);
      }
      // No attribute words of their own: the record is all.
      EXPECT_EQ(DTREC.fill, p + static_cast<int32_t>(enc.size()));
    }
  }
}

TEST_F(DtConicTest, ConicWithoutItsConstructionIsReportedWithItsDescription) {
  const ELEM_REF e = make(12, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(run(dt_out12s1, e), 100);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  const std::string last = dt_rptlast();
  EXPECT_EQ(last.substr(0, 8), "DTR0026W");
  EXPECT_NE(last.find("conic, subtype 1"), std::string::npos);
}

TEST_F(DtConicTest, ShortDataBlocksAreRefused) {
  struct {
    Conv conv;
    int32_t type, sub;
    std::vector<double> v;
    int32_t count;  // the count the dispatcher passes, -1: the element's own
  } cases[] = {
      {dt_out12s3, 12, 3, {1, 2, 3}, -1},
      {dt_out12s3, 12, 3, {1, 2, 3, 4}, 6},  // a count past the block
      {dt_out21s0, 21, 0, {0, 1, 2}, 5},
      {dt_out21s1, 21, 1, {0, 1, 2, 3, 4, 5, 6, 7}, -1},
      {dt_out2000v, 2000, 0, {1, 2, 3, 4}, -1},
      {dt_out3006, 3006, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 5}, -1},
  };
  for (const auto& c : cases) {
    dt_recmodel();
    DTEXP.view = 3;  // the view element is written outside the main view only
    const ELEM_REF e = make(c.type, c.sub, c.v);
    int32_t st = -1;
    const ELEM_INFO info = info_of(e, count);
    if (c.count >= 0) count = c.count;
    c.conv(0, 800041, e, info, count, recno, st);
    EXPECT_EQ(st, DT_SHORTELEM) << c.type << "/" << c.sub;
    EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  }
}

}  // namespace

// Components of an exported dimension: end-mark codes, line, arc and text groups, the
// member order of mode 2 and the choice of the members that become components.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "annotation/txtquery.h"
#include "datatran/common/dtrpt.h"
#include "datatran/dt_hostmap.h"
#include "datatran/export/dtelrec.h"
#include "dtoutdim_fixture.h"

using namespace dtexp_test;
using namespace dtdim_test;

namespace {

// The host codes as the host's table gives them (-1: none in that mode).
const std::map<int32_t, std::array<int32_t, 3>> kMarks = {
    {0, {0, 0, 0}},      {38, {0, 0, 0}},     {1, {1, 1, 1}},      {2, {-1, -1, 17}},
    {3, {2, 2, 2}},      {4, {-1, -1, 18}},   {5, {-1, 9, 9}},     {7, {-1, 10, 10}},
    {9, {6, 6, 6}},      {10, {5, 5, 5}},     {11, {3, -1, -1}},   {12, {-1, 3, 3}},
    {14, {-1, 14, 14}},  {15, {-1, -1, 15}},  {16, {-1, 13, 13}},  {23, {-1, 11, 11}},
    {25, {-1, 12, 12}},  {41, {-1, -1, 130}}, {42, {-1, -1, 146}}, {45, {-1, -1, 138}},
    {50, {-1, -1, 3}},   {52, {-1, -1, 14}},  {53, {-1, -1, 15}},  {54, {-1, -1, 13}},
    {63, {-1, -1, 140}},
};

// Reads the single word at pos as a real. The conversion works on two words a value, so the lower
// one is passed as zero.
double real_at(int32_t pos) {
  const int32_t w = static_cast<int32_t>(dtimp_test::word(pos)), low = 0;
  double v = 0.0;
  dt_hfp2dbl(&w, &low, 1, &v);
  return v;
}

// The sign rule of the text angle over the component's first two values and parameters.
int32_t sign_rule(double u, double v, double t1, double t2) {
  // Zero counts as positive in each test. The parameters matter just when both values have the
  // same sign: (-0.7, -0.7) gives 1800 for parameters 0 and 4, but 0 for 4 and 0.
  if (u >= 0 && v < 0) return 1800;
  if (u < 0 && v >= 0) return 0;
  if (u >= 0 && v >= 0) return t1 <= t2 ? 0 : 1800;
  return t1 <= t2 ? 1800 : 0;
}

}  // namespace

TEST(DtOutEndMark, EveryMarkInTheThreeModes) {
  for (int32_t mode = 0; mode <= 2; ++mode) {
    // The range starts below zero and runs past the largest mark in the table, so that unlisted
    // marks are tried too. They must give status 9, just like a listed mark whose entry for the
    // mode is -1.
    for (int32_t mark = -2; mark <= 260; ++mark) {
      int32_t code = -5, st = -5;
      dt_endmark(mode, mark, code, st);
      auto it = kMarks.find(mark);
      const int32_t want = it == kMarks.end() ? -1 : it->second[static_cast<size_t>(mode)];
      if (want < 0) {
        EXPECT_EQ(st, 9) << mark << " mode " << mode;
      } else {
        EXPECT_EQ(st, 0) << mark << " mode " << mode;
        EXPECT_EQ(code, want) << mark << " mode " << mode;
      }
    }
  }
  int32_t code = 0, st = 0;
  dt_endmark(0, 11, code, st);
  EXPECT_EQ(std::make_pair(code, st), std::make_pair(3, 0));
  dt_endmark(1, 11, code, st);
  EXPECT_EQ(st, 9);
  dt_endmark(0, 12, code, st);
  EXPECT_EQ(st, 9);
}

// Helpers to write one line component and to build the words expected for it; the fixtures for
// texts and for the choice of members derive from it.
class DtOutDimComp : public DtOutDimTest {
 protected:
  // recno is where the last group written starts, and words counts the words of all groups written
  // by the call. apart is 0 when the companion was merged into the line and 1 when it still needs
  // a group of its own.
  struct Out {
    int32_t recno = 0, words = 0, apart = -1, status = -1;
  };
  Out lin(int32_t mode, const ELEM_REF& l, const ELEM_REF& comp, int32_t code, const ELEM_REF& d) {
    Out o;
    int32_t c = 0, cc = 0;
    ELEM_INFO li{}, ci{};
    el_unpackx(l, li, c);
    // A companion offset of 0 means none, and -1 and -2 are markers rather than elements. Nothing
    // can be unpacked for these, so the companion's information stays zero.
    if (comp.off > 0) el_unpackx(comp, ci, cc);
    dt_outdimlin(mode, 800108, l, li, c, comp, ci, cc, code, d, o.recno, o.words, o.apart,
                 o.status);
    return o;
  }
  // The first end's code takes the top byte, the second end's the next one and the extra mark the
  // third: endw(2, 1, 5) is 0x02010500.
  static uint32_t endw(uint32_t c1, uint32_t c2, uint32_t extra = 0) {
    return (c1 << 24) | (c2 << 16) | (extra << 8);
  }
  // A line group as the host reads it: header, five short reals, end-mark word, X.
  static std::vector<uint32_t> group(int32_t view, const std::vector<double>& v, uint32_t end,
                                     const double* x = nullptr) {
    std::vector<uint32_t> w = record(1, 1, 2, view, v, false);
    // The header is built anew because its length has to count the words appended below: 1 + 5 + 1
    // = 7, or 8 with X.
    w[0] = hdrw(1, 1, 2, view, x != nullptr ? 8 : 7);
    w.push_back(end);
    if (x != nullptr) w.push_back(hs(*x));
    return w;
  }
};

// Mark 0 has host code 0 in the table, but at the first end of a line of role 2 or 3 it goes out
// as 4. The second end follows the table: mark 5 in mode 1 is 9.
TEST_F(DtOutDimComp, ExtensionLineWithoutFirstMarkGetsCode4) {
  const ELEM_REF d = dim(3015, 1, {});
  for (int32_t role : {2, 3}) {
    const ELEM_REF l = line(role, 1.0, 0.0, 2.0, 0.0, 6.0, 0, 5);
    const int32_t p = DTREC.fill;
    const Out o = lin(1, l, ELEM_REF{0, 0}, 1, d);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.recno, p);
    EXPECT_EQ(o.words, 7);
    EXPECT_EQ(words(p, p + 7), group(20, vals(l), endw(4, 9)));
  }
}

// Status 10 means that the component cannot be held. The fill position must not have moved, so no
// partial group is left in the record.
TEST_F(DtOutDimComp, Role4LineWithArrowNeedsACompanion) {
  const ELEM_REF d = dim(3015, 1, {});
  const int32_t p = DTREC.fill;
  const Out o = lin(0, line(4, 0.0, 1.0, 2.0, 0.0, 6.0, 3, 0), ELEM_REF{0, 0}, 1, d);
  EXPECT_EQ(o.status, 10);
  EXPECT_EQ(DTREC.fill, p);
}

TEST_F(DtOutDimComp, HorizontalRole5LineSplitByMarkerMinus2) {
  const ELEM_REF d = dim(3016, 1, {});
  const ELEM_REF l = line(5, 0.0, 1.0, 3.0, 1.0, 9.0, 3, 10);
  const int32_t p = DTREC.fill;
  const Out o = lin(0, l, ELEM_REF{h, -2}, 17, d);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.words, 14);
  // Two groups of seven words were written, and recno names the second. Code that appends to the
  // component therefore continues the last group.
  EXPECT_EQ(o.recno, p + 7);
  // The split lies a little past the middle: (1 + 9) / 2 + 0.15039 = 5.15039. The offset has to be
  // a float widened to double, since the words are compared exactly. Both end marks stay with the
  // first group, and the second has an end-mark word of 0.
  const double tm = (1.0 + 9.0) * 0.5 + static_cast<double>(0.15039f);
  std::vector<uint32_t> want = group(40, {0.0, 1.0, 3.0, 1.0, tm}, endw(2, 5));
  const std::vector<uint32_t> rest = group(50, {0.0, 1.0, 3.0, tm, 9.0}, 0);
  want.insert(want.end(), rest.begin(), rest.end());
  EXPECT_EQ(words(p, p + 14), want);
  // A line that is not horizontal is one group.
  const Out q = lin(0, line(5, 1.0, 0.0, 3.0, 1.0, 9.0), ELEM_REF{h, -2}, 17, d);
  EXPECT_EQ(q.words, 7);
}

TEST_F(DtOutDimComp, MarkerMinus1PlacesTheExtraMarkAtTheDimensionsX) {
  const ELEM_REF d = dim(3016, 1, {});
  // The first value of this property is the x coordinate at which the extra mark is to stand.
  put_double(d, 103, 0, {4.5, 1.0});
  const double nx = 0.6, ny = 0.8, dd = 2.0;
  const ELEM_REF l = line(4, nx, ny, dd, -3.0, 7.0, 1, 0);
  for (int32_t code : {12, 13}) {
    const int32_t p = DTREC.fill;
    const Out o = lin(0, l, ELEM_REF{h, -1}, code, d);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.words, 8);
    EXPECT_EQ(dtimp_test::word(p + 6), endw(1, 0, 4));
    // The point of the line at X has the x coordinate of the property.
    const double X = real_at(p + 7);
    // The line's x at parameter t is 1.2 + 0.8 t, so x = 4.5 lies at t = 4.125, which is what code
    // 12 writes. Code 13 mirrors the start parameter -3 about that point: 2 * 4.125 + 3 = 11.25,
    // where x is 10.2.
    const double want =
        code == 12 ? 4.5 : nx * dd + ny * (-3.0 - 2.0 * (-3.0 - (4.5 - dd * nx) / ny));
    EXPECT_NEAR(nx * dd + ny * X, want, 1e-5) << code;
  }
  // A line along the x axis has no such point: the component cannot be held.
  const ELEM_REF flat = line(4, 1.0, 0.0, 2.0, -3.0, 7.0, 1, 0);
  // The parameter comes from a division by ny. With ny at 0 or 1e-9 the x coordinate hardly
  // changes along the line, so no usable parameter exists, and a tiny ny must be refused like an
  // exact zero.
  for (double ny0 : {0.0, 1e-9}) {
    const ELEM_REF f =
        ny0 == 0.0 ? flat : line(4, std::sqrt(1 - ny0 * ny0), ny0, 2.0, -3.0, 7.0, 1, 0);
    const int32_t p = DTREC.fill;
    const Out o = lin(0, f, ELEM_REF{h, -1}, 12, d);
    EXPECT_EQ(o.status, 10) << ny0;
    EXPECT_EQ(DTREC.fill, p);
    // The eight words the group would have taken must read zero as well, so the next record to
    // start here finds no leftovers.
    EXPECT_EQ(words(p, p + 8), std::vector<uint32_t>(8, 0u));
  }
}

TEST_F(DtOutDimComp, CollinearCompanionOfCode12LineIsAbsorbed) {
  const ELEM_REF d = dim(3016, 9, {});
  const ELEM_REF dl = line(1, 0.0, 1.0, 5.0, 0.0, 10.0, 3, 3);
  const ELEM_REF r4 = line(4, 0.0, 1.0, 5.0, 10.0, 13.0, 0, 0);
  const int32_t p = DTREC.fill;
  const Out o = lin(0, dl, r4, 12, d);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.apart, 0);
  EXPECT_EQ(o.words, 8);
  const double x = 10.0;
  // The merged line runs from the dimension line's start, 0, to the companion's end, 13. X keeps
  // the old joint at 10, with 4 as the extra mark. The second end follows the companion's mark 0,
  // so the dimension line's own second mark does not appear.
  EXPECT_EQ(words(p, p + 8), group(40, {0.0, 1.0, 5.0, 0.0, 13.0}, endw(2, 0, 4), &x));
  // A companion that is not parallel stays apart.
  const Out q = lin(0, dl, line(4, 1.0, 0.0, 5.0, 10.0, 13.0), 12, d);
  // A companion left apart adds neither range nor X, so the line keeps the plain length of 7.
  EXPECT_EQ(q.apart, 1);
  EXPECT_EQ(q.words, 7);
}

TEST_F(DtOutDimComp, Code13And16Companions) {
  const ELEM_REF d = dim(3016, 1, {});
  // Code 13: the line runs on to the companion's end and takes its second mark; the line's
  // own second mark stands at the old end.
  const ELEM_REF dl = line(1, 0.0, 1.0, 5.0, 0.0, 10.0, 3, 10);
  const ELEM_REF c = line(4, 0.0, 1.0, 5.0, 10.0, 13.0, 0, 1);
  int32_t p = DTREC.fill;
  Out o = lin(0, dl, c, 13, d);
  ASSERT_EQ(o.status, 0);
  double x = 10.0;
  // Mark 3 gives 2 at the start, the companion's mark 1 gives 1 at the new end 13, and the line's
  // own mark 10 gives the extra code 5 at X = 10.
  EXPECT_EQ(words(p, p + 8), group(40, {0.0, 1.0, 5.0, 0.0, 13.0}, endw(2, 1, 5), &x));
  // Code 16, a vertical line with a companion running against it: the companion's range
  // is taken over and the two ends change places.
  const ELEM_REF v = line(1, 1.0, 0.0, 5.0, 0.0, 10.0, 3, 10);
  // This normal points the other way, so the signs of its parameters flip against those of v: -10
  // and -13 are the points (5, -10) and (5, -13), which v reaches at 10 and 13. Joined without the
  // flip, the range would run backwards.
  const ELEM_REF back = line(4, -1.0, 0.0, -5.0, -10.0, -13.0);
  p = DTREC.fill;
  o = lin(0, v, back, 16, d);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.apart, 0);
  // The marks 3 and 10 of v have the codes 2 and 5 and appear here as (5, 2), although the
  // parameters still rise from 0 to 13.
  EXPECT_EQ(words(p, p + 7), group(10, {1.0, 0.0, 5.0, 0.0, 13.0}, endw(5, 2)));
  // The same with a companion of subtype 12: view field 15 and the extra mark at the pair.
  const ELEM_REF back12 = line(12, -1.0, 0.0, -5.0, -10.0, -13.0);
  p = DTREC.fill;
  o = lin(0, v, back12, 16, d);
  ASSERT_EQ(o.status, 0);
  x = 10.0;
  // The range is again 0 to 13, but the second end now gets code 4, and code 2 of the line's first
  // mark moves into the extra byte, with X at the joint 10.
  EXPECT_EQ(words(p, p + 8), group(15, {1.0, 0.0, 5.0, 0.0, 13.0}, endw(5, 4, 2), &x));
}

TEST_F(DtOutDimComp, ArcWithCompanion) {
  const ELEM_REF a = arc(3, 1.0, 2.0, 3.0, 0.5, 1.0, 3, 10);
  const ELEM_REF c = arc(4, 1.0, 2.0, 3.0, 1.0, 2.0, 0, 1);
  int32_t c1 = 0, c2 = 0, p = DTREC.fill, recno = 0, st = -1;
  ELEM_INFO ai{}, ci{};
  el_unpackx(a, ai, c1);
  el_unpackx(c, ci, c2);
  dt_outdimarc(2, 800119, a, ai, c1, c, ci, recno, st);
  ASSERT_EQ(st, 0);
  // Both arcs lie on one circle and meet at angle 1, so the group covers 0.5 to 2. It takes the
  // first mark of the arc and the second of the companion. The arc's own mark 10 at the joint is
  // dropped: unlike a line of code 13, this group has no extra mark or X.
  std::vector<uint32_t> w = record(1, 1, 3, 10, {1.0, 2.0, 3.0, 0.5, 2.0}, false);
  w[0] = hdrw(1, 1, 3, 10, 7);
  w.push_back(endw(2, 1));
  EXPECT_EQ(words(p, p + 7), w);
  // A mode outside 0 to 2 only reports.
  p = DTREC.fill;
  dt_outdimarc(3, 800119, a, ai, c1, c, ci, recno, st);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines().back(), 800157);
}

class DtOutDimLbl : public DtOutDimComp {
 protected:
  // The text group of t against the component comp of d; its attribute word.
  uint32_t attr_word(const ELEM_REF& d, const ELEM_REF& t, const ELEM_REF& comp, int32_t mode = 0) {
    // The component has to be written first, because dt_outdimlbl extends that group with the
    // text. The line takes words 0 to 6, so the text part starts at word 7 with the size, and word
    // 8 is the attribute word.
    const Out o = lin(mode, comp, ELEM_REF{0, 0}, 1, d);
    EXPECT_EQ(o.status, 0);
    int32_t rec = o.recno, n = 0, st = -1;
    dt_outdimlbl(d, t, comp, rec, mode, n, st);
    EXPECT_EQ(st, 0);
    return dtimp_test::word(o.recno + 8);
  }
  // The upper half of the attribute word is the angle in tenths of a degree, so 1800 is half a
  // turn.
  static int32_t angle_of(uint32_t w) { return static_cast<int32_t>(w >> 16); }
  // The direction angle in tenths of a degree of a line of normal (cos, sin) of degrees.
  ELEM_REF normal_line(double degrees, double t1, double t2) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    return line(1, std::cos(r), std::sin(r), 1.0, t1, t2);
  }
};

TEST_F(DtOutDimLbl, AngleCodesOverTheSignRuleAndItsThresholds) {
  const ELEM_REF d = dim(3021, 1, {});
  const ELEM_REF t = text("5", 1.0, 1.0);
  // Direction (ny, -nx) of a normal at theta degrees runs at theta - 90.
  for (double theta : {180.05, 180.15, 225.0, 300.0, 45.0, 135.0, 389.85, 389.95, 359.0}) {
    // Each normal is tried with its parameters in both orders, because the sign rule depends on
    // them when both normal values have the same sign. At 225 degrees the direction is 135
    // degrees, A is 1350, and the expected angle is 1800 for (0, 4) but 0 for (4, 0).
    for (auto [t1, t2] : {std::pair{0.0, 4.0}, {4.0, 0.0}}) {
      const ELEM_REF l = normal_line(theta, t1, t2);
      const std::vector<double> v = vals(l);
      double a = std::atan2(-v[0], v[1]) * 180.0 / 3.14159265358979323846;
      if (a < 0) a += 360.0;
      const int32_t A = static_cast<int32_t>(std::lround(a * 10.0));
      int32_t want = 0;
      // An exactly vertical line has to be settled before the range test. Normal (1, 0) gives A =
      // 2700, which is inside the range, and with parameters 0 and 4 the sign rule would answer 0
      // instead of 1800.
      if (v[1] == 0.0 && (v[0] == 1.0 || v[0] == -1.0))
        want = v[0] == 1.0 ? 1800 : 0;
      else if (A >= 901 && A <= 2999)
        want = sign_rule(v[0], v[1], t1, t2);
      EXPECT_EQ(angle_of(attr_word(d, t, l)), want) << theta << " A " << A << " t1 " << t1;
    }
  }
  // A vertical line of a linear dimension.
  EXPECT_EQ(angle_of(attr_word(d, t, line(1, 1.0, 0.0, 1.0, 0.0, 4.0))), 1800);
  EXPECT_EQ(angle_of(attr_word(d, t, line(1, -1.0, 0.0, 1.0, 0.0, 4.0))), 0);
  // Types 3015 and 3020 turn the text over between 901 and 2700; 3016 counts the other way.
  const ELEM_REF d15 = dim(3015, 1, {}), d16 = dim(3016, 1, {});
  for (double theta : {180.05, 180.15, 360.0, 359.95, 360.05}) {
    const ELEM_REF l = normal_line(theta, 0.0, 4.0);
    const std::vector<double> v = vals(l);
    double a = std::atan2(-v[0], v[1]) * 180.0 / 3.14159265358979323846;
    if (a < 0) a += 360.0;
    const int32_t A = static_cast<int32_t>(std::lround(a * 10.0));
    EXPECT_EQ(angle_of(attr_word(d15, t, l)), A >= 901 && A <= 2700 ? 1800 : 0) << theta;
    // For example, theta 360 gives A = 2700 and so 900 for type 3016. Zero is kept apart, since
    // 3600 - 0 would name a full turn instead of 0.
    EXPECT_EQ(angle_of(attr_word(d16, t, l)), A == 0 ? 0 : 3600 - A) << theta;
  }
}

TEST_F(DtOutDimLbl, ApproximatedDimensionTakesTheKeptAttributeWord) {
  const ELEM_REF d = dim(3016, 1, {});
  const ELEM_REF t = text("5", 1.0, 1.0);
  // The kept record holds the dimension type and then the attribute word. No component values are
  // kept yet, so the word goes out unchanged, its angle 0x0708 = 1800 included, although the
  // line's own direction would give type 3016 a different angle.
  put_int(d, 33000, 0, {3016, 0x07080123});
  DTEXP.approxret = 1;
  EXPECT_EQ(attr_word(d, t, normal_line(200.0, 0.0, 4.0)), 0x07080123u);
  // With the kept component's values differing, the angle is computed again with the
  // thresholds 900 and 3000.
  put_double(d, 33000, 1, {9.0, 9.0, 0.0, 0.0, 0.0});
  for (double theta : {180.0, 179.95, 390.0, 390.05, 225.0}) {
    const ELEM_REF l = normal_line(theta, 0.0, 4.0);
    const std::vector<double> v = vals(l);
    double a = std::atan2(-v[0], v[1]) * 180.0 / 3.14159265358979323846;
    if (a < 0) a += 360.0;
    const int32_t A = static_cast<int32_t>(std::lround(a * 10.0));
    // Here 900 and 3000 themselves still go through the sign rule, whereas the range for a
    // dimension that is not approximated starts at 901 and ends at 2999.
    const int32_t want = A < 900 || A > 3000 ? 0 : sign_rule(v[0], v[1], 0.0, 4.0);
    const uint32_t w = attr_word(d, t, l);
    EXPECT_EQ(angle_of(w), want) << theta << " A " << A;
    // Recomputing replaces the angle half alone; the lower half still comes from the kept word.
    EXPECT_EQ(w & 0xFFFFu, 0x0123u);
  }
}

TEST_F(DtOutDimLbl, FontAbove255TakesTheDefaultFont) {
  int32_t block[DT_PARMWORDS] = {};
  // Entry 7 of this parameter block is the default font that a number too large for the one-byte
  // font field falls back to.
  block[7] = 7;
  dt_parmblk(3, block);
  txtparm.dflt8flag = 1;  // a default font is set
  int32_t attr[14] = {};
  attr[7] = 300;
  attr[12] = -15;
  attr[13] = 2;
  // Font 300 becomes 7 in the low byte, the 2 goes into the byte above it, and -15 fills the upper
  // half as the 16-bit value 0xFFF1. A font of 255 still fits and is kept, as the last check
  // shows.
  EXPECT_EQ(static_cast<uint32_t>(dt_dimlblfont(attr)), (0xFFF1u << 16) | (2u << 8) | 7u);
  attr[7] = 255;
  EXPECT_EQ(static_cast<uint32_t>(dt_dimlblfont(attr)) & 0xFFu, 255u);
}

TEST_F(DtOutDimLbl, Type3022TextLosesItsTrailingTolerancePart) {
  const ELEM_REF l = line(1, 0.0, 1.0, 1.0, 0.0, 4.0);
  // Writes a text made of the given units against a line and returns its character words, which
  // start at word 11 of the group. The group is 7 words of line plus n words of text, hence the
  // end at 7 + n. st hands back the status of dt_outdimlbl.
  auto text_words = [&](int32_t type, const std::vector<TEXT16>& s, int32_t& st) {
    const ELEM_REF d = dim(type, 1, {});
    const double o[2] = {1.0, 1.0};
    TXT_ATTRW r{};
    txt_setreal(r.data(), 0, 0.5f);
    ELEM_REF t{0, 0};
    st = -1;
    // The length is in bytes, two for each unit, and leaves out the closing TX_END.
    txt_mkrecord(10, o, r, static_cast<int32_t>(2 * (s.size() - 1)), s.data(), t, st);
    EXPECT_EQ(st, 0);
    const Out o1 = lin(0, l, ELEM_REF{0, 0}, 1, d);
    int32_t rec = o1.recno, n = 0;
    dt_outdimlbl(d, t, l, rec, 0, n, st);
    return words(o1.recno + 11, o1.recno + 7 + n);
  };
  const TEXT16 one = TEXT16::of('1'), two = TEXT16::of('2'), tol = TEXT16::of(0xF714);
  int32_t st = -1;
  const std::vector<uint32_t> plain = text_words(3022, {one, two, TX_END}, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(text_words(3022, {one, two, tol, TX_END}, st), plain);
  EXPECT_EQ(st, 0);
  // Another type keeps the unit, which goes out in its host form of two bytes.
  const dthostmap::Table sb = dthostmap::read("UCS-2", "ZEL-037");
  const dthostmap::Bytes f = sb.unit(0xF714);
  ASSERT_EQ(f.size(), 2u);
  const std::vector<uint32_t> kept = text_words(3016, {one, two, tol, TX_END}, st);
  EXPECT_EQ(st, 0);
  ASSERT_FALSE(kept.empty());
  // Characters are packed from the top byte down, four to a word. The two single-byte digits and
  // the two bytes of the kept unit fill the first word exactly.
  EXPECT_EQ(kept[0], uint32_t{sb.unit('1')[0]} << 24 | uint32_t{sb.unit('2')[0]} << 16 |
                         uint32_t{f[0]} << 8 | f[1]);
  EXPECT_EQ(report_text().find(msgtext(800282)), std::string::npos);
  // A unit that no host set holds is replaced alone and listed: the dimension's text goes out
  // with the rest of its characters, and the report names no dimension pass.
  const TEXT16 none = TEXT16::of(0x0E01);
  // This must hold for the case to mean anything: if the host table had an entry for the unit,
  // nothing would be replaced.
  ASSERT_TRUE(sb.unit(0x0E01).empty());
  const std::vector<uint32_t> replaced = text_words(3016, {one, none, two, TX_END}, st);
  EXPECT_EQ(st, 0);
  ASSERT_FALSE(replaced.empty());
  // The digits stand in the first and third bytes, so the replacement between them takes exactly
  // one byte. Its value is not checked.
  EXPECT_EQ(replaced[0] >> 24, uint32_t{sb.unit('1')[0]});
  EXPECT_EQ((replaced[0] >> 8) & 0xFFu, uint32_t{sb.unit('2')[0]});
  EXPECT_GE(dt_unconvcount(), 1);
  EXPECT_EQ(report_text().find("dimension pass"), std::string::npos);
}

TEST_F(DtOutDimLbl, TextAgainstNeitherLineNorArc) {
  const ELEM_REF d = dim(3016, 1, {});
  const ELEM_REF t = text("5", 1.0, 1.0);
  int32_t rec = 0, n = 0, st = -1;
  // The text itself is passed as the component, which is neither a line nor an arc. That gives
  // status 1 and no words.
  dt_outdimlbl(d, t, t, rec, 0, n, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(n, 0);
}

TEST_F(DtOutDimComp, MemberOrderOfMode2) {
  // The fourth value of a line is its start parameter, the sort key within a role. For role 2 the
  // keys are a = 5 and b = c = e = 2; for role 3 both f and g have 1. The input mixes the roles so
  // that grouping is tested along with sorting.
  const ELEM_REF dl = line(1, 0.0, 1.0, 0.0, 0.0, 1.0);
  const ELEM_REF a = line(2, 1.0, 0.0, 0.0, 5.0, 6.0), b = line(2, 1.0, 0.0, 1.0, 2.0, 6.0);
  const ELEM_REF c = line(2, 1.0, 0.0, 2.0, 2.0, 6.0), e = line(2, 1.0, 0.0, 3.0, 2.0, 6.0);
  const ELEM_REF f = line(3, 1.0, 0.0, 4.0, 1.0, 6.0), g = line(3, 1.0, 0.0, 5.0, 1.0, 6.0);
  const ELEM_REF t = text("1", 0.0, 0.0);
  const ELEM_REF in[8] = {a, f, b, dl, c, g, e, t};
  ELEM_REF out[8];
  int32_t st = -1;
  dt_dimorder(in, 8, out, st);
  EXPECT_EQ(st, 0);
  // Others first; then keys ascending: the first pick takes the first of the equal keys
  // (b), later picks the last scanned (e, then c); the second side likewise.
  const std::vector<int32_t> want = {dl.off, t.off, b.off, e.off, c.off, a.off, g.off, f.off};
  std::vector<int32_t> got;
  // Elements are compared by offset, which identifies them because they all lie in one model. Note
  // that g is expected before f although f comes first in the input.
  for (const ELEM_REF& r : out) got.push_back(r.off);
  EXPECT_EQ(got, want);
}

// Builds whole dimensions and walks the groups that dt_outdimcomp appends for them, to see which
// members were chosen.
class DtOutDimChoice : public DtOutDimComp {
 protected:
  ELEM_REF dl{0, 0}, tx{0, 0};
  std::vector<ELEM_REF> side1, side2;
  // A dimension line at y = 5 from x = 0 to 10 with its text, and per_side extension lines on each
  // side, listed alternately. The member fields are refilled on each call, so side1 and side2
  // describe the latest dimension.
  ELEM_REF horizontal(int32_t type, int32_t kind, int32_t per_side) {
    dl = seg(1, 0.0, 5.0, 10.0, 5.0, 3, 3);
    tx = text("10", 5.0, 5.5);
    std::vector<ELEM_REF> m{dl, tx};
    side1.clear();
    side2.clear();
    for (int32_t k = 0; k < per_side; ++k) {
      // Start parameters rising in member order.
      side1.push_back(seg(2, -1.0 * k, 0.1 * k, -1.0 * k, 6.0));
      side2.push_back(seg(3, 10.0 + k, 0.1 * k, 10.0 + k, 6.0));
      m.push_back(side1.back());
      m.push_back(side2.back());
    }
    return dim(type, kind, m);
  }
  struct Res {
    int32_t words = 0, nlines = 0, status = -1, start = 0;
    std::vector<int32_t> lines;
  };
  Res comp(int32_t mode, const ELEM_REF& d, int32_t code, int32_t side = 0) {
    Res r;
    r.start = DTREC.fill;
    // The list has room for an entry of DT_LISTWORDS words for each of DT_DIMMEMBERS members,
    // whatever number is reported back in nlines.
    r.lines.assign(DT_DIMMEMBERS * DT_LISTWORDS, 0);
    dt_outdimcomp(mode, 800018, d, code, r.words, r.lines.data(), r.nlines, side, r.status);
    return r;
  }
  // The component groups from start on: (view field, length) each.
  static std::vector<std::pair<int32_t, int32_t>> groups(int32_t start, int32_t end) {
    std::vector<std::pair<int32_t, int32_t>> g;
    for (int32_t p = start; p < end;) {
      const std::vector<int32_t> f = fields(p);
      g.emplace_back(f[DT_HLAYER], f[DT_HLEN]);
      // A header with length 0 would keep the walk on the same spot for ever, so each step is at
      // least one word.
      p += std::max(f[DT_HLEN], 1);
    }
    return g;
  }
};

TEST_F(DtOutDimChoice, Mode0OneExtensionLinePerSide) {
  const ELEM_REF d = horizontal(3015, 1, 2);
  const Res r = comp(0, d, 1);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.start + r.words, DTREC.fill);
  const auto g = groups(r.start, DTREC.fill);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].first, 10);
  EXPECT_GT(g[0].second, 11);  // the dimension line with the text
  EXPECT_EQ(g[1], std::make_pair(20, 7));
  EXPECT_EQ(g[2], std::make_pair(20, 7));
  ASSERT_EQ(r.nlines, 2);
  // Each entry is the model, the element offset and a flag. Index 1 of each side is the line with
  // the larger start parameter, 0.1 against 0; it is not written in mode 0 but listed with flag 1.
  EXPECT_EQ(std::vector<int32_t>(r.lines.begin(), r.lines.begin() + 6),
            (std::vector<int32_t>{h, side1[1].off, 1, h, side2[1].off, 1}));
}

TEST_F(DtOutDimChoice, Mode2AllExtensionLinesTheFurtherOnesShortened) {
  const ELEM_REF d = horizontal(3015, 1, 2);
  const Res r = comp(2, d, 1);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.start + r.words, DTREC.fill);
  const auto g = groups(r.start, DTREC.fill);
  ASSERT_EQ(g.size(), 5u);
  EXPECT_EQ(g[1], std::make_pair(20, 7));
  // The further line of each side is written with view field 30 and loses its end-mark word, which
  // brings 7 words down to 6. It is listed as well, but with flag 0 where mode 0 has 1.
  EXPECT_EQ(g[2], std::make_pair(30, 6));
  EXPECT_EQ(g[3], std::make_pair(20, 7));
  EXPECT_EQ(g[4], std::make_pair(30, 6));
  ASSERT_EQ(r.nlines, 2);
  EXPECT_EQ(std::vector<int32_t>(r.lines.begin(), r.lines.begin() + 6),
            (std::vector<int32_t>{h, side1[1].off, 0, h, side2[1].off, 0}));
  // The shortened group keeps its five values.
  int32_t p = r.start + g[0].second + g[1].second;
  const std::vector<uint32_t> w = record(1, 1, 2, 30, vals(side1[1]), false);
  EXPECT_EQ(words(p, p + 6),
            (std::vector<uint32_t>{hdrw(1, 1, 2, 30, 6), w[1], w[2], w[3], w[4], w[5]}));
}

TEST_F(DtOutDimChoice, ConicMemberGivesNothing) {
  const ELEM_REF d = horizontal(3015, 1, 1);
  const ELEM_REF c = make(12, 1, {0.0, 0.0, 1.0, 0.0, 1.0});
  int32_t st = 0;
  el_insrels(d, 1, -1, &c, st);
  const Res r = comp(0, d, 1);
  EXPECT_EQ(r.status, 0);
  // One conic member stops the whole dimension: no words are written even for its line and text,
  // yet the status stays 0.
  EXPECT_EQ(r.words, 0);
  EXPECT_EQ(DTREC.fill, r.start);
}

TEST_F(DtOutDimChoice, DatumTextNearTheFirstSideHandlesOnlyThatSide) {
  dl = seg(1, 0.0, 5.0, 10.0, 5.0, 3, 3);
  const ELEM_REF a = seg(2, 0.0, 0.0, 0.0, 6.0), b = seg(3, 10.0, 0.0, 10.0, 6.0);
  // The text sits just beyond the end (0, 6) of the first extension line and far from the
  // dimension line's middle, so it goes with that extension line. The dimension line's group keeps
  // its bare 7 words.
  tx = text("0", 0.2, 6.3);
  const ELEM_REF d = dim(3015, 4, {dl, tx, a, b});
  const Res r = comp(0, d, 9, 0);
  ASSERT_EQ(r.status, 0);
  const auto g = groups(r.start, DTREC.fill);
  // The dimension line, then the datum line with its text; the second side is left alone.
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0], std::make_pair(10, 7));
  EXPECT_EQ(g[1].first, 20);
  EXPECT_GT(g[1].second, 11);
  EXPECT_EQ(r.nlines, 0);
  int32_t rn = 0, hs_ = 0;
  dt_handled(b, rn, hs_);
  EXPECT_EQ(hs_, 1);  // not written
}

TEST_F(DtOutDimChoice, AngleDimensionReversesExtensionLinesThatConverge) {
  const ELEM_REF a = seg(2, -10.0, 0.0, -1.0, 0.0), b = seg(3, 10.0, 0.0, 1.0, 0.0);
  const ELEM_REF dlarc = arc(3, 0.0, 0.0, 5.0, 0.0, 3.0);
  // The values have to be taken before the call, because the reversal changes the elements in the
  // model and not just the exported words.
  const std::vector<double> va = vals(a), vb = vals(b);
  const ELEM_REF d = dim(3021, 8, {dlarc, a, b});
  const Res r = comp(0, d, 7);
  ASSERT_EQ(r.status, 0);
  // Negating the normal and the distance and swapping the negated parameters keeps the same points
  // but turns the direction. Line a runs from (-10, 0) to (-1, 0) with parameters -10 and -1;
  // afterwards 1 is the point (-1, 0) and 10 is (-10, 0), so it leads away from the arc's centre.
  EXPECT_EQ(vals(a), (std::vector<double>{-va[0], -va[1], -va[2], -va[4], -va[3]}));
  EXPECT_EQ(vals(b), (std::vector<double>{-vb[0], -vb[1], -vb[2], -vb[4], -vb[3]}));
  // Lines that spread apart are left as they are.
  const ELEM_REF c = seg(2, -1.0, 0.0, -10.0, 0.0), e = seg(3, 1.0, 0.0, 10.0, 0.0);
  const std::vector<double> vc = vals(c);
  comp(0, dim(3021, 8, {arc(3, 0.0, 0.0, 5.0, 0.0, 3.0), c, e}), 7);
  EXPECT_EQ(vals(c), vc);
}

TEST_F(DtOutDimChoice, MembersBeyondTheHundredthAreIgnored) {
  std::vector<ELEM_REF> m{seg(1, 0.0, 5.0, 10.0, 5.0, 3, 3)};
  for (int k = 0; k < 99; ++k) m.push_back(seg(2, -1.0 * k, 0.0, -1.0 * k, 6.0));
  // A conic among the first hundred members would leave the dimension without any words, so a
  // result above zero shows that this one was not looked at. The cut is reported by message
  // 800304.
  m.push_back(make(12, 1, {0.0, 0.0, 1.0, 0.0, 1.0}));  // the 101st
  const ELEM_REF d = dim(3015, 1, m);
  const Res r = comp(0, d, 1);
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(r.words, 0);
  EXPECT_EQ(lines().back(), 800304);
}

TEST_F(DtOutDimChoice, Mode2Role4LineOfALinearDimensionCannotBePlaced) {
  const ELEM_REF d = horizontal(3016, 1, 1);
  // This line continues the dimension line past its first end, from (0, 5) to (-3, 5).
  const ELEM_REF r4 = seg(4, 0.0, 5.0, -3.0, 5.0);
  int32_t st = 0;
  el_insrels(d, 1, -1, &r4, st);
  EXPECT_EQ(comp(2, d, 16).status, 10);
  // Mode 0 writes it.
  EXPECT_EQ(comp(0, d, 1).status, 0);
}

TEST_F(DtOutDimLbl, StandardSizeOptionOfTheApproximatedForm) {
  const ELEM_REF d = dim(3016, 1, {});
  const ELEM_REF t = text("5", 1.0, 1.0, 0.5f);
  const ELEM_REF l = line(1, 0.0, 1.0, 1.0, 0.0, 4.0);
  // Returns word 7 of the group, the text size. A size equal to the standard one goes out as 0 in
  // mode 2, while mode 0 still writes it; sizealways turns the shortcut off, and a standard size
  // of 0.75 does not match the text's 0.5.
  auto size_word = [&](int32_t mode) {
    const Out o = lin(mode, l, ELEM_REF{0, 0}, 16, d);
    int32_t rec = o.recno, n = 0, st = -1;
    dt_outdimlbl(d, t, l, rec, mode, n, st);
    EXPECT_EQ(st, 0);
    return dtimp_test::word(o.recno + 7);
  };
  DTEXP.sizeopt = 1;
  DTEXP.stdtxtsize = 0.5;
  EXPECT_EQ(size_word(2), 0u);
  EXPECT_EQ(size_word(0), hs(0.5));
  DTEXP.sizealways = 1;
  EXPECT_EQ(size_word(2), hs(0.5));
  DTEXP.sizealways = 0;
  DTEXP.stdtxtsize = 0.75;
  EXPECT_EQ(size_word(2), hs(0.5));
}

TEST_F(DtOutDimLbl, Mode2DropsTheSeparatorsOfThreePartTexts) {
  const ELEM_REF l = line(1, 0.0, 1.0, 1.0, 0.0, 4.0);
  const TEXT16 sep = TEXT16::of(0xF701), one = TEXT16::of('1'), two = TEXT16::of('2');
  // The parameter want is the status expected of dt_outdimlbl. The words returned are the
  // characters alone, so texts can be compared without their size and attribute words.
  auto text_words = [&](int32_t mode, const std::vector<TEXT16>& s, int32_t want = 0) {
    const ELEM_REF d = dim(3016, 1, {});
    const double o[2] = {1.0, 1.0};
    TXT_ATTRW r{};
    txt_setreal(r.data(), 0, 0.5f);
    ELEM_REF t{0, 0};
    int32_t st = -1;
    txt_mkrecord(10, o, r, static_cast<int32_t>(2 * (s.size() - 1)), s.data(), t, st);
    const Out o1 = lin(mode, l, ELEM_REF{0, 0}, 16, d);
    int32_t rec = o1.recno, n = 0;
    dt_outdimlbl(d, t, l, rec, mode, n, st);
    EXPECT_EQ(st, want);
    return words(o1.recno + 11, o1.recno + 7 + n);
  };
  const std::vector<uint32_t> plain = text_words(2, {one, two, one, TX_END});
  // Three parts, each led by the separator unit, must come out as the same words as the plain text
  // 121, so in mode 2 neither the separators nor any filler for them remain.
  EXPECT_EQ(text_words(2, {sep, one, sep, two, sep, one, TX_END}), plain);
  // The other modes keep them, in their host forms.
  EXPECT_NE(text_words(0, {sep, one, sep, two, sep, one, TX_END}, 0), plain);
}

// Conic and curve geometry of the export: node points, tangents and factors of a chain with
// and without weights, the plain-segment test that turns a conic piece into a curve (and the
// curve gone again), a weight list longer than the nodes, and the stored point sets written
// as point-set groups with their report lines when they cannot be read.
#include "datatran/export/dtoutconic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datatran/common/dtrpt.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/propblk.h"

using namespace dtexp_test;

namespace {

class DtOutConic : public DtExpTest {
 protected:
  // A composite curve of the segments from start, and a conic piece over its whole chain.
  ELEM_REF curve{0, 0}, piece{0, 0};
  void chain(const double* start, const std::vector<Seg>& segs) {
    make_chain(start, segs, curve, piece);
  }
  // Four plain segments of a square, the first one's middle values as given.
  void square(const double* mid1) {
    const double o[2] = {0, 0};
    std::vector<Seg> s = {
        {{2, 0.5}, {1, 0, 1, 0}, {1, 1}, {2, 0}},
        {{0.5, 3}, {1, 0, 1, 0}, {-1, 2}, {2, 2}},
        {{-4, 0.25}, {1, 0, 1, 0}, {-1, -1}, {0, 2}},
        {{0.125, -2}, {1, 0, 1, 0}, {0, -3}, {0, 0}},
    };
    for (int i = 0; i < 4; ++i) s[0].mid[i] = mid1[i];
    chain(o, s);
  }
  void doubles(const ELEM_REF& e, int32_t code, int32_t sub, const std::vector<double>& v) {
    int32_t st = 0;
    el_putsub_v(e, code, sub, 6, static_cast<int32_t>(2 * v.size()), v.data(), st);
    ASSERT_EQ(st, 0);
  }
  int32_t live() const { return live_elements(h); }
  std::string report_text() const {
    std::ifstream in(report);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The first words of a message's text, as a report line carries it.
  static std::string text_of(int32_t msg) {
    int32_t x = 0, y = 0, z = 0;
    char name[13], text[60];
    dt_rptnum(msg, x, y, name, text, 60, z);
    return std::string(text, 20);
  }
  int32_t p = 0;
  std::vector<double> a = std::vector<double>(2 * DT_CURVEPTS + 2, 7777.0),
                      b = std::vector<double>(2 * DT_CURVEPTS + 2, 7777.0),
                      c = std::vector<double>(DT_CURVEPTS + 1, 7777.0);
  ELEM_REF used{0, 0};
  int32_t run(const ELEM_REF& e, int32_t mode = 1) {
    int32_t st = -1;
    dt_outtype12g(mode, e, p, a.data(), b.data(), c.data(), used, st);
    return st;
  }
};

TEST_F(DtOutConic, FourPlainSegmentsAreExportedDirectlyWithChordFactors) {
  const double plainmid[4] = {1, 0, 1, 0.00009};  // within 1e-4 of plain
  square(plainmid);
  ASSERT_EQ(run(piece), 0);
  EXPECT_TRUE(used.hdl == piece.hdl && used.off == piece.off);
  ASSERT_EQ(p, 5);
  const double nodes[10] = {0, 0, 2, 0, 2, 2, 0, 2, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(a[static_cast<size_t>(i)], nodes[i]) << i;
  // Without weights: factor 1 the first chord; each further node tangent the previous end
  // tangent over the previous factor, its factor the larger start-tangent component over
  // the same component of that tangent; the last factor 0.
  const double st[4][2] = {{2, 0.5}, {0.5, 3}, {-4, 0.25}, {0.125, -2}};
  const double et[4][2] = {{1, 1}, {-1, 2}, {-1, -1}, {0, -3}};
  std::vector<double> f(5), t(10);
  f[0] = 2.0;
  t[0] = st[0][0] / f[0], t[1] = st[0][1] / f[0];
  for (int k = 1; k < 4; ++k) {
    t[2 * k] = et[k - 1][0] / f[k - 1], t[2 * k + 1] = et[k - 1][1] / f[k - 1];
    const int comp = std::fabs(st[k][1]) > std::fabs(st[k][0]) ? 1 : 0;
    const double tc = t[2 * k + comp];
    f[k] = std::fabs(tc) >= 1e-6 ? st[k][comp] / tc : 1.0;
    if (f[k] < 1e-4) f[k] = 1.0;
  }
  EXPECT_DOUBLE_EQ(f[1], 6.0);  // the tangents chosen give whole factors
  EXPECT_DOUBLE_EQ(f[3], 48.0);
  t[8] = et[3][0] / f[3], t[9] = et[3][1] / f[3];
  f[4] = 0.0;
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(b[static_cast<size_t>(i)], t[i]) << i;
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(c[static_cast<size_t>(i)], f[i]) << i;
  EXPECT_EQ(a[10], 7777.0);
  EXPECT_EQ(c[5], 7777.0);
}

TEST_F(DtOutConic, AFirstSegmentOffPlainIsTurnedIntoACurveThatGoesAfterwards) {
  const double mids[][4] = {
      {1.0002, 0, 1, 0}, {1, 0.0002, 1, 0}, {1, 0, 0.9998, 0}, {1, 0, 1, -0.0002}};
  for (const auto& mid : mids) {
    SCOPED_TRACE(mid[0] + 10 * mid[1] + 100 * mid[2] + 1000 * mid[3]);
    square(mid);
    const int32_t before = live();
    ASSERT_EQ(run(piece), 0);
    ASSERT_FALSE(used.hdl == piece.hdl && used.off == piece.off);
    EXPECT_EQ(el_gettype(used), 12);
    // Plain pieces of the curve: more nodes than the conic's five, starting at its start
    // and ending at its end.
    EXPECT_GT(p, 5);
    EXPECT_NEAR(a[0], 0.0, 1e-9);
    EXPECT_NEAR(a[1], 0.0, 1e-9);
    EXPECT_NEAR(a[static_cast<size_t>(2 * (p - 1))], 0.0, 1e-9);
    EXPECT_NEAR(a[static_cast<size_t>(2 * (p - 1) + 1)], 0.0, 1e-9);
    EXPECT_GT(live(), before);
    dt_dropcurve(piece, used);
    EXPECT_EQ(live(), before);
    EXPECT_TRUE(el_reflive(piece));
    EXPECT_TRUE(el_reflive(curve));
  }
  // In another mode the conic is taken as it stands.
  const double off[4] = {2, 0, 1, 0};
  square(off);
  ASSERT_EQ(run(piece, 0), 0);
  EXPECT_TRUE(used.hdl == piece.hdl && used.off == piece.off);
  EXPECT_EQ(p, 5);
}

TEST_F(DtOutConic, AShortFirstChordGivesFactorOne) {
  for (double len : {0.01, 0.00999, 0.0101}) {
    SCOPED_TRACE(len);
    const double o[2] = {1, 1};
    chain(o, {{{0.5, 0}, {1, 0, 1, 0}, {0.5, 0}, {1 + len, 1}},
              {{3, 0}, {1, 0, 1, 0}, {3, 0}, {4, 1}}});
    ASSERT_EQ(run(curve), 0);
    ASSERT_EQ(p, 3);
    // The model keeps single-precision values.
    const double dx = static_cast<double>(static_cast<float>(1 + len)) - 1.0;
    const double want = dx * dx <= 1e-4 ? 1.0 : dx;
    EXPECT_DOUBLE_EQ(c[0], want);
    EXPECT_DOUBLE_EQ(b[0], 0.5 / want);
    EXPECT_DOUBLE_EQ(c[2], 0.0);
  }
}

TEST_F(DtOutConic, WeightsServeTheNodesAndAListLongerThanTheNodesIsCut) {
  const double o[2] = {0, 0};
  const std::vector<Seg> segs = {{{1, 0}, {1, 0, 1, 0}, {3, 1}, {1, 1}},
                                 {{2, 2}, {1, 0, 1, 0}, {5, -1}, {3, 1}}};
  for (int extra : {0, 1, 5}) {
    SCOPED_TRACE(extra);
    chain(o, segs);
    std::vector<double> w = {2.0, 4.0, 8.0};
    for (int k = 0; k < extra; ++k) w.push_back(100.0 + k);
    doubles(curve, 22, 2, w);
    ASSERT_EQ(run(curve), 0);
    ASSERT_EQ(p, 3);
    // Segment k is read back as factor k times node tangents k and k + 1: its start and end
    // tangents come back when the node tangents are the segment's own divided by its weight.
    EXPECT_DOUBLE_EQ(w[0] * b[0], 1.0);
    EXPECT_DOUBLE_EQ(w[0] * b[1], 0.0);
    const double ends[2][2] = {{3, 1}, {5, -1}};
    for (size_t k = 0; k < 2; ++k)
      for (size_t i = 0; i < 2; ++i)
        EXPECT_DOUBLE_EQ(w[k] * b[2 * (k + 1) + i], ends[k][i]) << k << " " << i;
    for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(c[i], w[i]) << i;
    EXPECT_EQ(b[6], 7777.0);
    EXPECT_EQ(c[3], 7777.0);
  }
  // Fewer weights than nodes: the tangents come from the chords.
  chain(o, segs);
  doubles(curve, 22, 2, {2.0, 4.0});
  ASSERT_EQ(run(curve), 0);
  EXPECT_DOUBLE_EQ(c[0], std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(c[2], 0.0);
}

TEST_F(DtOutConic, OtherElementsAndUnreadableWeightsGiveFifteen) {
  EXPECT_EQ(run(make(2, 0, {0, 1, 0, 0, 1})), 15);
  EXPECT_EQ(run(make(12, 4, std::vector<double>(16, 0.0))), 15);
  const double o[2] = {0, 0};
  chain(o, {{{1, 0}, {1, 0, 1, 0}, {1, 0}, {1, 0}}});
  // Weights stored as an odd number of words cannot be read as doubles.
  const int32_t odd[3] = {1, 2, 3};
  int32_t st = 0;
  el_putsub(curve, 22, 2, 3, 3, odd, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(run(curve), 0);  // a failed read other than 15: tangents from the chords
  EXPECT_DOUBLE_EQ(c[0], 1.0);
}

TEST_F(DtOutConic, PointSetsBecomeGroupsOfKindFifteen) {
  DTEXP.view = 3;
  const ELEM_REF conic = make(12, 4, std::vector<double>(16, 0.0));
  const std::vector<double> set1 = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 0.25};
  doubles(conic, 21, 1, set1);
  // 1204: one group, font 0.
  int32_t pos = DTREC.fill, recno = -1, st = -1;
  dt_outtype12(conic, 1204, recno, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(recno, pos);
  std::vector<uint32_t> want = record(0, 0, 15, 3, set1, false);
  EXPECT_EQ(words(pos, DTREC.fill), want);
  // 1207: two groups, fonts 0 and 1, both with the second set's count and final value.
  const std::vector<double> set2 = {-1.0, -2.0, -3.0, -4.0, 0.75};
  doubles(conic, 19, 1, set2);
  DTEXP.longreal = 1;  // point sets stay in short reals
  pos = DTREC.fill;
  dt_outtype12(conic, 1207, recno, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(DTEXP.shortover, 0);
  want = record(0, 0, 15, 3, {1.5, 2.5, 3.5, 4.5, 0.75}, false);
  const std::vector<uint32_t> second = record(0, 1, 15, 3, set2, false);
  want.insert(want.end(), second.begin(), second.end());
  EXPECT_EQ(words(pos, DTREC.fill), want);
  // Codes without point sets write nothing.
  pos = DTREC.fill;
  for (int32_t code : {1210, 1214, 1199, 0}) {
    dt_outtype12(conic, code, recno, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(recno, 0);
  }
  EXPECT_EQ(DTREC.fill, pos);
}

TEST_F(DtOutConic, UnreadableSetsAreReportedAndWriteNothing) {
  const double o[2] = {0, 0};
  chain(o, {{{1, 0}, {1, 0, 1, 0}, {1, 0}, {1, 0}}});
  // An even count of doubles is no set of points and a final value.
  doubles(curve, 21, 2, {1, 2, 3, 4});
  const int32_t pos = DTREC.fill;
  int32_t recno = -1, st = 0;
  dt_outtype12(curve, 1200, recno, st);
  EXPECT_EQ(st, 16);
  EXPECT_EQ(DTREC.fill, pos);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800286}));
  EXPECT_NE(report_text().find(text_of(800287)), std::string::npos);
  close_report();
  open_report();
  chain(o, {{{1, 0}, {1, 0, 1, 0}, {1, 0}, {1, 0}}});
  doubles(curve, 21, 2, {1, 2, 3, 4, 5});
  doubles(curve, 19, 2, {1, 2});
  dt_outtype12(curve, 1205, recno, st);
  EXPECT_EQ(st, 16);
  EXPECT_EQ(DTREC.fill, pos);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800286}));
  EXPECT_NE(report_text().find(text_of(800348)), std::string::npos);
}

TEST_F(DtOutConic, SetReadersAndWeightCount) {
  const double o[2] = {0, 0};
  chain(o, {{{1, 0}, {1, 0, 1, 0}, {1, 0}, {1, 0}}});
  ELEM_REF carrier{0, 0};
  int32_t code = 0, m = 0, st = 0, count = -1;
  double x1[DT_CURVESET], y1[DT_CURVESET], x2[DT_CURVESET], y2[DT_CURVESET], fin = 0;
  dt_curvesets(piece, carrier, code, m, x1, y1, x2, y2, fin, st);
  EXPECT_EQ(st, 12);
  dt_curvewcnt(piece, carrier, count, st);
  EXPECT_EQ(st, 12);
  doubles(curve, 21, 2, {1, 2, 3, 4, 9});
  dt_curvesets(piece, carrier, code, m, x1, y1, x2, y2, fin, st);
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(carrier.off == curve.off);
  EXPECT_EQ(code, 1200);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(fin, 9);
  doubles(curve, 22, 2, {1, 1, 1});
  dt_curvewcnt(piece, carrier, count, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 3);
  dt_curvewcnt(make(2, 0, {0, 1, 0, 0, 1}), carrier, count, st);
  EXPECT_EQ(st, 15);
}

}  // namespace

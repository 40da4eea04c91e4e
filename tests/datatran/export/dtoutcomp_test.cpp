// Composite curves of the export: the curve record with its spans renumbered when the
// exported geometry divides each span, the start values without a base member, the member
// records pointing back to the curve record with the class of their line font, members that
// are not written, a spline dimension on a dimension piece, and the curve made for the
// export gone afterwards.
#include "datatran/export/dtoutcomp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "base/units.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtoutdimform.h"
#include "datatran/export/dtoutelem.h"
#include "datatran/import/dtdimgeo.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtincurve.h"
#include "datatran/import/dtindisp.h"
#include "datatran/common/dtread.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/upgrade/mfupgdesc.h"

using namespace dtexp_test;
using dtimp_test::word;

namespace {

class DtOutComp : public DtExpTest {
 protected:
  ELEM_REF curve{0, 0}, piece{0, 0};
  // A straight chain along the x axis from 0 to n, each segment of length 1 (the
  // polynomial x = t); the first segment's last middle value as given.
  void straight(int32_t n, double mid4 = 0.0) {
    const double o[2] = {0, 0};
    std::vector<Seg> s;
    for (int32_t k = 1; k <= n; ++k)
      s.push_back({{1, 0}, {1, 0, 1, k == 1 ? mid4 : 0.0}, {1, 0}, {static_cast<double>(k), 0}});
    make_chain(o, s, curve, piece);
  }
  // A further member of the curve.
  ELEM_REF member(int32_t type, int32_t sub, const std::vector<double>& v, int32_t font = 0,
                  int32_t width = 0, int32_t disp = 1) {
    const int32_t desc[8] = {type, sub, disp, font, width, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    el_createv(desc, static_cast<int32_t>(v.size()), v.data(), 0, e, st);
    EXPECT_EQ(st, 0);
    el_insrels(curve, 1, -1, &e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  int32_t recno = 0, count = 0;
  int32_t run(int32_t code = 0) {
    const ELEM_INFO info = info_of(curve, count);
    int32_t st = -1;
    dt_out3011s1(code, 800135, curve, info, count, recno, st);
    return st;
  }
  static std::vector<double> values(int32_t pos) {
    const int32_t n = static_cast<int32_t>(word(pos) & 0xFFFFu) - 1;
    std::vector<double> v(static_cast<size_t>(n));
    dt_readelem(pos, n, 0, v.data());
    return v;
  }
  // The position of the record after the one at pos.
  static int32_t next(int32_t pos) { return pos + static_cast<int32_t>(word(pos) & 0xFFFFu); }
};

TEST_F(DtOutComp, SpansDividedByTheExportedGeometryAreNumberedAnew) {
  // Four segments, the first not plain: the export makes a curve of ten plain pieces per
  // segment (41 nodes, k = 10), each piece of length 0.1 with factor 0.1.
  straight(4, 0.001);
  const double base[5] = {2, 0.0, 3, 1.0, 0.0};
  el_putpts(piece, 5, 0, base);
  const ELEM_REF m = member(12, 2, {1, 0.35, 2, 0.55, 0.25});
  const int32_t before = live_elements(h);
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(recno, p);
  EXPECT_EQ(live_elements(h), before);
  EXPECT_EQ(word(p) >> 16, hdrw(1, 0, 12, 0, 0) >> 16);
  const std::vector<double> v = values(p);
  ASSERT_EQ(v.size(), 5u * 40 + 9);
  EXPECT_EQ(v[0], 11.0);  // (2 - 1) * 10 + 1
  EXPECT_NEAR(v[1], 0.0, 1e-6);
  EXPECT_EQ(v[2], 30.0);  // 10 * 3
  EXPECT_NEAR(v[3], 0.1, 1e-5);
  for (int32_t i = 1; i <= 41; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[static_cast<size_t>(5 * i - 1)], 0.1 * (i - 1), 1e-5);
    EXPECT_NEAR(v[static_cast<size_t>(5 * i)], 0.0, 1e-6);
    EXPECT_NEAR(v[static_cast<size_t>(5 * i + 1)], 1.0, 1e-4);
    if (i <= 40) {
      EXPECT_NEAR(v[static_cast<size_t>(5 * i + 3)], 0.1, 1e-5);
    }
  }
  EXPECT_EQ(v.back(), 1.0);  // one further member counted
  // The member's positions located on the pieces: x = 0.35 on piece 4, x = 1.55 on 16.
  const int32_t q = next(p);
  EXPECT_EQ(word(q), hdrw(1, 0, 12, 0, 7));
  const std::vector<double> w = values(q);
  EXPECT_EQ(w[0], 4.0);
  EXPECT_NEAR(w[1], 0.5 * 0.1, 1e-4);
  EXPECT_EQ(w[2], 16.0);
  EXPECT_NEAR(w[3], 0.5 * 0.1, 1e-4);
  EXPECT_EQ(static_cast<int32_t>(word(q + 5)), p);
  EXPECT_NEAR(w[5], 0.25, 1e-6);
  // Both marked with their records.
  int32_t rec = 0, st = 0;
  dt_handled(piece, rec, st);
  EXPECT_EQ(rec, p);
  dt_handled(m, rec, st);
  EXPECT_EQ(rec, q);
}

TEST_F(DtOutComp, WithoutABaseMemberTheWholeCurveIsNamed) {
  straight(2);
  const double notbase[5] = {1, 0.0, 2, 1.0, 0.5};
  el_putpts(piece, 5, 0, notbase);
  member(12, 6, {1, 0.0, 2, 1.0, 0.5});
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(word(p), hdrw(0, 7, 12, 0, 5 * 2 + 10));
  const std::vector<double> v = values(p);
  // Factor 1 is the first chord, 1.0.
  const std::vector<double> want = {1, 0, 1, drwunits.pttol / 100000.0};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(v[i], want[i], 1e-6 * std::fabs(want[i]) + 1e-12);
  // The piece is counted, the member of subtype 6 neither counted nor written.
  EXPECT_EQ(v.back(), 1.0);
  const int32_t q = next(p);
  EXPECT_EQ(word(q) & 0xFFFFu, 7u);
  EXPECT_EQ(DTREC.fill, next(q));
  // Another code only reports the element.
  close_report();
  open_report();
  const int32_t at = DTREC.fill;
  EXPECT_EQ(run(2), 0);
  EXPECT_EQ(DTREC.fill, at);
  EXPECT_EQ(lines(), (std::vector<int32_t>{800157}));
}

TEST_F(DtOutComp, MemberClassFromItsLineFont) {
  struct Row {
    int32_t font, width, cls;
  };
  const Row rows[] = {{25, 1, 0}, {25, 0, 1}, {25, 2, 2}, {25, 3, 0}, {8, 0, 0}, {3, 0, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.font * 10 + r.width);
    dt_recmodel();
    straight(1);
    member(12, 2, {1, 0.25, 1, 0.75, 0.1}, r.font, r.width, 0);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(), 0);
    // The whole-curve piece is the base member; the other is written after the curve.
    const int32_t q = next(p);
    EXPECT_EQ(word(q), hdrw(0, r.cls, 12, 0, 7));
  }
}

TEST_F(DtOutComp, ASplineDimensionOnADimensionPieceNamesTheCurveRecord) {
  straight(3);
  const ELEM_REF dl = member(12, 5, {2, 0.25, 3, 0.5, 0.5});
  // The dimension: the piece as its line, and its text.
  const int32_t dd[8] = {3022, 12, 1, 0, 0, 0, 0, 0};
  const double zero = 0.0;
  ELEM_REF dim{0, 0};
  int32_t st = 0;
  el_createv(dd, 1, &zero, 0, dim, st);
  const ELEM_REF text = make_dimtext(u"25", 2.5, 1.0);
  const ELEM_REF refs[2] = {dl, text};
  el_insrels(dim, 2, -1, refs, st);
  ASSERT_EQ(st, 0);
  const double value = 1.25;
  el_putsub_v(dim, 100, 0, 6, 2, &value, st);
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(), 0);
  const int32_t q = next(p);
  EXPECT_EQ(word(q) >> 16, hdrw(1, 6, 13, 0, 0) >> 16);
  EXPECT_EQ(static_cast<int32_t>(word(q + 5)), p);
  // Spans and parameters of the piece times the factors (1.0: no weights, unit chords),
  // the fifth value, and the distance of node 2 (span 2 with 0.25 rounded down) from the
  // piece's start.
  std::vector<double> w(4);
  dt_readelem(q, 4, 0, w.data());
  EXPECT_EQ(w, (std::vector<double>{2, 0.25, 3, 0.5}));
  double xd[2];
  dt_readelem(q, 2, 5, xd);
  EXPECT_EQ(xd[0], 0.5);
  double S[3], E[3], TS[3], TE[3];
  el_geom(dl, S, E, TS, TE, st);
  EXPECT_NEAR(std::fabs(xd[1]), std::hypot(1.0 - S[0], 0.0 - S[1]), 1e-5);
}

// Exported and imported again: the curve's segments, its two pieces and a compact dimension
// come back with the same geometry.
TEST_F(DtOutComp, CompositeCurveAndCompactDimensionComeBack) {
  dt_dimststart();
  DTIMP.dflttxth = 2.5;
  DTIMP.txtbase = 1.0;
  DTCOM.txtprop[0] = DTCOM.txtprop[1] = DTCOM.txtprop[2] = 1.0f;
  DTEXP.longreal = 1;
  // A smooth chain of two segments, a base piece and a further piece on it.
  const double o[2] = {0, 0};
  make_chain(o, {{{2, 2}, {1, 0, 1, 0}, {2, 0}, {2, 1}}, {{3, 0}, {1, 0, 1, 0}, {2, -2}, {4, 0}}},
             curve, piece);
  const double base[5] = {1, 0.25, 2, 0.75, 0.0};
  el_putpts(piece, 5, 0, base);
  const ELEM_REF other = member(12, 2, {1, 0.5, 2, 0.5, 0.125});
  // The dimension: a compact record of the import (linear, normal (0, 1), points (1, 0) and
  // (6, 0), text "25" at (3, 4)), converted at the end of the buffer.
  const int32_t src = DT_RECWORDS - 100;
  const int32_t hw = static_cast<int32_t>(hdrw(1, 0, 13, 0, 10));
  const double dv[8] = {0, 1, 1, 0, 6, 0, 3, 4};
  int32_t dw[10];
  for (int k = 0; k < 8; ++k) dt_dbl2hfp(dv[k], dw[k]);
  dw[8] = static_cast<int32_t>(0xF2F50000u);
  dt_putwords(src, 1, -1, &hw);
  dt_putwords(src, 9, 0, dw);
  DTRECTAB.first = DT_FIRSTREC;
  DTRECTAB.arealen = DT_RECWORDS - DT_FIRSTREC;
  ELEM_REF dim0{0, 0};
  int32_t st = 0;
  const int32_t hq[DT_INFOWORDS] = {};
  dt_indimgeo(0, 800090, src, hq, dim0, st);
  ASSERT_EQ(st, 0);

  // Export.
  ASSERT_EQ(run(), 0);
  const int32_t crec = recno;
  ELEM_INFO info = info_of(dim0, count);
  int32_t drec = 0;
  dt_outdimform(0, 800134, dim0, info, count, 0, {}, drec, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(drec, crec);
  const int32_t end = DTREC.fill;

  // Import: the curve record, the further piece's record, the dimension record.
  DTRECTAB.arealen = end - DT_FIRSTREC + 1;
  const int32_t info8[DT_INFOWORDS] = {};
  ELEM_REF curve2{0, 0}, piece2{0, 0}, other2{0, 0}, dim2{0, 0};
  const int32_t clen = static_cast<int32_t>(word(crec) & 0xFFFFu);
  int32_t mrec = next(crec);
  while (mrec < drec && (word(mrec) & 0xFFFFu) != 7u) mrec = next(mrec);
  ASSERT_LT(mrec, drec);
  dt_incurve(0, 800088, crec, clen, info8, curve2, piece2, st);
  ASSERT_EQ(st, 0);
  dt_incurvpc(0, 800089, mrec, 7, info8, other2, st);
  ASSERT_EQ(st, 0);
  dt_indimgeo(0, 800090, drec, hq, dim2, st);
  ASSERT_EQ(st, 0);

  const auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < a.size(); ++i)
      if (std::fabs(a[i] - b[i]) > 1e-6 * std::max(1.0, std::fabs(a[i])))
        return ::testing::AssertionFailure() << "value " << i << ": " << a[i] << " " << b[i];
    return ::testing::AssertionSuccess();
  };
  for (int32_t k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    std::vector<double> a(12), b(12);
    el_geom3011(curve, k, a.data());
    el_geom3011(curve2, k, b.data());
    EXPECT_TRUE(near(a, b));
  }
  const auto vals = [](const ELEM_REF& e) {
    std::vector<double> v(5);
    el_getpts(e, 5, 0, v.data());
    return v;
  };
  EXPECT_TRUE(near(vals(piece), vals(piece2)));
  EXPECT_TRUE(near(vals(other), vals(other2)));
  std::vector<double> d0(DIM_DESCLEN), d2(DIM_DESCLEN);
  int32_t t = 0, k = 0;
  mf_upg_dim(dim0, t, k, d0.data());
  mf_upg_dim(dim2, t, k, d2.data());
  EXPECT_EQ(k, 1);
  d0.resize(9);
  d2.resize(9);
  // The value comes back with its sign, whatever the dimension's decimals.
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0;
  dim_getrelw(dim0, 0, f1, f2, f3, f4, f5, st);
  ASSERT_EQ(st, 0);
  EXPECT_GT(d0[2], 0.0);
  SCOPED_TRACE(f2);
  EXPECT_TRUE(near(d0, d2));
}

// The point and derivative of a stored segment (twelve values, weights 1, 0, 1, 0) at t, as
// the cubic Hermite curve between its ends.
void hermite(const double* v, double t, double* pt) {
  const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
  const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
  for (int i = 0; i < 2; ++i)
    pt[i] = h00 * v[i] + h10 * v[2 + i] + h01 * v[10 + i] + h11 * v[8 + i];
}

// The import's reading of the curve record at crec: the composite curve and its piece.
void import_curve(int32_t crec, ELEM_REF& curve2, ELEM_REF& piece2) {
  DTRECTAB.first = DT_FIRSTREC;
  DTRECTAB.arealen = DTREC.fill - DT_FIRSTREC + 1;
  const int32_t info8[DT_INFOWORDS] = {};
  int32_t st = -1;
  dt_incurve(0, 800088, crec, static_cast<int32_t>(word(crec) & 0xFFFFu), info8, curve2, piece2,
             st);
  ASSERT_EQ(st, 0);
}

TEST_F(DtOutComp, NodeWeightsKeepTheCurveItsShape) {
  // Two segments with weights 2 and 4 (and the end node's 8): each segment's tangents are its
  // weight times the node tangents, (1, 0.5) at node 1, (1, 1) at node 2, (0.25, -0.5) at 3.
  DTEXP.longreal = 1;
  const double o[2] = {0, 0};
  make_chain(o, {{{2, 1}, {1, 0, 1, 0}, {2, 2}, {3, 1}}, {{4, 4}, {1, 0, 1, 0}, {1, -2}, {5, 0}}},
             curve, piece);
  const std::vector<double> w = {2.0, 4.0, 8.0};
  int32_t st = 0;
  el_putsub_v(curve, 22, 2, 6, 6, w.data(), st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(run(), 0);
  ELEM_REF curve2{0, 0}, piece2{0, 0};
  import_curve(recno, curve2, piece2);
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, x = 0;
  el_geomcurve(curve2, n, k1, t1, k2, t2, x);
  ASSERT_EQ(n, 2);
  // The same curve: points along each segment agree.
  for (int32_t k = 1; k <= 2; ++k) {
    double a[12], b[12];
    el_geom3011(curve, k, a);
    el_geom3011(curve2, k, b);
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      double pa[2], pb[2];
      hermite(a, t, pa);
      hermite(b, t, pb);
      EXPECT_NEAR(pa[0], pb[0], 1e-9) << k << " " << t;
      EXPECT_NEAR(pa[1], pb[1], 1e-9) << k << " " << t;
    }
  }
}

TEST_F(DtOutComp, AConicOfSubtypeFourKeepsItsRangeFontAndColour) {
  // Two cubic segments, (0, 0) to (3, 0) to (6, 3), of which the conic shows segment 1 from
  // t = 0.25 to segment 2 at t = 0.5; line font 2, colour 5.
  DTEXP.longreal = 1;
  const std::vector<double> v = {1, 0.25, 2, 0.5, 0, 0,              //
                                 3, 0,    1, 0,   1, 0, 3, 0, 3, 0,  //
                                 3, 0,    1, 0,   1, 0, 0, 3, 6, 3};
  const ELEM_REF c = make(12, 4, v, 2, 0, 5);
  double s1[12], s2[12];
  el_geom3011(c, 1, s1);
  el_geom3011(c, 2, s2);
  double from[2], to[2];
  hermite(s1, 0.25, from);
  hermite(s2, 0.5, to);
  const int32_t fill = DTREC.fill;
  int32_t st = -1;
  dt_outelem(c, st);
  ASSERT_EQ(st, 0);
  int32_t form = 0, got = 0, crec = 0;
  el_propget(c, 5, 0, 1, 0, form, &crec, got, st);
  ASSERT_EQ(st, 0);
  ASSERT_GE(crec, fill);
  // The line font is the record's class; the colour stands in the attribute group after it.
  EXPECT_EQ((word(crec) >> 28) & 7u, 2u);
  int32_t at = next(crec);
  while (at < DTREC.fill && ((word(at) >> 24) & 15u) == 15u && ((word(at) >> 28) & 7u) != 3u)
    at = next(at);
  ASSERT_LT(at, DTREC.fill);
  EXPECT_EQ((word(at) >> 28) & 7u, 3u) << "an attribute group";
  EXPECT_EQ((word(at + 1) >> 8) & 0xFFu, 5u) << "the colour";
  // The curve read back starts and ends where the conic did.
  ELEM_REF curve2{0, 0}, piece2{0, 0};
  import_curve(crec, curve2, piece2);
  ASSERT_NE(piece2.off, 0) << "a trimmed curve comes back with its piece";
  double r[5];
  el_getpts(piece2, 5, 0, r);
  double a[12], b[12], p0[2], p1[2];
  el_geom3011(curve2, static_cast<int32_t>(std::lround(r[0])), a);
  el_geom3011(curve2, static_cast<int32_t>(std::lround(r[2])), b);
  hermite(a, r[1], p0);
  hermite(b, r[3], p1);
  EXPECT_NEAR(p0[0], from[0], 1e-6);
  EXPECT_NEAR(p0[1], from[1], 1e-6);
  EXPECT_NEAR(p1[0], to[0], 1e-6);
  EXPECT_NEAR(p1[1], to[1], 1e-6);
}

}  // namespace

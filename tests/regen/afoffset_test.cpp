// Parallel offsets by element kind and offset mode: lines, circles, polylines and polyline
// conics with their recomputed corners, texts moved across their baseline, conics that
// share their curve record, and the state restored on every path.
#include "regen/afoffset.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "annotation/txtmake.h"
#include "annotation/txtquery.h"
#include "base/arena.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "modelfile/xf_fixture.h"
#include "tasks/geometry/edmkcurve.h"

namespace {

constexpr double kTwoPi = 2 * 3.141592653589793;

class AfOffset : public XfModel {
 protected:
  ELEM_REF poly(const std::vector<double>& xy) {
    std::vector<double> v{0.0};
    v.insert(v.end(), xy.begin(), xy.end());
    return mk(21, 0, v);
  }
  // Four straight segments along x from 0 to 4 (12/4), the whole chain.
  ELEM_REF straight4() {
    std::vector<double> v{1, 0, 4, 1};
    for (int i = 0; i < 4; ++i)
      for (double x : {double(i), 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0}) v.push_back(x);
    v.push_back(4), v.push_back(0);
    return mk(12, 4, v);
  }
  struct Result {
    ELEM_REF e{0, 0};
    double d = 0;
    int32_t st = 9;
  };
  Result offset(int32_t mode, const ELEM_REF& e, double px, double py, double d) {
    Result r;
    r.d = d;
    const double p[2] = {px, py};
    af_offset(mode, e, p, r.d, r.e, r.st);
    return r;
  }
};

TEST_F(AfOffset, OffdistModes) {
  struct Case {
    int32_t mode, kind;
    double px, py, d, want_c, want_d;
  } cases[] = {
      {0, 2, 0, 3, 5, 6, 5},     // line c = 1, point above: c + 5
      {0, 2, 0, -3, 5, -4, -5},  // below: c - 5
      {1, 2, 0, 3, 5, 3, 2},     // through the point
      {2, 2, 0, -3, 5, 6, 5},    // as given
      {0, 3, 3, 0, 1, 3, 1},     // circle radius 2, point outside
      {0, 3, 1, 0, 1, 1, -1},    // inside
      {1, 3, 0, 5, 0, 5, 3},
  };
  for (const Case& c : cases) {
    double rec[5] = {0, 1, 1, 0, 0};
    if (c.kind == 3) rec[0] = 0, rec[1] = 0, rec[2] = 2;
    const double p[2] = {c.px, c.py};
    double d = c.d;
    af_offdist(c.mode, c.kind, p, d, rec);
    EXPECT_DOUBLE_EQ(rec[2], c.want_c) << c.mode << " " << c.kind;
    EXPECT_DOUBLE_EQ(d, c.want_d) << c.mode << " " << c.kind;
  }
}

TEST_F(AfOffset, LinesAndCircles) {
  const ELEM_REF l = line(0, 0, 10, 0);  // normal (0, 1), c = 0
  struct Case {
    int32_t mode;
    double px, py, d, want_c, want_d;
  } cases[] = {
      {0, 5, 3, 5, 5, 5},    {0, 5, -3, 5, -5, -5},
      {0, 5, -3, -5, 5, 5},  {1, 5, 0, 7, 0, 0},  // through a point on the line: an identical copy
      {2, 5, -3, 5, -5, -5}, {3, 5, 2, 0, 2, 2},
  };
  for (const Case& c : cases) {
    const int32_t before = tm_livecount(h);
    Result r = offset(c.mode, l, c.px, c.py, c.d);
    ASSERT_EQ(r.st, 0) << c.mode;
    EXPECT_EQ(tm_livecount(h), before + 1);
    std::vector<double> v = vals(r.e), s = vals(l);
    EXPECT_DOUBLE_EQ(v[2], c.want_c) << c.mode << " " << c.py;
    EXPECT_DOUBLE_EQ(r.d, c.want_d) << c.mode << " " << c.py;
    for (int k : {0, 1, 3, 4}) EXPECT_DOUBLE_EQ(v[k], s[k]);
  }
  const ELEM_REF c = mk(3, 0, {0, 0, 2, 0, kTwoPi});
  Result r = offset(0, c, 3, 0, 1);
  ASSERT_EQ(r.st, 0);
  EXPECT_DOUBLE_EQ(vals(r.e)[2], 3.0);
  // Inwards past the radius: impossible, nothing made.
  const int32_t before = tm_livecount(h);
  r = offset(0, c, 0.5, 0, 3);
  EXPECT_EQ(r.st, 2);
  EXPECT_EQ(r.e.off, 0);
  r = offset(2, c, 0.5, 0, 2);  // exactly to 0
  EXPECT_EQ(r.st, 2);
  EXPECT_EQ(tm_livecount(h), before);
}

TEST_F(AfOffset, PolylinesKeepTheirCornersOnTheMovedLines) {
  struct Case {
    const char* what;
    std::vector<double> xy;
    double px, py, d;
    std::vector<double> want;
  } cases[] = {
      {"one segment", {0, 0, 10, 0}, 5, 2, 1, {0, 1, 10, 1}},
      {"three segments", {0, 0, 10, 0, 10, 10, 0, 10}, 5, 5, 1, {0, 1, 9, 1, 9, 9, 0, 9}},
      // The middle corner joins two collinear segments: moved straight across.
      {"collinear", {0, 0, 5, 0, 10, 0, 10, 5}, 5, 2, 1, {0, 1, 5, 1, 9, 1, 9, 5}},
      {"other side", {0, 0, 5, 0, 10, 0, 10, 5}, 5, -2, 1, {0, -1, 5, -1, 11, -1, 11, 5}},
  };
  for (const Case& c : cases) {
    const ELEM_REF pl = poly(c.xy);
    const std::vector<double> src = vals(pl);
    Result r = offset(0, pl, c.px, c.py, c.d);
    ASSERT_EQ(r.st, 0) << c.what;
    std::vector<double> v = vals(r.e);
    ASSERT_EQ(v.size(), c.want.size() + 1) << c.what;
    for (std::size_t k = 0; k < c.want.size(); ++k)
      EXPECT_NEAR(v[k + 1], c.want[k], 1e-9) << c.what << k;
    EXPECT_EQ(vals(pl), src) << c.what;  // the source is untouched
  }
  // A polyline conic (12/3): four leading values, then the vertices.
  const ELEM_REF pc = mk(12, 3, {1, 0, 2, 1, 0, 0, 5, 0, 10, 0});
  Result r = offset(2, pc, 5, -3, -2);  // offset mode 0 (caller mode 2): away from the point
  ASSERT_EQ(r.st, 0);
  std::vector<double> v = vals(r.e);
  ASSERT_EQ(v.size(), 10u);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[5 + 2 * k], 2.0, 1e-9) << k;  // -2 below: to +2
}

TEST_F(AfOffset, PolySegNearestAndGiven) {
  // Segments: (0,0)-(4,0), (4,0)-(4,4), (4,4)-(0,4).
  const ELEM_REF pc = mk(12, 3, {1, 0, 3, 1, 0, 0, 4, 0, 4, 4, 0, 4});
  struct Case {
    int32_t mode, seg;
    double px, py;
    int32_t want_seg, want_st;
  } cases[] = {
      {1, 0, 2, -1, 1, 0}, {1, 0, 5, 2, 2, 0}, {1, 0, 2, 2, 1, 0},  // equal detours: first
      {1, 0, 2, 5, 3, 0},  {2, 3, 0, 0, 3, 0}, {2, 4, 0, 0, 4, 1},
      {2, 0, 0, 0, 0, 1},  {3, 1, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const double p[2] = {c.px, c.py};
    double l[5] = {};
    int32_t seg = c.seg, st = 9;
    af_polyseg(c.mode, pc, p, seg, l, st);
    EXPECT_EQ(st, c.want_st) << c.mode << " " << c.px << "," << c.py;
    if (st == 0) {
      EXPECT_EQ(seg, c.want_seg) << c.px << "," << c.py;
    }
  }
  const double p[2] = {0, 0};
  double l[5];
  int32_t seg = 1, st = 9;
  af_polyseg(1, line(0, 0, 1, 0), p, seg, l, st);
  EXPECT_EQ(st, 1);
}

TEST_F(AfOffset, TextMovesAcrossItsBaseline) {
  const ELEM_REF t = text(0, 1, 1, u"AB");
  Result r = offset(0, t, 0, 5, 2);
  ASSERT_EQ(r.st, 0);
  ASSERT_NE(r.e.off, 0);
  TextRead a = readtext(t), b = readtext(r.e);
  EXPECT_NEAR(b.p[0], a.p[0], 1e-6);
  EXPECT_NEAR(b.p[1], a.p[1] + 2, 1e-6);
  EXPECT_EQ(b.s, a.s);
  EXPECT_DOUBLE_EQ(r.d, 2.0);
}

TEST_F(AfOffset, InlineNoteMovesAcrossItsLine) {
  // An in-line note along y = 1 with its text in the middle, offset towards (0, 5) by 2.
  const int32_t types[2] = {3018, 4};
  const double pts[6] = {0, 1, 10, 1, 5, 1};
  const TEXT16 txt[3] = {TEXT16::of(u'A'), TEXT16::of(u'B'), TX_END};
  ELEM_REF note{0, 0};
  int32_t st = 9;
  maktxt(1, types, pts, nullptr, txt, note, st);
  ASSERT_EQ(st, 0);
  Result r = offset(0, note, 0, 5, 2);
  ASSERT_EQ(r.st, 0);
  ASSERT_NE(r.e.off, 0);
  int32_t got[2] = {0, 0}, attrs[TXT_ATTRWORDS] = {};
  double q[12] = {};
  std::vector<TEXT16> text(64, TX_END);
  txt_queryw(0, r.e, got, q, attrs, text, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(got[0], 3018);
  EXPECT_EQ(got[1], 4);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[2 * k + 1], 3.0, 1e-5) << k;
  EXPECT_EQ(text[0].value(), u'A');
}

TEST_F(AfOffset, ConicsShareTheirCurveRecordOrGetACopy) {
  const ELEM_REF src = straight4();
  ELEM_REF f{0, 0};
  int32_t st = 9;
  ed_mkcurve(0, src, 0.0, f, st);
  ASSERT_EQ(st, 0);
  ELEM_REF rec{0, 0};
  el_getrels(f, 1, 0, &rec);
  Result r = offset(0, f, 2, 1, 0.5);  // left of the direction of travel
  ASSERT_EQ(r.st, 0);
  ELEM_REF rec2{0, 0};
  el_getrels(r.e, 1, 0, &rec2);
  EXPECT_EQ(rec2.off, rec.off);
  std::vector<double> v = vals(r.e), s = vals(f);
  EXPECT_DOUBLE_EQ(v[4], s[4] + 0.5);
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(v[k], s[k]);
  // Through a point on the right: a negative distance.
  r = offset(1, f, 2, -1.5, 0);
  ASSERT_EQ(r.st, 0);
  EXPECT_NEAR(r.d, -1.5, 1e-9);
  // A point without a foot on the conic.
  const double nan = std::nan("");
  r = offset(0, f, nan, 0, 1);
  EXPECT_EQ(r.st, 2);

  // Subtypes 1 and 4 go through the conic copy builder: a curve of its own at the offset.
  const double d8[8] = {0, 0, 2, 0, 0, 2, 0, kTwoPi};
  const ELEM_REF ell = conic(d8);
  r = offset(0, ell, 3, 0, 1);
  ASSERT_EQ(r.st, 0);
  EXPECT_DOUBLE_EQ(r.d, -1.0);  // outside of a counter-clockwise curve: right of travel
  double sp[3], ep[3], ts[3], te[3];
  el_geom(r.e, sp, ep, ts, te, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(std::hypot(sp[0], sp[1]), 3.0, 1e-3);
}

TEST_F(AfOffset, SecondNamesMakeTheSameElement) {
  const ELEM_REF c = mk(3, 0, {1, 1, 2, 0, kTwoPi});
  const double p[2] = {1, 4.5};
  double d1 = 0, d2 = 0, d3 = 0;
  ELEM_REF a{0, 0}, b{0, 0}, e{0, 0};
  int32_t s1 = 9, s2 = 9, s3 = 9;
  af_offset(1, c, p, d1, a, s1);
  el_parallel(1, c, p, d2, b, s2);
  af_mkfill(1, c, p, d3, e, s3);
  ASSERT_EQ(s1, 0);
  ASSERT_EQ(s2, 0);
  ASSERT_EQ(s3, 0);
  EXPECT_DOUBLE_EQ(d1, 1.5);  // the radius through the point less the old one
  EXPECT_EQ(vals(a), vals(b));
  EXPECT_EQ(vals(a), vals(e));
  EXPECT_DOUBLE_EQ(vals(a)[2], 3.5);
}

TEST_F(AfOffset, UnhandledKindsAndModes) {
  const ELEM_REF pt = mk(1, 0, {0, 0});
  Result r = offset(0, pt, 1, 1, 1);
  EXPECT_EQ(r.st, 1);
  r = offset(4, line(0, 0, 1, 0), 1, 1, 1);
  EXPECT_EQ(r.st, 1);
}

TEST_F(AfOffset, AttributesByMode) {
  const ELEM_REF l = line(0, 0, 10, 0);
  el_setcolor(7, l);
  Result r = offset(2, l, 0, 1, 1);
  ASSERT_EQ(r.st, 0);
  EXPECT_EQ(el_getcolor(r.e), 7);
  r = offset(0, l, 0, 1, 1);
  ASSERT_EQ(r.st, 0);
  EXPECT_EQ(el_getdisp(r.e), 0);  // attribute word 0
}

TEST_F(AfOffset, StateRestoredOnEveryPathUnderFailures) {
  // Sources large enough that their copies outgrow the model's spare room.
  std::vector<double> xy;
  for (int i = 0; i < 3000; ++i) xy.push_back(i), xy.push_back(i % 2);
  const ELEM_REF big = poly(xy);
  std::vector<double> cv{1, 0, 60, 1};
  for (int i = 0; i < 60; ++i)
    for (double x : {double(i), 0.0, 1.0, 2.0, 1.0, 0.0, 1.0, 0.0, 1.0, -2.0}) cv.push_back(x);
  cv.push_back(60), cv.push_back(0);
  const ELEM_REF curve = mk(12, 4, cv);
  const ELEM_REF l = line(0, 0, 10, 0);
  const ELEM_REF t = text(0, 1, 1, u"AB");
  ELEM_REF f{0, 0};
  int32_t st = 9;
  ed_mkcurve(0, straight4(), 0.0, f, st);
  ASSERT_EQ(st, 0);
  struct Case {
    ELEM_REF e;
    bool must_fail;
  } cases[] = {{big, true}, {curve, true}, {l, false}, {t, false}, {f, false}};
  at_setactive(-1);
  for (const Case& c : cases) {
    bool succeeded = false;
    int failures = 0;
    for (int n = 0; n < 2000 && !succeeded; ++n) {
      const int32_t before = tm_livecount(h);
      arena_fail_after(n);
      Result r = offset(n % 2 == 0 ? 0 : 2, c.e, 2.5, 0.5, 0.25);
      arena_fail_after(-1);
      EXPECT_EQ(md_curhdl(), h);
      EXPECT_EQ(at_isactive(), -1);
      if (r.st == 0) {
        succeeded = true;
      } else {
        ++failures;
        EXPECT_EQ(r.e.off, 0);
        EXPECT_EQ(tm_livecount(h), before) << el_gettype(c.e) << " at " << n;
      }
    }
    EXPECT_TRUE(succeeded) << el_gettype(c.e);
    if (c.must_fail) {
      EXPECT_GT(failures, 0) << el_gettype(c.e);
    }
  }
}

}  // namespace

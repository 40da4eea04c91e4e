// Element geometry transformation: the matrix of each operation against its closed form,
// every stored form transformed against its end points transformed on their own, and the
// edge cases of rotation, texts, unequal scaling and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "model/delete.h"
#include "model/geom.h"
#include "modelfile/mfconic.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/copy/mfxform.h"
#include "regen/elcopy.h"
#include "modelfile/xf_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Maps one point forward; `mf_xfpt2` with 2 in place of 1 applies the inverse.
void apply(const double* m, const double* p, double* r) {
  mf_xfpt2(1, m, p, r);
}

class Xform : public XfModel {};

}  // namespace

// Three points that are not on one line determine a plane affine map, so agreement at `pts` checks
// all six matrix values of an operation.
TEST(XformMatrix, EachOperationAgainstItsClosedForm) {
  // A frame: origin, direction as cosine and sine, and a scale. The scale 1.5 differs from 1 to
  // show which operations use it: 2 and 1000 do, the others leave it out.
  const double pl[5] = {2.0, -1.0, std::cos(0.3), std::sin(0.3), 1.5};
  const double c = pl[2], s = pl[3], x0 = pl[0], y0 = pl[1];
  // World point -> frame coordinates and back, as the closed forms are written.
  auto local = [&](const double* p, double* u) {
    u[0] = (p[0] - x0) * c + (p[1] - y0) * s;
    u[1] = -(p[0] - x0) * s + (p[1] - y0) * c;
  };
  auto world = [&](const double* u, double* p) {
    p[0] = x0 + u[0] * c - u[1] * s;
    p[1] = y0 + u[0] * s + u[1] * c;
  };
  struct Row {
    int32_t op;
    double par[3];
  };
  const Row rows[] = {{0, {}},
                      {2, {}},
                      {10, {2.0, 0.5}},
                      {100, {0.7}},
                      {1, {5.0, 6.0, 1.1}},
                      {1000, {3.0, -2.0}},
                      {10000, {}}};
  const double pts[3][2] = {{0.0, 0.0}, {3.0, 4.0}, {-2.5, 7.25}};
  for (const Row& r : rows) {
    double m[6];
    // Starts at -1, so the 0 asserted below must come from the call.
    int32_t st = -1;
    mf_openel4(r.op, pl, r.par, m, st);
    ASSERT_EQ(st, 0) << r.op;
    for (const auto& p : pts) {
      double got[2], want[2], u[2];
      apply(m, p, got);
      switch (r.op) {
        case 0:
          want[0] = x0 + p[0] * c - p[1] * s, want[1] = y0 + p[0] * s + p[1] * c;
          break;
        case 2:
          // Scales the turned offset and not the origin, which stays at (x0, y0).
          want[0] = x0 + 1.5 * (p[0] * c - p[1] * s), want[1] = y0 + 1.5 * (p[0] * s + p[1] * c);
          break;
        case 10:
          local(p, u);
          // The factors act along the frame's axes, about its origin, which is why the point goes
          // through frame coordinates and back.
          u[0] *= 2.0, u[1] *= 0.5;
          world(u, want);
          break;
        case 100: {
          // Turns about the frame's origin; the frame's own direction plays no part.
          const double a = 0.7, dx = p[0] - x0, dy = p[1] - y0;
          want[0] = x0 + dx * std::cos(a) - dy * std::sin(a);
          want[1] = y0 + dx * std::sin(a) + dy * std::cos(a);
          break;
        }
        case 1: {
          // The frame is carried onto the frame at (5, 6) with direction 1.1.
          local(p, u);
          const double f = 1.1;
          want[0] = 5.0 + u[0] * std::cos(f) - u[1] * std::sin(f);
          want[1] = 6.0 + u[0] * std::sin(f) + u[1] * std::cos(f);
          break;
        }
        case 1000:
          // The shift (3, -2) is measured along the frame's axes and multiplied by its scale, then
          // added to the point. That the second part is negative explains the signs.
          want[0] = p[0] + 1.5 * (3.0 * c + 2.0 * s), want[1] = p[1] + 1.5 * (3.0 * s - 2.0 * c);
          break;
        default:
          // Reflection in the line through the origin along the frame's y axis.
          local(p, u);
          u[0] = -u[0];
          world(u, want);
      }
      EXPECT_NEAR(got[0], want[0], 1e-12) << r.op;
      EXPECT_NEAR(got[1], want[1], 1e-12) << r.op;
    }
  }
}

TEST(XformMatrix, ReflectionRotationAndUnknownCodes) {
  const double pl[5] = {1.0, 2.0, std::cos(1.2), std::sin(1.2), 1.0};
  double m[6], m2[6];
  int32_t st = 0;
  mf_openel4(10000, pl, nullptr, m, st);
  // A determinant of -1 means that lengths are kept and the sense of rotation is reversed, as for
  // a reflection.
  EXPECT_NEAR(m[0] * m[3] - m[1] * m[2], -1.0, 1e-12);
  const double p[2] = {3.5, -4.0};
  double q[2], r[2];
  apply(m, p, q);
  // Reflecting twice must lead back to the starting point.
  apply(m, q, r);
  expect_near2(r, p, 1e-12, "involution");
  const double a = 0.8, na = -0.8;
  mf_openel4(100, pl, &a, m, st);
  mf_openel4(100, pl, &na, m2, st);
  apply(m, p, q);
  apply(m2, q, r);
  expect_near2(r, p, 1e-12, "a then -a");
  // A code that stands for no operation is reported with status 1.
  mf_openel4(5, pl, nullptr, m, st);
  EXPECT_EQ(st, 1);
  // The inverse of an orthonormal matrix.
  mf_openel4(0, pl, nullptr, m, st);
  apply(m, p, q);
  mf_xfpt2(2, m, q, r);
  expect_near2(r, p, 1e-12, "inverse");
}

// The end points are read before the change and mapped by the matrix alone. The element is then
// transformed and read again, so its stored values are checked without repeating the arithmetic of
// each form.
TEST_F(Xform, StoredFormsAgainstTheirEndPoints) {
  const double pl[5] = {1.0, 2.0, std::cos(0.4), std::sin(0.4), 1.0};
  struct Op {
    int32_t op;
    double par[2];
    double f;
  };
  const Op ops[] = {
      {1000, {2.0, 3.0}, 1.0}, {100, {0.9}, 1.0}, {10, {2.0, 2.0}, 2.0}, {10000, {}, 1.0}};
  for (const Op& o : ops) {
    double m[6];
    int32_t st = 0;
    mf_openel4(o.op, pl, o.par, m, st);
    ASSERT_EQ(st, 0);
    // The element transformation needs more than the matrix: the length factor comes first and,
    // for a turn, the angle second.
    const double params[4] = {o.f, o.op == 100 ? o.par[0] : 0.0, 0.0, 0.0};
    // Each element's end geometry, transformed on its own, is the stored form's.
    const ELEM_REF elems[] = {mk(1, 0, {3.0, 4.0}), line(0, 0, 4, 3),
                              mk(3, 0, {1.0, 1.0, 2.0, 0.25, 2.0})};
    for (const ELEM_REF& e : elems) {
      double sp[3], ep[3], t0[3], t1[3];
      el_geom(e, sp, ep, t0, t1, st);
      const int32_t type = el_gettype(e);
      // A point has no start and end, so its coordinates are read directly and the comparison of
      // ends is left out for it.
      if (type == 1) el_getpts(e, 2, 0, sp);
      double wsp[2], wep[2];
      apply(m, sp, wsp);
      apply(m, ep, wep);
      const int32_t op = o.op == 10000 ? 11000 : o.op;  // a reflection is the general matrix here
      mf_openel3(op, params, m, e, type, 0, st);
      EXPECT_EQ(st, 0);
      double gsp[3], gep[3];
      el_geom(e, gsp, gep, t0, t1, st);
      if (type == 1) el_getpts(e, 2, 0, gsp);
      // Holds for the reflection too: under the general matrix the start lands on the image of the
      // start.
      expect_near2(gsp, wsp, 1e-9, "start");
      if (type != 1) expect_near2(gep, wep, 1e-9, "end");
    }
  }
}

// Turning an arc would add 90 degrees to both angles. A full circle looks the same from any start,
// so it keeps 0 to 2 pi while its centre and radius change.
TEST_F(Xform, FullCircleUnderTheGeneralMatrixKeepsItsAngles) {
  ELEM_REF c = mk(3, 0, {1.0, 2.0, 3.0, 0.0, 2 * kPi});
  // The values run by columns, with the shift last: x' = m[0] x + m[2] y + m[4] and y' = m[1] x +
  // m[3] y + m[5]. The centre (1, 2) goes to (-4 + 5, 2 + 5) = (1, 7).
  const double m[6] = {0.0, 2.0, -2.0, 0.0, 5.0, 5.0};  // rotation by 90 degrees, scale 2
  const double par[4] = {2.0, 0.0, 0.0, 0.0};
  int32_t st = 0;
  mf_openel3(11000, par, m, c, 3, 0, st);
  const std::vector<double> v = vals(c);
  EXPECT_NEAR(v[0], 1.0, 1e-12);
  EXPECT_NEAR(v[1], 7.0, 1e-12);
  // The radius 3 times the factor 2 from `par`.
  EXPECT_NEAR(v[2], 6.0, 1e-12);
  EXPECT_EQ(v[3], 0.0);
  EXPECT_NEAR(v[4], 2 * kPi, 1e-12);
}

// The sides must stay parallel to the axes. At a quarter turn the corners themselves are turned;
// at other angles the rectangle moves with its centre and keeps its position to the axes.
TEST_F(Xform, RectangleTurnsOnlyForQuarterTurns) {
  const double pl[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  // Five points of a 2 x 1 rectangle around (1, 0.5), after a first value.
  const std::vector<double> rect = {7.0, 0, 0, 2, 0, 2, 1, 0, 1, 0, 0};
  struct Row {
    double angle;
    bool turns;
  };
  // 3 pi / 2 as computed lies just below the multiple: it still counts as a quarter turn.
  const Row rows[] = {{kPi / 4, false},
                      {kPi / 2, true},
                      {3 * kPi / 2, true},
                      {3 * (kPi / 2) - 1e-12, true},
                      {0.3, false}};
  for (const Row& r : rows) {
    ELEM_REF e = mk(21, 1, rect);
    double m[6];
    int32_t st = 0;
    mf_openel4(100, pl, &r.angle, m, st);
    const double par[4] = {1.0, r.angle, 0.0, 0.0};
    mf_openel3(100, par, m, e, 21, 1, st);
    const std::vector<double> v = vals(e);
    const double mid[2] = {1.0, 0.5};
    // Where the centre goes under the full turn. At 45 degrees (1, 0.5) goes to about (0.354,
    // 1.061), so each corner shifts by about (-0.646, 0.561).
    double wmid[2];
    apply(m, mid, wmid);
    for (int k = 0; k < 5; ++k) {
      double want[2];
      if (r.turns) {
        // At 90 degrees the corner (2, 1) goes to (-1, 2).
        apply(m, &rect[static_cast<std::size_t>(1 + 2 * k)], want);
      } else {
        want[0] = rect[static_cast<std::size_t>(1 + 2 * k)] + wmid[0] - mid[0];
        want[1] = rect[static_cast<std::size_t>(2 + 2 * k)] + wmid[1] - mid[1];
      }
      EXPECT_NEAR(v[static_cast<std::size_t>(1 + 2 * k)], want[0], 1e-9) << r.angle;
      EXPECT_NEAR(v[static_cast<std::size_t>(2 + 2 * k)], want[1], 1e-9) << r.angle;
    }
  }
}

TEST_F(Xform, TextAnglesAreTruncatedAfterAddingAQuantum) {
  struct Row {
    double degrees;
    int32_t kind, stored, want;
  };
  // For kinds 2 and 3 the stored angle is in tenths of a degree: 0.5 degrees gives 5, 0.04 degrees
  // is less than one step and gives 0, and a stored 100 turned by 90 degrees gives 1000. With kind
  // 1 half a degree is lost.
  const Row rows[] = {{0.5, 2, 0, 5}, {0.04, 2, 0, 0}, {0.5, 1, 0, 0}, {90.0, 3, 100, 1000}};
  const double pl[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  for (const Row& r : rows) {
    ELEM_REF t = text(0, 1.0, 0.0, u"AB", 1.0f, 1.0f, r.kind, r.stored);
    const double rad = r.degrees * kPi / 180.0;
    double m[6];
    int32_t st = 0;
    mf_openel4(100, pl, &rad, m, st);
    const double par[4] = {1.0, rad, 0.0, 0.0};
    mf_openel3(100, par, m, t, 1002, 0, st);
    const TextRead got = readtext(t);
    ASSERT_EQ(got.status, 0);
    EXPECT_EQ(got.a[5], r.want) << r.degrees << " kind " << r.kind;
    EXPECT_EQ(got.a[6], r.kind);
    // The text point is kept in single precision.
    EXPECT_NEAR(got.p[0], std::cos(rad), 1e-6);
    EXPECT_NEAR(got.p[1], std::sin(rad), 1e-6);
    EXPECT_EQ(got.s, u"AB");
  }
}

// Stretched by 3 in x and 1 in y, a circle is an ellipse, which its own form cannot hold. The
// element changes to type 12 but keeps its offset, so references to it still lead to the same
// curve.
TEST_F(Xform, UnequalScalingTurnsACircleIntoAConicInItsOwnElement) {
  ELEM_REF c = mk(3, 0, {1.0, 1.0, 2.0, 0.0, kPi / 2});
  const int32_t before = md_recptr(h)[MR_ELEMEND];
  const double pl[5] = {0.0, 0.0, 1.0, 0.0, 1.0}, f[2] = {3.0, 1.0};
  double m[6];
  int32_t st = 0;
  mf_openel4(-10, pl, f, m, st);
  const double par[4] = {3.0, 0.0, 0.0, 0.0};
  ELEM_REF res{0, 0};
  mf_xfelement(-10, 0, par, m, c, res, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(res.off, c.off);
  EXPECT_EQ(el_gettype(c), 12);
  EXPECT_EQ(el_getsubtype(c), 1);
  // The conic's ends are the scaled ends of the arc: (9, 1) and (3, 3).
  double sp[3], ep[3], t0[3], t1[3];
  // The arc runs from (3, 1) to (1, 3), and the stretching triples x alone.
  el_geom(c, sp, ep, t0, t1, st);
  EXPECT_NEAR(sp[0], 9.0, 1e-9);
  EXPECT_NEAR(sp[1], 1.0, 1e-9);
  EXPECT_NEAR(ep[0], 3.0, 1e-9);
  EXPECT_NEAR(ep[1], 3.0, 1e-9);
  // The temporary element is deleted again: its header slot is free.
  int32_t live = 0;
  // Walks through the headers one by one and compares the low half of the type word. One conic
  // must be left, the changed element itself.
  for (int32_t off = 1; off < md_recptr(h)[MR_ELEMEND]; off += EL_HDRWORDS)
    if ((el_hdrc(ELEM_REF{h, off})[EH_TYPE] & 0xFFFF) == 12) ++live;
  EXPECT_EQ(live, 1);
  // The array may have grown by the header of the temporary element, since deleting frees the slot
  // without having to shorten the array.
  EXPECT_GE(md_recptr(h)[MR_ELEMEND], before);
}

TEST_F(Xform, RefusalsAndChangedKinds) {
  const double par[4] = {2.0, 0.0, 0.0, 0.0};
  const double m[6] = {2.0, 0.0, 0.0, 1.0, 0.0, 0.0};
  ELEM_REF dim = mk(3015, 1, {0.0});
  ELEM_REF ras = mk(2050, 0, {0.0, 0.0});
  ELEM_REF inst = mk(2001, 0, {1.0, 1.0, 1.0, 0.0, 1.0, 0.0});
  ELEM_REF res{0, 0};
  int32_t st = 0;
  mf_xfelement(-10, 0, par, m, dim, res, st);
  EXPECT_EQ(st, 103);
  mf_xfelement(-10, 0, par, m, ras, res, st);
  EXPECT_EQ(st, 103);
  // The raster element is refused under the general matrix as well, not just under unequal
  // scaling.
  mf_openel3(11000, par, m, ras, 2050, 0, st);
  EXPECT_EQ(st, 103);
  mf_xfelement(-10, 0, par, m, inst, res, st);
  // Status 104 is no refusal: the instance is changed, and the value at index 4 goes from 1 to 2.
  EXPECT_EQ(st, 104);
  EXPECT_NEAR(vals(inst)[4], 2.0, 1e-12);
  // A copy is transformed and the element is left as it was.
  ELEM_REF p = mk(1, 0, {1.0, 2.0});
  // The second argument 1 asks for a copy, returned in `res`; with 0 the element itself is
  // changed. Doubling is exact, so the values can be compared without a tolerance.
  mf_xfelement(10, 1, par, m, p, res, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(res.off, p.off);
  EXPECT_EQ(vals(p), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(vals(res), (std::vector<double>{2.0, 2.0}));
}

TEST_F(Xform, ArcRangesComeIntoNormalForm) {
  struct Row {
    double s, e, ws, we;
    int32_t status;
  };
  const double d = kPi / 180.0;
  // Whole turns are taken off until the end lies above 0 and at most at 2 pi, with the start less
  // than or exactly one turn below it. From 350 to 10 degrees becomes -10 to 10, and equal angles
  // stand for a full circle.
  const Row rows[] = {{350 * d, 10 * d, -10 * d, 10 * d, 0},
                      {0.0, 2 * kPi, 0.0, 2 * kPi, 0},
                      {3 * kPi, 3.5 * kPi, kPi, 1.5 * kPi, 0},
                      {1.0, 1.0, 0.0, 2 * kPi, 0},
                      // Angles a thousand turns on, or back, come to the first turn at once.
                      {0.5 + 2000 * kPi, 1.5 + 2000 * kPi, 0.5, 1.5, 0},
                      {0.5 - 2000 * kPi, 1.5 + 2000 * kPi, 0.5, 1.5, 0},
                      {-1.0 - 2000 * kPi, 1.0 - 4000 * kPi, -1.0, 1.0, 0},
                      // Past any whole turn's resolution: one point of it, a full circle.
                      {1e300, 1e300, 0.0, 2 * kPi, 0}};
  for (const Row& r : rows) {
    ELEM_REF a = mk(3, 0, {0.0, 0.0, 1.0, r.s, r.e});
    int32_t st = -1;
    mf_upg_arc(a, st);
    EXPECT_EQ(st, r.status);
    EXPECT_NEAR(vals(a)[3], r.ws, 1e-9) << r.s;
    EXPECT_NEAR(vals(a)[4], r.we, 1e-9) << r.s;
  }
  // For a line the same two values are a range along it, not angles: they are put in ascending
  // order, 1 to 5, and no turns are taken off.
  ELEM_REF l = mk(2, 0, {0.0, 1.0, 0.0, 5.0, 1.0});
  int32_t st = 0;
  mf_upg_arc(l, st);
  EXPECT_EQ(vals(l)[3], 1.0);
  EXPECT_EQ(vals(l)[4], 5.0);
  // A point has no range, which gives status 2.
  ELEM_REF p = mk(1, 0, {0.0, 0.0});
  mf_upg_arc(p, st);
  EXPECT_EQ(st, 2);
  // A radius of 1e-6 is too small for an arc and gives status 1.
  ELEM_REF tiny = mk(3, 0, {0.0, 0.0, 1e-6, 0.0, 1.0});
  mf_upg_arc(tiny, st);
  EXPECT_EQ(st, 1);
  // An angle that is not finite is refused and left as it is.
  for (const double bad : {static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
    ELEM_REF b = mk(3, 0, {0.0, 0.0, 1.0, bad, 1.0});
    mf_upg_arc(b, st);
    EXPECT_EQ(st, 1);
    // Looks at the other angle, because a NaN does not compare equal even to itself.
    EXPECT_EQ(vals(b)[4], 1.0);
  }
}

TEST_F(Xform, ConicRangeWritersAndThreeDArcs) {
  ELEM_REF c5 = mk(12, 5, {1, 0, 2, 0.5, 0.25});
  ELEM_REF c3 = mk(12, 3, {1, 0, 1, 1, 0, 0, 1, 1});
  ELEM_REF ln = mk(2, 0, {0, 1, 0, 0, 1});
  // How much is written depends on the form. Sub-type 5 takes all five values, sub-type 3 the
  // first four and keeps the rest of its data, and a line is left alone.
  mf_upg_w6(c5, 2, 0.1, 3, 0.9, 7.0);
  mf_upg_w6(c3, 1, 0.2, 1, 0.8, 7.0);
  mf_upg_w6(ln, 1, 0.2, 1, 0.8, 7.0);
  EXPECT_EQ(vals(c5), (std::vector<double>{2, 0.1, 3, 0.9, 7.0}));
  EXPECT_EQ(vals(c3), (std::vector<double>{1, 0.2, 1, 0.8, 0, 0, 1, 1}));
  EXPECT_EQ(vals(ln), (std::vector<double>{0, 1, 0, 0, 1}));
  const double arc[11] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 4.0, 4.5};
  ELEM_REF r = tm_newelem(h, 11005, 0, 11, true);
  int32_t st = 0;
  mf_upg_w3(1, r, arc, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(vals(r)[3], 2.0);
  mf_upg_arc(r, st);
  EXPECT_EQ(st, 0);
  // Both angles lose one whole turn: 4.0 becomes about -2.28 and 4.5 about -1.78, so the arc keeps
  // its length of 0.5.
  EXPECT_NEAR(vals(r)[9], 4.0 - 2 * kPi, 1e-12);
  EXPECT_NEAR(vals(r)[10], 4.5 - 2 * kPi, 1e-12);
  // Code 7 is not accepted and gives status 102.
  mf_upg_w3(7, r, arc, st);
  EXPECT_EQ(st, 102);
}

// A text made by the text service, then placed, turned, scaled and mirrored through the
// element transformation, reads back with its point, angle, sizes and text right.
TEST_F(Xform, TextOfTheTextServiceIsPlacedTurnedScaledAndMirrored) {
  ELEM_REF t = text(10, 1.0, 0.0, u"AB", 0.25f, 0.2f, 3, 100);
  const double origin[5] = {0.0, 0.0, 1.0, 0.0, 2.0};  // placements by twice the offset
  struct Step {
    int32_t op;
    double par[4];
    double x, y;
    int32_t angle;
    float h, w;
  };
  const double quarter = kPi / 2;
  // The steps act on the same text one after the other, so each expected row builds on the row
  // before: (1, 0) is placed at (5, 6), turned to (-6, 5), scaled to (-12, 10) and mirrored to
  // (12, 10).
  const Step steps[] = {
      {1000, {2.0, 3.0, 0.0, 0.0}, 5.0, 6.0, 100, 0.25f, 0.2f},       // placed by (4, 6)
      {100, {quarter, 0.0, 0.0, 0.0}, -6.0, 5.0, 1000, 0.25f, 0.2f},  // turned a quarter
      {10, {2.0, 2.0, 0.0, 0.0}, -12.0, 10.0, 1000, 0.5f, 0.4f},      // scaled by 2
      {10000, {0.0, 0.0, 0.0, 0.0}, 12.0, 10.0, 1000, 0.5f, 0.4f},    // mirrored across x = 0
  };
  for (const Step& s : steps) {
    double m[6];
    int32_t st = 0;
    mf_openel4(s.op, origin, s.par, m, st);
    ASSERT_EQ(st, 0) << s.op;
    // The turn gives the element transformation its angle as the second parameter.
    const double par[4] = {s.op == 10 ? 2.0 : 1.0, s.op == 100 ? quarter : 0.0, 0.0, 0.0};
    ELEM_REF res{0, 0};
    mf_xfelement(s.op, 0, par, m, t, res, st);
    EXPECT_EQ(st, 0) << s.op;
    EXPECT_EQ(res.off, t.off);
    const TextRead got = readtext(t);
    ASSERT_EQ(got.status, 0) << s.op;
    EXPECT_NEAR(got.p[0], s.x, 1e-5) << s.op;
    EXPECT_NEAR(got.p[1], s.y, 1e-5) << s.op;
    EXPECT_EQ(got.a[5], s.angle) << s.op;
    EXPECT_EQ(got.a[6], 3) << s.op;
    EXPECT_FLOAT_EQ(txt_real(got.a, 0), s.h) << s.op;
    EXPECT_FLOAT_EQ(txt_real(got.a, 1), s.w) << s.op;
    // The mirrored text keeps its characters and its angle; only its point has moved.
    EXPECT_EQ(got.s, u"AB") << s.op;
    EXPECT_EQ(el_gettype(t), 1002);
    EXPECT_EQ(el_getsubtype(t), 10);
  }
}

// A circle note moves its circle member to the placed centre; the radius stays.
TEST_F(Xform, NotePointsFollowThePlacement) {
  const ELEM_REF c = raw(3, 0, {1.0, 0.0, 2.0, 0.0, 6.0});
  ELEM_REF n{0, 0};
  int32_t st = -1;
  el_mkelem(3018, 2, 1, 0, n, st);
  ASSERT_EQ(st, 0);
  // The note has no text element, just the circle as its first member, so the point read from it
  // is the circle's centre and radius.
  el_addmember(n, 1, c, st);
  ASSERT_EQ(st, 0);
  const double origin[5] = {0.0, 0.0, 1.0, 0.0, 1.0}, by[2] = {2.0, 3.0};
  double m[6];
  mf_openel4(1000, origin, by, m, st);
  const double par[4] = {1.0, 0.0, 0.0, 0.0};
  ELEM_REF res{0, 0};
  // The note is what gets transformed; the circle is reached as its member and goes from (1, 0) to
  // (3, 3).
  mf_xfelement(1000, 0, par, m, n, res, st);
  EXPECT_EQ(st, 0);
  const TextRead got = readtext(n);
  EXPECT_EQ(got.status, 4) << "a circle note without a text element";
  EXPECT_EQ(got.s, u"");
  EXPECT_EQ(got.p[0], 3.0);
  EXPECT_EQ(got.p[1], 3.0);
  EXPECT_EQ(got.p[2], 2.0);
  // The member itself has moved, and its radius and both angles are unchanged.
  std::vector<double> want = {3.0, 3.0, 2.0, 0.0, 6.0};
  EXPECT_EQ(vals(c), want);
}

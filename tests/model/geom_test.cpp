/*
 * Checks end points, end tangents and status codes that the geometry routines give for lines,
 * arcs, conics, composite curves, splines, views, planes and fills. The fixture opens and selects
 * a fresh model before each test, and its helpers build elements in it from raw value lists whose
 * slots follow the element type and sub-type. Most tests pass such an element to el_geom through a
 * helper and compare the result with closed formulas or hand-worked numbers. Others call the
 * lower-level segment, polyline and spline routines directly, or compare two readers of the same
 * values with each other.
 */
#include "model/geom.h"

#include <cmath>
#include <random>
#include <vector>

#include "curves/spline.h"
#include "model/elarray.h"
#include "support/model_checker.h"

namespace {

constexpr double kEps = 1e-9;

// The handle h is set in SetUp, after the base class has done its own setup, and the element
// helpers create everything in that model. They can therefore be used only from a test body.
class Geom : public StoreTest {
 protected:
  int32_t h = 0;
  void SetUp() override {
    StoreTest::SetUp();
    h = tm_newmodel(1);
    md_select(h);
  }
  // Stores v as the element's values in double precision; the last argument of tm_newelem selects
  // this. An empty list skips the write, because data() of an empty vector may be null.
  ELEM_REF elem(int32_t type, int32_t sub, const std::vector<double>& v) {
    ELEM_REF e = tm_newelem(h, type, sub, static_cast<int32_t>(v.size()), true);
    if (!v.empty()) el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
    return e;
  }
  // The status starts at -7, a code no test expects, so a call that leaves it unset fails the
  // status check. The vectors start at zero and have three components even for plane curves.
  struct End {
    double sp[3] = {}, ep[3] = {}, st[3] = {}, et[3] = {};
    int32_t status = -7;
  };
  // A spline curve element of the given order, rational kind and dim over all n + k knots.
  ELEM_REF curve(int32_t k, int32_t kind, int32_t dim, const std::vector<double>& knots,
                 const std::vector<double>& pts) {
    // The point count comes from dim, so for a rational curve the weight counts as a coordinate:
    // nine values with dim 3 make three points.
    ELEM_REF e = tm_newelem(h, 11000, 0, 0);
    // The record starts with the handle and offset of the new element; the remaining words are
    // zero.
    int32_t hold[SH_REC] = {e.hdl, e.off};
    int32_t n = static_cast<int32_t>(pts.size()) / dim, st = -1;
    crv_newcurve(11, hold, k, kind, dim, n, knots.data(), pts.data(), st);
    EXPECT_EQ(st, 0);
    return e;
  }
  End geom(const ELEM_REF& e) {
    End g;
    el_geom(e, g.sp, g.ep, g.st, g.et, g.status);
    return g;
  }
};

// Compares x and y only, so a z component is left unchecked.
void near2(const double* a, double x, double y, const char* what) {
  EXPECT_NEAR(a[0], x, 1e-9) << what;
  EXPECT_NEAR(a[1], y, 1e-9) << what;
}

// Cubic Hermite segment evaluated by its basis functions.
void hermite(const double* P0, const double* T0, const double* T1, const double* P1, double t,
             double* p, double* d) {
  // At t = 0 only h00 and d10 are 1 and at t = 1 only h01 and d11, so the curve runs from P0 to P1
  // with end derivatives T0 and T1. The derivative is taken by t and not scaled to unit length.
  double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
  double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
  double d00 = 6 * t * t - 6 * t, d10 = 3 * t * t - 4 * t + 1, d01 = -6 * t * t + 6 * t,
         d11 = 3 * t * t - 2 * t;
  for (int a = 0; a < 2; ++a) {
    p[a] = h00 * P0[a] + h10 * T0[a] + h01 * P1[a] + h11 * T1[a];
    d[a] = d00 * P0[a] + d10 * T0[a] + d01 * P1[a] + d11 * T1[a];
  }
}

TEST_F(Geom, LineAndArcs) {
  // The first three values are the line's normal form and the last two its range. With normal (0,
  // 1) the direction is (1, 0), so 0 to 10 runs from the origin to (10, 0).
  End g = geom(elem(2, 0, {0, 1, 0, 0, 10}));
  EXPECT_EQ(g.status, 0);
  near2(g.sp, 0, 0, "start");
  near2(g.ep, 10, 0, "end");
  near2(g.st, 1, 0, "start tangent");
  near2(g.et, 1, 0, "end tangent");

  // A slanted line built from two points by the normal form's own definition.
  double a = std::sqrt(0.5);
  // The normal (-a, a) gives the direction (a, a), and sqrt(8) * sqrt(0.5) = 2 in each coordinate.
  g = geom(elem(2, 0, {-a, a, 0, 0, std::sqrt(8.0)}));
  near2(g.ep, 2, 2, "slanted end");

  const double pi = std::acos(-1.0);
  // Centre (1, 2), radius 3, then the start and end angles. The tangents expected for arcs have
  // unit length, whatever the radius.
  g = geom(elem(3, 0, {1, 2, 3, 0, 2 * pi}));
  near2(g.sp, 4, 2, "full circle start");
  near2(g.ep, 4, 2, "full circle end");
  near2(g.st, 0, 1, "full circle start tangent");
  near2(g.et, 0, 1, "full circle end tangent");
  // At angle pi the tangent (-sin, cos) is (0, -1), so the arc runs counter-clockwise.
  g = geom(elem(3, 0, {0, 0, 2, pi / 2, pi}));
  near2(g.sp, 0, 2, "quarter start");
  near2(g.ep, -2, 0, "quarter end");
  near2(g.et, 0, -1, "quarter end tangent");
}

TEST_F(Geom, NoCurveKinds) {
  EXPECT_EQ(geom(ELEM_REF{h, 0}).status, 1);
  EXPECT_EQ(geom(elem(4, 0, {1, 2, 3})).status, 1);
  EXPECT_EQ(geom(elem(12000, 0, {1, 2})).status, 103);
  EXPECT_EQ(geom(elem(12, 0, std::vector<double>(16, 0.0))).status, 1) << "conic sub-type 0";
  // Segment numbers outside 1..count, and damaged (not finite) segment numbers.
  std::vector<double> v(16, 0.0);
  // Sixteen values are four leading ones plus twelve for a single segment, so segment 2 is one
  // past the end.
  v[0] = 2;
  v[2] = 1;
  EXPECT_EQ(geom(elem(12, 1, v)).status, 1);
  v[0] = NAN;
  EXPECT_EQ(geom(elem(12, 1, v)).status, 1);
  // This value is finite but far beyond int32_t, where a plain conversion would be undefined; it
  // has to be refused before it becomes a segment number.
  v[0] = 1e300;
  EXPECT_EQ(geom(elem(12, 1, v)).status, 1);
}

TEST_F(Geom, PolynomialConicSegmentsAgainstHermite) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-5, 5), ut(0, 1);
  for (int rep = 0; rep < 20; ++rep) {
    double P0[2] = {u(rng), u(rng)}, T0[2] = {u(rng), u(rng)}, T1[2] = {u(rng), u(rng)},
           P1[2] = {u(rng), u(rng)};
    // The two parameters are drawn independently, so t1 may be larger than t2. The start must
    // still be the point at t1 and the end the point at t2.
    double t1 = ut(rng), t2 = ut(rng);
    std::vector<double> v = {1,   t1,  1, t2, P0[0], P0[1], T0[0], T0[1],
                             1.0, 0.0, 7, 7,  T1[0], T1[1], P1[0], P1[1]};
    // Sub-types 1 and 4 alternate and must agree with the same formulas. The two sevens do not
    // enter the expected values, so they must not influence the result.
    End g = geom(elem(12, rep % 2 == 0 ? 1 : 4, v));
    ASSERT_EQ(g.status, 0);
    double p[2], d[2];
    hermite(P0, T0, T1, P1, t1, p, d);
    near2(g.sp, p[0], p[1], "start point");
    near2(g.st, d[0], d[1], "start tangent");
    hermite(P0, T0, T1, P1, t2, p, d);
    near2(g.ep, p[0], p[1], "end point");
    near2(g.et, d[0], d[1], "end tangent");
  }
}

TEST_F(Geom, RationalSegmentKeepsEndPointsAndTangents) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-5, 5), ur(0.1, 3);
  for (int rep = 0; rep < 20; ++rep) {
    // Here the sixth value is nonzero, unlike the polynomial test. The weights may bend the inside
    // of the segment, but the points and derivatives at both ends must stay as given.
    double v[12] = {u(rng), u(rng), u(rng), u(rng), 1.0,    ur(rng),
                    0,      0,      u(rng), u(rng), u(rng), u(rng)};
    double c[12], p[2], t[2];
    // First turns the twelve segment values into coefficients, which the next routine then
    // evaluates at a parameter with a sideways offset.
    el_geom3011c(v, c);
    el_geom3011b(0.0, c, 0.0, p, t);
    near2(p, v[0], v[1], "P(0)");
    near2(t, v[2], v[3], "P'(0)");
    el_geom3011b(1.0, c, 0.0, p, t);
    near2(p, v[10], v[11], "P(1)");
    near2(t, v[8], v[9], "P'(1)");
  }
}

TEST_F(Geom, OffsetOfAStraightSegment) {
  const double v[12] = {0, 0, 10, 0, 1, 0, 0, 0, 10, 0, 10, 0};
  double c[12], p[2], t[2];
  el_geom3011c(v, c);
  el_geom3011b(0.5, c, 2.0, p, t);
  near2(p, 5, 2, "moved along the left normal");
  near2(t, 10, 0, "straight: the offset tangent is the tangent");
  // The comparison allows 1e-9, so an offset of 1e-7 that was applied after all would show up in
  // y.
  el_geom3011b(0.5, c, 1e-7, p, t);
  near2(p, 5, 0, "offsets within the tolerance are ignored");
}

TEST_F(Geom, ConicOfStraightPiecesAndEqualSegments) {
  // Sub-type 3: points (0,0), (4,0), (4,3): segment 2 runs from (4,0) to (4,3).
  std::vector<double> v = {1, 0.5, 2, 1.0, 0, 0, 4, 0, 4, 3};
  // The leading values are start segment 1 at 0.5 and end segment 2 at 1.0. The tangent of a
  // straight piece is the difference of its points, here (0, 3), not a unit vector.
  End g = geom(elem(12, 3, v));
  ASSERT_EQ(g.status, 0);
  near2(g.sp, 2, 0, "midway along piece 1");
  near2(g.ep, 4, 3, "end of piece 2");
  near2(g.et, 0, 3, "tangent of piece 2");
  int32_t count = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(elem(12, 3, v), count, k1, t1, k2, t2, d);
  EXPECT_EQ(count, 2);
  // Segment numbers are rounded, halves away from zero.
  v[0] = 1.5;
  v[2] = 1.49;
  // The start segment now lies after the end segment, and both numbers come back in the order
  // stored, without a swap.
  el_geomcurve(elem(12, 3, v), count, k1, t1, k2, t2, d);
  EXPECT_EQ(k1, 2);
  EXPECT_EQ(k2, 1);
}

TEST_F(Geom, CompositeCurveReadsItsOwningGroup) {
  // Two segments in the group: (0,0)->(1,0) and (1,0)->(1,1), straight Hermite pieces.
  std::vector<double> seg = {0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1};
  // The 22 values are twelve for the first segment and ten for the second, which takes its start
  // point from the end point of the first. Segment 2 therefore begins at index 10.
  ELEM_REF g = elem(3009, 0, seg);
  // The curve is created without values of its own, so what it reports must come through the link
  // made by tm_addcomp. It runs to the last segment, hence k2 = 2.
  ELEM_REF c = tm_newelem(h, 3011, 1, 0, true);
  tm_addcomp(c, g);

  int32_t count = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(c, count, k1, t1, k2, t2, d);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(k2, 2);
  double v[12];
  el_geom3011(c, 2, v);
  near2(v + 10, 1, 1, "segment 2 end");
  // Nines make sure that zeros found afterwards were really written.
  double z[3] = {9, 9, 9};
  el_grouppts(g, 3, 0, z);
  EXPECT_EQ(z[0], 0.0) << "an element with no owning group reads zeros";
  ELEM_REF t3012 = elem(3012, 0, {5, 6, 7});
  el_grouppts(t3012, 3, 0, z);
  EXPECT_EQ(z[2], 0.0) << "type 3012 reads zeros even with values";
}

TEST_F(Geom, PolylineSegments) {
  // A leading value of 0 goes before the points, and integer 0 is set to 1. That integer is where
  // mode 1 later stores the chosen segment.
  auto poly = [&](const std::vector<double>& pts) {
    std::vector<double> v = {0};
    v.insert(v.end(), pts.begin(), pts.end());
    ELEM_REF e = elem(21, 0, v);
    int32_t one = 1;
    el_putints(e, 1, 0, &one);
    return e;
  };
  ELEM_REF p = poly({0, 0, 10, 0, 10, 10});
  End g = geom(p);
  ASSERT_EQ(g.status, 0);
  near2(g.sp, 0, 0, "start");
  near2(g.ep, 10, 10, "end");
  near2(g.et, 0, 1, "end tangent");
  int32_t seg = 0, st = 0;
  double line[5];
  // Mode 2 overwrites seg, while mode 3 below takes it as input and accepts 1 to 2 for this
  // polyline.
  el_geomconv(2, p, nullptr, seg, line, st);
  EXPECT_EQ(seg, 2);
  for (int32_t bad : {0, 3, -1}) {
    seg = bad;
    el_geomconv(3, p, nullptr, seg, line, st);
    EXPECT_EQ(st, 1) << bad;
  }
  // Nearest segment: a point equally near both segments takes the lower number.
  const double q[2] = {10, 0};
  el_geomconv(5, p, q, seg, line, st);
  EXPECT_EQ(seg, 1);
  // This point is 1 away from the second segment and about 5 from the first.
  const double q2[2] = {11, 5};
  el_geomconv(1, p, q2, seg, line, st);
  EXPECT_EQ(seg, 2);
  int32_t stored = 0;
  el_getints(p, 1, 0, &stored);
  EXPECT_EQ(stored, 2) << "mode 1 stores the chosen segment";
  EXPECT_EQ(geom(poly({3, 3})).status, 1) << "one point: no segment";
  EXPECT_EQ(geom(poly({3, 3, 3, 3.00001})).status, 1) << "degenerate segment";
}

TEST_F(Geom, ThreeDimensionalLinesAndArcs) {
  End g;
  // Origin (1, 2, 3), direction (0, 0, 2), range 1 to 4: z runs from 3 + 2 * 1 = 5 to 3 + 2 * 4 =
  // 11. Sub-type 0 returns the direction as stored, so the tangent has length 2.
  el_geom(elem(11008, 0, {1, 2, 3, 0, 0, 2, 1, 4}), g.sp, g.ep, g.st, g.et, g.status);
  ASSERT_EQ(g.status, 0);
  EXPECT_NEAR(g.sp[2], 5, kEps);
  EXPECT_NEAR(g.ep[2], 11, kEps);
  EXPECT_NEAR(g.st[2], 2, kEps);
  // Sub-type 1 returns a unit tangent, 3 / 5 = 0.6, but the points still use the direction as
  // stored: y ends at 2 * 4 = 8.
  el_geom(elem(11008, 1, {0, 0, 0, 3, 4, 0, 0, 2}), g.sp, g.ep, g.st, g.et, g.status);
  EXPECT_NEAR(g.st[0], 0.6, kEps);
  EXPECT_NEAR(g.ep[1], 8, kEps);
  double pts[9];
  int32_t st = 0;
  // The line itself is valid; the mode is what gives status 102.
  el_geom3d(7, elem(11008, 1, {0, 0, 0, 3, 4, 0, 0, 2}), pts, st);
  EXPECT_EQ(st, 102);
  const double pi = std::acos(-1.0);
  // A centre, two radius vectors and two angles. The start is the centre plus the first vector, x
  // = 3; the end is the centre plus the second, z = 3. The end tangent is minus the first vector,
  // with its length of 2.
  el_geom(elem(11004, 0, {1, 1, 1, 2, 0, 0, 0, 0, 2, 0, pi / 2}), g.sp, g.ep, g.st, g.et, g.status);
  ASSERT_EQ(g.status, 0);
  EXPECT_NEAR(g.sp[0], 3, kEps);
  EXPECT_NEAR(g.ep[2], 3, kEps);
  EXPECT_NEAR(g.et[0], -2, kEps);
}

TEST_F(Geom, SplinesAgainstBernsteinFormulas) {
  // Quadratic Bezier (order 3, clamped knots) in the plane.
  const double P[3][2] = {{0, 0}, {2, 4}, {6, 0}};
  ELEM_REF s = curve(3, 0, 2, {0, 0, 0, 1, 1, 1},
                     {P[0][0], P[0][1], P[1][0], P[1][1], P[2][0], P[2][1]});
  End g = geom(s);
  ASSERT_EQ(g.status, 0);
  near2(g.sp, 0, 0, "P(0)");
  near2(g.ep, 6, 0, "P(1)");
  near2(g.st, 4, 8, "P'(0) = 2(P1 - P0)");
  near2(g.et, 8, -8, "P'(1) = 2(P2 - P1)");
  double par[3] = {0.25, 0.5, 0.9}, r[18] = {};
  int32_t st = -1;
  // Mode 2 writes six numbers per parameter, three for the point and three for the derivative,
  // even for a plane curve. At t = 0.5 the formulas give x = 2.5 and dy = 0.
  el_splevaln(2, s, 3, par, r, st);
  EXPECT_EQ(st, 0);
  for (int k = 0; k < 3; ++k) {
    double t = par[k];
    double bx = (1 - t) * (1 - t) * P[0][0] + 2 * t * (1 - t) * P[1][0] + t * t * P[2][0];
    double dy = 2 * (1 - t) * (P[1][1] - P[0][1]) + 2 * t * (P[2][1] - P[1][1]);
    EXPECT_NEAR(r[6 * k], bx, kEps);
    EXPECT_NEAR(r[6 * k + 4], dy, kEps);
  }
  // A rational quarter circle stays on the unit circle.
  double w = std::sqrt(0.5);
  // Points are stored already multiplied by their weight, so the corner (1, 1) with weight w is
  // written w, w, w. At t = 0.5 the sums are x = 0.60355 and weight 0.85355, whose quotient is
  // 0.70711.
  ELEM_REF q = curve(3, 1, 3, {0, 0, 0, 1, 1, 1}, {1, 0, 1, w, w, w, 0, 1, 1});
  for (double t : {0.1, 0.5, 0.77}) {
    double out[3] = {};
    el_splevaln(1, q, 1, &t, out, st);
    EXPECT_NEAR(out[0] * out[0] + out[1] * out[1], 1.0, 1e-12) << t;
  }
  // A damaged record (order above the count) gives a status, not a read past the values.
  EXPECT_EQ(geom(elem(11000, 0, {9, 0, 2, 0, 3, 0})).status, 1);
  // So does a sound record with fewer points than its order.
  EXPECT_EQ(geom(curve(4, 0, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1})).status, 1);
}

TEST_F(Geom, CompositeSplineWithReversedFirstMember) {
  ELEM_REF c = tm_newelem(h, 15000, 0, 0, true);
  ELEM_REF m1 = elem(11008, 0, {0, 0, 0, 1, 0, 0, 0, 10});  // (0,0,0) -> (10,0,0)
  ELEM_REF m2 = elem(11008, 0, {0, 0, 0, 0, 1, 0, 0, 10});  // (0,0,0) -> (0,10,0)
  tm_addcomp(c, m1);
  tm_addcomp(c, m2);
  // Both members start at the origin, so a connected path has to run the first one backwards, from
  // (10, 0, 0). Its tangent is nevertheless not negated.
  End g = geom(c);
  ASSERT_EQ(g.status, 0);
  EXPECT_NEAR(g.sp[0], 10, kEps) << "starts at the first member's end point";
  EXPECT_NEAR(g.st[0], 1, kEps) << "with that member's own end tangent";
  EXPECT_NEAR(g.ep[1], 10, kEps);
  EXPECT_NEAR(g.et[1], 1, kEps);
  ELEM_REF outer = tm_newelem(h, 15000, 0, 0, true);
  tm_addcomp(outer, c);
  // A composite that holds another composite is refused with its own status.
  EXPECT_EQ(geom(outer).status, 101);
}

TEST_F(Geom, ViewsPlanesAndFills) {
  double m[12];
  // A view without stored values must give the identity matrix and unit scales.
  ELEM_REF v2 = tm_newelem(h, 20601, 0, 0, true);
  el_viewmatrix(v2, m);
  EXPECT_EQ(m[0], 1.0);
  EXPECT_EQ(m[4], 1.0);
  EXPECT_EQ(m[8], 1.0);
  EXPECT_EQ(m[1], 0.0);
  double p[5];
  el_viewplace(v2, p);
  EXPECT_EQ(p[2], 1.0);
  EXPECT_EQ(p[4], 1.0);
  // Nine matrix values, then the origin (2, 3, 4). The plane comes back as its normal (0, 0, 1)
  // and the product of normal and origin, which is 4.
  ELEM_REF pl = elem(16000, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4});
  double r[12];
  int32_t st = 0;
  el_getplane(2, pl, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r[2], 1.0);
  EXPECT_EQ(r[3], 4.0);
  el_getplane(3, pl, r, st);
  EXPECT_EQ(st, 102);
  el_curplane(r);
  EXPECT_EQ(r[0], 1.0) << "no plane element: identity";
  int32_t rec[8];
  double fv[6];
  el_fillgeom(pl, rec, fv, st);
  EXPECT_EQ(st, 1);
  ELEM_REF f = tm_newelem(h, 2010, 0, 12, true);
  // Packed halves and bytes: the upper half 0xFFFE is read with its sign as -2, the lower half
  // splits into the bytes 0x12 and 0x34, and the last word splits into 5 and 6.
  const int32_t ints[4] = {7, 8, static_cast<int32_t>(0xFFFE1234u), 0x00050006};
  el_putints(f, 4, 0, ints);
  el_fillgeom(f, rec, fv, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(rec[2], -2);
  EXPECT_EQ(rec[3], 0x12);
  EXPECT_EQ(rec[4], 5);
  EXPECT_EQ(rec[5], 6);
  EXPECT_EQ(rec[6], 0x34);
  EXPECT_EQ(rec[7], 2);
}

}  // namespace

// The values of all segments read at once against el_geom3011 segment by segment: the same
// to the last bit, for curves holding their segments (subtypes 1 and 4, in single and double
// precision, and one whose last values are missing), a conic of straight segments (subtype 3)
// and a composite curve reading its group.
TEST_F(Geom, AllSegmentValuesAreThoseReadOneByOne) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  // Four leading values, then ten per segment and two more to complete the last one; extra
  // lengthens or shortens the list.
  auto values = [&](int32_t n, int32_t extra) {
    std::vector<double> v = {1, 0, static_cast<double>(n), 1};
    for (int32_t i = 0; i < 10 * n + 2 + extra; ++i) v.push_back(u(rng));
    return v;
  };
  struct Case {
    int32_t type, sub, n;
    bool dbl;
    int32_t extra;  // values past the last segment's end point (negative: missing)
  };
  // Minus five cuts into the last segment, where both readers must treat the missing values alike.
  // Plus nine is one short of another segment's ten values.
  const Case cases[] = {{12, 4, 1, true, 0},  {12, 4, 7, true, 0},  {12, 1, 4, true, 0},
                        {12, 4, 5, false, 0}, {12, 4, 6, true, -5}, {12, 4, 3, true, 9}};
  auto compare = [](const ELEM_REF& e, int32_t n) {
    // The filling of -1 lies within the range of the drawn values but makes a slot that was never
    // written stand out.
    std::vector<double> all(12 * static_cast<std::size_t>(n), -1.0);
    el_geom3011all(e, n, all.data());
    for (int32_t k = 1; k <= n; ++k) {
      double one[12];
      el_geom3011(e, k, one);
      for (int i = 0; i < 12; ++i)
        EXPECT_EQ(all[12 * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(i)], one[i])
            << "segment " << k << " value " << i;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sub << " n " << c.n << " " << c.dbl << " " << c.extra);
    const std::vector<double> v = values(c.n, c.extra);
    // Single precision rounds the values when they are stored, so the two readers are compared
    // with each other and not with v.
    ELEM_REF e = tm_newelem(h, c.type, c.sub, static_cast<int32_t>(v.size()), c.dbl);
    el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
    compare(e, c.n);
  }
  {
    SCOPED_TRACE("subtype 3");
    compare(elem(12, 3, {1, 0.5, 3, 1.0, 0, 0, 4, 0, 4, 3, 1, 3}), 3);
  }
  {
    SCOPED_TRACE("composite");
    std::vector<double> seg = {0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1};
    ELEM_REF g = elem(3009, 0, seg);
    ELEM_REF c = tm_newelem(h, 3011, 1, 0, true);
    tm_addcomp(c, g);
    compare(c, 2);
  }
}

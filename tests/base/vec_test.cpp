/*
 * Tests the vector helpers for two, three and n elements, first on numbers worked by hand, then on
 * random input judged by geometric rules. A LINE2N holds a unit normal (a, b) and an offset c, so
 * a point lies on the line when a*x + b*y = c, and t1 and t2 are the positions of its defining
 * points along it. Two global tolerances affect the results, drwunits.pttol and vectol.zerolen;
 * the fixture restores both before each test, so a test may change them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/arena.h"
#include "base/units.h"
#include "base/vec2.h"
#include "base/vec3.h"
#include "modelfile/vectol.h"

namespace {

class VecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    ut_unitstart();
    mf_vectolstart();
  }
  // The fixed seed gives each test the same random input on every run, so a failure can be
  // repeated.
  std::mt19937_64 rng{42};
  double uni(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
};

TEST_F(VecTest, Basic2D) {
  const double p[2] = {1, 2}, q[2] = {4, 6};
  double r[2];
  vec_add2(p, q, r);
  EXPECT_EQ(r[0], 5);
  EXPECT_EQ(r[1], 8);
  vec_sub2(q, p, r);
  // The difference is (4-1, 6-2) = (3, 4), which has length 5.
  EXPECT_EQ(vec_len2(r), 5);
  EXPECT_EQ(vec_dist2(p, q), 5);
  EXPECT_EQ(vec_cross2(p, q), 1 * 6 - 2 * 4);
  EXPECT_EQ(vec_dot2(p, q), 16);
  double a[2] = {1, 2};
  vec_scale2(3.0, a, a);
  EXPECT_EQ(a[0], 3);
  EXPECT_EQ(a[1], 6);
  vec_mid2(p, q, r);
  EXPECT_EQ(r[0], 2.5);
  const double u[2] = {1, 0}, v[2] = {0, 1};
  // Computes p + 2u + 3v = (1+2, 2+3) = (3, 5).
  vec_ptuv2(p, 2.0, u, 3.0, v, r);
  EXPECT_EQ(r[0], 3);
  EXPECT_EQ(r[1], 5);
  vec_ptdir2(p, -1.0, u, r);
  EXPECT_EQ(r[0], 0);

  double out[2] = {7, 7}, len = 0;
  const double tiny[2] = {0, 0.000001};
  // The vector is too short to give a direction, so out stays as it was, but its length is still
  // reported.
  vec_unit2(tiny, out, len);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 7);
  EXPECT_DOUBLE_EQ(len, 1e-06);
  const double big[2] = {3, 4};
  vec_unit2(big, out, len);
  EXPECT_DOUBLE_EQ(out[0], 0.6);
  EXPECT_DOUBLE_EQ(len, 5);
}

TEST_F(VecTest, LineEdgeCases) {
  LINE2N l{9, 9, 9, 9, 9};
  int32_t st = -1;
  const double o[2] = {0, 0}, x10[2] = {10, 0}, near[2] = {0.00005, 0};
  // The x axis has normal (0, 1) and offset 0, with its points at positions 0 and 10.
  vec_line2n(o, x10, l, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(l.a, 0);
  EXPECT_EQ(l.b, 1);
  EXPECT_EQ(l.c, 0);
  EXPECT_EQ(l.t1, 0);
  EXPECT_EQ(l.t2, 10);
  LINE2N keep{9, 9, 9, 9, 9};
  // Points 0.00005 apart count as one, so no line is made and keep is left alone.
  vec_line2n(o, near, keep, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(keep.a, 9);

  const LINE2N x1{1, 0, 1, 0, 0}, y2{0, 1, 2, 0, 0};
  double r[2] = {0, 0};
  // The lines x = 1 and y = 2 meet at (1, 2).
  vec_xline2(x1, y2, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(r[0], 1);
  EXPECT_DOUBLE_EQ(r[1], 2);
  // Lines only 0.005 degrees apart are treated as parallel, and r is not written.
  const double ang = 0.005 * M_PI / 180.0;
  const LINE2N l1{0, 1, 0, 0, 0}, l2{std::sin(ang), std::cos(ang), 1, 0, 0};
  r[0] = r[1] = 7;
  vec_xline2(l1, l2, r, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(r[0], 7);
}

TEST_F(VecTest, LineCircleEdgeCases) {
  const CIRCLE2 unit{0, 0, 1};
  double r[2] = {0, 0};
  int32_t st = -1;
  const double far_right[2] = {5, 0}, far_left[2] = {-5, 0};
  vec_xlincir2(LINE2N{0, 1, 1, 0, 0}, unit, far_right, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(r[0], 0);
  EXPECT_DOUBLE_EQ(r[1], 1);
  // The line y = 0.5 cuts the circle at x = +-sqrt(1 - 0.25) = +-0.866; the reference point
  // decides which of the two is returned.
  vec_xlincir2(LINE2N{0, 1, 0.5, 0, 0}, unit, far_right, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(r[0], 0.8660254037844386, 1e-12);
  EXPECT_DOUBLE_EQ(r[1], 0.5);
  vec_xlincir2(LINE2N{0, 1, 0.5, 0, 0}, unit, far_left, r, st);
  EXPECT_NEAR(r[0], -0.8660254037844386, 1e-12);
  r[0] = r[1] = 7;
  vec_xlincir2(LINE2N{0, 1, 2, 0, 0}, unit, far_right, r, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(r[0], 7);
  // The tangency tolerance follows the drawing units.
  vec_xlincir2(LINE2N{0, 1, 1.001, 0, 0}, unit, far_right, r, st);
  EXPECT_EQ(st, 1);
  // The line passes the circle at a gap of 0.001, a miss at the starting tolerance of 0.0001 but a
  // touch at 0.01.
  drwunits.pttol = 0.01;
  vec_xlincir2(LINE2N{0, 1, 1.001, 0, 0}, unit, far_right, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(r[1], 1.001);  // the foot of the centre on the line
}

TEST_F(VecTest, CirclePointAndNearer) {
  const CIRCLE2 unit{0, 0, 1};
  double p[2] = {2, 0}, r[2] = {0, 0};
  const double q[2] = {-3, 0};
  int32_t st = -1;
  // The line through the centre and p meets the circle at (1, 0) and (-1, 0); q lies on the left,
  // so the second is returned.
  vec_cirpt2(p, unit, q, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(r[0], -1);
  EXPECT_DOUBLE_EQ(r[1], 0);
  double c[2] = {0, 0};
  const double up[2] = {0, 3};
  // A point on the centre gives no direction, so the reference point is used instead and also
  // written back into c. When that is the centre as well, the call below reports 1.
  vec_cirpt2(c, unit, up, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(r[0], 0);
  EXPECT_DOUBLE_EQ(r[1], 1);
  EXPECT_EQ(c[1], 3);
  double c2[2] = {0, 0};
  const double centre[2] = {0, 0};
  r[0] = 7;
  vec_cirpt2(c2, unit, centre, r, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(r[0], 7);

  const double a[2] = {1, 0}, b[2] = {-1, 0}, o[2] = {0, 0}, bb[2] = {0.5, 0};
  int32_t res = 0;
  // Both points are 1 away from o, and a tie goes to the first.
  vec_nearer2(a, b, o, res);
  EXPECT_EQ(res, 1);
  vec_nearer2(a, bb, o, res);
  EXPECT_EQ(res, 2);

  double angle = 0;
  const double x[2] = {1, 0}, w[2] = {-1, 0.001}, y5[2] = {0, 5};
  // The angle is between undirected lines: these vectors point almost opposite ways, yet the
  // result is 0.001 and not close to pi.
  vec_angle2(x, w, angle);
  EXPECT_NEAR(angle, 0.001, 1e-6);
  vec_angle2(x, y5, angle);
  EXPECT_EQ(angle, 1.5707963267948966);
}

// Properties on random inputs.
TEST_F(VecTest, FootPointLiesOnItsLine) {
  for (int i = 0; i < 2000; ++i) {
    const double p1[2] = {uni(-100, 100), uni(-100, 100)}, p2[2] = {uni(-100, 100), uni(-100, 100)};
    LINE2N l{};
    int32_t st = 1;
    vec_line2n(p1, p2, l, st);
    ASSERT_EQ(st, 0);
    // Both defining points lie on the line at their positions t1, t2.
    EXPECT_NEAR(l.a * p1[0] + l.b * p1[1], l.c, 1e-9);
    EXPECT_NEAR(l.a * p2[0] + l.b * p2[1], l.c, 1e-9);
    // Positions are true distances along the line, so their difference is the distance between the
    // points.
    EXPECT_NEAR(l.t2 - l.t1, vec_dist2(p1, p2), 1e-9);
    double p[2] = {uni(-100, 100), uni(-100, 100)}, f[2];
    vec_ptonln2(p, l, f);
    EXPECT_NEAR(l.a * f[0] + l.b * f[1], l.c, 1e-9);
    // p - f is along the normal.
    const double d[2] = {p[0] - f[0], p[1] - f[1]}, n[2] = {l.a, l.b};
    EXPECT_NEAR(vec_cross2(d, n), 0.0, 1e-9);
    vec_ptonln2(p, l, p);  // in place
    // Exact equality is fair because the same sum is done on the same input; it would break if p
    // were overwritten while still being read.
    EXPECT_EQ(p[0], f[0]);
  }
}

TEST_F(VecTest, IntersectionsSatisfyBothElements) {
  for (int i = 0; i < 2000; ++i) {
    const double a1[2] = {uni(-50, 50), uni(-50, 50)}, a2[2] = {uni(-50, 50), uni(-50, 50)};
    const double b1[2] = {uni(-50, 50), uni(-50, 50)}, b2[2] = {uni(-50, 50), uni(-50, 50)};
    LINE2N la{}, lb{};
    int32_t st = 0;
    vec_line2n(a1, a2, la, st);
    vec_line2n(b1, b2, lb, st);
    double r[2];
    vec_xline2(la, lb, r, st);
    if (st == 0) {
      const double det = la.a * lb.b - lb.a * la.b;
      // With unit normals, det is the sine of the angle between the lines. Rounding errors grow as
      // it shrinks, so the tolerance is divided by it.
      const double tol = 1e-9 + 1e-12 * (1 + vec_len2(r)) / std::fabs(det);
      EXPECT_NEAR(la.a * r[0] + la.b * r[1], la.c, tol);
      EXPECT_NEAR(lb.a * r[0] + lb.b * r[1], lb.c, tol);
    }

    const CIRCLE2 c{uni(-50, 50), uni(-50, 50), uni(1, 40)};
    const double q[2] = {uni(-100, 100), uni(-100, 100)};
    vec_xlincir2(la, c, q, r, st);
    // Signed distance of the centre from the line; the line misses the circle when its size
    // exceeds the radius by more than the tolerance.
    const double e = la.a * c.cx + la.b * c.cy - la.c;
    if (std::fabs(e) - c.rad > drwunits.pttol) {
      EXPECT_EQ(st, 1);
      continue;
    }
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(la.a * r[0] + la.b * r[1], la.c, 1e-9);
    // Near tangency the result may be the foot of the centre, which need not lie on the circle or
    // to either side, so those checks are skipped there.
    if (std::fabs(std::fabs(e) - c.rad) > drwunits.pttol) {
      const double cr[2] = {c.cx, c.cy};
      EXPECT_NEAR(vec_dist2(r, cr), c.rad, 1e-7);
      // On the reference point's side along the line's direction (-b, a).
      const double f[2] = {c.cx - e * la.a, c.cy - e * la.b};
      // Both sides are measured along the same vector from the centre's foot or the centre, so
      // only the agreement of signs counts, not which way the line runs.
      const double side_r = (r[0] - f[0]) * -la.b + (r[1] - f[1]) * la.a;
      const double side_q = (q[0] - c.cx) * -la.b + (q[1] - c.cy) * la.a;
      if (side_q != 0) {
        EXPECT_EQ(side_r > 0, side_q > 0);
      }
    }
  }
}

TEST_F(VecTest, Basic3D) {
  double a[3] = {1, 2, 3};
  const double b[3] = {4, 5, 6};
  double c[3];
  vec_add3(a, b, c);
  EXPECT_EQ(c[2], 9);
  vec_sub3b(b, a, c);
  EXPECT_EQ(c[0], 3);
  EXPECT_EQ(vec_dot3(a, b), 32);
  EXPECT_EQ(vec_dot3b(a, b), 32);
  EXPECT_DOUBLE_EQ(vec_len3(b), std::sqrt(77.0));
  EXPECT_DOUBLE_EQ(vec_dist3(a, b), std::sqrt(27.0));
  // The expected values are written as numbers because a is overwritten. A result stored before
  // all inputs were read would spoil the later components.
  vec_cross3(a, b, a);  // c the same array as a
  EXPECT_EQ(a[0], 2 * 6 - 3 * 5);
  EXPECT_EQ(a[1], 3 * 4 - 1 * 6);
  EXPECT_EQ(a[2], 1 * 5 - 2 * 4);
  double m[3];
  vec_mid3(b, b, m);
  EXPECT_EQ(m[1], 5);
  const double p[3] = {1, 1, 1}, u[3] = {1, 0, 0}, v[3] = {0, 0, 1};
  // p + 2u + 3v = (1+2, 1, 1+3) = (3, 1, 4).
  vec_ptuv3(p, 2.0, u, 3.0, v, m);
  EXPECT_EQ(m[0], 3);
  EXPECT_EQ(m[2], 4);
  vec_ptdir3(p, 2.0, v, m);
  EXPECT_EQ(m[2], 3);
}

// While no model is loaded the zero-length tolerance is 0: a zero vector must still
// give length 0 and a defined direction, never a division by zero.
TEST_F(VecTest, UnitOfZeroLengthBeforeAModelIsLoaded) {
  // The rest of the test means something only with this tolerance at 0, so it stops here
  // otherwise.
  ASSERT_EQ(vectol.zerolen, 0.0);
  const double z[3] = {0, 0, 0};
  double u[3] = {7, 7, 7}, len = -1;
  vec_unit3(z, u, len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(u[0], 0);
  EXPECT_EQ(u[1], 0);
  EXPECT_EQ(u[2], 0);
  double un[3] = {7, 7, 7};
  vec_unitn(3, z, un, len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(un[0], 0);
  EXPECT_FALSE(std::isnan(un[1]));

  const double nan3[3] = {NAN, 0, 0};
  // A vector with a NaN counts as having zero length, so the NaN does not spread into the
  // direction.
  vec_unit3(nan3, u, len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(u[0], 0);

  // At or below the tolerance counts as zero; above it has a direction.
  vectol.zerolen = 1e-3;
  const double at[3] = {1e-3, 0, 0}, above[3] = {0, 2e-3, 0};
  vec_unit3(at, u, len);
  EXPECT_EQ(len, 0);
  vec_unitn(3, at, un, len);
  EXPECT_EQ(len, 0);
  // For a vector within the tolerance vec_unitn hands over its elements unscaled, so 1e-3 appears
  // here and not 1.
  EXPECT_EQ(un[0], 1e-3);
  vec_unit3(above, u, len);
  EXPECT_DOUBLE_EQ(len, 2e-3);
  EXPECT_DOUBLE_EQ(u[1], 1);
}

TEST_F(VecTest, LineRecordAndPlane) {
  double line[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  int32_t st = -1;
  const double p1[3] = {1, 2, 3}, p2[3] = {1, 2, 7};
  // Two equal points give no direction: status 101, with the start point and both positions left
  // alone.
  vec_line3(p1, p1, line, st);
  EXPECT_EQ(st, 101);
  EXPECT_EQ(line[0], 9);
  EXPECT_EQ(line[6], 9);
  EXPECT_EQ(line[7], 9);
  // The record holds the start point in 0-2, the unit direction in 3-5 and the positions of both
  // ends in 6-7, here 0 and 7 - 3 = 4.
  vec_line3(p1, p2, line, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(line[2], 3);
  EXPECT_EQ(line[5], 1);
  EXPECT_EQ(line[6], 0);
  EXPECT_EQ(line[7], 4);

  const double dx[3] = {1, 0, 0}, o[3] = {0, 0, 0}, nz[3] = {0, 0, 1};
  const double q5[3] = {0, 0, 5}, q0[3] = {3, 4, 0};
  double x[3] = {7, 7, 7};
  // The plane is z = 0. A line along x at height 5 never meets it, which gives status 1; one lying
  // in the plane gives status 2 and returns its own start point.
  vec_lnpln3(q5, dx, o, nz, x, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(x[0], 7);
  vec_lnpln3(q0, dx, o, nz, x, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(x[0], 3);
  EXPECT_EQ(x[1], 4);
  const double q[3] = {1, 1, 5}, dz[3] = {0, 0, 2};
  // The direction need not have unit length; (0, 0, 2) still leads from (1, 1, 5) to (1, 1, 0).
  vec_lnpln3(q, dz, o, nz, x, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(x[0], 1);
  EXPECT_DOUBLE_EQ(x[1], 1);
  EXPECT_DOUBLE_EQ(x[2], 0);
  // Random lines meet random planes on the plane and on the line.
  for (int i = 0; i < 1000; ++i) {
    const double qq[3] = {uni(-9, 9), uni(-9, 9), uni(-9, 9)},
                 e[3] = {uni(-1, 1), uni(-1, 1), uni(-1, 1)};
    const double oo[3] = {uni(-9, 9), uni(-9, 9), uni(-9, 9)},
                 w[3] = {uni(-1, 1), uni(-1, 1), uni(-1, 1)};
    double r[3];
    vec_lnpln3(qq, e, oo, w, r, st);
    if (st != 0) continue;
    double n[3], len = 0, d[3];
    vec_unit3(w, n, len);
    vec_sub3(r, oo, d);
    // This is the cosine between the line and the plane's normal; close to 0, a small rounding
    // error moves the meeting point far.
    if (std::fabs(vec_dot3(e, n)) / vec_len3(e) < 1e-3)
      continue;  // nearly parallel: ill-conditioned
    EXPECT_NEAR(vec_dot3(d, n), 0.0, 1e-8);
    double rq[3], cr[3];
    vec_sub3(r, qq, rq);
    // The cross product vanishes when r - qq runs along e, which puts r on the line. Its tolerance
    // grows with the distance from qq.
    vec_cross3(rq, e, cr);
    EXPECT_NEAR(vec_len3(cr), 0.0, 1e-7 * (1 + vec_len3(rq)));
  }
}

TEST_F(VecTest, NVectors) {
  const double a[4] = {1, 2, 3, 4}, b[4] = {4, 3, 2, 1};
  double c[4] = {7, 7, 7, 7};
  // With zero elements nothing is written: c keeps its 7s and len its 5, while the sums come back
  // as 0.
  const int32_t zero = 0, n = 4;
  vec_addn(zero, a, b, c);
  vec_subn(zero, a, b, c);
  vec_scalen(zero, 2.0, a, c);
  vec_copyn(zero, a, c);
  vec_axpyn(zero, a, 2.0, b, c);
  vec_lincombn(zero, 1.0, a, 1.0, b, c);
  vec_ptuvn(zero, a, 1.0, a, 1.0, b, c);
  vec_midn(zero, a, b, c);
  double len = 5;
  vec_unitn(zero, a, c, len);
  EXPECT_EQ(len, 5);
  for (double v : c) EXPECT_EQ(v, 7);
  EXPECT_EQ(vec_dotn(zero, a, b), 0);
  EXPECT_EQ(vec_normn(zero, a), 0);

  EXPECT_EQ(vec_dotn(n, a, b), 20);
  // 2a - b gives 2*1 - 4 = -2 first and 2*4 - 1 = 7 last.
  vec_lincombn(n, 2.0, a, -1.0, b, c);
  EXPECT_EQ(c[0], -2);
  EXPECT_EQ(c[3], 7);
  vec_axpyn(n, a, 2.0, b, c);
  EXPECT_EQ(c[1], 8);
  // a + b + 2b has 3 + 2 + 4 = 9 as its third element.
  vec_ptuvn(n, a, 1.0, b, 2.0, b, c);
  EXPECT_EQ(c[2], 9);
  vec_midn(n, a, b, c);
  EXPECT_EQ(c[0], 2.5);
  vec_unitn(n, a, c, len);
  EXPECT_DOUBLE_EQ(len, std::sqrt(30.0));
  EXPECT_DOUBLE_EQ(c[3], 4 / std::sqrt(30.0));
  double self[4] = {1, 2, 3, 4};
  // Both inputs and the result are one array, so each element must be read before it is written: 4
  // + 4 = 8.
  vec_addn(n, self, self, self);
  EXPECT_EQ(self[3], 8);
}

}  // namespace

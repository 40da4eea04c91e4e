/*
 * Checks the transforms of points and vectors through 2D placements (origin, rotation, scale) and
 * 3D placements (three axes and an origin). Hand-computed quarter turns pin the direction and the
 * mode numbers, and seeded random placements check that going there and back returns the start
 * point. Several calls pass the same array as input and output, so the transforms have to cope
 * with aliasing.
 */
#include "base/place.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/arena.h"

namespace {

class PlaceTest : public ::testing::Test {
 protected:
  void SetUp() override { arena_reset_for_tests(); }
  // Each test gets a new fixture and so the same sequence, whatever other tests ran before.
  std::mt19937_64 rng{9};
  double uni(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  PLACE2 random2() {
    const double a = uni(-M_PI, M_PI);
    // Taking both numbers from one angle keeps c*c + s*s at 1, and the scale stays away from 0
    // because the inverse divides by it.
    return PLACE2{uni(-100, 100), uni(-100, 100), std::cos(a), std::sin(a), uni(0.01, 50)};
  }
  // An orthonormal frame from Gram-Schmidt on random vectors.
  PLACE3 random3() {
    PLACE3 t{};
    double v[3][3];
    for (auto& row : v)
      for (double& x : row) x = uni(-1, 1);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < i; ++j) {
        // The earlier rows already have length 1, so the dot product is the projection itself.
        // That is why each row is normalized before the next one is started.
        const double d = v[i][0] * v[j][0] + v[i][1] * v[j][1] + v[i][2] * v[j][2];
        for (int k = 0; k < 3; ++k) v[i][k] -= d * v[j][k];
      }
      const double n = std::sqrt(v[i][0] * v[i][0] + v[i][1] * v[i][1] + v[i][2] * v[i][2]);
      for (int k = 0; k < 3; ++k) v[i][k] /= n;
    }
    for (int k = 0; k < 3; ++k) {
      t.x[k] = v[0][k];
      t.y[k] = v[1][k];
      t.z[k] = v[2][k];
      t.o[k] = uni(-100, 100);
    }
    return t;
  }
};

TEST_F(PlaceTest, Place2EdgeCases) {
  const PLACE2 id{0, 0, 1, 0, 1};
  const double p[2] = {3.5, -2};
  double r[2];
  for (int32_t mode : {1, 2, 0, 3}) {
    xf_pt2(mode, id, p, r);
    EXPECT_EQ(r[0], 3.5);
    EXPECT_EQ(r[1], -2);
  }
  // Origin (10, 20), a quarter turn and scale 2: (1, 0) becomes (2, 0), then (0, 2), then (10,
  // 22).
  const PLACE2 t{10, 20, 0, 1, 2};
  const double one[2] = {1, 0};
  xf_pt2(1, t, one, r);
  EXPECT_DOUBLE_EQ(r[0], 10);
  EXPECT_DOUBLE_EQ(r[1], 22);
  xf_pt2(2, t, r, r);
  EXPECT_DOUBLE_EQ(r[0], 1);
  EXPECT_DOUBLE_EQ(r[1], 0);
  // With scale 0 the inverse leaves out the division: (10, 22) less the origin is (0, 2), turned
  // back (2, 0).
  const PLACE2 flat{10, 20, 0, 1, 0};
  const double g[2] = {10, 22};
  xf_pt2(2, flat, g, r);
  EXPECT_DOUBLE_EQ(r[0], 2);
  EXPECT_DOUBLE_EQ(r[1], 0);
  // A plain array of five doubles is taken in the same order as the struct.
  const double tpl[5] = {10, 20, 0, 1, 2};
  xf_pt2(1, tpl, one, r);
  EXPECT_DOUBLE_EQ(r[1], 22);

  // Vectors are only turned; neither the origin nor the scale of 5 affects them.
  const PLACE2 v{100, 100, 0, 1, 5};
  xf_vec2(1, v, one, r);
  EXPECT_DOUBLE_EQ(r[0], 0);
  EXPECT_DOUBLE_EQ(r[1], 1);
  xf_vec2(0, v, r, r);
  EXPECT_DOUBLE_EQ(r[0], 1);
  EXPECT_DOUBLE_EQ(r[1], 0);

  double q[2] = {17, -4};
  // Carrying a point from a placement into itself has to leave it where it was.
  xf_pt2to2(t, t, q);
  EXPECT_DOUBLE_EQ(q[0], 17);
  EXPECT_DOUBLE_EQ(q[1], -4);
}

TEST_F(PlaceTest, Place3EdgeCases) {
  PLACE3 t{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3}};
  const double p[3] = {1, 2, 3};
  double r[3];
  xf_pt3(1, t, p, r);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[2], 3);
  xf_pt3(3, t, p, r);
  // Forward is the origin plus each coordinate times its axis: (1, 2, 3) + 1 * (0, 1, 0) + 2 *
  // (-1, 0, 0) + 3 * (0, 0, 1) = (-1, 3, 6).
  EXPECT_DOUBLE_EQ(r[0], 1 - 2);
  EXPECT_DOUBLE_EQ(r[1], 2 + 1);
  EXPECT_DOUBLE_EQ(r[2], 6);
  xf_pt3(2, t, r, r);
  EXPECT_DOUBLE_EQ(r[0], 1);
  EXPECT_DOUBLE_EQ(r[1], 2);
  EXPECT_DOUBLE_EQ(r[2], 3);
}

// The two kinds number their modes differently: PLACE2 1 forward, 2 inverse; PLACE3
// 2 inverse, 3 forward; every other mode copies the point (xf_vec2: only 1 is forward).
TEST_F(PlaceTest, ModeNumbers) {
  const PLACE2 t{10, 20, 0, 1, 2};
  const double p[2] = {1, 0};
  for (int32_t mode : {0, 3, 4, -1, 12}) {
    // The sevens show that the copying modes do write the result.
    double r[2] = {7, 7};
    xf_pt2(mode, t, p, r);
    EXPECT_EQ(r[0], 1) << mode;
    EXPECT_EQ(r[1], 0) << mode;
  }
  for (int32_t mode : {0, 2, 3, -1}) {
    double r[2] = {7, 7};
    xf_vec2(mode, t, p, r);  // backwards: (1, 0) turned by -90 degrees
    EXPECT_DOUBLE_EQ(r[0], 0) << mode;
    EXPECT_DOUBLE_EQ(r[1], -1) << mode;
  }
  const PLACE3 t3{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3}};
  const double p3[3] = {4, 5, 6};
  for (int32_t mode : {0, 1, 4, -1}) {
    double r[3] = {7, 7, 7};
    xf_pt3(mode, t3, p3, r);
    EXPECT_EQ(r[0], 4) << mode;
    EXPECT_EQ(r[1], 5) << mode;
    EXPECT_EQ(r[2], 6) << mode;
  }
  double r[3];
  xf_pt3(2, t3, p3, r);  // d = (3, 3, 3): (d.X, d.Y, d.Z)
  // The inverse subtracts the origin and takes the dot product with each axis; the Y axis (-1, 0,
  // 0) gives -3.
  EXPECT_DOUBLE_EQ(r[0], 3);
  EXPECT_DOUBLE_EQ(r[1], -3);
  EXPECT_DOUBLE_EQ(r[2], 3);
}

TEST_F(PlaceTest, ForwardThenInverseIsTheIdentity) {
  for (int i = 0; i < 2000; ++i) {
    const PLACE2 t = random2();
    const double p[2] = {uni(-1000, 1000), uni(-1000, 1000)};
    double g[2], l[2];
    xf_pt2(1, t, p, g);
    xf_pt2(2, t, g, l);
    // Rounding errors in the global point are divided by the scale on the way back, so the
    // tolerance grows as the scale shrinks: at 0.01 it is 1e-4 * (1 + |p|).
    EXPECT_NEAR(l[0], p[0], 1e-9 * (1 + std::fabs(p[0])) / t.k * 1e3);
    EXPECT_NEAR(l[1], p[1], 1e-9 * (1 + std::fabs(p[1])) / t.k * 1e3);
    xf_vec2(1, t, p, g);
    xf_vec2(2, t, g, l);
    EXPECT_NEAR(l[0], p[0], 1e-9);
    EXPECT_NEAR(l[1], p[1], 1e-9);

    // Carrying through A into B: A's local point (xf_pt2 mode 2 divides by A's scale)
    // times B's scale, placed with B's origin and rotation.
    const PLACE2 b = random2();
    // ut-style in-place use: xf_pt2to2 overwrites q, so the expected point is worked out from it
    // beforehand.
    double q[2] = {g[0], g[1]}, la[2], want[2];
    xf_pt2(2, t, q, la);
    la[0] *= b.k;
    la[1] *= b.k;
    // Unit scale, because la has already been multiplied by B's scale and must not be scaled
    // twice.
    const PLACE2 bu{b.x0, b.y0, b.c, b.s, 1.0};
    xf_pt2(1, bu, la, want);
    xf_pt2to2(t, b, q);
    EXPECT_NEAR(q[0], want[0], 1e-7 * (1 + std::fabs(want[0])));
    EXPECT_NEAR(q[1], want[1], 1e-7 * (1 + std::fabs(want[1])));

    const PLACE3 t3 = random3();
    const double p3[3] = {uni(-1000, 1000), uni(-1000, 1000), uni(-1000, 1000)};
    double g3[3], l3[3];
    // The 3D trip runs inverse first and then forward, so together with the hand-computed case
    // both orders are covered.
    xf_pt3(2, t3, p3, g3);
    xf_pt3(3, t3, g3, l3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(l3[k], p3[k], 1e-10 * (1 + std::fabs(p3[k])));
  }
}

}  // namespace

// The reading angle of a dimension text, unrotated and in a rotated model.
#include <gtest/gtest.h>

#include <cmath>

#include "annotation/dimtxtangle.h"
#include "annotation/txtquery.h"
#include "support/txt_fixture.h"
#include "tavrin.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class TxtAngle : public TxtModel {
 protected:
  static int32_t angle(int32_t type, int32_t kind, double dx, double dy) {
    int32_t a = -1;
    dim_txtangle(type, kind, dx, dy, a);
    return a;
  }
  // The normal of a line running at d degrees, as the callers pass it.
  static int32_t along(int32_t type, int32_t kind, double d) {
    const double r = d * kPi / 180.0;
    return angle(type, kind, std::sin(r), -std::cos(r));
  }
};

TEST_F(TxtAngle, EdgeCases) {
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  ASSERT_NE(vk, 1);
  struct Case {
    int32_t type, kind;
    double dx, dy;
    int32_t want;
  };
  const Case cases[] = {
      // Normals of horizontal and vertical lines.
      {3015, 1, 0, 1, 3600},
      {3015, 1, 0, -1, 0},
      {3015, 1, 1, 0, 900},
      {3015, 1, -1, 0, 900},
      // Radial directions of the angle kinds of 3015 and 3020.
      {3015, 8, 0, 1, 0},
      {3015, 8, 0, -1, 0},
      {3020, 11, 1, 0, 900},
      {3020, 8, -1, 0, 900},
      // The same directions elsewhere are normals.
      {3016, 8, 0, 1, 3600},
      {3021, 8, 1, 0, 900},
  };
  for (const Case& c : cases)
    EXPECT_EQ(angle(c.type, c.kind, c.dx, c.dy), c.want)
        << c.type << "/" << c.kind << " (" << c.dx << ", " << c.dy << ")";
  // The 0.333-degree margin at the vertical.
  EXPECT_EQ(along(3015, 1, 90.0), 900);
  EXPECT_EQ(along(3015, 1, 90.2), 902);
  EXPECT_EQ(along(3015, 1, 90.5), 2705);
  // Type 3021 of kinds 8, 11, 12 turns a text leaning back; other kinds do not.
  EXPECT_EQ(along(3021, 8, 200.0), 200);
  EXPECT_EQ(along(3021, 12, 200.0), 200);
  EXPECT_EQ(along(3021, 1, 200.0), 200);
  EXPECT_EQ(along(3021, 11, 45.0), 450);
  // 3021 turns what reads from the far side down: 135-315 degrees after the first step.
  EXPECT_EQ(along(3015, 1, 280.0), 2800);
  EXPECT_EQ(along(3021, 8, 280.0), 1000);
  EXPECT_EQ(along(3021, 2, 280.0), 2800);
}

TEST_F(TxtAngle, RotatedModelShiftsTheBoundaries) {
  rotate(30.0 * kPi / 180.0);
  double r = 0.0;
  int32_t st = -1;
  md_rotangle(ELEM_REF{0, 0}, r, st);
  ASSERT_EQ(st, 0);
  ASSERT_NEAR(r, 30.0 * kPi / 180.0, 1e-15);
  EXPECT_EQ(along(3015, 1, 120.0), 1200);
  EXPECT_EQ(along(3015, 1, 120.2), 1202);
  EXPECT_EQ(along(3015, 1, 120.5), 3005);
  EXPECT_EQ(along(3015, 1, 90.5), 905);
  EXPECT_EQ(along(3015, 1, 30.0), 300);
}

TEST_F(TxtAngle, RotationOfAModel) {
  double r = 9.0;
  int32_t st = 0;
  md_rotangle(ELEM_REF{h, 0}, r, st);
  EXPECT_EQ(r, 0.0) << "no header record";
  EXPECT_NE(st, 0);
  rotate(0.25);
  md_rotangle(ELEM_REF{h, 5}, r, st);
  EXPECT_EQ(r, 0.25);
  EXPECT_EQ(st, 0);
}

// Every direction in 0.1-degree steps: the text runs along the line, either way, and reads
// from the left or from below, within the margin, unrotated and at 30 degrees.
TEST_F(TxtAngle, SweepReadsFromLeftOrBelow) {
  for (double rot : {0.0, 30.0}) {
    if (rot != 0.0) rotate(rot * kPi / 180.0);
    for (int32_t k = 0; k <= 3600; ++k) {
      const double d = k / 10.0;
      const int32_t a = along(3015, 1, d);
      ASSERT_GE(a, 0);
      ASSERT_LE(a, 3600);
      const double t = a / 10.0;
      double diff = std::fmod(std::fabs(t - d), 180.0);
      if (diff > 90.0) diff = 180.0 - diff;
      EXPECT_LT(diff, 0.051) << "direction " << d << " at " << rot;
      double rel = std::fmod(t - rot + 720.0, 360.0);
      if (rel > 180.0) rel -= 360.0;
      EXPECT_GE(rel, -90.0 - 0.334) << "direction " << d << " at " << rot;
      EXPECT_LE(rel, 90.0 + 0.334) << "direction " << d << " at " << rot;
    }
  }
}

}  // namespace

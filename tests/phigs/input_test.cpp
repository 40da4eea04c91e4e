// Locator and pick at device points through rotated and scaled views.
#include "phigs/phigs_fixture.h"

namespace phigs_test {
namespace {

constexpr float kAngle = 0.5235988f;  // 30 degrees

class InputTest : public PhigsTest {
 protected:
  // View 1: world (-10..10)^2, rotated by 30 degrees, in NPC 0.1..0.6 x 0.1..0.6.
  // View 2: world 0..100 x 0..75 unrotated over the whole screen, below view 1.
  void SetUp() override {
    PhigsTest::SetUp();
    view(1, -10, 10, -10, 10, 0.1f, 0.6f, 0.1f, 0.6f, 1, 0, 0, kAngle);
    view(2, 0, 100, 0, 75, 0, 1, 0, 0.75f);
    int32_t ws = kWs, v0 = 0, v1 = 1, v2 = 2, higher = 0, lower = 1;
    psvtip(&ws, &v1, &v0, &higher);
    psvtip(&ws, &v2, &v1, &lower);
  }

  // The device point (pixels from the upper left) of world point (x, y) in view 1.
  static void device1(float x, float y, float d[2]) {
    double c = std::cos(kAngle), s = std::sin(kAngle);
    double u = x * c + y * s, v = -x * s + y * c;  // viewing coordinates
    double nx = 0.1 + (u + 10) * 0.5 / 20, ny = 0.1 + (v + 10) * 0.5 / 20;
    d[0] = static_cast<float>(nx * 64);
    d[1] = static_cast<float>(48 - ny * 64);
  }

  // Structure 1 with two pickable lines (y = 0 and y = 8) under pick ids 11 and 12,
  // executed by root 5.
  void lines() {
    int32_t one = 1, s1 = 1, pk = 11, pk2 = 12, root_pk = 40;
    open(1);
    pads(&one, &one);
    pspkid(&pk);
    line({-5, 5}, {0, 0});
    pspkid(&pk2);
    line({-5, 5}, {8, 8});
    close();
    open(5);
    pspkid(&root_pk);
    pexst(&s1);
    close();
    post(1, 5);
    int32_t ws = kWs, zero = 0;
    pspkft(&ws, &one, &one, &one, &zero, nullptr);
  }

  struct Pick {
    int32_t status, depth, path[48], view;
    float wpt[3];
  };

  Pick pick(const float d[2], int32_t maxdepth = 16) {
    Pick p{};
    int32_t ws = kWs, dev = 1;
    pxpick_loc(&ws, &dev, &maxdepth, d, &p.status, &p.depth, p.path, &p.view, p.wpt);
    return p;
  }
};

TEST_F(InputTest, LocatorMapsDevicePointsBackThroughRotatedAndScaledViews) {
  const float points[][2] = {{0, 0}, {5, -3}, {-7.5f, 5}, {4, 6}, {-9.5f, -2}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
    float d[2], w[3];
    device1(p[0], p[1], d);
    int32_t ws = kWs, lc = 1, v = -1;
    pxlocator3(&ws, &lc, d, &v, w);
    EXPECT_EQ(v, 1);
    EXPECT_NEAR(w[0], p[0], 1e-3);
    EXPECT_NEAR(w[1], p[1], 1e-3);
  }
  // Outside view 1's area the point belongs to view 2: pixels scaled 100 / 64.
  float d[2] = {50, 8}, w[3];
  int32_t ws = kWs, lc = 1, v = -1;
  pxlocator3(&ws, &lc, d, &v, w);
  EXPECT_EQ(v, 2);
  EXPECT_NEAR(w[0], 50 * 100.0 / 64, 1e-3);
  EXPECT_NEAR(w[1], (48 - 8) * 100.0 / 64, 1e-3);
  // An inactive view is passed over.
  int32_t v1 = 1, off = 0;
  pxsevaf(&ws, &v1, &off);
  device1(0, 0, d);
  pxlocator3(&ws, &lc, d, &v, w);
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(errors().empty());
}

TEST_F(InputTest, PickFindsTheNearestPrimitiveWithinTheAperture) {
  lines();
  float d[2];
  device1(2, 0.4f, d);  // near the line under pick id 11
  Pick p = pick(d);
  ASSERT_EQ(p.status, 1);
  ASSERT_EQ(p.depth, 2);
  EXPECT_EQ(p.path[0], 5);  // root structure, its pick id, its execute element
  EXPECT_EQ(p.path[1], 40);
  EXPECT_EQ(p.path[2], 2);
  EXPECT_EQ(p.path[3], 1);  // child structure, pick id, polyline element
  EXPECT_EQ(p.path[4], 11);
  EXPECT_EQ(p.path[5], 3);
  EXPECT_EQ(p.view, 1);
  EXPECT_NEAR(p.wpt[0], 2, 1e-3);

  device1(-3, 7.6f, d);  // nearer the line under pick id 12
  p = pick(d);
  ASSERT_EQ(p.status, 1);
  EXPECT_EQ(p.path[4], 12);
  EXPECT_EQ(p.path[5], 5);

  device1(0, 4, d);  // halfway: 4 world units = 6.4 pixels from each line
  p = pick(d);
  EXPECT_EQ(p.status, 2) << "nothing within the 4-pixel aperture";
  EXPECT_EQ(p.depth, 0);
  EXPECT_EQ(p.view, 1) << "the locator's answer comes with a failed pick";
  EXPECT_NEAR(p.wpt[1], 4, 1e-3);

  int32_t ws = kWs, dev = 1;
  float wide = 10;
  pxspka(&ws, &dev, &wide);
  p = pick(d);
  EXPECT_EQ(p.status, 1) << "a wider aperture reaches a line";

  device1(2, 0.4f, d);
  p = pick(d, 1);
  ASSERT_EQ(p.status, 1);
  EXPECT_EQ(p.depth, 1) << "the path is cut to the depth asked for";
  EXPECT_EQ(p.path[0], 5);
}

TEST_F(InputTest, OnlyPrimitivesPassingThePickFilterArePicked) {
  lines();
  int32_t ws = kWs, dev = 1, one = 1, zero = 0, other = 2;
  pspkft(&ws, &dev, &one, &other, &zero, nullptr);
  float d[2];
  device1(2, 0.2f, d);
  EXPECT_EQ(pick(d).status, 2);
  pspkft(&ws, &dev, &one, &one, &one, &one);  // excluded as well as included
  EXPECT_EQ(pick(d).status, 2);
  pspkft(&ws, &dev, &one, &one, &zero, nullptr);
  EXPECT_EQ(pick(d).status, 1);
  int32_t bad_dev = 9;
  pspkft(&ws, &bad_dev, &one, &one, &zero, nullptr);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].first, 250);
}

TEST_F(InputTest, FillAreasArePickedInsideAndFarPointsFindView0) {
  int32_t one = 1, pk = 3, zero = 0, ws = kWs;
  open(7);
  pads(&one, &one);
  psis(&one);
  pspkid(&pk);
  box(-4, -4, 4, 4);
  close();
  post(1, 7);
  pspkft(&ws, &one, &one, &one, &zero, nullptr);
  float d[2];
  device1(0.5f, 0.5f, d);
  Pick p = pick(d);
  ASSERT_EQ(p.status, 1);
  EXPECT_EQ(p.path[1], 3);
  int32_t v2 = 2, off = 0;
  pxsevaf(&ws, &v2, &off);
  float corner[2] = {63, 1};
  p = pick(corner);
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.view, 0);
}

}  // namespace
}  // namespace phigs_test

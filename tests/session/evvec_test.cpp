#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "session/evvec.h"

namespace {

TEST(EvVec, FamilyAndAliasing) {
  float a[3] = {1, 2, 3}, b[3] = {4, -5, 6}, c[3];
  v3f_add(a, b, c);
  EXPECT_FLOAT_EQ(c[1], -3.0f);
  v3f_sub(a, b, b);  // c may be b
  EXPECT_FLOAT_EQ(b[0], -3.0f);
  EXPECT_FLOAT_EQ(b[1], 7.0f);
  v3f_scale(2.0f, a, c);
  EXPECT_FLOAT_EQ(c[2], 6.0f);
  v3f_copy(a, c);
  EXPECT_FLOAT_EQ(v3f_dot(a, c), 14.0f);
  EXPECT_FLOAT_EQ(v3f_len(a), std::sqrt(14.0f));
  // transpose of the upper-left 3 x 3 of a 4 x 4 (row by row), result in place.
  const float m[16] = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 10, 9, 9, 9, 9, 9};
  float v[3] = {1, 1, 2};
  v3f_mattr(v, m, v);
  EXPECT_FLOAT_EQ(v[0], 1 + 4 + 14);
  EXPECT_FLOAT_EQ(v[1], 2 + 5 + 16);
  EXPECT_FLOAT_EQ(v[2], 3 + 6 + 20);
}

// The orientation of angles (ax, ay, az): rotations applied about z, then y, then x of the
// view; up and normal are the images of (0, 1, 0) and (0, 0, 1).
void orient(double ax, double ay, double az, float up[3], float n[3]) {
  auto rx = [](double t, double v[3]) {
    const double y = v[1] * std::cos(t) - v[2] * std::sin(t);
    const double z = v[1] * std::sin(t) + v[2] * std::cos(t);
    v[1] = y, v[2] = z;
  };
  auto ry = [](double t, double v[3]) {
    const double x = v[0] * std::cos(t) + v[2] * std::sin(t);
    const double z = -v[0] * std::sin(t) + v[2] * std::cos(t);
    v[0] = x, v[2] = z;
  };
  auto rz = [](double t, double v[3]) {
    const double x = v[0] * std::cos(t) - v[1] * std::sin(t);
    const double y = v[0] * std::sin(t) + v[1] * std::cos(t);
    v[0] = x, v[1] = y;
  };
  double u[3] = {0, 1, 0}, w[3] = {0, 0, 1};
  for (double* v : {u, w}) {
    rz(-az, v);
    ry(-ay, v);
    rx(-ax, v);
  }
  for (int i = 0; i < 3; ++i) up[i] = float(u[i]), n[i] = float(w[i]);
}

TEST(EvVec, AnglesRoundTrip) {
  std::mt19937 g(7);
  std::uniform_real_distribution<double> d(-1.2, 1.2);
  for (int t = 0; t < 200; ++t) {
    const double ax = d(g), ay = d(g), az = d(g);
    float up[3], n[3], ang[3];
    orient(ax, ay, az, up, n);
    int32_t st = -1;
    ev_vwangles(up, n, st, ang);
    ASSERT_EQ(st, 0);
    // The recovered angles give back the same up and normal.
    float up2[3], n2[3];
    orient(ang[0], ang[1], ang[2], up2, n2);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(up2[i], up[i], 2e-4) << t;
      EXPECT_NEAR(n2[i], n[i], 2e-4) << t;
    }
  }
}

TEST(EvVec, AnglesNormalAlongX) {
  const float up[3] = {0, 1, 0}, n[3] = {1, 0, 0};
  float ang[3];
  int32_t st = -1;
  ev_vwangles(up, n, st, ang);
  EXPECT_NEAR(ang[1], -M_PI / 2, 1e-6);
  EXPECT_EQ(ang[2], 0.0f);
  EXPECT_NEAR(ang[0], 0.0, 1e-6);
}

void product(const float* a, const float* b, int n, float* c) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += double(a[k * n + i]) * b[j * n + k];
      c[j * n + i] = float(s);
    }
}

TEST(EvMatinv, RandomWellConditioned) {
  std::mt19937 g(3);
  std::uniform_real_distribution<float> d(-1, 1);
  for (int n = 1; n <= 16; ++n) {
    float a[256], b[256], c[256];
    for (int i = 0; i < n * n; ++i) a[i] = d(g);
    for (int i = 0; i < n; ++i) a[i * n + i] += float(n);  // diagonally dominant
    int32_t st = -1;
    ev_matinv(a, b, n, st);
    ASSERT_EQ(st, 0);
    product(a, b, n, c);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) EXPECT_NEAR(c[j * n + i], i == j ? 1.0f : 0.0f, 1e-4) << n;
  }
}

TEST(EvMatinv, PivotingSingularAndTooLarge) {
  // a zero leading entry needs a row interchange: [[0 1] [1 0]] and a scaled case.
  const float a[4] = {0, 1, 1, 0};
  float b[4] = {};
  int32_t st = -1;
  ev_matinv(a, b, 2, st);
  ASSERT_EQ(st, 0);
  EXPECT_FLOAT_EQ(b[0], 0);
  EXPECT_FLOAT_EQ(b[1], 1);
  EXPECT_FLOAT_EQ(b[2], 1);
  const float s[9] = {1e-8f, 2, 0, 1, 1, 0, 0, 0, 3};  // column by column
  float bs[9], cs[9];
  ev_matinv(s, bs, 3, st);
  ASSERT_EQ(st, 0);
  product(s, bs, 3, cs);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(cs[i * 3 + i], 1.0f, 1e-5);
  // a row of zeros: singular, nothing written.
  const float z[9] = {1, 0, 4, 2, 0, 5, 3, 0, 6};
  float bz[9];
  for (float& v : bz) v = 7.0f;
  ev_matinv(z, bz, 3, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(bz[0], 7.0f);
  float big[17 * 17] = {}, bb[17 * 17] = {};
  for (int i = 0; i < 17; ++i) big[i * 17 + i] = 1;
  bb[0] = 5.0f;
  ev_matinv(big, bb, 17, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(bb[0], 5.0f);
}

}  // namespace

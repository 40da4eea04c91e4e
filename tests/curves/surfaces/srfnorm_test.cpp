#include "curves/surfaces/srfnorm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/blkall.h"
#include "curves/srfeval_support.h"

namespace {

using srftest::Surf;

// A Bezier patch of orders ku x kv on [0, 1]^2 from its points, point (i, j) (1-based)
// given as pt(i, j) of dim doubles.
template <class F>
Surf bezier(int32_t ku, int32_t kv, int32_t kind, int32_t dim, F pt) {
  Surf s;
  s.ku = ku, s.kv = kv, s.kindu = s.kindv = kind, s.dim = dim, s.nu = ku, s.nv = kv;
  s.uk.assign(static_cast<std::size_t>(2 * ku), 0.0);
  s.vk.assign(static_cast<std::size_t>(2 * kv), 0.0);
  for (int32_t q = ku; q < 2 * ku; ++q) s.uk[static_cast<std::size_t>(q)] = 1.0;
  for (int32_t q = kv; q < 2 * kv; ++q) s.vk[static_cast<std::size_t>(q)] = 1.0;
  s.pts.resize(static_cast<std::size_t>(dim * ku * kv));
  for (int32_t i = 1; i <= ku; ++i)
    for (int32_t j = 1; j <= kv; ++j) {
      const std::vector<double> p = pt(i, j);
      for (int32_t c = 0; c < dim; ++c) s.P(i, j, c) = p[static_cast<std::size_t>(c)];
    }
  EXPECT_TRUE(s.make());
  return s;
}

// The plane z = 0 as (u, v, 0), and the saddle (u, v, uv).
Surf plane() {
  return bezier(2, 2, 0, 3, [](int32_t i, int32_t j) {
    return std::vector<double>{i - 1.0, j - 1.0, 0.0};
  });
}
Surf saddle() {
  return bezier(2, 2, 0, 3, [](int32_t i, int32_t j) {
    return std::vector<double>{i - 1.0, j - 1.0, (i - 1.0) * (j - 1.0)};
  });
}

struct Result {
  int32_t status = -99, onsrf = -99;
  double dist = -99, u = -99, v = -99;
  std::vector<double> d = std::vector<double>(28, -777.0);
};

struct Box {
  double ulo = 0, uhi = 1, vlo = 0, vhi = 1;
};

Result project(Surf& s, double e, std::vector<double> p, double u0, double v0, int32_t maxit,
               Box b = {}, bool newton = false) {
  Result r;
  SRFCACHE cache;
  const int32_t mode = 0, unused = 0;
  (newton ? bsp_srfnewton : bsp_srfnorm)(mode, s.h.data(), e, p.data(), u0, v0, maxit, b.ulo,
                                         b.uhi, b.vlo, b.vhi, r.status, r.onsrf, r.dist, r.u,
                                         r.v, r.d.data(), cache, unused);
  return r;
}

class SrfNorm : public testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

TEST_F(SrfNorm, PointAboveAnInteriorPoint) {
  {
    Surf s = plane();
    Result r = project(s, 1e-6, {0.3, 0.6, 2.0}, 0.8, 0.1, 20);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.onsrf, 0);
    EXPECT_NEAR(r.dist, 2.0, 1e-12);
    EXPECT_NEAR(r.u, 0.3, 1e-12);
    EXPECT_NEAR(r.v, 0.6, 1e-12);
    EXPECT_NEAR(r.d[0], 0.3, 1e-12);  // the surface point of the last evaluation
    EXPECT_EQ(r.d[27], -777.0);       // nine vectors of three doubles, nothing more
  }
  {
    // Above (0.4, 0.6) of the saddle along its normal (-v, -u, 1).
    Surf s = saddle();
    const double u = 0.4, v = 0.6, h = 0.1, len = std::sqrt(v * v + u * u + 1);
    Result r = project(s, 1e-5, {u - h * v / len, v - h * u / len, u * v + h / len}, 0.5, 0.5, 30);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.onsrf, 0);
    EXPECT_NEAR(r.dist, h, 1e-10);
    EXPECT_NEAR(r.u, u, 1e-10);
    EXPECT_NEAR(r.v, v, 1e-10);
    // The derivative array: Su, Sv, Suv of the last evaluated pair.
    EXPECT_NEAR(r.d[3 + 2], r.v, 1e-12);
    EXPECT_NEAR(r.d[9 + 2], r.u, 1e-12);
    EXPECT_NEAR(r.d[12 + 2], 1.0, 1e-12);
  }
}

TEST_F(SrfNorm, PointOnTheSurfaceAtTheFirstEvaluation) {
  Surf s = saddle();
  Result r = project(s, 1e-6, {0.3, 0.7, 0.21}, 0.3, 0.7, 1);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.onsrf, 1);
  EXPECT_LT(r.dist, 1e-6);
  EXPECT_EQ(r.u, 0.3);
  EXPECT_EQ(r.v, 0.7);
}

TEST_F(SrfNorm, CylinderFeetOnKnownNormals) {
  // A quarter of the unit cylinder around z, rational quadratic in u (points weighted by
  // the evaluator), linear in v from z = 0 to z = 2.
  const double w = std::sqrt(0.5);
  Surf s = bezier(3, 2, 2, 4, [w](int32_t i, int32_t j) {
    const double z = 2.0 * (j - 1);
    if (i == 1) return std::vector<double>{1, 0, z, 1};
    if (i == 2) return std::vector<double>{1, 1, z, w};
    return std::vector<double>{0, 1, z, 1};
  });
  for (double th : {0.3, 0.8, 1.2})
    for (double rad : {0.5, 2.0})
      for (double z : {0.5, 1.3}) {
        SCOPED_TRACE(testing::Message() << th << " " << rad << " " << z);
        Result r = project(s, 1e-5, {rad * std::cos(th), rad * std::sin(th), z}, 0.5, 0.5, 40);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.onsrf, 0);
        EXPECT_NEAR(r.d[0], std::cos(th), 1e-10);
        EXPECT_NEAR(r.d[1], std::sin(th), 1e-10);
        EXPECT_NEAR(r.d[2], z, 1e-10);
        EXPECT_NEAR(r.dist, std::fabs(rad - 1.0), 1e-10);
      }
}

TEST_F(SrfNorm, FootOutsideTheBox) {
  Surf s = plane();
  // The foot (0.8, 0.5) lies beyond u = 0.4: the pair stays on the boundary.
  Result r = project(s, 1e-6, {0.8, 0.5, 1.0}, 0.3, 0.5, 6, {0.2, 0.4, 0.0, 1.0});
  EXPECT_EQ(r.status, -3);
  EXPECT_EQ(r.u, 0.4);
  EXPECT_NEAR(r.v, 0.5, 1e-15);
  EXPECT_NEAR(r.dist, std::sqrt(0.16 + 1.0), 1e-12);
  // A foot on the boundary itself ends there with the perpendicularity test.
  Result b = project(s, 1e-6, {0.4, 0.5, 1.0}, 0.3, 0.2, 6, {0.2, 0.4, 0.0, 1.0});
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(b.u, 0.4);
}

TEST_F(SrfNorm, BudgetOfZeroEvaluatesNothing) {
  Surf s = plane();
  Result r = project(s, 1e-6, {0.3, 0.6, 2.0}, 0.8, 0.1, 0);
  EXPECT_EQ(r.status, -3);
  EXPECT_EQ(r.onsrf, 0);
  EXPECT_EQ(r.u, 0.8);
  EXPECT_EQ(r.v, 0.1);
  EXPECT_EQ(r.dist, -99.0);
  for (double x : r.d) EXPECT_EQ(x, -777.0);
}

TEST_F(SrfNorm, StatusesFromSurfacesBuiltForThem) {
  // A surface collapsed to one point: no tangent at all.
  Surf point = bezier(2, 2, 0, 3, [](int32_t, int32_t) { return std::vector<double>{1, 2, 3}; });
  // S(u, v) = (v, v^2, 0): no tangent in u, and at v = 0 the v step has no divisor for a
  // point with d.Svv = |Sv|^2; the transposed surface for the u step.
  Surf inv = bezier(2, 3, 0, 3, [](int32_t, int32_t j) {
    const double y[3] = {0, 0, 1};
    return std::vector<double>{0.5 * (j - 1), y[j - 1], 0};
  });
  Surf inu = bezier(3, 2, 0, 3, [](int32_t i, int32_t) {
    const double y[3] = {0, 0, 1};
    return std::vector<double>{0.5 * (i - 1), y[i - 1], 0};
  });
  Surf flat = bezier(2, 2, 0, 2, [](int32_t i, int32_t j) {
    return std::vector<double>{i - 1.0, j - 1.0};
  });
  struct Case {
    const char* name;
    Surf* s;
    std::vector<double> p;
    int32_t status;
    double u, v;
  };
  const Case cases[] = {{"collapsed", &point, {0, 0, 0}, -4, 0.5, 0.5},
                        {"no v divisor", &inv, {0.3, 0.5, 0}, -5, 0.5, 0.0},
                        {"no u divisor", &inu, {0.3, 0.5, 0}, -6, 0.0, 0.5},
                        {"not 3-D", &flat, {0.3, 0.5, 0}, -7, 0.5, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = project(*c.s, 1e-6, c.p, c.u, c.v, 10);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.onsrf, 0);
    EXPECT_EQ(r.u, c.u);
    EXPECT_EQ(r.v, c.v);
  }
}

TEST_F(SrfNorm, SecondNameForwards) {
  Surf s = saddle();
  Result a = project(s, 1e-6, {0.2, 0.9, 0.5}, 0.5, 0.5, 30);
  Result b = project(s, 1e-6, {0.2, 0.9, 0.5}, 0.5, 0.5, 30, {}, true);
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.u, b.u);
  EXPECT_EQ(a.v, b.v);
  EXPECT_EQ(a.d, b.d);
}

}  // namespace

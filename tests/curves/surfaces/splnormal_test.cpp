// Surface normals and offsets: regular points against the evaluator and the test's own
// cross products, offsets against central differences of S + d N (also on a finely
// parameterised surface), the normal at a collapsed edge from its samples, the failures and
// the diagnostics of order code 20.
#include "curves/surfaces/splnormal.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "curves/srfeval_support.h"

namespace {

using srftest::Surf;
using V3 = std::array<double, 3>;

struct Out {
  int32_t st = -9;
  double d = 0.0;
  V3 s{}, su{}, sv{}, n{}, suv{}, off{}, offu{}, offv{}, suu{}, svv{}, suuv{}, suvv{}, suuvv{};
};

Out at(Surf& f, int32_t k, double u, double v, double d = 0.0) {
  Out o;
  o.n = {7, 7, 7};
  o.d = d;
  SRFCACHE cache;
  const int32_t z = 0;
  spl_srfnormal(k, f.h.data(), cache, u, v, z, z, o.d, o.st, o.s.data(), o.su.data(), o.sv.data(),
                o.n.data(), o.suv.data(), o.off.data(), o.offu.data(), o.offv.data(), o.suu.data(),
                o.svv.data(), o.suuv.data(), o.suvv.data(), o.suuvv.data());
  return o;
}

V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V3 unit(V3 a) {
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return {a[0] / l, a[1] / l, a[2] / l};
}
void near3(const V3& a, const V3& b, double tol, const char* what) {
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)], tol)
        << what << " " << k;
}

// A bicubic patch over [0, 1]^2 scaled by size (a small size gives tangents whose cross
// product is below 1e-12 in squared length).
Surf bicubic(double size) {
  Surf s;
  s.ku = s.kv = 4, s.dim = 3, s.nu = s.nv = 4;
  s.uk = {0, 0, 0, 0, 1, 1, 1, 1};
  s.vk = s.uk;
  s.pts.resize(48);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      s.P(i, j, 0) = size * (i - 1) / 3.0;
      s.P(i, j, 1) = size * (j - 1) / 3.0;
      s.P(i, j, 2) = size * (0.3 * std::sin(i + 2.0 * j) + 0.1 * i * j);
    }
  EXPECT_TRUE(s.make());
  return s;
}

// A bilinear patch from its four corners.
Surf bilinear(V3 a, V3 b, V3 c, V3 d, int32_t dim = 3) {
  Surf s;
  s.ku = s.kv = 2, s.dim = dim, s.nu = s.nv = 2;
  s.uk = {0, 0, 1, 1};
  s.vk = s.uk;
  s.pts.assign(static_cast<std::size_t>(4 * dim), 1.0);
  const V3 p[4] = {a, b, c, d};  // (1,1), (2,1), (1,2), (2,2)
  const int ij[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
  for (int q = 0; q < 4; ++q)
    for (int c3 = 0; c3 < 3; ++c3) s.P(ij[q][0], ij[q][1], c3) = p[q][static_cast<std::size_t>(c3)];
  EXPECT_TRUE(s.make());
  return s;
}

TEST(SplSrfNormal, RegularPointsAndOrders) {
  Surf f = bicubic(1.0);
  const Out o3 = at(f, 3, 0.3, 0.6);
  ASSERT_EQ(o3.st, 0);
  near3(o3.n, unit(cross(o3.su, o3.sv)), 1e-12, "normal");
  // Derivatives against central differences of the evaluator's own.
  const double h = 1e-5;
  const Out pu = at(f, 3, 0.3 + h, 0.6), mu = at(f, 3, 0.3 - h, 0.6);
  const Out pv = at(f, 3, 0.3, 0.6 + h), mv = at(f, 3, 0.3, 0.6 - h);
  V3 du{}, dv{}, duu{}, dvv{}, duv{};
  for (std::size_t k = 0; k < 3; ++k) {
    du[k] = (pu.s[k] - mu.s[k]) / (2 * h);
    dv[k] = (pv.s[k] - mv.s[k]) / (2 * h);
    duu[k] = (pu.su[k] - mu.su[k]) / (2 * h);
    dvv[k] = (pv.sv[k] - mv.sv[k]) / (2 * h);
    duv[k] = (pv.su[k] - mv.su[k]) / (2 * h);
  }
  near3(o3.su, du, 1e-6, "Su");
  near3(o3.sv, dv, 1e-6, "Sv");
  near3(o3.suu, duu, 1e-5, "Suu");
  near3(o3.svv, dvv, 1e-5, "Svv");
  near3(o3.suv, duv, 1e-5, "Suv");
  // Order 1: no normal; order 0: the point only.
  const Out o1 = at(f, 1, 0.3, 0.6);
  EXPECT_EQ(o1.st, 0);
  EXPECT_EQ(o1.n, (V3{7, 7, 7}));
  near3(o1.s, o3.s, 1e-12, "S");
  // Normalised parameters are the same on [0, 1]^2.
  const Out o12 = at(f, 12, 0.3, 0.6);
  near3(o12.n, o3.n, 1e-12, "mode 1");
  // A negative order.
  EXPECT_EQ(at(f, -1, 0.3, 0.6).st, 1);
  // A surface of four coordinates: the copy, no normal, status 0.
  Surf g = bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 4);
  const Out o4 = at(g, 2, 0.5, 0.5);
  EXPECT_EQ(o4.st, 0);
  EXPECT_EQ(o4.n, (V3{7, 7, 7}));
}

// Offsets of order 4, 5 and 6 against central differences of the offset point.
void offsets_against_differences(Surf& f, double d, double h, double tol) {
  const double u = 0.4, v = 0.55;
  const Out o = at(f, 6, u, v, d);
  ASSERT_EQ(o.st, 0);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(o.off[k], o.s[k] + d * o.n[k], 1e-15);
  const auto offp = [&](double a, double b) { return at(f, 4, a, b, d).off; };
  const V3 pu = offp(u + h, v), mu = offp(u - h, v), pv = offp(u, v + h), mv = offp(u, v - h);
  V3 ou{}, ov{};
  for (std::size_t k = 0; k < 3; ++k) {
    ou[k] = (pu[k] - mu[k]) / (2 * h);
    ov[k] = (pv[k] - mv[k]) / (2 * h);
  }
  near3(o.offu, ou, tol, "offset u");
  near3(o.offv, ov, tol, "offset v");
  // The mixed derivative from differences of the offset u-derivative.
  const auto offu = [&](double a, double b) { return at(f, 5, a, b, d).offu; };
  const V3 a = offu(u, v + h), b = offu(u, v - h);
  V3 ouv{};
  for (std::size_t k = 0; k < 3; ++k) ouv[k] = (a[k] - b[k]) / (2 * h);
  near3(o.suuvv, ouv, tol * 10, "offset mixed");
}

TEST(SplSrfNormal, OffsetsAgainstDifferences) {
  Surf f = bicubic(1.0);
  offsets_against_differences(f, 0.25, 1e-5, 1e-5);
}

TEST(SplSrfNormal, OffsetsOfAFinelyParameterisedSurface) {
  // |Su x Sv|^2 is far below 1e-12 here: the offsets need the true length of the cross
  // product, not that of the unit tangents.
  Surf f = bicubic(1e-4);
  const Out o = at(f, 2, 0.4, 0.55);
  ASSERT_EQ(o.st, 0);
  const V3 c = cross(o.su, o.sv);
  ASSERT_LT(c[0] * c[0] + c[1] * c[1] + c[2] * c[2], 1e-12);
  offsets_against_differences(f, 2e-5, 1e-4, 1e-6);
}

TEST(SplSrfNormal, CollapsedEdgeNormalFromSamples) {
  // A cone tip: the edge u = 0 is the apex, so Sv vanishes there; along u the normal is the
  // same at every u of one v.
  const V3 apex{0, 0, 1}, A{1, 0, 0}, B{0, 1, 0};
  Surf f = bilinear(apex, A, apex, B);
  for (const double v : {0.2, 0.5, 0.9}) {
    const Out o = at(f, 2, 0.0, v);
    ASSERT_EQ(o.st, 0) << v;
    const V3 base{A[0] + v * (B[0] - A[0]) - apex[0], A[1] + v * (B[1] - A[1]) - apex[1],
                  A[2] + v * (B[2] - A[2]) - apex[2]};
    const V3 want = unit(cross(base, V3{B[0] - A[0], B[1] - A[1], B[2] - A[2]}));
    near3(o.n, want, 1e-3, "apex normal");
    // Order 5: the offset v-derivative from its samples, the u-derivative direct.
    const Out o5 = at(f, 5, 0.0, v, 0.1);
    EXPECT_EQ(o5.st, 0);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(o5.offv[k]));
  }
  // The same at the other end of v, the collapsed edge reached from above in u.
  Surf g = bilinear(A, apex, B, apex);  // apex at u = 1
  const Out o = at(g, 2, 1.0, 0.5);
  EXPECT_EQ(o.st, 0);
  EXPECT_GT(std::fabs(o.n[2]), 0.1);
}

TEST(SplSrfNormal, Failures) {
  // Sv vanishes everywhere: no regular point within 10 steps.
  Surf line = bilinear({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(at(line, 2, 0.2, 0.5).st, 3);
  // Both tangents vanish: a surface that is one point.
  Surf dot = bilinear({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1});
  EXPECT_EQ(at(dot, 2, 0.5, 0.5).st, -4);
  // Parallel regular tangents: a degenerate normal; with code 20 its point's parameters in
  // the normal and the surface point in the mixed derivative.
  Surf flat = bilinear({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0});
  EXPECT_EQ(at(flat, 2, 0.25, 0.5).st, 222);
  const Out o = at(flat, 20, 0.25, 0.5);
  EXPECT_EQ(o.st, 222);
  EXPECT_EQ(o.n, (V3{0.25, 0.5, 0.0}));
  near3(o.suv, o.s, 1e-15, "point in Suv");
}

TEST(SplSrfNormal, EvalWrapper) {
  Surf f = bicubic(1.0);
  SRFCACHE cache;
  V3 s{}, su{}, sv{}, n{}, suv{};
  int32_t st = -1;
  spl_srfeval2(2, f.h.data(), cache, 0.3, 0.6, st, s.data(), su.data(), sv.data(), n.data(),
               suv.data());
  EXPECT_EQ(st, 0);
  near3(n, at(f, 2, 0.3, 0.6).n, 1e-15, "wrapper");
}

}  // namespace

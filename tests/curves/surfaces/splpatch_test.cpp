// Bezier net splits and iso-curves, power-basis patch evaluation, the distance Newton solver,
// the patch frame with its pole fall-back, and the line and patch intersection.
#include "curves/surfaces/splpatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "curves/srfeval.h"
#include "curves/surfaces/splnet.h"

namespace {

using Vec = std::vector<double>;
using LD = long double;

class SplPatch : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

LD binom(int n, int k) {
  LD r = 1;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}
LD bern(int n, int i, LD t) {  // degree n
  return binom(n, i) * std::pow(t, i) * std::pow(1 - t, n - i);
}

// Homogeneous value (dim doubles) of the point net at (u, v).
std::vector<LD> netval(const Vec& P, int dim, int nu, int nv, LD u, LD v) {
  std::vector<LD> r(dim, 0);
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const LD b = bern(nu - 1, i, u) * bern(nv - 1, j, v);
      for (int c = 0; c < dim; ++c) r[c] += b * P[(i + nu * j) * dim + c];
    }
  return r;
}
// The surface point (divided for a homogeneous net).
std::vector<LD> surf(const Vec& P, int dim, int nu, int nv, bool rat, LD u, LD v) {
  auto h = netval(P, dim, nu, nv, u, v);
  if (!rat) return h;
  std::vector<LD> r(dim - 1);
  for (int c = 0; c < dim - 1; ++c) r[c] = h[c] / h[dim - 1];
  return r;
}

Vec coefs(const Vec& P, int dim, int nu, int nv) {
  Vec c(static_cast<size_t>(dim * nu * nv), 0.0);
  bsp_cubeval2(nu, nv, dim, P.data(), nullptr, c.data());
  return c;
}

Vec randnet(std::mt19937& g, int n, double lo = -1, double hi = 1) {
  std::uniform_real_distribution<double> d(lo, hi);
  Vec v(n);
  for (double& x : v) x = d(g);
  return v;
}

// ---------------------------------------------------------------------------------------
// Net splits and iso-curves

TEST_F(SplPatch, NetSplitHalvesTraceTheSamePolynomial) {
  std::mt19937 g(7);
  const int nu = 4, nv = 3;
  for (int dir : {1, 2}) {
    const Vec src = randnet(g, nu * nv);
    const double t = 0.37;
    Vec left(nu * nv), right(nu * nv);
    int32_t st = -9;
    spl_netsplit(dir, t, src.data(), nu, nv, st, left.data(), right.data());
    ASSERT_EQ(st, 0);
    for (LD x : {0.0L, 0.2L, 0.55L, 1.0L})
      for (LD y : {0.0L, 0.4L, 0.9L}) {
        // Over the left part, x in the split direction is t x; over the right t + (1 - t) x.
        const LD ul = dir == 1 ? t * x : y, vl = dir == 1 ? y : t * x;
        const LD ur = dir == 1 ? t + (1 - t) * x : y, vr = dir == 1 ? y : t + (1 - t) * x;
        const LD a = dir == 1 ? x : y, b = dir == 1 ? y : x;
        EXPECT_NEAR(double(netval(left, 1, nu, nv, a, b)[0]),
                    double(netval(src, 1, nu, nv, ul, vl)[0]), 1e-12);
        EXPECT_NEAR(double(netval(right, 1, nu, nv, a, b)[0]),
                    double(netval(src, 1, nu, nv, ur, vr)[0]), 1e-12);
      }
    // In place, with either output the source.
    Vec l2 = src, r2(nu * nv);
    spl_netsplit(dir, t, l2.data(), nu, nv, st, l2.data(), r2.data());
    EXPECT_EQ(l2, left);
    EXPECT_EQ(r2, right);
    Vec l3(nu * nv), r3 = src;
    spl_netsplit(dir, t, r3.data(), nu, nv, st, l3.data(), r3.data());
    EXPECT_EQ(l3, left);
    EXPECT_EQ(r3, right);
    // t = 0 and 1 write nothing.
    for (double e : {0.0, 1.0}) {
      Vec l4(nu * nv, 9.0), r4(nu * nv, 9.0);
      spl_netsplit(dir, e, src.data(), nu, nv, st, l4.data(), r4.data());
      EXPECT_EQ(st, 1);
      EXPECT_EQ(l4, Vec(nu * nv, 9.0));
      EXPECT_EQ(r4, Vec(nu * nv, 9.0));
    }
  }
  // Two values split in the middle; values that cancel become exactly 0.
  const double pq[2] = {1.0, 3.0};
  double l[2], r[2];
  int32_t st = 0;
  spl_netsplit(1, 0.5, pq, 2, 1, st, l, r);
  EXPECT_EQ(l[0], 1.0);
  EXPECT_EQ(l[1], 2.0);
  EXPECT_EQ(r[0], 2.0);
  EXPECT_EQ(r[1], 3.0);
  const double c[2] = {-1.0, 1.0 + 4e-13};
  spl_netsplit(1, 0.5, c, 2, 1, st, l, r);
  EXPECT_EQ(l[1], 0.0);
  EXPECT_EQ(std::signbit(l[1]), false);
}

TEST_F(SplPatch, IsoCurvesAreTheNetAtTheFixedParameter) {
  std::mt19937 g(11);
  const int nu = 4, nv = 3, dim = 4;
  const Vec P = randnet(g, nu * nv * dim, 0.5, 2.0);
  double Q[24 * 4];
  int32_t dout = 0, n = 0, kout = -1;
  for (double s : {0.0, 0.3, 1.0}) {
    spl_bezisocurve(P.data(), dim, nu, nv, 1, 0, s, 0.0, s, 0.0, 2, Q, dout, n, kout);
    ASSERT_EQ(n, nv);
    EXPECT_EQ(dout, dim);
    EXPECT_EQ(kout, 1);
    for (LD y : {0.0L, 0.6L, 1.0L}) {
      auto ref = netval(P, dim, nu, nv, s, y);
      for (int c = 0; c < dim; ++c) {
        LD x = 0;
        for (int j = 0; j < nv; ++j) x += bern(nv - 1, j, y) * Q[j * dim + c];
        EXPECT_NEAR(double(x), double(ref[c]), 1e-13);
      }
    }
    spl_bezisocurve(P.data(), dim, nu, nv, 0, 2, 0.0, s, 0.0, s, 3, Q, dout, n, kout);
    ASSERT_EQ(n, nu);
    EXPECT_EQ(kout, 2);
    for (LD x0 : {0.0L, 0.45L}) {
      auto ref = netval(P, dim, nu, nv, x0, s);
      for (int c = 0; c < dim; ++c) {
        LD x = 0;
        for (int i = 0; i < nu; ++i) x += bern(nu - 1, i, x0) * Q[i * dim + c];
        EXPECT_NEAR(double(x), double(ref[c]), 1e-13);
      }
    }
  }
  // At u = 0 the curve is the first column of the net, at v = 1 the last row.
  spl_bezisocurve(P.data(), dim, nu, nv, 0, 0, 0.0, 0.0, 0.0, 0.0, 2, Q, dout, n, kout);
  for (int j = 0; j < nv; ++j)
    for (int c = 0; c < dim; ++c) EXPECT_EQ(Q[j * dim + c], P[(nu * j) * dim + c]);
  spl_bezisocurve(P.data(), dim, nu, nv, 0, 0, 0.0, 1.0, 0.0, 1.0, 3, Q, dout, n, kout);
  for (int i = 0; i < nu; ++i)
    for (int c = 0; c < dim; ++c) EXPECT_EQ(Q[i * dim + c], P[(i + nu * (nv - 1)) * dim + c]);
}

// ---------------------------------------------------------------------------------------
// Patch evaluation and frame

// Central differences of the surface in long double: d[p][q] for p, q <= 2.
void diffs(const Vec& P, int dim, int nu, int nv, bool rat, LD u, LD v, LD d[3][3][3]) {
  const LD h = 1e-4L;
  auto S = [&](LD x, LD y) { return surf(P, dim, nu, nv, rat, x, y); };
  auto D = [&](int p, int q, LD x, LD y, int c) -> LD {
    auto f = [&](LD a, LD b) { return S(a, b)[c]; };
    auto du = [&](int pp, LD a, LD b) -> LD {
      if (pp == 0) return f(a, b);
      if (pp == 1) return (f(a + h, b) - f(a - h, b)) / (2 * h);
      return (f(a + h, b) - 2 * f(a, b) + f(a - h, b)) / (h * h);
    };
    if (q == 0) return du(p, x, y);
    if (q == 1) return (du(p, x, y + h) - du(p, x, y - h)) / (2 * h);
    return (du(p, x, y + h) - 2 * du(p, x, y) + du(p, x, y - h)) / (h * h);
  };
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 3; ++q)
      for (int c = 0; c < 3; ++c) d[p][q][c] = D(p, q, u, v, c);
}

TEST_F(SplPatch, PolyAndFrameMatchDifferences) {
  std::mt19937 g(3);
  for (bool rat : {false, true}) {
    const int nu = 4, nv = 3, dim = rat ? 4 : 3;
    Vec P = randnet(g, nu * nv * dim);
    if (rat)
      for (int k = 0; k < nu * nv; ++k) {
        const double w = 0.6 + 0.2 * (k % 4);
        for (int c = 0; c < 3; ++c) P[k * 4 + c] *= w;
        P[k * 4 + 3] = w;
      }
    const Vec C = coefs(P, dim, nu, nv);
    for (auto [u, v] : {std::pair{0.3, 0.6}, std::pair{0.8, 0.1}}) {
      LD d[3][3][3];
      diffs(P, dim, nu, nv, rat, u, v, d);
      double T[9 * 4];
      int32_t dout = 0;
      spl_patchpoly(3, 3, nu, nv, rat ? 1 : 0, 0, dim, u, v, C.data(), dout, T);
      ASSERT_EQ(dout, 3);
      for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q)
          for (int c = 0; c < 3; ++c) {
            if (p + q > 3) continue;  // fourth derivatives are too noisy for differences
            const double tol = p + q <= 1 ? 1e-6 : 1e-3;
            EXPECT_NEAR(T[(p + 3 * q) * 3 + c], double(d[p][q][c]), tol)
                << rat << " p " << p << " q " << q;
          }
      double S[3], Su[3], Sv[3], N[3], Suv[3], Suu[3], Svv[3];
      int32_t st = -1;
      spl_patchframe(3, 3, 3, nu, nv, rat ? 1 : 0, 0, dim, u, v, C.data(), nullptr, nullptr, 0.0,
                     st, S, Su, Sv, N, Suv, nullptr, nullptr, nullptr, Suu, Svv, nullptr, nullptr,
                     nullptr);
      EXPECT_EQ(st, 0);
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(S[c], double(d[0][0][c]), 1e-12);
        EXPECT_NEAR(Su[c], double(d[1][0][c]), 1e-6);
        EXPECT_NEAR(Sv[c], double(d[0][1][c]), 1e-6);
        EXPECT_NEAR(Suu[c], double(d[2][0][c]), 1e-3);
        EXPECT_NEAR(Svv[c], double(d[0][2][c]), 1e-3);
      }
      // The normal is the unit cross product of the tangents.
      LD n[3] = {d[1][0][1] * d[0][1][2] - d[1][0][2] * d[0][1][1],
                 d[1][0][2] * d[0][1][0] - d[1][0][0] * d[0][1][2],
                 d[1][0][0] * d[0][1][1] - d[1][0][1] * d[0][1][0]};
      const LD l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(N[c], double(n[c] / l), 1e-6);
    }
  }
}

// Rational quarter circles: the sphere octant as a surface of revolution (pole at v = 1).
Vec sphere_octant() {
  const double r2 = std::sqrt(0.5);
  const double prof[3][3] = {{1, 0, 1}, {1, 1, r2}, {0, 1, 1}};  // (radius, z, weight)
  const double rot[3][3] = {{1, 0, 1}, {1, 1, r2}, {0, 1, 1}};   // (x, y, weight)
  Vec P(9 * 4);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const double w = prof[j][2] * rot[i][2];
      double* p = &P[(i + 3 * j) * 4];
      p[0] = prof[j][0] * rot[i][0] * w;
      p[1] = prof[j][0] * rot[i][1] * w;
      p[2] = prof[j][1] * w;
      p[3] = w;
    }
  return P;
}

TEST_F(SplPatch, NormalsOfPlaneCylinderAndSphere) {
  // Plane z = 0.5 x + 0.2 y over a bicubic net: a constant normal.
  Vec plane(16 * 3);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      double* p = &plane[(i + 4 * j) * 3];
      p[0] = i / 3.0 + 0.05 * j * j, p[1] = j / 3.0 + 0.03 * i * i;
      p[2] = 0.5 * p[0] + 0.2 * p[1];
    }
  const Vec Cp = coefs(plane, 3, 4, 4);
  const double l = std::sqrt(0.25 + 0.04 + 1.0);
  const double np[3] = {-0.5 / l, -0.2 / l, 1.0 / l};
  for (double u : {0.0, 0.4, 1.0})
    for (double v : {0.1, 0.7}) {
      double S[3], Su[3], Sv[3], N[3], Suv[3];
      int32_t st = -1;
      spl_patchpoint(2, 2, 2, 4, 4, 0, 0, 3, u, v, Cp.data(), nullptr, nullptr, nullptr, st, S,
                     Su, Sv, N, Suv);
      EXPECT_EQ(st, 0);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(N[c], np[c], 1e-12);
    }
  // Quarter cylinder of radius 2 about z (kind 1 in u): the normal is radial.
  const double r2 = std::sqrt(0.5);
  const double rot[3][3] = {{2, 0, 1}, {2, 2, r2}, {0, 2, 1}};
  Vec cyl(3 * 2 * 4);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      double* p = &cyl[(i + 3 * j) * 4];
      const double w = rot[i][2];
      p[0] = rot[i][0] * w, p[1] = rot[i][1] * w, p[2] = 3.0 * j * w, p[3] = w;
    }
  const Vec Cc = coefs(cyl, 4, 3, 2);
  for (double u : {0.0, 0.25, 0.9}) {
    double S[3], Su[3], Sv[3], N[3], Suv[3];
    int32_t st = -1;
    spl_patchpoint(2, 2, 2, 3, 2, 1, 0, 4, u, 0.5, Cc.data(), nullptr, nullptr, nullptr, st, S,
                   Su, Sv, N, Suv);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(std::hypot(S[0], S[1]), 2.0, 1e-12);
    EXPECT_NEAR(S[2], 1.5, 1e-12);
    // u x v points outward for this orientation.
    EXPECT_NEAR(N[0], S[0] / 2, 1e-12);
    EXPECT_NEAR(N[1], S[1] / 2, 1e-12);
    EXPECT_NEAR(N[2], 0.0, 1e-12);
  }
  // Sphere octant: the normal is the point (up to the orientation), and at the pole v = 1,
  // where the edge collapses, the fall-back gives the axis.
  const Vec sp = sphere_octant();
  const Vec Cs = coefs(sp, 4, 3, 3);
  for (auto [u, v] : {std::pair{0.2, 0.3}, std::pair{0.7, 0.8}, std::pair{0.5, 0.99}}) {
    double S[3], Su[3], Sv[3], N[3], Suv[3];
    int32_t st = -1;
    spl_patchpoint(2, 2, 2, 3, 3, 1, 1, 4, u, v, Cs.data(), nullptr, nullptr, nullptr, st, S, Su,
                   Sv, N, Suv);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(S[0] * S[0] + S[1] * S[1] + S[2] * S[2], 1.0, 1e-12);
    const double s = N[0] * S[0] + N[1] * S[1] + N[2] * S[2];
    EXPECT_NEAR(std::fabs(s), 1.0, 1e-9);
  }
  for (double u : {0.0, 0.3, 0.5, 1.0}) {
    double S[3], Su[3], Sv[3], N[3], Suv[3];
    int32_t st = -1;
    spl_patchpoint(2, 2, 2, 3, 3, 1, 1, 4, u, 1.0, Cs.data(), nullptr, nullptr, nullptr, st, S,
                   Su, Sv, N, Suv);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(S[2], 1.0, 1e-12);
    EXPECT_LT(std::hypot(N[0], N[1]), 1e-3) << u;
    EXPECT_NEAR(std::fabs(N[2]), 1.0, 1e-3) << u;
  }
}

TEST_F(SplPatch, OffsetsFollowTheOffsetSurface) {
  std::mt19937 g(5);
  Vec P(16 * 3);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      double* p = &P[(i + 4 * j) * 3];
      p[0] = i / 3.0, p[1] = j / 3.0;
      p[2] = 0.3 * std::sin(1.0 + i + 2.0 * j);
    }
  const Vec C = coefs(P, 3, 4, 4);
  const double dist = 0.25;
  auto offset = [&](double u, double v, double* op, double* opu, double* opv) {
    double S[3], Su[3], Sv[3], N[3], Suv[3], Suu[3], Svv[3], a[3], b[3], c[3];
    int32_t st = -1;
    spl_patchframe(5, 3, 3, 4, 4, 0, 0, 3, u, v, C.data(), nullptr, nullptr, dist, st, S, Su, Sv,
                   N, Suv, op, opu, opv, Suu, Svv, a, b, c);
    EXPECT_EQ(st, 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(op[k], S[k] + dist * N[k], 1e-15);
  };
  for (auto [u, v] : {std::pair{0.3, 0.4}, std::pair{0.75, 0.6}}) {
    double op[3], opu[3], opv[3], p1[3], p2[3], x[3], y[3];
    offset(u, v, op, opu, opv);
    const double h = 1e-6;
    offset(u + h, v, p1, x, y);
    offset(u - h, v, p2, x, y);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(opu[k], (p1[k] - p2[k]) / (2 * h), 1e-6);
    offset(u, v + h, p1, x, y);
    offset(u, v - h, p2, x, y);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(opv[k], (p1[k] - p2[k]) / (2 * h), 1e-6);
  }
}

// Bilinear-in-name patches whose tangents degenerate on purpose (polynomial, dim 3).
struct Degenerate {
  const char* name;
  double net[4][3];  // 2 x 2 net
  double u, v;
  int32_t status;
};

TEST_F(SplPatch, FrameStatuses) {
  const Degenerate cases[] = {
      // Parallel tangents: S = (u + v, 0, 0).
      {"parallel", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.3, 0.4, 222},
      // No tangent at all: a point.
      {"point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 0.3, 0.4, -4},
      // Su vanishes everywhere: stepping in v finds nothing in ten steps.
      {"no u", {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}}, 0.3, 0.4, 3},
      // Sv vanishes everywhere, stepping downward in u: the retries run until the tenth of
      // the range steps out of the domain.
      {"no v", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 0.55, 0.4, 2},
  };
  for (const auto& k : cases) {
    Vec P(k.net[0], k.net[0] + 12);
    const Vec C = coefs(P, 3, 2, 2);
    double S[3], Su[3], Sv[3], N[3] = {7, 7, 7}, Suv[3];
    int32_t st = 0;
    spl_patchpoint(2, 2, 2, 2, 2, 0, 0, 3, k.u, k.v, C.data(), nullptr, nullptr, nullptr, st, S,
                   Su, Sv, N, Suv);
    EXPECT_EQ(st, k.status) << k.name;
    if (k.status == -4) {
      EXPECT_EQ(N[0], 0.0);
      EXPECT_EQ(N[2], 1.0);
    }
    if (k.status == 222) {
      EXPECT_LT(N[0] * N[0] + N[1] * N[1] + N[2] * N[2], 2e-4);
    }
  }
  // Sv vanishing at u = 0.2 steps upward instead, with the same outcome as any other stepping
  // direction: status 3 at once.
  double net[12] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0};
  const Vec C = coefs(Vec(net, net + 12), 3, 2, 2);
  double S[3], Su[3], Sv[3], N[3], Suv[3];
  int32_t st = 0;
  spl_patchpoint(2, 2, 2, 2, 2, 0, 0, 3, 0.2, 0.4, C.data(), nullptr, nullptr, nullptr, st, S, Su,
                 Sv, N, Suv);
  EXPECT_EQ(st, 3);
  // Mode 1 writes the derivatives only.
  N[0] = 7;
  spl_patchpoint(1, 2, 2, 2, 2, 0, 0, 3, 0.2, 0.4, C.data(), nullptr, nullptr, nullptr, st, S, Su,
                 Sv, N, Suv);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(N[0], 7.0);
  EXPECT_DOUBLE_EQ(S[0], 0.2);
}

// ---------------------------------------------------------------------------------------
// Newton on two distance polynomials

// Power coefficients (nu x nv) of a scalar Bezier net.
Vec scalar_coefs(const Vec& net, int nu, int nv) { return coefs(net, 1, nu, nv); }

TEST_F(SplPatch, NewtonFindsKnownRoots) {
  std::mt19937 g(17);
  std::uniform_real_distribution<double> U(0.2, 0.8), E(-0.05, 0.05);
  for (int n : {2, 4}) {
    for (int rep = 0; rep < 20; ++rep) {
      const double u0 = U(g), v0 = U(g);
      // a = (u - u0) + 0.3 (v - v0) + small terms, b = -0.2 (u - u0) + (v - v0) + small terms,
      // as Bezier nets sampled at the Greville points plus a perturbation that vanishes at
      // the root.
      Vec na(n * n), nb(n * n);
      const double e1 = E(g), e2 = E(g);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const double x = i / double(n - 1), y = j / double(n - 1);
          na[i + n * j] = (x - u0) + 0.3 * (y - v0);
          nb[i + n * j] = -0.2 * (x - u0) + (y - v0);
          if (n > 2) {
            na[i + n * j] += e1 * (x - 0.5) * (y - 0.5) * (x * y);
            nb[i + n * j] += e2 * x * x * (y - 0.3);
          }
        }
      // Shift the constant terms so that (u0, v0) is an exact root.
      const double ra = double(netval(na, 1, n, n, u0, v0)[0]);
      const double rb = double(netval(nb, 1, n, n, u0, v0)[0]);
      for (auto& x : na) x -= ra;
      for (auto& x : nb) x -= rb;
      const Vec Ca = scalar_coefs(na, n, n), Cb = scalar_coefs(nb, n, n);
      int32_t R = 0, st = -9;
      double u = -1, v = -1;
      spl_patchnewton(0, R, 0.0, 1.0, 0.0, 1.0, n, n, Ca.data(), Cb.data(), 1e-7, st, u, v);
      ASSERT_EQ(st, 0) << n << " " << rep;
      EXPECT_NEAR(u, u0, 1e-6);
      EXPECT_NEAR(v, v0, 1e-6);
    }
  }
}

TEST_F(SplPatch, NewtonRestartsAwayFromAnEarlierRoot) {
  // a = (u - 0.2)(u - 0.7) over [0, 1] (Bezier 0.14, -0.31, 0.24), b = v - 0.5.
  const Vec na = {0.14, -0.31, 0.24, 0.14, -0.31, 0.24};
  const Vec nb = {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5};
  const Vec Ca = scalar_coefs(na, 3, 2), Cb = scalar_coefs(nb, 3, 2);
  // The box [0.2, 1] was split in u at the root (0.2, 0.5): the other root is found.
  int32_t R = 1, st = -9;
  double u = 0.2, v = 0.5;
  spl_patchnewton(1, R, 0.2, 1.0, 0.0, 1.0, 3, 2, Ca.data(), Cb.data(), 1e-6, st, u, v);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(R, 1);
  EXPECT_NEAR(u, 0.7, 1e-6);
  EXPECT_NEAR(v, 0.5, 1e-6);
  // An earlier root on no side clears R and starts at the centre.
  R = 1;
  u = 0.3, v = 0.4;
  spl_patchnewton(0, R, 0.0, 0.6, 0.0, 1.0, 3, 2, Ca.data(), Cb.data(), 1e-6, st, u, v);
  EXPECT_EQ(R, 0);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(u, 0.2, 1e-6);
  // A box without the root: the iterate is pinned to a side and fails, (u, v) unchanged.
  R = 0;
  u = 9, v = 9;
  spl_patchnewton(0, R, 0.3, 0.6, 0.0, 1.0, 3, 2, Ca.data(), Cb.data(), 1e-6, st, u, v);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(u, 9.0);
  EXPECT_EQ(v, 9.0);
  // A root at the centre converges without a step.
  R = 0;
  spl_patchnewton(0, R, 0.4, 1.0, 0.0, 1.0, 3, 2, Ca.data(), Cb.data(), 1e-6, st, u, v);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(u, 0.7);
  EXPECT_EQ(v, 0.5);
}

// ---------------------------------------------------------------------------------------
// Line and patch

struct Hits {
  std::vector<SPLHIT> h = std::vector<SPLHIT>(40);
  double t[40] = {};
  int32_t count = 0, status = -9;
};

Hits linepatch(int32_t mode, const Vec& P, int dim, int nu, int nv, int ku, int kv,
               const double* O, const double* D, double tol = 1e-6, int32_t capacity = 40,
               double ua = 0, double ub = 1, double va = 0, double vb = 1) {
  Hits r;
  Vec coef(static_cast<size_t>(dim * nu * nv));
  int32_t cf = 0;
  SPLPLANE A{}, B{};
  spl_linepatch(mode, dim, nu, nv, ku, kv, P.data(), cf, ua, ub, va, vb, O, D, 0, A, B, tol,
                capacity, r.count, r.h.data(), coef.data(), r.status, r.t);
  return r;
}

// Reference hits: grid cells where both distances to two planes through the line change
// sign, refined by Newton in long double.
std::vector<std::pair<LD, LD>> reference(const Vec& P, int dim, int nu, int nv, bool rat,
                                         const double* O, const double* D) {
  LD d[3] = {D[0], D[1], D[2]};
  const LD l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (auto& x : d) x /= l;
  // Any two unit vectors perpendicular to d and each other.
  LD e[3] = {1, 0, 0};
  if (std::fabs(d[0]) > 0.6L) e[0] = 0, e[1] = 1;
  LD n1[3] = {d[1] * e[2] - d[2] * e[1], d[2] * e[0] - d[0] * e[2], d[0] * e[1] - d[1] * e[0]};
  const LD l1 = std::sqrt(n1[0] * n1[0] + n1[1] * n1[1] + n1[2] * n1[2]);
  for (auto& x : n1) x /= l1;
  LD n2[3] = {d[1] * n1[2] - d[2] * n1[1], d[2] * n1[0] - d[0] * n1[2], d[0] * n1[1] - d[1] * n1[0]};
  auto F = [&](LD u, LD v, LD* f) {
    auto s = surf(P, dim, nu, nv, rat, u, v);
    LD q[3] = {s[0] - O[0], s[1] - O[1], s[2] - O[2]};
    f[0] = n1[0] * q[0] + n1[1] * q[1] + n1[2] * q[2];
    f[1] = n2[0] * q[0] + n2[1] * q[1] + n2[2] * q[2];
  };
  const int G = 60;
  std::vector<std::pair<LD, LD>> out;
  for (int i = 0; i < G; ++i)
    for (int j = 0; j < G; ++j) {
      LD f[4][2];
      F(LD(i) / G, LD(j) / G, f[0]);
      F(LD(i + 1) / G, LD(j) / G, f[1]);
      F(LD(i) / G, LD(j + 1) / G, f[2]);
      F(LD(i + 1) / G, LD(j + 1) / G, f[3]);
      bool ok = true;
      for (int c = 0; c < 2; ++c) {
        LD lo = f[0][c], hi = f[0][c];
        for (int k = 1; k < 4; ++k) lo = std::min(lo, f[k][c]), hi = std::max(hi, f[k][c]);
        const LD slack = 0.05L;  // cells near a crossing
        ok = ok && lo <= slack && hi >= -slack;
      }
      if (!ok) continue;
      LD u = (i + 0.5L) / G, v = (j + 0.5L) / G;
      bool conv = false;
      for (int it = 0; it < 40; ++it) {
        LD f0[2], fu[2], fv[2];
        const LD h = 1e-9L;
        F(u, v, f0);
        F(u + h, v, fu);
        F(u, v + h, fv);
        const LD a = (fu[0] - f0[0]) / h, b = (fv[0] - f0[0]) / h;
        const LD c = (fu[1] - f0[1]) / h, dd = (fv[1] - f0[1]) / h;
        const LD det = a * dd - b * c;
        if (det == 0) break;
        const LD du = (-f0[0] * dd + b * f0[1]) / det, dv = (-a * f0[1] + c * f0[0]) / det;
        u += du, v += dv;
        if (std::fabs(du) + std::fabs(dv) < 1e-15L) {
          conv = true;
          break;
        }
      }
      if (!conv || u < -1e-12L || u > 1 + 1e-12L || v < -1e-12L || v > 1 + 1e-12L) continue;
      LD f0[2];
      F(u, v, f0);
      if (std::fabs(f0[0]) + std::fabs(f0[1]) > 1e-13L) continue;
      bool dup = false;
      for (auto& p : out) dup = dup || (std::fabs(p.first - u) + std::fabs(p.second - v) < 1e-7L);
      if (!dup) out.push_back({u, v});
    }
  return out;
}

void expect_matches(const Hits& r, const std::vector<std::pair<LD, LD>>& ref, const Vec& P,
                    int dim, int nu, int nv, bool rat, const double* O, const double* D,
                    const char* what) {
  ASSERT_EQ(r.count, int32_t(ref.size())) << what;
  const double l = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
  for (auto& p : ref) {
    bool found = false;
    for (int k = 0; k < r.count; ++k)
      if (std::fabs(r.h[k].u - double(p.first)) < 1e-6 && std::fabs(r.h[k].v - double(p.second)) < 1e-6)
        found = true;
    EXPECT_TRUE(found) << what << " ref " << double(p.first) << " " << double(p.second);
  }
  for (int k = 0; k < r.count; ++k) {
    auto s = surf(P, dim, nu, nv, rat, r.h[k].u, r.h[k].v);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r.h[k].S[c], double(s[c]), 1e-9) << what;
    double t = 0;
    for (int c = 0; c < 3; ++c) t += (r.h[k].S[c] - O[c]) * D[c] / l;
    EXPECT_NEAR(r.t[k], t, 1e-12) << what;
  }
}

// A wavy bicubic over the unit square, optionally homogeneous with the given weights.
Vec wavy(int kind, std::mt19937& g) {
  std::uniform_real_distribution<double> Z(-0.4, 0.4), W(0.5, 2.0);
  Vec P(16 * (kind ? 4 : 3));
  const int dim = kind ? 4 : 3;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      double* p = &P[(i + 4 * j) * dim];
      p[0] = i / 3.0, p[1] = j / 3.0, p[2] = Z(g);
      if (kind) {
        const double w = W(g);
        for (int c = 0; c < 3; ++c) p[c] *= w;
        p[3] = w;
      }
    }
  return P;
}

TEST_F(SplPatch, LinesAgainstTheGridReference) {
  std::mt19937 g(23);
  std::uniform_real_distribution<double> X(0.1, 0.9), T(-0.5, 0.5);
  int met = 0;
  for (int kind : {0, 1, 2}) {
    for (int rep = 0; rep < 12; ++rep) {
      const Vec P = wavy(kind, g);
      const int dim = kind ? 4 : 3;
      // Lines through a point of the patch, steep or slanted.
      const auto s0 = surf(P, dim, 4, 4, kind != 0, X(g), X(g));
      const double D[3] = {T(g), T(g), -1.0};
      const double O[3] = {double(s0[0]) - 2 * D[0], double(s0[1]) - 2 * D[1], double(s0[2]) - 2 * D[2]};
      const Hits r = linepatch(0, P, dim, 4, 4, kind, kind == 0 ? 0 : 1, O, D);
      const auto ref = reference(P, dim, 4, 4, kind != 0, O, D);
      met += ref.empty() ? 0 : 1;
      EXPECT_TRUE(r.status == 0 || r.status == 100) << r.status;
      expect_matches(r, ref, P, dim, 4, 4, kind != 0, O, D, kind == 2 ? "kind 2" : "kind 0/1");
    }
  }
  EXPECT_EQ(met, 36);
}

TEST_F(SplPatch, HeightFieldRootsInClosedForm) {
  // z = 4 (x - 0.3)(x - 0.8) + 0.5 y with x = u, y = v: Bezier z (0.96, -1.24, 0.56) plus 0.5 v.
  Vec P(3 * 2 * 3);
  const double bz[3] = {0.96, -1.24, 0.56};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      double* p = &P[(i + 3 * j) * 3];
      p[0] = i / 2.0, p[1] = j, p[2] = bz[i] + 0.5 * j;
    }
  auto f = [](double x, double y) { return 4 * (x - 0.3) * (x - 0.8) + 0.5 * y; };
  // Vertical lines: one hit, at (x0, y0, f(x0, y0)).
  for (auto [x0, y0] : {std::pair{0.13, 0.77}, std::pair{0.5, 0.5}, std::pair{0.91, 0.2}}) {
    const double O[3] = {x0, y0, 5.0}, D[3] = {0, 0, -2.0};
    const Hits r = linepatch(0, P, 3, 3, 2, 0, 0, O, D);
    ASSERT_EQ(r.count, 1);
    EXPECT_NEAR(r.h[0].u, x0, 1e-9);
    EXPECT_NEAR(r.h[0].v, y0, 1e-9);
    EXPECT_NEAR(r.h[0].S[2], f(x0, y0), 1e-9);
    EXPECT_NEAR(r.t[0], 5.0 - f(x0, y0), 1e-9);
  }
  // Lines along x at height c: the roots of 4x^2 - 4.4x + 0.96 + 0.5 y0 - c.
  for (auto [y0, c] : {std::pair{0.3, 0.1}, std::pair{0.8, 0.6}, std::pair{0.25, -0.1}}) {
    const double O[3] = {-1.0, y0, c}, D[3] = {1, 0, 0};
    const Hits r = linepatch(0, P, 3, 3, 2, 0, 0, O, D);
    const double q = 0.96 + 0.5 * y0 - c, disc = 4.4 * 4.4 - 16 * q;
    std::vector<double> roots;
    for (double s : {-1.0, 1.0}) {
      const double x = (4.4 + s * std::sqrt(disc)) / 8;
      if (x >= 0 && x <= 1) roots.push_back(x);
    }
    ASSERT_EQ(r.count, int32_t(roots.size())) << y0 << " " << c;
    std::vector<double> got;
    for (int k = 0; k < r.count; ++k) {
      got.push_back(r.h[k].u);
      EXPECT_NEAR(r.h[k].v, y0, 1e-9);
    }
    std::sort(got.begin(), got.end());
    for (size_t k = 0; k < roots.size(); ++k) EXPECT_NEAR(got[k], roots[k], 1e-6);
  }
}

TEST_F(SplPatch, CornersEdgesAndDuplicates) {
  // Height field of the previous test.
  Vec P(3 * 2 * 3);
  const double bz[3] = {0.96, -1.24, 0.56};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      double* p = &P[(i + 3 * j) * 3];
      p[0] = i / 2.0, p[1] = j, p[2] = bz[i] + 0.5 * j;
    }
  // Through the corner (1, 0): one hit, exactly there.
  {
    const double O[3] = {1.0 - 0.3, 0.0 - 0.2, 0.56 + 1.0}, D[3] = {0.3, 0.2, -1.0};
    const Hits r = linepatch(0, P, 3, 3, 2, 0, 0, O, D);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.h[0].u, 1.0);
    EXPECT_EQ(r.h[0].v, 0.0);
  }
  // A vertical line through the edge v = 0 (in plane B): the boundary check finds it at
  // u = 0.4 (a parameter the interior search would only approximate).
  {
    const double O[3] = {0.4, 0.0, 3.0}, D[3] = {0, 0, 1};
    const Hits r = linepatch(0, P, 3, 3, 2, 0, 0, O, D);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.h[0].v, 0.0);
    EXPECT_NEAR(r.h[0].u, 0.4, 1e-12);
    EXPECT_NEAR(r.h[0].S[2], 4 * 0.1 * -0.4, 1e-12);
  }
  // The sphere octant's pole: the corners (0, 1) and (1, 1) coincide, one hit.
  {
    const Vec S = sphere_octant();
    const double O[3] = {0, 0, 3}, D[3] = {0, 0, -1};
    const Hits r = linepatch(0, S, 4, 3, 3, 1, 1, O, D);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.h[0].u, 0.0);
    EXPECT_EQ(r.h[0].v, 1.0);
    EXPECT_NEAR(r.t[0], 2.0, 1e-12);
    EXPECT_NEAR(std::fabs(r.h[0].N[2]), 1.0, 1e-3);
  }
}

TEST_F(SplPatch, QuickTestCapacityFirstHitAndLimits) {
  Vec P(3 * 2 * 3);
  const double bz[3] = {0.96, -1.24, 0.56};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      double* p = &P[(i + 3 * j) * 3];
      p[0] = i / 2.0, p[1] = j, p[2] = bz[i] + 0.5 * j;
    }
  const double O[3] = {-1.0, 0.3, 0.1}, D[3] = {1, 0, 0};  // two hits
  // Quick test: accepting, and refusing a line above the patch.
  Hits q = linepatch(10, P, 3, 3, 2, 0, 0, O, D);
  EXPECT_EQ(q.count, 1);
  const double O2[3] = {-1.0, 0.3, 5.0};
  q = linepatch(10, P, 3, 3, 2, 0, 0, O2, D);
  EXPECT_EQ(q.count, 0);
  // Capacity: 1 keeps one hit with status 1, 0 keeps none.
  Hits c = linepatch(0, P, 3, 3, 2, 0, 0, O, D, 1e-6, 1);
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.status, 1);
  c = linepatch(0, P, 3, 3, 2, 0, 0, O, D, 1e-6, 0);
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.status, 1);
  // First-hit mode stops at one hit.
  c = linepatch(11, P, 3, 3, 2, 0, 0, O, D);
  EXPECT_EQ(c.count, 1);
  // A line at v = 0.5 exactly: every split in v leaves both halves straddling, so the search
  // goes below the top level with both halves to search; first-hit mode still finds a hit.
  const double O3[3] = {-1.0, 0.5, 0.2};
  c = linepatch(11, P, 3, 3, 2, 0, 0, O3, D);
  EXPECT_EQ(c.count, 1);
  EXPECT_NEAR(c.h[0].v, 0.5, 1e-9);
  c = linepatch(0, P, 3, 3, 2, 0, 0, O3, D);
  EXPECT_EQ(c.count, 2);
  // A box given in decreasing order is searched as [0, 1] and found swapped.
  {
    Hits r;
    Vec coef(18);
    int32_t cf = 0;
    SPLPLANE A{}, B{};
    double ua = 1, ub = 0, va = 1, vb = 0;
    spl_fitsurf(0, 3, 3, 2, 0, 0, P.data(), cf, ua, ub, va, vb, O, D, 0, A, B, 1e-6, 40, r.count,
                r.h.data(), coef.data(), r.status, r.t);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(ua, 0.0);
    EXPECT_EQ(ub, 1.0);
    EXPECT_EQ(cf, 1);
    // Planes of a line along x: B normal (0, 0, 1), A normal (0, 1, 0).
    EXPECT_EQ(B.n[2], 1.0);
    EXPECT_EQ(A.n[1], 1.0);
  }
  // A sub-box keeps only its own hits.
  c = linepatch(0, P, 3, 3, 2, 0, 0, O, D, 1e-6, 40, 0.0, 0.5, 0.0, 1.0);
  ASSERT_EQ(c.count, 1);
  EXPECT_LT(c.h[0].u, 0.5);
  // A net beyond the fixed storage is refused with nothing written.
  Vec big(21 * 21 * 3, 0.0);
  c = linepatch(0, big, 3, 21, 21, 0, 0, O, D);
  EXPECT_EQ(c.status, 5);
  EXPECT_EQ(c.count, 0);
  Vec bad(25 * 2 * 3, 0.0);
  c = linepatch(0, bad, 3, 25, 2, 0, 0, O, D);
  EXPECT_EQ(c.status, 5);
  const double Z[3] = {0, 0, 0};
  c = linepatch(0, P, 3, 3, 2, 0, 0, O, Z);
  EXPECT_EQ(c.status, 5);
}

TEST_F(SplPatch, GrazingAndPlanarCases) {
  // The plane z = 0.2 x as a bilinear patch, a line nearly in it: one refined hit.
  const Vec P = {0, 0, 0, 1, 0, 0.2, 0, 1, 0, 1, 1, 0.2};
  const double D[3] = {1, 0, 0.21};
  const double O[3] = {0.5 - 0.5 * D[0], 0.4, 0.1 - 0.5 * D[2]};  // through (0.5, 0.4, 0.1)
  const Hits r = linepatch(0, P, 3, 2, 2, 0, 0, O, D);
  ASSERT_EQ(r.count, 1);
  EXPECT_NEAR(r.h[0].u, 0.5, 1e-9);
  EXPECT_NEAR(r.h[0].v, 0.4, 1e-9);
  EXPECT_NEAR(r.h[0].S[2], 0.1, 1e-9);
  // A line in the patch's plane: status 2 (or a boundary curve on the line, 3).
  const double D2[3] = {1, 0, 0.2}, O2[3] = {0, 0.4, 0};
  const Hits p = linepatch(0, P, 3, 2, 2, 0, 0, O2, D2);
  EXPECT_TRUE(p.status == 2 || p.status == 3) << p.status;
  // A line along the edge v = 0: that boundary curve lies on the line.
  const double O3[3] = {0, 0, 0};
  const Hits e = linepatch(0, P, 3, 2, 2, 0, 0, O3, D2);
  EXPECT_EQ(e.status, 3);
}

}  // namespace

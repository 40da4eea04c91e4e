// The surface solving kernel with its standard steps (line hits, iso-curve candidates, the
// Newton projection and the fall-back refinement) on random bicubic surfaces and on a closed
// surface, against the brute-force nearest point.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "curves/curvemodel_fixture.h"
#include "curves/surfaces/srfsolve.h"
#include "modelfile/vectol.h"
#include "nearest_support.h"

namespace {

using namespace srftest;

// A closed tube: u runs once around (clamped cubic, the first and last control rings equal),
// v along z over [0, 2] with the radius swelling in the middle.
Surf closed_tube() {
  Surf s;
  s.ku = s.kv = 4, s.dim = 3, s.nu = 9, s.nv = 4;
  s.uk = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6, 6};
  s.vk = {0, 0, 0, 0, 2, 2, 2, 2};
  s.pts.resize(static_cast<std::size_t>(3 * s.nu * s.nv));
  const double pi = std::acos(-1.0);
  for (int32_t i = 1; i <= s.nu; ++i)
    for (int32_t j = 1; j <= s.nv; ++j) {
      const double a = 2 * pi * (i - 1) / 8.0, r = j == 2 || j == 3 ? 1.3 : 1.0;
      s.P(i, j, 0) = r * std::cos(a);
      s.P(i, j, 1) = r * std::sin(a);
      s.P(i, j, 2) = 2.0 * (j - 1) / 3.0;
    }
  EXPECT_TRUE(s.make());
  return s;
}

class SrfSolveE2E : public CurveModel {
 protected:
  void SetUp() override {
    CurveModel::SetUp();
    // The tolerances a loaded model publishes with its standard drafting parameters.
    vectol.coincide = 1e-4;
    vectol.coincide2 = 1e-3;
    vectol.zerolen = 1e-8;
    spl_solvsetsteps(nullptr);
  }
  void TearDown() override { EXPECT_EQ(checked(), ""); }
};

struct Result {
  int32_t count = -1, status = -1;
  double dmin = -1;
  std::vector<double> sol = std::vector<double>(14 * 8, -99.0);
  const double* row(int32_t i) const { return sol.data() + 14 * i; }
};

// Every solution is a point of the surface at its pair, with its derivatives and normal,
// within t1 of the least distance; and that least distance is the brute-force one.
void check_solutions(Surf& s, const V3& p, const Result& r, const Nearest& ref, double t1,
                     int32_t max) {
  ASSERT_GE(r.count, 1);
  ASSERT_LE(r.count, max);
  EXPECT_NEAR(r.dmin, ref.d, 10 * t1) << "reference at (" << ref.u << ", " << ref.v << ")";
  const Dom dm = domain(s);
  for (int32_t i = 0; i < r.count; ++i) {
    SCOPED_TRACE(i);
    const double* x = r.row(i);
    ASSERT_GE(x[0], dm.u0);
    ASSERT_LE(x[0], dm.u1);
    ASSERT_GE(x[1], dm.v0);
    ASSERT_LE(x[1], dm.v1);
    const Eval e = eval(s, x[0], x[1]);
    EXPECT_LT(norm(sub(at3(x + 2), e.s)), 1e-9);
    EXPECT_LT(norm(sub(at3(x + 5), e.su)), 1e-7 * (1 + norm(e.su)));
    EXPECT_LT(norm(sub(at3(x + 8), e.sv)), 1e-7 * (1 + norm(e.sv)));
    EXPECT_LT(norm(sub(at3(x + 11), cross(e.su, e.sv))), 1e-7 * (1 + norm(cross(e.su, e.sv))));
    EXPECT_NEAR(norm(sub(at3(x + 2), p)), ref.d, 10 * t1);
  }
  EXPECT_EQ(r.row(max)[0], -99.0);  // nothing written past max
}

Result drv(Surf& s, const V3& p, double t, int32_t max) {
  const double tol[3] = {t, t, t};
  const V3 z{0, 0, 0};
  Result r;
  SRFCACHE cache;
  bsp_solvdrv(0, p.data(), s.h.data(), tol, max, z.data(), z.data(), cache, r.count, r.sol.data(),
              r.dmin, 3, r.status);
  return r;
}

// Each run: a seed, the surfaces made from it (the first two with the control points on the
// Greville grid, the others moved by the jitter), the tolerance and the most solutions.
// Points lie over the domain widened by 0.4, so that many nearest points lie on an edge or a
// corner.
TEST_F(SrfSolveE2E, RandomBicubicsAgainstTheBruteForceNearestPoint) {
  struct Run {
    uint32_t seed;
    int32_t first, surfaces;  // surfaces made; those before first only draw their points
    double jitter, tol;
    int32_t max;
  } runs[] = {{151, 0, 4, 0.25, 1e-6, 4}, {1, 0, 7, 0.25, 1e-6, 4}, {2, 8, 10, 0.25, 1e-6, 1},
              {2, 27, 30, 0.25, 1e-6, 1}, {3, 0, 4, 0.25, 1e-4, 4}, {7, 17, 18, 0.5, 1e-6, 1},
              {8, 18, 20, 0.25, 1e-5, 4}};
  for (const Run& run : runs) {
    std::mt19937 rng(run.seed);
    for (int32_t k = 0; k < run.surfaces; ++k) {
      Surf s = random_bicubic(rng, k < 2 ? 0.0 : run.jitter);
      const Dom dm = domain(s);
      std::uniform_real_distribution<double> xu(dm.u0 - 0.4, dm.u1 + 0.4),
          yv(dm.v0 - 0.4, dm.v1 + 0.4), ht(-1.0, 1.0);
      for (int32_t q = 0; q < 8; ++q) {
        const V3 p{xu(rng), yv(rng), ht(rng)};
        if (k < run.first) continue;
        SCOPED_TRACE(testing::Message() << "seed " << run.seed << " surface " << k << " point " << q
                                        << " (" << p[0] << ", " << p[1] << ", " << p[2] << ")");
        const Nearest ref = brute(s, p);
        const int32_t live = tm_livecount(h);
        const Result r = drv(s, p, run.tol, run.max);
        EXPECT_EQ(r.status, 0);
        check_solutions(s, p, r, ref, run.tol, run.max);
        EXPECT_EQ(tm_livecount(h), live);
        EXPECT_EQ(checked(), "");
      }
    }
  }
}

// Points on the surface: one solution there, at a distance below the tolerance; the second
// driver from a nearby start (kind 2) and through the kernel (kind 1) agree with the first.
TEST_F(SrfSolveE2E, PointsOnTheSurfaceAndTheSecondDriver) {
  std::mt19937 rng(56);
  for (int32_t k = 0; k < 3; ++k) {
    Surf s = random_bicubic(rng, 0.25);
    const Dom dm = domain(s);
    std::uniform_real_distribution<double> uu(dm.u0 + 0.1, dm.u1 - 0.1),
        vv(dm.v0 + 0.1, dm.v1 - 0.1), ht(-0.8, 0.8), jig(-0.05, 0.05);
    for (int32_t q = 0; q < 6; ++q) {
      const double u = uu(rng), v = vv(rng);
      const V3 on = eval(s, u, v).s;
      SCOPED_TRACE(testing::Message() << "surface " << k << " at (" << u << ", " << v << ")");
      const Result r = drv(s, on, 1e-6, 4);
      EXPECT_EQ(r.status, 0);
      ASSERT_EQ(r.count, 1);
      EXPECT_LT(r.dmin, 1e-6);
      EXPECT_LT(norm(sub(at3(r.row(0) + 2), on)), 1e-6);
      EXPECT_NEAR(r.row(0)[0], u, 1e-4);
      EXPECT_NEAR(r.row(0)[1], v, 1e-4);
      // Off the surface: the second driver's projection from a start near the answer.
      const V3 p{on[0], on[1], on[2] + ht(rng)};
      const Nearest ref = brute(s, p);
      const double tol[3] = {1e-6, 1e-6, 1e-6};
      const double ub[2] = {dm.u0, dm.u1}, vb[2] = {dm.v0, dm.v1};
      const V3 z{0, 0, 0};
      for (int32_t kind : {2, 1}) {
        SCOPED_TRACE(kind);
        Result r2;
        SRFCACHE cache;
        ELEM_REF temp[6] = {};
        const int32_t live = tm_livecount(h);
        bsp_solvdrv2(kind, ref.u + jig(rng), ref.v + jig(rng), ub, vb, 0, p.data(), s.h.data(), tol,
                     4, z.data(), z.data(), cache, temp, z.data(), r2.count, r2.sol.data(), r2.dmin,
                     3, r2.status);
        EXPECT_EQ(r2.status, 0);
        check_solutions(s, p, r2, ref, 1e-6, 4);
        EXPECT_EQ(tm_livecount(h), live);
        EXPECT_EQ(checked(), "");
      }
    }
  }
}

// The closed tube: points inside and outside against the brute force; a point off the seam
// u = 0 = 6 finds the seam at both ends of the domain, a point on the seam of the surface is
// reported at both parameter pairs.
TEST_F(SrfSolveE2E, ClosedSurface) {
  Surf s = closed_tube();
  struct Case {
    double angle, radius, z;
  } cases[] = {{0.3, 0.5, 0.7},  {1.9, 1.6, 1.2}, {3.0, 0.2, 0.3}, {4.4, 2.0, 1.9},
               {5.5, 0.9, -0.4}, {2.5, 1.1, 2.5}, {0.8, 0.0, 1.0}};
  for (const Case& c : cases) {
    const V3 p{c.radius * std::cos(c.angle), c.radius * std::sin(c.angle), c.z};
    SCOPED_TRACE(testing::Message() << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")");
    const Nearest ref = brute(s, p);
    const int32_t live = tm_livecount(h);
    const Result r = drv(s, p, 1e-6, 4);
    EXPECT_EQ(r.status, 0);
    check_solutions(s, p, r, ref, 1e-6, 4);
    EXPECT_EQ(tm_livecount(h), live);
    EXPECT_EQ(checked(), "");
  }
  // Off the seam (angle 0) outside the tube: the nearest point lies on the seam, which both
  // ends of the u range reach.
  {
    const V3 p{2.0, 0.0, 1.0};
    const Nearest ref = brute(s, p);
    const Result r = drv(s, p, 1e-6, 4);
    EXPECT_EQ(r.status, 0);
    check_solutions(s, p, r, ref, 1e-6, 4);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(std::fmin(r.row(0)[0], r.row(1)[0]), 0.0);
    EXPECT_EQ(std::fmax(r.row(0)[0], r.row(1)[0]), 6.0);
    EXPECT_LT(norm(sub(at3(r.row(0) + 2), at3(r.row(1) + 2))), 1e-6);
  }
  // On the seam of the surface: both pairs, the distance below the tolerance.
  {
    const V3 p = eval(s, 0.0, 0.8).s;
    const Result r = drv(s, p, 1e-6, 4);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.count, 2);
    EXPECT_LT(r.dmin, 1e-6);
    EXPECT_NEAR(std::fmin(r.row(0)[0], r.row(1)[0]), 0.0, 1e-6);
    EXPECT_NEAR(std::fmax(r.row(0)[0], r.row(1)[0]), 6.0, 1e-6);
    EXPECT_NEAR(r.row(0)[1], 0.8, 1e-6);
    EXPECT_NEAR(r.row(1)[1], 0.8, 1e-6);
    // With room for one only: error 10 inside, one solution, status 0.
    const Result one = drv(s, p, 1e-6, 1);
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.count, 1);
  }
}

}  // namespace

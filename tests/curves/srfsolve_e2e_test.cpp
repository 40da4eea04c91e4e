// The surface solving kernel with its standard steps (line hits, iso-curve candidates, the
// Newton projection and the fall-back refinement) on random bicubic surfaces and on a closed
// surface, against a brute-force search written here: a parameter grid, Newton refinement of
// its best points inside the domain and along the four edges, the corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "curvemodel_fixture.h"
#include "curves/srfsolve.h"
#include "modelfile/vectol.h"
#include "srfeval_support.h"

namespace {

using srftest::Surf;
using V3 = std::array<double, 3>;

// The surface and its first and second derivatives at (u, v), from the definition.
struct Eval {
  V3 s, su, sv, suu, suv, svv;
};
// nd 1: the point only.
Eval eval(Surf& sf, double u, double v, int32_t nd = 3) {
  const int32_t spu = srftest::span_of(sf.uk, sf.ku, sf.nu, u);
  const int32_t spv = srftest::span_of(sf.vk, sf.kv, sf.nv, v);
  const std::vector<double> r = srftest::reference(sf, u, v, nd, spu, spv);
  auto at = [&](int32_t a, int32_t b) {
    V3 x{};
    if (a < nd && b < nd)
      for (int32_t c = 0; c < 3; ++c)
        x[static_cast<std::size_t>(c)] = r[static_cast<std::size_t>(c + a * 3 + b * 3 * nd)];
    return x;
  };
  return Eval{at(0, 0), at(1, 0), at(0, 1), at(2, 0), at(1, 1), at(0, 2)};
}
double dot(const V3& a, const V3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
V3 sub(const V3& a, const V3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const V3& a) {
  return std::sqrt(dot(a, a));
}
V3 at3(const double* x) {
  return {x[0], x[1], x[2]};
}

struct Nearest {
  double d = 1e300, u = 0, v = 0;
  void take(double dd, double uu, double vv) {
    if (dd < d) d = dd, u = uu, v = vv;
  }
};

// The domain of the surface: the first and last domain knots.
struct Dom {
  double u0, u1, v0, v1;
};
Dom domain(const Surf& s) {
  return {s.uk[static_cast<std::size_t>(s.ku - 1)], s.uk[static_cast<std::size_t>(s.nu)],
          s.vk[static_cast<std::size_t>(s.kv - 1)], s.vk[static_cast<std::size_t>(s.nv)]};
}

// Newton on |S(u, v) - P|^2 along one edge: the parameter w runs over [a, b], the other is
// fixed. Steps are held to the range and halved until the distance does not grow.
double edge_newton(Surf& s, const V3& p, bool alongu, double fixed, double a, double b, double w,
                   double& wout) {
  auto f = [&](double t, double& g, double& h) {
    const Eval e = alongu ? eval(s, t, fixed) : eval(s, fixed, t);
    const V3 r = sub(e.s, p);
    const V3& d1 = alongu ? e.su : e.sv;
    const V3& d2 = alongu ? e.suu : e.svv;
    g = dot(r, d1);
    h = dot(d1, d1) + dot(r, d2);
    return norm(r);
  };
  double g = 0, h = 0;
  double d = f(w, g, h);
  for (int it = 0; it < 60; ++it) {
    double step = h > 0 ? -g / h : (g > 0 ? -0.1 * (b - a) : 0.1 * (b - a));
    bool moved = false;
    for (int k = 0; k < 40; ++k) {
      const double t = std::clamp(w + step, a, b);
      double g2 = 0, h2 = 0;
      const double d2 = f(t, g2, h2);
      if (d2 <= d) {
        moved = t != w;
        w = t, d = d2, g = g2, h = h2;
        break;
      }
      step *= 0.5;
    }
    if (!moved) break;
  }
  wout = w;
  return d;
}

// Newton on |S - P|^2 in the interior from (u, v); the result counts only when it ends
// inside the domain at a stationary point.
bool inner_newton(Surf& s, const V3& p, const Dom& dm, double& u, double& v, double& dout) {
  auto f = [&](double uu, double vv) { return norm(sub(eval(s, uu, vv, 1).s, p)); };
  double d = f(u, v);
  for (int it = 0; it < 60; ++it) {
    const Eval e = eval(s, u, v);
    const V3 r = sub(e.s, p);
    const double gu = dot(r, e.su), gv = dot(r, e.sv);
    const double a = dot(e.su, e.su) + dot(r, e.suu), bb = dot(e.su, e.sv) + dot(r, e.suv),
                 c = dot(e.sv, e.sv) + dot(r, e.svv);
    const double det = a * c - bb * bb;
    double du = -gu, dv = -gv;
    if (a > 0 && det > 0) du = -(c * gu - bb * gv) / det, dv = -(a * gv - bb * gu) / det;
    bool moved = false;
    for (int k = 0; k < 40; ++k) {
      const double uu = std::clamp(u + du, dm.u0, dm.u1), vv = std::clamp(v + dv, dm.v0, dm.v1);
      const double d2 = f(uu, vv);
      if (d2 <= d) {
        moved = uu != u || vv != v;
        u = uu, v = vv, d = d2;
        break;
      }
      du *= 0.5, dv *= 0.5;
    }
    if (!moved) break;
  }
  dout = d;
  const double m = 1e-9;
  return u > dm.u0 + m && u < dm.u1 - m && v > dm.v0 + m && v < dm.v1 - m;
}

// The nearest point of the surface to P by brute force.
Nearest brute(Surf& s, const V3& p) {
  const Dom dm = domain(s);
  constexpr int G = 32;
  std::vector<double> gd(static_cast<std::size_t>((G + 1) * (G + 1)));
  auto gu = [&](int i) { return dm.u0 + (dm.u1 - dm.u0) * i / G; };
  auto gv = [&](int j) { return dm.v0 + (dm.v1 - dm.v0) * j / G; };
  for (int i = 0; i <= G; ++i)
    for (int j = 0; j <= G; ++j)
      gd[static_cast<std::size_t>(i * (G + 1) + j)] = norm(sub(eval(s, gu(i), gv(j), 1).s, p));
  auto g = [&](int i, int j) { return gd[static_cast<std::size_t>(i * (G + 1) + j)]; };
  Nearest best;
  // Every grid point that is a local minimum of its neighbours (edge points too) starts the
  // interior Newton.
  for (int i = 0; i <= G; ++i)
    for (int j = 0; j <= G; ++j) {
      bool lm = true;
      for (int a = -1; a <= 1 && lm; ++a)
        for (int b = -1; b <= 1 && lm; ++b)
          if (i + a >= 0 && i + a <= G && j + b >= 0 && j + b <= G) lm = g(i + a, j + b) >= g(i, j);
      if (!lm) continue;
      double u = gu(i), v = gv(j), d = 0;
      if (inner_newton(s, p, dm, u, v, d)) best.take(d, u, v);
    }
  // Edges: the local minima along each, refined along it; the corners come with them.
  struct E {
    bool alongu;
    int fixedidx;
  };
  for (const E e : {E{true, 0}, E{true, G}, E{false, 0}, E{false, G}})
    for (int k = 0; k <= G; ++k) {
      auto ge = [&](int q) { return e.alongu ? g(q, e.fixedidx) : g(e.fixedidx, q); };
      if ((k > 0 && ge(k - 1) < ge(k)) || (k < G && ge(k + 1) < ge(k))) continue;
      const double fixed = e.alongu ? gv(e.fixedidx) : gu(e.fixedidx);
      const double a = e.alongu ? dm.u0 : dm.v0, b = e.alongu ? dm.u1 : dm.v1;
      double w = 0;
      const double d = edge_newton(s, p, e.alongu, fixed, a, b, e.alongu ? gu(k) : gv(k), w);
      if (e.alongu)
        best.take(d, w, fixed);
      else
        best.take(d, fixed, w);
    }
  return best;
}

// Random bicubic surfaces: control points over a grid at the Greville abscissae of the knots
// (so that x follows u and y follows v), moved by up to jitter in x and y, heights random.
Surf random_bicubic(std::mt19937& rng, double jitter) {
  Surf s;
  s.ku = s.kv = 4, s.dim = 3;
  s.nu = 4 + static_cast<int32_t>(rng() % 4);
  s.nv = 4 + static_cast<int32_t>(rng() % 4);
  std::uniform_real_distribution<double> gap(0.5, 1.5), z(-0.4, 0.4), jt(-jitter, jitter);
  auto knots = [&](int32_t n) {
    std::vector<double> t(static_cast<std::size_t>(n + 4), 0.0);
    double x = 0;
    for (int32_t q = 4; q < n; ++q) t[static_cast<std::size_t>(q)] = x += gap(rng);
    x += gap(rng);
    for (int32_t q = n; q < n + 4; ++q) t[static_cast<std::size_t>(q)] = x;
    return t;
  };
  s.uk = knots(s.nu);
  s.vk = knots(s.nv);
  auto greville = [](const std::vector<double>& t, int32_t i) {
    const std::size_t q = static_cast<std::size_t>(i);
    return (t[q] + t[q + 1] + t[q + 2]) / 3.0;
  };
  s.pts.resize(static_cast<std::size_t>(3 * s.nu * s.nv));
  for (int32_t i = 1; i <= s.nu; ++i)
    for (int32_t j = 1; j <= s.nv; ++j) {
      const bool inner = i > 1 && i < s.nu && j > 1 && j < s.nv;
      s.P(i, j, 0) = greville(s.uk, i) + (inner ? jt(rng) : 0.0);
      s.P(i, j, 1) = greville(s.vk, j) + (inner ? jt(rng) : 0.0);
      s.P(i, j, 2) = z(rng);
    }
  EXPECT_TRUE(s.make());
  return s;
}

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

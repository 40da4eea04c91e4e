// Plane crossings of one Bezier segment against crossings found here by dense sign sampling
// refined by bisection in long double.
#include "curves/splplane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct Work {
  double w1[576], w2[576], w3[576], w4[60];
};

struct Result {
  std::vector<double> t;   // parameters of the records written
  std::vector<double> rec;
  int32_t count = 0, status = -9;
};

Result planecut(const std::vector<double>& q, int32_t dim, int32_t rational, double t0, double t1,
                const std::vector<double>& plane, double tol = 1e-9, int32_t limit = 40,
                int32_t kind = 0, const double* given = nullptr, Work* work = nullptr) {
  static Work own;
  Work& w = work != nullptr ? *work : own;
  Result r;
  r.rec.assign(8 * 41, -99.0);
  const int32_t n = static_cast<int32_t>(q.size()) / dim;
  spl_planecut(kind, dim, n, rational, q.data(), given, t0, t1, plane.data(), tol, limit, r.count,
               r.rec.data(), r.status, w.w1, w.w2, w.w3, w.w4);
  for (int32_t j = 0; j < r.count; ++j) r.t.push_back(r.rec[static_cast<std::size_t>(8 * j + 7)]);
  return r;
}

// Signed distance of the segment at t, in long double (de Casteljau on the distances of the
// homogeneous points and on the weights).
long double distance(const std::vector<double>& q, int32_t dim, int32_t rational, long double t,
                     const std::vector<double>& plane) {
  const int32_t n = static_cast<int32_t>(q.size()) / dim, nc = rational != 0 ? dim - 1 : dim;
  long double e[32], w[32];
  for (int32_t i = 0; i < n; ++i) {
    const double* x = q.data() + i * dim;
    w[i] = rational != 0 ? x[dim - 1] : 1.0;
    long double v = 0;
    for (int32_t c = 0; c < nc; ++c) v += static_cast<long double>(plane[static_cast<std::size_t>(c)]) * x[c];
    e[i] = v;
  }
  for (int32_t j = n - 1; j > 0; --j)
    for (int32_t i = 0; i < j; ++i) {
      e[i] = (1 - t) * e[i] + t * e[i + 1];
      w[i] = (1 - t) * w[i] + t * w[i + 1];
    }
  return e[0] / w[0] - plane[3];
}

// Crossings of the segment in [t0, t1] by sampling and bisection.
std::vector<double> reference(const std::vector<double>& q, int32_t dim, int32_t rational, double t0,
                              double t1, const std::vector<double>& plane) {
  std::vector<double> roots;
  const int32_t samples = 4000;
  long double a = t0, fa = distance(q, dim, rational, a, plane);
  if (fa == 0) roots.push_back(t0);
  for (int32_t i = 1; i <= samples; ++i) {
    const long double b = t0 + (static_cast<long double>(t1) - t0) * i / samples;
    const long double fb = distance(q, dim, rational, b, plane);
    if (fb == 0) {
      roots.push_back(static_cast<double>(b));
    } else if (fa != 0 && (fa < 0) != (fb < 0)) {
      long double lo = a, hi = b, flo = fa;
      for (int32_t it = 0; it < 200; ++it) {
        const long double m = (lo + hi) / 2, fm = distance(q, dim, rational, m, plane);
        if ((fm < 0) == (flo < 0)) {
          lo = m;
          flo = fm;
        } else {
          hi = m;
        }
      }
      roots.push_back(static_cast<double>((lo + hi) / 2));
    }
    a = b;
    fa = fb;
  }
  return roots;
}

// The segment x = t, y = 0, z = scale * prod (t - r) as a Bezier segment of 3-d points.
std::vector<double> with_roots(const std::vector<double>& roots, double scale = 10.0) {
  std::vector<long double> p(1, 1.0L);
  for (double r : roots) {
    std::vector<long double> next(p.size() + 1, 0.0L);
    for (std::size_t i = 0; i < p.size(); ++i) {
      next[i + 1] += p[i];
      next[i] -= r * p[i];
    }
    p = next;
  }
  const int32_t n = static_cast<int32_t>(p.size());
  auto binom = [](int32_t a, int32_t b) {
    long double v = 1;
    for (int32_t i = 0; i < b; ++i) v = v * (a - i) / (i + 1);
    return v;
  };
  std::vector<double> q(static_cast<std::size_t>(3 * n), 0.0);
  for (int32_t i = 0; i < n; ++i) {
    long double b = 0;
    for (int32_t j = 0; j <= i; ++j) b += binom(i, j) / binom(n - 1, j) * p[static_cast<std::size_t>(j)];
    q[static_cast<std::size_t>(3 * i)] = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    q[static_cast<std::size_t>(3 * i + 2)] = static_cast<double>(b * scale);
  }
  return q;
}

const std::vector<double> kZ0 = {0, 0, 1, 0};

TEST(SplPlane, RandomSegmentsAgainstSampledCrossings) {
  std::mt19937 rng(136);
  std::uniform_real_distribution<double> co(-1.0, 1.0), wt(0.5, 2.0);
  struct Kind {
    int32_t n, rational;
  };
  int32_t compared = 0;
  for (const Kind kind : {Kind{4, 0}, Kind{6, 0}, Kind{4, 1}, Kind{5, 1}}) {
    const int32_t dim = kind.rational != 0 ? 4 : 3;
    for (int32_t trial = 0; trial < 150; ++trial) {
      std::vector<double> q(static_cast<std::size_t>(dim * kind.n));
      for (int32_t i = 0; i < kind.n; ++i) {
        const double w = kind.rational != 0 ? wt(rng) : 1.0;
        for (int32_t c = 0; c < 3; ++c) q[static_cast<std::size_t>(i * dim + c)] = co(rng) * w;
        if (kind.rational != 0) q[static_cast<std::size_t>(i * dim + 3)] = w;
      }
      std::vector<double> plane = {co(rng), co(rng), co(rng), 0.0};
      const double len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
      for (int32_t c = 0; c < 3; ++c) plane[static_cast<std::size_t>(c)] /= len;
      plane[3] = 0.3 * co(rng);
      const std::vector<double> want = reference(q, dim, kind.rational, 0, 1, plane);
      // Only well-separated, transversal crossings away from the ends make a sharp case.
      bool sharp = true;
      for (std::size_t j = 0; j < want.size(); ++j) {
        if (want[j] < 1e-3 || want[j] > 1 - 1e-3) sharp = false;
        if (j > 0 && want[j] - want[j - 1] < 1e-2) sharp = false;
        const long double d = (distance(q, dim, kind.rational, want[j] + 1e-5, plane) -
                               distance(q, dim, kind.rational, want[j] - 1e-5, plane)) / 2e-5L;
        if (std::fabs(static_cast<double>(d)) < 1e-2) sharp = false;
      }
      if (!sharp) continue;
      ++compared;
      const Result r = planecut(q, dim, kind.rational, 0, 1, plane);
      ASSERT_EQ(r.status, 0) << kind.n << " " << trial;
      ASSERT_EQ(r.t.size(), want.size()) << kind.n << " " << kind.rational << " " << trial;
      for (std::size_t j = 0; j < want.size(); ++j) {
        EXPECT_NEAR(r.t[j], want[j], 1e-8);
        // The point lies on the plane and is the segment's point.
        const double* x = r.rec.data() + 8 * j;
        EXPECT_NEAR(plane[0] * x[0] + plane[1] * x[1] + plane[2] * x[2] - plane[3], 0.0, 1e-8);
      }
    }
  }
  EXPECT_GT(compared, 200);
}

TEST(SplPlane, CrossingsNextToASplitCrossingAreKept) {
  // Segments whose level, after a crossing at a split point, still holds another crossing;
  // giving such a level up lost the crossings marked here.
  const std::vector<std::vector<double>> cases = {
      {0.086707720260786991, 0.19624514322281592, 0.24941170129031626},
      {0.29991517811144441, 0.30604953125343637, 0.41824398165715376, 0.45151777133467585},
      {0.46465657611520517, 0.47650760689177973, 0.48789212170750179},
      {0.76147084981943547, 0.80784884612911401, 0.81987768354326707},
      {0.005248845875545952, 0.090374829030143364, 0.10432900945917079, 0.19884275575187269},
  };
  for (const auto& roots : cases) {
    const Result r = planecut(with_roots(roots), 3, 0, 0, 1, kZ0);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.t.size(), roots.size()) << roots[0];
    // Polished until the distance is below tol / 10.
    for (std::size_t j = 0; j < roots.size(); ++j) {
      EXPECT_NEAR(r.t[j], roots[j], 1e-7);
      EXPECT_LT(std::fabs(r.rec[8 * j + 2]), 1e-10);
    }
  }
}

TEST(SplPlane, TangencyNextToACrossingIsOneContact) {
  // z = (t - 0.3)^2 (t - 0.7): touches at 0.3, crosses at 0.7.
  const Result r = planecut(with_roots({0.3, 0.3, 0.7}), 3, 0, 0, 1, kZ0, 1e-6);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.t.size(), 2u);
  EXPECT_NEAR(r.t[0], 0.3, 1e-3);
  EXPECT_NEAR(r.t[1], 0.7, 1e-9);
}

TEST(SplPlane, EndsOnThePlaneOnce) {
  struct Case {
    std::vector<double> roots, want;
  } cases[] = {{{0.0, 0.6}, {0.0, 0.6}}, {{0.0, 0.5, 1.0}, {0.0, 0.5, 1.0}}, {{0.4, 1.0}, {0.4, 1.0}}};
  for (const Case& c : cases) {
    const Result r = planecut(with_roots(c.roots), 3, 0, 0, 1, kZ0);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.t.size(), c.want.size()) << c.roots[1];
    for (std::size_t j = 0; j < c.want.size(); ++j) EXPECT_NEAR(r.t[j], c.want[j], 1e-10);
  }
  // A straight segment of two points crossing once.
  const Result line = planecut({0, 0, -1, 1, 0, 3}, 3, 0, 0, 1, kZ0);
  ASSERT_EQ(line.t.size(), 1u);
  EXPECT_NEAR(line.t[0], 0.25, 1e-12);
}

TEST(SplPlane, RangeLimitAndOrder) {
  const std::vector<double> q = with_roots({0.1, 0.3, 0.6, 0.8});
  // Only the crossings inside [0.2, 0.7]; a reversed range is exchanged.
  for (auto [t0, t1] : {std::pair{0.2, 0.7}, {0.7, 0.2}}) {
    const Result r = planecut(q, 3, 0, t0, t1, kZ0);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.t.size(), 2u);
    EXPECT_NEAR(r.t[0], 0.3, 1e-9);
    EXPECT_NEAR(r.t[1], 0.6, 1e-9);
  }
  double t0 = 0.7, t1 = 0.2;
  Work w;
  double rec[16];
  int32_t count = 0, st = 0;
  const std::vector<double> plane = kZ0;
  spl_planecut(0, 3, 5, 0, q.data(), nullptr, t0, t1, plane.data(), 1e-9, 2, count, rec, st, w.w1,
               w.w2, w.w3, w.w4);
  EXPECT_EQ(t0, 0.2);
  EXPECT_EQ(t1, 0.7);
  // The limit: status 1, no record past it; records are appended after the count given.
  Result r;
  r.rec.assign(8 * 5, -99.0);
  r.count = 1;
  spl_planecut(0, 3, 5, 0, q.data(), nullptr, t0 = 0, t1 = 1, plane.data(), 1e-9, 2, r.count,
               r.rec.data(), r.status, w.w1, w.w2, w.w3, w.w4);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.rec[0], -99.0);
  EXPECT_LT(r.rec[8 + 7], r.rec[16 + 7]);
  for (std::size_t i = 24; i < r.rec.size(); ++i) EXPECT_EQ(r.rec[i], -99.0);
}

TEST(SplPlane, ALimitReachedByTheLastCrossingIsNoOverflow) {
  // Exactly as many crossings as the limit: status 0, whatever levels are still pending.
  for (const auto& roots : std::vector<std::vector<double>>{{0.3, 0.7}, {0.1, 0.2}, {0.45, 0.55, 0.9}}) {
    const Result r = planecut(with_roots(roots), 3, 0, 0, 1, kZ0, 1e-9, static_cast<int32_t>(roots.size()));
    EXPECT_EQ(r.status, 0) << roots[0];
    EXPECT_EQ(r.t.size(), roots.size());
  }
}

TEST(SplPlane, InThePlaneLongAndShort) {
  const std::vector<double> plane = {0, 0, 1, 2};
  EXPECT_EQ(planecut({0, 0, 2, 1, 0, 2, 2, 1, 2}, 3, 0, 0, 1, plane, 1e-6).status, 2);
  const Result s = planecut({1, 1, 2, 1, 1, 2, 1, 1, 2}, 3, 0, 0.25, 0.75, plane, 1e-6);
  EXPECT_EQ(s.status, -1);
  ASSERT_EQ(s.t.size(), 1u);
  EXPECT_EQ(s.t[0], 0.25);
  EXPECT_EQ(planecut({1, 1, 2, 1, 1, 2}, 3, 0, 0, 1, plane, 1e-6, 0).status, 1);
}

TEST(SplPlane, WeightsUpToOnePointOneThousandthAreNotNormalised) {
  // Three equal points 0.9996e-6 above the plane, homogeneous with weight w: the distances
  // are w * 0.9996e-6. Divided by a weight above 1.001 they lie within tol = 1e-6 (a point in
  // the plane, -1); with weights of 1.0005 they stay above tol (no crossing, 0).
  const double z = 0.9996e-6;
  for (auto [w, status, count] : {std::tuple{1.0005, 0, 0}, {1.002, -1, 1}}) {
    std::vector<double> q;
    for (int32_t i = 0; i < 3; ++i) q.insert(q.end(), {w, w, z * w, w});
    const Result r = planecut(q, 4, 1, 0, 1, kZ0, 1e-6);
    EXPECT_EQ(r.status, status) << w;
    EXPECT_EQ(r.count, count) << w;
  }
}

TEST(SplPlane, FullStackIsSearchedInPlace) {
  // 23 crossings crowding towards 0 (0.25 * 0.6^j) fill the 15 levels; nothing is written
  // past them and no crossing is lost.
  std::vector<double> roots;
  for (int32_t j = 22; j >= 0; --j) roots.push_back(0.25 * std::pow(0.6, j));
  const std::vector<double> q = with_roots(roots, 1.0);
  Work w;
  std::fill(std::begin(w.w3), std::end(w.w3), -77.0);
  std::fill(std::begin(w.w4), std::end(w.w4), -77.0);
  const Result r = planecut(q, 3, 0, 0, 1, kZ0, 1e-200, 40, 0, nullptr, &w);
  EXPECT_EQ(r.status, 0);
  for (int32_t i = 25 * SPL_PLANELEVELS; i < 576; ++i) ASSERT_EQ(w.w3[i], -77.0) << i;
  for (int32_t i = 2 * SPL_PLANELEVELS; i < 60; ++i) ASSERT_EQ(w.w4[i], -77.0) << i;
  ASSERT_EQ(r.t.size(), roots.size());
  for (std::size_t j = 0; j < roots.size(); ++j) EXPECT_NEAR(r.t[j], roots[j], 1e-6 * roots[j]);
}

TEST(SplPlane, GivenDistancesAndRefusedSegments) {
  const std::vector<double> q = with_roots({0.25, 0.5});
  std::vector<double> d;
  for (std::size_t i = 2; i < q.size(); i += 3) d.push_back(q[i]);
  const Result r = planecut(q, 3, 0, 0, 1, {0, 0, 1, 5}, 1e-9, 40, 11, d.data());
  ASSERT_EQ(r.t.size(), 2u);
  EXPECT_NEAR(r.t[0], 0.25, 1e-9);
  // Order 25: the shared tables hold 24; status 3 and nothing written.
  std::vector<double> q25(75, 0.0);
  for (int32_t i = 0; i < 25; ++i) q25[static_cast<std::size_t>(3 * i + 2)] = i % 2 ? 1.0 : -1.0;
  for (const Result& bad : {planecut(q25, 3, 0, 0, 1, kZ0), planecut({}, 3, 0, 0, 1, kZ0),
                            planecut({0, 0, 1, 0, 0, 0}, 3, 1, 0, 1, kZ0),
                            planecut(q, 3, 0, 0, 1, kZ0, 1e-9, 40, 11, nullptr)}) {
    EXPECT_EQ(bad.status, 3);
    EXPECT_EQ(bad.count, 0);
    EXPECT_EQ(bad.rec[7], -99.0);
  }
}

TEST(SplPlane, NewtonPolish) {
  // f(t) = 2t - 0.5 in power form: a0 = 0 (with offset 0.5 in the plane), a1 = 2.
  const double line[2] = {0.0, 2.0}, plane[4] = {0, 0, 1, 0.5};
  int32_t st = -9;
  EXPECT_NEAR(spl_planenewton(0, 0.0, 1.0, line, plane, 1e-12, 2, 1, 0, st, nullptr), 0.25, 1e-12);
  EXPECT_EQ(st, 0);
  // A constant off the plane: zero derivative, the middle and -1.
  const double flat[2] = {1.0, 0.0};
  EXPECT_EQ(spl_planenewton(0, 0.2, 0.4, flat, plane, 1e-12, 2, 1, 0, st, nullptr), 0.30000000000000004);
  EXPECT_EQ(st, -1);
  // The root beyond hi: clamped once, then a second step out fails.
  EXPECT_EQ(spl_planenewton(0, 0.0, 0.1, line, plane, 1e-12, 2, 1, 0, st, nullptr), 0.05);
  EXPECT_EQ(st, -1);
  // Rational: (2t) / (1 + t) - 0.5 = 0 at t = 1/3.
  const double rat[4] = {0.0, 1.0, 2.0, 1.0};
  EXPECT_NEAR(spl_planenewton(0, 0.0, 1.0, rat, plane, 1e-13, 2, 2, 1, st, nullptr), 1.0 / 3, 1e-12);
  EXPECT_EQ(st, 0);
}

}  // namespace

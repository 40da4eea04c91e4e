// Closest approach of two spline curves, the chord pairs and the flatness sampling, checked
// against exhaustive searches and a long-double Newton reference written here.
#include "curves/approx/splclose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/vec3.h"
#include "curves/splbasis.h"
#include "curves/splrec.h"
#include "curves/digest_support.h"
#include "curves/splrec_support.h"
#include "curves/splspan.h"
#include "curves/srfeval.h"

namespace {

using Vec = std::vector<double>;
using P3 = std::array<double, 3>;

double len(const double* a, const double* b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// ---------------------------------------------------------------- chord pairs

// The least distance of two segments over a fine grid of both parameters, refined around
// the best grid point.
double grid_segdist(const P3& p1, const P3& p2, const P3& q1, const P3& q2) {
  auto at = [](const P3& a, const P3& b, double s) {
    return P3{a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]), a[2] + s * (b[2] - a[2])};
  };
  double best = 1e300, bs = 0, bt = 0;
  const int N = 400;
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j) {
      const P3 x = at(p1, p2, double(i) / N), y = at(q1, q2, double(j) / N);
      const double e = len(x.data(), y.data());
      if (e < best) best = e, bs = double(i) / N, bt = double(j) / N;
    }
  for (int i = -50; i <= 50; ++i)
    for (int j = -50; j <= 50; ++j) {
      const double s = std::clamp(bs + i / (50.0 * N), 0.0, 1.0), t = std::clamp(bt + j / (50.0 * N), 0.0, 1.0);
      const P3 x = at(p1, p2, s), y = at(q1, q2, t);
      best = std::min(best, len(x.data(), y.data()));
    }
  return best;
}

TEST(SplSegClose, AgainstTheGrid) {
  struct Case {
    P3 p1, p2, q1, q2;
    int32_t par;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0.5, -1, 1}, {0.5, 1, 1}, 0},        // skew, crossing above
      {{0, 0, 0}, {2, 1, 0}, {1, -1, 0.5}, {1.2, 2, 0.3}, 0},      // skew, overlapping
      {{0, 0, 0}, {1, 0, 0}, {0.3, 1, 0}, {2.0, 1, 0}, 1},         // parallel, overlapping
      {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, 1},             // parallel, disjoint
      {{0, 0, 0}, {1, 1, 1}, {2, 3, 4}, {3, 5, 4.5}, 0},           // disjoint extents
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}, 0},             // touching ends
      {{0, 0, 0}, {1, 0, 0}, {1.5, 0.5, 0}, {1.5, 2, 0}, 0},       // projection of an end
  };
  for (const Case& c : cases) {
    double x[3], y[3], d = -1;
    int32_t par = -1;
    spl_segclose(c.p1.data(), c.p2.data(), c.q1.data(), c.q2.data(), x, y, d, par);
    EXPECT_EQ(par, c.par);
    EXPECT_NEAR(d, grid_segdist(c.p1, c.p2, c.q1, c.q2), 1e-6);
    EXPECT_NEAR(len(x, y), d, 1e-12);
  }
  // Random segments: never closer than the grid, and equal to it where the extents overlap.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> co(-1, 1);
  for (int n = 0; n < 60; ++n) {
    P3 p1{co(rng), co(rng), co(rng)}, p2{co(rng), co(rng), co(rng)}, q1{co(rng), co(rng), co(rng)},
        q2{co(rng), co(rng), co(rng)};
    double x[3], y[3], d = -1;
    int32_t par = -1;
    spl_segclose(p1.data(), p2.data(), q1.data(), q2.data(), x, y, d, par);
    const double g = grid_segdist(p1, p2, q1, q2);
    EXPECT_GT(d, g - 1e-6);
    EXPECT_NEAR(d, g, 1e-5) << n;
  }
}

// The chord pair routine as first written (every step in full), for the bitwise check.
double dist3r(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}
void first_segclose(const double* p1, const double* p2, const double* q1, const double* q2,
                    double* cp, double* cq, double& dist, int32_t& par) {
  const double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const double v[3] = {q2[0] - q1[0], q2[1] - q1[1], q2[2] - q1[2]};
  bool overlap = false;
  for (int32_t c = 0; c < 3; ++c) {
    const double plo = std::min(p1[c], p2[c]), phi = std::max(p1[c], p2[c]);
    const double qlo = std::min(q1[c], q2[c]), qhi = std::max(q1[c], q2[c]);
    auto in = [](double x, double lo, double hi) { return x >= lo && x <= hi; };
    if (in(qlo, plo, phi) || in(qhi, plo, phi) || in(plo, qlo, qhi) || in(phi, qlo, qhi))
      overlap = true;
  }
  double w[3];
  vec_cross3(u, v, w);
  const bool parallel = std::sqrt(vec_dot3(w, w)) < 1e-7;
  par = parallel ? 1 : 0;
  auto set = [&](const double* a, const double* b) {
    std::memcpy(cp, a, sizeof(double) * 3);
    std::memcpy(cq, b, sizeof(double) * 3);
    dist = dist3r(a, b);
  };
  set(p1, q1);  // written also when no distance is finite
  // The foot points of the end points on the other segment, then the end points.
  double best = 1.7e38;
  auto keep = [&](const double* a, const double* b, double e) {
    if (!(e < best)) return;
    best = e;
    set(a, b);
  };
  auto foot = [&](const double* x, const double* start, const double* r, bool onfirst) {
    const double rr = vec_dot3(r, r);
    if (!(rr >= 1e-7)) return;
    const double l = ((x[0] - start[0]) * r[0] + (x[1] - start[1]) * r[1] +
                      (x[2] - start[2]) * r[2]) / rr;
    if (!(l >= 0.0 && l <= 1.0)) return;
    const double f[3] = {start[0] + l * r[0], start[1] + l * r[1], start[2] + l * r[2]};
    if (onfirst) keep(f, x, dist3r(f, x));
    else keep(x, f, dist3r(f, x));
  };
  auto projections = [&]() {
    foot(q1, p1, u, true);
    foot(q2, p1, u, true);
    foot(p1, q1, v, false);
    foot(p2, q1, v, false);
  };
  auto ends = [&]() {
    const double* pairs[4][2] = {{p1, q1}, {p1, q2}, {p2, q1}, {p2, q2}};
    for (auto& pr : pairs) keep(pr[0], pr[1], dist3r(pr[0], pr[1]));
  };
  // The closest points inside both segments, when they lie there.
  auto interior = [&]() {
    const double a = vec_dot3(u, u), b = vec_dot3(u, v), e = vec_dot3(v, v);
    const double det = e * a - b * b;
    if (!(std::fabs(det) >= 1e-7)) return false;
    const double wv[3] = {q1[0] - p1[0], q1[1] - p1[1], q1[2] - p1[2]};
    const double p = vec_dot3(u, wv), q = vec_dot3(v, wv);
    const double s = (p * e - q * b) / det, t = (p * b - q * a) / det;
    if (!(s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0)) return false;
    const double x[3] = {p1[0] + s * u[0], p1[1] + s * u[1], p1[2] + s * u[2]};
    const double y[3] = {q1[0] + t * v[0], q1[1] + t * v[1], q1[2] + t * v[2]};
    set(x, y);
    return true;
  };
  // Not parallel: the interior solution, whatever the extents (segments apart in every
  // coordinate can still come closest inside both). Otherwise the nearest of the end
  // points' projections and the end-point pairs: a projection that applies is not always
  // nearer than a pair of end points. Parallel segments with disjoint extents take the end
  // points only.
  if (!parallel && interior()) return;
  if (!parallel || overlap) projections();
  ends();
}

// Every output bit as the routine first written gave it: random, parallel, nearly
// parallel, touching, collinear, degenerate and NaN segments, and cross products about
// the parallel threshold.
TEST(SplSegClose, SameBitsAsTheFullSteps) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> co(-1, 1);
  std::uniform_int_distribution<int> pick(0, 7);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  int32_t parallel = 0, interior = 0;
  for (int n = 0; n < 20000; ++n) {
    P3 p1{co(rng), co(rng), co(rng)}, p2{co(rng), co(rng), co(rng)}, q1{co(rng), co(rng), co(rng)},
        q2{co(rng), co(rng), co(rng)};
    const int kind = pick(rng);
    const P3 u{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    if (kind == 1 || kind == 2) {
      // Parallel or nearly so: q2 - q1 along u, a tiny sideways part for kind 2.
      const double f = co(rng) * 2, side = kind == 2 ? std::ldexp(co(rng), -20 - n % 12) : 0.0;
      for (int c = 0; c < 3; ++c) q2[c] = q1[c] + f * u[c] + (c == n % 3 ? side : 0.0);
    } else if (kind == 3) {
      q1 = p2;  // touching ends
    } else if (kind == 4) {
      for (int c = 0; c < 3; ++c) q1[c] = p1[c] + 1.5 * u[c], q2[c] = p1[c] + (2.0 + co(rng)) * u[c];
    } else if (kind == 5) {
      q2 = q1;  // a point
    } else if (kind == 6 && n % 50 == 0) {
      p2[n % 3] = nan;
    } else if (kind == 7) {
      // Integer coordinates: exact ties between end points.
      for (P3* x : {&p1, &p2, &q1, &q2})
        for (double& c : *x) c = std::round(3 * c);
    }
    double x[3] = {7, 7, 7}, y[3] = {7, 7, 7}, d = 7, x0[3] = {7, 7, 7}, y0[3] = {7, 7, 7}, d0 = 7;
    int32_t par = 7, par0 = 7;
    spl_segclose(p1.data(), p2.data(), q1.data(), q2.data(), x, y, d, par);
    first_segclose(p1.data(), p2.data(), q1.data(), q2.data(), x0, y0, d0, par0);
    ASSERT_EQ(par, par0) << n;
    ASSERT_EQ(std::memcmp(x, x0, sizeof x), 0) << n;
    ASSERT_EQ(std::memcmp(y, y0, sizeof y), 0) << n;
    ASSERT_EQ(std::memcmp(&d, &d0, sizeof d), 0) << n;
    parallel += par;
    interior += par == 0 && d0 < len(p1.data(), q1.data()) ? 1 : 0;
  }
  EXPECT_GT(parallel, 2000);
  EXPECT_GT(interior, 2000);
  // The parallel test by the square of |u x v| decides as the root does, at and about the
  // threshold: u = (1, 0, 0) and v = (0, 0, g) give |u x v|^2 the square of g.
  const double thr = 0x1.6849b86a12b9ap-47;
  EXPECT_LT(std::sqrt(std::nextafter(thr, 0.0)), 1e-7);
  EXPECT_GE(std::sqrt(thr), 1e-7);
  double g = 1e-7;
  for (int i = 0; i < 3000; ++i) g = std::nextafter(g, 0.0);
  for (int i = 0; i < 6000; ++i, g = std::nextafter(g, 1.0)) {
    const double o[3] = {0, 0, 0}, e[3] = {1, 0, 0}, a[3] = {0.5, -1, 0}, b[3] = {0.5, -1, g};
    double x[3], y[3], d = 0, x0[3], y0[3], d0 = 0;
    int32_t par = 7, par0 = 7;
    spl_segclose(o, e, a, b, x, y, d, par);
    first_segclose(o, e, a, b, x0, y0, d0, par0);
    ASSERT_EQ(par, par0) << g;
    ASSERT_EQ(std::memcmp(&d, &d0, sizeof d), 0) << g;
  }
}

// ---------------------------------------------------------------- flatness sampling

struct Sampled {
  int32_t cap;
  Vec samples;
};

Sampled sample(int32_t mode, double s0, double s1, const Vec& poly, int32_t r, int32_t k, int32_t kind,
               double tol, int32_t cap) {
  Vec table(static_cast<std::size_t>(k * r)), work(static_cast<std::size_t>(k * r));
  bsp_cubeval(k, r, poly.data(), nullptr, table.data());
  Sampled s{cap, Vec(4 * 64, -7.0)};
  spl_spansample(mode, s0, s1, poly.data(), r, k, kind, table.data(), tol, s.samples.data(), s.cap,
                 work.data());
  return s;
}

TEST(SplSpanSample, CountsCapsAndSamples) {
  const Vec line2 = {0, 0, 0, 3, 4, 0};
  EXPECT_EQ(sample(0, 0, 1, line2, 3, 2, 0, 1e-9, 50).cap, 1);
  const Vec even = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
  EXPECT_EQ(sample(0, 0, 1, even, 3, 4, 0, 1e-3, 50).cap, 1);
  const Vec evenw = {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 1, 3, 3, 3, 1};
  EXPECT_EQ(sample(0, 0, 1, evenw, 4, 4, 1, 1e-3, 50).cap, 2);
  // Bound 9: M = 2 * 9^2 * 8 / 6 at tol 1 gives sqrt(6 M / 8) = 9.
  const double M = 81.0 * 8.0 / 6.0;
  const Vec bent = {0, 0, 0, 1, M / 2, 0, 2, 0, 0, 3, 0, 0};
  // Second differences: M/2 - 0 ... the largest is |0 - M + 0| = M at point 2.
  Sampled nine = sample(0, 0, 1, bent, 3, 4, 0, 1.0, 64);
  EXPECT_EQ(nine.cap, 9);
  Sampled four = sample(0, 0, 1, bent, 3, 4, 0, 1.0, 4);
  EXPECT_EQ(four.cap, 4);
  EXPECT_EQ(four.samples[4 * 4], 1.0);
  EXPECT_EQ(four.samples[4 * 5], -7.0);  // five samples only
  // Count only: nothing written.
  Sampled c = sample(11, 0, 1, bent, 3, 4, 0, 1.0, 64);
  EXPECT_EQ(c.cap, 9);
  EXPECT_TRUE(std::all_of(c.samples.begin(), c.samples.end(), [](double v) { return v == -7.0; }));
  EXPECT_EQ(sample(11, 0, 1, bent, 3, 4, 0, 1.0, 5).cap, 5);  // held to the cap
  // Modes 1 and 100 + m raise the count; tolerance 0 takes the cap.
  EXPECT_EQ(sample(1, 0, 1, even, 3, 4, 0, 1e-3, 50).cap, 4);
  EXPECT_EQ(sample(107, 0, 1, even, 3, 4, 0, 1e-3, 50).cap, 7);
  EXPECT_EQ(sample(0, 0, 1, bent, 3, 4, 0, 0.0, 13).cap, 13);
  // Non-finite control points: the cap, whatever the tolerance.
  Vec bad = bent;
  bad[4] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(sample(11, 0, 1, bad, 3, 4, 0, 1e-3, 17).cap, 17);
  bad[4] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(sample(0, 0, 1, bad, 3, 4, 0, 1e-3, 17).cap, 17);
  // The last sample is s1 exactly although 0.1 added seven times is not 0.8.
  Sampled drift = sample(107, 0.1, 0.8, even, 3, 4, 0, 1e-3, 50);
  ASSERT_EQ(drift.cap, 7);
  EXPECT_EQ(drift.samples[4 * 7], 0.8);
  EXPECT_NEAR(drift.samples[4 * 3], 0.4, 1e-15);
  EXPECT_NEAR(drift.samples[4 * 3 + 1], 1.2, 1e-12);  // the point at 0.4 of the line
}

TEST(SplSpanSample, ChordsStayFlatOnRandomCubics) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> co(-1, 1), iv(0, 0.45);
  for (int n = 0; n < 40; ++n) {
    Vec poly(12);
    for (double& v : poly) v = co(rng);
    const double tol = 1e-3, s0 = iv(rng), s1 = 1.0 - iv(rng);
    Sampled s = sample(0, s0, s1, poly, 3, 4, 0, tol, 60);
    ASSERT_GE(s.cap, 1);
    Vec table(12);
    bsp_cubeval(4, 3, poly.data(), nullptr, table.data());
    double worst = 0;
    for (int32_t i = 0; i < s.cap; ++i) {
      const double* a = s.samples.data() + 4 * i;
      const double* b = a + 4;
      for (int q = 1; q < 50; ++q) {
        const double u = a[0] + (b[0] - a[0]) * q / 50.0;
        double p[3];
        int32_t st = 0;
        spl_spanevalpt(1, 4, 0, 3, u, table.data(), st, p);
        // Each coordinate against the chord's point at the same fraction.
        for (int c = 0; c < 3; ++c)
          worst = std::max(worst, std::fabs(p[c] - (a[1 + c] + (b[1 + c] - a[1 + c]) * q / 50.0)));
      }
    }
    EXPECT_LT(worst, tol) << n;
    EXPECT_EQ(s.samples[4 * s.cap], s1);
  }
}

// ---------------------------------------------------------------- curves

// A cubic of m Bezier segments (3m + 1 points, inner knots triple) on 0 .. m.
struct Bez {
  std::vector<P3> cp;
  int32_t m() const { return static_cast<int32_t>(cp.size() - 1) / 3; }
  std::vector<int32_t> hold() const {
    Vec t(4, 0.0), p;
    for (int32_t i = 1; i < m(); ++i) t.insert(t.end(), 3, static_cast<double>(i));
    t.insert(t.end(), 4, static_cast<double>(m()));
    for (const P3& q : cp) p.insert(p.end(), q.begin(), q.end());
    return inline_curve(4, 0, 3, t, p);
  }
  // Point and derivatives in long double.
  void at(long double u, long double* P, long double* D1, long double* D2) const {
    int32_t s = std::clamp(static_cast<int32_t>(std::floor(u)), 0, m() - 1);
    const long double x = u - s;
    const P3* c = cp.data() + 3 * s;
    const long double y = 1 - x;
    for (int q = 0; q < 3; ++q) {
      const long double a = c[0][q], b = c[1][q], e = c[2][q], f = c[3][q];
      P[q] = y * y * y * a + 3 * y * y * x * b + 3 * y * x * x * e + x * x * x * f;
      D1[q] = 3 * (y * y * (b - a) + 2 * y * x * (e - b) + x * x * (f - e));
      D2[q] = 6 * (y * (e - 2 * b + a) + x * (f - 2 * e + b));
    }
  }
};

struct Ref {
  long double s, t, d;
};

// The closest approach by dense sampling and Newton steps in long double (every local
// minimum of the grid refined), restricted to [alo, ahi] x [blo, bhi].
Ref reference(const Bez& A, const Bez& B, double alo = -1, double ahi = -1, double blo = -1, double bhi = -1) {
  if (alo < 0) alo = 0, ahi = A.m(), blo = 0, bhi = B.m();
  const int NA = 40 * A.m(), NB = 40 * B.m();
  std::vector<long double> g(static_cast<std::size_t>((NA + 1) * (NB + 1)));
  auto sa = [&](int i) { return alo + (ahi - alo) * i / NA; };
  auto sb = [&](int j) { return blo + (bhi - blo) * j / NB; };
  std::vector<std::array<long double, 3>> pa(NA + 1), pb(NB + 1);
  for (int i = 0; i <= NA; ++i) {
    long double P[3], d1[3], d2[3];
    A.at(sa(i), P, d1, d2);
    pa[i] = {P[0], P[1], P[2]};
  }
  for (int j = 0; j <= NB; ++j) {
    long double P[3], d1[3], d2[3];
    B.at(sb(j), P, d1, d2);
    pb[j] = {P[0], P[1], P[2]};
  }
  auto G = [&](int i, int j) -> long double& { return g[static_cast<std::size_t>(i * (NB + 1) + j)]; };
  for (int i = 0; i <= NA; ++i)
    for (int j = 0; j <= NB; ++j) {
      long double e = 0;
      for (int q = 0; q < 3; ++q) e += (pb[j][q] - pa[i][q]) * (pb[j][q] - pa[i][q]);
      G(i, j) = std::sqrt(e);
    }
  Ref best{0, 0, 1e300L};
  for (int i = 0; i <= NA; ++i)
    for (int j = 0; j <= NB; ++j) {
      bool local = true;
      for (int di = -1; di <= 1 && local; ++di)
        for (int dj = -1; dj <= 1; ++dj) {
          const int x = i + di, y = j + dj;
          if (x < 0 || y < 0 || x > NA || y > NB || (di == 0 && dj == 0)) continue;
          if (G(x, y) < G(i, j)) local = false;
        }
      if (!local) continue;
      long double s = sa(i), t = sb(j);
      for (int it = 0; it < 60; ++it) {
        long double P[3], A1[3], A2[3], Q[3], B1[3], B2[3];
        A.at(s, P, A1, A2);
        B.at(t, Q, B1, B2);
        long double D[3], f1 = 0, f2 = 0, j11 = 0, j12 = 0, j22 = 0;
        for (int q = 0; q < 3; ++q) D[q] = Q[q] - P[q];
        for (int q = 0; q < 3; ++q) {
          f1 += D[q] * A1[q], f2 += D[q] * B1[q];
          j11 += D[q] * A2[q] - A1[q] * A1[q], j12 += A1[q] * B1[q], j22 += D[q] * B2[q] + B1[q] * B1[q];
        }
        const long double det = j11 * j22 + j12 * j12;
        if (std::fabs(det) < 1e-30L) break;
        s = std::clamp<long double>(s - (f1 * j22 - f2 * j12) / det, alo, ahi);
        t = std::clamp<long double>(t - (f1 * j12 + f2 * j11) / det, blo, bhi);
      }
      // Then one parameter at a time, which also settles on the rectangle's edges.
      for (int it = 0; it < 200; ++it) {
        long double P[3], A1[3], A2[3], Q[3], B1[3], B2[3];
        A.at(s, P, A1, A2);
        B.at(t, Q, B1, B2);
        long double f = 0, g = 0;
        for (int q = 0; q < 3; ++q) f += (Q[q] - P[q]) * A1[q], g += (Q[q] - P[q]) * A2[q] - A1[q] * A1[q];
        if (g < 0) s = std::clamp<long double>(s - f / g, alo, ahi);
        A.at(s, P, A1, A2);
        f = 0, g = 0;
        for (int q = 0; q < 3; ++q) f += (Q[q] - P[q]) * B1[q], g += (Q[q] - P[q]) * B2[q] + B1[q] * B1[q];
        if (g > 0) t = std::clamp<long double>(t - f / g, blo, bhi);
      }
      long double P[3], A1[3], A2[3], Q[3], B1[3], B2[3];
      A.at(s, P, A1, A2);
      B.at(t, Q, B1, B2);
      long double e = 0;
      for (int q = 0; q < 3; ++q) e += (Q[q] - P[q]) * (Q[q] - P[q]);
      e = std::sqrt(e);
      if (G(i, j) < e) e = G(i, j), s = sa(i), t = sb(j);
      if (e < best.d) best = {s, t, e};
    }
  return best;
}

struct Close {
  int32_t count = -1, status = -1;
  double dist = -1;
  Vec res = Vec(14 * 8, -9.0);
  const double* rec(int i) const { return res.data() + 14 * i; }
};

Close crvclose(int32_t mode, const int32_t* a, const int32_t* b, double tol, int32_t maxres,
               P3 ref = {0, 0, 0}, P3 dir = {0, 0, 1}) {
  Close c;
  spl_crvclose(mode, a, b, tol, maxres, ref.data(), dir.data(), 3, c.count, c.res.data(), c.dist, c.status);
  return c;
}

// A smooth random cubic of m segments through a wavy path.
Bez wavy(int32_t m, P3 off, uint32_t seed, double amp = 0.3) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> co(-amp, amp);
  Bez b;
  std::vector<P3> knots;
  for (int32_t i = 0; i <= m; ++i) knots.push_back({off[0] + i, off[1] + co(rng), off[2] + co(rng)});
  for (int32_t i = 0; i < m; ++i) {
    const P3 a = knots[i], e = knots[i + 1];
    const P3 ta = i == 0 ? P3{1, 0, 0} : P3{(knots[i + 1][0] - knots[i - 1][0]) / 2, (knots[i + 1][1] - knots[i - 1][1]) / 2, (knots[i + 1][2] - knots[i - 1][2]) / 2};
    const P3 tb = i + 1 == m ? P3{1, 0, 0} : P3{(knots[i + 2][0] - knots[i][0]) / 2, (knots[i + 2][1] - knots[i][1]) / 2, (knots[i + 2][2] - knots[i][2]) / 2};
    if (i == 0) b.cp.push_back(a);
    b.cp.push_back({a[0] + ta[0] / 3, a[1] + ta[1] / 3, a[2] + ta[2] / 3});
    b.cp.push_back({e[0] - tb[0] / 3, e[1] - tb[1] / 3, e[2] - tb[2] / 3});
    b.cp.push_back(e);
  }
  return b;
}

class SplClose : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
  void TearDown() override { arena_fail_after(-1); }
};

TEST_F(SplClose, AgreesWithTheReferenceOnRandomCurves) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    const Bez A = wavy(4, {0, 0, 0}, seed), B = wavy(3, {0.5, 0.2, 0.9}, 100 + seed);
    // B runs across A: turn it about the z axis.
    Bez Bt = B;
    for (P3& p : Bt.cp) p = {2.0 + 0.3 * (p[0] - 2.0) - p[1], 0.3 * p[0] + p[1] - 1.5, p[2]};
    const auto ha = A.hold(), hb = Bt.hold();
    const Ref r = reference(A, Bt);
    Close c = crvclose(0, ha.data(), hb.data(), 1e-6, 4);
    ASSERT_TRUE(c.status == 0 || c.status == 7) << c.status;
    ASSERT_GE(c.count, 1);
    EXPECT_NEAR(c.dist, static_cast<double>(r.d), 1e-7);
    EXPECT_NEAR(len(c.rec(0) + 2, c.rec(0) + 5), c.dist, 1e-12);
    // The record's points are the curves at its parameters.
    BSPCACHE k{};
    double p[6];
    int32_t od = 0;
    bsp_evalpt(ha.data(), 2, c.rec(0)[0], od, p, k);
    EXPECT_LT(len(p, c.rec(0) + 2), 1e-12);
    EXPECT_LT(len(p + 3, c.rec(0) + 8), 1e-9);
  }
}

TEST_F(SplClose, CrossingTouchingAndDivergingCurves) {
  // Skew crossing: B passes through A's point at 0.5.
  Bez A{{{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}}};
  long double P[3], d1[3], d2[3];
  A.at(0.5L, P, d1, d2);
  Bez X{{{(double)P[0], (double)P[1] - 1, -1}, {(double)P[0], (double)P[1] - 0.3, -0.3},
         {(double)P[0], (double)P[1] + 0.3, 0.3}, {(double)P[0], (double)P[1] + 1, 1}}};
  auto ha = A.hold(), hx = X.hold();
  Close c = crvclose(0, ha.data(), hx.data(), 1e-6, 1);
  EXPECT_EQ(c.status, 7);
  EXPECT_EQ(c.count, 1);
  EXPECT_LT(c.dist, 1e-6);
  EXPECT_NEAR(c.rec(0)[0], 0.5, 1e-4);
  // Closest at an interior point of both, 0.4 apart.
  Bez U{{{(double)P[0] - 1, (double)P[1] + 0.4 - 0.2, 0.3}, {(double)P[0] - 0.3, (double)P[1] + 0.4, 0.1},
         {(double)P[0] + 0.3, (double)P[1] + 0.4, -0.1}, {(double)P[0] + 1, (double)P[1] + 0.4 - 0.2, -0.3}}};
  auto hu = U.hold();
  const Ref r = reference(A, U);
  c = crvclose(0, ha.data(), hu.data(), 1e-6, 1);
  EXPECT_EQ(c.status, 0);
  EXPECT_NEAR(c.dist, static_cast<double>(r.d), 1e-8);
  EXPECT_GT(c.rec(0)[0], 0.05);
  EXPECT_LT(c.rec(0)[0], 0.95);
  // Diverging: closest at A's start and D's start.
  Bez D{{{-0.5, -1, 0}, {-0.5, -2, 0}, {-0.5, -3, 0.5}, {-0.5, -4, 1}}};
  auto hd = D.hold();
  c = crvclose(0, ha.data(), hd.data(), 1e-6, 1);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.rec(0)[0], 0.0);
  EXPECT_EQ(c.rec(0)[1], 0.0);
  EXPECT_NEAR(c.dist, std::hypot(0.5, 1.0), 1e-12);
}

TEST_F(SplClose, EquallyCloseParallelsAndTheReferenceLine) {
  // Two parallel straight curves 2 apart along their length.
  Bez L1{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}, L2{{{0.5, 0, 2}, {1.5, 0, 2}, {2.5, 0, 2}, {3.5, 0, 2}}};
  auto h1 = L1.hold(), h2 = L2.hold();
  Close c = crvclose(0, h1.data(), h2.data(), 1e-6, 1);
  EXPECT_TRUE(c.status == 0 || c.status == 21);
  EXPECT_EQ(c.count, 1);
  EXPECT_NEAR(c.dist, 2.0, 1e-9);
  // A bow that comes within 0.5 of a line at two places (x = 1 and x = 3).
  // A W of two segments whose dips (z = -0.25 at x = 1 and x = 3) come 0.75 from a line.
  Bez line{{{0, 0, -1}, {4.0 / 3, 0, -1}, {8.0 / 3, 0, -1}, {4, 0, -1}, {16.0 / 3, 0, -1}, {20.0 / 3, 0, -1}, {8, 0, -1}}};
  Bez w{{{0, 0, 2}, {0.5, 0, -1}, {1.5, 0, -1}, {2, 0, 2}, {2.5, 0, -1}, {3.5, 0, -1}, {4, 0, 2}}};
  auto hl = line.hold(), hw = w.hold();
  Close two = crvclose(0, hl.data(), hw.data(), 1e-7, 2);
  EXPECT_EQ(two.status, 0);
  ASSERT_EQ(two.count, 2);
  EXPECT_NEAR(two.rec(0)[2], 1.0, 1e-5);
  EXPECT_NEAR(two.rec(1)[2], 3.0, 1e-5);
  EXPECT_NEAR(two.dist, 0.75, 1e-9);
  Close one = crvclose(0, hl.data(), hw.data(), 1e-7, 1);
  EXPECT_EQ(one.status, 21);
  EXPECT_EQ(one.count, 1);
  // Mode 1 chooses the result nearest the reference point along the reference line.
  Close pick = crvclose(1, hl.data(), hw.data(), 1e-7, 2, {3.1, 5, 0}, {0, 1, 0});
  EXPECT_EQ(pick.count, 2);
  EXPECT_NEAR(pick.rec(0)[2], 3.0, 1e-5);
  EXPECT_EQ(pick.rec(1)[0], -9.0);  // only the chosen record is written
}

TEST_F(SplClose, ClippedRangesStatusesAndBadData) {
  const Bez A = wavy(4, {0, 0, 0}, 3), B = wavy(4, {0, 0, 1.0}, 4);
  auto ha = A.hold(), hb = B.hold();
  // Mode 10: only the parts inside the ranges take part.
  crv_cliprange(ha.data(), 1.0, 2.5);
  crv_cliprange(hb.data(), 0.5, 3.0);
  const Ref r = reference(A, B, 1.0, 2.5, 0.5, 3.0);
  Close c = crvclose(10, ha.data(), hb.data(), 1e-6, 2);
  ASSERT_EQ(c.status, 0);
  EXPECT_NEAR(c.dist, static_cast<double>(r.d), 1e-7);
  EXPECT_GE(c.rec(0)[0], 1.0);
  EXPECT_LE(c.rec(0)[0], 2.5);
  // The pool refused, and the block given back on every path.
  auto hA = A.hold();
  const std::size_t used = arena_stats().in_use;
  arena_fail_after(0);
  Close p = crvclose(0, hA.data(), hb.data(), 1e-6, 2);
  arena_fail_after(-1);
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.count, 0);
  crvclose(0, hA.data(), hb.data(), 1e-6, 2);
  EXPECT_EQ(arena_stats().in_use, used);
  // NaN control points: nothing can be evaluated, no result is claimed.
  Bez N = A;
  for (P3& q : N.cp) q[1] = std::numeric_limits<double>::quiet_NaN();
  auto hn = N.hold();
  Close n = crvclose(0, hn.data(), hb.data(), 1e-6, 2);
  EXPECT_EQ(n.status, 31);
  EXPECT_EQ(n.count, 0);
  EXPECT_EQ(arena_stats().in_use, used);
  // A curve of two coordinates.
  auto flat = inline_curve(2, 0, 2, {0, 0, 1, 1}, {0, 0, 1, 1});
  EXPECT_EQ(crvclose(0, flat.data(), hb.data(), 1e-6, 2).status, 1);
  // The second name.
  Close s;
  const double z[3] = {0, 0, 0};
  spl_crvcrv(0, hA.data(), hb.data(), 1e-6, 2, z, z, 3, s.count, s.res.data(), s.dist, s.status);
  EXPECT_EQ(s.status, crvclose(0, hA.data(), hb.data(), 1e-6, 2).status);
}

TEST_F(SplClose, SpanCloseBadIntervalAndMeeting) {
  const Bez A = wavy(2, {0, 0, 0}, 1), B = wavy(2, {0, 0, 1}, 2);
  auto ha = A.hold(), hb = B.hold();
  Vec pla(11 * 20), plb(11 * 20), area(4 * 400), res(14 * 2);
  BSPCACHE ca{}, cb{};
  int32_t count = -1, status = -1;
  double best = 1e60;
  const double ai[2] = {1.0, 0.5}, bi[2] = {0.0, 1.0};
  spl_spanclose(ha.data(), hb.data(), 3, 2, 1e-6, 1e-12, ai, bi, ca, cb, 19, 19, 1e-4, pla.data(),
                plb.data(), area.data(), count, res.data(), best, status);
  EXPECT_EQ(status, 11);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(best, 1e60);
  const double ok[2] = {0.0, 1.0};
  spl_spanclose(ha.data(), ha.data(), 3, 2, 1e-6, 1e-12, ok, ok, ca, cb, 19, 19, 1e-4, pla.data(),
                plb.data(), area.data(), count, res.data(), best, status);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(count, 1);
}

TEST_F(SplClose, SpanPairs) {
  // A: spans at x 0..1, 1..2, 2..3 on y = 0; B: one span near A's second span, one far.
  auto a = inline_curve(2, 0, 3, {0, 0, 1, 2, 3, 3}, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0});
  auto b = inline_curve(2, 0, 3, {0, 0, 1, 2, 2}, {1.5, 1, 0, 1.5, -1, 0, 1.5, -1, 5});
  Vec boxes(11 * 8), list(6 * 9);
  int32_t best = -1, count = -1;
  spl_spanpairs(0, a.data(), b.data(), 1e-6, boxes.data(), 3, best, list.data(), count);
  // B's first span touches A's second span (box overlap); all others are ordered by bounds.
  ASSERT_GE(count, 2);
  bool sawoverlap = false;
  for (int32_t q = 0; q < count; ++q) {
    const double* e = list.data() + 6 * q;
    if (e[0] == 1.0 && e[2] == 0.0) {
      sawoverlap = true;
      EXPECT_EQ(e[4], 0.0);
      EXPECT_EQ(e[5], 1e16);
      EXPECT_EQ(best, q + 1);
    } else {
      EXPECT_GT(e[4], 0.0);
      EXPECT_GE(e[5], e[4]);
    }
  }
  EXPECT_TRUE(sawoverlap);
  // Disjoint boxes: the best index is the pair of the least upper bound.
  auto c = inline_curve(2, 0, 3, {0, 0, 1, 2, 2}, {0, 3, 0, 1, 3, 0, 2, 9, 0});
  spl_spanpairs(0, a.data(), c.data(), 1e-6, boxes.data(), 3, best, list.data(), count);
  ASSERT_GE(best, 1);
  const double* e = list.data() + 6 * (best - 1);
  for (int32_t q = 0; q < count; ++q) EXPECT_LE(e[5], list[static_cast<std::size_t>(6 * q + 5)] + 1e-12);
  EXPECT_NEAR(e[4], 3.0, 1e-12);
  // Every pair a candidate.
  auto d = inline_curve(2, 0, 3, {0, 0, 1, 1}, {0, 0.0, 0, 3, 0.0, 0});
  spl_spanpairs(0, a.data(), d.data(), 1e-6, boxes.data(), 3, best, list.data(), count);
  EXPECT_EQ(count, 3);
}

TEST_F(SplClose, PiecesPerSpan) {
  int32_t p = 0;
  auto line = inline_curve(2, 0, 3, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 0, 0, 2, 1, 0});
  spl_crvpieces(line.data(), 1e-3, p);
  EXPECT_EQ(p, 2);
  const Bez A = wavy(3, {0, 0, 0}, 7, 0.5);
  auto ha = A.hold();
  int32_t coarse = 0, fine = 0;
  spl_crvpieces(ha.data(), 1e-2, coarse);
  spl_crvpieces(ha.data(), 1e-4, fine);
  EXPECT_GT(fine, coarse);
  spl_crvpieces(ha.data(), 1e-30, fine);
  EXPECT_EQ(fine, SPL_MAXPIECES + 1);
}

}  // namespace

namespace {

// A cubic of m spans with simple knots on 0 .. m, waving about the x axis; turned about z
// by turn, lifted by lift.
std::vector<int32_t> wave(int32_t m, double phase, double lift, double turn, double amp) {
  const int32_t n = m + 3;
  Vec t, p;
  for (int32_t i = 0; i < n + 4; ++i) t.push_back(std::clamp(i - 3.0, 0.0, double(m)));
  for (int32_t i = 0; i < n; ++i) {
    const double x = i * 0.4 - 2.0, y = amp * std::sin(0.9 * i + phase), z = lift + 0.2 * std::cos(0.6 * i + phase);
    p.insert(p.end(), {x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn), z});
  }
  return inline_curve(4, 0, 3, t, p);
}

}  // namespace

// Every output word of the closest approach over curve pairs that come close at one place,
// at several, cross, or run side by side, for each mode, two tolerances and two result
// capacities, against digests recorded before the polylines and chord pairs were reused and
// passed over.
TEST_F(SplClose, OutputsKeptOverModesTolerancesAndCapacities) {
  struct Row {
    int32_t kind;  // 0 simple-knot waves, 1 Bezier chains, 2 a line and a parallel one or a wave
    uint32_t seed;
    uint64_t digest;
  } rows[] = {
      {0, 1, 68312077078063u},       {0, 2, 16905085968391058963u}, {0, 3, 14593453136336148627u},
      {0, 4, 10717782752952122195u}, {0, 5, 1252918488370701955u},  {0, 6, 16317507901333081971u},
      {1, 1, 14669052753234154099u}, {1, 2, 4250104107073360831u},  {1, 3, 9490920535352098931u},
      {2, 1, 1400504308695864387u}, {2, 2, 15522045220129781507u},
  };
  for (const Row& r : rows) {
    std::vector<int32_t> ha, hb;
    if (r.kind == 0) {
      const double s = r.seed;
      ha = wave(10 + r.seed, 0.3 * s, 0.0, 0.0, 0.25 + 0.05 * s);
      hb = wave(8 + r.seed, 1.1 * s, r.seed % 3 == 0 ? 0.0 : 0.15 * s, 0.4 + 0.2 * s, 0.3);
    } else if (r.kind == 1) {
      const Bez A = wavy(5, {0, 0, 0}, r.seed), B = wavy(4, {0.5, 0.2, 0.7}, 50 + r.seed);
      Bez Bt = B;
      for (P3& p : Bt.cp) p = {2.0 + 0.3 * (p[0] - 2.0) - p[1], 0.3 * p[0] + p[1] - 1.5, p[2]};
      ha = A.hold(), hb = Bt.hold();
    } else {
      ha = inline_curve(2, 0, 3, {0, 0, 1, 2, 3, 3}, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0});
      hb = r.seed == 1 ? inline_curve(2, 0, 3, {0, 0, 1, 2, 2}, {0.5, 1, 0, 1.5, 1, 0, 2.5, 1, 0})
                       : wave(6, 0.5, 0.0, 1.2, 0.3);
    }
    Digest g;
    for (const int32_t mode : {0, 1, 10, 11})
      for (const double tol : {1e-6, 1e-3})
        for (const int32_t maxres : {1, 4}) {
          const Close c = crvclose(mode, ha.data(), hb.data(), tol, maxres, {0.5, 0.5, 0}, {0, 0, 1});
          g.add(c.count), g.add(c.status), g.add(c.dist);
          for (const double v : c.res) g.add(v);
        }
    EXPECT_EQ(g.h, r.digest) << "kind " << r.kind << " seed " << r.seed;
  }
}

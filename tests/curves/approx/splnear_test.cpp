// The pieces of the nearest-point search: interval clipping, boxes, point-to-box bounds
// against a brute-force search, flat chord segments and the extreme-distance points of one
// interval against dense sampling refined by golden-section search.
#include "curves/approx/splnear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "curves/splkern.h"
#include "curves/splrec_support.h"
#include "curves/splspan.h"
#include "modelfile/vectol.h"

namespace {

class SplNear : public ::testing::Test {
 protected:
  void SetUp() override {
    mf_vectolstart();
    vectol.coincide = 1e-10;
    vectol.coincide2 = 1e-9;
  }
  void TearDown() override { mf_vectolstart(); }
  EVALSTATE cache{};
};

TEST_F(SplNear, ClipintCodes) {
  struct Case {
    double a0, a1, b0, b1;
    int32_t code;
    double r0, r1;
  } cases[] = {
      {2, 3, 1, 4, 1, 2, 3},   // A inside B
      {0, 2, 1, 4, 2, 1, 2},   // B starts inside A
      {2, 5, 1, 4, 3, 2, 4},   // B ends inside A
      {0, 5, 1, 4, 4, 1, 4},   // B inside A
      {1, 4, 1, 4, 4, 1, 4},   // equal intervals
      {0, 1, 2, 4, 5, 0, 1},   // A before B
      {5, 6, 2, 4, 6, 5, 6},   // A after B
      {0, 2, 2, 4, 2, 2, 2},   // A ends exactly at the range start: [b0, b0]
      {4, 6, 2, 4, 3, 4, 4},   // A starts exactly at the range end
  };
  for (const Case& c : cases) {
    const double a[2] = {c.a0, c.a1}, b[2] = {c.b0, c.b1};
    double r[2] = {-9, -9};
    int32_t code = 0;
    spl_clipint(0, a, b, r, code);
    EXPECT_EQ(code, c.code) << c.a0 << " " << c.a1;
    EXPECT_EQ(r[0], c.r0);
    EXPECT_EQ(r[1], c.r1);
    // In place, under the second name.
    double ra[2] = {c.a0, c.a1};
    spl_rangeclip(0, ra, b, ra, code);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ra[0], c.r0);
  }
}

TEST_F(SplNear, PtboxKinds) {
  const double pts[9] = {1, 5, -2, 3, 0, 4, -1, 2, 2};
  double box[7] = {0, 0, 0, 0, 0, 0, -9};
  spl_ptbox(12, pts, 3, 3, box);  // a new box, no diagonal
  const double want[6] = {-1, 0, -2, 3, 5, 4};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(box[i], want[i]);
  EXPECT_EQ(box[6], -9.0);
  spl_ptbox(2, pts, 3, 3, box);  // a new box with the diagonal
  EXPECT_DOUBLE_EQ(box[6], std::sqrt(16.0 + 25.0 + 36.0));
  // Widening: starting from a box that lies outside every point gives the exact box.
  double wide[7] = {100, 100, 100, -100, -100, -100, -9};
  spl_ptbox(11, pts, 3, 3, wide);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(wide[i], want[i]);
  EXPECT_EQ(wide[6], -9.0);
  const double more[3] = {10, 0, 0};
  spl_spanbox(1, more, 3, 1, wide);  // kind 1 widens and writes the diagonal
  EXPECT_EQ(wide[3], 10.0);
  EXPECT_EQ(wide[0], -1.0);
  EXPECT_DOUBLE_EQ(wide[6], std::sqrt(121.0 + 25.0 + 36.0));
}

TEST_F(SplNear, BoxdistAllClassCombinationsAgainstBruteForce) {
  const double box[6] = {0, 0, 0, 1, 2, 3};
  const double tol = 1e-3;
  const double at[3][3] = {{-0.7, 0.4, 1.8}, {-0.5, 0.9, 2.6}, {-1.1, 2.2, 3.9}};
  const double h = 0.01;
  for (int32_t cx = 0; cx < 3; ++cx)
    for (int32_t cy = 0; cy < 3; ++cy)
      for (int32_t cz = 0; cz < 3; ++cz) {
        const double p[3] = {at[0][cx], at[1][cy], at[2][cz]};
        double r[8];
        std::fill(r, r + 8, -99.0);
        int32_t st = -9;
        spl_boxdist(box, p, tol, r, st);
        EXPECT_EQ(st, 0);
        for (int32_t i = 0; i < 8; ++i) ASSERT_NE(r[i], -99.0) << i;
        // Brute force over a grid of the box's surface, and over its corners.
        double lo = 1e300, hi = 0;
        for (int32_t face = 0; face < 6; ++face) {
          const int32_t ax = face / 2;
          const double fixed = face % 2 ? box[3 + ax] : box[ax];
          const int32_t u = (ax + 1) % 3, v = (ax + 2) % 3;
          for (double su = box[u]; su <= box[3 + u] + 1e-12; su += h)
            for (double sv = box[v]; sv <= box[3 + v] + 1e-12; sv += h) {
              double q[3];
              q[ax] = fixed;
              q[u] = su;
              q[v] = sv;
              const double d = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                         (q[2] - p[2]) * (q[2] - p[2]));
              lo = std::min(lo, d);
            }
        }
        for (int32_t c = 0; c < 8; ++c) {
          const double q[3] = {box[3 * (c & 1)], box[1 + 3 * ((c >> 1) & 1)], box[2 + 3 * ((c >> 2) & 1)]};
          hi = std::max(hi, std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                      (q[2] - p[2]) * (q[2] - p[2])));
        }
        const bool inside = cx == 1 && cy == 1 && cz == 1;
        if (inside) {
          EXPECT_EQ(r[0], 0.0);
          EXPECT_EQ(r[2], p[0]);
        } else {
          EXPECT_NEAR(r[0], lo, 2 * h) << cx << cy << cz;
          EXPECT_LE(r[0], lo + 1e-12);
        }
        EXPECT_DOUBLE_EQ(r[1], hi) << cx << cy << cz;
        // The nearest point and the farthest corner are at those distances.
        const double dn = std::sqrt((r[2] - p[0]) * (r[2] - p[0]) + (r[3] - p[1]) * (r[3] - p[1]) +
                                    (r[4] - p[2]) * (r[4] - p[2]));
        const double df = std::sqrt((r[5] - p[0]) * (r[5] - p[0]) + (r[6] - p[1]) * (r[6] - p[1]) +
                                    (r[7] - p[2]) * (r[7] - p[2]));
        EXPECT_DOUBLE_EQ(dn, r[0]);
        EXPECT_DOUBLE_EQ(df, r[1]);
      }
}

TEST_F(SplNear, BoxdistToleranceBands) {
  const double box[6] = {0, 0, 0, 1, 2, 3}, tol = 0.25;
  double r[8];
  int32_t st = 0;
  // Exactly tol above the lower x face: inside along x (nearest x is p's own).
  const double p1[3] = {0.25, 1, 1};
  spl_boxdist(box, p1, tol, r, st);
  EXPECT_EQ(r[2], 0.25);
  // Just below that: below the face (nearest x is 0).
  const double p2[3] = {0.125, 1, 1};
  spl_boxdist(box, p2, tol, r, st);
  EXPECT_EQ(r[2], 0.0);
  EXPECT_EQ(r[0], 0.125);
  // Exactly tol above the upper face: inside; further above: above.
  const double p3[3] = {1.25, 1, 1}, p4[3] = {1.5, 1, 1};
  spl_boxdist(box, p3, tol, r, st);
  EXPECT_EQ(r[2], 1.25);
  EXPECT_EQ(r[0], 0.0);
  spl_boxdist(box, p4, tol, r, st);
  EXPECT_EQ(r[2], 1.0);
  EXPECT_EQ(r[5], 0.0);
  // A box narrower than tol, the point above it: the farthest coordinate is the lower face.
  const double thin[6] = {0, 0, 0, 0.125, 2, 3}, p5[3] = {0.5, 1, 1};
  spl_boxdist(thin, p5, tol, r, st);
  EXPECT_EQ(r[5], 0.0);
  // Centred between two faces: the upper face is the farthest.
  const double p6[3] = {0.5, 1, 1.5};
  spl_boxdist(box, p6, tol, r, st);
  EXPECT_EQ(r[6], 2.0);
  EXPECT_EQ(r[7], 3.0);
  // spl_facefar with an axis code outside 1 .. 3.
  double res[4] = {-9, -9, -9, -9};
  const double ranges[4] = {0, 0, 1, 1};
  st = 0;
  spl_facefar(4, ranges, 0.0, p6, tol, res, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(res[0], -9.0);
  spl_facefar(2, ranges, 5.0, p6, tol, res, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(res[2], 5.0);
}

// A straight polyline of order 2 from a to b over [0, 1].
std::vector<int32_t> line(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> p = a;
  p.insert(p.end(), b.begin(), b.end());
  return inline_curve(2, 0, 3, {0, 0, 1, 1}, p);
}

// A circular arc of angle th in the xy plane as one rational quadratic span over [0, 1].
std::vector<int32_t> arc(double th) {
  const double w = std::cos(th / 2);
  return inline_curve(3, 2, 4, {0, 0, 0, 1, 1, 1},
                      {1, 0, 0, 1, 1, std::tan(th / 2), 0, w, std::cos(th), std::sin(th), 0, 1});
}

struct Segs {
  std::vector<double> list;
  int32_t count = -1;
};
Segs flatsegs(const std::vector<int32_t>& h, int32_t mode, double t0, double t1, int32_t room,
              EVALSTATE& cache) {
  Segs s;
  cache = EVALSTATE{};  // inline curves share their holder words: no cached span carries over
  s.list.assign(12 * 64, -99.0);
  int32_t st = -9;
  spl_flatsegs(mode, h.data(), t0, t1, 3, s.list.data(), s.count, cache, st, room);
  EXPECT_EQ(st, 0);
  // Contiguous, in order, from t0 exactly to t1 exactly.
  if (s.count > 0) {
    EXPECT_EQ(s.list[0], t0);
    EXPECT_EQ(s.list[static_cast<std::size_t>(12 * (s.count - 1) + 1)], t1);
  }
  for (int32_t i = 1; i < s.count; ++i)
    EXPECT_EQ(s.list[static_cast<std::size_t>(12 * i)], s.list[static_cast<std::size_t>(12 * i - 11)]);
  for (std::size_t i = static_cast<std::size_t>(12 * std::min(s.count, room)); i < s.list.size(); ++i)
    EXPECT_EQ(s.list[i], -99.0) << "written past the room";
  return s;
}

TEST_F(SplNear, FlatsegsStraightArcsAndShortChords) {
  const std::vector<int32_t> l = line({0, 0, 0}, {4, 0, 0});
  Segs s = flatsegs(l, 0, 0, 1, 41, cache);
  ASSERT_EQ(s.count, 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(s.list[static_cast<std::size_t>(12 * i + 11)], 1.0, 1e-14);
  EXPECT_EQ(s.list[8], 0.5) << "middle point x of the first segment";
  s = flatsegs(l, 2, 0, 1, 41, cache);
  ASSERT_EQ(s.count, 2);
  EXPECT_NEAR(s.list[11], 2.0, 1e-14);
  // (t1 - t0) / 4 not exact: the last segment still ends at t1.
  flatsegs(l, 0, 0.1, 0.7, 41, cache);
  // An arc: two pieces of 70 degrees are flat, two of 85 degrees are split once more (the
  // parameter's middle of a rational piece is near, not at, its angle's middle).
  EXPECT_EQ(flatsegs(arc(140 * M_PI / 180), 2, 0, 1, 41, cache).count, 2);
  EXPECT_EQ(flatsegs(arc(170 * M_PI / 180), 2, 0, 1, 41, cache).count, 4);
  // A chord below the tolerance: one segment with the middle point, a closed loop too.
  const std::vector<int32_t> loop =
      inline_curve(2, 0, 3, {0, 0, 1, 2, 3, 4, 4}, {1, -1, 0, 1, 1, 0, -1, 1, 0, -1, -1, 0, 1, -1, 0});
  s = flatsegs(loop, 0, 0, 4, 41, cache);
  ASSERT_EQ(s.count, 1);
  EXPECT_EQ(s.list[8], -1.0);
  EXPECT_EQ(s.list[9], 1.0);
  s = flatsegs(l, 0, 0.5, 0.5 + 1e-10, 41, cache);
  ASSERT_EQ(s.count, 1);
}

TEST_F(SplNear, FlatsegsStayWithinTheirRoom) {
  // A polygonal helix of 60 spans (over eleven turns) over one interval needs more than 41 segments.
  std::vector<double> knots = {0}, pts;
  for (int32_t i = 0; i <= 60; ++i) {
    knots.push_back(i);
    pts.insert(pts.end(), {std::cos(1.2 * i), std::sin(1.2 * i), 0.05 * i});
  }
  knots.push_back(60);
  const std::vector<int32_t> z = inline_curve(2, 0, 3, knots, pts);
  for (int32_t room : {41, 10, 4, 1}) {
    Segs s = flatsegs(z, 0, 0, 60, room, cache);
    EXPECT_GE(s.count, 1);
    EXPECT_LE(s.count, room);
  }
  EXPECT_GT(flatsegs(z, 0, 0, 60, 64, cache).count, 41);
}

// Distance from q of the curve at t, with the curve evaluated by the evaluator.
long double dist_at(const std::vector<int32_t>& h, const double* q, double t, EVALSTATE& cache) {
  cache = EVALSTATE{};
  double v[3];
  int32_t od = 0;
  bsp_evalpt(h.data(), 1, t, od, v, cache);
  long double s = 0;
  for (int32_t c = 0; c < 3; ++c) s += (static_cast<long double>(v[c]) - q[c]) * (v[c] - q[c]);
  return std::sqrt(s);
}

// Global minimum (sign 1) or maximum (sign -1) of the distance over [a, b]: dense sampling
// refined by golden-section search.
std::pair<double, double> extreme(const std::vector<int32_t>& h, const double* q, double a, double b,
                                  int32_t sign, EVALSTATE& cache) {
  const int32_t n = 2000;
  int32_t bi = 0;
  long double bv = 1e300L;
  for (int32_t i = 0; i <= n; ++i) {
    const long double v = sign * dist_at(h, q, a + (b - a) * i / n, cache);
    if (v < bv) bv = v, bi = i;
  }
  long double lo = a + (b - a) * std::max(bi - 1, 0) / n, hi = a + (b - a) * std::min(bi + 1, n) / n;
  const long double g = (std::sqrt(5.0L) - 1) / 2;
  for (int32_t it = 0; it < 200; ++it) {
    const long double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    if (sign * dist_at(h, q, static_cast<double>(x1), cache) < sign * dist_at(h, q, static_cast<double>(x2), cache))
      hi = x2;
    else
      lo = x1;
  }
  const double t = static_cast<double>((lo + hi) / 2);
  return {t, static_cast<double>(dist_at(h, q, t, cache))};
}

struct Ext {
  int32_t count = 0, found = 0, status = -9;
  double best = 0;
  std::vector<double> t, pts, der;
};
Ext spanext(int32_t mode, const std::vector<int32_t>& h, double ta, double tb, const double* q,
            int32_t cap, double best, EVALSTATE& cache, double tola = 1e-9, double tolb = 1e-10) {
  Ext e;
  cache = EVALSTATE{};  // inline curves share their holder words: no cached span carries over
  e.best = best;
  e.t.assign(static_cast<std::size_t>(cap) + 1, -99.0);
  e.pts.assign(3 * static_cast<std::size_t>(cap) + 3, -99.0);
  e.der = e.pts;
  spl_spanext(mode, h.data(), ta, tb, q, cap, tola, tolb, cache, nullptr, 0, e.count, e.t.data(),
              e.best, 3, e.pts.data(), e.der.data(), e.found, e.status);
  EXPECT_EQ(e.t[static_cast<std::size_t>(cap)], -99.0) << "written past the capacity";
  return e;
}

TEST_F(SplNear, SpanextOnRandomCubicsAgainstSampling) {
  std::mt19937 rng(137);
  std::uniform_real_distribution<double> co(-2.0, 2.0);
  for (int32_t trial = 0; trial < 40; ++trial) {
    std::vector<double> p;
    for (int32_t i = 0; i < 12; ++i) p.push_back(co(rng));
    const std::vector<int32_t> h = inline_curve(4, 0, 3, {0, 0, 0, 0, 1, 1, 1, 1}, p);
    const double q[3] = {co(rng), co(rng), co(rng)};
    for (int32_t mode : {1, 2}) {
      const auto [t, d] = extreme(h, q, 0, 1, mode == 1 ? 1 : -1, cache);
      const Ext e = spanext(mode, h, 0, 1, q, 8, mode == 1 ? 1e16 : 1e-16, cache);
      EXPECT_EQ(e.status, 0);
      ASSERT_GE(e.count, 1) << trial;
      EXPECT_EQ(e.found, 1);
      EXPECT_NEAR(e.best, d, 1e-9) << trial << " mode " << mode;
      bool near = false;
      for (int32_t j = 0; j < e.count; ++j) near = near || std::fabs(e.t[static_cast<std::size_t>(j)] - t) < 1e-4;
      EXPECT_TRUE(near) << trial << " mode " << mode << " t " << t;
    }
    // Mode 100: every stationary point of the distance, each where its derivative vanishes.
    const Ext all = spanext(100, h, 0, 1, q, 16, 0.0, cache);
    for (int32_t j = 0; j < all.count; ++j) {
      const double tj = all.t[static_cast<std::size_t>(j)];
      const double* c = all.pts.data() + 3 * j;
      const double* dv = all.der.data() + 3 * j;
      double g = 0;
      for (int32_t k = 0; k < 3; ++k) g += dv[k] * (c[k] - q[k]);
      EXPECT_NEAR(g / static_cast<double>(dist_at(h, q, tj, cache)), 0.0, 1e-8) << trial;
    }
  }
}

TEST_F(SplNear, SpanextEndsTiesAndCapacity) {
  // Q on the curve: a distance below tolA.
  const std::vector<int32_t> l = line({0, 0, 0}, {4, 0, 0});
  const double on[3] = {1.3, 0, 0};
  Ext e = spanext(1, l, 0, 1, on, 4, 1e16, cache, 1e-5);
  ASSERT_GE(e.count, 1);
  EXPECT_LT(e.best, 1e-5);
  // A stationary point at an inner segment boundary (0.5 of the four) is recorded twice.
  const double mid[3] = {2, 1, 0};
  e = spanext(1, l, 0, 1, mid, 4, 1e16, cache);
  ASSERT_EQ(e.count, 2);
  EXPECT_EQ(e.t[0], 0.5);
  EXPECT_EQ(e.t[1], 0.5);
  EXPECT_EQ(e.best, 1.0);
  // The capacity: one entry kept, status 21.
  e = spanext(1, l, 0, 1, mid, 1, 1e16, cache);
  EXPECT_EQ(e.count, 1);
  EXPECT_EQ(e.status, 21);
  // Equal ends in mode 1 nearer than the inside: only tb is kept.
  const std::vector<int32_t> v = inline_curve(2, 0, 3, {0, 0, 1, 2, 2}, {-1, 0, 0, 0, 2, 0, 1, 0, 0});
  const double below[3] = {0, -1, 0};
  e = spanext(1, v, 0, 2, below, 4, 1e16, cache);
  ASSERT_EQ(e.count, 1);
  EXPECT_EQ(e.t[0], 2.0);
  // Mode 2: an end exactly as far as the best so far replaces the list.
  const double side[3] = {0, 1, 0};
  e = spanext(2, l, 0, 1, side, 4, std::sqrt(17.0), cache);
  ASSERT_EQ(e.count, 1);
  EXPECT_EQ(e.t[0], 1.0);
  EXPECT_EQ(e.found, 1);
  // A best that every point misses: nothing recorded.
  e = spanext(1, l, 0, 1, side, 4, 0.5, cache);
  EXPECT_EQ(e.count, 0);
  EXPECT_EQ(e.found, 0);
}

TEST_F(SplNear, DistrootBracketAndConvergence) {
  const std::vector<int32_t> l = line({0, 0, 0}, {4, 0, 0});
  const double q[3] = {1.3, 2, 0};
  // A bracket shorter than 2 tolB: the values at ta, status 3.
  const double seg[2] = {0.25, 0.25 + 1e-12};
  double fa = -1, fb = 1, t = -9, pt[3], der[3], d = -9;
  int32_t st = -9;
  spl_distroot(seg, fa, fb, q, 3, l.data(), 1e-9, 1e-10, cache, t, pt, der, d, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(t, 0.25);
  EXPECT_EQ(pt[0], 1.0);
  EXPECT_NEAR(d, std::hypot(0.3, 2.0), 1e-15);
  // A bracket around the foot of q at 1.3 / 4.
  const double wide[2] = {0.25, 0.5};
  fa = -4 * 0.3 / std::hypot(0.3, 2.0);
  fb = 4 * 0.7 / std::hypot(0.7, 2.0);
  spl_distroot(wide, fa, fb, q, 3, l.data(), 1e-9, 1e-10, cache, t, pt, der, d, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(t, 0.325, 1e-9);
  EXPECT_NEAR(d, 2.0, 1e-12);
}

TEST_F(SplNear, DerivativeCurvesAndDeBoor) {
  // The cubic Bezier span: derivative points 3 (P2 - P1), 3 (P3 - P2), 3 (P4 - P3).
  double p[12] = {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 2};
  const double orig[12] = {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 2};
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  spl_dcrvpts(1, 4, 3, knots, p);
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(p[3 * j + c], 3 * (orig[3 * (j + 1) + c] - orig[3 * j + c]));
  // spl_evdcrv equals the evaluator on every span of random splines with inner knots.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> co(-1.0, 1.0), at(0.0, 1.0);
  std::vector<double> cp;
  for (int32_t i = 0; i < 7 * 3; ++i) cp.push_back(co(rng));
  const std::vector<int32_t> h = inline_curve(4, 0, 3, {0, 0, 0, 0, 0.3, 0.5, 0.5, 1, 1, 1, 1}, cp);
  for (int32_t s = 1; s <= 4; ++s) {
    double kw[9], pw[7 * 3], work[7 * 3];
    int32_t prev = 0, got = 0;
    spl_getdata(h.data(), s, prev, got, kw, pw);
    if (got < 4) continue;  // the empty span between the double knots
    const double lo = kw[2], hi = kw[3];
    const double t = lo + (hi - lo) * at(rng);
    spl_evdcrv(4, 3, t, kw, pw, work);
    double v[3];
    int32_t od = 0;
    bsp_evalpt(h.data(), 1, t, od, v, cache);
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(work[c], v[c], 1e-13) << s;
    // bsp_deboor in place under its second name.
    spl_deboor(4, 3, t, kw, pw);
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(pw[c], work[c]);
  }
}

}  // namespace

// The span root search and the crossings of planar curves with axis-parallel lines.
#include "curves/surfaces/splroot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "curves/curvemodel_fixture.h"
#include "curves/splrec.h"
#include "curves/digest_support.h"
#include "curves/splrec_support.h"

namespace {

using Vec = std::vector<double>;

struct Root {
  int32_t status = 9;
  double s = -1, p[2] = {-1, -1}, d[2] = {-1, -1};
};

Root root(int32_t j, int32_t r, int32_t k, const Vec& poly, double c) {
  Root o;
  double table[24 * 24];
  spl_spanroot(j, 0.0, 1.0, r, k, poly.data(), 0, 1.0, 1e-7, 1e-8, 20, c, o.status, o.s, o.p, o.d, table);
  return o;
}

TEST(SplSpanRoot, Table) {
  Root a = root(1, 2, 2, {0, 0, 1, 2}, 0.25);
  EXPECT_EQ(a.status, 2);
  EXPECT_NEAR(a.s, 0.25, 1e-15);
  EXPECT_NEAR(a.p[0], 0.25, 1e-15);
  EXPECT_NEAR(a.p[1], 0.5, 1e-15);
  EXPECT_NEAR(a.d[0], 1.0, 1e-15);
  EXPECT_NEAR(a.d[1], 2.0, 1e-15);
  // c at the first control point: at a at once.
  Root b = root(2, 2, 3, {0, 0.5, 1, 2, 2, 1}, 0.5);
  EXPECT_EQ(b.status, 2);
  EXPECT_EQ(b.s, 0.0);
  // A monotone span missing c: no root, no outputs.
  Root m = root(1, 2, 2, {0, 0, 1, 2}, 5.0);
  EXPECT_EQ(m.status, -1);
  EXPECT_EQ(m.s, -1.0);
  // u rises and falls below c at both ends: the extremum (s = 0.5) is searched.
  Root e = root(1, 2, 3, {0, 0, 1, 1, 0, 2}, 0.75);
  EXPECT_TRUE(e.status == 2 || e.status == 1) << e.status;
  EXPECT_NEAR(e.s, 0.5, 1e-7);
  EXPECT_NEAR(e.p[0], 0.5, 1e-12);
  // A vanishing weight, and r other than 2 or 3.
  EXPECT_EQ(root(1, 3, 2, {0, 0, 0, 1, 2, 1}, 0.5).status, -4);
  EXPECT_EQ(root(1, 4, 2, {0, 0, 0, 1, 1, 2, 1, 1}, 0.5).status, -50);
  // Rational (u w, v w, w): the line (0, 0) to (1, 1) with weights 1 and 2 reaches u = 0.5
  // at s = 1/3.
  Root w = root(1, 3, 2, {0, 0, 1, 2, 2, 2}, 0.5);
  EXPECT_TRUE(w.status == 2 || w.status == 1);
  EXPECT_NEAR(w.s, 1.0 / 3, 1e-7);
  EXPECT_NEAR(w.p[0], 0.5, 1e-8);
  EXPECT_NEAR(w.p[1], 0.5, 1e-8);
}

// X(s) - c in long double for a polynomial cubic polygon's u.
long double ucubic(const Vec& p, long double s) {
  const long double y = 1 - s;
  return y * y * y * p[0] + 3 * y * y * s * p[2] + 3 * y * s * s * p[4] + s * s * s * p[6];
}

TEST(SplSpanRoot, RandomCubicsAgainstBisection) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> co(-1, 1);
  int32_t tested = 0;
  for (int n = 0; n < 200; ++n) {
    Vec p(8);
    for (double& v : p) v = co(rng);
    const double c = 0.3 * co(rng);
    if ((ucubic(p, 0) - c) * (ucubic(p, 1) - c) >= 0) continue;
    // Every root by scanning and bisection.
    std::vector<long double> roots;
    for (int q = 0; q < 2000; ++q) {
      long double a = q / 2000.0L, b = (q + 1) / 2000.0L;
      if ((ucubic(p, a) - c) * (ucubic(p, b) - c) > 0) continue;
      for (int it = 0; it < 80; ++it) {
        const long double m = (a + b) / 2;
        if ((ucubic(p, a) - c) * (ucubic(p, m) - c) <= 0) b = m;
        else a = m;
      }
      roots.push_back((a + b) / 2);
    }
    Root r = root(1, 2, 4, p, c);
    ASSERT_TRUE(r.status == 1 || r.status == 2 || r.status == 3) << r.status;
    if (r.status == 3) continue;
    ++tested;
    long double best = 1;
    for (long double x : roots) best = std::min(best, std::fabs(x - r.s));
    EXPECT_LT(static_cast<double>(best), 1e-6) << n;
    // Within the bracket width (1e-7) times the slope.
    EXPECT_LT(std::fabs(static_cast<double>(ucubic(p, r.s)) - c), 1e-6);
  }
  EXPECT_GT(tested, 50);
}

struct Cross {
  int32_t count = -1, ends = -1, status = -1;
  Vec rec = Vec(4 * 16, -9.0), t = Vec(16, -9.0);
  std::vector<int16_t> type = std::vector<int16_t>(16, -9);
  std::vector<int32_t> on = std::vector<int32_t>(16, -9);
};

Cross cross(const std::vector<int32_t>& crv, int32_t lk, double c, double lo, double hi, int32_t code,
            int32_t cap = 16) {
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(crv.data(), k, kind, dim, n);
  Cross o;
  Vec st(15 * 12), hs(15 * 12);
  spl_linecross(crv.data(), lk, c, lo, hi, k, kind, dim, st.data(), hs.data(), code, cap, o.count,
                o.rec.data(), o.t.data(), o.type.data(), o.ends, o.on.data(), o.status);
  return o;
}

class SplLineCross : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

TEST_F(SplLineCross, EdgesCubicsLinesAndRays) {
  const auto edge = inline_curve(2, 0, 2, {0, 0, 1, 1}, {0, 0, 2, 2});
  Cross a = cross(edge, 1, 1.0, 0, 0, 0);
  EXPECT_EQ(a.status, 0);
  ASSERT_EQ(a.count, 1);
  EXPECT_NEAR(a.rec[0], 1.0, 1e-12);
  EXPECT_NEAR(a.rec[1], 1.0, 1e-12);
  EXPECT_NEAR(a.rec[2], 2.0, 1e-12);
  EXPECT_NEAR(a.rec[3], 2.0, 1e-12);
  EXPECT_NEAR(a.t[0], 0.5, 1e-12);
  EXPECT_EQ(a.type[0], 0);
  EXPECT_EQ(a.on[0], 0);
  EXPECT_EQ(a.ends, 0);
  Cross z = cross(edge, 1, 0.0, 0, 0, 0);
  ASSERT_EQ(z.count, 1);
  EXPECT_EQ(z.type[0], 1);
  EXPECT_EQ(z.ends, 1);
  // The rays: the crossing at v = 1 is kept by the halves that hold it.
  EXPECT_EQ(cross(edge, 1, 1.0, 0, 0.5, 1).count, 0);
  EXPECT_EQ(cross(edge, 1, 1.0, 0, 1.5, 1).count, 1);
  EXPECT_EQ(cross(edge, 1, 1.0, 1.5, 0, 2).count, 0);
  EXPECT_EQ(cross(edge, 1, 1.0, 0.5, 0, 2).count, 1);
  EXPECT_EQ(cross(edge, 2, 1.0, 0, 0.5, 3).count, 0);
  EXPECT_EQ(cross(edge, 2, 1.0, 0, 1.5, 3).count, 1);
  EXPECT_EQ(cross(edge, 2, 1.0, 1.5, 0, 4).count, 0);
  EXPECT_EQ(cross(edge, 2, 1.0, 0.5, 0, 4).count, 1);
  // A cubic crossing u = 0 three times; the capacity.
  const auto s3 = inline_curve(4, 0, 2, {0, 0, 0, 0, 1, 1, 1, 1}, {-1, 0, 3, 1.0 / 3, -3, 2.0 / 3, 1, 1});
  Cross three = cross(s3, 1, 0.0, 0, 0, 0);
  EXPECT_EQ(three.status, 0);
  ASSERT_EQ(three.count, 3);
  std::vector<double> ts(three.t.begin(), three.t.begin() + 3);
  std::sort(ts.begin(), ts.end());
  EXPECT_NEAR(ts[1], 0.5, 1e-7);
  for (int32_t q = 0; q < 3; ++q) EXPECT_NEAR(three.rec[static_cast<std::size_t>(4 * q)], 0.0, 1e-7);
  Cross capped = cross(s3, 1, 0.0, 0, 0, 0, 2);
  EXPECT_EQ(capped.status, 1);
  EXPECT_EQ(capped.count, 2);
  EXPECT_EQ(capped.rec[8], -9.0);  // nothing past the capacity
  // An edge on the line: its two ends, marked; on a ray, the ray's start for the end off it.
  const auto on = inline_curve(2, 0, 2, {0, 0, 1, 1}, {1, 0, 1, 2});
  Cross both = cross(on, 1, 1.0, 0, 0, 0);
  ASSERT_EQ(both.count, 2);
  EXPECT_EQ(both.on[0], 1);
  EXPECT_EQ(both.on[1], 1);
  EXPECT_EQ(both.ends, 2);
  Cross half = cross(on, 1, 1.0, 0, 1.0, 1);
  ASSERT_EQ(half.count, 2);
  EXPECT_NEAR(half.rec[1], 0.0, 1e-12);
  EXPECT_NEAR(half.rec[5], 1.0, 1e-8);
  EXPECT_NEAR(half.t[1], 0.5, 1e-8);
  EXPECT_EQ(cross(on, 1, 1.0, 5.0, 0, 2).count, 0);
  // A rational quadratic is taken; a rational cubic and an order above 4 are not.
  const auto rq = inline_curve(3, 2, 3, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1, 1, 2, 2, 0, 1});
  Cross q = cross(rq, 1, 1.0, 0, 0, 0);
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.count, 1);
  const auto rc = inline_curve(4, 2, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 2, 2, 0, 1, 3, 1, 1});
  EXPECT_EQ(cross(rc, 1, 1.0, 0, 0, 0).status, 2);
  const auto o5 = inline_curve(5, 0, 2, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 2, 0, 3, 1, 4, 0});
  EXPECT_EQ(cross(o5, 1, 1.0, 0, 0, 0).status, 2);
}

TEST_F(SplLineCross, DeepPiecesNeverOverrunTheStacks) {
  // A cubic with a double crossing squeezed near s = 0.5: halving cannot separate it within
  // 15 levels; the last level solves it as one piece.
  const double e = 1e-9;
  const auto tight = inline_curve(4, 0, 2, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 0, -1 - e, 1.0 / 3, -1 - e, 2.0 / 3, 1, 1});
  int32_t k = 4, kind = 0, dim = 2;
  Vec st(15 * 8 + 16, 7.0), hs(15 * 8 + 16, 7.0);
  Cross o;
  spl_linecross(tight.data(), 1, -0.5, 0, 0, k, kind, dim, st.data(), hs.data(), 0, 16, o.count,
                o.rec.data(), o.t.data(), o.type.data(), o.ends, o.on.data(), o.status);
  EXPECT_EQ(o.status, 0);  // the touching pair counts as none or as two, never as one
  EXPECT_NE(o.count, 1);
  for (std::size_t q = 15 * 8; q < st.size(); ++q) {
    EXPECT_EQ(st[q], 7.0);
    EXPECT_EQ(hs[q], 7.0);
  }
}

}  // namespace

namespace raytest {

using Vec = std::vector<double>;

// Boundaries of straight edges (order-2 curves over [0, 1]) as elements of a model.
class SplRayCross : public CurveModel {
 protected:
  int32_t edge(double u0, double v0, double u1, double v1) {
    std::vector<int32_t> hold(SH_REC, 0);
    const Vec t = {0, 0, 1, 1}, p = {u0, v0, u1, v1};
    int32_t st = -1;
    crv_new15100(-12, hold.data(), 2, 0, 2, 2, t.data(), p.data(), st);
    EXPECT_EQ(st, 0);
    made.push_back(hold);
    return hold[SH_OFF];
  }
  // The polygon's edges in order, edge i stored from its far end when reversed[i].
  std::vector<int32_t> polygon(const std::vector<std::pair<double, double>>& pts,
                               const std::vector<bool>& reversed = {}) {
    std::vector<int32_t> offs;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      auto a = pts[i];
      auto b = pts[(i + 1) % pts.size()];
      if (i < reversed.size() && reversed[i]) std::swap(a, b);
      offs.push_back(edge(a.first, a.second, b.first, b.second));
    }
    return offs;
  }
  int32_t crossings(const std::vector<int32_t>& offs, double us, double vs, double ue, double ve,
                    int32_t code, int32_t* status = nullptr) {
    Vec rec(4 * 100);
    int32_t count = -1, st = -1;
    spl_raycross(h, offs.data(), static_cast<int32_t>(offs.size()), us, vs, ue, ve, code, 100, count,
                 rec.data(), st);
    if (status) *status = st;
    else EXPECT_EQ(st, 0);
    return count;
  }
  void TearDown() override {
    for (auto& m : made) drop(m.data());
    EXPECT_EQ(checked(), "");
  }
  std::vector<std::vector<int32_t>> made;
};

TEST_F(SplRayCross, VerticesTouchesAndEdgesOnTheRay) {
  const auto square = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(crossings(square, 0.5, 0.5, 0.5, -1.0, 1), 1);
  const auto diamond = polygon({{1, 0}, {2, 1}, {1, 2}, {0, 1}});
  EXPECT_EQ(crossings(diamond, 1, 1, 3, 1, 4), 1);
  const auto touch = polygon({{0, 1}, {1, 0}, {2, 1}, {1, 3}});
  EXPECT_EQ(crossings(touch, 3, 0, -1, 0, 3), 0);
  const auto step = polygon({{0, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 2}, {0, 2}});
  EXPECT_EQ(crossings(step, 1, 1, 4, 1, 4), 1);
  int32_t st = 0;
  crossings(square, 0.5, 0.5, 1.0, 1.0, 0, &st);
  EXPECT_EQ(st, 3);
  // On the boundary: a domain corner that is a vertex, and a point on a side.
  const double dom[4] = {0, 0, 1, 1}, box[4] = {-0.5, -0.5, 1.5, 1.5};
  int32_t fail = -1;
  EXPECT_EQ(spl_nearbound(0, 0, 1, 1, h, square.data(), 4, dom, box, fail), 1);
  EXPECT_EQ(spl_nearbound(0.5, 0, 0, 1, h, square.data(), 4, dom, box, fail), 1);
  EXPECT_EQ(fail, 0);
  const auto inner = polygon({{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}});
  EXPECT_EQ(spl_rayedge(0.5, 0, 0, 1, h, inner.data(), 4, box, dom, fail), 0);
  double a[2], b[2];
  std::vector<int32_t> first(SH_REC, 0);
  first[SH_HDL] = h, first[SH_OFF] = square[1];
  spl_crvends(first.data(), a, b);
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(b[1], 1.0);
}

// Even-odd parity of a polygon by the half-open rule (exact for straight edges).
bool inside(const std::vector<std::pair<double, double>>& P, double u, double v) {
  bool in = false;
  for (std::size_t i = 0, j = P.size() - 1; i < P.size(); j = i++) {
    const auto& a = P[i];
    const auto& b = P[j];
    if ((a.second > v) != (b.second > v) &&
        u < (b.first - a.first) * (v - a.second) / (b.second - a.second) + a.first)
      in = !in;
  }
  return in;
}
double segdist(std::pair<double, double> a, std::pair<double, double> b, double u, double v) {
  const double du = b.first - a.first, dv = b.second - a.second;
  const double l = std::clamp(((u - a.first) * du + (v - a.second) * dv) / (du * du + dv * dv), 0.0, 1.0);
  return std::hypot(a.first + l * du - u, a.second + l * dv - v);
}

TEST_F(SplRayCross, ParityAgreesWithEvenOddThroughVertices) {
  std::mt19937 rng(31);
  std::uniform_int_distribution<int> rad(2, 6);
  int32_t tested = 0;
  for (int n = 0; n < 12; ++n) {
    const int m = 5 + n % 6;
    std::vector<std::pair<double, double>> P;
    for (int i = 0; i < m; ++i) {
      const double th = 2 * M_PI * i / m, r = rad(rng);
      const std::pair<double, double> q{std::round(8 + r * std::cos(th)), std::round(8 + r * std::sin(th))};
      if (P.empty() || q != P.back()) P.push_back(q);
    }
    if (P.front() == P.back()) P.pop_back();
    if (P.size() < 3) continue;
    const auto offs = polygon(P);
    // Points on the vertices' rows (rays through vertices) and between them.
    for (int iu = 0; iu <= 32; ++iu)
      for (int iv = 0; iv <= 32; ++iv) {
        const double u = iu * 0.5 + 0.25, v = iv * 0.5;
        bool near = false;
        for (std::size_t i = 0; i < P.size(); ++i)
          if (segdist(P[i], P[(i + 1) % P.size()], u, v) < 1e-9) near = true;
        if (near) continue;
        int32_t st = 0;
        const int32_t c = crossings(offs, u, v, 20.0, v, 4, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(c % 2 == 1, inside(P, u, v)) << n << " at " << u << ", " << v;
        ++tested;
      }
  }
  EXPECT_GT(tested, 5000);
}

// The same parity whichever way each edge is stored: rays through vertices where two
// edges both start or both end, rays grazing a vertex, and rays along edges, horizontal
// and vertical, towards either end.
TEST_F(SplRayCross, ParityHoldsWhateverWayTheEdgesAreStored) {
  std::mt19937 rng(181);
  std::uniform_int_distribution<int> rad(2, 6), coin(0, 1);
  // The diamond and the step with their first edge reversed, then random polygons with
  // random edges reversed.
  std::vector<std::vector<std::pair<double, double>>> polys = {
      {{4, 1}, {7, 4}, {4, 7}, {1, 4}},
      {{1, 1}, {7, 1}, {7, 3}, {5, 3}, {5, 5}, {1, 5}},
  };
  for (int n = 0; n < 10; ++n) {
    const int m = 5 + n % 6;
    std::vector<std::pair<double, double>> P;
    for (int i = 0; i < m; ++i) {
      const double th = 2 * M_PI * i / m, r = rad(rng);
      const std::pair<double, double> q{std::round(8 + r * std::cos(th)),
                                        std::round(8 + r * std::sin(th))};
      if (P.empty() || q != P.back()) P.push_back(q);
    }
    if (P.front() == P.back()) P.pop_back();
    if (P.size() >= 3) polys.push_back(P);
  }
  int32_t through = 0;
  for (std::size_t k = 0; k < polys.size(); ++k) {
    const auto& P = polys[k];
    std::vector<bool> rev(P.size(), false);
    if (k < 2) {
      rev[0] = true;
    } else {
      for (std::size_t i = 0; i < P.size(); ++i) rev[i] = coin(rng) == 1;
    }
    const auto offs = polygon(P, rev);
    for (int iu = 0; iu <= 32; ++iu)
      for (int iv = 0; iv <= 32; ++iv)
        for (int dir = 0; dir < 4; ++dir) {
          // Horizontal rays on the vertices' rows, vertical ones on their columns.
          const bool horizontal = dir < 2;
          const double u = horizontal ? iu * 0.5 + 0.25 : iu * 0.5;
          const double v = horizontal ? iv * 0.5 : iv * 0.5 + 0.25;
          bool on = false;
          for (std::size_t i = 0; i < P.size(); ++i)
            if (segdist(P[i], P[(i + 1) % P.size()], u, v) < 1e-9) on = true;
          if (on) continue;
          const double ue = horizontal ? (dir == 0 ? 20.0 : -4.0) : u;
          const double ve = horizontal ? v : (dir == 2 ? 20.0 : -4.0);
          const int32_t code = dir == 0 ? 4 : dir == 1 ? 3 : dir == 2 ? 2 : 1;
          bool vertex = false;
          for (const auto& q : P)
            if (horizontal ? q.second == v && (ue - u) * (q.first - u) > 0
                           : q.first == u && (ve - v) * (q.second - v) > 0)
              vertex = true;
          int32_t st = 0;
          const int32_t c = crossings(offs, u, v, ue, ve, code, &st);
          ASSERT_EQ(st, 0) << k << " at " << u << ", " << v << " code " << code;
          EXPECT_EQ(c % 2 == 1, inside(P, u, v))
              << "polygon " << k << " at " << u << ", " << v << " code " << code;
          if (vertex) ++through;
        }
  }
  EXPECT_GT(through, 1000) << "rays through vertices";
}

}  // namespace raytest

namespace raytest {

// Every output word of the crossings, for boundaries of cubic Bezier pieces, cubic and
// quadratic B-splines of several spans, rational quadratics and straight edges, rays of
// each code through their vertices, along their edges and past them, against digests
// recorded before curves far from the line were passed over.
class SplCrossDigest : public SplRayCross {
 protected:
  int32_t curve(int32_t k, int32_t kind, int32_t dim, const Vec& t, const Vec& p) {
    std::vector<int32_t> hold(SH_REC, 0);
    int32_t st = -1;
    crv_new15100(-12, hold.data(), k, kind, dim, static_cast<int32_t>(p.size()) / dim, t.data(),
                 p.data(), st);
    EXPECT_EQ(st, 0);
    made.push_back(hold);
    return hold[SH_OFF];
  }
};

TEST_F(SplCrossDigest, OutputsKeptForEveryCurveKindAndRay) {
  std::vector<int32_t> offs;
  // A closed chain of cubic Bezier pieces about (4, 4), its joints on whole numbers.
  const std::vector<std::pair<double, double>> joint = {{2, 2}, {6, 2}, {7, 4}, {6, 6}, {3, 6}, {1, 4}};
  for (std::size_t i = 0; i < joint.size(); ++i) {
    const auto a = joint[i], b = joint[(i + 1) % joint.size()];
    const double bulge = i % 2 == 0 ? 0.6 : -0.4;
    const double du = b.first - a.first, dv = b.second - a.second;
    Vec p = {a.first, a.second, a.first + du / 3 - bulge * dv, a.second + dv / 3 + bulge * du,
             a.first + 2 * du / 3 - bulge * dv, a.second + 2 * dv / 3 + bulge * du, b.first, b.second};
    if (i == 2) p = {b.first, b.second, p[4], p[5], p[2], p[3], a.first, a.second};  // stored backwards
    offs.push_back(curve(4, 0, 2, {0, 0, 0, 0, 1, 1, 1, 1}, p));
  }
  // Open curves across the same ground: a cubic and a quadratic B-spline of several spans,
  // a rational quadratic and an edge on the line v = 3.
  offs.push_back(curve(4, 0, 2, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3},
                       {0.5, 1, 2, 5, 3.5, 0.5, 5, 7, 6.5, 1, 8, 4}));
  offs.push_back(curve(3, 0, 2, {0, 0, 0, 0.5, 1.5, 2, 2, 2}, {1, 7, 3, 3, 4, 7.5, 5.5, 3, 7.5, 6}));
  offs.push_back(curve(3, 1, 3, {0, 0, 0, 1, 1, 1}, {2, 1, 1, 4 * 0.7, 5 * 0.7, 0.7, 6, 1, 1}));
  offs.push_back(curve(2, 0, 2, {0, 0, 1, 1}, {1, 3, 6, 3}));
  const int32_t n = static_cast<int32_t>(offs.size());
  Digest g;
  for (int iu = 0; iu <= 18; ++iu)
    for (int iv = 0; iv <= 18; ++iv)
      for (int dir = 0; dir < 6; ++dir) {
        const bool horizontal = dir < 2 || dir == 4;
        const double u = iu * 0.5, v = iv * 0.5;
        const double ue = horizontal ? (dir == 0 ? 12.0 : dir == 1 ? -3.0 : 12.0) : u;
        const double ve = horizontal ? v : (dir == 2 ? 12.0 : -3.0);
        const int32_t code = dir == 0 ? 4 : dir == 1 ? 3 : dir == 2 ? 2 : dir == 3 ? 1 : 0;
        Vec rec(4 * 100, -9.0);
        int32_t count = -1, st = -1;
        spl_raycross(h, offs.data(), n, u, v, ue, ve, code, dir == 5 ? 3 : 100, count, rec.data(), st);
        g.add(count), g.add(st);
        for (const double x : rec) g.add(x);
      }
  EXPECT_EQ(g.h, 7044004322276259118u);
  // Each curve on its own against lines through and beside its control points.
  Digest l;
  for (int32_t i = 0; i < n; ++i) {
    std::vector<int32_t> hold(SH_REC, 0);
    hold[SH_HDL] = h, hold[SH_OFF] = offs[static_cast<std::size_t>(i)];
    int32_t k = 0, kind = 0, dim = 0, np = 0;
    crv_gethdr(hold.data(), k, kind, dim, np);
    for (const int32_t lk : {1, 2})
      for (int ic = -2; ic <= 34; ++ic)
        for (const int32_t code : {0, 1, 2, 3, 4}) {
          const double c = ic * 0.25 + (ic % 3 == 0 ? 1e-8 : 0.0);
          Cross o;
          Vec st(15 * 12), hs(15 * 12);
          spl_linecross(hold.data(), lk, c, 3.0, 5.0, k, kind, dim, st.data(), hs.data(), code, 16,
                        o.count, o.rec.data(), o.t.data(), o.type.data(), o.ends, o.on.data(), o.status);
          l.add(o.count), l.add(o.ends), l.add(o.status);
          for (const double x : o.rec) l.add(x);
          for (const double x : o.t) l.add(x);
          for (const int16_t x : o.type) l.add(x);
          for (const int32_t x : o.on) l.add(x);
        }
  }
  EXPECT_EQ(l.h, 18360638236772315898u);
}

}  // namespace raytest

// Perpendicular feet on conics and cubic chains, checked against feet that the test finds
// itself on the analytic curve (dense sampling of the foot condition, refined by
// bisection), and the line and circle cases.
#include "tasks/edptonel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "model/geom.h"
#include "modelfile/mfconic.h"
#include "modelfile/xf_fixture.h"
#include "tasks/geometry/edmkcurve.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A parametrised curve of the test: point and derivative at s.
using Curve = std::function<void(double s, double* p, double* d)>;

struct Foot {
  double x, y, s;
};

// Every s in [lo, hi] where D(s) . (C(s) - P) changes sign, by 20000 samples and bisection.
std::vector<Foot> analytic_feet(const Curve& c, double lo, double hi, const double* P) {
  auto h = [&](double s) {
    double p[2], d[2];
    c(s, p, d);
    return d[0] * (p[0] - P[0]) + d[1] * (p[1] - P[1]);
  };
  std::vector<Foot> out;
  const int N = 20000;
  double s0 = lo, h0 = h(lo);
  for (int i = 1; i <= N; ++i) {
    const double s1 = lo + (hi - lo) * i / N, h1 = h(s1);
    if (h0 == 0.0 || h0 * h1 < 0.0) {
      double a = s0, b = s1, ha = h0;
      if (h0 != 0.0)
        for (int k = 0; k < 200; ++k) {
          const double m = 0.5 * (a + b), hm = h(m);
          if ((hm < 0) == (ha < 0)) {
            a = m, ha = hm;
          } else {
            b = m;
          }
        }
      const double s = h0 == 0.0 ? s0 : 0.5 * (a + b);
      double p[2], d[2];
      c(s, p, d);
      if (out.empty() || std::hypot(out.back().x - p[0], out.back().y - p[1]) > 1e-6)
        out.push_back(Foot{p[0], p[1], s});
    }
    s0 = s1, h0 = h1;
  }
  return out;
}

// The foot nearest Q (first of equal ones, or last with tie_last).
bool nearest(const std::vector<Foot>& f, const double* Q, bool tie_last, Foot& best) {
  bool have = false;
  double bd = 0;
  for (const Foot& x : f) {
    const double d = std::hypot(x.x - Q[0], x.y - Q[1]);
    if (!have || d < bd - 1e-9 || (tie_last && std::fabs(d - bd) <= 1e-9)) best = x, bd = d, have = true;
  }
  return have;
}

class EdPtOnElem : public XfModel {
 protected:
  // An associative conic (12/1) of four rational quarter pieces.
  ELEM_REF ellipse(double cx, double cy, double ux, double uy, double vx, double vy, double a0,
                   double a1) {
    const double in[8] = {cx, cy, ux, uy, vx, vy, a0, a1};
    return conic(in);
  }
  static Curve ellipse_curve(double cx, double cy, double ux, double uy, double vx, double vy) {
    return [=](double s, double* p, double* d) {
      p[0] = cx + ux * std::cos(s) + vx * std::sin(s);
      p[1] = cy + uy * std::cos(s) + vy * std::sin(s);
      d[0] = -ux * std::sin(s) + vx * std::cos(s);
      d[1] = -uy * std::sin(s) + vy * std::cos(s);
    };
  }
  // A chain of plain cubic segments (12/4) through points with derivative vectors, with its
  // range (first segment, parameter, last segment, parameter).
  struct Knot {
    double x, y, dx, dy;
  };
  ELEM_REF chain(const std::vector<Knot>& k, const std::vector<double>& range) {
    std::vector<double> v(range);
    for (std::size_t i = 0; i + 1 < k.size(); ++i)
      for (double x : {k[i].x, k[i].y, k[i].dx, k[i].dy, 1.0, 0.0, 1.0, 0.0, k[i + 1].dx,
                       k[i + 1].dy})
        v.push_back(x);
    v.push_back(k.back().x);
    v.push_back(k.back().y);
    return mk(12, 4, v);
  }
  // The same chain as a curve of the test over s = segment - 1 + t.
  static Curve chain_curve(const std::vector<Knot>& k) {
    return [k](double s, double* p, double* d) {
      int i = static_cast<int>(std::floor(s));
      if (i >= static_cast<int>(k.size()) - 1) i = static_cast<int>(k.size()) - 2;
      if (i < 0) i = 0;
      const double t = s - i;
      const Knot &a = k[static_cast<std::size_t>(i)], &b = k[static_cast<std::size_t>(i) + 1];
      const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t,
                   h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
      const double g00 = 6 * t * t - 6 * t, g10 = 3 * t * t - 4 * t + 1, g01 = -6 * t * t + 6 * t,
                   g11 = 3 * t * t - 2 * t;
      p[0] = h00 * a.x + h10 * a.dx + h01 * b.x + h11 * b.dx;
      p[1] = h00 * a.y + h10 * a.dy + h01 * b.y + h11 * b.dy;
      d[0] = g00 * a.x + g10 * a.dx + g01 * b.x + g11 * b.dx;
      d[1] = g00 * a.y + g10 * a.dy + g01 * b.y + g11 * b.dy;
    };
  }
  // The parabola y = x^2 over [-2, 2] as two exact Hermite segments.
  std::vector<Knot> parabola() { return {{-2, 4, 2, -8}, {0, 0, 2, 0}, {2, 4, 2, 8}}; }

  struct Result {
    double pt[2] = {7e7, 7e7}, tan[2] = {7e7, 7e7}, t = 7e7;
    int32_t seg = 777, status = 777;
  };
  static Result run(int32_t mask, const ELEM_REF& e, const double* P, const double* Q) {
    Result r;
    ed_ptonelem(mask, P, e, Q, r.pt, r.tan, r.seg, r.t, r.status);
    return r;
  }
  // The point of segment k at t as the store evaluates it.
  static void at(const ELEM_REF& e, int32_t k, double t, double* p) {
    double c[12], tan[2];
    el_geom3011(e, k, c);
    el_geom3011c(c, c);
    const double d = 0.0;
    el_geom3011b(t, c, d, p, tan);
  }
  static void expect_foot(const Result& r, const ELEM_REF& e, const double* P) {
    // The foot condition, and segment and parameter name the returned point.
    const double dx = P[0] - r.pt[0], dy = P[1] - r.pt[1];
    EXPECT_NEAR(dx * r.tan[0] + dy * r.tan[1], 0.0, 1e-7 * (1.0 + std::hypot(dx, dy)));
    EXPECT_NEAR(std::hypot(r.tan[0], r.tan[1]), 1.0, 1e-12);
    double q[2];
    at(e, r.seg, r.t, q);
    EXPECT_NEAR(q[0], r.pt[0], 1e-9);
    EXPECT_NEAR(q[1], r.pt[1], 1e-9);
  }
};

TEST_F(EdPtOnElem, MasksOnAnEllipseArcAgainstTheAnalyticFeet) {
  // Ellipse with semi-axes 4 and 2, stored range 0.3 .. 2.0 rad; its chain is the full turn.
  const Curve c = ellipse_curve(1, -1, 4, 0, 0, 2);
  const ELEM_REF e = ellipse(1, -1, 4, 0, 0, 2, 0.3, 2.0);
  struct Row {
    int32_t mask;
    double P[2], Q[2];
    int32_t status;  // expected; -1 an end
    bool end_start;  // which end when status is -1
  };
  const double s0[2] = {5, -1};  // the chain's start and end point (angle 0)
  const Row rows[] = {
      {0, {6, 0}, {6, 0}, 0, false},                     // nearest foot on the whole turn
      {1, {6, 0}, {6, 0}, 0, false},
      {0, {6, 0}, {-6, 0}, 0, false},                    // foot nearest another Q (far side)
      {2, {6, 0}, {6, 0}, 1, false},                     // no foot inside 0.3 .. 2.0
      {2, {3, 3}, {3, 3}, 0, false},                     // only feet inside 0.3 .. 2.0
      {2, {1, 3}, {1, 3}, 0, false},                     // the top of the ellipse
      {8, {6, 0}, {5, -1.01}, -1, true},                 // the start is nearer Q than any foot
      {8, {6, 0}, {6, 0}, 0, false},                     // a foot is nearer
      {10, {6, 0}, {5.2, -1.3}, -1, true},               // range feet against the chain ends
      {4, {6, 0}, {s0[0] + 0.00005, s0[1]}, -1, true},   // Q within 0.0001 of the start
      {4, {6, 0}, {s0[0] + 0.0003, s0[1]}, 0, false},    // beyond: the foot stays
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "mask " << r.mask << " P " << r.P[0] << "," << r.P[1]
                                    << " Q " << r.Q[0] << "," << r.Q[1]);
    const Result got = run(r.mask, e, r.P, r.Q);
    if (r.status == 1) {
      // No foot inside the range: the analytic curve has none there either.
      EXPECT_EQ(got.status, 1);
      EXPECT_TRUE(analytic_feet(c, 0.3, 2.0, r.P).empty());
      continue;
    }
    ASSERT_EQ(got.status, r.status);
    if (r.status == -1) {
      EXPECT_NEAR(got.pt[0], s0[0], 1e-9);
      EXPECT_NEAR(got.pt[1], s0[1], 1e-9);
      EXPECT_EQ(got.seg, r.end_start ? 1 : 4);
      continue;
    }
    expect_foot(got, e, r.P);
    const bool range = (r.mask & 2) != 0;
    const std::vector<Foot> feet = analytic_feet(c, range ? 0.3 : 0.0, range ? 2.0 : 2 * kPi, r.P);
    Foot want{};
    ASSERT_TRUE(nearest(feet, r.Q, (r.mask & 1) != 0, want));
    ASSERT_EQ(got.status, 0);
    EXPECT_NEAR(got.pt[0], want.x, 1e-7);
    EXPECT_NEAR(got.pt[1], want.y, 1e-7);
  }
}

TEST_F(EdPtOnElem, RefusedMasksLeaveTheOutputs) {
  const ELEM_REF e = ellipse(0, 0, 3, 0, 0, 1, 0.0, 2 * kPi);
  const double P[2] = {4, 1};
  for (int32_t mask : {12, 13, 16, -1, 100}) {
    const Result r = run(mask, e, P, P);
    EXPECT_EQ(r.status, 1) << mask;
    EXPECT_EQ(r.pt[0], 7e7);
    EXPECT_EQ(r.seg, 777);
    EXPECT_EQ(r.t, 7e7);
  }
}

TEST_F(EdPtOnElem, TiesOnASymmetricChain) {
  // P on the parabola's axis: the two side feet lie at the same distance from Q = P.
  const ELEM_REF e = chain(parabola(), {1, 0, 2, 1});
  const double P[2] = {0, 3};
  const Result first = run(0, e, P, P), last = run(1, e, P, P);
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(last.status, 0);
  EXPECT_EQ(first.seg, 1);
  EXPECT_NEAR(first.pt[0], -std::sqrt(2.5), 1e-7);
  EXPECT_EQ(last.seg, 2);
  EXPECT_NEAR(last.pt[0], std::sqrt(2.5), 1e-7);
  EXPECT_NEAR(last.pt[1], 2.5, 1e-7);
  expect_foot(first, e, P);
  expect_foot(last, e, P);
}

TEST_F(EdPtOnElem, EndOptionsOnAChain) {
  const ELEM_REF e = chain(parabola(), {1, 0, 2, 1});
  const double P[2] = {0, 3};
  struct Row {
    int32_t mask;
    double Q[2];
    int32_t status, seg;
    double t;
  };
  const Row rows[] = {
      {4, {-2 + 0.00005, 4}, -1, 1, 0.0},  // Q at the start: the start replaces the foot
      {4, {2, 4 - 0.00009}, -1, 2, 1.0},   // Q at the end
      {4, {-2 + 0.0002, 4}, 0, 1, -1},     // Q beyond 0.0001: the foot stays
      {8, {-2.5, 6}, -1, 1, 0.0},          // the start is nearer Q than every foot
      {8, {0, 2.9}, 0, 1, -1},             // the vertex foot is nearer
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "mask " << r.mask << " Q " << r.Q[0] << "," << r.Q[1]);
    const Result got = run(r.mask, e, P, r.Q);
    EXPECT_EQ(got.status, r.status);
    EXPECT_EQ(got.seg, r.seg);
    if (r.t >= 0) {
      EXPECT_EQ(got.t, r.t);
    }
  }
}

TEST_F(EdPtOnElem, StraightSegmentProjectsOrGivesTheNearerEnd) {
  const ELEM_REF e = chain({{0, 0, 10, 0}, {10, 0, 10, 0}}, {1, 0, 1, 1});
  const double in[2] = {3, 4};
  Result r = run(0, e, in, in);
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.pt[0], 3, 1e-9);
  EXPECT_NEAR(r.pt[1], 0, 1e-12);
  EXPECT_NEAR(r.t, 0.3, 1e-12);
  // Beyond the end no foot: mask 0 finds nothing, mask 8 the nearer end.
  const double out[2] = {12, 3};
  r = run(0, e, out, out);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.pt[0], 7e7);
  r = run(8, e, out, out);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.seg, 1);
  EXPECT_EQ(r.t, 1.0);
  EXPECT_NEAR(r.pt[0], 10, 1e-12);
}

TEST_F(EdPtOnElem, PointOnTheCurveIsItsOwnFoot) {
  const ELEM_REF e = ellipse(0, 0, 4, 0, 0, 2, 0.0, 2 * kPi);
  for (double a : {0.1, 1.0, kPi / 2, 2.5, 4.0, 6.2}) {
    const double P[2] = {4 * std::cos(a), 2 * std::sin(a)};
    const Result r = run(0, e, P, P);
    ASSERT_EQ(r.status, 0) << a;
    EXPECT_NEAR(r.pt[0], P[0], 1e-9) << a;
    EXPECT_NEAR(r.pt[1], P[1], 1e-9) << a;
  }
}

TEST_F(EdPtOnElem, RangeWrappingPastTheEndOfAClosedChain) {
  // Stored range 5.5 .. 1.0 rad: segment 4 on through segment 1. Under mask 10 the feet
  // near angle 0.2 (segment 1) and near 5.9 (segment 4) are both reached.
  const ELEM_REF e = ellipse(0, 0, 4, 0, 0, 2, 5.5, 1.0);
  const std::vector<double> v = vals(e);
  ASSERT_EQ(v[0], 4.0);
  ASSERT_EQ(v[2], 1.0);
  const Curve c = ellipse_curve(0, 0, 4, 0, 0, 2);
  for (double a : {0.2, 5.9, 0.9}) {
    double p[2], d[2];
    c(a, p, d);
    // P on the outer normal at angle a.
    const double P[2] = {p[0] + 0.5 * d[1], p[1] - 0.5 * d[0]};
    const Result r = run(10, e, P, P);
    ASSERT_EQ(r.status, 0) << a;
    EXPECT_NEAR(r.pt[0], p[0], 1e-7) << a;
    EXPECT_NEAR(r.pt[1], p[1], 1e-7) << a;
    EXPECT_EQ(r.seg, a > 3 ? 4 : 1) << a;
  }
  // Angle 3 lies outside the range: under mask 2 it has no foot of its own.
  double p[2], d[2];
  c(3.0, p, d);
  const double P[2] = {p[0] + 0.5 * d[1], p[1] - 0.5 * d[0]};
  const Result r = run(2, e, P, P);
  if (r.status == 0) {
    EXPECT_GT(std::hypot(r.pt[0] - p[0], r.pt[1] - p[1]), 0.5);
  }
}

TEST_F(EdPtOnElem, WavyChainWithManyFeetFindsTheNearestThroughContinuation) {
  // Eight S-shaped segments along x, each with a crest and a trough: with P high above,
  // every crest and trough is a foot (more than ten in all).
  std::vector<Knot> humps;
  for (int i = 0; i <= 8; ++i) humps.push_back({2.0 * i, 0.0, 2.0, 6.0});
  const ELEM_REF e = chain(humps, {1, 0, 8, 1});
  const Curve c = chain_curve(humps);
  const double P[2] = {8, 50};
  const std::vector<Foot> feet = analytic_feet(c, 0.0, 8.0, P);
  ASSERT_GT(feet.size(), 10u);
  const double Qs[3][2] = {{8, 50}, {15.5, 0.5}, {0.2, 0.1}};
  for (const double* Q : Qs) {
    Foot want{};
    ASSERT_TRUE(nearest(feet, Q, false, want));
    const Result r = run(0, e, P, Q);
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.pt[0], want.x, 1e-7) << Q[0];
    EXPECT_NEAR(r.pt[1], want.y, 1e-7) << Q[0];
    expect_foot(r, e, P);
  }
}

// Every foot of the run in one list (no continuation), taken as the search must take them:
// the nearest Q, ties within 1e-12 in squared distance to the first (or last with tie_last).
// False when the list is not complete or has no foot.
static bool all_feet_nearest(const ELEM_REF& e, const double* P, const double* Q, int32_t first,
                             int32_t count, double t0, double t1, bool tie_last, CRVPT& best,
                             int32_t& nfeet) {
  int32_t n = 0, k1 = 0, k2 = 0;
  double a = 0, b = 0, off = 0;
  el_geomcurve(e, n, k1, a, k2, b, off);
  std::vector<CRVPT> list(2000);
  int32_t found = 0, st = 1;
  ed_perpfeet(P, e, first, count, t0, t1, off, 2000, found, list.data(), st);
  nfeet = found;
  if (st != 0 || found == 0) return false;
  auto d2 = [&](const CRVPT& c) {
    return (c.x - Q[0]) * (c.x - Q[0]) + (c.y - Q[1]) * (c.y - Q[1]);
  };
  best = list[0];
  for (int32_t i = 1; i < found; ++i) {
    const double dc = d2(list[static_cast<std::size_t>(i)]), dk = d2(best);
    if (std::fabs(dc - dk) <= 1e-12 ? tie_last : dc < dk) best = list[static_cast<std::size_t>(i)];
  }
  return true;
}

// The search passes over segments whose box lies far from Q: its answers are those of the
// search of every segment, on a dense table of points P and Q around a long chain, a closed
// chain, ellipses of rational quarters (offset too) and ranges.
TEST_F(EdPtOnElem, PassingOverFarSegmentsKeepsTheAnswerOfTheWholeSearch) {
  std::vector<Knot> wave;
  for (int i = 0; i <= 40; ++i) wave.push_back({1.0 * i, (i % 3) * 0.4, 1.0, i % 2 ? 1.5 : -1.0});
  std::vector<Knot> loop = {
      {2, 0, 0, 3}, {0, 2, -3, 0}, {-2, 0, 0, -3}, {0, -2, 3, 0}, {2, 0, 0, 3}};
  struct Row {
    ELEM_REF e;
    int32_t mask;
  };
  std::vector<Row> rows = {
      {chain(wave, {1, 0, 40, 1}), 0},
      {chain(wave, {1, 0, 40, 1}), ED_PT_TIELAST},
      {chain(wave, {7, 0.3, 31, 0.6}), ED_PT_RANGE},
      {chain(loop, {1, 0, 4, 1}), 0},
      {chain(loop, {1, 0, 4, 1}), ED_PT_TIELAST},
      {chain(loop, {3, 0.5, 1, 0.5}), ED_PT_RANGE | ED_PT_TIELAST},
      {ellipse(1, 2, 6, 1, -0.5, 3, 0.0, 2 * kPi), 0},
      {ellipse(1, 2, 6, 1, -0.5, 3, 0.3, 4.0), ED_PT_RANGE},
      {ellipse(-3, 0, 2, 0, 0, 2, 0.0, 2 * kPi), ED_PT_TIELAST},
  };
  // An offset copy (offset value 0.7) of the closed chain.
  {
    ELEM_REF copy{0, 0};
    int32_t st = 1;
    ed_mkcurve(0, rows[3].e, 0.7, copy, st);
    ASSERT_EQ(st, 0);
    rows.push_back({copy, 0});
    rows.push_back({copy, ED_PT_RANGE | ED_PT_TIELAST});
  }
  int32_t compared = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const ELEM_REF e = rows[r].e;
    int32_t n = 0, k1 = 0, k2 = 0;
    double t1 = 0, t2 = 0, off = 0;
    el_geomcurve(e, n, k1, t1, k2, t2, off);
    int32_t first = 1, count = n;
    double ta = 0, tb = 1;
    if ((rows[r].mask & ED_PT_RANGE) != 0) {
      first = k1, ta = t1, tb = t2, count = k2 - k1 + 1;
      if (count < 1 || (count == 1 && t2 < t1)) count += n;
    }
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j)
        for (int same = 0; same < 2; ++same) {
          const double P[2] = {-8 + 6.1 * i, -5 + 1.7 * j};
          const double Q[2] = {same ? P[0] : 45 - 5.3 * j, same ? P[1] : -4 + 1.1 * i};
          CRVPT want{};
          int32_t nfeet = 0;
          const bool have = all_feet_nearest(e, P, Q, first, count, ta, tb,
                                             (rows[r].mask & ED_PT_TIELAST) != 0, want, nfeet);
          const Result got = run(rows[r].mask, e, P, Q);
          if (!have) {
            EXPECT_EQ(got.status, 1) << r << " " << i << " " << j;
            continue;
          }
          // Beyond ten feet the search goes on from the tenth, with its own sub-intervals.
          if (nfeet >= 10) continue;
          ++compared;
          ASSERT_EQ(got.status, 0) << r << " " << i << " " << j;
          EXPECT_EQ(got.seg, static_cast<int32_t>(want.seg)) << r << " " << i << " " << j;
          EXPECT_EQ(got.t, want.t) << r << " " << i << " " << j;
          EXPECT_EQ(got.pt[0], want.x) << r << " " << i << " " << j;
          EXPECT_EQ(got.pt[1], want.y) << r << " " << i << " " << j;
        }
  }
  EXPECT_GT(compared, 1000);
}

TEST_F(EdPtOnElem, DegenerateChainsEnd) {
  const double P[2] = {3, 3};
  // All control points of the segment coincide: it ends, with the point itself or nothing.
  {
    const ELEM_REF e = chain({{1, 1, 0, 0}, {1, 1, 0, 0}}, {1, 0, 1, 1});
    const Result r = run(0, e, P, P);
    EXPECT_TRUE(r.status == 0 || r.status == 1);
    if (r.status == 0) {
      EXPECT_EQ(r.pt[0], 1.0);
      EXPECT_EQ(r.pt[1], 1.0);
    }
  }
  // Coefficients that are not finite: no foot.
  {
    const ELEM_REF e = chain({{0, 0, kNaN, 1}, {5, 5, 1, 1}}, {1, 0, 1, 1});
    EXPECT_EQ(run(0, e, P, P).status, 1);
    EXPECT_EQ(run(8, e, P, P).status, 1);
  }
  // No chain at all, and a stored range beyond the chain.
  {
    const ELEM_REF none = mk(12, 4, {1, 0, 1, 1});
    EXPECT_EQ(run(0, none, P, P).status, 1);
    const ELEM_REF far = chain(parabola(), {7, 0, 9, 1});
    EXPECT_EQ(run(2, far, P, P).status, 1);
    EXPECT_EQ(run(10, far, P, P).status, 1);
    // Without bit 2 the whole chain is searched, whatever the stored range.
    EXPECT_EQ(run(0, far, P, P).status, 0);
  }
  // Other element kinds.
  {
    const ELEM_REF pt = mk(1, 0, {0.0, 0.0});
    EXPECT_EQ(run(0, pt, P, P).status, 1);
  }
}

TEST_F(EdPtOnElem, PerpRootHasAStepBoundAndRefusesNaN) {
  // x = t, y = 0 (coefficients a, b, c, d for x, y and w in turn).
  const double line[12] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double P[2] = {0.25, 2};
  double pt[2], tan[2], t = 0;
  int32_t st = 9;
  const double zero = 0.0;
  ed_perproot(P, line, 0.0, 1.0, zero, pt, tan, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(t, 0.25, 1e-12);
  // No sign change in the interval.
  ed_perproot(P, line, 0.5, 1.0, zero, pt, tan, t, st);
  EXPECT_EQ(st, 1);
  double bad[12];
  std::copy(line, line + 12, bad);
  bad[6] = kNaN;
  ed_perproot(P, bad, 0.0, 1.0, zero, pt, tan, t, st);
  EXPECT_EQ(st, 1);
  ed_perproot(P, line, kNaN, 1.0, zero, pt, tan, t, st);
  EXPECT_EQ(st, 1);
}

TEST_F(EdPtOnElem, PerpFeetListAndItsLimit) {
  std::vector<Knot> humps;
  for (int i = 0; i <= 8; ++i) humps.push_back({2.0 * i, 0.0, 2.0, 6.0});
  const ELEM_REF e = chain(humps, {1, 0, 8, 1});
  const double P[2] = {8, 50};
  CRVPT list[40];
  int32_t found = 0, st = 9;
  const double off = 0.0;
  ed_perpfeet(P, e, 1, 8, 0.0, 1.0, off, 40, found, list, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(found, 10);
  for (int32_t i = 1; i < found; ++i) EXPECT_GE(list[i].seg, list[i - 1].seg);
  CRVPT few[10];
  int32_t n10 = 0;
  ed_perpfeet(P, e, 1, 8, 0.0, 1.0, off, 10, n10, few, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(n10, 10);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(few[i].x, list[i].x);
  // A run that wraps once past the end of the chain: segments 7, 8, 1, 2.
  int32_t nw = 0;
  ed_perpfeet(P, e, 7, 4, 0.0, 1.0, off, 40, nw, list, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(nw, 0);
  EXPECT_EQ(list[0].seg, 7.0);
  EXPECT_EQ(list[nw - 1].seg, 2.0);
  // A run outside the chain reads nothing.
  ed_perpfeet(P, e, 9, 1, 0.0, 1.0, off, 40, nw, list, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(nw, 0);
}

TEST_F(EdPtOnElem, LinesAndCirclesThroughTheMaskZeroForm) {
  double pt[2], tan[2], t = 5;
  int32_t seg = 5, st = 9;
  // A slanted line through (0, 0) and (3, 4).
  const ELEM_REF l = line(0, 0, 3, 4);
  const double P[2] = {5, 0};
  ed_ptonelem0(P, l, P, pt, tan, seg, t, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(pt[0], 1.8, 1e-12);
  EXPECT_NEAR(pt[1], 2.4, 1e-12);
  EXPECT_NEAR(tan[0] * 4 - tan[1] * 3, 0.0, 1e-12);  // along the line
  EXPECT_EQ(seg, 0);
  EXPECT_EQ(t, 0.0);
  // A circle about (1, 1) of radius 2: the point towards P, or opposite when nearer Q.
  const ELEM_REF c = mk(3, 0, {1, 1, 2, 0, 2 * kPi});
  const double Pc[2] = {4, 1};
  const double Qnear[2] = {3.5, 1.2}, Qfar[2] = {-2, 1};
  ed_ptonelem0(Pc, c, Qnear, pt, tan, seg, t, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(pt[0], 3, 1e-12);
  EXPECT_NEAR(pt[1], 1, 1e-12);
  EXPECT_NEAR(tan[0], 0, 1e-12);
  EXPECT_NEAR(tan[1], 1, 1e-12);
  ed_ptonelem0(Pc, c, Qfar, pt, tan, seg, t, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(pt[0], -1, 1e-12);
  EXPECT_NEAR(tan[1], -1, 1e-12);
  // P at the centre: Q gives the direction; both there: no point.
  const double C[2] = {1, 1}, Qup[2] = {1, 5};
  ed_ptonelem0(C, c, Qup, pt, tan, seg, t, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(pt[1], 3, 1e-12);
  pt[0] = 42;
  ed_ptonelem0(C, c, C, pt, tan, seg, t, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(pt[0], 42);
}

}  // namespace

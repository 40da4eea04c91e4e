// Boundary meeting points and joints against closed forms and dense sampling computed
// here: line with circle, two circles, line pieces and arcs end to end, line with curve and
// curve with curve.
#include "regen/afjoin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/geom.h"
#include "modelfile/xf_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;

// Line (a, b, c, p1, p2) through p and q.
void line_of(double px, double py, double qx, double qy, double* l) {
  const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
  l[0] = -dy / len, l[1] = dx / len;
  l[2] = l[0] * px + l[1] * py;
  l[3] = l[1] * px - l[0] * py;
  l[4] = l[1] * qx - l[0] * qy;
}

class AfJoin : public XfModel {
 protected:
  // A chain (12/4) of plain segments through the knots (x, y, dx, dy) with a range.
  ELEM_REF chain(const std::vector<std::array<double, 4>>& k, const std::vector<double>& range) {
    std::vector<double> v(range);
    for (std::size_t i = 0; i + 1 < k.size(); ++i)
      for (double x : {k[i][0], k[i][1], k[i][2], k[i][3], 1.0, 0.0, 1.0, 0.0, k[i + 1][2],
                       k[i + 1][3]})
        v.push_back(x);
    v.push_back(k.back()[0]);
    v.push_back(k.back()[1]);
    return mk(12, 4, v);
  }
  // A wave along x: n segments, each from (i, 0) to (i + 1, 0) with derivatives (1, +-h).
  ELEM_REF wave(int n, double h, const std::vector<double>& range) {
    std::vector<std::array<double, 4>> k;
    for (int i = 0; i <= n; ++i) k.push_back({1.0 * i, 0.0, 1.0, (i % 2 == 0) ? h : -h});
    return chain(k, range);
  }
  // Crossings of the chain's segments with the line's carrier, by 4000 samples a segment
  // and bisection; (segment, parameter) pairs.
  static std::vector<std::pair<int, double>> sampled(const ELEM_REF& e, const double* l,
                                                     int first, int last) {
    std::vector<std::pair<int, double>> out;
    for (int k = first; k <= last; ++k) {
      double c[12];
      el_geom3011(e, k, c);
      el_geom3011c(c, c);
      auto f = [&](double t) {
        double p[2], tan[2];
        const double zero = 0.0;
        el_geom3011b(t, c, zero, p, tan);
        return l[0] * p[0] + l[1] * p[1] - l[2];
      };
      const int N = 4000;
      double t0 = 0, f0 = f(0);
      for (int i = 1; i <= N; ++i) {
        const double t1 = static_cast<double>(i) / N, f1 = f(t1);
        if (f0 == 0.0 || f0 * f1 < 0.0) {
          double a = t0, b = t1;
          for (int j = 0; j < 100 && f0 != 0.0; ++j) {
            const double m = 0.5 * (a + b);
            if ((f(m) < 0) == (f(a) < 0)) {
              a = m;
            } else {
              b = m;
            }
          }
          out.push_back({k, f0 == 0.0 ? t0 : 0.5 * (a + b)});
        }
        t0 = t1, f0 = f1;
      }
      if (k == last && f(1.0) == 0.0) out.push_back({k, 1.0});
    }
    return out;
  }
};

TEST_F(AfJoin, LineWithCircleByMode) {
  const double circle[5] = {0, 0, 2, 0, kTwoPi};
  const double arc[5] = {0, 0, 2, 0, kPi / 2};  // first quadrant only
  const double past[5] = {0, 0, 2, 6.0, 6.7};   // runs past 2 pi
  double l[5], p1[3], p2[3];
  int32_t st = 9;
  // y = 1 crosses the full circle twice.
  line_of(-5, 1, 5, 1, l);
  af_xlinearc(0, l, circle, p1, p2, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(std::fabs(p1[0]), std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(p1[0], -p2[0], 1e-12);
  // Only one of them lies on the quarter arc: returned twice, with its angle in mode 2.
  af_xlinearc(2, l, arc, p1, p2, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(p1[0], std::sqrt(3.0), 1e-12);
  EXPECT_EQ(p1[0], p2[0]);
  EXPECT_NEAR(p1[2], kPi / 6, 1e-12);
  // A tangent within e: one point, both outputs.
  line_of(-5, 2.00005, 5, 2.00005, l);
  af_xlinearc(0, l, circle, p1, p2, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(p1[0], 0.0, 1e-9);
  EXPECT_EQ(p1[0], p2[0]);
  EXPECT_EQ(p1[1], p2[1]);
  // Missing.
  line_of(-5, 3, 5, 3, l);
  af_xlinearc(0, l, circle, p1, p2, st);
  EXPECT_EQ(st, 1);
  // An arc past 2 pi takes a point just beyond angle 0.
  line_of(1.9, -5, 1.9, 5, l);
  af_xlinearc(1, l, past, p1, p2, st);
  ASSERT_EQ(st, 0);
  EXPECT_GT(p1[1], 0.0);  // angle about 0.32 (6.6 past 2 pi); -0.32 lies outside
  EXPECT_EQ(p1[1], p2[1]);
  // Mode 3's slack of 0.01 degree at the arc's start.
  const double a0 = 1.0;
  const double near[5] = {0, 0, 2, a0 + 0.0001, 2.0};
  const double dir[2] = {std::cos(a0), std::sin(a0)};
  line_of(0, 0, 3 * dir[0], 3 * dir[1], l);
  af_xlinearc(1, l, near, p1, p2, st);
  EXPECT_EQ(st, 1);
  af_xlinearc(3, l, near, p1, p2, st);
  EXPECT_EQ(st, 0);
}

TEST_F(AfJoin, TwoCircles) {
  const double a[3] = {0, 0, 2}, same[3] = {0, 0, 3}, touch[3] = {5, 0, 3}, cross[3] = {3, 0, 2};
  const double up[2] = {1, 5}, down[2] = {1, -5};
  double pts[4];
  int32_t st = 9;
  af_xcirccirc(a, same, up, pts, st);
  EXPECT_EQ(st, 2);
  af_xcirccirc(a, touch, up, pts, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(pts[0], 2, 1e-12);
  EXPECT_NEAR(pts[1], 0, 1e-12);
  af_xcirccirc(a, cross, up, pts, st);
  ASSERT_EQ(st, 1);
  EXPECT_NEAR(pts[0], 1.5, 1e-12);
  EXPECT_GT(pts[1], 0);  // the reference point's side first
  EXPECT_LT(pts[3], 0);
  af_xcircir(a, cross, down, pts, st);
  ASSERT_EQ(st, 1);
  EXPECT_LT(pts[1], 0);
  const double far[3] = {10, 0, 1};
  af_xcirccirc(a, far, up, pts, st);
  EXPECT_EQ(st, 2);
}

TEST_F(AfJoin, LinePiecesEndToEnd) {
  struct Row {
    double l1[4], l2[4];  // from, to of each piece
    int32_t status;
    double x, y;
  };
  const Row rows[] = {
      {{0, 0, 5, 0}, {5, 0, 9, 0}, 0, 5, 0},    // same direction, end to start
      {{5, 0, 9, 0}, {0, 0, 5, 0}, 0, 5, 0},    // the other order
      {{0, 0, 5, 0}, {9, 0, 5, 0}, 0, 5, 0},    // opposite directions meeting at 5
      {{5, 0, 9, 0}, {5, 0, 0, 0}, 0, 5, 0},
      {{0, 0, 5, 0}, {6, 0, 9, 0}, 1, 0, 0},    // a gap
      {{0, 0, 5, 0}, {5, 0, 9, 1}, 2, 0, 0},    // not collinear
  };
  for (const Row& r : rows) {
    double a[5], b[5], p[2] = {77, 77};
    line_of(r.l1[0], r.l1[1], r.l1[2], r.l1[3], a);
    line_of(r.l2[0], r.l2[1], r.l2[2], r.l2[3], b);
    int32_t st = 9;
    const ELEM_REF none{0, 0};
    af_linejoin(2, none, none, a, b, p, st);
    EXPECT_EQ(st, r.status) << r.l2[0];
    if (r.status == 0) {
      EXPECT_NEAR(p[0], r.x, 1e-9);
      EXPECT_NEAR(p[1], r.y, 1e-9);
    }
  }
  // Mode 1 reads the line elements.
  const ELEM_REF e1 = line(0, 0, 5, 0), e2 = line(9, 0, 5, 0);
  double r1[5], r2[5], p[2];
  int32_t st = 9;
  af_linetouch(1, e1, e2, r1, r2, p, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(p[0], 5, 1e-9);
}

TEST_F(AfJoin, ArcsOfOneCircle) {
  const double ref[2] = {3, 1};
  double p[2];
  int32_t st = 9;
  // 0..pi/2 then pi/2..pi: one joint at the top.
  af_arcjoin(mk(3, 0, {0, 0, 2, 0, kPi / 2}), mk(3, 0, {0, 0, 2, kPi / 2, kPi}), ref, ref, p, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(p[0], 0, 1e-12);
  EXPECT_NEAR(p[1], 2, 1e-12);
  // Two halves close the circle: the joint nearer the reference point.
  af_arcjoin(mk(3, 0, {0, 0, 2, 0, kPi}), mk(3, 0, {0, 0, 2, kPi, kTwoPi}), ref, ref, p, st);
  EXPECT_EQ(st, 1);
  EXPECT_NEAR(p[0], 2, 1e-12);
  // More than a turn.
  af_circjoin(mk(3, 0, {0, 0, 2, 0, 4}), mk(3, 0, {0, 0, 2, 4, 8}), ref, ref, p, st);
  EXPECT_EQ(st, 2);
  // Another circle.
  af_arcjoin(mk(3, 0, {0, 0, 2, 0, 1}), mk(3, 0, {0, 0, 3, 1, 2}), ref, ref, p, st);
  EXPECT_EQ(st, 3);
}

TEST_F(AfJoin, LineWithCurveAgainstSampling) {
  for (int n : {2, 4, 8}) {
    SCOPED_TRACE(n);
    const ELEM_REF e = wave(n, 3.0, {1, 0, static_cast<double>(n), 1});
    // A slanted line across the whole wave: several crossings a segment.
    double l[5];
    line_of(-1, -0.2, n + 1, 0.25, l);
    int32_t count = 0, st = 9;
    std::vector<double> rec(6 * AF_MAXX);
    af_xlinecurve(0, l, e, count, rec.data(), st);
    const auto want = sampled(e, l, 1, n);
    ASSERT_EQ(st, want.empty() ? 1 : 0);
    ASSERT_EQ(count, static_cast<int32_t>(want.size()));
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(static_cast<int>(std::lround(rec[6 * i + 4])), want[i].first);
      EXPECT_NEAR(rec[6 * i + 5], want[i].second, 1e-6);
      EXPECT_NEAR(l[0] * rec[6 * i] + l[1] * rec[6 * i + 1] - l[2], 0.0, 1e-6);
    }
  }
}

TEST_F(AfJoin, LineWithCurveOverAWrappedRangeAndManyCrossings) {
  // Eight segments, the range from segment 6 on through segment 2: with the segment count
  // (not 4) bounding the first run, segments 5..8 are reached.
  const ELEM_REF e = wave(8, 3.0, {6, 0.5, 2, 0.5});
  double l[5];
  line_of(-1, 0.05, 9, 0.05, l);
  int32_t count = 0, st = 9;
  std::vector<double> rec(6 * AF_MAXX);
  af_xlinecurve(2, l, e, count, rec.data(), st);
  ASSERT_EQ(st, 0);
  std::vector<std::pair<int, double>> want;
  for (auto [k, t] : sampled(e, l, 1, 8)) {
    const bool in = (k > 6 || (k == 6 && t >= 0.5)) || (k < 2 || (k == 2 && t <= 0.5));
    if (in) want.push_back({k, t});
  }
  // The wrapped range is searched from its start to the chain's end, then from segment 1.
  std::stable_partition(want.begin(), want.end(), [](auto& w) { return w.first >= 6; });
  ASSERT_EQ(count, static_cast<int32_t>(want.size()));
  for (int32_t i = 0; i < count; ++i) EXPECT_EQ(std::lround(rec[6 * i + 4]), want[i].first);
  // More than fifteen crossings in one search: S-shaped segments cross the line twice each.
  std::vector<std::array<double, 4>> sk;
  for (int i = 0; i <= 8; ++i) sk.push_back({1.0 * i, 0.0, 1.0, 6.0});
  const ELEM_REF many = chain(sk, {1, 0, 8, 1});
  af_xlinecurve(0, l, many, count, rec.data(), st);
  EXPECT_EQ(count, static_cast<int32_t>(sampled(many, l, 1, 8).size()));
  EXPECT_GT(count, 15);
}

TEST_F(AfJoin, CrossingOnASegmentBoundaryAndEndOnTheLine) {
  // The wave meets y = 0 exactly at every knot: each boundary crossing once.
  const ELEM_REF e = wave(4, 3.0, {1, 0, 4, 1});
  double l[5];
  line_of(-1, 0, 5, 0, l);
  int32_t count = 0, st = 9;
  std::vector<double> rec(6 * AF_MAXX);
  af_xlinecurve(0, l, e, count, rec.data(), st);
  ASSERT_EQ(st, 0);
  std::vector<double> xs;
  for (int32_t i = 0; i < count; ++i) xs.push_back(rec[6 * i]);
  std::sort(xs.begin(), xs.end());
  for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i] - xs[i - 1], 1e-3);
  for (double x : {0.0, 1.0, 2.0, 3.0, 4.0}) {
    bool hit = false;
    for (double y : xs) hit = hit || std::fabs(y - x) < 1e-6;
    EXPECT_TRUE(hit) << x;
  }
  // A piece of the line that holds only the curve's end point: the end is found.
  line_of(3.99999, 0, 4.5, 0, l);
  af_xlinecurve(1, l, e, count, rec.data(), st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(rec[6 * (count - 1)], 4.0, 1e-9);
}

TEST_F(AfJoin, TwoCurvesAllCrossingsAtOnce) {
  // Two waves of 8 and 5 segments crossing many times, some of later segments of one with
  // earlier segments of the other.
  const ELEM_REF a = wave(8, 3.0, {1, 0, 8, 1});
  std::vector<std::array<double, 4>> k;
  for (int i = 0; i <= 5; ++i) k.push_back({8.0 - 1.6 * i, 0.1 * i - 0.2, -1.6, 0.4});
  const ELEM_REF b = chain(k, {1, 0, 5, 1});
  int32_t count = 0, st = 9;
  std::vector<double> rec(6 * AF_MAXX);
  af_xcurves(b, a, count, rec.data(), st);  // the second has more segments: swapped inside
  ASSERT_EQ(st, 0);
  ASSERT_GT(count, 3);
  for (int32_t i = 0; i < count; ++i) {
    // u, v parameters and s, t segments on the first (b) and second (a) curve.
    double pb[2], pa[2], c[12], tan[2];
    const double zero = 0.0;
    el_geom3011(b, static_cast<int32_t>(std::lround(rec[6 * i + 4])), c);
    el_geom3011c(c, c);
    el_geom3011b(rec[6 * i + 2], c, zero, pb, tan);
    el_geom3011(a, static_cast<int32_t>(std::lround(rec[6 * i + 5])), c);
    el_geom3011c(c, c);
    el_geom3011b(rec[6 * i + 3], c, zero, pa, tan);
    EXPECT_NEAR(pb[0], rec[6 * i], 1e-6);
    EXPECT_NEAR(pa[0], rec[6 * i], 1e-6);
    EXPECT_NEAR(pa[1], pb[1], 1e-6);
  }
  af_xconcon(a, wave(2, 0.0, {1, 0, 2, 1}), count, rec.data(), st);
  EXPECT_EQ(st, 0);
}

TEST_F(AfJoin, CircleAsCurveChoiceAndNearPoint) {
  ELEM_REF c{0, 0};
  int32_t st = 9;
  const double circle[5] = {1, 1, 2, 0, kTwoPi};
  af_geomrec(circle, c, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(c), 12);
  double sp[3], ep[3], t[3];
  el_geom(c, sp, ep, t, t, st);
  EXPECT_NEAR(sp[0], 3, 1e-9);
  const double A[2] = {0, 0}, B[2] = {2, 0}, C[2] = {1, 0}, D[2] = {0.2, 0};
  int32_t choice = 0;
  af_equidist(0, A, B, C, choice);
  EXPECT_EQ(choice, 1);
  af_equidist(1, A, B, C, choice);
  EXPECT_EQ(choice, 2);
  af_equidist(1, A, B, D, choice);
  EXPECT_EQ(choice, 1);
  af_equidist(0, B, A, D, choice);
  EXPECT_EQ(choice, 2);
  // The near point takes the later of two equal feet (mask 1).
  const double P[2] = {1, 1};
  double pt[2], tan[2], par = 0;
  int32_t seg = 0;
  af_nearpt(P, c, P, pt, tan, seg, par, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(std::hypot(pt[0] - 1, pt[1] - 1), 2.0, 1e-7);
}

}  // namespace

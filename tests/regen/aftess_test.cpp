// Curve tessellation: piece counts of one segment, chords against the curve by sampling,
// runs over a range (wrapped ranges of a closed ellipse), whole conics and pieces between
// two points, with the work copy gone on every path.
#include "regen/aftess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/units.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "modelfile/xf_fixture.h"
#include "regen/afca.h"
#include "tasks/geometry/edmkcurve.h"

namespace {

constexpr double kTwoPi = 2 * 3.141592653589793;

// Tangents are derivatives over the parameter 0 to 1, not unit vectors: a straight segment from
// (0, 0) to (3, 0) has T0 = T1 = (3, 0).
struct Seg {
  float P0[2], P1[2], T0[2], T1[2], w[4];
};

// The status starts at 9, a value no test here expects, so a call that never sets it fails its
// check.
struct Out {
  int32_t count = 0, st = 9;
  std::vector<float> xs = std::vector<float>(AF_TESSMAX), ys = std::vector<float>(AF_TESSMAX);
};

// The buffers hold AF_TESSMAX points whatever the maximum passed, so a test may lower max but must
// not raise it above that.
Out tess(const Seg& s, float from, float to, int32_t flag, float tol, int32_t max = AF_TESSMAX) {
  Out o;
  af_cubtess(max, tol, s.P0, s.P1, s.T0, s.T1, s.w[0], s.w[1], s.w[2], s.w[3], from, to, flag,
             o.count, o.xs.data(), o.ys.data(), o.st);
  return o;
}

void coef_of(const Seg& s, double* c) {
  // The order differs from Seg: start point, start tangent, shape values, then the end tangent
  // before the end point.
  const double v[12] = {s.P0[0], s.P0[1], s.T0[0], s.T0[1], s.w[0],  s.w[1],
                        s.w[2],  s.w[3],  s.T1[0], s.T1[1], s.P1[0], s.P1[1]};
  el_geom3011c(v, c);
}

double seg_dist(const double* p, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  // A chord of zero length would divide by zero; t = 0 then gives the distance to its start.
  double t = l2 > 0 ? ((p[0] - ax) * dx + (p[1] - ay) * dy) / l2 : 0.0;
  // Without the clamp the distance would be to the endless line, and a curve overshooting a
  // chord's end would pass unnoticed.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p[0] - ax - t * dx, p[1] - ay - t * dy);
}

TEST(AfTess, OneSegmentPieceCounts) {
  const Seg straight{{0, 0}, {3, 0}, {3, 0}, {3, 0}, {1, 0, 1, 0}};
  Out o = tess(straight, 0, 1, 0, 0.01f);
  EXPECT_EQ(o.st, 0);
  ASSERT_EQ(o.count, 2);  // one piece: start and end
  EXPECT_FLOAT_EQ(o.xs[1], 3.0f);
  o = tess(straight, 0, 1, 1, 0.01f);
  EXPECT_EQ(o.count, 1);  // continuing: the end only
  // Without length: its start (when asked) and its end.
  const Seg dot{{1, 1}, {1, 1}, {0, 0}, {0, 0}, {1, 0, 1, 0}};
  for (int32_t flag : {0, 1, 2, 3}) {
    o = tess(dot, 0, 1, flag, 0.01f);
    EXPECT_EQ(o.st, 0);
    // Flags 0 and 3 write the start point as well, flags 1 and 2 only the end.
    EXPECT_EQ(o.count, (flag == 0 || flag == 3) ? 2 : 1) << flag;
  }
  // A long bent segment with a fine tolerance: at most 200 pieces.
  const Seg wild{{0, 0}, {100, 0}, {0, 500}, {0, -500}, {1, 0, 1, 0}};
  o = tess(wild, 0, 1, 3, 1e-6f);
  EXPECT_EQ(o.st, 0);
  EXPECT_EQ(o.count, AF_TESSPIECES + 1);
  // Refusals and the maximum.
  o = tess(wild, 0.5f, 0.5f, 0, 0.01f);
  // A range whose ends coincide has its own status, 2, apart from the 1 of a maximum that is too
  // small.
  EXPECT_EQ(o.st, 2);
  o = tess(wild, 0, 1, 0, 0.01f, 0);
  EXPECT_EQ(o.st, 1);
  o = tess(wild, 0, 1, 0, 1e-6f, 17);
  EXPECT_EQ(o.st, 1);
  // Running into the maximum still leaves the points that fitted, here all 17.
  EXPECT_EQ(o.count, 17);
}

TEST(AfTess, EveryChordWithinTheTolerance) {
  // Handle length of the cubic Bezier form of a unit quarter circle, about 0.5523; as a derivative
  // it is tripled, hence 3 * k in the third case.
  const double k = 4.0 / 3.0 * (std::sqrt(2.0) - 1.0);
  const Seg cases[] = {
      {{0, 0}, {10, 0}, {5, 20}, {5, -20}, {1, 0, 1, 0}},
      {{0, 0}, {4, 4}, {8, 0}, {0, 8}, {1, 0, 1, 0}},
      {{1, 0}, {0, 1}, {0, float(3 * k)}, {float(-3 * k), 0}, {1, 0, 1, 0}},
      // Rational pieces (second shape value not 0).
      {{2, 0}, {0, 2}, {0, 4}, {-4, 0}, {1, 0.5f, 1, -0.5f}},
      {{0, 0}, {6, 1}, {2, 9}, {9, -2}, {1, -0.3f, 1, 0.3f}},
  };
  for (float tol : {0.1f, 0.01f, 0.001f}) {
    for (const Seg& s : cases) {
      for (auto [from, to] : {std::pair{0.0f, 1.0f}, std::pair{0.2f, 0.7f}}) {
        Out o = tess(s, from, to, 0, tol);
        ASSERT_EQ(o.st, 0);
        ASSERT_GE(o.count, 2);
        double c[12];
        coef_of(s, c);
        // Flag 0 includes the start point, so there is one chord fewer than points.
        const int32_t n = o.count - 1;
        const double none = 0.0;
        double worst = 0.0;
        for (int32_t j = 0; j < n; ++j) {
          for (int i = 0; i <= 50; ++i) {
            // Chord j is compared with the j-th equal share of the parameter range, so points
            // spaced unevenly in t would fail too. With 0.2 to 0.7 in 5 pieces, j = 2 and i = 25
            // give t = 0.45.
            const double t = from + (j + i / 50.0) * (to - from) / n;
            double p[2], d[2];
            el_geom3011b(t, c, none, p, d);
            worst = std::max(worst, seg_dist(p, o.xs[j], o.ys[j], o.xs[j + 1], o.ys[j + 1]));
          }
        }
        // The 1e-5 covers the rounding of the returned points to float.
        EXPECT_LE(worst, tol + 1e-5) << tol << " from " << from;
      }
    }
  }
}

class AfTessModel : public XfModel {
 protected:
  void SetUp() override {
    XfModel::SetUp();
    afca.tol = 0.001;
    // The square of tol; change both together.
    afca.tolsq = 1e-6;
  }
  // Puts the four range values (start segment, its parameter, end segment, its parameter) ahead of
  // ten values per segment. A segment's end point is the first pair of the next one, so a last
  // point (4, 0) closes the data. With end tangents (1, 0.3) each segment waves by up to about
  // 0.03 instead of being straight.
  ELEM_REF straight4(const std::vector<double>& range) {
    std::vector<double> v(range);
    for (int i = 0; i < 4; ++i)
      for (double x : {double(i), 0.0, 1.0, 0.3, 1.0, 0.0, 1.0, 0.0, 1.0, 0.3}) v.push_back(x);
    v.push_back(4), v.push_back(0);
    return mk(12, 4, v);
  }
  std::vector<double> pts = std::vector<double>(2 * AF_TESSMAX);
};

TEST_F(AfTessModel, WholeConics) {
  // Centre (1, 2), half axes (3, 0) and (0, 2), full turn.
  const double d8[8] = {1, 2, 3, 0, 0, 2, 0, kTwoPi};
  const ELEM_REF ell = conic(d8);
  int32_t n = 0, st = 9;
  af_loopwork(ell, AF_TESSMAX, pts.data(), n, st);
  // Status of a run over the range: 1 closed, 0 open, 2 cut at the maximum, 3 nothing produced.
  EXPECT_EQ(st, 1);
  ASSERT_GT(n, 8);
  // The range from segment 3 round to the end of segment 2: two runs, closed.
  const double wrapped[4] = {3, 0, 2, 1};
  // Overwrites the range at the front of the stored data; the cut case further down still uses
  // this wrapped range.
  el_putpts(ell, 4, 0, wrapped);
  af_looppts(ell, AF_TESSMAX, pts.data(), n, st);
  EXPECT_EQ(st, 1);
  ASSERT_GT(n, 8);
  EXPECT_NEAR(pts[0], 1 - 3, 1e-5);  // segment 3 starts at angle pi
  for (int32_t i = 0; i < n; ++i) {
    const double x = (pts[2 * i] - 1) / 3, y = (pts[2 * i + 1] - 2) / 2;
    EXPECT_NEAR(x * x + y * y, 1.0, 1e-4) << i;
    if (i > 0) {
      // Where the two runs join, the shared point must appear once, not twice.
      EXPECT_GT(std::hypot(pts[2 * i] - pts[2 * i - 2], pts[2 * i + 1] - pts[2 * i - 1]), 0);
    }
  }
  // Cut at the caller's maximum.
  af_loopwork(ell, 5, pts.data(), n, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(n, 5);
  // A chain that does not close, and a wrapped range of a chain: nothing.
  const ELEM_REF ch = straight4({1, 0, 4, 1});
  af_loopwork(ch, AF_TESSMAX, pts.data(), n, st);
  EXPECT_EQ(st, 0);
  // The last point is the chain's end at x = 4.
  EXPECT_NEAR(pts[2 * n - 2], 4.0, 1e-6);
  const ELEM_REF wr = straight4({3, 0.5, 2, 0.5});
  af_loopwork(wr, AF_TESSMAX, pts.data(), n, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(n, 0);
}

TEST_F(AfTessModel, ConicKindsTaken) {
  const ELEM_REF ch = straight4({1, 0, 4, 1});
  std::vector<float> xs(AF_TESSMAX), ys(AF_TESSMAX);
  int32_t n = 0, st = 9;
  const float tol = 0.008f;
  af_conicpts(ch, AF_TESSMAX, tol, n, xs.data(), ys.data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_GT(n, 4);
  ELEM_REF f{0, 0};
  ed_mkcurve(0, ch, 0.0, f, st);
  ASSERT_EQ(st, 0);
  af_conicseg(f, AF_TESSMAX, tol, n, xs.data(), ys.data(), st);
  EXPECT_EQ(st, 0);
  const double off = 0.001;  // beyond the point tolerance
  // The same curve was taken just before; changing this one value is enough to have it refused.
  el_putpts(f, 1, 4, &off);
  af_conicseg(f, AF_TESSMAX, tol, n, xs.data(), ys.data(), st);
  EXPECT_EQ(st, 1);
  // Subtype 3, unlike the subtype 4 that straight4 makes, is refused, and so is the element number
  // 0 below.
  const ELEM_REF pc = mk(12, 3, {1, 0, 1, 1, 0, 0, 1, 1});
  af_conicpts(pc, AF_TESSMAX, tol, n, xs.data(), ys.data(), st);
  EXPECT_EQ(st, 1);
  af_conicpts(ELEM_REF{h, 0}, AF_TESSMAX, tol, n, xs.data(), ys.data(), st);
  EXPECT_EQ(st, 1);
}

TEST_F(AfTessModel, PiecesBetweenTwoPointsLeaveNoCopy) {
  const ELEM_REF ch = straight4({1, 0, 4, 1});
  // Equal half axes make this a circle of radius 2 about the origin, so the end points in the
  // table can be read off directly.
  const double d8[8] = {0, 0, 2, 0, 0, 2, 0, kTwoPi};
  const ELEM_REF ell = conic(d8);
  ELEM_REF f{0, 0};
  int32_t st = 9, n = 0;
  ed_mkcurve(0, ch, 0.0, f, st);
  ASSERT_EQ(st, 0);
  // Points of the chain at segment k, parameter t.
  auto on = [&](int32_t k, double t, double* p) {
    double s[12], d[2];
    const double none = 0.0;
    el_geom3011(ch, k, s);
    // Converts in place: the twelve stored values are replaced by the coefficients that the
    // evaluation needs.
    el_geom3011c(s, s);
    el_geom3011b(t, s, none, p, d);
  };
  struct Case {
    const char* what;
    ELEM_REF e;
    double a[2], b[2];
  } cases[] = {
      {"chain forward", ch, {}, {}},
      {"chain backward", ch, {}, {}},
      {"follower backward", f, {}, {}},
      {"ellipse", ell, {2, 0}, {0, 2}},
      {"ellipse backward", ell, {0, -2}, {-2, 0}},
  };
  // The chain's points are evaluated from the curve, since its wave makes them awkward to write by
  // hand. Cases 1 and 2 run from segment 4 down to a lower one.
  on(2, 0.5, cases[0].a), on(4, 0.5, cases[0].b);
  on(4, 0.5, cases[1].a), on(1, 0.5, cases[1].b);
  on(4, 0.2, cases[2].a), on(2, 0.1, cases[2].b);
  const double unused[2] = {0, 0};
  for (const Case& c : cases) {
    const int32_t before = tm_livecount(h);
    af_piecepts(c.e, AF_TESSMAX, c.a, c.b, unused, pts.data(), n, st);
    // Checked ahead of the status, because a failing ASSERT leaves the test and would hide a copy
    // left behind.
    EXPECT_EQ(tm_livecount(h), before) << c.what;
    ASSERT_EQ(st, 0) << c.what;
    ASSERT_GE(n, 2) << c.what;
    EXPECT_NEAR(std::hypot(pts[0] - c.a[0], pts[1] - c.a[1]), 0.0, 0.02) << c.what;
    // The last point must lie near b, which also shows that a backward piece comes out in the
    // order asked for.
    EXPECT_NEAR(std::hypot(pts[2 * n - 2] - c.b[0], pts[2 * n - 1] - c.b[1]), 0.0, 0.02) << c.what;
  }
  // A piece cut at the caller's maximum; a point without a foot: nothing, no copy left.
  const int32_t before = tm_livecount(h);
  af_conpts(ell, 3, cases[3].a, cases[3].b, unused, pts.data(), n, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(n, 3);
  // A NaN coordinate has no nearest point on the curve; it is tried as the first and then as the
  // second point.
  const double nowhere[2] = {std::nan(""), 0};
  af_conpts(ch, AF_TESSMAX, nowhere, cases[0].b, unused, pts.data(), n, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(n, 0);
  af_conpts(ch, AF_TESSMAX, cases[0].a, nowhere, unused, pts.data(), n, st);
  EXPECT_EQ(st, 3);
  // One count covers all three calls above, the cut piece and both refusals.
  EXPECT_EQ(tm_livecount(h), before);
}

}  // namespace

// The side decision along each kind of element, the outcode clipper against a parametric
// one on random pieces, and the visible ends of lines, polylines, arcs and conics in a
// rotated view box.
#include "tasks/geometry/edside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/place.h"
#include "modelfile/copy/mfxform.h"
#include "tasks/geometry/edchain_fixture.h"

namespace {

// Parametric (Liang-Barsky) clipping: 0 inside, 1 clipped, 2 outside.
int lb_clip(const double* box, double* p, double* q) {
  const double dx = q[0] - p[0], dy = q[1] - p[1];
  double t0 = 0.0, t1 = 1.0;
  // Each k stands for one box side in the order low x, high x, low y, high y. A negative pk means
  // the segment runs inward across that side, a positive one outward. For the box 0..1 by 0..1 and
  // a segment from (-1, 0.5) to (1, 0.5), side 0 has pk = -2 and qk = -1, which raises t0 to 0.5;
  // side 1 has pk = 2 and qk = 2, which leaves t1 at 1. The part kept starts at (0, 0.5).
  const double pk[4] = {-dx, dx, -dy, dy};
  const double qk[4] = {p[0] - box[0], box[1] - p[0], p[1] - box[2], box[3] - p[1]};
  for (int k = 0; k < 4; ++k) {
    // A segment parallel to this side has no meeting point with its line, so the division below
    // must be skipped. It is either wholly beyond the side or not limited by it.
    if (pk[k] == 0.0) {
      if (qk[k] < 0.0) return 2;
      continue;
    }
    const double r = qk[k] / pk[k];
    if (pk[k] < 0.0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    // The segment enters past one side only after it has left by another, so no part of it is in
    // the box.
    if (t0 > t1) return 2;
  }
  // The end points are written only for a cut; results 0 and 2 leave them exactly as given.
  if (t0 == 0.0 && t1 == 1.0) return 0;
  // Both new ends are worked out before either is stored, since b is also measured from the old p.
  const double a[2] = {p[0] + t0 * dx, p[1] + t0 * dy}, b[2] = {p[0] + t1 * dx, p[1] + t1 * dy};
  p[0] = a[0], p[1] = a[1], q[0] = b[0], q[1] = b[1];
  return 1;
}

}  // namespace

TEST(EdClipSeg, AgreesWithAParametricClipper) {
  // The fixed seed gives the same pieces on every run, so the number n printed by a failure finds
  // the same piece again.
  std::mt19937 rng(94);
  std::uniform_real_distribution<double> u(-10.0, 10.0);
  int agreed = 0, outside = 0, clipped = 0;
  for (int n = 0; n < 10000; ++n) {
    double x0 = u(rng), x1 = u(rng), y0 = u(rng), y1 = u(rng);
    // The clippers take the box as low x, high x, low y, high y, and the random pairs come in any
    // order.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const double box[4] = {x0, x1, y0, y1};
    double p[2] = {u(rng), u(rng)}, q[2] = {u(rng), u(rng)};
    // Both clippers change their points in place, so each gets its own copy of the piece.
    double lp[2] = {p[0], p[1]}, lq[2] = {q[0], q[1]};
    int32_t st = -1;
    ed_clipseg(box, p, q, st);
    const int want = lb_clip(box, lp, lq);
    ASSERT_EQ(st, want) << n;
    if (st == 1) {
      ASSERT_NEAR(p[0], lp[0], 1e-9) << n;
      ASSERT_NEAR(p[1], lp[1], 1e-9) << n;
      ASSERT_NEAR(q[0], lq[0], 1e-9) << n;
      ASSERT_NEAR(q[1], lq[1], 1e-9) << n;
      ++clipped;
    }
    outside += st == 2;
    ++agreed;
  }
  EXPECT_EQ(agreed, 10000);
  // These two counts make sure that the sample reached the cut and the outside results often
  // enough for the agreement to mean something.
  EXPECT_GT(clipped, 1000);
  EXPECT_GT(outside, 1000);
}

TEST(EdClipSeg, BothEndsOnOneOuterSide) {
  const double box[4] = {0, 1, 0, 1};
  // Both ends have x below 0, although q is also above the box. The shared side alone settles the
  // result, and the points stay unchanged.
  double p[2] = {-2, 0.5}, q[2] = {-1, 3};
  int32_t st = -1;
  ed_clipseg(box, p, q, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(p[0], -2.0);
  EXPECT_EQ(q[1], 3.0);
}

class EdSide : public EdChain {
 protected:
  // Calls endqud with the element's own unpacked data and returns its flag. The flag starts at -1,
  // so a call that does not set it fails the comparison with 0 or 1. Status 0 is expected here, so
  // refused calls have to be tested without this helper.
  int32_t qud(int32_t mode, const ELEM_REF& e, std::vector<double> q, std::vector<double> e1,
              std::vector<double> e2, std::vector<double> r, int32_t* status = nullptr) {
    ELEM_INFO info{};
    int32_t n = 0;
    el_unpack(e, info, n);
    int32_t flag = -1, st = -1;
    endqud(mode, e, info, q.data(), e1.data(), e2.data(), r.data(), flag, st);
    if (status != nullptr) *status = st;
    EXPECT_EQ(st, 0);
    return flag;
  }
};

TEST_F(EdSide, EndqudByKindAndMode) {
  const ELEM_REF l = line(0, 0, 10, 0);
  struct Row {
    std::string what;
    int32_t mode;
    ELEM_REF e;
    // q is the point that divides the element, e1 and e2 are its ends and r is the point that
    // picks a side. With Q inside a line, the flag is 1 for R on the E1 side and 0 for R on the E2
    // side: Q at 5 and R at 2 give 1. Exchanging E1 and E2 turns the answer round.
    std::vector<double> q, e1, e2, r;
    int32_t flag;
  };
  const ELEM_REF a = arc(0, 0, 5, 0.0, kPi);
  const ELEM_REF c = arc(0, 0, 5);
  const ELEM_REF k = straight(0, 0, 8, 0, 4);
  const ELEM_REF full = ell(0, 0, 5);
  const std::vector<Row> rows = {
      {"line, Q beyond E2, R before", 1, l, {12, 0}, {0, 0}, {10, 0}, {1, 0}, 1},
      {"line, Q beyond E2, R after", 2, l, {12, 0}, {0, 0}, {10, 0}, {14, 0}, 1},
      {"line, Q before E1", 1, l, {-2, 0}, {0, 0}, {10, 0}, {5, 0}, 0},
      {"line, R = Q nearer E1", 1, l, {3, 0}, {0, 0}, {10, 0}, {3, 0}, 1},
      {"line, R = Q nearer E2", 1, l, {7, 0}, {0, 0}, {10, 0}, {7, 0}, 0},
      {"line, Q inside, R on the E1 side", 1, l, {5, 0}, {0, 0}, {10, 0}, {2, 0}, 1},
      {"line, Q inside, R on the E2 side", 1, l, {5, 0}, {0, 0}, {10, 0}, {8, 0}, 0},
      {"line run backwards, R on the E1 side", 1, l, {5, 0}, {10, 0}, {0, 0}, {8, 0}, 1},
      {"arc mode 2, Q at its start", 2, a, {5, 0}, {5, 0}, {-5, 0}, {0, 5}, 0},
      {"arc mode 2, Q at its end", 2, a, {-5, 0}, {5, 0}, {-5, 0}, {0, 5}, 1},
      {"arc mode 1, R before Q", 1, a, {0, 5}, {5, 0}, {-5, 0}, {5, 0.1}, 1},
      {"arc mode 1, R after Q", 1, a, {0, 5}, {5, 0}, {-5, 0}, {-5, 0.1}, 0},
      {"full circle, Q at the joint, R above", 2, c, {5, 0}, {5, 0}, {5, 0}, {0, 5}, 0},
      {"full circle, Q at the joint, R below", 2, c, {5, 0}, {5, 0}, {5, 0}, {0, -5}, 1},
      {"conic, R before Q", 1, k, {6, 0}, {0, 0}, {8, 0}, {2, 0}, 1},
      {"conic, R after Q", 1, k, {2, 0}, {0, 0}, {8, 0}, {6, 0}, 0},
      {"closed conic at the joint, R near its start: lengths", 1, full, {5, 0}, {5, 0},
       {5, 0}, {4.9, 0.9}, 0},
      {"closed conic at the joint, R near its end: lengths", 1, full, {5, 0}, {5, 0}, {5, 0},
       {4.9, -0.9}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(qud(r.mode, r.e, r.q, r.e1, r.e2, r.r), r.flag);
  }
}

TEST_F(EdSide, EndqudWrappedConicRange) {
  // A closed conic whose range runs from segment 3 round to segment 2.
  const ELEM_REF full = ell(0, 0, 5);
  mf_upg_w6(full, 3, 0.0, 2, 1.0, 0.0);
  const Range r = range(full);
  // The cases below mean nothing unless the range really wraps, so its first segment must be
  // greater than its last.
  ASSERT_EQ(r.k1, 3);
  ASSERT_EQ(r.k2, 2);
  double s[2], e[2];
  ed_conicends(full, s, e);
  // Q in segment 1 (before the range start), R in segment 4 (after it): R counts as later.
  EXPECT_EQ(qud(1, full, {3.5355, 3.5355}, {s[0], s[1]}, {e[0], e[1]}, {3.5355, -3.5355}), 1);
  // Both after the range start: the plain order decides.
  EXPECT_EQ(qud(1, full, {-3.5355, -3.5355}, {s[0], s[1]}, {e[0], e[1]}, {3.5355, -3.5355}), 0);
  // Q at the joint: R after the range start gives 1.
  EXPECT_EQ(qud(1, full, {5, 0}, {s[0], s[1]}, {e[0], e[1]}, {3.5355, -3.5355}), 1);
}

TEST_F(EdSide, EndqudRefusesOtherModesAndKinds) {
  const ELEM_REF t = add(1, 0, {1, 1});
  ELEM_INFO info{};
  // The 7 is neither of the flag's values, so it shows that a refused call leaves the flag alone.
  int32_t n = 0, flag = 7, st = -1;
  el_unpack(t, info, n);
  const double q[2] = {0, 0};
  endqud(3, t, info, q, q, q, q, flag, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(flag, 7);
  // Mode 1 is accepted for lines, arcs and conics above, so this refusal comes from the point
  // element.
  endqud(1, t, info, q, q, q, q, flag, st);
  EXPECT_EQ(st, 1);
}

TEST_F(EdSide, EndsavOnLinesAndPolylinesLeavesNoPoint) {
  const ELEM_REF l = line(0, 0, 10, 0);
  const int32_t n0 = live();
  // The points lie 1 off the line, opposite x = 5, 2 and 8. P2 at 2 is on the start side of P1 and
  // gives 1; P2 at 8 is on the end side and gives 0.
  const double p1[2] = {5, 1}, p2[2] = {2, -1}, p3[2] = {8, 1};
  int32_t flag = -1, st = -1;
  endsav(l, p1, p2, flag, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(flag, 1);
  endsav(l, p1, p3, flag, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(flag, 0);
  endsav(5, l, p1, p3, flag, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(live(), n0) << "the point elements are deleted again";
  // Polylines: only an end segment is trimmed.
  const ELEM_REF pl = poly(2, {0, 0, 4, 0, 4, 4});  // current: the last segment
  // The current segment runs from (4, 0) up to (4, 4), and the points lie 0.5 beside it at heights
  // 2, 1 and 3. Keeping the lower side trims the polyline's end; keeping the upper side would cut
  // off the first segment, so that is refused with status 1 although the flag is still set to 0.
  const double q1[2] = {4.5, 2}, q2[2] = {4.5, 1}, q3[2] = {4.5, 3};
  endsav(pl, q1, q2, flag, st);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(st, 0) << "start side kept on the last segment";
  endsav(pl, q1, q3, flag, st);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(st, 1);
  // The same points succeeded on a last segment, so only the segment's place in the polyline makes
  // the difference.
  const ELEM_REF mid = poly(2, {0, 0, 4, 0, 4, 4, 8, 4});
  endsav(mid, q1, q2, flag, st);
  EXPECT_EQ(st, 1) << "a middle segment";
  const ELEM_REF bad = poly(7, {0, 0, 4, 0, 4, 4});
  endsav(bad, q1, q2, flag, st);
  EXPECT_EQ(st, 1) << "a current segment outside 1..n";
  // The three polylines made here are the whole increase; the refused calls leave no elements
  // behind either.
  EXPECT_EQ(live(), n0 + 3);
}

TEST_F(EdSide, EndsavFallsBackOnTheVisiblePart) {
  // A quarter arc: P2 at its centre has no construction point on it.
  const ELEM_REF a = arc(0, 0, 4, 0.0, kPi / 2);
  // The centre is 4 away from every point of the arc, so no single nearest point exists.
  const double p1[2] = {4, 0.2}, centre[2] = {0, 0};
  const int32_t n0 = live();
  int32_t flag = -1, st = -1;
  endsav(a, p1, centre, flag, st);
  // The arc is visible: its visible ends decide (both as far from the centre here).
  EXPECT_EQ(st, 0);
  // With both distances equal, rounding may decide either way, so the test fixes only that a
  // choice was made.
  EXPECT_TRUE(flag == 0 || flag == 1);
  // The view is now a 1 by 1 box about (100, 100), far from an arc that stays within 4 of the
  // origin.
  set_view(0.0f, 100.0f, 100.0f, 1.0f, 1.0f);
  endsav(a, p1, centre, flag, st);
  EXPECT_EQ(st, 1) << "nothing visible";
  // A window whose view cannot be read: nothing visible either.
  set_view(0.0f, 0.0f, 0.0f, 20.0f, 10.0f);
  const int32_t saved = wmca.curwdo;
  wmca.curwdo = win + 77;
  endsav(a, p1, centre, flag, st);
  // The window number is put back before the checks, so whatever follows works with the real
  // window again.
  wmca.curwdo = saved;
  EXPECT_EQ(st, 1);
  EXPECT_EQ(live(), n0);
}

class EdViewClip : public EdChain {
 protected:
  struct Out {
    int32_t found;
    double v[4];
  };
  Out clip(const ELEM_REF& e) {
    // The starting values -1 and 9 are no expected results, so an output that was not written
    // shows up.
    Out o{-1, {9, 9, 9, 9}};
    ed_viewclip(win, e, o.found, o.v);
    return o;
  }
  // A point given in view coordinates of the rotated view, in model coordinates.
  void model(double u, double v, double* p) const {
    // The angle 0.5 and the centre (3, 2) must match the view set in SetUp. Tests that set an
    // unrotated view about the origin give model coordinates directly instead.
    const double c = std::cos(0.5), s = std::sin(0.5);
    p[0] = 3.0 + u * c - v * s;
    p[1] = 2.0 + u * s + v * c;
  }
  void SetUp() override {
    EdChain::SetUp();
    set_view(0.5f, 3.0f, 2.0f, 8.0f, 4.0f);  // u in [-4, 4], v in [-2, 2]
  }
};

TEST_F(EdViewClip, LinesInsideOutsideAndCrossing) {
  double a[2], b[2];
  model(-1, 0, a);
  model(1, 1, b);
  Out o = clip(line(a[0], a[1], b[0], b[1]));
  EXPECT_EQ(o.found, 1);
  EXPECT_NEAR(o.v[0], a[0], 1e-5);
  EXPECT_NEAR(o.v[3], b[1], 1e-5);
  model(5, 0, a);
  model(6, 1, b);
  o = clip(line(a[0], a[1], b[0], b[1]));
  EXPECT_EQ(o.found, 0);
  EXPECT_NEAR(o.v[0], a[0], 1e-5) << "its own ends";
  EXPECT_NEAR(o.v[2], b[0], 1e-5);
  // The line runs along the u axis from -6 to 6 and is cut at both sides, u = -4 and u = 4. The
  // ends come out in the line's own direction.
  model(-6, 0, a);
  model(6, 0, b);
  o = clip(line(a[0], a[1], b[0], b[1]));
  EXPECT_EQ(o.found, 1);
  double c[2], d[2];
  model(-4, 0, c);
  model(4, 0, d);
  EXPECT_NEAR(o.v[0], c[0], 1e-5);
  EXPECT_NEAR(o.v[1], c[1], 1e-5);
  EXPECT_NEAR(o.v[2], d[0], 1e-5);
  EXPECT_NEAR(o.v[3], d[1], 1e-5);
}

TEST_F(EdViewClip, PolylineWhoseMiddleSegmentsAloneAreVisible) {
  std::vector<double> xy;
  for (double u : {-9.0, -5.0, -1.0, 1.0, 5.0, 9.0}) {
    double p[2];
    // The outer points lie at v = 3, above the box, and the segments from u = -9 to -5 and from 5
    // to 9 miss it. The line enters at u = -4 on the second segment and leaves at u = 4 on the
    // fourth. The current segment, 1, is itself not visible and must not limit the search.
    model(u, u == -9.0 || u == 9.0 ? 3.0 : 0.0, p);
    xy.push_back(p[0]);
    xy.push_back(p[1]);
  }
  const Out o = clip(poly(1, xy));
  EXPECT_EQ(o.found, 1);
  double c[2], d[2];
  model(-4, 0, c);
  model(4, 0, d);
  EXPECT_NEAR(o.v[0], c[0], 1e-5);
  EXPECT_NEAR(o.v[1], c[1], 1e-5);
  EXPECT_NEAR(o.v[2], d[0], 1e-5);
  EXPECT_NEAR(o.v[3], d[1], 1e-5);
}

TEST_F(EdViewClip, ArcCrossingTheBoxWithBothEndsOutside) {
  // Not rotated: u in [-4, 4], v in [-2, 2] about (0, 0). The arc of radius 3 from 1.2 to
  // 1.2 + 2 pi - 0.4 has both ends above the box; it meets v = 2 at pi - asin(2/3) and
  // 2 pi + asin(2/3), and v = -2 in between.
  set_view(0.0f, 0.0f, 0.0f, 8.0f, 4.0f);
  const Out o = clip(arc(0, 0, 3, 1.2, 1.2 + 2 * kPi - 0.4));
  EXPECT_EQ(o.found, 1);
  // On the circle of radius 3 the height 2 is met at x = sqrt(9 - 4). The arc also leaves the box
  // below v = -2 between these two points, but only the outermost pair is given out.
  const double x = std::sqrt(5.0);
  EXPECT_NEAR(o.v[0], -x, 1e-6) << "the smallest angle";
  EXPECT_NEAR(o.v[1], 2.0, 1e-6);
  EXPECT_NEAR(o.v[2], x, 1e-6) << "the largest angle";
  EXPECT_NEAR(o.v[3], 2.0, 1e-6);
  // This circle's lowest point is at y = 7, above the box's upper side at 2.
  const Out none = clip(arc(0, 10, 3, 0.0, 2 * kPi));
  EXPECT_EQ(none.found, 0);
}

TEST_F(EdViewClip, ConicWhoseRangeStartsOutside) {
  set_view(0.0f, 0.0f, 0.0f, 8.0f, 4.0f);
  // Five units a segment from (-10, 0): x = -4 at segment 2, 0.2; x = 4 at segment 3, 0.8.
  const Out o = clip(straight(-10, 0, 10, 0, 4));
  EXPECT_EQ(o.found, 1);
  EXPECT_NEAR(o.v[0], -4.0, 1e-6) << "the first meeting point in parameter order";
  EXPECT_NEAR(o.v[1], 0.0, 1e-6);
  EXPECT_NEAR(o.v[2], 4.0, 1e-6) << "the last one";
  // This conic lies wholly in the box, so its own ends are expected, to a closer tolerance than
  // computed meeting points.
  const Out inside = clip(straight(-2, 1, 3, -1, 2));
  EXPECT_EQ(inside.found, 1);
  EXPECT_NEAR(inside.v[0], -2.0, 1e-9);
  EXPECT_NEAR(inside.v[3], -1.0, 1e-9);
  const Out away = clip(straight(-10, 5, 10, 5, 4));
  EXPECT_EQ(away.found, 0);
}

TEST_F(EdViewClip, AFailingWindowQueryFindsNothing) {
  double ends[4] = {7, 7, 7, 7};
  int32_t found = -1;
  // The line's own second end is (1, 0), so zeros in all four places tell this failure from a line
  // that was merely found outside, which gives its own ends.
  ed_viewclip(win + 77, line(0, 0, 1, 0), found, ends);
  EXPECT_EQ(found, 0);
  for (double v : ends) EXPECT_EQ(v, 0.0);
}

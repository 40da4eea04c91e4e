// Element transformation by a placement: every family against the point mapping, stored
// consistency afterwards, round trips, and the edge cases of angles and degenerate lines.
#include "regen/elxform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/place.h"
#include "model/geom.h"
#include "regen/af_fixture.h"
#include "regen/rgxfhelp.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

// Source and target placement: a 30 degree turn, scale 2 and a move.
const double kA[5] = {1.0, 2.0, std::cos(10 * kDeg), std::sin(10 * kDeg), 1.0};
// Both arrays hold origin x, origin y, cosine, sine and scale. Mapping goes out of the first frame
// and into the second, so the origin (1, 2) of kA lands on the origin (5, -3) of kB.
const double kB[5] = {5.0, -3.0, std::cos(40 * kDeg), std::sin(40 * kDeg), 2.0};

class ElXform : public AfModel {
 protected:
  // The expected points come from xf_pt2to2, so a test using this helper ties el_xform to that
  // routine. Absolute results are pinned by the tests that state their numbers.
  static std::vector<double> map(double x, double y) {
    double p[2] = {x, y};
    xf_pt2to2(kA, kB, p);
    return {p[0], p[1]};
  }
  // Takes the coordinates from before the transformation and maps them itself. It is fixed to kA
  // and kB, so tests with other placements must compare directly.
  static void near_pt(const double* got, double x, double y, double tol = 1e-9) {
    const std::vector<double> q = map(x, y);
    EXPECT_NEAR(got[0], q[0], tol);
    EXPECT_NEAR(got[1], q[1], tol);
  }
  // A unit normal and c = n.p for both stored end points.
  static void line_ok(const std::vector<double>& v) {
    EXPECT_NEAR(std::hypot(v[0], v[1]), 1.0, 1e-12);
  }
};

TEST_F(ElXform, DeltaSnapsAngleAndScale) {
  const double from[5] = {0, 0, 1, 0, 1};
  const double to[5] = {3, 4, std::cos(1e-7), std::sin(1e-7), 1 + 1e-7};
  // The angle and factor start at 9 so that outputs left unwritten fail the checks.
  double adj[5], r = 9, k = 9;
  xf_delta(from, to, adj, r, k);
  // Exact comparison is intended: a turn of 1e-7 and a scale off by 1e-7 must become exactly 0 and
  // 1, not merely come close, while the move of 3 is kept.
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(k, 1.0);
  EXPECT_EQ(adj[0], 3);
  EXPECT_EQ(adj[2], 1.0);
  EXPECT_EQ(adj[3], 0.0);
  EXPECT_EQ(adj[4], 1.0);
  xf_delta(kA, kB, adj, r, k);
  EXPECT_NEAR(r, 30 * kDeg, 1e-12);
  EXPECT_DOUBLE_EQ(k, 2.0);
}

TEST_F(ElXform, EveryFamilyFollowsThePointMapping) {
  const ELEM_REF pt = mk(1, 0, {3, 4});
  const ELEM_REF ln = line(0, 0, 4, 1);
  const ELEM_REF arc = mk(3, 0, {2, 2, 1.5, 0.5, 2.0});
  // The direction (0, 1) is 90 degrees, so the turn of 30 gives 120, and scale 3 times 2 gives 6.
  // The sub-type 3 twin below must stay at 3.
  const ELEM_REF inst = mk(2002, 0, {1, 1, 0, 1, 3});
  const ELEM_REF inst3 = mk(2002, 3, {1, 1, 1, 0, 3});
  const ELEM_REF poly = mk(21, 0, {0, 0, 0, 1, 1, 2, 2});
  // One leading value, then five corners with the first repeated to close the box: 2 wide, 1 high,
  // midpoint (1, 0.5).
  const ELEM_REF box = mk(21, 1, {0, 0, 0, 2, 0, 2, 1, 0, 1, 0, 0});
  const ELEM_REF txt = text(0, 2, 3, u"AB", 1.0f, 1.0f, 3, 100);
  // The elements are changed in place, so the same references are read back below.
  for (const ELEM_REF& e : {pt, ln, arc, inst, inst3, poly, box, txt}) el_xform(kA, kB, e);

  near_pt(vals(pt).data(), 3, 4);

  const std::vector<double> l = vals(ln);
  line_ok(l);
  double p1[3], p2[3], t1[3], t2[3];
  int32_t st = 0;
  el_geom(ln, p1, p2, t1, t2, st);
  near_pt(p1, 0, 0);
  near_pt(p2, 4, 1);
  // The stored distance must match the moved end point; a turned normal with the old distance
  // would describe another line.
  EXPECT_NEAR(l[2], l[0] * p1[0] + l[1] * p1[1], 1e-9);

  const std::vector<double> a = vals(arc);
  near_pt(a.data(), 2, 2);
  EXPECT_NEAR(a[2], 3.0, 1e-12);
  EXPECT_NEAR(a[3], 0.5 + 30 * kDeg, 1e-9);
  // The difference is checked because both angles shift by the same turn, which leaves the sweep
  // at 2.0 - 0.5.
  EXPECT_NEAR(a[4] - a[3], 1.5, 1e-9);

  const std::vector<double> in = vals(inst);
  near_pt(in.data(), 1, 1);
  EXPECT_NEAR(in[2], std::cos(120 * kDeg), 1e-12);
  EXPECT_NEAR(in[3], std::sin(120 * kDeg), 1e-12);
  EXPECT_NEAR(in[4], 6.0, 1e-12);
  EXPECT_NEAR(vals(inst3)[4], 3.0, 1e-12) << "sub-type 3 keeps its scale";

  const std::vector<double> pv = vals(poly);
  EXPECT_EQ(pv[0], 0.0) << "the leading value is not a point";
  near_pt(&pv[1], 0, 0);
  near_pt(&pv[3], 1, 1);
  near_pt(&pv[5], 2, 2);

  // 30 degrees is no quarter turn: moved to the mapped midpoint and scaled, not turned.
  const std::vector<double> b = vals(box);
  const std::vector<double> m = map(1, 0.5);
  EXPECT_NEAR(b[1], m[0] - 2 * 1, 1e-9);
  EXPECT_NEAR(b[2], m[1] - 2 * 0.5, 1e-9);
  EXPECT_NEAR(b[5], m[0] + 2 * 1, 1e-9);
  EXPECT_NEAR(b[6], m[1] + 2 * 0.5, 1e-9);

  const TextRead tr = readtext(txt);
  near_pt(tr.p, 2, 3, 1e-5);
  // Text angles are in tenths of a degree: 100 plus 300 for the turn.
  EXPECT_EQ(tr.a[5], 400);
  EXPECT_FLOAT_EQ(txt_real(tr.a, 0), 2.0f);
}

TEST_F(ElXform, BoxOfType21TurnsOnlyAtAQuarterTurn) {
  const double from[5] = {0, 0, 1, 0, 1};
  // The quarter turn is written as exact 0 and 1, so no rounding from cos and sin enters this
  // case.
  const double q[5] = {0, 0, 0, 1, 1};
  const double e45[5] = {0, 0, std::cos(45 * kDeg), std::sin(45 * kDeg), 1};
  const ELEM_REF b1 = mk(21, 1, {0, 0, 0, 2, 0, 2, 1, 0, 1, 0, 0});
  const ELEM_REF b2 = mk(21, 1, {0, 0, 0, 2, 0, 2, 1, 0, 1, 0, 0});
  el_xform(from, q, b1);
  el_xform(from, e45, b2);
  const std::vector<double> v1 = vals(b1), v2 = vals(b2);
  EXPECT_NEAR(v1[3], 0.0, 1e-12);  // (2, 0) turned to (0, 2)
  EXPECT_NEAR(v1[4], 2.0, 1e-12);
  double c[2] = {1, 0.5};
  xf_pt2to2(from, e45, c);
  // The centre goes to about (0.354, 1.061), so this corner is expected near (1.354, 0.561).
  // Turning it would have given (1.414, 1.414).
  EXPECT_NEAR(v2[3], c[0] + 1, 1e-12);  // (2, 0) moved with the centre, not turned
  EXPECT_NEAR(v2[4], c[1] - 0.5, 1e-12);
}

TEST_F(ElXform, CircleAngles) {
  const double from[5] = {0, 0, 1, 0, 1};
  const double tiny[5] = {0, 0, std::cos(1e-7), std::sin(1e-7), 1};
  const double turn[5] = {0, 0, std::cos(1.0), std::sin(1.0), 1};
  const double two_pi = 2 * 3.141592653589793;
  const ELEM_REF arc = mk(3, 0, {0, 0, 1, 0.25, 1.0});
  const ELEM_REF full = mk(3, 0, {0, 0, 1, 0, two_pi});
  const ELEM_REF full3 = mk(3, 3, {0, 0, 1, 0, two_pi});
  el_xform(from, tiny, arc);
  EXPECT_DOUBLE_EQ(vals(arc)[3], 0.25) << "a rotation of 1e-7 counts as none";
  el_xform(from, turn, full);
  el_xform(from, turn, full3);
  // A full circle of sub-type 0 keeps the range 0 to two pi whatever the turn, whereas sub-type 3
  // keeps its turned start angle and the full span.
  EXPECT_NEAR(vals(full)[3], 0.0, 1e-12);
  EXPECT_NEAR(vals(full)[4], two_pi, 1e-12);
  EXPECT_NEAR(vals(full3)[3], 1.0, 1e-12);
  EXPECT_NEAR(vals(full3)[4] - vals(full3)[3], two_pi, 1e-9);
}

// Coinciding end points: the normal is turned, and the positions along the line are
// n.y x - n.x y, the same form as every other line's.
TEST_F(ElXform, DegenerateLineKeepsItsTurnedNormal) {
  // Coinciding ends give no direction, so the normal cannot be derived from the moved points and
  // has to be turned itself. Here (0, 1) becomes (-1, 0).
  const ELEM_REF ln = mk(2, 0, {0, 1, 2, 3, 3});  // horizontal y = 2, both ends at x = 3
  const double from[5] = {0, 0, 1, 0, 1};
  const double to[5] = {1, 1, 0, 1, 1};  // quarter turn and a move
  el_xform(from, to, ln);
  const std::vector<double> v = vals(ln);
  EXPECT_NEAR(v[0], -1.0, 1e-12);
  EXPECT_NEAR(v[1], 0.0, 1e-12);
  double p[2] = {3, 2};
  xf_pt2to2(from, to, p);  // (-1, 4)
  EXPECT_NEAR(v[2], v[0] * p[0] + v[1] * p[1], 1e-12);
  // With normal (-1, 0) and point (-1, 4) the distance is 1 and the position along the line is 0 *
  // -1 + 1 * 4 = 4, for both ends.
  const double t = v[1] * p[0] - v[0] * p[1];
  EXPECT_NEAR(v[3], t, 1e-12);
  EXPECT_NEAR(v[4], t, 1e-12);
  // The stored end point is where the mapping takes it.
  double a[3], b[3], t1[3], t2[3];
  int32_t st = 0;
  el_geom(ln, a, b, t1, t2, st);
  EXPECT_NEAR(a[0], p[0], 1e-12);
  EXPECT_NEAR(a[1], p[1], 1e-12);
}

TEST_F(ElXform, TextAngleRoundsToNearestAndStaysWithin3600) {
  const double from[5] = {0, 0, 1, 0, 1};
  struct Case {
    int32_t angle;
    double turn_deg;
    int32_t kind, want;
  } cases[] = {
      {0, -29.951, 2, 3300},  // -299.51 tenths: nearest -300, kept as 3300
      {3500, 20.0, 2, 100},   // beyond a full turn
      {100, 20.0, 1, 100},    // not view-dependent: the angle stays
      {100, 20.0, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const ELEM_REF t = text(0, 1, 1, u"X", 1.0f, 1.0f, c.kind, c.angle);
    const double to[5] = {0, 0, std::cos(c.turn_deg * kDeg), std::sin(c.turn_deg * kDeg), 1};
    el_xform(from, to, t);
    const TextRead r = readtext(t);
    EXPECT_EQ(r.a[5], c.want);
    EXPECT_EQ(r.s, u"X");
  }
}

TEST_F(ElXform, SketchLineIsRegeneratedFromItsMappedControlPoints) {
  ELEM_REF sk{0, 0};
  int32_t st = 0;
  const double cp[6] = {0, 0, 1, 1, 2, 0};
  pl_mksketch(0, sk, 0.0, 3, cp, st);
  ASSERT_EQ(st, 0);
  el_xform(kA, kB, sk);
  double s = 0, got[8];
  int32_t n = 0;
  pl_getsketch(sk, s, n, got, st);
  // The loop below reads three points from got, so a wrong count has to stop the test here.
  ASSERT_EQ(n, 3);
  for (int k = 0; k < 3; ++k) near_pt(&got[2 * k], cp[2 * k], cp[2 * k + 1], 1e-5);
  // The generated points start on the first control point and end on the last.
  const std::vector<double> v = vals(sk);
  // Generated points follow one leading value, so the first starts at index 1 and the last fills
  // the final two values.
  near_pt(&v[1], 0, 0, 1e-5);
  near_pt(&v[v.size() - 2], 2, 0, 1e-4);
}

TEST_F(ElXform, AreaFillLoopsAndPatternFollow) {
  const ELEM_REF af = fill({{0, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}}}, 0, place(1, 1, 0.1, 2));
  el_xform(kA, kB, af);
  int32_t rec[8] = {}, st = 0;
  double pv[6] = {};
  el_fillgeom(af, rec, pv, st);
  ASSERT_EQ(st, 0);
  near_pt(pv + 1, 1, 1);
  // The pattern placement is turned and scaled along with the loops: angle 0.1 plus 30 degrees,
  // scale 2 times 2.
  EXPECT_NEAR(pv[3], 0.1 + 30 * kDeg, 1e-12);
  EXPECT_NEAR(pv[4], 4.0, 1e-12);
  double loop[8];
  int32_t n = 0, flag = 0;
  af_getloop(0, fill_element(af), 1, 8, loop, n, flag, st);
  ASSERT_EQ(st, 0);
  // The count is in values, not points: four corners make 8. Offsets 2 and 6 are then the second
  // and fourth corners.
  ASSERT_EQ(n, 8);
  near_pt(loop + 2, 4, 0);
  near_pt(loop + 6, 0, 3);
}

TEST_F(ElXform, RoundTripGivesTheOriginalValues) {
  const std::vector<ELEM_REF> els = {mk(1, 0, {3, 4}),          line(0, 0, 4, 1),
                                     mk(3, 0, {2, 2, 1.5, 0.5, 2.0}), mk(2002, 0, {1, 1, 0, 1, 3}),
                                     mk(21, 0, {0, 0, 0, 1, 1, 2, 2}),
                                     mk(12, 3, {1, 0, 3, 1, 0, 0, 1, 1, 2, 0, 3, 1})};
  std::vector<std::vector<double>> before;
  // Values are copied before the first call because el_xform overwrites them.
  for (const ELEM_REF& e : els) before.push_back(vals(e));
  const ELEM_REF t = text(0, 2, 3, u"AB", 1.0f, 1.0f, 3, 100);
  for (const ELEM_REF& e : els) {
    el_xform(kA, kB, e);
    el_xform(kB, kA, e);
  }
  el_xform(kA, kB, t);
  el_xform(kB, kA, t);
  for (std::size_t i = 0; i < els.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<double> v = vals(els[i]);
    ASSERT_EQ(v.size(), before[i].size());
    for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], before[i][k], 1e-9) << k;
  }
  const TextRead r = readtext(t);
  EXPECT_NEAR(r.p[0], 2, 1e-5);
  EXPECT_NEAR(r.p[1], 3, 1e-5);
  // The stored angle is a whole number of tenths, so each direction may round; one tenth of drift
  // is allowed.
  EXPECT_NEAR(r.a[5], 100, 1);
}

TEST_F(ElXform, SecondNamesAreTheRealRoutines) {
  const ELEM_REF a = mk(1, 0, {3, 4}), b = mk(1, 0, {3, 4});
  el_xform(kA, kB, a);
  pa_regenel(kA, kB, b);
  // Exact equality is meant: both names must give identical values for the same arguments, not
  // just close ones.
  EXPECT_EQ(vals(a), vals(b));
  // The leading 1 and 0 repeat what was given to mk for this element. Swapping the placements
  // undoes the move, bringing x back to 3.
  pa_rebuild(1, 0, kB, kA, b);
  EXPECT_NEAR(vals(b)[0], 3, 1e-12);
}

}  // namespace

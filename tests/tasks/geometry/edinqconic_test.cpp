// The conic probe and its helpers: Hermite interpolation against the basis polynomials,
// tangent points of a rational circle and of a plain cubic, the curvature of a curve and of
// its offset curve in both view scales, the segment properties from their sub-records, and
// the probe loop with scripted inputs read back from the message area.
#include "tasks/geometry/edinqconic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/geom.h"
#include "model/propblk.h"
#include "session/evstate.h"
#include "tasks/geometry/edinq.h"
#include "tasks/geometry/edinq_fixture.h"
#include "tasks/geometry/edmkcurve.h"

namespace {

constexpr double kPi = std::numbers::pi;
const double kIdent[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
const double kPlain[5] = {0, 0, 1, 0, 1};

// Positions and picks that the scripted inputs hand the wait (set when the wait takes them).
std::vector<std::array<double, 2>> g_points;
std::size_t g_next = 0;
ELEM_REF g_pick{0, 0};
void at_point() {
  ed_lookrows();
  if (g_next < g_points.size()) {
    ev_state.x = static_cast<float>(g_points[g_next][0]);
    ev_state.y = static_cast<float>(g_points[g_next][1]);
    ++g_next;
  }
  ev_state.source = 1;
}

class EdConic : public EdInq {
 protected:
  void SetUp() override {
    EdInq::SetUp();
    g_points.clear();
    g_next = 0;
  }
  // A chain of segments (12/4): each segment P0, T0, shape a, b, (1, 0), T1 and the last
  // point; the range is the whole chain.
  struct Seg {
    double p0[2], t0[2], a, b, t1[2];
  };
  ELEM_REF chain(const std::vector<Seg>& s, const double* last, std::vector<double> range = {}) {
    std::vector<double> v = range.empty()
                                ? std::vector<double>{1, 0, static_cast<double>(s.size()), 1}
                                : range;
    for (const Seg& g : s)
      for (double x : {g.p0[0], g.p0[1], g.t0[0], g.t0[1], g.a, g.b, 1.0, 0.0, g.t1[0], g.t1[1]})
        v.push_back(x);
    v.push_back(last[0]);
    v.push_back(last[1]);
    return make(12, 4, v);
  }
  // A full circle of radius r about (cx, cy), counter-clockwise from angle 0, as four
  // rational quarter pieces.
  ELEM_REF circle(double cx, double cy, double r) {
    const double c = std::sqrt(2.0) / 2.0, k = 2.0 * c * r;
    std::vector<Seg> s;
    for (int q = 0; q < 4; ++q) {
      const double a0 = q * kPi / 2, a1 = a0 + kPi / 2;
      Seg g{{cx + r * std::cos(a0), cy + r * std::sin(a0)},
            {-k * std::sin(a0) * 1.0, k * std::cos(a0)},
            1.0,
            std::sqrt(2.0) - 2.0,
            {-k * std::sin(a1), k * std::cos(a1)}};
      // The end tangent of a quarter piece is 2 c r along the tangent at its end.
      s.push_back(g);
    }
    const double last[2] = {cx + r, cy};
    return chain(s, last);
  }
  // The parabola y = x^2 over [-2, 2] as two plain cubic segments.
  ELEM_REF parabola(std::vector<double> range = {}) {
    const double last[2] = {2, 4};
    return chain({{{-2, 4}, {2, -8}, 1, 0, {2, 0}}, {{0, 0}, {2, 0}, 1, 0, {2, 8}}}, last, range);
  }
  static void coef(const ELEM_REF& e, int32_t s, double* c) {
    el_geom3011(e, s, c);
    el_geom3011c(c, c);
  }
  static std::vector<double> at(std::size_t k, const std::string& label) {
    return EdInq::at(k, label);
  }
  // Inputs with positions (class 2) taken in turn from g_points.
  static void script(const std::vector<int32_t>& classes, const std::vector<std::string>& keys = {}) {
    std::size_t key = 0;
    for (int32_t c : classes) {
      LDINPUT in;
      in.cls = c;
      in.at_wait = at_point;
      if (c == 3 && key < keys.size()) in.keyin = keys[key++];
      if (c == 1) {
        in.pick = true;
        in.pickw[0] = g_pick.hdl;
        in.pickw[1] = g_pick.off;
      }
      ev_ldpush(in);
    }
  }
};

TEST(EdHermite, MatchesTheBasisPolynomials) {
  struct Case {
    double p0, p1, m0, m1, t, w;
  };
  for (const Case& c : std::vector<Case>{{0, 1, 0, 0, 0.5, 1},
                                         {2, -3, 1.5, -0.5, 0.25, 1},
                                         {2, -3, 1.5, -0.5, 0.8, 2.5},
                                         {1, 1, 4, -4, 0.3, 0.1},
                                         {-1, 5, 0, 7, 1.0, 3},
                                         {-1, 5, 2, 7, 0.0, 3}}) {
    const double t = c.t;
    const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t,
                 h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
    const double want = h00 * c.p0 + h01 * c.p1 + c.w * (h10 * c.m0 + h11 * c.m1);
    double got = 0;
    ed_hermite(c.p0, c.p1, c.m0, c.m1, c.t, c.w, got);
    EXPECT_NEAR(got, want, 1e-12) << c.t << " " << c.w;
  }
}

TEST_F(EdConic, TheCircleOfTheTestIsACircle) {
  const ELEM_REF e = circle(1, 2, 3);
  for (int32_t s = 1; s <= 4; ++s) {
    double c[12];
    coef(e, s, c);
    for (double t = 0; t <= 1.0; t += 0.125) {
      double p[2], d[2];
      el_geom3011b(t, c, 0.0, p, d);
      EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 2), 3.0, 1e-6) << s << " " << t;
    }
  }
}

TEST_F(EdConic, TangentPointsOfACircleAndACubic) {
  const ELEM_REF circ = circle(1, 2, 3);
  const ELEM_REF par = parabola();
  struct Case {
    const char* what;
    ELEM_REF e;
    double angle;      // degrees
    double ref[2];
    double want[2];    // the point nearest the reference
  };
  const double r = 3;
  auto on = [&](double deg) {
    // The point of the circle whose tangent has direction deg (counter-clockwise).
    const double a = (deg - 90) * kPi / 180;
    return std::array<double, 2>{1 + r * std::cos(a), 2 + r * std::sin(a)};
  };
  std::vector<Case> cases;
  for (double deg : {10.0, 45.0, 100.0, 200.0, 300.0}) {
    const auto p = on(deg), q = on(deg + 180);
    cases.push_back({"circle, near side", circ, deg, {p[0] * 1.1, p[1] * 1.1}, {p[0], p[1]}});
    cases.push_back({"circle, far side", circ, deg, {q[0], q[1]}, {q[0], q[1]}});
  }
  cases.push_back({"parabola 45", par, 45, {0, 0}, {0.5, 0.25}});
  cases.push_back({"parabola -60", par, -60, {0, 0}, {-std::sqrt(3.0) / 2, 0.75}});
  cases.push_back({"parabola 225 (reversed)", par, 225, {0, 0}, {0.5, 0.25}});
  for (const Case& c : cases) {
    const double a = c.angle * kPi / 180;
    const double dir[2] = {std::cos(a), std::sin(a)};
    double pt[2] = {0, 0}, t = -1;
    int32_t seg = 0, st = -1;
    ed_concpts(dir, c.e, c.ref, pt, seg, t, st);
    ASSERT_EQ(st, 0) << c.what << " " << c.angle;
    EXPECT_NEAR(pt[0], c.want[0], 1e-3) << c.what << " " << c.angle;
    EXPECT_NEAR(pt[1], c.want[1], 1e-3) << c.what << " " << c.angle;
    // The unit tangent there is parallel to the direction.
    double cf[12], p[2], d[2];
    coef(c.e, seg, cf);
    el_geom3011b(t, cf, 0.0, p, d);
    const double l = std::hypot(d[0], d[1]);
    EXPECT_LT(std::fabs(d[0] / l * dir[1] - d[1] / l * dir[0]), 1e-4) << c.what << " " << c.angle;
    EXPECT_NEAR(p[0], pt[0], 1e-12);
  }
}

TEST_F(EdConic, NoTangentPoint) {
  const double dir[2] = {0, 1};  // the parabola never runs vertically
  double pt[2] = {7, 7}, t = 7;
  int32_t seg = 7, st = -1;
  const double ref[2] = {0, 0};
  ed_concpts(dir, parabola(), ref, pt, seg, t, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(seg, 7) << "outputs untouched";
  // All control points equal: no tangent anywhere, and no endless iteration.
  const double last[2] = {1, 1};
  const ELEM_REF dot = chain({{{1, 1}, {0, 0}, 1, 0, {0, 0}}}, last);
  for (double deg : {0.0, 33.0, 90.0}) {
    const double d[2] = {std::cos(deg), std::sin(deg)};
    st = -1;
    ed_concpts(d, dot, ref, pt, seg, t, st);
    EXPECT_EQ(st, 1) << deg;
  }
  // Values that are not finite end the root search at once.
  double c[12];
  for (double& x : c) x = std::numeric_limits<double>::quiet_NaN();
  const double n[2] = {0, 1};
  st = -1;
  ed_tanroot(n, c, 0.0, 1.0, 0.0, pt, t, st);
  EXPECT_EQ(st, 1);
}

TEST_F(EdConic, CurvatureOfCircleOffsetStraightAndCusp) {
  const double r = 3, d = 0.5;
  const ELEM_REF e = circle(0, 0, r);
  double c[12];
  coef(e, 2, c);
  EDCURV k = ed_curvature(c, 0.3, 0.0);
  ASSERT_FALSE(k.notan || k.straight || k.sharp);
  EXPECT_NEAR(k.k, 1 / r, 1e-6);
  EXPECT_NEAR(k.radius, r, 1e-6);
  // The offset g lies to the left of the direction: inwards on a counter-clockwise circle.
  k = ed_curvature(c, 0.7, d);
  EXPECT_NEAR(k.radius, r - d, 1e-6);
  k = ed_curvature(c, 0.7, -d);
  EXPECT_NEAR(k.radius, r + d, 1e-6);
  // The centre of curvature at the offset distance or nearer: no tangent.
  EXPECT_TRUE(ed_curvature(c, 0.7, r + 1e-6).notan);
  EXPECT_TRUE(ed_curvature(c, 0.7, r + 1).notan);
  // A straight piece.
  const double last[2] = {4, 0};
  const ELEM_REF line = chain({{{0, 0}, {4, 0}, 1, 0, {4, 0}}}, last);
  coef(line, 1, c);
  k = ed_curvature(c, 0.5, 0.0);
  EXPECT_TRUE(k.straight);
  EXPECT_FALSE(k.notan);
  // A cusp: no derivative at its start.
  const double end[2] = {1, 1};
  const ELEM_REF cusp = chain({{{0, 0}, {0, 0}, 1, 0, {1, 0}}}, end);
  coef(cusp, 1, c);
  EXPECT_TRUE(ed_curvature(c, 0.0, 0.0).notan);
}

TEST_F(EdConic, SegmentPropertyStatuses) {
  const ELEM_REF par = parabola();
  // Segment 1: value 1 -> 2 with slopes 0.5, -1; segment 2: 2 -> 0 with slopes -1, 3.
  const double joints[6 * 2] = {1, 0.5, 2, -1, 0, 3};
  const double spans[2] = {2.0, 1.5};
  int32_t st = -1;
  el_putsub_v(par, 21, 1, 0, 12, joints, st);
  ASSERT_EQ(st, 0);
  el_putsub_v(par, 22, 1, 0, 4, spans, st);
  ASSERT_EQ(st, 0);
  // A second chain whose sub-record 21 holds segment 1 only, and whose span is 0.
  const ELEM_REF cut = parabola();
  el_putsub_v(cut, 21, 1, 0, 8, joints, st);
  const double zero[2] = {0.0, 1.0};
  el_putsub_v(cut, 22, 1, 0, 4, zero, st);
  const ELEM_REF bare = parabola();
  const ELEM_REF ln = make(2, 0, {0, 1, 0, 0, 1});
  struct Case {
    const char* what;
    ELEM_REF e;
    int32_t code, seg;
    double t;
    int32_t status;
    double value;
  };
  double v1 = 0, v2 = 0;
  ed_hermite(1, 2, 0.5, -1, 0.25, 2.0, v1);
  ed_hermite(2, 0, -1, 3, 0.5, 1.5, v2);
  for (const Case& c : std::vector<Case>{{"segment 1", par, 21, 1, 0.25, 0, v1},
                                         {"segment 2", par, 21, 2, 0.5, 0, v2},
                                         {"beyond the sub-record", par, 21, 3, 0.5, 16, -7},
                                         {"segment 0", par, 21, 0, 0.5, 16, -7},
                                         {"no sub-record 19", par, 19, 1, 0.5, 12, -7},
                                         {"no sub-records", bare, 21, 1, 0.5, 12, -7},
                                         {"not a conic", ln, 21, 1, 0.5, 15, -7},
                                         {"cut short", cut, 21, 2, 0.5, 16, -7},
                                         {"span 0", cut, 21, 1, 0.5, 16, -7}}) {
    double v = -7;
    st = -1;
    ed_segprop(c.e, c.code, c.seg, c.t, v, st);
    EXPECT_EQ(st, c.status) << c.what;
    EXPECT_NEAR(v, c.value, 1e-12) << c.what;
  }
}

// The probe loop: a position on a circle of radius 3 in a view of scale 2 shows the point in
// view coordinates and the radius in model units.
TEST_F(EdConic, PositionProbeInAViewOfScaleTwo) {
  const ELEM_REF e = circle(0, 0, 3);
  const double a[5] = {0, 0, 1, 0, 2};
  g_points = {{0, 4}};
  script({2, 4, 4, 6});
  int32_t state = 0;
  const double pick[2] = {3, 0};
  ed_inqconic(e, pick, a, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_shown.size(), 4u);
  EXPECT_NEAR(at(0, "Length")[0], 2 * kPi * 3 / 2, 1e-3) << dump(0);
  EXPECT_NEAR(at(0, "Segments")[0], 4, 0) << dump(0);
  EXPECT_TRUE(at(0, "Offset").empty()) << "no offset shown";
  // Page 1: the point (0, 3) in the view of scale 2.
  EXPECT_NEAR(at(1, "x")[0], 0, 1e-5) << dump(1);
  EXPECT_NEAR(at(1, "y")[0], 1.5, 1e-5) << dump(1);
  EXPECT_FALSE(shows(1, "The point lies beyond the end of the curve"));
  // Page 2: the tangent points left (180 degrees), radius 3 in model units.
  EXPECT_NEAR(std::fabs(at(2, "Tangent")[0]), 180, 1e-3) << dump(2);
  EXPECT_NEAR(at(2, "Radius")[0], 3, 1e-5) << dump(2);
  EXPECT_NEAR(at(2, "Curvature")[0], 1.0 / 3, 1e-5) << dump(2);
  // Page 3: 3-D point.
  EXPECT_NEAR(at(3, "3-D y")[0], 3, 1e-5) << dump(3);
}

// The offset curve: its curvature uses the offset in model units at every view scale, while
// the offset shown is divided by the scale.
TEST_F(EdConic, OffsetCurvatureInModelUnitsAtScalesOneAndTwo) {
  for (double g : {0.5, -0.5}) {
    for (double scale : {1.0, 2.0}) {
      const ELEM_REF src = circle(0, 0, 3);
      ELEM_REF off{0, 0};
      int32_t st = -1;
      ed_mkcurve(0, src, g, off, st);
      ASSERT_EQ(st, 0);
      ed_shown.clear();
      ed_rows.clear();
      g_points = {{0, 10}};
      g_next = 0;
      script({2, 4, 6});
      const double a[5] = {0, 0, 1, 0, scale};
      const double pick[2] = {3, 0};
      int32_t state = 0;
      ed_inqconic(off, pick, a, kPlain, kIdent, state);
      EXPECT_EQ(state, 6);
      ASSERT_EQ(ed_shown.size(), 3u);
      EXPECT_NEAR(at(0, "Offset")[0], g / scale, 1e-5) << dump(0);
      EXPECT_NEAR(at(2, "Radius")[0], 3 - g, 0.02) << g << " " << scale << dump(2);
    }
  }
}

TEST_F(EdConic, ProbeAtTheEndOfTheChainShowsItOnPageOne) {
  // A position just past the chain's end along its tangent: the end stands for the foot.
  const ELEM_REF par = parabola();
  g_points = {{2 + 2e-5, 4 + 8e-5}};
  script({2, 6});
  const double pick[2] = {-2, 4};
  int32_t state = 0;
  ed_inqconic(par, pick, kPlain, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_shown.size(), 2u);
  EXPECT_TRUE(shows(1, "The point lies beyond the end of the curve")) << dump(1);
  EXPECT_NEAR(at(1, "x")[0], 2, 1e-4) << dump(1);
  // Inside the chain: no such message.
  ed_shown.clear();
  ed_rows.clear();
  g_points = {{1.5, 2.25}};
  g_next = 0;
  script({2, 6});
  ed_inqconic(par, pick, kPlain, kPlain, kIdent, state);
  ASSERT_EQ(ed_shown.size(), 2u);
  EXPECT_FALSE(shows(1, "The point lies beyond the end of the curve")) << dump(1);
  EXPECT_NEAR(at(1, "x")[0], 1.5, 1e-4) << dump(1);
}

TEST_F(EdConic, KeyedAngleAndFailedProbes) {
  const ELEM_REF par = parabola();
  const double pick[2] = {1, 1};
  // 45 degrees: the point (0.5, 0.25); 90 and -90 degrees are never reached: 25000 and the
  // display again each time.
  script({3, 6, 3, 3, 6}, {"45", "90", "-90"});
  int32_t state = 0;
  // The first input is the angle, its pages end with the function key.
  ed_inqconic(par, pick, kPlain, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_GE(ed_shown.size(), 2u);
  EXPECT_NEAR(at(1, "x")[0], 0.5, 1e-4) << dump(1);
  EXPECT_NEAR(at(1, "y")[0], 0.25, 1e-4) << dump(1);
  ed_shown.clear();
  ed_rows.clear();
  state = 0;
  ed_inqconic(par, pick, kPlain, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_shown.size(), 3u);
  EXPECT_TRUE(shows(1, "The values cannot be worked out")) << dump(1);
  EXPECT_TRUE(shows(1, "Length")) << "the display again";
  EXPECT_TRUE(shows(2, "The values cannot be worked out")) << dump(2);
}

TEST_F(EdConic, ShiftedLineProbeReusesTheLastOffset) {
  const ELEM_REF par = parabola();
  // A horizontal line y = 1: normal (0, 1), constant 1.
  g_pick = make(2, 0, {0, 1, 1, -3, 3});
  g_points = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
  const double pick[2] = {1, 1};
  // Pick the line, key in 2.5 (y = 3.5), pages end by picking the line again, class 4
  // keeps 2.5; a function key ends.
  script({1, 3, 1, 4, 6}, {"2.5"});
  int32_t state = 0;
  ed_inqconic(par, pick, kPlain, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_shown.size(), 5u);
  EXPECT_NEAR(at(1, "Offset distance")[0], 0, 0) << "0 the first time" << dump(1);
  EXPECT_NEAR(at(2, "x")[0], std::sqrt(3.5), 1e-4) << dump(2);
  EXPECT_NEAR(at(2, "y")[0], 3.5, 1e-4) << dump(2);
  EXPECT_NEAR(at(3, "Offset distance")[0], 2.5, 1e-9) << dump(3);
  EXPECT_NEAR(at(4, "y")[0], 3.5, 1e-4) << dump(4);
}

}  // namespace

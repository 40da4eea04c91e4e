// The markup task's shapes as area fills: the polygon of a circle within the fill tolerance,
// close points dropped, crossing polygons refused, the hatch retried with a wider spacing, the
// box corners along the view's axes, the polyline point routines, and the four tools run
// through scripted input.
#include "tasks/markup/wlshape.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/units.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/root.h"
#include "regen/afca.h"
#include "regen/afrec.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "session/input_fixture.h"
#include "support/golden.h"
#include "support/model_checker.h"
#include "tasks/markup/wlfill.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlmodel.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlpline.h"
#include "wl_tools.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

ELEM_REF circle(double cx, double cy, double r, double a0 = 0.0, double a1 = kTwoPi) {
  const int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0};
  const double v[5] = {cx, cy, r, a0, a1};
  ELEM_REF e{0, 0};
  int32_t id = 0, st = 0;
  el_newrec(d, 5, v, id, e, st);
  EXPECT_EQ(st, 0);
  return e;
}

// A polyline of the points, closed (subtype 4) when its ends meet.
ELEM_REF polyline(const std::vector<double>& xy) {
  ELEM_REF e{0, 0};
  int32_t st = 0;
  wl_mkpline(static_cast<int32_t>(xy.size() / 2), xy.data(), e, st);
  EXPECT_EQ(st, 0);
  int32_t cst = 0;
  wl_closepl(e, cst);
  return e;
}

// The fill element's words and values and its first loop.
struct FillSeen {
  AF_INFO info{};
  double values[6] = {};
  std::vector<double> loop;
};
FillSeen seen(const ELEM_REF& fill) {
  FillSeen s;
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0;
  el_fillparts(fill, fe, part, st);
  EXPECT_EQ(st, 0);
  int32_t rec[8] = {};
  el_fillgeom(fe, rec, s.values, st);
  s.info = af_info(rec);
  int32_t n = 0, flag = 0;
  af_getloop(0, fe, 1, 0, nullptr, n, flag, st);
  if (st == 0 && n > 0) {
    s.loop.resize(static_cast<std::size_t>(n));
    af_getloop(0, fe, 1, n, s.loop.data(), n, flag, st);
  }
  return s;
}

class WlShape : public WlTools {};


// ---- the polygon of a circle ------------------------------------------------------------

TEST_F(WlShape, ArcPointsFollowTheChordRuleWithinTheTolerance) {
  for (double q : {2.5, 3.0, 5.0, 10.0, 100.0, 1000.0, 1e4}) {
    const double r = q * t;
    const ELEM_REF c = circle(5.0, -2.0, r);
    std::vector<double> p(2 * WL_ARCMAX);
    int32_t n = 0, st = -1;
    wl_arcpts(c, WL_ARCMAX, p.data(), n, st);
    EXPECT_EQ(st, 1) << q;
    const int32_t segs = static_cast<int32_t>(std::nearbyint(kTwoPi / (2.0 * std::acos(1.0 - 2.0 / q)))) + 1;
    EXPECT_EQ(n, segs + 1) << q;
    // The first and the last point lie on the circle and coincide.
    EXPECT_NEAR(p[0], p[2 * (n - 1)], 1e-9 * r) << q;
    EXPECT_NEAR(p[1], p[2 * (n - 1) + 1], 1e-9 * r) << q;
    // Every point and every chord's middle within 2t of the circle.
    for (int32_t k = 0; k < n; ++k) {
      const double d = std::hypot(p[2 * k] - 5.0, p[2 * k + 1] + 2.0);
      EXPECT_LE(std::fabs(d - r), 2.0 * t * 1.0001) << q << " point " << k;
      if (k + 1 < n) {
        const double mx = (p[2 * k] + p[2 * k + 2]) / 2, my = (p[2 * k + 1] + p[2 * k + 3]) / 2;
        EXPECT_LE(std::fabs(std::hypot(mx - 5.0, my + 2.0) - r), 2.0 * t * 1.0001) << q;
      }
    }
  }
}

TEST_F(WlShape, ArcPointsEdgeCases) {
  std::vector<double> p(2 * WL_ARCMAX, 7.0);
  int32_t n = -1, st = -1;
  // More than 500 points asked: cut, status 2 (not the 1 of a full circle).
  const ELEM_REF big = circle(0, 0, 1e6 * t);
  wl_arcpts(big, WL_ARCMAX, p.data(), n, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(n, WL_ARCMAX);
  // An end angle within t / r of a full turn: a full circle.
  const double r = 100 * t;
  const ELEM_REF nearly = circle(0, 0, r, 0.0, kTwoPi - 0.5 * t / r);
  wl_arcpts(nearly, WL_ARCMAX, p.data(), n, st);
  EXPECT_EQ(st, 1);
  EXPECT_NEAR(p[2 * (n - 1)], r, 1e-9);
  EXPECT_NEAR(p[2 * (n - 1) + 1], 0.0, 1e-9);
  // A half circle: an arc, status 0, ending at its end angle.
  const ELEM_REF half = circle(0, 0, r, 0.0, kTwoPi / 2);
  wl_arcpts(half, WL_ARCMAX, p.data(), n, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(p[2 * (n - 1)], -r, 1e-9);
  // A sweep below t / r: no points.
  const ELEM_REF tiny = circle(0, 0, r, 0.0, 0.5 * t / r);
  wl_arcpts(tiny, WL_ARCMAX, p.data(), n, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(n, 0);
  // A tolerance of 0 or not a number (a view of no size): status 2 without points.
  for (double bad : {0.0, std::nan("")}) {
    const double keep = afca.tol;
    afca.tol = bad;
    wl_arcpts(half, WL_ARCMAX, p.data(), n, st);
    afca.tol = keep;
    EXPECT_EQ(st, 2);
    EXPECT_EQ(n, 0);
  }
  // max below 2.
  wl_arcpts(half, 1, p.data(), n, st);
  EXPECT_EQ(st, 2);
}

TEST_F(WlShape, CirclesTooLargeOrTooSmallLeaveNoFill) {
  for (double r : {1e6 * t, 2.0 * t}) {
    const ELEM_REF c = circle(0, 0, r);
    ELEM_REF fill{1, 1};
    int32_t st = -1;
    wl_tofill(c, fill, st);
    // The 500-point cap gives 2; a radius of exactly 2t one segment: refused with 1.
    EXPECT_EQ(st, r > 1.0 ? 2 : 1) << r;
    EXPECT_EQ(fill.off, 0);
    EXPECT_TRUE(of_type(WL_MARKUP, 3025).empty()) << r;
    EXPECT_TRUE(of_type(WL_MARKUP, 2010).empty()) << r;
  }
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// ---- close points -------------------------------------------------------------------------

TEST(WlDedup, CasesAsOneTable) {
  struct Case {
    std::vector<double> in;
    std::vector<double> out;
  } cases[] = {
      {{0, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 1, 1}},
      // A run of close points: the first of the run kept.
      {{0, 0, 1, 0, 1.005, 0.005, 1.009, 0, 1, 1}, {0, 0, 1, 0, 1, 1}},
      // Each point is compared with the last one kept, not with the dropped one.
      {{0, 0, 0.006, 0, 0.012, 0, 0.018, 0}, {0, 0, 0.012, 0}},
      // Close in x only is kept.
      {{0, 0, 0.001, 5, 0, 10}, {0, 0, 0.001, 5, 0, 10}},
      // The last point is not compared with the first.
      {{0, 0, 1, 0, 1, 1, 0.001, 0.001}, {0, 0, 1, 0, 1, 1, 0.001, 0.001}},
      // Everything close: one point left.
      {{0, 0, 0.001, 0, 0.002, 0.001}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<double> p = c.in;
    int32_t n = static_cast<int32_t>(p.size() / 2);
    wl_dedup(0.01, n, p.data());
    ASSERT_EQ(n, static_cast<int32_t>(c.out.size() / 2)) << c.in.size();
    for (std::size_t k = 0; k < c.out.size(); ++k) EXPECT_EQ(p[k], c.out[k]) << k;
  }
}

// ---- polygons -------------------------------------------------------------------------------

TEST_F(WlShape, PolygonFillsTakeThePointsBeforeTheClosingOneAndGiveTheWorkArrayBack) {
  // A box with a close point after its second corner.
  const ELEM_REF box = polyline({0, 0, 10, 0, 10.001, 0.001, 10, 5, 0, 5, 0, 0});
  ASSERT_EQ(el_getsubtype(box), 4);
  ELEM_REF fill{0, 0};
  int32_t st = -1;
  const std::size_t made_before = arena_stats().blocks;
  wl_tofill(box, fill, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(arena_stats().blocks, made_before) << "the work array is given back";
  const FillSeen s = seen(fill);
  // Four points (the close one and the closing repetition left out): a header and 8 values.
  ASSERT_EQ(s.loop.size(), 8u);
  EXPECT_EQ(s.loop[0], 0.0);
  EXPECT_EQ(s.loop[2], 10.0);
  EXPECT_EQ(s.loop[4], 10.0);
  EXPECT_EQ(s.loop[5], 5.0);
  EXPECT_EQ(s.loop[6], 0.0);
  EXPECT_EQ(s.loop[7], 5.0);
  // A bow tie: its edges cross; no fill, the work array given back.
  const ELEM_REF bow = polyline({0, 0, 10, 10, 10, 0, 0, 10, 0, 0});
  const std::size_t blocks = arena_stats().blocks;
  ELEM_REF f2{0, 0};
  wl_tofill(bow, f2, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(f2.off, 0);
  EXPECT_EQ(of_type(WL_MARKUP, 3025).size(), 1u);
  EXPECT_EQ(arena_stats().blocks, blocks);
  // Not a closed polyline: status 1 and nothing made.
  ELEM_REF open{0, 0};
  const double pts[6] = {0, 0, 5, 5, 5, 0};
  wl_mkpline(3, pts, open, st);
  ASSERT_EQ(st, 0);
  wl_tofill(open, f2, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(of_type(WL_MARKUP, 3025).size(), 1u);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// ---- fill words and the hatch -------------------------------------------------------------

TEST_F(WlShape, FillWordsWithTheSwitchOffAndOn) {
  for (int32_t sw : {0, 1}) {
    wl_set.fillcopy = sw;
    const ELEM_REF box = polyline({0, 0, 10, 0, 10, 5, 0, 5, 0, 0});
    ELEM_REF fill{0, 0};
    int32_t st = -1;
    wl_tofill(box, fill, st);
    ASSERT_EQ(st, 0) << sw;
    EXPECT_EQ(el_getsubtype(fill), 1);
    const FillSeen s = seen(fill);
    EXPECT_EQ(s.info.fill0, sw == 1 ? -1 : 0);
    EXPECT_EQ(s.info.fill1, 0);
    EXPECT_EQ(s.info.colour, 0);
    EXPECT_EQ(s.info.edge, sw == 1 ? 0 : 1);
    EXPECT_EQ(s.info.pattern, sw == 1 ? 1 : 0);
    EXPECT_EQ(s.info.field, 0);
    // The stored 0.1 reads back as the single-precision value.
    EXPECT_EQ(s.values[0], 0.10000000149011612);
    EXPECT_EQ(s.values[3], 45.0);
    EXPECT_EQ(s.values[4], 1.0);
    // The hatch part exists only with the switch on.
    ELEM_REF fe{0, 0}, part{0, 0};
    el_fillparts(fill, fe, part, st);
    EXPECT_EQ(part.off != 0, sw == 1) << sw;
  }
}

TEST_F(WlShape, TheHatchIsRetriedAtTenTwentyThirtyTimesTheSpacing) {
  wl_set.fillcopy = 1;
  // Smaller and smaller spacings until the hatch needs a wider one: the stored spacing is
  // then a multiple of 10 of the first.
  bool retried = false;
  for (double s0 = 0.5; s0 > 1e-4 && !retried; s0 /= 2) {
    wl_set.fillreal[4] = s0;
    const ELEM_REF box = polyline({0, 0, 100, 0, 100, 100, 0, 100, 0, 0});
    ELEM_REF fill{0, 0};
    int32_t st = -1;
    wl_tofill(box, fill, st);
    if (st != 0) continue;
    const double got = seen(fill).values[4];
    if (got != s0) {
      retried = true;
      const double f = got / s0;
      EXPECT_NEAR(f, std::nearbyint(f / 10) * 10, 1e-9) << s0;
      EXPECT_GE(f, 10.0);
    }
  }
  EXPECT_TRUE(retried) << "no spacing was small enough to need a retry";
}

TEST_F(WlShape, AHatchThatNeverFitsEndsWithStatusTwoAndNoFill) {
  wl_set.fillcopy = 1;
  // A spacing far too small even at 1000 times, and a spacing of 0.
  for (double s0 : {1e-9, 0.0}) {
    wl_set.fillreal[4] = s0;
    const ELEM_REF box = polyline({0, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 0});
    ELEM_REF fill{0, 0};
    int32_t st = -1;
    wl_tofill(box, fill, st);
    EXPECT_EQ(st, 2) << s0;
    EXPECT_EQ(fill.off, 0);
    EXPECT_TRUE(of_type(WL_MARKUP, 3025).empty()) << s0;
    EXPECT_TRUE(of_type(WL_MARKUP, 2010).empty()) << s0;
  }
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlShape, AFailureAfterTheFillWasMadeDeletesIt) {
  const ELEM_REF box = polyline({0, 0, 10, 0, 10, 5, 0, 5, 0, 0});
  // Every allocation after the n-th fails: whatever failed, no fill is left behind.
  for (int n = 0; n < 12; ++n) {
    const std::size_t fills = of_type(WL_MARKUP, 3025).size();
    arena_fail_after(n);
    ELEM_REF fill{0, 0};
    int32_t st = -1;
    wl_tofill(box, fill, st);
    arena_fail_after(-1);
    if (st == 0)
      EXPECT_EQ(of_type(WL_MARKUP, 3025).size(), fills + 1) << n;
    else
      EXPECT_EQ(of_type(WL_MARKUP, 3025).size(), fills) << n << " status " << st;
  }
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// ---- box corners ----------------------------------------------------------------------------

TEST_F(WlShape, BoxCornersFollowTheViewsAxes) {
  md_select(1);
  ELEM_REF vk{0, 0};
  int32_t idx = 0, st = 0, vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0};
  el_create(vd, 0, vk, idx, st);
  md_setrootent(1, 12, ELEM_REF{1, 1}, vk, 0, st);
  wm_laywdo(2, 1, st);
  ASSERT_EQ(st, 0);
  int32_t window = 0;
  WMQCURWD(window, st);
  ASSERT_EQ(st, 0);
  WDO_REC* w = wm_findwdo(window);
  ASSERT_NE(w, nullptr);
  const double p1[2] = {1, 2}, p3[2] = {7, 5};
  for (double a : {0.0, 0.3, kTwoPi / 4}) {
    w->angle_z = static_cast<float>(a);
    const double ca = std::cos(static_cast<double>(static_cast<float>(a)));
    const double sa = std::sin(static_cast<double>(static_cast<float>(a)));
    double p2[2], p4[2];
    wl_boxcorners(window, p1, p3, p2, p4);
    // p2 along the view's x axis from p1, p4 along its y axis; the diagonals halve each other.
    EXPECT_NEAR(-(p2[0] - p1[0]) * sa + (p2[1] - p1[1]) * ca, 0.0, 1e-6) << a;
    EXPECT_NEAR((p4[0] - p1[0]) * ca + (p4[1] - p1[1]) * sa, 0.0, 1e-6) << a;
    EXPECT_NEAR(p2[0] + p4[0], p1[0] + p3[0], 1e-9) << a;
    EXPECT_NEAR(p2[1] + p4[1], p1[1] + p3[1], 1e-9) << a;
  }
  w->angle_z = 0.0f;
  double p2[2], p4[2];
  wl_boxcorners(window, p1, p3, p2, p4);
  EXPECT_NEAR(p2[0], 7.0, 1e-9);
  EXPECT_NEAR(p2[1], 2.0, 1e-9);
  EXPECT_NEAR(p4[0], 1.0, 1e-9);
  EXPECT_NEAR(p4[1], 5.0, 1e-9);
  md_select(WL_MARKUP);
}

TEST_F(WlShape, EllipsesOfTurnedBoxesAndDegenerateBoxes) {
  // A box turned by 90 degrees: corners along (0, 1) and (-1, 0).
  const double c1[2] = {0, 0}, c2[2] = {0, 4}, c3[2] = {-2, 4}, c4[2] = {-2, 0};
  ELEM_REF fill{0, 0};
  int32_t st = -1;
  wl_mkellipse(c1, c2, c3, c4, fill, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(fill.off, 0);
  EXPECT_TRUE(of_type(WL_MARKUP, 12).empty()) << "the temporary ellipse is deleted";
  // Either half-axis shorter than the point tolerance: refused.
  const double flat[2] = {0, 0.00001};
  wl_mkellipse(c1, c2, c2, flat, fill, st);
  EXPECT_EQ(st, 1);
  wl_mkbox(c1, c2, c1, c4, fill, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(of_type(WL_MARKUP, 3025).size(), 1u);
  EXPECT_TRUE(of_type(WL_MARKUP, 21).empty());
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// ---- polyline points ------------------------------------------------------------------------

TEST_F(WlShape, PolylinePointsAppendedAndTakenBack) {
  ELEM_REF line{0, 0};
  int32_t st = -1;
  // Out of range and coincident points make nothing.
  const double one[2] = {0, 0};
  wl_mkpline(1, one, line, st);
  EXPECT_EQ(st, 1);
  const double same[4] = {1, 1, 1.00001, 1};
  wl_mkpline(2, same, line, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(of_type(WL_MARKUP, 21).empty());
  const double two[4] = {0, 0, 10, 0};
  wl_mkpline(2, two, line, st);
  ASSERT_EQ(st, 0);
  int32_t w0 = -1;
  el_getwords(line, 1, 0, &w0);
  EXPECT_EQ(w0, 1) << "value 0 holds the segment count";
  EXPECT_EQ(wl_plcount(line), 2);
  // A point on the last one, or two new points on each other: 1, nothing changed.
  const double onlast[2] = {10, 0.00001};
  wl_inspts(line, 1, onlast, st);
  EXPECT_EQ(st, 1);
  const double pair[4] = {20, 0, 20, 0.00001};
  wl_inspts(line, 2, pair, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(wl_plcount(line), 2);
  wl_inspts(line, 0, pair, st);
  EXPECT_EQ(st, 0);
  const double more[4] = {20, 0, 20, 10};
  wl_addpt(line, 2, more, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(wl_plcount(line), 4);
  double p[2];
  el_getpts(line, 2, 7, p);
  EXPECT_EQ(p[0], 20.0);
  EXPECT_EQ(p[1], 10.0);
  // Taking points back: the new last point.
  double last[2] = {0, 0};
  wl_delpts(line, 1, last, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(last[0], 20.0);
  EXPECT_EQ(last[1], 0.0);
  EXPECT_EQ(wl_plcount(line), 3);
  wl_delpts(line, 0, last, st);
  EXPECT_EQ(st, 2);
  // Below two points: the line is deleted and the first point returned.
  wl_delpts(line, 2, last, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(last[0], 0.0);
  EXPECT_EQ(last[1], 0.0);
  EXPECT_TRUE(of_type(WL_MARKUP, 21).empty());
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// ---- the tools through scripted input -------------------------------------------------------

TEST_F(WlShape, BoxToolMakesAFillAndTheSecondButtonTakesItBack) {
  position(0, 0);
  position(10, 5);
  plain(4);  // undo the box
  position(20, 0);
  position(30, 5);
  plain(5, 600007, 2);  // a menu choice ends the tool
  run(wl_box);
  EXPECT_EQ(of_type(WL_MARKUP, 3025).size(), 1u);
  EXPECT_TRUE(of_type(WL_MARKUP, 21).empty()) << "no temporary polyline left";
  const FillSeen s = seen(of_type(WL_MARKUP, 3025)[0]);
  ASSERT_EQ(s.loop.size(), 8u);
  EXPECT_EQ(s.loop[0], 20.0);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlShape, CircleToolRefusesASmallRadiusAndWaitsForAnotherPoint) {
  position(0, 0);
  position(t, 0);  // below 2t: 600066, the echo still running
  position(50 * t, 0);
  plain(6);
  run(wl_circle);
  EXPECT_EQ(of_type(WL_MARKUP, 3025).size(), 1u);
  EXPECT_TRUE(of_type(WL_MARKUP, 3).empty()) << "no temporary circle left";
  ASSERT_GE(g_slot3.size(), 3u);
  EXPECT_EQ(g_slot3[2], 600066);  // at the wait after the small radius
}

TEST_F(WlShape, PolygonClosesOnlyByPickingItsStartMarker) {
  // The marker is the first element the tool makes after the polygon's first point.
  position(0, 0);
  for (int k = 1; k <= 8; ++k) position(10.0 * k, k % 2 == 0 ? 0.0 : -3.0);
  position(80, 20);
  // The pick of the marker: its words are filled in at the wait before it, once the tool
  // has made the marker.
  LDINPUT in;
  in.cls = 1;
  in.pick = true;
  in.at_wait = at_input;
  ev_ldpush(in);
  ev_ldscript[ev_ldscript.size() - 2].at_wait = [] {
    at_position();
    const std::vector<ELEM_REF> m = of_type(WL_MARKUP, 1);
    if (m.size() == 1 && ev_ldscript.size() >= 1) {
      ev_ldscript.front().pickw[0] = m[0].hdl;
      ev_ldscript.front().pickw[1] = m[0].off;
    }
  };
  plain(5, 600007, 2);
  run(wl_polygon);
  EXPECT_EQ(of_type(WL_MARKUP, 3025).size(), 1u);
  EXPECT_TRUE(of_type(WL_MARKUP, 21).empty()) << "no temporary polyline left";
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty()) << "no marker left";
  // The marker's kinds are set for every wait of the polygon input, not only the first.
  ASSERT_GE(g_pickflags.size(), 10u);
  for (std::size_t k = 1; k + 1 < g_pickflags.size(); ++k) EXPECT_NE(g_pickflags[k], 0) << k;
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlShape, PolygonSecondButtonTakesPointsBackAndEndsBeforeTheSecond) {
  position(0, 0);
  position(10, 0);
  plain(4);  // the second point back: the line is gone
  plain(4);  // before the second point: the polygon input ends, the tool waits again
  plain(6);
  run(wl_polygon);
  EXPECT_TRUE(of_type(WL_MARKUP, 3025).empty());
  EXPECT_TRUE(of_type(WL_MARKUP, 21).empty());
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty());
}

}  // namespace

namespace {

// A hatched box and a circle made in a window whose view is turned by 0.3: the box follows
// the view's axes (square on the screen), the circle is a polygon within the fill tolerance.
TEST_F(WlShape, PictureOfAHatchedBoxAndACircleInATurnedView) {
  md_select(1);
  ELEM_REF vk{0, 0};
  int32_t idx = 0, st = 0, vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0};
  el_create(vd, 0, vk, idx, st);
  md_setrootent(1, 12, ELEM_REF{1, 1}, vk, 0, st);
  wm_laywdo(2, 1, st);
  ASSERT_EQ(st, 0);
  int32_t window = 0;
  WMQCURWD(window, st);
  ASSERT_EQ(st, 0);
  const float view[6] = {120.0f, 0.3f, 50.0f, 30.0f, 120.0f, 90.0f};
  WMSETVW2(window, view, 0, nullptr, st);
  ASSERT_EQ(st, 0);
  md_select(WL_MARKUP);
  afca.tolset = 0.0;  // the tolerance of the view: 0.005 of its size
  wl_set.fillcopy = 1;
  wl_set.fillreal[4] = 8.0;
  double c1[2] = {10, 10}, c3[2] = {50, 40}, c2[2], c4[2];
  wl_boxcorners(window, c1, c3, c2, c4);
  ELEM_REF fill{0, 0};
  wl_mkbox(c1, c2, c3, c4, fill, st);
  ASSERT_EQ(st, 0);
  wl_set.fillcopy = 0;
  const double centre[2] = {80, 25}, on[2] = {100, 25};
  wl_dispatch(1);
  wl_mkcircle(centre, on, fill, st);
  ASSERT_EQ(st, 0);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "tasks", "wlshapes", 8, 40));
}

}  // namespace

namespace {

std::vector<int32_t> g_views;
void at_view_position() {
  at_position();
  if (!g_views.empty()) {
    ev_state.viewidx = g_views.front();
    g_views.erase(g_views.begin());
  }
}

// Outside the tools' own mode 2, a second corner in another viewport is refused with 600065
// and the input waits for one in the first corner's viewport.
TEST_F(WlShape, BoxInputInAnotherViewportIsRefused) {
  g_views = {1, 2, 1};
  for (const auto& p : std::vector<std::array<double, 2>>{{0, 0}, {5, 5}, {8, 6}}) {
    g_points.push_back(p);
    LDINPUT in;
    in.cls = 2;
    in.at_wait = at_view_position;
    ev_ldpush(in);
  }
  EngineFiber eng;
  static double c[4][2];
  static int32_t result, state;
  eng.start([] {
    int32_t cls = 0, o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    wl_input("01001100", cls, o1, o2, o3, o4);  // the first corner
    wl_boxinput(1, 600012, c[0], c[1], c[2], c[3], cls, o1, o2, o3, o4, result, state);
  });
  EXPECT_TRUE(eng.done());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(c[2][0], 8.0);
  EXPECT_EQ(c[2][1], 6.0);
  ASSERT_EQ(g_slot3.size(), 3u);
  EXPECT_EQ(g_slot3[2], 600065);  // at the wait after the corner in viewport 2
}

// Every allocation failing in turn while a box, a circle and an ellipse are made: no fill
// without its boundary and no temporary element is left, and the model stays sound.
TEST_F(WlShape, FailuresWhileMakingShapesLeaveNoTemporaryElement) {
  const double c1[2] = {0, 0}, c2[2] = {10, 0}, c3[2] = {10, 5}, c4[2] = {0, 5};
  const double centre[2] = {20, 20}, on[2] = {25, 20};
  for (int shape = 0; shape < 3; ++shape)
    for (int n = 0; n < 16; ++n) {
      const std::size_t fills = of_type(WL_MARKUP, 3025).size();
      ELEM_REF fill{0, 0};
      int32_t st = -1;
      arena_fail_after(n);
      if (shape == 0) wl_mkbox(c1, c2, c3, c4, fill, st);
      if (shape == 1) wl_mkcircle(centre, on, fill, st);
      if (shape == 2) wl_mkellipse(c1, c2, c3, c4, fill, st);
      arena_fail_after(-1);
      EXPECT_EQ(of_type(WL_MARKUP, 3025).size(), fills + (st == 0 ? 1 : 0)) << shape << " " << n;
      EXPECT_EQ(of_type(WL_MARKUP, 2010).size(), of_type(WL_MARKUP, 3025).size());
      EXPECT_TRUE(of_type(WL_MARKUP, 21).empty()) << shape << " " << n;
      EXPECT_TRUE(of_type(WL_MARKUP, 3).empty()) << shape << " " << n;
      EXPECT_TRUE(of_type(WL_MARKUP, 12).empty()) << shape << " " << n;
    }
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

}  // namespace

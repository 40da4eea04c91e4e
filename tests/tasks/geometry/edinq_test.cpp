// The value pages of the geometry task, read back from the message area at every wait:
// each class-4 input turns the page, the first page follows the last, any other input ends.
#include "tasks/geometry/edinq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "base/units.h"
#include "display/dpelem.h"
#include "display/screen/dparea.h"
#include "graphics/giphigs.h"
#include "model/complist.h"
#include "model/vsrel.h"
#include "modelfile/mfconic.h"
#include "modelfile/mfmkraw.h"
#include "regen/rgxfhelp.h"
#include "session/evinit.h"
#include "support/golden.h"
#include "tasks/geometry/edinq_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Three local axes of three values each, then the origin: the axes are the model's own and the
// origin is zero, so 3-D values equal the model values.
const double kIdent[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
// A view as the pages take it: origin x and y, cosine, sine, scale. This one leaves coordinates
// and lengths unchanged.
const double kPlain[5] = {0, 0, 1, 0, 1};

// Values are shown with six significant digits.
void near(const std::vector<double>& got, const std::vector<double>& want,
          const std::string& what) {
  // The assertion leaves only this helper, so the calling test goes on. Because a label that is
  // not shown reads as an empty list, a missing value fails here.
  ASSERT_EQ(got.size(), want.size()) << what;
  // Rounding to six digits moves a value by at most 5e-6 of its size, so 1e-5 relative lets it
  // pass. Below 1 the bound stays at 1e-5 absolute, since a relative bound would allow nothing at
  // 0.
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-5 * std::max(1.0, std::fabs(want[i]))) << what << " " << i;
}

// The line form of the element store from p to q.
std::vector<double> line_values(double px, double py, double qx, double qy) {
  // The points must differ, as the length divides.
  const double dx = qx - px, dy = qy - py, l = std::hypot(dx, dy);
  const double a = -dy / l, b = dx / l;
  // Unit normal (a, b), constant, then the positions of both ends along the direction (b, -a). For
  // (1, 1) to (4, 5) the length is 5, giving -0.8, 0.6, -0.2, 1.4 and 6.4; the last two differ by
  // the length.
  return {a, b, a * px + b * py, b * px - a * py, b * qx - a * qy};
}

TEST_F(EdInq, LineInARotatedViewOfScaleTwo) {
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  const double a[5] = {1, 2, c, s, 2};
  ELEM_REF l = make(2, 0, line_values(1, 1, 4, 5));
  // The inputs must be queued before the call, which takes one at each wait. Five page keys go
  // through the five pages and back to the first; the 6 ends at wait 5.
  inputs({4, 4, 4, 4, 4, 6});
  int32_t state = 0;
  ed_inqline(l, a, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_shown.size(), 6u);
  // The direction (0.6, 0.8) turned back by 30 degrees.
  const double dir = std::atan2(0.8, 0.6) * 180 / kPi - 30;
  near(at(0, "Length"), {2.5}, "length / scale" + dump(0));
  near(at(0, "Direction"), {dir}, "direction");
  near(at(0, "Opposite"), {dir - 180}, "opposite");
  EXPECT_TRUE(shows(0, "Values; page key: next page"));
  // 0.1301 degrees are 7.8 minutes, and the remaining 0.8 minutes are 48 seconds.
  near(at(1, "Direction"), {23, 7, 48}, "23.1301 degrees" + dump(1));
  // The sign stands on the degrees alone: 0.8699 degrees are 52 minutes and 12 seconds, both shown
  // positive.
  near(at(1, "Opposite"), {-156, 52, 12}, "-156.8699 degrees");
  near(at(2, "First value"), {-0.8}, "normal" + dump(2));
  near(at(2, "Second value"), {0.6}, "normal");
  // The stored constant -0.2 less the normal times the view origin, -0.8 * 1 + 0.6 * 2 = 0.4,
  // gives -0.6; scale 2 makes it -0.3. The normal above is expected as stored, not turned by the
  // view's 30 degrees.
  near(at(2, "Constant"), {(-0.2 + 0.8 - 1.2) / 2}, "constant in the view");
  // Start (1, 1) and end (4, 5): offset from (1, 2), halved, turned back by 30 degrees.
  near(at(3, "Start x"), {-0.5 * s}, "start" + dump(3));
  near(at(3, "Start y"), {-0.5 * c}, "start");
  near(at(4, "End x"), {1.5 * c + 1.5 * s}, "end" + dump(4));
  near(at(4, "End y"), {1.5 * c - 1.5 * s}, "end");
  EXPECT_EQ(ed_shown[5], ed_shown[0]) << "the first page after the last";
  EXPECT_FALSE(shows(0, "Constant")) << "a page shows only its own values";
}

TEST_F(EdInq, FullArc) {
  const double a[5] = {0, 0, 1, 0, 2};
  ELEM_REF e = make(3, 0, {5, 5, 3, 0, 2 * kPi});
  inputs({4, 4, 4, 4, 6});
  int32_t state = 0;
  ed_inqcircle(e, a, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_shown.size(), 5u);
  near(at(0, "x"), {2.5}, "centre" + dump(0));
  near(at(0, "y"), {2.5}, "centre");
  near(at(0, "Radius"), {1.5}, "radius");
  near(at(1, "Start"), {0, 0, 0}, "start angle" + dump(1));
  // Start and end point coincide on a full arc, so an end angle reduced to 0 would look like an
  // arc of no extent.
  near(at(1, "End"), {360, 0, 0}, "end angle");
  near(at(1, "Arc length"), {2 * kPi * 3 / 2}, "arc length");
  near(at(2, "Start x"), {4}, "start point" + dump(2));
  near(at(3, "End x"), {4}, "end point" + dump(3));
  EXPECT_EQ(ed_shown[4], ed_shown[0]);
}

TEST_F(EdInq, EllipseEndingAtAngleZero) {
  // Centre (0, 0), half axes (2, 0) and (0, 1), then the start and end angle. The point at angle t
  // is (2 cos t, sin t), so the arc runs from (0, 1) to (2, 0); the axes are shown at full length,
  // 4 and 2.
  const double in[8] = {0, 0, 2, 0, 0, 1, kPi / 2, 2 * kPi};
  ELEM_REF e{0, 0};
  int32_t st = -1;
  mf_openel9(in, e, st);
  ASSERT_EQ(st, 0);
  inputs({4, 4, 4, 4, 4, 6});
  int32_t state = 0;
  ed_inqellipse(e, kPlain, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_shown.size(), 6u);
  near(at(0, "x"), {0}, "centre" + dump(0));
  near(at(1, "First axis"), {4}, "axes" + dump(1));
  near(at(1, "Second axis"), {2}, "axes");
  // Three quarters of the ellipse, worked out by Simpson's rule.
  double len = 0;
  // Simpson's rule needs an even number of steps.
  const int n = 20000;
  for (int k = 0; k <= n; ++k) {
    const double t = kPi / 2 + 1.5 * kPi * k / n;
    // Weights 1, 4, 2, 4, ..., 4, 1 on the speed of the point along the ellipse; the common
    // factor, a third of the step, follows after the loop.
    const double w = k == 0 || k == n ? 1 : k % 2 == 1 ? 4 : 2;
    len += w * std::hypot(2 * std::sin(t), std::cos(t));
  }
  len *= 1.5 * kPi / n / 3;
  // Checked first because the next line takes element 0, which an empty list does not have.
  ASSERT_EQ(at(1, "Arc length").size(), 1u);
  // A looser bound than in near: the length shown may differ from the sum by one part in a
  // thousand.
  EXPECT_NEAR(at(1, "Arc length")[0], len, 1e-3 * len);
  near(at(2, "Start x"), {0}, "start point" + dump(2));
  near(at(2, "Start y"), {1}, "start point");
  near(at(3, "End x"), {2}, "end point" + dump(3));
  near(at(4, "Start"), {90, 0, 0}, "start angle" + dump(4));
  near(at(4, "End"), {360, 0, 0}, "an end angle of 0 is 360 degrees");
  EXPECT_TRUE(shows(0, "Values; page key: next page"));
  near(at(5, "x"), {0}, "the first page again" + dump(5));
}

TEST_F(EdInq, EllipseThatCannotBeWorkedOut) {
  // An arc is handed to the ellipse page, so the values cannot be had. The call still waits once,
  // with the message in row 3, and returns the class of that input.
  ELEM_REF e = make(3, 0, {0, 0, 1, 0, 1});
  inputs({6});
  int32_t state = 0;
  ed_inqellipse(e, kPlain, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_rows.size(), 1u);
  EXPECT_EQ(ed_rows[0][2], "The values cannot be worked out");
}

TEST_F(EdInq, PointsOfSubtypeFiveAndOthers) {
  // The view's local axes (0, 1, 0), (-1, 0, 0), (0, 0, 1) at (10, 20, 30).
  const double t[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  for (int32_t sub : {5, 0}) {
    // The records grow over the whole test, and SetUp empties them only once; without this, wait 0
    // would still be that of subtype 5 in the second round.
    ed_shown.clear();
    ed_rows.clear();
    ELEM_REF p = make(1, sub, {1, 2, 3});
    inputs({4, 4, 6});
    int32_t state = 0;
    ed_inqpoint(p, kPlain, kPlain, t, state);
    EXPECT_EQ(state, 6);
    ASSERT_EQ(ed_shown.size(), 3u);
    near(at(0, "x"), {1}, "page 1" + dump(0));
    near(at(0, "y"), {2}, "page 1");
    if (sub == 5) {
      near(at(0, "z"), {3}, "the stored z");
    } else {
      EXPECT_FALSE(shows(0, "z"));
    }
    // Origin plus each coordinate times its axis: 10 + 1 * 0 + 2 * -1 = 8, 20 + 1 * 1 = 21, and 30
    // + 3 = 33 for z. Subtype 0 counts z as 0, which leaves 30.
    near(at(1, "3-D x"), {8}, "3-D" + dump(1));
    near(at(1, "y"), {21}, "3-D");
    near(at(1, "z"), {sub == 5 ? 33.0 : 30.0}, "3-D z");
    EXPECT_EQ(ed_shown[2], ed_shown[0]) << "class 4 after the last page";
  }
}

TEST_F(EdInq, BoxCornersAndSize) {
  // After the leading word come four corners, of which (9, 2) does not fit a rectangle with the
  // others. The expected width is (7 - 1) / 2 = 3; the second corner would give 4.
  ELEM_REF b = make(21, 1, {0, 1, 2, 9, 2, 7, 6, 1, 6});
  const double a[5] = {0, 0, 1, 0, 2};
  inputs({4, 4, 6});
  int32_t state = 0;
  ed_inqbox(b, a, kPlain, kIdent, state);
  near(at(0, "x"), {0.5}, "corner" + dump(0));
  near(at(1, "Width"), {3}, "width" + dump(1));
  near(at(1, "Height"), {2}, "height");
  // The 3-D page is in model units, so x is 1 here against 0.5 on the first page.
  near(at(2, "3-D x"), {1}, "corner in 3-D" + dump(2));
}

TEST_F(EdInq, PolylineVisitsEveryPointAndTheLastAlone) {
  ELEM_REF e = make(21, 0, {0, 0, 0, 3, 0, 3, 4});
  dp_elemlog.clear();
  // Static because the lambda below has no capture and could not name a local vector; it is
  // emptied since it outlives a run of the test.
  static std::vector<int32_t> alive;
  alive.clear();
  for (int k = 0; k < 6; ++k) {
    LDINPUT in;
    in.cls = k < 5 ? 4 : 6;
    in.at_wait = [] {
      ed_lookrows();
      int32_t n = 0;
      // An entry with 0 as its second value counts as drawn, another as erased, so the sum is the
      // number of markers standing at this wait.
      for (const auto& c : dp_elemlog) n += c.second == 0 ? 1 : -1;
      alive.push_back(n);
    };
    ev_ldpush(in);
  }
  int32_t state = 0;
  ed_inqpolyline(e, kPlain, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_shown.size(), 6u);
  near(at(0, "Segments"), {2}, "totals" + dump(0));
  near(at(0, "Total length"), {7}, "totals");
  near(at(1, "Segment"), {1}, "first step" + dump(1));
  near(at(1, "Length"), {3}, "first segment");
  // ed_readrows collects the numbers of equal labels in one list, and the point number is shown
  // twice at a wait.
  near(at(1, "Point"), {1, 1}, "point 1");
  near(at(1, "x"), {0}, "point 1");
  near(at(2, "Segment"), {2}, "second step" + dump(2));
  near(at(2, "Length"), {4}, "second segment");
  near(at(2, "x"), {3}, "point 2");
  near(at(2, "y"), {0}, "point 2");
  EXPECT_FALSE(shows(3, "Segment")) << "the last point has no segment" << dump(3);
  near(at(3, "Point"), {3, 3}, "point 3");
  near(at(3, "y"), {4}, "point 3");
  EXPECT_TRUE(shows(3, "Values; page key: next page"));
  EXPECT_TRUE(shows(1, "Polyline; page key: next point"));
  near(at(4, "Segments"), {2}, "the totals again" + dump(4));
  // One marker while a point is shown, each gone at the next input, none at the end.
  EXPECT_EQ(alive, (std::vector<int32_t>{0, 1, 1, 1, 0, 1}));
  // The last wait still had the marker of point 1 standing, so this checks that ending the call
  // erases it too.
  int32_t n = 0;
  for (const auto& c : dp_elemlog) n += c.second == 0 ? 1 : -1;
  EXPECT_EQ(n, 0);
}

TEST_F(EdInq, PolylineCountBoundedByItsPoints) {
  // A current-edge word of 50 does not count: two points are held, one segment.
  ELEM_REF e = make(21, 0, {50, 0, 0, 0, 2});
  // Four waits: the totals, point 1, point 2, the totals again. Had the 50 counted, wait 3 would
  // show another point instead.
  inputs({4, 4, 4, 6});
  int32_t state = 0;
  ed_inqpolyline(e, kPlain, kPlain, kIdent, state);
  near(at(0, "Segments"), {1}, "totals" + dump(0));
  near(at(0, "Total length"), {2}, "totals");
  near(at(3, "Segments"), {1}, "the totals again after two points" + dump(3));
}

TEST_F(EdInq, SketchPoints) {
  ELEM_REF e{0, 0};
  const double pts[6] = {0, 0, 2, 2, 4, 0};
  int32_t st = -1;
  pl_mksketch(1, e, 0.5, 3, pts, st);
  ASSERT_EQ(st, 0);
  inputs({4, 4, 4, 4, 6});
  int32_t state = 0;
  ed_inqpoints(e, kPlain, kPlain, kIdent, state);
  ASSERT_EQ(ed_shown.size(), 5u);
  near(at(0, "Points"), {3}, "count" + dump(0));
  near(at(2, "Point"), {2, 2}, "point 2" + dump(2));
  near(at(2, "x"), {2}, "point 2");
  near(at(4, "Points"), {3}, "the totals again" + dump(4));
}

TEST_F(EdInq, ImageValuesAndAResolutionOfZero) {
  drwunits.upi = 1.0;
  // One usable resolution, then three that cannot divide a pixel count into a length.
  for (float ppu : {10.0f, 0.0f, -1.0f, NAN}) {
    ed_shown.clear();
    ed_rows.clear();
    ELEM_REF e = make(2050, 0, {0, 0, 0, 0, 0, 0});
    // The words are the corner x and y, the rows, the columns, an unused 0 and the resolution. The
    // reals go in by their bits, because el_putints takes integer words.
    int32_t w[6] = {0, 0, 100, 200, 0, 0};
    const float x = 1.0f, y = 2.0f;
    std::memcpy(&w[0], &x, 4);
    std::memcpy(&w[1], &y, 4);
    std::memcpy(&w[5], &ppu, 4);
    el_putints(e, 6, 0, w);
    inputs({4, 4, 4, 4, 6});
    int32_t state = 0;
    ed_inqimage(e, kPlain, kPlain, kIdent, state);
    // A NaN compares unequal to 10 as well, so it takes this branch with 0 and -1.
    if (ppu != 10.0f) {
      // One wait that takes no page key: the class-4 inputs are refused.
      EXPECT_EQ(state, 6) << ppu;
      ASSERT_FALSE(ed_rows.empty()) << ppu;
      EXPECT_EQ(ed_rows[0][2], "The values cannot be worked out") << ppu;
      EXPECT_FALSE(shows(0, "Corner x"));
      continue;
    }
    EXPECT_EQ(state, 6);
    ASSERT_EQ(ed_shown.size(), 5u);
    near(at(0, "Corner x"), {1}, "corner" + dump(0));
    near(at(0, "Resolution"), {10}, "resolution");
    // The corner is the upper left one: 200 / 10 / 2 = 10 to the right of x 1, and 100 / 10 / 2 =
    // 5 below y 2.
    near(at(1, "Centre x"), {11}, "centre" + dump(1));
    near(at(1, "Centre y"), {-3}, "centre");
    near(at(2, "Width"), {20}, "width" + dump(2));
    near(at(2, "Height"), {10}, "height");
    near(at(3, "Columns"), {200}, "columns" + dump(3));
    near(at(3, "Rows"), {100}, "rows");
    near(at(3, "Pixels"), {20000}, "pixels");
  }
}

}  // namespace

namespace {

// These tests queue no inputs for ed_inqpair. Its result is read from the message area after it
// returns, so ed_shown and ed_rows stay empty.
class EdPair : public EdInq {
 protected:
  void SetUp() override {
    EdInq::SetUp();
    dp_elemlog.clear();
  }
  static EdShown now() { return ed_readrows({ed_rowtext(1), ed_rowtext(2), ed_rowtext(3)}); }
  static std::vector<double> value(const std::string& label) {
    const EdShown s = now();
    auto it = s.find(label);
    return it == s.end() ? std::vector<double>{} : it->second;
  }
};

TEST_F(EdPair, ParallelLinesGiveTheNormalDistance) {
  ELEM_REF l1 = make(2, 0, line_values(0, 0, 10, 0));
  ELEM_REF l2 = make(2, 0, line_values(0, 3, 10, 3));
  // The picks lie 3 apart in x, yet dx must come out as 0: the distance is measured along the
  // normal, not between the picks.
  const double p1[2] = {2, 0.1}, p2[2] = {5, 3};
  const double a[5] = {0, 0, 1, 0, 2};
  ed_inqpair(l1, l2, p1, p2, a);
  EXPECT_EQ(el_getdisp(l1), 2);
  EXPECT_EQ(el_getdisp(l2), 2);
  near(value("Distance"), {1.5}, "distance / scale");
  near(value("dx"), {0}, "x part");
  near(value("dy"), {1.5}, "y part");
  // Both highlighted and redrawn, then the measurement line drawn.
  ASSERT_EQ(dp_elemlog.size(), 5u);
  EXPECT_EQ(dp_elemlog.back(), (std::pair<int32_t, int32_t>{5, 0}));
}

TEST_F(EdPair, CrossingLinesGiveTheAngleThroughThePickedSides) {
  const double c = std::cos(kPi / 3), s = std::sin(kPi / 3);
  ELEM_REF l1 = make(2, 0, line_values(-5, 0, 5, 0));
  ELEM_REF l2 = make(2, 0, line_values(-5 * c, -5 * s, 5 * c, 5 * s));
  // The angle is brought into 0 to 360: picks at 0 and 60 degrees give -60, shown as 300. In the
  // third case the pick lies 0.2 off the line; taken as it stands it would give about 116, so 120
  // shows that it only chooses the side.
  struct Case {
    double p1[2], p2[2];
    double angle;
  };
  // u1 from the crossing to the first pick, u2 to the second: -atan2(u1 x u2, u1 . u2).
  const Case cases[] = {{{3, 0}, {2 * c, 2 * s}, 300},
                        {{3, 0}, {-2 * c, -2 * s}, 120},
                        {{-3, 0.2}, {2 * c, 2 * s}, 120},
                        {{-3, 0}, {-c, -s}, 300}};
  for (const Case& k : cases) {
    ed_inqpair(l1, l2, k.p1, k.p2, kPlain);
    near(value("Angle"), {k.angle}, "angle");
    near(value("x"), {0}, "the crossing point");
    near(value("y"), {0}, "the crossing point");
  }
  EXPECT_EQ(el_getdisp(l1), 2);
}

TEST_F(EdPair, APointAtAnArcCentreAndElementsThatCannotBeCompared) {
  ELEM_REF l = make(2, 0, line_values(-5, 0, 5, 0));
  ELEM_REF arc = make(3, 0, {0, 0, 2, 0, kPi});
  // A point at the arc's centre, picked there: no direction towards the arc.
  ELEM_REF centre = make(1, 0, {0, 0});
  const double p0[2] = {0, 0};
  ed_inqpair(centre, arc, p0, p0, kPlain);
  EXPECT_EQ(ed_rowtext(3), "The values cannot be worked out");
  // A failed comparison sets the display state back to 1, while a successful one leaves both
  // elements at 2.
  EXPECT_EQ(el_getdisp(centre), 1) << "both back to normal";
  EXPECT_EQ(el_getdisp(arc), 1);
  // Without this, the message of the first call could still stand in row 3 when the second is
  // checked.
  ms_clrline(3);
  const double p1[2] = {1, 0}, p2[2] = {2, 0.1};
  ELEM_REF t = make(1002, 0, {0, 0});
  ed_inqpair(t, l, p1, p2, kPlain);
  EXPECT_EQ(ed_rowtext(3), "The two elements cannot be compared");
  EXPECT_EQ(el_getdisp(l), 1);
}

}  // namespace

namespace {

class EdView3d : public EdInq {};

::testing::AssertionResult panel_picture = ::testing::AssertionFailure() << "no wait";
// Both globals start with values that fail the test, so a panel that never waits is noticed. They
// are global because the lambda captures nothing.
int32_t mode_at_wait = -1;

TEST_F(EdView3d, PanelPictureAndTheDeviceModeWord) {
  DEVSETUP.ready = 1;
  const double t[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  LDINPUT in;
  in.cls = 6;
  in.at_wait = [] {
    // Read during the wait, since the mode is back at 1 once the call returns.
    mode_at_wait = DEVSETUP.mode;
    gi_updwk(1, 1);
    panel_picture = matches_golden_png(1, "tasks", "view3d", 8, 40);
  };
  ev_ldpush(in);
  std::vector<int32_t> before(AREA_NID + 1);
  const int32_t n_before = dp_areaids(before.data(), AREA_NID);
  int32_t state = 0;
  ed_view3d(t, state);
  EXPECT_EQ(state, 6);
  EXPECT_TRUE(panel_picture);
  EXPECT_EQ(mode_at_wait, 0) << "device mode 0 while the panel is shown";
  EXPECT_EQ(DEVSETUP.mode, 1);
  std::vector<int32_t> after(AREA_NID + 1);
  EXPECT_EQ(dp_areaids(after.data(), AREA_NID), n_before) << "the viewport is released";
}

TEST_F(EdView3d, NoViewportNoPanel) {
  std::vector<int32_t> ids;
  // Takes viewports until none is left, keeping their numbers for the release at the end.
  for (;;) {
    int32_t area = 0, s = 0;
    dp_areavpset(1, 0, 1, 3, area, s);
    if (s != 0) break;
    ids.push_back(area);
  }
  // With no viewport taken, the refusal below would have some other cause.
  ASSERT_FALSE(ids.empty());
  inputs({6});
  int32_t state = 0;
  ed_view3d(kIdent, state);
  // 4 is also the class of the page key, so the page loop treats a missing panel like a return
  // from it.
  EXPECT_EQ(state, 4) << "the caller shows its first page again";
  EXPECT_TRUE(ed_rows.empty()) << "no wait";
  EXPECT_EQ(DEVSETUP.mode, 1);
  int32_t st = 0;
  // Gives the viewports back for the tests that follow; the queued input, which no wait took, is
  // then dropped.
  for (int32_t id : ids) dp_areavp(id, st);
  ev_ldclear();
}

TEST_F(EdView3d, TheViewPagesEndWithThePanel) {
  const double a[5] = {3, 4, 0.6, 0.8, 2};
  // Pages 1-3, the panel (class 4 there: the first page again), page 1, then the end.
  inputs({4, 4, 4, 4, 6});
  int32_t state = 0;
  ed_inqview(a, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_shown.size(), 5u);
  near(at(0, "x"), {3}, "origin" + dump(0));
  near(at(1, "Scale"), {2}, "scale" + dump(1));
  near(at(1, "First value"), {0.6}, "cosine");
  near(at(2, "3-D x"), {3}, "origin in 3-D" + dump(2));
  EXPECT_TRUE(shows(3, "View transformation; page key: back")) << dump(3);
  near(at(4, "x"), {3}, "the first page after the panel" + dump(4));
}

}  // namespace

namespace {

class EdText : public EdInq {
 protected:
  static ELEM_REF group(int32_t type, int32_t sub, const std::vector<ELEM_REF>& members) {
    ELEM_REF g{0, 0};
    int32_t st = -1;
    el_mkelem(type, sub, static_cast<int32_t>(members.size()), 0, g, st);
    EXPECT_EQ(st, 0);
    // The members go in from position 0 in the order given, which the note tests rely on for first
    // and second reference.
    el_insrels(g, static_cast<int32_t>(members.size()), 0, members.data(), st);
    EXPECT_EQ(st, 0);
    return g;
  }
};

TEST_F(EdText, InLineNoteThroughItsSecondReference) {
  // The first piece has subtype 0, so the direction is that of the second piece, (4, 3).
  ELEM_REF n =
      group(3018, 4, {make(2, 0, line_values(0, 0, 4, 0)), make(2, 9, line_values(6, 0, 10, 3))});
  const double a[5] = {0, 0, 1, 0, 2};
  inputs({4, 4, 4, 4, 6});
  int32_t state = 0;
  ed_inqtext(n, a, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_EQ(ed_shown.size(), 5u);
  const double dir = std::atan2(3.0, 4.0) * 180 / kPi;
  // From (0, 0) to (10, 3), the gap between the pieces included: the root of 109 is 10.44, halved
  // by the scale. The direction of that span would be 16.7 degrees, not the 36.87 of the second
  // piece.
  near(at(0, "Length"), {std::sqrt(109.0) / 2}, "from the start to the end" + dump(0));
  near(at(0, "Direction"), {dir}, "the second reference");
  near(at(0, "Opposite"), {dir - 180}, "opposite");
  near(at(1, "Direction"), {36, 52, 12}, "36.8699 degrees" + dump(1));
  near(at(2, "Start x"), {0}, "P" + dump(2));
  near(at(3, "End x"), {5}, "Q" + dump(3));
  near(at(3, "End y"), {1.5}, "Q");
  near(at(4, "Length"), {std::sqrt(109.0) / 2}, "the first page again");
  EXPECT_EQ(ed_rowtext(2), "") << "lines 2 and 3 cleared at the end";
}

TEST_F(EdText, ASubtypeNineFirstPieceIsTheLine) {
  // The same pieces with the subtypes exchanged: the direction is now that of (0, 0) to (4, 0), so
  // 0 degrees.
  ELEM_REF n =
      group(3018, 4, {make(2, 9, line_values(0, 0, 4, 0)), make(2, 0, line_values(6, 0, 10, 3))});
  inputs({6});
  int32_t state = 0;
  ed_inqtext(n, kPlain, kPlain, kIdent, state);
  near(at(0, "Direction"), {0}, "the first reference" + dump(0));
}

}  // namespace

namespace {

TEST_F(EdText, CircleNoteAndPlainText) {
  ELEM_REF n = group(3018, 2, {make(3, 0, {4, 6, 3, 0, 2 * kPi})});
  const double a[5] = {0, 0, 1, 0, 2};
  inputs({4, 6});  // one wait that takes no page key
  int32_t state = 0;
  ed_inqtext(n, a, kPlain, kIdent, state);
  EXPECT_EQ(state, 6);
  ASSERT_FALSE(ed_shown.empty());
  EXPECT_TRUE(shows(0, "Pick an element or indicate a position")) << dump(0);
  near(at(0, "x"), {2}, "centre" + dump(0));
  near(at(0, "y"), {3}, "centre");
  near(at(0, "Radius"), {1.5}, "radius / scale");
  EXPECT_EQ(ed_rowtext(2), "");
  EXPECT_EQ(ed_rowtext(3), "");
}

TEST_F(EdInq, LineOfAViewSetSaysSo) {
  ELEM_REF l = make(2, 0, line_values(0, 0, 1, 0));
  ELEM_REF other = make(2, 0, line_values(0, 1, 1, 1));
  int32_t st = -1;
  el_linkvset(5, 0, l, 1, 0, &other, st);
  ASSERT_EQ(st, 0);
  inputs({4, 6});
  int32_t state = 0;
  ed_inqline(l, kPlain, kPlain, kIdent, state);
  ASSERT_EQ(ed_rows.size(), 2u);
  EXPECT_EQ(ed_rows[0][2], "The line belongs to a view set");
  EXPECT_EQ(ed_rows[1][2], "") << "gone after the first wait";
  // Emptied so that index 0 is the first wait of the second call, on the line linked to the set
  // rather than the one that owns the link.
  ed_rows.clear();
  ed_shown.clear();
  inputs({6});
  ed_inqline(other, kPlain, kPlain, kIdent, state);
  ASSERT_EQ(ed_rows.size(), 1u);
  EXPECT_EQ(ed_rows[0][2], "");
}

}  // namespace

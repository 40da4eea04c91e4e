// Meeting points of two unbounded elements: one row per class sum with the elements, the
// reference points and the expected point or status; two circles against a closed form;
// long chains that cross more often than one search returns; the temporary conic of the
// circle-conic case.
#include "tasks/geometry/edconsgeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "base/units.h"
#include "tasks/geometry/edcons_fixture.h"

namespace {

// Seeds the output points before a call. It lies far outside the drawings used here, so a point
// that still holds it was not written, which the tests of refused modes and of conics on one
// container rely on.
constexpr double kNone = 7e7;

// One call of ed_consgeom with what it must give. Status 0 means a point was found, 1 that the
// pair has none, 2 that an element's kind is not accepted; x and y are compared only for status 0,
// so the other rows carry zeros. The sum is not passed to the call, it only feeds the coverage
// check after the table.
struct Row {
  std::string what;
  int32_t sum;
  ELEM_REF a, b;
  double ra[2], rb[2];
  int32_t status;
  double x, y;
};

class EdConsGeom : public EdCons {
 protected:
  // Runs one row and compares its status, then its point. The ASSERT leaves this helper only, so a
  // row with the wrong status does not stop the rows after it; the trace puts the row's name into
  // each failure.
  void check_row(const Row& r) {
    SCOPED_TRACE(r.what);
    double p[2] = {kNone, kNone};
    // -5 is no status the table expects, so a call that forgets to set the status fails the row.
    int32_t st = -5;
    ed_consgeom(r.a, r.b, r.ra, r.rb, p, st);
    ASSERT_EQ(st, r.status);
    if (st == 0) {
      EXPECT_NEAR(p[0], r.x, 1e-6);
      EXPECT_NEAR(p[1], r.y, 1e-6);
    }
  }
};

TEST_F(EdConsGeom, EveryClassSum) {
  const double pi = kPi;
  // A square point set (21/2): four edges round (0,0)..(4,4).
  auto square = [&] { return poly(2, 1, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0}); };
  // A box (21/1) round (0,-1)..(4,1): centre (2,0) from its second and fourth corners.
  auto box = [&](double dx = 0.0) { return poly(1, 1, {dx, -1, 4 + dx, -1, 4 + dx, 1, dx, 1}); };
  // A polyline (21/0) whose current edge is its second, the carrier x = 4.
  auto pline = [&] { return poly(0, 2, {0, 0, 4, 0, 4, 4}); };
  // Circle of radius 3 and ellipse with half axes 4 and 2: x² + y² = 9 and x² + 4y² = 16 leave 3y²
  // = 7, so y² = 7/3 and x² = 20/3.
  const double x10 = std::sqrt(20.0 / 3.0), y10 = std::sqrt(7.0 / 3.0);
  // The same ellipse and its copy turned by a right angle meet on the diagonal x = y, where x²/16
  // + x²/4 = 1 gives x² = 16/5.
  const double x14 = std::sqrt(16.0 / 5.0);
  // The ellipse about (2,2) with half axes 3 and 1 cut by the square's side x = 4, two units from
  // its centre: 1 - (2/3)² under the root. The crossings are at y = 2 plus or minus this value,
  // and refB at (5,3) takes the upper one.
  const double y38 = std::sqrt(1.0 - 4.0 / 9.0);
  // Passed as both elements of one row, which must give status 1. Two separate lines on one
  // carrier are another case and do give a point, an end of B.
  const ELEM_REF same = line(0, 0, 4, 0);
  // Where a pair has several candidates, a reference point decides, and which one depends on the
  // classes and on the order: circle before conic goes by refA, conic before circle by refB. For
  // the circle about (10,0) and the box, the line through the centre (2,0) cuts the circle at x =
  // 8 and x = 12, and refA at (20,0) takes 12. In the tie row, refA at x = 3.5 is equally far from
  // the ends 1 and 6, and B's second end wins. The line at y = 2.00005 counts as tangent, and its
  // answer lies on the line, not on the circle.
  const std::vector<Row> rows = {
      {"two points: their midpoint", 0, pt(1, 2), pt(3, 6), {0, 0}, {0, 0}, 0, 2, 4},
      {"a name point (2005) counts as a point", 0, pt(1, 2, 2005), pt(3, 6), {0, 0}, {0, 0}, 0,
       2, 4},
      {"point on a line: the foot", 1, pt(3, 5), line(0, 0, 10, 0), {0, 0}, {0, 0}, 0, 3, 0},
      {"line passed second: the foot", 1, line(0, 0, 10, 0), pt(3, 5), {0, 0}, {0, 0}, 0, 3, 0},
      {"crossing lines", 2, line(0, 0, 4, 4), line(0, 4, 4, 0), {9, 9}, {-9, 9}, 0, 2, 2},
      {"parallel lines", 2, line(0, 0, 4, 0), line(0, 1, 4, 1), {0, 0}, {0, 0}, 1, 0, 0},
      {"one carrier twice: B's end nearer refA", 2, line(0, 0, 4, 0), line(1, 0, 6, 0),
       {5.5, 1}, {0, 0}, 0, 6, 0},
      {"one carrier twice: the other end", 2, line(0, 0, 4, 0), line(1, 0, 6, 0), {0.5, 1},
       {0, 0}, 0, 1, 0},
      {"one carrier twice: a tie goes to B's second end", 2, line(0, 0, 4, 0), line(1, 0, 6, 0),
       {3.5, 2}, {0, 0}, 0, 6, 0},
      {"one carrier run the other way: not the same line", 2, line(0, 0, 4, 0),
       line(6, 0, 1, 0), {5.5, 1}, {0, 0}, 1, 0, 0},
      {"point and circle: the diametral point nearer refB", 3, pt(5, 0), arc(0, 0, 2),
       {0, 0}, {-3, 0}, 0, -2, 0},
      {"point at the centre: refB chooses", 3, pt(0, 0), arc(0, 0, 2), {0, 0}, {0, 3}, 0, 0, 2},
      {"point and refB at the centre", 3, pt(0, 0), arc(0, 0, 2), {0, 0}, {0, 0}, 1, 0, 0},
      {"line tangent to a circle", 4, line(-5, 2, 5, 2), arc(0, 0, 2), {0, 0}, {1, 1}, 0, 0, 2},
      {"line tangent within the point tolerance", 4, line(-5, 2.00005, 5, 2.00005),
       arc(0, 0, 2), {0, 0}, {1, 1}, 0, 0, 2.00005},
      {"line through a circle: the side of refB", 4, line(-5, 0, 5, 0), arc(0, 0, 2), {0, 0},
       {-5, 1}, 0, -2, 0},
      {"line passing outside", 4, line(-5, 3, 5, 3), arc(0, 0, 2), {0, 0}, {0, 0}, 1, 0, 0},
      {"two circles: refA's side", 6, arc(0, 0, 5), arc(8, 0, 5), {4, 10}, {0, 0}, 0, 4, 3},
      {"two circles: the other side", 6, arc(0, 0, 5), arc(8, 0, 5), {4, -10}, {4, 10}, 0, 4,
       -3},
      {"concentric circles", 6, arc(0, 0, 2), arc(0, 0, 3), {0, 0}, {0, 0}, 1, 0, 0},
      {"one circle inside another", 6, arc(0, 0, 5), arc(1, 0, 1), {0, 0}, {0, 0}, 1, 0, 0},
      {"two arcs of one circle: B's end nearer refA", 6, arc(0, 0, 2, 0, pi / 2),
       arc(0, 0, 2, pi, 1.5 * pi), {-3, 0.1}, {0, 0}, 0, -2, 0},
      {"two full copies of one circle", 6, arc(0, 0, 2), arc(0, 0, 2), {1, 1}, {1, 1}, 1, 0, 0},
      {"point and conic: the foot nearest refB", 7, pt(6, 0), ell(0, 0, 4, 0, 0, 2), {0, 0},
       {5, 1}, 0, 4, 0},
      {"point at a subtype-1 conic's centre", 7, pt(0, 0), ell(0, 0, 4, 0, 0, 2), {0, 0},
       {5, 1}, 1, 0, 0},
      {"line and conic: the crossing nearest refB", 8, line(-9, 0, 9, 0),
       ell(0, 0, 4, 0, 0, 2), {0, 0}, {-5, 0}, 0, -4, 0},
      {"line missing a conic", 8, line(-9, 3, 9, 3), ell(0, 0, 4, 0, 0, 2), {0, 0}, {0, 0}, 1,
       0, 0},
      {"circle and conic: nearest refA", 10, arc(0, 0, 3), ell(0, 0, 4, 0, 0, 2), {3, 2},
       {0, 0}, 0, x10, y10},
      {"conic passed first", 10, ell(0, 0, 4, 0, 0, 2), arc(0, 0, 3), {0, 0}, {-3, -2}, 0, -x10,
       -y10},
      {"a conic that is the same circle", 10, arc(0, 0, 2), ell(0, 0, 2, 0, 0, 2), {1, 1},
       {1, 1}, 1, 0, 0},
      {"two conics: nearest refA", 14, ell(0, 0, 4, 0, 0, 2), ell(0, 0, 0, 4, -2, 0), {2, 2},
       {0, 0}, 0, x14, x14},
      {"two conics apart", 14, ell(0, 0, 1, 0, 0, 1), ell(9, 0, 1, 0, 0, 1), {0, 0}, {0, 0}, 1,
       0, 0},
      {"point and box: midpoint with the centre", 15, pt(0, 4), box(), {0, 0}, {0, 0}, 0, 1, 2},
      {"point and polyline: foot on the current edge", 15, pt(1, 1), pline(), {0, 0}, {0, 0}, 0,
       4, 1},
      {"line and box: foot of the centre", 16, line(-9, 5, 9, 5), box(), {0, 0}, {0, 0}, 0, 2,
       5},
      {"line and polyline: the current edge's carrier", 16, line(-9, 5, 9, 5), pline(), {0, 0},
       {0, 0}, 0, 4, 5},
      {"line parallel to the current edge", 16, line(7, -9, 7, 9), pline(), {0, 0}, {0, 0}, 1,
       0, 0},
      {"circle and box: from the centre, refA's side", 18, arc(10, 0, 2), box(), {20, 0},
       {0, 0}, 0, 12, 0},
      {"circle and polyline", 18, arc(4, 0, 1), pline(), {4, -5}, {0, 0}, 0, 4, -1},
      {"conic and box: foot of the centre nearest refA", 22, ell(10, 0, 4, 0, 0, 2), box(),
       {5, 0}, {0, 0}, 0, 6, 0},
      {"box centre at the conic's centre", 22, ell(2, 0, 4, 0, 0, 2), box(), {5, 0}, {0, 0}, 1,
       0, 0},
      {"conic and polyline: the current edge's carrier", 22, ell(4, 0, 2, 0, 0, 3), pline(),
       {0, 0}, {4, -5}, 0, 4, -3},
      {"box and polyline", 30, box(), pline(), {0, 0}, {0, 0}, 0, 4, 0},
      {"two boxes", 30, box(), box(2), {0, 0}, {0, 0}, 0, 3, 0},
      {"two polylines", 30, poly(0, 1, {0, 1, 9, 1}), pline(), {0, 0}, {0, 0}, 0, 4, 1},
      {"two parallel polylines", 30, poly(0, 1, {7, 0, 7, 9}), pline(), {0, 0}, {0, 0}, 1, 0, 0},
      {"point and point set", 31, pt(1, 1), square(), {0, 0}, {0, 0}, 1, 0, 0},
      {"line and point set: nearest refB", 32, line(-9, 2, 9, 2), square(), {0, 0}, {5, 2}, 0, 4,
       2},
      {"line missing a point set", 32, line(-9, 7, 9, 7), square(), {0, 0}, {5, 2}, 1, 0, 0},
      {"circle and point set", 34, arc(4, 2, 1), square(), {0, 0}, {5, 3.5}, 0, 4, 3},
      {"conic and point set", 38, ell(2, 2, 3, 0, 0, 1), square(), {0, 0}, {5, 3}, 0, 4,
       2 + y38},
      {"box and point set", 46, box(), square(), {0, 0}, {0, 0}, 1, 0, 0},
      {"polyline and point set", 46, poly(0, 1, {-1, 1, 1, 1, 1, 9}), square(), {1, 5}, {1, 5},
       0, 1, 4},
      {"two point sets", 62, poly(2, 1, {2, 2, 6, 2, 6, 6, 2, 6, 2, 2}), square(), {1.5, 5},
       {0, 0}, 0, 2, 4},
      {"the same element twice", 2, same, same, {0, 0}, {0, 0}, 1, 0, 0},
      {"a text first", -1, text(0, 0, 0, u"AB"), line(0, 0, 1, 1), {0, 0}, {0, 0}, 2, 0, 0},
      {"a text second", -1, pt(0, 0), text(0, 0, 0, u"AB"), {0, 0}, {0, 0}, 2, 0, 0},
      {"a polygon of subtype 3", -1, pt(0, 0), poly(3, 1, {0, 0, 1, 1}), {0, 0}, {0, 0}, 2, 0,
       0},
  };
  // Collects the sums the rows claim to cover, so that a row removed later shows up as a gap.
  std::set<int32_t> sums;
  for (const Row& r : rows) {
    check_row(r);
    sums.insert(r.sum);
  }
  // Six classes give 21 unordered pairs, a class with itself included, and these are their sums.
  for (int32_t s : {0, 1, 2, 3, 4, 6, 7, 8, 10, 14, 15, 16, 18, 22, 30, 31, 32, 34, 38, 46, 62})
    EXPECT_TRUE(sums.count(s)) << "no row for sum " << s;
  EXPECT_EQ(checked(), "");
}

// The current edge is kept in the element itself and a call changes it. The calls therefore build
// on each other: the square goes from edge 2 to 4 to 3, and each check must follow its own call.
TEST_F(EdConsGeom, PointSetEdgesBecomeCurrent) {
  const ELEM_REF sq = poly(2, 1, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0});
  const ELEM_REF l = line(-9, 2, 9, 2);
  double p[2];
  int32_t st = -5;
  // The line y = 2 leaves the square at (4,2) and (0,2). The reference at x = 5 is 1 away from the
  // first and 5 from the second; x = -5 turns the choice round.
  const double ra[2] = {0, 0}, far_right[2] = {5, 2}, far_left[2] = {-5, 2};
  ed_consgeom(l, sq, ra, far_right, p, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(edge_of(sq), 2);  // (4,0)-(4,4)
  // The elements are swapped and the deciding reference moves with the point set, now in the refA
  // place.
  ed_consgeom(sq, l, far_left, ra, p, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(p[0], 0.0, 1e-12);
  EXPECT_EQ(edge_of(sq), 4);  // (0,4)-(0,0)
  // Two point sets: both get the edge of the answer.
  const ELEM_REF sq2 = poly(2, 1, {2, 2, 6, 2, 6, 6, 2, 6, 2, 2});
  // The two outlines cross at (2,4) and (4,2). The reference (1.5,5) is about 1.1 from the first
  // and 3.9 from the second.
  const double r[2] = {1.5, 5};
  ed_consgeom(sq, sq2, r, r, p, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(p[0], 2.0, 1e-12);
  EXPECT_NEAR(p[1], 4.0, 1e-12);
  // (2,4) lies on sq's edge 3 and on sq2's edge 4.
  EXPECT_EQ(edge_of(sq), 3);
  EXPECT_EQ(edge_of(sq2), 4);
  // A polyline meeting a point set: its edge nearest refA becomes current first.
  const ELEM_REF pl = poly(0, 1, {-1, 1, 1, 1, 1, 9});
  // The polyline starts with edge 1, (-1,1)-(1,1), as current. The reference lies on edge 2, the
  // upright x = 1, so the current edge has to change before the square is cut.
  const double ra2[2] = {1, 5};
  ed_consgeom(pl, sq, ra2, ra2, p, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(edge_of(pl), 2);
}

// A case routine called with a mode it does not serve must return with the status and the point
// untouched. The value 55 is used because no routine here returns it.
TEST_F(EdConsGeom, CaseRoutinesLeaveStatusForAnotherMode) {
  const ELEM_REF sq = poly(2, 1, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0});
  const ELEM_REF l = line(-9, 2, 9, 2), c = arc(4, 2, 1), e = ell(2, 2, 3, 0, 0, 1);
  const double r[2] = {5, 2};
  double p[2] = {kNone, kNone};
  using Fn = void (*)(const int32_t&, const ELEM_REF&, const ELEM_REF&, const double*, double*,
                      int32_t&);
  // The line routine serves mode 2 as well, so its refused number is 3, while the other three
  // already refuse 2.
  const struct {
    Fn fn;
    ELEM_REF a;
    int32_t bad;
  } cases[] = {{ed_xlinpoly, l, 3}, {ed_xcirpoly, c, 2}, {ed_xcrvpoly, e, 2}, {ed_xpolypoly, sq, 2}};
  for (const auto& k : cases) {
    for (int32_t mode : {0, k.bad, -1}) {
      int32_t st = 55;
      k.fn(mode, k.a, sq, r, p, st);
      EXPECT_EQ(st, 55);
      EXPECT_EQ(p[0], kNone);
    }
  }
  // Mode 2 of the line routine bounds the line by its own piece.
  const ELEM_REF shortl = line(3, 2, 3.5, 2);
  int32_t st = 55;
  ed_xlinpoly(1, shortl, sq, r, p, st);
  EXPECT_EQ(st, 0);
  ed_xlinpoly(2, shortl, sq, r, p, st);
  EXPECT_EQ(st, 1);
  const ELEM_REF endl = line(3, 2, 4.000001, 2);  // ends within the margin past the edge
  ed_xlinpoly(2, endl, sq, r, p, st);
  EXPECT_EQ(st, 0);
  // A polygon without edges: nothing to search.
  const ELEM_REF lone = poly(2, 1, {1, 1});
  st = 55;
  ed_xlinpoly(1, l, lone, r, p, st);
  EXPECT_EQ(st, 1);
}

// The centre is the mean of the second and fourth corners, here (6,0) and (0,2), giving (3,1);
// half their differences are the half width 3 and half height 1.
TEST_F(EdConsGeom, BoxCentre) {
  const ELEM_REF b = poly(1, 1, {0, 0, 6, 0, 6, 2, 0, 2});
  double c[2] = {kNone, kNone}, hw = 0, hh = 0;
  int32_t st = -5;
  ed_boxcentre(b, c, hw, hh, st);
  ASSERT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(c[0], 3.0);
  EXPECT_DOUBLE_EQ(c[1], 1.0);
  EXPECT_DOUBLE_EQ(hw, 3.0);
  EXPECT_DOUBLE_EQ(hh, 1.0);
  // Three refusals: the same four corners as a polyline, an element that is no polygon, and a box
  // whose list ends before the fourth corner that the centre needs.
  for (const ELEM_REF& e : {poly(0, 1, {0, 0, 6, 0, 6, 2, 0, 2}), line(0, 0, 1, 1),
                            poly(1, 1, {0, 0, 6, 0, 6, 2})}) {
    st = -5;
    ed_boxcentre(e, c, hw, hh, st);
    EXPECT_EQ(st, 1);
  }
}

// Two circles met by the closed form of the test: the chord's foot along the line of
// centres and the half chord across it, on the reference point's side.
TEST_F(EdConsGeom, TwoCirclesAgainstTheClosedForm) {
  // The seed fixes the generator's numbers, but how the distributions turn them into coordinates
  // is left to the standard library. The circles can therefore differ between platforms, and the
  // count checked after the loop is a loose lower bound.
  std::mt19937 gen(20261227);
  std::uniform_real_distribution<double> pos(-50.0, 50.0), rad(0.5, 40.0);
  int32_t met = 0;
  for (int i = 0; i < 1000; ++i) {
    const double c1[3] = {pos(gen), pos(gen), rad(gen)}, c2[3] = {pos(gen), pos(gen), rad(gen)};
    const double ref[2] = {pos(gen), pos(gen)};
    const double dx = c2[0] - c1[0], dy = c2[1] - c1[1], d = std::hypot(dx, dy);
    // Pairs within 1e-3 of touching are neither meeting nor apart and are skipped, because near
    // tangency the routine's point tolerance decides and the closed form cannot tell which status
    // is right.
    const bool meet = d > std::fabs(c1[2] - c2[2]) + 1e-3 && d < c1[2] + c2[2] - 1e-3;
    const bool apart = d > c1[2] + c2[2] + 1e-3 || d < std::fabs(c1[2] - c2[2]) - 1e-3;
    double p[2] = {kNone, kNone};
    int32_t st = -5;
    ed_xcircir(c1, c2, ref, p, st);
    if (apart) {
      EXPECT_EQ(st, 1) << i;
      continue;
    }
    if (!meet) continue;
    ASSERT_EQ(st, 0) << i;
    ++met;
    // Distance from the first centre, along the line of centres, to the foot of the common chord;
    // it follows from subtracting the two circle equations. For radii 5 and 5 at distance 8, m =
    // 64/16 = 4 and the half chord is √(25 - 16) = 3.
    const double m = (d * d + c1[2] * c1[2] - c2[2] * c2[2]) / (2 * d);
    const double hc = std::sqrt(c1[2] * c1[2] - m * m);
    // Cross product of C1 -> C2 with C1 -> reference, positive on the left. Zero counts as left,
    // the same rule that the fixed case after the loop checks.
    const double side = dx * (ref[1] - c1[1]) - dy * (ref[0] - c1[0]);
    const double s = side < 0 ? -1.0 : 1.0;
    const double want[2] = {c1[0] + (m * dx - s * hc * dy) / d, c1[1] + (m * dy + s * hc * dx) / d};
    EXPECT_NEAR(p[0], want[0], 1e-9 * (1 + d)) << i;
    EXPECT_NEAR(p[1], want[1], 1e-9 * (1 + d)) << i;
    // These checks do not use the closed form: the point must lie on both circles and, further
    // down, on the reference's side.
    EXPECT_NEAR(std::hypot(p[0] - c1[0], p[1] - c1[1]), c1[2], 1e-9 * (1 + d)) << i;
    EXPECT_NEAR(std::hypot(p[0] - c2[0], p[1] - c2[1]), c2[2], 1e-9 * (1 + d)) << i;
    const double pside = dx * (p[1] - c1[1]) - dy * (p[0] - c1[0]);
    EXPECT_GE(pside * s, 0.0) << i;
  }
  // Guards against a loop that passes because hardly any pair met.
  EXPECT_GT(met, 250);
  // The reference on the line of centres: the left one along C1 -> C2.
  const double a[3] = {0, 0, 5}, b[3] = {8, 0, 5}, on[2] = {20, 0};
  double p[2];
  int32_t st = -5;
  ed_xcircir(a, b, on, p, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(p[0], 4.0, 1e-12);
  EXPECT_NEAR(p[1], 3.0, 1e-12);
  // Externally and internally tangent pairs give the single point, whatever the reference.
  const double ext[3] = {6, 0, 1}, in[3] = {2, 0, 3}, r1[2] = {0, 9}, r2[2] = {0, -9};
  for (const double* ref : {r1, r2}) {
    const double e5[3] = {0, 0, 5};
    ed_xcircir(e5, ext, ref, p, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[0], 5.0, 1e-12);
    EXPECT_NEAR(p[1], 0.0, 1e-12);
    ed_xcircir(e5, in, ref, p, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[0], 5.0, 1e-12);
    EXPECT_NEAR(p[1], 0.0, 1e-12);
    // The circles end at x = 5 and x = 5.00005 and share no exact point, so only y is checked.
    const double ext2[3] = {6.00005, 0, 1};  // apart by less than the point tolerance
    ed_xcircir(e5, ext2, ref, p, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[1], 0.0, 1e-12);
  }
}

// A wave of 50 segments crossing a straight chain of 25 run the other way at x = 1 .. 25:
// crossing x = k lies on the wave's segment 2k - 1 or 2k and on the straight chain's segment
// 26 - k. Every crossing is found, also past the first ten that one search returns.
class EdConsChains : public EdCons {
 protected:
  // Knots stand at x = 0.25, 0.75 and so on up to 25.25, so each crossing x = k falls midway
  // between two knots and not on one.
  ELEM_REF wave() {
    std::vector<Knot> k;
    for (int i = 0; i <= 50; ++i) {
      const double x = 0.25 + 0.5 * i;
      // The last two values are the derivative over one segment, in which x advances by 0.5. The
      // slope 0.5π·cos(πx) is therefore halved to 0.25π·cos(πx).
      k.push_back({x, 0.5 * std::sin(kPi * x), 0.5, 0.25 * kPi * std::cos(kPi * x)});
    }
    return chain(k);
  }
};

TEST_F(EdConsChains, MoreCrossingsThanOneSearchReturns) {
  const ELEM_REF w = wave(), s = straight(25.6, 0, 0.4, 0, 25);
  // The order jumps between both ends of the chains. Since the chains run opposite ways, 25 is
  // first on one and last on the other, and 13 is past the tenth crossing from either end, so a
  // search that stopped after its first ten would miss some of these.
  for (int k : {25, 1, 13, 24, 2}) {
    SCOPED_TRACE(k);
    // The offset of 0.1 keeps the choice clear: crossing k is about 0.32 away and the next one, k
    // + 1, about 0.95.
    const double ref[2] = {k + 0.1, 0.3};
    double p[2] = {kNone, kNone};
    int32_t st = -5;
    ed_xcrvcrv(w, s, ref, p, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[0], k, 1e-6);
    EXPECT_NEAR(p[1], 0.0, 1e-6);
    // The chains are swapped and get the same reference twice, so the expected point does not
    // depend on which reference decides.
    ed_consgeom(s, w, ref, ref, p, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[0], k, 1e-6);
  }
}

// Chains that coincide share endless points, so no particular answer is asked for. What matters is
// that the repeated search comes to an end and reports a point or none.
TEST_F(EdConsChains, ChainsOnTopOfEachOtherEnd) {
  const ELEM_REF w = wave(), w2 = wave();
  const double ref[2] = {3, 0};
  double p[2] = {kNone, kNone};
  int32_t st = -5;
  ed_consgeom(w, w2, ref, ref, p, st);
  EXPECT_TRUE(st == 0 || st == 1);
  if (st == 0) {
    // The chain follows the sine exactly only at its knots, hence the wide tolerance for a point
    // between them.
    EXPECT_NEAR(0.5 * std::sin(kPi * p[0]), p[1], 0.01);
  }
  const ELEM_REF s = straight(0, 0, 9, 0, 9), s2 = straight(0, 0, 9, 0, 9);
  ed_consgeom(s, s2, ref, ref, p, st);
  EXPECT_TRUE(st == 0 || st == 1);
}

// The live elements are counted once the three inputs exist, and the count must be the same after
// a call that finds a point and after one that finds none, so both ways out have to remove the
// temporary conic.
TEST_F(EdConsGeom, TemporaryConicIsGone) {
  const ELEM_REF c = arc(0, 0, 3), e = ell(0, 0, 4, 0, 0, 2), far = arc(50, 0, 1);
  const int32_t before = tm_livecount(h);
  const double ra[2] = {3, 2}, rb[2] = {0, 0};
  double p[2];
  int32_t st = -5;
  ed_consgeom(c, e, ra, rb, p, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(tm_livecount(h), before);
  ed_consgeom(far, e, ra, rb, p, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(tm_livecount(h), before);
  EXPECT_EQ(checked(), "");
}

TEST_F(EdConsGeom, SameContainerConics) {
  // Two subtype-2 conics whose first relation names one element: drawn on one container.
  const ELEM_REF holder = raw(3011, 1, {0, 0});
  const ELEM_REF a = raw(12, 2, {1, 0, 4, 1, 0}), b = raw(12, 2, {1, 0, 4, 1, 0});
  // Each conic names the holder as its relation; this shared element is what makes the pair count
  // as drawn on one container.
  relate(a, holder);
  relate(b, holder);
  const double r[2] = {0, 0};
  double p[2] = {kNone, kNone};
  int32_t st = -5;
  ed_consgeom(a, b, r, r, p, st);
  EXPECT_EQ(st, 1);
  // With status 1 the output point keeps its seed, so a caller's earlier value survives this
  // refusal.
  EXPECT_EQ(p[0], kNone);
}

}  // namespace

// Chains built pick by pick: classification, joins of the element kinds, closing, cutting
// back, push failure, and the area of the closed chain against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/units.h"
#include "edchain_fixture.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "support/model_checker.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edjoin.h"
#include "tasks/geometry/edpick.h"

class EdPick : public EdChain {
 protected:
  void SetUp() override {
    EdChain::SetUp();
    int32_t st = -1;
    ed_histinit(st);
    ASSERT_EQ(st, 0);
  }
  void TearDown() override {
    arena_fail_after(-1);
    int32_t st = 0;
    ed_histfree(st);
    EdChain::TearDown();
  }
  int32_t pick(const ELEM_REF& e, double x, double y, int32_t step, int32_t user = 1) {
    EDPICK& c = EDCA.cur;
    c = EDPICK{};
    c.picked = e;
    el_gettypes(e, c.type, c.sub);
    c.entry[0] = x, c.entry[1] = y;
    c.pickx = static_cast<float>(x), c.picky = static_cast<float>(y);
    c.user = user;
    int32_t st = -1;
    ed_pickclass(step, st);
    return st;
  }
  int32_t close() {
    int32_t step = 4, st = -1;
    ed_pickclass(step, st);
    return st;
  }
  // The number of entries of the current construction on the history.
  int32_t histcount() {
    int32_t n = 0, st = 0;
    ed_histseek(1, st);
    EDPICK r{};
    if (st != 0) return 0;
    ed_histget(1, r, st);
    while (st == 0 && n < 10000) {
      ++n;
      ed_histget(2, r, st);
    }
    return n;
  }
  double area() {
    double c[2], a = 0, ix = 0, iy = 0, per = 0, third[4];
    int32_t st = -1;
    ed_chainarea(1, 1, 1, 1.0, 0.0, c, a, ix, iy, per, third, st);
    EXPECT_EQ(st, 0);
    return a;
  }
  void expect_model_ok() { EXPECT_EQ(md_check(md_curhdl()), ""); }
};

TEST_F(EdPick, RectangleOfFourLinesClosesOnTheFirstWithBothCornersTrimmed) {
  // Lines that overrun the corners, picked near their middles.
  const ELEM_REF b = line(-1, 0, 5, 0), r = line(4, -1, 4, 3), t = line(5, 2, -1, 2),
                 l = line(0, 3, 0, -1);
  const std::vector<double> bv = vals(b, 5);
  const int32_t before = live();
  EXPECT_EQ(pick(b, 2.0, 0.0, 1), 0);
  EXPECT_EQ(pick(r, 4.0, 1.0, 2), 0);
  EXPECT_EQ(pick(t, 2.0, 2.0, 2), 0);
  EXPECT_EQ(pick(l, 0.0, 1.0, 2), 0);
  EXPECT_EQ(close(), 0);
  EXPECT_EQ(EDCA.pickcount, 4);
  EXPECT_EQ(histcount(), 4);
  EXPECT_NEAR(EDCA.start[0], 0.0, 1e-9);
  EXPECT_NEAR(EDCA.start[1], 0.0, 1e-9);
  EXPECT_NEAR(EDCA.end[0], 0.0, 1e-9);
  EXPECT_NEAR(EDCA.end[1], 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(area()), 8.0, 1e-9);
  EXPECT_EQ(vals(b, 5), bv);  // the picked element is unchanged
  EXPECT_EQ(live(), before + 4);
  expect_model_ok();
}

TEST_F(EdPick, CircleAndTwoLinesCloseToTheHalfDisc) {
  // A half circle above the x axis closed by a line, through the join of arc and line.
  const ELEM_REF a = arc(0, 0, 2, 0.0, kPi), d = line(-3, 0, 3, 0);
  EXPECT_EQ(pick(a, 0.0, 2.0, 1), 0);
  EXPECT_EQ(pick(d, 0.0, 0.0, 2), 0);
  EXPECT_EQ(close(), 0);
  EXPECT_NEAR(std::fabs(area()), 2.0 * kPi, 1e-3);
  expect_model_ok();
}

TEST_F(EdPick, FirstLineOpenEndFollowsThePick) {
  struct Row {
    double x;
    double endx;
    int32_t fwd;
  };
  for (const Row& row : {Row{0.5, 0.0, 0}, Row{9.5, 10.0, 1}, Row{5.0, 0.0, 0}}) {
    SCOPED_TRACE(row.x);
    ed_castart();
    int32_t st = 0;
    ed_histfree(st);
    ed_histinit(st);
    const ELEM_REF e = line(0, 0, 10, 0);
    EXPECT_EQ(pick(e, row.x, 0.0, 1), 0);
    EXPECT_NEAR(EDCA.end[0], row.endx, 1e-9);
    EXPECT_EQ(EDCA.prev.forward, row.fwd);
    EXPECT_EQ(EDCA.pickcount, 1);
  }
}

TEST_F(EdPick, ClosingRefusalsAndNoChange) {
  struct Row {
    const char* name;
    int kind;  // 0 point, 1 line, 2 full circle, 3 line with closing option 2
    int32_t status;
  };
  for (const Row& row : {Row{"point", 0, 2}, Row{"line", 1, 2}, Row{"full circle", 2, 0},
                         Row{"option 2", 3, 0}}) {
    SCOPED_TRACE(row.name);
    ed_castart();
    int32_t st = 0;
    ed_histfree(st);
    ed_histinit(st);
    ELEM_REF e = row.kind == 0 ? pt(1, 1) : row.kind == 2 ? arc(0, 0, 1) : line(0, 0, 4, 0);
    if (row.kind == 0) EDCA.startpt = 1;
    EXPECT_EQ(pick(e, 1.0, row.kind == 2 ? 0.0 : 1.0, 1), 0);
    if (row.kind == 3) EDCA.closeopt = 2;
    const int32_t n = live(), count = EDCA.pickcount;
    EXPECT_EQ(close(), row.status);
    EXPECT_EQ(live(), n);
    EXPECT_EQ(EDCA.pickcount, count);
  }
}

TEST_F(EdPick, SingleArcClosesWithItsChord) {
  const ELEM_REF a = arc(0, 0, 1, 0.0, kPi);
  EXPECT_EQ(pick(a, 0.0, 1.0, 1), 0);
  const int32_t n = live();
  EXPECT_EQ(close(), 0);
  EXPECT_EQ(live(), n + 1);
  EXPECT_EQ(EDCA.pickcount, 2);
  EXPECT_EQ(histcount(), 2);
  EXPECT_NEAR(std::fabs(area()), kPi / 2.0, 1e-3);
}

TEST_F(EdPick, CoincidentPointsMakeNoLine) {
  const ELEM_REF p = pt(1, 1), q = pt(1, 1);
  EDCA.startpt = 1;
  EXPECT_EQ(pick(p, 1.0, 1.0, 1), 0);
  const int32_t n = live();
  EXPECT_EQ(pick(q, 1.0, 1.0, 2), 1);
  EXPECT_EQ(live(), n);
  EXPECT_EQ(EDCA.pickcount, 0);
}

TEST_F(EdPick, PointThenLineWithAndWithoutPerpendicular) {
  struct Row {
    double py;
    int32_t count;  // history entries after the line
  };
  for (const Row& row : {Row{0.0, 1}, Row{2.0, 2}}) {
    SCOPED_TRACE(row.py);
    ed_castart();
    int32_t st = 0;
    ed_histfree(st);
    ed_histinit(st);
    EDCA.startpt = 1;
    const ELEM_REF p = pt(1, row.py), d = line(0, 0, 10, 0);
    EXPECT_EQ(pick(p, 1.0, row.py, 1), 0);
    EXPECT_EQ(pick(d, 6.0, 0.0, 2), 0);
    EXPECT_EQ(EDCA.pickcount, row.count);
    EXPECT_EQ(histcount(), row.count);
    // The copy of the line starts at the foot (1, 0).
    const std::vector<double> v = vals(EDCA.prev.cons, 5);
    double s[2], e[2], t1[2], t2[2];
    el_geom(EDCA.prev.cons, s, e, t1, t2, st);
    EXPECT_NEAR(s[0], 1.0, 1e-9);
    EXPECT_NEAR(EDCA.end[0], 10.0, 1e-9);
    expect_model_ok();
  }
}

TEST_F(EdPick, LineThenPointOnItOnlyTrims) {
  const ELEM_REF d = line(0, 0, 10, 0), p = pt(6, 0);
  EXPECT_EQ(pick(d, 9.0, 0.0, 1), 0);
  const int32_t n = live();
  const EDPICK prev = EDCA.prev;
  EXPECT_EQ(pick(p, 6.0, 0.0, 2), 0);
  EXPECT_EQ(live(), n);
  EXPECT_EQ(EDCA.pickcount, 1);
  EXPECT_EQ(EDCA.prev.cons.off, prev.cons.off);
  EXPECT_NEAR(EDCA.end[0], 6.0, 1e-9);
}

TEST_F(EdPick, StoreFailureKeepsCountHistoryAndModelAgreeing) {
  struct Row {
    const char* name;
    bool point;  // the chain starts at a point, so the failing pick needs a perpendicular
  };
  // The n-th store of the failing pick fails, for every n until the pick gets through: the
  // copy, the perpendicular or the history entry. Whatever failed, the pick count equals the
  // history entries, every element made stands on the history, and undo afterwards takes
  // back exactly the last member and nothing that is not on the history.
  for (const Row& row : {Row{"third line", false}, Row{"line after a point", true}}) {
    bool through = false;
    for (int n = 0; n < 64 && !through; ++n) {
      SCOPED_TRACE(std::string(row.name) + " " + std::to_string(n));
      ed_castart();
      int32_t st = 0;
      ed_histfree(st);
      ed_histinit(st);
      const int32_t before = live();
      const ELEM_REF b = line(-1, 0, 5, 0), r = line(4, -1, 4, 3), q = pt(1, 2);
      const ELEM_REF t = line(5, 2, -1, 2);
      const int32_t made = 4;  // picked elements made for this round
      if (row.point) {
        EDCA.startpt = 1;
        EXPECT_EQ(pick(q, 1.0, 2.0, 1), 0);
      } else {
        EXPECT_EQ(pick(b, 2.0, 0.0, 1), 0);
        EXPECT_EQ(pick(r, 4.0, 1.0, 2), 0);
      }
      arena_fail_after(n);
      const int32_t got = row.point ? pick(b, 3.0, 0.0, 2) : pick(t, 2.0, 2.0, 2);
      arena_fail_after(-1);
      through = got == 0;
      if (!through) {
        EXPECT_EQ(got, 1);
      }
      EXPECT_EQ(EDCA.pickcount, histcount());
      EXPECT_EQ(live(), before + made + histcount() + EDCA.startpt);
      expect_model_ok();
      if (EDCA.pickcount == 0) continue;
      const int32_t was = EDCA.pickcount;
      ed_undo(st);
      // A member goes with the perpendicular that led to it.
      EXPECT_LT(EDCA.pickcount, was);
      EXPECT_EQ(EDCA.pickcount, histcount());
      EXPECT_EQ(live(), before + made + histcount() + EDCA.startpt);
      expect_model_ok();
    }
    EXPECT_TRUE(through);
  }
}

TEST_F(EdPick, TypePairOutsideTheTableDoesNothing) {
  const ELEM_REF d = line(0, 0, 10, 0);
  EXPECT_EQ(pick(d, 9.0, 0.0, 1), 0);
  EDCA.cur = EDPICK{};
  EDCA.cur.type = 7;
  int32_t ro = 5, ne = 5, fw = 0, st = 5;
  double p[2];
  const int32_t n = live();
  ed_joinpair(ro, ne, fw, p, st);
  EXPECT_EQ(ro, 0);
  EXPECT_EQ(ne, 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(live(), n);
}

TEST_F(EdPick, CutBackRemovesLaterMembers) {
  struct Row {
    double x;      // the cutting line's position
    int32_t count;  // members afterwards
  };
  // The chain runs (0,0) -> (10,0) -> (10,8) -> (2,8); the members after the first are
  // automatic ones. A line across the first member cuts the two others away; a line that
  // meets none of them cuts nothing.
  for (const Row& row : {Row{3.0, 2}, Row{20.0, 4}}) {
    SCOPED_TRACE(row.x);
    ed_castart();
    int32_t st = 0;
    ed_histfree(st);
    ed_histinit(st);
    const ELEM_REF a = line(0, 0, 10, 0), b = line(10, -1, 10, 10), c = line(11, 8, 2, 8);
    const std::vector<double> bv = vals(b, 5);
    EXPECT_EQ(pick(a, 7.0, 0.0, 1), 0);
    EXPECT_EQ(pick(b, 10.0, 4.0, 2, 0), 0);
    EXPECT_EQ(pick(c, 6.0, 8.0, 2, 0), 0);
    EXPECT_EQ(EDCA.pickcount, 3);
    const int32_t n = live();
    const ELEM_REF x = line(row.x, -2, row.x, 12);
    const int32_t got = pick(x, row.x, 4.0, 3);
    EXPECT_EQ(EDCA.pickcount, row.count);
    EXPECT_EQ(histcount(), row.count);
    EXPECT_EQ(vals(b, 5), bv);
    if (row.count == 2) {
      EXPECT_EQ(got, 0);
      EXPECT_EQ(live(), n + 1 - 2 + 1);  // the cutting line, its copy, two copies gone
      EXPECT_NEAR(EDCA.end[1], 12.0, 1e-9);
    }
    expect_model_ok();
  }
}

TEST_F(EdPick, FullCircleThenLineOpensTheCircleAtTheMeetingPoint) {
  const ELEM_REF c = arc(0, 0, 2), d = line(2, -3, 2, 3);
  const std::vector<double> cv = vals(c, 5);
  EXPECT_EQ(pick(c, -2.0, 0.0, 1), 0);
  EXPECT_EQ(pick(d, 2.0, 1.0, 2), 0);
  // The construction copy of the circle is a full turn that starts or ends at (2, 0).
  EDPICK first{};
  int32_t st = 0;
  ed_histseek(1, st);
  ed_histget(1, first, st);
  const std::vector<double> v = vals(first.cons, 5);
  EXPECT_NEAR(v[4] - v[3], 2 * kPi, 1e-5);
  EXPECT_TRUE(std::fabs(std::sin(v[3])) < 1e-5 || std::fabs(std::sin(v[4])) < 1e-5);
  EXPECT_NEAR(EDCA.start[0], 2.0, 1e-5);
  EXPECT_NEAR(EDCA.start[1], 0.0, 1e-5);
  EXPECT_EQ(vals(c, 5), cv);
  expect_model_ok();
}

TEST_F(EdPick, PointThenFullCircleGivesPerpendicularAndHalfCircle) {
  const ELEM_REF p = pt(5, 0), c = arc(0, 0, 2);
  EDCA.startpt = 1;
  EXPECT_EQ(pick(p, 5.0, 0.0, 1), 0);
  EXPECT_EQ(pick(c, 0.0, 2.0, 2), 0);
  EXPECT_EQ(EDCA.pickcount, 2);
  EXPECT_EQ(histcount(), 2);
  EDPICK perp{};
  int32_t st = 0;
  ed_histseek(1, st);
  ed_histget(1, perp, st);
  EXPECT_EQ(perp.picked.off, 0);
  EXPECT_EQ(perp.type, 2);
  double s[2], e[2], t1[2], t2[2];
  el_geom(perp.cons, s, e, t1, t2, st);
  EXPECT_NEAR(s[0], 5.0, 1e-9);
  EXPECT_NEAR(e[0], 2.0, 1e-9);
  const std::vector<double> v = vals(EDCA.prev.cons, 5);
  EXPECT_NEAR(v[4] - v[3], kPi, 1e-5);
  expect_model_ok();
}

TEST_F(EdPick, ArcThenPointJoinsWithALineOnlyWhenThePointIsOffTheEnd) {
  struct Row {
    double qx, qy;
    int32_t lines;  // elements created by the point
    int32_t type;   // the point's record afterwards
  };
  // A quarter arc from (2, 0) to (0, 2) picked near (0, 2), so (2, 0) is its open end. A
  // point off that end gets a connecting line from it; a point on it gets none and its
  // record keeps the point's type.
  for (const Row& row : {Row{5.0, 0.0, 1, 2}, Row{2.0, 0.0, 0, 1}}) {
    SCOPED_TRACE(row.qx);
    ed_castart();
    int32_t st = 0;
    ed_histfree(st);
    ed_histinit(st);
    const ELEM_REF a = arc(0, 0, 2, 0.0, kPi / 2), q = pt(row.qx, row.qy);
    EXPECT_EQ(pick(a, 0.2, 1.9, 1), 0);
    const int32_t n = live();
    EXPECT_EQ(pick(q, row.qx, row.qy, 2), 0);
    EXPECT_EQ(live(), n + row.lines);
    EXPECT_EQ(EDCA.cur.type, row.type);
    EXPECT_NEAR(EDCA.end[0], row.qx, 1e-5);
    EXPECT_NEAR(EDCA.cur.entry[0], 2.0, 1e-5);
    expect_model_ok();
  }
}

TEST_F(EdPick, FullConicFirstOrLastKeepsThePartThatHoldsItsPick) {
  struct Row {
    const char* name;
    bool conicfirst;
    double cx, cy;  // where the conic is picked
    bool flip;  // the conic's record is given the wrong direction before closing
    double area;
  };
  // A full associative circle of radius 2 and a line x = 1 across it. The closed chain is
  // the part of the disc on the conic's pick side of the line.
  const double cap = 4.0 * std::acos(0.5) - std::sqrt(3.0);
  // The flipped rows need the re-pick check: the first trims keep the part without the pick,
  // so the conic is set back to its whole range and trimmed the other way.
  const double a = 2.0 * std::cos(0.3), b = 2.0 * std::sin(0.3);
  const Row rows[] = {{"conic first, picked left", true, -2.0, 0.0, false, 4.0 * kPi - cap},
                      {"conic first, picked right", true, 2.0, 0.0, false, cap},
                      {"conic last, picked left", false, -2.0, 0.0, false, 4.0 * kPi - cap},
                      {"conic last, picked right", false, 2.0, 0.0, false, cap},
                      {"conic last, above the seam", false, a, b, false, cap},
                      {"conic last, below the seam", false, a, -b, false, cap},
                      {"conic last, left above", false, -a, b, false, 4.0 * kPi - cap},
                      {"conic last, left below", false, -a, -b, false, 4.0 * kPi - cap},
                      {"conic first, wrong direction", true, -2.0, 0.0, true, 4.0 * kPi - cap},
                      {"conic last, wrong direction, above", false, -a, b, true, 4.0 * kPi - cap},
                      {"conic last, wrong direction, below", false, -a, -b, true,
                       4.0 * kPi - cap}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ed_castart();
    int32_t st = 0;
    ed_histfree(st);
    ed_histinit(st);
    const ELEM_REF c = ell(0, 0, 2), d = line(1, -3, 1, 3);
    const std::vector<double> cv = vals(c, 8);
    const int32_t before = live();
    if (row.conicfirst) {
      EXPECT_EQ(pick(c, row.cx, row.cy, 1), 0);
      EXPECT_EQ(pick(d, 1.0, 0.5, 2), 0);
    } else {
      EXPECT_EQ(pick(d, 1.0, 0.5, 1), 0);
      EXPECT_EQ(pick(c, row.cx, row.cy, 2), 0);
    }
    if (row.flip) {
      EDPICK r{};
      ed_histseek(row.conicfirst ? 1 : 2, st);
      ed_histget(1, r, st);
      r.forward = 1 - r.forward;
      ed_setpick(r, st);
      if (!row.conicfirst) EDCA.cur.forward = r.forward;
    }
    EXPECT_EQ(close(), 0);
    EXPECT_EQ(EDCA.pickcount, 2);
    EXPECT_EQ(histcount(), 2);
    // The chain closes at one of the two crossings of the line and the circle.
    EXPECT_NEAR(EDCA.start[0], 1.0, 1e-6);
    EXPECT_NEAR(std::fabs(EDCA.start[1]), std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(EDCA.end[0], EDCA.start[0], 1e-9);
    EXPECT_NEAR(EDCA.end[1], EDCA.start[1], 1e-9);
    EXPECT_NEAR(std::fabs(area()), row.area, 1e-3);
    EXPECT_EQ(vals(c, 8), cv);
    EXPECT_EQ(live(), before + 2);
    expect_model_ok();
  }
}

TEST_F(EdPick, EveryTypePairOfTheJoinTable) {
  struct Row {
    const char* name;
    int first, second;  // 0 point, 1 line, 2 quarter arc, 3 full circle, 4 quarter conic,
                        // 5 full conic, 6 second quarter arc, 7 second quarter conic,
                        // 8 second line
    double fx, fy, sx, sy;      // where the two are picked
    double entry[2], end[2];    // of the chain after the second pick
    double start[2];            // the first member's entry point, settled on the second pick
    int32_t type, count;
    int line;  // 1 a perpendicular from the point starts the chain, 2 the second pick is a
               // connecting line
  };
  const double r3 = std::sqrt(3.0), qa = 2.0 * std::cos(1.3), qb = 2.0 * std::sin(1.3);
  // The second arc and conic (centre (2, 0), from (2, 2) to (0, 0)) picked near (0.12, 0.67).
  const double ux = 2.0 + 2.0 * std::cos(2.8), uy = 2.0 * std::sin(2.8);
  const double pa = 2.0 * std::cos(0.3), pb = 2.0 * std::sin(0.3);
  const double h = std::sqrt(2.0);
  const Row rows[] = {
      {"point, point", 0, 0, 0, 0, 3, 0, {0, 0}, {3, 0}, {0, 0}, 2, 1, 2},
      {"point, line", 0, 1, 1, 3, -2, 1, {1, 1}, {-3, 1}, {1, 3}, 2, 2, 1},
      {"point, full circle", 0, 3, 0, 5, 2, 0, {0, 2}, {0, -2}, {0, 5}, 3, 2, 1},
      {"point, conic", 0, 4, 3, 3, qa, qb, {h, h}, {0, 2}, {3, 3}, 12, 2, 1},
      {"line, point", 1, 0, 2, 1, 3, 3, {3, 1}, {3, 3}, {-3, 1}, 2, 2, 2},
      {"conic, point", 4, 0, qa, qb, 0, 4, {0, 2}, {0, 4}, {2, 0}, 2, 2, 2},
      {"line, line", 1, 8, -2, 1, 1, 3, {1, 1}, {1, 4}, {-3, 1}, 2, 2, 0},
      {"line, conic", 1, 4, -2, 1, qa, qb, {r3, 1}, {0, 2}, {-3, 1}, 12, 2, 0},
      {"conic, line", 4, 1, qa, qb, -2, 1, {r3, 1}, {-3, 1}, {0, 2}, 2, 2, 0},
      {"full conic, line", 5, 1, -2, 0, -2, 1, {-r3, 1}, {-3, 1}, {-r3, 1}, 2, 2, 0},
      {"line, arc", 1, 2, -2, 1, qa, qb, {r3, 1}, {0, 2}, {-3, 1}, 3, 2, 0},
      {"arc, point", 2, 0, qa, qb, 0, 4, {0, 2}, {0, 4}, {2, 0}, 2, 2, 2},
      {"arc, line", 2, 1, qa, qb, -2, 1, {r3, 1}, {-3, 1}, {0, 2}, 2, 2, 0},
      {"arc, conic", 2, 7, pa, pb, ux, uy, {1, r3}, {0, 0}, {2, 0}, 12, 2, 0},
      {"arc, arc", 2, 6, pa, pb, ux, uy, {1, r3}, {0, 0}, {2, 0}, 3, 2, 0},
      {"conic, arc", 4, 6, pa, pb, ux, uy, {1, r3}, {0, 0}, {2, 0}, 3, 2, 0},
      {"conic, conic", 4, 7, pa, pb, ux, uy, {1, r3}, {0, 0}, {2, 0}, 12, 2, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ed_castart();
    int32_t st = 0;
    ed_histfree(st);
    ed_histinit(st);
    auto make = [&](int k, double x, double y) {
      switch (k) {
        case 0: return pt(x, y);
        case 1: return line(-3, 1, 3, 1);
        case 2: return arc(0, 0, 2, 0.0, kPi / 2);
        case 3: return arc(0, 0, 2);
        case 4: return ell(0, 0, 2, 0.0, kPi / 2);
        case 5: return ell(0, 0, 2);
        case 6: return arc(2, 0, 2, kPi / 2, kPi);
        case 7: return ell(2, 0, 2, kPi / 2, kPi);
        default: return line(1, -2, 1, 4);
      }
    };
    const ELEM_REF a = make(row.first, row.fx, row.fy), b = make(row.second, row.sx, row.sy);
    const int32_t na = row.first == 0 ? 2 : 5, nb = row.second == 0 ? 2 : 5;
    const std::vector<double> av = vals(a, na), bv = vals(b, nb);
    const int32_t before = live();
    if (row.first == 0) EDCA.startpt = 1;
    EXPECT_EQ(pick(a, row.fx, row.fy, 1), 0);
    EXPECT_EQ(pick(b, row.sx, row.sy, 2), 0);
    EXPECT_NEAR(EDCA.prev.entry[0], row.entry[0], 1e-6);
    EXPECT_NEAR(EDCA.prev.entry[1], row.entry[1], 1e-6);
    EXPECT_NEAR(EDCA.end[0], row.end[0], 1e-6);
    EXPECT_NEAR(EDCA.end[1], row.end[1], 1e-6);
    EXPECT_NEAR(EDCA.start[0], row.start[0], 1e-6);
    EXPECT_NEAR(EDCA.start[1], row.start[1], 1e-6);
    EXPECT_EQ(EDCA.prev.type, row.type);
    EXPECT_EQ(EDCA.pickcount, row.count);
    EXPECT_EQ(histcount(), row.count);
    // The first member's record on the history took the settled entry point.
    EDPICK f{};
    ed_histseek(1, st);
    ed_histget(1, f, st);
    EXPECT_NEAR(f.entry[0], row.start[0], 1e-6);
    EXPECT_NEAR(f.entry[1], row.start[1], 1e-6);
    // A perpendicular or connecting line runs between the two points it joins (from the
    // picked point to the chain, or from the first point to the second).
    auto expect_line = [&](const EDPICK& r, const double* u, const double* v) {
      EXPECT_EQ(el_gettype(r.cons), 2);
      EXPECT_EQ(r.type, 2);
      double ls[2], le[2], t1[2], t2[2];
      int32_t gs = 0;
      el_geom(r.cons, ls, le, t1, t2, gs);
      const double there = std::hypot(ls[0] - u[0], ls[1] - u[1]) +
                           std::hypot(le[0] - v[0], le[1] - v[1]),
                   back = std::hypot(ls[0] - v[0], ls[1] - v[1]) +
                          std::hypot(le[0] - u[0], le[1] - u[1]);
      EXPECT_NEAR(std::min(there, back), 0.0, 1e-6);
      const std::vector<double> lv = vals(r.cons, 5);
      EXPECT_NEAR(std::hypot(lv[0], lv[1]), 1.0, 1e-6);
    };
    if (row.line == 1) {
      EXPECT_EQ(f.picked.off, 0);
      expect_line(f, row.start, row.entry);
    }
    if (row.line == 2) {
      EXPECT_EQ(EDCA.prev.picked.off, b.off);
      expect_line(EDCA.prev, row.entry, row.end);
    }
    // Every element made is a construction element on the history, or the copy of a point
    // that starts the chain.
    EXPECT_EQ(live(), before + row.count + EDCA.startpt);
    EXPECT_EQ(vals(a, na), av);
    EXPECT_EQ(vals(b, nb), bv);
    expect_model_ok();
  }
}

TEST_F(EdPick, FullConicThatTheOtherEndDoesNotMeetGetsAConnectingLine) {
  // A full associative circle of radius 2, a line x = 1 leaving it upwards at A = (1, r3)
  // and a line y = 3 that never meets it. Closing joins the open end (6, 3) to the foot M of
  // its perpendicular on the circle, and the circle keeps its long part from M to A. The
  // same chain is built from either end.
  const double r3 = std::sqrt(3.0), mx = 12.0 / std::sqrt(45.0), my = 6.0 / std::sqrt(45.0);
  const double quad[4][2] = {{1, r3}, {1, 3}, {6, 3}, {mx, my}};
  double poly = 0.0;
  for (int k = 0; k < 4; ++k)
    poly += quad[k][0] * quad[(k + 1) % 4][1] - quad[(k + 1) % 4][0] * quad[k][1];
  const double d = kPi / 3.0 - std::atan2(3.0, 6.0);
  const double want = 4.0 * kPi + std::fabs(poly) / 2.0 - 2.0 * (d - std::sin(d));
  for (bool conicfirst : {true, false}) {
    SCOPED_TRACE(conicfirst ? "conic first" : "conic last");
    ed_castart();
    int32_t st = 0;
    ed_histfree(st);
    ed_histinit(st);
    const ELEM_REF c = ell(0, 0, 2), up = line(1, -3, 1, 4), top = line(0, 3, 6, 3);
    const int32_t before = live();
    if (conicfirst) {
      EXPECT_EQ(pick(c, -2.0, 0.0, 1), 0);
      EXPECT_EQ(pick(up, 1.0, 2.5, 2), 0);
      EXPECT_EQ(pick(top, 3.0, 3.0, 2), 0);
    } else {
      EXPECT_EQ(pick(top, 1.5, 3.0, 1), 0);
      EXPECT_EQ(pick(up, 1.0, 2.5, 2), 0);
      EXPECT_EQ(pick(c, -2.0, 0.5, 2), 0);
    }
    EXPECT_EQ(close(), 0);
    EXPECT_EQ(EDCA.pickcount, 4);
    EXPECT_EQ(histcount(), 4);
    EXPECT_NEAR(std::fabs(area()), want, 1e-3);
    EXPECT_EQ(live(), before + 4);
    expect_model_ok();
  }
}

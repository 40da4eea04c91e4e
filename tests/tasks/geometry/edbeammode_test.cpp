// The beam calculator's input of the beam and its supports, its options, the thinning of
// diagram curves, the result views and the mode end to end, with scripted input.
#include "tasks/geometry/edbeammode.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "base/blkall.h"
#include "model/ctx.h"
#include "model/mdrec.h"
#include "edbeam_fixture.h"
#include "model/elarray.h"
#include "model/weight.h"
#include "tasks/geometry/edbeam.h"
#include "tasks/geometry/edbeamdraw.h"
#include "tasks/geometry/edbeamload.h"
#include "tavrin.h"

namespace {

class EdBeamMode : public EdBeamView {
 protected:
  // The ends of the beam: (1, 1) and (11, 1) of the second view.
  ELEM_REF left{0, 0}, right{0, 0};
  void SetUp() override {
    EdBeamView::SetUp();
    left = point(1, 1);
    right = point(11, 1);
  }
  struct Beam {
    ELEM_REF a{0, 0}, b{0, 0};
    double place[5] = {0, 0, 0, 0, 0};
    double L = 0, A = -1, B = -1;
    int32_t supcase = 0, orient = -1, st = -1;
  };
  static Beam input() {
    Beam r;
    ed_beaminput(r.a, r.b, r.place, r.L, r.A, r.B, r.supcase, r.orient, r.st);
    return r;
  }
  static void support(int32_t k) { plain(5, ED_MNSUPPORT, k); }
  ELEM_REF at(double x) { return point(1 + x, 1); }
};

TEST_F(EdBeamMode, SupportKindsGiveTheCases) {
  struct Case {
    int32_t k1, k2, supcase;  // 0: refused
    int32_t orient;           // picked left to right
    double A, B;
  } cases[] = {
      {1, 1, 4, 1, 0, 10}, {2, 1, 1, 0, 0, 10}, {3, 1, 2, 0, 2, 10}, {1, 2, 1, 1, 0, 10},
      {2, 2, 0, 0, 0, 0},  {3, 2, 0, 0, 0, 0},  {1, 3, 2, 1, 0, 8},  {2, 3, 0, 0, 0, 0},
      {3, 3, 3, 1, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.k1) + "/" + std::to_string(c.k2));
    ev_ldclear();
    ed_rows.clear();
    pick(left);
    pick(right);
    support(c.k1);
    if (c.k1 == 3) pick(at(2));
    support(c.k2);
    if (c.supcase != 0 && c.k2 == 3) pick(at(8));
    if (c.supcase == 0) plain(6);
    const Beam r = input();
    if (c.supcase == 0) {
      EXPECT_EQ(r.st, 6);
      EXPECT_TRUE(showed("cannot carry the beam"));
      continue;
    }
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.supcase, c.supcase);
    EXPECT_EQ(r.orient, c.orient);
    EXPECT_DOUBLE_EQ(r.A, c.A);
    EXPECT_DOUBLE_EQ(r.B, c.B);
    EXPECT_EQ(r.a.off, left.off);
    EXPECT_DOUBLE_EQ(r.L, 10);
  }
}

TEST_F(EdBeamMode, PickingTheRightEndFirstGivesTheSameBeam) {
  // Fixed at the right end, free at the left: picked left to right the first end is free,
  // picked right to left the first end is fixed. Both give case 1 with the fixed end at L.
  pick(left);
  pick(right);
  support(2);
  support(1);
  const Beam r1 = input();
  pick(right);
  pick(left);
  support(1);
  support(2);
  const Beam r2 = input();
  for (const Beam* r : {&r1, &r2}) {
    EXPECT_EQ(r->st, 0);
    EXPECT_EQ(r->supcase, 1);
    EXPECT_EQ(r->orient, 0) << "the fixed end is at x = L";
    EXPECT_EQ(r->a.off, left.off);
    EXPECT_EQ(r->b.off, right.off);
    const double want[5] = {1, 1, 1, 0, 1};
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(r->place[k], want[k]) << k;
  }
  // Case 3 right to left: the support chosen at the first-picked (right) end stays there.
  pick(right);
  pick(left);
  support(3);
  pick(at(9));
  support(3);
  pick(at(3));
  const Beam r3 = input();
  EXPECT_EQ(r3.st, 0);
  EXPECT_EQ(r3.orient, 0);
  EXPECT_DOUBLE_EQ(r3.A, 3);
  EXPECT_DOUBLE_EQ(r3.B, 9);
  // Case 2 right to left, support at the right end's side: A = 0 is the fixed end's far
  // side, the support lands at B.
  pick(right);
  pick(left);
  support(3);
  pick(at(7));
  support(1);
  const Beam r4 = input();
  EXPECT_EQ(r4.st, 0);
  EXPECT_EQ(r4.supcase, 2);
  EXPECT_EQ(r4.orient, 1) << "the fixed end is the left one";
  EXPECT_DOUBLE_EQ(r4.A, 0);
  EXPECT_DOUBLE_EQ(r4.B, 7);
}

TEST_F(EdBeamMode, RefusedPointsAndSupports) {
  const ELEM_REF elsewhere = make(1, 0, {5, 5});  // main view
  const ELEM_REF near = point(1.0005, 1);
  const double tol = 0.001 * curupi();
  pick(left);
  pick(elsewhere);  // 25020
  pick(near);       // 1116
  pick(right);
  support(3);
  pick(point(12, 1));     // 1117
  pick(at(0.5 * tol));    // snapped to 0
  support(3);
  pick(at(0));  // A >= B: 1120, supports again
  support(3);
  pick(at(1));
  support(3);
  pick(at(10 - 0.5 * tol));  // snapped to L
  const Beam r = input();
  EXPECT_EQ(r.st, 0);
  EXPECT_EQ(r.supcase, 3);
  EXPECT_DOUBLE_EQ(r.A, 1);
  EXPECT_DOUBLE_EQ(r.B, 10);
  EXPECT_TRUE(showed("The point must be a point of the same view"));
  EXPECT_TRUE(showed("too close together"));
  EXPECT_TRUE(showed("outside the beam"));
  EXPECT_TRUE(showed("must lie beyond the first"));
  for (const ELEM_REF& e : {left, right}) EXPECT_NE(el_getdisp(e), 2) << "highlight taken off";
}

TEST_F(EdBeamMode, LeavingAndStartingAgain) {
  pick(left);
  plain(5, ED_MNBEAMAGAIN, 1);
  pick(right);
  pick(left);
  plain(5, ED_MNBEAMLEAVE, 1);
  EXPECT_EQ(input().st, 5);
  pick(left);
  plain(6);
  EXPECT_EQ(input().st, 6);
}

TEST_F(EdBeamMode, OptionsTakeIAndE) {
  double I = 1.0, E = 29000000.0;
  int32_t st = -1;
  plain(5, ED_MNOPTIONS, 2);
  key("29");
  ed_beamopts(I, E, st);
  EXPECT_EQ(st, 6);  // the script ran out: no host, as a function key
  EXPECT_DOUBLE_EQ(E, 29000000.0);
  plain(5, ED_MNOPTIONS, 2);
  key("100");
  plain(5, ED_MNOPTIONS, 1);
  key("2.5");
  key("0");
  key("-3");
  plain(5, ED_MNOPTIONS, 3);
  ed_rows.clear();
  ed_beamopts(I, E, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(E, 100.0);
  EXPECT_DOUBLE_EQ(I, 2.5) << "0 and -3 are refused";
  EXPECT_TRUE(showed("greater than 0"));
  // A choice of another menu makes a key-in change nothing.
  plain(5, ED_MNAGAIN, 1);
  ed_beamopts(I, E, st);
  EXPECT_EQ(st, 1);
  plain(5, ED_MNLEAVE, 1);
  ed_beamopts(I, E, st);
  EXPECT_EQ(st, 5);
}

TEST_F(EdBeamMode, ThinningRemovesStraightRunsAndRepeats) {
  // Points: 0,0  1,0  2,0 (straight)  2,0.00005 (repeat)  3,1  4,2.0001 (nearly straight)
  // 5,3  6,3.
  const std::vector<double> pts = {0, 0, 1, 0, 2, 0, 2, 0.00005, 3, 1, 4, 2.0001, 5, 3, 6, 3};
  std::vector<double> v{8};
  v.insert(v.end(), pts.begin(), pts.end());
  const int32_t desc[8] = {21, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF c{0, 0};
  int32_t id = 0, st = -1;
  el_newrec(desc, static_cast<int32_t>(v.size()), v.data(), id, c, st);
  ASSERT_EQ(st, 0);
  const int32_t eight = 8;
  el_putwords(c, 1, 0, &eight);
  int32_t removed = -1;
  ed_polysimp(c, removed);
  EXPECT_EQ(removed, 4);
  int32_t count = 0;
  el_getwords(c, 1, 0, &count);
  EXPECT_EQ(count, 4);
  int32_t nv = 0;
  el_datcount(2, c, nv);
  ASSERT_EQ(nv, 9);
  std::vector<double> got(8);
  el_getpts(c, 8, 1, got.data());
  // (2, 0) goes for its successor 0.00005 away; the two nearly straight ones go.
  const std::vector<double> want = {0, 0, 2, 0.00005, 5, 3, 6, 3};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(got[k], want[k], 1e-7) << k;
}

TEST_F(EdBeamMode, ThinningReadsOnlyThePointsTheBlockHolds) {
  const std::vector<double> v = {99, 0, 0, 1, 1, 2, 2};
  const int32_t desc[8] = {21, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF c{0, 0};
  int32_t id = 0, st = -1;
  el_newrec(desc, static_cast<int32_t>(v.size()), v.data(), id, c, st);
  ASSERT_EQ(st, 0);
  const int32_t lie = 1000;  // a count word far above the three points held
  el_putwords(c, 1, 0, &lie);
  int32_t removed = -1;
  ed_polysimp(c, removed);
  EXPECT_EQ(removed, 1);
  int32_t count = 0;
  el_getwords(c, 1, 0, &count);
  EXPECT_EQ(count, 999);
}

// The texts of a view: origin (in inches) and text, ASCII.
struct Shown {
  double x, y;
  std::string text;
};
std::vector<Shown> texts_of(const ELEM_REF& view) {
  std::vector<Shown> out;
  const double u = curupi();
  for (const ELEM_REF& e : EdBeamView::live(1002)) {
    if (el_getlink(e) != view.off) continue;
    double o[2] = {0, 0};
    std::array<int32_t, TXT_ATTRWORDS> attr{};
    std::vector<TEXT16> t(200, TX_END);
    int32_t bytes = 0, st = 0;
    txt_getattr(o, attr, bytes, t, e, st);
    std::string a;
    for (std::size_t k = 0; k < t.size() && !t[k].is_end(); ++k)
      a.push_back(static_cast<char>(t[k].value() < 128 ? t[k].value() : '?'));
    out.push_back({o[0] / u, o[1] / u, a});
  }
  return out;
}
// The number in the text at (x, y) of the view; NaN when there is none.
double number_at(const std::vector<Shown>& t, double x, double y) {
  for (const Shown& s : t)
    if (std::fabs(s.x - x) < 1e-6 && std::fabs(s.y - y) < 1e-6) {
      const std::size_t p = s.text.find_first_of("-0123456789.");
      if (p == std::string::npos) return std::nan("");
      return std::strtod(s.text.c_str() + p, nullptr);
    }
  return std::nan("");
}

class EdBeamDraw : public EdBeamView {
 protected:
  ED_BEAMDATA bd;
  // Simply supported over 10 with F = 1 at mid-span (I = 1, E = 29e6).
  void solve_mid() {
    bd.length = 10;
    bd.npoints = 3;
    bd.points[0][0] = 0;
    bd.points[1][0] = 10;
    bd.points[2][0] = 5;
    bd.points[2][1] = 1;
    int32_t st = -1;
    ed_beamsolve(10, 0, 10, 3, 0, 3, bd.dist, bd.points, bd.inertia, bd.modulus, bd.nsect, bd.ends,
                 bd.coef, bd.defl, bd.r1, bd.r2, st);
    ASSERT_EQ(st, 0);
  }
  int32_t draw(int32_t orient = 1, int32_t supcase = 3) {
    int32_t st = -1;
    ed_beamdraw(mfmode(), bd.length, supcase, orient, bd.ndist, bd.npoints, bd.inertia,
                bd.modulus, bd.nsect, bd.ends, bd.coef, bd.defl, bd.r1, bd.r2, st);
    return st;
  }
  static std::vector<ELEM_REF> views() { return live(20601); }
};

TEST_F(EdBeamDraw, TheTableHoldsTheValuesAtEveryTenthOfTheLength) {
  solve_mid();
  const std::size_t v0 = views().size();
  plain(4);  // keep the table (the view shown first)
  plain(5, ED_MNLEAVE, 1);
  EXPECT_EQ(draw(), 5);
  const std::vector<ELEM_REF> v = views();
  ASSERT_EQ(v.size(), v0 + 1) << "only the kept view stays";
  const std::vector<Shown> t = texts_of(v.back());
  const double EI = 29000000.0;
  for (int r = 0; r <= 10; ++r) {
    SCOPED_TRACE(r);
    const double x = r, y = 2.5 - 0.5 * r;
    const double xl = x <= 5 ? x : 10 - x;
    EXPECT_NEAR(number_at(t, -3.5, y), 10 * r, 1e-9);
    const double defl = -xl * (3 * 100 - 4 * xl * xl) / (48 * EI);
    EXPECT_NEAR(number_at(t, -0.6, y), defl, 1e-4 * std::fabs(defl) + 1e-12);
    EXPECT_NEAR(number_at(t, 1.8, y), 0.5 * xl, 1e-4);
    EXPECT_NEAR(number_at(t, 4.2, y), x <= 5 ? 0.5 : -0.5, 1e-4);
  }
  EXPECT_NEAR(number_at(t, -0.5, -3.5), 0.5, 1e-9);
  EXPECT_NEAR(number_at(t, 3.5, -3.5), 0.5, 1e-9);
}

TEST_F(EdBeamDraw, EqualValuesShowOneScaleValueAndALevelCurve) {
  bd.length = 10;
  bd.nsect = 1;
  bd.ends[0] = 10;
  plain(5, ED_MNVIEWS, 1);
  plain(4);  // keep the moment diagram
  plain(5, ED_MNLEAVE, 1);
  EXPECT_EQ(draw(), 5);
  const std::vector<ELEM_REF> v = views();
  ASSERT_FALSE(v.empty());
  const std::vector<Shown> t = texts_of(v.back());
  int scale = 0;
  for (const Shown& s : t) scale += std::fabs(s.x + 4.75) < 1e-6 ? 1 : 0;
  EXPECT_EQ(scale, 1);
  EXPECT_NEAR(number_at(t, -4.75, 1.0), 0.0, 1e-12);
  for (const ELEM_REF& c : live(21)) {
    if (el_getlink(c) != v.back().off) continue;
    int32_t nv = 0;
    el_datcount(2, c, nv);
    std::vector<double> p(static_cast<std::size_t>(nv - 1));
    el_getpts(c, nv - 1, 1, p.data());
    ASSERT_EQ(p.size(), 4u) << "a straight curve keeps its two ends";
    for (std::size_t k = 1; k < p.size(); k += 2) EXPECT_NEAR(p[k], curupi(), 1e-9);
  }
}

TEST_F(EdBeamDraw, NothingKeptDeletesAllFourViews) {
  solve_mid();
  const std::size_t v0 = views().size();
  plain(5, ED_MNVIEWS, 5);
  plain(5, ED_MNVIEWS, 2);
  plain(5, ED_MNAGAIN, 1);
  EXPECT_EQ(draw(), 1);
  EXPECT_EQ(views().size(), v0);
  ASSERT_GE(ed_rows.size(), 2u);
  EXPECT_TRUE(showed("The chain is ended")) << "item 5: no view";
}

TEST_F(EdBeamDraw, AViewThatCannotBeMadeTakesTheOthersWithIt) {
  solve_mid();
  const int32_t h = md_curhdl();
  const int32_t aux0 = md_getauxview(h), mf0 = mfmode();
  const std::size_t v0 = views().size();
  mf_ca.w[MF_CA_KINDMASK1] |= 2;
  int failures = 0;
  for (int32_t room = 1; room < 4000; room += 7) {
    ev_ldclear();
    ed_rows.clear();
    plain(4);
    plain(5, ED_MNLEAVE, 1);
    mf_ca.w[MF_CA_SIZELIM] = md_getsize(h) + room;
    const int32_t st = draw();
    mf_ca.w[MF_CA_SIZELIM] = 0x7FFFFFFF;
    EXPECT_EQ(st, 5);
    EXPECT_EQ(md_getauxview(h), aux0) << room;
    EXPECT_EQ(mfmode(), mf0) << room;
    if (showed("The result views cannot be made")) {
      EXPECT_TRUE(showed("The beam cannot be worked out")) << room;
      EXPECT_EQ(views().size(), v0) << room;
      ++failures;
      continue;
    }
    EXPECT_EQ(views().size(), v0 + 1) << room;
    break;
  }
  EXPECT_GT(failures, 3);
}

// Mode 5 from the beam to the result views.
class EdBeamRun : public EdBeamMode {
 protected:
  struct Outcome {
    int32_t status = -1;
    std::vector<Shown> table;
  };
  Outcome run_mode() {
    const int32_t h = md_curhdl();
    const int32_t aux0 = md_getauxview(h), mf0 = mfmode();
    const std::size_t v0 = live(20601).size();
    const int32_t depth = ctx_pickstack.top;
    Outcome o;
    ed_beammode(o.status);
    EXPECT_EQ(md_curhdl(), h);
    EXPECT_EQ(md_getauxview(h), aux0);
    EXPECT_EQ(mfmode(), mf0);
    EXPECT_EQ(ctx_pickstack.top, depth);
    const std::vector<ELEM_REF> v = live(20601);
    if (v.size() == v0 + 1) o.table = texts_of(v.back());
    // No element of the sketch or the loads is left.
    for (int32_t type : {2, 1002})
      for (const ELEM_REF& e : live(type)) EXPECT_NE(el_getlink(e), second.off) << type;
    return o;
  }
  void supports_and_load(bool turned) {
    pick(turned ? right : left);
    pick(turned ? left : right);
    support(3);
    pick(at(turned ? 10 : 2));
    support(3);
    pick(at(turned ? 2 : 10));
    pick(at(3));
    key("1");
    position(4, 3);
    plain(5, ED_MNLOADS, 2);
  }
};

TEST_F(EdBeamRun, TheSameBeamPickedEitherWayGivesTheSameReactions) {
  Outcome runs[2];
  for (int r = 0; r < 2; ++r) {
    ev_ldclear();
    ed_points.clear();
    ed_nextpoint = 0;
    supports_and_load(r == 1);
    plain(5, ED_MNOPTIONS, 3);
    plain(4);  // keep the table
    plain(5, ED_MNLEAVE, 1);
    runs[r] = run_mode();
    EXPECT_EQ(runs[r].status, 5);
    ASSERT_FALSE(runs[r].table.empty()) << r;
  }
  for (const Outcome& o : runs) {
    EXPECT_NEAR(number_at(o.table, -0.5, -3.5), 0.875, 0.005) << "the support at 2";
    EXPECT_NEAR(number_at(o.table, 3.5, -3.5), 0.125, 0.005) << "the support at 10";
  }
  // Deflection and moment at every row; the shear also, but at the support (2) and the
  // load (3), where each orientation samples the section on its own side of the jump.
  for (int r = 0; r <= 10; ++r)
    for (double x : {-0.6, 1.8, 4.2}) {
      if (x == 4.2 && (r == 2 || r == 3)) continue;
      const double y = 2.5 - 0.5 * r;
      EXPECT_NEAR(number_at(runs[0].table, x, y), number_at(runs[1].table, x, y), 1e-9)
          << r << " " << x;
    }
}

TEST_F(EdBeamRun, BackFromTheOptionsAsksTheLoadsAnew) {
  supports_and_load(false);
  plain(5, ED_MNAGAIN, 1);  // the options: back to the loads
  pick(at(5));
  key("2");
  position(6, 3);
  plain(5, ED_MNLOADS, 2);
  plain(5, ED_MNOPTIONS, 3);
  plain(4);
  plain(5, ED_MNLEAVE, 1);
  const Outcome o = run_mode();
  EXPECT_EQ(o.status, 5);
  // Only the load of the second pass: 2 at 5 between supports at 2 and 10.
  EXPECT_NEAR(number_at(o.table, -0.5, -3.5), 2 * 5.0 / 8.0, 0.005);
  EXPECT_NEAR(number_at(o.table, 3.5, -3.5), 2 * 3.0 / 8.0, 0.005);
}

TEST_F(EdBeamRun, ABeamThatCannotBeSolvedEndsTheMode) {
  pick(left);
  pick(right);
  support(3);
  pick(at(0));
  support(3);
  pick(at(10));
  for (int i = 0; i < 20; ++i) {
    pick(at(0.25 + 0.5 * i));
    key("1");
    position(2, 3);
  }
  plain(5, ED_MNLOADS, 2);
  plain(5, ED_MNOPTIONS, 3);
  plain(4);  // the one input after the messages
  const Outcome o = run_mode();
  EXPECT_EQ(o.status, 5);
  EXPECT_TRUE(showed("The beam cannot be worked out"));
  EXPECT_TRUE(showed("Press a key or choose to go on"));
  EXPECT_TRUE(o.table.empty());
}

TEST_F(EdBeamRun, AFunctionKeyEndsTheModeAndRestoresEverything) {
  pick(left);
  pick(right);
  support(1);
  support(2);
  pick(at(6));
  plain(6);
  const Outcome o = run_mode();
  EXPECT_EQ(o.status, 6);
}

}  // namespace

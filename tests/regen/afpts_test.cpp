// The loop point store and its point helpers: appending against a shadow of the test,
// growth at every capacity with injected failures, the points of polylines and arcs, and
// the direction of travel and the stepping along lines, polylines, circles, conics and
// curves.
#include "regen/afpts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/arena.h"
#include "base/units.h"
#include "model/geom.h"
#include "modelfile/xf_fixture.h"
#include "regen/afca.h"
#include "regen/aftree.h"
#include "tasks/geometry/edmkcurve.h"
#include "tasks/edptonel.h"

namespace {

// Exercises the store that collects the points of one loop at a time, and the geometry helpers
// that read, chord and step along elements. A test opens the store, begins a loop with af_init(2),
// hands points to af_addpt through afca.newpt and reads the slots back from afca.loopstart. The
// globals afca, afpts and afloops carry the state from call to call, so the order open, init, add
// matters, and the teardown closes the store for the next test. The helper tests need no store,
// only the tolerance that the setup establishes with af_init(1).
constexpr double kPi = 3.141592653589793;

class AfPts : public XfModel {
 protected:
  void SetUp() override {
    XfModel::SetUp();
    // Set before af_init(1) runs: afca is global, and a setting left by another test could give a
    // t other than the 0.005 that the numbers below are built on.
    afca.tolset = 0.0;
    af_init(1);  // no window, no plot record: t = 0.005
  }
  void TearDown() override {
    // Failure injection goes off first, so that closing the store and the base teardown have a
    // working arena even when an assertion left the test halfway.
    arena_fail_after(-1);
    af_ptsclose();
    XfModel::TearDown();
  }
  // With tags at 0 no tag array is taken, and mode 1 of af_addpt then fails with 99. A failed
  // assertion in here returns from this helper only, not from the calling test.
  void open(int32_t tags) {
    int32_t st = 1;
    af_ptsopen(tags, st);
    ASSERT_EQ(st, 0);
    af_init(2);
  }
  // The point travels through the global afca.newpt, not as an argument; the offset of the
  // reference is what mode 1 stores as the point's tag. The status starts at -1, so a call that
  // sets none is not taken for a success.
  static int32_t add(double x, double y, int32_t mode = 0, int32_t off = 0) {
    afca.newpt[0] = x;
    afca.newpt[1] = y;
    int32_t st = -1;
    const ELEM_REF e{1, off};
    af_addpt(mode, e, st);
    return st;
  }
  // The current loop's points as the store holds them.
  static std::vector<double> loop() {
    // Slot 0 of a loop is its header, so the values start at slot 1 and loopused counts the header
    // too: 5 means one header and two points.
    std::vector<double> v;
    for (int32_t s = 1; s < afca.loopused; ++s) v.push_back(*af_slot(afca.loopstart + s));
    return v;
  }
  static std::vector<int32_t> tags() {
    std::vector<int32_t> v;
    // Tags count from 1 like the slots: elemused is 1 while there is no tag, and rises by one for
    // a stored point.
    for (int32_t k = 1; k < afca.elemused; ++k) v.push_back(*af_tag(afca.elemstart + k));
    return v;
  }
};

// ---- appending -------------------------------------------------------------------------------

TEST_F(AfPts, AppendingAgainstAShadow) {
  open(1);
  std::mt19937 rng(76);
  std::uniform_real_distribution<double> step(-0.008, 0.008);
  for (int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    // Starting a loop again puts loopused and elemused back to 1, so mode 1 writes over the points
    // of mode 0 and begins level with its empty shadow.
    af_init(2);
    std::vector<double> shadow;
    std::vector<int32_t> shadowtags;
    double x = 1e5, y = -3e5;  // the first point is stored wherever it is
    for (int i = 0; i < 6000; ++i) {
      const bool first = shadow.empty();
      // The distance is taken to the last stored point, not the last offered one, so small steps
      // add up until a point is kept. With t = 0.005 the limit is 0.000025: a move of 0.003 on
      // both axes gives 0.000018 and is dropped, 0.004 on both gives 0.000032 and is stored.
      if (first || shadow.size() < 2 ||
          std::pow(x - shadow[shadow.size() - 2], 2) + std::pow(y - shadow.back(), 2) >=
              afca.tolsq) {
        shadow.push_back(x);
        shadow.push_back(y);
        shadowtags.push_back(i);
      }
      ASSERT_EQ(add(x, y, mode, i), 0);
      x += step(rng);
      y += step(rng);
    }
    // The 6000 points offer 12000 values. More than 2000 in the shadow means over 1000 points were
    // kept, fewer than 12000 that some were dropped, so both branches really ran.
    EXPECT_GT(shadow.size(), 2000u);
    EXPECT_LT(shadow.size(), 12000u) << "some points were close enough to drop";
    EXPECT_EQ(afca.loopused, 1 + static_cast<int32_t>(shadow.size()));
    EXPECT_EQ(loop(), shadow);
    if (mode == 1) {
      EXPECT_EQ(tags(), shadowtags);
    } else {
      EXPECT_EQ(afca.elemused, 1);
    }
  }
}

TEST_F(AfPts, TheFirstPointIsStoredAndACloseOneDropped) {
  open(0);
  EXPECT_EQ(add(3, 4), 0);
  EXPECT_EQ(afca.loopused, 3);
  EXPECT_EQ(add(3.004, 4), 0);
  EXPECT_EQ(afca.loopused, 3) << "nearer than t";
  // Measured from the stored (3, 4) this is 0.006, above t, although the dropped point at 3.004
  // lies only 0.002 away.
  EXPECT_EQ(add(3.006, 4), 0);
  EXPECT_EQ(afca.loopused, 5) << "farther than t";
  // A new loop after this one: its first point is stored even on top of the last.
  const int32_t used = afca.loopused;
  // The finished loop gets its header, level 0 and 5 slots, before loopstart moves past it. The
  // count was saved first because af_init(2) resets loopused for the new loop.
  af_puthdr(afca.loopstart, 0, used);
  afca.loopstart += used;
  af_init(2);
  EXPECT_EQ(add(3.006, 4), 0);
  EXPECT_EQ(afca.loopused, 3);
  EXPECT_EQ(loop(), (std::vector<double>{3.006, 4}));
}

TEST_F(AfPts, NothingTakenOrALoopOutsideTheStoreGivesNinetyNine) {
  EXPECT_EQ(add(1, 1), 99);
  open(0);
  EXPECT_EQ(add(1, 1, 1), 99) << "mode 1 without a tag array";
  // One slot below the base is outside the store. Once the base is put back the same point is
  // accepted, so the refused calls left nothing behind that blocks a later one.
  afca.loopstart = afpts.ptsbase - 1;
  EXPECT_EQ(add(1, 1), 99);
  afca.loopstart = afpts.ptsbase;
  EXPECT_EQ(add(1, 1), 0);
}

// Fills the store up to each capacity in turn; at each growth a failing reallocation gives
// 99 and leaves everything as it was, and the retry grows the store with the points kept.
TEST_F(AfPts, GrowthAtEveryCapacity) {
  for (int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    open(mode);
    int32_t cap = afpts.cap;
    EXPECT_EQ(cap, AFPTS_FIRSTCAP);
    EXPECT_EQ(afpts.ptsbase, afpts.index / 2 + 1);
    int32_t i = 0;
    for (int round = 0; round < 4; ++round) {
      // Points one unit apart are far beyond t and none is dropped, so the loop fills the store to
      // its end. With 5000 slots it would stop at loopused 4999, a header and 2499 points, because
      // two more values would need 5001.
      while (afca.loopused + 2 <= afpts.cap) {
        ASSERT_EQ(add(i, 0, mode, i), 0);
        ++i;
      }
      const std::vector<double> before = loop();
      const AFPTS store = afpts;
      const AFCA area = afca;
      // With 0 the very next allocation fails, which is the one that would enlarge the point
      // store. The copies taken above then show that neither the capacities nor the counters
      // moved.
      arena_fail_after(0);
      EXPECT_EQ(add(i, 0, mode, i), 99);
      arena_fail_after(-1);
      EXPECT_EQ(afpts.cap, store.cap);
      EXPECT_EQ(afpts.index, store.index);
      EXPECT_EQ(afpts.tagcap, store.tagcap);
      EXPECT_EQ(afca.loopused, area.loopused);
      EXPECT_EQ(afca.loopstart, area.loopstart);
      EXPECT_EQ(afca.elemused, area.elemused);
      EXPECT_EQ(loop(), before);
      if (mode == 1) {
        // The store grows, the tag array does not: 99, nothing appended, the store keeps
        // its new size.
        arena_fail_after(1);
        EXPECT_EQ(add(i, 0, mode, i), 99);
        arena_fail_after(-1);
        EXPECT_EQ(afpts.cap, 2 * cap);
        EXPECT_EQ(afpts.tagcap, store.tagcap);
        EXPECT_EQ(afca.loopused, area.loopused);
        EXPECT_EQ(loop(), before);
      }
      // In mode 1 the store already has its new size from the half-finished growth, so only the
      // tag array is left to enlarge; in mode 0 the whole growth happens here. Either way the
      // capacity doubles once per round.
      ASSERT_EQ(add(i, 0, mode, i), 0);
      ++i;
      EXPECT_EQ(afpts.cap, 2 * cap);
      EXPECT_EQ(afpts.ptsbase, afpts.index / 2 + 1);
      std::vector<double> after = loop();
      // Cut to the old length, as the loop now ends with the point just added.
      after.resize(before.size());
      EXPECT_EQ(after, before);
      if (mode == 1) {
        EXPECT_EQ(afpts.tagcap, af_tagwords(afpts.cap));
        const std::vector<int32_t> t = tags();
        for (std::size_t k = 0; k < t.size(); ++k) ASSERT_EQ(t[k], static_cast<int32_t>(k)) << k;
      }
      cap = afpts.cap;
    }
    // Mode 1 needs a store taken with a tag array and expects the first capacity again, so the
    // grown one has to go.
    af_ptsclose();
  }
  // Both results are half the slots plus 13: 5000 / 2 + 13 = 2513. A point fills two slots but has
  // one tag, so half the slots cover the tags.
  EXPECT_EQ(af_tagwords(5000), 2513);
  EXPECT_EQ(af_tagwords(10000), 5013);
}

// A growth that must move the store: the loop start and the loops of the tree follow it.
TEST_F(AfPts, AMovedStoreTakesTheTreeAlong) {
  open(0);
  // Gives four points, at 0, 90, 180 and 270 degrees; the 1e-9 keeps rounding from letting in a
  // fifth at the full turn. Four points and the header make the 9 slots checked further down.
  for (double a = 0; a < 2 * kPi - 1e-9; a += kPi / 2) ASSERT_EQ(add(std::cos(a), std::sin(a)), 0);
  int32_t st = -1;
  af_looptree(afca.loopstart, afca.loopused, st);
  ASSERT_EQ(st, 0);
  af_puthdr(afca.loopstart, 0, afca.loopused);
  afca.loopstart += afca.loopused;
  af_init(2);
  // A block right after the store keeps it from growing in place.
  const addr32 blocker = arena_alloc(64);
  ASSERT_NE(blocker, 0u);
  const int32_t oldindex = afpts.index;
  // The points are 0.01 apart, beyond t, so the store keeps filling until it must grow. The limit
  // of 100000 ends the search if the store stays where it is, and the assertion after the loop
  // reports that.
  int32_t i = 0;
  while (afpts.index == oldindex && i < 100000) ASSERT_EQ(add(10 + 0.01 * i++, 0), 0);
  arena_free(blocker);
  ASSERT_NE(afpts.index, oldindex);
  // The first loop is found where the tree says it is.
  EXPECT_EQ(afloops.start[0], afpts.ptsbase);
  EXPECT_DOUBLE_EQ(*af_slot(afloops.start[0] + 1), 1.0);
  int32_t level = -1, count = -1;
  af_gethdr(afloops.start[0], level, count);
  EXPECT_EQ(count, 9);
  // A loop around it is still nested correctly.
  af_init(2);
  // The points that forced the growth are given up: the new loop starts right behind the 9 slots
  // of the first one, counted from the base of the moved store.
  afca.loopstart = afpts.ptsbase + 9;
  for (double a = 0; a < 2 * kPi - 1e-9; a += kPi / 2) ASSERT_EQ(add(3 * std::cos(a), 3 * std::sin(a)), 0);
  af_looptree(afca.loopstart, afca.loopused, st);
  EXPECT_EQ(st, 0);
  // Loops are numbered from 1 while the arrays start at 0. Root 2 is the loop of radius 3, and
  // child[1], the entry of loop 2, names loop 1 inside it.
  EXPECT_EQ(afloops.root, 2);
  EXPECT_EQ(afloops.child[1], 1);
}

// ---- polylines ---------------------------------------------------------------------------------

TEST_F(AfPts, ReadingAPolyline) {
  // In this subtype the first value is the number of points, so 3 points take 1 + 2 * 3 = 7
  // values, which is the nvalues of the first row.
  const ELEM_REF open_pl = raw(21, 2, {3, 0, 0, 10, 0, 10, 10});
  const ELEM_REF closed = raw(21, 2, {4, 0, 0, 10, 0, 10, 10, 0.004, 0});
  const ELEM_REF empty = raw(21, 2, {0});
  struct Row {
    const char* what;
    ELEM_REF e;
    int32_t nvalues, maximum;
    int32_t count, status;
  };
  // Status 0 is an open polyline, 1 one whose ends lie within t, 2 a cut at the maximum and 3 no
  // points. The closed row ends at 0.004 from its start, below 0.005, and its closing point still
  // counts among the 4.
  const Row rows[] = {
      {"open", open_pl, 7, 500, 3, 0},
      {"closed within t", closed, 9, 500, 4, 1},
      {"cut at the maximum", open_pl, 7, 2, 2, 2},
      {"cut at a maximum of 0", open_pl, 7, 0, 0, 2},
      {"no point", empty, 1, 500, 0, 3},
      {"no values", empty, 0, 500, 0, 3},
      {"a value count beyond the element's own", open_pl, 401, 500, 3, 0},
      {"a negative value count", open_pl, -7, 500, 0, 3},
  };
  for (const Row& r : rows) {
    std::vector<double> pts(1000, -1.0);
    int32_t count = -1, st = -1;
    af_readpoly(r.e, r.nvalues, r.maximum, pts.data(), count, st);
    EXPECT_EQ(count, r.count) << r.what;
    EXPECT_EQ(st, r.status) << r.what;
    EXPECT_EQ(pts[2 * count], -1.0) << r.what << ": nothing past the points";
    if (count >= 2) {
      EXPECT_EQ(pts[2], 10.0) << r.what;
      EXPECT_EQ(pts[3], 0.0) << r.what;
    }
  }
  std::vector<double> pts(10);
  int32_t count = 0, st = 0;
  af_polyread(open_pl, 7, 5, pts.data(), count, st);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(af_sqdist(pts.data(), pts.data() + 4), 200.0);
  EXPECT_EQ(af_dist2(pts.data(), pts.data() + 2), 100.0);
}

// ---- arcs ------------------------------------------------------------------------------------

TEST_F(AfPts, ArcChordsStraddleTheArcWithinTwiceTheTolerance) {
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> U(0.0, 1.0);
  for (int round = 0; round < 60; ++round) {
    // Radii begin at 0.02, above twice the tolerance (0.01), so the single chord used for tiny
    // circles does not come into play in these rounds.
    const double cx = U(rng) * 10, cy = U(rng) * 10, r = 0.02 + U(rng) * 50;
    const ELEM_REF c = mk(3, 0, {cx, cy, r, 0, 2 * kPi});
    const double a1 = U(rng) * 2 * kPi, a2 = U(rng) * 2 * kPi;
    const double from[2] = {cx + r * std::cos(a1), cy + r * std::sin(a1)};
    const double to[2] = {cx + r * std::cos(a2), cy + r * std::sin(a2)};
    const int32_t cw = round % 2, mode = 0;
    std::vector<double> pts(2 * 5000);
    int32_t n = 0, st = -1;
    af_arcpts(mode, c, 5000, from, to, from, cw, pts.data(), n, st);
    ASSERT_EQ(st, 0) << round;
    ASSERT_GE(n, 2);
    EXPECT_NEAR(pts[0], from[0], 1e-9);
    EXPECT_NEAR(pts[2 * n - 2], to[0], 1e-9);
    EXPECT_NEAR(pts[2 * n - 1], to[1], 1e-9);
    double turned = 0.0;
    for (int32_t k = 0; k + 1 < n; ++k) {
      const double* p = &pts[2 * k];
      for (int s = 0; s <= 20; ++s) {
        // The samples run from end to end of a chord, since its inner corners lie outside the
        // circle and its middle inside; both deviations must stay within 2t.
        const double f = s / 20.0;
        const double q[2] = {p[0] + f * (p[2] - p[0]), p[1] + f * (p[3] - p[1])};
        EXPECT_LE(std::fabs(std::hypot(q[0] - cx, q[1] - cy) - r), 2 * afca.tol + 1e-9)
            << round << " chord " << k;
      }
      if (k > 0 && n > 2) {
        EXPECT_GT(std::hypot(p[0] - cx, p[1] - cy), r) << "outside the arc";
      }
      // Adds the signed angle between neighbouring points from their cross and dot products,
      // positive counter-clockwise. The sum over the small steps keeps its sign for arcs of more
      // than half a turn, where the angle between start and end alone would mislead.
      turned += std::atan2((p[0] - cx) * (p[3] - cy) - (p[1] - cy) * (p[2] - cx),
                           (p[0] - cx) * (p[2] - cx) + (p[1] - cy) * (p[3] - cy));
    }
    EXPECT_EQ(turned < 0, cw == 1) << round << ": the sense";
  }
}

TEST_F(AfPts, ArcPieceCountsFullCirclesAndCuts) {
  const ELEM_REF c = mk(3, 0, {0, 0, 10, 0, 2 * kPi});
  const double east[2] = {10, 0}, west[2] = {-10, 0}, north[2] = {0, 10}, south[2] = {0, -10};
  std::vector<double> pts(2 * 2000);
  int32_t n = 0, st = -1;
  ASSERT_DOUBLE_EQ(afca.tol, 0.005);
  af_arcpts(0, c, 2000, east, west, east, 0, pts.data(), n, st);
  // With radius 10 and t = 0.005 the half angle of a chord has the cosine 1 - 2 * 0.005 / 10 =
  // 0.999, so a chord spans about 0.0895. A half turn holds 35.1 of them, which gives 36 pieces
  // and 37 points.
  const int32_t pieces = 1 + static_cast<int32_t>(kPi / (2 * std::acos(0.999)));
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, pieces + 1);
  EXPECT_NEAR(pts[2 * (n / 2) + 1], 10.0, 0.02) << "counter-clockwise passes the north";
  // Mode 1: the sense from a third point ahead of the start.
  af_arcpts(1, c, 2000, east, west, south, 0, pts.data(), n, st);
  EXPECT_EQ(st, 0);
  EXPECT_LT(pts[2 * (n / 2) + 1], -9.9) << "clockwise through the south";
  // The flag says clockwise, yet the arc runs over the north: in mode 1 the third point decides
  // and the flag has no say.
  af_arcpts(1, c, 2000, east, west, north, 1, pts.data(), n, st);
  EXPECT_GT(pts[2 * (n / 2) + 1], 9.9);
  // A full circle in both senses.
  for (int32_t cw : {0, 1}) {
    af_arcpts(0, c, 2000, east, east, east, cw, pts.data(), n, st);
    EXPECT_EQ(st, 1) << cw;
    // A full turn holds 70.2 chords, so 71 pieces and 72 points, with the start repeated as the
    // last point.
    EXPECT_EQ(n, 2 + static_cast<int32_t>(2 * kPi / (2 * std::acos(0.999)))) << cw;
    EXPECT_NEAR(pts[2 * n - 2], 10.0, 1e-9);
    EXPECT_NEAR(pts[2 * (n / 4) + 1], cw == 1 ? -10.0 : 10.0, 0.1);
  }
  // Start and end within the angular tolerance.
  const double near_east[2] = {10 * std::cos(1e-4), 10 * std::sin(1e-4)};
  af_arcpts(0, c, 2000, east, near_east, east, 0, pts.data(), n, st);
  EXPECT_EQ(st, 1);
  // Cut at the maximum: status 2 with the maximum of points, a full circle stays 1.
  af_arcpts(0, c, 10, east, west, east, 0, pts.data(), n, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(n, 10);
  EXPECT_NEAR(pts[18], -10.0, 1e-9);
  af_arcpts(0, c, 10, east, east, east, 0, pts.data(), n, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(n, 10);
  // A chord needs two points, so a maximum of 1 yields none at all instead of a lone start point.
  af_arcpts(0, c, 1, east, west, east, 0, pts.data(), n, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(n, 0);
  // A radius not above twice the tolerance: one chord.
  const ELEM_REF small = mk(3, 0, {0, 0, 0.01, 0, 2 * kPi});
  const double a[2] = {0.01, 0}, b[2] = {-0.01, 0};
  af_arcpts(0, small, 2000, a, b, a, 0, pts.data(), n, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 2);
  // A tolerance of 0 asks for more pieces than any maximum: cut, not endless.
  afca.tol = 0.0;
  af_arcpts(0, c, 50, east, west, east, 0, pts.data(), n, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(n, 50);
  // Index 98 is the x of the 50th point: a cut arc uses fewer pieces but still ends on the given
  // end point.
  EXPECT_NEAR(pts[98], -10.0, 1e-9);
  af_init(1);
  // A radius of 0 or below: no point.
  for (double r : {0.0, -5.0}) {
    const ELEM_REF z = mk(3, 0, {0, 0, r, 0, 2 * kPi});
    n = -1;
    af_arcpts(0, z, 2000, east, west, east, 0, pts.data(), n, st);
    EXPECT_EQ(st, 2) << r;
    EXPECT_EQ(n, 0) << r;
  }
}

// ---- direction and stepping ----------------------------------------------------------------

TEST_F(AfPts, DirectionAndSteppingAlongElements) {
  const ELEM_REF ln = line(0, 0, 10, 0);
  const ELEM_REF pl = raw(21, 0, {0, 0, 0, 10, 0, 10, 10});
  const ELEM_REF ci = mk(3, 0, {0, 0, 5, 0, 2 * kPi});
  const double ccw_in[8] = {0, 0, 4, 0, 0, 2, 0, 2 * kPi};
  const ELEM_REF el = conic(ccw_in);
  const double cw_in[8] = {0, 0, 4, 0, 0, -2, 0, 2 * kPi};
  const ELEM_REF elcw = conic(cw_in);
  // A straight chain of three unit segments along x, and its copy at offset 0.25 (12/2).
  auto plain = [](double x0, double x1) {
    // Ten values make up a straight segment, beginning with its start point; the two values
    // appended after the last segment are the end point of the chain.
    return std::vector<double>{x0, 0, x1 - x0, 0, 1, 0, 1, 0, x1 - x0, 0};
  };
  std::vector<double> cv = {1, 0, 3, 1};
  for (int k = 0; k < 3; ++k) {
    const auto s = plain(k, k + 1);
    cv.insert(cv.end(), s.begin(), s.end());
  }
  cv.insert(cv.end(), {3, 0});
  const ELEM_REF chain = mk(12, 4, cv);
  ELEM_REF off{0, 0};
  int32_t st = -1;
  ed_mkcurve(0, chain, 0.25, off, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(el_getsubtype(off), 2);
  // A closed square chain (12/4) whose range wraps: from segment 2 at 0.5 to segment 1 at
  // 0.5.
  std::vector<double> sq = {2, 0.5, 1, 0.5};
  const double corners[5][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    const double dx = corners[k + 1][0] - corners[k][0], dy = corners[k + 1][1] - corners[k][1];
    sq.insert(sq.end(), {corners[k][0], corners[k][1], dx, dy, 1, 0, 1, 0, dx, dy});
  }
  sq.insert(sq.end(), {0, 0});
  const ELEM_REF wrap = mk(12, 4, sq);

  struct Row {
    const char* what;
    ELEM_REF e;
    double a[2], b[2];
    double f;
    // 2 means along the stored order, 1 against it. A circle is judged by the shorter way, so from
    // (5, 0) to (0, -5) gives 1; an ellipse by its parameter from the seam, so the same layout,
    // (4, 0) to (0, -2), gives 2.
    int32_t dir;       // af_direction of A to B
    double want[2];    // af_stepalong
    double tol;
  };
  // The fraction depends on the kind and is clamped to 0 to 1. On lines and polylines it divides
  // the straight way from A to B, so (5, 0) to (10, 5) at 0.5 gives (7.5, 2.5), off the corner. On
  // circles and ellipses it is a part of the whole turn, counted from A wherever B lies. On chains
  // it counts in segments: (4, 3) lies at 0.75 of its side, and half a segment on is 0.25 of the
  // next, (3, 4).
  const Row rows[] = {
      {"line forward", ln, {2, 0}, {5, 0}, 0.5, 2, {3.5, 0}, 1e-12},
      {"line backward", ln, {5, 0}, {2, 0}, 0.5, 1, {3.5, 0}, 1e-12},
      {"line clamped above 1", ln, {2, 0}, {5, 0}, 7.0, 2, {5, 0}, 1e-12},
      {"line clamped below 0", ln, {2, 0}, {5, 0}, -7.0, 2, {2, 0}, 1e-12},
      {"polyline forward across a corner", pl, {5, 0}, {10, 5}, 0.5, 2, {7.5, 2.5}, 1e-12},
      {"polyline backward on the vertical segment", pl, {10, 8}, {10, 2}, 1.0, 1, {10, 2}, 1e-12},
      {"circle forward a quarter", ci, {5, 0}, {0, 5}, 0.25, 2, {0, 5}, 1e-9},
      {"circle backward a quarter", ci, {5, 0}, {0, -5}, 0.25, 1, {0, -5}, 1e-9},
      {"circle a whole turn", ci, {5, 0}, {0, 5}, 1.0, 2, {5, 0}, 1e-9},
      {"circle clamped", ci, {0, 5}, {-5, 0}, 3.0, 2, {0, 5}, 1e-9},
      {"ellipse forward", el, {4, 0}, {0, 2}, 0.25, 2, {0, 2}, 1e-6},
      {"ellipse backward", el, {0, 2}, {4, 0}, 0.25, 1, {4, 0}, 1e-6},
      {"ellipse from its seam, B behind on the turn", el, {4, 0}, {0, -2}, 0.5, 2, {-4, 0}, 1e-6},
      // Its stored order runs clockwise: B at 3/4 of the turn lies ahead in that order,
      // and the step turns towards B.
      {"clockwise ellipse towards B", elcw, {4, 0}, {0, 2}, 0.25, 2, {0, 2}, 1e-6},
      {"offset curve forward", off, {1, 0.25}, {2, 0.25}, 0.5, 2, {-1, 0.25}, 1e-6},
      {"offset curve backward", off, {2, 0.25}, {1, 0.25}, 0.5, 1, {-1, 0.25}, 1e-6},
      {"offset curve clamped at its end", off, {2.99, 0.25}, {3, 0.25}, 1.0, 2, {3, 0.25}, 1e-6},
      {"offset curve clamped at its start", off, {0.01, 0.25}, {0, 0.25}, 1.0, 1, {0, 0.25}, 1e-6},
      {"wrapped range forward past the chain's end", wrap, {4, 3}, {1, 0}, 0.5, 2, {3, 4}, 1e-9},
      {"wrapped range backward", wrap, {1, 0}, {4, 3}, 0.5, 1, {0, 0}, 1e-9},
  };
  for (const Row& r : rows) {
    int32_t dst = -1;
    EXPECT_EQ(af_direction(r.e, r.a, r.b, dst), r.dir) << r.what;
    EXPECT_EQ(dst, 0) << r.what;
    double p[2] = {1e9, 1e9};
    int32_t sst = -1;
    af_stepalong(r.e, r.a, r.b, r.f, p, sst);
    ASSERT_EQ(sst, 0) << r.what;
    // An x of -1 in the table is a marker, not a position: those rows check only the height, the
    // side of A and a distance below 1.
    if (r.want[0] == -1) {
      // Along the offset curve: on y = 0.25, half a segment (of the copy's pieces) on.
      EXPECT_NEAR(p[1], 0.25, r.tol) << r.what;
      EXPECT_TRUE(r.dir == 2 ? p[0] > r.a[0] : p[0] < r.a[0]) << r.what << " " << p[0];
      EXPECT_LT(std::fabs(p[0] - r.a[0]), 1.0) << r.what;
    } else {
      EXPECT_NEAR(p[0], r.want[0], r.tol) << r.what;
      EXPECT_NEAR(p[1], r.want[1], r.tol) << r.what;
    }
    double q[2] = {1e9, 1e9};
    // The second name must give exactly the same numbers, hence the plain equality without a
    // tolerance.
    af_conicstep(r.e, r.a, r.b, r.f, q, sst);
    EXPECT_EQ(q[0], p[0]) << r.what;
    EXPECT_EQ(q[1], p[1]) << r.what;
  }
}

TEST_F(AfPts, OtherKindsAndDegenerateCircles) {
  const ELEM_REF pt = mk(1, 0, {1, 1});
  const ELEM_REF zero = mk(3, 0, {0, 0, 0, 0, 2 * kPi});
  const double a[2] = {1, 0}, b[2] = {0, 1};
  double p[2] = {7, 7};
  int32_t st = -1;
  EXPECT_EQ(af_direction(pt, a, b, st), 0);
  EXPECT_EQ(st, 1);
  af_stepalong(pt, a, b, 0.5, p, st);
  EXPECT_EQ(st, 1);
  // A circle of radius 0 has no angle to step by.
  af_stepalong(zero, a, b, 0.5, p, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(p[0], 7.0);
  EXPECT_TRUE(std::isfinite(p[1]));
}

TEST_F(AfPts, AnglesOnAnEllipse) {
  const double c[2] = {1, 2}, u[2] = {4, 0}, v[2] = {0, 2};
  for (double t : {0.0, 0.3, 1.0, 2.5, 3.5, 5.0, 6.2}) {
    // The axes differ in length, so the parameter is not the polar angle: at t = 1 the point is
    // seen from the centre at about 0.66. The way back has to undo the lengths of U and V to
    // return 1.
    double p[2], back = -1;
    af_ellpoint(c, u, v, t, p);
    af_ellangle(c, p, u, v, back);
    EXPECT_NEAR(back, t, 1e-12) << t;
  }
  double th = -1;
  const double p0[2] = {5, 2 + 1e-7};
  af_ellangle(c, p0, u, v, th);
  // The point is off the U axis by 1e-7, which over the V length of 2 is an angle of 5e-8, below
  // the limit of 1e-6 / 4 = 2.5e-7.
  EXPECT_EQ(th, 0.0) << "within 1e-6 / |U| of 0";
  const double p1[2] = {5, 2 - 1e-7};
  af_ellangle(c, p1, u, v, th);
  // Just below the axis nothing is snapped to 0: the angle comes out near the full turn, so two
  // points 2e-7 apart across the seam get angles almost 2 pi apart.
  EXPECT_NEAR(th, 2 * kPi, 1e-6);
  const double z[2] = {0, 0};
  af_ellangle(c, p1, z, v, th);
  EXPECT_EQ(th, 0.0);
}

}  // namespace

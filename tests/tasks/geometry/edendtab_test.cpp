// The end-point table of automatic chaining against a brute-force scan of the same ends on
// random drawings, with coincident ends, ends exactly the tolerance apart, zero-length
// lines, hidden elements and kinds that never enter a chain.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/arena.h"
#include "base/units.h"
#include "edchain_fixture.h"
#include "model/create.h"
#include "model/geom.h"
#include "tasks/geometry/edendtab.h"

// Each test draws elements, records those that qualify with known(), builds the table and compares
// its answers with a plain scan of ends. The table itself is the global EDENDTAB, so it must be
// released after each test.
class EdEndTab : public EdChain {
 protected:
  double keep = 0.0;
  struct End {
    float x, y;
    ELEM_REF e;
  };
  std::vector<End> ends;  // the ends that may match, as the brute-force scan sees them

  void SetUp() override {
    EdChain::SetUp();
    keep = drwunits.pttol;
    drwunits.pttol = 0.25;  // a tolerance that the grid of the drawings meets exactly
  }
  void TearDown() override {
    // Mode 2 releases the table, and mode 1 in build() makes it. The release also runs after tests
    // that have released the table already or never got one.
    int32_t st = 0, two = 2;
    ed_endtab(two, st);
    drwunits.pttol = keep;
    EdChain::TearDown();
  }
  // Records the ends of an element that qualifies.
  void known(const ELEM_REF& e) {
    double sp[3], ep[3], stn[3], etn[3];
    int32_t st = -1;
    el_geom(e, sp, ep, stn, etn, st);
    ASSERT_EQ(st, 0);
    // Both ends are kept as float, the type of the query points. An element therefore gives two
    // entries, even when its ends coincide.
    ends.push_back({static_cast<float>(sp[0]), static_cast<float>(sp[1]), e});
    ends.push_back({static_cast<float>(ep[0]), static_cast<float>(ep[1]), e});
  }
  // The line is drawn but not added to ends, so a table that took hidden elements would fail the
  // count or the comparison.
  ELEM_REF hidden_line(double px, double py, double qx, double qy) {
    const ELEM_REF e = line(px, py, qx, qy);
    el_setattrs(0, e);
    EXPECT_EQ(el_getdisp(e), 0);
    return e;
  }
  // With the normal (0, 1) the line lies at height y, and its range runs from x to x, so both ends
  // are the point (x, y).
  ELEM_REF zero_line(double x, double y) { return add(2, 0, {0.0, 1.0, y, x, x}); }
  int32_t brute(const ELEM_REF& skip, const float* p, ELEM_REF& found) const {
    const double tol = drwunits.pttol;
    int32_t hits = 0;
    for (const End& e : ends) {
      // Both ends of the skipped element are passed over, so an element never finds itself.
      if (e.e.hdl == skip.hdl && e.e.off == skip.off) continue;
      // The tolerance holds for each axis on its own and includes the limit: from (1, 1) the point
      // (1.25, 1.25) still matches, although it is 0.35 away.
      if (std::fabs(static_cast<double>(p[0]) - e.x) <= tol &&
          std::fabs(static_cast<double>(p[1]) - e.y) <= tol) {
        if (++hits == 1) found = e.e;
      }
    }
    // Status 0 means exactly one matching end, 1 several and 2 none. Ends are counted, not
    // elements, so a zero-length line alone gives 1.
    return hits == 0 ? 2 : hits == 1 ? 0 : 1;
  }
  void build(int32_t want = 0) {
    int32_t st = -1, one = 1;
    ed_endtab(one, st);
    ASSERT_EQ(st, want);
  }
  void compare(const ELEM_REF& skip, const float* p) {
    ELEM_REF a{-1, -1}, b{-1, -1};
    int32_t st = -1;
    ed_endfind(skip, p, a, st);
    const int32_t want = brute(skip, p, b);
    ASSERT_EQ(st, want) << p[0] << " " << p[1];
    // The element found is compared only for a single match, as with several the choice is left
    // open.
    if (want == 0) {
      EXPECT_EQ(a.hdl, b.hdl);
      EXPECT_EQ(a.off, b.off);
    }
  }
};

TEST_F(EdEndTab, RandomDrawingsAgainstABruteForceScan) {
  std::mt19937 rng(95);
  std::uniform_int_distribution<int> grid(0, 40);  // quarters: 0 to 10
  // Quarters are exact in binary, so coincident ends and ends exactly 0.25 apart really occur,
  // without rounding deciding the match.
  auto g = [&] { return grid(rng) * 0.25; };
  for (int i = 0; i < 1000; ++i) {
    const int kind = i % 10;
    if (kind < 5) {
      double px = g(), py = g(), qx = g(), qy = g();
      if (px == qx && py == qy) qx += 0.5;
      known(line(px, py, qx, qy));
    } else if (kind == 5) {
      pt(g(), g());  // no end geometry: skipped by the second pass
    } else if (kind == 6) {
      known(arc(g(), g(), 0.25 * (1 + grid(rng) % 8), 0.0, 1.5));
    } else if (kind == 7) {
      hidden_line(g(), g(), g(), g() + 0.5);
    } else if (kind == 8) {
      poly(1, {g(), g(), g(), g()});
    } else {
      known(zero_line(g(), g()));
    }
  }
  build();
  // Of the 1000 elements, 500 lines, 100 arcs and 100 zero-length lines qualify, which makes 1400
  // entries.
  EXPECT_EQ(EDENDTAB.count, static_cast<int32_t>(ends.size()));
  // The entries must be in order of x, then y; equal neighbours are allowed, since ends may
  // coincide.
  for (int32_t k = EDENDTAB.first; k + 1 < EDENDTAB.first + EDENDTAB.count; ++k) {
    const EDENDENT* a = ed_endent(k);
    const EDENDENT* b = ed_endent(k + 1);
    ASSERT_TRUE(a->x < b->x || (a->x == b->x && a->y <= b->y)) << k;
  }
  std::uniform_int_distribution<std::size_t> pick(0, ends.size() - 1);
  for (int q = 0; q < 3000; ++q) {
    float p[2];
    ELEM_REF skip{0, 0};
    if (q % 3 == 0) {
      p[0] = static_cast<float>(g());
      p[1] = static_cast<float>(g());
    } else {
      const End& e = ends[pick(rng)];
      // The shift runs from -0.25 to 0.25 in steps of 0.125, so the points lie on an end, inside
      // the tolerance and right at its limit.
      p[0] = e.x + static_cast<float>((q % 5 - 2) * 0.125);
      p[1] = e.y;
      if (q % 2 == 0) skip = e.e;
    }
    compare(skip, p);
  }
}

TEST_F(EdEndTab, SmallTablesAndTheRulesOfAMatch) {
  const ELEM_REF a = line(1, 1, 3, 1);
  known(a);
  hidden_line(1, 1, 1, 3);
  poly(1, {1, 1, 2, 2});
  build();
  // The hidden line and the element from poly also have an end at (1, 1), but only the two ends of
  // the visible line count.
  ASSERT_EQ(EDENDTAB.count, 2);
  struct Q {
    float x, y;
    bool skip;
    int32_t st;
  };
  const std::vector<Q> qs = {
      {1.0f, 1.0f, false, 0},   {1.25f, 1.25f, false, 0}, {0.75f, 0.75f, false, 0},
      {1.5f, 1.0f, false, 2},   {3.25f, 0.75f, false, 0}, {3.0f, 1.5f, false, 2},
      {1.0f, 1.0f, true, 2},    {2.0f, 1.0f, false, 2},
  };
  for (const Q& q : qs) {
    SCOPED_TRACE(testing::Message() << q.x << " " << q.y);
    const float p[2] = {q.x, q.y};
    ELEM_REF f{0, 0};
    int32_t st = -1;
    ed_endfind(q.skip ? a : ELEM_REF{0, 0}, p, f, st);
    EXPECT_EQ(st, q.st);
    compare(q.skip ? a : ELEM_REF{0, 0}, p);
  }
  // One entry: a single point element gives two entries at the same place; a zero-length
  // line matches through its own two entries.
  int32_t two = 2, st = -1;
  ed_endtab(two, st);
  el_setattrs(0, a);
  ends.clear();
  const ELEM_REF z = zero_line(5, 5);
  known(z);
  build();
  ASSERT_EQ(EDENDTAB.count, 2);
  const float p[2] = {5.0f, 5.0f};
  ELEM_REF f{0, 0};
  ed_endfind(ELEM_REF{0, 0}, p, f, st);
  // The line's two entries at (5, 5) count as two matches, hence 1. Skipping the line itself
  // removes both and leaves 2.
  EXPECT_EQ(st, 1);
  ed_endfind(z, p, f, st);
  EXPECT_EQ(st, 2);
}

TEST_F(EdEndTab, EmptyTableFindsNothingAndReleaseReturnsTheArena) {
  hidden_line(0, 0, 1, 1);
  poly(1, {0, 0, 1, 1});
  // The baseline is taken after drawing, so a difference can come only from the table. A drawing
  // without usable ends gives status 2 and must hand back all work memory.
  const std::size_t before = arena_stats().in_use;
  build(2);
  EXPECT_EQ(EDENDTAB.count, 0);
  EXPECT_EQ(EDENDTAB.pool, 0);
  EXPECT_EQ(arena_stats().in_use, before);
  const float p[2] = {0.0f, 0.0f};
  // The 7s show that a search without a match leaves the caller's reference untouched.
  ELEM_REF f{7, 7};
  int32_t st = -1;
  ed_endfind(ELEM_REF{0, 0}, p, f, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(f.hdl, 7);
  // A built table and its release: the arena back at its baseline.
  line(0, 0, 2, 0);
  build();
  EXPECT_NE(EDENDTAB.pool, 0);
  EXPECT_GT(arena_stats().in_use, before);
  int32_t two = 2;
  ed_endtab(two, st);
  EXPECT_EQ(EDENDTAB.pool, 0);
  EXPECT_EQ(arena_stats().in_use, before);
}

TEST_F(EdEndTab, NoMemoryForTheWorkArray) {
  line(0, 0, 2, 0);
  arena_fail_after(0);
  int32_t st = -1, one = 1;
  ed_endtab(one, st);
  // The forced failure is switched off before the checks, so that it cannot reach TearDown or a
  // later test.
  arena_fail_after(-1);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(EDENDTAB.pool, 0);
}

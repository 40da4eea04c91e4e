// The nesting tree of boundary loops: the edge cases of insertion as one table, random
// nested and disjoint polygons against a containment oracle of the test, the side of a
// vertex on a nearly vertical ray line, a refused loop that had already taken loops, and
// the self-intersection test of one loop.
#include "regen/aftree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "regen/afca.h"
#include "regen/afpts.h"

namespace {

constexpr double kPi = 3.141592653589793;
using Poly = std::vector<double>;  // x, y pairs

Poly square(double x0, double y0, double x1, double y1) {
  return {x0, y0, x1, y0, x1, y1, x0, y1};
}

int32_t npts(const Poly& p) {
  return static_cast<int32_t>(p.size() / 2);
}

// Even-odd test of point (x, y) against polygon p.
bool inside(const Poly& p, double x, double y) {
  bool in = false;
  const int n = npts(p);
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

bool contains(const Poly& outer, const Poly& inner) {
  for (int i = 0; i < npts(inner); ++i)
    if (!inside(outer, inner[2 * i], inner[2 * i + 1])) return false;
  return true;
}

class AfTree : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    int32_t st = 1;
    af_ptsopen(0, st);
    ASSERT_EQ(st, 0);
    af_init(1);
  }
  void TearDown() override {
    af_ptsclose();
    drwunits.upi = 1.0;
  }
  // Stores the loop at the current loop start and inserts it; the status. On status 0 the
  // next loop starts after it, as the rebuild does.
  int32_t insert(const Poly& p) {
    const int32_t start = afca.loopstart, slots = 1 + 2 * npts(p);
    double* s = af_slot(start + 1);
    EXPECT_NE(s, nullptr);
    if (s == nullptr) return -1;
    std::copy(p.begin(), p.end(), s);
    int32_t st = -1;
    af_looptree(start, slots, st);
    if (st == 0) {
      af_puthdr(start, 0, slots);
      afca.loopstart += slots;
    }
    return st;
  }
  static std::vector<int32_t> list(int32_t owner) {
    std::vector<int32_t> r;
    int32_t k = owner == 0 ? afloops.root : afloops.child[owner - 1];
    for (int guard = 0; k != 0 && guard < 60; ++guard, k = afloops.next[k - 1]) r.push_back(k);
    return r;
  }
  static int32_t parent(int32_t k) { return afloops.parent[k - 1]; }
  // Every loop 1 .. nextfree - 1 is reached exactly once from the root, sits in the list of
  // its parent, and no list reaches a number beyond the tree.
  static void check_invariants() {
    std::map<int32_t, int> seen;
    std::vector<int32_t> todo{0};
    int steps = 0;
    while (!todo.empty() && steps++ < 200) {
      const int32_t o = todo.back();
      todo.pop_back();
      int guard = 0;
      int32_t k = o == 0 ? afloops.root : afloops.child[o - 1];
      for (; k != 0 && guard < 60; ++guard, k = afloops.next[k - 1]) {
        ASSERT_GE(k, 1);
        ASSERT_LT(k, afloops.nextfree) << "a list reaches a number given back";
        ASSERT_EQ(parent(k), o) << "loop " << k;
        ++seen[k];
        todo.push_back(k);
      }
      ASSERT_LT(guard, 60) << "a list without an end";
    }
    for (int32_t k = 1; k < afloops.nextfree; ++k) EXPECT_EQ(seen[k], 1) << "loop " << k;
    EXPECT_EQ(static_cast<int32_t>(seen.size()), afloops.nextfree - 1);
  }
};

// ---- insertion cases -----------------------------------------------------------------------

struct TreeRow {
  const char* what;
  std::vector<Poly> loops;
  std::vector<int32_t> status;                    // of each insertion
  std::map<int32_t, std::vector<int32_t>> lists;  // owner (0 top level) -> list in order
};

TEST_F(AfTree, InsertionCases) {
  const Poly big = square(-10, -10, 10, 10);
  const TreeRow rows[] = {
      {"two disjoint squares, top level in insertion order",
       {square(0, 0, 1, 1), square(3, 0, 4, 1)},
       {0, 0},
       {{0, {1, 2}}}},
      {"an enclosing square inserted second becomes the root",
       {square(0, 0, 1, 1), square(-1, -1, 2, 2)},
       {0, 0},
       {{0, {2}}, {2, {1}}}},
      {"three nested from the inside out",
       {square(0, 0, 1, 1), square(-1, -1, 2, 2), square(-2, -2, 3, 3)},
       {0, 0, 0},
       {{0, {3}}, {3, {2}}, {2, {1}}}},
      {"three nested from the outside in",
       {square(-2, -2, 3, 3), square(-1, -1, 2, 2), square(0, 0, 1, 1)},
       {0, 0, 0},
       {{0, {1}}, {1, {2}}, {2, {3}}}},
      {"a loop taking two of three top-level loops",
       {square(0, 0, 1, 1), square(10, 0, 11, 1), square(3, 0, 4, 1), square(-1, -1, 5, 2)},
       {0, 0, 0, 0},
       {{0, {4, 2}}, {4, {3, 1}}}},
      {"a loop inside a child goes one level down",
       {big, square(0, 0, 5, 5), square(-8, -8, -6, -6), square(1, 1, 2, 2)},
       {0, 0, 0, 0},
       {{0, {1}}, {1, {2, 3}}, {2, {4}}}},
      {"a shared vertex drops the second loop",
       {square(0, 0, 1, 1), square(1, 1, 2, 2)},
       {0, 1},
       {{0, {1}}}},
      {"a shared edge drops the second loop",
       {square(0, 0, 1, 1), square(1, 0, 2, 1)},
       {0, 1},
       {{0, {1}}}},
      {"an edge lying along another's edge drops it",
       {square(0, 0, 4, 4), square(1, 0, 2, -1)},
       {0, 1},
       {{0, {1}}}},
      {"crossing loops: the second is dropped",
       {square(0, 0, 2, 2), square(1, 1, 3, 3)},
       {0, 1},
       {{0, {1}}}},
      {"a dropped loop that had taken loops gives them back to its list",
       {square(0, 0, 1, 1), square(3, 0, 4, 1), square(8, 8, 9, 9),
        {-1, -1, 5, -1, 5, 8.5, 8.5, 8.5, 8.5, 5, -1, 5}},
       {0, 0, 0, 1},
       {{0, {3, 2, 1}}}},
      {"overlapping boxes without meeting edges stay siblings",
       {{0, 0, 4, 0, 4, 1, 1, 1, 1, 4, 0, 4}, square(2, 2, 5, 5)},
       {0, 0},
       {{0, {1, 2}}}},
      {"a box inside the other's box but outside the loop: siblings",
       {{0, 0, 10, 0, 10, 10, 9, 10, 9, 1, 1, 1, 1, 10, 0, 10}, square(3, 3, 6, 6)},
       {0, 0},
       {{0, {1, 2}}}},
      {"a ray line through a vertex with both neighbours on one side counts twice",
       {{-10, -10, 10, -10, 10, 10, 0, 2, -10, 10}, square(0, 0, 1, 1)},
       // the ray of the square's first edge (y = 0) passes no vertex here; the second
       // loop's ray line x = 1 would; both give: inside
       {0, 0},
       {{0, {1}}, {1, {2}}}},
  };
  for (const TreeRow& r : rows) {
    SCOPED_TRACE(r.what);
    af_init(1);
    afca.loopstart = afpts.ptsbase;
    for (std::size_t i = 0; i < r.loops.size(); ++i)
      EXPECT_EQ(insert(r.loops[i]), r.status[i]) << "insertion " << i + 1;
    for (const auto& [owner, want] : r.lists) EXPECT_EQ(list(owner), want) << "list of " << owner;
    check_invariants();
  }
}

TEST_F(AfTree, RayLinesTouchingAndCrossingAtVertices) {
  // The ray of B runs along y = 0 from (0, 0) towards (1, 0). A's vertex (6, 0) lies on it.
  const Poly b = {0, 0, 1, 0, 0.5, 0.5};
  struct Row {
    const char* what;
    Poly a;
    int32_t code;
  };
  const Row rows[] = {
      {"touching: both neighbours above, B inside", {-5, -5, 8, -5, 8, 5, 6, 0, 4, 5, -5, 5}, 1},
      {"touching: both neighbours below",
       {-5, -5, 4, -5, 6, 0, 8, -5, 9, -5, 9, 5, -5, 5}, 1},
      {"crossing at the vertex", {-5, -5, 8, -5, 8, -1, 6, 0, 8, 1, 8, 5, -5, 5}, 1},
      {"crossing at the first vertex (the edge set aside)",
       {6, 0, 8, 1, 8, 5, -5, 5, -5, -5, 8, -5, 8, -1}, 1},
      {"touching at the first vertex", {6, 0, 4, 5, -5, 5, -5, -5, 8, -5, 8, 5}, 1},
      {"an edge along the ray line", {-5, -5, 8, -5, 8, -2, 5, 0, 7, 0, 8, 2, 8, 5, -5, 5}, 1},
      {"a vertex behind on the line, touching", {-5, -5, 8, -5, 8, 5, -3, 5, -4, 0, -5, 5}, 1},
      {"B in a notch, a vertex ahead touching from below",
       {-5, -5, 5, -5, 6, 0, 7, -5, 9, -5, 9, 5, 3, 5, 3, -2, -3, -2, -3, 5, -5, 5}, 0},
      {"B in a notch whose side has a vertex on the line",
       {-5, -5, 9, -5, 9, 5, 3, 5, 3, 0, 3, -2, -3, -2, -3, 5, -5, 5}, 0},
  };
  for (const Row& r : rows) {
    int32_t code = -1;
    af_loopcmp(r.a.data(), npts(r.a), b.data(), npts(b), code);
    const bool oracle = inside(r.a, 0, 0);
    EXPECT_EQ(code, r.code) << r.what;
    EXPECT_EQ(code == 1, oracle) << r.what << ": the even-odd test of the test";
    int32_t back = -1;
    af_loopcmp(b.data(), npts(b), r.a.data(), npts(r.a), back);
    EXPECT_EQ(back, r.code == 1 ? 2 : r.code) << r.what << " (swapped)";
  }
}

// A ray line whose normal lies within 1e-6 rad of +x on one side: the sides of two
// vertices opposite across it differ.
TEST_F(AfTree, NearlyVerticalRayThroughAVertexCrossesOnce) {
  const Poly o = {-20, -20, 20, -20, 20, 40, -3e-6, 30, -20, 40};
  const Poly r = {0, 0, -1e-6, 10, 5, 5};
  // The side taken from the angle of the foot vector (+1 above 1e-6 or at -pi, else -1)
  // would put the vertex's two neighbours on one side here.
  auto foot_side = [&](double vx, double vy) {
    const double dx = r[2] - r[0], dy = r[3] - r[1], L = std::hypot(dx, dy);
    const double nx = -dy / L, ny = dx / L, dist = nx * (vx - r[0]) + ny * (vy - r[1]);
    const double a = std::atan2(dist * ny, dist * nx);
    return (a <= -kPi || a > 1e-6) ? 1 : -1;
  };
  ASSERT_EQ(foot_side(20, 40), -1);
  ASSERT_EQ(foot_side(-20, 40), -1);
  int32_t code = -1;
  af_loopcmp(o.data(), npts(o), r.data(), npts(r), code);
  EXPECT_EQ(code, 1);
  // And exactly vertical and exactly along +x.
  const Poly rv = {0, 0, 0, 10, 5, 5};
  const Poly ov = {-20, -20, 20, -20, 20, 40, 0, 30, -20, 40};
  af_loopcmp(ov.data(), npts(ov), rv.data(), npts(rv), code);
  EXPECT_EQ(code, 1);
  const Poly rx = {0, 0, 10, 0, 5, 5};
  const Poly ox = {-20, -20, 30, 0, 40, 20, -20, 20};
  af_loopcmp(ox.data(), npts(ox), rx.data(), npts(rx), code);
  EXPECT_EQ(code, 1);
  // In the tree: the loop is accepted as the parent.
  EXPECT_EQ(insert(r), 0);
  EXPECT_EQ(insert(o), 0);
  EXPECT_EQ(list(0), std::vector<int32_t>{2});
  EXPECT_EQ(list(2), std::vector<int32_t>{1});
}

// A loop that encloses the first loop of its list and then gives an inconsistent ray count
// against the second: the tree is as before and the number can be given out again.
TEST_F(AfTree, RefusedAfterTakingALoopLeavesNoLinkToItsNumber) {
  const Poly c1 = square(-8, -8, -6, -6);
  // C2's first edge is 1e-3 long; N's top edge crosses its ray line x = 0 by an edge of
  // 1e-3, too short for the ray tolerance, so one crossing is lost.
  const Poly c2 = {0, 0, 0, 1e-3, 1, 0.5};
  const Poly n = {-10, -10, 10, -10, 10, 10, 5e-4, 10, -5e-4, 10, -10, 10};
  int32_t code = -1;
  af_loopcmp(n.data(), npts(n), c2.data(), npts(c2), code);
  ASSERT_EQ(code, 4);
  ASSERT_EQ(insert(c1), 0);
  ASSERT_EQ(insert(c2), 0);
  EXPECT_EQ(insert(n), 3);
  EXPECT_EQ(afloops.nextfree, 3);
  check_invariants();
  EXPECT_EQ(list(0), (std::vector<int32_t>{2, 1}));
  // Further loops take the number 3 and on.
  EXPECT_EQ(insert(square(20, 20, 21, 21)), 0);
  EXPECT_EQ(insert(square(19, 19, 22, 22)), 0);
  EXPECT_EQ(insert(square(30, 0, 31, 1)), 0);
  check_invariants();
  EXPECT_EQ(list(4), std::vector<int32_t>{3});
}

TEST_F(AfTree, TheFiftyFirstLoopIsRefused) {
  for (int i = 0; i < AFLOOPS_MAX; ++i) ASSERT_EQ(insert(square(3 * i, 0, 3 * i + 1, 1)), 0) << i;
  const AFLOOPS before = afloops;
  EXPECT_EQ(insert(square(-5, -5, -4, -4)), 2);
  EXPECT_EQ(std::memcmp(&before, &afloops, sizeof before), 0);
  check_invariants();
}

TEST_F(AfTree, ALoopOutsideTheStoreOrWithTooFewPointsIsRefused) {
  int32_t st = -1;
  af_looptree(afpts.ptsbase - 1, 9, st);
  EXPECT_EQ(st, 3);
  af_looptree(afpts.ptsbase + afpts.cap - 3, 9, st);
  EXPECT_EQ(st, 3);
  af_looptree(afpts.ptsbase, 5, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(afloops.nextfree, 1);
  EXPECT_EQ(afloops.root, 0);
}

TEST_F(AfTree, TheTextBoxFlagIsCopiedAtInsertion) {
  afca.textloop = 1;
  ASSERT_EQ(insert(square(0, 0, 1, 1)), 0);
  afca.textloop = 0;
  ASSERT_EQ(insert(square(3, 0, 4, 1)), 0);
  EXPECT_EQ(afloops.textbox[0], 1);
  EXPECT_EQ(afloops.textbox[1], 0);
}

// ---- random nesting against the oracle ---------------------------------------------------

TEST_F(AfTree, RandomNestedAndDisjointPolygonsMatchTheOracle) {
  std::mt19937 rng(7603);
  std::uniform_real_distribution<double> U(0.0, 1.0);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    af_init(1);
    afca.loopstart = afpts.ptsbase;
    // Circles that are pairwise disjoint or nested with a margin, as star polygons inside
    // them that contain the circle of 0.85 r.
    struct C {
      double x, y, r;
    };
    std::vector<C> cs;
    std::vector<Poly> polys;
    const int want = 5 + static_cast<int>(U(rng) * 30);
    for (int tries = 0; tries < 4000 && static_cast<int>(cs.size()) < want; ++tries) {
      const C c{U(rng) * 100, U(rng) * 100, 0.5 + U(rng) * 30};
      bool ok = true;
      for (const C& o : cs) {
        const double d = std::hypot(c.x - o.x, c.y - o.y);
        const bool apart = d > c.r + o.r + 0.1;
        const bool in1 = d + c.r < 0.85 * o.r - 0.1, in2 = d + o.r < 0.85 * c.r - 0.1;
        if (!apart && !in1 && !in2) ok = false;
      }
      if (!ok) continue;
      cs.push_back(c);
      Poly p;
      const int m = 12 + static_cast<int>(U(rng) * 40);
      const double phase = U(rng) * 2 * kPi;
      for (int i = 0; i < m; ++i) {
        const double a = phase + 2 * kPi * i / m, rr = c.r * (0.9 + 0.1 * U(rng));
        p.push_back(c.x + rr * std::cos(a));
        p.push_back(c.y + rr * std::sin(a));
      }
      if (U(rng) < 0.5) {  // either orientation
        Poly q;
        for (int i = m - 1; i >= 0; --i) q.insert(q.end(), {p[2 * i], p[2 * i + 1]});
        p = q;
      }
      polys.push_back(p);
    }
    const int n = static_cast<int>(polys.size());
    for (int i = 0; i < n; ++i) ASSERT_EQ(insert(polys[static_cast<std::size_t>(i)]), 0) << i;
    check_invariants();
    // The oracle's parent: the smallest polygon holding every vertex.
    for (int i = 0; i < n; ++i) {
      int best = -1;
      for (int j = 0; j < n; ++j) {
        if (j == i || !contains(polys[static_cast<std::size_t>(j)], polys[static_cast<std::size_t>(i)]))
          continue;
        if (best < 0 || cs[static_cast<std::size_t>(j)].r < cs[static_cast<std::size_t>(best)].r) best = j;
      }
      EXPECT_EQ(parent(i + 1), best + 1) << "loop " << i + 1;
    }
    // Depth-first walk: depth parity is containment parity; after normalising, even
    // depths run counter-clockwise, odd ones clockwise.
    std::vector<std::pair<int32_t, int>> stack;
    for (int32_t k : list(0)) stack.push_back({k, 0});
    int walked = 0;
    while (!stack.empty()) {
      const auto [k, depth] = stack.back();
      stack.pop_back();
      ++walked;
      Poly p = polys[static_cast<std::size_t>(k - 1)];
      int holders = 0;
      for (int j = 0; j < n; ++j)
        if (j != k - 1 && contains(polys[static_cast<std::size_t>(j)], p)) ++holders;
      EXPECT_EQ(depth, holders) << "loop " << k;
      double area = af_looparea(npts(p), p.data());
      const bool reverse = depth % 2 == 0 ? area < 0 : area >= 0;
      if (reverse) area = -area;
      EXPECT_EQ(area > 0, depth % 2 == 0);
      for (int32_t c : list(k)) stack.push_back({c, depth + 1});
    }
    EXPECT_EQ(walked, n);
  }
}

// ---- one loop --------------------------------------------------------------------------------

TEST_F(AfTree, SelfIntersection) {
  struct Row {
    const char* what;
    Poly p;
    int32_t flag;
  };
  const Row rows[] = {
      {"a square", square(0, 0, 1, 1), 0},
      {"a triangle", {0, 0, 1, 0, 0, 1}, 0},
      {"a figure-eight", {0, 0, 2, 2, 2, 0, 0, 2}, 1},
      {"a spike back along itself", {0, 0, 10, 0, 10, 10, 10, 5, 0, 10}, 1},
      {"a spike back along the closing edge", {0, 0, 10, 0, 10, 10, 0, 10, 0, -3}, 1},
      {"a spike at the last vertex", {0, 0, 10, 0, 10, 10, 0, 10, 5, 10}, 1},
      {"a vertex touching a far edge", {0, 0, 10, 0, 10, 10, 5, 0, 0, 10}, 1},
      {"a concave but simple loop", {0, 0, 10, 0, 10, 10, 5, 2, 0, 10}, 0},
      {"two points", {0, 0, 1, 0}, 1},
  };
  for (const Row& r : rows) {
    int32_t flag = -1;
    af_loopgeom(r.p.data(), npts(r.p), flag);
    EXPECT_EQ(flag, r.flag) << r.what;
  }
}

TEST_F(AfTree, RandomConvexPolygonsAreSimpleAndAFoldIsFound) {
  std::mt19937 rng(4711);
  std::uniform_real_distribution<double> U(-50.0, 50.0);
  for (int round = 0; round < 200; ++round) {
    // Random points; the convex hull's vertices in angular order about their mean.
    std::vector<std::pair<double, double>> pts(3 + round % 200);
    for (auto& q : pts) q = {U(rng), U(rng)};
    std::sort(pts.begin(), pts.end());
    auto cross = [](std::pair<double, double> o, std::pair<double, double> a,
                    std::pair<double, double> b) {
      return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<double, double>> hull;
    for (int pass = 0; pass < 2; ++pass) {
      const std::size_t base = hull.size();
      for (const auto& q : pts) {
        while (hull.size() >= base + 2 && cross(hull[hull.size() - 2], hull.back(), q) <= 0)
          hull.pop_back();
        hull.push_back(q);
      }
      hull.pop_back();
      std::reverse(pts.begin(), pts.end());
    }
    if (hull.size() < 3) continue;
    Poly p;
    for (const auto& q : hull) p.insert(p.end(), {q.first, q.second});
    int32_t flag = -1;
    af_loopgeom(p.data(), npts(p), flag);
    EXPECT_EQ(flag, 0) << round;
    EXPECT_GT(af_looparea(npts(p), p.data()), 0.0);
    EXPECT_EQ(af_signarea(npts(p), p.data()), af_looparea(npts(p), p.data()));
    // Two vertices exchanged make a bow tie.
    if (hull.size() >= 4) {
      std::swap(p[0], p[2]);
      std::swap(p[1], p[3]);
      af_loopgeom(p.data(), npts(p), flag);
      EXPECT_EQ(flag, 1) << round;
    }
  }
}

TEST_F(AfTree, AreaAndTolerances) {
  const Poly sq = square(0, 0, 2, 3);
  EXPECT_DOUBLE_EQ(af_looparea(4, sq.data()), 6.0);
  const Poly cw = {0, 0, 0, 3, 2, 3, 2, 0};
  EXPECT_DOUBLE_EQ(af_signarea(4, cw.data()), -6.0);
  EXPECT_EQ(af_looparea(2, sq.data()), 0.0);
  drwunits.upi = 1.0;
  EXPECT_DOUBLE_EQ(af_crosstol(), 1.1 * 8e-13);
  EXPECT_DOUBLE_EQ(af_raytol(), 1.1e-6);
  drwunits.upi = 0.0254;
  EXPECT_DOUBLE_EQ(af_raytol(), (0.00254 + 1.0) * 1e-6);
  drwunits.upi = 25.4;
  EXPECT_DOUBLE_EQ(af_crosstol(), 3.54 * 8e-13);
  afloops.root = 4;
  afloops.nextfree = 7;
  af_treeclear();
  EXPECT_EQ(afloops.root, 0);
  EXPECT_EQ(afloops.nextfree, 1);
}

// The edge tests edge by edge, without grouping edges: the closing edge first, every edge
// against the later ones not next to it; crossings of every edge of A with every edge of B.
struct PlainEdges {
  const double* p;
  int32_t n;
  const double* from(int32_t e) const { return p + 2 * (e == 0 ? n - 1 : e - 1); }
  const double* to(int32_t e) const { return p + 2 * e; }
  static bool meet(const double* a0, const double* a1, const double* b0, const double* b1,
                   double tx) {
    const double x0 = std::min(a0[0], a1[0]), x1 = std::max(a0[0], a1[0]);
    const double y0 = std::min(a0[1], a1[1]), y1 = std::max(a0[1], a1[1]);
    auto code = [&](const double* q) {
      return (q[0] > x1 ? 8 : (q[0] < x0 ? 4 : 0)) + (q[1] > y1 ? 2 : (q[1] < y0 ? 1 : 0));
    };
    if ((code(b0) & code(b1)) != 0) return false;
    const double dx = a1[0] - a0[0], dy = a1[1] - a0[1];
    const double ex = b1[0] - b0[0], ey = b1[1] - b0[1];
    const double wx = b0[0] - a0[0], wy = b0[1] - a0[1];
    const double det = dy * ex - dx * ey;
    if (std::fabs(det) >= tx) {
      const double u = (wy * ex - wx * ey) / det, v = (wy * dx - wx * dy) / det;
      return u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0;
    }
    return std::fabs(ex * wy - wx * ey) < tx;
  }
  bool meets(const double* a0, const double* a1, int32_t lo, int32_t hi, double tx) const {
    for (int32_t e = lo; e <= hi; ++e)
      if (meet(a0, a1, from(e), to(e), tx)) return true;
    return false;
  }
};

int32_t plain_loopgeom(const Poly& p) {
  const int32_t n = npts(p);
  const double tx = af_crosstol();
  const PlainEdges E{p.data(), n};
  auto at = [&](int32_t i) { return p.data() + 2 * i; };
  auto fold = [&](const double* s0, const double* s1, const double* t1) {
    const double sx = s1[0] - s0[0], sy = s1[1] - s0[1];
    const double ux = t1[0] - s1[0], uy = t1[1] - s1[1];
    return std::fabs(ux * sy - uy * sx) < tx && ux * sx + uy * sy < 0.0;
  };
  for (int32_t s = 0; s + 1 < n; ++s) {
    if (fold(E.from(s), E.to(s), at(s + 1))) return 1;
    if (s == 0 && n >= 2 && fold(at(n - 2), at(n - 1), at(0))) return 1;
    if (E.meets(E.from(s), E.to(s), s + 2, s == 0 ? n - 2 : n - 1, tx)) return 1;
  }
  return 0;
}

int32_t plain_loopcross(const Poly& a, const Poly& b) {
  const int32_t na = npts(a);
  const PlainEdges E{b.data(), npts(b)};
  for (int32_t i = 0; i < na; ++i)
    if (E.meets(a.data() + 2 * i, a.data() + 2 * ((i + 1) % na), 0, npts(b) - 1, af_crosstol()))
      return 1;
  return 0;
}

// Random loops of 3 to 700 points (wavy circles, some with a dent that crosses the other
// side, random walks, and loops with a vertex repeated) against the plain edge-by-edge tests.
TEST_F(AfTree, EdgeTestsMatchThePlainEdgeByEdgeTests) {
  std::mt19937 rng(20261229);
  std::uniform_real_distribution<double> U(0.0, 1.0);
  int met = 0, clear = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int32_t n = 3 + static_cast<int32_t>(U(rng) * U(rng) * 700);
    auto make = [&](int kind, double cx, double cy, double r) {
      Poly p;
      double x = cx, y = cy;
      for (int32_t i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        if (kind == 2) {
          x += (U(rng) - 0.5) * r;
          y += (U(rng) - 0.5) * r;
          p.insert(p.end(), {x, y});
          continue;
        }
        double rr = r * (1 + 0.2 * std::sin(7 * a) + 0.01 * U(rng));
        if (kind == 1 && i == n / 3) rr = -0.5 * r;  // a dent through the middle
        p.insert(p.end(), {cx + rr * std::cos(a), cy + rr * std::sin(a)});
      }
      if (kind == 3 && n >= 6) {  // a vertex repeated further on
        p[2 * (n / 2)] = p[2];
        p[2 * (n / 2) + 1] = p[3];
      }
      return p;
    };
    const int kind = static_cast<int>(U(rng) * 4);
    const Poly p = make(kind, 0, 0, 10);
    int32_t flag = -1;
    af_loopgeom(p.data(), n, flag);
    EXPECT_EQ(flag, plain_loopgeom(p)) << "kind " << kind << ", " << n << " points";
    (flag == 1 ? met : clear) += 1;
    // A second loop placed apart, overlapping or inside.
    const Poly q = make(0, U(rng) * 30 - 15, U(rng) * 30 - 15, 1 + U(rng) * 12);
    af_loopcross(q.data(), npts(q), p.data(), n, flag);
    EXPECT_EQ(flag, plain_loopcross(q, p));
    af_loopcross(p.data(), n, q.data(), npts(q), flag);
    EXPECT_EQ(flag, plain_loopcross(p, q));
  }
  // Both answers were given often.
  EXPECT_GT(met, 30);
  EXPECT_GT(clear, 30);
}

}  // namespace

// A chain of line picks: each construction copy ends at the corners it shares with its
// neighbours, and no point element of the searches stays in the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "edchain_fixture.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edconsgeom.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edpick.h"
#include "tasks/geometry/edside.h"
#include "tasks/geometry/edtrim.h"

class EdPickChain : public EdChain {};

TEST_F(EdPickChain, ZigzagChainMeetsItsCornersAndLeavesNoPoint) {
  // Lines through (i, i mod 2) and (i + 1, (i + 1) mod 2), each overrunning its corners.
  const int32_t n = 12;
  std::vector<ELEM_REF> lines;
  for (int32_t i = 0; i < n; ++i) {
    const double ax = i, ay = i % 2, bx = i + 1, by = (i + 1) % 2;
    const double ex = 0.1 * (bx - ax), ey = 0.1 * (by - ay);
    lines.push_back(line(ax - ex, ay - ey, bx + ex, by + ey));
  }
  int32_t st = -1;
  const int32_t start = live();
  ed_histinit(st);
  ASSERT_EQ(st, 0);
  std::vector<ELEM_REF> cons;
  for (int32_t i = 0; i < n; ++i) {
    EDPICK& c = EDCA.cur;
    c = EDPICK{};
    c.picked = lines[static_cast<std::size_t>(i)];
    c.type = 2;
    c.pickx = static_cast<float>(i + 0.5), c.picky = 0.5f;
    c.user = 1;
    int32_t step = i == 0 ? 1 : 2;
    ed_pickclass(step, st);
    ASSERT_EQ(st, 0) << i;
    cons.push_back(EDCA.cur.cons);
  }
  // Every inner corner ends one copy and starts the next (the pick positions are floats).
  for (int32_t i = 1; i < n; ++i) {
    SCOPED_TRACE(i);
    const double cx = i, cy = i % 2;
    for (const ELEM_REF& e :
         {cons[static_cast<std::size_t>(i - 1)], cons[static_cast<std::size_t>(i)]}) {
      const auto v = vals(e, 5);
      const double t = v[1] * cx - v[0] * cy;
      const double d = std::min(std::fabs(t - v[3]), std::fabs(t - v[4]));
      EXPECT_LT(d, 1e-5);
    }
  }
  EXPECT_EQ(live(), start + n) << "one copy per pick, no point element";
  ed_histfree(st);
}

// The side decision moves one point element between its two searches: its flag matches the
// one decided from the meeting points of two points made for each search.
TEST_F(EdPickChain, SideDecisionMatchesTwoPointsMadeApart) {
  struct Row {
    std::string what;
    int32_t kind;
    std::vector<double> p1, p2;
  };
  const std::vector<Row> rows = {
      {"line, towards E2", 2, {8, 1}, {9, -1}},    {"line, towards E1", 2, {3, 1}, {1, 2}},
      {"line, outside", 2, {12, 0}, {4, 3}},       {"arc, near start", 3, {5, 3}, {6, 2}},
      {"arc, near end", 3, {-4, 4}, {-3, 5}},      {"conic", 12, {3, 3}, {1, 4}},
      {"conic, near start", 12, {4, 1}, {4, 0.5}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const ELEM_REF e = r.kind == 2   ? line(0, 0, 10, 0)
                       : r.kind == 3 ? arc(1, 2, 5, 0.3, 2.5)
                                     : ell(0, 0, 4, 0.2, 4.0);
    int32_t flag = -1, st = -1;
    endsav(e, r.p1.data(), r.p2.data(), flag, st);
    // The old way: a point element for each search.
    const ELEM_REF a = pt(r.p1[0], r.p1[1]), b = pt(r.p2[0], r.p2[1]);
    double q[2], m[2];
    int32_t sq = -1, sm = -1;
    ed_consgeom(e, a, r.p1.data(), r.p1.data(), q, sq);
    ed_consgeom(e, b, r.p2.data(), r.p2.data(), m, sm);
    ASSERT_EQ(sq, 0);
    ASSERT_EQ(sm, 0);
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(e, info, count);
    double e1[2], e2[2], t1[2], t2[2];
    int32_t gs = 0;
    el_geom(e, e1, e2, t1, t2, gs);
    int32_t want = -1, ws = -1;
    endqud(1, e, info, q, e1, e2, m, want, ws);
    EXPECT_EQ(st, ws);
    EXPECT_EQ(flag, want);
  }
}

// While a chain runs the searches use points kept from one call to the next: the trims and
// side decisions come out word for word as with a point made for each call, and the kept
// points go with the chain.
TEST_F(EdPickChain, KeptSearchPointsGiveTheAnswersOfPointsMadePerCall) {
  struct Row {
    std::string what;
    int32_t kind;
    std::vector<double> target, ref;
  };
  const std::vector<Row> rows = {
      {"line past E2", 2, {12, 1}, {9, 0}},       {"line before E1", 2, {-3, 2}, {1, 0}},
      {"line inside", 2, {4, -1}, {8, 0}},        {"arc near start", 3, {5, 3}, {6, 2}},
      {"arc near end", 3, {-4, 4}, {-3, 5}},      {"conic", 12, {3, 3}, {1, 4}},
      {"conic near start", 12, {4, 1}, {4, 0.5}},
  };
  auto make = [&](int32_t kind) {
    return kind == 2   ? line(0, 0, 10, 0)
           : kind == 3 ? arc(1, 2, 5, 0.3, 2.5)
                       : ell(0, 0, 4, 0.2, 4.0);
  };
  auto run = [&] {
    std::vector<double> out;
    for (const Row& r : rows) {
      const ELEM_REF e = make(r.kind);
      int32_t end = 0, st = -1;
      ed_trimpt(1, e, ELEM_REF{0, 0}, r.target.data(), end, r.ref.data(), st);
      out.push_back(st);
      out.push_back(end);
      for (double v : vals(e, 5)) out.push_back(v);
      out.push_back(EDTRIM.trimpt[0]);
      out.push_back(EDTRIM.trimpt[1]);
      int32_t flag = -1;
      endsav(make(r.kind), r.target.data(), r.ref.data(), flag, st);
      out.push_back(st);
      out.push_back(flag);
    }
    return out;
  };
  const int32_t start = live();
  const std::vector<double> fresh = run();  // no chain: a point made per search
  int32_t st = -1;
  ed_histinit(st);
  ASSERT_EQ(st, 0);
  const std::vector<double> kept = run();
  const std::vector<double> again = run();  // the kept points moved from their last places
  EXPECT_EQ(kept, fresh);
  EXPECT_EQ(again, fresh);
  EXPECT_EQ(ed_scratchkept(), 2);
  ed_histfree(st);
  EXPECT_EQ(ed_scratchkept(), 0);
  EXPECT_EQ(tm_livecount(1), start + 6 * static_cast<int32_t>(rows.size()))
      << "only the elements the rows made stay";
}

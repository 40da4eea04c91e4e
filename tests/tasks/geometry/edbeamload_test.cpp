// The load step of the beam calculator with scripted input: positions on the beam, the
// order and splitting of distributed loads, the mirror for a fixed end at the right, undo,
// restart, the limits and the symbols drawn in the beam's view.
#include "tasks/geometry/edbeamload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/arena.h"
#include "edbeam_fixture.h"
#include "model/create.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/weight.h"
#include "base/blkall.h"
#include "tasks/geometry/edbeam.h"
#include "tasks/geometry/edrelmem.h"

namespace {

class EdBeamLoads : public EdBeamView {
 protected:
  ELEM_REF enda{0, 0}, endb{0, 0};
  ED_BEAMDATA bd;
  void SetUp() override {
    EdBeamView::SetUp();
    // The beam lies in the second view from (1, 1) to (11, 1).
    enda = point(1, 1);
    endb = point(11, 1);
    bd.enda = enda;
    bd.endb = endb;
    const double pl[5] = {1, 1, 1, 0, 1};
    std::copy(pl, pl + 5, bd.place);
    bd.length = 10;
    bd.supa = 0;
    bd.supb = 10;
    bd.supcase = 3;
    bd.orient = 1;
  }
  // A point element on the beam at beam position x.
  ELEM_REF at(double x) { return point(1 + x, 1); }
  int32_t run() {
    int32_t st = -1;
    ed_beamloads(bd.enda, bd.endb, bd.place, bd.length, bd.supa, bd.supb, bd.supcase, bd.orient,
                 bd.ndist, bd.npoints, bd.dist, bd.points, st);
    return st;
  }
  // Scripted loads: a point load (pick, force, label position) and a distributed load
  // (intensity, two picks, label position).
  void point_load(double x, const std::string& f) {
    pick(at(x));
    key(f);
    position(1 + x, 3);
  }
  void dist_load(const std::string& w, double x1, double x2) {
    key(w);
    pick(at(x1));
    pick(at(x2));
    position(1 + (x1 + x2) / 2, 3);
  }
  static void finish() { plain(5, ED_MNLOADS, 2); }
  static void undo() { plain(5, ED_MNLOADS, 1); }
  static void leave() { plain(5, ED_MNLEAVE, 1); }
  std::vector<std::vector<double>> points() const {
    std::vector<std::vector<double>> v;
    for (int32_t i = 0; i < bd.npoints; ++i) v.push_back({bd.points[i][0], bd.points[i][1]});
    return v;
  }
  std::vector<std::vector<double>> dists() const {
    std::vector<std::vector<double>> v;
    for (int32_t i = 0; i < bd.ndist; ++i) v.push_back({bd.dist[i][0], bd.dist[i][1], bd.dist[i][2]});
    return v;
  }
};

using Rows = std::vector<std::vector<double>>;

TEST_F(EdBeamLoads, PicksNearAnEndSnapToItAndLoadsAreSorted) {
  point_load(10 - 0.00005 * 10, "2");
  point_load(0.00005 * 10, "1");
  point_load(4, "3");
  finish();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(points(), (Rows{{0, 0}, {10, 0}, {0, 1}, {4, 3}, {10, 2}}));
  EXPECT_EQ(bd.ndist, 0);
}

TEST_F(EdBeamLoads, ADistributedLoadPickedRightToLeftIsStoredLeftToRight) {
  dist_load("2.5", 7, 3);
  finish();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(dists(), (Rows{{3, 7, 2.5}}));
  EXPECT_EQ(bd.npoints, 2);
}

TEST_F(EdBeamLoads, ALoadOverTheWholeBeamSplitsAtTheSupports) {
  bd.supa = 2;
  bd.supb = 8;
  dist_load("1", 0, 10);
  finish();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(dists(), (Rows{{0, 2, 1}, {2, 8, 1}, {8, 10, 1}}));
  EXPECT_EQ(points(), (Rows{{2, 0}, {8, 0}}));
}

TEST_F(EdBeamLoads, WithTheFixedEndAtTheRightLoadsAndSupportsAreMirrored) {
  bd.supcase = 2;
  bd.orient = 0;
  bd.supa = 2;  // the simple support; the fixed end at 10
  bd.supb = 10;
  point_load(3, "1");
  dist_load("4", 1, 4);
  finish();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(points(), (Rows{{0, 0}, {8, 0}, {7, 1}}));
  // (1, 4) is split at the support at 2 first: (1, 2) and (2, 4) become (8, 9) and (6, 8).
  EXPECT_EQ(dists(), (Rows{{6, 8, 4}, {8, 9, 4}}));
  EXPECT_EQ(bd.supa, 2) << "the drawing's supports stay";
}

TEST_F(EdBeamLoads, MirroredWithoutSplitting) {
  bd.orient = 0;
  point_load(3, "1");
  dist_load("4", 1, 4);
  finish();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(points(), (Rows{{0, 0}, {10, 0}, {7, 1}}));
  EXPECT_EQ(dists(), (Rows{{6, 9, 4}}));
}

TEST_F(EdBeamLoads, UndoTakesBackTheLastLoadsOneByOne) {
  const std::size_t texts0 = live(1002).size(), lines0 = live(2).size();
  point_load(2, "1");
  dist_load("3", 4, 6);
  point_load(8, "5");
  undo();
  undo();
  finish();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(points(), (Rows{{0, 0}, {10, 0}, {2, 1}}));
  EXPECT_EQ(bd.ndist, 0);
  EXPECT_EQ(live(1002).size(), texts0 + 1) << "the symbols of the two loads are gone";
  EXPECT_EQ(live(2).size(), lines0 + 1);
}

TEST_F(EdBeamLoads, UndoOrFinishWithNoLoadShowsTheMessage) {
  undo();
  finish();
  leave();
  EXPECT_EQ(run(), 5);
  ASSERT_GE(ed_rows.size(), 3u);
  EXPECT_NE(ed_rows[1][2].find("No load is entered"), std::string::npos) << dump(1);
  EXPECT_NE(ed_rows[2][2].find("No load is entered"), std::string::npos) << dump(2);
}

TEST_F(EdBeamLoads, TheTwentyFirstPointLoadIsRefusedBeforeItsPosition) {
  for (int i = 0; i < 20; ++i) point_load(0.5 * i, std::to_string(i + 1));
  pick(at(9.5));
  plain(6);
  EXPECT_EQ(run(), 6);
  EXPECT_EQ(bd.npoints, 22);
  ASSERT_FALSE(ed_rows.empty());
  EXPECT_NE(ed_rows.back()[2].find("20 point loads"), std::string::npos) << dump(ed_rows.size() - 1);
  EXPECT_NE(ed_rows.back()[0].find("Pick the point of a load"), std::string::npos)
      << "the force is not asked";
}

TEST_F(EdBeamLoads, RestartClearsLoadsAndSymbols) {
  const std::size_t texts0 = live(1002).size(), lines0 = live(2).size();
  point_load(2, "1");
  dist_load("3", 4, 6);
  plain(5, ED_MNAGAIN, 1);
  point_load(5, "7");
  finish();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(points(), (Rows{{0, 0}, {10, 0}, {5, 7}}));
  EXPECT_EQ(bd.ndist, 0);
  EXPECT_EQ(live(1002).size(), texts0 + 1);
  EXPECT_EQ(live(2).size(), lines0 + 1);
}

TEST_F(EdBeamLoads, ThePickMustBeAPointOfTheBeamsViewOnTheBeam) {
  const ELEM_REF other = make(1, 0, {3, 1});  // in the main view
  ASSERT_NE(el_getlink(other), second.off);
  pick(other);
  pick(point(13, 1));  // beyond the end
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_rows.size(), 3u);
  EXPECT_NE(ed_rows[1][2].find("The point must be a point of the same view"), std::string::npos)
      << dump(1);
  EXPECT_NE(ed_rows[2][2].find("outside the beam"), std::string::npos) << dump(2);
  EXPECT_EQ(bd.npoints, 2);
}

TEST_F(EdBeamLoads, EverySymbolLiesInTheBeamsView) {
  const std::size_t texts0 = live(1002).size(), lines0 = live(2).size();
  point_load(3, "12.5");
  dist_load("2", 1, 9);
  dist_load("2", 8.5, 9.5);  // a short span with its text over it
  finish();
  EXPECT_EQ(run(), 0);
  const std::vector<ELEM_REF> t = live(1002), l = live(2);
  EXPECT_EQ(t.size(), texts0 + 3);
  EXPECT_EQ(l.size(), lines0 + 1 + 4 + 4);
  for (const ELEM_REF& e : t) EXPECT_EQ(el_getlink(e), second.off) << e.off;
  for (const ELEM_REF& e : l) EXPECT_EQ(el_getlink(e), second.off) << e.off;
}

TEST_F(EdBeamLoads, ASymbolThatCannotBeMadeRemovesThatLoadsElementsAndKeepsTheLoad) {
  // The model size limit, set just above the model's size when the label position is
  // taken, refuses one creation of the load's symbols: its text or its line. Wherever it
  // falls, the load's elements are all there or all gone, and the load stays in its table.
  const ELEM_REF p = at(4);
  mf_ca.w[MF_CA_KINDMASK1] |= 2;
  static int32_t room = 0;
  int failures = 0;
  for (room = 1; room < 200; ++room) {
    ev_ldclear();
    ed_rows.clear();
    ed_shown.clear();
    ed_points.clear();
    ed_nextpoint = 0;
    const std::size_t t0 = live(1002).size(), l0 = live(2).size();
    pick(p);
    key("9");
    ed_points.push_back({5, 3});
    LDINPUT in;
    in.cls = 2;
    in.at_wait = []() {
      ed_atpoint();
      mf_ca.w[MF_CA_SIZELIM] = md_getsize(md_curhdl()) + room;
    };
    ev_ldpush(in);
    plain(6);
    EXPECT_EQ(run(), 6);
    mf_ca.w[MF_CA_SIZELIM] = 0x7FFFFFFF;
    const std::size_t t1 = live(1002).size(), l1 = live(2).size();
    EXPECT_EQ(bd.npoints, 3) << room;
    if (t1 == t0) {
      EXPECT_EQ(l1, l0) << room;
      EXPECT_TRUE(showed("cannot be drawn")) << room;
      ++failures;
    } else {
      EXPECT_EQ(t1, t0 + 1) << room;
      EXPECT_EQ(l1, l0 + 1) << room;
      EXPECT_FALSE(showed("cannot be drawn")) << room;
      break;
    }
  }
  EXPECT_GT(failures, 1) << "the text and then the line were refused";
}

// One physical beam entered twice: once in the solution's own frame (flag 1) and once
// drawn the other way round (flag 0). Solved with the supports of the solution's frame,
// A' = L - B and B' = L - A for flag 0, both give the same forces and moments.
TEST_F(EdBeamLoads, AMirroredEntrySolvesLikeTheSameBeamEnteredDirectly) {
  struct Case {
    int32_t supcase;
    double a, b;  // supports of the direct entry (flag 1)
  } cases[] = {{2, 0, 8}, {3, 2, 10}, {3, 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.supcase);
    struct Run {
      ED_BEAMDATA d;
      int32_t st = -1;
    } runs[2];
    for (int r = 0; r < 2; ++r) {
      ev_ldclear();
      ed_points.clear();
      ed_nextpoint = 0;
      bd = ED_BEAMDATA{};
      bd.enda = enda;
      bd.endb = endb;
      const double pl[5] = {1, 1, 1, 0, 1};
      std::copy(pl, pl + 5, bd.place);
      bd.length = 10;
      bd.supcase = c.supcase;
      bd.orient = r == 0 ? 1 : 0;
      // The drawing of the second entry is the first one turned end for end.
      const bool turned = r == 1;
      bd.supa = turned ? 10 - c.b : c.a;
      bd.supb = turned ? 10 - c.a : c.b;
      auto x = [&](double v) { return turned ? 10 - v : v; };
      point_load(x(7), "3");
      point_load(x(9), "1.5");
      dist_load("2", x(6), x(9.5));
      dist_load("0.5", x(1), x(4));
      finish();
      ASSERT_EQ(run(), 0);
      const double a = turned ? 10 - bd.supb : bd.supa;
      const double b = turned ? 10 - bd.supa : bd.supb;
      EXPECT_EQ(bd.points[0][0], a);
      EXPECT_EQ(bd.points[1][0], b);
      ed_beamsolve(bd.length, a, b, bd.supcase, bd.ndist, bd.npoints, bd.dist, bd.points,
                   bd.inertia, bd.modulus, bd.nsect, bd.ends, bd.coef, bd.defl, bd.r1, bd.r2,
                   runs[r].st);
      ASSERT_EQ(runs[r].st, 0);
      runs[r].d = bd;
    }
    const ED_BEAMDATA &p = runs[0].d, &q = runs[1].d;
    ASSERT_EQ(p.npoints, q.npoints);
    ASSERT_EQ(p.ndist, q.ndist);
    for (int32_t k = 0; k < p.npoints - 2; ++k) {
      EXPECT_NEAR(p.r1[0][k], q.r1[0][k], 1e-12) << k;
      EXPECT_NEAR(p.r2[0][k], q.r2[0][k], 1e-12) << k;
    }
    for (int32_t k = 0; k < p.ndist; ++k) {
      EXPECT_NEAR(p.r1[1][k], q.r1[1][k], 1e-12) << k;
      EXPECT_NEAR(p.r2[1][k], q.r2[1][k], 1e-12) << k;
    }
    auto moment = [](const ED_BEAMDATA& d, double x) {
      int32_t k = 0;
      while (k + 1 < d.nsect && d.ends[k] < x) ++k;
      return d.coef[k][0] + d.coef[k][1] * x + d.coef[k][2] * x * x;
    };
    for (double x = 0.25; x < 10; x += 0.5) EXPECT_NEAR(moment(p, x), moment(q, x), 1e-9) << x;
  }
}

TEST_F(EdBeamLoads, PickedRightToLeftTheNearSupportCarriesTheMore) {
  // Supports at 2 and 10 of the drawing, F = 1 at 3, ends picked right to left (flag 0):
  // the support at 2 carries 7/8 F, the one at 10 1/8 F.
  bd.supa = 2;
  bd.supb = 10;
  bd.orient = 0;
  point_load(3, "1");
  finish();
  ASSERT_EQ(run(), 0);
  int32_t st = -1;
  ed_beamsolve(bd.length, bd.length - bd.supb, bd.length - bd.supa, bd.supcase, bd.ndist,
               bd.npoints, bd.dist, bd.points, bd.inertia, bd.modulus, bd.nsect, bd.ends, bd.coef,
               bd.defl, bd.r1, bd.r2, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(bd.r1[0][0], 0.125, 1e-12) << "at the drawing's 10";
  EXPECT_NEAR(bd.r2[0][0], 0.875, 1e-12) << "at the drawing's 2";
}

}  // namespace

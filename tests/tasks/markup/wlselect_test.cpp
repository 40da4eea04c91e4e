// Box and polygon selection of markup elements: the touch test of texts, polylines and area
// fills against a region, and the selections that fill the pick item.
#include "tasks/markup/wlselect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "base/arena.h"
#include "model/attr.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "regen/afrec.h"
#include "support/model_checker.h"
#include "tasks/markup/wldraw.h"
#include "tasks/markup/wlerase.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlpline.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlshape.h"
#include "wl_edit.h"
#include "wl_fixture.h"

namespace {

// The allocation that fail_after_second_corner makes fail.
int g_failat = 0;

class WlSelect : public WlEdit {
 protected:
  // A triangle by three positions, closed by a pick of its start marker.
  static void triangle_script(double s);
  // A box from (0, 0) to (10, 10) whose second corner's wait makes the g_failat-th
  // allocation after it fail.
  static void fail_after_second_corner() {
    g_points.clear();
    g_next = 0;
    position(0, 0);
    LDINPUT in;
    in.cls = 2;
    in.at_wait = [] {
      at_position();
      arena_fail_after(g_failat);
    };
    g_points.push_back({10, 10});
    ev_ldpush(in);
  }
};

const double kBox[10] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};

// The outputs of the last selection run.
int32_t g_pos = 0, g_result = 0, g_status = 0;
double g_corner[4][2];

// A box selection from the first queued position.
void run_boxsel() {
  EngineFiber eng;
  eng.start([] {
    int32_t cls = 0, o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    wl_input("01001100", cls, o1, o2, o3, o4);
    wl_boxsel(g_pos, g_corner[0], g_corner[1], g_corner[2], g_corner[3], cls, o1, o2, o3, o4,
              g_result, g_status);
  });
  EXPECT_TRUE(eng.done());
}

int32_t touches(const ELEM_REF& e) {
  int32_t r = -1;
  wl_elinreg(e, 5, kBox, r);
  return r;
}

TEST_F(WlSelect, TouchTestOfPolylinesFillsAndTexts) {
  // A polyline crossing the box with no vertex inside it.
  EXPECT_EQ(touches(pline({-5, 5, 15, 5})), 1);
  // A vertex inside.
  EXPECT_EQ(touches(pline({5, 5, 20, 20})), 1);
  // Outside, and along an edge line outside the box.
  EXPECT_EQ(touches(pline({20, 0, 30, 10})), 0);
  EXPECT_EQ(touches(pline({11, -5, 11, 15})), 0);
  // A vertex on an edge within 1e-6 (point test).
  EXPECT_EQ(touches(pline({10.0000005, 5, 20, 5})), 1);
  // A fill around the whole box, one inside it, one crossing it, one away.
  EXPECT_EQ(touches(box_fill(-5, -5, 15, 15)), 0);
  EXPECT_EQ(touches(box_fill(2, 2, 4, 4)), 1);
  EXPECT_EQ(touches(box_fill(8, -2, 12, 2)), 1);
  EXPECT_EQ(touches(box_fill(20, 20, 30, 30)), 0);
  // A text counts only by its placement point.
  const ELEM_REF in = text_at(5, 5), out = text_at(-3, 5);
  EXPECT_EQ(touches(in), 1);
  EXPECT_EQ(touches(out), 0);
  // No region.
  int32_t r = -1;
  wl_elinreg(in, 0, kBox, r);
  EXPECT_EQ(r, 0);
}

TEST_F(WlSelect, ADamagedLoopCountEndsTheTestWithNotTouching) {
  const ELEM_REF f = box_fill(2, 2, 4, 4);
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0;
  el_fillparts(f, fe, part, st);
  ASSERT_EQ(st, 0);
  // The loop count claims loops that are not there.
  int32_t w = 0;
  el_getwords(fe, 1, el_isdouble(fe) != 0 ? 4 : 2, &w);
  const int32_t keep = w;
  w = (w & ~0xFF) | 7;
  el_putwords(fe, 1, el_isdouble(fe) != 0 ? 4 : 2, &w);
  // The first loop still lies inside: it is found before the broken chain.
  EXPECT_EQ(touches(f), 1);
  const double far[10] = {20, 20, 30, 20, 30, 30, 20, 30, 20, 20};
  int32_t r = -1;
  wl_elinreg(f, 5, far, r);
  EXPECT_EQ(r, 0);
  w = keep;
  el_putwords(fe, 1, el_isdouble(fe) != 0 ? 4 : 2, &w);
}

TEST_F(WlSelect, BoxSelectionResults) {
  const ELEM_REF a = pline({2, 2, 4, 4});
  pline({20, 20, 30, 30});
  // A hidden element inside is never selected.
  const ELEM_REF hidden = pline({5, 1, 6, 2});
  el_setattrs(0, hidden);
  int32_t& pos = g_pos;
  int32_t& result = g_result;
  auto run_sel = run_boxsel;
  position(0, 0);
  position(10, 10);
  run_sel();
  EXPECT_EQ(result, 0);
  int32_t pick = 0;
  wl_pickitem(pick);
  EXPECT_EQ(pos, pick);
  int32_t st = 0;
  wl_select(pick, st);
  int32_t words[2] = {0, 0};
  std::memcpy(words, &a, sizeof words);
  wl_qfind(words, st);
  EXPECT_EQ(st, 0) << "the polyline inside is in the pick item";
  std::memcpy(words, &hidden, sizeof words);
  wl_qfind(words, st);
  EXPECT_NE(st, 0) << "the hidden one is not";
  // A box over nothing: 2 and an empty pick item.
  g_points.clear();
  g_next = 0;
  position(50, 50);
  position(60, 60);
  run_sel();
  EXPECT_EQ(result, 2);
  wl_select(pick, st);
  wl_qcheck(st);
  EXPECT_EQ(st, 2);
  // Ended by a menu choice: 1, position 0.
  g_points.clear();
  g_next = 0;
  position(0, 0);
  plain(5, 600004, 2);
  run_sel();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// ---- the touch test against an exact reference ------------------------------------------

// Coordinates on a grid of 1/8 offset by 1/16: exact in single and double precision, never on
// the box's edge lines, and every product of the touch test exact.
double grid(std::mt19937& rng, int lo, int hi) {
  std::uniform_int_distribution<int> d(lo * 8, hi * 8 - 1);
  return (d(rng) + 0.5) / 8.0;
}

// Orientation of c against the line ab: exact on the grid.
double orient(const double* a, const double* b, const double* c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

bool inside_box(const double* p) {
  return p[0] > 0 && p[0] < 10 && p[1] > 0 && p[1] < 10;
}

// True when the segment pq properly crosses an edge of the box.
bool crosses_box(const double* p, const double* q) {
  for (int k = 0; k < 4; ++k) {
    const double* e1 = kBox + 2 * k;
    const double* e2 = kBox + 2 * (k + 1);
    const double o1 = orient(p, q, e1), o2 = orient(p, q, e2);
    const double o3 = orient(e1, e2, p), o4 = orient(e1, e2, q);
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  }
  return false;
}

// True when a product of the straddle test lies near 0 for a segment against an edge: such a
// segment touches the box only at a corner or along an edge line, where the rule and the
// exact answer may part. The generator keeps away from it.
bool near_band(const double* p, const double* q) {
  for (int k = 0; k < 4; ++k) {
    const double* e1 = kBox + 2 * k;
    const double* e2 = kBox + 2 * (k + 1);
    const double a = orient(p, q, e1) * orient(p, q, e2);
    const double b = orient(e1, e2, p) * orient(e1, e2, q);
    if (std::fabs(a) < 0.05 || std::fabs(b) < 0.05) return true;
  }
  return false;
}

// The exact answer for a chain of points (closed: the last joins the first).
bool chain_touches(const std::vector<double>& xy, bool closed) {
  const std::size_t m = xy.size() / 2;
  for (std::size_t k = 0; k < m; ++k) {
    if (inside_box(&xy[2 * k])) return true;
    if (k > 0 && crosses_box(&xy[2 * (k - 1)], &xy[2 * k])) return true;
  }
  return closed && m > 1 && crosses_box(&xy[2 * (m - 1)], &xy[0]);
}

bool chain_near_band(const std::vector<double>& xy, bool closed) {
  const std::size_t m = xy.size() / 2;
  for (std::size_t k = 1; k < m; ++k)
    if (near_band(&xy[2 * (k - 1)], &xy[2 * k])) return true;
  return closed && m > 1 && near_band(&xy[2 * (m - 1)], &xy[0]);
}

std::vector<double> random_chain(std::mt19937& rng, int points) {
  std::vector<double> xy;
  for (int k = 0; k < points; ++k) {
    xy.push_back(grid(rng, -10, 20));
    xy.push_back(grid(rng, -10, 20));
  }
  return xy;
}

// An area fill (3025, 1) with the given boundary loops.
ELEM_REF fill_of(const std::vector<std::vector<double>>& loops) {
  const AF_INFO info{0, 0, 1, 0, 0, 0, 0, 0};
  const double pat[6] = {0, 0, 0, 0, 0, 0};
  ELEM_REF f{0, 0};
  int32_t st = 0;
  af_newfill(0, 1, info, pat, f, st);
  EXPECT_EQ(st, 0);
  for (std::size_t k = 0; k < loops.size(); ++k) {
    af_updrecs(f, static_cast<int32_t>(k + 1), static_cast<int32_t>(loops[k].size()),
               loops[k].data(), st);
    EXPECT_EQ(st, 0);
  }
  return f;
}

// 2000 random texts, polylines and fills (some with a hole) against the exact answer:
// texts by their placement point, polylines and fills by their points and segments.
TEST_F(WlSelect, TouchTestAgreesWithAnExactReferenceOnRandomElements) {
  std::mt19937 rng(20261228);
  int counted[3][2] = {};
  for (int n = 0; n < 2000; ++n) {
    const int kind = n % 3;
    ELEM_REF e{0, 0};
    bool want = false;
    if (kind == 0) {
      const double x = grid(rng, -5, 15), y = grid(rng, -5, 15);
      e = text_at(x, y);
      const double p[2] = {x, y};
      want = inside_box(p);
    } else if (kind == 1) {
      std::vector<double> xy;
      do {
        xy = random_chain(rng, 2 + static_cast<int>(rng() % 5));
      } while (chain_near_band(xy, false));
      e = pline(xy);
      if (e.off == 0) continue;  // two points coincide: drawn again next time
      want = chain_touches(xy, false);
    } else {
      std::vector<std::vector<double>> loops;
      const int nloops = n % 10 == 2 ? 2 : 1;
      for (int k = 0; k < nloops; ++k) {
        std::vector<double> xy;
        do {
          xy = random_chain(rng, 3 + static_cast<int>(rng() % 3));
        } while (chain_near_band(xy, true));
        loops.push_back(xy);
        want = want || chain_touches(xy, true);
      }
      e = fill_of(loops);
    }
    ASSERT_NE(e.off, 0);
    EXPECT_EQ(touches(e), want ? 1 : 0) << "element " << n << " kind " << kind;
    ++counted[kind][want ? 1 : 0];
  }
  // Both answers occur for every kind.
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(counted[k][0], 20) << k;
    EXPECT_GT(counted[k][1], 20) << k;
  }
}

// A fill around the box with a hole: inside the hole the box touches nothing; a hole that
// reaches into the box touches it.
TEST_F(WlSelect, AFillWithAHoleTouchesOnlyByItsLoops) {
  const std::vector<double> outer = {-20, -20, 30, -20, 30, 30, -20, 30};
  EXPECT_EQ(touches(fill_of({outer, {-5, -5, 15, -5, 15, 15, -5, 15}})), 0);
  EXPECT_EQ(touches(fill_of({outer, {5, 5, 15, 5, 15, 15, 5, 15}})), 1);
  EXPECT_EQ(touches(fill_of({outer, {-5, 5, 15, 5, 15, 6, -5, 6}})), 1);
}

// ---- the polygon selection and failing appends --------------------------------------------

void WlSelect::triangle_script(double s) {
  position(0, 0);
  position(s, 0);
  position(0, s);
  pick_marker();
}

void run_polysel() {
  EngineFiber eng;
  eng.start([] {
    int32_t cls = 0, o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    wl_input("01001100", cls, o1, o2, o3, o4);
    wl_polysel(g_pos, cls, o1, o2, o3, o4, g_result, g_status);
  });
  EXPECT_TRUE(eng.done());
}

bool in_item(int32_t item, const ELEM_REF& e) {
  int32_t st = 0, words[2] = {0, 0};
  wl_select(item, st);
  std::memcpy(words, &e, sizeof words);
  wl_qfind(words, st);
  return st == 0;
}

TEST_F(WlSelect, PolygonSelectionResults) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  const ELEM_REF f = box_fill(3, 1, 4, 2);
  const ELEM_REF t = text_at(1, 3);
  const ELEM_REF beyond = pline({8, 8, 9, 9});  // inside the bounding box, not the triangle
  const ELEM_REF hidden = pline({1, 2, 2, 1});
  el_setattrs(0, hidden);
  const std::size_t lines = of_type(WL_MARKUP, 21).size();
  int32_t pick = 0, st = 0;
  wl_pickitem(pick);
  // The group item is current before and after.
  wl_select(wl_queue.groupitem, st);
  triangle_script(10);
  run_polysel();
  EXPECT_EQ(g_result, 0);
  EXPECT_EQ(g_pos, pick);
  EXPECT_EQ(wlt::curpos(), wl_queue.groupitem) << "the remembered item is current again";
  EXPECT_TRUE(in_item(pick, a));
  EXPECT_TRUE(in_item(pick, f));
  EXPECT_TRUE(in_item(pick, t));
  EXPECT_FALSE(in_item(pick, beyond));
  EXPECT_FALSE(in_item(pick, hidden));
  EXPECT_EQ(of_type(WL_MARKUP, 21).size(), lines) << "the temporary polygon is gone";
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty()) << "no marker left";
  // A polygon over nothing: 2, the pick item emptied.
  wl_select(wl_queue.groupitem, st);
  g_points.clear();
  g_next = 0;
  ev_ldclear();
  // Far away: a triangle at 50 50.
  position(50, 50);
  position(60, 50);
  position(50, 60);
  pick_marker();
  run_polysel();
  EXPECT_EQ(g_result, 2);
  wl_select(pick, st);
  wl_qcheck(st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(of_type(WL_MARKUP, 21).size(), lines);
  // Ended by a menu choice after the first point: 1, the pick item as it was.
  wl_select(pick, st);
  int32_t kept[2] = {0, 0};
  std::memcpy(kept, &a, sizeof kept);
  wl_qappend(kept, nullptr, st);
  wl_select(wl_queue.groupitem, st);
  g_points.clear();
  g_next = 0;
  position(0, 0);
  position(5, 0);
  plain(5, 600004, 2);
  run_polysel();
  EXPECT_EQ(g_result, 1);
  EXPECT_EQ(g_pos, 0);
  EXPECT_TRUE(in_item(pick, a)) << "the pick item as it was";
  EXPECT_EQ(of_type(WL_MARKUP, 21).size(), lines);
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty());
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// An append that runs out of memory ends the region walk with its status. The polygon
// selection reports it as its result; the box selection's result says only whether the
// pick item holds elements (here none: the first append failed). The context and filter are
// gone either way.
TEST_F(WlSelect, AFailingAppendEndsTheWalk) {
  for (int k = 0; k < 5; ++k) pline({1.0 + k, 1, 1.5 + k, 2});
  int32_t pick = 0, st = 0;
  wl_pickitem(pick);
  wl_select(pick, st);
  const int32_t depth = ctx_stack.top;
  // The n-th allocation of the walk refused: the filter's (-1) or an append's (999).
  static int n = 0;
  for (n = 0; n < 50; ++n) {
    wl_qfreeall(st);
    arena_fail_after(n);
    wl_qregion(5, kBox, st);
    arena_fail_after(-1);
    EXPECT_EQ(ctx_stack.top, depth);
    EXPECT_NE(st, 0) << n;
    if (st == 999) break;
    EXPECT_EQ(st, -1) << n;
  }
  ASSERT_EQ(st, 999);
  // The box selection: the append fails after the second corner is taken.
  g_failat = n;
  fail_after_second_corner();
  run_boxsel();
  arena_fail_after(-1);
  EXPECT_EQ(g_result, 2) << "nothing was appended";
  EXPECT_EQ(ctx_stack.top, depth);
  // The polygon selection as well.
  g_points.clear();
  g_next = 0;
  triangle_script(10);
  ev_ldscript[ev_ldscript.size() - 1].at_wait = [] {
    at_input();
    arena_fail_after(n);
  };
  run_polysel();
  arena_fail_after(-1);
  EXPECT_EQ(g_result, 999);
  EXPECT_EQ(ctx_stack.top, depth);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// A box over 24 lines with memory failing part way through the walk: the lines appended
// before the failure stay in the pick item and the box's result is 0, so the tools take the
// selection: the erase tool hides it and, confirmed, deletes it, with no failure message.
TEST_F(WlSelect, ABoxWalkThatFailsPartWayKeepsWhatItFound) {
  auto lines = [] {
    int32_t st = 0;
    for (const ELEM_REF& e : of_type(WL_MARKUP, 21)) el_delete(e, st);
    for (int k = 0; k < 24; ++k) pline({0.2 + 0.4 * k, 1, 0.3 + 0.4 * k, 2});
  };
  lines();
  int32_t pick = 0;
  wl_pickitem(pick);
  // The n-th allocation after the second corner refused, for growing n, until the walk
  // fails part way (some lines appended, not all).
  std::size_t partial = 0;
  for (g_failat = 0; g_failat < 200; ++g_failat) {
    fail_after_second_corner();
    run_boxsel();
    arena_fail_after(-1);
    const std::size_t got = entries(pick).size();
    if (got > 0 && got < 24) {
      partial = got;
      break;
    }
  }
  ASSERT_GT(partial, 0u) << "no walk failed part way";
  EXPECT_EQ(g_result, 0) << "the pick item holds elements";
  EXPECT_EQ(g_pos, pick);
  // The erase tool over the same box.
  bool erased_part = false;
  for (g_failat = 0; g_failat < 200 && !erased_part; ++g_failat) {
    lines();
    g_slot3.clear();
    fail_after_second_corner();
    plain(5, 600005);  // confirms
    run(wl_erase, 1);
    arena_fail_after(-1);
    const std::size_t left = of_type(WL_MARKUP, 21).size();
    if (left == 24) continue;
    erased_part = left > 0;
    if (erased_part) {
      for (int32_t m : g_slot3) EXPECT_NE(m, 600071);
    }
  }
  EXPECT_TRUE(erased_part) << "a partial selection is erased";
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

}  // namespace

// The copy and move tools of the markup editor: the placement of an item's elements against
// a shadow list of points, copy failures, the undo of a repetition, the scripted tools, and
// the drag echo's structure and id.
#include "tasks/markup/wlplace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/arena.h"
#include "display/dpelem.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "model/attr.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "phigs/phigs.h"
#include "regen/afrec.h"
#include "regen/update.h"
#include "support/model_checker.h"
#include "tasks/markup/wlmodes.h"
#include "tavrin.h"
#include "wl_edit.h"

namespace {

class WlPlace : public WlEdit {
 protected:
  void SetUp() override {
    WlEdit::SetUp();
    wl_opts.copycount = wl_opts.movecount = 1;
    for (int32_t& c : rg_updatecalls) c = 0;
  }
  // A pick of e at (x, y).
  static void pick_at(const ELEM_REF& e, double x, double y) {
    g_points.push_back({x, y});
    LDINPUT in;
    in.cls = 1;
    in.pick = true;
    in.pickw[0] = e.hdl;
    in.pickw[1] = e.off;
    in.at_wait = at_position;
    ev_ldpush(in);
  }
};

// The first point of every live shown two-point polyline of the markup (not the tools'
// outline), sorted.
std::vector<std::pair<double, double>> line_starts() {
  std::vector<std::pair<double, double>> v;
  for (const ELEM_REF& e : of_type(WL_MARKUP, 21)) {
    if (wl_plcount(e) != 2 || el_getdisp(e) == 0) continue;
    double p[2];
    el_getpts(e, 2, 1, p);
    v.push_back({std::round(p[0] * 1e6) / 1e6, std::round(p[1] * 1e6) / 1e6});
  }
  std::sort(v.begin(), v.end());
  return v;
}

// The first point of the first loop of a fill.
std::pair<double, double> fill_start(const ELEM_REF& f) {
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0, n = 0, flag = 0;
  el_fillparts(f, fe, part, st);
  double v[64];
  af_getloop(0, fe, 1, 64, v, n, flag, st);
  return {std::round(v[0] * 1e6) / 1e6, std::round(v[1] * 1e6) / 1e6};
}

// The values of a fill's hatch part (none without one).
std::vector<double> hatch_values(const ELEM_REF& f) {
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0, v = 0;
  el_fillparts(f, fe, part, st);
  if (part.off == 0) return {};
  el_datcount(2, part, v);
  std::vector<double> out(static_cast<std::size_t>(std::max(v, 0)));
  if (v > 0) el_getpts(part, v, 0, out.data());
  for (double& x : out) x = std::round(x * 1e6) / 1e6;
  return out;
}

const double kView[5] = {0.0, 0.0, 1.0, 0.0, 1.0};

// Modes 1 and 2 with n = 1 and 3 on a group of a polyline, a hatched fill and a hidden
// polyline, against the points kept here.
TEST_F(WlPlace, PlacementAsOneTable) {
  wl_set.fillcopy = 1;  // hatched fills
  for (int32_t mode : {1, 2}) {
    for (int32_t n : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " n " << n);
      const ELEM_REF a = pline({1, 1, 2, 2});
      const ELEM_REF f = box_fill(3, 1, 4, 2);
      const ELEM_REF hidden = pline({0.5, 0.5, 0.7, 0.9});
      el_setattrs(0, hidden);
      const std::pair<double, double> f0 = fill_start(f);
      const std::vector<double> h0 = hatch_values(f);
      ASSERT_FALSE(h0.empty()) << "the fill is hatched";
      const int32_t group = wl_queue.groupitem;
      for (const ELEM_REF& e : {a, f, hidden}) add_to(group, e);
      int32_t st = 0;
      wl_select(group, st);
      const double base[2] = {0, 0}, d[2] = {5, 1};
      wl_qplace(mode, n, base, d, kView, st);
      EXPECT_EQ(st, 0);
      // The shadow: the group at n d, copies at 0, d, ..., (n - 1) d for mode 2.
      std::vector<std::pair<double, double>> lines = {{1.0 + n * 5, 1.0 + n}};
      if (mode == 2)
        for (int32_t k = 0; k < n; ++k) lines.push_back({1.0 + k * 5, 1.0 + k});
      std::sort(lines.begin(), lines.end());
      EXPECT_EQ(line_starts(), lines);
      EXPECT_EQ(fill_start(f), std::make_pair(f0.first + n * 5, f0.second + n));
      const std::vector<double> h1 = hatch_values(f);
      EXPECT_FALSE(h1.empty());
      EXPECT_NE(h1, h0) << "the hatch is rebuilt where its fill went";
      const std::vector<ELEM_REF> fills = of_type(WL_MARKUP, 3025);
      EXPECT_EQ(fills.size(), mode == 2 ? 1u + n : 1u);
      for (const ELEM_REF& c : fills) {
        if (c.off == f.off) continue;
        const std::pair<double, double> s = fill_start(c);
        const double k = std::round((s.first - f0.first) / 5);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, n);
        EXPECT_EQ(s, std::make_pair(f0.first + k * 5, f0.second + k));
        if (k == 0) {
          EXPECT_EQ(hatch_values(c), h0) << "the copy left at the base";
        } else {
          EXPECT_FALSE(hatch_values(c).empty());
        }
        EXPECT_EQ(el_getdisp(c), 1) << "copies are shown";
      }
      EXPECT_EQ(el_getdisp(hidden), 0);
      double hp[2];
      el_getpts(hidden, 2, 1, hp);
      EXPECT_EQ(hp[0], 0.5) << "a hidden member stays where it was";
      EXPECT_EQ(hp[1], 0.5);
      EXPECT_EQ(md_check(WL_MARKUP), "");
      for (const ELEM_REF& e : of_type(WL_MARKUP, 21)) el_delete(e, st);
      for (const ELEM_REF& e : of_type(WL_MARKUP, 3025)) el_delete(e, st);
      wl_select(group, st);
      wl_qfreeall(st);
    }
  }
  int32_t st = 0;
  wl_select(wl_queue.groupitem, st);
  const double base[2] = {0, 0}, d[2] = {1, 1};
  wl_qplace(1, 1, base, d, kView, st);
  EXPECT_EQ(st, 2) << "an empty item";
}

TEST_F(WlPlace, APickAndOnePositionCopiesOnce) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  static ELEM_REF watched;
  static std::vector<int32_t> disp;
  watched = a;
  disp.clear();
  pick_at(a, 1.5, 1.5);
  position(6.5, 2.5);  // d = (5, 1)
  LDINPUT in;
  in.cls = 6;
  in.at_wait = [] {
    at_input();
    disp.push_back(el_getdisp(watched));
  };
  ev_ldpush(in);
  run(wl_copy, 2);
  EXPECT_EQ(line_starts(), (std::vector<std::pair<double, double>>{{1, 1}, {6, 2}}));
  ASSERT_EQ(disp.size(), 1u);
  EXPECT_EQ(disp[0], 2) << "highlighted until the end";
  EXPECT_EQ(el_getdisp(a), 1);
  double p[2];
  el_getpts(a, 2, 1, p);
  EXPECT_DOUBLE_EQ(p[0], 6.0) << "the element itself is at the new position";
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty()) << "no marker left";
  // The update pass: before the placement and at the end.
  EXPECT_EQ(rg_updatecalls[1], 2);
  EXPECT_EQ(wl_panel.field[3][0], 0) << "field 4's entry is removed";
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// The pixels of workstation 1 inside the graphics area (the message and menu lines apart).
std::vector<uint32_t> drawing_pixels() {
  std::vector<uint32_t> px, out;
  int32_t w = 0, h = 0;
  EXPECT_TRUE(phigs_snapshot(1, px, w, h));
  for (int32_t y = 60; y < h - 60; ++y)
    for (int32_t x = 10; x < w - 10; ++x) out.push_back(px[static_cast<std::size_t>(y * w + x)]);
  return out;
}

// Erases the lines; the graphics area is then as it was before anything was drawn.
void check_cleared(const std::vector<ELEM_REF>& lines, const std::vector<uint32_t>& empty) {
  int32_t r = 0;
  gi_updwk(1, 1);
  EXPECT_NE(drawing_pixels(), empty) << "the lines are drawn";
  for (const ELEM_REF& e : lines) dp_elem(5, 1, e, r);
  gi_updwk(1, 1);
  const std::vector<uint32_t> after = drawing_pixels();
  ASSERT_EQ(after.size(), empty.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < after.size(); ++i) differ += after[i] != empty[i] ? 1 : 0;
  EXPECT_EQ(differ, 0u) << "a picture of a deleted marker is left";
}

// The update pass of each copy deletes the marker (a temporary element); its picture goes
// with it. With every markup element erased after the tool, the screen is as empty as before.
TEST_F(WlPlace, ACopyLeavesNoMarkerOnTheScreen) {
  const float view[6] = {12.0f, 0.0f, 5.0f, 3.0f, 12.0f, 9.0f};
  view_window(1, view);
  gi_updwk(1, 1);
  const std::vector<uint32_t> empty = drawing_pixels();
  const ELEM_REF a = pline({1, 1, 2, 2});
  int32_t r = 0;
  dp_elem(5, 0, a, r);
  pick_at(a, 1.5, 1.5);
  position(6.5, 2.5);
  position(8.5, 4.5);
  plain(6);
  run(wl_copy, 2);
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty()) << "no marker left";
  const std::vector<ELEM_REF> lines = of_type(WL_MARKUP, 21);
  EXPECT_EQ(lines.size(), 3u);
  check_cleared(lines, empty);
}

TEST_F(WlPlace, AKeyedCountRepeatsAndUndoTakesTheRepetitionBack) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  pick_at(a, 1, 1);
  position(2, 1);  // d = (1, 0): the group at 2
  keyin("3");      // three more: copies at 2, 3, 4; the group at 5
  static std::vector<std::vector<std::pair<double, double>>> seen;
  static std::vector<int32_t> field4;
  seen.clear();
  field4.clear();
  auto look = [] {
    at_input();
    seen.push_back(line_starts());
    field4.push_back(wl_panel.field[3][0]);
  };
  LDINPUT in;
  in.cls = 5;
  in.menu = 600010;
  in.item = 1;
  in.at_wait = look;
  ev_ldpush(in);  // undo the three
  ev_ldpush(in);  // not offered any more: ends the tool
  run(wl_copy, 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0],
            (std::vector<std::pair<double, double>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
  EXPECT_EQ(field4[0], 600010);
  EXPECT_EQ(seen[1], (std::vector<std::pair<double, double>>{{1, 1}, {2, 1}}))
      << "the three copies gone, the group back at 2";
  EXPECT_EQ(field4[1], 600005);
  EXPECT_EQ(wl_opts.copycount, 3);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlPlace, AKeyedZeroPlacesNothing) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  pick_at(a, 1, 1);
  position(2, 1);
  keyin("0");
  plain(6);
  run(wl_move, 2);
  ASSERT_EQ(g_slot3.size(), 4u);
  EXPECT_EQ(g_slot3[3], 600073);
  EXPECT_EQ(line_starts(), (std::vector<std::pair<double, double>>{{2, 1}}));
  EXPECT_EQ(wl_opts.movecount, 1);
  for (int32_t c : rg_updatecalls) EXPECT_EQ(c, 0) << "move never runs the update pass";
}

TEST_F(WlPlace, TheSecondButtonTakesTheGroupOnlyWhenItHasEntries) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  static std::vector<int32_t> slot2;
  slot2.clear();
  LDINPUT in;
  in.cls = 4;  // refused with an empty group
  in.at_wait = [] {
    at_input();
    slot2.push_back(wl_panel.msg[1][0]);
  };
  ev_ldpush(in);
  plain(5, 600005);
  run(wl_move, 1);
  ASSERT_EQ(slot2.size(), 1u);
  EXPECT_EQ(slot2[0], 600041);
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty());
  // With a group: 600045, and the second button takes it; its centre is the reference.
  add_to(wl_queue.groupitem, a);
  slot2.clear();
  ev_ldpush(in);
  position(2.5, 2.5);  // from the centre 1.5 1.5
  plain(5, 600005);    // not field 4's choice after a placement: the edit panel's
  run(wl_move, 2);
  EXPECT_EQ(slot2[0], 600045);
  EXPECT_EQ(line_starts(), (std::vector<std::pair<double, double>>{{2, 2}}));
  EXPECT_EQ(entries(wl_queue.groupitem).size(), 1u) << "the group item is unchanged";
}

TEST_F(WlPlace, ADrawingPickIsIgnoredAndAHorizontalLineHasNoOutline) {
  const ELEM_REF mine = drawing_line();
  const ELEM_REF a = pline({1, 1, 3, 1});
  static std::vector<std::size_t> lines;
  lines.clear();
  pick_at(mine, 1.5, 1.5);  // ignored
  pick_at(a, 1, 1);
  LDINPUT in;
  in.cls = 2;
  in.at_wait = [] {
    at_position();
    lines.push_back(of_type(WL_MARKUP, 21).size());
  };
  g_points.push_back({2, 3});
  ev_ldpush(in);
  plain(5, 600005);
  run(wl_move, 2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], 1u) << "no outline for a group without height";
  EXPECT_EQ(line_starts(), (std::vector<std::pair<double, double>>{{2, 3}}));
  md_select(1);
  double p[2];
  el_getpts(mine, 2, 1, p);
  EXPECT_DOUBLE_EQ(p[0], 1.0) << "the drawing's line stays";
  md_select(WL_MARKUP);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// A copy that fails at the n-th allocation of the placement: the group back where it was,
// this placement's copies gone, 600068, and the next placement and an undo start from where
// the group stands.
TEST_F(WlPlace, AFailedCopyKeepsEverythingWhereTheGroupStands) {
  static int n = 0;
  int failures = 0;
  for (n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    const ELEM_REF a = pline({1, 1, 2, 2});
    const ELEM_REF b = pline({1, 3, 2, 4});
    add_to(wl_queue.groupitem, a);
    add_to(wl_queue.groupitem, b);
    g_points.clear();
    g_next = 0;
    plain(4);            // the group, centre (1.5, 2.5)
    position(2.5, 2.5);  // d = (1, 0): the group at 2
    keyin("2");          // two steps more, failing somewhere
    ev_ldscript.back().at_wait = [] {
      at_input();
      // Hidden polylines until the model's arrays are full: the next copy needs the arena.
      for (int k = 0; k < 100000; ++k) {
        arena_fail_after(0);
        const double xy[4] = {50, 50 + k * 0.01, 51, 51};
        ELEM_REF e{0, 0};
        int32_t st = 0;
        wl_mkpline(2, xy, e, st);
        if (st != 0 || e.off == 0) break;
        el_setattrs(0, e);
      }
      arena_fail_after(n);
    };
    static std::vector<std::pair<double, double>> after;
    static int32_t slot3;
    LDINPUT in;
    in.cls = 2;  // one step of 1 in y from where the group stands
    in.at_wait = [] {
      arena_fail_after(-1);
      at_position();
      after = line_starts();
      slot3 = wl_panel.msg[2][0];
    };
    ev_ldpush(in);
    g_points.push_back({0, 0});  // filled in below
    in.cls = 5;
    in.menu = 600010;
    in.item = 1;
    in.at_wait = at_input;
    ev_ldpush(in);  // undo that step
    plain(5, 600005);
    // The step's position: 1 up from where the group's centre stands.
    g_points[1] = {0, 0};
    static bool failed;
    failed = false;
    ev_ldscript[ev_ldscript.size() - 3].at_wait = [] {
      arena_fail_after(-1);
      after = line_starts();
      slot3 = wl_panel.msg[2][0];
      failed = slot3 == 600068;
      // Where the group's centre stands now.
      const double x = failed ? 2.5 : 4.5;
      g_points[1] = {x, 3.5};
      at_position();
    };
    run(wl_copy, 1);
    arena_fail_after(-1);
    if (failed) {
      ++failures;
      // The group at 2 (x 2 and 2), one copy at 1 from the first placement, none of the
      // failed one.
      EXPECT_EQ(after, (std::vector<std::pair<double, double>>{{1, 1}, {1, 3}, {2, 1}, {2, 3}}));
    } else {
      EXPECT_EQ(after.size(), 8u);
    }
    // After the step and its undo the group stands where it stood before the step.
    const double gx = failed ? 2 : 4;
    double p[2];
    el_getpts(a, 2, 1, p);
    EXPECT_NEAR(p[0], gx, 1e-9);
    EXPECT_NEAR(p[1], 1, 1e-9);
    EXPECT_EQ(md_check(WL_MARKUP), "");
    int32_t st = 0;
    for (const ELEM_REF& e : of_type(WL_MARKUP, 21)) el_delete(e, st);
    wl_select(wl_queue.groupitem, st);
    wl_qfreeall(st);
    ev_ldclear();
    g_slot3.clear();
    if (failures > 0 && !failed && n > 0) break;
  }
  EXPECT_GT(failures, 0);
}

// ---- the drag echo ----------------------------------------------------------------------

int32_t next_id() {
  int32_t id = 0, st = 0;
  VIDget(id, st);
  VIDret(id, st);
  return id;
}

TEST_F(WlPlace, TheDragEchoStructure) {
  const int32_t id = next_id();
  const float outline[10] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0}, ref[2] = {1, 1};
  int32_t s = 0, st = 0;
  wl_dragstart(1, outline, ref, s);
  ASSERT_EQ(s, id);
  int32_t err = 0, state = 0;
  pqstst(&s, &err, &state);
  EXPECT_EQ(state, 2) << "the five points are in it";
  int32_t wk = gica.wkid, one = 1, count = 0, views[1] = {-1};
  pxqwvpo(&wk, &s, &one, &err, &count, views);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(views[0], 0) << "posted in view 0";
  wl_dragend(1, ref, s, st);
  EXPECT_EQ(st, 0);
  pqstst(&s, &err, &state);
  EXPECT_EQ(state, 0) << "deleted";
  EXPECT_EQ(next_id(), id) << "its id is back";
  // No id free: no echo, and the end gives nothing back.
  BITMAP* keep = gica.vidpool;
  gica.vidpool = nullptr;
  wl_dragstart(1, outline, ref, s);
  gica.vidpool = keep;
  EXPECT_EQ(s, 0);
  wl_dragend(1, ref, s, st);
  EXPECT_EQ(next_id(), id) << "the pool is unchanged";
}

TEST_F(WlPlace, TheToolLeavesTheEchoPoolAndStoreAsTheyWere) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  static int32_t id;
  id = next_id();
  static int32_t during;
  during = -1;
  pick_at(a, 1, 1);
  LDINPUT in;
  in.cls = 6;  // a function key ends the tool
  in.at_wait = [] {
    at_input();
    int32_t err = 0;
    pqstst(&id, &err, &during);
  };
  ev_ldpush(in);
  run(wl_move, 2);
  EXPECT_EQ(during, 2) << "the echo structure while the tool waits";
  int32_t err = 0, state = 0;
  pqstst(&id, &err, &state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(next_id(), id);
  // Without a free id the tool runs without an echo.
  BITMAP* keep = gica.vidpool;
  static BITMAP* none;
  none = nullptr;
  pick_at(a, 1, 1);
  position(3, 3);
  plain(5, 600005);
  gica.vidpool = none;
  run(wl_move, 2);
  gica.vidpool = keep;
  EXPECT_EQ(next_id(), id);
  EXPECT_EQ(line_starts(), (std::vector<std::pair<double, double>>{{3, 3}}));
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

}  // namespace

// The group tool of the markup editor: picks, polygons and boxes added to, removed from or
// toggled in the group by the edit kind, all and clear, the messages of an empty region and a
// short memory, and a picture of a highlighted group.
#include "tasks/markup/wlgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "base/arena.h"
#include "display/dpelem.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "support/golden.h"
#include "support/model_checker.h"
#include "tasks/markup/wlmodes.h"
#include "wl_edit.h"

namespace {

class WlGroup : public WlEdit {
 protected:
  std::set<int32_t> group_offsets() {
    std::set<int32_t> s;
    for (const ELEM_REF& e : entries(wl_queue.groupitem)) s.insert(e.off);
    return s;
  }
};

enum Input { kPickA, kPickB, kPolygon, kBox };

// A, B and C inside the region 0..10, D outside; the group holds A (highlighted) at the
// start. The region selects A, B and C, a pick one element.
TEST_F(WlGroup, EditKindsOverPicksPolygonsAndBoxes) {
  for (int32_t kind = 1; kind <= 3; ++kind) {
    for (Input input : {kPickA, kPickB, kPolygon, kBox}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " input " << input);
      const ELEM_REF a = pline({1, 1, 2, 2});
      const ELEM_REF b = box_fill(2, 4, 3, 5);
      const ELEM_REF c = text_at(4, 1);
      const ELEM_REF d = pline({20, 20, 30, 30});
      const int32_t group = wl_queue.groupitem;
      add_to(group, a);
      el_setattrs_tree(2, a);
      wl_opts.grpkind = kind;
      std::vector<ELEM_REF> sel;
      switch (input) {
        case kPickA:
          pick(a);
          sel = {a};
          break;
        case kPickB:
          pick(b);
          sel = {b};
          break;
        case kPolygon:
          position(0, 0);
          position(10, 0);
          position(0, 10);
          pick_marker();
          sel = {a, b, c};
          break;
        case kBox:
          plain(4);
          position(0, 0);
          position(10, 10);
          sel = {a, b, c};
          break;
      }
      plain(5, 600005);
      run(wl_grpedit, 1);
      // What the group and the states should be.
      std::set<int32_t> want = {a.off};
      std::vector<std::pair<ELEM_REF, int32_t>> states = {{a, 2}, {b, 1}, {c, 1}, {d, 1}};
      for (const ELEM_REF& s : sel) {
        const bool was = want.count(s.off) != 0;
        int32_t now = 0;
        if (kind == 1) {
          want.insert(s.off);
          now = 2;
        } else if (kind == 2) {
          want.erase(s.off);
          now = 1;
        } else {
          if (was)
            want.erase(s.off);
          else
            want.insert(s.off);
          now = was ? 1 : 2;
        }
        for (auto& st : states)
          if (st.first.off == s.off) st.second = now;
      }
      EXPECT_EQ(group_offsets(), want);
      EXPECT_EQ(entries(group).size(), want.size()) << "nothing is in the group twice";
      for (const auto& st : states) EXPECT_EQ(el_getdisp(st.first), st.second) << st.first.off;
      EXPECT_TRUE(of_type(WL_MARKUP, 1).empty()) << "no marker left";
      EXPECT_EQ(of_type(WL_MARKUP, 21).size(), 2u) << "no temporary polygon left";
      EXPECT_EQ(md_check(WL_MARKUP), "");
      // A fresh model for the next row.
      int32_t st = 0;
      for (const ELEM_REF& e : {a, b, c, d}) el_delete(e, st);
      wl_select(group, st);
      wl_qfreeall(st);
      ev_ldclear();
      g_points.clear();
      g_next = 0;
    }
  }
}

// The workstation reports a pick on a box's picture as the box's fill element (type 2010),
// whose owner is the box, under the handle that names the markup model's page (page and
// slot, not slot 217 of the current page): the input wait hands the tool the box under the
// markup model's own handle, so that it joins the group once, whichever way it was chosen.
TEST_F(WlGroup, APickOnABoxPictureJoinsTheBox) {
  const ELEM_REF b = box_fill(2, 4, 3, 5);
  const std::vector<ELEM_REF> parts = of_type(WL_MARKUP, 2010);
  ASSERT_EQ(parts.size(), 1u);
  ELEM_REF owner{0, 0};
  ASSERT_NE(el_relfind(parts[0], owner), 0);
  ASSERT_EQ(owner.off, b.off) << "the fill element belongs to the box";
  const int32_t paged = (md_ctl.curpage << 8) | WL_MARKUP;
  ASSERT_NE(paged, WL_MARKUP);
  ASSERT_NE(md_same(paged, WL_MARKUP), 0);
  wl_opts.grpkind = 1;
  pick(ELEM_REF{paged, parts[0].off});
  plain(5, 600005);
  run(wl_grpedit, 1);
  std::vector<ELEM_REF> in = entries(wl_queue.groupitem);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].hdl, WL_MARKUP);
  EXPECT_EQ(in[0].off, b.off);
  EXPECT_EQ(el_getdisp(b), 2);
  // A box around it adds nothing: the box is in the group already.
  plain(4);
  position(0, 0);
  position(10, 10);
  plain(5, 600005);
  run(wl_grpedit, 1);
  in = entries(wl_queue.groupitem);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].off, b.off);
}

// Kind 3 on a selection of which part is in the group, worked out by hand.
TEST_F(WlGroup, ToggleSwapsThePartInTheGroupWithTheRest) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  const ELEM_REF b = pline({3, 3, 4, 4});
  const ELEM_REF c = pline({5, 5, 6, 6});
  const int32_t group = wl_queue.groupitem;
  add_to(group, a);
  add_to(group, c);
  el_setattrs_tree(2, a);
  el_setattrs_tree(2, c);
  wl_opts.grpkind = 3;
  plain(4);
  position(0, 0);
  position(4.5, 4.5);  // a and b
  plain(5, 600005);
  run(wl_grpedit, 1);
  EXPECT_EQ(group_offsets(), (std::set<int32_t>{b.off, c.off}));
  EXPECT_EQ(el_getdisp(a), 1);
  EXPECT_EQ(el_getdisp(b), 2);
  EXPECT_EQ(el_getdisp(c), 2);
}

TEST_F(WlGroup, AllAndClear) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  const ELEM_REF b = box_fill(3, 3, 4, 4);
  const ELEM_REF t = text_at(5, 5);
  const ELEM_REF hidden = pline({7, 7, 8, 8});
  el_setattrs(0, hidden);
  const ELEM_REF mine = drawing_line();
  plain(5, 600014, 4);  // every shown markup element
  plain(5, 600005);
  run(wl_grpedit, 1);
  EXPECT_EQ(group_offsets(), (std::set<int32_t>{a.off, b.off, t.off}));
  for (const ELEM_REF& e : {a, b, t}) EXPECT_EQ(el_getdisp(e), 2);
  EXPECT_EQ(el_getdisp(hidden), 0);
  md_select(1);
  EXPECT_EQ(el_getdisp(mine), 1) << "the drawing is not the markup";
  md_select(WL_MARKUP);
  plain(5, 600014, 5);  // clear: the former elements shown normally
  plain(6);
  run(wl_grpedit, 2);
  EXPECT_TRUE(group_offsets().empty());
  for (const ELEM_REF& e : {a, b, t}) EXPECT_EQ(el_getdisp(e), 1);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlGroup, ResetAndTheFieldsLeftBehind) {
  wl_opts.grpkind = 3;
  static int32_t field2 = 0;
  plain(5, 600013, 1);
  LDINPUT in;
  in.cls = 5;
  in.menu = 600005;
  in.at_wait = [] {
    at_input();
    field2 = wl_panel.field[1][2];
  };
  ev_ldpush(in);
  run(wl_grpedit, 1);
  EXPECT_EQ(wl_opts.grpkind, 1);
  EXPECT_EQ(field2, 1) << "field 2 shows the edit kind again";
  EXPECT_EQ(wl_panel.field[1][0], 0);
  EXPECT_EQ(wl_panel.field[3][0], 0);
  EXPECT_EQ(wl_panel.field[0][0], 600013) << "field 1 stays";
}

TEST_F(WlGroup, AnEmptyBoxAndAShortMemory) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  plain(4);
  position(50, 50);
  position(60, 60);
  plain(5, 600005);
  run(wl_grpedit, 1);
  ASSERT_FALSE(g_slot3.empty());
  EXPECT_EQ(g_slot3.back(), 600074);
  // The n-th allocation after the pick refused: the pick is ignored (no filter to test it
  // with) or its append fails (600071); the group never takes a partial pick.
  bool shown = false;
  static int n = 0;
  for (n = 0; n < 40 && !shown; ++n) {
    g_slot3.clear();
    LDINPUT in;
    in.cls = 1;
    in.pick = true;
    in.pickw[0] = a.hdl;
    in.pickw[1] = a.off;
    in.at_wait = [] {
      at_input();
      arena_fail_after(n);
    };
    ev_ldpush(in);
    in.pick = false;
    in.cls = 5;
    in.menu = 600005;
    in.at_wait = [] {
      arena_fail_after(-1);
      at_input();
    };
    ev_ldpush(in);
    run(wl_grpedit, 1);
    arena_fail_after(-1);
    shown = g_slot3.size() == 2 && g_slot3[1] == 600071;
    if (shown) {
      EXPECT_TRUE(group_offsets().empty());
      EXPECT_EQ(el_getdisp(a), 1);
    }
    int32_t st = 0;
    wl_select(wl_queue.groupitem, st);
    wl_qsetdisp(1, 1, st);
    wl_grpclear(st);
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlGroup, APickOfTheDrawingIsIgnored) {
  const ELEM_REF mine = drawing_line();
  pick(mine);
  plain(5, 600005);
  run(wl_grpedit, 1);
  EXPECT_TRUE(group_offsets().empty());
  md_select(1);
  EXPECT_EQ(el_getdisp(mine), 1);
  md_select(WL_MARKUP);
}

// Three elements, two of them in the group and highlighted.
TEST_F(WlGroup, PictureOfAHighlightedGroup) {
  const float view[6] = {12.0f, 0.0f, 5.0f, 3.0f, 12.0f, 9.0f};
  view_window(1, view);
  const ELEM_REF a = pline({1, 1, 4, 2, 6, 1});
  const ELEM_REF b = box_fill(7, 2, 9, 4);
  const ELEM_REF c = pline({1, 5, 5, 6});
  for (const ELEM_REF& e : {a, b, c}) {
    int32_t r = 0;
    dp_elem(5, 0, e, r);
  }
  plain(4);
  position(0, 0);
  position(10, 4.5);  // a and b
  plain(5, 600005);
  run(wl_grpedit, 1);
  EXPECT_EQ(group_offsets(), (std::set<int32_t>{a.off, b.off}));
  EXPECT_EQ(el_getdisp(c), 1);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "tasks", "wlgroup", 8, 40));
}

}  // namespace

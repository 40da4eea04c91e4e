// The erase tool of the markup editor: a pick, a box or the group hidden as a preview, the
// second button bringing it back, any other input deleting it; picks of the drawing under
// the markup ignored.
#include "tasks/markup/wlerase.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/attr.h"
#include "model/propblk.h"
#include "support/model_checker.h"
#include "tasks/markup/wlmodes.h"
#include "wl_edit.h"

namespace {

class WlErase : public WlEdit {};

// The display state of the watched element at each wait (-1 once it is gone).
ELEM_REF g_watch{0, 0};
std::vector<int32_t> g_disp;
void watch_at_input() {
  at_input();
  g_disp.push_back(el_reflive(g_watch) ? el_getdisp(g_watch) : -1);
}

void watched(LDINPUT in) {
  in.at_wait = watch_at_input;
  ev_ldpush(in);
}
void watched_pick(const ELEM_REF& e) {
  LDINPUT in;
  in.cls = 1;
  in.pick = true;
  in.pickw[0] = e.hdl;
  in.pickw[1] = e.off;
  watched(in);
}
void watched_plain(int32_t cls, int32_t menu = 0, int32_t item = 0) {
  LDINPUT in;
  in.cls = cls;
  in.menu = menu;
  in.item = item;
  watched(in);
}

TEST_F(WlErase, APickIsHiddenBroughtBackAndDeletedOnConfirm) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  const ELEM_REF b = box_fill(3, 3, 4, 4);
  g_watch = a;
  g_disp.clear();
  watched_pick(a);           // choose: a is hidden
  watched_plain(4);          // reject: a is back
  watched_pick(a);           // choose again
  watched_plain(5, 600005);  // the exit choice confirms: a is deleted
  run(wl_erase, 1);
  ASSERT_EQ(g_disp.size(), 4u);
  EXPECT_EQ(g_disp[0], 1);  // before the first pick
  EXPECT_EQ(g_disp[1], 0);  // hidden at the confirming wait
  EXPECT_EQ(g_disp[2], 1);  // shown again after the reject, nothing deleted
  EXPECT_EQ(g_disp[3], 0);
  EXPECT_FALSE(el_reflive(a));
  EXPECT_TRUE(el_reflive(b));
  EXPECT_EQ(el_getdisp(b), 1);
  EXPECT_EQ(g_slot3.size(), 4u);
  EXPECT_EQ(wl_panel.field[3][0], 0) << "field 4's entry is removed";
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlErase, ABoxOverThreeElementsWithOneHidden) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  const ELEM_REF f = box_fill(3, 3, 4, 4);
  const ELEM_REF hidden = text_at(5, 5);
  el_setattrs(0, hidden);
  const ELEM_REF out = pline({20, 20, 30, 30});
  position(0, 0);
  position(10, 10);
  plain(6);  // a function key confirms: the box's elements are deleted first
  run(wl_erase, 2);
  EXPECT_FALSE(el_reflive(a));
  EXPECT_FALSE(el_reflive(f));
  EXPECT_TRUE(el_reflive(hidden)) << "a hidden element is never selected";
  EXPECT_EQ(el_getdisp(hidden), 0);
  EXPECT_TRUE(el_reflive(out));
  EXPECT_EQ(el_getdisp(out), 1);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlErase, TheGroupAsTheSelection) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  const ELEM_REF b = pline({3, 3, 4, 4});
  const ELEM_REF c = pline({5, 5, 6, 6});
  const int32_t group = wl_queue.groupitem;
  for (const ELEM_REF& e : {a, b}) {
    add_to(group, e);
    el_setattrs_tree(2, e);
  }
  g_watch = a;
  g_disp.clear();
  watched_plain(4);  // the group is the selection
  watched_plain(4);  // rejected: the group as it was
  watched_plain(4);
  watched_plain(5, 600004, 1);  // another choice confirms the deletion and ends the tool
  run(wl_erase, 2);
  ASSERT_EQ(g_disp.size(), 4u);
  EXPECT_EQ(g_disp[1], 0);
  EXPECT_EQ(g_disp[2], 2) << "the reject gives back the highlight";
  EXPECT_FALSE(el_reflive(a));
  EXPECT_FALSE(el_reflive(b));
  EXPECT_TRUE(el_reflive(c));
  EXPECT_TRUE(entries(group).empty()) << "the confirmed deletion empties the group";
  // The first wait offered the group (600045); after the deletion nothing is offered.
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlErase, ARejectedGroupKeepsItsEntries) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  const int32_t group = wl_queue.groupitem;
  add_to(group, a);
  el_setattrs_tree(2, a);
  plain(4);
  plain(4);
  plain(5, 600005);  // choosing again: the exit choice ends the tool
  run(wl_erase, 1);
  EXPECT_TRUE(el_reflive(a));
  EXPECT_EQ(el_getdisp(a), 2);
  const std::vector<ELEM_REF> g = entries(group);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].off, a.off);
}

TEST_F(WlErase, ErasingTheFoundElementClearsIt) {
  const ELEM_REF a = pline({1, 1, 2, 2});
  const ELEM_REF b = pline({3, 3, 4, 4});
  wl_opts.found[0] = a.hdl;
  wl_opts.found[1] = a.off;
  pick(b);
  plain(5, 600005);
  run(wl_erase, 1);
  EXPECT_EQ(wl_opts.found[1], a.off) << "another element's deletion keeps it";
  pick(a);
  plain(5, 600005);
  run(wl_erase, 1);
  EXPECT_EQ(wl_opts.found[0], 0);
  EXPECT_EQ(wl_opts.found[1], 0);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlErase, APickOfTheDrawingUnderTheMarkupIsIgnored) {
  const ELEM_REF mine = drawing_line();
  const ELEM_REF a = pline({1, 1, 2, 2});
  pick(mine);        // ignored: still choosing
  pick(a);           // chosen
  pick(mine);        // confirms a's deletion; the drawing's line is not chosen
  plain(5, 600005);  // choosing again: the exit choice
  run(wl_erase, 1);
  EXPECT_FALSE(el_reflive(a));
  EXPECT_TRUE(el_reflive(mine));
  md_select(1);
  EXPECT_EQ(el_getdisp(mine), 1);
  EXPECT_EQ(md_check(1), "");
  md_select(WL_MARKUP);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlErase, AnEmptyBoxShowsItsMessage) {
  pline({1, 1, 2, 2});
  position(50, 50);
  position(60, 60);
  plain(5, 600005);
  run(wl_erase, 1);
  ASSERT_GE(g_slot3.size(), 3u);
  EXPECT_EQ(g_slot3.back(), 600074);
}

}  // namespace

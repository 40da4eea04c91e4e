// The markup task's element references across a save and an open, run as a user runs the
// task: erased and grouped lines, a save through the file dialog, a new line drawn, the group
// taken by the second button; another markup file opened over a grouped one; the group's
// highlight after a save; and the move report of the writer followed by the queue's items
// and the find tool's element.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/io/mfwrite.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlmodel.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpline.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wltask.h"
#include "tavrin.h"
#include "winlib/winlib.h"
#include "wl_edit.h"
#include "wl_fixture.h"

namespace {

// The last point's y of each live polyline of the markup model: the tests draw each line to
// its own height, so the set tells which lines are there.
std::multiset<double> heights() {
  std::multiset<double> out;
  for (const ELEM_REF& e : of_type(WL_MARKUP, 21)) {
    const int32_t p = wl_plcount(e);
    if (p < 1) continue;
    double y = 0.0;
    el_getpts(e, 1, 2 * p, &y);
    out.insert(y);
  }
  return out;
}

// The live polyline of the markup model whose last point lies at height y, or none.
ELEM_REF at_height(double y) {
  for (const ELEM_REF& e : of_type(WL_MARKUP, 21)) {
    const int32_t p = wl_plcount(e);
    double v = 0.0;
    if (p >= 1) el_getpts(e, 1, 2 * p, &v);
    if (std::fabs(v - y) < 1e-9) return e;
  }
  return ELEM_REF{WL_MARKUP, 0};
}

// The elements of the group item's entries.
std::vector<ELEM_REF> grouped();

// What the waits saw: the prompt of slot 2, the group's size and the display states of the
// lines at heights 0 to 5 (-1 for a height with no line).
struct Seen {
  int32_t prompt;
  std::size_t group;
  std::vector<int32_t> states;
};
std::vector<Seen> g_seen;
void look() {
  at_input();
  Seen s{wl_panel.msg[1][0], grouped().size(), {}};
  for (int k = 0; k <= 5; ++k) {
    const ELEM_REF e = at_height(k);
    s.states.push_back(e.off != 0 ? el_getdisp(e) : -1);
  }
  g_seen.push_back(s);
}

class WlSave : public WlEdit {
 public:
  static std::vector<ELEM_REF> group_entries() { return entries(wl_queue.groupitem); }

 protected:
  TempDir dir;
  ELEM_REF line[6];

  void SetUp() override {
    WlEdit::SetUp();
    winlib_reset();
    g_seen.clear();
    // Six lines of the markup, line k at height k.
    for (int k = 0; k < 6; ++k) {
      const double xy[4] = {0.0, double(k), 5.0, double(k)};
      int32_t st = 0;
      wl_mkpline(2, xy, line[k], st);
      ASSERT_EQ(st, 0);
    }
    wl_set.arrowcopy = 0;
  }
  void TearDown() override {
    winlib_reset();
    WlEdit::TearDown();
  }
  // The inputs of the tools' scripts, each looking at the screen when its wait takes it.
  static void in(int32_t cls, int32_t menu = 0, int32_t item = 0) {
    plain(cls, menu, item);
    ev_ldscript.back().at_wait = look;
  }
  static void picked(const ELEM_REF& e) {
    pick(e);
    ev_ldscript.back().at_wait = look;
  }
  static void choice(int32_t menu, int32_t item) { in(5, menu, item); }
  static void fkey(int32_t k) {
    in(6);
    ev_ldscript.back().key = k;
  }
  // The markup task run from the user's drawing; every queued input is taken.
  static void task() {
    md_select(1);
    EngineFiber eng;
    eng.start([] { wl_task(); });
    EXPECT_TRUE(eng.done());
    EXPECT_TRUE(ev_ldscript.empty());
    md_select(WL_MARKUP);
  }
  // The user's steps from the task's first wait (a name for a new markup) to the edit
  // panel, erasing lines a and b, grouping c and d, and back to the main panel.
  void erase_and_group(int a, int b, int c, int d) {
    choice(600017, 5);  // the edit panel
    choice(600004, 5);  // the erase tool
    picked(line[a]);    // a hidden
    picked(line[b]);    // a deleted (confirmed), b hidden
    choice(600004, 4);  // b deleted; the group tool
    picked(line[c]);
    picked(line[d]);
    choice(600005, 0);  // the group tool ends
    choice(600005, 0);  // the edit panel ends: the main panel waits for a name again
  }
};

// Two lines erased, two grouped, saved, a new line drawn, the group erased with the second
// button: exactly the grouped lines go, whatever the save's compaction moved.
TEST_F(WlSave, TheGroupErasedAfterASaveIsTheGroupThatWasMade) {
  erase_and_group(0, 1, 4, 5);
  winlib_queue_file_choice(0, dir / "notes.rvd");
  choice(600017, 3);  // save: never stored, so the file dialog of save as
  choice(600017, 5);  // the edit panel again
  choice(600004, 1);  // the draw tool
  choice(600007, 6);  // arrow lines
  position(0, 10);
  position(5, 10);
  choice(600004, 5);  // the line is made; the erase tool
  in(4);              // the second button: the group
  choice(600005, 0);  // confirmed; the tool and the edit panel end
  fkey(19);
  task();
  // The grouped lines 4 and 5 are gone with the erased 0 and 1; 2, 3 and the new line stay.
  EXPECT_EQ(heights(), (std::multiset<double>{2, 3, 10}));
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// A save keeps the group's highlight: its lines are still shown in state 2 at the next wait,
// and a toggle of one of them takes it out of the group and shows it plainly.
TEST_F(WlSave, TheGroupStaysHighlightedThroughASave) {
  erase_and_group(0, 1, 4, 5);  // waits 0 to 8
  winlib_queue_file_choice(0, dir / "notes.rvd");
  choice(600017, 3);  // 9: save as
  choice(600017, 5);  // 10: the wait after the save
  choice(600004, 4);  // 11: the group tool
  choice(600014, 3);  // 12: toggle; its wait names line 4 in the pick that follows, wherever
                      // the save put it
  ev_ldscript.back().at_wait = [] {
    look();
    const ELEM_REF e = at_height(4);
    ev_ldscript.front().pickw[0] = e.hdl;
    ev_ldscript.front().pickw[1] = e.off;
  };
  picked(ELEM_REF{0, 0});  // 13
  choice(600005, 0);       // 14: the wait after the toggle
  choice(600005, 0);
  fkey(19);
  task();
  ASSERT_GE(g_seen.size(), 15u);
  EXPECT_EQ(g_seen[10].group, 2u);
  EXPECT_EQ(g_seen[10].states, (std::vector<int32_t>{-1, -1, 1, 1, 2, 2}));
  EXPECT_EQ(g_seen[14].group, 1u);
  EXPECT_EQ(g_seen[14].states, (std::vector<int32_t>{-1, -1, 1, 1, 1, 2}));
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// Another markup file opened over a grouped markup: the group is empty, so the second button
// of the erase tool has nothing to take and no element of the opened file is deleted.
TEST_F(WlSave, OpeningAnotherMarkupFileEmptiesTheGroup) {
  // The file to open: these six lines as they are now.
  const std::string other = dir / "other.rvd";
  {
    int32_t flags = 0, h = WL_MARKUP, mode = 1, st = -1;
    wrmfil(&flags, &h, &mode, other.c_str(), &st);
    ASSERT_EQ(st, 0);
  }
  choice(600017, 5);  // 0: the edit panel
  choice(600004, 4);  // 1: the group tool
  picked(line[1]);    // 2
  picked(line[2]);    // 3
  choice(600005, 0);  // 4
  choice(600005, 0);  // 5: back at the main panel
  winlib_queue_file_choice(0, other);
  choice(600017, 2);  // 6: open
  choice(600017, 5);  // 7: the wait after the open
  choice(600004, 5);  // 8: the erase tool
  choice(600005, 0);  // 9: the erase tool's first wait
  fkey(19);
  task();
  ASSERT_GE(g_seen.size(), 10u);
  EXPECT_EQ(g_seen[6].group, 2u) << "grouped before the open";
  EXPECT_EQ(g_seen[7].group, 0u) << "the wait after the open";
  EXPECT_EQ(g_seen[9].prompt, 600041) << "the erase tool offers no group";
  EXPECT_EQ(g_seen[9].states, (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(heights(), (std::multiset<double>{0, 1, 2, 3, 4, 5}));
}

// The routine itself: a successful open empties the group item; a failed one keeps it, the
// markup model that came back being the one it names.
TEST_F(WlSave, OpenEmptiesTheGroupOnlyWhenItSucceeds) {
  const std::string other = dir / "other.rvd";
  int32_t flags = 0, h = WL_MARKUP, mode = 1, st = -1;
  wrmfil(&flags, &h, &mode, other.c_str(), &st);
  ASSERT_EQ(st, 0);
  add_to(wl_queue.groupitem, line[3]);
  ASSERT_EQ(grouped().size(), 1u);
  static int32_t s;
  auto open = [] {
    EngineFiber eng;
    eng.start([] {
      int32_t c = 0, a = 0, b = 0, d = 0, e = 0;
      wl_open(c, a, b, d, e, s);
    });
    EXPECT_TRUE(eng.done());
  };
  winlib_queue_file_choice(0, dir / "missing.rvd");
  open();
  EXPECT_NE(s, 0);
  EXPECT_EQ(grouped().size(), 1u) << "a failed open keeps the markup and its group";
  winlib_queue_file_choice(0, other);
  open();
  EXPECT_EQ(s, 0);
  EXPECT_TRUE(grouped().empty());
}

// The writer's move report, followed: the items name the moved elements at their new places
// and drop the elements the clean-up deleted, the index finds them there, and the find tool's
// element moves with its element.
TEST_F(WlSave, TheQueueFollowsTheWritersMoves) {
  int32_t st = 0;
  const int32_t g = wl_queue.groupitem;
  const int32_t s = wlt::add();  // a second item holding the same lines in another order
  // Two lines deleted as an erase does: the compaction moves the lines after them.
  el_delete(line[0], st);
  el_delete(line[1], st);
  for (int k : {4, 5, 2}) add_to(g, line[k]);
  for (int k : {5, 2, 4}) add_to(s, line[k]);
  wl_opts.found[0] = line[5].hdl;
  wl_opts.found[1] = line[5].off;
  const std::string p = dir / "moved.rvd";
  int32_t flags = 0, h = WL_MARKUP, mode = 1;
  wrmfil(&flags, &h, &mode, p.c_str(), &st);
  ASSERT_EQ(st, 0);
  // Something moved: line 5 is not where it was.
  const ELEM_REF l5 = at_height(5), l4 = at_height(4), l2 = at_height(2);
  ASSERT_NE(l5.off, line[5].off);
  auto elems = [](int32_t item) {
    std::vector<int32_t> out;
    for (const ELEM_REF& e : entries(item)) out.push_back(e.off);
    return out;
  };
  EXPECT_EQ(elems(g), (std::vector<int32_t>{l4.off, l5.off, l2.off}));
  EXPECT_EQ(elems(s), (std::vector<int32_t>{l5.off, l2.off, l4.off}));
  // The index finds each entry by its new words, none by the old ones that name nothing.
  wl_select(g, st);
  for (const ELEM_REF& e : {l4, l5, l2}) {
    int32_t w[2] = {e.hdl, e.off};
    wl_qfind(w, st);
    EXPECT_EQ(st, 0) << e.off;
  }
  EXPECT_EQ(wl_opts.found[0], WL_MARKUP);
  EXPECT_EQ(wl_opts.found[1], l5.off);
}

// The rule of the move report on an item: an entry of a moved element names its new place;
// one whose slot took a moved element, or whose element is not live, leaves the item (the
// current entry moving on); the others stay as they are, in their order.
TEST_F(WlSave, MovedEntriesFollowAndGoneOnesLeave) {
  int32_t st = 0;
  const int32_t g = wl_queue.groupitem;
  el_delete(line[2], st);  // its slot free: the element is not live
  for (int k : {5, 1, 2, 3}) add_to(g, line[k]);
  wl_select(g, st);
  // The entry of line 1 is current.
  wl_qseek(2, st);
  ASSERT_EQ(st, 0);
  // A report that line 5 went to line 1's slot (line 1 was gone before it).
  int32_t olds[1] = {line[5].off}, news[1] = {line[1].off};
  wl_qmoved(WL_MARKUP, 1, olds, news);
  int32_t words[2] = {0, 0}, pos = 0;
  wl_qgetpos(words, pos, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(words[1], line[3].off) << "the current entry moved on past the gone ones";
  const std::vector<ELEM_REF> left = entries(g);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].off, line[1].off) << "line 5 at its new place";
  EXPECT_EQ(left[1].off, line[3].off) << "line 3 untouched";
  // The index finds the moved entry by its new words only.
  int32_t now[2] = {WL_MARKUP, line[1].off}, old[2] = {WL_MARKUP, line[5].off};
  wl_qfind(now, st);
  EXPECT_EQ(st, 0);
  wl_qfind(old, st);
  EXPECT_EQ(st, 4);
  // A report for another model changes nothing.
  wl_qmoved(1, 1, news, olds);
  EXPECT_EQ(entries(g).size(), 2u);
}

std::vector<ELEM_REF> grouped() {
  return WlSave::group_entries();
}

}  // namespace

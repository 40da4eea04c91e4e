// Display states and redrawing of the view display services: vw_redisp by mode and
// selection, vw_elwalk over member lists, vw_redispcfg over the configuration's windows,
// vw_restore after a fit to the chosen elements, and the second auxiliary context of
// vw_ctxopen and vw_ctxclose.
#include "tasks/vwdisp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/words.h"
#include "display/dpelem.h"
#include "display/mdlwin_fixture.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "model/sellist.h"
#include "modelfile/mfmkraw.h"
#include "session/fkbox.h"
#include "tasks/view/vwctx.h"

namespace {

using Log = std::vector<std::pair<int32_t, int32_t>>;

class VwRedisp : public MdlWin {
 protected:
  int32_t w = 0;
  // Shown line, hidden point, a shown group with a shown and a hidden member, a shown
  // symbol instance, a shown temporary element (element kind 6).
  ELEM_REF line{0, 0}, point{0, 0}, group{0, 0}, m1{0, 0}, m2{0, 0}, sym{0, 0}, temp{0, 0};

  void SetUp() override {
    MdlWin::SetUp();
    // The display context takes the kinds of every element built here but the temporary
    // (kind 6): points 1, lines 2, symbols 4, texts 13, groups 15.
    const int32_t kinds[6] = {1, 2, 4, 13, 15, 0};
    int32_t st = 0;
    ctx_setaux1(kinds, ctx_scopeword(0), 0, -99, st);
    ASSERT_EQ(st, 0);
    line = add(2, 0, {0.0, 1.0, 0.0, 0.0, 10.0});
    point = add(1, 0, {3.0, 4.0});
    group = add(3018, 1, {});
    m1 = member(2);
    m2 = member(1);
    sym = add(2001, 0, {0, 0, 1, 0, 1, 0});
    const int32_t types[2] = {1, 0};
    el_mkraw(-1, types, 2, nullptr, ELEM_REF{0, 0}, temp, st);
    ASSERT_EQ(st, 0);
    w = view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 5.0f, 0.0f, 20.0f, 15.0f);
    show({w});
    for (const ELEM_REF& e : {line, group, m1, sym, temp}) set(e, 1);
    for (const ELEM_REF& e : {point, m2}) set(e, 0);
    // The configuration of one session window, under key box 1.
    fkb_tab.cur = 1;
    fkb_tab.box[0].id = 1;
    phstat.ses_nslots = 1;
    phstat.ses_slot[0][0] = w;
    wm_droppending();
    dp_elemlog.clear();
  }
  void TearDown() override {
    fkb_tab.cur = 0;
    fkb_tab.box[0].id = 0;
    phstat.ses_nslots = 0;
    phstat.ses_slot[0][0] = 0;
    sel_clear();
    MdlWin::TearDown();
  }
  // A group member outside every view list.
  ELEM_REF member(int32_t type) {
    int32_t d[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    int32_t idx = 0, st = 0;
    ELEM_REF r{0, 0};
    el_create(d, 4, r, idx, st);
    EXPECT_EQ(st, 0);
    el_addmember(group, -1, r, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  static void set(const ELEM_REF& e, uint32_t d) {
    int32_t* h = el_hdrw(e);
    h[0] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[0]), 24, 3, d));
  }
  // The requests queued: the erase and the draw of the window's model record, merged
  // into one erase-and-redraw request (code 3).
  bool whole_window_redraw() const {
    const std::vector<std::string> q = pending();
    return q.size() == 1 && q[0] == std::to_string(w) + " " + std::to_string(key) + " 3";
  }
  static bool alive(const ELEM_REF& e) { return el_hdrc(e) != nullptr && el_gettype(e) != 0; }
  // States of line, point, group, m1, m2, sym, temp as digits ("x" for a deleted one).
  std::string states() const {
    std::string s;
    for (const ELEM_REF& e : {line, point, group, m1, m2, sym, temp})
      s += alive(e) ? static_cast<char>('0' + el_getdisp(e)) : 'x';
    return s;
  }
};

// Each mode with each selection: the states afterwards, the erase (1) and draw (0) calls
// of the display driver by selection kind, no request queued; the context stacks and the
// change-suppress counter are back as they were after every row. The chosen-element list
// holds the line and the point; the one element is the group.
TEST_F(VwRedisp, ModesBySelection) {
  struct Row {
    int32_t mode, word;
    const char* states;  // line point group m1 m2 sym temp
    Log log;
  };
  const int32_t E = 99;  // stands for the group's own reference
  const Row rows[] = {
      // Modes 0 and 9 change nothing and push nothing.
      {0, 0, "1011011", {}},
      {0, E, "1011011", {}},
      {9, -2, "1011011", {}},
      {9, E, "1011011", {}},
      // Mode 1 shows: the hidden point of the list; already shown elements draw nothing.
      {1, -2, "1111011", {{4, 1}, {4, 0}}},
      {1, E, "1011011", {}},
      {1, 0, "1111011", {{3, 1}, {3, 0}}},
      {1, -3, "1111011", {{1, 1}, {1, 0}}},
      {1, -1, "1011011", {}},
      // Mode 2 hides after erasing; the group's members go with it.
      {2, -2, "0011011", {{4, 1}}},
      {2, E, "1000011", {{5, 1}}},
      {2, 0, "0000001", {{3, 1}}},
      {2, -3, "0000001", {{1, 1}}},
      {2, -1, "1011010", {{1, 1}}},
      // Mode 3 erases and deletes the first element only.
      {3, -2, "x011011", {{4, 1}}},
      {3, E, "10xxx11", {{5, 1}}},  // with its members
      {3, -1, "101101x", {{1, 1}}},
      // Mode 4 highlights the elements and what they refer to.
      {4, -2, "2211011", {{4, 1}, {4, 0}}},
      {4, E, "1022211", {{5, 1}, {5, 0}}},
      {4, -1, "1011012", {{1, 1}, {1, 0}}},
      // Mode 5 highlights through the member walk: hidden elements stay hidden.
      {5, -2, "2011011", {{4, 1}, {4, 0}}},
      {5, E, "1022011", {{5, 1}, {5, 0}}},
      {5, 0, "2022021", {{3, 1}, {3, 0}}},
      // Mode 6 shows through the member walk: nothing hidden is shown, but a hidden element
      // counts as a change and the selection is redrawn.
      {6, -2, "1011011", {{4, 1}, {4, 0}}},
      {6, E, "1011011", {}},
      // Mode 7 gives state 3.
      {7, -2, "3311011", {{4, 1}, {4, 0}}},
      {7, E, "1033311", {{5, 1}, {5, 0}}},
      // Mode 8 changes nothing and always redraws.
      {8, -2, "1011011", {{4, 1}, {4, 0}}},
      {8, E, "1011011", {{5, 1}, {5, 0}}},
      {8, -1, "1011011", {{1, 1}, {1, 0}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " word " + std::to_string(r.word));
    // A fresh fixture for each row.
    TearDown();
    SetUp();
    int32_t st = 0;
    sel_addnew(line, st);
    sel_addnew(point, st);
    ASSERT_EQ(st, 0);
    const int32_t depth = ctx_stack.top, aux = ctx_dispstack.top;
    const int32_t suppress = md_ctl.suppress;
    const ELEM_REF ref = r.word == E ? group : ELEM_REF{0, r.word};
    vw_redisp(r.mode, ref);
    EXPECT_EQ(states(), r.states);
    EXPECT_EQ(dp_elemlog, r.log);
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(ctx_stack.top, depth);
    EXPECT_EQ(ctx_dispstack.top, aux);
    EXPECT_EQ(md_ctl.suppress, suppress);
  }
}

// Element by element below 76 elements and below 16 of types 2001 and 2002; at either
// count every window of the configuration is erased and drawn instead.
TEST_F(VwRedisp, CutOverToTheConfiguration) {
  struct Row {
    int32_t points, symbols;
    bool whole;
  };
  const Row rows[] = {{75, 0, false}, {76, 0, true}, {0, 15, false}, {0, 16, true},
                      {60, 15, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.points) + " points, " + std::to_string(r.symbols) + " symbols");
    TearDown();
    SetUp();
    int32_t st = 0;
    for (int32_t k = 0; k < r.points + r.symbols; ++k) {
      const ELEM_REF e = k < r.points ? add(1, 0, {1.0 * k, 2.0}) : add(2001, 0, {0, 0, 1, 0, 1, 0});
      set(e, 0);
      sel_addnew(e, st);
      ASSERT_EQ(st, 0);
    }
    wm_droppending();
    dp_elemlog.clear();
    // The display driver's calls are logged; with the display off they draw nothing.
    dspstat.disp_off = 1;
    vw_redisp(1, ELEM_REF{0, -2});
    dspstat.disp_off = 0;
    if (r.whole) {
      EXPECT_EQ(dp_elemlog, Log{});
      EXPECT_TRUE(whole_window_redraw());
    } else {
      EXPECT_EQ(dp_elemlog, (Log{{4, 1}, {4, 0}}));
      EXPECT_TRUE(pending().empty());
    }
  }
}

TEST_F(VwRedisp, ConfigurationRedrawNeedsTheSetUpFlag) {
  vw_redispcfg();
  EXPECT_TRUE(whole_window_redraw());
  wm_droppending();
  // Key box 2 (and no box) leave the window count at 0: nothing is queued.
  for (int32_t box : {2, 0}) {
    fkb_tab.box[0].id = box;
    vw_redispcfg();
    EXPECT_TRUE(pending().empty()) << box;
  }
}

TEST_F(VwRedisp, ElementWalk) {
  int32_t st = -1;
  // Only states 1 and 2 are handled.
  for (int32_t s : {0, 3, 7}) {
    vw_elwalk(s, group, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(states(), "1011011");
  }
  // The group and its shown member take the state; the hidden member keeps 0.
  vw_elwalk(2, group, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(states(), "1022011");
  // Already in the state: nothing changed.
  vw_elwalk(2, group, st);
  EXPECT_EQ(st, 1);
  // A hidden group keeps its state, and so do its members.
  set(group, 0);
  vw_elwalk(1, group, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(states(), "1002011");
}

TEST_F(VwRedisp, ElementWalkEndsOnACyclicMemberGraph) {
  // Two groups that hold each other, and the first holds itself.
  const ELEM_REF g2 = add(3018, 1, {});
  int32_t st = 0;
  el_addmember(group, -1, g2, st);
  ASSERT_EQ(st, 0);
  el_addmember(g2, -1, group, st);
  ASSERT_EQ(st, 0);
  el_addmember(group, -1, group, st);
  ASSERT_EQ(st, 0);
  set(g2, 1);
  // A held state (header bit 27) leaves the state unchanged, so only the visited set ends
  // the walk.
  for (const ELEM_REF& e : {group, g2}) el_hdrw(e)[0] |= 1 << 27;
  vw_elwalk(2, group, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getdisp(m1), 2);
  for (const ELEM_REF& e : {group, g2}) el_hdrw(e)[0] &= ~(1 << 27);
  set(m1, 1);
  vw_elwalk(2, group, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getdisp(group), 2);
  EXPECT_EQ(el_getdisp(g2), 2);
  EXPECT_EQ(el_getdisp(m1), 2);
}

// After a fit to the chosen elements: the fit took the highlight from the highlighted
// elements outside the chosen ones and queued every highlighted element; restoring gives
// the queued elements their highlight back and empties the queue. Mode 2 sets the chosen
// elements that were not queued to normal; mode 1 shows the chosen elements again.
TEST_F(VwRedisp, RestoreAfterAFitToTheChosenElements) {
  phstat.ses_curwdo = w;
  // a: highlighted, not chosen; b: highlighted and chosen; c: shown and chosen.
  const ELEM_REF a = line, b = group, c = sym;
  for (int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    TearDown();
    SetUp();
    phstat.ses_curwdo = w;
    int32_t st = 0;
    sel_addnew(b, st);
    sel_addnew(c, st);
    set(a, 2);
    set(b, 2);
    wm_fitall(2);
    ASSERT_NE(wm_picklist.head, nullptr);
    EXPECT_EQ(el_getdisp(a), 1) << "the fit took its highlight";
    EXPECT_EQ(el_getdisp(b), 2);
    vw_restore(mode);
    EXPECT_EQ(wm_picklist.head, nullptr);
    EXPECT_EQ(el_getdisp(a), 2);
    EXPECT_EQ(el_getdisp(b), 2);
    EXPECT_EQ(el_getdisp(c), 1);
    EXPECT_EQ(el_getdisp(point), 0) << "a hidden element outside the fit stays hidden";
  }
  // An empty queue: mode 2 sets every chosen element to normal.
  set(b, 2);
  set(c, 2);
  vw_restore(2);
  EXPECT_EQ(wm_picklist.head, nullptr);
  EXPECT_EQ(el_getdisp(b), 1);
  EXPECT_EQ(el_getdisp(c), 1);
  // Another mode changes nothing.
  set(b, 2);
  vw_restore(3);
  EXPECT_EQ(el_getdisp(b), 2);
  phstat.ses_curwdo = 0;
}

// The second auxiliary context of the view and window tasks: pushed and set over the
// kinds (expanded into the kinds of elements they stand for), popped again; popping an
// empty stack gives 1.
TEST_F(VwRedisp, ContextOpenAndClose) {
  int32_t st = -1;
  while (ctx_pickstack.top > 0) vw_ctxclose(st);
  const CTX_AUX before = ctx_pickc;
  const int32_t six[7] = {1, 2, 3, 4, 5, 6, 0}, four[5] = {1, 2, 3, 4, 0};
  vw_ctxopen(six, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ctx_pickstack.top, 1);
  const CTX_AUX opened = ctx_pickc;
  EXPECT_NE(std::memcmp(opened.w, before.w, sizeof before.w), 0);
  // A shorter list sets other words.
  vw_ctxopen(four, st);
  EXPECT_EQ(ctx_pickstack.top, 2);
  EXPECT_NE(std::memcmp(ctx_pickc.w, opened.w, sizeof opened.w), 0);
  vw_ctxclose(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::memcmp(ctx_pickc.w, opened.w, sizeof opened.w), 0) << "the first list is back";
  vw_ctxclose(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ctx_pickstack.top, 0);
  EXPECT_EQ(std::memcmp(ctx_pickc.w, before.w, sizeof before.w), 0);
  vw_ctxclose(st);
  EXPECT_EQ(st, 1) << "an empty stack";
  EXPECT_EQ(std::memcmp(ctx_pickc.w, before.w, sizeof before.w), 0);
}

}  // namespace

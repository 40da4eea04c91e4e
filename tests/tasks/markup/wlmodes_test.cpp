// The markup task's modes, settings, colours and text sizes on a started session, and its
// display hook on model event 7 over windows of the window manager.
#include "tasks/markup/wlmodes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/arena.h"
#include "base/packword.h"
#include "datatran/common/dtcom.h"
#include "display/screen/dpchart.h"
#include "display/screen/dpcpanel.h"
#include "display/mdlwin_fixture.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "session/evrec.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlqueue.h"
#include "wl_session.h"

namespace {

int32_t fword(float f) {
  int32_t w = 0;
  std::memcpy(&w, &f, sizeof w);
  return w;
}
float wfloat(int32_t w) {
  float f = 0;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

// The default and current text parameter blocks with a text height of h.
void text_height(float h) {
  int32_t blk[DT_PARMWORDS] = {};
  blk[0] = fword(h);
  blk[1] = fword(2 * h);
  blk[2] = fword(0.5f * h);
  blk[3] = fword(0.25f * h);
  blk[12] = 0;
  dt_parmblk(3, blk);
  dt_parmblk(0, blk);
}

bool hooked(int32_t event, MD_HOOKFN fn) {
  if (md_hooks.chains == nullptr || event >= md_hooks.count) return false;
  for (const MD_HOOKNODE* n = md_hooks.chains[event]; n != nullptr; n = n->next)
    if (n->fn == fn) return true;
  return false;
}

class WlModes : public WlSession {
 protected:
  void SetUp() override {
    WlSession::SetUp();
    ASSERT_EQ(tm_newmodel(WL_MARKUP), WL_MARKUP);
    md_select(1);
    CP_NCOLR = 16;
    text_height(2.0f);
  }
  void TearDown() override {
    arena_fail_after(-1);
    WlSession::TearDown();
  }
  // A colour table in the current model's attribute control element: n colours, colour i
  // grey (i, i, i) except those given.
  static void colours(int32_t n, const std::vector<std::pair<int32_t, std::array<float, 3>>>& c) {
    colrtab.role[13] = n;
    for (int32_t i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) colrtab.table[i][k] = static_cast<float>(i) / 200.0f;
    for (const auto& [i, rgb] : c)
      for (int k = 0; k < 3; ++k) colrtab.table[i - 1][k] = rgb[k];
    int32_t w[4], state = 0, st = -1;
    at_ctlrec(1, 0, w, state, st);
    if (st == 2) at_ctlrec(2, 0, w, state, st);
    ASSERT_EQ(st, 0);
  }
};

TEST_F(WlModes, StartUpInstallsTheHookWithPhaseZeroAndNoMarkup) {
  EXPECT_TRUE(hooked(7, wl_disphook));
  EXPECT_EQ(wl_state.phase, 0);
  EXPECT_EQ(wl_state.loaded, 0);
  EXPECT_EQ(wl_state.shown, 0);
  // Entering mode 2 again keeps one registration.
  int32_t st = -1;
  wl_entermode(2, st);
  EXPECT_EQ(st, 0);
  int32_t n = 0;
  for (const MD_HOOKNODE* h = md_hooks.chains[7]; h != nullptr; h = h->next)
    n += h->fn == wl_disphook;
  EXPECT_EQ(n, 1);
}

TEST_F(WlModes, ModesAsOneTable) {
  struct Case {
    bool enter;
    int32_t n, status;
  };
  const Case cases[] = {{true, 0, 4},  {true, 9, 4},  {true, -1, 4}, {false, 0, 5}, {false, 6, 5},
                        {false, 7, 5}, {false, 8, 5}, {true, 1, 0},  {false, 1, 0}, {true, 8, 0},
                        {true, 7, 0},  {true, 5, 0},  {false, 4, 0}, {false, 2, 0}, {true, 2, 0}};
  for (const Case& c : cases) {
    int32_t st = -1;
    if (c.enter)
      wl_entermode(c.n, st);
    else
      wl_leavemode(c.n, st);
    EXPECT_EQ(st, c.status) << (c.enter ? "enter " : "leave ") << c.n;
  }
}

TEST_F(WlModes, SetUpPhases) {
  int32_t st = -1;
  EXPECT_EQ(wl_state.phase, 0);
  wl_entermode(3, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(wl_state.phase, 2);
  wl_leavemode(2, st);
  EXPECT_EQ(wl_state.phase, 1) << "the next run enters mode 4";
  wl_entermode(4, st);
  EXPECT_EQ(wl_state.phase, 2);
  // The first-run values.
  EXPECT_EQ(wl_opts.action, 1);
  EXPECT_EQ(wl_opts.shape, 5);
  EXPECT_EQ(wl_opts.chgtool, 2);
  EXPECT_EQ(wl_opts.findkinds[1], 1);
  EXPECT_EQ(wl_opts.finddir, 1);
  EXPECT_EQ(wl_opts.mwswitch, 1);
  EXPECT_EQ(wl_opts.styleswitch, 1);
  EXPECT_EQ(wl_opts.arrowswitch, 1);
  EXPECT_EQ(wl_opts.smallsel, 1);
  EXPECT_EQ(wl_opts.largesel, 0);
  EXPECT_EQ(wl_set.textblk[12], 150);
  EXPECT_FLOAT_EQ(wl_set.small, 2.0f);
  EXPECT_FLOAT_EQ(wl_set.large, 3.0f);
  EXPECT_EQ(wl_set.fillreal[0], static_cast<double>(0.1f));
  EXPECT_EQ(wl_set.fillint[3], 1);
}

TEST_F(WlModes, EnteringSixAndLeavingThreeRestoresTheUserEnvironment) {
  colours(16, {{5, {1.0f, 0.0f, 0.0f}}});
  int32_t st = -1;
  wl_entermode(3, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(wl_set.colour, 5) << "red is the markup colour";
  at_setcolor(3);
  at_setwidth(2);
  at_setfont(4);
  CP_CURCLR = 3;
  CP_PAGE = 1;
  CP_SIDE = 1;
  wl_set.cbar.page = 2;
  int32_t blk[DT_PARMWORDS];
  dt_parmblk(2, blk);
  blk[5] = 77;  // the user's own current block
  dt_parmblk(0, blk);
  wl_entermode(6, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(md_curhdl(), WL_MARKUP);
  EXPECT_EQ(at_getcolor(), 5);
  EXPECT_EQ(CP_CURCLR, 5);
  EXPECT_EQ(CP_PAGE, 2);
  EXPECT_EQ(at_getwidth(), 0);
  EXPECT_EQ(at_getfont(), 0);
  dt_parmblk(2, blk);
  EXPECT_EQ(blk[12], 150) << "the task's block is current";
  int32_t g = 0, p = 0;
  wl_groupitem(g);
  wl_pickitem(p);
  EXPECT_GT(g, 0);
  EXPECT_GT(p, 0);
  // The markup colour changes during the task.
  wl_setcolor(7, st);
  EXPECT_EQ(st, 0);
  wl_leavemode(3, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(md_curhdl(), 1);
  EXPECT_EQ(at_getcolor(), 3);
  EXPECT_EQ(CP_CURCLR, 3);
  EXPECT_EQ(CP_PAGE, 1);
  EXPECT_EQ(CP_SIDE, 1);
  EXPECT_EQ(at_getwidth(), 2);
  EXPECT_EQ(at_getfont(), 4);
  // The current block is the default block saved at entry, not the user's own.
  dt_parmblk(2, blk);
  EXPECT_EQ(blk[5], 0);
  wl_groupitem(g);
  EXPECT_EQ(g, 0);
  // The next run takes the colour of the last one.
  wl_entermode(6, st);
  EXPECT_EQ(at_getcolor(), 7);
  EXPECT_EQ(CP_PAGE, 2);
  wl_leavemode(3, st);
}

TEST_F(WlModes, EnteringSixWithoutMemoryForItsItemsGives4) {
  int32_t st = -1;
  wl_entermode(3, st);
  ASSERT_EQ(st, 0);
  for (int k : {0, 1}) {
    SCOPED_TRACE(k);
    const int32_t items = wl_queue.anchor.len;
    arena_fail_after(k);
    wl_entermode(6, st);
    arena_fail_after(-1);
    EXPECT_EQ(st, 4);
    EXPECT_EQ(wl_queue.anchor.len, items) << "no item kept";
    md_select(1);
  }
}

TEST_F(WlModes, FindColourAsOneTable) {
  int32_t idx = -1, st = -1;
  // A model without an attribute control element.
  md_select(WL_MARKUP);
  wl_findcolor(100, 0, 0, 50, idx, st);
  EXPECT_EQ(st, 4);
  md_select(1);
  colours(16, {{9, {1.0f, 1.0f, 0.0f}}, {12, {1.0f, 0.0f, 0.0f}}});
  wl_findcolor(100, 0, 0, 50, idx, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(idx, 12);
  wl_findcolor(100, 100, 0, 50, idx, st);
  EXPECT_EQ(idx, 9);
  wl_findcolor(1, 2, 3, 50, idx, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(idx, 0);
  for (const auto& bad : std::vector<std::array<int32_t, 4>>{
           {101, 0, 0, 50}, {0, -1, 0, 50}, {0, 0, 200, 50}, {0, 0, 0, 101}}) {
    wl_findcolor(bad[0], bad[1], bad[2], bad[3], idx, st);
    EXPECT_EQ(st, 2);
  }
  // Counts beyond the data block, or more entries than the table holds: 4.
  int32_t anchor = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(anchor, ctl);
  int32_t w0 = 0;
  el_getwords(ctl, 1, 0, &w0);
  for (const auto& [t, n] : std::vector<std::pair<int32_t, int32_t>>{{200, 16}, {16, 17}}) {
    int32_t w = 0;
    ut_pack4(t, n, 0, 0, w);
    el_putwords(ctl, 1, 0, &w);
    wl_findcolor(100, 0, 0, 50, idx, st);
    EXPECT_EQ(st, 4) << t << " " << n;
  }
  el_putwords(ctl, 1, 0, &w0);
  wl_findcolor(100, 0, 0, 50, idx, st);
  EXPECT_EQ(st, 0);
}

TEST_F(WlModes, FirstRunColourFallsBackToYellowThenTheDisplayColour) {
  int32_t st = -1;
  colours(16, {{4, {1.0f, 1.0f, 0.0f}}});
  wl_entermode(3, st);
  EXPECT_EQ(wl_set.colour, 4);
  colours(16, {});
  CP_CURCLR = 6;
  wl_entermode(4, st);
  EXPECT_EQ(wl_set.colour, 6);
}

TEST_F(WlModes, SetColourRefusesColoursOutsideTheCount) {
  int32_t st = -1;
  wl_setcolor(3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(CP_CURCLR, 3);
  wl_setcolor(17, st);
  EXPECT_EQ(st, 1);
  wl_setcolor(-1, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(CP_CURCLR, 3);
  EXPECT_EQ(at_getcolor(), 3);
}

// A display that counted no user colours (none of the start-up steps counts them) holds the
// markup colour to the colour table's count, as the current colour itself is held: a keyed
// colour of the table is taken, one beyond it is refused.
TEST_F(WlModes, SetColourWithoutACountedDisplayTakesTheTablesColours) {
  CP_NCOLR = 0;
  int32_t table = 0, st = -1;
  at_curcolor(2, table, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(table, 5);
  wl_setcolor(5, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wl_set.colour, 5);
  EXPECT_EQ(CP_CURCLR, 5);
  EXPECT_EQ(at_getcolor(), 5);
  wl_setcolor(table, st);
  EXPECT_EQ(st, 0);
  wl_setcolor(table + 1, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(wl_set.colour, table);
}

TEST_F(WlModes, TextSizes) {
  int32_t st = -1;
  wl_entermode(3, st);
  ASSERT_EQ(st, 0);
  const auto current = [] {
    int32_t blk[DT_PARMWORDS];
    dt_parmblk(2, blk);
    return wfloat(blk[0]);
  };
  int32_t handled = 0;
  // SMALL while SMALL is selected gives LARGE; LARGE while LARGE gives SMALL.
  wl_sizechoice(5, 10600005, 1, 0, 0, handled);
  EXPECT_EQ(handled, 1);
  EXPECT_FLOAT_EQ(current(), 3.0f);
  EXPECT_EQ(wl_opts.largesel, 1);
  EXPECT_EQ(wl_opts.smallsel, 0);
  wl_sizechoice(5, 10600004, 1, 0, 0, handled);
  EXPECT_FLOAT_EQ(current(), 2.0f);
  EXPECT_EQ(wl_opts.smallsel, 1);
  wl_sizechoice(5, 10600005, 1, 0, 0, handled);
  EXPECT_FLOAT_EQ(current(), 3.0f);
  wl_sizechoice(5, 10600005, 1, 0, 0, handled);
  EXPECT_FLOAT_EQ(current(), 2.0f);
  EXPECT_EQ(wl_panel.msg[3][0], 600031);
  EXPECT_EQ(wl_panel.msg[3][1], 4) << "shown as a text";
  // The other words of the block scale with the height.
  int32_t blk[DT_PARMWORDS];
  dt_parmblk(2, blk);
  EXPECT_FLOAT_EQ(wfloat(blk[1]), 4.0f);
  // Other classes are not consumed.
  wl_sizechoice(2, 0, 0, 0, 0, handled);
  EXPECT_EQ(handled, 0);
  // A height of 0, negative or not finite is refused and changes nothing.
  for (float h : {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()}) {
    wl_setsize(h, st);
    EXPECT_EQ(st, 1);
  }
  EXPECT_FLOAT_EQ(current(), 2.0f);
  // A current height of 0 cannot be scaled: refused, nothing changes.
  text_height(0.0f);
  wl_setsize(2.5f, st);
  EXPECT_EQ(st, 1);
  dt_parmblk(2, blk);
  EXPECT_EQ(blk[0], 0);
  EXPECT_EQ(blk[1], 0);
  EXPECT_TRUE(std::isfinite(wfloat(blk[2])));
}

TEST_F(WlModes, KeyedSizes) {
  int32_t st = -1;
  wl_entermode(3, st);
  int32_t handled = 0;
  wl_sizechoice(5, 10600005, 1, 0, 0, handled);  // LARGE
  wl_keyin("2.0005");
  wl_sizechoice(3, 0, 0, 0, 0, handled);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(wl_opts.smallsel, 1) << "within 0.001 of SMALL";
  EXPECT_EQ(wl_opts.largesel, 0);
  EXPECT_EQ(wl_panel.msg[3][1], 4);
  wl_keyin("2.5");
  wl_sizechoice(3, 0, 0, 0, 0, handled);
  EXPECT_EQ(wl_opts.smallsel, 0);
  EXPECT_EQ(wl_panel.msg[3][1], 3) << "shown as a number";
  wl_keyin("0");
  wl_panelstart();
  wl_sizechoice(3, 0, 0, 0, 0, handled);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(wl_panel.msg[2][0], 600076);
}

// ---- The display hook over windows ----

std::vector<int32_t> walked;  // models walked for windows (event 3 after each walk)
void record_walk(const int32_t&, int32_t*, const int32_t&, int32_t* h, const int32_t&, int32_t*) {
  walked.push_back(h != nullptr ? h[0] : 0);
}

class WlHook : public MdlWin {
 protected:
  void SetUp() override {
    MdlWin::SetUp();
    wl_optstart();
    wl_qstart();
    int32_t st = -1;
    wl_qinit(st);
    add(2, 0, {0.0, 1.0, 0.0, 0.0, 10.0});
    ASSERT_EQ(tm_newmodel(WL_MARKUP), WL_MARKUP);
    md_select(1);
    w1 = view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 5.0f, 0.0f, 20.0f, 15.0f);
    w2 = view_window(0.5f, 0, 1.0f, 0.5f, 1.0f, 0.0f, 5.0f, 0.0f, 20.0f, 15.0f);
    md_hookadd(3, record_walk, st);
    ASSERT_EQ(st, 0);
    walked.clear();
    wl_state.loaded = 1;
    wl_state.shown = 1;
    wl_saved.model = 1;
  }
  void TearDown() override {
    int32_t st = 0;
    md_hookdel(3, record_walk, st);
    fkb_tab.cur = 0;
    fkb_tab.box[0].id = 0;
    MdlWin::TearDown();
  }
  void hook(std::vector<int32_t> ids) {
    int32_t args[3] = {1, 0, 0};
    wl_disphook(static_cast<int32_t>(ids.size()), ids.data(), 3, args, 0, nullptr);
  }
  int32_t w1 = 0, w2 = 0;
};

TEST_F(WlHook, AShownMarkupIsWalkedForTheWindows) {
  hook({w1, w2});
  EXPECT_EQ(walked, (std::vector<int32_t>{WL_MARKUP}));
  EXPECT_EQ(md_curhdl(), 1);
}

TEST_F(WlHook, NothingWhenHiddenNotLoadedSetUpFlagTwoOrASecondaryView) {
  wl_state.shown = 2;
  hook({w1});
  wl_state.shown = 1;
  wl_state.loaded = 0;
  hook({w1});
  wl_state.loaded = 1;
  fkb_tab.cur = 1;
  fkb_tab.box[0].id = 2;
  hook({w1});
  fkb_tab.box[0].id = 1;
  // A secondary view current (view kind 1).
  int32_t* rec = md_recptr(1);
  const int32_t aux = rec[MR_AUXVIEW];
  rec[MR_AUXVIEW] = rec[MR_MAINVIEW];
  hook({w1});
  rec[MR_AUXVIEW] = aux;
  EXPECT_TRUE(walked.empty());
  // With none of these the markup is walked.
  hook({w1});
  EXPECT_EQ(walked, (std::vector<int32_t>{WL_MARKUP}));
}

TEST_F(WlHook, WhileTheMarkupIsCurrentTheDrawingIsWalkedUnderIt) {
  md_select(WL_MARKUP);
  const int32_t depth = ctx_stack.top;
  hook({w1, w2});
  EXPECT_EQ(walked, (std::vector<int32_t>{1}));
  EXPECT_EQ(md_curhdl(), WL_MARKUP);
  EXPECT_EQ(ctx_stack.top, depth);
}

TEST_F(WlHook, AFailingWalkLeavesContextsBalancedAndTheMarkupCurrent) {
  md_select(WL_MARKUP);
  const int32_t depth = ctx_stack.top;
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    arena_fail_after(k);
    hook({w1, w2});
    arena_fail_after(-1);
    EXPECT_EQ(md_curhdl(), WL_MARKUP);
    EXPECT_EQ(ctx_stack.top, depth);
  }
  // A window that does not exist fails the walk as well.
  hook({9999});
  EXPECT_EQ(md_curhdl(), WL_MARKUP);
  EXPECT_EQ(ctx_stack.top, depth);
}

}  // namespace

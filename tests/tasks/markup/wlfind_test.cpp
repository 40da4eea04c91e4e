// The find tool of the markup editor: stepping through the kinds switched on with wrap-around,
// picks, the kinds and reset, the multi-window rule, and the zoom to an element.
#include "tasks/markup/wlfind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/units.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/attr.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/mkrec.h"
#include "model/root.h"
#include "support/model_checker.h"
#include "tasks/markup/wlmodes.h"
#include "tavrin.h"
#include "wl_edit.h"

namespace {

// The fixture's elements with their names, made in mixed order.
std::vector<std::pair<std::string, ELEM_REF>> g_named;
// At each wait: the name of the highlighted element ("-" none), slot 4 and the context depth.
std::vector<std::string> g_lit;
std::vector<int32_t> g_slot4, g_depth;

void find_at_input() {
  at_input();
  std::string lit = "-";
  for (const auto& [name, e] : g_named)
    if (el_getdisp(e) == 2) lit = lit == "-" ? name : lit + "+" + name;
  g_lit.push_back(lit);
  g_slot4.push_back(wl_panel.msg[3][0]);
  g_depth.push_back(ctx_stack.top);
}

class WlFind : public WlEdit {
 protected:
  void SetUp() override {
    WlEdit::SetUp();
    g_named.clear();
    g_lit.clear();
    g_slot4.clear();
    g_depth.clear();
    wl_opts.findkinds[0] = wl_opts.findkinds[1] = wl_opts.findkinds[2] = 1;
    wl_opts.finddir = 1;
    wl_opts.found[0] = wl_opts.found[1] = 0;
    wl_opts.mwswitch = 0;
    depth = ctx_stack.top;
  }
  void make_fixture() {
    g_named = {{"F1", box_fill(1, 1, 2, 2)}, {"T1", text_at(3, 1)}, {"P1", pline({5, 1, 6, 2})},
               {"F2", box_fill(1, 3, 2, 4)}, {"T2", text_at(3, 3)}, {"T3", text_at(3, 5)},
               {"F3", box_fill(1, 5, 2, 6)}, {"T4", text_at(3, 7)}, {"P2", pline({5, 3, 6, 4})}};
  }
  ELEM_REF named(const std::string& n) {
    for (const auto& [name, e] : g_named)
      if (name == n) return e;
    return ELEM_REF{0, 0};
  }
  static void step(int32_t v) {
    LDINPUT in;
    in.cls = 5;
    in.menu = 600012;
    in.item = v;
    in.at_wait = find_at_input;
    ev_ldpush(in);
  }
  static void choice(int32_t menu, int32_t item = 0) {
    LDINPUT in;
    in.cls = menu == 0 ? 6 : 5;
    in.menu = menu;
    in.item = item;
    in.at_wait = find_at_input;
    ev_ldpush(in);
  }
  std::string found_name() {
    for (const auto& [name, e] : g_named)
      if (e.hdl == wl_opts.found[0] && e.off == wl_opts.found[1]) return name;
    return wl_opts.found[1] == 0 ? "-" : "?";
  }
  int32_t depth = 0;
};

enum { kFirst = 1, kNext = 2, kPrevious = 3, kLast = 4 };

TEST_F(WlFind, StepsInContextOrderWithWrapAround) {
  make_fixture();
  const int32_t steps[] = {kFirst, kNext,  kNext,     kNext, kNext,     kNext,
                           kNext,  kNext,  kNext,     kNext, kPrevious, kPrevious,
                           kLast,  kFirst, kPrevious, kLast, kNext};
  for (int32_t v : steps) step(v);
  choice(600005);
  run(wl_find, 1);
  // g_lit[k] is what the wait before input k saw: [0] the start, then after each step.
  const std::vector<std::string> want = {"-",  "T1", "T2", "T3", "T4", "F1", "F2", "F3", "P1",
                                         "P2", "T1", "P2", "P1", "P2", "T1", "P2", "P2", "T1"};
  EXPECT_EQ(g_lit, want);
  for (int32_t d : g_depth) EXPECT_EQ(d, depth + 1) << "one context while the tool runs";
  EXPECT_EQ(ctx_stack.top, depth) << "none after it";
  EXPECT_EQ(found_name(), "T1");
  for (const auto& [name, e] : g_named) EXPECT_EQ(el_getdisp(e), 1) << name;
  EXPECT_EQ(wl_opts.finddir, 1);
  EXPECT_EQ(wl_panel.field[0][0], 0) << "the fields are removed";
}

TEST_F(WlFind, TheFoundElementIsKeptAndAKindSwitchedOffClearsIt) {
  make_fixture();
  step(kFirst);
  step(kLast);  // P2
  choice(600005);
  run(wl_find, 1);
  EXPECT_EQ(found_name(), "P2");
  // The next use starts on it: next wraps to the first.
  g_lit.clear();
  step(kNext);
  choice(600005);
  run(wl_find, 1);
  ASSERT_EQ(g_lit.size(), 2u);
  EXPECT_EQ(g_lit[0], "P2");
  EXPECT_EQ(g_lit[1], "T1");
  // Polylines off: a found polyline is cleared at the next start.
  wl_opts.found[0] = named("P1").hdl;
  wl_opts.found[1] = named("P1").off;
  wl_opts.findkinds[2] = 0;
  g_lit.clear();
  choice(600005);
  run(wl_find, 1);
  EXPECT_EQ(g_lit[0], "-");
  EXPECT_EQ(found_name(), "-");
  // A deleted found element is cleared too.
  const ELEM_REF t = named("T3");
  wl_opts.found[0] = t.hdl;
  wl_opts.found[1] = t.off;
  int32_t st = 0;
  el_delete(t, st);
  choice(600005);
  run(wl_find, 1);
  EXPECT_EQ(found_name(), "-");
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlFind, KindsResetAndTheMessages) {
  make_fixture();
  // No kind on: 600075 at the start and for a step.
  wl_opts.findkinds[0] = wl_opts.findkinds[1] = wl_opts.findkinds[2] = 0;
  step(kFirst);
  choice(600016, 1);  // area fills on
  step(kFirst);
  step(kNext);
  choice(600016, 1);  // off again
  choice(600016, 2);  // texts on
  step(kLast);
  choice(600016, 9);  // all on
  step(kLast);
  choice(600011, 1);  // reset: texts only, forwards
  step(kFirst);
  choice(600005);
  run(wl_find, 1);
  // slot 3 as each wait saw it.
  ASSERT_EQ(g_slot3.size(), 12u);
  EXPECT_EQ(g_slot3[0], 600075);
  EXPECT_EQ(g_slot3[1], 600075);
  // After a kind change the shown element stays as it was until the next step; the reset
  // gives it its state back.
  const std::vector<std::string> want = {"-",  "-",  "-",  "F1", "F2", "F2",
                                         "F2", "T4", "T4", "P2", "-",  "T1"};
  EXPECT_EQ(g_lit, want);
  EXPECT_EQ(wl_opts.findkinds[0], 0);
  EXPECT_EQ(wl_opts.findkinds[1], 1);
  EXPECT_EQ(wl_opts.findkinds[2], 0);
  EXPECT_EQ(wl_opts.finddir, 1);
  // No context while no kind has been on; one from then on.
  ASSERT_EQ(g_depth.size(), 12u);
  EXPECT_EQ(g_depth[0], depth);
  EXPECT_EQ(g_depth[1], depth);
  for (std::size_t k = 2; k < g_depth.size(); ++k) EXPECT_EQ(g_depth[k], depth + 1) << k;
  EXPECT_EQ(ctx_stack.top, depth);
}

TEST_F(WlFind, NoElementOfTheChosenKinds) {
  text_at(1, 1);
  wl_opts.findkinds[0] = 1;
  wl_opts.findkinds[1] = 0;
  wl_opts.findkinds[2] = 1;
  step(kFirst);
  step(kNext);
  choice(600005);
  run(wl_find, 1);
  ASSERT_EQ(g_slot4.size(), 3u);
  EXPECT_EQ(g_slot4[1], 600063);
  EXPECT_EQ(g_slot4[2], 600063);
  EXPECT_EQ(found_name(), "-");
  EXPECT_EQ(ctx_stack.top, depth);
}

TEST_F(WlFind, APickMakesTheFoundOneAndADrawingPickIsIgnored) {
  make_fixture();
  const ELEM_REF mine = drawing_line();
  g_named.push_back({"D", mine});
  pick(named("F2"));
  pick(mine);
  choice(0);  // a function key ends the tool
  run(wl_find, 2);
  // Slot 3 at the wait after the pick: the element is shown (600072, no zoom).
  ASSERT_EQ(g_slot3.size(), 3u);
  EXPECT_EQ(g_slot3[1], 600072);
  EXPECT_EQ(found_name(), "F2");
  md_select(1);
  EXPECT_EQ(el_getdisp(mine), 1);
  md_select(WL_MARKUP);
}

// ---- the window: multi-window rule and zoom ------------------------------------------------

class WlFindWindow : public WlFind {
 protected:
  void SetUp() override {
    WlFind::SetUp();
    window = view_window(layout());
  }
  virtual int32_t layout() const { return 1; }
  // The window's parameter words carry its units per inch: the drawing's.
  void set_view(float size, float angle, float cx, float cy, float w, float h) {
    const float v[6] = {size, angle, cx, cy, w, h};
    const float upi = static_cast<float>(curupi());
    int32_t parms[2] = {0, 0}, st = 0;
    std::memcpy(&parms[1], &upi, sizeof upi);
    WMSETVW2(window, v, 2, parms, st);
    ASSERT_EQ(st, 0);
  }
  std::vector<float> view() {
    float v[6] = {0, 0, 0, 0, 0, 0};
    int32_t count = 0, parms[2] = {0, 0}, st = 0;
    WMQVW2D(window, 2, v, count, parms, st);
    return std::vector<float>(v, v + 6);
  }
  int32_t window = 0;
};

struct ZoomCase {
  const char* name;
  float angle;
  double dx, dy;  // the element's extent in world units
  double factor;  // worked out by hand; 0 for nothing changed
};

// A 12 x 9 view of size 12 centred at (5, 3); the element is a diagonal polyline centred at
// (7, 4) (or a point there).
TEST_F(WlFindWindow, ZoomToAnElement) {
  const double half_pi = 1.5707963267948966;
  const ZoomCase cases[] = {
      {"a twentieth", 0.0f, 0.6, 0.45, 2.0},           // 0.1 W / dx = 1.2 / 0.6
      {"a fifth", 0.0f, 2.4, 1.8, 1.0},                // between a tenth and a third: re-centred
      {"a half", 0.0f, 6.0, 4.5, 2.0 / 3.0},           // (W / 3) / dx = 4 / 6
      {"narrow and tall", 0.0f, 0.6, 4.5, 2.0 / 3.0},  // x 2, y 3 / 4.5: the smaller
      {"upright", 0.0f, 0.6, 3.6, 3.0 / 3.6},          // x 2, y 3 / 3.6
      {"turned a quarter", static_cast<float>(half_pi), 0.6, 3.6, 1.0},  // 3.6 of 12, 0.6 of 9
      {"a horizontal line", 0.0f, 0.6, 0.0, 1.0},  // no extent in y: factor 1 there
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_view(12.0f, c.angle, 5.0f, 3.0f, 12.0f, 9.0f);
    const ELEM_REF e = pline({7 - c.dx / 2, 4 - c.dy / 2, 7 + c.dx / 2, 4 + c.dy / 2});
    int32_t st = -1;
    wl_zoomel(e, st);
    EXPECT_EQ(st, 0);
    const std::vector<float> v = view();
    EXPECT_NEAR(v[0], 12.0 / c.factor, 1e-4);
    EXPECT_NEAR(v[2], 7.0, 1e-5);
    EXPECT_NEAR(v[3], 4.0, 1e-5);
    EXPECT_NEAR(v[1], c.angle, 1e-6);
    int32_t dst = 0;
    el_delete(e, dst);
  }
}

TEST_F(WlFindWindow, ZoomToAPointAndToNothing) {
  set_view(12.0f, 0.0f, 5.0f, 3.0f, 12.0f, 9.0f);
  // A point: no extent in either direction; the view is only re-centred.
  const int32_t pd[8] = {1, 0, 1, 0, 0, 0, 0, 0};
  const double at[2] = {7, 4};
  ELEM_REF point{0, 0};
  int32_t id = 0, st = -1;
  el_newrec(pd, 2, at, id, point, st);
  ASSERT_EQ(st, 0);
  st = -1;
  wl_zoomel(point, st);
  EXPECT_EQ(st, 0);
  std::vector<float> v = view();
  EXPECT_FLOAT_EQ(v[0], 12.0f);
  EXPECT_FLOAT_EQ(v[2], 7.0f);
  EXPECT_FLOAT_EQ(v[3], 4.0f);
  // An element without an extent changes nothing.
  set_view(12.0f, 0.0f, 5.0f, 3.0f, 12.0f, 9.0f);
  const int32_t d[8] = {3010, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF empty{0, 0};
  el_newrec(d, 0, nullptr, id, empty, st);
  ASSERT_EQ(st, 0);
  st = -1;
  wl_zoomel(empty, st);
  EXPECT_EQ(st, 1);
  v = view();
  EXPECT_FLOAT_EQ(v[0], 12.0f);
  EXPECT_FLOAT_EQ(v[2], 5.0f);
  EXPECT_FLOAT_EQ(v[3], 3.0f);
}

// Two windows side by side.
class WlFindTwoWindows : public WlFindWindow {
 protected:
  int32_t layout() const override { return 3; }
};

TEST_F(WlFindTwoWindows, TheMultiWindowRule) {
  make_fixture();
  wl_opts.mwswitch = 1;
  int32_t st = 0;
  static int32_t ids[WM_MAXWDO], windows;
  int32_t one = 1;
  qrycfg(&one, &windows, ids);
  ASSERT_GT(windows, 1);
  static int32_t other;
  other = ids[0] == window ? ids[1] : ids[0];
  static std::vector<int32_t> multi;
  multi.clear();
  step(kFirst);
  // A pick in the other window makes it current.
  LDINPUT in;
  in.cls = 1;
  in.pick = true;
  in.pickw[0] = named("T2").hdl;
  in.pickw[1] = named("T2").off;
  in.at_wait = [] {
    find_at_input();
    ev_state.wdoid = other;
    multi.push_back((wmca.flags & WM_MULTI) != 0 ? 1 : 0);
  };
  ev_ldpush(in);
  in = LDINPUT{};
  in.cls = 5;
  in.menu = 600005;
  in.at_wait = [] {
    find_at_input();
    multi.push_back((wmca.flags & WM_MULTI) != 0 ? 1 : 0);
  };
  ev_ldpush(in);
  run(wl_find, 1);
  ASSERT_EQ(multi.size(), 2u);
  EXPECT_EQ(multi[0], 1) << "on while the tool runs";
  EXPECT_EQ((wmca.flags & WM_MULTI) != 0, false) << "off afterwards";
  int32_t cur = 0;
  WMQCURWD(cur, st);
  EXPECT_EQ(cur, other);
  EXPECT_EQ(found_name(), "T2");
}

}  // namespace

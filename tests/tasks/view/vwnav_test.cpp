// The view steps on a window of the window manager with scripted inputs: the zoom factor of
// a position, keyed-in views, the zoom box, the direction of a picked line, and the saved
// and named views with the selection contexts around them.
#include "tasks/view/vwnav.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "display/mdlwin_fixture.h"
#include "graphics/giscreen.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/views/mfvset.h"
#include "session/evdisp.h"
#include "session/evseam.h"
#include "session/evstate.h"

namespace {

std::vector<std::array<float, 2>> g_points;
std::size_t g_next = 0;
void at_position() {
  ev_state.source = 1;
  if (g_next < g_points.size()) {
    ev_state.x = g_points[g_next][0];
    ev_state.y = g_points[g_next][1];
    ++g_next;
  }
}

class VwNav : public MdlWin {
 protected:
  int32_t w = 0;

  void SetUp() override {
    MdlWin::SetUp();
    g_points.clear();
    g_next = 0;
    bd_wintask.zoommin = 0.001f;
    bd_wintask.zoommax = 1000.0f;
    bd_wintask.prevvalid = 0;
    bd_wintask.restorepend = 0;
    bd_wintask.storetoggle = 1;
    window_at(1.0f, 0.0f);
  }
  void TearDown() override {
    ev_ldclear();
    phstat.ses_curwdo = 0;
    MdlWin::TearDown();
  }
  // The current window over the graphics area (10 by 7.5 inches), one unit per inch.
  void window_at(float size, float angle) {
    scrgeo.w[0] = 1000.0f;
    scrgeo.w[7] = 0.1f;
    scrgeo.w[8] = 0.9f;
    scrgeo.w[9] = 0.1f;
    scrgeo.w[10] = 0.7f;
    scrgeo.w[13] = 10.0f;
    scrgeo.w[14] = 7.5f;
    w = window(0.1f, 0.1f, 0.9f, 0.7f);
    const float v[6] = {size, angle, 0, 0, 10.0f * size, 7.5f * size};
    const int32_t parms[2] = {fbits(0.001f), fbits(1.0f)};
    int32_t st = 0;
    WMSETVW2(w, v, 2, parms, st);
    ASSERT_EQ(st, 0);
    WMACTWDO(w, st);
    phstat.ses_curwdo = w;
  }
  // The same window put back to a view of the size and angle.
  void reset(float size, float angle) {
    const float v[6] = {size, angle, 0, 0, 10.0f * size, 7.5f * size};
    const int32_t parms[2] = {fbits(0.001f), fbits(1.0f)};
    int32_t st = 0;
    WMSETVW2(w, v, 2, parms, st);
    ASSERT_EQ(st, 0);
  }
  struct View {
    float v[6];
  };
  View view() const {
    View r{};
    int32_t count = 0, parms[2], st = 0;
    WMQVW2D(w, 2, r.v, count, parms, st);
    return r;
  }
  // The message numbers shown while f runs, without the view-change message 24020.
  template <class F>
  static std::vector<int32_t> messages(F f) {
    testing::internal::CaptureStdout();
    f();
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<int32_t> r;
    for (size_t at = out.find("message "); at != std::string::npos;
         at = out.find("message ", at + 1)) {
      const int32_t n = std::atoi(out.c_str() + at + 8);
      if (n != 24020) r.push_back(n);
    }
    return r;
  }
  static bool has(const std::vector<int32_t>& m, int32_t n) {
    for (int32_t x : m) {
      if (x == n) return true;
    }
    return false;
  }
  static void choice(int32_t menu, int32_t item) {
    LDINPUT in;
    in.cls = 5;
    in.menu = menu;
    in.item = item;
    ev_ldpush(in);
  }
  static void plain(int32_t cls) {
    LDINPUT in;
    in.cls = cls;
    ev_ldpush(in);
  }
  static void position(float x, float y) {
    g_points.push_back({x, y});
    LDINPUT in;
    in.cls = 2;
    in.at_wait = at_position;
    ev_ldpush(in);
  }
  static void pick(const ELEM_REF& e, float x, float y) {
    g_points.push_back({x, y});
    LDINPUT in;
    in.cls = 1;
    in.pick = true;
    in.pickw[0] = e.hdl;
    in.pickw[1] = e.off;
    in.at_wait = at_position;
    ev_ldpush(in);
  }
  // A view of the current model named nm (four characters) holding lines (normal form a,
  // b, c with the range -5 to 5); the main view is put back afterwards.
  ELEM_REF named(const char* nm, const std::vector<std::array<double, 3>>& lines) {
    const ELEM_REF pv{md_curhdl(), md_recptr(md_curhdl())[MR_MAINVIEW]};
    int32_t xf[24];
    const double ident[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int k = 0; k < 12; ++k) std::memcpy(xf + 2 * k, &ident[k], sizeof(double));
    const double place[5] = {0, 0, 1, 0, 1};
    ELEM_REF v{0, 0};
    int32_t st = -1;
    mf_strvset(0, nm, xf, place, v, st);
    EXPECT_EQ(st, 0) << nm;
    md_setview(v);
    for (const auto& l : lines) add(2, 0, {l[0], l[1], l[2], -5.0, 5.0});
    md_setview(pv);
    return v;
  }
  // Both context stacks' depths.
  static std::array<int32_t, 3> depths() {
    return {ctx_stack.top, ctx_pickstack.top, ctx_dispstack.top};
  }
  static void keyin(const std::string& text) {
    LDINPUT in;
    in.cls = 3;
    in.keyin = text;
    ev_ldpush(in);
  }
};

// The factor of a position: 1 on the middle line, half / 0.05 at or beyond the upper edge,
// 0.05 / half at the lower edge, the position's own distance just inside an edge, positive in
// a very low window, and in a turned view the factor of the unturned view for the same
// position in the view's frame.
TEST(VwZoomFactor, Table) {
  struct Row {
    const char* what;
    float h;
    double vy;  // position in the view's frame (x 0.7)
    double want;
  };
  const Row rows[] = {
      {"middle line", 7.5f, 0.0, 1.0},
      {"upper edge", 7.5f, 3.75, 3.75 / 0.05},
      {"beyond the upper edge", 7.5f, 9.0, 3.75 / 0.05},
      {"lower edge", 7.5f, -3.75, 0.05 / 3.75},
      {"beyond the lower edge", 7.5f, -20.0, 0.05 / 3.75},
      {"0.02 below the upper edge", 7.5f, 3.73, 3.75 / 0.02},
      {"0.02 above the lower edge", 7.5f, -3.73, 0.02 / 3.75},
      {"0.049 below the upper edge", 7.5f, 3.701, 3.75 / 0.049},
      {"half way up", 7.5f, 1.875, 2.0},
      {"half way down", 7.5f, -1.875, 0.5},
      {"window 0.05 high, upper edge", 0.05f, 0.025, 0.025 / 0.0125},
      {"window 0.05 high, lower edge", 0.05f, -0.025, 0.0125 / 0.025},
  };
  for (const Row& r : rows) {
    for (double a : {0.0, 0.3, std::numbers::pi / 2}) {
      SCOPED_TRACE(std::string(r.what) + " angle " + std::to_string(a));
      const float view[6] = {1.0f, static_cast<float>(a), 2.0f, -1.0f, 10.0f, r.h};
      const double vx = 0.7;
      const double p[2] = {2.0 + std::cos(a) * vx - std::sin(a) * r.vy,
                           -1.0 + std::sin(a) * vx + std::cos(a) * r.vy};
      const double f = vw_zoomfactor(view, p);
      EXPECT_GT(f, 0.0);
      EXPECT_NEAR(f, r.want, 1e-3 * r.want);
    }
  }
}

// Key-ins: none changes nothing; one number is the scale, clamped and reported at the
// limits; two a centre; three a centre and a scale; coordinates beyond 1.0e7 are refused.
TEST_F(VwNav, KeyViewTable) {
  struct Row {
    const char* what;
    int32_t n;
    double v[3];
    std::vector<int32_t> msgs;
    double scale, cx, cy;
  };
  const Row rows[] = {
      {"nothing", 0, {5, 5, 5}, {}, 1.0, 0, 0},
      {"scale", 1, {2, 0, 0}, {}, 2.0, 0, 0},
      {"below the minimum", 1, {0.0001, 0, 0}, {24025}, 0.001, 0, 0},
      {"at the minimum", 1, {0.001, 0, 0}, {}, 0.001, 0, 0},
      {"above the maximum", 1, {5000, 0, 0}, {24026}, 1000.0, 0, 0},
      {"at the maximum", 1, {1000, 0, 0}, {}, 1000.0, 0, 0},
      {"centre", 2, {3, -4, 0}, {24000, 24001}, 1.0, 3, -4},
      {"centre just within", 2, {1.0e7, 1, 0}, {24000, 24001}, 1.0, 1.0e7, 1},
      {"centre beyond", 2, {1.0e7 * 1.0001, 1, 0}, {24033}, 1.0, 0, 0},
      {"second beyond", 3, {1, -2.0e7, 3}, {24033}, 1.0, 0, 0},
      {"centre and scale", 3, {3, 4, 2}, {24000, 24001}, 2.0, 3, 4},
      {"centre and too large a scale", 3, {3, 4, 2000}, {24000, 24001, 24026}, 1000.0, 3, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    window_at(1.0f, 0.0f);
    const auto m = messages([&] { vw_keyview(r.n, r.v); });
    EXPECT_EQ(m, r.msgs);
    const View v = view();
    EXPECT_NEAR(v.v[0], r.scale, 1e-6 * r.scale);
    EXPECT_NEAR(v.v[2], r.cx, 1e-6 * (1 + std::fabs(r.cx)));
    EXPECT_NEAR(v.v[3], r.cy, 1e-6 * (1 + std::fabs(r.cy)));
  }
}

// Zoom by a position enlarges the drawing above the middle and reduces it below, as its
// prompt says: the window then shows a part of the drawing smaller (or larger) by the factor
// of the position. Both edges and the positions just inside them, in a window 7.5 high at
// scale 1 (10 by 7.5 units shown).
TEST_F(VwNav, ZoomEnlargesAboveTheMiddleAndReducesBelow) {
  struct Row {
    const char* what;
    float y;
    double factor;  // half / (upper - y) above the middle, (y - lower) / half below
  };
  const double half = 3.75;
  const Row rows[] = {
      {"on the upper edge", 3.75f, half / 0.05},
      {"beyond the upper edge", 6.0f, half / 0.05},
      {"0.02 below the upper edge", 3.73f, half / (half - static_cast<double>(3.73f))},
      {"half way up", 1.875f, 2.0},
      {"on the middle line", 0.0f, 1.0},
      {"half way down", -1.875f, 0.5},
      {"0.02 above the lower edge", -3.73f, (static_cast<double>(-3.73f) + half) / half},
      {"on the lower edge", -3.75f, 0.05 / half},
      {"beyond the lower edge", -9.0f, 0.05 / half},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    reset(1.0f, 0.0f);
    ev_ldclear();
    g_points.clear();
    g_next = 0;
    position(0.0f, r.y);
    int32_t state = 0;
    vw_zoom(state);
    EXPECT_EQ(state, 2);
    const View v = view();
    // The window shows 1 / factor of what it showed: the drawing is enlarged by the factor.
    EXPECT_NEAR(v.v[0], 1.0 / r.factor, 1e-5 / r.factor);
    EXPECT_NEAR(v.v[4], 10.0 / r.factor, 1e-4 / r.factor);
    EXPECT_NEAR(v.v[5], 7.5 / r.factor, 1e-4 / r.factor);
    if (r.y > 0.0f) {
      EXPECT_LT(v.v[4], 10.0f) << "above the middle the drawing is enlarged";
    } else if (r.y < 0.0f) {
      EXPECT_GT(v.v[4], 10.0f) << "below the middle it is reduced";
    }
  }
}

// A box fits the window as wm_fitrect does for the same corners; button 2 swaps with the
// view before, twice; a menu choice after the first corner changes nothing.
TEST_F(VwNav, ZoomBox) {
  float want = 0.0f, c[2] = {0, 0};
  wm_fitrect(1.0, 1.0, 3.0, 2.0, want, c);
  position(1.0f, 1.0f);
  position(3.0f, 2.0f);
  int32_t state = 0;
  vw_zoombox(state);
  View v = view();
  EXPECT_NEAR(v.v[0], want, 1e-5);
  EXPECT_NEAR(v.v[2], 2.0, 1e-5);
  EXPECT_NEAR(v.v[3], 1.5, 1e-5);
  EXPECT_EQ(bd_wintask.prevvalid, 1);
  plain(4);
  vw_zoombox(state);
  v = view();
  EXPECT_NEAR(v.v[0], 1.0, 1e-5) << "back to the view before the box";
  EXPECT_NEAR(v.v[2], 0.0, 1e-5);
  plain(4);
  vw_zoombox(state);
  v = view();
  EXPECT_NEAR(v.v[0], want, 1e-5) << "and to the box again";
  EXPECT_NEAR(v.v[2], 2.0, 1e-5);

  window_at(1.0f, 0.0f);
  const View before = view();
  position(1.0f, 1.0f);
  choice(24000, 2);
  vw_zoombox(state);
  const View after = view();
  EXPECT_EQ(std::memcmp(before.v, after.v, sizeof before.v), 0);
}

// Saved views: each slot recalls what was stored in it; a slot never stored resets the
// view; slot 8 is refused; a view element whose block is too short for a slot keeps its
// neighbour's data and the slot is not stored.
TEST_F(VwNav, SavedViews) {
  ELEM_REF view_el{0, 0};
  md_curview(1, view_el);
  ASSERT_NE(view_el.off, 0);
  int32_t held = 0;
  el_datcount(2, view_el, held);
  int32_t state = 0;
  if (held >= 28) {
    for (int32_t k = 1; k <= 7; ++k) {
      window_at(0.5f * k, 0.1f * k);
      const double key[3] = {static_cast<double>(k), static_cast<double>(-k), 0.5 * k};
      vw_keyview(3, key);
      choice(24000, 9);  // the store item is the last choice
      ev_dispatch("111111", state);
      choice(24001, k);
      vw_savedview(state);
      EXPECT_EQ(state, 5);
    }
  }
  // Recall slot 3 (stored or not) and slot 8.
  window_at(2.0f, 0.0f);
  choice(24001, 3);
  state = 0;
  ev_dispatch("111111", state);
  vw_savedview(state);
  const View v = view();
  if (held >= 28) {
    EXPECT_NEAR(v.v[0], 1.5, 1e-5);
    EXPECT_NEAR(v.v[2], 3.0, 1e-5);
    EXPECT_NEAR(v.v[1], 0.3, 1e-5);
  } else {
    EXPECT_NEAR(v.v[0], 1.0, 1e-5) << "a slot the block does not hold is never stored";
    EXPECT_NEAR(v.v[2], 0.0, 1e-5);
    EXPECT_NEAR(v.v[1], 0.0, 1e-5);
  }
  EXPECT_EQ(md_check(md_curhdl()), "");
}

// Storing into slot 8 is refused with 24017.
TEST_F(VwNav, SlotEightIsRefused) {
  choice(24001, 8);
  int32_t state = 0;
  const auto m = messages([&] { vw_savedview(state); });
  EXPECT_TRUE(has(m, 24017));
}

// The named-view step leaves the selection and auxiliary context stacks as they were, also
// when a function key ends it; in a view of kind 1 it is refused.
TEST_F(VwNav, NamedViewKeepsTheContexts) {
  const int32_t top = ctx_stack.top;
  plain(6);
  int32_t state = 0;
  vw_namedview(0, state);
  EXPECT_EQ(state, 6);
  EXPECT_EQ(ctx_stack.top, top);
  choice(24000, 1);
  vw_namedview(0, state);
  EXPECT_EQ(state, 5);
  EXPECT_EQ(ctx_stack.top, top);
}

// An unknown keyed name shows 25003 and 24030 and the step asks again.
TEST_F(VwNav, UnknownNamedView) {
  keyin("zz");
  plain(6);
  int32_t state = 0;
  const auto m = messages([&] { vw_namedview(0, state); });
  EXPECT_TRUE(has(m, 25003));
  EXPECT_TRUE(has(m, 24030));
  EXPECT_EQ(state, 6);
}

// Picking a line on the view's horizontal axis turns the view to the line's direction, and
// picking it again turns it over by half a turn.
TEST_F(VwNav, PickedLineTwiceTurnsTheViewOver) {
  const ELEM_REF line = add(2, 0, {0.0, 1.0, 0.0, -5.0, 5.0});
  auto pickit = [&] {
    pick(line, 2.0f, 0.0f);
    int32_t state = 0;
    vw_rotate(state);
    EXPECT_EQ(state, 1);
  };
  pickit();
  const float first = view().v[1];
  EXPECT_NEAR(std::fabs(first), std::numbers::pi, 1e-5) << "direction (-b, a) of the line";
  EXPECT_NEAR(view().v[2], 2.0, 1e-5);
  EXPECT_NEAR(view().v[3], 0.0, 1e-5);
  pickit();
  EXPECT_NEAR(view().v[1], first - std::copysign(std::numbers::pi, first), 1e-5);
}

// A view element whose block holds only slot 1: slot 2 is not stored (24017), slot 2 is
// recalled as never stored, and the model stays sound.
TEST_F(VwNav, ShortViewBlockIsNotOverwritten) {
  ELEM_REF view_el{0, 0};
  md_curview(1, view_el);
  ASSERT_NE(view_el.off, 0);
  int32_t st = -1;
  el_datresize(0, view_el, 4, st);
  ASSERT_EQ(st, 0);
  int32_t held = 0;
  el_datcount(2, view_el, held);
  ASSERT_GE(held, 4);
  ASSERT_LT(held, 8);
  int32_t state = 0;
  window_at(3.0f, 0.2f);
  choice(24000, 9);
  ev_dispatch("111111", state);
  choice(24001, 2);
  const auto m = messages([&] { vw_savedview(state); });
  EXPECT_TRUE(has(m, 24017));
  choice(24001, 2);
  ev_dispatch("111111", state);
  vw_savedview(state);
  EXPECT_NEAR(view().v[0], 1.0, 1e-5);
  EXPECT_NEAR(view().v[1], 0.0, 1e-5);
  EXPECT_EQ(md_check(md_curhdl()), "");
}

// A view of kind 1 refuses named views with 25006, 25003 and 24031 and returns the state of
// its wait.
TEST_F(VwNav, NamedViewRefusedInAViewOfKindOne) {
  int32_t* rec = md_recptr(md_curhdl());
  rec[MR_AUXVIEW] = rec[MR_MAINVIEW];
  choice(24000, 1);
  int32_t state = 0;
  const auto m = messages([&] { vw_namedview(0, state); });
  rec[MR_AUXVIEW] = 0;
  EXPECT_EQ(m, (std::vector<int32_t>{25006, 25003, 24031}));
  EXPECT_EQ(state, 5);
}

// Every navigation mode ends on a menu choice or a function key with the selection and
// auxiliary context stacks as they were.
TEST_F(VwNav, NavigateEndsOnAChoiceOrAKey) {
  for (int32_t item = 1; item <= 4; ++item) {
    for (int32_t cls : {5, 6}) {
      SCOPED_TRACE(std::to_string(item) + " " + std::to_string(cls));
      const int32_t top = ctx_stack.top;
      plain(4);  // button 2 first: the step runs again
      if (cls == 5) {
        choice(24000, 2);
      } else {
        plain(6);
      }
      int32_t state = 0;
      vw_navigate(item, state);
      EXPECT_EQ(state, cls);
      EXPECT_EQ(ctx_stack.top, top);
      EXPECT_TRUE(ev_ldscript.empty());
    }
  }
}

// The direction and point of each kind of picked element: a line gives the foot of the
// perpendicular and the direction along it, a circle the point towards the pick and the
// tangent there, a curve chain (type 12) its foot and tangent, a placement the nearer of
// its two axes, a point (type 1) the point and its direction from the origin, any other
// type the pick point itself.
TEST_F(VwNav, PickDirectionByType) {
  const double quarter = std::numbers::pi / 4, half = std::numbers::pi / 2;
  struct Row {
    const char* what;
    int32_t type, sub;
    std::vector<double> v;
    float px, py;
    double angle, cx, cy;
    std::vector<int32_t> msgs;
  };
  const Row rows[] = {
      {"line", 2, 0, {0.0, 1.0, 2.0, -5.0, 5.0}, 1.0f, 4.0f, std::numbers::pi, 1.0, 2.0, {}},
      {"circle", 3, 0, {1.0, 1.0, 2.0, 0.0, 2 * std::numbers::pi}, 4.0f, 1.0f, half, 3.0, 1.0, {}},
      {"curve chain", 12, 4, {1, 0, 1, 1, 0, 0, 4, 4, 1, 0, 1, 0, 4, 4, 4, 4}, 3.0f, 1.0f,
       quarter, 2.0, 2.0, {}},
      {"placement, first axis", 2000, 0, {1.0, 1.0, 0.0, 1.0}, 1.2f, 5.0f, half, 1.0, 5.0, {}},
      {"placement, second axis", 2000, 0, {1.0, 1.0, 0.0, 1.0}, 5.0f, 1.2f,
       std::numbers::pi, 5.0, 1.0, {}},
      {"point", 1, 0, {3.0, -2.0}, 3.1f, -2.0f, std::atan2(-2.0, 3.0), 3.0, -2.0,
       {17000, 17001}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    reset(1.0f, 0.0f);
    const ELEM_REF e = add(r.type, r.sub, r.v);
    ASSERT_NE(e.off, 0);
    pick(e, r.px, r.py);
    int32_t state = 0;
    ev_dispatch("111111", state);
    ASSERT_EQ(state, 1);
    float angle = 9.0f, centre[2] = {9.0f, 9.0f};
    const auto m = messages([&] { vw_pickdir(angle, centre); });
    EXPECT_NEAR(angle, r.angle, 1e-5);
    EXPECT_NEAR(centre[0], r.cx, 1e-5);
    EXPECT_NEAR(centre[1], r.cy, 1e-5);
    for (int32_t n : r.msgs) EXPECT_TRUE(has(m, n)) << n;
  }
  // Any other type: the pick point, and the pick point taken from the origin as the
  // direction. A picked element that is no element (the list display's pick) counts so.
  reset(1.0f, 0.0f);
  LDINPUT in;
  in.cls = 1;
  g_points.push_back({2.0f, 2.0f});
  in.at_wait = at_position;
  ev_ldpush(in);
  int32_t state = 0;
  ev_dispatch("111111", state);
  float angle = 9.0f, centre[2] = {9.0f, 9.0f};
  vw_pickdir(angle, centre);
  EXPECT_NEAR(angle, quarter, 1e-5);
  EXPECT_NEAR(centre[0], 2.0, 1e-5);
  EXPECT_NEAR(centre[1], 2.0, 1e-5);
}

// A name keyed in lower case finds the view stored in upper case and the window is fitted
// to its elements (angle 0, scale 1.1 times the fit); button 2 then toggles between the
// fitted and the previous window view.
TEST_F(VwNav, NamedViewByKeyInThenToggle) {
  named("AB  ", {{0.0, 1.0, 20.0}, {1.0, 0.0, 10.0}});
  float fit = 0.0f, c[2] = {0, 0};
  wm_fitrect(-5.0, -5.0, 10.0, 20.0, fit, c);
  reset(2.0f, 0.4f);
  const auto before = depths();
  keyin("ab");
  plain(4);
  plain(4);
  choice(24000, 1);
  int32_t state = 0;
  const auto m = messages([&] { vw_namedview(0, state); });
  EXPECT_EQ(state, 5);
  EXPECT_TRUE(has(m, 24029));
  EXPECT_TRUE(has(m, 24014)) << "the swap shows the new scale";
  EXPECT_EQ(depths(), before);
  // Two swaps: the window is back at the fit.
  const View v = view();
  EXPECT_NEAR(v.v[0], fit * 1.1, 1e-4 * fit);
  EXPECT_NEAR(v.v[1], 0.0, 1e-6);
  EXPECT_NEAR(v.v[2], 2.5, 1e-4);
  EXPECT_NEAR(v.v[3], 7.5, 1e-4);
  EXPECT_EQ(bd_wintask.prevvalid, 1);
  EXPECT_NEAR(bd_wintask.prevview[2], 2.0, 1e-5) << "the view before the fit";
  EXPECT_NEAR(bd_wintask.prevview[3], 0.4, 1e-5);
}

// One swap after the fit gives the window view before the fit back (centre, scale, angle).
TEST_F(VwNav, NamedViewSwapGoesBack) {
  named("AB  ", {{0.0, 1.0, 20.0}, {1.0, 0.0, 10.0}});
  reset(2.0f, 0.4f);
  keyin("AB");
  plain(4);
  plain(6);
  int32_t state = 0;
  vw_namedview(0, state);
  EXPECT_EQ(state, 6);
  const View v = view();
  EXPECT_NEAR(v.v[0], 2.0, 1e-5);
  EXPECT_NEAR(v.v[1], 0.4, 1e-5);
  EXPECT_NEAR(v.v[2], 0.0, 1e-5);
}

// Button 2 right after entering the step fits to the view after the starting view in the
// model root's list; picking an element of a view fits to that view.
TEST_F(VwNav, NamedViewNextInTheRootListAndByPick) {
  named("AB  ", {{0.0, 1.0, 20.0}, {1.0, 0.0, 10.0}});
  const ELEM_REF cd = named("CD  ", {{0.0, 1.0, -30.0}});
  plain(4);
  plain(6);
  int32_t state = 0;
  auto m = messages([&] { vw_namedview(0, state); });
  View v = view();
  EXPECT_NEAR(v.v[2], 2.5, 1e-4) << "the view after PV is AB";
  EXPECT_NEAR(v.v[3], 7.5, 1e-4);
  EXPECT_TRUE(has(m, 24029));
  EXPECT_EQ(bd_wintask.prevvalid, 0);

  // An element of CD picked.
  md_setview(cd);
  const ELEM_REF line = add(2, 0, {0.0, 1.0, -34.0, -5.0, 5.0});
  ELEM_REF pv{0, 0};
  int32_t st = 0;
  char pvname[4] = {'P', 'V', ' ', ' '};
  el_byname4(0, pvname, pv, st);
  ASSERT_EQ(st, 0);
  md_setview(pv);
  reset(1.0f, 0.0f);
  pick(line, 0.0f, -34.0f);
  plain(6);
  vw_namedview(0, state);
  v = view();
  EXPECT_NEAR(v.v[2], 0.0, 1e-4);
  // The lines of CD and its placement record at the origin.
  EXPECT_NEAR(v.v[3], -17.0, 1e-4) << "fitted to CD";
  EXPECT_EQ(bd_wintask.prevvalid, 1);
  EXPECT_EQ(md_recptr(1)[MR_MAINVIEW], pv.off) << "the starting view is the main view again";
}

// A view without elements (not even its placement record) shows 24032 and keeps the
// window's scale at angle 0.
TEST_F(VwNav, NamedViewWithoutElements) {
  const ELEM_REF em = named("EM  ", {});
  const ELEM_REF pv{1, md_recptr(1)[MR_MAINVIEW]};
  md_setview(em);
  static const int32_t kinds[6] = {1, 2, 3, 4, 6, 0};
  int32_t st = 0;
  ctx_set(0, kinds, static_cast<int32_t>(0xFFFF0001u), 0, -99, st);
  std::vector<ELEM_REF> members;
  for (ELEM_REF cur{0, 0}; ctx_next(cur, cur) != 0 && cur.off != 0;) members.push_back(cur);
  for (const ELEM_REF& e : members) mf_delel(e, st);
  ASSERT_FALSE(members.empty());
  md_setview(pv);
  reset(3.0f, 0.5f);
  keyin("em");
  plain(6);
  int32_t state = 0;
  const auto m = messages([&] { vw_namedview(0, state); });
  EXPECT_TRUE(has(m, 24032));
  EXPECT_FALSE(has(m, 24029));
  const View v = view();
  EXPECT_NEAR(v.v[0], 3.0, 1e-5);
  EXPECT_NEAR(v.v[1], 0.0, 1e-6);
}

// In overlay mode the fit covers the same-named views of every loaded model.
TEST_F(VwNav, NamedViewOverlayFitCoversTwoModels) {
  named("AB  ", {{0.0, 1.0, 20.0}});
  int32_t st = -1;
  mf_newdrw(2, 0, "Second", st);
  ASSERT_EQ(st, 0);
  md_select(2);
  named("AB  ", {{0.0, 1.0, -10.0}});
  md_select(1);
  ASSERT_GE(qtpmdl(), 2);
  md_setovmd(1, st);
  float fit = 0.0f, c[2] = {0, 0};
  wm_fitrect(-5.0, -10.0, 5.0, 20.0, fit, c);
  keyin("ab");
  plain(6);
  int32_t state = 0;
  vw_namedview(0, state);
  md_setovmd(0, st);
  const View v = view();
  EXPECT_NEAR(v.v[0], fit * 1.1, 1e-4 * fit);
  EXPECT_NEAR(v.v[2], 0.0, 1e-4);
  EXPECT_NEAR(v.v[3], 5.0, 1e-4);
  EXPECT_EQ(md_curhdl(), 1) << "the starting model is selected again";
  md_close(2, st);
}

// With the store toggle 1 in overlay mode 1 the slots go into the view element of the
// overlay model; with the toggle 0 into the current model's.
TEST_F(VwNav, StoreToggleChoosesTheOverlayModelsView) {
  int32_t st = -1;
  mf_newdrw(MD_SLOT_OVERLAY, 0, "Views", st);
  ASSERT_EQ(st, 0);
  md_select(1);
  md_setovmd(1, st);
  ELEM_REF ov{0, 0}, own{0, 0};
  md_curview(1, ov);
  md_curview(0, own);
  ASSERT_EQ(ov.hdl, MD_SLOT_OVERLAY);
  ASSERT_EQ(own.hdl, 1);
  int32_t held = 0;
  el_datcount(2, ov, held);
  if (held < 4) el_datresize(0, ov, 8, st);
  el_datcount(2, own, held);
  if (held < 4) el_datresize(0, own, 8, st);
  for (int32_t toggle : {1, 0}) {
    SCOPED_TRACE(toggle);
    bd_wintask.storetoggle = toggle;
    reset(2.0f + toggle, 0.25f);
    choice(24000, 9);
    int32_t state = 0;
    ev_dispatch("111111", state);
    choice(24001, 1);
    const auto m = messages([&] { vw_savedview(state); });
    EXPECT_TRUE(has(m, 24035));
    double got[4] = {0, 0, 0, 0};
    el_getpts(toggle == 1 ? ov : own, 4, 0, got);
    EXPECT_NEAR(got[3], 2.0 + toggle, 1e-5);
    EXPECT_NEAR(got[2], 0.25, 1e-5);
  }
  double other[4] = {0, 0, 0, 0};
  el_getpts(ov, 4, 0, other);
  EXPECT_NEAR(other[3], 3.0, 1e-5) << "the overlay model's slot kept the first store";
  md_setovmd(0, st);
  EXPECT_EQ(md_check(1), "");
  md_close(MD_SLOT_OVERLAY, st);
}

// Every step leaves both context stacks as they were, whichever input ends it.
TEST_F(VwNav, EveryStepKeepsBothContextStacks) {
  named("AB  ", {{0.0, 1.0, 20.0}});
  struct Step {
    const char* what;
    void (*run)(int32_t&);
  };
  const Step steps[] = {
      {"pan", [](int32_t& s) { vw_pan(s); }},
      {"zoom", [](int32_t& s) { vw_zoom(s); }},
      {"zoom box", [](int32_t& s) { vw_zoombox(s); }},
      {"rotate", [](int32_t& s) { vw_rotate(s); }},
      {"navigate", [](int32_t& s) { vw_navigate(2, s); }},
      {"named view", [](int32_t& s) { vw_namedview(0, s); }},
      {"named view once", [](int32_t& s) { vw_namedview(1, s); }},
      {"saved view", [](int32_t& s) { vw_savedview(s); }},
  };
  for (const Step& step : steps) {
    for (int32_t cls : {1, 2, 3, 4, 5, 6}) {
      SCOPED_TRACE(std::string(step.what) + " " + std::to_string(cls));
      reset(1.0f, 0.0f);
      const auto before = depths();
      switch (cls) {
        case 1:
          pick(add(2, 0, {0.0, 1.0, 1.0, -5.0, 5.0}), 0.0f, 1.0f);
          break;
        case 2:
          position(1.0f, 1.0f);
          position(2.0f, 2.0f);
          break;
        case 3:
          keyin("ab");
          break;
        case 5:
          choice(24000, 3);
          break;
        default:
          plain(cls);
          break;
      }
      plain(6);
      plain(6);
      int32_t state = 0;
      step.run(state);
      EXPECT_EQ(depths(), before);
      ev_ldclear();
    }
  }
}

}  // namespace

// The markup task's tools run through scripted input on a started session with a markup
// model: positions, picks and plain inputs queued for the waits, what each wait saw (slot 3,
// the pick kinds), and the elements of a type in a model.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/root.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "regen/afca.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "session/input_fixture.h"
#include "tasks/markup/wlfill.h"
#include "tasks/markup/wlmodel.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "wl_session.h"

// The elements of model h of a type, live ones only.
inline std::vector<ELEM_REF> of_type(int32_t h, int32_t type) {
  std::vector<ELEM_REF> out;
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr) return out;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    if (el_hdrp(rec, off)[EH_DATA] == 0) continue;
    const ELEM_REF e{h, off};
    if (el_gettype(e) == type) out.push_back(e);
  }
  return out;
}

// Positions and picks of a scripted run.
inline std::vector<std::array<double, 2>> g_points;
inline std::size_t g_next = 0;
inline std::vector<int32_t> g_pickflags, g_slot3;
inline void at_input() {
  g_slot3.push_back(wl_panel.msg[2][0]);
  ev_state.source = 1;
  ev_state.viewidx = 1;
  int32_t f = 0;
  ctx_getpickflag(f);
  g_pickflags.push_back(f);
}
inline void at_position() {
  at_input();
  if (g_next < g_points.size()) {
    ev_state.x = static_cast<float>(g_points[g_next][0]);
    ev_state.y = static_cast<float>(g_points[g_next][1]);
    ++g_next;
  }
}

class WlTools : public WlSession {
 protected:
  void SetUp() override {
    WlSession::SetUp();
    ev_ldclear();
    wl_panelstart();
    g_points.clear();
    g_next = 0;
    g_pickflags.clear();
    g_slot3.clear();
    int32_t st = -1;
    wl_newmdl("Marks", st);
    ASSERT_EQ(st, 0);
    md_select(WL_MARKUP);
    // A fill tolerance of its own: 0.01 inch.
    afca.tolset = 0.01;
    wl_dispatch(1);
    t = afca.tol;
    ASSERT_GT(t, 0.0);
    const int32_t ints[5] = {1, 1, 0, 1, 0};
    const double reals[6] = {0.10000000149011612, 0.10000000149011612, 0.10000000149011612,
                             45.0, 1.0, 1.0};
    std::memcpy(wl_set.fillint, ints, sizeof ints);
    std::memcpy(wl_set.fillreal, reals, sizeof reals);
    wl_set.fillcopy = 0;
  }
  void TearDown() override {
    arena_fail_after(-1);
    afca.tolset = 0.0;
    ev_ldclear();
    md_select(1);
    WlSession::TearDown();
  }
  static void position(double x, double y) {
    g_points.push_back({x, y});
    LDINPUT in;
    in.cls = 2;
    in.at_wait = at_position;
    ev_ldpush(in);
  }
  static void plain(int32_t cls, int32_t menu = 0, int32_t item = 0) {
    LDINPUT in;
    in.cls = cls;
    in.menu = menu;
    in.item = item;
    in.at_wait = at_input;
    ev_ldpush(in);
  }
  static void pick(const ELEM_REF& e) {
    LDINPUT in;
    in.cls = 1;
    in.pick = true;
    in.pickw[0] = e.hdl;
    in.pickw[1] = e.off;
    in.at_wait = at_input;
    ev_ldpush(in);
  }
  static void keyin(const std::string& text) {
    LDINPUT in;
    in.cls = 3;
    in.keyin = text;
    in.at_wait = at_input;
    ev_ldpush(in);
  }
  // A pick of the tool's marker (the only element of type 1): its words are filled in at the
  // wait before it, once the tool has made the marker.
  static void pick_marker() {
    ASSERT_FALSE(ev_ldscript.empty());
    LDINPUT in;
    in.cls = 1;
    in.pick = true;
    in.at_wait = at_input;
    ev_ldpush(in);
    static void (*before)();
    before = ev_ldscript[ev_ldscript.size() - 2].at_wait;
    ev_ldscript[ev_ldscript.size() - 2].at_wait = [] {
      if (before != nullptr) before();
      const std::vector<ELEM_REF> m = of_type(WL_MARKUP, 1);
      if (m.size() == 1 && !ev_ldscript.empty()) {
        ev_ldscript.front().pickw[0] = m[0].hdl;
        ev_ldscript.front().pickw[1] = m[0].off;
      }
    };
  }
  // Runs a tool on the engine fiber; every queued input is taken; the tool ends with the
  // state word `state`.
  void run(void (*tool)(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&),
           int32_t state = 2) {
    static void (*f)(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&);
    static int32_t want;
    f = tool;
    want = state;
    EngineFiber eng;
    eng.start([] {
      int32_t c = 0, a = 0, b = 0, d = 0, e = 0, s = 0;
      f(c, a, b, d, e, s);
      EXPECT_EQ(s, want);
    });
    EXPECT_TRUE(eng.done());
    EXPECT_TRUE(ev_ldscript.empty());
    md_select(WL_MARKUP);
  }
  // The session's windows laid out by the layout code over a view of the drawing, the
  // current window's 2-D view set to view (size, angle, centre, width, height) when given;
  // the current window's id. The markup model is current afterwards.
  static int32_t view_window(int32_t code, const float* view = nullptr) {
    md_select(1);
    ELEM_REF vk{0, 0};
    int32_t idx = 0, st = 0, vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0};
    el_create(vd, 0, vk, idx, st);
    md_setrootent(1, 12, ELEM_REF{1, 1}, vk, 0, st);
    wm_laywdo(2, code, st);
    EXPECT_EQ(st, 0);
    int32_t window = 0;
    WMQCURWD(window, st);
    EXPECT_EQ(st, 0);
    if (view != nullptr) {
      WMSETVW2(window, view, 0, nullptr, st);
      EXPECT_EQ(st, 0);
    }
    md_select(WL_MARKUP);
    return window;
  }
  double t = 0.0;
};

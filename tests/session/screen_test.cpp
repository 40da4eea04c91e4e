// The screen handlers of the event chain: window events and icons, view keys and dials,
// the pop-up bar, the screen areas and the key pad, and snapping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "base/packword.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giecho.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/giview.h"
#include "graphics/vm.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/colrtab.h"
#include "phigs/phigs.h"
#include "plot/plthcopy.h"
#include "plot/pltreq.h"
#include "plot/pltstatus.h"
#include "plot/pltt.h"
#include "session/evdisp.h"
#include "session/evinput.h"
#include "session/evpop.h"
#include "session/evsnap.h"
#include "session/evstate.h"
#include "session/evvec.h"
#include "session/evview.h"
#include "session/evwin.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "session/input_fixture.h"
#include "session/popup.h"
#include "session/profgroups.h"
#include "session/session_fixture.h"
#include "session/setupfile.h"
#include "support/devpoint.h"
#include "support/sessionslots.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "ui/msgarea.h"

namespace {

// The colours given to pop-up bar entries, from the PHIGS log: "<label> <fill> <text>" for
// each move of an element pointer to a label followed by an interior and a text colour.
std::vector<std::string> entry_colours() {
  std::vector<std::string> r;
  const std::vector<std::string>& log = phigs_log();
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].rfind("pseplb ", 0) != 0) continue;
    std::string fill = "-", text = "-";
    for (std::size_t j = i + 1; j < log.size() && log[j] != "pclst"; ++j) {
      if (log[j].rfind("pseplb ", 0) == 0) break;
      if (log[j].rfind("psici ", 0) == 0) fill = log[j].substr(6);
      if (log[j].rfind("pstxci ", 0) == 0) text = log[j].substr(7);
    }
    r.push_back(log[i].substr(7) + " " + fill + " " + text);
  }
  return r;
}

// What a marked entry and a plain one look like, by the display attribute words: marked,
// the mark fill (the alternative one, word 16, on a workstation with a colour table; else
// word 9) with the area line colour (word 17); plain, the current colour (word 18) with the
// area background (word 9); as the workstation's colour indexes.
std::string marked(int32_t label) {
  const int32_t fill = phstat.ctablen != 0 ? dspattr.w[15] : dspattr.w[8];
  return std::to_string(label) + " " + std::to_string(gi_mapcolr(fill)) + " " +
         std::to_string(gi_mapcolr(dspattr.w[16]));
}
std::string plain(int32_t label) {
  return std::to_string(label) + " " + std::to_string(gi_mapcolr(dspattr.w[17])) + " " +
         std::to_string(gi_mapcolr(dspattr.w[8]));
}

// Events that the icon operations' nested wait hands out in turn (none left: no host).
std::deque<EV_INPUT> g_waits;
void scripted_wait(const int32_t&, const float&) {
  if (g_waits.empty()) {
    ev_input.cls = 0;
    ev_nohost = 1;
    return;
  }
  const int32_t b[8] = {ev_input.buttons[0], ev_input.buttons[1], ev_input.buttons[2],
                        ev_input.buttons[3], ev_input.buttons[4], ev_input.buttons[5],
                        ev_input.buttons[6], ev_input.buttons[7]};
  ev_input = g_waits.front();
  std::memcpy(ev_input.buttons, b, sizeof b);
  g_waits.pop_front();
}

EV_INPUT locator(int32_t view, float x, float y) {
  EV_INPUT e{};
  e.cls = 1;
  e.viewidx = view;
  e.pt[0] = x, e.pt[1] = y;
  return e;
}

float parmf(int32_t w) {
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}
int32_t fparm(float f) {
  int32_t w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}

}  // namespace

class ScreenTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    ASSERT_TRUE(wm_ready());
    g_waits.clear();
    ev_iconwait = scripted_wait;
    ev_gwinstart();
    ev_state = EV_STATE{};
    ev_input.depth = 0;
    setup_vals.ap_key[0] = 0.125f, setup_vals.ap_key[1] = 1.25f, setup_vals.ap_key[2] = 10.0f;
    setup_vals.ap_dial[0] = 0.5f, setup_vals.ap_dial[1] = 4.0f, setup_vals.ap_dial[2] = 180.0f;
    setup_vals.ap_snap = 1;
  }
  void TearDown() override {
    ev_iconwait = ev_waitcls;
    ev_mdlpick = nullptr;
    ev_snapread = ev_snapmodel;
    SessionTest::TearDown();
  }
  // A 2-D window over (x0, y0)-(x1, y1) with a view of scale 1 and reference scale 1.
  int32_t window(float x0, float y0, float x1, float y1, int32_t space = 1) {
    const float ll[3] = {x0, y0, 0.0f}, ur[3] = {x1, y1, 1.0f};
    int32_t id = 0, st = -1;
    WMCRTWDO(id, ll, ur, space, st);
    EXPECT_EQ(st, 0);
    if (space == 1) setview2(id, 1.0f, 0.0f, 0.0f);
    return id;
  }
  void setview2(int32_t id, float scale, float cx, float cy, float ref = 1.0f) {
    const float v[6] = {scale, 0.0f, cx, cy, 10.0f * scale, 8.0f * scale};
    const int32_t parms[2] = {fparm(scale), fparm(ref)};
    int32_t st = -1;
    WMSETVW2(id, v, 2, parms, st);
    ASSERT_EQ(st, 0);
  }
  struct V2 {
    float v[6];
    int32_t parms[2];
  };
  V2 view2(int32_t id) {
    V2 r{};
    int32_t n = 0, st = -1;
    WMQVW2D(id, 2, r.v, n, r.parms, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  int32_t run_gwin() {
    int32_t pick = 1, key = 1, handled = 0, result = 0, st = -1;
    ev_gwinevt(pick, key, handled, result, st);
    last_handled = handled;
    return result;
  }
  int32_t last_handled = 0;
  static int32_t wdo_vp(int32_t id) { return wm_findwdo(id)->vwpt_id; }
};

TEST_F(ScreenTest, LocatorGivesPositionInput) {
  const int32_t id = window(0.1f, 0.1f, 0.6f, 0.5f);
  ev_input = locator(wdo_vp(id), 3.0f, 4.0f);
  EXPECT_EQ(run_gwin(), 1);
  EXPECT_EQ(last_handled, 1);
  EXPECT_EQ(ev_state.state, 2);
  EXPECT_EQ(ev_state.source, 1);
  EXPECT_EQ(ev_state.wdoid, id);
  EXPECT_FLOAT_EQ(ev_state.x, 3.0f);
  EXPECT_FLOAT_EQ(ev_state.y, 4.0f);
}

// A host position in slot 2's window is the last position input; wm_rstview (0) then moves
// the session from it to the current window's model.
TEST_F(ScreenTest, HostPositionInSlotTwoThenRestoreViewMovesTheSession) {
  const int32_t a = window(0.1f, 0.1f, 0.4f, 0.5f), b = window(0.5f, 0.1f, 0.9f, 0.5f);
  two_slots(a, b);
  ASSERT_EQ(ev_lastwdo(), 0);
  const auto d = device_of(wdo_vp(b), 0.0f, 0.0f);  // the middle of window b's view
  EngineFiber engine;
  engine.start([] { ev_gwindisp(1, 0, 0); });
  ASSERT_FALSE(engine.done());
  engine.send(5, d.first, d.second);
  ASSERT_TRUE(engine.done());
  EXPECT_EQ(ev_state.state, 2);
  EXPECT_EQ(ev_state.source, 1);
  EXPECT_EQ(ev_lastwdo(), b);
  const int32_t calls0 = wm_startwincalls;
  wm_rstview(0);
  EXPECT_EQ(wm_startwincalls, calls0 + 1) << "the current window's model is started";
  EXPECT_EQ(wm_startwinkey, 5);
  phstat.ses_multi = 0;
  phstat.ses_nslots = 0;
}

TEST_F(ScreenTest, StrokeCompletesAtOnceAndOutsideEventsGoOn) {
  const int32_t id = window(0.1f, 0.1f, 0.6f, 0.5f);
  ev_input = EV_INPUT{};
  ev_input.cls = 2;
  ev_input.viewidx = wdo_vp(id);
  EXPECT_EQ(run_gwin(), 1);
  EXPECT_EQ(ev_state.state, 9);
  // An event in no window is left to the later handlers.
  ev_state = EV_STATE{};
  ev_input = locator(0, 1, 1);
  EXPECT_EQ(run_gwin(), 0);
  EXPECT_EQ(last_handled, 0);
  EXPECT_EQ(ev_state.source, 0);
}

TEST_F(ScreenTest, MoveIconClampsToScreenAndChoiceButtonAborts) {
  const int32_t id = window(0.1f, 0.1f, 0.4f, 0.3f);
  WDO_REC* w = wm_findwdo(id);
  w->flags |= WDO_MOVE;
  float x0, x1, y0, y1;
  qrygeo(&x0, &x1, &y0, &y1);
  // cvtwc from view 0 leaves screen points as they are.
  g_waits = {locator(0, x1 + 5.0f, y0 - 5.0f)};
  int32_t st = -1;
  ev_wdomove(w, ev_input, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(w->vwpt_ll[0], x1 - 0.3f, 1e-5);
  EXPECT_NEAR(w->vwpt_ur[0], x1, 1e-5);
  EXPECT_NEAR(w->vwpt_ll[1], y0, 1e-5);
  EXPECT_NEAR(w->vwpt_ur[1], y0 + 0.2f, 1e-5);
  // A press of the choice button ends the move without a change; other events are ignored.
  const float ll0 = w->vwpt_ll[0];
  EV_INPUT press{};
  press.cls = 4;
  press.chdev = 2;
  press.chvalue = ev_input.buttons[EV_CHDOWN];
  EV_INPUT other{};
  other.cls = 4;
  other.chdev = 1;
  g_waits = {other, press, locator(0, 0.2f, 0.2f)};
  ev_wdomove(w, ev_input, st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(w->vwpt_ll[0], ll0);
  EXPECT_EQ(g_waits.size(), 1u);
  // Without the move flag: status 3, no wait.
  w->flags &= ~WDO_MOVE;
  ev_wdomove(w, ev_input, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(g_waits.size(), 1u);
}

TEST_F(ScreenTest, StretchBelowAndLeftKeepsTheMinimumSize) {
  const int32_t id = window(0.3f, 0.3f, 0.6f, 0.5f);
  WDO_REC* w = wm_findwdo(id);
  int32_t st = -1;
  ev_wdosize(w, ev_input, st);
  EXPECT_EQ(st, 3) << "no stretch flag: no echo and no loop";
  w->flags |= WDO_WDOSZ;
  float x0, x1, y0, y1;
  qrygeo(&x0, &x1, &y0, &y1);
  // The fixed corner is (0.3, 0.5); a point just right of it and just above it.
  g_waits = {locator(0, 0.31f, 0.52f)};
  ev_wdosize(w, ev_input, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(w->vwpt_ll[0], 0.3f, 1e-5);
  EXPECT_NEAR(w->vwpt_ur[0], 0.36f, 1e-5);
  EXPECT_NEAR(w->vwpt_ur[1], 0.52f, 1e-5);
  EXPECT_NEAR(w->vwpt_ll[1], 0.46f, 1e-5);
  g_waits = {locator(0, x0 - 1.0f, y0 - 1.0f)};  // below and left: clamped to the screen
  ev_wdosize(w, ev_input, st);
  EXPECT_NEAR(w->vwpt_ll[0], x0, 1e-5);
  EXPECT_NEAR(w->vwpt_ur[0], 0.3f, 1e-5);
  EXPECT_NEAR(w->vwpt_ll[1], y0, 1e-5);
  EXPECT_NEAR(w->vwpt_ur[1], 0.52f, 1e-5);
}

TEST_F(ScreenTest, ConfigurationDragKeepsConstrainedCoordinate) {
  const int32_t a = window(0.0f, 0.0f, 0.5f, 1.0f), b = window(0.5f, 0.0f, 1.0f, 1.0f);
  CONFIG cfg{};
  cfg.nwdo = 2;
  cfg.wdo[0] = a, cfg.wdo[1] = b;
  cfg.icon_pt[0] = 0.5f, cfg.icon_pt[1] = 0.5f;
  cfg.config_ll[0] = 0.0f, cfg.config_ll[1] = 0.0f;
  cfg.config_ur[0] = 1.0f, cfg.config_ur[1] = 1.0f;
  cfg.xr[0] = 1;  // window a's right edge and b's left edge follow the point
  cfg.xl[1] = 1;
  g_waits = {locator(0, 0.7f, 0.99f)};
  int32_t st = -1;
  ev_confdrag(&cfg, ev_input, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(cfg.icon_pt[0], 0.7f, 1e-6);
  EXPECT_NEAR(cfg.icon_pt[1], 0.98f, 1e-6) << "kept 0.02 inside the bounds";
  EXPECT_NEAR(wm_findwdo(a)->vwpt_ur[0], 0.7f, 1e-6);
  EXPECT_NEAR(wm_findwdo(b)->vwpt_ll[0], 0.7f, 1e-6);
  cfg.cons_x = 1;
  g_waits = {locator(0, 0.2f, 0.4f)};
  ev_confdrag(&cfg, ev_input, st);
  EXPECT_NEAR(cfg.icon_pt[0], 0.7f, 1e-6) << "x constrained";
  EXPECT_NEAR(cfg.icon_pt[1], 0.4f, 1e-6);
  ev_confdrag(nullptr, ev_input, st);
  EXPECT_EQ(st, 3);
}

struct ZoomCase {
  int32_t space;
  int32_t code;
  float scale;  // in multiples of the reference scale 2
  float want;
};

TEST_F(ScreenTest, ZoomKeysKeepTheLimits) {
  const std::vector<ZoomCase> cases = {
      {1, 0x10002, 1.0f, 1.25f},      {1, 0x10002, 1000.0f, 1000.0f},
      {1, 0x10002, 900.0f, 1000.0f},  {1, 0x10004, 1.0f, 0.8f},
      {1, 0x10004, 0.001f, 0.001f},   {1, 0x10004, 0.0011f, 0.001f},
      {2, 0x10002, 1.0e7f, 1.0e7f},   {2, 0x10004, 1.0e-6f, 1.0e-6f},
      {2, 0x10002, 2000.0f, 2500.0f}, {2, 0x10004, 1.0f, 0.8f},
  };
  for (const ZoomCase& c : cases) {
    const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f, c.space);
    const float ref = 2.0f, s = c.scale * ref;
    int32_t st = -1;
    if (c.space == 1) {
      setview2(id, s, 0, 0, ref);
    } else {
      const float v[9] = {s, 0, 0, 0, 0, 0, 0, 10.0f * s, 8.0f * s};
      const int32_t parms[3] = {fparm(s), fparm(ref), 0};
      WMSETVW3(id, v, 3, parms, st);
      ASSERT_EQ(st, 0);
    }
    ev_input = EV_INPUT{};
    ev_input.cls = 4;
    ev_input.chvalue = c.code;
    ev_input.viewidx = wdo_vp(id);
    EXPECT_EQ(run_gwin(), 0);
    EXPECT_EQ(last_handled, 1);
    float v[9];
    int32_t parms[3], n = 0;
    if (c.space == 1)
      WMQVW2D(id, 2, v, n, parms, st);
    else
      WMQVW3D(id, 3, v, n, parms, st);
    EXPECT_NEAR(v[0] / ref, c.want, c.want * 1e-4) << c.space << " " << std::hex << c.code;
    EXPECT_NEAR(parmf(parms[0]) / ref, c.want, c.want * 1e-4) << "application word 1";
    int32_t d = 0;
    WMDELWDO(id, d);
  }
}

TEST_F(ScreenTest, PanResetAndRotationKeysIn2D) {
  const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f);
  setview2(id, 4.0f, 1.0f, 2.0f, 1.0f);
  const int32_t vp = wdo_vp(id);
  auto key = [&](int32_t code) {
    ev_input = EV_INPUT{};
    ev_input.cls = 4;
    ev_input.chvalue = code;
    ev_input.viewidx = vp;
    run_gwin();
  };
  key(0x20001);
  EXPECT_FLOAT_EQ(view2(id).v[2], 1.0f + 40.0f * 0.125f);
  key(0x20002);
  EXPECT_FLOAT_EQ(view2(id).v[3], 2.0f - 32.0f * 0.125f);
  const V2 before = view2(id);
  key(0x80002);  // rotations take the event in a 2-D window and change nothing
  EXPECT_EQ(last_handled, 1);
  {
    const V2 after = view2(id);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  }
  key(0x20000);
  const V2 r = view2(id);
  EXPECT_FLOAT_EQ(r.v[0], 1.0f);
  EXPECT_FLOAT_EQ(r.v[2], 0.0f);
  EXPECT_FLOAT_EQ(r.v[4], 10.0f);
  // A choice that is no view key and no button-4 event goes on along the chain.
  ev_input.chvalue = 0x12345;
  int32_t pick = 0, k = 0, handled = 0, result = 0, st = 0;
  ev_gwinevt(pick, k, handled, result, st);
  EXPECT_EQ(handled, 0);
}

TEST_F(ScreenTest, ViewKeyInActiveWindowChangesCurrentWindow) {
  const int32_t a = window(0.1f, 0.1f, 0.3f, 0.3f), b = window(0.5f, 0.5f, 0.9f, 0.9f);
  setview2(a, 1.0f, 0, 0);
  setview2(b, 1.0f, 0, 0);
  int32_t st = 0, cur = 0;
  WMACTWDO(b, st);
  WMQCURWD(cur, st);
  ASSERT_EQ(cur, b);
  wmca.ovwdo = a;  // the overview window
  ev_input = EV_INPUT{};
  ev_input.cls = 4;
  ev_input.chvalue = 0x10002;
  ev_input.viewidx = wdo_vp(a);
  run_gwin();
  EXPECT_FLOAT_EQ(view2(a).v[0], 1.0f);
  EXPECT_FLOAT_EQ(view2(b).v[0], 1.25f);
}

TEST_F(ScreenTest, DialFourAccumulates) {
  const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f);
  auto dial = [&](int32_t n, float v) {
    ev_input = EV_INPUT{};
    ev_input.cls = 3;
    ev_input.dial = n;
    ev_input.dialval = v;
    ev_input.viewidx = wdo_vp(id);
    EXPECT_EQ(run_gwin(), 0);
    EXPECT_EQ(last_handled, 1);
  };
  // 0.3 twice: the first changes nothing, the second resets the angle and clears.
  setview2(id, 3.0f, 1.0f, 1.0f, 1.0f);
  {
    const float v[6] = {3.0f, 0.5f, 1.0f, 1.0f, 30.0f, 24.0f};
    const int32_t parms[2] = {fparm(3.0f), fparm(1.0f)};
    int32_t st = 0;
    WMSETVW2(id, v, 2, parms, st);
  }
  dial(4, 0.3f);
  EXPECT_FLOAT_EQ(view2(id).v[1], 0.5f);
  EXPECT_FLOAT_EQ(ev_viewst.dial4, 0.3f);
  dial(4, 0.3f);
  EXPECT_FLOAT_EQ(view2(id).v[1], 0.0f);
  EXPECT_FLOAT_EQ(view2(id).v[0], 3.0f) << "a partial reset keeps the scale";
  EXPECT_EQ(ev_viewst.dial4, 0.0f);
  // -0.6 at once: centre, scale and angle.
  dial(4, -0.6f);
  const V2 r = view2(id);
  EXPECT_FLOAT_EQ(r.v[0], 1.0f);
  EXPECT_FLOAT_EQ(r.v[2], 0.0f);
  EXPECT_FLOAT_EQ(r.v[3], 0.0f);
  EXPECT_FLOAT_EQ(r.v[4], 10.0f);
  // Dial 1 pans by g14 x factor x v x 0.5 x scale.
  dial(1, 1.0f);
  EXPECT_FLOAT_EQ(view2(id).v[2], -scr_word(14) * 0.5f * 0.5f);
  // Dials 5-7 change nothing in 2-D.
  const V2 before = view2(id);
  dial(6, 1.0f);
  {
    const V2 after = view2(id);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  }
}

TEST_F(ScreenTest, ButtonFourDrag) {
  const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f);
  setview2(id, 1.0f, 5.0f, 5.0f);
  ASSERT_EQ(setup_vals.ap_button4, 3);
  auto b4 = [&](int32_t view, bool press, float x, float y) {
    ev_input.cls = 4;
    ev_input.chdev = 2;
    ev_input.chvalue = ev_input.buttons[press ? EV_B4DOWN : EV_B4UP];
    ev_input.viewidx = view;
    ev_input.pt[0] = x, ev_input.pt[1] = y;
    return run_gwin();
  };
  // A release without a press changes nothing.
  b4(wdo_vp(id), false, 9, 9);
  EXPECT_EQ(last_handled, 1);
  EXPECT_FLOAT_EQ(view2(id).v[2], 5.0f);
  b4(wdo_vp(id), true, 1, 1);
  EXPECT_EQ(ev_b4drag, 1);
  b4(wdo_vp(id), false, 3, 4);
  EXPECT_FLOAT_EQ(view2(id).v[2], 3.0f);
  EXPECT_FLOAT_EQ(view2(id).v[3], 2.0f);
  // Outside every window a press or release clears the flag and is taken.
  b4(0, true, 0, 0);
  EXPECT_EQ(last_handled, 1);
  EXPECT_EQ(ev_b4drag, 0);
}

TEST_F(ScreenTest, ButtonFourReleaseInAnother3DWindowChangesNothing) {
  const int32_t a = window(0.1f, 0.1f, 0.4f, 0.4f, 2), b = window(0.5f, 0.5f, 0.9f, 0.9f, 2);
  const float v[9] = {1, 0, 0, 0, 1, 2, 3, 10, 8};
  const int32_t parms[3] = {fparm(1.0f), fparm(1.0f), 0};
  int32_t st = 0;
  WMSETVW3(b, v, 3, parms, st);
  ev_input.cls = 4;
  ev_input.chdev = 2;
  ev_input.chvalue = ev_input.buttons[EV_B4DOWN];
  ev_input.viewidx = wdo_vp(a);
  run_gwin();
  ev_input.chvalue = ev_input.buttons[EV_B4UP];
  ev_input.viewidx = wdo_vp(b);
  ev_input.pt[0] = 4.0f;
  run_gwin();
  float q[9];
  int32_t p[3], n = 0;
  WMQVW3D(b, 3, q, n, p, st);
  EXPECT_FLOAT_EQ(q[4], 1.0f);
  EXPECT_FLOAT_EQ(q[5], 2.0f);
}

// ---- the pop-up bar ------------------------------------------------------------------

class PopevtTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ev_poptabstart();
    ev_popwords[0] = 3;
    ev_popwords[1] = 11;
    ev_popwords[2] = 25;
    reg(1, kMenu1, 1, 3);
    reg(2, kMenu3, 3, 3);
    reg(3, kButton, 0, 0);
    reg(11, kFit, 0, 0);
    ev_popopen = 0;
    phigs_log_clear();
    phigs_log_enable(1);
    ASSERT_NE(AR_MENU, 0);
  }
  static constexpr int32_t kMenu1 = 10003100, kMenu3 = 10003101, kButton = 10003102;
  static constexpr int32_t kFit = 10003010;
  static void reg(int32_t k, int32_t number, int32_t kind, int32_t items) {
    EV_POPREC& r = ev_poptab.rec[k - 1];
    r.number = number;
    r.kind = kind;
    r.nitems = items;
    r.enabled = 1;
    ev_poptab.width[k - 1] = 3.0f;
    if (kind >= 1) {
      // The menu's display structure, which opening the menu posts.
      gi_opnst(EV_POPMENU0 + k);
      gi_plb(1);
      gi_clsst();
    }
  }
  // A pick of (structure, pick id) in the view; returns handled * 10 + result.
  static int32_t pick(int32_t view, int32_t s, int32_t p, int32_t handled = 0) {
    ev_input = EV_INPUT{};
    ev_input.cls = 5;
    ev_input.viewidx = view;
    ev_input.depth = 1;
    ev_input.path[0][0] = s, ev_input.path[0][1] = p;
    ev_state = EV_STATE{};
    int32_t pk = 0, key = 1, result = 0, st = -1;
    popevt(pk, key, handled, result, st);
    EXPECT_EQ(st, 0);
    return handled * 10 + result;
  }
  static int32_t bar(int32_t p) { return pick(AR_MENU, ev_barstrid(1), p); }
  static int32_t item(int32_t k, int32_t p, int32_t view = 30) {
    return pick(view, EV_POPMENU0 + k, p);
  }
  static bool open(int32_t k) { return ev_poptab.rec[k - 1].openarea != 0; }
};

TEST_F(PopevtTest, MenusOpenCloseAndReportItems) {
  struct Step {
    const char* what;
    std::function<int32_t()> event;
    int32_t taken;       // handled * 10 + result
    int32_t state, code, value;
    int32_t open1, open2;  // menus 1 and 2 open afterwards
  };
  const std::vector<Step> steps = {
      {"open kind 1", [] { return bar(1); }, 11, 0, 0, 0, 1, 0},
      {"kind-1 item closes it", [] { return item(1, 2); }, 11, 5, kMenu1, 2, 0, 0},
      {"open kind 3", [] { return bar(2); }, 11, 0, 0, 0, 0, 1},
      {"kind-3 item keeps it", [] { return item(2, 3); }, 11, 5, kMenu3, 3, 0, 1},
      {"title of the open menu", [] { return bar(2); }, 11, 5, kMenu3, 0, 0, 0},
      {"open kind 1 again", [] { return bar(1); }, 11, 0, 0, 0, 1, 0},
      {"inactive item keeps it",
       [] {
         ev_poptab.rec[0].inactive = 1 << 1;
         return item(1, 2);
       },
       10, 0, 0, 0, 1, 0},
      {"item beyond the count", [] { return item(1, 4); }, 0, 0, 0, 0, 0, 0},
      {"open kind 1 once more", [] { return bar(1); }, 11, 0, 0, 0, 1, 0},
      {"other event closes it",
       [] {
         ev_input = locator(1, 0, 0);
         int32_t pk = 0, key = 0, h = 1, r = 0, st = 0;
         popevt(pk, key, h, r, st);
         return 0;
       },
       0, 0, 0, 0, 0, 0},
      {"menu id beyond the table", [] { return pick(30, EV_POPMENU0 + 36, 1); }, 0, 0, 0, 0, 0, 0},
      {"unregistered record", [] { return pick(30, EV_POPMENU0 + 5, 1); }, 0, 0, 0, 0, 0, 0},
      {"closed menu's item", [] { return item(2, 1); }, 0, 0, 0, 0, 0, 0},
      {"bar pick beyond the group", [] { return bar(4); }, 0, 0, 0, 0, 0, 0},
      {"bar pick identifier 0", [] { return bar(0); }, 0, 0, 0, 0, 0, 0},
      {"button", [] { return bar(3); }, 11, 5, kButton, 0, 0, 0},
      {"disabled title",
       [] {
         ev_poptab.rec[0].enabled = 0;
         return bar(1);
       },
       10, 0, 0, 0, 0, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.event(), s.taken) << s.what;
    if (s.taken % 10 == 1) {
      EXPECT_EQ(ev_state.state, s.state) << s.what;
      EXPECT_EQ(ev_state.chcode, s.code) << s.what;
      EXPECT_EQ(ev_state.chvalue, s.value) << s.what;
    }
    EXPECT_EQ(open(1), s.open1 != 0) << s.what;
    EXPECT_EQ(open(2), s.open2 != 0) << s.what;
  }
}

TEST_F(PopevtTest, KeyButtonTwentyNineSelectsThePreviousKey) {
  test_keys({5, 29, 7}, nullptr);
  fk_tab.prev = 0;     // key 5 ran before
  fk_tab.curslot = 1;  // key 29 runs
  ev_poptab.rec[2].keycode = 29;
  EXPECT_EQ(bar(3), 11);
  EXPECT_EQ(ev_state.state, 6);
  EXPECT_EQ(ev_state.keycode, 5);
  ev_poptab.rec[2].keycode = 7;
  EXPECT_EQ(bar(3), 11);
  EXPECT_EQ(ev_state.keycode, 7);
}

TEST_F(PopevtTest, FitRunsInsideTheEchoBracketOnlyUnderKeyBoxOne) {
  EXPECT_EQ(pick(AR_MENU, ev_barstrid(2), 1), 10);
  // The fit's entry (record 11, the first of group 2) is marked while it runs.
  EXPECT_EQ(entry_colours(), (std::vector<std::string>{marked(1), plain(1)}));
  phigs_log_enable(0);
}

// ---- hard copy -----------------------------------------------------------------------

// Sets the hardcopy mode, the plotter number and the copies through the set-up export.
void hardcopy_setup(int32_t mode, int32_t plotter, int32_t copies) {
  pltu_inipsu();
  int32_t sheet = 0, hc = mode, pl = plotter, cp = copies, reqnum = 1, batch = 0;
  char program[12] = {}, reqfile[20] = {};
  pltu_setpsu(&sheet, &cp, &hc, &pl, program, reqfile, &reqnum, &batch);
}

// A temporary installation for the hard copy: the plot status and temporary directories,
// and a plotter table whose plotter PLOTTER-A runs a script that records its argv.
struct HardcopyInstall {
  TempDir root;
  EnvGuard env{"ZLD_ROOT"};
  std::string argv;
  HardcopyInstall() {
    std::filesystem::create_directories(root.path + "/PLOT/STATUS");
    std::filesystem::create_directories(root.path + "/PROFILE");
    std::filesystem::create_directories(root.path + "/TMP");
    env.set(root.path);
    rootcache_start();
    pltt_start();
    plt_ststart();
    argv = root.path + "/argv.txt";
    const std::string script = root.path + "/plot.sh";
    std::ofstream(script) << "#!/bin/sh\n{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > "
                          << argv << ".tmp\nmv " << argv << ".tmp " << argv << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    int32_t count = 0, st = -1;
    plttini(&count, &st);
    plttadd("PLOTTER-A", "A", "B", script.c_str(), "", &st);
  }
  ~HardcopyInstall() {
    pltt_start();
    plt_ststart();
    rootcache_start();
  }
  bool status_file() const { return std::filesystem::exists(root.path + "/PLOT/STATUS/st00000"); }
  // The script's argv once it has run (at most 5 s).
  std::vector<std::string> args() const {
    std::vector<std::string> lines;
    for (int i = 0; i < 500 && lines.empty(); ++i) {
      std::ifstream in(argv);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      if (lines.empty()) usleep(10000);
    }
    return lines;
  }
};

std::string names_shown() {
  std::string s;
  for (const auto& line : msgarea.names)
    for (const auto& f : line) s += std::string(f, 6) + "|";
  return s;
}

TEST_F(ScreenTest, HardCopyWithoutPlotterSaysSoAndCallsNothing) {
  HardcopyInstall inst;
  hardcopy_setup(2, 0, 1);
  ev_poptab.rec[25].number = EV_HCPOP;
  ev_poptab.rec[25].enabled = 1;
  ev_popwords[2] = 26;
  phigs_log_clear();
  phigs_log_enable(1);
  int32_t st = -1;
  ev_hardcopy(2, st);
  EXPECT_FALSE(inst.status_file()) << "no hard copy started";
  // 9001 and then 9260 take the same line: the second stays in view.
  const std::string shown = names_shown();
  EXPECT_NE(shown.find("NOPLOT"), std::string::npos) << shown;
  EXPECT_EQ(entry_colours(), std::vector<std::string>{}) << "the hard-copy entry is not marked";
  phigs_log_enable(0);
  ev_poptabstart();
}

TEST_F(ScreenTest, HardCopyStartsThePlotScriptOfTheChosenPlotter) {
  HardcopyInstall inst;
  hardcopy_setup(1, 2, 3);
  std::memset(psuca.plottext, ' ', sizeof psuca.plottext);
  std::memcpy(psuca.plottext, "PLOTTER-A", 9);
  std::memset(dm_pathtx, ' ', sizeof dm_pathtx);
  std::memcpy(dm_pathtx[0], "groupname", 9);
  std::memcpy(dm_pathtx[1], "username", 8);
  phstat.wkid = 1;
  // The hard-copy pop-up as the first entry of group 3.
  ev_poptab.rec[25].number = EV_HCPOP;
  ev_poptab.rec[25].enabled = 1;
  ev_popwords[2] = 26;
  phigs_log_clear();
  phigs_log_enable(1);
  int32_t st = -1;
  ev_hardcopy(2, st);
  phigs_log_enable(0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(phstat.wkid, 1) << "restored after";
  EXPECT_TRUE(inst.status_file());
  EXPECT_EQ(plt_stwriter.number, -1) << "the next hard copy opens a status file of its own";
  const std::vector<std::string> args = inst.args();
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], "[3]") << "the copies of the set-up";
  EXPECT_EQ(args[2], "[1]");
  EXPECT_EQ(args[3].substr(args[3].size() - 4), "_bp]");
  EXPECT_EQ(args[1].rfind("[" + inst.root.path + "/TMP/", 0), 0u) << args[1];
  EXPECT_EQ(entry_colours(), (std::vector<std::string>{marked(1), plain(1)}));
  ev_poptabstart();
}

TEST_F(ScreenTest, HardCopyPopupShownOnlyWithAHardcopyMode) {
  for (int32_t mode : {0, 1, 2}) {
    hardcopy_setup(mode, 1, 1);
    ev_poptabstart();
    int32_t st = 0;
    ev_hardcopy(1, st);
    int32_t index = 0, group = 0;
    ev_popindex(EV_HCPOP, index, group);
    EXPECT_EQ(index != 0, mode > 0) << mode;
  }
}

// ---- menu lines and the key pad ------------------------------------------------------

namespace {

// Menu line zone 1 at columns 11-16 showing menu 77 with text "/A/B/ " (full-width
// solidus as the second separator).
void menu_zone() {
  msgarea.cellw = 0.01f;
  msgarea.cellg = 0.0f;
  msgarea.zmenu[0] = 77;
  msgarea.zfirst[0] = 11;
  msgarea.zlast[0] = 16;
  msgarea.zwidth[0] = 6;
  const uint16_t text[6] = {'/', 'A', 0xFF0F, 'B', '/', ' '};
  for (int i = 0; i < 6; ++i) ms_row(8)[i] = TEXT16::of(text[i]);
  for (int z = 1; z < MN_ZONES; ++z) msgarea.zfirst[z] = 0;
}

// The screen x of the middle of column col.
float column_x(int32_t col) {
  float x0, x1, y0, y1, mx, my;
  qrygeo(&x0, &x1, &y0, &y1);
  dp_qgeowd1(mx, my);
  return x0 + mx + (static_cast<float>(col) - 0.5f) * 0.01f;
}

}  // namespace

TEST_F(ScreenTest, MenuLineColumnsToValues) {
  menu_zone();
  struct Case {
    int32_t col;
    int32_t status, value;
  };
  const std::vector<Case> cases = {
      {10, 1, -1},  // before the first column
      {11, 0, 1},   // the first separator
      {12, 0, 1},   // item A
      {13, 0, 2},   // the full-width solidus
      {14, 0, 2},   // item B
      {15, 0, 2},   // the last separator: the item before it
      {16, 1, 3},   // beyond the last separator
      {17, 1, -1},  // beyond the line
  };
  for (const Case& c : cases) {
    ev_state.chvalue = -1;
    int32_t st = -1;
    ev_menuline(column_x(c.col), st);
    EXPECT_EQ(st, c.status) << c.col;
    EXPECT_EQ(ev_state.chvalue, c.value) << c.col;
    if (c.value >= 0) {
      EXPECT_EQ(ev_state.chcode, 77);
    }
  }
  // A locator on the menu line makes a menu choice.
  ev_input = locator(AR_PROMPT, column_x(12), 0.0f);
  int32_t h = 0, r = 0, st = 0;
  ev_arealoc(h, r, st);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(ev_state.state, 5);
  EXPECT_EQ(ev_state.wdoid, 2);
}

TEST_F(ScreenTest, KeyPadCellsEdgesAndOutside) {
  const float llx = 0.2f, lly = 0.1f, c = 0.05f, urx = llx + 6 * c, ury = lly + 6 * c;
  auto code = [&](float x, float y) {
    float a = llx, b = lly, d = urx, e = ury;
    int32_t k = -1;
    ev_keypad(3, x, y, a, b, d, e, k);
    return k;
  };
  for (int r = 1; r <= 6; ++r)
    for (int col = 1; col <= 6; ++col) {
      const float x = llx + (col - 0.5f) * c, y = ury - (r - 0.5f) * c;
      EXPECT_EQ(code(x, y), ev_padcodes[r - 1][col - 1]) << r << " " << col;
    }
  EXPECT_EQ(code(llx + 0.5f * c, ury), 0) << "top edge, column 1: cell (1, 1) is empty";
  EXPECT_EQ(code(llx + 1.5f * c, ury), 1) << "top edge belongs to row 1";
  EXPECT_EQ(code(llx, ury - 1.5f * c), 5) << "left edge belongs to column 1";
  EXPECT_EQ(code(llx + 1.5f * c, lly), 0) << "bottom edge";
  EXPECT_EQ(code(urx, ury - 1.5f * c), 0) << "right edge";
  EXPECT_EQ(code(llx + 1.5f * c, ury + 0.01f), 0) << "above";
  EXPECT_EQ(code(llx - 0.01f, ury - 1.5f * c), 0) << "left of it";
  EXPECT_EQ(code(llx + 1.5f * c, lly - 0.01f), 0) << "below";
  EXPECT_EQ(code(urx + 0.01f, ury - 1.5f * c), 0) << "right of it";
  for (const auto& row : ev_padcodes)
    for (int32_t v : row) EXPECT_NE(v, 28);
}

TEST_F(ScreenTest, KeyPadPlacementStaysInsideTheScreen) {
  float x0, x1, y0, y1, mx, my;
  qrygeo(&x0, &x1, &y0, &y1);
  dp_qgeowd1(mx, my);
  const float pts[4][2] = {{x0 - 1, (y0 + y1) / 2}, {x1 + 1, (y0 + y1) / 2},
                           {(x0 + x1) / 2, y0 - 1}, {(x0 + x1) / 2, y1 + 1}};
  for (const auto& p : pts) {
    float llx = 0, lly = 0, urx = 0, ury = 0;
    int32_t k = 0;
    ev_keypad(1, p[0], p[1], llx, lly, urx, ury, k);
    EXPECT_GE(llx, x0 + 2 * mx - 1e-6f);
    EXPECT_LE(urx, x1 - 2 * mx + 1e-6f);
    EXPECT_GE(lly, y0 + 2 * my - 1e-6f);
    EXPECT_LE(ury, y1 - 2 * my + 1e-6f);
    EXPECT_NEAR(urx - llx, ury - lly, 1e-6f);
    EXPECT_FLOAT_EQ(ev_kpad.ll[0], llx);
  }
}

// Hiding and showing a screen area: its visibility field and its view's activity follow the
// mode, and its viewport priority comes from its stack slot and first field.
TEST_F(ScreenTest, AreaViewShownAndHiddenWithSlotPriority) {
  auto field2 = [](int32_t id) {
    int32_t w = dp_arearec(id)->viewword, b3 = 0, b2 = 0, b1 = 0, b0 = 0;
    upacki(&w, &b3, &b2, &b1, &b0);
    return b2;
  };
  auto active = [](int32_t id) {
    int32_t err = 0, flag = -1;
    pxqevaf(&phstat.wkid, &id, &err, &flag);
    EXPECT_EQ(err, 0);
    return flag;
  };
  int32_t a = 0, b = 0, st = -1;
  dp_areavpset(1, 0, 1, 0, a, st);
  ASSERT_EQ(st, 0);
  dp_areavpset(1, 0, 1, 0, b, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(dp_areaslot(*dp_arearec(b)), dp_areaslot(*dp_arearec(a)) + 1);
  const float win[4] = {0, 1, 0, 1}, vp[4] = {0.1f, 0.2f, 0.1f, 0.2f};
  ASSERT_EQ(dp_arealay(2, a, win, vp), 0);
  ASSERT_EQ(dp_arealay(2, b, win, vp), 0);
  const int32_t slotb = dp_areaslot(*dp_arearec(b));
  ev_vwpri[1][slotb - 1] = 3;
  ev_vwpri[0][slotb - 1] = 1;
  struct Case {
    int32_t mode, area, field, active, pri;
  };
  // a (slot 1, first field 2) gets priority 2; b (slot 2) the second table's entry.
  const Case cases[] = {{0, a, 0, 0, 2}, {0, b, 0, 0, 3}, {1, a, 1, 1, 2}, {1, b, 1, 1, 3}};
  for (const Case& c : cases) {
    ev_setvwrep(c.mode, c.area);
    EXPECT_EQ(field2(c.area), c.field) << c.mode << " " << c.area;
    EXPECT_EQ(active(c.area), c.active) << c.mode << " " << c.area;
    EXPECT_EQ(vm_find(c.area)->priority, c.pri) << c.mode << " " << c.area;
  }
  // The view keeps its mapping through the inquiry and set again.
  int32_t err = 0, upd = 0, xy = 0, bc = 0, fc = 0, bg = 0, bgc = 0, bd = 0, bdc = 0, act = 0;
  GiMx4 o, m;
  float clip[6];
  gi_qviewrep(phstat.wkid, a, 0, err, upd, o, m, clip, xy, bc, fc, bg, bgc, bd, bdc, act);
  ASSERT_EQ(err, 0);
  EXPECT_NEAR(m[0][0], 0.1f, 1e-6f);
  EXPECT_NEAR(m[0][3], 0.1f, 1e-6f);
  EXPECT_NEAR(clip[1], 0.2f, 1e-6f);
  // A first field of 1 takes the first table; other modes and areas change nothing.
  ut_pack4(1, 1, 1, 1, dp_arearec(b)->viewword);
  ev_setvwrep(1, b);
  EXPECT_EQ(vm_find(b)->priority, 1);
  ev_setvwrep(2, b);
  EXPECT_EQ(field2(b), 1);
  EXPECT_EQ(active(b), 1);
  ev_setvwrep(0, 0);
  ev_setvwrep(0, 32);
}

TEST_F(ScreenTest, KeyBoxAndMessageAreaPicks) {
  test_keys({5, 29, 7}, nullptr);
  fk_tab.prev = 0;
  fk_tab.curslot = 1;
  auto pick = [](int32_t view, int32_t s, int32_t p, int32_t dev) {
    ev_input = EV_INPUT{};
    ev_input.cls = 5;
    ev_input.viewidx = view;
    ev_input.depth = 1;
    ev_input.chdev = dev;
    ev_input.path[0][0] = s, ev_input.path[0][1] = p;
    ev_state = EV_STATE{};
    int32_t h = 0, r = 0, st = 0;
    ev_areapick(h, r, st);
    return h * 10 + r;
  };
  AR_KEYBOX = 27;  // the key boxes shown in a screen area of their own
  EXPECT_EQ(pick(AR_KEYBOX, 1, 2, 2), 11);
  EXPECT_EQ(ev_state.keycode, 5) << "button 29 while 29 is current: the previous key";
  EXPECT_EQ(pick(AR_KEYBOX, 1, 2, 5), 11);
  EXPECT_EQ(ev_state.keycode, 29) << "from choice device 5: key 29";
  EXPECT_EQ(pick(AR_KEYBOX, 1, 9, 2), 10) << "no slot has button 9";
  EXPECT_EQ(pick(AR_MSG, 1, 2005, 0), 10) << "category 2 is taken without effect";
  EXPECT_EQ(ev_state.state, 0);
  // Another area with its first flag set: a menu choice of the picked structure.
  EXPECT_EQ(pick(29, 4711, 3, 0), 11);
  EXPECT_EQ(ev_state.state, 5);
  EXPECT_EQ(ev_state.chcode, 4711);
  EXPECT_EQ(ev_state.chvalue, 3);
}

// ---- snapping ------------------------------------------------------------------------

namespace {

// The elements of the snap cases, by pick identifier.
std::vector<EV_SNAPEL> g_elems;
bool snap_elems(const int32_t&, const int32_t& pickid, EV_SNAPEL& el) {
  if (pickid < 1 || pickid > static_cast<int32_t>(g_elems.size())) return false;
  el = g_elems[pickid - 1];
  return true;
}

EV_SNAPEL line(double x1, double y1, double x2, double y2) {
  EV_SNAPEL e{};
  e.type = 2;
  e.geometry = true;
  e.e1[0] = x1, e.e1[1] = y1, e.e2[0] = x2, e.e2[1] = y2;
  const double dx = x2 - x1, dy = y2 - y1, l = std::hypot(dx, dy);
  e.data[0] = -dy / l, e.data[1] = dx / l, e.data[2] = (-dy * x1 + dx * y1) / l;
  return e;
}

}  // namespace

TEST_F(ScreenTest, SnappingTable) {
  const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f);
  setup_vals.ap_aperture = 10;
  const float a = scr_word(3) / 25.4f * 10.0f * view2(id).v[0];
  ASSERT_GT(a, 0.0f);
  const float d = 0.3f * a;  // well inside the aperture
  EV_SNAPEL text{}, point{}, circle{}, inst{};
  text.type = 1002;
  text.data[2] = 50, text.data[3] = 60;
  point.type = 1;
  point.data[0] = -40, point.data[1] = 7;
  circle.type = 3;
  circle.data[0] = 0, circle.data[1] = 0, circle.data[2] = 100 * a;
  inst.type = 2001;
  g_elems = {line(0, 0, 100 * a, 0), line(0, 0, 0.5f * a, 0), text, point, circle, inst};
  ev_snapread = snap_elems;
  // The instance's parent structure: a 2-D local transformation (shift by 1000, 0) before
  // the instance at element 3, and a structure without one.
  const int32_t parent = 777001, bare = 777002;
  const float m[3][3] = {{1, 0, 1000}, {0, 1, 0}, {0, 0, 1}};
  const int32_t ctype = 2;
  gi_opnst(parent);
  gi_plb(1);
  pslmt(m, &ctype);
  gi_plb(2);
  gi_clsst();
  gi_opnst(bare);
  gi_plb(1);
  gi_plb(2);
  gi_clsst();
  struct Case {
    const char* what;
    int32_t depth;
    int32_t pick1, pick2;  // pick identifiers of path elements 1 and the last
    int32_t parent;        // structure of path element 2
    int32_t echo;          // locator echo type (4: rubber band from (q, q))
    float q[2];
    float loc[2];
    bool snapped;
    float want[2];
  };
  const float L = 100 * a;
  const std::vector<Case> cases = {
      {"one end near", 1, 1, 0, 0, 0, {0, 0}, {d, d}, true, {0, 0}},
      {"other end near", 1, 1, 0, 0, 0, {0, 0}, {L - d, 0}, true, {L, 0}},
      {"both ends near", 1, 2, 0, 0, 0, {0, 0}, {0.25f * a, 0}, false, {0, 0}},
      {"midpoint", 1, 1, 0, 0, 0, {0, 0}, {L / 2 + d, d}, true, {L / 2, 0}},
      {"nothing near", 1, 1, 0, 0, 0, {0, 0}, {L / 4, 5 * a}, false, {0, 0}},
      {"text reference point", 1, 3, 0, 0, 0, {0, 0}, {50 + d, 60}, true, {50, 60}},
      {"point element", 1, 4, 0, 0, 0, {0, 0}, {-40, 7 - d}, true, {-40, 7}},
      {"foot of the perpendicular", 1, 1, 0, 0, 4, {L / 3, 20 * a}, {L / 3 + d, d}, true,
       {L / 3, 0}},
      {"circle point", 1, 5, 0, 0, 4, {0, -L / 2}, {0, -L + d}, true, {0, -L}},
      {"inside a symbol instance", 2, 6, 1, parent, 0, {0, 0}, {1000 + d, d}, true, {1000, 0}},
      {"instance without transformation", 2, 6, 1, bare, 0, {0, 0}, {d, d}, false, {0, 0}},
      {"instance at depth 1", 1, 6, 0, parent, 0, {0, 0}, {1000 + d, d}, false, {0, 0}},
  };
  for (const Case& c : cases) {
    int32_t st = 0;
    const float box[3] = {0, 0, 0}, ref[3] = {c.q[0], c.q[1], 0};
    gi_setecho(c.echo, 0, box, wdo_vp(id), ref, 1, st);
    ev_input = locator(wdo_vp(id), c.loc[0], c.loc[1]);
    ev_input.depth = c.depth;
    ev_input.path[0][0] = 1, ev_input.path[0][1] = c.pick1;
    // A stale second element from an earlier pick stands in the path at depth 1.
    ev_input.path[1][0] = c.parent, ev_input.path[1][1] = c.pick2, ev_input.path[1][2] = 3;
    winlib_clear_log();
    ev_snappos(id);
    const float* want = c.snapped ? c.want : c.loc;
    EXPECT_NEAR(ev_input.pt[0], want[0], 1e-3f * a) << c.what;
    EXPECT_NEAR(ev_input.pt[1], want[1], 1e-3f * a) << c.what;
    bool told = false;
    for (const WinlibCall& w : winlib_log()) told = told || w.ordinal == 1;
    EXPECT_EQ(told, c.snapped) << c.what;
  }
  // With the indicate snap on, a locator in the window snaps before the position input.
  setup_vals.ap_snap = 2;
  const float box[3] = {0, 0, 0}, ref[3] = {0, 0, 0};
  int32_t st = 0;
  gi_setecho(0, 0, box, wdo_vp(id), ref, 1, st);
  ev_input = locator(wdo_vp(id), d, d);
  ev_input.depth = 1;
  ev_input.path[0][0] = 1, ev_input.path[0][1] = 1;
  EXPECT_EQ(run_gwin(), 1);
  EXPECT_NEAR(ev_state.x, 0.0f, 1e-6f);
}

// ---- end to end on the engine fiber --------------------------------------------------

TEST_F(ScreenTest, FiberLocatorMoveAndZoom) {
  const int32_t id = window(0.2f, 0.2f, 0.6f, 0.5f);
  WDO_REC* w = wm_findwdo(id);
  w->flags |= WDO_MOVE;
  ev_iconwait = ev_waitcls;
  ev_nohost = 0;
  // Device pixels of a screen point: PHIGS workstation window onto the pixels.
  float px = 0, py = 0;
  dp_qgeowd1(px, py);
  auto dev = [&](float x, float y) {
    return std::pair<int32_t, int32_t>{static_cast<int32_t>(x / px),
                                       static_cast<int32_t>(y / py)};
  };
  const std::string dir = root.path;
  int shots = 0;
  auto picture = [&] {
    const std::string p = dir + "/step" + std::to_string(++shots) + ".png";
    EXPECT_EQ(phigs_write_png(1, p.c_str()), 0);
  };
  EngineFiber f;
  int32_t states[3] = {-1, -1, -1};
  f.start([&] {
    for (int k = 0; k < 3; ++k) {
      ev_gwindisp(1, 1, 0);
      states[k] = ev_state.state;
    }
  });
  picture();
  auto [dx, dy] = dev(0.4f, 0.35f);
  f.send(5, dx, dy);  // a locator in the window: a position input
  EXPECT_EQ(states[0], 2);
  EXPECT_EQ(ev_state.wdoid, id);
  picture();
  // A view key in the window zooms and gives no input (the engine keeps waiting).
  const float before = view2(id).v[0];
  ev_input.chvalue = 0;
  f.send(13, 0x10002);
  EXPECT_EQ(states[1], -1);
  EXPECT_FLOAT_EQ(view2(id).v[0], before * 1.25f);
  picture();
  f.send(16, 34);
}

// End to end on the engine fiber: a host pick on the move icon of a window, then a host
// locator at the new place, move the window (and its icon) there; a picture after each step.
TEST_F(ScreenTest, FiberPickOnTheMoveIconMovesTheWindow) {
  const int32_t id = window(0.2f, 0.2f, 0.6f, 0.5f);
  int32_t st = -1;
  WMSETICN(id, 1, 0, 0, 0, st);
  ASSERT_EQ(st, 0);
  WDO_REC* w = wm_findwdo(id);
  ASSERT_NE(w->icon_root, 0);
  auto* icn = reinterpret_cast<ICONREC*>(SLLFIND(&w->icons, ICN_MOVE));
  ASSERT_NE(icn, nullptr);
  ev_iconwait = ev_waitcls;
  ev_nohost = 0;
  // Device pixels of a screen point: columns from the left, rows from the top.
  float sx0 = 0, sx1 = 0, sy0 = 0, sy1 = 0;
  qryscr(&sx0, &sx1, &sy0, &sy1);
  const float cols = phstat.dsp_raster[0], rows = phstat.dsp_raster[1];
  auto dev = [&](float x, float y) {
    return std::pair<int32_t, int32_t>{
        static_cast<int32_t>(std::lround((x - sx0) / (sx1 - sx0) * cols)),
        static_cast<int32_t>(std::lround(rows - (y - sy0) / (sy1 - sy0) * rows))};
  };
  // Whether the screen picture shows something other than the background at a screen point.
  auto drawn_at = [&](float x, float y) {
    gi_updwk(1, 1);
    std::vector<uint32_t> px;
    int32_t pw = 0, ph = 0;
    EXPECT_TRUE(phigs_snapshot(1, px, pw, ph));
    const auto [cx, cy] = dev(x, y);
    if (cx < 0 || cy < 0 || cx >= pw || cy >= ph) return false;
    return (px[static_cast<std::size_t>(cy * pw + cx)] & 0xFFFFFFu) != (px[0] & 0xFFFFFFu);
  };
  const std::string dir = root.path;
  int shots = 0;
  auto picture = [&] {
    const std::string p = dir + "/move" + std::to_string(++shots) + ".png";
    EXPECT_EQ(phigs_write_png(1, p.c_str()), 0);
  };
  const float hang[2] = {icn->hang_pt[0], icn->hang_pt[1]};
  EXPECT_TRUE(drawn_at(hang[0], hang[1]));  // the icon is on the screen where it hangs
  EngineFiber f;
  int32_t states[2] = {-1, -1};
  f.start([&] {
    for (int k = 0; k < 2; ++k) {
      ev_gwindisp(1, 1, 0);
      states[k] = ev_state.state;
    }
  });
  picture();
  // The pick on the icon starts the move: the engine waits for the new place.
  auto [ix, iy] = dev(hang[0], hang[1]);
  f.send(3, ix, iy);
  EXPECT_EQ(states[0], -1);
  EXPECT_FLOAT_EQ(w->vwpt_ll[0], 0.2f);
  picture();
  // A locator there: the window's lower-left corner moves to it, its size kept.
  auto [lx, ly] = dev(0.45f, 0.3f);
  f.send(5, lx, ly);
  const float px = 1.0f / cols * (sx1 - sx0);  // one pixel in screen units
  EXPECT_NEAR(w->vwpt_ll[0], 0.45f, px);
  EXPECT_NEAR(w->vwpt_ll[1], 0.3f, px);
  EXPECT_NEAR(w->vwpt_ur[0] - w->vwpt_ll[0], 0.4f, 1e-5f);
  EXPECT_NEAR(w->vwpt_ur[1] - w->vwpt_ll[1], 0.3f, 1e-5f);
  picture();
  // The icon went with it: drawn at its new hang point, gone from the old one.
  icn = reinterpret_cast<ICONREC*>(SLLFIND(&w->icons, ICN_MOVE));
  ASSERT_NE(icn, nullptr);
  EXPECT_NEAR(icn->hang_pt[0] - w->vwpt_ll[0], hang[0] - 0.2f, 1e-5f);
  EXPECT_TRUE(drawn_at(icn->hang_pt[0], icn->hang_pt[1]));
  EXPECT_FALSE(drawn_at(hang[0], hang[1]));
  f.send(16, 34);
}

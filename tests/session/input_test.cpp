#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/timer.h"
#include "session/evchoice.h"
#include "session/evdisp.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "session/evstate.h"
#include "session/hostopt.h"
#include "session/input_fixture.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/evseam.h"
#include "session/popup.h"
#include "session/session_fixture.h"
#include "session/setupfile.h"

namespace {

struct Got {
  int32_t cls, device, chdev, value, pickflag, locflag, strflag, strlen;
};

std::vector<Got> got;

void record_waits() {
  for (;;) {
    int32_t cls = -7, dev = -7;
    const float t = 1000.0f;
    ev_waitinput(t, 1, cls, dev);
    const EV_INPUT& in = ev_input;
    got.push_back({cls, dev, in.chdev, in.chvalue, in.pickflag, in.locflag, in.strflag, in.strlen});
    ev_input.pickflag = ev_input.locflag = ev_input.strflag = 0;
  }
}

class Input : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    got.clear();
  }
  EngineFiber eng;
};

}  // namespace

TEST_F(Input, WaitConvertsEachEventType) {
  int32_t btn = 0;
  fkbtn(&btn);
  struct Case {
    uint32_t type;
    int32_t a, b;
    Got want;  // strlen unused here
  } cases[] = {
      {1, 10, 20, {0, 0, 0, 0, 0, 0, 0, 0}},
      {2, 10, 20, {4, 2, 2, 3, 0, 0, 0, 0}},
      {8, 10, 20, {4, 2, 2, 3, 0, 0, 0, 0}},
      {9, 10, 20, {4, 2, 2, 3, 0, 0, 0, 0}},
      {10, 10, 20, {4, 2, 2, -3, 0, 0, 0, 0}},
      {3, 10, 20, {5, 1, 2, 1, 1, 1, 0, 0}},
      {4, 10, 20, {5, 1, 2, -1, 1, 1, 0, 0}},
      {5, 10, 20, {1, 1, 2, 2, 0, 1, 0, 0}},
      {6, 10, 20, {1, 1, 2, 2, 0, 1, 0, 0}},
      {7, 10, 20, {1, 1, 2, -2, 0, 1, 0, 0}},
      {11, 10, 20, {4, 2, 2, 4, 0, 0, 0, 0}},
      {12, 10, 20, {4, 2, 2, -4, 0, 0, 0, 0}},
      {13, 7, 0, {4, 1, 1, 7, 0, 0, 0, 0}},
      {15, 0x41, 0, {4, 3, 3, 0x41, 0, 0, 0, 0}},
      {16, 5, 0, {4, 5, 5, 5, 0, 0, 0, 0}},
      {17, 1, 2, {-7, -7, 5, 5, 0, 0, 0, 0}},  // ignored: class and device as the caller set
      {18, 102, 0, {4, 5, 5, btn, 0, 0, 0, 0}},
      {18, 121, 4, {4, 5, 5, btn, 0, 0, 0, 0}},
      {18, 200, 0, {4, 5, 5, 23, 0, 0, 0, 0}},
  };
  eng.start(record_waits);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    got.clear();
    ASSERT_EQ(eng.send(c.type, c.a, c.b), 0);
    ASSERT_EQ(got.size(), 1u);
    const Got& g = got[0];
    EXPECT_EQ(g.cls, c.want.cls);
    EXPECT_EQ(g.device, c.want.device);
    EXPECT_EQ(g.chdev, c.want.chdev);
    EXPECT_EQ(g.value, c.want.value);
    EXPECT_EQ(g.pickflag, c.want.pickflag);
    EXPECT_EQ(g.locflag, c.want.locflag);
    if (c.type == 1 || c.type == 3) {
      EXPECT_EQ(wn_qptadr()[0], 10.0f);
      EXPECT_EQ(wn_qptadr()[1], 20.0f);
    }
    if (c.type == 3) {
      EXPECT_EQ(ev_input.depth, 0) << "nothing under the cursor: the locator's point";
    }
  }
  got.clear();
  eng.send_text("2.5,3");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].cls, 6);
  EXPECT_EQ(got[0].strflag, 1);
  EXPECT_EQ(got[0].strlen, 5);
  EXPECT_EQ(std::string(ev_input.str, 5), "2.5,3");
}

TEST_F(Input, WaitDropsAnEarlierEventAndCutsLongStrings) {
  ev_fiberblk = nullptr;
  const int32_t d[1] = {5};
  SetZelanEvent(16, d);  // recorded before the wait
  eng.start(record_waits);
  EXPECT_TRUE(got.empty()) << "the earlier event is dropped";
  EXPECT_EQ(winlib_host_state().wait_timeout_ms, 1000000);
  // 600 bytes without a terminator: 512 are read, never more.
  std::vector<char> s(600, 'x');
  SetZelanEvent(14, reinterpret_cast<const int32_t*>(s.data()));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].strlen, 512);
}

TEST_F(Input, TimeoutIsCutToWholeSeconds) {
  for (auto [t, ms] : {std::pair{0.5f, 0}, std::pair{1000.0f, 1000000}, std::pair{2.9f, 2000}}) {
    EngineFiber e;
    static float timeout;
    timeout = t;
    e.start([] {
      for (;;) {
        int32_t c = 0, d = 0;
        ev_waitinput(timeout, 1, c, d);
      }
    });
    EXPECT_EQ(winlib_host_state().wait_timeout_ms, ms);
  }
}

TEST_F(Input, ButtonTableFollowsTheMouse) {
  for (auto [n, loc, ch] : {std::tuple{3, 2, 3}, std::tuple{2, 3, 2}}) {
    winlib_set_mouse_buttons(n);
    int32_t st = -1;
    ev_init(st);
    EXPECT_EQ(st, 0);
    const int32_t want[8] = {1, -1, loc, -loc, ch, -ch, 4, -4};
    EXPECT_EQ(std::memcmp(ev_input.buttons, want, sizeof want), 0) << n;
  }
}

TEST_F(Input, DragEchoRecordsAStrokeWithMarkedSeparators) {
  ev_devrec.echoon = 1;
  eng.start(record_waits);
  eng.send(5, 100, 100);
  EXPECT_TRUE(got.empty()) << "the echo runs: the wait goes on";
  EXPECT_EQ(ev_devrec.echorun, 1);
  eng.send(1, 110, 100);
  eng.send(3, 0, 0);  // a separator
  eng.send(1, 120, 100);
  eng.send(4, 0, 0);  // ignored while the echo runs
  EXPECT_TRUE(got.empty());
  const int32_t points = ev_drag.count;
  EXPECT_EQ(points, 4) << "start, one point, the separator, one point";
  eng.send(7, 120, 100);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].cls, 2) << "the release ends the stroke";
  EXPECT_EQ(ev_devrec.echorun, 0);
  // A point far out is a point, not a separator.
  ev_drag = EV_ECHO{};
  ev_echostart(5);
  ev_echostep(5, 1.0f, 1.0f);
  ev_echostep(5, 2000000.0f, 1.0f);
  ev_echostep(5, 3.0f, 1.0f);
  EXPECT_EQ(ev_drag.count, 3);
  EXPECT_EQ(ev_drag.x[1], 2000000.0f);
}

TEST_F(Input, DragOfManyPointsStopsRecordingAt1000) {
  ev_drag = EV_ECHO{};
  ev_echostart(3);
  for (int k = 0; k < 1500; ++k) ev_echostep(3, static_cast<float>(k), 0.0f);
  EXPECT_EQ(ev_drag.count, 1000);
  ev_echostep(4, 1.0f, 1.0f);  // another view: not recorded
  EXPECT_EQ(ev_drag.count, 1000);
}

TEST_F(Input, SelectTriggerAndWindowMove) {
  struct Case {
    int32_t trigger, button4;
    uint32_t type;
    bool passes;
  } cases[] = {
      {1, 1, 3, true},   {1, 1, 4, false}, {1, 1, 10, false}, {1, 1, 7, false}, {1, 1, 2, true},
      {1, 1, 12, false}, {2, 1, 3, false}, {2, 1, 4, false},  {2, 1, 7, false}, {2, 1, 10, true},
      {2, 1, 5, true},   {1, 3, 12, true}, {2, 3, 11, true},  {2, 3, 12, true},
  };
  static std::vector<int32_t> classes;
  classes.clear();
  eng.start([] {
    for (;;) {
      ev_waitcls(1, 1000.0f);
      classes.push_back(ev_input.cls);
    }
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.trigger) + " " + std::to_string(c.type));
    setup_vals.ap_trigger = c.trigger;
    setup_vals.ap_button4 = c.button4;
    classes.clear();
    eng.send(c.type, 10, 10);
    EXPECT_EQ(classes.size(), c.passes ? 1u : 0u);
  }
}

// ---- prompt masks over preset input states -------------------------------------------------

namespace {

// The state a request returns for one scripted input under the mask (0: refused).
int32_t dispatch_one(const char* mask, int32_t state) {
  ev_scripted.clear();
  ev_scripted.push_back(state);
  int32_t got_state = -1;
  ev_dispatch(mask, got_state);
  return got_state;
}

}  // namespace

TEST_F(Input, MaskTableOverStatesAndCharacters) {
  ev_state.source = 1;  // from a graphics window
  const char chars[] = {'0', '1', '2', '3', '4'};
  for (int32_t s = 1; s <= 10; ++s) {
    for (char c : chars) {
      if (s == 6) continue;  // function keys: below
      char mask[11];
      std::memset(mask, '0', 10);
      mask[10] = '\0';
      mask[s - 1] = c;
      int32_t want = 0;
      if (c == '1' && s != 8) want = s;
      if (s == 1 && c == '2') want = 2;
      if (s == 3 && (c == '3' || c == '4')) want = 3;
      if (s == 10 && c == '2') want = 6;
      if (s == 8 && c == '1') want = 8;
      ev_state.chcode = 3000;
      SCOPED_TRACE(std::to_string(s) + mask);
      EXPECT_EQ(dispatch_one(mask, s), want);
      if (want == 0) {
        mask[7] = '1';
        // A host value of another position-10 character is dropped, never other input.
        EXPECT_EQ(dispatch_one(mask, s), s == 10 ? 0 : 8) << "refused input as other input";
      }
    }
  }
  EXPECT_EQ(dispatch_one("11", 3), 0) << "a short mask is padded with 0";
  EXPECT_EQ(dispatch_one("0000000100", 11), 8) << "a state beyond 10 is refused";
}

TEST_F(Input, PickAsPositionNeedsAWindowOrAPositionArea) {
  ev_state.source = 3;
  ev_state.viewidx = 0;
  EXPECT_EQ(dispatch_one("2", 1), 2) << "an area without a packed record takes positions";
  ev_state.source = 1;
  EXPECT_EQ(dispatch_one("2", 1), 2);
  EXPECT_EQ(ev_state.state, 2);
}

TEST_F(Input, KeyInPopupShownOnlyWhileAsked) {
  dispatch_one("0040000000", 3);
  EXPECT_EQ(ev_gwin.popshown, 1);
  dispatch_one("0010000000", 3);
  EXPECT_EQ(ev_gwin.popshown, 0) << "the next request without it removes it";
}

// ---- the input request and the function keys ------------------------------------------------

namespace {

int32_t runs29 = 0, runs19 = 0;
std::vector<int32_t> returned;
const char* req_mask = "000001";
int32_t lock_during = 99;
const char* inner_mask = "000001";
std::vector<int32_t> locks_after;

void key29_task() {
  ++runs29;
  lock_during = fklocked();
  int32_t s = 0;
  ev_reqinput(inner_mask, s);
}

void requester() {
  for (;;) {
    int32_t s = 0;
    ev_reqinput(req_mask, s);
    locks_after.push_back(fklocked());
    int32_t k = 0;
    fkey(&k);
    returned.push_back(s == 6 ? k : -s);
  }
}

class Keys : public Input {
 protected:
  void SetUp() override {
    Input::SetUp();
    // Slots: 1 key 19, 2 key 29, 3 key 20, 4 key 44.
    test_keys({19, 29, 20, 44}, nullptr);
    fk_slotrec(1)->task = key29_task;
    fk_tab.sel = fk_tab.curslot = 0;
    runs29 = runs19 = 0;
    returned.clear();
    locks_after.clear();
    lock_during = 99;
    inner_mask = "000001";
  }
  void press(int32_t button) { eng.send(16, button); }
};

}  // namespace

TEST_F(Keys, PositionSixTable) {
  struct Case {
    const char* mask;
    int32_t button;
    int32_t lock;
    std::vector<int32_t> want;  // keys returned (negative: other states)
    int32_t runs;
  } cases[] = {
      {"000000", 4, 1, {}, 0},        // refused
      {"000000", 2, 1, {}, 0},        // key 29 refused
      {"000001", 4, 0, {44}, 0},      // returned
      {"000002", 4, -1, {}, 0},       // other keys refused under "2"
      {"000003", 4, 0, {44}, 0},      // returned
      {"000003", 2, 0, {}, 0},        // key 29 refused under "3"
      {"000009", 4, 0, {44}, 0},      // any other character: returned
      {"000009", 2, 0, {}, 0},        // key 29 refused
      {"00000000", 4, 1, {}, 0},      // refused, mask 8 "0"
      {"0000000100", 4, 1, {-8}, 0},  // refused as other input
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " button " + std::to_string(c.button));
    EngineFiber e;
    req_mask = c.mask;
    returned.clear();
    locks_after.clear();
    runs29 = 0;
    fk_tab.sel = fk_tab.curslot = 0;
    ev_state.fklock = 5;
    e.start(requester);
    EXPECT_EQ(fklocked(), c.lock == 0 && std::string(c.mask) == "000009" ? 5 : c.lock)
        << "the lock during the request";
    e.send(16, c.button);
    EXPECT_EQ(returned, c.want);
    EXPECT_EQ(runs29, c.runs);
    if (!c.want.empty()) {
      EXPECT_EQ(locks_after, (std::vector<int32_t>{5})) << "the lock is restored";
    }
  }
}

TEST_F(Keys, NoticesAndPopupsAroundARequest) {
  ev_popenable(0, 10003000);
  req_mask = "0000000100";
  const size_t before = winlib_host_state().notices.size();
  eng.start(requester);
  auto notices = [&] {
    const auto& n = winlib_host_state().notices;
    return std::vector<int32_t>(n.begin() + static_cast<std::ptrdiff_t>(before), n.end());
  };
  EXPECT_EQ(notices(), (std::vector<int32_t>{17, 11}));
  int32_t on = -1;
  ev_popenabled(10003010, on);
  EXPECT_EQ(on, 0) << "disabled while the request runs under \"0\"";
  eng.send(16, 4);  // refused: other input
  EXPECT_EQ(returned, (std::vector<int32_t>{-8}));
  EXPECT_EQ(notices(), (std::vector<int32_t>{17, 11, 17, 11, 17, 11})) << "end, next start";
  ev_popclose();
}

TEST_F(Keys, Key29NestsUnderOneAndTwo) {
  // "1": key 29 runs inside the request while 29 stays selected; another key ends it and is
  // returned.
  req_mask = "000001";
  eng.start(requester);
  press(2);
  EXPECT_EQ(runs29, 1);
  EXPECT_EQ(lock_during, 0);
  press(2);
  EXPECT_EQ(runs29, 2) << "29 again: another nested run";
  press(4);
  EXPECT_EQ(returned, (std::vector<int32_t>{44}));
}

TEST_F(Keys, Key29RunsOnceUnderTwo) {
  req_mask = "000002";
  eng.start(requester);
  press(2);
  EXPECT_EQ(runs29, 1);
  press(4);  // ends the nested run; the request waits again
  EXPECT_TRUE(returned.empty());
  EXPECT_EQ(runs29, 1);
}

TEST_F(Keys, HostCommandEndsTheNesting) {
  req_mask = "000001";
  inner_mask = "0000000100";  // the nested task returns what it refuses
  eng.start(requester);
  press(2);
  ASSERT_EQ(runs29, 1);
  eng.send(18, 121, 0);  // a host command during the nested run
  EXPECT_EQ(returned, (std::vector<int32_t>{29})) << "key 29 is returned to the caller";
}

TEST_F(Keys, Key29WithoutARoutineEndsTheNesting) {
  fk_slotrec(1)->task = nullptr;
  req_mask = "000001";
  eng.start(requester);
  press(2);
  EXPECT_EQ(runs29, 0);
  EXPECT_FALSE(eng.done());
  press(4);
  EXPECT_EQ(returned.back(), 44);
}

TEST_F(Keys, Key20SwitchesBoxesExceptUnderZero) {
  for (const char* mask : {"000001", "000002", "000003"}) {
    SCOPED_TRACE(mask);
    EngineFiber e;
    req_mask = mask;
    returned.clear();
    fkb_tab.cur = 1;
    e.start(requester);
    e.send(16, 3);
    int32_t box = 0;
    fk_curbox(box);
    if (fkb_tab.count >= 2) {
      EXPECT_NE(box, 1) << "the other box is current";
    }
    EXPECT_EQ(returned, (std::vector<int32_t>{20})) << "no entry: the key is accepted";
  }
}

TEST_F(Keys, HostValueUnderPositionTen) {
  struct Case {
    const char* mask;
    std::vector<int32_t> want;
  } cases[] = {
      {"0000010001", {-10}},
      {"0000010002", {19}},  // the current key selected again, as state 6
      {"0000010000", {}},    // dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EngineFiber e;
    req_mask = c.mask;
    returned.clear();
    fk_tab.sel = fk_tab.curslot = 0;
    e.start(requester);
    e.send(18, 121, 7);
    EXPECT_EQ(returned, c.want);
  }
}

// ---- the window-event dispatcher ---------------------------------------------------------

namespace {

int32_t calls[EV_NCHAIN];
int32_t take_mode = 0;  // 0 nothing, 1 handler 2 takes without a result, 2 takes with one

void h_count(int32_t i, int32_t& handled, int32_t& result) {
  ++calls[i];
  if (handled != 0) return;
  if (i == 1 && take_mode != 0) {
    handled = 1;
    result = take_mode == 2 ? 1 : 0;
    if (result != 0) ev_state.state = 4;
  }
}
void h0(int32_t&, int32_t&, int32_t& h, int32_t& r, int32_t&) {
  h_count(0, h, r);
}
void h1(int32_t&, int32_t&, int32_t& h, int32_t& r, int32_t&) {
  h_count(1, h, r);
}
void h2(int32_t&, int32_t&, int32_t& h, int32_t& r, int32_t&) {
  h_count(2, h, r);
}
void h3(int32_t&, int32_t&, int32_t& h, int32_t& r, int32_t&) {
  h_count(3, h, r);
}
void h4(int32_t&, int32_t&, int32_t& h, int32_t& r, int32_t&) {
  h_count(4, h, r);
}

int32_t other_flag = 0, finished = 0;

}  // namespace

TEST_F(Input, WindowDispatcherProtocol) {
  ev_chain[0] = h0;
  ev_chain[1] = h1;
  ev_chain[2] = h2;
  ev_chain[3] = h3;
  ev_chain[4] = h4;
  std::memset(calls, 0, sizeof calls);
  take_mode = 1;
  other_flag = 0;
  finished = 0;
  ev_gwin.workstate = 1;
  winlib_clear_log();
  eng.start([] {
    for (;;) {
      ev_gwindisp(0, 0, other_flag);
      ++finished;
    }
  });
  eng.send(2, 1, 1);  // taken without a result: the wait goes on
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(calls[1], 1);
  EXPECT_EQ(calls[2], 1) << "later handlers see the event as handled";
  take_mode = 2;
  eng.send(2, 1, 1);
  EXPECT_EQ(finished, 1);
  std::vector<std::string> states;
  for (const WinlibCall& c : winlib_log())
    if (c.ordinal == 1) states.push_back(c.detail);
  ASSERT_EQ(states.size(), 5u) << "0, 1, 0, 1 for two events, then the next wait";
  EXPECT_EQ(states[0], states[2]);
  EXPECT_EQ(states[1], states[3]);
  EXPECT_NE(states[0], states[1]);
  // No event (motion) while other input is not accepted: no input; with it: state 8.
  eng.send(1, 1, 1);
  EXPECT_EQ(finished, 1);
  other_flag = 1;
  eng.send(1, 1, 1);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(ev_state.state, 8);
  ev_chainstart();
}

TEST_F(Input, WindowDispatcherReturnsOtherInputForNoEvent) {
  static int32_t st8 = -1;
  eng.start([] {
    ev_state.source = 5;
    ev_state.wdoid = 6;
    ev_gwindisp(0, 0, 1);
    st8 = ev_state.state;
    for (;;) SwitchToFiber(ev_fiberblk->host);
  });
  eng.send(1, 3, 3);
  EXPECT_EQ(st8, 8);
  EXPECT_EQ(ev_state.source, 0);
  EXPECT_EQ(ev_state.wdoid, 0);
}

TEST_F(Input, StatisticsShowTheReactionTime) {
  ui_stats.on = 1;
  ut_timerstate = UT_TIMER{};
  eng.start([] {
    for (;;) ev_gwindisp(0, 0, 0);
  });
  eng.send(1, 1, 1);
  EXPECT_GE(ut_timerstate.starts, 1) << "the usage timer runs while statistics are on";
  ui_stats.on = 0;
}

// ---- end to end: a key-in read as numbers ---------------------------------------------------

TEST_F(Input, KeyInReadAsNumbers) {
  static std::vector<double> values;
  static int32_t state = 0;
  values.clear();
  eng.start([] {
    ev_reqinput("001", state);
    double v[4] = {};
    int32_t n = 0;
    ev_getkeyin(4, n, v);
    values.assign(v, v + n);
    for (;;) SwitchToFiber(ev_fiberblk->host);
  });
  eng.send(16, 99);  // no key on button 99, refused
  EXPECT_TRUE(values.empty());
  eng.send_text("2.5,3");
  EXPECT_EQ(state, 3);
  EXPECT_EQ(values, (std::vector<double>{2.5, 3.0}));
}

TEST_F(Input, KeyButtonsThroughTheRealChain) {
  static int32_t state = 0;
  test_keys({19, 29, 20, 44}, nullptr);
  eng.start([] {
    for (;;) ev_reqinput("000001", state);
  });
  eng.send(16, 4);
  int32_t k = 0;
  fkey(&k);
  EXPECT_EQ(state, 6);
  EXPECT_EQ(k, 44);
  EXPECT_EQ(ev_state.source, 3) << "taken by the choice handler";
  eng.send(16, 30);  // an empty slot: no input
  fkey(&k);
  EXPECT_EQ(k, 44);
}

TEST_F(Input, DisplayCoordinatesNeedAWindowOfTheView) {
  int32_t mode = 0, wk = 1, five = 5, count = -1, ids[32] = {};
  float pt[3] = {7, 7, 7};
  EXPECT_EQ(wn_dspcrd(nullptr, &wk, pt), 0);
  qrycfg(&five, &count, ids);
  if (count == 0) {
    EXPECT_EQ(wn_dspcrd(&mode, &wk, pt), 0) << "no window of the configuration";
    EXPECT_EQ(pt[0], 7.0f) << "the point is left as it was";
  }
  float* p = wn_qptadr();
  p[0] = 5.0f;
  EXPECT_EQ(wn_qptadr()[0], 5.0f) << "the host reads and writes the same two words";
}

TEST_F(Input, ClassFourInputFromTheChoiceButtonAndHostChoiceTwo) {
  static std::vector<int32_t> states;
  states.clear();
  eng.start([] {
    for (;;) {
      int32_t s = 0;
      ev_reqinput("0001", s);
      states.push_back(s);
    }
  });
  eng.send(2, 5, 5);    // the choice button
  eng.send(10, 5, 5);   // its release: no input
  eng.send(13, 2);      // host choice 2
  eng.send(13, 6);      // host choice 6: not taken
  eng.send_text("12");  // a key-in: refused by the mask
  EXPECT_EQ(states, (std::vector<int32_t>{4, 4}));
}

// Panel input dispatch over the device input of the wait and the last-input state: picks
// on items, parameters, sliders, scroll areas, selection boxes and the frame; typed text;
// callbacks that delete their panel; the drags' nested waits fed by host events.
#include <cmath>

#include "../session/input_fixture.h"
#include "graphics/bd_graphics.h"
#include "graphics/giecho.h"
#include "pn_fixture.h"
#include "support/devpoint.h"
#include "winlib/winlib.h"

namespace {

struct Call {
  int32_t panel, widget, value, cls;
};
std::vector<Call> g_calls;
// One device pixel in normalised coordinates, with room to spare.
constexpr float kPixel = 2e-3f;

void record(EV_STATE& r, int32_t& panel, int32_t& widget, int32_t& value, int32_t&) {
  g_calls.push_back({panel, widget, value, r.state});
}

class PnEvent : public PnTest {
 protected:
  void SetUp() override {
    PnTest::SetUp();
    g_calls.clear();
    // A locator device with cursor type 1, so that the drags' echoes reach the window
    // library.
    phstat.locdev = 1;
    phstat.csrtype = 1;
    p = bare_panel();
    p->callback = record;
  }
  static void pick(int32_t panel, int32_t widget, int32_t item = 0, float x = 0, float y = 0) {
    ev_input = EV_INPUT{};
    ev_input.cls = 5;
    ev_input.depth = item != 0 ? 2 : 1;
    ev_input.path[0][0] = panel;
    ev_input.path[0][1] = widget;
    ev_input.path[1][1] = item;
    ev_input.pickpt[0] = x;
    ev_input.pickpt[1] = y;
  }
  static void typed(const char* text) {
    ev_input = EV_INPUT{};
    ev_input.cls = 6;
    ev_input.strlen = static_cast<int32_t>(std::strlen(text));
    std::memcpy(ev_input.str, text, std::strlen(text));
  }
  static std::pair<int32_t, int32_t> dispatch() {
    int32_t used = 0, report = -1;
    pn_event(used, report);
    return {used, report};
  }
  // The echo codes sent to the window library (ordinal 21, request 22) since its log was
  // last cleared.
  static std::vector<std::string> echoes() {
    std::vector<std::string> r;
    for (const WinlibCall& c : winlib_log())
      if (c.ordinal == 21 && c.detail.rfind("echo ", 0) == 0) r.push_back(c.detail);
    return r;
  }
  // The panel as a 0.1 square at (0.1, 0.1) above the graphics area's lower-left corner.
  void place_small() {
    float xmin, xmax, ymin, ymax;
    qrygeo(&xmin, &xmax, &ymin, &ymax);
    p->dsize[0] = p->dsize[1] = 10;
    p->scale = 100;
    p->ext[0] = xmin + 0.1f;
    p->ext[1] = ymin + 0.1f;
    p->ext[2] = xmin + 0.2f;
    p->ext[3] = ymin + 0.2f;
    pn_place(*p);
  }
  PN_PANEL* p = nullptr;
};

TEST_F(PnEvent, RadioPickMovesTheMarkAndReportsOnce) {
  const auto labels = u16("abc");
  const float pos[2] = {0, 0};
  int32_t st = -1;
  pn_mkradio(p->id, 4, pos, 1, 3, 1, labels.data(), std::vector<int32_t>{1}.data(), st);
  pick(p->id, 4, 3);
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_EQ(pn_findwidget(p->id, 4)->selected, 3);
  EXPECT_EQ(ev_state.state, 5);
  EXPECT_EQ(ev_state.chvalue, 3);
  EXPECT_EQ(ev_state.chcode, 4);
  EXPECT_EQ(ev_state.wdoid, p->id);
  EXPECT_EQ(ev_state.source, 7);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].value, 3);
  // Not pickable: used, not reported, nothing changes.
  pn_setpick(p->id, 4, 0, st);
  pick(p->id, 4, 2);
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 0}));
  EXPECT_EQ(pn_findwidget(p->id, 4)->selected, 3);
  EXPECT_EQ(g_calls.size(), 1u);
  // A pick on a panel that does not exist, and typed text with no edit, are not used.
  pick(p->id + 1000, 4, 2);
  EXPECT_EQ(dispatch().first, 0);
  typed("abc");
  EXPECT_EQ(dispatch().first, 0);
}

TEST_F(PnEvent, ParameterEditByPickAndText) {
  const auto value = u16("old ");
  const float pos[2] = {0, 0};
  int32_t st = -1;
  pn_mkparm(p->id, 3, pos, 0, nullptr, 4, value.data(), st);
  pick(p->id, 3);
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_EQ(pnca.editpanel, p->id);
  EXPECT_EQ(pnca.editwidget, 3);
  EXPECT_EQ(ev_echo.size(), 4u);
  EXPECT_EQ(ev_echo[0].value(), 'o');
  typed("new");
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_EQ(ev_state.state, 3);
  EXPECT_EQ(ev_state.txtlen, 3);
  EXPECT_EQ(std::string(ev_state.text, 3), "new");
  EXPECT_EQ(ev_state.chcode, 3);
  EXPECT_EQ(pnca.editpanel, 0);
  EXPECT_EQ(ev_keybuf.size(), 3u);
  EXPECT_TRUE(ev_echo.empty() || ev_echo[0] == TX_BLANK);
  EXPECT_EQ(g_calls.size(), 2u);
  // On a panel that is not editable the pick changes nothing.
  pn_setpflag(p->id, 0, st);
  pick(p->id, 3);
  dispatch();
  EXPECT_EQ(pnca.editpanel, 0);
}

TEST_F(PnEvent, SliderPicks) {
  const float pos[2] = {0, 0}, span[2] = {24, 100}, small[2] = {4, 100};
  int32_t st = -1;
  pn_mkslider(p->id, 1, pos, 0, span, 10, 50.0f, st);
  pn_mkslider(p->id, 2, pos, 0, small, 10, 50.0f, st);
  float v = 0;
  struct Case {
    int32_t item;
    float x, want;
  };
  for (const Case c : {Case{104, 0, 60}, Case{103, 0, 50}, Case{105, 12, 50}, Case{107, 2, 0},
                       Case{101, 0, 10}, Case{105, 99, 100}}) {
    pick(p->id, 1, c.item, c.x, 0);
    dispatch();
    pn_qslider(p->id, 1, v, st);
    EXPECT_FLOAT_EQ(v, c.want) << c.item;
  }
  // A trough of length 0: the value stays.
  pick(p->id, 2, 105, 3, 0);
  dispatch();
  pn_qslider(p->id, 2, v, st);
  EXPECT_EQ(v, 50.0f);
  EXPECT_TRUE(std::isfinite(v));
}

TEST_F(PnEvent, ScrollAreaPicks) {
  const float ll[2] = {0, 0}, ur[2] = {20, 22};
  auto* rows = new TEXT16[50 * 10 + 1];
  for (int k = 0; k < 500; ++k) rows[k] = TEXT16::of('a');
  const int32_t steps[2] = {0, 0};
  int32_t st = -1;
  pn_mkscroll(p->id, 6, ll, ur, 10, 50, 50, rows, steps, 1, st);
  PN_WIDGET* w = pn_findwidget(p->id, 6);
  ASSERT_EQ(w->visrows, 11);
  pick(p->id, 6, 102);
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 0}));
  EXPECT_EQ(w->rowoff, 10);
  EXPECT_TRUE(g_calls.empty());
  pn_scrollto(p->id, 6, 1, 5, st);
  // Row text 2.5 below the top with row offset 4: row 6.
  pick(p->id, 6, 109, 3.0f, 22 - 2.5f);
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_EQ(ev_state.chvalue, 6);
  int32_t row = 0, col = 0;
  pn_qlastpick(row, col, st);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(col, 3);
  ASSERT_EQ(g_calls.size(), 1u);
}

TEST_F(PnEvent, SelectionBoxPicks) {
  const auto labels = u16("abc");
  const float pos[2] = {0, 10};
  int32_t st = -1;
  pn_mkselect(p->id, 8, pos, 3, 1, labels.data(), std::vector<int32_t>{3}.data(), st);
  PN_WIDGET* w = pn_findwidget(p->id, 8);
  pick(p->id, 8, 3);
  dispatch();
  EXPECT_EQ(w->selected, 1);
  pick(p->id, 8, 102);
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 0}));
  EXPECT_EQ(w->open, 1);
  pick(p->id, 8, 2);
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_EQ(w->open, 0);
  EXPECT_EQ(w->selected, 2);
  int32_t sel = 0;
  pn_qselect(p->id, 8, sel, st);
  EXPECT_EQ(sel, 2);
}

TEST_F(PnEvent, MessagePanelCloseDeletesItOnce) {
  std::vector<TEXT16> lines(50, TX_BLANK);
  int32_t st = -1;
  pn_msgpanel(1, 50, lines.data(), st);
  PN_PANEL* msg = pnca.panels;
  const int32_t id = msg->id;
  // Its CLOSE item: the callback deletes the panel and clears the report.
  pick(id, 99, 1);
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 0}));
  EXPECT_EQ(pn_findpanel(id), nullptr);
  // The close icon of a message panel: the callback deletes it first, then the
  // dispatcher finds nothing to delete.
  pn_msgpanel(1, 50, lines.data(), st);
  const int32_t id2 = pnca.panels->id;
  pick(id2, PN_FRAMEPICK + 0);
  EXPECT_EQ(dispatch().first, 1);
  EXPECT_EQ(pn_findpanel(id2), nullptr);
  EXPECT_EQ(pn_findpanel(p->id), p);
  // An ordinary panel's close icon: reported to its callback, then deleted.
  pick(p->id, PN_FRAMEPICK + 0);
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 1}));
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].widget, 200000);
  EXPECT_EQ(g_calls[0].value, 0);
  EXPECT_EQ(g_calls[0].cls, 7);
  EXPECT_EQ(pn_findpanel(p->id), nullptr);
}

TEST_F(PnEvent, PostedPickIsDispatchedOnce) {
  const auto labels = u16("ab");
  const float pos[2] = {0, 0};
  int32_t st = -1;
  pn_mkmenu(p->id, 2, pos, 0, 2, 1, labels.data(), st);
  pn_mkmenu(p->id, 3, pos, 0, 2, 1, labels.data(), st);
  pn_postpick(p->id, 3, st);
  EXPECT_EQ(st, 0);
  pn_postpick(p->id, 2, st);
  EXPECT_EQ(st, 1);
  pick(p->id, 2, 1);
  dispatch();
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].widget, 2);
  EXPECT_EQ(g_calls[1].widget, 3);
  EXPECT_EQ(pnca.postpanel, 0);
}

TEST_F(PnEvent, DragMoveAndCancel) {
  float xmin, xmax, ymin, ymax;
  qrygeo(&xmin, &xmax, &ymin, &ymax);
  const float ll[2] = {xmin + 0.1f, ymin + 0.1f}, ur[2] = {xmin + 0.2f, ymin + 0.2f};
  p->dsize[0] = p->dsize[1] = 10;
  p->scale = 100;
  std::copy(ll, ll + 2, p->ext);
  std::copy(ur, ur + 2, p->ext + 2);
  pn_place(*p);
  const std::vector<float> before(p->ext, p->ext + 4);
  // No host to wait on: as the cancelling button.
  winlib_clear_log();
  pick(p->id, PN_FRAMEPICK + 1);
  dispatch();
  EXPECT_EQ(std::vector<float>(p->ext, p->ext + 4), before);
  // The drag echo (type 8: code 6), then the locator request restoring the cursor echo.
  EXPECT_EQ(echoes(), (std::vector<std::string>{"echo 6", "echo 1"}));
  EXPECT_EQ(gi_echost.locflag, 1);
  EXPECT_EQ(gi_echost.type, 1);
}

// The cancelling button (the choice button's press) ends a drag: the panel stays.
TEST_F(PnEvent, TheCancellingButtonEndsADrag) {
  float xmin, xmax, ymin, ymax;
  qrygeo(&xmin, &xmax, &ymin, &ymax);
  place_small();
  const std::vector<float> before(p->ext, p->ext + 4);
  EngineFiber engine;
  engine.start([&] {
    pick(p->id, PN_FRAMEPICK + 2);
    dispatch();
  });
  ASSERT_FALSE(engine.done());
  engine.send(2, 10, 10);
  ASSERT_TRUE(engine.done());
  EXPECT_EQ(std::vector<float>(p->ext, p->ext + 4), before);
}

TEST_F(PnEvent, DragSizeToALocatorPosition) {
  float xmin, xmax, ymin, ymax;
  qrygeo(&xmin, &xmax, &ymin, &ymax);
  place_small();
  // The host's next locator: the new lower-right corner.
  const auto d = device_of(0, xmin + 0.4f, ymin + 0.05f);
  winlib_clear_log();
  std::pair<int32_t, int32_t> got{-1, -1};
  EngineFiber engine;
  engine.start([&] {
    pick(p->id, PN_FRAMEPICK + 2);
    ev_input.viewidx = 0;
    got = dispatch();
  });
  ASSERT_FALSE(engine.done()) << "the drag waits for the host";
  engine.send(5, d.first, d.second);
  ASSERT_TRUE(engine.done());
  EXPECT_EQ(got, (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_NEAR(p->ext[0], xmin + 0.1f, 1e-5);
  EXPECT_NEAR(p->ext[3], ymin + 0.2f, 1e-5);
  // Host positions are whole device pixels.
  EXPECT_NEAR(p->ext[2], xmin + 0.4f, kPixel);
  EXPECT_NEAR(p->ext[1], ymin + 0.05f, kPixel);
  // The rubber box (type 5) anchored at the panel's upper-left corner, then the cursor.
  EXPECT_EQ(echoes(), (std::vector<std::string>{"echo 5", "echo 1"}));
  EXPECT_EQ(gi_echost.locflag, 1);
  EXPECT_EQ(gi_echost.viewi, p->area);
}

TEST_F(PnEvent, DragMoveByTheLocatorOffsetWithinTheScreen) {
  float xmin, xmax, ymin, ymax;
  qrygeo(&xmin, &xmax, &ymin, &ymax);
  place_small();
  for (const float dx : {0.1f, 5.0f}) {
    const auto d = device_of(0, xmin + 0.11f + dx, ymin + 0.16f);
    const float x1 = p->ext[0];
    EngineFiber engine;
    engine.start([&] {
      pick(p->id, PN_FRAMEPICK + 1, 0, xmin + 0.11f, ymin + 0.11f);
      dispatch();
    });
    ASSERT_FALSE(engine.done());
    // A choice of another device first: no position, the wait goes on.
    engine.send(13, 7);
    ASSERT_FALSE(engine.done()) << "a choice other than the cancelling button is passed over";
    engine.send(5, d.first, d.second);
    ASSERT_TRUE(engine.done());
    if (dx < 1) {
      EXPECT_NEAR(p->ext[0], x1 + dx, kPixel);
      EXPECT_NEAR(p->ext[1], ymin + 0.15f, kPixel);
    } else {
      EXPECT_NEAR(p->ext[2], xmax, 1e-4);  // kept on the screen
    }
    EXPECT_NEAR(p->ext[2] - p->ext[0], 0.1f, 1e-4);
  }
}

TEST_F(PnEvent, TitleBarRaisesFirstThenMoves) {
  float xmin, xmax, ymin, ymax;
  qrygeo(&xmin, &xmax, &ymin, &ymax);
  PN_PANEL* q = bare_panel();
  for (PN_PANEL* x : {p, q}) {
    x->dsize[0] = x->dsize[1] = 10;
    x->scale = 100;
    x->icons[0] = 1;
    x->ext[0] = xmin + 0.1f;
    x->ext[1] = ymin + 0.1f;
    x->ext[2] = xmin + 0.2f;
    x->ext[3] = ymin + 0.2f;
    pn_place(*x);
  }
  int32_t qbelow = 0, st = 0;
  vm_qvporder(q->area, p->area, qbelow, st);
  PN_PANEL* low = qbelow ? q : p;
  PN_PANEL* high = qbelow ? p : q;
  winlib_clear_log();
  pick(low->id, PN_FRAMEPICK + 100);
  EXPECT_EQ(dispatch(), (std::pair<int32_t, int32_t>{1, 1}));
  EXPECT_TRUE(echoes().empty());
  int32_t now = 0;
  vm_qvporder(low->area, high->area, now, st);
  EXPECT_EQ(now, 0);
  pick(low->id, PN_FRAMEPICK + 100);
  dispatch();
  EXPECT_FALSE(echoes().empty());
}

}  // namespace

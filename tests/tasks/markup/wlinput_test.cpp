// The markup task's input wait with the input path scripted on a started session, and the
// colour bar choices on tables of 16, 64 and 120 colours.
#include "tasks/markup/wlinput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "display/screen/dpchart.h"
#include "display/screen/dpcpanel.h"
#include "graphics/giphigs.h"
#include "model/attr.h"
#include "model/create.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "session/input_fixture.h"
#include "support/golden.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "wl_session.h"

namespace {

struct Words {
  int32_t cls = -1, o1 = -1, o2 = -1, o3 = -1, o4 = -1;
};

// What a wait saw of slot 3 (the last error) when it was given its input.
std::vector<int32_t> slot3;
void look() {
  slot3.push_back(wl_panel.msg[2][0]);
}
void element_source() {
  ev_state.source = 1;
}

LDINPUT choice(int32_t menu, int32_t item) {
  LDINPUT in;
  in.cls = 5;
  in.menu = menu;
  in.item = item;
  in.at_wait = look;
  return in;
}
LDINPUT key(int32_t k) {
  LDINPUT in;
  in.cls = 6;
  in.key = k;
  in.at_wait = look;
  return in;
}
LDINPUT plain(int32_t cls) {
  LDINPUT in;
  in.cls = cls;
  in.at_wait = look;
  return in;
}

class WlInput : public WlSession {
 protected:
  void SetUp() override {
    WlSession::SetUp();
    ev_ldclear();
    slot3.clear();
    wl_panelstart();
  }
  void TearDown() override {
    ev_ldclear();
    WlSession::TearDown();
  }
  Words wait(const char* mask, const std::vector<LDINPUT>& inputs) {
    for (const LDINPUT& in : inputs) ev_ldpush(in);
    static Words w;
    static const char* m;
    w = Words{};
    m = mask;
    EngineFiber eng;
    eng.start([] { wl_input(m, w.cls, w.o1, w.o2, w.o3, w.o4); });
    EXPECT_TRUE(eng.done());
    return w;
  }
};

TEST_F(WlInput, EachClassGivesItsWords) {
  // A pick: the reference, type and subtype of the picked element.
  int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0}, id = 0, st = -1;
  const double v[5] = {0, 1, 0, 0, 1};
  ELEM_REF e{0, 0};
  el_newrec(d, 5, v, id, e, st);
  ASSERT_EQ(st, 0);
  LDINPUT pick = plain(1);
  pick.pick = true;
  pick.pickw[0] = e.hdl;
  pick.pickw[1] = e.off;
  pick.at_wait = element_source;
  Words w = wait("11111100", {pick});
  EXPECT_EQ(w.cls, 1);
  EXPECT_EQ(w.o1, e.hdl);
  EXPECT_EQ(w.o2, e.off);
  EXPECT_EQ(w.o3, 2);
  EXPECT_EQ(w.o4, 0);
  for (int32_t cls : {2, 4}) {
    w = wait("11111100", {plain(cls)});
    EXPECT_EQ(w.cls, cls);
    EXPECT_EQ(w.o1, 0);
  }
  // A menu choice the task does not take.
  w = wait("00001100", {choice(600004, 3)});
  EXPECT_EQ(w.cls, 5);
  EXPECT_EQ(w.o1, 600004);
  EXPECT_EQ(w.o2, 3);
  // Function keys: 56 while another key was current gives 2, another key 3.
  w = wait("00000100", {key(56)});
  EXPECT_EQ(w.cls, 6);
  EXPECT_EQ(w.o1, 56);
  EXPECT_EQ(w.o2, 2);
  w = wait("00000100", {key(19)});
  EXPECT_EQ(w.o1, 19);
  EXPECT_EQ(w.o2, 3);
}

TEST_F(WlInput, ConsumedChoicesWaitAgain) {
  wl_opts.fillswitch = 0;
  wl_state.loaded = 0;
  const Words w = wait(
      "00001100", {choice(10600001, 1), choice(600017, 3), choice(600017, 5), choice(600017, 1)});
  EXPECT_EQ(w.cls, 5);
  EXPECT_EQ(w.o1, 600017);
  EXPECT_EQ(w.o2, 1);
  EXPECT_EQ(wl_opts.fillswitch, 1);
  EXPECT_EQ(wl_panel.pop[0][0], 10600001);
  // Save and edit without a markup model show 600061 and wait again; the next wait clears
  // the slot after its input.
  EXPECT_EQ(slot3, (std::vector<int32_t>{0, 0, 600061, 600061}));
  EXPECT_EQ(wl_panel.msg[2][0], 0);
  // With a markup model loaded, save is the caller's.
  wl_state.loaded = 1;
  const Words s = wait("00001100", {choice(600017, 3)});
  EXPECT_EQ(s.o2, 3);
}

TEST_F(WlInput, DisplayAndGroupKindChoices) {
  const Words w = wait("00001100", {choice(600001, 2), choice(600014, 3), choice(600014, 4)});
  EXPECT_EQ(w.o1, 600014);
  EXPECT_EQ(w.o2, 4) << "item 4 is not a group kind";
  EXPECT_EQ(wl_opts.dispchoice, 2);
  EXPECT_EQ(wl_state.shown, 2);
  EXPECT_EQ(wl_opts.grpkind, 3);
  EXPECT_EQ(wl_panel.field[1][0], 600014);
}

TEST_F(WlInput, AnEndingInputClosesTheOpenExtendedArea) {
  wl_set.cbar.shown = 1;
  wl_set.cbar.extended = 1;
  const Words w = wait("01000100", {plain(2)});
  EXPECT_EQ(w.cls, 2);
  EXPECT_EQ(wl_set.cbar.extended, 0);
  // Closed bars leave the flag alone.
  wl_set.cbar.shown = 0;
  wl_set.cbar.extended = 1;
  wait("01000100", {plain(2)});
  EXPECT_EQ(wl_set.cbar.extended, 1);
}

// ---- Colour bar ----

class WlColourBar : public WlInput {
 protected:
  void SetUp() override {
    WlInput::SetUp();
    int32_t st = -1;
    wl_entermode(3, st);
    ASSERT_EQ(st, 0);
    CP_PERPAGE = 20;
    CP_PAGES = 7;
    CP_PAGE = 1;
    CP_CURCLR = 1;
  }
  void pick(int32_t area, int32_t item) {
    int32_t handled = 0;
    wl_panelstart();
    wl_choice(5, area, item, 0, 0, handled);
    EXPECT_EQ(handled, 1);
  }
  void bar_on() {
    pick(10600002, 1);
    ASSERT_EQ(wl_opts.cbarswitch, 1);
    ASSERT_NE(ST_CPANEL, 0);
  }
};

TEST_F(WlColourBar, PagesAsOneTable) {
  struct Case {
    int32_t ncolours, from, item;
    int32_t page;     // page afterwards
    int32_t refused;  // 600079 shown
  };
  const Case cases[] = {
      // 16 colours: one page.
      {16, 1, 1, 1, 0},
      {16, 1, 2, 1, 600079},
      {16, 1, 12, 1, 600079},
      {16, 1, 15, 7, 0},
      {16, 1, 30, 1, 600079},  // next page from the last normal page: 2 does not exist
      {16, 7, 30, 1, 0},       // from the special page round to 1
      {16, 1, 31, 7, 0},       // previous from page 1: the special page
      {16, 1, 21, 1, 0},
      // 64 colours: four pages.
      {64, 3, 30, 4, 0},
      {64, 4, 30, 4, 600079},
      {64, 4, 31, 3, 0},
      {64, 1, 4, 4, 0},
      {64, 1, 5, 1, 600079},
      // 120 colours: six pages and the special page.
      {120, 6, 30, 7, 0},
      {120, 1, 6, 6, 0},
      {120, 1, 7, 1, 600079},
  };
  bar_on();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ncolours << " from " << c.from << " item " << c.item);
    CP_NCOLR = c.ncolours;
    CP_PAGE = c.from;
    pick(ST_CPANEL, c.item);
    EXPECT_EQ(CP_PAGE, c.page);
    EXPECT_EQ(wl_panel.msg[2][0], c.refused);
    // 600064 with the colour after each, except items 21 to 26.
    EXPECT_EQ(wl_panel.msg[3][0], c.item >= 21 && c.item <= 26 ? 0 : 600064);
  }
}

TEST_F(WlColourBar, ExtendedAreaAndSides) {
  CP_NCOLR = 16;
  bar_on();
  pick(ST_CPANEL, 32);
  EXPECT_EQ(wl_set.cbar.extended, 1);
  EXPECT_NE(AR_CHART, 0);
  pick(ST_CPANEL, 32);
  EXPECT_EQ(wl_set.cbar.extended, 0);
  const int32_t side = CP_SIDE;
  pick(ST_CPANEL, 33);
  EXPECT_EQ(CP_SIDE, 1 - side);
  // The switch off closes an open extended area and removes the bar.
  pick(ST_CPANEL, 32);
  pick(10600002, 1);
  EXPECT_EQ(wl_opts.cbarswitch, 0);
  EXPECT_EQ(wl_set.cbar.extended, 0);
  EXPECT_EQ(wl_panel.msg[3][0], 0) << "no colour message for the switch";
}

TEST_F(WlColourBar, CellsAndColours) {
  CP_NCOLR = 64;
  bar_on();
  pick(ST_CLIST, 5);
  EXPECT_EQ(CP_CURCLR, 5);
  EXPECT_EQ(at_getcolor(), 5);
  EXPECT_EQ(wl_set.colour, 5);
  EXPECT_EQ(wl_panel.msg[3][0], 600064);
  pick(ST_CLIST, 121);
  EXPECT_EQ(CP_CURCLR, 0);
  pick(ST_CLIST, 123);  // a priority colour leaves the current colour
  EXPECT_EQ(CP_CURCLR, 0);
  pick(ST_CLIST, 70);  // beyond the colours: refused
  EXPECT_EQ(wl_panel.msg[2][0], 600078);
  EXPECT_EQ(CP_CURCLR, 0);
  // A colour of the chart on another page shows that page.
  pick(ST_CPANEL, 32);
  ASSERT_NE(ST_CHART, 0);
  CP_PAGE = 1;
  pick(ST_CHART, 45);
  EXPECT_EQ(CP_CURCLR, 45);
  EXPECT_EQ(CP_PAGE, 3);
}

TEST_F(WlColourBar, PictureAfterAPageChange) {
  CP_NCOLR = 64;
  bar_on();
  pick(ST_CPANEL, 3);
  ASSERT_EQ(CP_PAGE, 3);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "tasks", "wlcbar", 8, 40));
}

TEST_F(WlColourBar, KeyedColours) {
  CP_NCOLR = 64;
  bar_on();
  int32_t handled = 0;
  wl_keyin("25");
  wl_colchoice(3, 0, 0, 0, 0, handled);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(CP_CURCLR, 25);
  EXPECT_EQ(CP_PAGE, 2);
  wl_panelstart();
  // A key-in that gives no number (the reader finds none): refused.
  ev_state.state = 2;
  wl_colchoice(3, 0, 0, 0, 0, handled);
  EXPECT_EQ(wl_panel.msg[2][0], 600078);
  EXPECT_EQ(CP_CURCLR, 25);
  wl_panelstart();
  wl_keyin("65");
  wl_colchoice(3, 0, 0, 0, 0, handled);
  EXPECT_EQ(wl_panel.msg[2][0], 600078);
  wl_keyin("0");
  wl_colchoice(3, 0, 0, 0, 0, handled);
  EXPECT_EQ(CP_CURCLR, 0);
  EXPECT_EQ(CP_PAGE, 7) << "colour 0 is on the special page";
  // Other classes are not taken.
  wl_colchoice(2, 0, 0, 0, 0, handled);
  EXPECT_EQ(handled, 0);
}

}  // namespace

// The markup task's panel record on a started session: message slots, fields and pop-up
// switches recorded, shown and removed, with the message area's state read back.
#include "tasks/markup/wlpanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/popup.h"
#include "session/session_fixture.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {

class WlPanel : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    wl_panelstart();
  }
  // The text of message line r (1-3) without trailing blanks.
  static std::string line(int32_t r) {
    std::string s;
    for (const TEXT16* t = ms_row(r); !t->is_end(); ++t) s.push_back(static_cast<char>(t->value()));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static bool marked(int32_t menu, int32_t item) {
    const int32_t z = mn_zoneof(menu);
    return z != 0 && msgarea.zflag[z - 1][item - 1] == 1;
  }
};

TEST_F(WlPanel, FieldsAsOneTable) {
  // Field 1 takes menu 600017 with item 2 marked.
  wl_field(1, 600017, 2);
  EXPECT_NE(mn_zoneof(600017), 0);
  EXPECT_TRUE(marked(600017, 2));
  EXPECT_EQ(wl_panel.field[0][0], 600017);
  EXPECT_EQ(wl_panel.field[0][1], 3);
  // The same menu and value draws nothing: a mark put by hand stays.
  mn_show(1, 600017, 4);
  wl_field(1, 600017, 2);
  EXPECT_TRUE(marked(600017, 4));
  // Another value only marks that item.
  wl_field(1, 600017, 3);
  EXPECT_TRUE(marked(600017, 3));
  EXPECT_EQ(wl_panel.field[0][2], 3);
  // Never over a toggle line of the same menu.
  wl_togfield(2, 600016, 1, 1);
  EXPECT_EQ(wl_panel.field[1][1], 4);
  wl_field(2, 600016, 3);
  EXPECT_EQ(wl_panel.field[1][1], 4);
  EXPECT_EQ(wl_panel.field[1][2], 0);
  // Out of range: nothing.
  const WL_PANEL before = wl_panel;
  wl_field(0, 600001, 1);
  wl_field(5, 600001, 1);
  EXPECT_EQ(std::memcmp(&before, &wl_panel, sizeof before), 0);
}

TEST_F(WlPanel, ToggleFieldShowsMarksAndUnmarks) {
  wl_togfield(2, 600016, 1, 0);  // shown with no item marked
  EXPECT_NE(mn_zoneof(600016), 0);
  EXPECT_FALSE(marked(600016, 1));
  wl_togfield(2, 600016, 2, 1);  // the same message: marks choice 2
  EXPECT_TRUE(marked(600016, 2));
  wl_togfield(2, 600016, 2, 0);  // and unmarks it
  EXPECT_FALSE(marked(600016, 2));
  // A plain menu line in the field is left alone.
  wl_field(3, 600012, 1);
  wl_togfield(3, 600012, 1, 1);
  EXPECT_EQ(wl_panel.field[2][1], 3);
}

TEST_F(WlPanel, PanelMsgRemovesMenuLinesOfFieldsThatHoldOne) {
  wl_field(1, 600017, 1);
  wl_field(4, 600002, 1);
  wl_panelmsg(2);  // an empty field: no menu line goes
  EXPECT_NE(mn_zoneof(600017), 0);
  EXPECT_NE(mn_zoneof(600002), 0);
  wl_panelmsg(4);
  EXPECT_EQ(mn_zoneof(600002), 0);
  EXPECT_NE(mn_zoneof(600017), 0);
  EXPECT_EQ(wl_panel.field[3][0], 0);
  wl_panelmsg(7);  // nothing
  EXPECT_NE(mn_zoneof(600017), 0);
  wl_panelmsg(0);
  EXPECT_EQ(mn_zoneof(600017), 0);
  EXPECT_EQ(wl_panel.field[0][0], 0);
}

TEST_F(WlPanel, MessageSlotsAndPromptLines) {
  struct Case {
    int32_t n;
    bool line2, line3;                // message line left with text
    std::vector<int32_t> slots_left;  // slots still recorded
  };
  const Case cases[] = {
      {0, false, false, {}},
      {-2, false, true, {4, 5}},
      {-3, true, false, {1, 2, 3}},
      {2, true, true, {1, 3, 4, 5}},
      {4, true, false, {1, 2, 3, 5}},
      {7, true, true, {1, 2, 3, 4, 5}},
      {-1, true, true, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    wl_panelstart();
    ms_clrline(2);
    ms_clrline(3);
    wl_msgline(1, 600058);
    wl_msgline(2, 600000);
    wl_msgline(3, 600061);
    const int32_t colour = 7;
    wl_msgnum(4, 600064, 1, &colour);
    const double h = 2.5;
    wl_msgreal(5, 600031, 1, &h);
    EXPECT_EQ(wl_panel.msg[3][1], 2);
    EXPECT_EQ(wl_panel.msg[4][1], 3);
    EXPECT_FALSE(line(2).empty());
    EXPECT_FALSE(line(3).empty());
    wl_prmtlines(c.n);
    std::vector<int32_t> left;
    for (int32_t s = 1; s <= 6; ++s)
      if (wl_panel.msg[s - 1][0] != 0) left.push_back(s);
    EXPECT_EQ(left, c.slots_left);
    if (c.n <= 0) {
      EXPECT_EQ(!line(2).empty(), c.line2);
      EXPECT_EQ(!line(3).empty(), c.line3);
    }
  }
  // Out-of-range slots and counts record nothing.
  wl_panelstart();
  const int32_t v[4] = {1, 2, 3, 4};
  wl_msgline(7, 600000);
  wl_msgnum(1, 600064, 4, v);
  wl_msgnum(1, 600064, 0, v);
  wl_msgtext(0, 600055, 1, "A", 1);
  wl_msgtext(2, 600055, 5, "A", 1);
  const double d[4] = {};
  wl_msgreal(3, 600031, 4, d);
  for (const auto& e : wl_panel.msg) EXPECT_EQ(e[0], 0);
  wl_msgtext(4, 600055, 1, "NAME", 4);
  EXPECT_EQ(wl_panel.msg[3][1], 4);
  EXPECT_EQ(wl_panel.msg[3][2], 1);
}

TEST_F(WlPanel, PopupSwitchesAndTheirRemoval) {
  wl_togcode(10600000, 1);
  wl_togcode(10600001, 0);
  wl_togcode(10600002, 1);
  wl_togcode(10600003, 0);
  wl_togcode(10600004, 1);  // no free entry: nothing
  EXPECT_EQ(wl_panel.pop[3][0], 10600003);
  int32_t idx = 0, grp = 0;
  ev_popindex(10600004, idx, grp);
  EXPECT_EQ(idx, 0) << "not shown";
  ev_popindex(10600001, idx, grp);
  EXPECT_NE(idx, 0);
  wl_togcode(10600001, 1);  // changed value: marked
  EXPECT_EQ(wl_panel.pop[1][2], 1);
  wl_togcode(10600001, 2);  // not a switch value
  EXPECT_EQ(wl_panel.pop[1][2], 1);
  // Removing the second entry moves the later ones up.
  wl_paneldel(10600001);
  EXPECT_EQ(wl_panel.pop[0][0], 10600000);
  EXPECT_EQ(wl_panel.pop[1][0], 10600002);
  EXPECT_EQ(wl_panel.pop[2][0], 10600003);
  EXPECT_EQ(wl_panel.pop[3][0], 0);
  ev_popindex(10600001, idx, grp);
  EXPECT_EQ(idx, 0);
  wl_paneldel(10600006);  // not in the table: nothing
  EXPECT_EQ(wl_panel.pop[2][0], 10600003);
  wl_paneldel(0);
  for (const auto& e : wl_panel.pop) EXPECT_EQ(e[0], 0);
  // The switches the entries held are closed, whichever group of the pop-up bar holds them.
  for (int32_t p : {10600000, 10600002, 10600003}) {
    ev_popindex(p, idx, grp);
    EXPECT_EQ(idx, 0) << p << " is still shown";
  }
}

TEST_F(WlPanel, ClosingTheSwitchesLeavesTheFileTasksPopups) {
  // The fit and zoom titles that start-up puts on the bar, where they were found.
  const int32_t standard[2] = {10003010, 10003011};
  int32_t before[2][2] = {}, idx = 0, grp = 0;
  for (int32_t i = 0; i < 2; ++i) {
    ev_popindex(standard[i], before[i][0], before[i][1]);
    ASSERT_NE(before[i][0], 0) << standard[i] << " is not on the bar after start-up";
  }
  const int32_t words[3] = {ev_popwords[0], ev_popwords[1], ev_popwords[2]};
  for (int32_t k : {0, 2}) {
    wl_togcode(10600002, 1);
    wl_togcode(10600004, 0);
    if (k == 0)
      wl_paneldel(0);
    else
      wl_panelreset(2);
    for (int32_t p : {10600002, 10600004}) {
      ev_popindex(p, idx, grp);
      EXPECT_EQ(idx, 0) << p << " is still shown after clearing with " << k;
    }
    for (int32_t i = 0; i < 2; ++i) {
      ev_popindex(standard[i], idx, grp);
      EXPECT_EQ(idx, before[i][0]) << standard[i] << " after clearing with " << k;
      EXPECT_EQ(grp, before[i][1]) << standard[i] << " after clearing with " << k;
    }
    for (int32_t g = 0; g < 3; ++g) EXPECT_EQ(ev_popwords[g], words[g]) << "group " << g + 1;
  }
}

TEST_F(WlPanel, PanelResetClearsTablesAndWithTwoTheScreen) {
  wl_field(1, 600017, 1);
  wl_msgline(2, 600000);
  wl_togcode(10600000, 1);
  wl_panelreset(3);  // nothing
  EXPECT_EQ(wl_panel.field[0][0], 600017);
  wl_panelreset(1);
  EXPECT_EQ(wl_panel.field[0][0], 0);
  EXPECT_NE(mn_zoneof(600017), 0) << "k 1 leaves the screen";
  wl_field(1, 600017, 1);
  wl_panelreset(2);
  EXPECT_EQ(mn_zoneof(600017), 0);
  EXPECT_TRUE(line(2).empty());
}

}  // namespace

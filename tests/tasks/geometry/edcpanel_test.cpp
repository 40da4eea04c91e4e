// The command panel of the geometry task on a started session: the number format, the two
// placements, and the panel's events with the desk calculator, read back from the items.
#include "tasks/geometry/edcpanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "session/evinput.h"
#include "session/popup.h"
#include "session/session_fixture.h"
#include "tavrin.h"
#include "ui/pnpanel.h"
#include "ui/pnrec.h"

namespace {

// ed_numfmt must end its text with a zero within the 40 characters, since the buffer becomes a
// string as it stands. The width w therefore has to stay below 40.
std::string fmt(double v, int32_t w = 16) {
  char t[40];
  ed_numfmt(v, 'D', w, t);
  return t;
}

// The result fills exactly w characters and has no zero before the point: 0.5 in 16 gives the
// point and 15 digits, and -0.5 loses one digit to the sign. Large values go over to the D
// exponent, but small ones do not: 1e-16 comes out as plain zeros.
TEST(EdNumFmt, FixedWhereItFitsElseTheExponent) {
  struct Row {
    double v;
    int32_t w;
    const char* want;
  } rows[] = {
      {123.4, 16, "123.400000000000"},
      {1e20, 16, "1.00000000000D20"},
      {1e-16, 16, ".000000000000000"},
      {0.0, 16, ".000000000000000"},
      {-123.4, 16, "-123.40000000000"},
      {0.5, 16, ".500000000000000"},
      {-0.5, 16, "-.50000000000000"},
      {99999999999999.9, 16, "1.00000000000D14"},
      {12345678901234.0, 16, "12345678901234.0"},
      {-2.5e30, 16, "-2.5000000000D30"},
      {3.25e-7, 16, ".000000325000000"},
      {42.0, 10, "42.0000000"},
      {1e12, 10, "1.00000D12"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.v);
    const std::string s = fmt(r.v, r.w);
    EXPECT_EQ(s.size(), static_cast<std::size_t>(r.w)) << s;
    EXPECT_EQ(s, r.want);
  }
  // Rounding that adds a digit: the exponent form, or one integer digit more.
  EXPECT_EQ(fmt(9.99999999999999), "10.0000000000000");
  EXPECT_EQ(fmt(99999999999999.9).substr(0, 3), "1.0");
  EXPECT_NE(fmt(99999999999999.9).find('D'), std::string::npos);
}

// Every test starts with the panel open (state 1) on a running session. Events go straight to
// ed_cpevent, without the event loop, and results are read from the panel's items, the calculator
// and the global cpanel.
class EdCpanel : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    ed_cpanelstart();
    int32_t st = -1;
    ed_companel(st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(cpanel.state, 1);
  }
  // States 1 (open) and 2 (hidden) both still own a panel, which must be deleted while
  // cpanel.panel holds its id and the session is up. State 0 has nothing to delete.
  void TearDown() override {
    if (cpanel.state != 0) {
      int32_t st = 0;
      pn_delete(cpanel.panel, st);
    }
    ed_cpanelstart();
    SessionTest::TearDown();
  }
  // The text of an item without trailing blanks.
  static std::string item(int32_t widget) {
    // len goes in as the room available and comes back as the length. The loop also stops at the
    // end mark, and codes are cut to char, so only plain ASCII texts compare properly.
    TEXT16 t[200];
    int32_t len = 199, st = 0;
    pn_gettext(cpanel.panel, widget, len, t, st);
    std::string s;
    for (int32_t k = 0; k < len && k < 200 && !t[k].is_end(); ++k)
      s.push_back(static_cast<char>(t[k].value()));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // An id the panel does not have counts as not shown, so false does not tell a hidden item from
  // an absent one.
  static bool shown(int32_t widget) {
    const PN_WIDGET* w = pn_findwidget(cpanel.panel, widget);
    return w != nullptr && (w->flags & PN_WVISIBLE) != 0;
  }
  // An event on an item: a pick (kind 5, value) or typed text (kind 3).
  static void event(int32_t widget, int32_t value = 1) {
    ev_state.state = 5;
    // st starts at -1, so the check for 0 proves that ed_cpevent set it, also for events that a
    // hidden or closed panel ignores.
    int32_t p = cpanel.panel, w = widget, v = value, st = -1;
    ed_cpevent(ev_state, p, w, v, st);
    EXPECT_EQ(st, 0);
  }
  static void typed(int32_t widget, const std::string& text) {
    ev_state.state = 3;
    ev_state.txtcset = 0;
    ev_state.txtlen = static_cast<int32_t>(text.size());
    // The whole buffer is blanked first because txtlen alone marks the end: "9x" typed after "LEN"
    // would otherwise leave the N behind it.
    std::memset(ev_state.text, ' ', sizeof ev_state.text);
    std::memcpy(ev_state.text, text.data(), text.size());
    int32_t p = cpanel.panel, w = widget, v = 0, st = -1;
    ed_cpevent(ev_state, p, w, v, st);
    EXPECT_EQ(st, 0);
  }
  static double var(int32_t n) {
    int32_t st = 0;
    return calc_varget(n, st);
  }
};

TEST_F(EdCpanel, OpensWithTheCalculatorsValues) {
  // Variable n is shown by item 1999 + n, so 1 to 20 lie in items 2000 to 2019. The wanted text
  // loses its trailing blanks because item() strips them too.
  for (int32_t n = 1; n <= 20; ++n) {
    std::string want = fmt(var(n));
    while (!want.empty() && want.back() == ' ') want.pop_back();
    EXPECT_EQ(item(1999 + n), want) << n;
  }
  EXPECT_TRUE(shown(1000));
  EXPECT_FALSE(shown(1010)) << "page 2 hidden";
  EXPECT_TRUE(shown(3000));
  EXPECT_FALSE(shown(3003));
}

TEST_F(EdCpanel, ARowTakesTheValueOfAnEquation) {
  typed(3000, "2*21");  // equation 1, shown with its value
  EXPECT_EQ(item(3000), "2*21");
  EXPECT_EQ(item(9099), "42.0000000000000");
  EXPECT_TRUE(shown(9099));
  // A row button only marks its variable as pending, 1502 being the third row and so variable 3.
  // The next evaluated equation delivers the value: 2*21 puts 42 into variable 3, shown in item
  // 2002.
  event(1502);  // row button 3
  EXPECT_EQ(cpanel.pending, 3);
  EXPECT_TRUE(shown(9052));
  EXPECT_FALSE(shown(9099));
  event(3500);  // evaluate equation 1
  EXPECT_DOUBLE_EQ(var(3), 42.0);
  EXPECT_EQ(item(2002), "42.0000000000000");
  EXPECT_EQ(cpanel.pending, 0) << "the row is released";
  // A row, then an unrelated item: released, and the item is handled (the next page).
  event(1500);
  event(5201);
  EXPECT_EQ(cpanel.pending, 0);
  EXPECT_EQ(cpanel.varpage, 2);
  EXPECT_TRUE(shown(1010));
  EXPECT_FALSE(shown(1000));
  // Releasing the row assigns nothing, so variable 1 keeps its 0.
  EXPECT_DOUBLE_EQ(var(1), 0.0);
  // A row of page 2, then an equation typed: stored in upper case, evaluated, assigned.
  event(1504);
  // Button 1504 is the fifth row, and on page 2 the ten variables of page 1 come before it: 10 + 5
  // = 15.
  EXPECT_EQ(cpanel.pending, 15);
  typed(3001, "sqrt(49)");
  EXPECT_EQ(item(3001), "SQRT(49)");
  EXPECT_DOUBLE_EQ(var(15), 7.0);
}

TEST_F(EdCpanel, NamesKeyInsAndEmptyKeyIns) {
  typed(1000, "len");
  EXPECT_EQ(item(1000), "LEN");
  typed(1001, "LEN");  // the name is in use: message 16
  EXPECT_TRUE(shown(9016));
  typed(1001, "9x");
  EXPECT_TRUE(shown(9010));
  EXPECT_FALSE(shown(9016));
  typed(2004, "2.5");
  EXPECT_DOUBLE_EQ(var(5), 2.5);
  EXPECT_EQ(item(2004), "2.50000000000000");
  // A key-in that gives no number leaves variable and item.
  typed(2004, "");
  typed(2004, "   ");
  EXPECT_DOUBLE_EQ(var(5), 2.5);
  EXPECT_EQ(item(2004), "2.50000000000000");
}

TEST_F(EdCpanel, CopyModeClearAngleAndPages) {
  typed(2001, "12.5");
  // Item 5002 switches copy mode on and off. While it is on, a pick on a value puts the text into
  // ev_echo instead of changing anything, and ends the mode.
  event(5002);  // copy mode
  EXPECT_EQ(cpanel.copy, 1);
  event(2001);
  EXPECT_EQ(cpanel.copy, 0);
  std::string echo;
  for (const TEXT16& u : ev_echo) echo.push_back(static_cast<char>(u.value()));
  EXPECT_EQ(echo, "12.5000000000000");
  // ev_echo is global and keeps its text until cleared; the check below that nothing was copied
  // needs it empty.
  ev_echo.clear();
  event(5002);
  event(5002);  // ends without copying
  EXPECT_EQ(cpanel.copy, 0);
  EXPECT_TRUE(ev_echo.empty());
  // Clear: the non-zero variables become 0.
  int32_t cs = -1;
  ed_cpclear(cs);
  EXPECT_EQ(cs, 0);
  EXPECT_DOUBLE_EQ(var(2), 0.0);
  EXPECT_EQ(item(2001), ".000000000000000");
  event(5100, 2);
  EXPECT_EQ(calc_getangle(), 1);
  event(5100, 1);
  EXPECT_EQ(calc_getangle(), 0);
  event(5200);
  EXPECT_TRUE(shown(9050)) << "first page";
  // The first press goes from equation page 1 to 2; the second finds no further page, stays on 2
  // and shows message 9051.
  event(5203);
  event(5203);
  EXPECT_TRUE(shown(9051)) << "last page";
  EXPECT_EQ(cpanel.eqpage, 2);
  EXPECT_TRUE(shown(3003));
  EXPECT_FALSE(shown(3000));
}

TEST_F(EdCpanel, MoveHideShowAgainAndClose) {
  float ll[2], ur[2], w = 0, h = 0;
  int32_t st = 0;
  const float p1[4] = {cpanel.place1[0], cpanel.place1[1], cpanel.place1[2], cpanel.place1[3]};
  // On item 5000 the value chooses the action: 2 swaps between the two placements, 3 hides the
  // panel and 1 closes it.
  event(5000, 2);
  pn_qextent(cpanel.panel, ll, ur, w, h, st);
  EXPECT_FLOAT_EQ(ll[0], cpanel.place2[0]);
  EXPECT_FLOAT_EQ(ll[1], cpanel.place2[1]);
  event(5000, 2);
  pn_qextent(cpanel.panel, ll, ur, w, h, st);
  EXPECT_FLOAT_EQ(ll[1], p1[1]);
  event(5000, 3);
  EXPECT_EQ(cpanel.state, 2);
  // Events while hidden are ignored.
  event(5201);
  EXPECT_EQ(cpanel.varpage, 1);
  int32_t s = -1;
  ed_companel(s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(cpanel.state, 1);
  event(5000, 1);
  EXPECT_EQ(cpanel.state, 0);
  event(5201);
  EXPECT_EQ(cpanel.varpage, 1);
}

TEST_F(EdCpanel, ThePlacementsOfAWideAndATallScreen) {
  ed_cpplace();
  float x0, x1, y0, y1;
  qrygeo(&x0, &x1, &y0, &y1);
  const float H = y1 - y0, W = x1 - x0;
  // Both placements keep a height of 0.34 times the width and at most half the screen height. A 2
  // by 1 screen has 0.5 / 2 = 0.25, so the height is 0.5 and the width 0.5 / 0.34 = 1.47. A 1 by
  // 0.8 screen has 0.4, so the panel takes the full width and is 0.34 high. Any one screen tests
  // one branch.
  if (0.5f * H / W < 0.34f) {
    EXPECT_FLOAT_EQ(cpanel.place1[2], x0 + 0.5f * H / 0.34f);
    EXPECT_FLOAT_EQ(cpanel.place1[3], y0 + 0.5f * H);
    EXPECT_FLOAT_EQ(cpanel.place2[1], y0 + 0.5f * H);
  } else {
    EXPECT_FLOAT_EQ(cpanel.place1[2], x1);
    EXPECT_FLOAT_EQ(cpanel.place1[3], y0 + 0.34f * W);
    EXPECT_FLOAT_EQ(cpanel.place2[1], y1 - 0.34f * W);
  }
  EXPECT_EQ(cpanel.varpage, 1);
  EXPECT_EQ(cpanel.place, 1);
}

TEST_F(EdCpanel, APanelThatCannotBeOpenedLeavesTheStateClosed) {
  event(5000, 1);
  ASSERT_EQ(cpanel.state, 0);
  // The panel's description is removed from the test's own root, so opening must fail with 1. As
  // the state stays 0, TearDown deletes no panel.
  std::filesystem::remove(std::string(root.path) + "/En_US/PANELS/companel");
  int32_t st = -1;
  ed_companel(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(cpanel.state, 0);
}

}  // namespace

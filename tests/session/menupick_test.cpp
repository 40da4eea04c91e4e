// Picks on the menu line land on the words as they are drawn: in the picture of a started
// session, the middle of each item's drawn word, taken back to screen units through the
// drawn underline, selects that item.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "phigs/phigs.h"
#include "session/evdisp.h"
#include "session/evstate.h"
#include "session/session_fixture.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {

struct Picture {
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
};

Picture snap() {
  Picture p;
  gi_updwk(phstat.wkid, 1);
  EXPECT_TRUE(phigs_snapshot(phstat.wkid, p.px, p.w, p.h));
  return p;
}

// A run of columns [a, b] with ink.
struct InkRun {
  int32_t a, b;
};

class MenuPick : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    mn_remove(0);
  }

  // Shows the menus and checks every item word of each: the drawn characters are found as
  // separate ink runs in the rows the menus changed, one run for every non-blank character
  // of the menu line, and the middle of the runs of an item's characters, in screen units,
  // selects that item of that menu.
  void check(const std::vector<int32_t>& menus) {
    const Picture before = snap();
    for (int32_t m : menus) ms_prompt(m, 0);
    // The first item of the first menu underlined: the scale from pixels to screen units.
    const int32_t z1 = mn_zoneof(menus[0]);
    ASSERT_NE(z1, 0);
    mn_showsub(menus[0], 1);
    const Picture after = snap();
    ASSERT_EQ(after.w, before.w);
    ASSERT_EQ(after.h, before.h);
    auto changed = [&](int32_t x, int32_t y) {
      return after.px[static_cast<std::size_t>(y) * after.w + x] !=
             before.px[static_cast<std::size_t>(y) * before.w + x];
    };
    // The underline: the row of the longest horizontal run of changed pixels.
    int32_t urow = -1;
    InkRun under{0, -1};
    for (int32_t y = 0; y < after.h; ++y)
      for (int32_t x = 0; x < after.w;) {
        if (!changed(x, y)) {
          ++x;
          continue;
        }
        int32_t e = x;
        while (e + 1 < after.w && changed(e + 1, y)) ++e;
        if (e - x > under.b - under.a) {
          under = {x, e};
          urow = y;
        }
        x = e + 1;
      }
    ASSERT_GE(urow, 0);
    ASSERT_GT(under.b - under.a, 10);
    const float s0 = msgarea.zstart[z1 - 1][0], s1 = msgarea.zend[z1 - 1][0];
    auto screen_x = [&](double pixel) {
      return static_cast<float>(s0 + (pixel - under.a) / (under.b + 1 - under.a) * (s1 - s0));
    };
    // The ink of the texts: changed pixels above the underline's rows, column by column.
    std::vector<bool> ink(static_cast<std::size_t>(after.w), false);
    for (int32_t y = 0; y < urow - 1; ++y)
      for (int32_t x = 0; x < after.w; ++x)
        if (changed(x, y)) ink[static_cast<std::size_t>(x)] = true;
    std::vector<InkRun> runs;
    for (int32_t x = 0; x < after.w; ++x) {
      if (!ink[static_cast<std::size_t>(x)]) continue;
      if (!runs.empty() && runs.back().b == x - 1)
        runs.back().b = x;
      else
        runs.push_back({x, x});
    }
    // The drawn characters, in the order of the menu line's columns.
    std::vector<int32_t> cols;
    for (int32_t c = 1; c <= MS_COLS; ++c)
      if (ms_row(4)[c - 1].value() != ' ') cols.push_back(c);
    ASSERT_EQ(runs.size(), cols.size()) << "one run of ink for every drawn character";
    for (int32_t m : menus) {
      const int32_t z = mn_zoneof(m);
      ASSERT_NE(z, 0) << m;
      // The items of the zone's text: the characters between two slashes.
      const TEXT16* t = ms_row(7 + z);
      int32_t item = 0, first = 0;
      for (int32_t i = 1; i <= msgarea.zwidth[z - 1]; ++i) {
        if (t[i - 1].value() != '/') continue;
        if (item > 0 && i - 1 >= first) {
          // Runs of the item's characters (columns first .. i - 1 of the zone).
          const int32_t c0 = msgarea.zfirst[z - 1] + first - 1;
          const int32_t c1 = msgarea.zfirst[z - 1] + i - 2;
          int32_t r0 = -1, r1 = -1;
          for (std::size_t k = 0; k < cols.size(); ++k) {
            if (cols[k] < c0 || cols[k] > c1) continue;
            if (r0 < 0) r0 = static_cast<int32_t>(k);
            r1 = static_cast<int32_t>(k);
          }
          ASSERT_GE(r0, 0) << m << " item " << item;
          const double mid = 0.5 * (runs[r0].a + runs[r1].b + 1);
          ev_state = EV_STATE{};
          int32_t st = -1;
          ev_menuline(screen_x(mid), st);
          EXPECT_EQ(st, 0) << m << " item " << item;
          EXPECT_EQ(ev_state.chcode, m) << m << " item " << item;
          EXPECT_EQ(ev_state.chvalue, item) << m << " item " << item;
        }
        ++item;
        first = i + 1;
      }
    }
  }
};

// The geometry task's menu with the chain mode's lines in zones 2 to 4.
TEST_F(MenuPick, TheMiddleOfEachDrawnWordSelectsIt) {
  check({1000, 1004, 1005, 1007});
}

// A menu whose item has a blank between its words.
TEST_F(MenuPick, AnItemOfTwoWordsIsTakenAtItsMiddle) {
  check({1001, 1007});
}

}  // namespace

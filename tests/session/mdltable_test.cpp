/*
 * Checks the model table overlay by reading its PHIGS structures back and comparing pick
 * identifiers, texts and area rectangles with expected values. The calls under test change the
 * shared state in ev_mdllist_a (shown, built, arrangement, first half-page, filter) and redraw the
 * structures, so the tests look at both. Row elements are assigned to slots through the labels
 * that precede them. The table has to be built by ev_mdltable(1) before its panel can be redrawn,
 * and hiding it does not undo that.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "phigs/phigs.h"
#include "session/evreq.h"
#include "session/overlay_fixture.h"

namespace {

// What the row structure holds for one slot: its pick identifiers and its texts.
struct Row {
  // Both lists keep the order of the structure. A pick identifier is slot * 10 + column, so 93 is
  // column 3 of slot 9.
  std::vector<int32_t> picks;
  std::vector<std::string> texts;
};

std::string text_of(int32_t strid, int32_t e) {
  int32_t err = 0, il = 0, rl = 0, sl = 0, lstr[4] = {};
  int32_t ia[256] = {};
  float ra[8] = {};
  char str[8] = {};
  const int32_t iil = 256, irl = 8, isl = 8;
  pqeco(&strid, &e, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, lstr, str);
  std::string s;
  // Each integer holds one text unit. Zero units are skipped and the low seven bits kept, which is
  // enough for the ASCII texts compared here; the padding blanks go at both ends.
  for (int32_t k = 0; k < il; ++k)
    if (ia[k] != 0) s += static_cast<char>(ia[k] & 0x7F);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// Rows by slot, and the marker's text (empty when there is none).
std::map<int32_t, Row> rows_of(int32_t strid, std::string& marker) {
  std::map<int32_t, Row> out;
  // An element belongs to the last label before it, so the label is carried from one element to
  // the next. Labels are slot * 10 plus a band: 90 opens the picks of slot 9 and 92 its texts,
  // while 5000 opens the marker.
  int32_t label = 0;
  marker.clear();
  for (int32_t e = 1;; ++e) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&strid, &e, &err, &type, &il, &rl, &sl);
    // Element positions start at 1, and the first position past the end gives an error, which ends
    // the scan.
    if (err != 0) break;
    int32_t ia[4] = {};
    float ra[1];
    int32_t lstr[1];
    char str[1];
    // Labels and pick identifiers carry a single integer, so these small buffers are enough; texts
    // go through text_of() with its larger one.
    const int32_t four = 4, one = 1;
    if (type == PHIGS_EL_LABEL || type == PHIGS_EL_PICK_ID) {
      int32_t n = 0, r = 0, s = 0;
      pqeco(&strid, &e, &four, &one, &one, &err, &n, ia, &r, ra, &s, lstr, str);
      if (type == PHIGS_EL_LABEL)
        label = ia[0];
      else if (label % 10 == 0 && label < 5000)
        out[label / 10].picks.push_back(ia[0]);
    } else if (type == PHIGS_EL_X_TEXT16) {
      if (label == 5000)
        marker = text_of(strid, e);
      else if (label % 10 == 2 && label < 5000)
        out[label / 10].texts.push_back(text_of(strid, e));
    }
  }
  return out;
}

// Models stand in slots 1, 4, 5 and 9. Slot 1 is active, 4 is outside the set and 5 is closed
// again after it was added, so together with an empty slot such as 6 every kind of row occurs.
class Table : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    add(1, 1);
    add(4, 4, 0);
    add(5, 5);
    add(9, 9);
    int32_t st = 0;
    md_close(5, st);  // listed but empty
    int32_t op = 2, h = 1;
    actvmd(&op, &h);
    int32_t w = -1;
    md_w20(2, 1, w);
  }
  // Reads the structure afresh and sets marker as a side effect, so marker is only as recent as
  // the last call of rows().
  std::map<int32_t, Row> rows() { return rows_of(ev_mdlrowstr(), marker); }
  std::string marker;
};

TEST_F(Table, RowsByKindOfSlot) {
  int32_t st = -1;
  ev_mdltable(1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(ev_mdllist_a.shown, 1);
  EXPECT_EQ(ev_mdllist_a.built, 1);
  const auto r = rows();
  // Unfiltered, the structure has a row for each of the 200 slots, including the empty ones.
  ASSERT_EQ(r.size(), 200u);
  // The kind decides how much of a row can be picked: kinds 0 and 1 (in or out of the set) have
  // five columns, kind 2 (listed, not loaded) only number and name, and kind 3 (empty) just the
  // number.
  struct Case {
    int32_t slot, kind;
    std::vector<int32_t> picks;
    std::vector<std::string> texts;
  } cases[] = {
      {1, 0, {11, 12, 13, 14, 15}, {"1", "MODEL-1", "On", "On", "0", "1"}},
      {4, 1, {41, 42, 43, 44, 45}, {"4", "MODEL-4", "Off", "On", "4", "4"}},
      {5, 2, {51, 52}, {"5", "MODEL-5", "On", "On", "5", "5", "not loaded"}},
      {6, 3, {61}, {"6"}},
      {9, 0, {91, 92, 93, 94, 95}, {"9", "MODEL-9", "On", "On", "9", "9"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ev_mdlkind(c.slot), c.kind) << c.slot;
    ASSERT_EQ(r.count(c.slot), 1u) << c.slot;
    EXPECT_EQ(r.at(c.slot).picks, c.picks) << c.slot;
    EXPECT_EQ(r.at(c.slot).texts, c.texts) << c.slot;
  }
  EXPECT_EQ(marker, "<");
}

TEST_F(Table, FilterMapsMembersToRows) {
  int32_t st = 0;
  ev_mdltable(1, st);
  ev_mdlbutton(2, st);
  EXPECT_EQ(ev_mdllist_a.filter, 1);
  int32_t row = 0;
  // Pairs of slot and expected row. Members 1 and 9 take rows 1 and 2; slot 4 is no member and
  // gets row 1, that of slot 1 before it. Slot 5 is left out although its set column reads On,
  // because it is not loaded.
  const int32_t want[3][2] = {{1, 1}, {4, 1}, {9, 2}};
  for (const auto& w : want) {
    ev_mdlinfo(w[0], row);
    EXPECT_EQ(row, w[1]) << w[0];
  }
  auto r = rows();
  EXPECT_EQ(r.size(), 2u) << "slots 1 and 9 are the members";
  // Slot 4 joins: rows 1 to 3 are slots 1, 4 and 9.
  ev_mdlfield(4, 3, st);
  EXPECT_NE(md_getsetflag(4), 0);
  ev_mdlinfo(9, row);
  EXPECT_EQ(row, 3);
  r = rows();
  EXPECT_EQ(r.size(), 3u);
}

TEST_F(Table, ScrollingPastEitherEndChangesNothing) {
  // Twenty rows a page: half-pages of ten; the model count 9 gives one half-page.
  int32_t st = 0;
  ev_mdlscroll(5, st);
  EXPECT_EQ(ev_mdllist_a.firsthalf, 1);
  ev_mdlscroll(1, st);
  EXPECT_EQ(ev_mdllist_a.firsthalf, 1);
  // The highest slot sets the length, not the number of models: slot 40 at ten rows per half-page
  // gives four. One step of 2 goes from half-page 1 to 3, which shows rows 21 to 40, and another
  // would start at 5, past the end.
  add(40, 40);
  ev_mdlscroll(1, st);
  EXPECT_EQ(ev_mdllist_a.firsthalf, 3) << "step 2 in arrangement 4, four half-pages";
  ev_mdlscroll(1, st);
  EXPECT_EQ(ev_mdllist_a.firsthalf, 3);
  ev_mdlscroll(5, st);
  EXPECT_EQ(ev_mdllist_a.firsthalf, 1);
}

TEST_F(Table, ArrangementsAsAStateTable) {
  // The four words are arrangement, side for arrangements 4 and 7, side for arrangement 3, and
  // first half-page. Buttons 4 and 7 show full pages and so move an even first half-page down to
  // the odd one before it (4 becomes 3, 2 becomes 1), while button 3 leaves it alone. Button 8
  // flips just the side flag that belongs to the current arrangement.
  struct Case {
    EV_MDLARR from;
    int32_t button;
    EV_MDLARR to;
  } cases[] = {
      {{4, 1, 0, 1}, 4, {4, 1, 0, 1}}, {{7, 1, 0, 2}, 4, {4, 1, 0, 1}},
      {{3, 1, 0, 4}, 4, {4, 1, 0, 3}}, {{4, 1, 0, 3}, 7, {7, 1, 0, 3}},
      {{3, 1, 0, 2}, 7, {7, 1, 0, 1}}, {{7, 1, 0, 1}, 7, {7, 1, 0, 1}},
      {{4, 1, 0, 2}, 3, {3, 1, 0, 2}}, {{7, 0, 0, 1}, 3, {3, 0, 0, 1}},
      {{3, 1, 0, 1}, 3, {3, 1, 0, 1}}, {{4, 1, 0, 1}, 8, {4, 0, 0, 1}},
      {{7, 0, 1, 1}, 8, {7, 1, 1, 1}}, {{3, 1, 0, 1}, 8, {3, 1, 1, 1}},
      {{3, 1, 1, 1}, 8, {3, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    // ev_mdlarrange() changes its argument in place, so it gets a copy and the table entry stays
    // intact for the messages.
    EV_MDLARR a = c.from;
    int32_t st = -1;
    ev_mdlarrange(c.button, a, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(a.arrange, c.to.arrange) << c.from.arrange << " " << c.button;
    EXPECT_EQ(a.side47, c.to.side47) << c.from.arrange << " " << c.button;
    EXPECT_EQ(a.side3, c.to.side3) << c.from.arrange << " " << c.button;
    EXPECT_EQ(a.firsthalf, c.to.firsthalf) << c.from.arrange << " " << c.button;
  }
  int32_t st = 0;
  // Button 8 is the last one, so 9 is refused with status 1.
  ev_mdlbutton(9, st);
  EXPECT_EQ(st, 1);
}

TEST_F(Table, AreaRectangles) {
  // Layout 1: b 0.167, t 0.941, H 0.774, m 0.554, W 0.30228, B 0.21833; first half-page 3.
  const float b = 0.167f, t = 0.941f, H = t - b, m = (b + t) / 2, W = 0.30228f;
  // Windows and viewports are x min, x max, y min, y max. First half-page 3 is one full page down,
  // so the window of area 2 has its top at t - 2 * H / 2 = b = 0.167. It reaches down to -0.607
  // for a full page and to -0.220 in arrangement 3, which shows half a page. Area 3 has no
  // scrolled window.
  struct Case {
    int32_t area, arrange, side;
    float w[4], v[4];
  } cases[] = {
      {2, 4, 1, {0, 1, b - H, b}, {0.002f, 0.998f, b, t}},
      {2, 7, 1, {0, W, b - H, b}, {1 - W + 0.002f, 0.998f, b, t}},
      {2, 7, 0, {0, W, b - H, b}, {0.002f, W - 0.002f, b, t}},
      {2, 3, 0, {0, 1, m - H, m - H / 2}, {0.002f, 0.998f, t - 0.5f - H / 2, t - 0.5f}},
      {2, 3, 1, {0, 1, m - H, m - H / 2}, {0.002f, 0.998f, t - H / 2, t}},
      {3, 4, 1, {0, 1, 0, 1}, {0, 1, 0, 1}},
      {3, 4, 0, {0, 1, 0, 1}, {0, 1, 0, 1}},
      {3, 7, 1, {0, W, 0, 1}, {1 - W, 1, 0, 1}},
      {3, 7, 0, {0, W, 0, 1}, {0, W, 0, 1}},
      {3, 3, 0, {0, 1, 0.5f, 1}, {0, 1, 0, 0.5f}},
      {3, 3, 1, {0, 1, 0.5f, 1}, {0, 1, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    // The side under test goes into the flag that the arrangement uses; the other flag keeps its
    // start value, 1 or 0.
    EV_MDLARR arr{c.arrange, c.arrange == 3 ? 1 : c.side, c.arrange == 3 ? c.side : 0, 3};
    float w[4], v[4];
    int32_t st = -1;
    ev_mdlareafr(c.area, arr, w, v, st);
    ASSERT_EQ(st, 0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(w[k], c.w[k], 1e-5) << c.area << " " << c.arrange << " " << c.side << " w" << k;
      EXPECT_NEAR(v[k], c.v[k], 1e-5) << c.area << " " << c.arrange << " " << c.side << " v" << k;
    }
  }
  // The buttons: the window right of 1 - B; the viewport moves with the side flags.
  float w[4], v[4];
  int32_t st = 0;
  const float B = 0.21833f;
  // Each entry is arrangement, side47, side3.
  const int32_t arrs[5][3] = {{4, 1, 0}, {7, 1, 0}, {3, 1, 0}, {4, 0, 0}, {3, 1, 1}};
  for (const auto& a : arrs) {
    ev_mdlareafr(1, EV_MDLARR{a[0], a[1], a[2], 1}, w, v, st);
    EXPECT_NEAR(w[0], 1 - B, 1e-5);
    EXPECT_NEAR(w[1], 1, 1e-5);
    const float h = w[3] - w[2];
    // side47 = 0 moves the buttons to the left edge, but only in arrangements 4 and 7; arrangement
    // 3 ignores it.
    if (a[0] != 3 && a[1] == 0) {
      EXPECT_NEAR(v[0], 0, 1e-5);
      EXPECT_NEAR(v[1], B, 1e-5);
    } else {
      EXPECT_NEAR(v[0], w[0], 1e-5);
    }
    // The upper half starts at 0.5 and keeps the window's height h, so the buttons are not
    // stretched.
    if (a[0] == 3 && a[2] == 1) {
      EXPECT_NEAR(v[2], 0.5f, 1e-5);
      EXPECT_NEAR(v[3], 0.5f + h, 1e-5);
    } else {
      EXPECT_NEAR(v[2], w[2], 1e-5);
    }
  }
  // Areas are numbered 1 to 3, so 4 gives status 1.
  ev_mdlareafr(4, EV_MDLARR{4, 1, 0, 1}, w, v, st);
  EXPECT_EQ(st, 1);
}

TEST_F(Table, FieldPicks) {
  int32_t st = 0;
  ev_mdltable(1, st);
  ms_clrline(3);
  int32_t state = -1;
  ev_mdlfield(1, 3, state);
  EXPECT_NE(md_getsetflag(1), 0) << "the active model stays a member";
  EXPECT_NE(line3().find("MDLACS"), std::string::npos);
  ev_mdlfield(9, 3, state);
  EXPECT_EQ(md_getsetflag(9), 0);
  // Texts count from 0 and columns from 1: text 2 is the set column, text 3 the switch column.
  EXPECT_EQ(rows().at(9).texts.at(2), "Off");
  ev_mdlfield(9, 3, state);
  EXPECT_NE(md_getsetflag(9), 0);
  EXPECT_EQ(rows().at(9).texts.at(2), "On");
  int32_t e[DT_ENTRYWORDS];
  ASSERT_TRUE(entry(9, e));
  // Word 1 of the entry is the switch that column 4 toggles; the pick must change the entry as
  // well as the displayed text.
  EXPECT_EQ(e[1], 1);
  ev_mdlfield(9, 4, state);
  ASSERT_TRUE(entry(9, e));
  EXPECT_EQ(e[1], 0);
  EXPECT_EQ(rows().at(9).texts.at(3), "Off");
  ev_mdlfield(9, 4, state);
  ASSERT_TRUE(entry(9, e));
  EXPECT_EQ(e[1], 1);
  // The marker follows the active model.
  ev_mdlpanel(1, 9, nullptr, nullptr, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(marker, "<");
}

TEST_F(Table, NeverBuiltTableDrawsNothing) {
  int32_t st = 0;
  // Without a built table both the panel and the display call return status 1. After building and
  // hiding, the same panel call succeeds, because it depends on built and not on shown.
  ev_mdlpanel(2, 1, nullptr, nullptr, st);
  EXPECT_EQ(st, 1);
  ev_mdldisp(0, st);
  EXPECT_EQ(st, 1);
  ev_mdltable(1, st);
  ev_mdltable(2, st);
  EXPECT_EQ(ev_mdllist_a.shown, 2);
  EXPECT_EQ(ev_mdllist_a.built, 1) << "hiding keeps the structures";
  ev_mdlpanel(2, 1, nullptr, nullptr, st);
  EXPECT_EQ(st, 0);
}

TEST_F(Table, ChoicesOfTheTableAndItsPopUps) {
  int32_t chosen = -1, state = -1;
  // This choice toggles the table: it shows it here and hides it at the end of the test.
  ev_mdlchoice(EVP_TABLE, 0, chosen, state);
  EXPECT_EQ(ev_mdllist_a.shown, 1);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(state, 0);
  // Picks in the row structure are split into slot and column: 92 is slot 9, column 2. Columns 0
  // and 2 return the slot as the chosen model, while column 3 toggles the set and returns 0.
  ev_mdlchoice(ev_mdlrowstr(), 92, chosen, state);
  EXPECT_EQ(chosen, 9) << "the name column chooses the model";
  ev_mdlchoice(ev_mdlrowstr(), 90, chosen, state);
  EXPECT_EQ(chosen, 9);
  ev_mdlchoice(ev_mdlrowstr(), 93, chosen, state);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(md_getsetflag(9), 0) << "column 3 takes it out of the set";
  ev_mdlchoice(ev_mdlbtnstr(), 2, chosen, state);
  EXPECT_EQ(ev_mdllist_a.filter, 1);
  ms_clrline(3);
  ev_mdlchoice(EVP_OVMODE, 2, chosen, state);
  int32_t mode = 0;
  gtovmd(&mode);
  EXPECT_EQ(mode, 2);
  EXPECT_NE(line3().find("OVLMD2"), std::string::npos);
  ev_mdlchoice(4711, 1, chosen, state);
  EXPECT_EQ(state, 5) << "a choice nobody handles";
  ev_mdlchoice(EVP_TABLE, 0, chosen, state);
  EXPECT_EQ(ev_mdllist_a.shown, 2);
}

TEST_F(Table, ButtonsAndHeader) {
  int32_t st = -1;
  ev_mdlbtns(1, st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> picks;
  std::vector<std::string> texts;
  const int32_t b = ev_mdlbtnstr();
  for (int32_t e = 1;; ++e) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&b, &e, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    if (type == PHIGS_EL_PICK_ID) {
      int32_t ia[4] = {}, n = 0, r = 0, s2 = 0, lstr[1];
      float ra[1];
      char str[1];
      const int32_t four = 4, one = 1;
      pqeco(&b, &e, &four, &one, &one, &err, &n, ia, &r, ra, &s2, lstr, str);
      picks.push_back(ia[0]);
    } else if (type == PHIGS_EL_X_TEXT16) {
      texts.push_back(text_of(b, e));
    }
  }
  // The pick identifiers are the button numbers that ev_mdlbutton() takes, so a label must keep
  // its place: Forward is 1, Back is 5, Side is 8.
  EXPECT_EQ(picks, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(texts, (std::vector<std::string>{"Forward", "Members", "Half", "Full", "Back",
                                             "Compact", "Strip", "Side"}));
  EXPECT_NE(ev_mdllist_a.areas[0], 0);
  ev_mdlbtns(2, st);
  // Hiding the buttons releases their area, and the zero records that there is none.
  EXPECT_EQ(ev_mdllist_a.areas[0], 0);
  ev_mdlhead(1, st);
  ASSERT_EQ(st, 0);
  texts.clear();
  const int32_t h = ev_mdlhdrstr();
  int lines = 0;
  for (int32_t e = 1;; ++e) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&h, &e, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    if (type == PHIGS_EL_POLYLINE) ++lines;
    if (type == PHIGS_EL_X_TEXT16) texts.push_back(text_of(h, e));
  }
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(texts, (std::vector<std::string>{"Model", "Set", "Sw", "Prio", "Col"}));
  ev_mdlhead(2, st);
}

// Needs no session, as bd_mdllist() sets every value checked here by itself.
TEST(MdlList, StartValues) {
  bd_mdllist();
  const EV_MDLLIST& m = ev_mdllist_a;
  EXPECT_EQ(m.layout, 1);
  EXPECT_EQ(m.shown, 2);
  EXPECT_EQ(m.built, 0);
  EXPECT_EQ(m.arrange, 4);
  EXPECT_EQ(m.side47, 1);
  EXPECT_EQ(m.side3, 0);
  EXPECT_EQ(m.firsthalf, 1);
  EXPECT_EQ(m.filter, 0);
  EXPECT_EQ(m.rebuild, 0);
  EXPECT_FLOAT_EQ(m.chh, 0.00894f);
  EXPECT_EQ(ev_mdllayout().rows, 20);
  // ev_mdllayout() follows the layout word at each call, so changing the word is enough to get the
  // other layout's values.
  ev_mdllist_a.layout = 2;
  EXPECT_EQ(ev_mdllayout().rows, 10);
  EXPECT_FLOAT_EQ(ev_mdllayout().bottom, 0.296f);
  // The state is global, so the start values are put back for tests that run later in the same
  // process.
  bd_mdllist();
}

}  // namespace

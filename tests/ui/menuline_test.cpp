// The menu line: placing the four zones, showing menus with underlined items, and taking
// them away, in the menu line's text and in its structure.
#include "ui/menuline.h"

#include <algorithm>

#include "support/msg_fixture.h"

namespace {

using Menu = MsgTest;

void place(int32_t z, int32_t width) {
  msgarea.zwidth[z - 1] = width;
  msgarea.zmenu[z - 1] = 99000 + z;
  msgarea.zfirst[z - 1] = 0;
  msgarea.zlast[z - 1] = 0;
  ms_zones(z);
}
std::vector<int32_t> cols(int32_t z) {
  return {msgarea.zfirst[z - 1], msgarea.zlast[z - 1]};
}

TEST_F(Menu, ZonesPackFromTheLeftAndZoneFourSitsAtTheEnd) {
  place(1, 10);
  place(3, 20);
  EXPECT_EQ(cols(1), std::vector<int32_t>({1, 10}));
  EXPECT_EQ(cols(3), std::vector<int32_t>({11, 30}));
  place(2, 5);
  EXPECT_EQ(cols(2), std::vector<int32_t>({11, 15}));
  EXPECT_EQ(cols(3), std::vector<int32_t>({16, 35}));
  place(4, 12);
  EXPECT_EQ(cols(4), std::vector<int32_t>({89, 100}));
  msgarea.zwidth[2] = 80;  // the packed zones now reach column 95
  EXPECT_TRUE(ms_zones(3));
  EXPECT_EQ(cols(3), std::vector<int32_t>({16, 95}));
  EXPECT_EQ(msgarea.zfirst[3], 96);
  msgarea.zwidth[2] = 120;  // beyond the line: zone 4 stops at MAXCHARS - 1
  EXPECT_TRUE(ms_zones(3));
  EXPECT_EQ(msgarea.zfirst[3], 99);
  // A zone 4 wider than the line starts at column 1.
  for (int32_t z = 1; z <= 4; ++z) msgarea.zfirst[z - 1] = msgarea.zlast[z - 1] = 0;
  place(4, 130);
  EXPECT_EQ(cols(4), std::vector<int32_t>({1, 100}));
}

// Elements of the menu-line structure between labels z and -z.
std::vector<std::string> zone_elements(int32_t z) {
  auto all = MsgTest::elements(msgarea.strids[1]);
  auto a = std::find(all.begin(), all.end(), "L" + std::to_string(z));
  auto b = std::find(all.begin(), all.end(), "L" + std::to_string(-z));
  if (a == all.end() || b == all.end() || b < a) return {"missing labels"};
  return std::vector<std::string>(a + 1, b);
}

TEST_F(Menu, PromptShowsTheMenuAndUnderlinesAfterItsLabel) {
  ms_prompt(25000, 2);
  EXPECT_EQ(row(8), "M1/a/b/c/");
  EXPECT_EQ(row(4), "M1/a/b/c/");
  EXPECT_EQ(zone_elements(1), (std::vector<std::string>{"P", "T:M1/a/b/c/"}));
  EXPECT_EQ(msgarea.zflag[0][1], 1);
  // Item 2 runs from the second "/" to the unit before the third: columns 5 to 6.
  const float w = msgarea.cellw, g = msgarea.cellg;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  qrygeo(&x0, &x1, &y0, &y1);
  EXPECT_FLOAT_EQ(msgarea.zstart[0][1], 5 * (w + g) + x0 - g);
  EXPECT_FLOAT_EQ(msgarea.zend[0][1], 6 * (w + g) + x0 - g);
  // Shown already: nothing changes, not even the underline.
  ms_prompt(25000, 3);
  EXPECT_EQ(msgarea.zflag[0][2], 0);
  EXPECT_EQ(zone_elements(1), (std::vector<std::string>{"P", "T:M1/a/b/c/"}));
  mn_show(1, 25000, 0);
  EXPECT_EQ(zone_elements(1), (std::vector<std::string>{"P", "P", "P", "T:M1/a/b/c/"}));
  mn_show(0, 25000, 2);
  EXPECT_EQ(zone_elements(1), (std::vector<std::string>{"P", "P", "T:M1/a/b/c/"}));
  mn_show(1, 25000, 4);  // no item 4: nothing changes
  EXPECT_EQ(msgarea.zflag[0][3], 0);
  mn_show(0, 25000, 0);
  EXPECT_EQ(zone_elements(1), (std::vector<std::string>{"T:M1/a/b/c/"}));
  mn_showsub(25000, 3);
  EXPECT_EQ(zone_elements(1), (std::vector<std::string>{"P", "T:M1/a/b/c/"}));
  int32_t st = -1;
  mn_linelay(1, 4, st);
  EXPECT_EQ(st, 2);
  mn_linelay(1, 0, st);
  EXPECT_EQ(st, 2);
  mn_linelay(2, 1, st);
  EXPECT_EQ(st, 1);
}

TEST_F(Menu, LaterZonesMoveAndKeepTheirUnderlines) {
  ms_prompt(25002, 1);  // zone 3 first: columns 1-10
  EXPECT_EQ(row(4), "Three/p/q/");
  ms_prompt(25000, 0);  // zone 1 pushes zone 3 to 10-19
  EXPECT_EQ(row(4), "M1/a/b/c/Three/p/q/");
  EXPECT_EQ(zone_elements(3), (std::vector<std::string>{"P", "T:Three/p/q/"}));
  EXPECT_EQ(zone_elements(1), (std::vector<std::string>{"T:M1/a/b/c/"}));
  ms_prompt(25003, 1);
  EXPECT_EQ(row(4), "M1/a/b/c/Three/p/q/" + std::string(73, ' ') + "Right/r/");
  // A zone goes whatever the zones after it show; they keep their columns.
  ms_prompt(25001, 0);
  EXPECT_EQ(row(4), "M1/a/b/c/Z2/x/Three/p/q/" + std::string(68, ' ') + "Right/r/");
  const std::vector<int32_t> three = cols(3);
  mn_remove(25001);  // zone 3 still shows a menu
  EXPECT_EQ(msgarea.zmenu[1], 0);
  EXPECT_EQ(zone_elements(2), std::vector<std::string>{});
  EXPECT_EQ(row(4), "M1/a/b/c/     Three/p/q/" + std::string(68, ' ') + "Right/r/");
  EXPECT_EQ(cols(3), three);
  mn_remove(25000);  // zone 3 still shows a menu
  EXPECT_EQ(msgarea.zmenu[0], 0);
  EXPECT_EQ(zone_elements(1), std::vector<std::string>{});
  EXPECT_EQ(row(4), std::string(14, ' ') + "Three/p/q/" + std::string(68, ' ') + "Right/r/");
  EXPECT_EQ(zone_elements(3), (std::vector<std::string>{"P", "T:Three/p/q/"}));
  EXPECT_EQ(cols(3), three);
  EXPECT_EQ(msgarea.zfirst[3], 93);
  mn_remove(0);
  EXPECT_EQ(row(4), "");
  for (int32_t z = 1; z <= 4; ++z) EXPECT_EQ(zone_elements(z), std::vector<std::string>{}) << z;
  // A zone word outside 1-4 shows nothing.
  ms_prompt(25005, 0);
  EXPECT_EQ(mn_zoneof(25005), 0);
}

TEST_F(Menu, ItemsBeyondTheFifteenSlotsGetNoUnderline) {
  // A zone showing a menu of 17 items.
  std::string text = "T/";
  for (int i = 0; i < 17; ++i) text += "i/";
  msgarea.zmenu[0] = 77;
  msgarea.zwidth[0] = static_cast<int32_t>(text.size());
  for (size_t c = 0; c < text.size(); ++c) ms_row(8)[c] = TEXT16::of(text[c]);
  ms_zones(1);
  int32_t st = -1;
  mn_linelay(1, 15, st);
  EXPECT_EQ(st, 0);
  mn_linelay(1, 16, st);
  EXPECT_EQ(st, 2);
  mn_show(1, 77, 0);
  const auto shown = zone_elements(1);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "P"), 15);
}

}  // namespace

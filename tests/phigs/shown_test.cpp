// What the picture shows: texts with the middle of each character, items found by their
// text, texts covered or clipped away, and the pick identifiers a view draws.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "phigs/phigs_fixture.h"

namespace phigs_test {
namespace {

class ShownTest : public PhigsTest {};

void string_precision() {
  const int32_t prec = 0;
  pstxpr(&prec);
}

std::vector<PhigsShown> shown() {
  std::vector<PhigsShown> s;
  EXPECT_TRUE(phigs_shown(kWs, s));
  return s;
}

// A menu line of string precision: each character stands in a cell of one height; the item
// is found at the middle of the cell of its middle character, inside the text's body.
TEST_F(ShownTest, MenuItemsAreFoundInTheCellsOfTheirCharacters) {
  start(400, 40);
  pixel_view(1);
  const std::string menu = "Menu:/New/Open/Save/Save as/Delete/";
  const float tx = 20, ty = 10, h = 10;
  open(1);
  string_precision();
  text16(menu, tx, ty, h);
  close();
  post(1, 1);
  const std::vector<PhigsShown> s = shown();
  // The middle of the first cell is the text point; each cell is h wide.
  auto cell_of = [&](int32_t x) { return static_cast<int>(std::floor((x + 0.5 - tx) / h + 0.5)); };
  struct Case {
    const char* text;
    int32_t n;
    bool found;
    std::size_t first, count;  // the characters of the place found
  } cases[] = {
      {"Save", 1, true, menu.find("/Save/") + 1, 4},
      {"Save as", 1, true, menu.find("Save as"), 7},
      {"Menu:", 1, true, 0, 5},
      {"Delete", 1, true, menu.find("Delete"), 6},
      {"Save", 2, false, 0, 0},  // one item is "Save", the other "Save as"
      {"ave", 1, false, 0, 0},   // not a whole word
      {"as", 1, true, menu.find(" as") + 1, 2},
      {"Close", 1, false, 0, 0},
      {"", 1, false, 0, 0},
      {"New", 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << " " << c.n);
    int32_t x = -1, y = -1;
    ASSERT_EQ(phigs_find_item(s, c.text, c.n, x, y), c.found);
    if (!c.found) continue;
    EXPECT_EQ(cell_of(x), static_cast<int>(c.first + (c.count - 1) / 2));
    // Inside the body: from a quarter height below the base line to three quarters above
    // (y downward in the picture).
    const float base = static_cast<float>(height_) - ty;
    EXPECT_GE(y, base - 0.75f * h);
    EXPECT_LE(y, base + 0.25f * h);
  }
}

// Items of the same text are counted in reading order: rows from the top, then from the
// left; items also end at runs of blanks.
TEST_F(ShownTest, ItemsOfOneTextAreCountedInReadingOrder) {
  start(300, 60);
  pixel_view(1);
  open(1);
  string_precision();
  text16("Fit", 200, 10, 8);      // lower row, right
  text16("Fit", 20, 10, 8);       // lower row, left
  text16("Go  Fit", 100, 40, 8);  // upper row
  close();
  post(1, 1);
  const std::vector<PhigsShown> s = shown();
  int32_t x[4] = {}, y[4] = {};
  for (int32_t n = 1; n <= 3; ++n) ASSERT_TRUE(phigs_find_item(s, "Fit", n, x[n], y[n])) << n;
  EXPECT_FALSE(phigs_find_item(s, "Fit", 4, x[0], y[0]));
  EXPECT_LT(y[1], y[2]);
  EXPECT_EQ(y[2], y[3]);
  EXPECT_LT(x[2], x[3]);
  // "Fit" of the upper row: its 'i' is the sixth cell after "Go  ".
  EXPECT_NEAR(x[1], 100 + 5 * 8, 1);
}

// A text that a later solid area, a later view's background or its view's clip rectangle
// hides is not found; what is drawn beside them is.
TEST_F(ShownTest, CoveredAndClippedTextsAreNotSeen) {
  start(200, 100);
  pixel_view(1);
  // View 2: the right half of the screen with a background, above view 1.
  const float aspect = 0.5f;
  view(2, 0, 100, 0, 100, 0.5f, 1.0f, 0, aspect, 1, 1, 0);
  int32_t ws = kWs, two = 2, one = 1, higher = 0;
  pxsvtop(&ws, &two, &one, &higher);
  open(1);
  string_precision();
  text16("Left", 20, 80, 8);
  text16("Under", 20, 50, 8);
  text16("Right", 140, 20, 8);  // under view 2's background
  int32_t solid = 1, red = 2;
  psis(&solid);
  psici(&red);
  box(10, 40, 80, 65);  // over "Under"
  close();
  open(2);
  string_precision();
  text16("Clipped", 95, 50, 8);  // beyond the view's right edge
  text16("Inside", 10, 50, 8);
  close();
  post(1, 1);
  post(2, 2);
  const std::vector<PhigsShown> s = shown();
  int32_t x = 0, y = 0;
  EXPECT_TRUE(phigs_find_item(s, "Left", 1, x, y));
  EXPECT_TRUE(phigs_find_item(s, "Inside", 1, x, y));
  EXPECT_FALSE(phigs_find_item(s, "Under", 1, x, y));
  EXPECT_FALSE(phigs_find_item(s, "Right", 1, x, y));
  EXPECT_FALSE(phigs_find_item(s, "Clipped", 1, x, y));
  EXPECT_TRUE(phigs_text_seen(s, "nsid"));
  EXPECT_FALSE(phigs_text_seen(s, "Unde"));
  EXPECT_TRUE(phigs_pieces_seen(s, {"In", "de"}));
  EXPECT_FALSE(phigs_pieces_seen(s, {"de", "In"}));
  EXPECT_FALSE(phigs_pieces_seen(s, {"Left", "Inside"}));  // two texts, not one
}

// A proportional text: the place found lies on the ink of its word.
TEST_F(ShownTest, ProportionalTextsAreFoundOnTheirInk) {
  start(300, 40);
  pixel_view(1);
  open(1);
  text16("Alpha  Beta", 20, 12, 16);
  close();
  post(1, 1);
  const std::vector<PhigsShown> s = shown();
  int32_t x = 0, y = 0;
  ASSERT_TRUE(phigs_find_item(s, "Beta", 1, x, y));
  // The ink columns of the picture: two runs of letters apart by the two blanks.
  std::vector<int> columns;
  for (int cx = 0; cx < width_; ++cx)
    for (int cy = 0; cy < height_; ++cy)
      if (phigs_pixel(kWs, cx, cy) != kBlack) {
        columns.push_back(cx);
        break;
      }
  ASSERT_FALSE(columns.empty());
  // The widest gap between inked columns separates "Alpha" from "Beta".
  std::size_t gap = 1;
  for (std::size_t k = 1; k < columns.size(); ++k)
    if (columns[k] - columns[k - 1] > columns[gap] - columns[gap - 1]) gap = k;
  EXPECT_GT(x, columns[gap] + 1);
  EXPECT_LT(x, columns.back() - 1);
  ASSERT_TRUE(phigs_find_item(s, "Alpha", 1, x, y));
  EXPECT_GT(x, columns.front() + 1);
  EXPECT_LT(x, columns[gap - 1] - 1);
}

// The elements the views in a rectangle show: pairs of posted structure and pick identifier
// (0 left out), each once however many of the views show it; what a view's clip leaves out,
// what views outside the rectangle show and structures posted at or above the priority given
// are not counted.
TEST_F(ShownTest, ElementsArePickIdentifiersOfTheViewsInARectangle) {
  start(200, 100);
  // Views 1 and 2 side by side in the lower part, view 3 a strip above them.
  view(1, 0, 100, 0, 100, 0, 0.5f, 0, 0.4f);
  view(2, 0, 100, 0, 100, 0.5f, 1.0f, 0, 0.4f);
  view(3, 0, 100, 0, 100, 0, 1.0f, 0.4f, 0.5f);
  const std::vector<int32_t> inside = phigs_views_inside(kWs, 0, 1, 0, 0.4f);
  EXPECT_EQ(inside, (std::vector<int32_t>{1, 2}));
  auto pick = [](int32_t id) { pspkid(&id); };
  open(1);  // a model: two elements, one of them in two polylines
  pick(5);
  line({10, 20}, {10, 20});
  line({30, 40}, {10, 20});
  pick(7);
  line({50, 60}, {50, 60});
  pick(0);
  line({10, 90}, {80, 80});  // no element
  pick(9);
  line({150, 160}, {50, 50});  // beyond the views' clip
  pick(10);
  line({-50, 150}, {110, 110});  // above the view
  close();
  open(2);  // another model with an element of the same pick identifier
  pick(5);
  text16("x", 50, 50, 5);
  pick(6);
  line({-20, 120}, {-10, 130});  // across the view, its ends outside
  pick(7);
  box(-10, -10, 110, 110);  // an area holding the whole view
  close();
  open(3);  // an area outside the rectangle
  pick(1);
  line({10, 20}, {10, 20});
  pick(2);
  line({10, 20}, {30, 30});
  close();
  open(4);  // a label over the model, posted at the top priority
  pick(8);
  text16("2-D", 10, 90, 5);
  close();
  post(1, 1, 0.5f);
  post(2, 1, 0.5f);  // the same model in both views
  post(3, 3, 0.5f);
  post(1, 4, 1.0f);
  EXPECT_EQ(phigs_pick_count(shown(), inside, 1.0f), 2);
  EXPECT_EQ(phigs_pick_count(shown(), inside, 1.5f), 3);  // the label too
  post(2, 2, 0.25f);
  EXPECT_EQ(phigs_pick_count(shown(), inside, 1.0f), 5);
  EXPECT_EQ(phigs_pick_count(shown(), inside, 0.3f), 3);  // structure 2 alone
  EXPECT_EQ(phigs_pick_count(shown(), {3}, 1.0f), 2);
  std::vector<PhigsShown> none;
  EXPECT_FALSE(phigs_shown(kWs + 1, none));
  EXPECT_TRUE(phigs_views_inside(kWs + 1, 0, 1, 0, 1).empty());
}

}  // namespace
}  // namespace phigs_test

// The colour panel's layout preset: page mapping when the screen size class changes, and the
// page and row of the current item.
#include "display/screen/dpcpanel.h"

#include <gtest/gtest.h>

#include "base/blkall.h"
#include "display/screen/dpchart.h"
#include "graphics/bd_graphics.h"
#include "tavrin.h"

namespace {

// Checks how the page shown carries over between 20 items on each of 7 pages and 10 items on each
// of 13. dp_cppreset picks the preset from the diagonal and keeps the old page's first item in
// view: page 3 starts at item 41 and becomes page 5. The second test then looks up the current
// item's page with the new page size.
struct PresetCase {
  int32_t preset, page, diagonal;        // before
  int32_t wpreset, wpage, wper, wpages;  // after
};

class CpPreset : public ::testing::TestWithParam<PresetCase> {
 protected:
  void SetUp() override { blkall(); }
};

TEST_P(CpPreset, PagesMapOntoTheNewPreset) {
  const PresetCase c = GetParam();
  CP_PRESET = c.preset;
  CP_PAGE = c.page;
  phstat.devword = c.diagonal;
  dp_cppreset();
  EXPECT_EQ(CP_PRESET, c.wpreset);
  EXPECT_EQ(CP_PAGE, c.wpage);
  EXPECT_EQ(CP_PERPAGE, c.wper);
  EXPECT_EQ(CP_PAGES, c.wpages);
}

// Diagonal 10 still selects preset 1, and 9 selects preset 2. Pages 5 and 6 of preset 2 both fall
// on page 3.
INSTANTIATE_TEST_SUITE_P(
    Table, CpPreset,
    ::testing::Values(PresetCase{1, 3, 9, 2, 5, 10, 13}, PresetCase{2, 5, 19, 1, 3, 20, 7},
                      PresetCase{2, 6, 19, 1, 3, 20, 7}, PresetCase{1, 7, 9, 2, 13, 10, 13},
                      PresetCase{2, 13, 10, 1, 7, 20, 7}, PresetCase{2, 4, 9, 2, 4, 10, 13},
                      PresetCase{1, 4, 21, 1, 4, 20, 7}));

TEST(CpPage, NoCurrentColourShowsTheSystemPageAndSystemColourOne) {
  blkall();
  for (int32_t diag : {19, 9}) {
    phstat.devword = diag;
    dp_cppreset();
    CP_CURCLR = 0;
    EXPECT_EQ(dp_cpshowpage(1), CP_PAGES);
    EXPECT_EQ(dp_cpcuritem(), 122);
    EXPECT_EQ(dp_cppageof(dp_cpcuritem()), CP_PAGES);
    CP_CURCLR = 41;
    // Colour 41 is on page 40 / 20 + 1 = 3 or 40 / 10 + 1 = 5.
    EXPECT_EQ(dp_cpshowpage(1), diag == 19 ? 3 : 5);
    CP_PAGE = 2;
    EXPECT_EQ(dp_cpshowpage(3), 2);  // mode 3 keeps the page shown
  }
}

}  // namespace

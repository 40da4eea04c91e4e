// Colour panel words and the layout preset.
#include "display/dpcpanel.h"

#include "display/dpchart.h"
#include "graphics/bd_graphics.h"

int32_t CP_PERPAGE = 20;
int32_t CP_PAGES = 7;
int32_t CP_PAGE = 1;
int32_t CP_CURCLR = 1;
int32_t CP_BTN32 = 1;
int32_t CP_BTN33 = 1;

void dp_cpanelstart() {
  CP_PERPAGE = 20;
  CP_PAGES = 7;
  CP_PAGE = 1;
  CP_CURCLR = 1;
  CP_BTN32 = 1;
  CP_BTN33 = 1;
}

void dp_cppreset() {
  if (phstat.devword < 10) {
    // One large page covers two small ones: large page 3 (colours 41-60) becomes small page 5
    // (41-50), and system page 7 becomes 13.
    if (CP_PRESET == 1) CP_PAGE = 2 * CP_PAGE - 1;
    CP_PRESET = 2;
    CP_PERPAGE = 10;
    CP_PAGES = 13;
  } else {
    // Small pages 5 and 6 both go back to large page 3, and 13 to 7.
    if (CP_PRESET == 2) CP_PAGE = (CP_PAGE - 1) / 2 + 1;
    CP_PRESET = 1;
    CP_PERPAGE = 20;
    CP_PAGES = 7;
  }
}

int32_t dp_cppageof(int32_t c) {
  if (c < 1 || c > 120) return CP_PAGES;
  // Colour 41 gives 40 / 20 + 1 = 3 in the large preset and 5 in the small one.
  return (c - 1) / CP_PERPAGE + 1;
}

int32_t dp_cpshowpage(int32_t mode) {
  if (mode == 3) return CP_PAGE;
  if (CP_CURCLR == 0) return CP_PAGES;
  return dp_cppageof(CP_CURCLR);
}

int32_t dp_cpcuritem() {
  return CP_CURCLR == 0 ? 122 : CP_CURCLR;
}

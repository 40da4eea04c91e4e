// Words of display generation that the graphics interface reads and writes: the
// screen-area table and the screen box above the menu line.
// pending: the screen-area table and layout are not built; these are their words with
// their start values.
#pragma once

#include <cstdint>

#include "display/dpelem.h"
#include "display/dspstat.h"

constexpr int32_t AREATB_MAX = 16;

// Screen-area table: area k (1-based) at index k - 1.
struct AREATB {
  int32_t narea;               // number of screen areas
  int32_t view[AREATB_MAX];    // PHIGS view index of area k
  int32_t posted[AREATB_MAX];  // structure last posted on area k
  int32_t msgarea, mnuarea;    // the message and menu screen-area numbers
};
extern AREATB areatb;
// The area that owns a view index, 0 none.
int32_t dp_areaofview(int32_t viewi);

// The device-scale group and the text line widths are words of the display state.

// Screen box above the menu line: x min, x max, y min, y max.
extern float dp_scrbox[4];
void dp_qbox4(float& xmin, float& xmax, float& ymin, float& ymax);

// SCRGEO words 4-7 and 16-19.
void gi_setscr4(const float& xmin, const float& xmax, const float& ymin, const float& ymax);
void gi_setgeo4(const float& xmin, const float& xmax, const float& ymin, const float& ymax);

// Start values of the words above.
void dp_screenstart();

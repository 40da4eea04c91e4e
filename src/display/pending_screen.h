// Words of display generation that the graphics interface reads and writes: the
// screen-area table, the device-scale group, the nominal line width, the text line-width
// table, the screen box above the menu line and the element display entry.
// pending: display generation is not built; these are its words with their start values
// and an element display that only records its calls.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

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

// Device-scale group, in order, and the nominal polyline width.
struct DP_DEVSCL {
  float ratioa, ratiob;
  int32_t word3;  // set to 1 by the workstation start
  float bottom, top, unit;
  float nomlw;  // nominal polyline width of the workstation
};
extern DP_DEVSCL dp_devscl;

// Text line-width table (widths w1-w5, height limits t1-t4) and the flag the text display
// routine sets once it has set its own text line width.
struct DP_TXTLW {
  float w[5];
  float t[4];
  int32_t own;
};
extern DP_TXTLW dp_txtlw;

// Screen box above the menu line: x min, x max, y min, y max.
extern float dp_scrbox[4];
void dp_qbox4(float& xmin, float& xmax, float& ymin, float& ymax);

// SCRGEO words 4-7 and 16-19.
void gi_setscr4(const float& xmin, const float& xmax, const float& ymin, const float& ymax);
void gi_setgeo4(const float& xmin, const float& xmax, const float& ymin, const float& ymax);

// Displays the elements of the current selection context; here only recorded.
void dp_elem(const int32_t& mode, const int32_t& flag, int32_t& work1, int32_t& work2);
extern std::vector<std::pair<int32_t, int32_t>> dp_elemlog;  // (mode, flag) of each call

// Start values of the words above.
void dp_screenstart();

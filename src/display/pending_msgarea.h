// Words and routines of display generation that the message area uses: the field boxes
// of a message line, the text offset of the message screen area, the area stack and the
// pop-up screen area.
// pending: display generation is not built; dp_msgarea only records its calls, and the
// area stack holds the shown screen areas with the first field of their placement word.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Rebuilds the field boxes of a message line for a format; here recorded.
void dp_msgarea(const int32_t& line, const int32_t& format);
extern std::vector<std::pair<int32_t, int32_t>> dp_msgarealog;  // (line, format) of each call

// SCRGEO words 12 and 13.
void dp_qgeowd1(float& a, float& b);

// The area stack: the shown screen areas and, per area, the first field of its unpacked
// placement word (1: a view switched off while a snapshot is taken).
constexpr int32_t DP_STACKMAX = 40;
struct DP_AREASTACK {
  int32_t n;
  int32_t area[DP_STACKMAX];
  int32_t flag[DP_STACKMAX];
};
extern DP_AREASTACK dp_areastack;

// The pop-up screen-area number (0 none).
extern int32_t dp_popuparea;

// Start values: no calls, an empty stack, no pop-up area.
void dp_msgstart();

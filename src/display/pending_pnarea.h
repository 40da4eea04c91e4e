// Screen areas of panels: making and releasing a screen area with its own viewport, its
// view layout, the screen areas' order list and the message area's character cell.
// pending: display generation is not built; an area is its viewport id (entered in the
// screen-area table with its view), the layout sets
// the view's window-to-viewport mapping, the cell comes from the message-area words.
#pragma once

#include <cstdint>
#include <vector>

// A new screen area with its viewport above the others (area = viewport id); status 1 when
// no viewport is left.
void dp_areavpset(const int32_t& a, const int32_t& colr1, const int32_t& b, const int32_t& colr2,
                  int32_t& area, int32_t& status);
// Releases the area's viewport and takes it off the order list; status 1 when it has none.
void dp_areavp(const int32_t& area, int32_t& status);
// Mode 2: maps window (x from, x to, y from, y to) onto rect (x1, x2, y1, y2) in the area's
// view; an area without a viewport is left alone.
void dp_arealay(const int32_t& mode, const int32_t& area, const float window[4],
                const float rect[4]);
// Text kind 1: height, width and spacing of the message area's character cell.
void dp_qtxtsz(const int32_t& kind, float& height, float& width, float& spacing);
// The order list (area numbers in drawing order) and the valid-area test.
extern std::vector<int32_t> dp_arealist;
bool dp_validarea(int32_t area);
// Moves area a to directly after (mode 2) or before (mode 3) area b in the order list.
void dp_areamove(int32_t mode, int32_t a, int32_t b);
// The last layout of each area (window, rect), for tests.
struct DP_AREALAY {
  int32_t area;
  float window[4], rect[4];
};
extern std::vector<DP_AREALAY> dp_laylog;
void dp_pnareastart();

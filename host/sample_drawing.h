// The sample drawing of the installation: a small model with a group of each element family
// the display draws, laid out in cells of one sheet.
#pragma once

#include <cstdint>

// One cell of the sheet: its family name and its rectangle in model units.
struct SAMPLE_CELL {
  const char* name;
  float x0, y0, x1, y1;
};
constexpr int32_t SAMPLE_NCELLS = 9;
// The drawing is laid out in units of 1/25 inch and stored in inches, so that its sheet
// (12 by 9.6 inches, centred on the origin) fills a window at the session's start-up view.
constexpr float SAMPLE_SCALE = 0.04f;
// Cells of 4 by 3.2 inches, three in a row, from the bottom left of the sheet.
inline constexpr SAMPLE_CELL sample_cells[SAMPLE_NCELLS] = {
    {"lines", -6.0f, -4.8f, -2.0f, -1.6f}, {"circles", -2.0f, -4.8f, 2.0f, -1.6f},
    {"conics", 2.0f, -4.8f, 6.0f, -1.6f},  {"texts", -6.0f, -1.6f, -2.0f, 1.6f},
    {"fills", -2.0f, -1.6f, 2.0f, 1.6f},   {"hatch", 2.0f, -1.6f, 6.0f, 1.6f},
    {"raster", -6.0f, 1.6f, -2.0f, 4.8f},  {"points", -2.0f, 1.6f, 2.0f, 4.8f},
    {"grid", 2.0f, 1.6f, 6.0f, 4.8f},
};
// The whole sheet.
constexpr float SAMPLE_X0 = -6.0f, SAMPLE_Y0 = -4.8f, SAMPLE_W = 12.0f, SAMPLE_H = 9.6f;

// Starts a new drawing in model 1 under the name and fills it with the sample elements.
// Status 0, else that of the first step that failed.
void sample_build(const char* name, int32_t& status);

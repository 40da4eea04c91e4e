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
// Cells of 100 by 80 units, three in a row, from the bottom left.
inline constexpr SAMPLE_CELL sample_cells[SAMPLE_NCELLS] = {
    {"lines", 0, 0, 100, 80},      {"circles", 100, 0, 200, 80},  {"conics", 200, 0, 300, 80},
    {"texts", 0, 80, 100, 160},    {"fills", 100, 80, 200, 160},  {"hatch", 200, 80, 300, 160},
    {"raster", 0, 160, 100, 240},  {"points", 100, 160, 200, 240}, {"grid", 200, 160, 300, 240},
};
// The whole sheet.
constexpr float SAMPLE_W = 300.0f, SAMPLE_H = 240.0f;

// Starts a new drawing in model 1 under the name and fills it with the sample elements.
// Status 0, else that of the first step that failed.
void sample_build(const char* name, int32_t& status);

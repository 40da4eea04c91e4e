// The sample drawing of the installation: a small model with a group of each element family
// the display draws, laid out in cells of one sheet.
#pragma once

#include <cstdint>

// One cell of the sheet: its family name and its rectangle in model units.
struct SAMPLE_CELL {
  const char* name;
  float x0, y0, x1, y1;
};
constexpr int32_t SAMPLE_NCELLS = 12;
constexpr float SAMPLE_SCALE = 0.03f;
inline constexpr SAMPLE_CELL sample_cells[SAMPLE_NCELLS] = {
    {"lines", -6.0f, -3.6f, -3.0f, -1.2f},    {"circles", -3.0f, -3.6f, 0.0f, -1.2f},
    {"conics", 0.0f, -3.6f, 3.0f, -1.2f},     {"pattern", 3.0f, -3.6f, 6.0f, -1.2f},
    {"texts", -6.0f, -1.2f, -3.0f, 1.2f},     {"fills", -3.0f, -1.2f, 0.0f, 1.2f},
    {"hatch", 0.0f, -1.2f, 3.0f, 1.2f},       {"raster", -6.0f, 1.2f, -3.0f, 3.6f},
    {"points", -3.0f, 1.2f, 0.0f, 3.6f},      {"grid", 0.0f, 1.2f, 3.0f, 3.6f},
    {"dimension", 3.0f, 1.2f, 6.0f, 3.6f},   {"symbols", 3.0f, -1.2f, 6.0f, 1.2f},
};
constexpr float SAMPLE_X0 = -6.0f, SAMPLE_Y0 = -3.6f, SAMPLE_W = 12.0f, SAMPLE_H = 7.2f;

void sample_build(const char* name, int32_t& status);

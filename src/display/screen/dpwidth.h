// Line-width helpers of the width panel: the width-table index of the width in use, a
// polyline in a given colour, and the element-width renumbering after a width entry left.
#pragma once

#include <cstdint>

constexpr int32_t WP_TABMAX = 240;  // width entries a model can hold
// The width table shown in table mode, 1-based (index 0 unused).
extern float WP_TABVAL[WP_TABMAX + 1];
// The table index of the width in use as dp_stlabel found it; 0 when none is in use.
extern int32_t WP_MARKIDX;

// Start values: table empty, no marker.
void dp_widthstart();

// Mode 4 sets WP_MARKIDX to the table index whose value equals (within 0.00001) the value
// of the model's width in use; 0 when no width is in use. Status 1 when the value is not in
// the table (WP_MARKIDX then keeps its value), else status unchanged. Other modes do nothing.
void dp_stlabel(const int32_t& mode, int32_t& status);
// Polyline of count points in colour index colour.
void dp_plcolr2(const int32_t& count, const float* x, const float* y, const int32_t& colour);
// Operation 1: width entry index left the model's width table; the elements of the current
// model that pointed above it point one lower, those that used it get width 0 (status 0).
// Other operations change nothing, status 12.
void dp_widthren(const int32_t& operation, const int32_t& index, int32_t& status);

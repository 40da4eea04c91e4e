// Line-end symbols: the arrowheads, dots, slashes and triangles drawn at the two ends of a
// line, circular arc or conic, their extension lines beyond the ends, and the trims and the
// suppress flag that tell the caller how to draw its own curve.
#pragma once

#include <cstdint>

// Draws the end symbols of the element whose data block (owner word first, the element in
// the current model) is data; kind is the caller's curve kind (2 line, 3 circle or arc, 12
// conic). trims (four reals: start dx, dy, end dx, dy) is the amount each end is to be moved
// back by (new end = old end - pair); suppress is 1 when the caller's curve is not drawn.
void dp_lnends(const int32_t* data, const int32_t& kind, float* trims, int32_t& suppress);

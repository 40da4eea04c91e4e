// Arrow lines of the markup task: an open polyline entered point by point and stored at once,
// with an arrowhead at its first point while the arrow switch is on; the second button takes
// points back and a pick of the marker on the last point finishes the line.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void wl_arrow(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
// The polyline of the n points; with arrow 1 its arrowhead too. Status of the step that
// failed, else 0.
void wl_mkarrow(const int32_t& arrow, const int32_t& n, const double* points, ELEM_REF& line,
                int32_t& status);
// Puts the arrowhead on the line's first point: A, B, P1, D in front of its points, the first
// point replaced by A. Status 1 (nothing changed) for fewer than two points or coinciding
// first points.
void wl_arrowhead(const ELEM_REF& line, int32_t& status);
// Removes the last n entered points of a line with (arrow 1) or without (0) an arrowhead;
// last receives the new last entered point. Status as wl_delpts; with an arrowhead, 1 and
// nothing changed when fewer than five points would remain, and the line deleted (the tip
// in last) when exactly five would; 2 for another arrow value.
void wl_undopt(const int32_t& arrow, const ELEM_REF& line, const int32_t& n, double* last,
               int32_t& status);

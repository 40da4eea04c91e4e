// Polylines of the markup task: the temporary and stored polylines (type 21) made from
// points, and the point routines that append to them and take their last points back.
//
// A polyline holds 2p + 1 values: value 0 the segment count it was made with (an integer
// word in the first value), then the x and y of its p points. The point count is always
// taken from the value count.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The polyline (type 21, subtype 0) of n points (2 to 10, x and y pairs) in the current model
// and view. Status 1, nothing made, when n is out of range or two consecutive points coincide
// (both differences below the point tolerance); else that of the creation.
void wl_mkpline(const int32_t& n, const double* points, ELEM_REF& elem, int32_t& status);
// Appends n points at the end of the line. Status 1, nothing changed, when the first new
// point coincides with the line's last point or a new point with the one before it; n of 0
// or less changes nothing (status 0); else that of the insertion.
void wl_inspts(const ELEM_REF& line, const int32_t& n, const double* points, int32_t& status);
void wl_addpt(const ELEM_REF& line, const int32_t& n, const double* points, int32_t& status);
// Removes the last n points; last receives the new last point. Status 0; 1 when fewer than
// two points would remain: the line is deleted and last receives its first point; 2 when n
// is below 1 or the line has no point.
void wl_delpts(const ELEM_REF& line, const int32_t& n, double* last, int32_t& status);

// The number of points of a polyline from its value count.
int32_t wl_plcount(const ELEM_REF& line);
// True when both coordinate differences of two points lie below the point tolerance.
bool wl_coincide(const double* a, const double* b);

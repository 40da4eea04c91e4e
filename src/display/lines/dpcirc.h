// Circle and arc output: chord points of circles and arcs in batches that fit the caller's
// buffer (cirseg), and arcs handed to the graphics library's arc primitive (dp_arc).
//
// A curve description is two arrays of three reals: x = (centre x, radius, start angle),
// y = (centre y, unused, end angle); angles in radians, counter-clockwise. Curve kind 2 is a
// full circle (angles not read), 3 an arc.
#pragma once

#include <cstdint>

// Number of chords cirseg gives the curve (kind, xdesc, ydesc) under the current tolerance
// and workstation; does not touch cirseg's saved values.
int32_t cirseg_count(const int32_t& kind, const float* xdesc, const float* ydesc);

// One batch of chord points of the curve, at most maxpts of them, into xout, yout; npts is
// also the function value. done 1 when the batch ends the curve; otherwise kind becomes 3
// and the description describes the rest of the curve (the batch's last point is the first
// of the next). The caller keeps calling with the same variables until done is 1.
int32_t cirseg(int32_t& kind, float* xdesc, float* ydesc, const int32_t& maxpts, float* xout,
               float* yout, int32_t& npts, int32_t& done);

// Arc of centre (x, y) and radius from start to end through the arc primitive, counted; an
// end more than a full turn beyond start is written back as start + 2 pi. Radius 0 draws
// nothing.
void dp_arc(const float* centre, const float& radius, const float& start, float& end);

// Forgets a curve in progress (start values of cirseg's saved step, count and flag).
void cirseg_start();

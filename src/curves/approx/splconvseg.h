// A rational quadratic spline curve to the transfer file's segment-chain curve, span by span:
// each span one cubic Hermite segment with its exact end points and tangents and a weight
// function that reproduces the conic.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Cosine of the angular tolerance: sqrt(1 - s^2) of the parallel tolerance s of the vector
// tolerance block; while no model has set it (s = 0), that of the default 0.01 degrees.
double spl_cosa();

// The curve (k = 3, rational, 4 doubles a point) to a new type-11003 element in the current
// model (result). Every span of the curve gives a segment (the range marks say where the
// curve's range begins and ends). A straight span (both end tangents within the angular
// tolerance of the chord) has weight data (1, 0, 1, 0); a conic span (a, 4(1 - a), a,
// -4(1 - a)) with a = 2(1 - r), r from the shoulder point where the plane through the apex
// of the end tangents and the chord's middle, across the arc, meets the span. Status 0; 1
// not such a curve; 2 a weight of 0 or less; 4 parallel end tangents of a curved span; 5 the
// plane crossing failed; 6 no shoulder point in the span; otherwise the element creation's.
// No element is made on a failure.
void spl_convseg(const int32_t* hold, ELEM_REF& result, int32_t& status);

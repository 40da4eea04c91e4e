// Helpers of the regeneration and recompute of dimensions: the measured points of a linear
// dimension along its dimension line, the near end of an angle dimension's line, and half
// the length that a value text would take.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The two measured points of element1 (and element2, which may be absent: offset 0) by
// point code (0 both points from element 1; line 1 and 2 its ends; circle 1 nearer and
// 2 farther extreme point, 3 the centre, 4 and 5 the extreme points by the side of the
// centre; points 0) along the dimension line of unit normal normal. distance: their
// distance along the line. Status 0; 2 a code the element's type does not take.
void dim_dirpts(const ELEM_REF& element1, const ELEM_REF& element2, const int32_t& code1,
                const int32_t& code2, const double* normal, double* point1, double* point2,
                double& distance, int32_t& status);
// For one line (side 1 or 2) of an angle dimension: the end nearer the location, at the
// location's distance from the vertex, and the line's direction angles (radians).
void dim_angleend(const ELEM_REF& line, const int32_t& side, const double* location,
                  const double* vertex, double* endpoint, double& angle, double& angle2);
// Half the length of the value text that value would get from the current DIMCA.
// Status 0.
void dim_halftext(const double& value, double& half, int32_t& status);

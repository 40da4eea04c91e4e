// The measured points of a linear dimension, or of the two-point measurement of the
// geometry task: for two elements of any of seven classes (points and point-like
// elements, lines, arcs, conics, the two kinds of type-21 piece, note groups), the two
// points between which the distance is measured, or the angle where two lines meet.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Class codes of the elements; the sum of two codes names the unordered pair.
enum : int32_t {
  DIMG_POINT = 0,
  DIMG_LINE = 1,
  DIMG_ARC = 3,
  DIMG_CONIC = 7,
  DIMG_PIECEA = 15,
  DIMG_PIECEB = 31,
  DIMG_NOTE = 63
};

// pick1, pick2: where each element was picked ((0, 0) without picks). Status 0: result the
// distance |point1 - point2|; 1: the lines meet, both points at the intersection, result
// the angle between them folded into 0..pi/2; 2: an element or the pairing is not
// supported; 3: the measurement failed (the same element twice, a projection failed, no
// convergence). point1 always belongs to element1 and point2 to element2.
void dim_geomlin(const ELEM_REF& element1, const ELEM_REF& element2, const double* pick1,
                 const double* pick2, double& result, double* point1, double* point2,
                 int32_t& status);

// Hatch lines of an area fill: the lines of every family of the fill's pattern (HATCHTAB,
// model/hatch.h) crossed with each region's loops, written into the hatch part.
//
// The hatch part's data: per region, family and line definition that received segments, a
// record of its header word (length in the low half, kind in the high half), kind 2's copied
// word, count n and code words and its along offset and length, the normal (u, v), then one
// (across, start, end) float triple per segment (floats as their single-precision bits).
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "regen/afrec.h"

// The most crossings of one line definition in one region.
constexpr int32_t AF_MAXCROSS = 999;

// Builds the hatch part of the area fill from the loop list (per loop two words, its depth or
// flag and its unit count 1 + 2 x points, then the points as x, y doubles; info.slots units in
// all; loops and points are one array passed twice), the pattern number of info and the
// pattern values (origin x, y at 1 and 2, angle 3, scale 4, aspect 5). The part is created as
// a further member when missing, and its data replaced whole. Status 0; 2 more than 999
// crossings for one line definition in one region, or a loop list that runs past its units;
// 3 no pattern (below 1, not in the table, no family) or a line spacing that is not above the
// hatch tolerance; 4 work memory short; else that of creating or growing the part (-3 at the
// model size limit). On any status but 0 the hatch part is left as it was, and a part created
// by this call is deleted again.
void af_hatch(const ELEM_REF& afill, const AF_INFO& info, const double* patvals,
              const int32_t* loops, const int32_t* points, int32_t& status);
// af_hatch under the name the fill update uses.
inline void af_mkhatch(const ELEM_REF& afill, const AF_INFO& info, const double* patvals,
                       const int32_t* loops, const int32_t* points, int32_t& status) {
  af_hatch(afill, info, patvals, loops, points, status);
}

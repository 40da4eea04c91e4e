// Hatch part display (element type 2011): the hatch lines of an area fill, already cut to
// its boundary, grouped by direction, each group solid or dashed, drawn as two-point
// polylines of polyline sets.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// data addresses the owner word of the part's block (the length word before it). Draws
// only in action 0, then sets drawn to 1.
void dp_drw2011(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
// Draws the dashed group whose header word group addresses and flushes the point buffer.
// The group's words must lie inside the part's block (dp_drw2011 checks it).
void dp_hatchdash(const ELEM_REF& elref, const int32_t* group, int32_t& drawn,
                  const int32_t& action, const int32_t& isdbl);

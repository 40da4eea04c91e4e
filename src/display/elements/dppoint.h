// Display of points (type 1), point lists (type 21) and of the composite and reference
// elements that are drawn member by member.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Members read per batch by dp_drwmemb.
constexpr int32_t DP_MEMBATCH = 50;

// Draws the point elref as a one-point polymarker (action 0 only); drawn is always 1.
void dp_drwpnt(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
               const int32_t& isdbl);
// Draws the point list elref from its last stored point to its first, as a polyline or, with
// a negative line font, as a filled area. drawn 1.
void dp_drwt21(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
               const int32_t& isdbl);
// Shows each member of the composite or reference element elref; drawn 1 when a member was
// drawn.
void dp_drwmemb(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
